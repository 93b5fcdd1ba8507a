#include "base/gfx/text_batch.h"

ID3DXSprite* BeginTextBatch(IDirect3DDevice9* pDevice) {
  ID3DXSprite* pSprite = nullptr;
  if (!pDevice || FAILED(D3DXCreateSprite(pDevice, &pSprite))) return nullptr;
  if (FAILED(pSprite->Begin(D3DXSPRITE_ALPHABLEND))) {
    pSprite->Release();
    return nullptr;
  }
  // Glyphs are drawn one texel to one pixel on whole-pixel places, so every pixel samples a texel
  // centre, where nearest and bilinear sampling give the same colour; nearest costs the software
  // rasteriser less. The sprite's end puts the caller's sampling back.
  pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  return pSprite;
}

void EndTextBatch(ID3DXSprite* pSprite) {
  if (!pSprite) return;
  pSprite->End();
  pSprite->Release();
}
