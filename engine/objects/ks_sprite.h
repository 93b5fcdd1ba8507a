// KsSprite: the scene-object kind 8 that shows a 2D image as textured quads placed by screen
// pixels and a depth number. Menus, panels and pictures make sprites in 2D scenes
// (Ks3DScene::CreateSprite) and give them an image from a file (SetImage) or from memory
// (SetLargeImage); viewports pick them under the mouse (KsViewport::PickSprite).
//
// The image is one quad with one material, or, while the engine's atlas switch (non-power-of-
// two textures, KSSetAtlasOptions) is 0, one quad per tile that KSSplitMaterial cuts, each with
// its tile's material. Quads are layout-768 meshes (x, y, z, r, g, b, u, v) owned by the sprite
// with their materials. A texture name of 64 characters or more is refused (nothing changes).
#pragma once

#include "engine/objects/ks_object.h"

constexpr int KS_SPRITE_NAME_LENGTH = 64;

class KsSprite : public KsObject {
 public:
  KsSprite();

  // A new sprite in the same render group with copies of the quads, the anchor, size, name
  // and frames, placed at this sprite's position.
  KsID Clone(int cloneMaterials) override;

  // Replaces the geometry by the image: anchor (null: 0, 0), size w x h, colour (null: white),
  // the file name (null or "NULL" in any case: untextured) with frames named "%s%04d" (or
  // "%s%02d" under the two-digit frame style), colour key and the stage-0 filter. 0 when the
  // name is refused, else 1.
  int SetImage(const int* anchor, int w, int h, const float* color, const char* name, int frames, int colorKey,
               BYTE r, BYTE g, BYTE b, int filter);
  // The same from a pixel block, textured under the name "BG_<slot>".
  int SetLargeImage(const int* anchor, int w, int h, const float* color, const void* pixels, int imageWidth,
                    int imageHeight, int pixelFormat, int alpha, int colorKey, BYTE r, BYTE g, BYTE b, int filter);
  // Writes the colour into every vertex of the layout-768 and 1024 meshes; marks colours changed.
  void SetColor(float r, float g, float b);
  // Places the sprite at (x, y) with z = depth + (1 - y / sh) + (x / sw) / sh for the scene's
  // screen size, so that sprites of one depth number order by row and then column.
  void SetPosition(int x, int y, int depth);
  // Places at the floats; the stored position is their truncation.
  void SetPositionF(float x, float y, float depth);
  void GetPosition(int* x, int* y, int* depth) const;
  void GetSize(int* width, int* height) const;
  void SetAnchor(int x, int y) { m_Anchor[0] = x, m_Anchor[1] = y; }
  const int* GetAnchor() const { return m_Anchor; }
  void SetSize(int width, int height) { m_Size[0] = width, m_Size[1] = height; }
  // 0 (nothing stored) for a name of 64 characters or more; null stores "NULL".
  int SetTextureName(const char* name, int frames);
  const char* GetTextureName() const { return m_szTexture; }
  int GetFrameCount() const { return m_nFrames; }

  using KsObject::GetPosition;
  using KsObject::SetPosition;

 private:
  // The common start of both image setters: the old geometry goes, anchor, size and colour are
  // stored, a new material is made; its index.
  int BeginImage(const int* anchor, int w, int h, const float* color, float* outColor);
  void AddQuad(int material, const float corners[4][2], const float uv[4][2], const float* color, bool fanOrder);
  void AddWholeQuad(int material, const float* color, bool large);
  // Quads of the tiles of material; false when the material is not cut.
  bool AddTiles(int material, const float* color, bool large);
  void Place(float x, float y, float depth);

  int m_Anchor[2] = {0, 0};
  int m_Size[2] = {0, 0};
  char m_szTexture[KS_SPRITE_NAME_LENGTH] = "NULL";
  int m_nFrames = 0;
  int m_Position[3] = {0, 0, 0};
};
