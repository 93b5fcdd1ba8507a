#include "base/gfx/text_batch.h"

ID3DXSprite* BeginTextBatch(IDirect3DDevice9* pDevice) {
  ID3DXSprite* pSprite = nullptr;
  if (!pDevice || FAILED(D3DXCreateSprite(pDevice, &pSprite))) return nullptr;
  if (FAILED(pSprite->Begin(D3DXSPRITE_ALPHABLEND))) {
    pSprite->Release();
    return nullptr;
  }
  return pSprite;
}

void EndTextBatch(ID3DXSprite* pSprite) {
  if (!pSprite) return;
  pSprite->End();
  pSprite->Release();
}
