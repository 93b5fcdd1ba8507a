// One sprite batch for a pass of D3DX font texts: the queued-text pass of the fonts object and
// the debug-text pass of the graphics object begin one here, hand it to every DrawText of the
// pass and end it once, so the glyphs go out in their drawing order in one draw per run of one
// glyph page, with one save and restore of the device's states for the whole pass.
#pragma once

#include "platform/d3d9/d3dx9.h"

// A begun alpha-blended sprite on the device, sampling its glyph pages without filtering (the
// same picture for glyphs placed on whole pixels, for less work), or null when none could be made
// or begun (each DrawText then batches alone, as with no sprite). The caller ends it with
// EndTextBatch.
ID3DXSprite* BeginTextBatch(IDirect3DDevice9* pDevice);
// Draws what the batch holds, puts back the device states it changed, and frees it; null is
// allowed.
void EndTextBatch(ID3DXSprite* pSprite);
