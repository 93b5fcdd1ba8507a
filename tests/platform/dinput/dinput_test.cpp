/*
 * Feeds scripted keys, mouse and joystick input to the DirectInput layer and checks the state,
 * buffered records and return codes it gives back. The fixture shows a window and creates the
 * interface; Open then makes a device and sets its data format and cooperative level, after which
 * a test acquires it, scripts input and reads. The window matters because a foreground device can
 * be held only while that window is in front. Window, input and clock are shared by the process,
 * so they are reset around a fixture test.
 */
#include "platform/dinput/dinput.h"

#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DirectInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes first, so that the window class, the window and the input state made below start
    // from nothing.
    ResetWin32ForTests();
    SetTestClock(5000);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DiTest";
    RegisterClassExA(&wc);
    m_hWnd = CreateWindowExA(0, "DiTest", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    // Without a shown window, acquiring a DISCL_FOREGROUND device fails with
    // DIERR_OTHERAPPHASPRIO.
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, reinterpret_cast<void**>(&m_pDI),
                                 nullptr),
              DI_OK);
  }
  void TearDown() override {
    // The device goes before the interface that made it, and both before the Win32 reset. Either
    // may be null when set-up failed or the test opened no device.
    if (m_pDevice) m_pDevice->Release();
    if (m_pDI) m_pDI->Release();
    ResetWin32ForTests();
    ClearTestClock();
  }

  // Returns a borrowed pointer: m_pDevice holds the reference and TearDown releases it, so call
  // this once in a test. The device is left unacquired, which lets the caller still set properties
  // such as the buffer size.
  IDirectInputDevice8A* Open(REFGUID guid, const DIDATAFORMAT& format, DWORD coop) {
    EXPECT_EQ(m_pDI->CreateDevice(guid, &m_pDevice, nullptr), DI_OK);
    EXPECT_EQ(m_pDevice->SetDataFormat(&format), DI_OK);
    EXPECT_EQ(m_pDevice->SetCooperativeLevel(m_hWnd, coop), DI_OK);
    return m_pDevice;
  }

  HWND m_hWnd = nullptr;
  IDirectInput8A* m_pDI = nullptr;
  IDirectInputDevice8A* m_pDevice = nullptr;
};

TEST(DirectInputCreate, VersionAndInterfaceAreChecked) {
  // A non-null start value shows that a failed call writes null to the pointer.
  void* out = reinterpret_cast<void*>(1);
  // The version asked for is compared with 0x0800: 0x0700 is too old, 0x0900 too new. With the
  // right version, the id of a device interface is still refused.
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8A, &out, nullptr), DIERR_BETADIRECTINPUTVERSION);
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInputDevice8A, &out, nullptr), DIERR_NOINTERFACE);
}

TEST_F(DirectInputTest, KeyboardStateUsesScanCodes) {
  auto* kb = Open(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  // Keys are scripted as virtual keys but the state is indexed by scan code. The two Enter keys
  // share VK_RETURN and part here: the main one is 28, the keypad one 28 + 128 = 156.
  ScriptKey(VK_RETURN, true);
  ScriptKey(VK_ESCAPE, true);
  ScriptKey(VK_SPACE, true);
  ScriptKey(VK_PRIOR, true);
  ScriptKey(VK_RETURN, true, true);  // keypad Enter
  BYTE keys[256];
  ASSERT_EQ(kb->GetDeviceState(sizeof(keys), keys), DI_OK);
  std::vector<int> down;
  // Bit 0x80 means down. The loop runs upwards, so the expected list is in scan code order, not in
  // the order of the presses.
  for (int k = 0; k < 256; ++k)
    if (keys[k] & 0x80) down.push_back(k);
  EXPECT_EQ(down, (std::vector<int>{1, 28, 57, 156, 201}));
  EXPECT_EQ(DIK_RETURN, 28);
  EXPECT_EQ(DIK_ESCAPE, 1);
  EXPECT_EQ(DIK_SPACE, 57);
  EXPECT_EQ(DIK_PRIOR, 201);
  ScriptKey(VK_ESCAPE, false);
  ASSERT_EQ(kb->GetDeviceState(sizeof(keys), keys), DI_OK);
  EXPECT_EQ(keys[DIK_ESCAPE], 0);
  EXPECT_EQ(keys[DIK_RETURN], 0x80);
  EXPECT_EQ(kb->GetDeviceState(100, keys), DIERR_INVALIDPARAM);  // not the format's size
}

TEST_F(DirectInputTest, KeyboardBufferKeepsPressesInOrder) {
  auto* kb = Open(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  // Room for two records. A press makes two, one for down and one for up, so the A alone fills the
  // buffer.
  DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 2};
  ASSERT_EQ(kb->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  // The size is fixed while the device is acquired, so it has to be set before Acquire.
  EXPECT_EQ(kb->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_ACQUIRED);
  ScriptKeyPress('A');
  ScriptKeyPress('B');  // the buffer holds two records: B's are lost
  DIDEVICEOBJECTDATA data[4];
  DWORD count = 4;
  // On entry count is the room in data, on return the number of records written. The overflow code
  // still comes with the records that were kept: A down (0x80), then A up (0).
  EXPECT_EQ(kb->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_BUFFEROVERFLOW);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(data[0].dwOfs, static_cast<DWORD>(DIK_A));
  EXPECT_EQ(data[0].dwData, 0x80u);
  EXPECT_EQ(data[1].dwData, 0u);
  EXPECT_LT(data[0].dwSequence, data[1].dwSequence);
  // The call above changed count to 2, so it is set again. The buffer is now empty and the
  // overflow is no longer reported.
  count = 4;
  EXPECT_EQ(kb->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
  EXPECT_EQ(count, 0u);
}

TEST_F(DirectInputTest, AcquisitionRulesAndLostForeground) {
  auto* kb = Open(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  BYTE keys[256];
  EXPECT_EQ(kb->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  EXPECT_EQ(kb->Acquire(), DI_NOEFFECT);
  ShowWindow(m_hWnd, SW_HIDE);  // the window leaves the foreground
  // The loss is reported once, by the first read after it; from then on the device simply counts
  // as not acquired.
  EXPECT_EQ(kb->GetDeviceState(sizeof(keys), keys), DIERR_INPUTLOST);
  EXPECT_EQ(kb->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
  EXPECT_EQ(kb->Acquire(), DIERR_OTHERAPPHASPRIO);
  ShowWindow(m_hWnd, SW_SHOW);
  // Coming back to the foreground does not acquire the device by itself; the caller has to do it
  // again.
  EXPECT_EQ(kb->Acquire(), DI_OK);
  // Released first, so the refusals below come from the arguments and not from the device being in
  // use: exclusive with background is unsupported, exclusive with non-exclusive contradicts
  // itself, and a mouse format does not fit a keyboard.
  EXPECT_EQ(kb->Unacquire(), DI_OK);
  EXPECT_EQ(kb->SetCooperativeLevel(m_hWnd, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DIERR_UNSUPPORTED);
  EXPECT_EQ(kb->SetCooperativeLevel(m_hWnd, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(kb->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
  IDirectInputDevice2A* two = nullptr;
  ASSERT_EQ(kb->QueryInterface(IID_IDirectInputDevice2A, reinterpret_cast<void**>(&two)), S_OK);
  // The second interface is a reference to the same object, so one reference, the fixture's,
  // remains.
  EXPECT_EQ(two->Release(), 1u);
}

TEST_F(DirectInputTest, MouseReportsMotionOnceAndButtons) {
  auto* mouse = Open(GUID_SysMouse, c_dfDIMouse, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  // The script gives positions, the device gives motion. From (0, 0) the steps are (10, 5) and
  // (-6, 20), and one read reports their sum, (4, 25).
  ScriptMouseMove(10, 5);
  ScriptMouseMove(4, 25);
  ScriptMouseWheel(-WHEEL_DELTA);
  ScriptMouseButton(1, true);
  DIMOUSESTATE s;
  ASSERT_EQ(mouse->GetDeviceState(sizeof(s), &s), DI_OK);
  EXPECT_EQ(s.lX, 4);
  EXPECT_EQ(s.lY, 25);
  EXPECT_EQ(s.lZ, -120);
  EXPECT_EQ(s.rgbButtons[0], 0);
  EXPECT_EQ(s.rgbButtons[1], 0x80);
  ASSERT_EQ(mouse->GetDeviceState(sizeof(s), &s), DI_OK);
  EXPECT_EQ(s.lX, 0);  // relative motion is reported once
  // Unlike motion, a button is a state and stays down in later reads.
  EXPECT_EQ(s.rgbButtons[1], 0x80);
}

// Filled by CollectDevice; the same index in both lists is the same device.
struct FoundDevices {
  std::vector<GUID> guids;
  std::vector<DWORD> types;
};

BOOL CALLBACK CollectDevice(LPCDIDEVICEINSTANCEA info, LPVOID ref) {
  auto* found = static_cast<FoundDevices*>(ref);
  found->guids.push_back(info->guidInstance);
  // The low byte is the main device type; the bits above it hold the subtype and would spoil a
  // plain comparison.
  found->types.push_back(info->dwDevType & 0xFF);
  return DIENUM_CONTINUE;
}

struct RangeSetter {
  IDirectInputDevice8A* device;
  // Counts axes whose range was accepted, so a failure part way shows as a number too low.
  int axes;
};

// As the base library's joystick does: each axis object gets -1000..1000 by its ID.
BOOL CALLBACK SetAxisRange(LPCDIDEVICEOBJECTINSTANCEA obj, LPVOID ref) {
  auto* setter = static_cast<RangeSetter*>(ref);
  // The caller enumerates with DIDFT_ALL, so buttons and hats arrive here too and are passed over.
  if (!(obj->dwType & DIDFT_AXIS)) return DIENUM_CONTINUE;
  // With DIPH_BYID the object's own dwType, which includes its instance number, names the one axis
  // to set.
  DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), obj->dwType, DIPH_BYID}, -1000, 1000};
  if (FAILED(setter->device->SetProperty(DIPROP_RANGE, &range.diph))) return DIENUM_STOP;
  ++setter->axes;
  return DIENUM_CONTINUE;
}

TEST_F(DirectInputTest, ScriptedJoystickReportsAxesInTheSetRange) {
  FoundDevices none;
  ASSERT_EQ(m_pDI->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &none, DIEDFL_ATTACHEDONLY), DI_OK);
  EXPECT_TRUE(none.guids.empty());  // headless: no joystick unless scripted

  const int pad = ScriptAddJoystick("Test Pad", 3, 10, 1);
  FoundDevices found;
  ASSERT_EQ(m_pDI->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &found, DIEDFL_ATTACHEDONLY), DI_OK);
  ASSERT_EQ(found.guids.size(), 1u);
  EXPECT_EQ(found.types[0], static_cast<DWORD>(DI8DEVTYPE_JOYSTICK));

  auto* joy = Open(found.guids[0], c_dfDIJoystick2, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  DIDEVCAPS caps{};
  caps.dwSize = sizeof(caps);
  ASSERT_EQ(joy->GetCapabilities(&caps), DI_OK);
  EXPECT_EQ(caps.dwAxes, 3u);
  EXPECT_EQ(caps.dwButtons, 10u);
  EXPECT_EQ(caps.dwPOVs, 1u);
  // The ranges are set before Acquire, and the axis reads below depend on them.
  RangeSetter setter{joy, 0};
  ASSERT_EQ(joy->EnumObjects(SetAxisRange, &setter, DIDFT_ALL), DI_OK);
  EXPECT_EQ(setter.axes, 3);
  ASSERT_EQ(joy->Acquire(), DI_OK);

  // Raw values span 65535 steps, mapped to 2000 and cut down, not rounded. For 32735, (32735 +
  // 32768) * 2000 / 65535 is 1999.02, which gives 999; for 32734 it is 1998.99, which gives 998
  // where rounding would give 999.
  struct Case {
    int raw;
    LONG expected;
  } cases[] = {{-32768, -1000}, {32767, 1000}, {0, 0}, {-16384, -500}, {32735, 999}, {32734, 998}};
  for (const auto& c : cases) {
    ScriptJoystickAxis(pad, 0, c.raw);
    DIJOYSTATE2 s;
    ASSERT_EQ(joy->GetDeviceState(sizeof(s), &s), DI_OK);
    EXPECT_EQ(s.lX, c.expected) << c.raw;
  }
  ScriptJoystickAxis(pad, 1, 32767);
  ScriptJoystickButton(pad, 3, true);
  // Hats are given in hundredths of a degree clockwise from up, so 9000 is right.
  ScriptJoystickPov(pad, 0, 9000);
  DIJOYSTATE2 s;
  ASSERT_EQ(joy->GetDeviceState(sizeof(s), &s), DI_OK);
  EXPECT_EQ(s.lY, 1000);
  EXPECT_EQ(s.rgbButtons[3], 0x80);
  EXPECT_EQ(s.rgbButtons[2], 0);
  EXPECT_EQ(s.rgdwPOV[0], 9000u);
  EXPECT_EQ(s.rgdwPOV[1], 0xFFFFFFFFu);  // absent hats read centred
  EXPECT_EQ(joy->Poll(), DI_NOEFFECT);

  // The pad has three axes, so an axis with instance number 7 does not exist.
  DIPROPRANGE bad{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(7), DIPH_BYID},
                  -1, 1};
  EXPECT_EQ(joy->SetProperty(DIPROP_RANGE, &bad.diph), DIERR_OBJECTNOTFOUND);
}

TEST_F(DirectInputTest, JoystickScriptPlaysFrameByFrame) {
  const int pad = ScriptAddJoystick("Pad", 2, 4, 0);
  InputScript script;
  // NextFrame divides the script: the first frame presses the button, the second releases it and
  // moves the axis to its lowest value.
  script.JoystickButton(pad, 0, true).NextFrame().JoystickButton(pad, 0, false).JoystickAxis(pad, 0, -32768);
  FoundDevices found;
  m_pDI->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectDevice, &found, DIEDFL_ATTACHEDONLY);
  ASSERT_EQ(found.guids.size(), 1u);
  auto* joy = Open(found.guids[0], c_dfDIJoystick, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  ASSERT_EQ(joy->Acquire(), DI_OK);
  DIJOYSTATE s;
  ASSERT_TRUE(script.PlayFrame());
  joy->GetDeviceState(sizeof(s), &s);
  EXPECT_EQ(s.rgbButtons[0], 0x80);
  EXPECT_EQ(s.lX, 32768);  // default range 0..65535, centred
  ASSERT_TRUE(script.PlayFrame());
  joy->GetDeviceState(sizeof(s), &s);
  EXPECT_EQ(s.rgbButtons[0], 0);
  // The lowest raw value, -32768, lands on the low end of the default range.
  EXPECT_EQ(s.lX, 0);
  // Both frames are used up, and PlayFrame says so.
  EXPECT_FALSE(script.PlayFrame());
}

}  // namespace
