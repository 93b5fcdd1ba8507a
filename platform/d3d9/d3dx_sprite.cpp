// ID3DXSprite: textured quads queued between Begin and End and drawn in runs that share a
// texture, as pre-transformed vertices (screen space) or through the device transforms
// (D3DXSPRITE_OBJECTSPACE). Unless D3DXSPRITE_DONOTSAVESTATE the device state is captured at
// Begin and restored at End; the state block is released on OnLostDevice, as Reset requires.
// Unless D3DXSPRITE_DONOTMODIFY_RENDERSTATE, Begin sets the batch's states once, so states a
// caller sets after Begin are the ones the batch draws with.
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/gl_objects.h"

namespace {

// Collects textured quads, transforms their corners as they are queued and later sends them to the
// device as triangle lists. Draw does the geometry and takes a texture reference, Flush expands
// the queue into one of two vertex layouts and empties it, and End flushes before it puts the
// saved device state back. The flags given to Begin steer the whole batch, and drawing calls
// outside Begin and End are refused.
struct SpriteVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
struct ObjectVertex {
  float x, y, z;
  DWORD color;
  float u, v;
};
// The bits must match the field order of SpriteVertex and ObjectVertex: position, diffuse colour,
// one texture coordinate pair. Changing a struct without its FVF makes the device misread the
// stream.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kObjectFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// One quad with its corners already transformed and its texture coordinates normalised. It owns a
// reference on pTexture, which ClearQueue gives back.
struct QueuedSprite {
  IDirect3DTexture9* pTexture;
  float x[4], y[4], z;
  float u0, v0, u1, v1;
  D3DCOLOR color;
};

class Sprite final : public GlRefCounted<ID3DXSprite> {
 public:
  explicit Sprite(IDirect3DDevice9* pDevice) : m_pDevice(pDevice) {
    m_pDevice->AddRef();
    D3DXMatrixIdentity(&m_Transform);
  }
  ~Sprite() override {
    // Queued textures and the state block are given up before the device reference, since they
    // belong to that device.
    ClearQueue();
    if (m_pStateBlock) m_pStateBlock->Release();
    m_pDevice->Release();
  }
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_pDevice;
    m_pDevice->AddRef();
    return D3D_OK;
  }
  HRESULT GetTransform(D3DXMATRIX* pTransform) override {
    if (!pTransform) return D3DERR_INVALIDCALL;
    *pTransform = m_Transform;
    return D3D_OK;
  }
  // The matrix applies to later Draw calls only: sprites already queued keep the corners computed
  // with the previous one.
  HRESULT SetTransform(const D3DXMATRIX* pTransform) override {
    if (!pTransform) return D3DERR_INVALIDCALL;
    m_Transform = *pTransform;
    return D3D_OK;
  }
  // Both calls accept their matrices and ignore them; sprites are drawn in the order they were
  // queued.
  HRESULT SetWorldViewRH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }
  HRESULT SetWorldViewLH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }

  HRESULT Begin(DWORD Flags) override {
    if (m_bBegun) return D3DERR_INVALIDCALL;
    // Stored before SetStates, which reads the flags from the member; Flush and End rely on them
    // too.
    m_nFlags = Flags;
    if (!(Flags & D3DXSPRITE_DONOTSAVESTATE)) {
      // The block is created on first need and reused by later batches, which only capture into it
      // again. If creation fails, m_bBegun stays false, so Begin can be tried again.
      if (!m_pStateBlock && FAILED(m_pDevice->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock))) return D3DERR_INVALIDCALL;
      m_pStateBlock->Capture();
    }
    // The batch's states are set here, once: states a caller sets after Begin hold for the
    // whole batch (a dialog switches to point sampling that way).
    if (!(Flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) SetStates();
    m_bBegun = true;
    return D3D_OK;
  }

  HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
               const D3DXVECTOR3* pPosition, D3DCOLOR Color) override {
    // All checks that can fail come before AddRef, so a refused sprite leaves no reference behind.
    if (!m_bBegun || !pTexture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    if (FAILED(pTexture->GetLevelDesc(0, &desc))) return D3DERR_INVALIDCALL;
    RECT src = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    // A null rectangle means the whole top level; a given one is in texels, with right and bottom
    // exclusive.
    if (pSrcRect) src = *pSrcRect;
    float w = static_cast<float>(src.right - src.left), h = static_cast<float>(src.bottom - src.top);
    float cx = pCenter ? pCenter->x : 0.f, cy = pCenter ? pCenter->y : 0.f, cz = pCenter ? pCenter->z : 0.f;
    float px = pPosition ? pPosition->x : 0.f, py = pPosition ? pPosition->y : 0.f, pz = pPosition ? pPosition->z : 0.f;
    QueuedSprite q;
    q.pTexture = pTexture;
    // Keeps the texture alive until the queue is drawn, even if the caller releases it right after
    // Draw.
    pTexture->AddRef();
    const float lx[4] = {0.f, w, 0.f, w}, ly[4] = {0.f, 0.f, h, h};
    const D3DXMATRIX& m = m_Transform;
    float z = pz - cz;
    for (int i = 0; i < 4; ++i) {
      // Centre and position are applied before the matrix, so a scale also scales the position.
      // With a width of 32, centre 16 and position 100, the left and right corners are at 84 and
      // 116; a matrix doubling x moves them to 168 and 232.
      float x = lx[i] - cx + px, y = ly[i] - cy + py;
      q.x[i] = x * m._11 + y * m._21 + z * m._31 + m._41;
      q.y[i] = x * m._12 + y * m._22 + z * m._32 + m._42;
    }
    q.z = z * m._33 + m._43;
    // Texels become fractions of the top level: in a texture 256 wide, a source from 64 to 128
    // gives u0 = 0.25 and u1 = 0.5.
    q.u0 = src.left / static_cast<float>(desc.Width);
    q.v0 = src.top / static_cast<float>(desc.Height);
    q.u1 = src.right / static_cast<float>(desc.Width);
    q.v1 = src.bottom / static_cast<float>(desc.Height);
    q.color = Color;
    m_Queue.push_back(q);
    return D3D_OK;
  }

  HRESULT Flush() override {
    // Draws what is queued but leaves the batch open, so more sprites may follow. An empty queue
    // touches no device state.
    if (!m_bBegun) return D3DERR_INVALIDCALL;
    if (m_Queue.empty()) return D3D_OK;
    bool object = (m_nFlags & D3DXSPRITE_OBJECTSPACE) != 0;
    m_pDevice->SetFVF(object ? kObjectFvf : kScreenFvf);
    size_t i = 0;
    while (i < m_Queue.size()) {
      // j runs to the end of the neighbours sharing a texture. Only adjacent sprites are joined,
      // which keeps the drawing order: textures A A B A give three draws of 4, 2 and 2 triangles.
      size_t j = i;
      while (j < m_Queue.size() && m_Queue[j].pTexture == m_Queue[i].pTexture) ++j;
      m_pDevice->SetTexture(0, m_Queue[i].pTexture);
      if (object) {
        // The vertex vector is refilled for each run but keeps its capacity. DrawPrimitiveUP has
        // finished with the caller's memory when it returns, so reuse is allowed.
        m_Object.clear();
        for (size_t k = i; k < j; ++k) AppendObject(m_Queue[k]);
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * (j - i)), m_Object.data(),
                                   sizeof(ObjectVertex));
      } else {
        m_Screen.clear();
        for (size_t k = i; k < j; ++k) AppendScreen(m_Queue[k]);
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * (j - i)), m_Screen.data(),
                                   sizeof(SpriteVertex));
      }
      i = j;
    }
    ClearQueue();
    return D3D_OK;
  }

  HRESULT End() override {
    if (!m_bBegun) return D3DERR_INVALIDCALL;
    // The flush must come before the state block is applied, or the queued sprites would be drawn
    // with the caller's states instead of the batch's.
    Flush();
    m_bBegun = false;
    // The pointer is tested again because OnLostDevice may have released the block since Begin;
    // then nothing is restored.
    if (!(m_nFlags & D3DXSPRITE_DONOTSAVESTATE) && m_pStateBlock) m_pStateBlock->Apply();
    return D3D_OK;
  }

  // The next Begin that saves state creates a new block, so OnResetDevice has nothing to rebuild.
  HRESULT OnLostDevice() override {
    if (m_pStateBlock) {
      m_pStateBlock->Release();
      m_pStateBlock = nullptr;
    }
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return D3D_OK; }

 private:
  void ClearQueue() {
    for (QueuedSprite& q : m_Queue) q.pTexture->Release();
    m_Queue.clear();
  }
  void SetStates() {
    IDirect3DDevice9* d = m_pDevice;
    if (m_nFlags & D3DXSPRITE_ALPHABLEND) {
      d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
      d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
      // With a reference of 0, pixels whose final alpha is zero are dropped and so write no depth
      // either.
      d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
      d->SetRenderState(D3DRS_ALPHAREF, 0);
    }
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xf);
    // Texel times vertex colour, for colour and alpha alike: an opaque white sprite colour leaves
    // the texture unchanged.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // Disabling stage 1 ends the texture cascade, so stages the caller had set up do not affect
    // sprites.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
  }
  // Two triangles of a quad; corners 0 1 2 3 are top-left, top-right, bottom-left, bottom-right.
  // Screen quads move half a pixel so that texels land on pixels one to one.
  void AppendScreen(const QueuedSprite& q) {
    const float u[4] = {q.u0, q.u1, q.u0, q.u1}, v[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k : {0, 1, 2, 2, 1, 3}) m_Screen.push_back({q.x[k] - 0.5f, q.y[k] - 0.5f, q.z, 1.f, q.color, u[k], v[k]});
  }
  // Same corner order as AppendScreen, but without the half-pixel shift and without rhw, since
  // these positions still pass through the device transforms.
  void AppendObject(const QueuedSprite& q) {
    const float u[4] = {q.u0, q.u1, q.u0, q.u1}, v[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k : {0, 1, 2, 2, 1, 3}) m_Object.push_back({q.x[k], q.y[k], q.z, q.color, u[k], v[k]});
  }

  IDirect3DDevice9* m_pDevice;
  IDirect3DStateBlock9* m_pStateBlock = nullptr;
  D3DXMATRIX m_Transform;
  DWORD m_nFlags = 0;
  bool m_bBegun = false;
  std::vector<QueuedSprite> m_Queue;
  std::vector<SpriteVertex> m_Screen;
  std::vector<ObjectVertex> m_Object;
};

}  // namespace

// The new sprite holds a reference on the device until it is destroyed.
HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite) {
  if (!pDevice || !ppSprite) return D3DERR_INVALIDCALL;
  *ppSprite = new Sprite(pDevice);
  return D3D_OK;
}
