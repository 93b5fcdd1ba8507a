// Font records, text drawing and measuring, the text scene bracket and debug text.
#include "engine/render/ks_font_record.h"

#include <cstring>

#include "engine/core/ks_font.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"

namespace {

// One flag serves all devices: KSBeginDebugText sets it, KSEndDebugText clears it, and while it is
// set a begin on any device does nothing.
int g_bDebugTextOpen = 0;

// Builds the 0xAARRGGBB layout of D3DCOLOR; alpha 128, red 255, green 0, blue 16 gives 0x80FF0010.
// The casts come before the shifts because a BYTE promotes to signed int, where an alpha of 128 or
// more shifted by 24 would reach the sign bit.
D3DCOLOR PackColor(BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  return static_cast<D3DCOLOR>(alpha) << 24 | static_cast<D3DCOLOR>(red) << 16 | static_cast<D3DCOLOR>(green) << 8 |
         blue;
}

// Sets the device's default viewport unless it is the one last set.
void UseViewport(KSDeviceRecord* r, const D3DVIEWPORT9* viewport) {
  // Compares addresses, not contents, so a viewport edited in place counts as already set.
  if (r->pCurrentViewport == viewport) return;
  r->pDevice->SetViewport(viewport);
  r->pCurrentViewport = viewport;
}

}  // namespace

// Acquires in the order record, D3DX font, table slot; each failure gives back what was acquired
// before it and returns a negative index.
int KSCreateFont(int deviceIndex, KsFont* font, int bold, int italic) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !font) return -1;
  auto* record = KSNewRecord<KSFontRecord>(__LINE__);
  if (!record) return -1;
  record->pFont = font;
  const char* face = font->GetFaceName();
  // The cast matters where char is signed: a lead byte of 0xB7 would read as -73 and never reach
  // 0x80.
  const UINT charset = static_cast<unsigned char>(face[0]) >= 0x80 ? CHINESEBIG5_CHARSET : ANSI_CHARSET;
  if (FAILED(D3DXCreateFontA(r->pDevice, font->GetSize(), 0, bold ? FW_BOLD : FW_NORMAL, 1, italic ? TRUE : FALSE,
                             charset, OUT_TT_ONLY_PRECIS, PROOF_QUALITY, 0, face, &record->pD3DXFont)) ||
      !record->pD3DXFont) {
    KSMemFree(record);
    return -1;
  }
  const int slot = g_FontRecordTable.Register(record);
  // The table did not take the record, so the D3DX font is released first, while the record still
  // holds the only pointer to it.
  if (slot < 0) {
    record->pD3DXFont->Release();
    KSMemFree(record);
  }
  return slot;
}

void KSReleaseFont(int deviceIndex, int fontIndex) {
  KSFontRecord* record = KSGetFontRecord(fontIndex);
  if (!KSGetDeviceRecord(deviceIndex) || !record) return;
  // The device is found through the owning font object and its world, so both must still be alive
  // when the font is released.
  if (record->pFont->GetWorld()->GetGraphicsSystemID() != deviceIndex) return;  // another device's font
  if (record->pD3DXFont) record->pD3DXFont->Release();
  record->pD3DXFont = nullptr;
  g_FontRecordTable.Unregister(fontIndex);
}

int KSDrawFontText(int deviceIndex, int fontIndex, int x, int y, const char* text, BYTE red, BYTE green, BYTE blue,
                   BYTE alpha) {
  KSFontRecord* record = KSGetFontRecord(fontIndex);
  if (!KSGetDeviceRecord(deviceIndex) || !record || !text) return 0;
  const int n = static_cast<int>(std::strlen(text));
  const int h = record->pFont->GetSize();
  // Allows one square of the font height per byte: 5 bytes at size 16 and x = 10 span 10 to 90.
  // DT_NOCLIP lets wider glyphs run past it.
  RECT rc = {x, y, x + h * n, y + h};
  record->pD3DXFont->DrawTextA(nullptr, text, n, &rc, DT_NOCLIP, PackColor(red, green, blue, alpha));
  // DT_CALCRECT draws nothing; it changes rc to fit the text, which is where the returned width
  // comes from. The colour is irrelevant here.
  record->pD3DXFont->DrawTextA(nullptr, text, n, &rc, DT_CALCRECT | DT_NOCLIP, 0);
  return rc.right - rc.left;
}

HRESULT KSBeginViewportScene(int deviceIndex, int viewportIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return 0;
  const KSViewportRecord* viewport = KSGetViewportRecord(viewportIndex);
  UseViewport(r, viewport ? &viewport->Viewport : &r->DefaultViewport.Viewport);
  return r->pDevice->BeginScene();
}

HRESULT KSEndScene(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  // 0 equals S_OK, so a caller cannot tell a missing device from a successful end.
  return r ? r->pDevice->EndScene() : 0;
}

void KSSelectDebugFont(int deviceIndex, int sizeCode) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return;
  static constexpr int kFieldOfCode[] = {-1, 3, 2, 1, 0};  // code -> field (36, 20, 16, 12)
  static constexpr int kHeightOfCode[] = {0, 12, 16, 20, 36};
  // Must precede the table reads: the codes index both arrays directly, and entry 0 is only a
  // placeholder. Code 1 picks field 3, the 12 pixel font.
  if (sizeCode < 1 || sizeCode > 4) {
    r->pDebugFont = nullptr;
    return;
  }
  r->pDebugFont = r->pDebugFonts[kFieldOfCode[sizeCode]];
  g_nDebugFontHeight = kHeightOfCode[sizeCode];
}

void KSBeginDebugText(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (g_bDebugTextOpen || !r || !r->pDebugFont) return;
  UseViewport(r, &r->DefaultViewport.Viewport);
  // The flag follows a successful BeginScene only, so after a failure the draw and end calls
  // return early and no unmatched EndScene is issued.
  if (SUCCEEDED(r->pDevice->BeginScene())) g_bDebugTextOpen = 1;
}

void KSDrawDebugText(int deviceIndex, int x, int y, const char* text, BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!g_bDebugTextOpen || !r || !r->pDebugFont || !text) return;
  const int n = static_cast<int>(std::strlen(text));
  const int h = g_nDebugFontHeight;
  RECT rc = {x, y, x + n * h, y + h};
  r->pDebugFont->DrawTextA(nullptr, text, n, &rc, DT_NOCLIP, PackColor(red, green, blue, alpha));
}

void KSEndDebugText(int deviceIndex) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!g_bDebugTextOpen || !r || !r->pDebugFont) return;
  r->pDevice->EndScene();
  g_bDebugTextOpen = 0;
}

int KSIsDebugTextOpen() { return g_bDebugTextOpen; }

void KSLoseFonts(KSDeviceRecord* r) {
  for (ID3DXFont* font : r->pDebugFonts)
    if (font) font->OnLostDevice();
  // The table is process-wide, so this loop reaches the fonts of every device, not just those of
  // r. Empty slots are skipped; a registered record has a D3DX font, since KSCreateFont registers
  // it only after making one.
  for (int i = 0; i < g_FontRecordTable.GetCount(); ++i)
    if (KSFontRecord* record = KSGetFontRecord(i)) record->pD3DXFont->OnLostDevice();
}

void KSRestoreFonts(KSDeviceRecord* r) {
  for (ID3DXFont* font : r->pDebugFonts)
    if (font) font->OnResetDevice();
  for (int i = 0; i < g_FontRecordTable.GetCount(); ++i)
    if (KSFontRecord* record = KSGetFontRecord(i)) record->pD3DXFont->OnResetDevice();
}

// Clears the flag only; it does not call EndScene on any device.
void KSResetDebugText() { g_bDebugTextOpen = 0; }
