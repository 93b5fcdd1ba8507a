// GlDevice's kept-back work: fixed-function draws and clears wait, with the states and vertices
// they were given, until something needs their pixels (a lock, a copy, a present, a change of
// target, any GL work of another kind). Then a walk from the last back to the first finds what
// later opaque draws and clears write over before anything reads it: such work is not sent, or
// sent inside scissor boxes around the part written over. A screen whose panels cover the scene
// behind them draws that scene only where it shows.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/gl_device.h"

namespace {

// Kept-back items beyond this are sent: the copies stay small.
constexpr size_t kMaxDeferred = 1024;
// The most draws that differ among those repeated over a clear (each leaves holes where it drew
// and draws).
constexpr int kMaxRepeatDiffering = 4;
// Rectangles remembered as written over (or as depth cleared again) before anything reads them;
// forgetting one only sends more.
constexpr size_t kMaxDeadRects = 32;
// A part written over is cut out of a draw only from this size on: each box sent again costs a
// draw's set-up.
constexpr long long kMinPixelsCut = 16384;
// Nor from draws of more primitives than this: each box sent again transforms all of them. A
// clear is never cut: GL clears a whole buffer far faster than boxes of it.
constexpr UINT kMaxPrimitivesCut = 256;

long long Area(const RECT& r) {
  return r.right > r.left && r.bottom > r.top ? static_cast<long long>(r.right - r.left) * (r.bottom - r.top) : 0;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return Area(r) ? r : RECT{};
}

// a without the rectangle b inside it: up to four boxes (above, below, left, right).
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>* pOut) {
  const RECT c = Intersect(a, b);
  if (!Area(c)) {
    if (Area(a)) pOut->push_back(a);
    return;
  }
  const RECT pieces[4] = {{a.left, a.top, a.right, c.top},
                          {a.left, c.bottom, a.right, a.bottom},
                          {a.left, c.top, c.left, c.bottom},
                          {c.right, c.top, a.right, c.bottom}};
  for (const RECT& p : pieces)
    if (Area(p)) pOut->push_back(p);
}

// The pixels of r outside all of the rectangles cut, as rectangles that do not overlap.
std::vector<RECT> Without(const RECT& r, const std::vector<RECT>& cut) {
  std::vector<RECT> pieces, rest;
  if (Area(r)) pieces.push_back(r);
  for (const RECT& c : cut) {
    rest.clear();
    for (const RECT& p : pieces) Subtract(p, c, &rest);
    pieces.swap(rest);
  }
  return pieces;
}

// A set of pixels as rectangles (which may overlap).
class RectSet {
 public:
  void Add(const RECT& r) {
    if (!Area(r)) return;
    for (const RECT& have : m_Rects) {
      const RECT c = Intersect(have, r);
      if (EqualRect(&c, &r)) return;  // already inside one
    }
    std::erase_if(m_Rects, [&](const RECT& have) {
      const RECT c = Intersect(have, r);
      return EqualRect(&c, &have) != 0;
    });
    m_Rects.push_back(r);
    Trim();
  }
  void Remove(const RECT& r) {
    std::vector<RECT> kept;
    for (const RECT& have : m_Rects) Subtract(have, r, &kept);
    m_Rects.swap(kept);
    Trim();
  }
  void Clear() { m_Rects.clear(); }
  const std::vector<RECT>& Rects() const { return m_Rects; }

 private:
  void Trim() {
    if (m_Rects.size() <= kMaxDeadRects) return;
    std::sort(m_Rects.begin(), m_Rects.end(), [](const RECT& a, const RECT& b) { return Area(a) > Area(b); });
    m_Rects.resize(kMaxDeadRects);
  }
  std::vector<RECT> m_Rects;
};

// The device's states without the objects they name (textures, buffers, declaration): what a
// kept-back clear or copy holds, which reads no object.
GlDeviceState ValuesOnly(const GlDeviceState& state) {
  GlDeviceState values = state;
  for (IDirect3DBaseTexture9*& t : values.textures) t = nullptr;
  for (GlStreamSource& st : values.streams) st.pBuffer = nullptr;
  values.decl = nullptr;
  values.indices = nullptr;
  return values;
}

}  // namespace

bool GlDevice::CanDefer() const {
  if (!m_bDeferDraws || m_bFlushing || m_eLost != GlLostState::Ok || m_Deferred.size() >= kMaxDeferred) return false;
  GlSurface* rt = AsSurface(m_pRenderTarget);
  GlSurface* ds = AsSurface(m_pDepthStencil);
  // A depth buffer of another size than the target is not tracked (see Clear).
  return rt && (!ds || (ds->Desc().Width == rt->Desc().Width && ds->Desc().Height == rt->Desc().Height));
}

void GlDevice::DeferDraw(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& L, const BYTE* vertices,
                         GLuint vbo, UINT firstVertex, UINT numVertices, const void* indices, GLuint ibo, bool index32,
                         INT baseVertex) {
  auto item = std::make_unique<DeferredItem>();
  DeferredItem& d = *item;
  // Buffers are kept as they are (a lock that writes one sends what was kept back first); a
  // caller's vertices are copied.
  d.state = m_State;
  for (IDirect3DBaseTexture9* t : d.state.textures) GlIntAddRef(t);
  GlIntAddRef(d.state.decl);
  for (int i = 0; i < kGlMaxStreams; ++i) {
    GlStreamSource& st = d.state.streams[i];
    if (i == 0 && vbo) GlIntAddRef(st.pBuffer);
    else st.pBuffer = nullptr;
  }
  if (ibo) GlIntAddRef(d.state.indices);
  else d.state.indices = nullptr;
  d.type = type;
  d.primCount = primCount;
  d.numVertices = numVertices;
  d.layout = L;
  d.index32 = index32;
  const UINT count = GlVertexCount(type, primCount);
  // The vertices the draw reads (every byte of each checked by the caller) from the first one,
  // and its indices rebased to them: a draw's own copy, or for the analysis of a quad.
  auto copyDrawn = [&](std::vector<BYTE>* pVertices, std::vector<BYTE>* pIndices) {
    const BYTE* src = vertices;
    if (vbo) src = GlAsVertexBuffer(m_State.streams[0].pBuffer)->m_Data.data() + reinterpret_cast<uintptr_t>(vertices);
    const BYTE* first = src + static_cast<ptrdiff_t>(baseVertex + static_cast<INT>(firstVertex)) * L.nStride;
    pVertices->assign(first, first + static_cast<size_t>(numVertices - 1) * L.nStride + L.Extent());
    pIndices->clear();
    if (!indices && !ibo) return;
    const BYTE* in = static_cast<const BYTE*>(indices);
    if (ibo) in = GlAsIndexBuffer(m_State.indices)->m_Data.data() + reinterpret_cast<uintptr_t>(indices);
    pIndices->resize(static_cast<size_t>(count) * (index32 ? 4 : 2));
    for (UINT i = 0; i < count; ++i) {
      if (index32) {
        DWORD v;
        std::memcpy(&v, in + 4 * i, 4);
        v -= firstVertex;
        std::memcpy(&(*pIndices)[4 * i], &v, 4);
      } else {
        WORD v;
        std::memcpy(&v, in + 2 * i, 2);
        v = static_cast<WORD>(v - firstVertex);
        std::memcpy(&(*pIndices)[2 * i], &v, 2);
      }
    }
  };
  if (vbo) {
    ++GlAsVertexBuffer(m_State.streams[0].pBuffer)->m_nDeferredUses;
    if (ibo) ++GlAsIndexBuffer(m_State.indices)->m_nDeferredUses;
    d.bBuffers = true;
    d.vertexOffset = reinterpret_cast<uintptr_t>(vertices);
    d.indexOffset = reinterpret_cast<uintptr_t>(indices);
    d.firstVertex = firstVertex;
    d.baseVertex = baseVertex;
  } else {
    copyDrawn(&d.vertices, &d.indices);
  }
  // What it touches, read from the states as the draw would send them.
  const DWORD* rs = m_State.rs;
  d.footprint = DrawBounds(type, L, vertices, vbo, firstVertex, numVertices, baseVertex, &d.depthMax);
  const DWORD colourMask = rs[D3DRS_COLORWRITEENABLE] & 0xf;
  const bool blendGivesSource =
      rs[D3DRS_ALPHABLENDENABLE] && BlendGivesSource(L, vertices, vbo, firstVertex, numVertices, baseVertex);
  d.writesColour = colourMask != 0;
  d.readsColour = d.writesColour && rs[D3DRS_ALPHABLENDENABLE] && !blendGivesSource;
  const bool depth = m_pDepthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  d.readsDepth = depth;
  d.writesDepth = depth && rs[D3DRS_ZWRITEENABLE];
  d.usesStencil = m_pDepthStencil && rs[D3DRS_STENCILENABLE];
  // An opaque draw: every fragment it covers takes its own colour, whatever the target holds.
  const DWORD func = rs[D3DRS_ZFUNC];
  const bool depthMayPass = !depth || func == D3DCMP_ALWAYS ||
                            ((func == D3DCMP_LESS || func == D3DCMP_LESSEQUAL) && !rs[D3DRS_DEPTHBIAS] &&
                             !rs[D3DRS_SLOPESCALEDEPTHBIAS]);
  if (colourMask == 0xf && (!rs[D3DRS_ALPHABLENDENABLE] || blendGivesSource) && !rs[D3DRS_ALPHATESTENABLE] &&
      !d.usesStencil && rs[D3DRS_FILLMODE] == D3DFILL_SOLID && !rs[D3DRS_CLIPPLANEENABLE] && depthMayPass &&
      primCount == 2) {
    std::vector<BYTE> quad, quadIndices;
    const std::vector<BYTE>* pQuad = &d.vertices;
    const std::vector<BYTE>* pQuadIndices = &d.indices;
    if (vbo) {
      copyDrawn(&quad, &quadIndices);
      pQuad = &quad;
      pQuadIndices = &quadIndices;
    }
    d.cover = Intersect(QuadCover(type, primCount, L, pQuad->data(), numVertices,
                                  pQuadIndices->empty() ? nullptr : pQuadIndices->data(), index32),
                        d.footprint);
    d.bDepthCheck = depth && func != D3DCMP_ALWAYS;
  }
  m_Deferred.push_back(std::move(item));
}

void GlDevice::DeferClear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  auto item = std::make_unique<DeferredItem>();
  DeferredItem& d = *item;
  d.state = ValuesOnly(m_State);  // a clear reads the viewport, and holds no object
  d.bClear = true;
  d.flags = flags;
  d.color = color;
  d.z = z;
  d.stencil = stencil;
  if (count && pRects) d.rects.assign(pRects, pRects + count);
  const D3DVIEWPORT9& vp = m_State.viewport;
  const RECT vr = {static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                   static_cast<LONG>(vp.Y + vp.Height)};
  RECT only = vr;  // the one rectangle cleared, cut to the viewport
  if (d.rects.size() == 1) only = Intersect({pRects[0].x1, pRects[0].y1, pRects[0].x2, pRects[0].y2}, vr);
  d.whole = d.rects.size() > 1;
  if (d.whole) {
    RECT all{};
    for (const D3DRECT& r : d.rects) {
      const RECT c = Intersect({r.x1, r.y1, r.x2, r.y2}, vr);
      if (Area(c)) UnionRect(&all, Area(all) ? &all : &c, &c);
    }
    d.footprint = all;
  } else {
    d.footprint = only;
    if (flags & D3DCLEAR_TARGET) d.cover = only;
    if (flags & D3DCLEAR_ZBUFFER) d.depthClear = only;
  }
  d.writesColour = (flags & D3DCLEAR_TARGET) != 0;
  d.writesDepth = (flags & D3DCLEAR_ZBUFFER) != 0;
  d.usesStencil = (flags & D3DCLEAR_STENCIL) != 0;
  d.z = std::clamp(z, 0.f, 1.f);
  m_Deferred.push_back(std::move(item));
}

void GlDevice::DeferCopy(GlSurface* pSource, GLuint copyTexture) {
  auto item = std::make_unique<DeferredItem>();
  DeferredItem& d = *item;
  d.state = ValuesOnly(m_State);
  d.bCopy = true;
  d.copySource = pSource;
  GlIntAddRef(d.copySource);
  d.copyTexture = copyTexture;
  GlSurface* rt = AsSurface(m_pRenderTarget);
  d.footprint = {0, 0, static_cast<LONG>(rt->Desc().Width), static_cast<LONG>(rt->Desc().Height)};
  d.cover = d.footprint;
  d.writesColour = true;
  m_Deferred.push_back(std::move(item));
}

void GlDevice::CopyWholeTarget(GLuint texture, bool toTarget) {
  GlSurface* target = AsSurface(m_pRenderTarget);
  const GLint w = static_cast<GLint>(target->Desc().Width), h = static_cast<GLint>(target->Desc().Height);
  TakeContext();
  // Both RGBA8: texels copied as they are, which the software renderer does as a copy of memory
  // (a blit draws them).
  if (m_bHasCopyImage) return CopyTargetRect(texture, {0, 0, w, h}, toTarget);
  GLuint fbos[2];
  glGenFramebuffers(2, fbos);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
  if (toTarget) {
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target->m_nTarget, target->m_nTexture,
                           target->m_nLevel);
  } else {
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target->m_nTarget, target->m_nTexture,
                           target->m_nLevel);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  }
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glDeleteFramebuffers(2, fbos);
  BindDrawFbo();
  m_bAppliedValid = false;
  if (!toTarget) return;
  NoteTargetWrite();
  target->NoteGlWrite({0, 0, w, h});
}

void GlDevice::CopyTargetRect(GLuint texture, const RECT& rc, bool toTarget) {
  GlSurface* target = AsSurface(m_pRenderTarget);
  const GLsizei w = rc.right - rc.left, h = rc.bottom - rc.top;
  TakeContext();
  if (toTarget) {
    glCopyImageSubData(texture, GL_TEXTURE_2D, 0, rc.left, rc.top, 0, target->m_nTexture, target->m_nTarget,
                       target->m_nLevel, rc.left, rc.top, 0, w, h, 1);
    NoteTargetWrite();
    target->NoteGlWrite(rc);
  } else {
    glCopyImageSubData(target->m_nTexture, target->m_nTarget, target->m_nLevel, rc.left, rc.top, 0, texture,
                       GL_TEXTURE_2D, 0, rc.left, rc.top, 0, w, h, 1);
  }
}

void GlDevice::CopyDepthRect(GLuint texture, const RECT& rc, bool toDepth) {
  const GLuint depth = AsSurface(m_pDepthStencil)->m_nDepthTexture;
  const GLuint from = toDepth ? texture : depth, to = toDepth ? depth : texture;
  TakeContext();
  glCopyImageSubData(from, GL_TEXTURE_2D, 0, rc.left, rc.top, 0, to, GL_TEXTURE_2D, 0, rc.left, rc.top, 0,
                     rc.right - rc.left, rc.bottom - rc.top, 1);
}

bool GlDevice::DeferredDepthPasses(const std::vector<std::unique_ptr<DeferredItem>>& items, size_t i) const {
  const DeferredItem& d = *items[i];
  const RECT& drawn = d.footprint;
  float held = 0.f;
  bool known = false;
  for (size_t j = i; j-- > 0 && !known;) {
    const DeferredItem& p = *items[j];
    if (!(p.writesDepth || p.usesStencil) || !Area(Intersect(p.footprint, drawn))) continue;
    const RECT inside = Intersect(p.depthClear, drawn);
    if (!p.bClear || !EqualRect(&inside, &drawn)) return false;
    held = p.z;
    known = true;
  }
  if (!known) {
    GlSurface* ds = AsSurface(m_pDepthStencil);
    if (!ds || !Area(drawn) || !ds->DepthTracker().Holds(drawn, &held)) return false;
  }
  // As DepthTestPasses: less-or-equal against the far plane passes whatever the depth, else the
  // vertices lie two steps of a 16-bit buffer nearer than the value.
  if (d.state.rs[D3DRS_ZFUNC] == D3DCMP_LESSEQUAL && held >= 1.f) return true;
  return d.depthMax <= held - 2.f / 65536.f;
}

GlDevice::RepeatKey GlDevice::MakeRepeatKey(const DeferredItem& d) const {
  RepeatKey k;
  k.bClear = d.bClear;
  k.bCopy = d.bCopy;
  k.copySource = d.copySource;
  if (d.bCopy) k.sourceWrites = AsSurface(d.copySource)->Writes();
  k.state = d.state;
  k.type = d.type;
  k.primCount = d.primCount;
  k.numVertices = d.numVertices;
  k.layout = d.layout;
  k.index32 = d.index32;
  k.rects = d.rects;
  k.flags = d.flags;
  k.color = d.color;
  k.z = d.z;
  k.stencil = d.stencil;
  k.footprint = d.footprint;
  if (d.bClear || d.bCopy) return k;
  for (int i = 0; i < kGlMaxSamplers; ++i) {
    if (const GlTextureBase* t = GlAsTextureBase(d.state.textures[i])) {
      k.textureSerials[i] = t->m_nSerial;
      k.textureContents[i] = t->m_nContent;
    }
  }
  if (const auto* decl = dynamic_cast<const GlVertexDeclaration*>(d.state.decl)) k.declSerial = decl->m_nSerial;
  if (!d.bBuffers) {
    k.vertices = d.vertices;
    k.indices = d.indices;
    return k;
  }
  // The bytes the draw reads from its buffers, whose copies hold what GL is sent.
  const GlVertexBuffer* vb = GlAsVertexBuffer(d.state.streams[0].pBuffer);
  const BYTE* first = vb->m_Data.data() + d.vertexOffset +
                      static_cast<ptrdiff_t>(d.baseVertex + static_cast<INT>(d.firstVertex)) * d.layout.nStride;
  k.vertices.assign(first, first + static_cast<size_t>(d.numVertices - 1) * d.layout.nStride + d.layout.Extent());
  if (const GlIndexBuffer* ib = GlAsIndexBuffer(d.state.indices)) {
    const BYTE* in = ib->m_Data.data() + d.indexOffset;
    k.indices.assign(in, in + static_cast<size_t>(GlVertexCount(d.type, d.primCount)) * (d.index32 ? 4 : 2));
    // The base vertex moves the first vertex read: the same bytes from elsewhere are the same.
  }
  return k;
}

bool GlDevice::SameRepeatKey(const RepeatKey& a, const RepeatKey& b) {
  const GlDeviceState& x = a.state;
  const GlDeviceState& y = b.state;
  auto same = [](const auto& p, const auto& q) { return std::memcmp(&p, &q, sizeof p) == 0; };
  if (a.bCopy || b.bCopy) return a.bCopy == b.bCopy && a.copySource == b.copySource && a.sourceWrites == b.sourceWrites;
  if (a.bClear != b.bClear || a.type != b.type || a.primCount != b.primCount || a.numVertices != b.numVertices ||
      !(a.layout == b.layout) || a.index32 != b.index32 || a.vertices != b.vertices || a.indices != b.indices ||
      a.flags != b.flags || a.color != b.color || !same(a.z, b.z) || a.stencil != b.stencil ||
      a.rects.size() != b.rects.size() ||
      (!a.rects.empty() && std::memcmp(a.rects.data(), b.rects.data(), a.rects.size() * sizeof(D3DRECT)) != 0))
    return false;
  // A clear reads the viewport alone of the states.
  if (a.bClear) return same(x.viewport, y.viewport);
  if (!same(x.rs, y.rs) || !same(x.tss, y.tss) || !same(x.samp, y.samp) || !same(x.transforms, y.transforms) ||
      !same(x.material, y.material) || !same(x.textures, y.textures) || !same(a.textureSerials, b.textureSerials) ||
      !same(a.textureContents, b.textureContents) || x.fvf != y.fvf || x.decl != y.decl || a.declSerial != b.declSerial ||
      !same(x.viewport, y.viewport) || !same(x.scissor, y.scissor) || x.lights.size() != y.lights.size())
    return false;
  for (auto i = x.lights.begin(), j = y.lights.begin(); i != x.lights.end(); ++i, ++j)
    if (i->first != j->first || i->second.bEnabled != j->second.bEnabled || !same(i->second.Light, j->second.Light))
      return false;
  return true;
}

bool GlDevice::RepeatCopyHolds(const GlSurface* pSource) const {
  const void* source = static_cast<const IDirect3DSurface9*>(pSource);
  return m_nRepeatSnapshot && m_nRepeatItems > 0 && !m_RepeatKeys.empty() && m_RepeatKeys[0].bCopy &&
         m_RepeatKeys[0].copySource == source && m_RepeatKeys[0].sourceWrites == pSource->Writes();
}

void GlDevice::ForgetRestoreSource(const GlSurface* pSource) {
  const void* source = static_cast<const IDirect3DSurface9*>(pSource);  // as the kept-back copy names it
  for (const RepeatKey& k : m_RepeatKeys) {
    if (k.bCopy && k.copySource == source) {
      DropRepeats();
      return;
    }
  }
}

void GlDevice::DropRepeats(bool bKeepStorage) {
  m_RepeatKeys.clear();
  m_nRepeatItems = 0;
  if (!bKeepStorage) ReleaseRepeatStorage();
}

void GlDevice::ReleaseRepeatStorage() {
  if (m_nRepeatDepthSnapshot) glDeleteTextures(1, &m_nRepeatDepthSnapshot);
  m_nRepeatDepthSnapshot = 0;
  if (!m_nRepeatSnapshot) return;
  glDeleteTextures(1, &m_nRepeatSnapshot);
  ++m_Counters.RepeatSnapshotsDropped;
  m_nRepeatSnapshot = 0;
}

GlDevice::RepeatBase GlDevice::RepeatBaseOf(const DeferredItem& first) const {
  if (first.bCopy) return RepeatBase::kRestore;
  GlSurface* rt = AsSurface(m_pRenderTarget);
  const RECT all = {0, 0, static_cast<LONG>(rt->Desc().Width), static_cast<LONG>(rt->Desc().Height)};
  const DWORD need = D3DCLEAR_TARGET | (m_pDepthStencil ? D3DCLEAR_ZBUFFER : 0);
  // The snapshot's rectangle is copied with glCopyImageSubData (a depth blit costs a draw).
  if (first.bClear && m_bHasCopyImage && rt->m_nTarget == GL_TEXTURE_2D && (first.flags & need) == need &&
      EqualRect(&first.cover, &all) &&
      (!m_pDepthStencil || EqualRect(&first.depthClear, &all)))
    return RepeatBase::kClear;
  return RepeatBase::kNone;
}

bool GlDevice::RepeatableOverClear(const DeferredItem& d) {
  // A clear of several rectangles is sent whole, never inside the holes of a repeat.
  if (d.bCopy || d.usesStencil || (d.bClear && d.rects.size() > 1)) return false;
  for (IDirect3DBaseTexture9* t : d.state.textures)
    if (const GlTextureBase* tex = GlAsTextureBase(t); tex && tex->m_bRenderTarget) return false;
  return true;
}

void GlDevice::NoteRepeatedItem(const DeferredItem& d) {
  GlSurface* ds = AsSurface(m_pDepthStencil);
  if (!ds || !d.writesDepth) return;
  if (d.bClear && Area(d.depthClear)) ds->DepthTracker().Clear(d.depthClear, d.z);
  else ds->DepthTracker().Write(d.footprint);
}

void GlDevice::FindCoveredParts(std::vector<std::unique_ptr<DeferredItem>>& items, size_t alone) {
  // From the last item back: `over` holds the pixels whose colour later items write over before
  // anything reads it, `cleared` those whose depth is cleared again before any test reads it. An
  // item's part inside both (or inside the one of what it writes) is not sent.
  RectSet over, cleared;
  for (size_t i = items.size(); i-- > 0;) {
    DeferredItem& d = *items[i];
    d.parts.clear();
    d.whole = d.rects.size() > 1;  // as DeferClear found it (a draw: false)
    if (i + 1 == alone) {
      over.Clear();
      cleared.Clear();
    }
    if (d.usesStencil) {
      over.Clear();
      cleared.Clear();
      d.whole = true;
      continue;
    }
    RECT dead{};  // the largest box of the footprint that needs nothing of this item
    if (!d.whole && (d.writesColour || d.writesDepth)) {
      auto consider = [&](const RECT& r) {
        if (Area(r) > Area(dead)) dead = r;
      };
      if (d.writesColour) {
        for (const RECT& o : over.Rects()) {
          const RECT r = Intersect(o, d.footprint);
          if (!d.writesDepth) {
            consider(r);
            continue;
          }
          for (const RECT& c : cleared.Rects()) consider(Intersect(r, c));
        }
      } else {
        for (const RECT& c : cleared.Rects()) consider(Intersect(c, d.footprint));
      }
    }
    if (EqualRect(&dead, &d.footprint) && Area(dead)) {
      ++m_Counters.CoveredDrawsLeftOut;
      m_Counters.CoveredPixelsLeftOut += static_cast<unsigned long long>(Area(dead));
      continue;  // no part is sent
    }
    if (Area(dead) >= kMinPixelsCut && !d.bClear && !d.bCopy && d.primCount <= kMaxPrimitivesCut) {
      Subtract(d.footprint, dead, &d.parts);
      m_Counters.CoveredPixelsLeftOut += static_cast<unsigned long long>(Area(dead));
    } else {
      d.whole = true;
    }
    // What the parts sent read stops being dead before them; what they surely write is.
    const std::vector<RECT> sent = d.whole ? std::vector<RECT>{d.footprint} : d.parts;
    for (const RECT& p : sent) {
      if (d.readsColour) over.Remove(p);
      if (d.readsDepth) cleared.Remove(p);
    }
    over.Add(d.cover);
    cleared.Add(d.depthClear);
  }
}

void GlDevice::FlushDeferredNow() {
  if (m_bFlushing) return;
  m_bFlushing = true;
  std::vector<std::unique_ptr<DeferredItem>> items;
  items.swap(m_Deferred);
  // Opaque draws whose depth test must pass everywhere for their colour to be their own.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->bDepthCheck && Area(items[i]->cover) && !DeferredDepthPasses(items, i)) items[i]->cover = {};
  const unsigned long flushesAtStart = m_nOutsideFlushes;
  // Over a restored picture, or a clear of all the target and depth, the first items may be the
  // same as those kept back over the last such base: a copy of the target after them stands in
  // for them.
  GlSurface* target = AsSurface(m_pRenderTarget);
  GlSurface* depth = AsSurface(m_pDepthStencil);
  const uint64_t depthSerial = depth ? depth->m_nSerial : 0;
  const RepeatBase base = items.empty() ? RepeatBase::kNone : RepeatBaseOf(*items[0]);
  const bool bCleared = base == RepeatBase::kClear;
  bool bSameBase = base != RepeatBase::kNone && base == m_eRepeatBase && !m_RepeatKeys.empty() &&
                   m_pRepeatTarget == target && m_nRepeatTargetSerial == target->m_nSerial;
  if (base == RepeatBase::kRestore) bSameBase = bSameBase && m_nRepeatFlushes == m_nOutsideFlushes;
  if (bCleared) bSameBase = bSameBase && m_nRepeatDepthSerial == depthSerial;
  const GLint tw = static_cast<GLint>(target->Desc().Width), th = static_cast<GLint>(target->Desc().Height);
  const long long quarter = static_cast<long long>(tw) * th / 4;
  // Made in the storage of the keys before the last: a batch's keys hold its states whole, and
  // vectors of them made and freed each frame cost page faults.
  std::vector<RepeatKey>& keys = m_NextRepeatKeys;
  keys.clear();
  std::vector<char> equal;  // each keyed item is the same as the last base's
  size_t same = 0;          // the first items that are the same as the last base's
  if (base != RepeatBase::kNone) {
    for (size_t i = 0; i < items.size() && (bCleared ? i == 0 || RepeatableOverClear(*items[i])
                                                     : RepeatableItem(*items[i]));
         ++i) {
      keys.push_back(MakeRepeatKey(*items[i]));
      equal.push_back(bSameBase && i < m_RepeatKeys.size() && (same == i || bCleared) &&
                      SameRepeatKey(keys[i], m_RepeatKeys[i]));
      if (same == i && equal[i]) ++same;
    }
  }
  // Over a clear, the repeated items run on to the last that is the same, over a few small draws
  // that differ (a figure drawn before the room it stands in): those are drawn, and the same ones
  // again, in holes where either the draw that differs drew before or draws now. Holes of more
  // than an eighth of the target cost more than they save: the same draws are sent once a hole.
  size_t run = same;
  if (bCleared && same > 0) {
    long long holes = 0;
    int differ = 0;
    for (size_t i = same; i < keys.size() && i < m_RepeatKeys.size(); ++i) {
      if (equal[i]) {
        run = i + 1;
        continue;
      }
      holes += Area(keys[i].footprint) + Area(m_RepeatKeys[i].footprint);
      if (items[i]->bClear || holes > quarter / 2 || ++differ > kMaxRepeatDiffering) break;
    }
  }
  // A batch on no base (what follows a frame's scene after an upload) leaves the scene's repeat
  // to the next clear; one on another base, or that differs, ends it.
  const bool bKeepOverClear = base == RepeatBase::kNone && m_eRepeatBase == RepeatBase::kClear;
  // Over a clear, the copy's storage is kept for the next copy: made anew, a screen's colour and
  // depth cost a page fault every 4 KB.
  if (!bKeepOverClear && (!bSameBase || run < m_nRepeatItems)) DropRepeats(bCleared);
  FindCoveredParts(items, 0);
  // Worth it only where those items draw much that later ones leave to be seen: a copy costs
  // about what drawing a quarter of the target does.
  long long seen = 0;
  for (size_t i = 0; i < run; ++i) {
    const DeferredItem& d = *items[i];
    if (d.bClear || d.bCopy || !equal[i]) continue;
    if (d.whole) seen += Area(d.footprint);
    for (const RECT& p : d.parts) seen += Area(p);
  }
  const bool bSeen = seen >= quarter;
  size_t fromCopy = 0;      // the items the copy stands in for
  size_t copyAfter = 0;     // a copy of the target is made after this many items (0: none)
  // Over a clear, the snapshot's stencil is the buffer's unless a stencil was written since
  // (the clear's own stencil is written again).
  const bool bStencilAsCopied = !bCleared || !depth || (items[0]->flags & D3DCLEAR_STENCIL) ||
                                depth->StencilWrites() == m_nRepeatStencilWrites;
  // Over a clear, a copy is made only of items that were the same in the batch before too: where
  // two scenes are drawn in turn, or the repeated part changes from frame to frame, it would be
  // made again every frame.
  const bool bSettled = !bCleared || run == m_nRepeatSame;
  // Items the copy holds that differ now: it is made again after the items, or given up. The
  // holes do not overlap (a draw sent in two would blend twice).
  std::vector<RECT> holes;
  for (size_t i = 1; i < m_nRepeatItems && i < run; ++i) {
    if (equal[i]) continue;
    for (const RECT* fp : {&m_RepeatKeys[i].footprint, &keys[i].footprint})
      for (const RECT& p : Without(Intersect(*fp, m_RepeatRect), holes)) holes.push_back(p);
  }
  if (bSeen) {
    if (m_nRepeatSnapshot && m_nRepeatItems <= run && bStencilAsCopied) fromCopy = m_nRepeatItems;
    if ((run > fromCopy && bSettled) || (fromCopy && !holes.empty())) copyAfter = run;
    // The items before the copy made are sent whatever follows them.
    const D3D9GlCounters counters = m_Counters;
    FindCoveredParts(items, copyAfter);
    m_Counters.CoveredDrawsLeftOut = counters.CoveredDrawsLeftOut;
    m_Counters.CoveredPixelsLeftOut = counters.CoveredPixelsLeftOut;
  }
  if (!holes.empty() && !fromCopy) DropRepeats(true);  // the copy no longer shows the items kept
  auto takeCopy = [&] {
    TakeContext();
    // The restored picture, drawn by now, is held in the copy from here on: its source's texture
    // goes first (so that the two never take a whole target's pixels each at once) and is made
    // again only for a restore that must be drawn after all.
    if (!bCleared) AsSurface(items[0]->copySource)->DropCopyTexture();
    if (m_RepeatStorageSize.cx != tw || m_RepeatStorageSize.cy != th) ReleaseRepeatStorage();
    m_RepeatStorageSize = {tw, th};
    const bool bHadCopy = m_nRepeatSnapshot && (!depth || m_nRepeatDepthSnapshot);
    if (!m_nRepeatSnapshot) {
      GLint unit = 0, bound = 0;
      glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
      glActiveTexture(GL_TEXTURE0);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      glGenTextures(1, &m_nRepeatSnapshot);
      glBindTexture(GL_TEXTURE_2D, m_nRepeatSnapshot);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
      glActiveTexture(static_cast<GLenum>(unit));
    }
    if (bCleared) {
      // Outside what the items drew, the target and depth hold what the clear left.
      RECT rect = {};
      for (size_t i = 1; i < copyAfter; ++i)
        if (Area(items[i]->footprint))
          UnionRect(&rect, Area(rect) ? &rect : &items[i]->footprint, &items[i]->footprint);
      rect = Intersect(rect, {0, 0, tw, th});
      // Made again after the same items, drawn only in holes over the copy restored: outside the
      // holes the copy still holds what the target does, so only the holes are copied.
      const RECT within = Intersect(rect, m_RepeatRect);
      const bool bHolesOnly = bHadCopy && fromCopy == copyAfter && !holes.empty() && EqualRect(&within, &rect);
      std::vector<RECT> copied;
      if (bHolesOnly) {
        for (const RECT& hole : holes)
          if (const RECT r = Intersect(hole, rect); Area(r)) copied.push_back(r);
      } else if (Area(rect)) {
        copied.push_back(rect);
      }
      m_RepeatRect = rect;
      if (depth && !m_nRepeatDepthSnapshot)
        m_nRepeatDepthSnapshot = GlCreateDepthStencilTexture(static_cast<UINT>(tw), static_cast<UINT>(th), false);
      for (const RECT& r : copied) {
        CopyTargetRect(m_nRepeatSnapshot, r, false);
        if (depth) CopyDepthRect(m_nRepeatDepthSnapshot, r, false);
        m_Counters.RepeatSnapshotPixels += static_cast<unsigned long long>(Area(r));
      }
      if (depth) m_nRepeatStencilWrites = depth->StencilWrites();
    } else {
      CopyWholeTarget(m_nRepeatSnapshot, false);
    }
    m_nRepeatItems = copyAfter;
    ++m_Counters.RepeatSnapshots;
  };
  // Over a clear, the clear is sent outside the snapshot's rectangle and in its holes, then the
  // snapshot copied in around the holes: the target and depth the items left out made there.
  auto restoreOverClear = [&] {
    for (const RECT& p : Without(m_RepeatRect, holes)) {
      CopyTargetRect(m_nRepeatSnapshot, p, true);
      if (depth) CopyDepthRect(m_nRepeatDepthSnapshot, p, true);
    }
    // Then each item's writes, as sent.
    if (depth) depth->DepthTracker().Clear(m_RepeatRect, items[0]->z);
  };
  // Sent in order, each with its own states, all kept back without a program: the device's
  // are put back after.
  const GlProgramBinding* program = m_pProgram;
  m_pProgram = nullptr;
  GlDeviceState live = std::move(m_State);
  const GlDeviceState* before = &live;
  if (fromCopy && !bCleared) CopyWholeTarget(m_nRepeatSnapshot, true);
  for (size_t i = 0; i < items.size(); ++i) {
    DeferredItem& d = *items[i];
    if (i == copyAfter && copyAfter) takeCopy();
    if (i == 1 && fromCopy && bCleared) restoreOverClear();
    bool bNoteAfter = false;
    if (i < fromCopy && bCleared) {
      if (i == 0 && (d.whole || !d.parts.empty())) {
        // The clear outside the copy's rectangle and in its holes.
        const RECT all = {0, 0, tw, th};
        d.whole = false;
        d.parts.clear();
        Subtract(all, m_RepeatRect, &d.parts);
        d.parts.insert(d.parts.end(), holes.begin(), holes.end());
      } else if (i > 0 && !equal[i]) {
        d.whole = true;
        d.parts.clear();
      } else if (i > 0) {
        // Sent in the holes alone: the copy holds what it wrote elsewhere, which the depth
        // tracker learns after the holes are sent (a clear noted first would not be sent).
        d.whole = false;
        d.parts.clear();
        for (const RECT& hole : holes)
          if (const RECT r = Intersect(d.footprint, hole); Area(r)) d.parts.push_back(r);
        bNoteAfter = true;
        if (d.parts.empty()) {
          NoteRepeatedItem(d);
          if (!d.bClear) ++m_Counters.RepeatedDrawsLeftOut;
          continue;
        }
      }
    } else if (i < fromCopy) {
      // The copy holds their colour; a clear's depth and stencil are still cleared.
      if (d.bCopy) continue;
      if (!d.bClear) {
        ++m_Counters.RepeatedDrawsLeftOut;
        continue;
      }
      d.flags &= ~static_cast<DWORD>(D3DCLEAR_TARGET);
      if (!d.flags) continue;
    }
    if (!d.whole && d.parts.empty()) continue;
    m_State = std::move(d.state);
    MarkChanged(*before);
    if (d.bCopy) {
      // A restore kept back without its source's texture (the repeat copy held the picture) that
      // must be drawn after all makes the texture now, or copies the source's bytes.
      GlSurface* source = AsSurface(d.copySource);
      const GLuint texture = d.copyTexture ? d.copyTexture : source->CopyTextureNow();
      if (texture) {
        CopyWholeTarget(texture, true);
      } else {
        const RECT all = {0, 0, static_cast<LONG>(target->Desc().Width), static_cast<LONG>(target->Desc().Height)};
        CopyThroughArgb(source, all, target, all, source->Desc().Format);
      }
      m_bAppliedValid = false;
    } else if (d.bClear) {
      std::vector<D3DRECT> boxes;
      if (!d.whole)
        for (const RECT& r : d.parts) boxes.push_back({r.left, r.top, r.right, r.bottom});
      const std::vector<D3DRECT>& rects = d.whole ? d.rects : boxes;
      ClearNow(static_cast<DWORD>(rects.size()), rects.empty() ? nullptr : rects.data(), d.flags, d.color, d.z,
               d.stencil);
    } else {
      const BYTE* vertices = d.vertices.data();
      const void* indices = d.indices.empty() ? nullptr : d.indices.data();
      GLuint vbo = 0, ibo = 0;
      UINT firstVertex = 0;
      INT baseVertex = 0;
      if (d.bBuffers) {
        // The buffers' GL copies hold what they held at the call.
        GlVertexBuffer* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
        GlIndexBuffer* ib = GlAsIndexBuffer(m_State.indices);
        vb->SyncForDraw();
        vbo = vb->m_nBuffer;
        vertices = reinterpret_cast<const BYTE*>(d.vertexOffset);
        if (ib) {
          ib->SyncForDraw();
          ibo = ib->m_nBuffer;
        }
        indices = ib ? reinterpret_cast<const void*>(d.indexOffset) : nullptr;
        firstVertex = d.firstVertex;
        baseVertex = d.baseVertex;
      }
      auto draw = [&] {
        DrawNow(d.type, d.primCount, d.layout, vertices, vbo, firstVertex, d.numVertices, indices, ibo, d.index32,
                baseVertex);
      };
      if (d.whole) {
        draw();
      } else {
        const DWORD scissorOn = m_State.rs[D3DRS_SCISSORTESTENABLE];
        const RECT scissor = m_State.scissor;
        for (const RECT& r : d.parts) {
          // Each part inside the footprint, so inside any scissor box the draw had.
          m_State.rs[D3DRS_SCISSORTESTENABLE] = TRUE;
          m_State.scissor = r;
          draw();
        }
        m_State.rs[D3DRS_SCISSORTESTENABLE] = scissorOn;
        m_State.scissor = scissor;
      }
    }
    d.state = std::move(m_State);
    before = &d.state;
    if (bNoteAfter) NoteRepeatedItem(d);
  }
  if (copyAfter && copyAfter == items.size()) takeCopy();
  if (base != RepeatBase::kNone) {
    m_RepeatKeys.swap(keys);
    m_nRepeatSame = run;
    m_eRepeatBase = base;
    m_pRepeatTarget = target;
    m_nRepeatTargetSerial = target->m_nSerial;
    m_nRepeatDepthSerial = depthSerial;
    m_nRepeatFlushes = flushesAtStart;
  }
  m_State = std::move(live);
  MarkChanged(*before);
  m_pProgram = program;
  for (const auto& p : items) {
    if (p->bBuffers) {
      --GlAsVertexBuffer(p->state.streams[0].pBuffer)->m_nDeferredUses;
      if (GlIndexBuffer* ib = GlAsIndexBuffer(p->state.indices)) --ib->m_nDeferredUses;
    }
    GlReleaseStateRefs(p->state);
    GlIntRelease(p->copySource);
  }
  m_bFlushing = false;
}
