// 2D images: the image table, the loads and the quad, drawing, colours, locking, the 2D
// scene's opening and closing, and the handle.
#include "engine/render/ks_dx_image.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/render/ks_device_record.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

namespace {

// Draws textured rectangles in window coordinates with the Direct3D 9 fixed-function pipeline.
// Images live in one process-wide table and are reached by an ID made from their slot; a load
// picks or creates a texture, stores the size and texture rectangle, and rewrites a four-vertex
// quad. Images loaded under the same name share one texture, and scans of the table take the place
// of a reference count. KSBegin2D has to run before the draws, because it opens the scene, sets
// the projection and render states and fills the view matrix that Draw multiplies in; KSEnd2D
// closes the scene.
struct KsDXImageTable {
  int Count = 0;
  int Capacity = 0;
  KsDXImage** ppImages = nullptr;
};

KsDXImageTable g_DXImageTable;

// The 2D drawing state.
KsID g_2DScene = 0;
KsID g_2DCamera = 0;
// Written by KSBegin2D and read by Draw, which folds it into the world transform; the device's own
// view transform is not touched here.
float g_2DView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Pairs BeginScene with EndScene: a second KSBegin2D without a KSEnd2D clears again but does not
// open a second scene.
int g_b2DSceneOpen = 0;

// The member order has to match KS_DXIMAGE_FVF: position, diffuse colour, one texture coordinate
// pair. The size, 12 + 4 + 8 = 24 bytes, is also the stream stride in Draw.
struct QuadVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 24);

// Corner bytes are stored red, green, blue, alpha; {255, 128, 0, 64} becomes 0x40FF8000.
D3DCOLOR Pack(const BYTE* c) { return D3DCOLOR_ARGB(c[3], c[0], c[1], c[2]); }

// Folds three cases into null: the world is gone, it has no device record, or the record has no
// device. Callers can therefore use pDevice after one test.
KSDeviceRecord* RecordOfWorld(KsID id) {
  KsWorld* world = KSGetWorld(id);
  KSDeviceRecord* record = world ? KSGetDeviceRecord(world->GetGraphicsSystemID()) : nullptr;
  return record && record->pDevice ? record : nullptr;
}

// Stands in for a reference count: a texture may be released when no other image in the table has
// its index. The scan skips emptied slots and the asking image itself.
bool HeldByOther(const KsDXImage* self, int texture) {
  for (int i = 0; i < g_DXImageTable.Count; ++i) {
    const KsDXImage* image = g_DXImageTable.ppImages[i];
    if (image && image != self && image->GetTextureIndex() == texture) return true;
  }
  return false;
}

// The cache is trusted to equal the device's state, so code that sets one of these states directly
// must update the cache too, or a needed change is skipped here.
void SendCachedState(IDirect3DDevice9* d, D3DRENDERSTATETYPE state, DWORD value, DWORD& cache) {
  if (cache == value) return;
  cache = value;
  d->SetRenderState(state, value);
}

}  // namespace

// ---- The table.

KsID KSRegisterDXImage(KsDXImage* image) {
  if (!image) return 0;
  KsDXImageTable& t = g_DXImageTable;
  if (t.Capacity == 0) {
    t.ppImages = static_cast<KsDXImage**>(
        KSMemAlloc(KS_DXIMAGE_TABLE_FIRST_SIZE * static_cast<int>(sizeof(KsDXImage*)), "KestrelDX", __LINE__));
    if (!t.ppImages) return 0;
    t.Capacity = KS_DXIMAGE_TABLE_FIRST_SIZE;
    t.Count = 0;
    std::memset(t.ppImages, 0, sizeof(KsDXImage*) * static_cast<size_t>(t.Capacity));
  }
  // The first emptied slot is used again before the table gets longer, so slot numbers do not
  // follow creation order.
  int slot = 0;
  while (slot < t.Count && t.ppImages[slot]) ++slot;
  if (slot == t.Count) {
    if (t.Count + 1 >= t.Capacity) {
      const int capacity = t.Capacity + KS_DXIMAGE_TABLE_STEP;
      auto* grown = static_cast<KsDXImage**>(
          KSMemRealloc(t.ppImages, capacity * static_cast<int>(sizeof(KsDXImage*)), "KestrelDX", __LINE__));
      // On failure the old array and its capacity stay in force, and the image is left
      // unregistered for the caller to dispose of.
      if (!grown) return 0;
      // Clears just the added tail; the slots below the old capacity hold live pointers that were
      // carried over.
      std::memset(grown + t.Capacity, 0, sizeof(KsDXImage*) * KS_DXIMAGE_TABLE_STEP);
      t.ppImages = grown;
      t.Capacity = capacity;
    }
    ++t.Count;
  }
  t.ppImages[slot] = image;
  image->SetSlot(slot);
  // The ID is built from class and slot alone, so once an image is deleted its old ID names
  // whichever image takes that slot next.
  return KSMakeID(KS_DXIMAGE_ID_CLASS, static_cast<DWORD>(slot));
}

void KSUnregisterDXImage(KsDXImage* image) {
  KsDXImageTable& t = g_DXImageTable;
  if (!t.ppImages || !image || image->GetSlot() < 0 || image->GetSlot() >= t.Count) return;
  const int slot = image->GetSlot();
  t.ppImages[slot] = nullptr;
  image->SetSlot(-1);
  // Count drops past the trailing empty slots as well: with slots A, empty, C, removing C takes it
  // from 3 to 1. A slot emptied in the middle leaves Count alone.
  if (slot == t.Count - 1)
    while (t.Count > 0 && !t.ppImages[t.Count - 1]) --t.Count;
  // With the last image gone the array is freed and Capacity returns to 0, which makes the next
  // registration allocate afresh.
  if (t.Count == 0) {
    KSMemFree(t.ppImages);
    t = KsDXImageTable{};
  }
}

KsDXImage* KSGetDXImage(KsID id) {
  const KsDXImageTable& t = g_DXImageTable;
  if (KSGetIDClass(id) != KS_DXIMAGE_ID_CLASS || !t.ppImages) return nullptr;
  const DWORD slot = KSGetIDSlot(id);
  return slot < static_cast<DWORD>(t.Count) ? t.ppImages[slot] : nullptr;
}

KsID KSGetDXImageID(const KsDXImage* image) {
  if (!image || !g_DXImageTable.ppImages || image->GetSlot() < 0) return 0;
  return KSMakeID(KS_DXIMAGE_ID_CLASS, static_cast<DWORD>(image->GetSlot()));
}

int KSGetDXImageTableCapacity() { return g_DXImageTable.Capacity; }
int KSGetDXImageTableCount() { return g_DXImageTable.Count; }

// The new image takes the world's size but has no quad yet, so Draw does nothing until a load has
// built one. The table holds the image from here on, and KSDeleteDXImage destroys it.
KsID KSCreateDXImage(KsID worldID) {
  KsWorld* world = worldID ? KSGetWorld(worldID) : nullptr;
  if (!world) return 0;
  auto* image = new KsDXImage;
  image->SetWorld(worldID);
  image->SetWidth(world->GetWidth());
  image->SetHeight(world->GetHeight());
  const KsID id = KSRegisterDXImage(image);
  if (!id) delete image;
  return id;
}

void KSDeleteDXImage(KsID id) {
  KsDXImage* image = KSGetDXImage(id);
  if (!image) return;
  // Unregistering comes first, so that the table has no pointer to a destroyed image when later
  // scans run.
  KSUnregisterDXImage(image);
  delete image;
}

// ---- Images.

KsDXImage::KsDXImage() = default;

KsDXImage::~KsDXImage() {
  KSReleaseField(m_pVertexBuffer);
  KSReleaseField(m_pIndexBuffer);
  KsWorld* world = KSGetWorld(m_World);
  // The texture goes only with its last holder, only if this image counts as an owner, and only
  // while the world exists, since the release needs the world's device index.
  if (m_nTexture >= 0 && !HeldByOther(this, m_nTexture) && m_bOwnsTexture && world)
    KSReleaseTexture(world->GetGraphicsSystemID(), m_nTexture);
}

KSDeviceRecord* KsDXImage::Record() const { return RecordOfWorld(m_World); }

// Lets a repeated load return without rebuilding the quad. A null rect means "keep the stored one"
// and so counts as unchanged.
bool KsDXImage::Unchanged(int textureIndex, int width, int height, const float* rect) const {
  if (textureIndex != m_nTexture || width != m_nWidth || height != m_nHeight) return false;
  if (!rect) return true;
  // Written as "not less than" so that a NaN coordinate counts as a change.
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(rect[i] - m_Rect[i]) < 0.000001f)) return false;
  return true;
}

// Must run before m_nTexture is overwritten, because it works on the old index. If another image
// holds the texture, the index is left in place for the caller to replace; if this image does not
// own it, the index is forgotten without a release.
void KsDXImage::ApplyReleaseRule() {
  if (m_nTexture == -1 || HeldByOther(this, m_nTexture)) return;
  if (m_bOwnsTexture)
    if (KsWorld* world = KSGetWorld(m_World)) KSReleaseTexture(world->GetGraphicsSystemID(), m_nTexture);
  m_nTexture = -1;
}

void KsDXImage::StoreShape(int width, int height, const float* rect) {
  m_nWidth = width;
  m_nHeight = height;
  if (rect) std::memcpy(m_Rect, rect, sizeof m_Rect);
}

// Other images are searched before this one, so a match usually means a texture to borrow. Callers
// compare the found texture with their own, which covers both a match on itself and a texture
// already shared.
const KsDXImage* KsDXImage::FindByName(const char* name) const {
  for (int i = 0; i < g_DXImageTable.Count; ++i) {
    const KsDXImage* image = g_DXImageTable.ppImages[i];
    if (image && image != this && KSStringCompare(image->m_szName, name, 1)) return image;
  }
  // A repeated load of the image's own texture counts as found, so that it returns at once.
  if (m_nTexture >= 0 && KSStringCompare(m_szName, name, 1)) return this;
  return nullptr;
}

// Runs after each change of size or texture rectangle. The vertex buffer is made once and
// rewritten; the index buffer is filled only when it is made, as its contents never change.
// Managed-pool buffers survive a device reset.
void KsDXImage::BuildQuad() {
  KSDeviceRecord* r = Record();
  if (!r) return;
  IDirect3DDevice9* d = r->pDevice;
  if (!m_pVertexBuffer) d->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, KS_DXIMAGE_FVF, D3DPOOL_MANAGED, &m_pVertexBuffer, nullptr);
  if (m_pVertexBuffer) {
    void* bits = nullptr;
    if (SUCCEEDED(m_pVertexBuffer->Lock(0, 0, &bits, 0)) && bits) {
      const auto w = static_cast<float>(m_nWidth), h = static_cast<float>(m_nHeight);
      // Corners run from top left to top right, bottom right and bottom left, with y growing
      // downward. A 64 by 32 image gives (0,0), (64,0), (64,32), (0,32), and the texture rectangle
      // is read as left, top, right, bottom.
      const QuadVertex quad[4] = {{0, 0, 0, Pack(m_Corners[0]), m_Rect[0], m_Rect[1]},
                                  {w, 0, 0, Pack(m_Corners[1]), m_Rect[2], m_Rect[1]},
                                  {w, h, 0, Pack(m_Corners[2]), m_Rect[2], m_Rect[3]},
                                  {0, h, 0, Pack(m_Corners[3]), m_Rect[0], m_Rect[3]}};
      std::memcpy(bits, quad, sizeof quad);
      m_pVertexBuffer->Unlock();
    }
  }
  if (!m_pIndexBuffer) {
    d->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIndexBuffer, nullptr);
    void* bits = nullptr;
    if (m_pIndexBuffer && SUCCEEDED(m_pIndexBuffer->Lock(0, 0, &bits, 0)) && bits) {
      // Two triangles that share the diagonal from corner 3 to corner 1; six 16-bit indices fill
      // the 12 bytes.
      static constexpr WORD kIndices[6] = {3, 0, 1, 3, 1, 2};
      std::memcpy(bits, kIndices, sizeof kIndices);
      m_pIndexBuffer->Unlock();
    }
  }
}

int KsDXImage::LoadMaterial(int width, int height, int materialIndex, int frame, int stage, const float* rect) {
  if (!Record()) return -1;
  KsMaterial* material = KSGetMaterial(materialIndex);
  const KsStageTexture* texture = material ? material->GetTexture(frame, stage) : nullptr;
  int index = texture ? texture->DeviceIndex : -1;
  // A missing material, stage texture or texture record is not an error: the image becomes
  // untextured with index -1, and Draw then shows the plain corner colours.
  if (!texture || index < 0 || !KSGetTextureRecord(index)) {
    index = -1;
    std::snprintf(m_szName, sizeof m_szName, "NULL");
  } else {
    std::snprintf(m_szName, sizeof m_szName, "%s", texture->Name);
  }
  if (Unchanged(index, width, height, rect)) return m_nTexture;
  // The release rule is skipped when the index stays the same, otherwise it could free the very
  // texture about to be used.
  if (index != m_nTexture) {
    ApplyReleaseRule();
    m_nTexture = index;
  }
  StoreShape(width, height, rect);
  m_bOwnsTexture = 0;  // the material's texture is never released by an image
  if (texture) m_nPictureWidth = texture->Width, m_nPictureHeight = texture->Height;
  BuildQuad();
  return m_nTexture;
}

// The name is the sharing key: when an image already carries it, that image's texture is used and
// the pixels, kind and colour key are ignored. A missing device or name, or a name that does not
// fit the buffer, returns -1 before anything changes.
int KsDXImage::LoadPixels(int width, int height, const char* name, const void* pixels, int pictureWidth,
                          int pictureHeight, const float* rect, int alpha, int colorKey, BYTE r, BYTE g, BYTE b,
                          int kind) {
  KSDeviceRecord* record = Record();
  if (!record || !name || std::strlen(name) >= KS_DXIMAGE_NAME_LENGTH) return -1;
  const KsDXImage* found = FindByName(name);
  if (found && Unchanged(found->m_nTexture, width, height, rect)) return m_nTexture;
  // A new texture needs kind 1, 2 or 10; another value such as 5 becomes 10 with alpha and 1
  // without.
  if (!found && kind != 1 && kind != 2 && kind != 10) kind = alpha ? 10 : 1;
  // The old texture goes by the release rule also when a same-named image lends a new one.
  if (!found || found->m_nTexture != m_nTexture) ApplyReleaseRule();
  StoreShape(width, height, rect);
  std::snprintf(m_szName, sizeof m_szName, "%s", name);
  m_nTexture = found ? found->m_nTexture
                     : KSCreateTextureFromPixels(record, pictureWidth, pictureHeight, pixels, kind, 1, alpha, colorKey,
                                                 r, g, b);
  // A borrower is marked as an owner too, because whichever holder goes last has to do the
  // release.
  m_bOwnsTexture = 1;
  m_nPictureWidth = pictureWidth;
  m_nPictureHeight = pictureHeight;
  BuildQuad();
  return m_nTexture;
}

int KsDXImage::LoadFile(int width, int height, const char* file, const float* rect, int colorKey, BYTE r, BYTE g,
                        BYTE b) {
  KSDeviceRecord* record = Record();
  if (!record || !file || std::strlen(file) >= KS_DXIMAGE_NAME_LENGTH) return -1;
  // The file string is compared as the caller gave it, before the directory search, so a match
  // avoids both the search and the decoding.
  const KsDXImage* found = FindByName(file);
  if (found && Unchanged(found->m_nTexture, width, height, rect)) return m_nTexture;
  if (!found || found->m_nTexture != m_nTexture) ApplyReleaseRule();
  StoreShape(width, height, rect);
  int pictureWidth = 0, pictureHeight = 0;
  if (found) {
    pictureWidth = found->m_nPictureWidth;
    pictureHeight = found->m_nPictureHeight;
    m_nTexture = found->m_nTexture;
  } else {
    char directory[KS_PATH_LENGTH] = {}, name[KS_PATH_LENGTH] = {}, extension[KS_PATH_LENGTH] = {};
    char path[KS_PATH_LENGTH] = {};
    KSGetFileType(file, directory, name, extension);
    KsWorld* world = KSGetWorld(m_World);
    int alpha = 0;
    // Needed because the release rule leaves the old index in place when another image holds that
    // texture; a failed search would otherwise keep showing it.
    m_nTexture = -1;
    if (KSFindFile(path, directory, name, extension, world->GetExtraPath(), world->GetTexturePath(), "dds", "bmp",
                   "jpg", "tga"))
      m_nTexture = KSCreateTextureFromImageFile(record, path, 1, colorKey, r, g, b, &pictureWidth, &pictureHeight,
                                                &alpha);
    if (m_nTexture < 0) pictureWidth = pictureHeight = 0;
  }
  std::snprintf(m_szName, sizeof m_szName, "%s", file);
  m_bOwnsTexture = 1;
  m_nPictureWidth = pictureWidth;
  m_nPictureHeight = pictureHeight;
  // A size below 1 means "use the picture's own": 0 by 0 with a 256 by 128 picture gives a 256 by
  // 128 quad. This has to precede BuildQuad, which reads the stored size.
  if (m_nWidth < 1) m_nWidth = pictureWidth;
  if (m_nHeight < 1) m_nHeight = pictureHeight;
  BuildQuad();
  return m_nTexture;
}

int KsDXImage::ShareTexture(int width, int height, int textureIndex, const float* rect) {
  if (!Record()) return -1;
  if (Unchanged(textureIndex, width, height, rect)) return m_nTexture;
  if (m_nTexture != textureIndex) ApplyReleaseRule();
  StoreShape(width, height, rect);
  m_nPictureWidth = m_nPictureHeight = 0;
  // The index is adopted only if an image in the table holds it, this one included. The first
  // holder also supplies the picture size and the name, so that later loads by name find the
  // shared texture here too.
  for (int i = 0; i < g_DXImageTable.Count; ++i) {
    const KsDXImage* image = g_DXImageTable.ppImages[i];
    if (!image || image->m_nTexture != textureIndex) continue;
    m_nTexture = textureIndex;
    m_nPictureWidth = image->m_nPictureWidth;
    m_nPictureHeight = image->m_nPictureHeight;
    // Skipped for the image itself, since memcpy must not be given overlapping memory.
    if (image != this) std::memcpy(m_szName, image->m_szName, sizeof m_szName);
    break;
  }
  m_bOwnsTexture = 1;
  BuildQuad();
  return m_nTexture;
}

// Touches only the colour members, leaving positions and texture coordinates as BuildQuad wrote
// them. Without a buffer the colours wait in m_Corners until BuildQuad picks them up.
void KsDXImage::WriteColors() {
  void* bits = nullptr;
  if (!m_pVertexBuffer || FAILED(m_pVertexBuffer->Lock(0, 0, &bits, 0)) || !bits) return;
  auto* quad = static_cast<QuadVertex*>(bits);
  for (int i = 0; i < 4; ++i) quad[i].color = Pack(m_Corners[i]);
  m_pVertexBuffer->Unlock();
}

void KsDXImage::SetColor(BYTE r, BYTE g, BYTE b, BYTE a) {
  for (BYTE* c : m_Corners) c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  WriteColors();
}

void KsDXImage::SetCornerColor(int corner, BYTE r, BYTE g, BYTE b, BYTE a) {
  // A corner number outside 0..2, such as -1 or 7, selects corner 3, the bottom left, so the index
  // stays within the array.
  BYTE* c = m_Corners[corner >= 0 && corner <= 2 ? corner : 3];
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  WriteColors();
}

void* KsDXImage::Lock(int* pitch) {
  if (!KSGetTextureRecord(m_nTexture)) return nullptr;
  // Locks are not counted: a repeated call hands back the same address, and a single Unlock ends
  // the lock.
  if (m_bLocked) return m_pLockedBits;
  m_pLockedBits = KSLockTexture(m_nTexture, &m_nLockedPitch);
  if (pitch) *pitch = m_nLockedPitch;
  m_bLocked = 1;
  return m_pLockedBits;
}

void KsDXImage::Unlock() {
  if (!m_bLocked) return;
  m_bLocked = 0;
  // Unlocks whatever texture m_nTexture names now, so no load or share may come between Lock and
  // Unlock.
  KSUnlockTexture(m_nTexture);
}

void KsDXImage::GetImageSize(int* width, int* height) const {
  *width = m_nPictureWidth;
  *height = m_nPictureHeight;
}

// Relies on KSBegin2D for the projection, vertex format, depth, lighting and filter states, and
// sends just what differs from image to image: transform, texture, alpha test and blending.
void KsDXImage::Draw() {
  KSDeviceRecord* r = Record();
  if (!r || !m_pVertexBuffer) return;
  IDirect3DDevice9* d = r->pDevice;
  float place[16], world[16];
  KSMatrix4x4Identity(place);
  place[12] = m_fX, place[13] = m_fY, place[14] = 1.0f;
  KSMatrix4x4Multiply(world, place, g_2DView);
  d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(world));

  DWORD blend = 0, test = 0;
  // One corner below full opacity is enough to need blending for the whole quad; a texture with
  // alpha turns it on further down.
  for (const BYTE* c : m_Corners)
    if (c[3] < 255) blend = 1;
  KSTextureRecord* texture = m_nTexture >= 0 ? KSGetTextureRecord(m_nTexture) : nullptr;
  if (!texture) {
    r->pStageTexture[0] = nullptr;
    d->SetTexture(0, nullptr);
  } else {
    // A texture that has only its system-memory copy gets its device texture at the first draw
    // that needs it.
    if (!texture->pDeviceTexture && texture->pSystemTexture) KSRealizeDeviceTexture(r, texture);
    if (r->pStageTexture[0] != texture->pDeviceTexture) {
      r->pStageTexture[0] = texture->pDeviceTexture;
      d->SetTexture(0, texture->pDeviceTexture);
      // Stage 1 is emptied along with the change, so that a second texture left by an earlier pass
      // is not blended over the image.
      r->pStageTexture[1] = nullptr;
      d->SetTexture(1, nullptr);
    }
    if (texture->ColorKey) test = 1;
    if (texture->Alpha) blend = 1;
  }
  // Both states are sent for 0 as well as 1, which turns off what the previous image switched on.
  SendCachedState(d, D3DRS_ALPHATESTENABLE, test, r->AlphaTest);
  SendCachedState(d, D3DRS_ALPHABLENDENABLE, blend, r->AlphaBlendEnable);
  d->SetStreamSource(0, m_pVertexBuffer, 0, sizeof(QuadVertex));
  d->SetIndices(m_pIndexBuffer);
  d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
}

// ---- 2D drawing.

namespace {

KsCamera* Make2DCamera(KsWorld* world) {
  const auto w = static_cast<float>(world->GetWidth()), h = static_cast<float>(world->GetHeight());
  g_2DScene = world->CreateScene(1);
  Ks3DScene* scene = KSGetScene(g_2DScene);
  g_2DCamera = scene ? scene->CreateCamera(0) : 0;
  auto* camera = static_cast<KsCamera*>(KsGetObject(g_2DCamera));
  if (!camera) return nullptr;
  camera->SetProjectionType(2);
  camera->SetAspectRatio(w / h);
  camera->SetOrthoScale(w);
  camera->ClearProjectionChanged();
  // Centres the camera on the window: at 800 by 600 it stands at x 400, y 300, so with an
  // orthographic width of 800 the view spans x 0 to 800.
  camera->Translate(w * 0.5f, h * 0.5f, 500.0f, 0, 1);
  // Mirrors y, so that larger values lie lower in the window, as the quad corners expect.
  camera->Scale(1.0f, -1.0f, 1.0f, 1, 1);
  return camera;
}

}  // namespace

void KSResetDXImages() {
  while (g_DXImageTable.Count > 0) {
    KsDXImage* image = g_DXImageTable.ppImages[g_DXImageTable.Count - 1];
    // Deleting the image in the top slot lowers Count through KSUnregisterDXImage, which is what
    // moves this loop forward.
    if (image)
      KSDeleteDXImage(KSGetDXImageID(image));
    else
      --g_DXImageTable.Count;
  }
  KSMemFree(g_DXImageTable.ppImages);
  g_DXImageTable = KsDXImageTable{};
  // The scene and camera are merely forgotten here, not destroyed; the next KSBegin2D makes new
  // ones.
  g_2DScene = g_2DCamera = 0;
  g_b2DSceneOpen = 0;
}

KsID KSGet2DScene() { return g_2DScene; }
KsID KSGet2DCamera() { return g_2DCamera; }

void KSBegin2D(KsID worldID, int red, int green, int blue, int alpha) {
  KSDeviceRecord* r = RecordOfWorld(worldID);
  if (!r) return;
  IDirect3DDevice9* d = r->pDevice;
  // The cache compares addresses, not contents: it records which viewport block was sent last.
  if (r->pCurrentViewport != &r->DefaultViewport.Viewport) {
    d->SetViewport(&r->DefaultViewport.Viewport);
    r->pCurrentViewport = &r->DefaultViewport.Viewport;
  }
  // Direct3D 9 resets the viewport to the full target on this call. The default viewport is the
  // whole back buffer too, so the cached pointer stays true.
  d->SetRenderTarget(0, r->pBackBuffer);
  d->SetDepthStencilSurface(r->pCurrentDepthStencil);
  // A camera that no longer resolves (its world went) is made again in this world.
  auto* camera = static_cast<KsCamera*>(KsGetObject(g_2DCamera));
  if (!camera) camera = Make2DCamera(KSGetWorld(worldID));
  // Leaves before BeginScene, so after a failure KSEnd2D finds no scene to close.
  if (!camera) return;
  if (!g_b2DSceneOpen) {
    d->BeginScene();
    g_b2DSceneOpen = 1;
  }
  // Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255.
  const auto byte = [](int v) { return static_cast<DWORD>(v & 0xFF); };
  KSClearViewportRecord(&r->DefaultViewport, 1, 0, 1,
                        byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue));
  if (r->pCurrentCamera != camera) {
    d->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(camera->GetProjectionMatrix()));
    r->pCurrentCamera = camera;
  }
  KSMatrixToViewMatrix(camera->GetWorldMatrix(), g_2DView);
  // With depth writes and tests off, images cover one another in the order they are drawn; with
  // lighting off, the vertex colours are used as they are.
  SendCachedState(d, D3DRS_ZWRITEENABLE, 0, r->ZWrite);
  SendCachedState(d, D3DRS_ZENABLE, 0, r->ZEnable);
  SendCachedState(d, D3DRS_LIGHTING, 0, r->Lighting);
  // One cached code stands for the three sampler states, so they have to be changed together.
  if (r->FilterCode[0] != 0) {
    r->FilterCode[0] = 0;
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  }
  // Shaders must be unbound, since the quads depend on the fixed-function transforms and vertex
  // format.
  if (r->pCurrentShader) {
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    r->pCurrentShader = nullptr;
  }
  if (r->FVF != KS_DXIMAGE_FVF) {
    r->FVF = KS_DXIMAGE_FVF;
    d->SetFVF(KS_DXIMAGE_FVF);
  }
}

// The 2D states are left on the device. The caches record them, so a later pass that goes through
// the caches sends its own values where they differ.
void KSEnd2D(KsID worldID) {
  KSDeviceRecord* r = RecordOfWorld(worldID);
  if (!r || !g_b2DSceneOpen) return;
  r->pDevice->EndScene();
  g_b2DSceneOpen = 0;
}

// ---- The handle.

void KsDXImageHandle::Draw() const {
  // The handle keeps only an ID and resolves it at each call, so a call after the image's deletion
  // does nothing unless the slot has been taken again.
  if (KsDXImage* image = KSGetDXImage(m_ID)) image->Draw();
}

int KsDXImageHandle::LoadFile(int width, int height, const char* file, const float* rect, int colorKey, BYTE r,
                              BYTE g, BYTE b) const {
  KsDXImage* image = KSGetDXImage(m_ID);
  // A handle without an image returns the same -1 as a failed load, so callers cannot tell the two
  // apart.
  return image ? image->LoadFile(width, height, file, rect, colorKey, r, g, b) : -1;
}

int KsDXImageHandle::ShareTexture(int width, int height, int textureIndex, const float* rect) const {
  KsDXImage* image = KSGetDXImage(m_ID);
  return image ? image->ShareTexture(width, height, textureIndex, rect) : -1;
}

int KsDXImageHandle::LoadPixels(int width, int height, const char* name, const void* pixels, int pictureWidth,
                                int pictureHeight, const float* rect, int alpha, int colorKey, BYTE r, BYTE g, BYTE b,
                                int kind) const {
  KsDXImage* image = KSGetDXImage(m_ID);
  return image ? image->LoadPixels(width, height, name, pixels, pictureWidth, pictureHeight, rect, alpha, colorKey, r,
                                   g, b, kind)
               : -1;
}

int KsDXImageHandle::LoadMaterial(int width, int height, int material, int frame, int stage, const float* rect) const {
  KsDXImage* image = KSGetDXImage(m_ID);
  return image ? image->LoadMaterial(width, height, material, frame, stage, rect) : -1;
}

void KsDXImageHandle::SetPosition(int x, int y) const {
  if (KsDXImage* image = KSGetDXImage(m_ID)) image->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void* KsDXImageHandle::Lock(int* pitch) const {
  KsDXImage* image = KSGetDXImage(m_ID);
  return image ? image->Lock(pitch) : nullptr;
}

void KsDXImageHandle::Unlock() const {
  if (KsDXImage* image = KSGetDXImage(m_ID)) image->Unlock();
}

void KsDXImageHandle::GetImageSize(int* width, int* height) const {
  // Both outputs stay unwritten when the image is gone, so callers should set them beforehand.
  if (KsDXImage* image = KSGetDXImage(m_ID)) image->GetImageSize(width, height);
}

void KsDXImageHandle::SetColor(BYTE r, BYTE g, BYTE b, BYTE a) const {
  if (KsDXImage* image = KSGetDXImage(m_ID)) image->SetColor(r, g, b, a);
}

void KsDXImageHandle::SetCornerColor(int corner, BYTE r, BYTE g, BYTE b, BYTE a) const {
  if (KsDXImage* image = KSGetDXImage(m_ID)) image->SetCornerColor(corner, r, g, b, a);
}
