// DirectInput 8 on the Win32 stand-in's device events, SDL joysticks and scripted joysticks.
#include "platform/dinput/dinput.h"

#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

// Implements keyboard, mouse and game controller input behind the DirectInput 8 interfaces.
// DirectInput8Create installs one listener that writes key and button events into shared state
// arrays and passes them to the live devices, which add themselves to a global list when built.
// Joysticks are not fed by events: their state is sampled when a caller reads. A caller sets a
// data format, may set a cooperative level and properties, then acquires the device and reads
// either a snapshot or buffered records. Nothing here takes a lock, so events and calls have to
// come on one thread.
const IID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const IID IID_IDirectInputDevice8A = {0x54D41080, 0xDC15, 0x4833, {0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79}};
const IID IID_IDirectInputDevice2A = {0x5944E682, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_XAxis = {0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_YAxis = {0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ZAxis = {0xA36D02E2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RxAxis = {0xA36D02F4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RyAxis = {0xA36D02F5, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RzAxis = {0xA36D02E3, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Slider = {0xA36D02E4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Button = {0xA36D02F0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Key = {0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_POV = {0xA36D02F2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The Windows SDK defines the property ids as small numbers cast to GUID pointers. Here they are
// real objects, so comparing them by value reads valid memory. Both property methods refuse the
// dead zone and saturation ids with DIERR_UNSUPPORTED.
const GUID DIPROP_BUFFERSIZE = {1, 0, 0, {}};
const GUID DIPROP_AXISMODE = {2, 0, 0, {}};
const GUID DIPROP_RANGE = {4, 0, 0, {}};
const GUID DIPROP_DEADZONE = {5, 0, 0, {}};
const GUID DIPROP_SATURATION = {6, 0, 0, {}};

// The predefined formats carry no object list (count 0, null pointer). A device recognises them by
// address and takes only dwDataSize from them; the layout itself is fixed in each ReadState.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS,
                                  sizeof(DIMOUSESTATE), 0, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS,
                                   sizeof(DIMOUSESTATE2), 0, nullptr};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS,
                                     sizeof(DIJOYSTATE), 0, nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS,
                                      sizeof(DIJOYSTATE2), 0, nullptr};

namespace {

enum class Kind { Keyboard, Mouse, Joystick };

// Instance GUIDs of game controllers: Data1 names the source, Data2 the index or SDL id.
constexpr DWORD kScriptedJoystickTag = 0x57513731;
// Only Data1 and Data2 are compared when a device is created from such a GUID. Data2 is 16 bits
// wide, so an SDL instance id is cut to a WORD both when it is listed and when it is looked up.
constexpr DWORD kSdlJoystickTag = 0x57513732;
// SDL and scripted controllers share this product GUID, so only the instance GUID tells two of
// them apart.
const GUID kJoystickProduct = {0x57513730, 0x0000, 0x0000, {'W', 'Q', '7', 'J', 'O', 'Y', 0, 0}};

class DeviceBase;

// Live keyboard and mouse devices, and the keyboard's physical key state.
std::vector<DeviceBase*> g_devices;
// Indexed by key code, 0x80 for down and 0 for up. It is updated whether or not a device is
// acquired, so a key held before Acquire shows up in the first snapshot.
BYTE g_dikState[256];
BYTE g_mouseButtons[8];

// The target must have room for MAX_PATH characters; a longer name is cut and still ends in a
// null.
void Fill(CHAR* dst, const char* src) { std::snprintf(dst, MAX_PATH, "%s", src); }

// Common part of all devices: reference count, format, cooperative level, acquisition, properties
// and the record buffer. Derived classes supply the counts, the description and the state. A
// device can't change its format, buffer size or axis mode while it is acquired.
class DeviceBase : public IDirectInputDevice8A {
 public:
  // The list holds plain pointers and owns nothing. The object starts with one reference, which
  // belongs to whoever created it, and the destructor takes it off the list again.
  explicit DeviceBase(Kind kind) : m_Kind(kind) { g_devices.push_back(this); }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // Both interface ids get the same pointer, with a reference the caller has to release.
    if (riid == IID_IDirectInputDevice8A || riid == IID_IDirectInputDevice2A) {
      AddRef();
      *object = static_cast<IDirectInputDevice8A*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_nRefs; }
  ULONG Release() override {
    const ULONG left = --m_nRefs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetDataFormat(LPCDIDATAFORMAT format) override {
    if (m_bAcquired) return DIERR_ACQUIRED;
    // Formats are matched by address, so a copy of a predefined format or one built by the caller
    // is refused. This guarantees that dwDataSize agrees with what ReadState writes.
    const bool fits = (m_Kind == Kind::Keyboard && format == &c_dfDIKeyboard) ||
                      (m_Kind == Kind::Mouse && (format == &c_dfDIMouse || format == &c_dfDIMouse2)) ||
                      (m_Kind == Kind::Joystick && (format == &c_dfDIJoystick || format == &c_dfDIJoystick2));
    if (!fits) return DIERR_INVALIDPARAM;
    m_pFormat = format;
    return DI_OK;
  }

  HRESULT SetCooperativeLevel(HWND hWnd, DWORD flags) override {
    const DWORD mode = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD scope = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    // Exactly one flag of each pair must be given. With both set, the masked value equals neither
    // flag and is refused, just as with none set.
    if ((mode != DISCL_EXCLUSIVE && mode != DISCL_NONEXCLUSIVE) ||
        (scope != DISCL_FOREGROUND && scope != DISCL_BACKGROUND))
      return DIERR_INVALIDPARAM;
    // DirectInput refuses an exclusive background keyboard.
    if (m_Kind == Kind::Keyboard && mode == DISCL_EXCLUSIVE && scope == DISCL_BACKGROUND) return DIERR_UNSUPPORTED;
    // A background device accepts a window handle that is not valid, since focus is never checked
    // for it.
    if (scope == DISCL_FOREGROUND && !IsWindow(hWnd)) return E_HANDLE_VALUE;
    m_hWnd = hWnd;
    m_dwCoop = flags;
    return DI_OK;
  }

  HRESULT GetCapabilities(LPDIDEVCAPS caps) override {
    if (!caps || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
    // Clears everything after dwSize, which the caller filled in and which must survive.
    std::memset(reinterpret_cast<BYTE*>(caps) + sizeof(DWORD), 0, sizeof(DIDEVCAPS) - sizeof(DWORD));
    caps->dwFlags = DIDC_ATTACHED;
    caps->dwDevType = DevType();
    caps->dwAxes = static_cast<DWORD>(AxisCount());
    caps->dwButtons = static_cast<DWORD>(ButtonCount());
    caps->dwPOVs = static_cast<DWORD>(PovCount());
    return DI_OK;
  }

  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD flags) override {
    if (!callback) return DIERR_INVALIDPARAM;
    // DIDFT_ALL is 0, so it has to be tested separately: as a bit mask it would match nothing.
    const DWORD filter = DIDFT_GETTYPE(flags);
    static const GUID* const kAxisGuids[8] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                              &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
    static const char* const kAxisNames[8] = {"X Axis",  "Y Axis",  "Z Axis", "X Rotation",
                                              "Y Rotation", "Z Rotation", "Slider", "Slider"};
    // Returns true to go on, also for an object the filter leaves out, and false once the callback
    // asks to stop. A stopped enumeration still returns DI_OK.
    auto offer = [&](const GUID& type, DWORD ofs, DWORD dwType, const char* name) {
      if (filter != DIDFT_ALL && !(filter & DIDFT_GETTYPE(dwType))) return true;
      DIDEVICEOBJECTINSTANCEA obj{};
      obj.dwSize = sizeof(obj);
      obj.guidType = type;
      obj.dwOfs = ofs;
      obj.dwType = dwType;
      Fill(obj.tszName, name);
      return callback(&obj, ref) != DIENUM_STOP;
    };
    const DWORD axisType = m_Kind == Kind::Mouse ? DIDFT_RELAXIS : DIDFT_ABSAXIS;
    char name[32];
    if (m_Kind == Kind::Keyboard) {
      // The key code serves as both offset and instance number. Code 0 is left out, matching the
      // listener, which drops it too.
      for (int k = 1; k < 256; ++k) {
        std::snprintf(name, sizeof(name), "Key %d", k);
        if (!offer(GUID_Key, static_cast<DWORD>(k), DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(k), name)) return DI_OK;
      }
      return DI_OK;
    }
    // Axes are 4 bytes each from the start of the state, so axis 2 lies at offset 8. FindAxis
    // relies on the same rule to turn an offset back into an axis.
    for (int a = 0; a < AxisCount(); ++a)
      if (!offer(*kAxisGuids[a], static_cast<DWORD>(a * 4), axisType | DIDFT_MAKEINSTANCE(a), kAxisNames[a]))
        return DI_OK;
    for (int b = 0; b < ButtonCount(); ++b) {
      std::snprintf(name, sizeof(name), "Button %d", b);
      const DWORD ofs = m_Kind == Kind::Mouse ? static_cast<DWORD>(DIMOFS_BUTTON0 + b) : DIJOFS_BUTTON(b);
      if (!offer(GUID_Button, ofs, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(b), name)) return DI_OK;
    }
    for (int p = 0; p < PovCount(); ++p) {
      std::snprintf(name, sizeof(name), "Hat %d", p);
      if (!offer(GUID_POV, DIJOFS_POV(p), DIDFT_POV | DIDFT_MAKEINSTANCE(p), name)) return DI_OK;
    }
    return DI_OK;
  }

  HRESULT GetProperty(REFGUID prop, LPDIPROPHEADER header) override {
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
    if (prop == DIPROP_BUFFERSIZE || prop == DIPROP_AXISMODE) {
      if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
      reinterpret_cast<DIPROPDWORD*>(header)->dwData =
          prop == DIPROP_BUFFERSIZE ? m_dwBufferSize : (m_bRelative ? DIPROPAXISMODE_REL : DIPROPAXISMODE_ABS);
      return DI_OK;
    }
    if (prop == DIPROP_RANGE && m_Kind == Kind::Joystick) {
      if (header->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
      // A query for the whole device answers with the range of axis 0, even if the axes were given
      // different ranges one by one.
      const int axis = header->dwHow == DIPH_DEVICE ? 0 : FindAxis(header);
      if (axis < 0) return DIERR_OBJECTNOTFOUND;
      auto* range = reinterpret_cast<DIPROPRANGE*>(header);
      range->lMin = m_Range[axis][0];
      range->lMax = m_Range[axis][1];
      return DI_OK;
    }
    return DIERR_UNSUPPORTED;
  }

  HRESULT SetProperty(REFGUID prop, LPCDIPROPHEADER header) override {
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
    if (prop == DIPROP_BUFFERSIZE || prop == DIPROP_AXISMODE) {
      if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
      if (m_bAcquired) return DIERR_ACQUIRED;
      const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
      if (prop == DIPROP_BUFFERSIZE) {
        m_dwBufferSize = value;
        return DI_OK;
      }
      if (m_Kind == Kind::Keyboard) return DIERR_UNSUPPORTED;
      if (value != DIPROPAXISMODE_ABS && value != DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
      m_bRelative = value == DIPROPAXISMODE_REL;
      return DI_OK;
    }
    if (prop == DIPROP_RANGE && m_Kind == Kind::Joystick) {
      if (header->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
      const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
      // An empty or reversed range is refused, so the span used for scaling in Current is always
      // positive.
      if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
      // A range may be set while the device is acquired, unlike the buffer size and axis mode. For
      // the whole device all eight entries are written, however many axes the controller has.
      if (header->dwHow == DIPH_DEVICE) {
        for (auto& r : m_Range) r[0] = range->lMin, r[1] = range->lMax;
        return DI_OK;
      }
      const int axis = FindAxis(header);
      if (axis < 0) return DIERR_OBJECTNOTFOUND;
      m_Range[axis][0] = range->lMin;
      m_Range[axis][1] = range->lMax;
      return DI_OK;
    }
    return DIERR_UNSUPPORTED;
  }

  HRESULT Acquire() override {
    // Because a format is required here and can't be replaced while acquired, the read methods may
    // use m_pFormat without a null check once CheckAcquired has succeeded.
    if (!m_pFormat) return DIERR_INVALIDPARAM;
    // Focus is tested before the "already acquired" case, so a foreground device whose window is
    // not in front gets an error instead of DI_NOEFFECT.
    if ((m_dwCoop & DISCL_FOREGROUND) && GetForegroundWindow() != m_hWnd) return DIERR_OTHERAPPHASPRIO;
    if (m_bAcquired) return DI_NOEFFECT;
    m_bAcquired = true;
    m_bLost = false;
    OnAcquire(true);
    return DI_OK;
  }

  HRESULT Unacquire() override {
    if (!m_bAcquired) return DI_NOEFFECT;
    m_bAcquired = false;
    OnAcquire(false);
    return DI_OK;
  }

  HRESULT GetDeviceState(DWORD size, LPVOID data) override {
    if (HRESULT hr = CheckAcquired(); FAILED(hr)) return hr;
    if (!data || size != m_pFormat->dwDataSize) return DIERR_INVALIDPARAM;
    // Bytes that ReadState leaves untouched reach the caller as 0.
    std::memset(data, 0, size);
    ReadState(static_cast<BYTE*>(data));
    return DI_OK;
  }

  // Hands out the oldest records first, at most *inOut of them, and writes back the number
  // handled. A null data pointer skips the copy but still removes the records, so a large count
  // with null empties the buffer. With DIGDD_PEEK both the records and the overflow mark stay for
  // the next call.
  HRESULT GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut, DWORD flags) override {
    if (HRESULT hr = CheckAcquired(); FAILED(hr)) return hr;
    if (objectDataSize != sizeof(DIDEVICEOBJECTDATA) || !inOut) return DIERR_INVALIDPARAM;
    if (m_dwBufferSize == 0) return DIERR_NOTBUFFERED;
    // Joysticks find their changes only at this point; keyboard and mouse records were already
    // added as the events came in.
    CollectRecords();
    const size_t n = std::min<size_t>(*inOut, m_Buffer.size());
    if (data) std::copy(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(n), data);
    if (!(flags & DIGDD_PEEK)) m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(n));
    *inOut = static_cast<DWORD>(n);
    const bool overflow = m_bOverflow;
    if (!(flags & DIGDD_PEEK)) m_bOverflow = false;
    return overflow ? DI_BUFFEROVERFLOW : DI_OK;
  }

  HRESULT GetDeviceInfo(LPDIDEVICEINSTANCEA info) override {
    if (!info || info->dwSize != sizeof(DIDEVICEINSTANCEA)) return DIERR_INVALIDPARAM;
    Describe(*info);
    return DI_OK;
  }

  HRESULT RunControlPanel(HWND, DWORD) override { return DI_OK; }

  HRESULT Poll() override {
    if (HRESULT hr = CheckAcquired(); FAILED(hr)) return hr;
    // A success code: there is nothing to fetch ahead of time, as joysticks are sampled when their
    // state or data is read. The call still reports lost focus.
    return DI_NOEFFECT;
  }

  // Device events, while acquired and buffered.
  void Record(DWORD ofs, DWORD value) {
    if (!m_bAcquired || m_dwBufferSize == 0) return;
    // With a buffer size of 2 and three events, the first two are kept and the third is dropped;
    // the next read returns those two with DI_BUFFEROVERFLOW. A dropped record uses no sequence
    // number, so the numbers show no gap.
    if (m_Buffer.size() >= m_dwBufferSize) {
      m_bOverflow = true;  // the newest data is lost, as DirectInput does
      return;
    }
    m_Buffer.push_back(DIDEVICEOBJECTDATA{ofs, value, timeGetTime(), ++m_dwSequence, 0});
  }
  Kind GetKind() const { return m_Kind; }
  virtual void Describe(DIDEVICEINSTANCEA& info) const = 0;

 protected:
  ~DeviceBase() override {
    if (m_bAcquired) OnAcquire(false);
    g_devices.erase(std::remove(g_devices.begin(), g_devices.end(), this), g_devices.end());
  }

  // The standard HRESULT for an invalid window handle.
  static constexpr HRESULT E_HANDLE_VALUE = static_cast<HRESULT>(0x80070006);

  // Gate of every read and poll, and the place where a foreground device notices that its window
  // lost focus. That call releases the device and returns DIERR_INPUTLOST once; later calls return
  // DIERR_NOTACQUIRED until Acquire succeeds again.
  HRESULT CheckAcquired() {
    if (m_bAcquired && (m_dwCoop & DISCL_FOREGROUND) && GetForegroundWindow() != m_hWnd) {
      m_bAcquired = false;
      m_bLost = true;
      OnAcquire(false);
    }
    if (m_bLost) {
      m_bLost = false;
      return DIERR_INPUTLOST;
    }
    return m_bAcquired ? DI_OK : DIERR_NOTACQUIRED;
  }

  // Finds the axis a property header means, by byte offset or by object id, or -1. Offset 8 and an
  // axis id with instance 2 both give axis 2. DIPH_DEVICE matches nothing, so callers handle it
  // first.
  int FindAxis(LPCDIPROPHEADER header) const {
    for (int a = 0; a < AxisCount(); ++a) {
      if (header->dwHow == DIPH_BYOFFSET && header->dwObj == static_cast<DWORD>(a * 4)) return a;
      if (header->dwHow == DIPH_BYID && (DIDFT_GETTYPE(header->dwObj) & DIDFT_AXIS) &&
          DIDFT_GETINSTANCE(header->dwObj) == a)
        return a;
    }
    return -1;
  }

  virtual DWORD DevType() const = 0;
  virtual int AxisCount() const { return 0; }
  virtual int ButtonCount() const { return 0; }
  virtual int PovCount() const { return 0; }
  virtual void ReadState(BYTE* data) = 0;
  virtual void CollectRecords() {}
  virtual void OnAcquire(bool) {}

  Kind m_Kind;
  ULONG m_nRefs = 1;
  const DIDATAFORMAT* m_pFormat = nullptr;
  HWND m_hWnd = nullptr;
  // With these defaults a device can be acquired without any call to SetCooperativeLevel.
  DWORD m_dwCoop = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
  bool m_bAcquired = false;
  bool m_bLost = false;
  bool m_bRelative = false;
  // 0 means unbuffered: Record ignores events and GetDeviceData returns DIERR_NOTBUFFERED.
  DWORD m_dwBufferSize = 0;
  std::deque<DIDEVICEOBJECTDATA> m_Buffer;
  bool m_bOverflow = false;
  DWORD m_dwSequence = 0;
  LONG m_Range[8][2] = {{0, 65535}, {0, 65535}, {0, 65535}, {0, 65535},
                        {0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}};
};

class KeyboardDevice final : public DeviceBase {
 public:
  KeyboardDevice() : DeviceBase(Kind::Keyboard) {}
  void Describe(DIDEVICEINSTANCEA& info) const override {
    info.guidInstance = info.guidProduct = GUID_SysKeyboard;
    info.dwDevType = DevType();
    Fill(info.tszInstanceName, "Keyboard");
    Fill(info.tszProductName, "Keyboard");
  }

 protected:
  // The device type is in the low byte and the subtype in the next one; the other devices build
  // theirs the same way.
  DWORD DevType() const override { return DI8DEVTYPE_KEYBOARD | (DI8DEVTYPEKEYBOARD_PCENH << 8); }
  int ButtonCount() const override { return 128; }
  void ReadState(BYTE* data) override { std::memcpy(data, g_dikState, sizeof(g_dikState)); }
};

class MouseDevice final : public DeviceBase {
 public:
  MouseDevice() : DeviceBase(Kind::Mouse) { m_bRelative = true; }
  void Describe(DIDEVICEINSTANCEA& info) const override {
    info.guidInstance = info.guidProduct = GUID_SysMouse;
    info.dwDevType = DevType();
    Fill(info.tszInstanceName, "Mouse");
    Fill(info.tszProductName, "Mouse");
  }
  // Keeps two sums: m_Axis since the last snapshot and m_Total since the device was created. Each
  // axis that moved gets its own record, so dx 5 with dy 0 gives a single record at offset 0.
  // Negative values pass through the DWORD and have to be read back as signed.
  void Motion(int dx, int dy, int dz) {
    m_Axis[0] += dx, m_Axis[1] += dy, m_Axis[2] += dz;
    m_Total[0] += dx, m_Total[1] += dy, m_Total[2] += dz;
    const int d[3] = {dx, dy, dz};
    for (int a = 0; a < 3; ++a)
      if (d[a]) Record(static_cast<DWORD>(a * 4), static_cast<DWORD>(m_bRelative ? d[a] : m_Total[a]));
  }

 protected:
  DWORD DevType() const override { return DI8DEVTYPE_MOUSE | (DI8DEVTYPEMOUSE_TRADITIONAL << 8); }
  int AxisCount() const override { return 3; }
  // Also the number of button bytes ReadState copies, so it must follow the format: 12 bytes of
  // axes plus 4 buttons fill DIMOUSESTATE, plus 8 fill DIMOUSESTATE2. A wrong count would write
  // past the caller's buffer.
  int ButtonCount() const override { return m_pFormat == &c_dfDIMouse2 ? 8 : 4; }
  void ReadState(BYTE* data) override {
    LONG axes[3];
    // Moves of 3 and 4 between two snapshots read as 7 in relative mode, and as 0 next time if the
    // mouse rests. In absolute mode the total stays at its value.
    for (int a = 0; a < 3; ++a) axes[a] = m_bRelative ? m_Axis[a] : m_Total[a];
    std::memcpy(data, axes, sizeof(axes));
    std::memcpy(data + 12, g_mouseButtons, static_cast<size_t>(ButtonCount()));
    m_Axis[0] = m_Axis[1] = m_Axis[2] = 0;  // relative motion is reported once
  }
  void OnAcquire(bool acquired) override {
    // Drops motion gathered while the device was not acquired, so the first snapshot doesn't jump.
    // The absolute totals are kept.
    m_Axis[0] = m_Axis[1] = m_Axis[2] = 0;
    // An exclusive mouse owns the pointer: SDL's relative mode hides and confines it.
    if ((m_dwCoop & DISCL_EXCLUSIVE) && GetSdlWindow(m_hWnd))
      SDL_SetRelativeMouseMode(acquired ? SDL_TRUE : SDL_FALSE);
  }

 private:
  LONG m_Axis[3] = {};
  LONG m_Total[3] = {};
};

// A game controller: a scripted joystick (index) or an SDL joystick.
class JoystickDevice final : public DeviceBase {
 public:
  // Takes ownership of the SDL joystick, which the destructor closes. When it is set, the scripted
  // index is never looked at.
  JoystickDevice(int scripted, SDL_Joystick* sdl) : DeviceBase(Kind::Joystick), m_nScripted(scripted), m_pSdl(sdl) {}
  void Describe(DIDEVICEINSTANCEA& info) const override {
    info.guidInstance = m_pSdl ? GUID{kSdlJoystickTag, static_cast<WORD>(SDL_JoystickInstanceID(m_pSdl)), 0, {}}
                               : GUID{kScriptedJoystickTag, static_cast<WORD>(m_nScripted), 0, {}};
    info.guidProduct = kJoystickProduct;
    info.dwDevType = DevType();
    const char* name = m_pSdl ? SDL_JoystickName(m_pSdl) : nullptr;
    if (!m_pSdl)
      if (const ScriptedJoystick* j = GetScriptedJoystick(m_nScripted)) name = j->name.c_str();
    Fill(info.tszInstanceName, name ? name : "Joystick");
    Fill(info.tszProductName, name ? name : "Joystick");
  }

 protected:
  ~JoystickDevice() override {
    if (m_pSdl) SDL_JoystickClose(m_pSdl);
  }
  DWORD DevType() const override { return DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8); }
  int AxisCount() const override {
    // SDL reports a failure as a negative count, which becomes 0. The upper limit of 8 matches the
    // axis table in Current and the entries of m_Range.
    if (m_pSdl) return std::clamp(SDL_JoystickNumAxes(m_pSdl), 0, 8);
    const ScriptedJoystick* j = GetScriptedJoystick(m_nScripted);
    return j ? j->axes : 0;
  }
  int ButtonCount() const override {
    // DIJOYSTATE has room for 32 buttons. The limit keeps CollectRecords from recording offsets
    // that lie outside the chosen format; before a format is set, the larger limit applies.
    const int limit = m_pFormat == &c_dfDIJoystick ? 32 : 128;
    if (m_pSdl) return std::clamp(SDL_JoystickNumButtons(m_pSdl), 0, limit);
    const ScriptedJoystick* j = GetScriptedJoystick(m_nScripted);
    return j ? std::min(j->buttons, limit) : 0;
  }
  int PovCount() const override {
    if (m_pSdl) return std::clamp(SDL_JoystickNumHats(m_pSdl), 0, 4);
    const ScriptedJoystick* j = GetScriptedJoystick(m_nScripted);
    return j ? j->povs : 0;
  }

  // The device's state in DIJOYSTATE2 layout (the first bytes of which are DIJOYSTATE's).
  DIJOYSTATE2 Current() const {
    DIJOYSTATE2 s{};
    LONG* axes[8] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
    const ScriptedJoystick* j = m_pSdl ? nullptr : GetScriptedJoystick(m_nScripted);
    // SDL's getters return stored values, so they are refreshed before reading.
    if (m_pSdl) SDL_JoystickUpdate();
    // If the scripted joystick can't be found, the counts are 0 and these loops don't run, which
    // is why j is used without a null check.
    for (int a = 0; a < AxisCount(); ++a) {
      const int raw = m_pSdl ? SDL_JoystickGetAxis(m_pSdl, a) : j->axis[a];
      // -32768..32767 onto the axis range, both ends exact.
      const long long span = static_cast<long long>(m_Range[a][1]) - m_Range[a][0];
      *axes[a] = static_cast<LONG>(m_Range[a][0] + (static_cast<long long>(raw) + 32768) * span / 65535);
    }
    // A centred hat must be set explicitly, since 0 means up. Hats the controller lacks read as
    // centred as well.
    for (int p = 0; p < 4; ++p) s.rgdwPOV[p] = 0xFFFFFFFF;
    for (int p = 0; p < PovCount(); ++p) s.rgdwPOV[p] = m_pSdl ? HatAngle(SDL_JoystickGetHat(m_pSdl, p)) : j->pov[p];
    for (int b = 0; b < ButtonCount(); ++b)
      s.rgbButtons[b] = m_pSdl ? (SDL_JoystickGetButton(m_pSdl, b) ? 0x80 : 0) : j->button[b];
    return s;
  }

  void ReadState(BYTE* data) override {
    const DIJOYSTATE2 s = Current();
    std::memcpy(data, &s, m_pFormat->dwDataSize);
  }

  // Buffered records are the changes since the last collection.
  void CollectRecords() override {
    const DIJOYSTATE2 s = Current();
    const auto* now = reinterpret_cast<const BYTE*>(&s);
    const auto* was = reinterpret_cast<const BYTE*>(&m_LastBuffered);
    // The first 48 bytes are twelve 4-byte values: six axes, two sliders and four hats. Buttons
    // follow as single bytes and are compared on their own below. A press and release between two
    // collections leaves no record.
    for (DWORD ofs = 0; ofs < 48; ofs += 4) {
      DWORD a, b;
      std::memcpy(&a, now + ofs, 4);
      std::memcpy(&b, was + ofs, 4);
      if (a != b) Record(ofs, a);
    }
    for (int b = 0; b < ButtonCount(); ++b)
      if (s.rgbButtons[b] != m_LastBuffered.rgbButtons[b]) Record(DIJOFS_BUTTON(b), s.rgbButtons[b]);
    // The snapshot moves on even when Record dropped a change for lack of room, so that change is
    // not reported later.
    m_LastBuffered = s;
  }
  void OnAcquire(bool acquired) override {
    // Changes are counted from the moment of acquiring: a button already held gives no record
    // until it is let go.
    if (acquired) m_LastBuffered = Current();
  }

 private:
  // Hundredths of a degree, clockwise from up: right and down together are 135 degrees, so 13500.
  // Centre and any other combination give the centred value.
  static DWORD HatAngle(Uint8 hat) {
    switch (hat) {
      case SDL_HAT_UP: return 0;
      case SDL_HAT_RIGHTUP: return 4500;
      case SDL_HAT_RIGHT: return 9000;
      case SDL_HAT_RIGHTDOWN: return 13500;
      case SDL_HAT_DOWN: return 18000;
      case SDL_HAT_LEFTDOWN: return 22500;
      case SDL_HAT_LEFT: return 27000;
      case SDL_HAT_LEFTUP: return 31500;
      default: return 0xFFFFFFFF;
    }
  }

  int m_nScripted;
  SDL_Joystick* m_pSdl;
  DIJOYSTATE2 m_LastBuffered{};
};

// Carries the Win32 stand-in's device events to the keyboard and mouse devices.
class Listener final : public win32_detail::DeviceListener {
 public:
  void OnKey(int dik, bool down) override {
    if (dik <= 0 || dik > 255) return;
    g_dikState[dik] = down ? 0x80 : 0;
    for (DeviceBase* d : g_devices)
      if (d->GetKind() == Kind::Keyboard) d->Record(static_cast<DWORD>(dik), down ? 0x80 : 0);
  }
  void OnMouseMotion(int dx, int dy) override { Move(dx, dy, 0); }
  void OnMouseWheel(int delta) override { Move(0, 0, delta); }
  void OnMouseButton(int button, bool down) override {
    if (button < 0 || button > 7) return;
    g_mouseButtons[button] = down ? 0x80 : 0;
    for (DeviceBase* d : g_devices)
      if (d->GetKind() == Kind::Mouse) d->Record(static_cast<DWORD>(DIMOFS_BUTTON0 + button), down ? 0x80 : 0);
  }

 private:
  static void Move(int dx, int dy, int dz) {
    for (DeviceBase* d : g_devices)
      if (d->GetKind() == Kind::Mouse) static_cast<MouseDevice*>(d)->Motion(dx, dy, dz);
  }
};
Listener g_listener;

// Headless runs see scripted joysticks only, whatever hardware is attached. The joystick subsystem
// is started on first need, and a failed start is tried again on the next call.
bool UseSdlJoysticks() {
  if (IsHeadless()) return false;
  // Ctrl+C and SIGTERM stay the program's: SDL would turn them into an event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_WasInit(SDL_INIT_JOYSTICK) || SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

class DirectInput final : public IDirectInput8A {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IDirectInput8A) {
      AddRef();
      *object = static_cast<IDirectInput8A*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_nRefs; }
  ULONG Release() override {
    const ULONG left = --m_nRefs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, IUnknown* outer) override {
    if (!device) return E_POINTER;
    *device = nullptr;
    if (outer) return DIERR_NOINTERFACE;
    if (guid == GUID_SysKeyboard) {
      *device = new KeyboardDevice;
      return DI_OK;
    }
    if (guid == GUID_SysMouse) {
      *device = new MouseDevice;
      return DI_OK;
    }
    if (guid.Data1 == kScriptedJoystickTag && GetScriptedJoystick(guid.Data2)) {
      *device = new JoystickDevice(guid.Data2, nullptr);
      return DI_OK;
    }
    if (guid.Data1 == kSdlJoystickTag && UseSdlJoysticks()) {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Looks the controller up by instance id, because SDL's device indices shift when one is
        // plugged in or removed.
        if (static_cast<WORD>(SDL_JoystickGetDeviceInstanceID(i)) != guid.Data2) continue;
        if (SDL_Joystick* sdl = SDL_JoystickOpen(i)) {
          *device = new JoystickDevice(-1, sdl);
          return DI_OK;
        }
        // The controller is listed but could not be opened. An id that matches no controller falls
        // through to DIERR_DEVICENOTREG instead.
        return DIERR_NOTFOUND;
      }
    }
    return DIERR_DEVICENOTREG;
  }

  HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD) override {
    if (!callback) return DIERR_INVALIDPARAM;
    const bool all = devType == DI8DEVCLASS_ALL;
    const bool mice = all || devType == DI8DEVCLASS_POINTER || devType == DI8DEVTYPE_MOUSE;
    const bool keyboards = all || devType == DI8DEVCLASS_KEYBOARD || devType == DI8DEVTYPE_KEYBOARD;
    const bool games = all || devType == DI8DEVCLASS_GAMECTRL || devType == DI8DEVTYPE_JOYSTICK ||
                       devType == DI8DEVTYPE_GAMEPAD;
    // Builds a device just to describe it and releases it before the callback runs. The callback
    // gets a filled copy, so it may create devices of its own.
    auto offer = [&](DeviceBase* d) {
      DIDEVICEINSTANCEA info{};
      info.dwSize = sizeof(info);
      d->Describe(info);
      d->Release();
      return callback(&info, ref) != DIENUM_STOP;
    };
    if (mice && !offer(new MouseDevice)) return DI_OK;
    if (keyboards && !offer(new KeyboardDevice)) return DI_OK;
    if (!games) return DI_OK;
    if (UseSdlJoysticks()) {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // SDL controllers are described by index without being opened, so listing them claims no
        // hardware. The type and fallback name have to agree with JoystickDevice::Describe.
        DIDEVICEINSTANCEA info{};
        info.dwSize = sizeof(info);
        info.guidInstance = GUID{kSdlJoystickTag, static_cast<WORD>(SDL_JoystickGetDeviceInstanceID(i)), 0, {}};
        info.guidProduct = kJoystickProduct;
        info.dwDevType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);
        const char* name = SDL_JoystickNameForIndex(i);
        Fill(info.tszInstanceName, name ? name : "Joystick");
        Fill(info.tszProductName, name ? name : "Joystick");
        if (callback(&info, ref) == DIENUM_STOP) return DI_OK;
      }
    }
    for (int i = 0; i < ScriptedJoystickCount(); ++i)
      if (!offer(new JoystickDevice(i, nullptr))) return DI_OK;
    return DI_OK;
  }

 private:
  ~DirectInput() override = default;
  ULONG m_nRefs = 1;
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, IUnknown* outer) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only the exact version is accepted: a lower number is reported as too old, a higher one as a
  // beta.
  if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
  if (!(riid == IID_IDirectInput8A) || outer) return DIERR_NOINTERFACE;
  win32_detail::SetDeviceListener(&g_listener);
  // The arrays are cleared only while no device is alive. Creating a second DirectInput object
  // would otherwise make keys held on existing devices read as released.
  if (g_devices.empty()) {
    // Keys and buttons start up as far as DirectInput knows.
    std::memset(g_dikState, 0, sizeof(g_dikState));
    std::memset(g_mouseButtons, 0, sizeof(g_mouseButtons));
  }
  *out = static_cast<IDirectInput8A*>(new DirectInput);
  return DI_OK;
}
