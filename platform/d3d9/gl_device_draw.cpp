// GlDevice drawing: vertex layouts from FVF codes and declarations, and the mapping of the
// Direct3D fixed-function states (render states, lights, material, texture stages, samplers,
// transforms, vertex arrays) onto the GL compatibility pipeline, sent only when they change.
// A draw that changes a fragment state (texture, stage set-up, fog, blending) makes Mesa's
// software rasteriser copy a new state record of some tens of kilobytes into its frame; a run
// of draws that differ only in the world matrix copies none.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/d3d9/gl_device.h"

namespace {

// Screen-space triangle lists up to this size mark the target's copy triangle by triangle.
constexpr UINT kMaxTrianglesMarkedApart = 4096;

void ColorToFloats(D3DCOLOR c, float out[4]) {
  out[0] = ((c >> 16) & 255) / 255.f;
  out[1] = ((c >> 8) & 255) / 255.f;
  out[2] = (c & 255) / 255.f;
  out[3] = ((c >> 24) & 255) / 255.f;
}

GLenum BlendFactor(DWORD b, bool src) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // The "both" factors set the destination from the source.
    case D3DBLEND_BOTHSRCALPHA: return src ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA: return src ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return src ? GL_ONE : GL_ZERO;
  }
}

GLenum BlendOp(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum CompareFunc(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum StencilOp(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

GLenum AddressMode(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

}  // namespace

UINT GlVertexCount(D3DPRIMITIVETYPE t, UINT prims) {
  switch (t) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return prims * 2;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return prims * 3;
    case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return prims + 2;
    default: return 0;
  }
}

namespace {

// One operand of a GL combiner stage, from a Direct3D argument.
struct CombArg {
  GLenum source;
  GLenum operand;
};

CombArg MapArg(DWORD arg, bool alpha) {
  CombArg a{GL_PREVIOUS, alpha ? static_cast<GLenum>(GL_SRC_ALPHA) : static_cast<GLenum>(GL_SRC_COLOR)};
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: case D3DTA_SPECULAR: a.source = GL_PRIMARY_COLOR; break;
    case D3DTA_TEXTURE: a.source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: case D3DTA_CONSTANT: a.source = GL_CONSTANT; break;
    default: a.source = GL_PREVIOUS; break;
  }
  bool complement = (arg & D3DTA_COMPLEMENT) != 0;
  bool replicate = alpha || (arg & D3DTA_ALPHAREPLICATE) != 0;
  if (replicate)
    a.operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  else
    a.operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
  return a;
}

CombArg WithOperand(CombArg a, bool alpha, bool useAlpha, bool complement) {
  if (alpha || useAlpha)
    a.operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  else
    a.operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
  return a;
}

// Sets the colour or alpha half of the current unit's combiner for a Direct3D operation.
// With textureConstant, the texture's operands read the environment colour instead.
void SetupCombiner(DWORD op, DWORD arg1, DWORD arg2, DWORD arg0, bool alpha, bool combine3, bool textureConstant) {
  const GLenum modeName = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  const GLenum srcName[3] = {static_cast<GLenum>(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB),
                             static_cast<GLenum>(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                             static_cast<GLenum>(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
  const GLenum opName[3] = {static_cast<GLenum>(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                            static_cast<GLenum>(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                            static_cast<GLenum>(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
  CombArg a1 = MapArg(arg1, alpha), a2 = MapArg(arg2, alpha), a0 = MapArg(arg0, alpha);
  GLenum mode = GL_REPLACE;
  float scale = 1.f;
  CombArg s[3] = {a1, a2, a0};
  auto blendBy = [&](GLenum source) {
    mode = GL_INTERPOLATE;
    s[2] = {source, GL_SRC_ALPHA};
  };
  switch (op) {
    case D3DTOP_SELECTARG2: s[0] = a2; break;
    case D3DTOP_MODULATE: mode = GL_MODULATE; break;
    case D3DTOP_MODULATE2X: mode = GL_MODULATE; scale = 2.f; break;
    case D3DTOP_MODULATE4X: mode = GL_MODULATE; scale = 4.f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.f; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA: blendBy(GL_PRIMARY_COLOR); break;
    case D3DTOP_BLENDTEXTUREALPHA: blendBy(GL_TEXTURE); break;
    case D3DTOP_BLENDFACTORALPHA: blendBy(GL_CONSTANT); break;
    case D3DTOP_BLENDCURRENTALPHA: blendBy(GL_PREVIOUS); break;
    case D3DTOP_LERP:  // arg0 * arg1 + (1 - arg0) * arg2
      mode = GL_INTERPOLATE;
      s[0] = a1;
      s[1] = a2;
      s[2] = a0;
      break;
    case D3DTOP_DOTPRODUCT3:
      if (alpha) {
        s[0] = {GL_PREVIOUS, GL_SRC_ALPHA};
      } else {
        mode = GL_DOT3_RGBA;
      }
      break;
    case D3DTOP_ADDSMOOTH: case D3DTOP_BLENDTEXTUREALPHAPM: case D3DTOP_MODULATEALPHA_ADDCOLOR:
    case D3DTOP_MODULATECOLOR_ADDALPHA: case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: case D3DTOP_MULTIPLYADD:
      if (!combine3) {
        mode = GL_ADD;  // nearest operation without the three-operand extension
        break;
      }
      // MODULATE_ADD: s0 * s2 + s1.
      mode = GL_MODULATE_ADD_ATI;
      if (op == D3DTOP_ADDSMOOTH) {  // arg1 + arg2 * (1 - arg1)
        s[0] = a2;
        s[1] = a1;
        s[2] = WithOperand(a1, alpha, false, true);
      } else if (op == D3DTOP_BLENDTEXTUREALPHAPM) {  // arg1 + arg2 * (1 - texture alpha)
        s[0] = a2;
        s[1] = a1;
        s[2] = {GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA};
      } else if (op == D3DTOP_MODULATEALPHA_ADDCOLOR) {  // arg1 + arg1.alpha * arg2
        s[0] = WithOperand(a1, alpha, true, false);
        s[1] = a1;
        s[2] = a2;
      } else if (op == D3DTOP_MODULATECOLOR_ADDALPHA) {  // arg1 * arg2 + arg1.alpha
        s[0] = a1;
        s[1] = WithOperand(a1, alpha, true, false);
        s[2] = a2;
      } else if (op == D3DTOP_MODULATEINVALPHA_ADDCOLOR) {  // (1 - arg1.alpha) * arg2 + arg1
        s[0] = WithOperand(a1, alpha, true, true);
        s[1] = a1;
        s[2] = a2;
      } else if (op == D3DTOP_MODULATEINVCOLOR_ADDALPHA) {  // (1 - arg1) * arg2 + arg1.alpha
        s[0] = WithOperand(a1, alpha, false, true);
        s[1] = WithOperand(a1, alpha, true, false);
        s[2] = a2;
      } else {  // MULTIPLYADD: arg0 + arg1 * arg2
        s[0] = a1;
        s[1] = a0;
        s[2] = a2;
      }
      break;
    case D3DTOP_BUMPENVMAP: case D3DTOP_BUMPENVMAPLUMINANCE:
      s[0] = {GL_PREVIOUS, alpha ? static_cast<GLenum>(GL_SRC_ALPHA) : static_cast<GLenum>(GL_SRC_COLOR)};
      break;
    case D3DTOP_DISABLE:  // alpha disabled while colour runs: keep the alpha so far
      s[0] = {GL_PREVIOUS, alpha ? static_cast<GLenum>(GL_SRC_ALPHA) : static_cast<GLenum>(GL_SRC_COLOR)};
      break;
    default:  // SELECTARG1, PREMODULATE
      break;
  }
  glTexEnvi(GL_TEXTURE_ENV, modeName, static_cast<GLint>(mode));
  for (int i = 0; i < 3; ++i) {
    if (textureConstant && s[i].source == GL_TEXTURE) s[i].source = GL_CONSTANT;
    glTexEnvi(GL_TEXTURE_ENV, srcName[i], static_cast<GLint>(s[i].source));
    glTexEnvi(GL_TEXTURE_ENV, opName[i], static_cast<GLint>(s[i].operand));
  }
  glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
}

// Clip-space fix-up applied after the Direct3D projection: y flipped (images are stored top
// row first), depth 0..1 to -1..1, and the half-pixel offset between the two conventions.
// Column-major, as GL takes it.
std::array<float, 16> ClipFixup(float w, float h) {
  return {1.f, 0.f, 0.f, 0.f,  0.f, -1.f, 0.f, 0.f,  0.f, 0.f, 2.f, 0.f,  1.f / w, 1.f / h, -1.f, 1.f};
}
void LoadClipFixup(float w, float h) { glLoadMatrixf(ClipFixup(w, h).data()); }

// Bytes of a vertex that the layout reads, from the vertex's start: a buffer holds a vertex
// only when that much of it lies inside.
UINT LayoutExtent(int posOffset, bool rhw, int posCount, int normal, int diffuse, int specular, int tangent,
                  int binormal, const int* texOffset, const int* texCount) {
  auto end = [](int offset, int bytes) { return offset < 0 ? 0 : offset + bytes; };
  int e = end(posOffset, rhw ? 16 : 4 * posCount);
  for (int a : {end(normal, 12), end(diffuse, 4), end(specular, 4), end(tangent, 12), end(binormal, 12)})
    e = std::max(e, a);
  for (int t = 0; t < 8; ++t) e = std::max(e, end(texOffset[t], 4 * texCount[t]));
  return static_cast<UINT>(e);
}

}  // namespace

UINT GlDevice::VertexLayout::Extent() const {
  return LayoutExtent(nPosOffset, bRhw, nPosCount, nNormalOffset, nDiffuseOffset, nSpecularOffset, nTangentOffset,
                      nBinormalOffset, nTexOffset, nTexCount);
}

bool GlDevice::BuildLayout(VertexLayout* L) {
  *L = VertexLayout();
  if (m_State.decl) {
    auto* decl = dynamic_cast<GlVertexDeclaration*>(m_State.decl);
    if (!decl) return false;
    bool havePos = false;
    for (const D3DVERTEXELEMENT9& e : decl->m_Elements) {
      if (e.Stream != 0) continue;  // one stream is offered (caps MaxStreams 1)
      int floats = e.Type <= D3DDECLTYPE_FLOAT4 ? e.Type + 1 : 0;
      switch (e.Usage) {
        case D3DDECLUSAGE_POSITION: case D3DDECLUSAGE_POSITIONT:
          if (floats < 3) return false;
          L->nPosOffset = e.Offset;
          L->nPosCount = floats == 4 && e.Usage == D3DDECLUSAGE_POSITION ? 4 : 3;
          L->bRhw = e.Usage == D3DDECLUSAGE_POSITIONT;
          havePos = true;
          break;
        case D3DDECLUSAGE_NORMAL:
          if (floats == 3) L->nNormalOffset = e.Offset;
          break;
        case D3DDECLUSAGE_COLOR:
          if (e.Type == D3DDECLTYPE_D3DCOLOR) (e.UsageIndex == 0 ? L->nDiffuseOffset : L->nSpecularOffset) = e.Offset;
          break;
        case D3DDECLUSAGE_TANGENT:  // read by effect programs only
          if (floats == 3) L->nTangentOffset = e.Offset;
          break;
        case D3DDECLUSAGE_BINORMAL:
          if (floats == 3) L->nBinormalOffset = e.Offset;
          break;
        case D3DDECLUSAGE_TEXCOORD:
          if (e.UsageIndex < 8 && floats > 0) {
            L->nTexOffset[e.UsageIndex] = e.Offset;
            L->nTexCount[e.UsageIndex] = floats;
          }
          break;
        default:
          break;
      }
    }
    L->nStride = m_State.streams[0].nStride;
    return havePos;
  }
  DWORD fvf = m_State.fvf;
  UINT off = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: off = 12; break;
    case D3DFVF_XYZRHW: off = 16; L->bRhw = true; break;
    case D3DFVF_XYZW: off = 16; L->nPosCount = 4; break;
    case D3DFVF_XYZB1: off = 16; break;
    case D3DFVF_XYZB2: off = 20; break;
    case D3DFVF_XYZB3: off = 24; break;
    case D3DFVF_XYZB4: off = 28; break;
    case D3DFVF_XYZB5: off = 32; break;
    default: return false;
  }
  if (fvf & D3DFVF_NORMAL) {
    L->nNormalOffset = static_cast<int>(off);
    off += 12;
  }
  if (fvf & D3DFVF_PSIZE) off += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    L->nDiffuseOffset = static_cast<int>(off);
    off += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    L->nSpecularOffset = static_cast<int>(off);
    off += 4;
  }
  UINT count = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT i = 0; i < count; ++i) {
    static const int kSizes[4] = {2, 3, 4, 1};
    int n = kSizes[(fvf >> (16 + 2 * i)) & 3];
    L->nTexOffset[i] = static_cast<int>(off);
    L->nTexCount[i] = n;
    off += 4 * n;
  }
  L->nStride = off;
  return true;
}

void GlDevice::ApplyRenderStates(bool rhw, const VertexLayout& layout) {
  const DWORD* rs = m_State.rs;
  const bool all = !m_bAppliedValid;
  auto changed = [&](std::initializer_list<int> states) {
    bool c = all;
    for (int s : states) {
      if (m_Applied[s] != rs[s]) {
        c = true;
        m_Applied[s] = rs[s];
      }
    }
    return c;
  };
  auto cap = [](GLenum c, bool on) { on ? glEnable(c) : glDisable(c); };
  // Switches that depend on more than one state are sent when their value changes.
  auto derived = [&](int slot, GLenum c, bool on) {
    int v = on ? 1 : 0;
    if (all || m_Derived[slot] != v) {
      cap(c, on);
      m_Derived[slot] = v;
    }
  };
  if (all) {
    std::memcpy(m_Applied, rs, sizeof(m_Applied));
    glDisable(GL_DITHER);
    glHint(GL_FOG_HINT, GL_NICEST);
  }
  // Depth test needs a depth surface; Direct3D ignores Z enable without one.
  bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && m_pDepthStencil != nullptr;
  derived(0, GL_DEPTH_TEST, depth && !m_bDepthTestPasses);
  if (changed({D3DRS_ZWRITEENABLE})) glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  if (changed({D3DRS_ZFUNC})) glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
  if (changed({D3DRS_FILLMODE}))
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                               : GL_FILL);
  if (changed({D3DRS_SHADEMODE})) glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  if (changed({D3DRS_CULLMODE})) {
    // GL's window y equals Direct3D's screen y (see LoadClipFixup) but GL measures winding
    // with y up, so Direct3D's clockwise is GL's counter-clockwise.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_CCW : GL_CW);
    }
  }
  if (changed({D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC, D3DRS_ALPHAREF})) {
    cap(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
    glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), (rs[D3DRS_ALPHAREF] & 0xff) / 255.f);
  }
  if (changed({D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP, D3DRS_SEPARATEALPHABLENDENABLE,
               D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA, D3DRS_BLENDFACTOR})) {
    DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
    GLenum glSrc = BlendFactor(src, true), glDst = BlendFactor(dst, false);
    if (src == D3DBLEND_BOTHSRCALPHA || src == D3DBLEND_BOTHINVSRCALPHA) glDst = BlendFactor(src, false);
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
      glBlendFuncSeparate(glSrc, glDst, BlendFactor(rs[D3DRS_SRCBLENDALPHA], true),
                          BlendFactor(rs[D3DRS_DESTBLENDALPHA], false));
      glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]), BlendOp(rs[D3DRS_BLENDOPALPHA]));
    } else {
      glBlendFunc(glSrc, glDst);
      glBlendEquation(BlendOp(rs[D3DRS_BLENDOP]));
    }
    float bf[4];
    ColorToFloats(rs[D3DRS_BLENDFACTOR], bf);
    glBlendColor(bf[0], bf[1], bf[2], bf[3]);
  }
  derived(5, GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] && !m_bBlendGivesSource);
  if (changed({D3DRS_STENCILENABLE, D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK,
               D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS})) {
    cap(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != 0);
    glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]), StencilOp(rs[D3DRS_STENCILPASS]));
  }
  if (changed({D3DRS_COLORWRITEENABLE})) {
    DWORD m = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((m & 4) ? GL_TRUE : GL_FALSE, (m & 2) ? GL_TRUE : GL_FALSE, (m & 1) ? GL_TRUE : GL_FALSE,
                (m & 8) ? GL_TRUE : GL_FALSE);
  }
  if (changed({D3DRS_SCISSORTESTENABLE})) cap(GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
  if (const RECT& r = m_State.scissor; all || !EqualRect(&r, &m_AppliedScissor)) {
    glScissor(r.left, r.top, std::max(0, static_cast<int>(r.right - r.left)), std::max(0, static_cast<int>(r.bottom - r.top)));
    m_AppliedScissor = r;
  }
  if (changed({D3DRS_DEPTHBIAS, D3DRS_SLOPESCALEDEPTHBIAS})) {
    float bias = D2F(rs[D3DRS_DEPTHBIAS]), slope = D2F(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    bool on = bias != 0.f || slope != 0.f;
    cap(GL_POLYGON_OFFSET_FILL, on);
    cap(GL_POLYGON_OFFSET_LINE, on);
    cap(GL_POLYGON_OFFSET_POINT, on);
    // Direct3D's bias is in depth-buffer units of the range 0..1; GL counts steps of the buffer.
    glPolygonOffset(slope, bias * 16777215.f);
  }
  if (changed({D3DRS_NORMALIZENORMALS})) cap(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
  if (changed({D3DRS_POINTSIZE})) glPointSize(std::max(1.f, D2F(rs[D3DRS_POINTSIZE])));

  // Lighting, fog and colour sum depend on the vertex layout as well.
  bool lighting = rs[D3DRS_LIGHTING] && !rhw;
  derived(1, GL_LIGHTING, lighting);
  // Specular light is added after texturing. Without it the material's specular colour is
  // black, and a single lit colour spares GL a second colour for every pixel.
  if (changed({D3DRS_SPECULARENABLE}))
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  rs[D3DRS_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  bool hasDiffuse = layout.nDiffuseOffset >= 0;
  if (lighting && rs[D3DRS_COLORVERTEX] && hasDiffuse) {
    DWORD d = rs[D3DRS_DIFFUSEMATERIALSOURCE], a = rs[D3DRS_AMBIENTMATERIALSOURCE], e = rs[D3DRS_EMISSIVEMATERIALSOURCE];
    GLenum mode = 0;
    if (d == D3DMCS_COLOR1 && a == D3DMCS_COLOR1)
      mode = GL_AMBIENT_AND_DIFFUSE;
    else if (d == D3DMCS_COLOR1)
      mode = GL_DIFFUSE;
    else if (a == D3DMCS_COLOR1)
      mode = GL_AMBIENT;
    else if (e == D3DMCS_COLOR1)
      mode = GL_EMISSION;
    if (mode) {
      // Tracking another part of the material leaves the part tracked so far overwritten.
      if (m_Derived[2] && m_nColorMaterial != mode) m_bMaterialDirty = true;
      if (all || m_nColorMaterial != mode) glColorMaterial(GL_FRONT_AND_BACK, mode);
      m_nColorMaterial = mode;
    }
    if (m_Derived[2] && !mode) m_bMaterialDirty = true;
    derived(2, GL_COLOR_MATERIAL, mode != 0);
  } else {
    // Vertex colours wrote the tracked part of GL's material while colour material was on.
    if (m_Derived[2]) m_bMaterialDirty = true;
    derived(2, GL_COLOR_MATERIAL, false);
  }
  derived(3, GL_COLOR_SUM, !lighting && rs[D3DRS_SPECULARENABLE] && layout.nSpecularOffset >= 0);

  DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
  bool fog = rs[D3DRS_FOGENABLE] && !rhw && fogMode != D3DFOG_NONE;
  derived(4, GL_FOG, fog);
  if (fog && changed({D3DRS_FOGTABLEMODE, D3DRS_FOGVERTEXMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY,
                      D3DRS_FOGCOLOR, D3DRS_RANGEFOGENABLE})) {
    glFogi(GL_FOG_MODE, fogMode == D3DFOG_LINEAR ? GL_LINEAR : fogMode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
    glFogf(GL_FOG_START, D2F(rs[D3DRS_FOGSTART]));
    glFogf(GL_FOG_END, D2F(rs[D3DRS_FOGEND]));
    glFogf(GL_FOG_DENSITY, D2F(rs[D3DRS_FOGDENSITY]));
    float c[4];
    ColorToFloats(rs[D3DRS_FOGCOLOR], c);
    glFogfv(GL_FOG_COLOR, c);
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FRAGMENT_DEPTH);
    if (m_Caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE)
      glFogi(GL_FOG_DISTANCE_MODE_NV, rs[D3DRS_RANGEFOGENABLE] ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV);
  }
  m_bAppliedValid = true;
}

void GlDevice::ApplyLights() {
  const DWORD* rs = m_State.rs;
  if (m_bMaterialDirty) {
    const D3DMATERIAL9& m = m_State.material;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.Diffuse.r);
    const float black[4] = {0.f, 0.f, 0.f, 1.f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rs[D3DRS_SPECULARENABLE] ? &m.Specular.r : black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.Emissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.f, 128.f));
    m_bMaterialDirty = false;
    ++m_Counters.MaterialSends;
  }
  if (!m_bLightsDirty) return;
  float amb[4];
  ColorToFloats(rs[D3DRS_AMBIENT], amb);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
  // Light positions are given in world space: load the view transform while setting them.
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&m_State.transforms[1].m[0][0]);
  int n = 0;
  int maxLights = static_cast<int>(m_Caps.MaxActiveLights);
  for (const auto& [index, slot] : m_State.lights) {
    if (!slot.bEnabled || n >= maxLights) continue;
    const D3DLIGHT9& l = slot.Light;
    GLenum id = GL_LIGHT0 + n++;
    glEnable(id);
    glLightfv(id, GL_AMBIENT, &l.Ambient.r);
    glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
    glLightfv(id, GL_SPECULAR, &l.Specular.r);
    if (l.Type == D3DLIGHT_DIRECTIONAL) {
      const float dir[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.f};
      glLightfv(id, GL_POSITION, dir);
      glLightf(id, GL_SPOT_CUTOFF, 180.f);
      glLightf(id, GL_CONSTANT_ATTENUATION, 1.f);
      glLightf(id, GL_LINEAR_ATTENUATION, 0.f);
      glLightf(id, GL_QUADRATIC_ATTENUATION, 0.f);
      continue;
    }
    const float pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.f};
    glLightfv(id, GL_POSITION, pos);
    float a0 = l.Attenuation0, a1 = l.Attenuation1, a2 = l.Attenuation2;
    if (a0 == 0.f && a1 == 0.f && a2 == 0.f) a0 = 1.f;
    glLightf(id, GL_CONSTANT_ATTENUATION, a0);
    glLightf(id, GL_LINEAR_ATTENUATION, a1);
    glLightf(id, GL_QUADRATIC_ATTENUATION, a2);
    if (l.Type == D3DLIGHT_SPOT) {
      const float dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
      glLightfv(id, GL_SPOT_DIRECTION, dir);
      glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.2957795f, 0.f, 90.f));
      glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.f, 128.f));
    } else {
      glLightf(id, GL_SPOT_CUTOFF, 180.f);
    }
  }
  for (; n < 8; ++n) glDisable(GL_LIGHT0 + n);
  m_bLightsDirty = false;
  m_bModelviewDirty = true;  // holds the view alone now
  ++m_Counters.LightSends;
}

void GlDevice::ApplyTransforms(bool rhw) {
  const bool switched = rhw != m_bLastRhw;
  m_bLastRhw = rhw;
  if (m_bProjectionDirty || switched) {
    const D3DVIEWPORT9& vp = m_State.viewport;
    float w = static_cast<float>(std::max<DWORD>(vp.Width, 1)), h = static_cast<float>(std::max<DWORD>(vp.Height, 1));
    glViewport(vp.X, vp.Y, vp.Width, vp.Height);
    glDepthRange(vp.MinZ, vp.MaxZ);
    glMatrixMode(GL_PROJECTION);
    LoadClipFixup(w, h);
    if (rhw) {
      // Screen pixels of the render target to Direct3D clip space over the viewport.
      const float o[16] = {2.f / w, 0.f, 0.f, 0.f,  0.f, -2.f / h, 0.f, 0.f,  0.f, 0.f, 1.f, 0.f,
                           -2.f * vp.X / w - 1.f, 2.f * vp.Y / h + 1.f, 0.f, 1.f};
      glMultMatrixf(o);
    } else {
      glMultMatrixf(&m_State.transforms[2].m[0][0]);
    }
    glMatrixMode(GL_MODELVIEW);
    m_bProjectionDirty = false;
    ++m_Counters.ProjectionSends;
  }
  if (m_bModelviewDirty || switched) {
    if (rhw) {
      glLoadIdentity();
    } else {
      const D3DMATRIX& a = m_State.transforms[0];
      const D3DMATRIX& b = m_State.transforms[1];
      D3DMATRIX wv;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          wv.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
      glLoadMatrixf(&wv.m[0][0]);
    }
    m_bModelviewDirty = false;
    ++m_Counters.ModelviewSends;
  }
}

bool GlDevice::SamplerApplied(int stage, const GlTextureBase* t) const {
  return t->m_bSamplerApplied && t->m_bAppliedMagnifiedOnly == ((m_nMagnifiedStages >> stage & 1) != 0) &&
         std::memcmp(t->m_AppliedSampler, m_State.samp[stage], sizeof(t->m_AppliedSampler)) == 0;
}

void GlDevice::ApplySampler(int stage, GlTextureBase* t) {
  const DWORD* s = m_State.samp[stage];
  if (SamplerApplied(stage, t)) return;
  std::memcpy(t->m_AppliedSampler, s, sizeof(t->m_AppliedSampler));
  t->m_bSamplerApplied = true;
  // Where the draw magnifies the texture everywhere, GL filters the base level with the
  // magnification filter whatever the minification filter says: without the mip filter it
  // samples one level, not two, for the same picture.
  const bool magnifiedOnly = (m_nMagnifiedStages >> stage & 1) != 0;
  t->m_bAppliedMagnifiedOnly = magnifiedOnly;
  GLenum target = t->m_nTarget;
  bool mips = t->m_nLevels > 1 && !magnifiedOnly;
  bool minLinear = (magnifiedOnly ? s[D3DSAMP_MAGFILTER] : s[D3DSAMP_MINFILTER]) >= D3DTEXF_LINEAR;
  GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
  if (mips && s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
    minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  else if (mips && s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
    minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSU])));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSV])));
  glTexParameteri(target, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSW])));
  float border[4];
  ColorToFloats(s[D3DSAMP_BORDERCOLOR], border);
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
  glTexParameterf(target, GL_TEXTURE_LOD_BIAS, D2F(s[D3DSAMP_MIPMAPLODBIAS]));
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(std::min<DWORD>(s[D3DSAMP_MAXMIPLEVEL], t->m_nLevels - 1)));
  if (m_bHasAnisotropy) {
    float aniso = s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC ? static_cast<float>(std::clamp<DWORD>(s[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.f;
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
  }
}

void GlDevice::SelectUnit(int unit) {
  if (m_nActiveUnit == unit) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  m_nActiveUnit = unit;
}

namespace {

// A stage whose texture holds one colour may read it as the environment colour, which GL
// otherwise gives the texture factor: only where the stage reads no factor, and no border
// colour can be sampled.
bool StageMayTakeTextureAsConstant(const DWORD* tss, const DWORD* samp) {
  for (DWORD arg : {tss[D3DTSS_COLORARG0], tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2], tss[D3DTSS_ALPHAARG0],
                    tss[D3DTSS_ALPHAARG1], tss[D3DTSS_ALPHAARG2]}) {
    const DWORD select = arg & D3DTA_SELECTMASK;
    if (select == D3DTA_TFACTOR || select == D3DTA_CONSTANT) return false;
  }
  if (tss[D3DTSS_COLOROP] == D3DTOP_BLENDFACTORALPHA || tss[D3DTSS_ALPHAOP] == D3DTOP_BLENDFACTORALPHA) return false;
  return samp[D3DSAMP_ADDRESSU] != D3DTADDRESS_BORDER && samp[D3DSAMP_ADDRESSV] != D3DTADDRESS_BORDER &&
         samp[D3DSAMP_ADDRESSW] != D3DTADDRESS_BORDER;
}

}  // namespace

void GlDevice::ApplyTextureStages(const VertexLayout& layout, bool rhw) {
  int active = 0;
  while (active < m_nTextureUnits && m_State.tss[active][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++active;
  const DWORD factor = m_State.rs[D3DRS_TEXTUREFACTOR];
  for (int i = 0; i < m_nTextureUnits; ++i) {
    StageApplied& sa = m_StageApplied[i];
    const DWORD* t = m_State.tss[i];
    if (i >= active) {
      if (sa.valid && sa.target == 0) continue;
      SelectUnit(i);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_TEXTURE_CUBE_MAP);
      sa.valid = true;
      sa.target = 0;
      sa.texture = 0;
      continue;
    }
    GlTextureBase* tex = GlAsTextureBase(m_State.textures[i]);
    if (tex && !tex->m_nTexture) tex = nullptr;  // system-memory textures cannot be sampled
    GLuint name = tex ? tex->m_nTexture : m_nWhiteTexture;
    GLenum target = tex ? tex->m_nTarget : GL_TEXTURE_2D;
    // A stage that gives every fragment of the draw one colour is given as that colour alone.
    const bool constant = i == 0 && m_bStageZeroConstant;
    // Else a texture of one colour is given to the combiner as that colour: GL then samples
    // nothing for the stage, and any filter would have given that colour. A stage without a
    // texture reads the white one.
    DWORD uniformColor = 0xffffffff;
    const bool uniform = !constant && StageMayTakeTextureAsConstant(t, m_State.samp[i]) &&
                         (!tex || tex->UniformColor(&uniformColor));
    if (uniform) ++m_Counters.UniformTexturesAsConstant;
    const bool stateChanged =
        !sa.valid || sa.factor != factor || sa.uniform != uniform || (uniform && sa.uniformColor != uniformColor) ||
        sa.constant != constant ||
        (constant && std::memcmp(sa.constantColour, m_StageZeroColour, sizeof(sa.constantColour)) != 0) ||
        std::memcmp(sa.tss, t, sizeof(sa.tss)) != 0;
    if (!sa.valid || sa.target != target) {
      SelectUnit(i);
      glDisable(target == GL_TEXTURE_2D ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
      glEnable(target);
    }
    if (!sa.valid || sa.texture != name || sa.target != target) {
      SelectUnit(i);
      glBindTexture(target, name);
    }
    if (tex && !SamplerApplied(i, tex)) {
      SelectUnit(i);
      ApplySampler(i, tex);
    }
    if (stateChanged) {
      SelectUnit(i);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      if (constant) {
        // The environment colour selected by both halves (a texture operand reads it here).
        SetupCombiner(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TEXTURE, D3DTA_TEXTURE, false, m_bHasCombine3, true);
        SetupCombiner(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TEXTURE, D3DTA_TEXTURE, true, m_bHasCombine3, true);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_StageZeroColour);
      } else {
        SetupCombiner(t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], t[D3DTSS_COLORARG0], false,
                      m_bHasCombine3, uniform);
        SetupCombiner(t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], t[D3DTSS_ALPHAARG0], true,
                      m_bHasCombine3, uniform);
        float factorColor[4];
        ColorToFloats(uniform ? uniformColor : factor, factorColor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factorColor);
      }
      // Generated coordinates.
      DWORD gen = t[D3DTSS_TEXCOORDINDEX] & 0xffff0000;
      GLenum genMode = gen == D3DTSS_TCI_SPHEREMAP                     ? GL_SPHERE_MAP
                       : gen == D3DTSS_TCI_CAMERASPACENORMAL           ? GL_NORMAL_MAP
                       : gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                       : gen == D3DTSS_TCI_CAMERASPACEPOSITION         ? GL_EYE_LINEAR
                                                                       : 0;
      for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R}) genMode ? glEnable(c) : glDisable(c);
      if (genMode) {
        for (GLenum c : {GL_S, GL_T, GL_R}) glTexGeni(c, GL_TEXTURE_GEN_MODE, static_cast<GLint>(genMode == GL_SPHERE_MAP && c == GL_R ? GL_NORMAL_MAP : genMode));
        if (genMode == GL_EYE_LINEAR) {
          // Eye planes are taken through the model-view matrix of the moment: identity here.
          glMatrixMode(GL_MODELVIEW);
          glPushMatrix();
          glLoadIdentity();
          const float ps[4] = {1, 0, 0, 0}, pt[4] = {0, 1, 0, 0}, pr[4] = {0, 0, 1, 0};
          glTexGenfv(GL_S, GL_EYE_PLANE, ps);
          glTexGenfv(GL_T, GL_EYE_PLANE, pt);
          glTexGenfv(GL_R, GL_EYE_PLANE, pr);
          glPopMatrix();
        }
      }
      std::memcpy(sa.tss, t, sizeof(sa.tss));
      sa.factor = factor;
      sa.uniform = uniform;
      sa.uniformColor = uniformColor;
      sa.constant = constant;
      std::memcpy(sa.constantColour, m_StageZeroColour, sizeof(sa.constantColour));
      ++m_Counters.StageSends;
    }
    sa.valid = true;
    sa.texture = name;
    sa.target = target;
    ApplyTextureMatrix(i, layout, rhw);
  }
}

void GlDevice::ApplyTextureMatrix(int stage, const VertexLayout& layout, bool rhw) {
  // Direct3D feeds 2D coordinates as (u, v, 1) and GL as (s, t, 0, 1): the matrix row of the
  // third input moves to the fourth, and without the projected flag the result is not divided.
  StageApplied& sa = m_StageApplied[stage];
  const DWORD* t = m_State.tss[stage];
  const DWORD flags = t[D3DTSS_TEXTURETRANSFORMFLAGS];
  const DWORD count = flags & 0xff;
  D3DMATRIX g = {};
  if (count == D3DTTFF_DISABLE || rhw) {
    g._11 = g._22 = g._33 = g._44 = 1.f;
  } else {
    const D3DMATRIX& m = m_State.transforms[3 + stage];
    const bool generated = (t[D3DTSS_TEXCOORDINDEX] & 0xffff0000) != 0;
    const int set = static_cast<int>(t[D3DTSS_TEXCOORDINDEX] & 0xffff);
    const int inputs = generated ? 3 : (set < 8 && layout.nTexOffset[set] >= 0 ? layout.nTexCount[set] : 2);
    g = m;
    if (inputs == 2) {
      for (int c = 0; c < 4; ++c) {
        g.m[3][c] = m.m[2][c];
        g.m[2][c] = 0.f;
      }
    } else if (inputs == 1) {
      for (int c = 0; c < 4; ++c) {
        g.m[3][c] = m.m[1][c];
        g.m[1][c] = g.m[2][c] = 0.f;
      }
    }
    for (int r = 0; r < 4; ++r) {
      if (flags & D3DTTFF_PROJECTED)
        g.m[r][3] = g.m[r][std::clamp<int>(static_cast<int>(count) - 1, 0, 3)];
      else
        g.m[r][3] = r == 3 ? 1.f : 0.f;
    }
    // A matrix that leaves (s, t) as they are and q at 1 for 2D coordinates into a 2D texture
    // is the identity there: GL then needs no texture matrix and no projective lookup.
    const bool keeps = g._11 == 1.f && g._12 == 0.f && g._14 == 0.f && g._21 == 0.f && g._22 == 1.f &&
                       g._24 == 0.f && g._41 == 0.f && g._42 == 0.f && g._44 == 1.f;
    if (inputs == 2 && sa.target == GL_TEXTURE_2D && keeps) {
      g = {};
      g._11 = g._22 = g._33 = g._44 = 1.f;
    }
  }
  // Point sampling picks the texel under the coordinate, and Direct3D gives a pixel centre on a
  // vertex that vertex's coordinate exactly: a 1:1 screen-aligned draw samples on texel edges.
  // GL's interpolation may land a rounding step below the edge, which takes the texel before, and
  // across a wrap the texture's opposite edge. A nudge of 1/256 texel towards the texel's centre
  // (s + n * q, so a projected lookup moves as much) keeps the texel Direct3D takes. Only draws
  // without perspective take it: there samples fall on edges only by chance, and the nudge would
  // just move the edges. Linear filtering, which would blend the nudge in, is left as it is.
  const DWORD* samp = m_State.samp[stage];
  const bool magnifiedOnly = (m_nMagnifiedStages >> stage & 1) != 0;
  const bool pointSampled =
      samp[D3DSAMP_MAGFILTER] < D3DTEXF_LINEAR &&
      (magnifiedOnly ? samp[D3DSAMP_MAGFILTER] : samp[D3DSAMP_MINFILTER]) < D3DTEXF_LINEAR;
  const GlTextureBase* tex = GlAsTextureBase(m_State.textures[stage]);
  const D3DMATRIX& proj = m_State.transforms[2];
  const bool affine = rhw || (proj._14 == 0.f && proj._24 == 0.f && proj._34 == 0.f && proj._44 != 0.f);
  if (affine && pointSampled && sa.target == GL_TEXTURE_2D && tex && tex->m_nTexture && !tex->m_Surfaces.empty()) {
    const size_t base = std::min<size_t>(samp[D3DSAMP_MAXMIPLEVEL], tex->m_Surfaces.size() - 1);
    const D3DSURFACE_DESC& desc = tex->m_Surfaces[base]->Desc();
    const float ns = 1.f / (256.f * static_cast<float>(std::max<UINT>(desc.Width, 1)));
    const float nt = 1.f / (256.f * static_cast<float>(std::max<UINT>(desc.Height, 1)));
    for (int r = 0; r < 4; ++r) {
      g.m[r][0] += ns * g.m[r][3];
      g.m[r][1] += nt * g.m[r][3];
    }
  }
  if (sa.texMatrixValid && std::memcmp(sa.texMatrix, &g.m[0][0], sizeof(sa.texMatrix)) == 0) return;
  SelectUnit(stage);
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(&g.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  std::memcpy(sa.texMatrix, &g.m[0][0], sizeof(sa.texMatrix));
  sa.texMatrixValid = true;
  ++m_Counters.TextureMatrixSends;
}

void GlDevice::ApplyStates(const VertexLayout& layout) {
  bool rhw = layout.bRhw;
  ApplyRenderStates(rhw, layout);
  if (m_pProgram) {
    // The program does its own transforms, lighting and texturing; the viewport still applies.
    ApplyProgramTextures();
    ApplyTransforms(false);
    return;
  }
  if (!rhw && m_State.rs[D3DRS_LIGHTING]) ApplyLights();
  ApplyTextureStages(layout, rhw);
  ApplyTransforms(rhw);
}

void GlDevice::ApplyProgramTextures() {
  // Every stage's texture is bound with its sampler states; a stage without one samples GL's
  // default texture, which reads (0, 0, 0, 1) as an empty Direct3D sampler does. The
  // fixed-function stage set-up is redone when fixed function draws again.
  for (int i = 0; i < m_nTextureUnits; ++i) {
    GlTextureBase* tex = GlAsTextureBase(m_State.textures[i]);
    if (tex && !tex->m_nTexture) tex = nullptr;
    SelectUnit(i);
    if (tex) {
      glBindTexture(tex->m_nTarget, tex->m_nTexture);
      ApplySampler(i, tex);
    } else {
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    m_StageApplied[i].valid = false;
  }
  SelectUnit(0);
}

void GlDevice::UseProgram(GLuint program) {
  if (m_nBoundProgram != program) glUseProgram(program);
  m_nBoundProgram = program;
}

void GlDevice::SetupProgramArrays(const VertexLayout& L, uintptr_t base, GLuint buffer) {
  auto at = [base](int offset) { return reinterpret_cast<const void*>(base + static_cast<uintptr_t>(offset)); };
  // The fixed-function arrays are switched off here.
  m_Arrays.valid = false;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLenum a : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY})
    glDisableClientState(a);
  for (int i = 0; i < m_nTextureUnits; ++i) {
    glClientActiveTexture(GL_TEXTURE0 + i);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glClientActiveTexture(GL_TEXTURE0);
  for (ArrayState& have : m_ArrayStates) have = ArrayState{};
  m_bArrayStatesKnown = true;
  m_nClientUnit = 0;
  GLsizei stride = static_cast<GLsizei>(L.nStride);
  unsigned wanted = 0;
  auto floats = [&](GLuint loc, int count, int offset) {
    if (offset < 0) return;
    glVertexAttribPointer(loc, count, GL_FLOAT, GL_FALSE, stride, at(offset));
    wanted |= 1u << loc;
  };
  auto color = [&](GLuint loc, int offset) {
    if (offset < 0) return;
    glVertexAttribPointer(loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
    wanted |= 1u << loc;
  };
  floats(kGlAttribPosition, L.bRhw ? 4 : L.nPosCount, L.nPosOffset);
  floats(kGlAttribNormal, 3, L.nNormalOffset);
  color(kGlAttribColor0, L.nDiffuseOffset);
  color(kGlAttribColor1, L.nSpecularOffset);
  floats(kGlAttribTangent, 3, L.nTangentOffset);
  floats(kGlAttribBinormal, 3, L.nBinormalOffset);
  for (int t = 0; t < 8; ++t) floats(kGlAttribTexCoord0 + static_cast<GLuint>(t), L.nTexCount[t], L.nTexOffset[t]);
  for (GLuint loc = 0; loc < kGlAttribCount; ++loc) {
    bool on = (wanted >> loc) & 1, was = (m_nGenericArrays >> loc) & 1;
    if (on && (!was || m_bGenericArraysUnknown)) glEnableVertexAttribArray(loc);
    if (!on && was) glDisableVertexAttribArray(loc);
  }
  m_bGenericArraysUnknown = false;
  // Inputs the layout lacks read Direct3D's defaults: white colours, zero elsewhere.
  if (L.nDiffuseOffset < 0) glVertexAttrib4f(kGlAttribColor0, 1.f, 1.f, 1.f, 1.f);
  if (L.nSpecularOffset < 0) glVertexAttrib4f(kGlAttribColor1, 0.f, 0.f, 0.f, 0.f);
  m_nGenericArrays = wanted;
}

void GlDevice::SetupArrays(const VertexLayout& L, uintptr_t base, GLuint buffer, bool rhwDirect) {
  int texSets[kGlMaxStages];
  for (int i = 0; i < kGlMaxStages; ++i) {
    const int set = static_cast<int>(m_State.tss[i][D3DTSS_TEXCOORDINDEX] & 0xffff);
    texSets[i] = i < m_nTextureUnits && set < 8 && L.nTexOffset[set] >= 0 && m_StageApplied[i].target != 0 ? set : -1;
  }
  ArraySetup& a = m_Arrays;
  if (a.valid && a.buffer == buffer && a.base == base && a.layout == L && a.rhwDirect == rhwDirect &&
      std::memcmp(a.texSets, texSets, sizeof(texSets)) == 0)
    return;
  for (GLuint loc = 0; m_nGenericArrays != 0 && loc < kGlAttribCount; ++loc)
    if ((m_nGenericArrays >> loc) & 1) glDisableVertexAttribArray(loc);
  m_nGenericArrays = 0;
  m_bGenericArraysUnknown = false;
  // The arrays wanted, each sent only where it differs from what GL holds. With a buffer
  // bound, GL takes offsets into it in the pointer arguments; they are kept as integers, since
  // an offset from a null pointer is not a pointer.
  const auto stride = static_cast<GLsizei>(L.nStride);
  auto array = [&](int offset, GLint size, GLenum type) {
    if (offset < 0) return ArrayState{};
    return ArrayState{true, size, type, stride, base + static_cast<uintptr_t>(offset), buffer};
  };
  auto floats = [&](int offset, GLint size) { return array(offset, size, GL_FLOAT); };
  auto bytes = [&](int offset) { return array(offset, GL_BGRA, GL_UNSIGNED_BYTE); };
  ArrayState want[kArrayCount];
  if (!L.bRhw || rhwDirect) want[kArrayVertex] = floats(L.nPosOffset, L.bRhw ? 4 : L.nPosCount);
  want[kArrayNormal] = floats(L.nNormalOffset, 3);
  // Direct3D colours are B, G, R, A bytes in memory, which GL takes as they are (GL_BGRA).
  want[kArrayColor] = bytes(L.nDiffuseOffset);
  want[kArraySecondary] = bytes(L.nSpecularOffset);
  for (int i = 0; i < m_nTextureUnits; ++i)
    if (texSets[i] >= 0) want[kArrayTex0 + i] = floats(L.nTexOffset[texSets[i]], L.nTexCount[texSets[i]]);
  bool bound = false;
  for (int k = 0; k < kArrayCount; ++k) {
    ArrayState& have = m_ArrayStates[k];
    const ArrayState& w = want[k];
    if (m_bArrayStatesKnown && have == w) continue;
    if (k >= kArrayTex0 && k - kArrayTex0 >= m_nTextureUnits) continue;
    const GLenum array = k == kArrayVertex      ? GL_VERTEX_ARRAY
                         : k == kArrayNormal    ? GL_NORMAL_ARRAY
                         : k == kArrayColor     ? GL_COLOR_ARRAY
                         : k == kArraySecondary ? GL_SECONDARY_COLOR_ARRAY
                                                : GL_TEXTURE_COORD_ARRAY;
    if (k >= kArrayTex0 && m_nClientUnit != k - kArrayTex0) {
      m_nClientUnit = k - kArrayTex0;
      glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(m_nClientUnit));
    }
    if (!w.enabled) {
      glDisableClientState(array);
      have = w;
      continue;
    }
    if (!m_bArrayStatesKnown || !have.enabled) glEnableClientState(array);
    if (!bound) {
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      bound = true;
    }
    const auto* pointer = reinterpret_cast<const void*>(w.pointer);
    switch (k) {
      case kArrayVertex: glVertexPointer(w.size, w.type, w.stride, pointer); break;
      case kArrayNormal: glNormalPointer(w.type, w.stride, pointer); break;
      case kArrayColor: glColorPointer(w.size, w.type, w.stride, pointer); break;
      case kArraySecondary: glSecondaryColorPointer(w.size, w.type, w.stride, pointer); break;
      default: glTexCoordPointer(w.size, w.type, w.stride, pointer); break;
    }
    have = w;
  }
  m_bArrayStatesKnown = true;
  // Inputs the layout lacks read Direct3D's defaults: white diffuse, a zero normal. GL's current
  // values are unknown after a draw that read an array of them.
  if (!want[kArrayColor].enabled && !m_bCurrentColorDefault) {
    glColor4ub(255, 255, 255, 255);
    m_bCurrentColorDefault = true;
  }
  if (!want[kArrayNormal].enabled && !m_bCurrentNormalDefault) {
    glNormal3f(0.f, 0.f, 0.f);
    m_bCurrentNormalDefault = true;
  }
  if (want[kArrayColor].enabled) m_bCurrentColorDefault = false;
  if (want[kArrayNormal].enabled) m_bCurrentNormalDefault = false;
  a.buffer = buffer;
  a.base = base;
  a.layout = L;
  a.rhwDirect = rhwDirect;
  std::memcpy(a.texSets, texSets, sizeof(texSets));
  a.valid = true;
  ++m_Counters.ArraySends;
}

bool GlDevice::RhwIsOne(const VertexLayout& L, const BYTE* vertices, GLuint vbo, UINT firstVertex, UINT numVertices,
                        INT baseVertex) {
  if (vbo) {
    // Known per buffer contents: the base pointer is an offset into the buffer.
    auto* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
    return vb && vb->RhwIsOne(static_cast<UINT>(reinterpret_cast<uintptr_t>(vertices)), L.nStride, L.nPosOffset);
  }
  for (UINT v = firstVertex; v < firstVertex + numVertices; ++v) {
    float w;
    const BYTE* p = vertices + static_cast<ptrdiff_t>(baseVertex + static_cast<INT>(v)) * L.nStride;
    std::memcpy(&w, p + L.nPosOffset + 12, 4);
    if (w != 1.f) return false;
  }
  return true;
}

void GlDevice::BindElementBuffer(GLuint buffer) {
  if (m_bElementBufferKnown && m_nElementBuffer == buffer) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  m_nElementBuffer = buffer;
  m_bElementBufferKnown = true;
}

GlDevice* GlDevice::s_pContextDevice = nullptr;

void GlDevice::TakeContext() {
  // Devices share one GL context: what another device sent (or a device's release put back)
  // replaced what this one holds.
  if (s_pContextDevice == this) return;
  // What the other device kept back goes first, in the order it was asked for.
  if (s_pContextDevice) s_pContextDevice->FlushDeferred();
  MarkAllDirty();
  s_pContextDevice = this;
}

void GlDevice::ForgetGlTexture(GLuint name) {
  for (StageApplied& sa : m_StageApplied)
    if (sa.texture == name) sa.valid = false;
}

void GlDevice::ForgetGlBuffer(GLuint name) {
  if (m_Arrays.buffer == name) m_Arrays.valid = false;
  for (const ArrayState& have : m_ArrayStates)
    if (have.enabled && have.buffer == name) m_bArrayStatesKnown = false;
  if (m_nElementBuffer == name) m_bElementBufferKnown = false;
}

void GlDevice::DrawArraysOrElements(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& L, const BYTE* vertices,
                                    GLuint vbo, UINT firstVertex, UINT numVertices, const void* indices, GLuint ibo,
                                    bool index32, INT baseVertex) {
  if (DrawChangesNothing(L, vertices, vbo, firstVertex, numVertices, baseVertex)) {
    ++m_Counters.DrawsLeftOut;
    return;
  }
  // A draw from a buffer with a lock open that writes is sent now: kept back, it would read what
  // the caller writes there after the call.
  const bool lockedForWrites = (vbo && GlAsVertexBuffer(m_State.streams[0].pBuffer)->WritesOpen()) ||
                               (ibo && GlAsIndexBuffer(m_State.indices)->WritesOpen());
  if (!m_pProgram && numVertices > 0 && GlVertexCount(type, primCount) > 0 && !lockedForWrites && CanDefer()) {
    DeferDraw(type, primCount, L, vertices, vbo, firstVertex, numVertices, indices, ibo, index32, baseVertex);
    return;
  }
  FlushDeferred();
  DrawNow(type, primCount, L, vertices, vbo, firstVertex, numVertices, indices, ibo, index32, baseVertex);
}

void GlDevice::DrawNow(D3DPRIMITIVETYPE type, UINT primCount, const VertexLayout& L, const BYTE* vertices, GLuint vbo,
                       UINT firstVertex, UINT numVertices, const void* indices, GLuint ibo, bool index32,
                       INT baseVertex) {
  TakeContext();
  BindDrawFbo();
  NoteTargetWrite();
  m_bBlendGivesSource = BlendGivesSource(L, vertices, vbo, firstVertex, numVertices, baseVertex);
  if (m_bBlendGivesSource) ++m_Counters.BlendsLeftOut;
  const bool bDepthTest = m_pDepthStencil && m_State.rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  GlSurface* ds = bDepthTest && m_State.rs[D3DRS_ZWRITEENABLE] ? AsSurface(m_pDepthStencil) : nullptr;
  GlSurface* rt = (m_State.rs[D3DRS_COLORWRITEENABLE] & 0xf) ? AsSurface(m_pRenderTarget) : nullptr;
  if (m_pDepthStencil && m_State.rs[D3DRS_STENCILENABLE]) AsSurface(m_pDepthStencil)->NoteStencilWrite();
  // The whole draw's bounds and vertex depth, wanted by the trackers below and by the depth
  // test's check.
  float depthMax = 0.f;
  RECT whole{};
  bool bWholeKnown = false;
  auto wholeBounds = [&]() -> const RECT& {
    if (!bWholeKnown) whole = DrawBounds(type, L, vertices, vbo, firstVertex, numVertices, baseVertex, &depthMax);
    bWholeKnown = true;
    return whole;
  };
  // A test whose outcome is known is still sent where the draw writes depth.
  const DWORD func = m_State.rs[D3DRS_ZFUNC];
  m_bDepthTestPasses = false;
  if (bDepthTest && !m_State.rs[D3DRS_ZWRITEENABLE]) {
    if (func == D3DCMP_ALWAYS) {
      m_bDepthTestPasses = true;
    } else if (func == D3DCMP_LESS || func == D3DCMP_LESSEQUAL) {
      const RECT& drawn = wholeBounds();
      m_bDepthTestPasses = DepthTestPasses(func, drawn, depthMax);
    }
  }
  if (m_bDepthTestPasses) ++m_Counters.DepthTestsLeftOut;
  m_nMagnifiedStages =
      StagesOnlyMagnified(type, primCount, L, vertices, vbo, firstVertex, indices, ibo, index32, baseVertex);
  if (m_nMagnifiedStages) ++m_Counters.MipsLeftOut;
  // Stage 0 of one colour over the whole draw, or only inside a rectangle of it (sent in pieces
  // below).
  StageZeroRead stageZero;
  const bool bStageZeroSimple =
      StageZeroSimple(type, L, vertices, vbo, firstVertex, numVertices, baseVertex, &stageZero);
  m_bStageZeroConstant =
      bStageZeroSimple && StageZeroColourOf(stageZero, stageZero.lo, stageZero.hi, m_StageZeroColour);
  RECT inside{};
  const bool bConstantInside = bStageZeroSimple && !m_bStageZeroConstant &&
                               StageZeroConstantInside(stageZero, L, wholeBounds(), &inside, m_StageZeroColour);
  if (m_bStageZeroConstant) ++m_Counters.StagesAsConstant;
  if (bConstantInside) ++m_Counters.StagesConstantInside;
  ApplyStates(L);
  UINT count = GlVertexCount(type, primCount);
  if (count == 0) return;
  // The depth buffer's and the target's trackers learn where the draw may write.
  if (ds || rt) {
    // Screen-space triangle lists (sprite batches: glyph runs, icons) mark each triangle's
    // bounds, not their union: quads far apart would mark all the space between them as drawn,
    // and a later lock would read it back for nothing.
    const bool bEachTriangle = type == D3DPT_TRIANGLELIST && L.bRhw && !m_pProgram && !indices && !ibo &&
                               primCount > 2 && primCount <= kMaxTrianglesMarkedApart;
    const UINT marks = bEachTriangle ? primCount : 1;
    for (UINT i = 0; i < marks; ++i) {
      const RECT drawn = bEachTriangle ? DrawBounds(type, L, vertices, vbo, firstVertex + 3 * i, 3, baseVertex)
                                       : wholeBounds();
      if (ds) ds->DepthTracker().Write(drawn);
      if (rt) rt->NoteGlWrite(drawn);
    }
  }
  UseProgram(m_pProgram ? m_pProgram->Program : 0);
  if (m_pProgram) {
    if (m_pProgram->ClipFixup >= 0) {
      const D3DVIEWPORT9& vp = m_State.viewport;
      float w = static_cast<float>(std::max<DWORD>(vp.Width, 1)), h = static_cast<float>(std::max<DWORD>(vp.Height, 1));
      glUniformMatrix4fv(m_pProgram->ClipFixup, 1, GL_FALSE, ClipFixup(w, h).data());
    }
    SetupProgramArrays(L, reinterpret_cast<uintptr_t>(vertices), vbo);
  } else if (L.bRhw && RhwIsOne(L, vertices, vbo, firstVertex, numVertices, baseVertex)) {
    // Pre-transformed vertices whose 1/w is 1 are homogeneous as they are: GL reads them from
    // the buffer (or the caller's memory) directly.
    SetupArrays(L, reinterpret_cast<uintptr_t>(vertices), vbo, true);
  } else if (L.bRhw) {
    // Pre-transformed vertices: (x, y, z, 1/w) becomes the homogeneous (x w, y w, z w, w) for
    // perspective-correct interpolation. Positions are read from the CPU copy.
    const BYTE* src = vertices;
    if (vbo) {
      // The base pointer is an offset into the buffer: find the buffer's CPU copy.
      GlVertexBuffer* vb = GlAsVertexBuffer(m_State.streams[0].pBuffer);
      src = vb->m_Data.data() + reinterpret_cast<uintptr_t>(vertices);
    }
    UINT total = firstVertex + numVertices;
    m_RhwPositions.resize(static_cast<size_t>(total) * 4);
    for (UINT v = firstVertex; v < total; ++v) {
      const BYTE* p = src + static_cast<ptrdiff_t>(baseVertex + static_cast<INT>(v)) * L.nStride + L.nPosOffset;
      float xyzw[4];
      std::memcpy(xyzw, p, 16);
      float w = xyzw[3] != 0.f ? 1.f / xyzw[3] : 1.f;
      float* o = &m_RhwPositions[static_cast<size_t>(v) * 4];
      o[0] = xyzw[0] * w;
      o[1] = xyzw[1] * w;
      o[2] = xyzw[2] * w;
      o[3] = w;
    }
    const auto first = static_cast<uintptr_t>(static_cast<ptrdiff_t>(baseVertex) * L.nStride);
    SetupArrays(L, reinterpret_cast<uintptr_t>(vertices) + first, vbo, false);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, m_RhwPositions.data());
    // The position array is this draw's own.
    m_Arrays.valid = false;
    m_ArrayStates[kArrayVertex] = {true, 4, GL_FLOAT, 0, reinterpret_cast<uintptr_t>(m_RhwPositions.data()), 0};
    baseVertex = 0;
  } else {
    SetupArrays(L, reinterpret_cast<uintptr_t>(vertices), vbo, false);
  }
  GLenum mode = PrimitiveMode(type);
  ++m_Counters.Draws;
  auto send = [&] {
    if (!indices && !ibo) {
      glDrawArrays(mode, static_cast<GLint>(firstVertex), static_cast<GLsizei>(count));
      return;
    }
    // The indices lie in [firstVertex, firstVertex + numVertices) before the base is added: GL
    // gets the range, so that it need not look for it.
    BindElementBuffer(ibo);
    GLenum itype = index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const GLuint last = firstVertex + std::max<UINT>(numVertices, 1) - 1;
    if (baseVertex != 0)
      glDrawRangeElementsBaseVertex(mode, firstVertex, last, static_cast<GLsizei>(count), itype, indices, baseVertex);
    else
      glDrawRangeElements(mode, firstVertex, last, static_cast<GLsizei>(count), itype, indices);
  };
  if (!bConstantInside) {
    send();
    return;
  }
  // Stage 0 gives one colour inside a rectangle: the ring around it is sent as the stage is, then
  // the inside with the stage as that colour, each piece cut out by the scissor. Every pixel is
  // one piece's, and gets the fragment the whole draw gives it.
  const RECT& w = wholeBounds();
  const RECT& in = inside;
  const RECT pieces[] = {{w.left, w.top, w.right, in.top},
                         {w.left, in.bottom, w.right, w.bottom},
                         {w.left, in.top, in.left, in.bottom},
                         {in.right, in.top, w.right, in.bottom},
                         in};
  if (!m_State.rs[D3DRS_SCISSORTESTENABLE]) glEnable(GL_SCISSOR_TEST);
  for (const RECT& piece : pieces) {
    if (IsRectEmpty(&piece)) continue;
    if (&piece == &pieces[4]) {
      m_bStageZeroConstant = true;
      ApplyTextureStages(L, L.bRhw);
    }
    glScissor(piece.left, piece.top, piece.right - piece.left, piece.bottom - piece.top);
    send();
  }
  // The draw's own scissor again.
  if (!m_State.rs[D3DRS_SCISSORTESTENABLE]) glDisable(GL_SCISSOR_TEST);
  const RECT& r = m_AppliedScissor;
  glScissor(r.left, r.top, std::max(0, static_cast<int>(r.right - r.left)),
            std::max(0, static_cast<int>(r.bottom - r.top)));
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
  VertexLayout L;
  if (!BuildLayout(&L)) return D3DERR_INVALIDCALL;
  const GlStreamSource& s = m_State.streams[0];
  auto* vb = GlAsVertexBuffer(s.pBuffer);
  if (!vb || PrimitiveCount == 0) return vb ? D3D_OK : D3DERR_INVALIDCALL;
  L.nStride = s.nStride ? s.nStride : L.nStride;
  UINT count = GlVertexCount(PrimitiveType, PrimitiveCount);
  // The last vertex must lie inside the buffer, every byte the layout reads of it.
  if (count == 0 || L.nStride == 0 ||
      s.nOffset + static_cast<size_t>(StartVertex + count - 1) * L.nStride + L.Extent() > vb->m_Data.size())
    return D3DERR_INVALIDCALL;
  vb->SyncForDraw();
  DrawArraysOrElements(PrimitiveType, PrimitiveCount, L, reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(s.nOffset)),
                       vb->m_nBuffer, StartVertex, count, nullptr, 0, false, 0);
  return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                       UINT NumVertices, UINT startIndex, UINT primCount) {
  VertexLayout L;
  if (!BuildLayout(&L)) return D3DERR_INVALIDCALL;
  const GlStreamSource& s = m_State.streams[0];
  auto* vb = GlAsVertexBuffer(s.pBuffer);
  auto* ib = GlAsIndexBuffer(m_State.indices);
  if (!vb || !ib) return D3DERR_INVALIDCALL;
  if (primCount == 0) return D3D_OK;
  L.nStride = s.nStride ? s.nStride : L.nStride;
  UINT count = GlVertexCount(PrimitiveType, primCount);
  bool index32 = ib->Format() == D3DFMT_INDEX32;
  size_t isize = index32 ? 4 : 2;
  if (count == 0 || L.nStride == 0 || (static_cast<size_t>(startIndex) + count) * isize > ib->m_Data.size())
    return D3DERR_INVALIDCALL;
  if (BaseVertexIndex < 0 && L.bRhw) return D3DERR_INVALIDCALL;
  if (s.nOffset > vb->m_Data.size()) return D3DERR_INVALIDCALL;
  // Every index must name a vertex inside the buffer: GL would read past it otherwise. The
  // range of the drawn indices is read once per change of the index buffer; it is also the
  // range GL is given (the caller's MinVertexIndex and NumVertices are hints only).
  vb->SyncForDraw();
  ib->SyncForDraw();
  UINT minIndex = 0, maxIndex = 0;
  ib->IndexRange(startIndex, count, &minIndex, &maxIndex);
  // The vertices of which every byte the layout reads lies inside the buffer.
  const long long room = static_cast<long long>(vb->m_Data.size()) - s.nOffset - L.Extent();
  const long long vertexCount = room < 0 ? 0 : room / L.nStride + 1;
  if (static_cast<long long>(minIndex) + BaseVertexIndex < 0 ||
      static_cast<long long>(maxIndex) + BaseVertexIndex >= vertexCount)
    return D3DERR_INVALIDCALL;
  MinVertexIndex = minIndex;
  NumVertices = maxIndex - minIndex + 1;
  DrawArraysOrElements(PrimitiveType, primCount, L, reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(s.nOffset)),
                       vb->m_nBuffer, MinVertexIndex, NumVertices,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex * isize)), ib->m_nBuffer,
                       index32, BaseVertexIndex);
  return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pData,
                                  UINT Stride) {
  VertexLayout L;
  if (!pData || Stride == 0 || !BuildLayout(&L)) return D3DERR_INVALIDCALL;
  L.nStride = Stride;
  // Direct3D unbinds stream 0 after a user-pointer draw.
  GlIntRelease(m_State.streams[0].pBuffer);
  m_State.streams[0] = {};
  UINT count = GlVertexCount(PrimitiveType, PrimitiveCount);
  if (count == 0) return D3D_OK;
  DrawArraysOrElements(PrimitiveType, PrimitiveCount, L, static_cast<const BYTE*>(pData), 0, 0, count, nullptr, 0,
                       false, 0);
  return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                         UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                         const void* pVertexData, UINT Stride) {
  VertexLayout L;
  if (!pIndexData || !pVertexData || Stride == 0 || !BuildLayout(&L) ||
      (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  L.nStride = Stride;
  GlIntRelease(m_State.streams[0].pBuffer);
  m_State.streams[0] = {};
  GlIntRelease(m_State.indices);
  m_State.indices = nullptr;
  UINT count = GlVertexCount(PrimitiveType, PrimitiveCount);
  if (count == 0) return D3D_OK;
  // Indices outside the vertex range the caller gave would read past its vertex data.
  bool index32 = IndexDataFormat == D3DFMT_INDEX32;
  for (UINT i = 0; i < count; ++i) {
    DWORD v = index32 ? static_cast<const DWORD*>(pIndexData)[i] : static_cast<const WORD*>(pIndexData)[i];
    if (v < MinVertexIndex || v >= static_cast<DWORD>(MinVertexIndex) + NumVertices) return D3DERR_INVALIDCALL;
  }
  DrawArraysOrElements(PrimitiveType, PrimitiveCount, L, static_cast<const BYTE*>(pVertexData), 0, MinVertexIndex,
                       NumVertices, pIndexData, 0, IndexDataFormat == D3DFMT_INDEX32, 0);
  return D3D_OK;
}
