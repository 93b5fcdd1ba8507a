// Picking the topmost sprite under a screen point of a viewport.
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_sprite.h"

KsID KsViewport::PickSprite(const KsID* sprites, int count, int sx, int sy) const {
  if (!sprites) return 0;
  KsID best = 0;
  int bestDepth = -1000;
  for (int i = 0; i < count; ++i) {
    const KsObject* object = KsGetObject(sprites[i]);
    if (!object || object->GetKind() != KS_OBJECT_SPRITE) continue;
    const auto* sprite = static_cast<const KsSprite*>(object);
    int x = 0, y = 0, depth = 0, width = 0, height = 0;
    sprite->GetPosition(&x, &y, &depth);
    sprite->GetSize(&width, &height);
    // Sprite positions count from the viewport's bottom.
    const int lx = sx - m_nX - x, ly = (m_nHeight - (sy - m_nY)) - y;
    if (lx <= 0 || lx >= width || ly <= 0 || ly >= height) continue;
    if (depth > bestDepth) {
      bestDepth = depth;
      best = sprites[i];
    }
  }
  return best;
}
