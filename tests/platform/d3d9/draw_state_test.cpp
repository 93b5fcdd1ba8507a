// What the stand-in sends to GL for draws: buffers uploaded once and updated in place, indices
// read once per change, fixed-function state sent only when it changed; and, by pixels, that
// every change still reaches the next draw (including GL names reused after a release and two
// devices taking turns in the shared context).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/gl_objects.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

struct LitTexVertex {
  float x, y, z, nx, ny, nz, u, v;
};
struct LitColorVertex {
  float x, y, z, nx, ny, nz;
  DWORD color;
};
constexpr DWORD kLitTexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD kLitColorFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
constexpr WORD kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.f;
  return m;
}

// Scales by s and moves by (x, y): where a draw of the unit quad lands in clip space.
D3DMATRIX Placed(float s, float x, float y) {
  D3DMATRIX m = IdentityMatrix();
  m._11 = m._22 = s;
  m._41 = x;
  m._42 = y;
  return m;
}

DWORD AsDword(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

D3DCOLORVALUE Rgb(float r, float g, float b, float a = 1.f) { return {r, g, b, a}; }

// A 64 x 64 device drawing a lit, textured quad over the whole target from static buffers:
// white material, a white light shining along +z, a white 1 x 1 texture modulated by it.
class D3D9DrawState : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 64;
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    d->BeginScene();
    vb.p = MakeVertexBuffer(0);
    ASSERT_TRUE(vb);
    ASSERT_EQ(d->CreateIndexBuffer(sizeof kQuadIndices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, kQuadIndices, sizeof kQuadIndices);
    ib->Unlock();
    white.p = MakeTexture({0xffffffff});
    material.Diffuse = Rgb(1, 1, 1);
    d->SetMaterial(&material);
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = Rgb(1, 1, 1);
    light.Direction = {0.f, 0.f, 1.f};
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    d->SetTexture(0, white.get());
    d->SetFVF(kLitTexFvf);
    d->SetStreamSource(0, vb.get(), 0, sizeof(LitTexVertex));
    d->SetIndices(ib.get());
  }

  // The unit quad (clip space -1..1, z 0.5, facing the light) in a buffer of the given usage.
  IDirect3DVertexBuffer9* MakeVertexBuffer(DWORD usage) {
    const LitTexVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                  {1, 1, 0.5f, 0, 0, -1, 1, 0},
                                  {-1, -1, 0.5f, 0, 0, -1, 0, 1},
                                  {1, -1, 0.5f, 0, 0, -1, 1, 1}};
    IDirect3DVertexBuffer9* buffer = nullptr;
    const D3DPOOL pool = (usage & D3DUSAGE_DYNAMIC) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    if (FAILED(d->CreateVertexBuffer(sizeof quad, usage, kLitTexFvf, pool, &buffer, nullptr))) return nullptr;
    void* p = nullptr;
    buffer->Lock(0, 0, &p, 0);
    std::memcpy(p, quad, sizeof quad);
    buffer->Unlock();
    return buffer;
  }

  // A texture of one row of texels.
  IDirect3DTexture9* MakeTexture(const std::vector<DWORD>& row) {
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(d->CreateTexture(static_cast<UINT>(row.size()), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
              D3D_OK);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    std::memcpy(lr.pBits, row.data(), row.size() * 4);
    tex->UnlockRect(0);
    return tex;
  }

  // Starts again on a new device.
  void Fresh() {
    white.reset();
    ib.reset();
    vb.reset();
    t.device.reset();
    t.d3d.reset();
    SetUp();
  }

  HRESULT DrawQuad() { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2); }

  D3D9GlCounters Counters() {
    D3D9GlCounters c;
    EXPECT_TRUE(D3D9GetGlCounters(d, &c));
    return c;
  }

  DWORD Pixel(UINT x, UINT y) { return PixelAt(ReadPixels(d), kSize, x, y) & 0xffffff; }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DVertexBuffer9> vb;
  ComPtr<IDirect3DIndexBuffer9> ib;
  ComPtr<IDirect3DTexture9> white;
  D3DMATERIAL9 material{};
  D3DLIGHT9 light{};
};

// ---- Buffers and indices

// What the upload tests write through a lock: the lowest bit of the first float locked (a vertex
// moves by far less than a pixel), so that the unlock has new bytes to send. Read-only locks
// write nothing.
void ChangeLockedByte(void* p, DWORD flags) {
  if (!(flags & D3DLOCK_READONLY)) static_cast<BYTE*>(p)[0] ^= 1;
}

TEST_F(D3D9DrawState, StaticBuffersDrawnAThousandTimesAreUploadedOnce) {
  const D3D9GlCounters before = Counters();
  EXPECT_EQ(before.BufferStorage, 2u);  // the fill of each buffer made its storage
  EXPECT_EQ(before.BufferUploads, 2u);
  EXPECT_EQ(before.BufferUploadBytes, sizeof(LitTexVertex) * 4 + sizeof kQuadIndices);
  for (int i = 0; i < 1000; ++i) {
    const D3DMATRIX world = Placed(0.25f, -0.75f + 0.0015f * static_cast<float>(i), 0.f);
    d->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(DrawQuad(), D3D_OK);
  }
  const D3D9GlCounters after = Counters();
  EXPECT_EQ(after.Draws - before.Draws, 1000u);
  EXPECT_EQ(after.BufferStorage, before.BufferStorage);
  EXPECT_EQ(after.BufferUploads, before.BufferUploads);
  EXPECT_EQ(after.BufferUploadBytes, before.BufferUploadBytes);
  EXPECT_EQ(after.IndexScans, 1u);
  EXPECT_EQ(Pixel(32, 32), 0xffffffu);  // the quads swept across the middle
}

TEST_F(D3D9DrawState, LocksUploadWhatTheirBufferUsageAsks) {
  const UINT whole = sizeof(LitTexVertex) * 4;
  const struct {
    const char* name;
    DWORD usage, flags;
    UINT offset, size;
    unsigned long storage, uploads;
    unsigned long long bytes;
  } cases[] = {
      {"static, whole", 0, 0, 0, 0, 0, 1, whole},
      {"static, a vertex in place", 0, 0, 32, 32, 0, 1, 32},
      {"static, read only", 0, D3DLOCK_READONLY, 0, 0, 0, 0, 0},
      {"static ignores discard", 0, D3DLOCK_DISCARD, 32, 32, 0, 1, 32},
      {"dynamic, discard orphans", D3DUSAGE_DYNAMIC, D3DLOCK_DISCARD, 32, 32, 1, 1, whole},
      {"dynamic, no overwrite in place", D3DUSAGE_DYNAMIC, D3DLOCK_NOOVERWRITE, 32, 32, 0, 1, 32},
      {"dynamic, read only", D3DUSAGE_DYNAMIC, D3DLOCK_READONLY, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ComPtr<IDirect3DVertexBuffer9> buffer(MakeVertexBuffer(c.usage));
    ASSERT_TRUE(buffer) << c.name;
    D3D9ResetGlCounters(d);
    void* p = nullptr;
    ASSERT_EQ(buffer->Lock(c.offset, c.size, &p, c.flags), D3D_OK) << c.name;
    ChangeLockedByte(p, c.flags);
    ASSERT_EQ(buffer->Unlock(), D3D_OK) << c.name;
    const D3D9GlCounters n = Counters();
    EXPECT_EQ(n.BufferStorage, c.storage) << c.name;
    EXPECT_EQ(n.BufferUploads, c.uploads) << c.name;
    EXPECT_EQ(n.BufferUploadBytes, c.bytes) << c.name;
  }
}

// A lock of storage a draw may still read: a whole or small buffer gets new storage (writing in
// place would make GL finish the queued draws first); a large one written in part is written in
// place; a buffer not drawn since its last upload is always written in place.
TEST_F(D3D9DrawState, LocksOfDrawnBuffersGetNewStorage) {
  const UINT quad = sizeof(LitTexVertex) * 4;
  const UINT large = static_cast<UINT>(GlBufferData::kOrphanBytes) + quad;
  const struct {
    const char* name;
    UINT length;
    bool drawn;
    UINT offset, size;
    DWORD flags;
    unsigned long storage;
    unsigned long long bytes;
  } cases[] = {
      {"drawn, whole", quad, true, 0, 0, 0, 1, quad},
      {"drawn, a vertex of a small buffer", quad, true, 32, 32, 0, 1, quad},
      {"drawn, read only", quad, true, 0, 0, D3DLOCK_READONLY, 0, 0},
      {"not drawn, a vertex", quad, false, 32, 32, 0, 0, 32},
      {"drawn, a vertex of a large buffer", large, true, 32, 32, 0, 0, 32},
      {"drawn, the whole of a large buffer", large, true, 0, 0, 0, 1, large},
  };
  for (const auto& c : cases) {
    ComPtr<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(d->CreateVertexBuffer(c.length, 0, kLitTexFvf, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK) << c.name;
    {
      // The quad at the start, then the storage made.
      ComPtr<IDirect3DVertexBuffer9> filled(MakeVertexBuffer(0));
      void *from = nullptr, *to = nullptr;
      filled->Lock(0, 0, &from, D3DLOCK_READONLY);
      buffer->Lock(0, quad, &to, 0);
      std::memcpy(to, from, quad);
      buffer->Unlock();
      filled->Unlock();
    }
    d->SetStreamSource(0, buffer.get(), 0, sizeof(LitTexVertex));
    if (c.drawn) ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
    D3D9ResetGlCounters(d);
    void* p = nullptr;
    ASSERT_EQ(buffer->Lock(c.offset, c.size, &p, c.flags), D3D_OK) << c.name;
    ChangeLockedByte(p, c.flags);
    ASSERT_EQ(buffer->Unlock(), D3D_OK) << c.name;
    const D3D9GlCounters n = Counters();
    EXPECT_EQ(n.BufferStorage, c.storage) << c.name;
    EXPECT_EQ(n.BufferUploadBytes, c.bytes) << c.name;
    // The new storage holds the whole copy: the quad still covers the target.
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
    EXPECT_EQ(Pixel(60, 60), 0xffffffu) << c.name;
  }
  d->SetStreamSource(0, vb.get(), 0, sizeof(LitTexVertex));
}

// An unlock whose lock wrote back the bytes the buffer held uploads nothing, and the draws after
// it show what they showed before; bytes GL was sent while the lock was open, or a range widened
// by a nested lock, are uploaded as ever.
TEST_F(D3D9DrawState, UnlocksWritingBackTheHeldBytesUploadNothing) {
  const UINT vertex = sizeof(LitTexVertex);
  enum class Write { kSame, kChangedAndRestored, kDrawnChangedThenRestored, kNestedMovesACorner };
  const struct {
    const char* name;
    DWORD usage, flags;
    UINT offset, size;
    Write write;
    unsigned long uploads, leftOut;
    DWORD topRight;  // the pixel at (60, 4) after the unlock
  } cases[] = {
      {"static, whole, the same bytes", 0, 0, 0, 0, Write::kSame, 0, 1, 0xffffffu},
      {"static, a vertex, the same bytes", 0, 0, vertex, vertex, Write::kSame, 0, 1, 0xffffffu},
      {"dynamic, discard, the same bytes", D3DUSAGE_DYNAMIC, D3DLOCK_DISCARD, 0, 0, Write::kSame, 0, 1, 0xffffffu},
      {"changed and put back before the unlock", 0, 0, 0, 0, Write::kChangedAndRestored, 0, 1, 0xffffffu},
      {"drawn while changed, then put back", 0, 0, 0, 0, Write::kDrawnChangedThenRestored, 2, 0, 0xffffffu},
      {"nested lock moves a corner", 0, 0, 0, vertex, Write::kNestedMovesACorner, 1, 0, 0u},
  };
  for (const auto& c : cases) {
    ComPtr<IDirect3DVertexBuffer9> buffer(MakeVertexBuffer(c.usage));
    ASSERT_TRUE(buffer) << c.name;
    d->SetStreamSource(0, buffer.get(), 0, vertex);
    ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
    D3D9ResetGlCounters(d);
    BYTE* p = nullptr;
    ASSERT_EQ(buffer->Lock(c.offset, c.size, reinterpret_cast<void**>(&p), c.flags), D3D_OK) << c.name;
    const UINT size = c.size ? c.size : 4 * vertex;
    const std::vector<BYTE> held(p, p + size);
    switch (c.write) {
      case Write::kSame: std::memcpy(p, held.data(), size); break;
      case Write::kChangedAndRestored:
        std::memset(p, 0, size);
        std::memcpy(p, held.data(), size);
        break;
      case Write::kDrawnChangedThenRestored:
        std::memset(p, 0, size);  // every vertex at the centre: the draw covers nothing
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
        ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
        EXPECT_EQ(Pixel(32, 32), 0u) << c.name;
        std::memcpy(p, held.data(), size);
        break;
      case Write::kNestedMovesACorner: {
        // The outer lock's first vertex stays; the inner lock moves the top-right one to the centre.
        LitTexVertex* v = nullptr;
        ASSERT_EQ(buffer->Lock(vertex, vertex, reinterpret_cast<void**>(&v), 0), D3D_OK) << c.name;
        v->x = v->y = 0.f;  // one unlock ends both
        break;
      }
    }
    ASSERT_EQ(buffer->Unlock(), D3D_OK) << c.name;
    const D3D9GlCounters n = Counters();
    EXPECT_EQ(n.BufferUploads, c.uploads) << c.name;
    EXPECT_EQ(n.BufferUploadsLeftOut, c.leftOut) << c.name;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
    EXPECT_EQ(Pixel(60, 4), c.topRight) << c.name;
    EXPECT_EQ(Pixel(4, 60), 0xffffffu) << c.name;
  }
  d->SetStreamSource(0, vb.get(), 0, sizeof(LitTexVertex));
}

// A vertex rewritten in place is what the next draw shows, for static and dynamic buffers.
TEST_F(D3D9DrawState, RewrittenVerticesAreDrawn) {
  for (DWORD usage : {DWORD{0}, DWORD{D3DUSAGE_DYNAMIC}}) {
    ComPtr<IDirect3DVertexBuffer9> buffer(MakeVertexBuffer(usage));
    d->SetStreamSource(0, buffer.get(), 0, sizeof(LitTexVertex));
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Pixel(60, 4), 0xffffffu) << usage;
    // The top-right corner moves to the middle: the top-right of the target stays clear.
    LitTexVertex* v = nullptr;
    ASSERT_EQ(buffer->Lock(sizeof(LitTexVertex), sizeof(LitTexVertex), reinterpret_cast<void**>(&v),
                           usage ? D3DLOCK_NOOVERWRITE : 0),
              D3D_OK);
    v->x = 0.f;
    v->y = 0.f;
    buffer->Unlock();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Pixel(60, 4), 0u) << usage;
    EXPECT_EQ(Pixel(4, 60), 0xffffffu) << usage;
  }
}

TEST_F(D3D9DrawState, IndicesAreReadAgainOnlyAfterTheyChange) {
  ASSERT_EQ(DrawQuad(), D3D_OK);
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Counters().IndexScans, 1u);
  // An index past the four vertices is refused as soon as it is written.
  WORD* idx = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), D3D_OK);
  idx[5] = 7;
  ib->Unlock();
  EXPECT_EQ(DrawQuad(), D3DERR_INVALIDCALL);
  EXPECT_EQ(Counters().IndexScans, 2u);
  // Drawing the first triangle alone reads that range once, then again only after a change.
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
  EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
  EXPECT_EQ(Counters().IndexScans, 3u);
  ASSERT_EQ(ib->Lock(10, 2, reinterpret_cast<void**>(&idx), 0), D3D_OK);
  *idx = 3;
  ib->Unlock();
  EXPECT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Counters().IndexScans, 4u);
}

// A draw from buffers whose lock is still open draws and checks what was written so far: GL
// never holds indices that were not checked.
TEST_F(D3D9DrawState, DrawDuringAnOpenLockSeesItsWrites) {
  WORD* idx = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), D3D_OK);
  idx[5] = 9;
  EXPECT_EQ(DrawQuad(), D3DERR_INVALIDCALL);
  idx[5] = 3;
  LitTexVertex* v = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
  for (int i = 0; i < 4; ++i) v[i].x *= 0.5f;  // half as wide
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Pixel(4, 32), 0u);
  EXPECT_EQ(Pixel(32, 32), 0xffffffu);
  vb->Unlock();
  ib->Unlock();
}

// A vertex is drawn only when every byte the layout reads of it lies inside the buffer (the
// pre-transformed path reads the positions itself).
TEST_F(D3D9DrawState, VerticesReachingPastTheBufferAreRefused) {
  const struct {
    const char* name;
    DWORD fvf;
    UINT stride, bytes;
    bool indexed;
    HRESULT expected;
  } cases[] = {
      {"pre-transformed, last w outside", D3DFVF_XYZRHW, 16, 44, false, D3DERR_INVALIDCALL},
      {"pre-transformed, inside", D3DFVF_XYZRHW, 16, 48, false, D3D_OK},
      {"indexed, last coordinates outside", D3DFVF_XYZ | D3DFVF_TEX1, 20, 56, true, D3DERR_INVALIDCALL},
      {"indexed, inside", D3DFVF_XYZ | D3DFVF_TEX1, 20, 60, true, D3D_OK},
      {"indexed, stride shorter than the layout", D3DFVF_XYZ | D3DFVF_TEX1, 12, 40, true, D3DERR_INVALIDCALL},
  };
  for (const auto& c : cases) {
    ComPtr<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(d->CreateVertexBuffer(c.bytes, 0, c.fvf, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK) << c.name;
    float* v = nullptr;
    buffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    for (UINT i = 0; i < c.bytes / 4; ++i) v[i] = 1.f;
    buffer->Unlock();
    d->SetFVF(c.fvf);
    d->SetStreamSource(0, buffer.get(), 0, c.stride);
    const HRESULT hr = c.indexed ? d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1)
                                 : d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    EXPECT_EQ(hr, c.expected) << c.name;
  }
}

// Pre-transformed vertices whose 1/w is 1 go to GL as they are; others are made homogeneous
// first. Both give the same picture of the same screen positions, from a buffer and from the
// caller's memory.
TEST_F(D3D9DrawState, PreTransformedVerticesDrawAlikeWhateverTheirW) {
  struct ScreenVertex {
    float x, y, z, rhw;
    DWORD color;
  };
  auto quad = [](float rhw) {
    std::vector<ScreenVertex> v = {{8, 8, 0.5f, rhw, 0xffff0000},
                                   {56, 8, 0.5f, rhw, 0xff00ff00},
                                   {8, 56, 0.5f, rhw, 0xff0000ff},
                                   {56, 56, 0.5f, rhw, 0xffffffff}};
    return v;
  };
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetTexture(0, nullptr);
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  std::vector<std::vector<DWORD>> pictures;
  for (float rhw : {1.f, 0.25f}) {
    const std::vector<ScreenVertex> v = quad(rhw);
    ComPtr<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(d->CreateVertexBuffer(sizeof(ScreenVertex) * 4, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* p = nullptr;
    buffer->Lock(0, 0, &p, 0);
    std::memcpy(p, v.data(), sizeof(ScreenVertex) * 4);
    buffer->Unlock();
    d->SetStreamSource(0, buffer.get(), 0, sizeof(ScreenVertex));
    d->SetIndices(ib.get());  // a draw from the caller's memory unbinds them
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ASSERT_EQ(DrawQuad(), D3D_OK) << rhw;
    pictures.push_back(ReadPixels(d));
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    ASSERT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kQuadIndices, D3DFMT_INDEX16, v.data(),
                                        sizeof(ScreenVertex)),
              D3D_OK)
        << rhw;
    pictures.push_back(ReadPixels(d));
  }
  EXPECT_EQ(PixelAt(pictures[0], kSize, 4, 4), 0xff000000u);
  EXPECT_GE(Red(PixelAt(pictures[0], kSize, 9, 9)), 0xe0);  // near the red corner
  EXPECT_LE(Green(PixelAt(pictures[0], kSize, 9, 9)), 0x20);
  for (size_t i = 1; i < pictures.size(); ++i) {
    size_t off = 0;
    for (size_t p = 0; p < pictures[0].size(); ++p) {
      int diff = 0;
      for (int shift : {16, 8, 0})
        diff = std::max(diff, std::abs(static_cast<int>((pictures[0][p] >> shift) & 255) -
                                       static_cast<int>((pictures[i][p] >> shift) & 255)));
      off += diff > 1;
    }
    EXPECT_EQ(off, 0u) << "picture " << i;
  }
}

// ---- State sent only when it changed

TEST_F(D3D9DrawState, RunOfDrawsWithTheSameStateSendsTheWorldMatrixAlone) {
  ASSERT_EQ(DrawQuad(), D3D_OK);
  const D3D9GlCounters first = Counters();
  EXPECT_EQ(first.MaterialSends, 1u);
  EXPECT_EQ(first.LightSends, 1u);
  EXPECT_EQ(first.StageSends, 1u);
  EXPECT_EQ(first.ProjectionSends, 1u);
  EXPECT_EQ(first.ArraySends, 1u);
  D3D9ResetGlCounters(d);
  const D3DMATRIX identity = IdentityMatrix();
  for (int i = 0; i < 50; ++i) {
    // What an engine sends again for every object changes nothing.
    d->SetMaterial(&material);
    d->SetTexture(0, white.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    d->SetTransform(D3DTS_TEXTURE0, &identity);
    d->SetTransform(D3DTS_VIEW, &identity);
    d->SetFVF(kLitTexFvf);
    d->SetStreamSource(0, vb.get(), 0, sizeof(LitTexVertex));
    d->SetIndices(ib.get());
    const D3DMATRIX world = Placed(0.1f, -0.9f + 0.036f * static_cast<float>(i), 0.f);
    d->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(DrawQuad(), D3D_OK);
  }
  const D3D9GlCounters run = Counters();
  EXPECT_EQ(run.Draws, 50u);
  EXPECT_EQ(run.ModelviewSends, 50u);
  EXPECT_EQ(run.MaterialSends, 0u);
  EXPECT_EQ(run.LightSends, 0u);
  EXPECT_EQ(run.StageSends, 0u);
  EXPECT_EQ(run.TextureMatrixSends, 0u);
  EXPECT_EQ(run.ProjectionSends, 0u);
  EXPECT_EQ(run.ArraySends, 0u);
  EXPECT_EQ(run.IndexScans, 0u);
  EXPECT_EQ(run.BufferUploads, 0u);
}

// Each change made between two draws shows in the second. Every case starts from the white
// quad over a black target; "before" runs before the first draw.
TEST_F(D3D9DrawState, StateChangedBetweenDrawsReachesTheNextDraw) {
  ComPtr<IDirect3DTexture9> tex;  // a texture a case makes on its device
  struct Case {
    const char* name;
    std::function<void()> before, change;
    UINT x, y;
    DWORD expected;  // 0xRRGGBB, each channel within 3
  };
  const Case cases[] = {
      {"material", [] {}, [&] {
         D3DMATERIAL9 m = material;
         m.Diffuse = Rgb(1, 0, 0);
         d->SetMaterial(&m);
       }, 32, 32, 0xff0000},
      {"light colour", [] {}, [&] {
         D3DLIGHT9 l = light;
         l.Diffuse = Rgb(0, 1, 0);
         d->SetLight(0, &l);
       }, 32, 32, 0x00ff00},
      {"light off, ambient", [] {}, [&] {
         D3DMATERIAL9 m = material;
         m.Ambient = Rgb(1, 1, 1);
         d->SetMaterial(&m);
         d->LightEnable(0, FALSE);
         d->SetRenderState(D3DRS_AMBIENT, 0xff404040);
       }, 32, 32, 0x404040},
      {"view moves the light with it", [] {}, [&] {
         // Lights are placed through the view: mirrored along z with the quad, the light
         // still meets it from the front (a light left where the old view put it would not).
         D3DMATRIX view = IdentityMatrix();
         view._33 = -1.f;
         view._43 = 1.f;
         d->SetTransform(D3DTS_VIEW, &view);
       }, 32, 32, 0xffffff},
      {"texture", [] {}, [&] {
         tex.p = MakeTexture({0xff0000ff});
         d->SetTexture(0, tex.get());
       }, 32, 32, 0x0000ff},
      {"stage operation", [] {}, [&] {
         d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xff00ff00);
         d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
         d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
       }, 32, 32, 0x00ff00},
      {"texture factor alone", [&] {
         d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xffff0000);
         d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
         d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
       }, [&] { d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xff0000ff); }, 32, 32, 0x0000ff},
      {"texture matrix", [&] {
         tex.p = MakeTexture({0xffff0000, 0xff00ff00});
         d->SetTexture(0, tex.get());
         d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
         d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
       }, [&] {
         D3DMATRIX shift = IdentityMatrix();
         shift._31 = 0.5f;  // u moves by half the texture (Direct3D's third row for 2D coordinates)
         d->SetTransform(D3DTS_TEXTURE0, &shift);
       }, 8, 32, 0x00ff00},
      {"world", [] {}, [&] {
         const D3DMATRIX world = Placed(0.5f, 0.5f, 0.5f);
         d->SetTransform(D3DTS_WORLD, &world);
       }, 16, 48, 0x000000},
      {"projection", [] {}, [&] {
         const D3DMATRIX half = Placed(0.5f, 0.f, 0.f);
         d->SetTransform(D3DTS_PROJECTION, &half);
       }, 4, 4, 0x000000},
      {"viewport", [] {}, [&] {
         const D3DVIEWPORT9 left = {0, 0, kSize / 2, kSize, 0.f, 1.f};
         d->SetViewport(&left);
       }, 48, 32, 0x000000},
      {"fog", [] {}, [&] {
         d->SetRenderState(D3DRS_FOGENABLE, TRUE);
         d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
         d->SetRenderState(D3DRS_FOGCOLOR, 0xffff0000);
         d->SetRenderState(D3DRS_FOGSTART, AsDword(0.f));
         d->SetRenderState(D3DRS_FOGEND, AsDword(1.f));
       }, 32, 32, 0xff8080},
      {"blending", [] {}, [&] {
         D3DMATERIAL9 m = material;
         m.Diffuse = Rgb(1, 1, 1, 0.5f);
         d->SetMaterial(&m);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
       }, 32, 32, 0x808080},
  };
  for (const Case& c : cases) {
    tex.reset();
    Fresh();
    c.before();
    ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
    c.change();
    ASSERT_EQ(DrawQuad(), D3D_OK) << c.name;
    const DWORD got = Pixel(c.x, c.y);
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((c.expected >> shift) & 255), 3)
          << c.name << ": got " << std::hex << got;
  }
}

// Lit vertex colours write GL's material while colour material is on: a lit draw without
// vertex colours that follows must show the device's material again, unchanged as it is.
TEST_F(D3D9DrawState, MaterialShowsAgainAfterADrawOfVertexColours) {
  material.Diffuse = Rgb(1, 0, 0);
  d->SetMaterial(&material);
  d->SetTexture(0, nullptr);
  const LitColorVertex green[3] = {{-1, 1, 0.5f, 0, 0, -1, 0xff00ff00},
                                   {1, 1, 0.5f, 0, 0, -1, 0xff00ff00},
                                   {-1, -1, 0.5f, 0, 0, -1, 0xff00ff00}};
  d->SetFVF(kLitColorFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, green, sizeof(LitColorVertex)), D3D_OK);
  EXPECT_EQ(Pixel(8, 8), 0x00ff00u);  // diffuse from the vertex colour
  d->SetFVF(kLitTexFvf);
  d->SetStreamSource(0, vb.get(), 0, sizeof(LitTexVertex));
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Pixel(8, 8), 0xff0000u);
  EXPECT_EQ(Pixel(56, 56), 0xff0000u);
}

// Specular light is added after texturing when it is switched on, and not at all when it is off,
// from draw to draw: a black texture leaves the specular colour alone.
TEST_F(D3D9DrawState, SpecularSwitchReachesEachDraw) {
  ComPtr<IDirect3DTexture9> black(MakeTexture({0xff000000}));
  d->SetTexture(0, black.get());
  material.Diffuse = Rgb(0, 0, 0);
  material.Specular = Rgb(1, 1, 1);
  material.Power = 1.f;
  d->SetMaterial(&material);
  light.Specular = Rgb(1, 1, 1);
  d->SetLight(0, &light);
  for (BOOL on : {TRUE, FALSE, TRUE, FALSE}) {
    d->SetRenderState(D3DRS_SPECULARENABLE, on);
    ASSERT_EQ(DrawQuad(), D3D_OK);
    const DWORD c = Pixel(32, 32);
    if (on) {
      EXPECT_GE(Red(c), 150) << std::hex << c;
      EXPECT_EQ(Red(c), Blue(c));
    } else {
      EXPECT_EQ(c, 0u);
    }
  }
}

TEST_F(D3D9DrawState, AppliedStateBlockReachesTheNextDraw) {
  ComPtr<IDirect3DStateBlock9> block;
  ASSERT_EQ(d->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  D3DMATERIAL9 blue = material;
  blue.Diffuse = Rgb(0, 0, 1);
  d->SetMaterial(&blue);
  const D3DMATRIX aside = Placed(0.5f, 0.5f, 0.5f);
  d->SetTransform(D3DTS_WORLD, &aside);
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Pixel(48, 16), 0x0000ffu);
  EXPECT_EQ(Pixel(16, 48), 0u);
  ASSERT_EQ(block->Apply(), D3D_OK);
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Pixel(16, 48), 0xffffffu);  // white material, whole target again
}

// GL hands out a released name again: what the device believes bound must not keep it.
TEST_F(D3D9DrawState, NamesOfReleasedTexturesAndBuffersNameTheirNewOwners) {
  {
    ComPtr<IDirect3DTexture9> red(MakeTexture({0xffff0000}));
    d->SetTexture(0, red.get());
    ASSERT_EQ(DrawQuad(), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0xff0000u);
    d->SetTexture(0, nullptr);
  }
  ComPtr<IDirect3DTexture9> green(MakeTexture({0xff00ff00}));
  d->SetTexture(0, green.get());
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Pixel(32, 32), 0x00ff00u);

  // The same for a vertex buffer drawn with the same layout and offset.
  d->SetStreamSource(0, nullptr, 0, 0);
  vb.reset();
  vb.p = MakeVertexBuffer(0);
  LitTexVertex* v = nullptr;
  vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
  for (int i = 0; i < 4; ++i) v[i].x = v[i].x * 0.5f - 0.5f;  // the left half
  vb->Unlock();
  d->SetStreamSource(0, vb.get(), 0, sizeof(LitTexVertex));
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.f, 0);
  ASSERT_EQ(DrawQuad(), D3D_OK);
  EXPECT_EQ(Pixel(16, 32), 0x00ff00u);
  EXPECT_EQ(Pixel(48, 32), 0u);
}

// Devices share one GL context: each draws with its own states when they take turns, also
// after one of them went (which puts GL's initial states back).
TEST(D3D9SharedContext, DevicesTakingTurnsDrawWithTheirOwnStates) {
  TestDevice a, b;
  ASSERT_TRUE(MakeDevice(a, 32, 32));
  ASSERT_TRUE(MakeDevice(b, 32, 32));
  struct ColorVertex {
    float x, y, z;
    DWORD color;
  };
  const ColorVertex quad[4] = {{-1, 1, 0.5f, 0xff00ff00}, {1, 1, 0.5f, 0xff00ff00},
                               {-1, -1, 0.5f, 0xff00ff00}, {1, -1, 0.5f, 0xff00ff00}};
  auto draw = [&](IDirect3DDevice9* dev) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff0000ff, 1.f, 0);
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    return dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
  };
  // a: unlit vertex colour, opaque. b: lit, no light, so black; blended half over blue.
  a.device->SetRenderState(D3DRS_LIGHTING, FALSE);
  b.device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  b.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA);
  b.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(draw(a.device.get()), D3D_OK);
    ASSERT_EQ(draw(b.device.get()), D3D_OK);
    ASSERT_EQ(draw(a.device.get()), D3D_OK);
    EXPECT_EQ(PixelAt(ReadPixels(a.device.get()), 32, 16, 16), 0xff00ff00u) << round;
    EXPECT_EQ(PixelAt(ReadPixels(b.device.get()), 32, 16, 16), 0xff0000ffu) << round;
  }
  TestDevice c;
  ASSERT_TRUE(MakeDevice(c, 32, 32));
  ASSERT_EQ(draw(c.device.get()), D3D_OK);
  c.device.reset();
  c.d3d.reset();
  ASSERT_EQ(draw(a.device.get()), D3D_OK);
  EXPECT_EQ(PixelAt(ReadPixels(a.device.get()), 32, 16, 16), 0xff00ff00u);
}

// Plain GL code that draws in the shared context tells the devices so: the next draw sends
// every state again, whatever the plain code left behind.
TEST(D3D9SharedContext, DeviceDrawsWithItsOwnStatesAfterPlainGlWasToldOf) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 32, 32));
  IDirect3DDevice9* d = t.device.get();
  struct ColorVertex {
    float x, y, z;
    DWORD color;
  };
  const ColorVertex quad[4] = {{-1, 1, 0.5f, 0xff00ff00}, {1, 1, 0.5f, 0xff00ff00},
                               {-1, -1, 0.5f, 0xff00ff00}, {1, -1, 0.5f, 0xff00ff00}};
  auto draw = [&] {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff0000ff, 1.f, 0);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
    return PixelAt(ReadPixels(d), 32, 16, 16);
  };
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  ASSERT_EQ(draw(), 0xff00ff00u);
  // Plain GL: blending that keeps the target, and a model-view matrix that collapses everything.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(0.f, 0.f, 0.f);
  D3D9ForgetGlState();
  EXPECT_EQ(draw(), 0xff00ff00u);
}

}  // namespace
