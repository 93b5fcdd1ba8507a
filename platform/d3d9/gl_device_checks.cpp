// GlDevice draw checks: what a draw can be sent without (the whole draw where it changes no
// pixel, blending, the depth test, its textures' mip levels) and the screen rectangle it may
// write, all read from the draw's states and its vertices' CPU copies before GL sees it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d9/gl_device.h"

namespace {

// A vertex's position (x, y, z) through a world-view-projection matrix: its clip-space
// (x, y, z, w).
std::array<float, 4> ClipPosition(const D3DMATRIX& m, const BYTE* position) {
  float q[3];
  std::memcpy(q, position, sizeof q);
  std::array<float, 4> c;
  for (int j = 0; j < 4; ++j) c[j] = q[0] * m.m[0][j] + q[1] * m.m[1][j] + q[2] * m.m[2][j] + m.m[3][j];
  return c;
}

// The verdict of a draw's blend over the channel groups its colour mask writes (the colour
// channels, then alpha with its own blend when that is separate), each group's from verdictOf:
// the first enumerator (never) wins over all, then a conditional one over `yes`.
template <class Verdict, class VerdictOf>
Verdict BlendGroupsVerdict(const DWORD* rs, DWORD mask, Verdict yes, VerdictOf verdictOf) {
  Verdict v = yes;
  auto group = [&](DWORD src, DWORD dst, DWORD op) {
    const Verdict g = verdictOf(src, dst, op);
    if (g == Verdict{} || v == Verdict{})
      v = Verdict{};
    else if (g != yes)
      v = g;
  };
  if (mask & 7) group(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_BLENDOP]);
  if (mask & 8) {
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
      group(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], rs[D3DRS_BLENDOPALPHA]);
    else
      group(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_BLENDOP]);
  }
  return v;
}

// A blend of one channel group (colour or alpha) leaves the target as it was: the source
// term is zero and the destination is taken once, either whatever the source alpha is or
// only when it is zero.
enum class BlendKeeps { Never, Always, WhenAlphaZero };

// Whether a blend's factors are the constants (srcConstant, dstConstant): always; only where the
// source alpha makes them so (each factor the constant, or source alpha for the source and its
// inverse for the destination, D3DBLEND_BOTHSRCALPHA spelt out); or never.
enum class FactorPair { Never, Always, ByAlpha };

FactorPair FactorPairIs(DWORD src, DWORD dst, DWORD srcConstant, DWORD dstConstant) {
  if (src == D3DBLEND_BOTHSRCALPHA) {
    src = D3DBLEND_SRCALPHA;
    dst = D3DBLEND_INVSRCALPHA;
  }
  const bool srcConst = src == srcConstant, dstConst = dst == dstConstant;
  if (srcConst && dstConst) return FactorPair::Always;
  if ((srcConst || src == D3DBLEND_SRCALPHA) && (dstConst || dst == D3DBLEND_INVSRCALPHA))
    return FactorPair::ByAlpha;
  return FactorPair::Never;
}

BlendKeeps BlendKeepsTarget(DWORD src, DWORD dst, DWORD op) {
  if (op != D3DBLENDOP_ADD && op != D3DBLENDOP_REVSUBTRACT) return BlendKeeps::Never;
  switch (FactorPairIs(src, dst, D3DBLEND_ZERO, D3DBLEND_ONE)) {  // zero and one where alpha is zero
    case FactorPair::Always: return BlendKeeps::Always;
    case FactorPair::ByAlpha: return BlendKeeps::WhenAlphaZero;
    default: return BlendKeeps::Never;
  }
}

}  // namespace

bool GlDevice::DrawChangesNothing(const VertexLayout& L, const BYTE* vertices, GLuint vbo, UINT firstVertex,
                                  UINT numVertices, INT baseVertex) const {
  const DWORD* rs = m_State.rs;
  if (m_pDepthStencil && ((rs[D3DRS_ZENABLE] != D3DZB_FALSE && rs[D3DRS_ZWRITEENABLE]) || rs[D3DRS_STENCILENABLE]))
    return false;
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE] & 0xf;
  if (mask == 0) return true;
  if (!rs[D3DRS_ALPHABLENDENABLE]) return false;
  const BlendKeeps keeps = BlendGroupsVerdict(rs, mask, BlendKeeps::Always, BlendKeepsTarget);
  if (keeps == BlendKeeps::Always) return true;
  return keeps == BlendKeeps::WhenAlphaZero &&
         FragmentAlphaIs(false, L, vertices, vbo, firstVertex, numVertices, baseVertex);
}

// Follows the alpha through the fixed-function stages as the draw maps them onto GL: the value
// only where each step provably gives it (a product, a sum that saturates, a selection, a
// complement of the other value); any other operation, argument or a shader program answers
// false.
bool GlDevice::FragmentAlphaIs(bool one, const VertexLayout& L, const BYTE* vertices, GLuint vbo, UINT firstVertex,
                               UINT numVertices, INT baseVertex) const {
  if (m_pProgram) return false;
  const DWORD* rs = m_State.rs;
  // The diffuse alpha (the material's, every vertex's or the default white), for either value,
  // asked for at most once each.
  int diffuseIs[2] = {-1, -1};
  auto diffuseAlphaIs = [&](bool valueOne) {
    int& known = diffuseIs[valueOne ? 1 : 0];
    if (known >= 0) return known == 1;
    const BYTE value = valueOne ? 255 : 0;
    const bool lit = rs[D3DRS_LIGHTING] && !L.bRhw;
    const bool hasDiffuse = L.nDiffuseOffset >= 0;
    const bool fromVertex = hasDiffuse && (!lit || (rs[D3DRS_COLORVERTEX] &&
                                                    rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1));
    bool is = false;
    if (lit && !fromVertex) {
      const float a = m_State.material.Diffuse.a;
      // A diffuse source of the specular colour is not followed.
      if (rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_MATERIAL || !hasDiffuse || !rs[D3DRS_COLORVERTEX])
        is = valueOne ? a >= 1.f : a <= 0.f;
    } else if (fromVertex) {
      const BYTE* src = vertices;
      if (vbo) {
        const GlVertexBuffer* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
        src = vb ? vb->m_Data.data() + reinterpret_cast<uintptr_t>(vertices) : nullptr;
      }
      is = src != nullptr;
      for (UINT v = firstVertex; is && v < firstVertex + numVertices; ++v) {
        const BYTE* p = src + static_cast<ptrdiff_t>(baseVertex + static_cast<INT>(v)) * L.nStride;
        is = p[L.nDiffuseOffset + 3] == value;  // a D3DCOLOR's alpha is its high byte
      }
    } else {
      is = valueOne;  // no diffuse colour: white
    }
    known = is ? 1 : 0;
    return is;
  };
  bool current = false;
  bool currentKnown = false;  // stage 0's current is the diffuse
  auto argIs = [&](int stage, DWORD arg, bool valueOne) {
    if (arg & D3DTA_COMPLEMENT) valueOne = !valueOne;
    switch (arg & D3DTA_SELECTMASK) {
      case D3DTA_DIFFUSE: return diffuseAlphaIs(valueOne);
      case D3DTA_CURRENT: return currentKnown ? current && valueOne == one : diffuseAlphaIs(valueOne);
      case D3DTA_TFACTOR: return (rs[D3DRS_TEXTUREFACTOR] >> 24) == (valueOne ? 255u : 0u);
      case D3DTA_TEXTURE: {
        if (!valueOne) return false;
        GlTextureBase* tex = GlAsTextureBase(m_State.textures[stage]);
        const DWORD* samp = m_State.samp[stage];
        const bool border = samp[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER ||
                            samp[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER ||
                            samp[D3DSAMP_ADDRESSW] == D3DTADDRESS_BORDER;
        return tex && !border && tex->AlphaIsOpaque();
      }
      default: return false;
    }
  };
  for (int i = 0; i < m_nTextureUnits && m_State.tss[i][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++i) {
    const DWORD* t = m_State.tss[i];
    if (t[D3DTSS_RESULTARG] != D3DTA_CURRENT) return false;
    const DWORD a1 = t[D3DTSS_ALPHAARG1], a2 = t[D3DTSS_ALPHAARG2];
    bool is = false;
    switch (t[D3DTSS_ALPHAOP]) {
      case D3DTOP_DISABLE: is = argIs(i, D3DTA_CURRENT, one); break;
      case D3DTOP_SELECTARG1: is = argIs(i, a1, one); break;
      case D3DTOP_SELECTARG2: is = argIs(i, a2, one); break;
      case D3DTOP_MODULATE: case D3DTOP_MODULATE2X: case D3DTOP_MODULATE4X:
        is = one ? argIs(i, a1, true) && argIs(i, a2, true) : argIs(i, a1, false) || argIs(i, a2, false);
        break;
      case D3DTOP_ADD:  // saturates at one
        is = one ? argIs(i, a1, true) || argIs(i, a2, true) : argIs(i, a1, false) && argIs(i, a2, false);
        break;
      default: return false;
    }
    if (!is) return false;
    current = true;
    currentKnown = true;
  }
  return currentKnown ? current : diffuseAlphaIs(one);
}

namespace {

// A blend of one channel group gives the source colour: one and zero, or source alpha and its
// inverse (either for one and zero) where the alpha is one.
enum class BlendGives { Other, Source, SourceWhenAlphaOne };

BlendGives BlendResult(DWORD src, DWORD dst, DWORD op) {
  if (op != D3DBLENDOP_ADD) return BlendGives::Other;
  switch (FactorPairIs(src, dst, D3DBLEND_ONE, D3DBLEND_ZERO)) {  // one and zero where alpha is one
    case FactorPair::Always: return BlendGives::Source;
    case FactorPair::ByAlpha: return BlendGives::SourceWhenAlphaOne;
    default: return BlendGives::Other;
  }
}

}  // namespace

bool GlDevice::BlendGivesSource(const VertexLayout& L, const BYTE* vertices, GLuint vbo, UINT firstVertex,
                                UINT numVertices, INT baseVertex) const {
  const DWORD* rs = m_State.rs;
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE] & 0xf;
  if (!rs[D3DRS_ALPHABLENDENABLE] || mask == 0 || m_pProgram) return false;
  const BlendGives gives = BlendGroupsVerdict(rs, mask, BlendGives::Source, BlendResult);
  if (gives == BlendGives::Source) return true;
  return gives == BlendGives::SourceWhenAlphaOne &&
         FragmentAlphaIs(true, L, vertices, vbo, firstVertex, numVertices, baseVertex);
}

D3DMATRIX GlDevice::WorldViewProjection() const {
  const D3DMATRIX& w = m_State.transforms[0];
  const D3DMATRIX& v = m_State.transforms[1];
  const D3DMATRIX& p = m_State.transforms[2];
  D3DMATRIX wv{}, m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) wv.m[i][j] += w.m[i][k] * v.m[k][j];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) m.m[i][j] += wv.m[i][k] * p.m[k][j];
  return m;
}

namespace {

// Draws with more triangles than this keep their mip levels unchecked: a screen-parallel draw is
// a sprite batch or a panel, not a mesh of thousands of triangles.
constexpr UINT kMaxTrianglesCheckedForMagnification = 4096;

// The element (vertex position in the draw's sequence) of corner k of triangle i.
UINT TriangleElement(D3DPRIMITIVETYPE type, UINT i, int k) {
  if (type == D3DPT_TRIANGLELIST) return 3 * i + static_cast<UINT>(k);
  if (type == D3DPT_TRIANGLESTRIP) return i + static_cast<UINT>(k);
  return k == 0 ? 0 : i + static_cast<UINT>(k);  // fan
}

}  // namespace

unsigned GlDevice::StagesOnlyMagnified(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& L,
                                       const BYTE* vertices, GLuint vbo, UINT firstVertex, const void* indices,
                                       GLuint ibo, bool index32, INT baseVertex) const {
  if (m_pProgram || primCount > kMaxTrianglesCheckedForMagnification ||
      (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN))
    return 0;
  // The candidates: 2D textures with levels below the base one and a mip filter, read through a
  // vertex's own two coordinates (moved and turned by the stage's matrix or not), with no bias
  // towards smaller levels.
  struct Stage {
    int stage, offset;
    float width, height;
    float a[2][3];  // the coordinates GL samples at: (a00 u + a01 v + a02, a10 u + a11 v + a12)
    float limit;    // the most texels a pixel (squared) for which GL reads the base level alone
  };
  Stage stages[kGlMaxStages];
  int candidates = 0;
  for (int i = 0; i < m_nTextureUnits && m_State.tss[i][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++i) {
    const GlTextureBase* tex = GlAsTextureBase(m_State.textures[i]);
    const DWORD* samp = m_State.samp[i];
    const DWORD* tss = m_State.tss[i];
    if (!tex || !tex->m_nTexture || tex->m_nTarget != GL_TEXTURE_2D || tex->m_nLevels < 2 ||
        samp[D3DSAMP_MIPFILTER] == D3DTEXF_NONE || samp[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC ||
        !(D2F(samp[D3DSAMP_MIPMAPLODBIAS]) <= 0.f) || (tss[D3DTSS_TEXCOORDINDEX] & 0xffff0000) != 0)
      continue;
    const DWORD set = tss[D3DTSS_TEXCOORDINDEX] & 0xffff;
    if (set >= 8 || L.nTexOffset[set] < 0 || L.nTexCount[set] != 2) continue;
    Stage& st = stages[candidates];
    // One texel a pixel or fewer, with room for the rounding of coordinates meant one to one. A
    // point mip filter picks the base level while the level of detail is at most 1/2, where GL
    // filters it with the minification filter: the same as magnifying when the two filters are
    // alike. Up to 2^0.45 texels a pixel then, short of 1/2 by more than the renderer's rounding.
    constexpr float kMagnified = 1.0001f * 1.0001f, kNearestLevel = 1.86607f;  // 2^0.9
    const bool sameFilters = (samp[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR) == (samp[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR);
    const float limit = samp[D3DSAMP_MIPFILTER] == D3DTEXF_POINT && sameFilters ? kNearestLevel : kMagnified;
    st = {i, L.nTexOffset[set], 0.f, 0.f, {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}}, limit};
    // As ApplyTextureMatrix gives GL the stage's matrix: screen-space vertices take none, and
    // two coordinates are moved by the matrix's third row.
    const DWORD flags = tss[D3DTSS_TEXTURETRANSFORMFLAGS];
    if (!L.bRhw && flags != D3DTTFF_DISABLE) {
      if (flags != D3DTTFF_COUNT2) continue;
      const D3DMATRIX& m = m_State.transforms[3 + i];
      st.a[0][0] = m._11, st.a[0][1] = m._21, st.a[0][2] = m._31;
      st.a[1][0] = m._12, st.a[1][1] = m._22, st.a[1][2] = m._32;
    }
    const UINT base = std::min<DWORD>(samp[D3DSAMP_MAXMIPLEVEL], tex->m_nLevels - 1);
    if (base >= tex->m_Surfaces.size()) continue;
    const D3DSURFACE_DESC& desc = tex->m_Surfaces[base]->Desc();
    st.width = static_cast<float>(desc.Width);
    st.height = static_cast<float>(desc.Height);
    ++candidates;
  }
  if (candidates == 0) return 0;

  const BYTE* src = vertices;
  if (vbo) {
    const GlVertexBuffer* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
    if (!vb) return 0;
    src = vb->m_Data.data() + reinterpret_cast<uintptr_t>(vertices);
  }
  const BYTE* indexData = static_cast<const BYTE*>(indices);
  if (ibo) {
    const GlIndexBuffer* ib = GlAsIndexBuffer(m_State.indices);
    if (!ib) return 0;
    indexData = ib->m_Data.data() + reinterpret_cast<uintptr_t>(indices);
  }
  const D3DMATRIX m = L.bRhw ? D3DMATRIX{} : WorldViewProjection();
  const D3DVIEWPORT9& vp = m_State.viewport;
  const BYTE* corner[3];
  float sx[3], sy[3];
  unsigned magnified = (1u << candidates) - 1;  // by candidate
  for (UINT t = 0; t < primCount && magnified; ++t) {
    float w0 = 0.f;
    for (int k = 0; k < 3; ++k) {
      const UINT element = TriangleElement(type, t, k);
      INT vertex;
      if (indexData) {
        vertex = static_cast<INT>(index32 ? reinterpret_cast<const DWORD*>(indexData)[element]
                                          : reinterpret_cast<const WORD*>(indexData)[element]);
      } else {
        vertex = static_cast<INT>(firstVertex + element);
      }
      corner[k] = src + static_cast<ptrdiff_t>(baseVertex + vertex) * L.nStride;
      float w;
      if (L.bRhw) {
        float q[4];
        std::memcpy(q, corner[k] + L.nPosOffset, sizeof q);
        sx[k] = q[0];
        sy[k] = q[1];
        w = q[3];
      } else {
        const std::array<float, 4> c = ClipPosition(m, corner[k] + L.nPosOffset);
        w = c[3];
        if (!(w > 0.f)) return 0;
        sx[k] = (c[0] / w + 1.f) * 0.5f * static_cast<float>(vp.Width);
        sy[k] = (1.f - c[1] / w) * 0.5f * static_cast<float>(vp.Height);
      }
      // The texture coordinates follow the screen linearly only where every corner has the
      // same w: else the perspective divide bends them.
      if (k == 0) w0 = w;
      else if (w != w0) return 0;
    }
    const float e1x = sx[1] - sx[0], e1y = sy[1] - sy[0], e2x = sx[2] - sx[0], e2y = sy[2] - sy[0];
    const float det = e1x * e2y - e1y * e2x;
    if (!std::isfinite(det)) return 0;
    if (det == 0.f) continue;  // no area: no fragment
    for (int c = 0; c < candidates; ++c) {
      if (!(magnified >> c & 1)) continue;
      const Stage& st = stages[c];
      float u[3], v[3];
      for (int k = 0; k < 3; ++k) {
        float in[2];
        std::memcpy(in, corner[k] + st.offset, sizeof in);
        u[k] = (st.a[0][0] * in[0] + st.a[0][1] * in[1] + st.a[0][2]) * st.width;
        v[k] = (st.a[1][0] * in[0] + st.a[1][1] * in[1] + st.a[1][2]) * st.height;
      }
      // Texels per pixel along the screen's axes (the derivatives GL takes the level from).
      const float f1u = u[1] - u[0], f2u = u[2] - u[0], f1v = v[1] - v[0], f2v = v[2] - v[0];
      const float dudx = (f1u * e2y - f2u * e1y) / det, dudy = (f2u * e1x - f1u * e2x) / det;
      const float dvdx = (f1v * e2y - f2v * e1y) / det, dvdy = (f2v * e1x - f1v * e2x) / det;
      if (!(dudx * dudx + dvdx * dvdx <= st.limit && dudy * dudy + dvdy * dvdy <= st.limit)) magnified &= ~(1u << c);
    }
  }
  unsigned mask = 0;
  for (int c = 0; c < candidates; ++c)
    if (magnified >> c & 1) mask |= 1u << stages[c].stage;
  // GL keeps filters with the texture, not the unit: a texture that another stage of the draw
  // reads with its mips keeps them on every stage.
  for (int i = 0; i < m_nTextureUnits && mask && m_State.tss[i][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++i) {
    if (mask >> i & 1) continue;
    for (int j = 0; j < m_nTextureUnits; ++j)
      if (m_State.textures[j] == m_State.textures[i]) mask &= ~(1u << j);
  }
  return mask;
}

namespace {

// A draw is sent in pieces only for an inside of at least so many pixels (a 256 x 256 square):
// the four more draws and the stage's change cost about what a smaller one saves.
constexpr long long kLeastInsidePixels = 65536;

// The texels a coordinate range [lo, hi] (in texels) may read along an axis of n texels: one
// more each side, which covers point sampling's rounding and a linear filter's neighbour.
// Outside the texture, clamping reads the edge; the other modes may read anything.
bool TexelSpan(float lo, float hi, LONG n, DWORD address, LONG* pFirst, LONG* pEnd) {
  if (!(lo >= -1e6f && hi <= 1e6f)) return false;  // also false for NaN
  LONG first = static_cast<LONG>(std::floor(lo)) - 1, last = static_cast<LONG>(std::floor(hi)) + 1;
  if (first < 0 || last >= n) {
    if (address == D3DTADDRESS_BORDER) return false;
    if (address == D3DTADDRESS_CLAMP) {
      first = std::clamp<LONG>(first, 0, n - 1);
      last = std::clamp<LONG>(last, 0, n - 1);
    } else {
      first = 0, last = n - 1;
    }
  }
  *pFirst = first;
  *pEnd = last + 1;
  return true;
}

}  // namespace

bool GlDevice::StageZeroSimple(D3DPRIMITIVETYPE type, const VertexLayout& L, const BYTE* vertices, GLuint vbo,
                               UINT firstVertex, UINT numVertices, INT baseVertex, StageZeroRead* r) const {
  if (m_pProgram || numVertices == 0 || numVertices > kMaxVerticesCheckedForConstant ||
      (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN))
    return false;
  // Diffuse is the vertices' colour (not lit), and stage 0's result is the draw's colour.
  if ((!L.bRhw && m_State.rs[D3DRS_LIGHTING]) ||
      (m_nTextureUnits > 1 && m_State.tss[1][D3DTSS_COLOROP] != D3DTOP_DISABLE))
    return false;
  const DWORD* tss = m_State.tss[0];
  const DWORD* samp = m_State.samp[0];
  // Each half (colour, alpha) selects one operand or multiplies two, each the texture or the
  // diffuse colour, unmodified.
  r->bReadsTexture = false;
  for (int half = 0; half < 2; ++half) {
    const DWORD op = tss[half ? D3DTSS_ALPHAOP : D3DTSS_COLOROP];
    const DWORD arg1 = tss[half ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1];
    const DWORD arg2 = tss[half ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2];
    if (op == D3DTOP_SELECTARG1) r->args[half][0] = arg1, r->nArgs[half] = 1;
    else if (op == D3DTOP_SELECTARG2) r->args[half][0] = arg2, r->nArgs[half] = 1;
    else if (op == D3DTOP_MODULATE) r->args[half][0] = arg1, r->args[half][1] = arg2, r->nArgs[half] = 2;
    else return false;
    for (int k = 0; k < r->nArgs[half]; ++k) {
      const DWORD arg = r->args[half][k];
      if (arg != D3DTA_TEXTURE && arg != D3DTA_DIFFUSE && arg != D3DTA_CURRENT) return false;
      r->bReadsTexture = r->bReadsTexture || arg == D3DTA_TEXTURE;
    }
  }
  const GlTextureBase* tex = GlAsTextureBase(m_State.textures[0]);
  r->pTexture = nullptr;
  if (r->bReadsTexture) {
    // A 2D texture read from its base level alone, through a vertex's own two coordinates.
    if (!tex || !tex->m_nTexture || tex->m_nTarget != GL_TEXTURE_2D || tex->m_Surfaces.empty() ||
        samp[D3DSAMP_MAXMIPLEVEL] != 0 ||
        !(tex->m_nLevels == 1 || samp[D3DSAMP_MIPFILTER] == D3DTEXF_NONE || (m_nMagnifiedStages & 1)))
      return false;
    if ((tss[D3DTSS_TEXCOORDINDEX] & 0xffff0000) != 0) return false;
    r->pTexture = const_cast<GlTextureBase*>(tex);
  }
  const DWORD set = tss[D3DTSS_TEXCOORDINDEX] & 0xffff;
  if (r->bReadsTexture && (set >= 8 || L.nTexOffset[set] < 0 || L.nTexCount[set] != 2)) return false;
  // The coordinates GL samples at: (a00 u + a01 v + a02, a10 u + a11 v + a12).
  float a[2][3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}};
  const DWORD flags = tss[D3DTSS_TEXTURETRANSFORMFLAGS];
  if (r->bReadsTexture && !L.bRhw && flags != D3DTTFF_DISABLE) {
    if (flags != D3DTTFF_COUNT2) return false;
    const D3DMATRIX& m = m_State.transforms[3];
    a[0][0] = m._11, a[0][1] = m._21, a[0][2] = m._31;
    a[1][0] = m._12, a[1][1] = m._22, a[1][2] = m._32;
  }

  const BYTE* src = vertices;
  if (vbo) {
    const GlVertexBuffer* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
    if (!vb) return false;
    src = vb->m_Data.data() + reinterpret_cast<uintptr_t>(vertices);
  }
  // Every vertex the draw may read: one diffuse colour, the coordinates and their bounds.
  r->diffuse = 0xffffffff;
  r->nVertices = 0;
  r->lo[0] = r->lo[1] = std::numeric_limits<float>::infinity();
  r->hi[0] = r->hi[1] = -r->lo[0];
  for (UINT v = firstVertex; v < firstVertex + numVertices; ++v) {
    const BYTE* at = src + static_cast<ptrdiff_t>(baseVertex + static_cast<INT>(v)) * L.nStride;
    if (L.nDiffuseOffset >= 0) {
      DWORD c;
      std::memcpy(&c, at + L.nDiffuseOffset, 4);
      if (v == firstVertex) r->diffuse = c;
      else if (c != r->diffuse) return false;
    }
    r->positions[r->nVertices] = at + L.nPosOffset;
    if (r->bReadsTexture) {
      float in[2];
      std::memcpy(in, at + L.nTexOffset[set], sizeof in);
      float* uv = r->coords[r->nVertices];
      for (int k = 0; k < 2; ++k) {
        uv[k] = a[k][0] * in[0] + a[k][1] * in[1] + a[k][2];
        r->lo[k] = std::min(r->lo[k], uv[k]);
        r->hi[k] = std::max(r->hi[k], uv[k]);
      }
    }
    ++r->nVertices;
  }
  return true;
}

bool GlDevice::StageZeroColourOf(const StageZeroRead& r, const float lo[2], const float hi[2], float colour[4]) const {
  // Perspective and clipping keep every sample inside the vertices' bounds.
  DWORD texel = 0;
  if (r.bReadsTexture) {
    const DWORD* samp = m_State.samp[0];
    const D3DSURFACE_DESC& desc = r.pTexture->m_Surfaces[0]->Desc();
    const auto w = static_cast<LONG>(desc.Width), h = static_cast<LONG>(desc.Height);
    RECT texels;
    if (!TexelSpan(lo[0] * static_cast<float>(w), hi[0] * static_cast<float>(w), w, samp[D3DSAMP_ADDRESSU],
                   &texels.left, &texels.right) ||
        !TexelSpan(lo[1] * static_cast<float>(h), hi[1] * static_cast<float>(h), h, samp[D3DSAMP_ADDRESSV],
                   &texels.top, &texels.bottom) ||
        !r.pTexture->UniformColorIn(texels, &texel))
      return false;
  }
  // As the combiner computes it: channels as fractions of 255, and their product. Red, green and
  // blue from the colour half, alpha from the alpha half.
  for (int c = 0; c < 4; ++c) {
    const int shift = c == 3 ? 24 : 16 - 8 * c;  // ARGB
    const int half = c == 3 ? 1 : 0;
    auto value = [&](DWORD arg) {
      return static_cast<float>(((arg == D3DTA_TEXTURE ? texel : r.diffuse) >> shift) & 255) / 255.f;
    };
    colour[c] = r.nArgs[half] == 1 ? value(r.args[half][0]) : value(r.args[half][0]) * value(r.args[half][1]);
  }
  return true;
}

bool GlDevice::StageZeroConstantInside(const StageZeroRead& r, const VertexLayout& L, const RECT& whole,
                                       RECT* pInside, float colour[4]) const {
  if (!r.bReadsTexture || r.nVertices < 3 ||
      static_cast<long long>(whole.right - whole.left) * (whole.bottom - whole.top) < kLeastInsidePixels)
    return false;
  // Each vertex on the screen, all with one w: GL then interpolates the coordinates as a
  // function of the screen position, u = ax x + ay y + a0 (v likewise).
  const D3DMATRIX m = L.bRhw ? D3DMATRIX{} : WorldViewProjection();
  const D3DVIEWPORT9& vp = m_State.viewport;
  double x[kMaxVerticesCheckedForConstant], y[kMaxVerticesCheckedForConstant];
  float w0 = 0;
  for (UINT i = 0; i < r.nVertices; ++i) {
    float w;
    if (L.bRhw) {
      float q[4];
      std::memcpy(q, r.positions[i], sizeof q);
      x[i] = q[0], y[i] = q[1], w = q[3];
    } else {
      const std::array<float, 4> c = ClipPosition(m, r.positions[i]);
      if (!(c[3] > 1e-6f)) return false;
      x[i] = vp.X + (c[0] / c[3] + 1.0) * 0.5 * vp.Width;
      y[i] = vp.Y + (1.0 - c[1] / c[3]) * 0.5 * vp.Height;
      w = c[3];
    }
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !(w > 0.f) || !std::isfinite(w)) return false;
    if (i == 0) w0 = w;
    else if (std::fabs(w - w0) > 1e-6f * w0) return false;
  }
  // The plane through the first three vertices: an axis-aligned map (u along x alone, v along y
  // alone), which every vertex must lie on.
  const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
  const double det = ex1 * ey2 - ex2 * ey1;
  if (!(std::fabs(det) > 1.0)) return false;
  const D3DSURFACE_DESC& desc = r.pTexture->m_Surfaces[0]->Desc();
  const double size[2] = {static_cast<double>(desc.Width), static_cast<double>(desc.Height)};
  double ax[2], ay[2], a0[2];
  for (int k = 0; k < 2; ++k) {
    const double d1 = (r.coords[1][k] - r.coords[0][k]) * size[k], d2 = (r.coords[2][k] - r.coords[0][k]) * size[k];
    ax[k] = (d1 * ey2 - d2 * ey1) / det;
    ay[k] = (ex1 * d2 - ex2 * d1) / det;
    a0[k] = r.coords[0][k] * size[k] - ax[k] * x[0] - ay[k] * y[0];
    for (UINT i = 0; i < r.nVertices; ++i)
      if (std::fabs(ax[k] * x[i] + ay[k] * y[i] + a0[k] - r.coords[i][k] * size[k]) > 1e-3) return false;
  }
  const double span[2] = {static_cast<double>(whole.right - whole.left), static_cast<double>(whole.bottom - whole.top)};
  if (std::fabs(ay[0]) * span[1] > 1e-3 || std::fabs(ax[1]) * span[0] > 1e-3 || !(std::fabs(ax[0]) > 1e-6) ||
      !(std::fabs(ay[1]) > 1e-6))
    return false;
  // The largest part of one colour around the middle of the texels the draw reads, less a
  // texel's margin each side (TexelSpan's), on the screen: the pixels whose centres map inside
  // it, a pixel more inside for rounding.
  RECT reads;
  const auto w = static_cast<LONG>(desc.Width), h = static_cast<LONG>(desc.Height);
  if (!TexelSpan(r.lo[0] * static_cast<float>(w), r.hi[0] * static_cast<float>(w), w, D3DTADDRESS_CLAMP, &reads.left,
                 &reads.right) ||
      !TexelSpan(r.lo[1] * static_cast<float>(h), r.hi[1] * static_cast<float>(h), h, D3DTADDRESS_CLAMP, &reads.top,
                 &reads.bottom))
    return false;
  RECT part;
  if (!r.pTexture->UniformPartAround(reads, &part)) return false;
  const double texelLo[2] = {part.left + 1.0, part.top + 1.0}, texelHi[2] = {part.right - 1.0, part.bottom - 1.0};
  double pixelLo[2], pixelHi[2];
  for (int k = 0; k < 2; ++k) {
    const double slope = k == 0 ? ax[0] : ay[1];
    const double p0 = (texelLo[k] - a0[k]) / slope, p1 = (texelHi[k] - a0[k]) / slope;
    pixelLo[k] = std::ceil(std::min(p0, p1)) + 1.0;
    pixelHi[k] = std::floor(std::max(p0, p1)) - 1.0;  // exclusive
  }
  // Cut to the bounds (as doubles: an inside far off the screen does not fit a LONG).
  auto cut = [](double p, LONG lo, LONG hi) { return static_cast<LONG>(std::clamp<double>(p, lo, hi)); };
  const RECT inside = {cut(pixelLo[0], whole.left, whole.right), cut(pixelLo[1], whole.top, whole.bottom),
                       cut(pixelHi[0], whole.left, whole.right), cut(pixelHi[1], whole.top, whole.bottom)};
  if (inside.right <= inside.left || inside.bottom <= inside.top ||
      static_cast<long long>(inside.right - inside.left) * (inside.bottom - inside.top) < kLeastInsidePixels)
    return false;
  // The coordinates at the inside's outermost pixel centres, read as the whole draw's are.
  float lo[2], hi[2];
  for (int k = 0; k < 2; ++k) {
    const double c0 = k == 0 ? inside.left + 0.5 : inside.top + 0.5;
    const double c1 = k == 0 ? inside.right - 0.5 : inside.bottom - 0.5;
    const double slope = k == 0 ? ax[0] : ay[1];
    const double t0 = (slope * c0 + a0[k]) / size[k], t1 = (slope * c1 + a0[k]) / size[k];
    lo[k] = static_cast<float>(std::min(t0, t1));
    hi[k] = static_cast<float>(std::max(t0, t1));
  }
  if (!StageZeroColourOf(r, lo, hi, colour)) return false;
  *pInside = inside;
  return true;
}

bool GlDevice::DepthTestPasses(DWORD func, const RECT& drawn, float depthMax) const {
  GlSurface* ds = AsSurface(m_pDepthStencil);
  float held = 0.f;
  if (!ds || IsRectEmpty(&drawn) || !ds->DepthTracker().Holds(drawn, &held)) return false;
  // Every drawn fragment lies inside the far plane and depth is clamped to it: less-or-equal
  // passes against the far plane's value whatever the draw's depth.
  if (func == D3DCMP_LESSEQUAL && held >= 1.f) return true;
  // Else the fragments' depth lies between their vertices' (shaders and depth bias may move it),
  // two steps of a 16-bit buffer nearer than the value for rounding.
  const DWORD* rs = m_State.rs;
  if (m_pProgram || rs[D3DRS_DEPTHBIAS] || rs[D3DRS_SLOPESCALEDEPTHBIAS]) return false;
  return depthMax <= held - 2.f / 65536.f;
}

// The screen rectangle a draw may write colour or depth in: its vertices' bounds (two pixels
// more for rounding and lines), cut to the viewport and the scissor box. Shaders' draws are
// bounded by the viewport alone; so is a draw with a vertex at or behind the eye. Points may be
// wider than a pixel and spill over the viewport's edge: they are bounded by the target alone.
RECT GlDevice::DrawBounds(D3DPRIMITIVETYPE type, const VertexLayout& L, const BYTE* vertices, GLuint vbo,
                          UINT firstVertex, UINT numVertices, INT baseVertex, float* pDepthMax) const {
  if (pDepthMax) *pDepthMax = std::numeric_limits<float>::infinity();
  const D3DVIEWPORT9& vp = m_State.viewport;
  RECT bounds = {static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                 static_cast<LONG>(vp.Y + vp.Height)};
  if (type == D3DPT_POINTLIST) bounds = {0, 0, static_cast<LONG>(m_nRtWidth), static_cast<LONG>(m_nRtHeight)};
  if (m_State.rs[D3DRS_SCISSORTESTENABLE]) IntersectRect(&bounds, &bounds, &m_State.scissor);
  if (m_pProgram || type == D3DPT_POINTLIST || numVertices == 0) return bounds;
  const BYTE* src = vertices;
  if (vbo) {
    const GlVertexBuffer* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
    if (!vb) return bounds;
    src = vb->m_Data.data() + reinterpret_cast<uintptr_t>(vertices);
  }
  const D3DMATRIX m = L.bRhw ? D3DMATRIX{} : WorldViewProjection();
  float left = 0, top = 0, right = 0, bottom = 0, depth = 0;
  bool bDepthKnown = true;
  for (UINT i = 0; i < numVertices; ++i) {
    const BYTE* at = src + static_cast<ptrdiff_t>(baseVertex + static_cast<INT>(firstVertex + i)) * L.nStride + L.nPosOffset;
    float x, y, z;
    if (L.bRhw) {
      float xyz[3];
      std::memcpy(xyz, at, sizeof(xyz));
      x = xyz[0];
      y = xyz[1];
      z = xyz[2];
    } else {
      const std::array<float, 4> c = ClipPosition(m, at);
      if (!(c[3] > 1e-6f)) return bounds;
      x = vp.X + (c[0] / c[3] + 1.f) * 0.5f * vp.Width;
      y = vp.Y + (1.f - c[1] / c[3]) * 0.5f * vp.Height;
      z = c[2] / c[3];
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return bounds;
    left = i ? std::min(left, x) : x;
    right = i ? std::max(right, x) : x;
    top = i ? std::min(top, y) : y;
    bottom = i ? std::max(bottom, y) : y;
    depth = i ? std::max(depth, z) : z;
    bDepthKnown = bDepthKnown && std::isfinite(z);
  }
  // Depth in the viewport's range: a fragment's lies between its triangle's vertices' (clipping
  // only cuts along the edges).
  if (pDepthMax && bDepthKnown) *pDepthMax = vp.MinZ + depth * (vp.MaxZ - vp.MinZ);
  const float limit = 1e6f;
  const RECT drawn = {static_cast<LONG>(std::floor(std::max(left - 2.f, -limit))),
                      static_cast<LONG>(std::floor(std::max(top - 2.f, -limit))),
                      static_cast<LONG>(std::ceil(std::min(right + 2.f, limit))),
                      static_cast<LONG>(std::ceil(std::min(bottom + 2.f, limit)))};
  RECT cut;
  return IntersectRect(&cut, &bounds, &drawn) ? cut : RECT{};
}

RECT GlDevice::QuadCover(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& L, const BYTE* vertices,
                         UINT numVertices, const BYTE* indices, bool index32) const {
  if (primCount != 2 || m_pProgram ||
      (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN))
    return {};
  const D3DMATRIX m = L.bRhw ? D3DMATRIX{} : WorldViewProjection();
  const D3DVIEWPORT9& vp = m_State.viewport;
  // Each triangle's corners on the screen, in the order that decides their winding (a strip's
  // odd triangle turns the other way round, as Direct3D and GL take it).
  float x[2][3], y[2][3];
  for (UINT t = 0; t < 2; ++t) {
    for (int k = 0; k < 3; ++k) {
      const int kk = type == D3DPT_TRIANGLESTRIP && t == 1 && k < 2 ? 1 - k : k;
      const UINT element = TriangleElement(type, t, kk);
      UINT vertex = element;
      if (indices) {
        if (index32) {
          DWORD v;
          std::memcpy(&v, indices + 4 * element, 4);
          vertex = v;
        } else {
          WORD v;
          std::memcpy(&v, indices + 2 * element, 2);
          vertex = v;
        }
      }
      if (vertex >= numVertices) return {};
      const BYTE* at = vertices + static_cast<size_t>(vertex) * L.nStride + L.nPosOffset;
      float sx, sy, z;
      if (L.bRhw) {
        float q[4];
        std::memcpy(q, at, sizeof q);
        if (!(q[3] > 0.f) || !std::isfinite(q[3])) return {};
        sx = q[0];
        sy = q[1];
        z = q[2];
      } else {
        const std::array<float, 4> c = ClipPosition(m, at);
        if (!(c[3] > 1e-6f)) return {};
        sx = vp.X + (c[0] / c[3] + 1.f) * 0.5f * vp.Width;
        sy = vp.Y + (1.f - c[1] / c[3]) * 0.5f * vp.Height;
        z = c[2] / c[3];
      }
      // Inside the depth range with room to spare: no near or far plane cuts the quad.
      if (!std::isfinite(sx) || !std::isfinite(sy) || !(z >= 0.f && z <= 1.f - 1e-5f)) return {};
      x[t][k] = sx;
      y[t][k] = sy;
    }
  }
  const float left = std::min({x[0][0], x[0][1], x[0][2], x[1][0], x[1][1], x[1][2]});
  const float right = std::max({x[0][0], x[0][1], x[0][2], x[1][0], x[1][1], x[1][2]});
  const float top = std::min({y[0][0], y[0][1], y[0][2], y[1][0], y[1][1], y[1][2]});
  const float bottom = std::max({y[0][0], y[0][1], y[0][2], y[1][0], y[1][1], y[1][2]});
  if (!(right - left > 4.f && bottom - top > 4.f) || right - left > 1e6f || bottom - top > 1e6f) return {};
  // Every corner is a corner of the rectangle; each triangle has three of them, and the two
  // triangles leave out opposite corners, so that they tile it.
  constexpr float kNear = 1e-3f;
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) {
      const bool atLeft = std::fabs(x[t][k] - left) <= kNear, atRight = std::fabs(x[t][k] - right) <= kNear;
      const bool atTop = std::fabs(y[t][k] - top) <= kNear, atBottom = std::fabs(y[t][k] - bottom) <= kNear;
      if ((!atLeft && !atRight) || (!atTop && !atBottom)) return {};
      seen |= 1 << ((atRight ? 1 : 0) | (atBottom ? 2 : 0));
    }
    if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) return {};
    missing[t] = __builtin_ctz(static_cast<unsigned>(~seen & 15));
    // Not culled: on the screen (y down) a clockwise triangle has a positive cross product.
    const float cross = (x[t][1] - x[t][0]) * (y[t][2] - y[t][0]) - (x[t][2] - x[t][0]) * (y[t][1] - y[t][0]);
    const DWORD cull = m_State.rs[D3DRS_CULLMODE];
    if (!(cross != 0.f) || (cull == D3DCULL_CCW && cross < 0.f) || (cull == D3DCULL_CW && cross > 0.f)) return {};
  }
  if ((missing[0] ^ missing[1]) != 3) return {};
  // Pixel centres lie on whole coordinates: those more than a pixel inside the edges.
  RECT cover = {static_cast<LONG>(std::floor(left)) + 2, static_cast<LONG>(std::floor(top)) + 2,
                static_cast<LONG>(std::ceil(right)) - 1, static_cast<LONG>(std::ceil(bottom)) - 1};
  RECT bounds = {static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                 static_cast<LONG>(vp.Y + vp.Height)};
  if (m_State.rs[D3DRS_SCISSORTESTENABLE]) IntersectRect(&bounds, &bounds, &m_State.scissor);
  const RECT target = {0, 0, static_cast<LONG>(m_nRtWidth), static_cast<LONG>(m_nRtHeight)};
  IntersectRect(&bounds, &bounds, &target);
  RECT cut;
  return IntersectRect(&cut, &cover, &bounds) ? cut : RECT{};
}
