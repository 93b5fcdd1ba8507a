// The OpenGL back end's object classes: reference counting shared by every interface, and the
// surfaces, textures, buffers, vertex declarations and state blocks that GlDevice creates.
// Internal to platform/d3d9; callers see only the interfaces of d3d9.h.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/depth_clear_tracker.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/scratch_pages.h"
#include "platform/d3d9/target_copy_tracker.h"

class GlDevice;

void D3D9CountObject(int delta);

// A number given to no other object of the process: tells an object from one made later at the
// same address.
uint64_t GlNextObjectSerial();

// Reference counting in two parts: external references (AddRef/Release of the caller) and
// internal ones held by device bindings and state blocks. The object is deleted when both are
// zero. Only external references keep a default-pool resource "alive" for Reset.
class GlIntRefTarget {
 public:
  virtual ~GlIntRefTarget() = default;
  virtual void AddIntRef() = 0;
  virtual void ReleaseIntRef() = 0;
};

template <class Interface>
class GlRefCounted : public Interface, public GlIntRefTarget {
 public:
  GlRefCounted() { D3D9CountObject(1); }
  ~GlRefCounted() override { D3D9CountObject(-1); }
  HRESULT QueryInterface(REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    if (riid == IID_IUnknown || MatchesInterface(riid)) {
      *ppvObj = this;
      AddRef();
      return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override {
    if (m_nRef++ == 0) OnFirstExternalRef();
    return m_nRef;
  }
  ULONG Release() override {
    if (m_nRef == 0) return 0;
    ULONG n = --m_nRef;
    if (n == 0) {
      ++m_nIntRef;  // keeps the object alive while the hook releases what it holds
      OnLastExternalRelease();
      ReleaseIntRef();
    }
    return n;
  }
  void AddIntRef() override { ++m_nIntRef; }
  void ReleaseIntRef() override {
    if (m_nIntRef > 0 && --m_nIntRef == 0 && m_nRef == 0 && !m_bOwnedByContainer) delete this;
  }
  ULONG ExternalRefs() const { return m_nRef; }
  void SetExternalRefs(ULONG n) { m_nRef = n; }
  void SetOwnedByContainer(bool b) { m_bOwnedByContainer = b; }

 protected:
  virtual bool MatchesInterface(REFIID) { return false; }
  virtual void OnFirstExternalRef() {}
  virtual void OnLastExternalRelease() {}
  ULONG m_nRef = 1;
  ULONG m_nIntRef = 0;
  bool m_bOwnedByContainer = false;
};

// A depth-stencil texture of one level (24-bit depth, 8-bit stencil) for depth surfaces and the
// repeat copy's depth: GL fills and copies parts of textures as plain memory. With bClearable
// (GL clears textures) it starts as zeros, so that a stencil never written holds 0.
GLuint GlCreateDepthStencilTexture(UINT width, UINT height, bool bClearable);

// Adds/drops an internal reference on any object of this back end (null is fine).
void GlIntAddRef(IUnknown* p);
void GlIntRelease(IUnknown* p);

class GlTextureBase;

// Where a surface's pixels live.
enum class GlSurfaceKind {
  Plain,         // CPU memory only (offscreen plain surfaces, system-memory texture levels)
  TextureLevel,  // CPU copy uploaded to a GL texture level (managed/default textures)
  RenderTarget,  // GL texture is the truth; CPU copy read back on lock (render targets, back buffer)
  DepthStencil   // GL renderbuffer; not lockable
};

class GlSurface final : public GlRefCounted<IDirect3DSurface9> {
 public:
  GlSurface(GlDevice* pDevice, GlSurfaceKind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage);
  ~GlSurface() override;

  // IDirect3DResource9
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  DWORD SetPriority(DWORD p) override { DWORD old = m_nPriority; m_nPriority = p; return old; }
  DWORD GetPriority() override { return m_nPriority; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  // IDirect3DSurface9
  HRESULT GetContainer(REFIID riid, void** ppContainer) override;
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;
  HRESULT GetDC(HDC* phdc) override;
  HRESULT ReleaseDC(HDC hdc) override;
  ULONG AddRef() override;
  ULONG Release() override;
  void AddIntRef() override;
  void ReleaseIntRef() override;

  // Back-end access.
  const D3DSURFACE_DESC& Desc() const { return m_Desc; }
  GlSurfaceKind Kind() const { return m_eKind; }
  bool IsLocked() const { return m_bLocked; }
  bool IsGpu() const { return m_eKind == GlSurfaceKind::RenderTarget || m_eKind == GlSurfaceKind::TextureLevel; }
  // GL storage: a texture (target, level) for colour, a depth-stencil texture for depth.
  GLuint m_nTexture = 0;
  GLenum m_nTarget = GL_TEXTURE_2D;
  GLint m_nLevel = 0;
  GLuint m_nDepthTexture = 0;
  bool m_bOwnsGl = false;           // deletes m_nTexture/m_nDepthTexture with itself
  IUnknown* m_pContainer = nullptr;  // the texture holding this level, or null
  GlTextureBase* m_pTextureBase = nullptr;
  bool m_bImplicit = false;  // the device's own back buffer or depth surface
  const uint64_t m_nSerial = GlNextObjectSerial();
  // Depth-stencil surfaces: where the depth may differ from its last clear value.
  DepthClearTracker& DepthTracker() { return m_DepthTracker; }
  // Depth-stencil surfaces: a count of the clears and draws that may have written the stencil.
  unsigned long StencilWrites() const { return m_nStencilWrites; }
  void NoteStencilWrite() { ++m_nStencilWrites; }
  // Render targets: GL's pixels inside rc may have changed (a draw, clear or copy into it).
  void NoteGlWrite(const RECT& rc) {
    m_CopyTracker.Write(rc);
    m_SentTracker.Write(rc);
  }
  bool m_bLockable = true;
  // A texture level whose pixels GL holds exactly as the CPU copy would (see GlHoldsExactly):
  // no CPU copy is kept; a lock reads the locked rows back from GL and its unlock sends them.
  bool m_bGlHeld = false;

  // Reads the whole surface, or a rectangle of it, as A8R8G8B8 rows, and writes a rectangle of
  // it back. decodedFrom names the format the pixels were decoded from, when they were: pixels of
  // the surface's own format need no rounding to it.
  void ReadArgb(std::vector<DWORD>& out);
  void ReadArgbRect(const RECT& rc, std::vector<DWORD>& out);
  void ReadArgbRect(const RECT& rc, DWORD* out);  // out: room for rc's pixels
  void WriteArgb(const RECT& rc, const DWORD* argb, UINT srcPitchPixels, D3DFORMAT decodedFrom = D3DFMT_UNKNOWN);
  // Plain surfaces of a 32-bit ARGB format with unpadded rows: reads the whole render target
  // straight into the CPU copy, giving the bytes that ReadArgb and WriteArgb give through a
  // screen-sized buffer. False (nothing done) for any other pair.
  bool ReadTargetInto(GlSurface* pTarget);
  // Uploads the CPU copy (TextureLevel) of a rectangle to GL.
  void UploadRect(const RECT& rc);
  // Sends a rectangle of the CPU copy into the bound GL texture level: as it is where GL takes
  // the format natively (returns null), else decoded through the device's conversion buffer
  // (returns the decoded rows, valid until the buffer's next use).
  const DWORD* SendRect(const RECT& rc);
  // The same from other rows of the surface's format: first is rc's first pixel, rows pitch apart.
  const DWORD* SendRectFrom(const RECT& rc, const BYTE* first, UINT pitch);
  BYTE* Memory();  // the CPU copy, allocated on first use (taken back from GL when lent)
  // A system-memory level whose bytes a GL-held level of the same size and format now holds
  // exactly (UpdateTexture's upload) frees its CPU copy: GL keeps the one copy. The bytes come
  // back from that level at the next use of the copy, and before that level changes or goes. A
  // level whose copy was used again after a loan keeps it from then on: a texture rewritten
  // frame after frame is not read back from GL each time.
  void LendBytesTo(GlSurface* pHolder);
  bool BytesLent() const { return m_pLentTo != nullptr; }
  // Plain surfaces: a GL texture (RGBA8, rows top first) of the decoded CPU copy, made at the
  // second copy of the same unchanged pixels and kept while they stay so: a picture copied to a
  // render target again and again (a fade's frozen screen) is decoded and sent once. 0 for other
  // kinds, while locked, or at a first copy.
  GLuint CopyTexture();
  // CopyTexture made now, at a first copy of the pixels too (0 where CopyTexture gives none).
  GLuint CopyTextureNow() {
    m_nCopiedWrites = m_nWrites;
    return CopyTexture();
  }
  void DropCopyTexture();
  // Plain surfaces: the count of changes to the CPU copy; another count is another picture.
  unsigned long Writes() const { return m_nWrites; }
  UINT Pitch() const { return m_nPitch; }
  // A colour clear of the whole render target: the CPU copy takes the colour as a read-back
  // would give it (at its next use), so the next lock needs none.
  void ClearShadow(D3DCOLOR colour);
  // At each present of the device: the working bytes of locks go back when the frame before
  // needed them no more (not while locked).
  void OnPresented() {
    if (!m_bLocked) m_LockSnapshot.OnPresent();
  }
  size_t LockScratchBytes() const { return m_LockSnapshot.Capacity(); }

 private:
  DepthClearTracker m_DepthTracker;
  unsigned long m_nStencilWrites = 0;
  TargetCopyTracker m_CopyTracker;  // where the CPU copy may differ from GL (top level only)
  // Where GL may hold other pixels than the copy's decoded: a read-back leaves what draws made
  // (finer than a 16-bit copy), only an unlock's upload puts the copy's own pixels there.
  TargetCopyTracker m_SentTracker;
  std::vector<RECT> m_StaleRects;   // reused by each lock
  // Reads a rectangle of a render target as A8R8G8B8 rows of its width (alpha 255 for a format
  // without it), or (GL_RGBA) as GL's RGBA bytes, alpha as GL holds it: an RGBA8 texture gives
  // those without a swizzle, which costs the software renderer more than the copy.
  void ReadTargetRect(const RECT& rc, DWORD* out, GLenum order = GL_BGRA);
  // Copies a rectangle of a render target into the CPU copy, at bits (its first pixel there).
  void ReadBackToMemory(const RECT& rc, BYTE* bits);
  // Brings the CPU copy inside rc up to GL's pixels: the top level reads back only the parts
  // its tracker holds stale, other levels (and block formats) all of rc.
  // bits: the CPU copy at rc's first pixel.
  void ReadBackStale(const RECT& rc, BYTE* bits);
  // A render target's CPU copy as a shadow of GL: within m_ShadowRect it holds GL's pixels for
  // as long as the device's target-write count stays at m_nShadowWrites. A lock inside it reads
  // nothing back; a draw, clear or blit in between makes the next lock read back again.
  bool ShadowHolds(const RECT& rc) const;
  // The rectangles inside rc (the lock's) to send: the cells whose bytes differ from the lock's
  // snapshot, and those where GL may not hold the copy's pixels.
  void ChangedRects(const RECT& rc, std::vector<RECT>* pOut);
  void KeepShadow(const RECT& rc);
  // GL may hold other pixels than the copy's decoded in all of rc (StaleRects' rectangles do
  // not overlap: their areas add up to rc's).
  bool SentStaleCovers(const RECT& rc);
  GlDevice* m_pDevice;
  GlSurfaceKind m_eKind;
  D3DSURFACE_DESC m_Desc{};
  DWORD m_nPriority = 0;
  std::vector<BYTE> m_Mem;
  GlSurface* m_pLentTo = nullptr;   // the GL-held level holding this level's bytes
  GlSurface* m_pHeldFor = nullptr;  // the system-memory level whose bytes this one holds
  bool m_bKeepsCopy = false;        // lends no more (its copy was used again after a loan)
  // The lender's CPU copy made again from the holder's GL level; both links cleared. cpuUse: a
  // use of the copy itself (not the holder's change or release).
  void TakeBytesBack(bool cpuUse);
  // A holder about to change or go: its lender takes its bytes back first.
  void ReturnHeldBytes() {
    if (m_pHeldFor) m_pHeldFor->TakeBytesBack(false);
  }
  std::vector<BYTE> m_LockRows;  // GL-held levels: the locked rows, at the surface's pitch, while locked
  // GL-held levels: sends rc of rows (first: rc's first pixel) to GL, as an unlock does.
  void UploadHeldRect(const RECT& rc, const BYTE* first, UINT pitch);
  UINT m_nPitch = 0;
  bool m_bLocked = false;
  RECT m_LockRect{};
  DWORD m_nLockFlags = 0;
  bool m_bLockSynced = false;  // the locked rectangle held GL's pixels when locked
  // A lock the caller may write: the locked bytes as GL held them, and the device's target-write
  // count then.
  bool m_bLockSnapshot = false;
  // The snapshot's bytes: kept while the frames' locks need them, given back at a present
  // (OnPresented) after a frame that did not.
  FrameScratch m_LockSnapshot;
  BYTE* m_pLockSnapshot = nullptr;
  unsigned long m_nLockWrites = 0;
  RECT m_ShadowRect{};
  unsigned long m_nShadowWrites = 0;
  // A whole clear's colour that the CPU copy has yet to take: Memory() fills it in first.
  bool m_bShadowFillPending = false;
  D3DCOLOR m_nShadowFillColour = 0;
  void FillShadow();
  HDC m_hDC = nullptr;
  unsigned long m_nWrites = 0;  // plain surfaces: a count of changes to the CPU copy
  unsigned long m_nCopiedWrites = ~0ul;  // m_nWrites at the last CopyTexture call
  GLuint m_nCopyTexture = 0;
  unsigned long m_nCopyTextureWrites = ~0ul;  // m_nWrites when m_nCopyTexture was filled
};

// What texture objects share: GL name and target, per-level surfaces, sampler values applied.
class GlTextureBase {
 public:
  virtual ~GlTextureBase() = default;
  GLuint m_nTexture = 0;
  GLenum m_nTarget = GL_TEXTURE_2D;
  UINT m_nLevels = 1;
  D3DFORMAT m_Format = D3DFMT_UNKNOWN;
  D3DPOOL m_Pool = D3DPOOL_MANAGED;
  DWORD m_nUsage = 0;
  bool m_bRenderTarget = false;
  bool m_bAutoGen = false;
  bool m_bGpuNewer = false;  // rendered into since the last read-back
  DWORD m_AppliedSampler[D3D9_SAMP_COUNT] = {};
  bool m_bSamplerApplied = false;
  bool m_bAppliedMagnifiedOnly = false;  // applied without the mip filter (a draw that shrinks nothing)
  std::vector<std::unique_ptr<GlSurface>> m_Surfaces;  // level-major; faces of a cube: face * levels + level
  void GenerateMips();
  // What GL samples: the texture's serial, and a count of the uploads and mip generations that
  // changed its levels since it was made (render targets change by drawing, uncounted).
  const uint64_t m_nSerial = GlNextObjectSerial();
  unsigned long m_nContent = 0;
  // A level's texels are sent to GL: the checks of its contents are made again.
  void NoteUpload() {
    ++m_nContent;
    m_nOpaque = m_nUniform = -1;
    m_UniformRects.clear();
    m_bPartKnown = false;
  }
  // Every texel GL samples has alpha 255: read from the levels' copies once per upload (an
  // upload forgets the answer). False for render targets, compressed formats and while a level
  // is locked, whose copies need not be GL's pixels.
  bool AlphaIsOpaque();
  int m_nOpaque = -1;  // -1 not known
  // Every texel GL samples holds one colour (ARGB, as GL holds it) whose channels are each 0
  // or 255: read from the levels' copies once per upload, as AlphaIsOpaque is. False for the
  // same textures as there.
  bool UniformColor(DWORD* pArgb);
  int m_nUniform = -1;  // -1 not known
  DWORD m_dwUniform = 0;
  // All texels of rc in level 0 hold one colour (ARGB, as GL holds it), whatever its channels.
  // Answers are kept until the next upload (a few rectangles: draws of a skin read the same
  // parts of it frame after frame). False for the same textures as UniformColor.
  bool UniformColorIn(const RECT& rc, DWORD* pArgb);
  // Level 0's copy holds GL's texels, so that UniformColorIn and UniformPartAround may read it.
  bool BaseLevelReadable() const;
  // The largest rectangle of level 0 inside `within` that holds the colour of its middle texel,
  // grown from that texel a row or column at a time while the next one holds it too. Kept until
  // the next upload, for the last `within` asked. False for the textures UniformColorIn refuses,
  // and for more texels than a small skin's.
  bool UniformPartAround(const RECT& within, RECT* pPart);
  RECT m_PartWithin{}, m_Part{};
  bool m_bPartKnown = false;
  struct UniformRect {
    RECT rc;
    bool uniform;
    DWORD argb;
  };
  std::vector<UniformRect> m_UniformRects;
  size_t m_nNextUniformRect = 0;  // the answer the next new one replaces once the list is full
};

class GlTexture final : public GlRefCounted<IDirect3DTexture9>, public GlTextureBase {
 public:
  GlTexture(GlDevice* pDevice, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~GlTexture() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD SetLOD(DWORD LODNew) override { DWORD o = m_nLod; m_nLod = LODNew; return o; }
  DWORD GetLOD() override { return m_nLod; }
  DWORD GetLevelCount() override { return m_nLevels; }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return D3D_OK; }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
  void GenerateMipSubLevels() override;
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect(UINT Level) override;
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
  bool Valid() const { return m_bValid; }

 protected:
  bool MatchesInterface(REFIID riid) override;
  void OnLastExternalRelease() override;

 private:
  GlDevice* m_pDevice;
  DWORD m_nLod = 0;
  bool m_bValid = false;
};

class GlCubeTexture final : public GlRefCounted<IDirect3DCubeTexture9>, public GlTextureBase {
 public:
  GlCubeTexture(GlDevice* pDevice, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~GlCubeTexture() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD SetLOD(DWORD LODNew) override { DWORD o = m_nLod; m_nLod = LODNew; return o; }
  DWORD GetLOD() override { return m_nLod; }
  DWORD GetLevelCount() override { return m_nLevels; }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return D3D_OK; }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
  void GenerateMipSubLevels() override;
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                   DWORD Flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }
  bool Valid() const { return m_bValid; }

 protected:
  bool MatchesInterface(REFIID riid) override;
  void OnLastExternalRelease() override;

 private:
  GlDevice* m_pDevice;
  DWORD m_nLod = 0;
  bool m_bValid = false;
};

// Vertex and index buffers: a CPU copy (what Lock hands out, and what draws validate against)
// and a GL buffer object. The GL storage is made at the first upload, from the whole copy;
// later unlocks copy only the locked range into it in place, unless a draw may still read the
// storage: writing into it would make GL finish every draw queued first. The storage is then
// orphaned (new storage from the whole copy) when the lock covers the whole buffer or the
// buffer is small; so it is by a discarding lock of a dynamic buffer, drawn or not. Read-only
// locks upload nothing.
// An unlock that wrote back the bytes GL already holds uploads nothing: a small lock of a buffer
// with storage keeps a copy of the locked bytes as they were, to compare at the unlock.
// m_nGeneration counts changes of the contents, for caches kept per buffer.
class GlBufferData {
 public:
  std::vector<BYTE> m_Data;
  GLuint m_nBuffer = 0;
  unsigned m_nGeneration = 0;
  void Create(GlDevice* pDevice, UINT size, DWORD usage);
  void Destroy();
  HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags);
  HRESULT Unlock();
  // Brings the GL buffer up to the copy before a draw: makes the storage of a buffer never
  // unlocked, and uploads what a lock still open has written so far.
  void SyncForDraw() {
    if (!m_bStorage || (m_bLocked && m_bLockWrites)) Upload();
    m_bDrawn = true;
  }
  // Draws the device keeps back that read this buffer: a lock that writes sends them first.
  unsigned m_nDeferredUses = 0;
  // A lock that may write is open: a draw now reads the bytes written so far, which the caller
  // may change again before the unlock.
  bool WritesOpen() const { return m_bLocked && m_bLockWrites; }
  // Buffers up to this size get new storage rather than a write into storage a draw may read.
  static constexpr size_t kOrphanBytes = 64 * 1024;
  // Locks up to this size keep the bytes they replace, so that an unchanged write-back is seen.
  static constexpr size_t kUnchangedCheckBytes = 4096;

 private:
  void Upload();
  GlDevice* m_pOwner = nullptr;
  bool m_bDynamic = false;
  bool m_bStorage = false;  // GL storage made
  UINT m_nLockOffset = 0;
  UINT m_nLockSize = 0;
  bool m_bLocked = false;
  bool m_bLockWrites = false;   // a lock of the open ones may write
  bool m_bLockDiscard = false;  // a lock of the open ones discards the contents
  bool m_bDrawn = false;        // drawn from since the last upload
  // The open lock's range as GL holds it (see kUnchangedCheckBytes); false when not kept.
  bool m_bLockKept = false;
  std::vector<BYTE> m_LockKept;
};

class GlVertexBuffer final : public GlRefCounted<IDirect3DVertexBuffer9>, public GlBufferData {
 public:
  GlVertexBuffer(GlDevice* pDevice, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~GlVertexBuffer() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    return GlBufferData::Lock(OffsetToLock, SizeToLock, ppbData, Flags);
  }
  HRESULT Unlock() override { return GlBufferData::Unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;
  // Whether every vertex slot from offset on (stride apart) holds a pre-transformed position
  // whose 1/w is 1; read once per change of the contents for the last layout asked about.
  bool RhwIsOne(UINT offset, UINT stride, int positionOffset);

 protected:
  bool MatchesInterface(REFIID riid) override;
  void OnLastExternalRelease() override;

 private:
  GlDevice* m_pDevice;
  D3DVERTEXBUFFER_DESC m_Desc{};
  struct RhwAnswer {
    unsigned Generation;
    UINT Offset, Stride;
    int PositionOffset;
    bool One;
  };
  RhwAnswer m_Rhw{~0u, 0, 0, 0, false};
};

class GlIndexBuffer final : public GlRefCounted<IDirect3DIndexBuffer9>, public GlBufferData {
 public:
  GlIndexBuffer(GlDevice* pDevice, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~GlIndexBuffer() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    return GlBufferData::Lock(OffsetToLock, SizeToLock, ppbData, Flags);
  }
  HRESULT Unlock() override { return GlBufferData::Unlock(); }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;
  D3DFORMAT Format() const { return m_Desc.Format; }
  // The smallest and largest index among count indices from first (which must lie inside the
  // buffer). Read from the copy once per change of the contents and kept for the ranges drawn
  // since, so that drawing unchanged indices again reads none of them.
  void IndexRange(UINT first, UINT count, UINT* pMin, UINT* pMax);

 protected:
  bool MatchesInterface(REFIID riid) override;
  void OnLastExternalRelease() override;

 private:
  struct KnownRange {
    UINT First, Count, Min, Max;
  };
  static constexpr size_t kKnownRanges = 32;
  GlDevice* m_pDevice;
  D3DINDEXBUFFER_DESC m_Desc{};
  std::vector<KnownRange> m_Ranges;  // of the contents of generation m_nRangesGeneration
  unsigned m_nRangesGeneration = 0;
  size_t m_nNextRange = 0;  // the entry replaced next once the list is full
};

class GlVertexDeclaration final : public GlRefCounted<IDirect3DVertexDeclaration9> {
 public:
  GlVertexDeclaration(GlDevice* pDevice, const D3DVERTEXELEMENT9* pElements);
  ~GlVertexDeclaration() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;
  std::vector<D3DVERTEXELEMENT9> m_Elements;  // without the end marker
  const uint64_t m_nSerial = GlNextObjectSerial();

 private:
  GlDevice* m_pDevice;
};

// Every state the device keeps, as Direct3D values.
struct GlLightSlot {
  D3DLIGHT9 Light{};
  bool bEnabled = false;
};
struct GlStreamSource {
  IDirect3DVertexBuffer9* pBuffer = nullptr;
  UINT nOffset = 0;
  UINT nStride = 0;
};
constexpr int kGlMaxStages = 8;
constexpr int kGlMaxSamplers = 16;
constexpr int kGlMaxStreams = 4;
constexpr int kGlTransformCount = 11;  // world, view, projection, texture 0-7
int GlTransformSlot(D3DTRANSFORMSTATETYPE t);  // -1 for a transform not kept

struct GlDeviceState {
  DWORD rs[D3D9_RENDERSTATE_COUNT] = {};
  DWORD tss[kGlMaxStages][D3D9_TSS_COUNT] = {};
  DWORD samp[kGlMaxSamplers][D3D9_SAMP_COUNT] = {};
  D3DMATRIX transforms[kGlTransformCount] = {};
  D3DMATERIAL9 material{};
  std::map<DWORD, GlLightSlot> lights;
  IDirect3DBaseTexture9* textures[kGlMaxSamplers] = {};
  DWORD fvf = 0;
  IDirect3DVertexDeclaration9* decl = nullptr;
  GlStreamSource streams[kGlMaxStreams];
  IDirect3DIndexBuffer9* indices = nullptr;
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
};

// Which parts of GlDeviceState a state block holds.
struct GlStateMask {
  std::bitset<D3D9_RENDERSTATE_COUNT> rs;
  std::bitset<kGlMaxStages * D3D9_TSS_COUNT> tss;
  std::bitset<kGlMaxSamplers * D3D9_SAMP_COUNT> samp;
  std::bitset<kGlTransformCount> transforms;
  std::bitset<kGlMaxSamplers> textures;
  std::bitset<kGlMaxStreams> streams;
  bool material = false, lights = false, vertexFormat = false, indices = false, viewport = false, scissor = false;
  void SetAll();
};

class GlStateBlock final : public GlRefCounted<IDirect3DStateBlock9> {
 public:
  GlStateBlock(GlDevice* pDevice, const GlStateMask& mask);
  ~GlStateBlock() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  HRESULT Capture() override;
  HRESULT Apply() override;
  GlStateMask m_Mask;
  GlDeviceState m_State;  // holds internal references to its textures and buffers

 protected:
  void OnLastExternalRelease() override;

 private:
  GlDevice* m_pDevice;
};

// The interfaces a device is handed, as this back end's classes (null for an object of
// another kind). Draws and state changes make these casts for every object, so each class is
// recognised by its exact type (one compare of type information) rather than by dynamic_cast,
// which walks the class tree.
inline GlVertexBuffer* GlAsVertexBuffer(IDirect3DVertexBuffer9* p) {
  return p && typeid(*p) == typeid(GlVertexBuffer) ? static_cast<GlVertexBuffer*>(p) : nullptr;
}
inline GlIndexBuffer* GlAsIndexBuffer(IDirect3DIndexBuffer9* p) {
  return p && typeid(*p) == typeid(GlIndexBuffer) ? static_cast<GlIndexBuffer*>(p) : nullptr;
}
inline GlTextureBase* GlAsTextureBase(IDirect3DBaseTexture9* p) {
  if (!p) return nullptr;
  const std::type_info& type = typeid(*p);
  if (type == typeid(GlTexture)) return static_cast<GlTexture*>(p);
  if (type == typeid(GlCubeTexture)) return static_cast<GlCubeTexture*>(p);
  return nullptr;
}

// Copies the masked parts of one state into another, moving internal references.
void GlCopyState(const GlStateMask& mask, const GlDeviceState& from, GlDeviceState& to);
void GlReleaseStateRefs(GlDeviceState& s);
