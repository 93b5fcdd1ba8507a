// Device creation and release of the render back end. Creating an engine world creates its
// device record and Direct3D 9 device (KSCreateDeviceRecord), in this order: the Direct3D
// object, the adapter enumeration (once per process), the mode and the present parameters,
// the device, its caps and surfaces, the texture format table, the process-wide maxima, the
// pixel-shader flag, the clipping switch, the state caches and default states, the view
// transform, the four debug fonts, the default viewport, the fog, the blend stages and the
// non-power-of-two test. Every Direct3D set-up failure ends the program through the fatal exit
// report with a "!! ... !!" text. This file also holds the back end's process-wide switches
// and the game options that reach the device.
#pragma once

#include "engine/render/ks_device_record.h"

// Values fixed at the first device creation: texture stages (caps MaxSimultaneousTextures) and
// simultaneous render targets (caps NumSimultaneousRTs, 1 when outside 1..16).
extern int g_nMaxTextureStages;
extern int g_nMaxRenderTargets;
inline int KSGetMaxTextures() { return g_nMaxTextureStages; }
// Set to 1 when a device lacks both hardware transform and TL vertex video memory, or by the
// game's Clip option; the render passes then keep clipping off. Never cleared.
extern int g_nClippingOff;
// The debug text height in pixels (16 after device creation).
extern int g_nDebugFontHeight;
// The shared 4x4 work matrix of the render passes (identity after creation).
extern D3DMATRIX g_WorkMatrix;

// Creates the device record and the device of the world's device index (its registry slot).
// 0 when that slot is taken; otherwise 1 (failures inside are fatal). left and top are not
// used. The caller's full-screen flag becomes 1 when an earlier creation selected an adapter
// other than the first.
int KSCreateDeviceRecord(KsWorld* world, int left, int top, int width, int height, int depth, int* fullScreen);
// The Direct3D part of creation; 1.
int KSCreateDevice(KSDeviceRecord* record);
// Releases everything of a device record; nothing for an empty slot.
void KSReleaseDeviceRecord(int deviceIndex);
// Takes back buffer 0 (and its description) and the automatic depth-stencil surface, which
// becomes current: after creation and after every reset.
void KSFetchDeviceSurfaces(KSDeviceRecord* record);
// Ends the program through the fatal exit report with the back end's source file.
[[noreturn]] void KSFatalDeviceError(int line, const char* message);
// Caps PixelShaderVersion as a level: 1.1, 1.2, 1.4 -> 1; 2.0 -> 2; 3.0 -> 3; 4.0 -> 4; else 0.
int KSGetPixelShaderVersion(int deviceIndex);

// The back buffer format of the last chosen mode (rewritten by window resizing).
D3DFORMAT KSGetDisplayFormat();
void KSSetDisplayFormat(D3DFORMAT format);

// Process-wide switches.
void KSSetDeviceStencilDepth(int value);
int KSGetDeviceStencilDepth();
void KSSetDeviceAlphaFromFormat(int value);
int KSGetDeviceAlphaFromFormat();
void KSSetDeviceTrueColorTextures(int value);
int KSGetDeviceTrueColorTextures();
void KSSetNon2NTextures(int value);
int KSGetNon2NTextures();

// Game options of the 3D options file, set by the shell before the window is made:
// SwapEffect (1..3, D3DSWAPEFFECT_COPY by default) and Clip (1 turns clipping off).
void KSSetSwapEffectOption(int swapEffect);
void KSSetClipOption(int clip);

// Forgets every process-wide value of device creation, the enumeration, the format table and
// the back-end tables (tests: a new process). Device records must have been released.
void KSResetDeviceGlobals();
