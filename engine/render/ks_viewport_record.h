// Viewport records of the back end: the rectangle a viewport draws into on its device, its
// Direct3D viewport block and clear colour; the reset of the render targets to the back
// buffer; and the device's extra depth-stencil surface, an optional second depth buffer of any
// size (released by a device reset, made again at the recorded size on its next use).
#pragma once

#include "engine/render/ks_device_record.h"

// A new record on the world's device, entered in the viewport table: its slot, or -1 when the
// world is null or has no device record.
int KSCreateViewportRecord(KsWorld* world, int x, int y, int width, int height);
// Frees the record of a slot (the table goes with the last one); nothing for an empty slot.
void KSReleaseViewportRecord(int slot);
// Sets the rectangle and the Direct3D block (depth 0..1) and marks the record changed.
void KSSetViewportRect(KSViewportRecord* record, int x, int y, int width, int height);
// Limits the record's clears to a box of render-target pixels (left, top, right, bottom); a null
// box gives back clears of the whole rectangle. Nothing for a missing record.
void KSSetViewportClearBox(int slot, const int* box);
// Resizes a record keeping its left and top; nothing for a missing record.
void KSSetViewportSize(int slot, int width, int height);
// Clears target and/or depth (Z 1.0, stencil 0) with the given colour or the record's own, over
// the record's clear box when it has one, else its whole rectangle; nothing when both flags are 0.
void KSClearViewportRecord(KSViewportRecord* record, int clearTarget, int clearDepth, int useColor, D3DCOLOR color);
// Render target 0 = the back buffer, the further simultaneous targets none, then the current
// depth-stencil surface. targets (may be null) gets the same entries.
void KSRestoreBackBufferTarget(KSDeviceRecord* record, IDirect3DSurface9** targets);
// Makes (or keeps, at the same size) the extra D24S8 depth-stencil surface; 0 without a
// device record, else 1 (also when Direct3D made none).
int KSCreateExtraDepthStencil(int deviceIndex, int width, int height);
// Makes the automatic depth-stencil surface current; 0 without a device record, else 1.
int KSUseDefaultDepthStencil(int deviceIndex);
// Makes the extra surface current, creating it at the recorded size when needed; 0 without a
// device record or when there is neither surface nor size.
int KSUseExtraDepthStencil(int deviceIndex);
