// The joystick wrapper: opening the first game controller, reading with re-acquisition and
// the key-code view of its axes and buttons.
#include "base/input/direct_joystick.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"

namespace {

constexpr LONG kAxisLimit = 1000;

// The enumeration callbacks' shared state, as the DirectInput callbacks take no object.
DirectInputClass* g_pEnumDirectInput = nullptr;
LPDIRECTINPUTDEVICE8A g_pEnumDevice = nullptr;

BOOL EnumJoysticksCallback(LPCDIDEVICEINSTANCEA instance, LPVOID) {
  LPDIRECTINPUTDEVICE8A device = nullptr;
  const HRESULT hr = g_pEnumDirectInput->GetInterface()->CreateDevice(instance->guidInstance, &device, nullptr);
  if (FAILED(hr) || !device) return DIENUM_CONTINUE;
  g_pEnumDevice = device;
  return DIENUM_STOP;
}

BOOL EnumAxesCallback(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID context) {
  if (!(object->dwType & DIDFT_AXIS)) return DIENUM_CONTINUE;
  auto* device = static_cast<LPDIRECTINPUTDEVICE8A>(context);
  DIPROPRANGE range{};
  range.diph.dwSize = sizeof(DIPROPRANGE);
  range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  range.diph.dwHow = DIPH_BYID;
  range.diph.dwObj = object->dwType;
  range.lMin = -kAxisLimit;
  range.lMax = kAxisLimit;
  if (FAILED(device->SetProperty(DIPROP_RANGE, &range.diph))) return DIENUM_STOP;
  return DIENUM_CONTINUE;
}

}  // namespace

DirectJoystickClass::DirectJoystickClass(int immediate) : m_nImmediate(immediate) { g_pEnumDevice = nullptr; }

DirectJoystickClass::~DirectJoystickClass() { Release(); }

HRESULT DirectJoystickClass::Open(DirectInputClass* directInput, HWND window) {
  g_pEnumDirectInput = directInput;
  if (!directInput || !directInput->GetInterface()) return REGDB_E_CLASSNOTREG;
  g_pEnumDevice = nullptr;
  const HRESULT enumResult = directInput->GetInterface()->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoysticksCallback,
                                                                      nullptr, DIEDFL_ATTACHEDONLY);
  if (FAILED(enumResult)) {
    if (g_pEnumDevice) g_pEnumDevice->Release();
    g_pEnumDevice = nullptr;
    return enumResult;
  }
  if (!g_pEnumDevice) return E_NOINTERFACE;
  m_pDevice = g_pEnumDevice;
  g_pEnumDevice = nullptr;
  HRESULT hr = m_pDevice->SetDataFormat(&c_dfDIJoystick2);
  if (FAILED(hr)) return hr;
  m_pDevice->SetCooperativeLevel(window, IsFullScreen() ? (DISCL_EXCLUSIVE | DISCL_FOREGROUND)
                                                        : (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
  m_Caps = DIDEVCAPS{};
  m_Caps.dwSize = sizeof(DIDEVCAPS);
  hr = m_pDevice->GetCapabilities(&m_Caps);
  if (FAILED(hr)) return hr;
  if (!m_nImmediate) {
    hr = SetBufferSize(kInputBufferRecords);
    if (FAILED(hr)) return hr;
  }
  if (FAILED(m_pDevice->EnumObjects(EnumAxesCallback, m_pDevice, DIDFT_ALL))) return E_FAIL;
  hr = m_pDevice->Acquire();
  if (SUCCEEDED(hr)) m_nAcquired = 1;
  return hr;
}

HRESULT DirectJoystickClass::ReadOnce() {
  if (m_nImmediate) return m_pDevice->GetDeviceState(sizeof(DIJOYSTATE2), &m_State);
  // Buffered records update no state (the game never uses buffered mode).
  DIDEVICEOBJECTDATA records[kInputBufferRecords];
  DWORD count = kInputBufferRecords;
  return m_pDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0);
}

void DirectJoystickClass::ReadJoyState() {
  if (!m_nAcquired || !m_pDevice) return;
  m_PrevState = m_State;
  for (int attempt = 1;; ++attempt) {
    const HRESULT hr = ReadOnce();
    if (!IsInputLost(hr) || attempt >= 4) return;
    m_pDevice->Acquire();
  }
}

HRESULT DirectJoystickClass::ClearBuffer() {
  if (!m_nAcquired || !m_pDevice) return DI_OK;
  HRESULT hr = ReadOnce();
  if (!IsInputLost(hr)) return hr;
  hr = m_pDevice->Acquire();
  if (SUCCEEDED(hr)) return ReadOnce();
  if (IsInputLost(hr)) return m_pDevice->Acquire();
  FormatReportMessage("KeyBoard clear buffer failed code(%x)", static_cast<unsigned>(hr));
  return hr;
}

namespace {
// -1 for a code that names no direction, else 1 when the state presses that direction (an
// axis counts only at the end of its range), 0 when it does not.
int DirectionPressed(int code, const DIJOYSTATE2& state) {
  const bool left = state.lX <= -kAxisLimit, right = state.lX >= kAxisLimit;
  const bool up = state.lY <= -kAxisLimit, down = state.lY >= kAxisLimit;
  switch (code) {
    case DIK_NUMPAD7: case DIK_HOME: return left && up;
    case DIK_NUMPAD8: case DIK_UP: return up;
    case DIK_NUMPAD9: case DIK_PRIOR: return right && up;
    case DIK_NUMPAD4: case DIK_LEFT: return left;
    case DIK_NUMPAD6: case DIK_RIGHT: return right;
    case DIK_NUMPAD1: case DIK_END: return left && down;
    case DIK_NUMPAD2: case DIK_DOWN: return down;
    case DIK_NUMPAD3: case DIK_NEXT: return right && down;
    default: return -1;
  }
}
}  // namespace

int DirectJoystickClass::GetKeyState(int code) {
  // A direction answers like a key: 1 held, 2 just released, 0 not pressed (a direction at
  // rest never reads as released, so it cannot re-arm or trigger a key binding by itself).
  const int now = DirectionPressed(code, m_State);
  if (now >= 0) {
    if (now) return 1;
    return DirectionPressed(code, m_PrevState) == 1 ? 2 : 0;
  }
  // Guards the button arrays against codes outside 0..127.
  if (code < 0 || code >= 128) return 0;
  if (m_State.rgbButtons[code] & 0x80) return 1;
  if (m_PrevState.rgbButtons[code] & 0x80) return 2;
  return 0;
}

DIJOYSTATE2* DirectJoystickClass::GetJoyState(DIJOYSTATE2* buffer) {
  std::memcpy(buffer, &m_State, sizeof(DIJOYSTATE2));
  return buffer;
}
