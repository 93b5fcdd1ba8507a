// Adapter and display-mode enumeration, selection and mode choice.
#include "engine/render/ks_adapters.h"

#include <cstdio>
#include <cstring>

#include "engine/render/ks_device.h"

// Builds a process-wide table of adapters, their HAL and REF devices and the modes those can
// drive, then picks from it. For each adapter the desktop format and the display modes are
// collected into working lists, which are then tested against one device type after the other and
// copied into that device's own mode list. KSCheckVGAAdapters must have filled the table before
// KSChooseMode takes a mode from it, and both leave their choice in the table's current-device and
// current-mode fields, which KSHasDisplayMode can read later.
KSAdapterInfo g_Adapters[KS_MAX_ADAPTERS];
int g_nAdapterCount = 0;
int g_nSelectedAdapter = -1;

namespace {

// Entries enumerated (adapters without device informations included). Selection walks all of
// them: an entry keeps its adapter index, so an adapter without a usable device type before
// one with device types must not hide the later one.
int g_nAdapterEntries = 0;

// The modes are sorted afterwards, so this order matters mainly when the mode list fills up:
// formats asked for first get the places.
constexpr D3DFORMAT kAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5,
                                         D3DFMT_R5G6B5,   D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5};

// The working lists of one adapter's enumeration.
struct AdapterFormat {
  D3DFORMAT Format;
  // Usable and the two fields after it belong to the device type under test and are worked out
  // again for the next one.
  int Usable;
  DWORD BehaviorFlags;
  D3DFORMAT DepthStencilFormat;
};
// Holds what the adapter offers before a device type is considered. The counts start at 0 and the
// arrays are left unset, so entries at or past a count must not be read.
struct Collected {
  D3DDISPLAYMODE Modes[KS_MAX_DEVICE_MODES];
  int ModeCount = 0;
  AdapterFormat Formats[KS_MAX_ADAPTER_FORMATS];
  int FormatCount = 0;

  // Keeps the formats unique and in order of arrival. EnumerateDeviceType relies on both: entry 0
  // is the desktop format, and a mode matches at most one entry.
  void AddFormat(D3DFORMAT f) {
    for (int i = 0; i < FormatCount; ++i)
      if (Formats[i].Format == f) return;
    if (FormatCount < KS_MAX_ADAPTER_FORMATS) Formats[FormatCount++] = {f, 0, 0, D3DFMT_UNKNOWN};
  }
};

// Copies at most size - 1 characters and terminates.
void CopyText(char* out, int size, const char* text) {
  int i = 0;
  for (; i < size - 1 && text[i]; ++i) out[i] = text[i];
  out[i] = '\0';
}

// Gathers the modes of the listed formats, without duplicates, and sorts them with
// KSCompareDisplayModes. A mode that cannot be read is skipped and the rest are still tried.
void CollectModes(IDirect3D9* d3d, UINT adapter, Collected& c) {
  for (D3DFORMAT format : kAdapterFormats) {
    UINT count = d3d->GetAdapterModeCount(adapter, format);
    for (UINT m = 0; m < count; ++m) {
      D3DDISPLAYMODE mode{};
      if (FAILED(d3d->EnumAdapterModes(adapter, format, m, &mode))) continue;
      if (mode.Width < 640 || mode.Height < 480) continue;
      bool known = false;
      // Refresh rate is left out of the comparison, so 1024 x 768 at 60 Hz and at 75 Hz in the
      // same format become one entry.
      for (int i = 0; i < c.ModeCount && !known; ++i)
        known = c.Modes[i].Width == mode.Width && c.Modes[i].Height == mode.Height && c.Modes[i].Format == mode.Format;
      if (known || c.ModeCount >= KS_MAX_DEVICE_MODES) continue;
      mode.RefreshRate = 0;  // refresh rates are not kept
      c.Modes[c.ModeCount++] = mode;
      c.AddFormat(mode.Format);
    }
  }
  // Insertion sort: stable and small.
  for (int i = 1; i < c.ModeCount; ++i) {
    D3DDISPLAYMODE m = c.Modes[i];
    int j = i - 1;
    // Strictly greater, so equal modes are not moved past one another.
    while (j >= 0 && KSCompareDisplayModes(&c.Modes[j], &m) > 0) {
      c.Modes[j + 1] = c.Modes[j];
      --j;
    }
    c.Modes[j + 1] = m;
  }
}

bool IsRgb16(D3DFORMAT f) { return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5; }

// Fills one device information of an adapter for a device type; false when its caps cannot be
// read (the slot then stays free).
bool EnumerateDeviceType(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, KSAdapterInfo& entry, Collected& c,
                         DWORD autoDepthStencil) {
  // The slot after the last counted one is filled in place and counted at the very end. An early
  // false leaves DeviceCount alone, and the next device type clears and reuses the slot.
  KSDeviceInfo& info = entry.Devices[entry.DeviceCount];
  std::memset(&info, 0, sizeof info);
  info.DeviceType = type;
  if (FAILED(d3d->GetDeviceCaps(adapter, type, &info.Caps))) return false;
  CopyText(info.Name, sizeof info.Name, type == D3DDEVTYPE_HAL ? "HAL" : "REF");
  info.MultiSampleType = D3DMULTISAMPLE_NONE;

  for (int i = 0; i < c.FormatCount; ++i) {
    AdapterFormat& f = c.Formats[i];
    // Cleared first because the list still holds the results of the device type tested before.
    f.Usable = 0;
    if (FAILED(d3d->CheckDeviceType(adapter, type, f.Format, f.Format, FALSE))) continue;
    // Set as soon as HAL accepts one format, even if no depth-stencil format is found for it
    // below.
    if (type == D3DDEVTYPE_HAL) entry.HalPresent = 1;
    f.BehaviorFlags = (info.Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                         : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    f.DepthStencilFormat = D3DFMT_UNKNOWN;
    f.Usable = 1;
    // When a depth-stencil is wanted, a format without a matching one is dropped, and its modes
    // with it.
    if (autoDepthStencil && !KSFindDepthStencilFormat(d3d, adapter, type, f.Format, &f.DepthStencilFormat))
      f.Usable = 0;
  }
  for (int m = 0; m < c.ModeCount; ++m) {
    for (int i = 0; i < c.FormatCount; ++i) {
      const AdapterFormat& f = c.Formats[i];
      if (f.Format != c.Modes[m].Format || !f.Usable) continue;
      // Formats are unique, so a collected mode is added at most once and the count cannot pass
      // KS_MAX_DEVICE_MODES.
      info.Modes[info.ModeCount++] = {c.Modes[m].Width, c.Modes[m].Height, f.Format, f.BehaviorFlags,
                                      f.DepthStencilFormat};
    }
  }
  // Every 640 x 480 mode becomes current; the first 16-bit one ends the scan.
  for (UINT m = 0; m < info.ModeCount; ++m) {
    if (info.Modes[m].Width != 640 || info.Modes[m].Height != 480) continue;
    info.CurrentMode = m;
    // The sort puts higher format values first, so R5G6B5 (23) is met before X8R8G8B8 (22): with
    // both present, the 16-bit mode ends the scan and stays current.
    if (IsRgb16(info.Modes[m].Format)) break;
  }
  // Formats[0] is the desktop format, the one a window has to draw in. HalPresent is set during
  // the HAL run, so HAL must be enumerated before REF for REF to be marked windowed as well.
  if (c.FormatCount > 0 && c.Formats[0].Usable && entry.HalPresent) info.Windowed = 1;
  // A counted device therefore has at least one mode, which KSChooseMode needs when it falls back
  // to the last mode of the list.
  if (info.ModeCount == 0) return false;
  ++entry.DeviceCount;
  return true;
}

// Takes the first device of the type in adapter order; a windowed request also needs the Windowed
// mark. Nothing is changed when no device fits.
bool SelectDevice(D3DDEVTYPE type, bool fullScreen) {
  for (int a = 0; a < g_nAdapterEntries; ++a) {
    KSAdapterInfo& entry = g_Adapters[a];
    for (UINT d = 0; d < entry.DeviceCount; ++d) {
      const KSDeviceInfo& info = entry.Devices[d];
      if (info.DeviceType != type || (!fullScreen && !info.Windowed)) continue;
      entry.CurrentDevice = d;
      g_nSelectedAdapter = a;
      return true;
    }
  }
  return false;
}

bool FitsDepth(D3DFORMAT f, int depth, bool fullScreen) {
  switch (depth) {
    case 16:
      // A window at depth 16 accepts R5G6B5 alone, while full screen accepts whatever is not one
      // of the 24 or 32-bit formats named below, X1R5G5B5 for example.
      if (!fullScreen) return f == D3DFMT_R5G6B5;
      return f != D3DFMT_X8R8G8B8 && f != D3DFMT_A8R8G8B8 && f != D3DFMT_R8G8B8;
    case 24: return f == D3DFMT_R8G8B8;
    case 32: return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8;
    default: return false;
  }
}

// The first mode of the size whose format fits the depth; -1 when none.
int FindMode(const KSDeviceInfo& info, const KSDeviceRecord* record, bool anySize) {
  bool fullScreen = record->FullScreen != 0;
  for (UINT m = 0; m < info.ModeCount; ++m) {
    const KSDeviceMode& mode = info.Modes[m];
    bool sizeFits = anySize || (mode.Width == static_cast<UINT>(record->Width) &&
                                mode.Height == static_cast<UINT>(record->Height));
    if (sizeFits && FitsDepth(mode.Format, record->ColorDepth, fullScreen)) return static_cast<int>(m);
  }
  return -1;
}

}  // namespace

int KSCompareDisplayModes(const D3DDISPLAYMODE* a, const D3DDISPLAYMODE* b) {
  auto fa = static_cast<int>(a->Format), fb = static_cast<int>(b->Format);
  // Larger format values sort first, but sizes sort upward: 640 x 480 comes before 800 x 600
  // within one format.
  if (fa != fb) return fa > fb ? -1 : 1;
  if (a->Width != b->Width) return a->Width < b->Width ? -1 : 1;
  if (a->Height != b->Height) return a->Height < b->Height ? -1 : 1;
  return 0;
}

int KSFindDepthStencilFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                             D3DFORMAT* out) {
  static constexpr D3DFORMAT kDeep[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D24X8,
                                        D3DFMT_D32,   D3DFMT_D16,     D3DFMT_D15S1};
  static constexpr D3DFORMAT kShallow[] = {D3DFMT_D16, D3DFMT_D15S1};
  // With a stencil depth set, formats with stencil bits are tried first and 16-bit ones last;
  // without it the two 16-bit formats are the whole choice.
  const bool deep = KSGetDeviceStencilDepth() != 0;
  const D3DFORMAT* candidates = deep ? kDeep : kShallow;
  const int count = deep ? 6 : 2;
  for (int i = 0; i < count; ++i) {
    D3DFORMAT f = candidates[i];
    if (FAILED(d3d->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f)))
      continue;
    // The format may exist on the adapter and still not work together with this render target
    // format, so both checks must pass. When no candidate does, out is left untouched.
    if (FAILED(d3d->CheckDepthStencilMatch(adapter, type, adapterFormat, adapterFormat, f))) continue;
    if (out) *out = f;
    return 1;
  }
  return 0;
}

HRESULT KSCheckVGAAdapters(KSDeviceRecord* record) {
  if (g_nAdapterCount > 0) return 0;
  IDirect3D9* d3d = record->pD3D;
  UINT adapters = d3d->GetAdapterCount();
  if (adapters == 0) KSFatalDeviceError(__LINE__, "!! no VGA Adater !!");
  if (adapters > KS_MAX_ADAPTERS) adapters = KS_MAX_ADAPTERS;
  // Slots walked and adapters found can differ: if adapter 0 cannot be read and adapter 1 has a
  // HAL device, this is 2 while g_nAdapterCount becomes 1.
  g_nAdapterEntries = static_cast<int>(adapters);

  int found = 0;
  for (UINT a = 0; a < adapters; ++a) {
    KSAdapterInfo& entry = g_Adapters[a];
    std::memset(&entry, 0, sizeof entry);
    D3DADAPTER_IDENTIFIER9 id{};
    D3DDISPLAYMODE desktop{};
    if (FAILED(d3d->GetAdapterIdentifier(a, 0, &id)) || FAILED(d3d->GetAdapterDisplayMode(a, &desktop))) {
      std::memset(&entry, 0, sizeof entry);
      continue;
    }
    CopyText(entry.DriverName, sizeof entry.DriverName, id.Driver);
    CopyText(entry.Description, sizeof entry.Description, id.Description);

    Collected c;
    // Must come before CollectModes so that the desktop format takes entry 0.
    c.AddFormat(desktop.Format);
    CollectModes(d3d, a, c);
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF})
      EnumerateDeviceType(d3d, a, type, entry, c, record->ZEnable);
    if (entry.DeviceCount > 0) ++found;
  }
  if (found == 0) KSFatalDeviceError(__LINE__, "!! NumAdapters == 0 !!");
  g_nAdapterCount = found;

  D3DDISPLAYMODE desktop{};
  HRESULT hr = d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
  if (FAILED(hr)) {
    char text[64];
    std::snprintf(text, sizeof text, "!! GetAdapterDisplayMode Failed !! %d", static_cast<int>(hr));
    KSFatalDeviceError(__LINE__, text);
  }

  const bool fullScreen = record->FullScreen != 0;
  // HAL is tried on every entry before REF is considered, so a HAL device on a later adapter wins
  // over REF on the first.
  if (SelectDevice(D3DDEVTYPE_HAL, fullScreen) || SelectDevice(D3DDEVTYPE_REF, fullScreen)) return 0;
  g_nSelectedAdapter = 0;
  return E_FAIL;
}

int KSHasDisplayMode(int deviceIndex, int width, int height) {
  const KSDeviceRecord* record = KSGetDeviceRecord(deviceIndex);
  if (!record) return 0;
  const KSDeviceInfo* info = record->pDeviceInfo;
  if (!info && g_nSelectedAdapter >= 0 && g_nSelectedAdapter < KS_MAX_ADAPTERS) {
    const KSAdapterInfo& entry = g_Adapters[g_nSelectedAdapter];
    // CurrentDevice is 0 in a cleared entry, so the comparison also turns away an adapter with no
    // devices.
    if (entry.CurrentDevice < entry.DeviceCount) info = &entry.Devices[entry.CurrentDevice];
  }
  if (!info) return 0;
  for (UINT m = 0; m < info->ModeCount; ++m)
    if (info->Modes[m].Width == static_cast<UINT>(width) && info->Modes[m].Height == static_cast<UINT>(height))
      return 1;
  return 0;
}

KSDeviceInfo* KSChooseMode(KSDeviceRecord* record, KSDeviceMode* mode) {
  KSAdapterInfo& entry = g_Adapters[g_nSelectedAdapter < 0 ? 0 : g_nSelectedAdapter];
  KSDeviceInfo* info = nullptr;
  for (UINT d = 0; d < entry.DeviceCount; ++d)
    if (entry.Devices[d].DeviceType == D3DDEVTYPE_HAL) {
      info = &entry.Devices[d];
      // No break here: with several HAL entries the last one is kept, and the current device
      // follows it.
      entry.CurrentDevice = d;
    }
  if (!info) {
    record->pD3D->Release();
    record->pD3D = nullptr;
    KSFatalDeviceError(__LINE__, "!! not found a HAL device on the current VGA card !!");
  }

  int m = FindMode(*info, record, false);
  if (m < 0 && record->FullScreen) {
    // Written to the record, not to a local, because FindMode reads the wanted size from there and
    // the record then holds the size really chosen.
    record->Width = 1024;
    record->Height = 768;
    m = FindMode(*info, record, false);
    if (m < 0) {
      char text[64];
      std::snprintf(text, sizeof text, "!! display mode !!%d X %d", record->Width, record->Height);
      KSFatalDeviceError(__LINE__, text);
    }
  }
  if (m >= 0) {
    info->CurrentMode = static_cast<UINT>(m);
    *mode = info->Modes[m];
    return info;
  }
  // Windowed without a mode of that size: the window keeps its size, the format comes from
  // the first mode that fits the depth (or the last mode of the list when none does).
  m = FindMode(*info, record, true);
  if (m < 0) m = static_cast<int>(info->ModeCount) - 1;
  // CurrentMode names the table entry that supplied the format, whose size may differ from the one
  // returned.
  info->CurrentMode = static_cast<UINT>(m);
  *mode = info->Modes[m];
  // The caller's copy gets the window size and the table keeps its own: a 900 x 500 window may
  // borrow the format, vertex processing and depth-stencil format of a 640 x 480 mode.
  mode->Width = static_cast<UINT>(record->Width);
  mode->Height = static_cast<UINT>(record->Height);
  return info;
}

void KSResetAdapters() {
  std::memset(g_Adapters, 0, sizeof g_Adapters);
  g_nAdapterCount = 0;
  g_nAdapterEntries = 0;
  g_nSelectedAdapter = -1;
}
