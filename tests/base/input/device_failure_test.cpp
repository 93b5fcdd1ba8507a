// The device wrappers over a device that keeps failing: reads give up after four tries with
// three re-acquisitions between them and keep the last state, and the clear-buffer functions
// report a failed re-acquisition through the pending report message.
#include <cstring>
#include <string>

#include "base/input/direct_joystick.h"
#include "base/input/direct_keyboard.h"
#include "base/input/direct_mouse.h"
#include "input_fixture.h"

namespace {

// A device whose reads and acquisitions answer set results, counting the calls.
class FailingDevice : public IDirectInputDevice8A {
 public:
  HRESULT readResult = DIERR_INPUTLOST;
  HRESULT acquireResult = DI_OK;
  int reads = 0;
  int acquires = 0;

  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 0; }  // owned by the test
  HRESULT GetCapabilities(LPDIDEVCAPS) override { return DI_OK; }
  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
  HRESULT GetProperty(REFGUID, LPDIPROPHEADER) override { return DI_OK; }
  HRESULT SetProperty(REFGUID, LPCDIPROPHEADER) override { return DI_OK; }
  HRESULT Acquire() override {
    ++acquires;
    return acquireResult;
  }
  HRESULT Unacquire() override { return DI_OK; }
  HRESULT GetDeviceState(DWORD size, LPVOID data) override {
    ++reads;
    if (readResult == DI_OK) std::memset(data, 0x80, size);
    return readResult;
  }
  HRESULT GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD inOut, DWORD) override {
    ++reads;
    *inOut = 0;
    return readResult;
  }
  HRESULT SetDataFormat(LPCDIDATAFORMAT) override { return DI_OK; }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
  HRESULT GetDeviceInfo(LPDIDEVICEINSTANCEA) override { return DI_OK; }
  HRESULT RunControlPanel(HWND, DWORD) override { return DI_OK; }
  HRESULT Poll() override { return DI_OK; }
};

// Puts the fake device into a wrapper as an opened, acquired device.
template <typename Base>
class Injected : public Base {
 public:
  explicit Injected(FailingDevice* device) : Base(1) {
    this->m_pDevice = device;
    this->m_nAcquired = 1;
  }
  ~Injected() override { this->m_pDevice = nullptr; }
};

using DeviceFailureTest = InputFixture;

TEST_F(DeviceFailureTest, LostReadsStopAfterFourTriesAndKeepTheState) {
  for (HRESULT lost : {DIERR_INPUTLOST, DIERR_NOTACQUIRED}) {
    SCOPED_TRACE(lost);
    FailingDevice keyboardDevice, joystickDevice, mouseDevice;
    Injected<DirectKeyboardClass> keyboard(&keyboardDevice);
    keyboardDevice.readResult = DI_OK;
    keyboard.ReadKeyState();  // every key down
    keyboardDevice.readResult = lost;
    keyboard.ReadKeyState();
    EXPECT_EQ(keyboardDevice.reads, 1 + 4);
    EXPECT_EQ(keyboardDevice.acquires, 3);
    EXPECT_EQ(keyboard.GetKeyState(DIK_SPACE), 1);  // state kept as it was

    Injected<DirectJoystickClass> joystick(&joystickDevice);
    joystick.ReadJoyState();
    EXPECT_EQ(joystickDevice.reads, 4);
    EXPECT_EQ(joystickDevice.acquires, 3);

    Injected<DirectMouseClass> mouse(&mouseDevice);
    mouse.SetWheelUp();
    AdvanceTestClock(5000);
    mouse.Update();  // the fourth failed read returns before the wheel flags expire
    EXPECT_EQ(mouseDevice.reads, 4);
    EXPECT_EQ(mouseDevice.acquires, 3);
    EXPECT_EQ(mouse.TakeWheelUp(), 1);
  }
}

TEST_F(DeviceFailureTest, ClearBufferReportsAFailedReacquisition) {
  struct Case {
    HRESULT acquireResult;
    int acquires;            // Acquire calls after the lost read
    const char* keyboard;    // pending report message, "" when none
    const char* mouse;
  } cases[] = {
      {DI_OK, 1, "", ""},
      {DIERR_INPUTLOST, 2, "", ""},
      {DIERR_OTHERAPPHASPRIO, 1, "KeyBoard clear buffer failed code(80070005)", "Mouse Clear Buffer failed!! code(80070005)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acquireResult);
    FailingDevice keyboardDevice, mouseDevice, joystickDevice;
    for (FailingDevice* d : {&keyboardDevice, &mouseDevice, &joystickDevice}) d->acquireResult = c.acquireResult;

    SetFileErrorMessage(FILE_ERROR_CLEAR, "");
    Injected<DirectKeyboardClass> keyboard(&keyboardDevice);
    keyboard.ClearBuffer();
    EXPECT_EQ(keyboardDevice.acquires, c.acquires);
    EXPECT_EQ(keyboardDevice.reads, c.acquireResult == DI_OK ? 2 : 1);
    EXPECT_STREQ(g_ReportMessage, c.keyboard);

    SetFileErrorMessage(FILE_ERROR_CLEAR, "");
    Injected<DirectMouseClass> mouse(&mouseDevice);
    mouse.ClearBuffer();
    EXPECT_EQ(mouseDevice.acquires, c.acquires);
    EXPECT_STREQ(g_ReportMessage, c.mouse);

    SetFileErrorMessage(FILE_ERROR_CLEAR, "");
    Injected<DirectJoystickClass> joystick(&joystickDevice);
    joystick.ClearBuffer();
    EXPECT_EQ(joystickDevice.acquires, c.acquires);
    EXPECT_STREQ(g_ReportMessage, c.keyboard);  // the joystick uses the keyboard's text
  }
}

}  // namespace
