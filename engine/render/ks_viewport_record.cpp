// Viewport records, clearing, render-target reset and depth-stencil surfaces.
#include "engine/render/ks_viewport_record.h"

#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"

// Keeps viewport records in g_ViewportRecordTable, each tied to the device record of its world,
// and issues the clears and depth-surface switches for that device. Two depth-stencil pointers
// work together: pCurrentDepthStencil is what the device should be using, and it equals either the
// default surface or the extra one. Code that changes it also tells the device, so
// KSRestoreBackBufferTarget can bring back the right surface after drawing to other targets.
int KSCreateViewportRecord(KsWorld* world, int x, int y, int width, int height) {
  if (!world) return -1;
  KSDeviceRecord* device = KSGetDeviceRecord(world->GetGraphicsSystemID());
  if (!device) return -1;
  auto* record = KSNewRecord<KSViewportRecord>(__LINE__);
  if (!record) return -1;
  record->pDevice = device;
  KSSetViewportRect(record, x, y, width, height);
  const int slot = g_ViewportRecordTable.Register(record);
  if (slot < 0) KSMemFree(record);
  return slot;
}

void KSReleaseViewportRecord(int slot) {
  KSViewportRecord* record = KSGetViewportRecord(slot);
  if (!record) return;
  // The device must not compare against a block that is gone.
  if (record->pDevice && record->pDevice->pCurrentViewport == &record->Viewport)
    record->pDevice->pCurrentViewport = nullptr;
  // This comes last because the check above still reads the record.
  g_ViewportRecordTable.Unregister(slot);
}

void KSSetViewportRect(KSViewportRecord* r, int x, int y, int width, int height) {
  r->Left = x;
  r->Top = y;
  r->Right = x + width;
  r->Bottom = y + height;
  r->Viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width), static_cast<DWORD>(height),
                 0.0f, 1.0f};
  r->Changed = 1;
}

void KSSetViewportSize(int slot, int width, int height) {
  if (KSViewportRecord* r = KSGetViewportRecord(slot)) KSSetViewportRect(r, r->Left, r->Top, width, height);
}

// Clear works on the viewport currently set on the device, and this function does not set the
// record's own; the caller must have done so.
void KSClearViewportRecord(KSViewportRecord* r, int clearTarget, int clearDepth, int useColor, D3DCOLOR color) {
  DWORD flags = (clearTarget ? D3DCLEAR_TARGET : 0) | (clearDepth ? D3DCLEAR_ZBUFFER : 0);
  if (!flags) return;
  // The device clips a box to the viewport; an empty box clears nothing.
  if (r->HasClearBox && (r->ClearBox.x2 <= r->ClearBox.x1 || r->ClearBox.y2 <= r->ClearBox.y1)) return;
  // A count of 0 with a null box makes Direct3D clear the whole current viewport.
  r->pDevice->pDevice->Clear(r->HasClearBox ? 1 : 0, r->HasClearBox ? &r->ClearBox : nullptr, flags,
                             useColor ? color : r->ClearColor, 1.0f, 0);
}

void KSSetViewportClearBox(int slot, const int* box) {
  KSViewportRecord* r = KSGetViewportRecord(slot);
  if (!r) return;
  r->HasClearBox = box != nullptr;
  r->ClearBox = box ? D3DRECT{box[0], box[1], box[2], box[3]} : D3DRECT{};
}

void KSRestoreBackBufferTarget(KSDeviceRecord* r, IDirect3DSurface9** targets) {
  IDirect3DDevice9* d = r->pDevice;
  d->SetRenderTarget(0, r->pBackBuffer);
  if (targets) targets[0] = r->pBackBuffer;
  // Starts at 1 because Direct3D 9 refuses a null target 0. A non-null targets array needs room
  // for g_nMaxRenderTargets entries.
  for (int i = 1; i < g_nMaxRenderTargets; ++i) {
    d->SetRenderTarget(static_cast<DWORD>(i), nullptr);
    if (targets) targets[i] = nullptr;
  }
  d->SetDepthStencilSurface(r->pCurrentDepthStencil);
}

namespace {
void MakeExtraDepthStencil(KSDeviceRecord* r, int width, int height) {
  if (r->pExtraDepthStencil) {
    // Moves the device back to the default surface before the release, so that
    // pCurrentDepthStencil never points at a released surface.
    if (r->pCurrentDepthStencil == r->pExtraDepthStencil) {
      r->pCurrentDepthStencil = r->pDefaultDepthStencil;
      r->pDevice->SetDepthStencilSurface(r->pCurrentDepthStencil);
    }
    r->pExtraDepthStencil->Release();
    r->pExtraDepthStencil = nullptr;
  }
  if (FAILED(r->pDevice->CreateDepthStencilSurface(static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_D24S8,
                                                   D3DMULTISAMPLE_NONE, 0, TRUE, &r->pExtraDepthStencil, nullptr)))
    r->pExtraDepthStencil = nullptr;
  // The size is stored even when creation failed, which lets KSUseExtraDepthStencil try again with
  // it.
  r->ExtraDepthWidth = width;
  r->ExtraDepthHeight = height;
}
}  // namespace

int KSCreateExtraDepthStencil(int deviceIndex, int width, int height) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return 0;
  if (r->pExtraDepthStencil && r->ExtraDepthWidth == width && r->ExtraDepthHeight == height) return 1;
  // If the old extra surface was current, the default one is current afterwards;
  // KSUseExtraDepthStencil must be called again to switch to the new one.
  MakeExtraDepthStencil(r, width, height);
  return 1;
}

int KSUseDefaultDepthStencil(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return 0;
  if (r->pCurrentDepthStencil != r->pDefaultDepthStencil) {
    r->pCurrentDepthStencil = r->pDefaultDepthStencil;
    r->pDevice->SetDepthStencilSurface(r->pCurrentDepthStencil);
  }
  return 1;
}

int KSUseExtraDepthStencil(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return 0;
  if (!r->pExtraDepthStencil) {
    // Both sizes 0 means that no extra surface was ever asked for, so there is nothing to
    // recreate.
    if (r->ExtraDepthWidth == 0 && r->ExtraDepthHeight == 0) return 0;
    MakeExtraDepthStencil(r, r->ExtraDepthWidth, r->ExtraDepthHeight);
  }
  // When creation failed, the current surface stays bound and the result is still 1.
  if (r->pExtraDepthStencil && r->pCurrentDepthStencil != r->pExtraDepthStencil) {
    r->pCurrentDepthStencil = r->pExtraDepthStencil;
    r->pDevice->SetDepthStencilSurface(r->pCurrentDepthStencil);
  }
  return 1;
}
