// Sprites: images from files and from memory as one quad or as tiles, colour, placing by
// screen position and depth, and the clone.
#include "engine/objects/ks_sprite.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_texture_record.h"

namespace {

// AddTiles sizes both of its arrays with this, 63 * 63 = 3969 entries, before it splits a
// material. The split call is not told the number, so the arrays must stay large enough for the
// tiles it writes.
constexpr int kMaxTiles = 63 * 63;
constexpr float kWhite[3] = {1, 1, 1};

// Texture auto-scaling is off while a sprite's textures load.
class AutoScaleOff {
 public:
  // The setting is read before it is cleared, and the destructor puts the saved value back on
  // whichever return leaves the scope. Objects of this class can nest: an inner one saves and
  // restores 0, the outer one the first value.
  AutoScaleOff() : m_nSaved(KSGetTextureAutoScale()) { KSSetTextureAutoScale(0); }
  ~AutoScaleOff() { KSSetTextureAutoScale(m_nSaved); }
  AutoScaleOff(const AutoScaleOff&) = delete;
  AutoScaleOff& operator=(const AutoScaleOff&) = delete;

 private:
  int m_nSaved;
};

// Null passes because it is stored as "NULL". The strict comparison leaves one of the 64 bytes for
// the terminator, so 63 characters still fit.
bool NameFits(const char* name) { return !name || std::strlen(name) < KS_SPRITE_NAME_LENGTH; }

}  // namespace

KsSprite::KsSprite() { SetKind(KS_OBJECT_SPRITE); }

// The quads are copied with their vertices, so anchor and size are only stored afterwards and do
// not rebuild them. Placing comes last and goes through SetPosition, which computes the depth anew
// from the clone's own scene. A failed creation returns its id with nothing copied.
KsID KsSprite::Clone(int cloneMaterials) {
  const KsID id = CloneInOwnGroup(&Ks3DScene::CreateSprite);
  auto* copy = static_cast<KsSprite*>(KsGetObject(id));
  if (!copy) return id;
  CopyGeometry(this, copy, cloneMaterials);
  copy->UpdateBounds();
  copy->SetAnchor(m_Anchor[0], m_Anchor[1]);
  copy->SetSize(m_Size[0], m_Size[1]);
  copy->SetTextureName(m_szTexture, m_nFrames);
  copy->SetPosition(m_Position[0], m_Position[1], m_Position[2]);
  return id;
}

// The length is checked before either member is written, so a refusal leaves the old name and the
// old frame count together.
int KsSprite::SetTextureName(const char* name, int frames) {
  if (!NameFits(name)) return 0;
  std::snprintf(m_szTexture, sizeof m_szTexture, "%s", name ? name : "NULL");
  m_nFrames = frames;
  return 1;
}

// Anchor and size must be stored here, before a quad is added, because AddWholeQuad and AddTiles
// read the members and not the arguments. The colour is copied out so that the caller has three
// valid floats even for a null colour. Returns -1 when the sprite has no scene or the scene no
// world.
int KsSprite::BeginImage(const int* anchor, int w, int h, const float* color, float* outColor) {
  RemoveAllGeometry();
  SetAnchor(anchor ? anchor[0] : 0, anchor ? anchor[1] : 0);
  std::memcpy(outColor, color ? color : kWhite, 3 * sizeof(float));
  SetSize(w, h);
  KsWorld* world = GetScenePointer() ? GetScenePointer()->GetWorldPointer() : nullptr;
  return world ? world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0) : -1;
}

// Corners and uv run bottom left, bottom right, top right, top left. Both index orders turn the
// same way round and differ only in the diagonal: the image order cuts from top left to bottom
// right, the fan order from bottom left to top right.
void KsSprite::AddQuad(int material, const float corners[4][2], const float uv[4][2], const float* color,
                       bool fanOrder) {
  float vertices[4 * 8];
  // The coordinates are given with v rising up the picture; the device's v rises down it (the
  // first row of a file picture, the last of a bottom-first pixel block), so v is turned over
  // here. Texture rectangles set later (KsSpriteExHandle::SetTextureRect) are the device's own.
  for (int i = 0; i < 4; ++i) {
    // Eight floats a vertex in the order that KS_LAYOUT_COLOR expects; SetColor relies on the
    // colour starting at float 3. The local z is 0 because depth comes from the object's position.
    const float v[8] = {corners[i][0], corners[i][1], 0, color[0], color[1], color[2], uv[i][0], 1 - uv[i][1]};
    std::memcpy(vertices + i * 8, v, sizeof v);
  }
  static constexpr WORD kImage[6] = {3, 0, 1, 3, 1, 2};
  static constexpr WORD kLarge[6] = {0, 1, 2, 0, 2, 3};
  static constexpr int kSets[1] = {2};
  static constexpr DWORD kFlags[1] = {0};
  AddMeshElement(KS_LAYOUT_COLOR, material, 1, 4, 1, kSets, vertices, 2, fanOrder ? kLarge : kImage, 1, kFlags, 0, 1);
}

// The anchor is the image point that lies on the sprite's position, counted from the bottom left.
// Size 100 x 50 with anchor 10, 5 gives x from -10 to 90 and y from -5 to 45.
void KsSprite::AddWholeQuad(int material, const float* color, bool large) {
  const auto left = static_cast<float>(-m_Anchor[0]), bottom = static_cast<float>(-m_Anchor[1]);
  const auto right = static_cast<float>(m_Size[0] - m_Anchor[0]), top = static_cast<float>(m_Size[1] - m_Anchor[1]);
  const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  static constexpr float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  AddQuad(material, corners, kUV, color, large);
}

// The false returns all come before the first AddQuad, so a caller can fall back to AddWholeQuad
// without drawing the image twice.
bool KsSprite::AddTiles(int material, const float* color, bool large) {
  std::vector<int> tiles(kMaxTiles);
  std::vector<KsRect> rects(kMaxTiles);
  const int count = KSSplitMaterial(material, tiles.data(), rects.data(), KSGetAtlasMaximum(), KSGetAtlasPieceSize());
  KsMaterial* whole = KSGetMaterial(material);
  if (count < 1 || !whole) return false;
  int iw = 0, ih = 0;
  whole->GetTextureSize(0, 0, &iw, &ih);
  const float w = static_cast<float>(m_Size[0]), h = static_cast<float>(m_Size[1]);
  // Tile rectangles are in texture pixels and these factors bring them to sprite units. A texture
  // 200 wide on a sprite 100 wide gives 0.5, so a tile at x 64 with width 64 covers 32 to 64.
  const float sx = w / static_cast<float>(iw), sy = h / static_cast<float>(ih);
  const auto ax = static_cast<float>(m_Anchor[0]), ay = static_cast<float>(m_Anchor[1]);
  bool wholeUsed = false;
  for (int i = 0; i < count; ++i) {
    const KsRect& r = rects[static_cast<size_t>(i)];
    const auto x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    const auto tw = static_cast<float>(r.width), th = static_cast<float>(r.height);
    float left = x * sx, right = (x + tw) * sx, uEnd = 1;
    // Rectangle rows count down from the top while the sprite's y rises, hence the subtraction
    // from the texture height.
    float top = (static_cast<float>(ih) - y) * sy, bottom = (static_cast<float>(ih) - y - th) * sy, vEnd = 1;
    // Tiles of a file image stop at the sprite's right and bottom edges, texture and all.
    if (!large && right > w) {
      // The share is taken before the edge is moved, since it needs the full tile width. With w
      // 100 and a tile from 64 to 128, uEnd is 36 / 64 = 0.5625 and the quad ends at 100.
      uEnd = (w - left) / (right - left);
      right = w;
    }
    if (!large && bottom < 0) {
      vEnd = top / (top - bottom);
      bottom = 0;
    }
    // Sampling stays inside the tile, so that filtering at a seam does not blend in texels from
    // beyond its edge. A tile 64 wide gives 0.5 / 64 = 0.0078125.
    const float du = 0.5f / tw, dv = 0.5f / th;  // half a texel in
    const float corners[4][2] = {{left - ax, bottom - ay}, {right - ax, bottom - ay}, {right - ax, top - ay},
                                 {left - ax, top - ay}};
    // AddQuad turns v over, so the lower edge reaches the device as vEnd - dv and the upper one as
    // dv. A tile cut at the bottom therefore loses its last rows, not its first.
    const float imageUV[4][2] = {{du, 1 - vEnd + dv}, {uEnd - du, 1 - vEnd + dv}, {uEnd - du, 1 - dv}, {du, 1 - dv}};
    const float largeUV[4][2] = {{du, 0}, {1, 0}, {1, 1 - dv}, {du, 1 - dv}};
    const int tile = tiles[static_cast<size_t>(i)];
    wholeUsed = wholeUsed || tile == material;
    AddQuad(tile, corners, large ? largeUV : imageUV, color, large);
  }
  // A single piece is the whole material itself, which its quad now uses.
  if (!wholeUsed && whole->GetWorld()) whole->GetWorld()->ReleaseMaterial(material);
  return true;
}

// The name is tested before BeginImage removes the geometry, so a refused name keeps the old
// picture. After that the quads are built even if no texture could be loaded.
int KsSprite::SetImage(const int* anchor, int w, int h, const float* color, const char* name, int frames,
                       int colorKey, BYTE r, BYTE g, BYTE b, int filter) {
  if (!NameFits(name)) return 0;
  AutoScaleOff autoScale;
  float c[3];
  const int material = BeginImage(anchor, w, h, color, c);
  // Must come before the test below, which reads the stored name; a null name has become "NULL" by
  // then and skips loading.
  SetTextureName(name, frames);
  KsMaterial* m = KSGetMaterial(material);
  if (m && !KSStringCompare(m_szTexture, "NULL", 1)) {
    // Zero frames loads the name as it stands. With frames 3 and the name "fire", the four-digit
    // style loads fire0000, fire0001 and fire0002 into frames 0 to 2.
    if (frames == 0) {
      m->LoadTexture(0, 0, m_szTexture, colorKey, r, g, b, 0, 0, 0, nullptr);
    } else {
      m->CreateTextureFrames(frames, 1);
      char file[KS_SPRITE_NAME_LENGTH + 16];
      for (int i = 0; i < frames; ++i) {
        std::snprintf(file, sizeof file, KSGetTwoDigitFrames() ? "%s%02d" : "%s%04d", m_szTexture, i);
        m->LoadTexture(i, 0, file, colorKey, r, g, b, 0, 0, 0, nullptr);
      }
    }
  }
  if (m) m->SetFilter(0, filter);
  if (KSGetNon2NTextures() != 0 || !AddTiles(material, c, false)) {
    AddWholeQuad(material, c, false);
  }
  return 1;
}

// Works like SetImage but leaves the stored texture name and frame count alone, so GetTextureName
// still gives what was set before.
int KsSprite::SetLargeImage(const int* anchor, int w, int h, const float* color, const void* pixels, int imageWidth,
                            int imageHeight, int pixelFormat, int alpha, int colorKey, BYTE r, BYTE g, BYTE b,
                            int filter) {
  AutoScaleOff autoScale;
  float c[3];
  const int material = BeginImage(anchor, w, h, color, c);
  int texture = -1;
  if (KsMaterial* m = KSGetMaterial(material)) {
    char name[32];
    std::snprintf(name, sizeof name, "BG_%d", GetSlot());
    texture = m->CreateTextureFromPixels(0, 0, imageWidth, imageHeight, name, pixels, pixelFormat, alpha, colorKey, r,
                                         g, b);
    m->SetFilter(0, filter);
  }
  // A negative index means the texture was not made, so no split is tried and the plain quad is
  // added.
  if (KSGetNon2NTextures() != 0 || texture < 0 || !AddTiles(material, c, true)) {
    AddWholeQuad(material, c, true);
  }
  return 1;
}

// Every frame of a mesh is written, so the colour holds whichever frame is shown. Elements without
// a mesh or with another layout are skipped, because their colour would not lie at these offsets.
void KsSprite::SetColor(float r, float g, float b) {
  for (KsGeometry* e = GetGeometryHead(); e; e = e->pNext) {
    KsMeshData* mesh = e->Mesh();
    if (!mesh || (mesh->Layout != KS_LAYOUT_COLOR && mesh->Layout != KS_LAYOUT_SCREEN)) continue;
    const int offset = mesh->Layout == KS_LAYOUT_COLOR ? 3 : 4;
    for (int f = 0; f < mesh->FrameCount; ++f)
      for (int v = 0; v < mesh->VertexCount; ++v) {
        float* colour = mesh->Frame(f) + static_cast<size_t>(v) * static_cast<size_t>(mesh->Stride) + offset;
        colour[0] = r, colour[1] = g, colour[2] = b;
      }
  }
  MarkGeometryDirty(0x1000 | 0x1000000, 0, 0);
}

// A row changes z by 1 / h, and the column adds less than that while x is within the width, so the
// column only decides between sprites of the same row. On 1024 x 768, the point 512, 384 at depth
// 2 gets 2 + 0.5 + 0.5 / 768, about 2.50065.
void KsSprite::Place(float x, float y, float depth) {
  // Used when the sprite has no scene, so the divisions below have a size to work with.
  int sw = 1024, sh = 768;
  if (Ks3DScene* scene = GetScenePointer()) scene->GetScreenSize(&sw, &sh, nullptr);
  const auto w = static_cast<float>(sw), h = static_cast<float>(sh);
  const float p[3] = {x, y, depth + (1 - y / h) + (x / w) / h};
  KsObject::SetPosition(p);
  Ks3DScene::UpdateSubtree(this);
}

void KsSprite::SetPosition(int x, int y, int depth) {
  m_Position[0] = x, m_Position[1] = y, m_Position[2] = depth;
  Place(static_cast<float>(x), static_cast<float>(y), static_cast<float>(depth));
}

// The conversion cuts toward zero, so 10.7 is stored as 10 and -0.5 as 0, while placing uses the
// full values.
void KsSprite::SetPositionF(float x, float y, float depth) {
  m_Position[0] = static_cast<int>(x), m_Position[1] = static_cast<int>(y), m_Position[2] = static_cast<int>(depth);
  Place(x, y, depth);
}

void KsSprite::GetPosition(int* x, int* y, int* depth) const {
  if (x) *x = m_Position[0];
  if (y) *y = m_Position[1];
  if (depth) *depth = m_Position[2];
}

void KsSprite::GetSize(int* width, int* height) const {
  if (width) *width = m_Size[0];
  if (height) *height = m_Size[1];
}
