// Adapter and display-mode enumeration of the render back end. The first device creation of
// the process enumerates the adapters of its Direct3D object, their HAL and REF device types
// and the display modes those can drive (each with its vertex processing and depth-stencil
// format), then selects an adapter and a device type; later devices reuse all of it. Device
// creation (ks_device.cpp) then picks the device information and the mode with KSChooseMode.
// The fatal cases end the program through the fatal exit report.
#pragma once

#include "engine/render/ks_device_record.h"

constexpr int KS_MAX_ADAPTERS = 8;
constexpr int KS_MAX_DEVICE_INFOS = 16;
constexpr int KS_MAX_DEVICE_MODES = 150;
constexpr int KS_MAX_ADAPTER_FORMATS = 20;

struct KSDeviceMode {
  UINT Width, Height;
  D3DFORMAT Format;
  DWORD BehaviorFlags;          // hardware or software vertex processing
  D3DFORMAT DepthStencilFormat;  // 0 when no depth-stencil is wanted
};

struct KSDeviceInfo {
  D3DDEVTYPE DeviceType;  // HAL or REF
  D3DCAPS9 Caps;
  char Name[40];  // "HAL" or "REF"
  UINT ModeCount;
  KSDeviceMode Modes[KS_MAX_DEVICE_MODES];
  UINT CurrentMode;
  int Windowed;  // 1 when this type can draw windowed on the desktop format
  D3DMULTISAMPLE_TYPE MultiSampleType;
};

struct KSAdapterInfo {
  char DriverName[32];
  char Description[64];
  int HalPresent;
  UINT DeviceCount;
  UINT CurrentDevice;
  KSDeviceInfo Devices[KS_MAX_DEVICE_INFOS];
};

// Process-wide: adapter entries, the number of adapters found (0 until enumeration succeeded)
// and the selected adapter (-1 until selected).
extern KSAdapterInfo g_Adapters[KS_MAX_ADAPTERS];
extern int g_nAdapterCount;
extern int g_nSelectedAdapter;

// Enumerates and selects, once per process (0 at once when already done). 0 when an adapter
// and a device type were selected, E_FAIL when none fits. Reads the record's Direct3D object,
// full-screen flag and Z-enable cache (the automatic depth-stencil switch).
HRESULT KSCheckVGAAdapters(KSDeviceRecord* record);
// 1 and the first fitting depth-stencil format for the adapter format, or 0.
int KSFindDepthStencilFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                             D3DFORMAT* out);
// Sort order of the collected modes: format value descending, then width, then height.
int KSCompareDisplayModes(const D3DDISPLAYMODE* a, const D3DDISPLAYMODE* b);
// 1 when the device information of the device lists a mode of exactly that size (any format).
// A device created windowed answers from the selected adapter's current device information, so
// that a windowed game can still switch to full screen.
int KSHasDisplayMode(int deviceIndex, int width, int height);
// The mode choice of device creation on the selected adapter: the last HAL information becomes
// current; full screen falls back to 1024 x 768 (fatal when that is missing too); windowed
// keeps the requested size and, when no mode of that size fits, takes the first mode whose
// format fits the depth. Writes the record's size back; returns the information and the mode.
KSDeviceInfo* KSChooseMode(KSDeviceRecord* record, KSDeviceMode* mode);

// Forgets the enumeration (tests: a new process).
void KSResetAdapters();
