// The keyboard wrapper: device reads with re-acquisition and the message-fed key bytes.
#include "base/input/direct_keyboard.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"

namespace {

constexpr int MakeTableEntry(int vk) {
  constexpr int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  constexpr int pad[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  switch (vk) {
    case 8: return 14;
    case 9: return 15;
    case 13: return 28;
    case 19: return 197;
    case 20: return 58;
    case 21: return 112;
    case 25: return 148;
    case 27: return 1;
    case 28: return 121;
    case 29: return 123;
    case 32: return 57;
    case 33: return 201;
    case 34: return 209;
    case 35: return 207;
    case 36: return 199;
    case 37: return 203;
    case 38: return 200;
    case 39: return 205;
    case 40: return 208;
    case 48: return 11;
    case 91: return 219;
    case 92: return 220;
    case 93: return 221;
    case 106: return 55;
    case 107: return 78;
    case 109: return 74;
    case 110: return 83;
    case 111: return 181;
    case 122: return 87;
    case 123: return 88;
    case 124: return 100;
    case 125: return 101;
    case 126: return 102;
    case 144: return 69;
    case 145: return 70;
    case 160: return 42;
    case 161: return 54;
    case 162: return 29;
    case 163: return 157;
    case 164: return 56;
    case 165: return 184;
    default: break;
  }
  if (vk >= 49 && vk <= 57) return vk - 47;     // '1'..'9' -> 2..10
  if (vk >= 65 && vk <= 90) return letters[vk - 65];
  if (vk >= 96 && vk <= 105) return pad[vk - 96];
  if (vk >= 112 && vk <= 121) return vk - 53;   // F1..F10 -> 59..68
  return 0;
}

struct TableBuilder {
  int v[257];
  constexpr TableBuilder() : v() {
    for (int i = 1; i <= 256; ++i) v[i] = MakeTableEntry(i);
  }
};
constexpr TableBuilder kTable;
}  // namespace

const int VirtualKeyToDIKTable[257] = {
#define R(i) kTable.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192), R(256)
#undef R64
#undef R8
#undef R
};

DirectKeyboardClass::DirectKeyboardClass(int immediate) : m_nImmediate(immediate) {}

DirectKeyboardClass::~DirectKeyboardClass() { Release(); }

HRESULT DirectKeyboardClass::Open(DirectInputClass* directInput, HWND window) {
  if (!directInput || !directInput->GetInterface()) return REGDB_E_CLASSNOTREG;
  HRESULT hr = CreateDevice(directInput, GUID_SysKeyboard);
  m_nAcquired = 0;
  if (FAILED(hr)) return hr;
  hr = m_pDevice->SetDataFormat(&c_dfDIKeyboard);
  if (FAILED(hr)) return hr;
  hr = m_pDevice->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE |
                                                  (IsFullScreen() ? DISCL_FOREGROUND : DISCL_BACKGROUND));
  if (FAILED(hr)) return hr;
  if (!m_nImmediate) {
    hr = SetBufferSize(kInputBufferRecords);
    if (hr != S_OK && hr != DI_PROPNOEFFECT) return hr;
  }
  hr = m_pDevice->Acquire();
  if (SUCCEEDED(hr)) m_nAcquired = 1;
  return hr;
}

HRESULT DirectKeyboardClass::ReadOnce() {
  if (m_nImmediate) return m_pDevice->GetDeviceState(sizeof(m_Keys), m_Keys);
  DIDEVICEOBJECTDATA records[kInputBufferRecords];
  DWORD count = kInputBufferRecords;
  const HRESULT hr = m_pDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0);
  if (hr == S_OK || hr == DI_BUFFEROVERFLOW)
    for (DWORD i = 0; i < count && i < kInputBufferRecords; ++i)
      m_Keys[records[i].dwOfs & 0xFF] = static_cast<BYTE>(records[i].dwData);
  return hr;
}

void DirectKeyboardClass::ReadKeyState() {
  if (!m_nAcquired || !m_pDevice) return;
  std::memcpy(m_PrevKeys, m_Keys, sizeof(m_Keys));
  for (int attempt = 1;; ++attempt) {
    const HRESULT hr = ReadOnce();
    if (!IsInputLost(hr) || attempt >= 4) return;
    m_pDevice->Acquire();
  }
}

HRESULT DirectKeyboardClass::ClearBuffer() {
  if (!m_nAcquired || !m_pDevice) return DI_OK;
  std::memset(m_Keys, 0, sizeof(m_Keys));
  std::memset(m_PrevKeys, 0, sizeof(m_PrevKeys));
  BYTE scratch[256];
  DIDEVICEOBJECTDATA records[kInputBufferRecords];
  auto readDiscard = [&]() {
    if (m_nImmediate) return m_pDevice->GetDeviceState(sizeof(scratch), scratch);
    DWORD count = kInputBufferRecords;
    return m_pDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0);
  };
  HRESULT hr = readDiscard();
  if (!IsInputLost(hr)) return hr;
  hr = m_pDevice->Acquire();
  if (SUCCEEDED(hr)) return readDiscard();
  if (IsInputLost(hr)) return m_pDevice->Acquire();
  FormatReportMessage("KeyBoard clear buffer failed code(%x)", static_cast<unsigned>(hr));
  return hr;
}

int DirectKeyboardClass::SetKeysDown(int k1, int k2, int k3, int k4) {
  if (m_nAcquired) return 0;
  std::memcpy(m_PrevKeys, m_Keys, sizeof(m_Keys));
  std::memset(m_Keys, 0, sizeof(m_Keys));
  int marked = 0;
  for (int k : {k1, k2, k3, k4}) {
    if (k < 1 || k > 256) continue;
    m_Keys[VirtualKeyToDIKTable[k]] = 0x80;
    ++marked;
  }
  return marked;
}

void DirectKeyboardClass::SetKeyUp(int k) {
  if (m_nAcquired || k < 1 || k > 256) return;
  m_Keys[VirtualKeyToDIKTable[k]] |= 0x40;
}

int DirectKeyboardClass::GetKeyState(int code) {
  if (code < 0 || code > 255) return 0;
  if (m_nAcquired) {
    if (m_Keys[code] & 0x80) return 1;
    return (m_PrevKeys[code] & 0x80) ? 2 : 0;
  }
  if (m_Keys[code] & 0x40) {
    m_Keys[code] = 0;
    return 2;
  }
  if (m_Keys[code] & 0x80) {
    m_Keys[code] = 0;
    return 1;
  }
  return 0;
}

int DirectKeyboardClass::ClearKeyState() {
  std::memset(m_Keys, 0, sizeof(m_Keys));
  return 0;
}
