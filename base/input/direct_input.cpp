// DirectInput object, device base class and the start-up and shut-down of the input layer.
#include "base/input/direct_input.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/input/direct_joystick.h"
#include "base/input/direct_keyboard.h"
#include "base/input/direct_mouse.h"

DirectInputClass* g_pDirectInput = nullptr;
// A non-null pointer does not mean an open joystick: with useDirectInput 0 the object exists but
// was never opened.
DirectJoystickClass* g_pDirectJoystick = nullptr;
DirectKeyboardClass* g_pDirectKeyboard = nullptr;
DirectMouseClass* g_pDirectMouse = nullptr;

// Overwrites m_pDI without releasing it, so call Release first if an interface is already held.
HRESULT DirectInputClass::Create(HINSTANCE instance) {
  void* out = nullptr;
  const HRESULT hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr);
  m_pDI = SUCCEEDED(hr) ? static_cast<LPDIRECTINPUT8A>(out) : nullptr;
  return hr;
}

void DirectInputClass::Release() {
  if (m_pDI) {
    m_pDI->Release();
    m_pDI = nullptr;
  }
}

HRESULT DirectInputDeviceClass::CreateDevice(DirectInputClass* directInput, REFGUID guid) {
  if (!directInput || !directInput->GetInterface()) return REGDB_E_CLASSNOTREG;
  LPDIRECTINPUTDEVICE8A created = nullptr;
  HRESULT hr = directInput->GetInterface()->CreateDevice(guid, &created, nullptr);
  if (FAILED(hr)) return hr;
  m_nAcquired = 1;
  void* device2 = nullptr;
  hr = created->QueryInterface(IID_IDirectInputDevice2A, &device2);
  if (FAILED(hr)) {
    created->Release();
    return hr;
  }
  m_pDevice = static_cast<LPDIRECTINPUTDEVICE8A>(device2);
  // QueryInterface added a reference of its own for the pointer kept in m_pDevice, so the first
  // one is given back here.
  created->Release();
  return S_OK;
}

// This and the other one-line forwarders use m_pDevice untested, so CreateDevice must have
// succeeded first. DirectInput wants the data format and cooperative level set before the device
// is acquired.
HRESULT DirectInputDeviceClass::SetDataFormat(LPCDIDATAFORMAT format) { return m_pDevice->SetDataFormat(format); }
HRESULT DirectInputDeviceClass::SetCooperativeLevel(HWND window, DWORD flags) {
  return m_pDevice->SetCooperativeLevel(window, flags);
}
HRESULT DirectInputDeviceClass::RunControlPanel(HWND owner) { return m_pDevice->RunControlPanel(owner, 0); }
HRESULT DirectInputDeviceClass::Acquire() { return m_pDevice->Acquire(); }
HRESULT DirectInputDeviceClass::Unacquire() { return m_pDevice->Unacquire(); }

HRESULT DirectInputDeviceClass::SetAxisMode(DWORD mode) {
  DIPROPDWORD prop{};
  prop.diph.dwSize = sizeof(DIPROPDWORD);
  prop.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  // With DIPH_DEVICE the property applies to the whole device, and DirectInput requires dwObj to
  // be 0.
  prop.diph.dwObj = 0;
  prop.diph.dwHow = DIPH_DEVICE;
  prop.dwData = mode;
  return m_pDevice->SetProperty(DIPROP_AXISMODE, &prop.diph);
}
HRESULT DirectInputDeviceClass::SetAbsoluteAxisMode() { return SetAxisMode(DIPROPAXISMODE_ABS); }
HRESULT DirectInputDeviceClass::SetRelativeAxisMode() { return SetAxisMode(DIPROPAXISMODE_REL); }

// Unacquires before dropping the reference, then clears pointer and flag. A second call, such as
// the destructor's after an explicit Release, therefore finds nothing to do.
void DirectInputDeviceClass::Release() {
  if (m_pDevice) {
    m_pDevice->Unacquire();
    m_pDevice->Release();
    m_pDevice = nullptr;
  }
  m_nAcquired = 0;
}

// Creates both objects before looking at useDirectInput, so they exist even when DirectInput is
// switched off. When Create fails both stay allocated, and ReleaseDirectInput deletes them.
int InitDirectInput(HINSTANCE instance, HWND window, int useDirectInput) {
  g_pDirectInput = new (std::nothrow) DirectInputClass;
  if (!g_pDirectInput) ExitGameReport(__FILE__, __LINE__, "Direct Input", FILE_ERROR_MEMORY);
  TrackMemory(g_pDirectInput, 4, __FILE__, __LINE__);
  g_pDirectJoystick = new (std::nothrow) DirectJoystickClass(1);
  if (!g_pDirectJoystick) ExitGameReport(__FILE__, __LINE__, "Direct Joystick", FILE_ERROR_MEMORY);
  TrackMemory(g_pDirectJoystick, 612, __FILE__, __LINE__);
  if (!useDirectInput) return 1;
  if (FAILED(g_pDirectInput->Create(instance))) {
    SetFileErrorMessage(FILE_ERROR_TEXT, "Direct Input Create error");
    return 0;
  }
  // Only S_OK counts as opened; any other result, even another success code, removes the joystick
  // object.
  if (g_pDirectJoystick->Open(g_pDirectInput, window) == S_OK) return 1;
  // A missing joystick is no error: the game runs without it.
  UntrackMemory(g_pDirectJoystick);
  delete g_pDirectJoystick;
  g_pDirectJoystick = nullptr;
  return 1;
}

namespace {
// Takes the pointer by reference so that the global itself becomes null, which makes a repeated
// shut-down harmless.
template <typename T>
void DeleteTracked(T*& object) {
  if (!object) return;
  UntrackMemory(object);
  delete object;
  object = nullptr;
}
}  // namespace

// The devices go before the DirectInput object they were created from.
void ReleaseDirectInput() {
  DeleteTracked(g_pDirectMouse);
  DeleteTracked(g_pDirectKeyboard);
  DeleteTracked(g_pDirectJoystick);
  DeleteTracked(g_pDirectInput);
}

// Unlike the other setters this one tolerates a missing device and returns E_FAIL. DirectInput
// does not accept a new buffer size while the device is acquired, so set it beforehand.
HRESULT DirectInputDeviceClass::SetBufferSize(DWORD records) {
  if (!m_pDevice) return E_FAIL;
  DIPROPDWORD size{};
  size.diph.dwSize = sizeof(DIPROPDWORD);
  size.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  size.diph.dwHow = DIPH_DEVICE;
  size.dwData = records;
  return m_pDevice->SetProperty(DIPROP_BUFFERSIZE, &size.diph);
}
