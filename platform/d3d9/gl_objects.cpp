/*
 * Direct3D 9 surfaces, textures, buffers, vertex declarations and state blocks are kept here on
 * top of OpenGL objects. A surface's pixels live in a CPU copy, in a GL texture or in both, and
 * the read, write and lock paths first work out which side is current. LockRect hands out CPU
 * bytes and UnlockRect sends them to GL, with write counts and trackers cutting transfers to the
 * parts that differ. Surface reads and writes flush the device's deferred work first, so that
 * kept-back draws see the contents they were issued against. Lifetime rests on two counts, outside
 * COM references and internal ones taken by bindings, and texture levels pass both on to their
 * texture.
 */
#include "platform/d3d9/gl_objects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/pixel_format.h"

namespace {

std::atomic<LONG> g_nLiveObjects{0};

// Binds a texture on unit 0 for an upload and restores the previous binding afterwards.
class TexBindScope {
 public:
  // The active unit is read before the switch to unit 0 and the old binding after it, so that the
  // two saved values are the ones the destructor has to put back.
  TexBindScope(GLenum target, GLuint texture) {
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_nOldUnit);
    glActiveTexture(GL_TEXTURE0);
    // A single cube face can be uploaded to but not bound. The six face enums are consecutive, so
    // the range test turns for example GL_TEXTURE_CUBE_MAP_NEGATIVE_Y into GL_TEXTURE_CUBE_MAP.
    // Other targets are bound as given.
    m_nBindTarget = (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
                        ? GL_TEXTURE_CUBE_MAP
                        : target;
    // Whatever is not a cube map is looked up as a 2D binding, so the scope works for 2D and cube
    // targets only.
    glGetIntegerv(m_nBindTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &m_nOld);
    glBindTexture(m_nBindTarget, texture);
  }
  ~TexBindScope() {
    // The old texture goes back while unit 0 is still active. Restoring the unit first would bind
    // it on the wrong unit.
    glBindTexture(m_nBindTarget, static_cast<GLuint>(m_nOld));
    glActiveTexture(static_cast<GLenum>(m_nOldUnit));
  }

 private:
  GLenum m_nBindTarget;
  GLint m_nOld = 0;
  GLint m_nOldUnit = GL_TEXTURE0;
};

// The default answer is DXT5, also for formats that are not compressed at all, so callers test
// FormatIsCompressed first.
GLenum CompressedGlFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case D3DFMT_DXT2: case D3DFMT_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  }
}

// DXT2 and DXT4 hold premultiplied colour, which GL has no compressed format for.
bool UploadsCompressed(GlDevice* pDevice, D3DFORMAT f) {
  // AllocateLevel and UploadRect both ask this question. The answers must agree, because a level
  // created as RGBA8 takes decoded pixels and one created with compressed storage takes blocks.
  return pDevice->m_bHasS3tc && (f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5);
}

void AllocateLevel(GlDevice* pDevice, GLenum target, GLint level, UINT w, UINT h, D3DFORMAT format) {
  if (FormatIsCompressed(format) && UploadsCompressed(pDevice, format)) {
    // Compressed storage is created from a full set of zero blocks, whose byte count has to match
    // what GL computes from the size and format.
    std::vector<BYTE> zeros(FormatPitch(format, w) * FormatRowCount(format, h));
    glCompressedTexImage2D(target, level, CompressedGlFormat(format), w, h, 0, static_cast<GLsizei>(zeros.size()),
                           zeros.data());
  } else {
    // Null data reserves the storage and leaves its contents undefined.
    glTexImage2D(target, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  }
}

// The GL upload of rows of a format that gives in the RGBA8 texture exactly the pixels
// DecodeImage gives (both widen channels by bit replication). The formats with unused bits go
// through decoding instead: those bits hold anything, and must read as alpha 255.
bool NativeUpload(D3DFORMAT f, GLenum* format, GLenum* type) {
  // The outputs are written only when the answer is true. In the _REV types the first component,
  // blue, sits in the lowest bits, which matches the D3D layout: the A1R5G5B5 word 0xFC00 gives
  // alpha 1, red 31, green 0 and blue 0.
  switch (f) {
    case D3DFMT_A8R8G8B8: *format = GL_BGRA; *type = GL_UNSIGNED_BYTE; return true;
    case D3DFMT_R5G6B5: *format = GL_RGB; *type = GL_UNSIGNED_SHORT_5_6_5; return true;
    case D3DFMT_A1R5G5B5: *format = GL_BGRA; *type = GL_UNSIGNED_SHORT_1_5_5_5_REV; return true;
    case D3DFMT_A4R4G4B4: *format = GL_BGRA; *type = GL_UNSIGNED_SHORT_4_4_4_4_REV; return true;
    default: return false;
  }
}

// The formats whose RGBA8 texels give back the CPU copy's bytes exactly: GL widens them as
// DecodeImage does and EncodeImage narrows those pixels to the same bytes. Their texture levels
// keep no CPU copy.
bool GlHoldsExactly(D3DFORMAT f) {
  GLenum format, type;
  return NativeUpload(f, &format, &type);
}

// Fills a GL-held level with what a fresh CPU copy (zero bytes) decodes to.
void ClearHeldLevel(GLuint texture, GLint level, D3DFORMAT f) {
  // f has to be a format NativeUpload accepts, since the zero format and type are passed on
  // otherwise. Zero bytes mean transparent black for the formats with alpha, and opaque black for
  // R5G6B5, where GL fills the absent alpha with 1.
  GLenum format = 0, type = 0;
  NativeUpload(f, &format, &type);
  const DWORD zero = 0;
  glClearTexImage(texture, level, format, type, &zero);
}

// Counts the levels down to 1x1. Each side halves rounding down and stops at 1: 5x3 goes to 2x1
// and 1x1, which makes 3 levels, and 256x64 has 9.
UINT FullChain(UINT w, UINT h) {
  UINT n = 1;
  while (w > 1 || h > 1) {
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
    ++n;
  }
  return n;
}

struct DcRecord {
  D3D9DCPixels Pixels;
};
// Guards DcTable. GetDC, ReleaseDC, the surface destructor and D3D9GetDCPixels hold it around
// their use of the table.
std::mutex g_DcMutex;
std::unordered_map<HDC, DcRecord>& DcTable() {
  // Built on first use, so the table does not depend on the order in which static objects are
  // initialised.
  static std::unordered_map<HDC, DcRecord> table;
  return table;
}

}  // namespace

// A negative delta counts an object out. The counter is atomic, so changes from several threads do
// not lose one another.
void D3D9CountObject(int delta) { g_nLiveObjects += delta; }

uint64_t GlNextObjectSerial() {
  static std::atomic<uint64_t> s_nLast{0};
  // The increment comes first, so the first serial is 1 and 0 can stand for no object.
  return ++s_nLast;
}

LONG D3D9LiveObjectCount() { return g_nLiveObjects.load(); }

namespace {

// The reference target of any object of this back end: the kinds bound for every draw by
// their exact type, the others through dynamic_cast.
GlIntRefTarget* AsIntRefTarget(IUnknown* p) {
  // The null test has to come first, since typeid on a dereferenced null pointer throws.
  if (!p) return nullptr;
  const std::type_info& type = typeid(*p);
  // An exact type match allows a static_cast, which needs no search through the class hierarchy. A
  // class derived from one of these four would fail the comparisons and still be found by the
  // dynamic_cast at the end.
  if (type == typeid(GlVertexBuffer)) return static_cast<GlVertexBuffer*>(p);
  if (type == typeid(GlIndexBuffer)) return static_cast<GlIndexBuffer*>(p);
  if (type == typeid(GlTexture)) return static_cast<GlTexture*>(p);
  if (type == typeid(GlCubeTexture)) return static_cast<GlCubeTexture*>(p);
  return dynamic_cast<GlIntRefTarget*>(p);
}

}  // namespace

void GlIntAddRef(IUnknown* p) {
  // Null, or an object without a GlIntRefTarget base, is passed over silently. Swap and
  // GlReleaseStateRefs rely on this for empty slots.
  if (GlIntRefTarget* t = AsIntRefTarget(p)) t->AddIntRef();
}
void GlIntRelease(IUnknown* p) {
  if (GlIntRefTarget* t = AsIntRefTarget(p)) t->ReleaseIntRef();
}

bool D3D9GetDCPixels(HDC hdc, D3D9DCPixels* pPixels) {
  // The record is copied out under the mutex, but the pixel pointer inside it belongs to the lock
  // GetDC opened and is good only until ReleaseDC.
  std::lock_guard<std::mutex> lock(g_DcMutex);
  auto it = DcTable().find(hdc);
  if (it == DcTable().end() || !pPixels) return false;
  *pPixels = it->second.Pixels;
  return true;
}

// ---------------------------------------------------------------- surfaces

GlSurface::GlSurface(GlDevice* pDevice, GlSurfaceKind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                     DWORD usage)
    // Each kind has the trackers it uses at its size; the others cover nothing.
    : m_DepthTracker(kind == GlSurfaceKind::DepthStencil ? static_cast<LONG>(width) : 0,
                     kind == GlSurfaceKind::DepthStencil ? static_cast<LONG>(height) : 0),
      m_CopyTracker(kind == GlSurfaceKind::RenderTarget ? static_cast<LONG>(width) : 0,
                    kind == GlSurfaceKind::RenderTarget ? static_cast<LONG>(height) : 0),
      m_SentTracker(kind == GlSurfaceKind::RenderTarget ? static_cast<LONG>(width) : 0,
                    kind == GlSurfaceKind::RenderTarget ? static_cast<LONG>(height) : 0),
      m_pDevice(pDevice),
      m_eKind(kind) {
  m_Desc.Format = format;
  m_Desc.Type = D3DRTYPE_SURFACE;
  m_Desc.Usage = usage;
  m_Desc.Pool = pool;
  m_Desc.MultiSampleType = D3DMULTISAMPLE_NONE;
  m_Desc.Width = width;
  m_Desc.Height = height;
  // The CPU copy is not allocated here. Memory() makes it from this pitch on first use, so a
  // surface whose pixels stay in GL costs no system memory.
  m_nPitch = FormatPitch(format, width);
  // Depth surfaces get their texture at once. Render targets receive theirs from
  // GlCreateStandaloneSurface or from the texture that contains them.
  if (kind == GlSurfaceKind::DepthStencil) {
    m_nDepthTexture = GlCreateDepthStencilTexture(width, height, pDevice->m_bHasClearTexture);
    // Ownership decides who deletes the GL name: the destructor does so only with this flag set.
    // Levels of a texture share the texture's name and leave it clear.
    m_bOwnsGl = true;
  }
}

GLuint GlCreateDepthStencilTexture(UINT width, UINT height, bool bClearable) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  TexBindScope bind(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
               GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
  // The texture has one level. Without this limit GL would expect a mipmap chain under the default
  // range and treat the texture as incomplete when a mipmapping filter is used.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const GLuint zero = 0;
  // Clears depth and stencil together to 0, as both share the one 32-bit word. Without the clear
  // function the contents stay undefined until something writes them.
  if (bClearable) glClearTexImage(texture, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &zero);
  return texture;
}

// Standalone render targets and the back buffer own a GL texture; called by the device.
static void CreateOwnTexture(GlSurface* s) {
  glGenTextures(1, &s->m_nTexture);
  TexBindScope bind(GL_TEXTURE_2D, s->m_nTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->Desc().Width, s->Desc().Height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  s->m_bOwnsGl = true;
}

// Only render targets need the extra step: the constructor already gives depth surfaces a texture,
// and a plain surface lives in its CPU copy.
GlSurface* GlCreateStandaloneSurface(GlDevice* pDevice, GlSurfaceKind kind, UINT w, UINT h, D3DFORMAT f, D3DPOOL pool,
                                     DWORD usage) {
  auto* s = new GlSurface(pDevice, kind, w, h, f, pool, usage);
  if (kind == GlSurfaceKind::RenderTarget) CreateOwnTexture(s);
  return s;
}

GlSurface::~GlSurface() {
  // Comes before the texture is deleted. Bytes held for another surface exist only in this
  // surface's texture, and TakeBytesBack has to read them from there.
  ReturnHeldBytes();
  // The lent pixels are not needed any more, so nothing is read back. Only the holder's back
  // pointer is cleared, or it would later return bytes to a destroyed surface.
  if (m_pLentTo) m_pLentTo->m_pHeldFor = nullptr;
  // A DC that was never released still has a table entry pointing into m_Mem, so the entry goes
  // before the memory does.
  if (m_hDC) {
    std::lock_guard<std::mutex> lock(g_DcMutex);
    DcTable().erase(m_hDC);
    delete reinterpret_cast<HDC__*>(m_hDC);
  }
  DropCopyTexture();
  m_pDevice->ForgetCopyTextureSource(this);
  if (m_bOwnsGl) {
    if (m_nTexture) glDeleteTextures(1, &m_nTexture);
    if (m_nDepthTexture) glDeleteTextures(1, &m_nDepthTexture);
  }
  // Texture levels and implicit surfaces give back no device reference of their own. This stands
  // last because the steps above still use the device.
  if (!m_pContainer && !m_bImplicit) m_pDevice->ReleaseIntRef();
}

ULONG GlSurface::AddRef() {
  if (m_pContainer) return m_pContainer->AddRef();
  // A surface kept alive by a binding can go from 0 outside references back to 1. It then counts
  // as a default-pool object again, and Release takes that count off at the next fall to 0.
  if (m_nRef++ == 0 && !m_bImplicit && m_Desc.Pool == D3DPOOL_DEFAULT) m_pDevice->OnDefaultPoolCreated();
  return m_nRef;
}

ULONG GlSurface::Release() {
  if (m_pContainer) return m_pContainer->Release();
  // An extra Release at zero answers 0 instead of wrapping the unsigned count round.
  if (m_nRef == 0) return 0;
  ULONG n = --m_nRef;
  if (n == 0) {
    if (!m_bImplicit && m_Desc.Pool == D3DPOOL_DEFAULT) m_pDevice->OnDefaultPoolReleased();
    // The object goes only when both counts are 0 and no container owns it. The result was copied
    // to n beforehand, because no member may be read after the delete.
    if (m_nIntRef == 0 && !m_bOwnedByContainer) delete this;
  }
  return n;
}

// A texture level is kept alive by its texture: bindings of the level hold the texture.
void GlSurface::AddIntRef() {
  if (m_pContainer) {
    GlIntAddRef(m_pContainer);
    return;
  }
  ++m_nIntRef;
}

void GlSurface::ReleaseIntRef() {
  if (m_pContainer) {
    GlIntRelease(m_pContainer);
    return;
  }
  // The mirror of Release: the last binding destroys the surface only if no outside reference is
  // left. The test for a positive count keeps an unmatched release from wrapping.
  if (m_nIntRef > 0 && --m_nIntRef == 0 && m_nRef == 0 && !m_bOwnedByContainer) delete this;
}

HRESULT GlSurface::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  // The returned pointer carries a reference that the caller has to release. The other GetDevice
  // methods here do the same.
  m_pDevice->AddRef();
  return D3D_OK;
}

HRESULT GlSurface::GetContainer(REFIID riid, void** ppContainer) {
  if (!ppContainer) return D3DERR_INVALIDCALL;
  // A level answers with its texture, any other surface with the device. QueryInterface decides
  // whether riid fits.
  if (m_pContainer) return m_pContainer->QueryInterface(riid, ppContainer);
  return m_pDevice->QueryInterface(riid, ppContainer);
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = m_Desc;
  return D3D_OK;
}

BYTE* GlSurface::Memory() {
  // The single way to reach the CPU copy, and its three steps depend on their order: lent bytes
  // come back, a missing copy is made as zeros, and a pending clear colour is written into it.
  // Passing true records that the CPU wants these bytes, which stops later loans.
  if (m_pLentTo) TakeBytesBack(true);
  if (m_Mem.empty()) m_Mem.assign(static_cast<size_t>(m_nPitch) * FormatRowCount(m_Desc.Format, m_Desc.Height), 0);
  if (m_bShadowFillPending) FillShadow();
  return m_Mem.data();
}

// Frees a plain surface's CPU copy when a texture level in GL already shows the same picture.
// Nothing is copied here, so the caller must have put exactly these pixels into pHolder first.
// Size and format must match and the format must survive the trip through RGBA8, or the bytes
// could not be rebuilt.
void GlSurface::LendBytesTo(GlSurface* pHolder) {
  if (!pHolder || pHolder == this || m_eKind != GlSurfaceKind::Plain || m_bKeepsCopy || m_bLocked || m_hDC ||
      !pHolder->m_bGlHeld ||
      pHolder->m_bLocked || !pHolder->m_nTexture || pHolder->m_Desc.Format != m_Desc.Format ||
      pHolder->m_Desc.Width != m_Desc.Width || pHolder->m_Desc.Height != m_Desc.Height || !GlHoldsExactly(m_Desc.Format))
    return;
  // An older loan ends first, with false so that this return does not count as CPU use and forbid
  // the new loan.
  if (m_pLentTo) TakeBytesBack(false);
  // A holder keeps bytes for one surface at a time, so an earlier lender gets its own back before
  // m_pHeldFor is overwritten.
  pHolder->ReturnHeldBytes();
  DropCopyTexture();
  m_pDevice->ForgetCopyTextureSource(this);
  m_pLentTo = pHolder;
  pHolder->m_pHeldFor = this;
  // Swapping with an empty vector releases the allocation, while clear() would keep the capacity.
  std::vector<BYTE>().swap(m_Mem);
}

void GlSurface::TakeBytesBack(bool cpuUse) {
  GlSurface* holder = m_pLentTo;
  if (!holder) return;
  // Once set by a CPU use, this makes LendBytesTo decline, so a surface that the CPU reads or
  // writes does not move back and forth between memory and GL.
  m_bKeepsCopy = m_bKeepsCopy || cpuUse;
  // Both links are cut before Memory() is called. With m_pLentTo still set, Memory() would call
  // back into this function without end.
  m_pLentTo = nullptr;
  holder->m_pHeldFor = nullptr;
  const UINT w = m_Desc.Width, h = m_Desc.Height;
  BYTE* mem = Memory();
  // Not the device's conversion buffer: a caller may hold pixels there while it asks for the copy.
  std::vector<DWORD> argb(static_cast<size_t>(w) * h);
  holder->ReadTargetRect({0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}, argb.data());
  EncodeImage(m_Desc.Format, argb.data(), w, h, mem, static_cast<INT>(m_nPitch));
}

// Returns a GL texture of a plain surface's pixels, or 0 when the caller should copy in another
// way. With m_nWrites at 5 and m_nCopiedWrites at 4, the first call notes 5 and returns 0, the
// second builds the texture and the third returns it as it is. A write that moves the count to 6
// starts this again, reusing the same texture name.
GLuint GlSurface::CopyTexture() {
  if (m_eKind != GlSurfaceKind::Plain || m_bLocked || FormatIsCompressed(m_Desc.Format)) return 0;
  if (m_nCopyTexture && m_nCopyTextureWrites == m_nWrites) return m_nCopyTexture;
  // A picture copied once is not kept: only a second copy of the same pixels makes the texture.
  const bool bAgain = m_nCopiedWrites == m_nWrites;
  m_nCopiedWrites = m_nWrites;
  if (!bAgain) return 0;
  const UINT w = m_Desc.Width, h = m_Desc.Height;
  if (!m_nCopyTexture) glGenTextures(1, &m_nCopyTexture);
  TexBindScope bind(GL_TEXTURE_2D, m_nCopyTexture);
  GLenum format = 0, type = 0;
  const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
  // GL measures the row length in pixels, so a pitch that is not a whole number of pixels could
  // not be described and takes the decoding path.
  if (NativeUpload(m_Desc.Format, &format, &type) && bpp && m_nPitch % bpp == 0) {
    // GL widens these rows to the pixels DecodeImage gives.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(m_nPitch / bpp));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, format, type, Memory());
  } else {
    DWORD* argb = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * h);
    DecodeImage(m_Desc.Format, Memory(), m_nPitch, w, h, argb);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  }
  // Pixel store settings belong to the context and not to the texture. They go back to the
  // defaults so that a later upload does not step through its rows with this surface's length.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  m_nCopyTextureWrites = m_nWrites;
  return m_nCopyTexture;
}

void GlSurface::DropCopyTexture() {
  if (m_nCopyTexture) glDeleteTextures(1, &m_nCopyTexture);
  m_nCopyTexture = 0;
  // Sets a count that a normal run of writes does not reach, so no stored state matches the
  // dropped texture.
  m_nCopyTextureWrites = ~0ul;
}

// Reads a rectangle of the GL texture through the device's scratch framebuffer into tightly packed
// rows of w pixels. Row 0 of the texture is the top row of the image, so nothing is flipped. out
// must have room for w * h pixels.
void GlSurface::ReadTargetRect(const RECT& rc, DWORD* out, GLenum order) {
  m_pDevice->FlushDeferred();
  const UINT w = rc.right - rc.left, h = rc.bottom - rc.top;
  glBindFramebuffer(GL_FRAMEBUFFER, m_pDevice->ScratchFbo());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_nTarget, m_nTexture, m_nLevel);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(rc.left, rc.top, w, h, order, GL_UNSIGNED_BYTE, out);
  // The texture is detached again so that the scratch framebuffer keeps no hold on it, and then
  // the device's drawing framebuffer is bound back.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  m_pDevice->BindDrawFbo();
  // A format without alpha has to read as opaque whatever the RGBA8 texel stores in its fourth
  // byte. This applies to the BGRA order only; the RGBA order hands the bytes over untouched.
  if (order == GL_BGRA && !FormatHasAlpha(m_Desc.Format))
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) out[i] |= 0xff000000;
}

// A shortcut that reads a target straight into this surface's copy with no conversion. It needs
// equal sizes, a 32-bit format whose bytes are already in BGRA order, and a pitch without padding,
// since glReadPixels writes packed rows. False means nothing was read and the caller has to go
// another way.
bool GlSurface::ReadTargetInto(GlSurface* pTarget) {
  const D3DFORMAT f = m_Desc.Format;
  if (m_eKind != GlSurfaceKind::Plain || m_bGlHeld || m_bLocked || !pTarget ||
      pTarget->m_eKind != GlSurfaceKind::RenderTarget || pTarget->m_Desc.Width != m_Desc.Width ||
      pTarget->m_Desc.Height != m_Desc.Height || (f != D3DFMT_A8R8G8B8 && f != D3DFMT_X8R8G8B8) ||
      m_nPitch != m_Desc.Width * 4)
    return false;
  DWORD* pixels = reinterpret_cast<DWORD*>(Memory());
  pTarget->ReadTargetRect({0, 0, static_cast<LONG>(m_Desc.Width), static_cast<LONG>(m_Desc.Height)}, pixels);
  // As the X8R8G8B8 encoding writes its unused byte.
  if (f == D3DFMT_X8R8G8B8)
    for (size_t i = 0, n = static_cast<size_t>(m_Desc.Width) * m_Desc.Height; i < n; ++i) pixels[i] |= 0xff000000;
  // Moves the write count so that CopyTexture does not return a texture of the older pixels.
  ++m_nWrites;
  return true;
}

void GlSurface::ReadArgb(std::vector<DWORD>& out) {
  m_pDevice->FlushDeferred();
  ReadArgbRect({0, 0, static_cast<LONG>(m_Desc.Width), static_cast<LONG>(m_Desc.Height)}, out);
}

void GlSurface::ReadArgbRect(const RECT& rc, std::vector<DWORD>& out) {
  out.resize(static_cast<size_t>(rc.right - rc.left) * (rc.bottom - rc.top));
  ReadArgbRect(rc, out.data());
}

// Chooses the side that is current: render targets and GL-held levels are read from GL, the rest
// is decoded from the CPU copy. rc must lie within the surface. At a pitch of 512 and 2 bytes per
// pixel, a rectangle with top 3 and left 10 starts at byte 1556.
void GlSurface::ReadArgbRect(const RECT& rc, DWORD* out) {
  m_pDevice->FlushDeferred();
  const UINT w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (m_eKind == GlSurfaceKind::RenderTarget || m_bGlHeld) {
    ReadTargetRect(rc, out);
  } else if (!FormatIsCompressed(m_Desc.Format)) {
    const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
    DecodeImage(m_Desc.Format, Memory() + static_cast<size_t>(rc.top) * m_nPitch + rc.left * bpp, m_nPitch, w, h,
                out);
  } else if (w == m_Desc.Width && h == m_Desc.Height) {
    DecodeImage(m_Desc.Format, Memory(), m_nPitch, w, h, out);
  } else {
    // DXT blocks decode whole: the rectangle is cut from the decoded image.
    std::vector<DWORD> all(static_cast<size_t>(m_Desc.Width) * m_Desc.Height);
    DecodeImage(m_Desc.Format, Memory(), m_nPitch, m_Desc.Width, m_Desc.Height, all.data());
    for (UINT y = 0; y < h; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * w], &all[static_cast<size_t>(rc.top + y) * m_Desc.Width + rc.left],
                  w * 4);
  }
}

// Writes ARGB pixels to whichever side holds the surface. rc must lie inside the surface and
// srcPitchPixels counts pixels, not bytes. Depth surfaces ignore the call, and an empty rectangle
// does nothing.
void GlSurface::WriteArgb(const RECT& rc, const DWORD* argb, UINT srcPitchPixels, D3DFORMAT decodedFrom) {
  m_pDevice->FlushDeferred();
  UINT w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w == 0 || h == 0) return;
  if (m_eKind == GlSurfaceKind::RenderTarget) {
    // The pixels go to GL alone, which leaves the CPU copy behind. These two notes let a later
    // lock see that the rectangle has to be read back.
    m_pDevice->NoteTargetWrite();
    NoteGlWrite(rc);
    // Store as the surface's format would hold it (a 16-bit target loses the low bits); pixels
    // decoded from that format already are.
    if (decodedFrom != m_Desc.Format) {
      // Each row is encoded to the surface's format and decoded again, so the target holds only
      // values that format can express. The result goes into the device's conversion buffer while
      // argb is still being read.
      DWORD* rounded = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * h);
      std::vector<BYTE> enc(FormatPitch(m_Desc.Format, w));
      for (UINT y = 0; y < h; ++y) {
        EncodeImage(m_Desc.Format, argb + static_cast<size_t>(y) * srcPitchPixels, w, 1, enc.data(), 0);
        DecodeImage(m_Desc.Format, enc.data(), 0, w, 1, rounded + static_cast<size_t>(y) * w);
      }
      argb = rounded;
      srcPitchPixels = w;
    }
    TexBindScope bind(m_nTarget, m_nTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(srcPitchPixels));
    glTexSubImage2D(m_nTarget, m_nLevel, rc.left, rc.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return;
  }
  if (m_eKind == GlSurfaceKind::DepthStencil) return;
  // Counted for the kinds whose pixels change through this path, so that a cached copy texture no
  // longer matches.
  ++m_nWrites;
  if (m_bGlHeld) {
    const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8, pitch = w * bpp;
    // A GL-held level has no CPU copy to update. The rows are encoded to the surface's format in a
    // packed temporary and sent from there.
    std::vector<BYTE> rows(static_cast<size_t>(pitch) * h);
    for (UINT y = 0; y < h; ++y)
      EncodeImage(m_Desc.Format, argb + static_cast<size_t>(y) * srcPitchPixels, w, 1,
                  rows.data() + static_cast<size_t>(y) * pitch, 0);
    UploadHeldRect(rc, rows.data(), pitch);
    return;
  }
  BYTE* mem = Memory();
  if (FormatIsCompressed(m_Desc.Format)) {
    // Blocks are rewritten whole: merge the rectangle into the decoded image first.
    std::vector<DWORD> all;
    ReadArgb(all);
    for (UINT y = 0; y < h; ++y)
      std::memcpy(&all[(rc.top + y) * m_Desc.Width + rc.left], argb + static_cast<size_t>(y) * srcPitchPixels, w * 4);
    EncodeImage(m_Desc.Format, all.data(), m_Desc.Width, m_Desc.Height, mem, m_nPitch);
  } else {
    UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
    for (UINT y = 0; y < h; ++y)
      EncodeImage(m_Desc.Format, argb + static_cast<size_t>(y) * srcPitchPixels, w, 1,
                  mem + static_cast<size_t>(rc.top + y) * m_nPitch + rc.left * bpp, 0);
  }
  // A texture level with a CPU copy has two pictures to keep equal, so the changed part goes on to
  // GL. A plain surface is finished once its copy is written.
  if (m_eKind == GlSurfaceKind::TextureLevel) UploadRect(rc);
}

// Sends a part of the CPU copy of a texture level to GL. Compressed formats ignore the rectangle
// and send the whole level, either as blocks or decoded.
void GlSurface::UploadRect(const RECT& rcIn) {
  m_pDevice->FlushDeferred();
  if (m_eKind != GlSurfaceKind::TextureLevel || !m_nTexture) return;
  if (m_pTextureBase) m_pTextureBase->NoteUpload();
  const D3DFORMAT f = m_Desc.Format;
  BYTE* mem = Memory();
  TexBindScope bind(m_nTarget, m_nTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (FormatIsCompressed(f) && UploadsCompressed(m_pDevice, f)) {
    // Memory() has run above, so m_Mem has its full size here and gives the block byte count GL
    // expects.
    glCompressedTexImage2D(m_nTarget, m_nLevel, CompressedGlFormat(f), m_Desc.Width, m_Desc.Height, 0,
                           static_cast<GLsizei>(m_Mem.size()), mem);
  } else if (FormatIsCompressed(f)) {
    // Blocks without the compression extension: the whole level decoded.
    const UINT w = m_Desc.Width, h = m_Desc.Height;
    DWORD* argb = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * h);
    DecodeImage(f, mem, m_nPitch, w, h, argb);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(m_nTarget, m_nLevel, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  } else {
    SendRect(rcIn);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Lower levels are rebuilt when level 0 changes. The call stands inside the binding scope
  // because glGenerateMipmap works on the bound texture.
  if (m_pTextureBase && m_pTextureBase->m_bAutoGen && m_nLevel == 0) {
    GLenum bindTarget = m_pTextureBase->m_nTarget;
    glGenerateMipmap(bindTarget);
  }
}

void GlSurface::UploadHeldRect(const RECT& rc, const BYTE* first, UINT pitch) {
  m_pDevice->FlushDeferred();
  if (!m_nTexture) return;
  // Another surface's bytes may exist only in this texture. They go back to it before the new
  // pixels arrive, or its picture would change with this level's.
  ReturnHeldBytes();
  if (m_pTextureBase) m_pTextureBase->NoteUpload();
  TexBindScope bind(m_nTarget, m_nTexture);
  SendRectFrom(rc, first, pitch);
}

// bits points at the rectangle's first pixel and the rows are written m_nPitch apart, so the
// result can land inside the CPU copy. The rectangle must be a region the format can encode by
// itself.
void GlSurface::ReadBackToMemory(const RECT& rc, BYTE* bits) {
  m_pDevice->FlushDeferred();
  const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
  // A band of rows at a time (rows encode alone), so that a screen's read-back needs no
  // screen-sized buffer; block formats encode whole.
  const LONG band = FormatIsCompressed(m_Desc.Format) ? h : std::min<LONG>(h, GlDevice::kCopyBandRows);
  DWORD* argb = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * band);
  for (LONG y = 0; y < h; y += band) {
    // The last band takes what is left: with bands of 64 rows, a height of 150 is read as 64, 64
    // and 22.
    const LONG rows = std::min(band, h - y);
    const RECT part = {rc.left, rc.top + y, rc.right, rc.top + y + rows};
    BYTE* const to = bits + static_cast<size_t>(y) * m_nPitch;
    if (m_Desc.Format == D3DFMT_R5G6B5) {
      // The back buffer's format: read in the texture's own byte order, which GL copies as it is.
      ReadTargetRect(part, argb, GL_RGBA);
      Encode565FromRgba(argb, w, rows, to, static_cast<INT>(m_nPitch));
    } else {
      ReadTargetRect(part, argb);
      EncodeImage(m_Desc.Format, argb, w, rows, to, m_nPitch);
    }
  }
  m_pDevice->Counters().TargetReadBackPixels += static_cast<unsigned long long>(w) * h;
}

void GlSurface::ReadBackStale(const RECT& rc, BYTE* bits) {
  // For these cases the tracker cannot tell which parts are current, so the whole rectangle is
  // read back.
  if (m_nLevel != 0 || FormatIsCompressed(m_Desc.Format)) {
    ReadBackToMemory(rc, bits);  // mipmap generation writes the lower levels untracked
    ++m_pDevice->Counters().TargetReadBacks;
    return;
  }
  m_CopyTracker.StaleRects(rc, &m_StaleRects);
  // Nothing was drawn in the rectangle since the copy last matched GL, so the read-back, which
  // would wait for the GPU, is skipped.
  if (m_StaleRects.empty()) return;
  ++m_pDevice->Counters().TargetReadBacks;
  const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
  BYTE* mem = Memory();
  // The addresses are worked out from the surface's origin and not from bits, because each stale
  // piece has its own corner.
  for (const RECT& r : m_StaleRects)
    ReadBackToMemory(r, mem + static_cast<size_t>(r.top) * m_nPitch + static_cast<size_t>(r.left) * bpp);
  // All of rc is marked, not just the pieces read, since the rest was current already.
  m_CopyTracker.Synced(rc);
}

namespace {
bool ShadowRectInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
long long ShadowRectArea(const RECT& r) {
  // Widened before the multiplication so that a large rectangle does not overflow a LONG.
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}
}  // namespace

// Mipmap generation writes the lower levels behind the count's back: only top levels shadow.
bool GlSurface::ShadowHolds(const RECT& rc) const {
  // A quick answer before the tracker is asked. TargetWrites() is counted by the device, so one
  // counted write makes the kept rectangle unusable, even a write to another target. The lock then
  // falls back on the finer m_CopyTracker.
  return m_eKind == GlSurfaceKind::RenderTarget && m_nLevel == 0 && m_nShadowWrites == m_pDevice->TargetWrites() &&
         ShadowRectArea(m_ShadowRect) > 0 && ShadowRectInside(rc, m_ShadowRect);
}

// Records that the CPU copy equals GL inside rc at the present write count. With 100x100 kept and
// still current, a 50x50 rectangle elsewhere is ignored, a 200x50 one replaces it because equal
// area is enough, and one inside it changes nothing.
void GlSurface::KeepShadow(const RECT& rc) {
  if (m_eKind != GlSurfaceKind::RenderTarget || m_nLevel != 0 || FormatIsCompressed(m_Desc.Format)) return;
  const unsigned long now = m_pDevice->TargetWrites();
  // One rectangle is kept: the new one when the old is stale or smaller.
  if (m_nShadowWrites != now || ShadowRectArea(m_ShadowRect) <= 0 ||
      (!ShadowRectInside(rc, m_ShadowRect) && ShadowRectArea(rc) >= ShadowRectArea(m_ShadowRect))) {
    m_ShadowRect = rc;
    m_nShadowWrites = now;
  }
}

// Stands for a clear of the whole target. Nothing is written while the surface is locked, because
// the caller then holds a pointer into the copy.
void GlSurface::ClearShadow(D3DCOLOR colour) {
  if (m_eKind != GlSurfaceKind::RenderTarget || m_nLevel != 0 || FormatIsCompressed(m_Desc.Format) || m_bLocked)
    return;
  // The copy takes the colour when it is next used: a frame whose target is never locked
  // fills nothing, and a later whole clear replaces the colour.
  m_bShadowFillPending = true;
  m_nShadowFillColour = colour;
  const UINT w = m_Desc.Width, h = m_Desc.Height;
  m_ShadowRect = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
  // Stores the count as it is now, so the clear itself must have been counted before this call. If
  // it were counted afterwards, the shadow would be out of date at once.
  m_nShadowWrites = m_pDevice->TargetWrites();
  m_CopyTracker.Synced(m_ShadowRect);
}

void GlSurface::FillShadow() {
  // Cleared before any other work, so a use of Memory() from here on does not start the fill
  // again.
  m_bShadowFillPending = false;
  ++m_pDevice->Counters().ShadowFills;
  // What ReadTargetRect gives for the cleared pixels, encoded as ReadBackToMemory encodes it.
  // A row of its own: the caller of Memory() may hold pixels in the device's conversion buffer.
  const UINT w = m_Desc.Width, h = m_Desc.Height;
  const D3DCOLOR colour = m_nShadowFillColour;
  const std::vector<DWORD> row(w, FormatHasAlpha(m_Desc.Format) ? colour : colour | 0xff000000u);
  // Memory() has sized m_Mem before it calls this, so the buffer is used directly.
  BYTE* mem = m_Mem.data();
  EncodeImage(m_Desc.Format, row.data(), w, 1, mem, m_nPitch);
  const size_t rowBytes = static_cast<size_t>(FormatPitch(m_Desc.Format, w));
  // Every row of a cleared surface is the same, so one is encoded and the others are copied from
  // it.
  for (UINT y = 1; y < h; ++y) std::memcpy(mem + static_cast<size_t>(y) * m_nPitch, mem, rowBytes);
}

// Tells whether the parts of rc that GL may not hold as last sent make up all of rc. Comparing
// areas works as long as the stale rectangles stay within rc and do not overlap: for a 64x64 lock,
// two pieces of 64x32 add up to 4096 and cover it.
bool GlSurface::SentStaleCovers(const RECT& rc) {
  m_SentTracker.StaleRects(rc, &m_StaleRects);
  long long area = 0;
  for (const RECT& r : m_StaleRects) area += ShadowRectArea(r);
  return area == ShadowRectArea(rc);
}

// Opens the one lock a surface can have. The path depends on where the pixels live: a GL-held
// level gets temporary rows, a render target has its stale parts read back first, and other kinds
// hand out the CPU copy directly.
HRESULT GlSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  m_pDevice->FlushDeferred();
  if (!pLockedRect || m_bLocked || m_eKind == GlSurfaceKind::DepthStencil || !m_bLockable) return D3DERR_INVALIDCALL;
  RECT rc = {0, 0, static_cast<LONG>(m_Desc.Width), static_cast<LONG>(m_Desc.Height)};
  if (pRect) {
    // A rectangle must lie inside the surface and contain at least one pixel. An empty or reversed
    // one is refused, which lets the code below take positive sizes for granted.
    if (pRect->left < 0 || pRect->top < 0 || pRect->right > rc.right || pRect->bottom > rc.bottom ||
        pRect->left >= pRect->right || pRect->top >= pRect->bottom)
      return D3DERR_INVALIDCALL;
    rc = *pRect;
  }
  const D3DFORMAT f = m_Desc.Format;
  if (m_bGlHeld) {
    // The locked rows alone, at the surface's pitch, as GL holds them (a discarding lock's
    // caller rewrites them all).
    const UINT bpp = FormatBitsPerPixel(f) / 8, w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The buffer has full-pitch rows, but only those that are locked. With a pitch of 512 and 2
    // bytes per pixel, rows 4 to 7 from column 10 need 2048 bytes and the caller's pointer starts
    // at byte 20. UnlockRect computes the same start.
    m_LockRows.assign(static_cast<size_t>(m_nPitch) * h, 0);
    BYTE* first = m_LockRows.data() + static_cast<size_t>(rc.left) * bpp;
    if (!(Flags & D3DLOCK_DISCARD)) {
      DWORD* argb = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * h);
      ReadTargetRect(rc, argb);
      EncodeImage(f, argb, w, h, first, static_cast<INT>(m_nPitch));
    }
    pLockedRect->pBits = first;
    pLockedRect->Pitch = static_cast<INT>(m_nPitch);
    // The write is counted when the pointer is given out. What the caller does with it cannot be
    // seen, so a lock that may write counts as a write.
    if (!(Flags & D3DLOCK_READONLY)) ++m_nWrites;
    m_bLockSynced = m_bLockSnapshot = false;
    m_bLocked = true;
    m_LockRect = rc;
    m_nLockFlags = Flags;
    return D3D_OK;
  }
  BYTE* mem = Memory();
  size_t offset;
  // Block formats are addressed in units of 4x4 pixels. For DXT1 at top 8 and left 12 the offset
  // is two block rows of m_nPitch plus three blocks of 8 bytes. Other compressed formats use 16
  // bytes per block.
  if (FormatIsCompressed(f))
    offset = static_cast<size_t>(rc.top / 4) * m_nPitch + (rc.left / 4) * (f == D3DFMT_DXT1 ? 8 : 16);
  else
    offset = static_cast<size_t>(rc.top) * m_nPitch + rc.left * (FormatBitsPerPixel(f) / 8);
  // A render target's pixels live in GL: only the locked rectangle is read back, and nothing
  // when the lock discards (the caller rewrites all of it) or the CPU copy holds GL's pixels
  // there already (nothing drew since they were read, written or cleared); of the rest, only
  // the parts drawn into since.
  m_bLockSynced = false;
  if (m_eKind == GlSurfaceKind::RenderTarget && !(Flags & D3DLOCK_DISCARD)) {
    if (!ShadowHolds(rc)) ReadBackStale(rc, mem + offset);
    // From here the copy equals GL inside rc. A read-only unlock may then keep the rectangle as
    // shadow, and a snapshot taken now describes GL as well.
    m_bLockSynced = true;
  }
  // What GL holds in a rectangle the caller may change: the unlock sends only what differs.
  // No snapshot where the unlock sends all of rc anyway: GL may hold other pixels than the
  // copy's in every part of it (a lock of a screen drawn all over since its last unlock).
  m_bLockSnapshot = m_bLockSynced && !(Flags & D3DLOCK_READONLY) && !FormatIsCompressed(f) && m_nLevel == 0 &&
                    !SentStaleCovers(rc);
  if (m_bLockSnapshot) {
    const size_t rowBytes = static_cast<size_t>(rc.right - rc.left) * (FormatBitsPerPixel(f) / 8);
    // Snapshot rows are packed at rowBytes without the surface's pitch, and ChangedRects steps
    // through them in the same way.
    m_pLockSnapshot = static_cast<BYTE*>(m_LockSnapshot.Get(rowBytes * (rc.bottom - rc.top)));
    // Thrown before m_bLocked is set, so a failed allocation does not leave the surface locked.
    if (!m_pLockSnapshot) throw std::bad_alloc();
    for (LONG y = 0; y < rc.bottom - rc.top; ++y)
      std::memcpy(m_pLockSnapshot + y * rowBytes, mem + offset + static_cast<size_t>(y) * m_nPitch, rowBytes);
    // UnlockRect compares this count to learn whether GL still holds the snapshot's pixels.
    m_nLockWrites = m_pDevice->TargetWrites();
  }
  pLockedRect->pBits = mem + offset;
  pLockedRect->Pitch = static_cast<INT>(m_nPitch);
  if (!(Flags & D3DLOCK_READONLY)) ++m_nWrites;
  m_bLocked = true;
  m_LockRect = rc;
  m_nLockFlags = Flags;
  return D3D_OK;
}

// Closes the lock and brings GL level with what the caller wrote. A read-only lock sends nothing,
// and a plain surface has no GL side to update.
HRESULT GlSurface::UnlockRect() {
  m_pDevice->FlushDeferred();
  if (!m_bLocked) return D3DERR_INVALIDCALL;
  m_bLocked = false;
  if (m_bGlHeld) {
    if (!(m_nLockFlags & D3DLOCK_READONLY)) {
      const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
      UploadHeldRect(m_LockRect, m_LockRows.data() + static_cast<size_t>(m_LockRect.left) * bpp, m_nPitch);
    }
    // The temporary rows are freed rather than kept for the next lock, as GL now has the only
    // picture.
    std::vector<BYTE>().swap(m_LockRows);
    return D3D_OK;
  }
  if (m_nLockFlags & D3DLOCK_READONLY) {
    // Nothing was changed, and the read-back at lock time made the copy current, so the rectangle
    // can spare a later lock the same read.
    if (m_bLockSynced) KeepShadow(m_LockRect);
    return D3D_OK;
  }
  if (m_eKind == GlSurfaceKind::RenderTarget) {
    TexBindScope bind(m_nTarget, m_nTexture);
    // GL still holds the snapshot when nothing wrote the target during the lock: only the
    // cells the caller changed go up. Otherwise the whole rectangle does.
    if (m_bLockSnapshot && m_nLockWrites == m_pDevice->TargetWrites()) {
      ChangedRects(m_LockRect, &m_StaleRects);
    } else {
      // Without a usable snapshot it is not known which pixels GL has, so the whole locked
      // rectangle is sent.
      m_StaleRects.assign(1, m_LockRect);
    }
    const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
    for (const RECT& r : m_StaleRects) {
      m_pDevice->Counters().TargetUploadPixels += static_cast<unsigned long long>(r.right - r.left) * (r.bottom - r.top);
      if (m_Desc.Format == D3DFMT_R5G6B5) {
        // Decoded here and sent in the texture's own byte order: GL copies the rows as they are
        // (the format's own rows GL would widen pixel by pixel). The copy keeps its bytes.
        // A band of rows at a time: a screen's unlock needs no screen-sized buffer.
        const UINT w = r.right - r.left, h = r.bottom - r.top;
        const UINT band = std::min<UINT>(h, GlDevice::kCopyBandRows);
        DWORD* rgba = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * band);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        for (UINT y = 0; y < h; y += band) {
          // With 150 rows and a band of 64, the rows go up as 64, 64 and 22, each band decoded
          // into the same buffer.
          const UINT rows = std::min(band, h - y);
          Decode565ToRgba(Memory() + static_cast<size_t>(r.top + y) * m_nPitch + static_cast<size_t>(r.left) * bpp,
                          static_cast<INT>(m_nPitch), w, rows, rgba);
          glTexSubImage2D(m_nTarget, m_nLevel, r.left, r.top + static_cast<GLint>(y), w, rows, GL_RGBA,
                          GL_UNSIGNED_BYTE, rgba);
        }
      } else if (const DWORD* sent = SendRect(r)) {
        // GL took decoded pixels (unused bits read as alpha 255): the copy takes them back as
        // a read-back would give them, so that it stays GL's picture.
        EncodeImage(m_Desc.Format, sent, r.right - r.left, r.bottom - r.top,
                    Memory() + static_cast<size_t>(r.top) * m_nPitch + static_cast<size_t>(r.left) * bpp, m_nPitch);
      }
    }
    // The upload is not counted as a target write here, so the count kept now stays valid until
    // something else writes a target.
    KeepShadow(m_LockRect);  // GL now holds what the CPU copy holds there
    if (m_nLevel == 0) {
      m_CopyTracker.Synced(m_LockRect);
      // The two trackers answer different questions. m_CopyTracker knows where the CPU copy lags
      // behind GL, and m_SentTracker where GL may differ from what an unlock last sent. A
      // read-back settles the first only, while an upload settles both.
      m_SentTracker.Synced(m_LockRect);
    }
  } else if (m_eKind == GlSurfaceKind::TextureLevel) {
    UploadRect(m_LockRect);
  }
  return D3D_OK;
}

// Finds what an unlock must send by comparing the copy with the snapshot taken at lock time.
// Changes are gathered in square cells of kCell pixels, so one changed pixel sends the part of its
// cell that lies in the lock.
void GlSurface::ChangedRects(const RECT& rc, std::vector<RECT>* pOut) {
  const LONG w = rc.right - rc.left;
  const size_t bpp = FormatBitsPerPixel(m_Desc.Format) / 8, rowBytes = static_cast<size_t>(w) * bpp;
  constexpr LONG kCell = TargetCopyTracker::kCell;
  // The target's cells: those GL may not hold as sent, then those the lock changed.
  TargetCopyTracker send = m_SentTracker;
  const BYTE* mem = Memory();
  // The columns are rounded outwards to whole cells. If kCell were 64, a lock from x 70 to 200
  // would give firstCol 1 and endCol 4.
  const LONG firstCol = rc.left / kCell, endCol = (rc.right + kCell - 1) / kCell;
  std::vector<unsigned char> rowChanged(endCol - firstCol);
  for (LONG cellTop = rc.top / kCell * kCell; cellTop < rc.bottom; cellTop += kCell) {
    std::fill(rowChanged.begin(), rowChanged.end(), 0);
    // The cell row is cut to the locked rows, because the snapshot holds nothing outside rc.
    for (LONG y = std::max(cellTop, rc.top); y < std::min(cellTop + kCell, rc.bottom); ++y) {
      const BYTE* now = mem + static_cast<size_t>(y) * m_nPitch + static_cast<size_t>(rc.left) * bpp;
      const BYTE* was = m_pLockSnapshot + static_cast<size_t>(y - rc.top) * rowBytes;
      // One comparison settles an unchanged row. Only a differing row is looked at cell by cell.
      if (std::memcmp(now, was, rowBytes) == 0) continue;
      for (LONG col = firstCol; col < endCol; ++col) {
        // A cell already known to have changed needs no further comparison in the remaining rows.
        if (rowChanged[col - firstCol]) continue;
        const LONG left = std::max(col * kCell, rc.left), right = std::min((col + 1) * kCell, rc.right);
        const size_t at = static_cast<size_t>(left - rc.left) * bpp;
        if (std::memcmp(now + at, was + at, static_cast<size_t>(right - left) * bpp) != 0) rowChanged[col - firstCol] = 1;
      }
    }
    for (LONG col = firstCol; col < endCol; ++col)
      if (rowChanged[col - firstCol]) send.Write({col * kCell, cellTop, (col + 1) * kCell, cellTop + kCell});
  }
  // The work was done on a copy of m_SentTracker, so the member stays as it is until UnlockRect
  // has really sent the pixels.
  send.StaleRects(rc, pOut);
}

const DWORD* GlSurface::SendRect(const RECT& rc) {
  const UINT bpp = FormatBitsPerPixel(m_Desc.Format) / 8;
  return SendRectFrom(rc, Memory() + static_cast<size_t>(rc.top) * m_nPitch + static_cast<size_t>(rc.left) * bpp,
                      m_nPitch);
}

// Uploads a rectangle whose first pixel is at first. The caller must have the texture bound. The
// result is null when GL took the rows directly, and otherwise the decoded pixels in the device's
// conversion buffer, which the next user of that buffer overwrites.
const DWORD* GlSurface::SendRectFrom(const RECT& rc, const BYTE* first, UINT pitch) {
  const UINT w = rc.right - rc.left, h = rc.bottom - rc.top;
  const D3DFORMAT f = m_Desc.Format;
  const UINT bpp = FormatBitsPerPixel(f) / 8;
  GLenum format, type;
  DWORD* argb = nullptr;
  if (NativeUpload(f, &format, &type)) {
    // Straight from the copy: no conversion, nothing allocated.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Converts the byte pitch to pixels: a pitch of 512 at 2 bytes per pixel is a row length of
    // 256. The pitch must be a whole number of pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / bpp));
    glTexSubImage2D(m_nTarget, m_nLevel, rc.left, rc.top, w, h, format, type, first);
  } else {
    argb = m_pDevice->ConversionBuffer(static_cast<size_t>(w) * h);
    DecodeImage(f, first, static_cast<INT>(pitch), w, h, argb);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(m_nTarget, m_nLevel, rc.left, rc.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return argb;
}

// Gives out a DC by locking the whole surface for as long as the DC is held, so LockRect fails
// until ReleaseDC. It fails in the same way when the surface is already locked.
HRESULT GlSurface::GetDC(HDC* phdc) {
  if (!phdc) return D3DERR_INVALIDCALL;
  const D3DFORMAT f = m_Desc.Format;
  if (m_hDC || (f != D3DFMT_R5G6B5 && f != D3DFMT_X1R5G5B5 && f != D3DFMT_R8G8B8 && f != D3DFMT_X8R8G8B8 &&
                f != D3DFMT_A8R8G8B8))
    return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT lr;
  HRESULT hr = LockRect(&lr, nullptr, 0);
  if (FAILED(hr)) return hr;
  // The handle is just the address of a small allocation, which makes it unique while it exists.
  // It serves as the key into DcTable and is not a handle that GDI created.
  m_hDC = reinterpret_cast<HDC>(new HDC__{0});
  {
    std::lock_guard<std::mutex> lock(g_DcMutex);
    DcTable()[m_hDC] = DcRecord{{lr.pBits, lr.Pitch, m_Desc.Width, m_Desc.Height, f}};
  }
  *phdc = m_hDC;
  return D3D_OK;
}

HRESULT GlSurface::ReleaseDC(HDC hdc) {
  if (!hdc || hdc != m_hDC) return D3DERR_INVALIDCALL;
  {
    std::lock_guard<std::mutex> lock(g_DcMutex);
    // The entry goes before the allocation is freed. A later DC may get the same address and must
    // not meet the old record.
    DcTable().erase(m_hDC);
  }
  delete reinterpret_cast<HDC__*>(m_hDC);
  m_hDC = nullptr;
  // Ends the lock GetDC opened, which also sends the drawn pixels to GL.
  return UnlockRect();
}

// ---------------------------------------------------------------- textures

void GlTextureBase::GenerateMips() {
  // With a single level there is nothing to generate, and a texture in system memory has no GL
  // object.
  if (!m_nTexture || m_nLevels < 2) return;
  // The content count moves although no upload took place, because GL is about to rewrite the
  // lower levels.
  ++m_nContent;
  GLint oldUnit = 0, old = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &oldUnit);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(m_nTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &old);
  glBindTexture(m_nTarget, m_nTexture);
  glGenerateMipmap(m_nTarget);
  glBindTexture(m_nTarget, static_cast<GLuint>(old));
  glActiveTexture(static_cast<GLenum>(oldUnit));
}

namespace {
// The rows a texture level's checks read at once: 64 rows of 1024 pixels are 256 KB.
constexpr LONG kReadBandRows = 64;
}  // namespace

// Tells whether every texel has alpha 255, and remembers the answer in m_nOpaque, where a negative
// value means not yet known.
bool GlTextureBase::AlphaIsOpaque() {
  if (m_nOpaque >= 0) return m_nOpaque == 1;
  // These cases return false without storing it. False then means no more than that opacity is not
  // established, and a later call can still find out.
  if (m_bRenderTarget || !m_nTexture || FormatIsCompressed(m_Format)) return false;
  // A locked level may be changing under the caller's pointer, so no lasting answer is drawn from
  // it.
  for (const auto& s : m_Surfaces)
    if (s->IsLocked()) return false;
  bool opaque = true;
  if (FormatHasAlpha(m_Format)) {
    // Generated levels are made by GL from level 0: their copies are not read.
    const UINT levels = m_bAutoGen ? 1 : m_nLevels;
    std::vector<DWORD> argb;
    for (size_t i = 0; opaque && i < m_Surfaces.size(); ++i) {
      // Surfaces are stored face by face, so the remainder is the level. In a cube map with 3
      // levels, index 7 is level 1 of face 2.
      if (i % m_nLevels >= levels) continue;
      GlSurface& level = *m_Surfaces[i];
      const LONG w = static_cast<LONG>(level.Desc().Width), h = static_cast<LONG>(level.Desc().Height);
      // In bands of rows: a large level is never decoded whole.
      for (LONG y = 0; opaque && y < h; y += kReadBandRows) {
        level.ReadArgbRect({0, y, w, std::min(h, y + kReadBandRows)}, argb);
        // Alpha is the top byte, so one unsigned comparison is true exactly when alpha is 255.
        opaque = std::all_of(argb.begin(), argb.end(), [](DWORD c) { return c >= 0xff000000u; });
      }
    }
  }
  m_nOpaque = opaque ? 1 : 0;
  return opaque;
}

// Tells whether the texture is one single colour throughout, so that a constant could replace
// sampling it. pArgb is written only when the answer is true.
bool GlTextureBase::UniformColor(DWORD* pArgb) {
  if (m_nUniform < 0) {
    if (m_bRenderTarget || !m_nTexture || FormatIsCompressed(m_Format)) return false;
    for (const auto& s : m_Surfaces)
      if (s->IsLocked()) return false;
    // Generated levels are made by GL from level 0, and averages of one colour are that colour.
    const UINT levels = m_bAutoGen ? 1 : m_nLevels;
    // Most textures differ within their first row, and none is decoded whole.
    std::vector<DWORD> row;
    bool uniform = true;
    DWORD colour = 0;
    for (size_t i = 0; uniform && i < m_Surfaces.size(); ++i) {
      if (i % m_nLevels >= levels) continue;
      GlSurface& level = *m_Surfaces[i];
      const LONG w = static_cast<LONG>(level.Desc().Width), h = static_cast<LONG>(level.Desc().Height);
      // Its first row, then bands of rows (a GL-held level is read back in few calls).
      for (LONG y = 0; uniform && y < h;) {
        const LONG rows = y == 0 ? 1 : std::min<LONG>(kReadBandRows, h - y);
        level.ReadArgbRect({0, y, w, y + rows}, row);
        // The first texel of the first surface is the reference. Later rows, levels and faces are
        // compared with it, so two faces of different plain colours give false.
        if (i == 0 && y == 0 && !row.empty()) colour = row[0];
        y += rows;
        uniform = std::all_of(row.begin(), row.end(), [colour](DWORD c) { return c == colour; });
      }
    }
    // Only colours whose channels are 0 or 255: those are 0 and 1 in every conversion on the
    // way (packed formats widened, texels and constants turned to floats), so the constant
    // gives GL's sampled pixels exactly; other values may round one step apart.
    for (int shift = 0; uniform && shift < 32; shift += 8) {
      // For example 0xffff0000 passes, while 0xff800000 fails on its red channel of 128.
      const DWORD channel = colour >> shift & 255;
      uniform = channel == 0 || channel == 255;
    }
    m_nUniform = uniform ? 1 : 0;
    m_dwUniform = colour;
  }
  if (m_nUniform == 1) *pArgb = m_dwUniform;
  return m_nUniform == 1;
}

bool GlTextureBase::BaseLevelReadable() const {
  return !m_bRenderTarget && m_nTexture && !FormatIsCompressed(m_Format) && !m_Surfaces.empty() &&
         !m_Surfaces[0]->IsLocked();
}

// Answers the same question for one rectangle of level 0, and remembers answers of both kinds. The
// rectangle is not clipped here, so it must lie within the level.
bool GlTextureBase::UniformColorIn(const RECT& rc, DWORD* pArgb) {
  constexpr size_t kKept = 16;
  for (const UniformRect& r : m_UniformRects) {
    if (!EqualRect(&r.rc, &rc)) continue;
    if (r.uniform) *pArgb = r.argb;
    return r.uniform;
  }
  if (!BaseLevelReadable()) return false;
  std::vector<DWORD> texels;
  m_Surfaces[0]->ReadArgbRect(rc, texels);
  // The empty test guards the capture: texels[0] is read only when the left side of the && is
  // true.
  const bool uniform = !texels.empty() && std::all_of(texels.begin(), texels.end(),
                                                      [first = texels[0]](DWORD c) { return c == first; });
  const UniformRect answer = {rc, uniform, uniform ? texels[0] : 0};
  if (m_UniformRects.size() < kKept) {
    m_UniformRects.push_back(answer);
  } else {
    m_UniformRects[m_nNextUniformRect] = answer;
    // Once 16 answers are kept, the oldest is overwritten and the position returns to 0 after the
    // last.
    m_nNextUniformRect = (m_nNextUniformRect + 1) % kKept;
  }
  if (uniform) *pArgb = answer.argb;
  return uniform;
}

// Finds a rectangle of one colour around the centre of within by growing it from the middle texel.
// No side of the result can move out by one more texel, but it need not be the largest such
// rectangle. One answer is remembered, an empty one included.
bool GlTextureBase::UniformPartAround(const RECT& within, RECT* pPart) {
  constexpr long long kMostTexels = 64 * 1024;
  if (m_bPartKnown && EqualRect(&m_PartWithin, &within)) {
    *pPart = m_Part;
    return !IsRectEmpty(pPart);
  }
  const LONG w = within.right - within.left, h = within.bottom - within.top;
  // Areas above 65536 texels are refused, so 256x256 is the largest square looked at. A refusal is
  // not remembered.
  if (!BaseLevelReadable() || w < 1 || h < 1 || static_cast<long long>(w) * h > kMostTexels) return false;
  std::vector<DWORD> texels;
  m_Surfaces[0]->ReadArgbRect(within, texels);
  RECT part{};
  if (texels.size() == static_cast<size_t>(w) * h) {
    const DWORD colour = texels[static_cast<size_t>(h / 2) * w + w / 2];
    auto holds = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
      for (LONG y = y0; y < y1; ++y)
        for (LONG x = x0; x < x1; ++x)
          if (texels[static_cast<size_t>(y) * w + x] != colour) return false;
      return true;
    };
    // Starts with the middle texel alone, in coordinates relative to within: an 8x8 area begins as
    // {4, 4, 5, 5}.
    part = {w / 2, h / 2, w / 2 + 1, h / 2 + 1};
    for (bool grew = true; grew;) {
      grew = false;
      // Each side moves by one texel per pass, and only the new row or column is tested because
      // the inside is known to match. The passes end when no side can move.
      if (part.top > 0 && holds(part.left, part.top - 1, part.right, part.top)) --part.top, grew = true;
      if (part.bottom < h && holds(part.left, part.bottom, part.right, part.bottom + 1)) ++part.bottom, grew = true;
      if (part.left > 0 && holds(part.left - 1, part.top, part.left, part.bottom)) --part.left, grew = true;
      if (part.right < w && holds(part.right, part.top, part.right + 1, part.bottom)) ++part.right, grew = true;
    }
    // Moves the result from coordinates within the area read to coordinates of the level.
    OffsetRect(&part, within.left, within.top);
  }
  m_PartWithin = within;
  m_Part = part;
  m_bPartKnown = true;
  *pPart = part;
  return !IsRectEmpty(&part);
}

static void InitTextureBase(GlTextureBase* t, GlDevice* pDevice, IUnknown* pOwner, GLenum target, UINT w, UINT h,
                            UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, int faces) {
  t->m_nTarget = target;
  t->m_Format = format;
  t->m_Pool = pool;
  t->m_nUsage = usage;
  t->m_bRenderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  t->m_bAutoGen = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
  // A request for 0 levels means the full chain, and a larger request is cut to it: 10 levels
  // asked for at 64x64 become 7.
  t->m_nLevels = levels == 0 ? FullChain(w, h) : std::min(levels, FullChain(w, h));
  if (t->m_bAutoGen && levels == 0) t->m_nLevels = FullChain(w, h);
  // System memory and scratch textures get no GL object, and their levels are plain surfaces.
  bool gpu = pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH;
  if (gpu) {
    glGenTextures(1, &t->m_nTexture);
    TexBindScope bind(target, t->m_nTexture);
    // GL's default range expects levels down to 1x1. A shorter chain would be incomplete for
    // mipmapped sampling without this limit.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t->m_nLevels) - 1);
  }
  for (int face = 0; face < faces; ++face) {
    UINT lw = w, lh = h;
    for (UINT level = 0; level < t->m_nLevels; ++level) {
      GlSurfaceKind kind = !gpu ? GlSurfaceKind::Plain
                                : (t->m_bRenderTarget ? GlSurfaceKind::RenderTarget : GlSurfaceKind::TextureLevel);
      auto s = std::make_unique<GlSurface>(pDevice, kind, lw, lh, format, pool, usage);
      s->m_nTexture = t->m_nTexture;
      // The cube face targets are consecutive in GL and follow the order of the D3D faces, so
      // adding the face number selects the right one.
      s->m_nTarget = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      s->m_nLevel = static_cast<GLint>(level);
      // With a container set, the level's AddRef and Release count on the texture. The flag set
      // below keeps the level's own counts from deleting it, since m_Surfaces owns it.
      s->m_pContainer = pOwner;
      s->m_pTextureBase = t;
      s->SetOwnedByContainer(true);
      s->SetExternalRefs(0);
      if (gpu) {
        TexBindScope bind(target, t->m_nTexture);
        AllocateLevel(pDevice, s->m_nTarget, s->m_nLevel, lw, lh, format);
        // Generated levels are GL's own: their copies stay as they are made.
        s->m_bGlHeld = kind == GlSurfaceKind::TextureLevel && !t->m_bAutoGen && pDevice->m_bHasClearTexture &&
                       GlHoldsExactly(format);
        if (s->m_bGlHeld && face == 0) ClearHeldLevel(t->m_nTexture, s->m_nLevel, format);
      }
      // Faces form the outer loop and levels the inner one, which fixes the index as face *
      // m_nLevels + level. The cube map's accessors depend on this order.
      t->m_Surfaces.push_back(std::move(s));
      lw = std::max(1u, lw / 2);
      lh = std::max(1u, lh / 2);
    }
  }
}

GlTexture::GlTexture(GlDevice* pDevice, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool)
    : m_pDevice(pDevice) {
  pDevice->AddIntRef();
  // Undone by OnLastExternalRelease and not by the destructor, so a texture that only bindings
  // keep alive does not count as a default-pool object.
  if (pool == D3DPOOL_DEFAULT) pDevice->OnDefaultPoolCreated();
  InitTextureBase(this, pDevice, this, GL_TEXTURE_2D, width, height, levels, usage, format, pool, 1);
  m_bValid = true;
}

GlTexture::~GlTexture() {
  // The levels are destroyed while the GL texture still exists, because a level may have to read
  // another surface's lent bytes out of it.
  m_Surfaces.clear();
  if (m_nTexture) {
    // GL may give a deleted name to a new texture, so the device drops what it remembers about the
    // name first.
    m_pDevice->ForgetGlTexture(m_nTexture);
    glDeleteTextures(1, &m_nTexture);
  }
  m_pDevice->ReleaseIntRef();
}

bool GlTexture::MatchesInterface(REFIID riid) {
  return riid == IID_IDirect3DTexture9 || riid == IID_IDirect3DBaseTexture9 || riid == IID_IDirect3DResource9;
}
void GlTexture::OnLastExternalRelease() {
  if (m_Pool == D3DPOOL_DEFAULT) m_pDevice->OnDefaultPoolReleased();
}

HRESULT GlTexture::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  m_pDevice->AddRef();
  return D3D_OK;
}

HRESULT GlTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  if (Level >= m_nLevels) return D3DERR_INVALIDCALL;
  return m_Surfaces[Level]->GetDesc(pDesc);
}

HRESULT GlTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
  if (!ppSurfaceLevel || Level >= m_nLevels) return D3DERR_INVALIDCALL;
  *ppSurfaceLevel = m_Surfaces[Level].get();
  // The reference is taken on the texture, because the level's Release is passed on to it.
  AddRef();
  return D3D_OK;
}

HRESULT GlTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  if (Level >= m_nLevels) return D3DERR_INVALIDCALL;
  return m_Surfaces[Level]->LockRect(pLockedRect, pRect, Flags);
}

HRESULT GlTexture::UnlockRect(UINT Level) {
  if (Level >= m_nLevels) return D3DERR_INVALIDCALL;
  return m_Surfaces[Level]->UnlockRect();
}

GlCubeTexture::GlCubeTexture(GlDevice* pDevice, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_pDevice(pDevice) {
  pDevice->AddIntRef();
  if (pool == D3DPOOL_DEFAULT) pDevice->OnDefaultPoolCreated();
  InitTextureBase(this, pDevice, this, GL_TEXTURE_CUBE_MAP, edge, edge, levels, usage, format, pool, 6);
  m_bValid = true;
}

GlCubeTexture::~GlCubeTexture() {
  // The same order as in GlTexture: levels first, then the device's memory of the name, then the
  // name, and last the device reference.
  m_Surfaces.clear();
  if (m_nTexture) {
    m_pDevice->ForgetGlTexture(m_nTexture);
    glDeleteTextures(1, &m_nTexture);
  }
  m_pDevice->ReleaseIntRef();
}

bool GlCubeTexture::MatchesInterface(REFIID riid) {
  return riid == IID_IDirect3DCubeTexture9 || riid == IID_IDirect3DBaseTexture9 || riid == IID_IDirect3DResource9;
}
void GlCubeTexture::OnLastExternalRelease() {
  if (m_Pool == D3DPOOL_DEFAULT) m_pDevice->OnDefaultPoolReleased();
}

HRESULT GlCubeTexture::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  m_pDevice->AddRef();
  return D3D_OK;
}

HRESULT GlCubeTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  if (Level >= m_nLevels) return D3DERR_INVALIDCALL;
  return m_Surfaces[Level]->GetDesc(pDesc);
}

HRESULT GlCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) {
  // The surface index is face times levels plus level: with 4 levels, level 1 of face 2 is surface
  // 9.
  if (!ppCubeMapSurface || Level >= m_nLevels || FaceType > D3DCUBEMAP_FACE_NEGATIVE_Z) return D3DERR_INVALIDCALL;
  *ppCubeMapSurface = m_Surfaces[FaceType * m_nLevels + Level].get();
  AddRef();
  return D3D_OK;
}

HRESULT GlCubeTexture::LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                DWORD Flags) {
  if (Level >= m_nLevels || FaceType > D3DCUBEMAP_FACE_NEGATIVE_Z) return D3DERR_INVALIDCALL;
  return m_Surfaces[FaceType * m_nLevels + Level]->LockRect(pLockedRect, pRect, Flags);
}

HRESULT GlCubeTexture::UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) {
  if (Level >= m_nLevels || FaceType > D3DCUBEMAP_FACE_NEGATIVE_Z) return D3DERR_INVALIDCALL;
  return m_Surfaces[FaceType * m_nLevels + Level]->UnlockRect();
}

// ---------------------------------------------------------------- buffers

void GlBufferData::Create(GlDevice* pDevice, UINT size, DWORD usage) {
  m_pOwner = pDevice;
  m_bDynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
  m_Data.assign(size, 0);
  // Only the name is made here. The first Upload creates the storage, from a copy that starts as
  // zeros.
  glGenBuffers(1, &m_nBuffer);
}

void GlBufferData::Destroy() {
  if (m_nBuffer) {
    // Still needs the device, which is why the buffer destructors call Destroy before they give up
    // their device reference.
    m_pOwner->ForgetGlBuffer(m_nBuffer);
    glDeleteBuffers(1, &m_nBuffer);
  }
  m_nBuffer = 0;
}

HRESULT GlBufferData::Lock(UINT offset, UINT size, void** ppData, DWORD flags) {
  if (!ppData || offset > m_Data.size()) return D3DERR_INVALIDCALL;
  // Draws kept back read the buffer as it is now.
  if (m_pOwner && m_nDeferredUses && (flags & D3DLOCK_READONLY) == 0) m_pOwner->FlushDeferred();
  // A size of 0 means everything from offset to the end.
  if (size == 0) size = static_cast<UINT>(m_Data.size()) - offset;
  // The offset was checked first, so the subtraction cannot wrap. Testing offset + size instead
  // could overflow with a huge size.
  if (size > m_Data.size() - offset) return D3DERR_INVALIDCALL;
  const bool writes = (flags & D3DLOCK_READONLY) == 0;
  if (m_bLocked) {
    // Nested locks widen the range that Unlock uploads.
    UINT end = std::max(m_nLockOffset + m_nLockSize, offset + size);
    // The end was computed from the old offset before it moves. A lock of bytes 100 to 200
    // followed by one of 50 to 80 gives offset 50 and size 150.
    m_nLockOffset = std::min(m_nLockOffset, offset);
    m_nLockSize = end - m_nLockOffset;
    m_bLockWrites = m_bLockWrites || writes;
    m_bLockKept = false;  // the kept bytes no longer cover the range
  } else {
    m_nLockOffset = offset;
    m_nLockSize = size;
    m_bLockWrites = writes;
    m_bLockDiscard = false;
    // GL holds the copy's bytes while no lock is open (Upload keeps them equal).
    m_bLockKept = writes && m_bStorage && size > 0 && size <= kUnchangedCheckBytes;
    // Keeps the bytes of a small writing lock, so that Unlock can skip the upload when the caller
    // wrote the same values again.
    if (m_bLockKept) m_LockKept.assign(m_Data.begin() + offset, m_Data.begin() + offset + size);
  }
  // A discard request counts only on a dynamic buffer and a writing lock.
  if (writes && m_bDynamic && (flags & D3DLOCK_DISCARD)) m_bLockDiscard = true;
  m_bLocked = true;
  *ppData = m_Data.data() + offset;
  return D3D_OK;
}

HRESULT GlBufferData::Unlock() {
  if (!m_bLocked) return D3DERR_INVALIDCALL;
  const bool unchanged =
      m_bLockKept && std::memcmp(m_Data.data() + m_nLockOffset, m_LockKept.data(), m_nLockSize) == 0;
  if (unchanged) ++m_pOwner->Counters().BufferUploadsLeftOut;
  else if (m_bLockWrites) Upload();
  // Cleared after the upload, because Upload reads the lock's range and flags. A single Unlock
  // ends the lock however often Lock was called.
  m_bLocked = false;
  m_bLockWrites = m_bLockDiscard = m_bLockKept = false;
  return D3D_OK;
}

// Brings GL's storage level with the CPU copy, either with the locked range alone or with new
// storage filled from the whole copy.
void GlBufferData::Upload() {
  D3D9GlCounters& c = m_pOwner->Counters();
  // Index data goes through this target too. Binding it as GL_ELEMENT_ARRAY_BUFFER would alter the
  // vertex array object that is bound at the time.
  glBindBuffer(GL_ARRAY_BUFFER, m_nBuffer);
  const bool wholeLock = m_bLocked && m_nLockOffset == 0 && m_nLockSize == m_Data.size();
  // New storage spares GL from waiting for draws that still read the old one. It is worth it for a
  // discarding lock, or when a draw has used the buffer and either the lock covers everything or
  // the buffer is small enough to send whole.
  const bool orphan = m_bStorage && (m_bLockDiscard || (m_bDrawn && (wholeLock || m_Data.size() <= kOrphanBytes)));
  const GLenum usage = m_bDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  const auto size = static_cast<GLsizeiptr>(m_Data.size());
  if (!m_bStorage || orphan) {
    // New storage from the whole copy. GL's bytes always equal the copy, which draws are
    // checked against, so a draw can never reach indices or vertices nobody checked. Storage
    // of the same size given with its data would be written in place (waiting for the draws
    // reading it): it is dropped first, and the data written into the new storage.
    if (m_bStorage) {
      glBufferData(GL_ARRAY_BUFFER, size, nullptr, usage);
      glBufferSubData(GL_ARRAY_BUFFER, 0, size, m_Data.data());
    } else {
      glBufferData(GL_ARRAY_BUFFER, size, m_Data.data(), usage);
    }
    m_bStorage = true;
    // The discard counts once. A second upload under the same lock must not throw away storage
    // that was just filled.
    m_bLockDiscard = false;
    ++c.BufferStorage;
    ++c.BufferUploads;
    c.BufferUploadBytes += m_Data.size();
  } else if (m_bLocked && m_nLockSize > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, m_nLockOffset, m_nLockSize, m_Data.data() + m_nLockOffset);
    ++c.BufferUploads;
    c.BufferUploadBytes += m_nLockSize;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  m_bDrawn = false;
  m_bLockKept = false;  // a draw inside the open lock sent its bytes so far
  // RhwIsOne and IndexRange tie their remembered answers to this number, so an upload makes them
  // look at the data again.
  ++m_nGeneration;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* pDevice, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_pDevice(pDevice) {
  pDevice->AddIntRef();
  if (pool == D3DPOOL_DEFAULT) pDevice->OnDefaultPoolCreated();
  m_Desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
  Create(pDevice, length, usage);
}
GlVertexBuffer::~GlVertexBuffer() {
  Destroy();
  m_pDevice->ReleaseIntRef();
}
bool GlVertexBuffer::MatchesInterface(REFIID riid) {
  return riid == IID_IDirect3DVertexBuffer9 || riid == IID_IDirect3DResource9;
}
void GlVertexBuffer::OnLastExternalRelease() {
  if (m_Desc.Pool == D3DPOOL_DEFAULT) m_pDevice->OnDefaultPoolReleased();
}
HRESULT GlVertexBuffer::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  m_pDevice->AddRef();
  return D3D_OK;
}
HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = m_Desc;
  return D3D_OK;
}

// Tells whether the fourth position component is 1 in every vertex from offset on, remembering the
// last question and its answer for the current buffer generation.
bool GlVertexBuffer::RhwIsOne(UINT offset, UINT stride, int positionOffset) {
  RhwAnswer& a = m_Rhw;
  if (a.Generation == m_nGeneration && a.Offset == offset && a.Stride == stride && a.PositionOffset == positionOffset)
    return a.One;
  // With a stride of 0 the loop would never advance, so the answer is false without a look at the
  // data.
  bool one = stride > 0;
  // The component lies 12 bytes into the position, after three floats. With offset 0, stride 20
  // and position offset 0, bytes 12, 32, 52 and so on are read. A vertex cut off by the end of the
  // buffer is not counted, and a range without a whole one gives true.
  for (size_t at = static_cast<size_t>(offset) + static_cast<size_t>(positionOffset) + 12;
       one && at + 4 <= m_Data.size(); at += stride) {
    float w;
    // Copied rather than read through a float pointer, since the stride need not keep the value
    // aligned.
    std::memcpy(&w, m_Data.data() + at, 4);
    one = w == 1.f;
  }
  a = {m_nGeneration, offset, stride, positionOffset, one};
  return one;
}

GlIndexBuffer::GlIndexBuffer(GlDevice* pDevice, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_pDevice(pDevice) {
  pDevice->AddIntRef();
  if (pool == D3DPOOL_DEFAULT) pDevice->OnDefaultPoolCreated();
  m_Desc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
  Create(pDevice, length, usage);
}
GlIndexBuffer::~GlIndexBuffer() {
  Destroy();
  m_pDevice->ReleaseIntRef();
}
bool GlIndexBuffer::MatchesInterface(REFIID riid) {
  return riid == IID_IDirect3DIndexBuffer9 || riid == IID_IDirect3DResource9;
}
void GlIndexBuffer::OnLastExternalRelease() {
  if (m_Desc.Pool == D3DPOOL_DEFAULT) m_pDevice->OnDefaultPoolReleased();
}
HRESULT GlIndexBuffer::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  m_pDevice->AddRef();
  return D3D_OK;
}
HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = m_Desc;
  return D3D_OK;
}

// Gives the lowest and highest index among count indices from first on, both counted in indices
// and not bytes. The indices 5, 2, 9 give 2 and 9. The range must lie within the buffer, as it is
// not checked here.
void GlIndexBuffer::IndexRange(UINT first, UINT count, UINT* pMin, UINT* pMax) {
  // Uploaded data may hold other indices, so the remembered ranges are dropped when the generation
  // has moved.
  if (m_nRangesGeneration != m_nGeneration) {
    m_Ranges.clear();
    m_nNextRange = 0;
    m_nRangesGeneration = m_nGeneration;
  }
  for (const KnownRange& r : m_Ranges)
    if (r.First == first && r.Count == count) {
      *pMin = r.Min;
      *pMax = r.Max;
      return;
    }
  ++m_pDevice->Counters().IndexScans;
  UINT lo = ~0u, hi = 0;
  if (m_Desc.Format == D3DFMT_INDEX32) {
    for (UINT i = 0; i < count; ++i) {
      DWORD v;
      std::memcpy(&v, m_Data.data() + (static_cast<size_t>(first) + i) * 4, 4);
      lo = std::min<UINT>(lo, v);
      hi = std::max<UINT>(hi, v);
    }
  } else {
    for (UINT i = 0; i < count; ++i) {
      WORD v;
      std::memcpy(&v, m_Data.data() + (static_cast<size_t>(first) + i) * 2, 2);
      lo = std::min<UINT>(lo, v);
      hi = std::max<UINT>(hi, v);
    }
  }
  // An empty range would leave lo at its largest value, so it is reported as 0 to 0.
  if (count == 0) lo = 0;
  const KnownRange r{first, count, lo, hi};
  if (m_Ranges.size() < kKnownRanges) {
    m_Ranges.push_back(r);
  } else {
    m_Ranges[m_nNextRange] = r;
    // The full list is reused in turn, so the range stored longest ago is replaced first.
    m_nNextRange = (m_nNextRange + 1) % kKnownRanges;
  }
  *pMin = lo;
  *pMax = hi;
}

// ---------------------------------------------------------------- declarations

GlVertexDeclaration::GlVertexDeclaration(GlDevice* pDevice, const D3DVERTEXELEMENT9* pElements) : m_pDevice(pDevice) {
  pDevice->AddIntRef();
  // Stream 0xFF marks the end of a declaration. The marker is not stored, and the length limit
  // stops the loop on an array without one.
  for (int i = 0; i < MAXD3DDECLLENGTH && pElements[i].Stream != 0xFF; ++i) m_Elements.push_back(pElements[i]);
}
GlVertexDeclaration::~GlVertexDeclaration() { m_pDevice->ReleaseIntRef(); }
HRESULT GlVertexDeclaration::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  m_pDevice->AddRef();
  return D3D_OK;
}
HRESULT GlVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
  if (!pNumElements) return D3DERR_INVALIDCALL;
  // Counts the end marker along with the elements, so a declaration of 3 elements reports 4. A
  // caller can ask with a null array first and then supply one of that size.
  UINT n = static_cast<UINT>(m_Elements.size()) + 1;
  if (pElement) {
    for (size_t i = 0; i < m_Elements.size(); ++i) pElement[i] = m_Elements[i];
    pElement[m_Elements.size()] = D3DDECL_END();
  }
  *pNumElements = n;
  return D3D_OK;
}

// ---------------------------------------------------------------- state blocks

int GlTransformSlot(D3DTRANSFORMSTATETYPE t) {
  if (t == D3DTS_WORLD) return 0;
  if (t == D3DTS_VIEW) return 1;
  if (t == D3DTS_PROJECTION) return 2;
  // The eight texture matrices take slots 3 to 10, so D3DTS_TEXTURE2 is slot 5. Other types, such
  // as the further world matrices, have no slot and give -1.
  if (t >= D3DTS_TEXTURE0 && t <= D3DTS_TEXTURE7) return 3 + (t - D3DTS_TEXTURE0);
  return -1;
}

void GlStateMask::SetAll() {
  rs.set();
  tss.set();
  samp.set();
  transforms.set();
  textures.set();
  streams.set();
  material = lights = vertexFormat = indices = viewport = scissor = true;
}

template <class T>
static void Swap(T*& slot, T* value) {
  if (slot == value) return;
  // The new object is referenced before the old one is released, so it survives even if the old
  // object was what kept it alive.
  GlIntAddRef(value);
  GlIntRelease(slot);
  slot = value;
}

// Copies the parts of a device state the mask selects and leaves the rest of the target alone.
// Objects go through Swap, so the target state holds its own internal references and has to end
// with GlReleaseStateRefs.
void GlCopyState(const GlStateMask& m, const GlDeviceState& from, GlDeviceState& to) {
  for (int i = 0; i < D3D9_RENDERSTATE_COUNT; ++i)
    if (m.rs[i]) to.rs[i] = from.rs[i];
  for (int s = 0; s < kGlMaxStages; ++s)
    for (int t = 0; t < D3D9_TSS_COUNT; ++t)
      if (m.tss[s * D3D9_TSS_COUNT + t]) to.tss[s][t] = from.tss[s][t];
  for (int s = 0; s < kGlMaxSamplers; ++s)
    for (int t = 0; t < D3D9_SAMP_COUNT; ++t)
      if (m.samp[s * D3D9_SAMP_COUNT + t]) to.samp[s][t] = from.samp[s][t];
  for (int i = 0; i < kGlTransformCount; ++i)
    if (m.transforms[i]) to.transforms[i] = from.transforms[i];
  for (int i = 0; i < kGlMaxSamplers; ++i)
    if (m.textures[i]) Swap(to.textures[i], from.textures[i]);
  for (int i = 0; i < kGlMaxStreams; ++i) {
    if (!m.streams[i]) continue;
    Swap(to.streams[i].pBuffer, from.streams[i].pBuffer);
    to.streams[i].nOffset = from.streams[i].nOffset;
    to.streams[i].nStride = from.streams[i].nStride;
  }
  if (m.material) to.material = from.material;
  if (m.lights) to.lights = from.lights;
  if (m.vertexFormat) {
    // The vertex format code and the declaration share one mask bit, so they are copied together
    // and cannot come from different states.
    to.fvf = from.fvf;
    Swap(to.decl, from.decl);
  }
  if (m.indices) Swap(to.indices, from.indices);
  if (m.viewport) to.viewport = from.viewport;
  if (m.scissor) to.scissor = from.scissor;
}

void GlReleaseStateRefs(GlDeviceState& s) {
  for (auto& t : s.textures) {
    GlIntRelease(t);
    // Slots are set to null after their release, so a second call finds nothing left to release.
    t = nullptr;
  }
  for (auto& st : s.streams) {
    GlIntRelease(st.pBuffer);
    st.pBuffer = nullptr;
  }
  GlIntRelease(s.decl);
  s.decl = nullptr;
  GlIntRelease(s.indices);
  s.indices = nullptr;
}

GlStateBlock::GlStateBlock(GlDevice* pDevice, const GlStateMask& mask) : m_Mask(mask), m_pDevice(pDevice) {
  pDevice->AddIntRef();
  // Paired with OnStateBlockReleased at the last outside release, while the device reference lasts
  // until the destructor.
  pDevice->OnStateBlockCreated();
}

GlStateBlock::~GlStateBlock() {
  // The captured state holds internal references to textures, buffers and a declaration. They are
  // given back while the device is still held.
  GlReleaseStateRefs(m_State);
  m_pDevice->ReleaseIntRef();
}

void GlStateBlock::OnLastExternalRelease() { m_pDevice->OnStateBlockReleased(); }

HRESULT GlStateBlock::GetDevice(IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = m_pDevice;
  m_pDevice->AddRef();
  return D3D_OK;
}

// The mask given at creation stays fixed, so a repeated Capture refreshes the same set of states
// with the device's current values.
HRESULT GlStateBlock::Capture() {
  GlCopyState(m_Mask, m_pDevice->State(), m_State);
  return D3D_OK;
}

HRESULT GlStateBlock::Apply() {
  GlDeviceState before;
  GlStateMask values;  // copies values only: no references are taken for the comparison copy
  values.transforms.set();
  values.material = values.lights = values.viewport = values.scissor = true;
  values.rs[D3DRS_AMBIENT] = values.rs[D3DRS_SPECULARENABLE] = values.rs[D3DRS_LOCALVIEWER] = true;
  // Has to run before the block's state overwrites the device's, since MarkChanged needs the
  // earlier values to find out what really changed.
  GlCopyState(values, m_pDevice->State(), before);
  GlCopyState(m_Mask, m_State, m_pDevice->State());
  m_pDevice->MarkChanged(before);
  return D3D_OK;
}

// Work kept back that samples the levels goes first.
void GlTexture::GenerateMipSubLevels() {
  m_pDevice->FlushDeferred();
  GenerateMips();
}

void GlCubeTexture::GenerateMipSubLevels() {
  m_pDevice->FlushDeferred();
  GenerateMips();
}
