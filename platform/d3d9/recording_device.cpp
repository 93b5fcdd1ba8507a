// The recording back end: a device that appends each call with its arguments to a D3D9CallLog
// and then performs it on the OpenGL device it wraps, and likewise for the effects made on such a
// device (their calls are named "Effect.Method"). Installed by D3D9SetRecordingLog.
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/gl_device.h"

namespace {

// The log that D3D9WrapRecording gives to new devices, or null while recording is off. It is
// borrowed: its owner must keep it alive for as long as a recording device or effect points to it.
D3D9CallLog* g_pLog = nullptr;

// Object numbers by address, shared by devices and effects so that an object has one name in both
// kinds of entry. Entries stay until D3D9SetRecordingLog clears them; releasing an object does not
// remove its entry.
std::map<const void*, int>& ObjectIds() {
  static std::map<const void*, int> ids;
  return ids;
}

// Numbers follow the order of first appearance, so the log's text does not depend on addresses.
// The first object seen is obj#1 and keeps that name in later entries.
std::string ObjectName(const void* p) {
  if (!p) return "null";
  auto& ids = ObjectIds();
  auto it = ids.find(p);
  // The new number is worked out from the size before the insert. As entries are not removed one
  // by one, no number is given out twice between two clears.
  if (it == ids.end()) it = ids.emplace(p, static_cast<int>(ids.size()) + 1).first;
  return "obj#" + std::to_string(it->second);
}

std::string F(float f) {
  char buf[32];
  // %g keeps six significant digits: 0.1f prints as 0.1 and 1234567 as 1.23457e+06. Floats that
  // differ only beyond that give the same text.
  std::snprintf(buf, sizeof(buf), "%g", f);
  return buf;
}

// Turns one argument into text by its static type, chosen at compile time. A type without a branch
// still compiles, a pointer giving "ptr" and other types "?", so a new structure needs a branch
// here before its contents show up in the log.
template <class T>
std::string Arg(const T& v) {
  if constexpr (std::is_same_v<T, float>) {
    return F(v);
  } else if constexpr (std::is_enum_v<T>) {
    // Enums are logged as numbers, not as their D3D names.
    return std::to_string(static_cast<unsigned long long>(v));
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else if constexpr (std::is_pointer_v<T>) {
    using P = std::remove_cv_t<std::remove_pointer_t<T>>;
    // Tested before the branches below, which read through v.
    if (!v) return "null";
    // The match is on the exact type. A pointer to a derived structure such as D3DXMATRIX misses
    // its base's branch, so the caller has to cast it first.
    if constexpr (std::is_same_v<P, RECT>) {
      return "{" + std::to_string(v->left) + "," + std::to_string(v->top) + "," + std::to_string(v->right) + "," +
             std::to_string(v->bottom) + "}";
    } else if constexpr (std::is_same_v<P, POINT>) {
      return "{" + std::to_string(v->x) + "," + std::to_string(v->y) + "}";
    } else if constexpr (std::is_same_v<P, D3DMATRIX>) {
      std::string s = "[";
      // Steps through the sixteen floats from _11 in memory order, which is row by row.
      for (int i = 0; i < 16; ++i) s += (i ? "," : "") + F((&v->_11)[i]);
      return s + "]";
    } else if constexpr (std::is_same_v<P, D3DVIEWPORT9>) {
      return "{" + std::to_string(v->X) + "," + std::to_string(v->Y) + "," + std::to_string(v->Width) + "," +
             std::to_string(v->Height) + "," + F(v->MinZ) + "," + F(v->MaxZ) + "}";
    } else if constexpr (std::is_same_v<P, D3DMATERIAL9>) {
      auto c = [](const D3DCOLORVALUE& x) { return "(" + F(x.r) + "," + F(x.g) + "," + F(x.b) + "," + F(x.a) + ")"; };
      return "{" + c(v->Diffuse) + "," + c(v->Ambient) + "," + c(v->Specular) + "," + c(v->Emissive) + "," +
             F(v->Power) + "}";
    } else if constexpr (std::is_same_v<P, D3DLIGHT9>) {
      // Type, position and direction are all that is written. Two lights that differ only in
      // colour, range or attenuation give the same text.
      return "{type " + std::to_string(v->Type) + ",pos (" + F(v->Position.x) + "," + F(v->Position.y) + "," +
             F(v->Position.z) + "),dir (" + F(v->Direction.x) + "," + F(v->Direction.y) + "," + F(v->Direction.z) +
             ")}";
    } else if constexpr (std::is_same_v<P, D3DXVECTOR4>) {
      return "(" + F(v->x) + "," + F(v->y) + "," + F(v->z) + "," + F(v->w) + ")";
    } else if constexpr (std::is_base_of_v<IUnknown, P>) {
      // A test for the base, not the exact type, so textures, surfaces, buffers and shaders all
      // end up here and print as object numbers.
      return ObjectName(static_cast<const void*>(v));
    } else {
      // Vertices, shader code and constants arrive without a length, so only the fact that a
      // pointer was given is logged. The address is left out because it would differ between runs.
      return "ptr";
    }
  } else {
    return "?";
  }
}

// An effect handle is a name (ours, or the caller's).
std::string HandleArg(D3DXHANDLE h) { return h ? std::string(h) : "null"; }

// pf must hold at least n floats. A null pointer gives "null", while a count of 0 gives "[]".
std::string FloatsArg(const float* pf, size_t n) {
  if (!pf) return "null";
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + F(pf[i]);
  return s + "]";
}

// Wraps one effect. Calls that change it are logged and then forwarded, while lookups by name are
// forwarded first so that the entry can tell their outcome. The wrapper takes over the caller's
// reference to the inner effect and releases it when its own count reaches zero.
class RecordingEffect final : public ID3DXEffect {
 public:
  RecordingEffect(ID3DXEffect* pInner, D3D9CallLog* pLog) : m_pInner(pInner), m_pLog(pLog) {}

  // Logs a call whose arguments Arg can format. The fold appends them from left to right, so they
  // keep the parameter order: Begin with flags 0 reads Effect.Begin(0).
  template <class... A>
  void Rec(const char* name, const A&... args) {
    D3D9Call call;
    call.Name = std::string("Effect.") + name;
    (call.Args.push_back(Arg(args)), ...);
    m_pLog->Calls.push_back(std::move(call));
  }
  // A call on a parameter or technique: its handle, then the value texts.
  template <class... V>
  void RecH(const char* name, D3DXHANDLE h, V... values) {
    D3D9Call call;
    call.Name = std::string("Effect.") + name;
    // Each value is turned into a std::string, which must not be built from a null pointer.
    // Callers have to put in a text such as "null" beforehand.
    call.Args = {HandleArg(h), std::string(values)...};
    m_pLog->Calls.push_back(std::move(call));
  }

  HRESULT QueryInterface(REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppvObj = this;
      AddRef();
      return S_OK;
    }
    return m_pInner->QueryInterface(riid, ppvObj);
  }
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override {
    // Held in a local because m_nRef no longer exists after delete this.
    ULONG n = --m_nRef;
    if (n == 0) {
      m_pInner->Release();
      delete this;
    }
    return n;
  }
  HRESULT GetDevice(IDirect3DDevice9** pp) override { return m_pInner->GetDevice(pp); }
  D3DXHANDLE GetParameterByName(D3DXHANDLE h, LPCSTR name) override {
    // The lookup runs before the entry is made, since the entry ends with whether it found
    // anything.
    D3DXHANDLE r = m_pInner->GetParameterByName(h, name);
    RecH("GetParameterByName", h, name ? name : "null", r ? "->found" : "->null");
    return r;
  }
  D3DXHANDLE GetTechniqueByName(LPCSTR name) override {
    D3DXHANDLE r = m_pInner->GetTechniqueByName(name);
    // The technique's name goes in the handle's place, where HandleArg turns a null into text.
    RecH("GetTechniqueByName", name, r ? "->found" : "->null");
    return r;
  }
  HRESULT SetTechnique(D3DXHANDLE h) override { RecH("SetTechnique", h); return m_pInner->SetTechnique(h); }
  // Only the flags are logged. The pass count comes back through p after the entry has been made.
  HRESULT Begin(UINT* p, DWORD f) override { Rec("Begin", f); return m_pInner->Begin(p, f); }
  HRESULT BeginPass(UINT p) override { Rec("BeginPass", p); return m_pInner->BeginPass(p); }
  HRESULT CommitChanges() override { Rec("CommitChanges"); return m_pInner->CommitChanges(); }
  HRESULT EndPass() override { Rec("EndPass"); return m_pInner->EndPass(); }
  HRESULT End() override { Rec("End"); return m_pInner->End(); }
  HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) override {
    // The cast selects Arg's D3DMATRIX branch; as a D3DXMATRIX pointer the argument would be
    // logged as "ptr". A null stays null through the cast.
    RecH("SetMatrix", h, Arg(static_cast<const D3DMATRIX*>(m)));
    return m_pInner->SetMatrix(h, m);
  }
  HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) override {
    RecH("SetVector", h, Arg(v));
    return m_pInner->SetVector(h, v);
  }
  HRESULT SetFloat(D3DXHANDLE h, float f) override { RecH("SetFloat", h, F(f)); return m_pInner->SetFloat(h, f); }
  HRESULT SetFloatArray(D3DXHANDLE h, const float* pf, UINT n) override {
    RecH("SetFloatArray", h, FloatsArg(pf, n));
    return m_pInner->SetFloatArray(h, pf, n);
  }
  HRESULT SetInt(D3DXHANDLE h, INT n) override { RecH("SetInt", h, std::to_string(n)); return m_pInner->SetInt(h, n); }
  // bytes is a size, so 16 bytes are logged as four floats and a remainder under four bytes is
  // left out. Integer data would be shown as the float with the same bits: an int 1 prints as
  // 1.4013e-45.
  HRESULT SetValue(D3DXHANDLE h, LPCVOID p, UINT bytes) override {
    // Values are floats wherever the engine sets them this way.
    RecH("SetValue", h, FloatsArg(static_cast<const float*>(p), bytes / 4));
    return m_pInner->SetValue(h, p, bytes);
  }
  HRESULT SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* t) override {
    RecH("SetTexture", h, Arg(t));
    return m_pInner->SetTexture(h, t);
  }
  HRESULT OnLostDevice() override { Rec("OnLostDevice"); return m_pInner->OnLostDevice(); }
  HRESULT OnResetDevice() override { Rec("OnResetDevice"); return m_pInner->OnResetDevice(); }
  // This and the two calls below only read, and are forwarded without an entry, as is GetDevice.
  HRESULT GetValue(D3DXHANDLE h, LPVOID p, UINT bytes) override { return m_pInner->GetValue(h, p, bytes); }
  D3DXHANDLE GetCurrentTechnique() override { return m_pInner->GetCurrentTechnique(); }
  D3DXHANDLE GetTechnique(UINT i) override { return m_pInner->GetTechnique(i); }

 private:
  ID3DXEffect* m_pInner;
  D3D9CallLog* m_pLog;
  // Starts at 1 for the reference that the creator passes to its caller.
  ULONG m_nRef = 1;
};

// Wraps a device: Direct3D calls are logged, forwarded with the arguments as they came, and
// answered with the inner device's result. Resources it creates are not wrapped, so locking a
// texture or applying a state block leaves no entry here. The wrapper owns one reference to the
// inner device and only borrows the log.
class RecordingDevice final : public IDirect3DDevice9 {
 public:
  RecordingDevice(IDirect3DDevice9* pInner, D3D9CallLog* pLog) : m_pInner(pInner), m_pLog(pLog) {}
  // No reference is added. The pointer is covered by the one this wrapper holds.
  IDirect3DDevice9* Inner() const { return m_pInner; }
  // Lets D3D9RecordEffectCreation log an effect where its device logs, even if another log has
  // been installed since.
  D3D9CallLog* Log() const { return m_pLog; }

  // Runs before the inner call, so an entry is there even if the call fails. Pointers that the
  // call is to fill in are not passed here by the methods below.
  template <class... A>
  void Rec(const char* name, const A&... args) {
    D3D9Call call;
    call.Name = name;
    (call.Args.push_back(Arg(args)), ...);
    m_pLog->Calls.push_back(std::move(call));
  }
  // Appends the object a Create call returned.
  template <class T>
  HRESULT Out(HRESULT hr, T** pp) {
    // Extends the last entry, so Rec must come just before it in the same method and nothing may
    // log in between. The inner call has finished by the time this runs, so *pp can be read. A
    // failed call or a null pp gives "->failed" and leaves *pp unread; otherwise the entry ends in
    // something like ->obj#3.
    m_pLog->Calls.back().Args.push_back(SUCCEEDED(hr) && pp ? "->" + ObjectName(*pp) : "->failed");
    return hr;
  }

  HRESULT QueryInterface(REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    // Both interfaces are answered with the wrapper itself, so a caller that asks for the device
    // again goes on being recorded.
    if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
      *ppvObj = this;
      AddRef();
      return S_OK;
    }
    return m_pInner->QueryInterface(riid, ppvObj);
  }
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override {
    ULONG n = --m_nRef;
    if (n == 0) {
      // Gives back the single reference the wrapper took over. AddRef and Release calls made on
      // the wrapper do not reach the inner device one by one.
      m_pInner->Release();
      delete this;
    }
    return n;
  }

  // Queries are logged as well as changes, so a query added to or dropped from the calling code
  // also changes the log.
  HRESULT TestCooperativeLevel() override { Rec("TestCooperativeLevel"); return m_pInner->TestCooperativeLevel(); }
  UINT GetAvailableTextureMem() override { Rec("GetAvailableTextureMem"); return m_pInner->GetAvailableTextureMem(); }
  HRESULT EvictManagedResources() override { Rec("EvictManagedResources"); return m_pInner->EvictManagedResources(); }
  HRESULT GetDirect3D(IDirect3D9** pp) override { Rec("GetDirect3D"); return m_pInner->GetDirect3D(pp); }
  HRESULT GetDeviceCaps(D3DCAPS9* p) override { Rec("GetDeviceCaps"); return m_pInner->GetDeviceCaps(p); }
  // For calls that fill in a structure only the inputs are logged, here the swap chain index.
  HRESULT GetDisplayMode(UINT i, D3DDISPLAYMODE* p) override { Rec("GetDisplayMode", i); return m_pInner->GetDisplayMode(i, p); }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override { Rec("GetCreationParameters"); return m_pInner->GetCreationParameters(p); }
  HRESULT Reset(D3DPRESENT_PARAMETERS* p) override {
    // Logged before the call because Reset may write the sizes it chose back into p, so the entry
    // holds what was asked for. A null p is logged as two zeros and D3DFMT_UNKNOWN.
    Rec("Reset", p ? p->BackBufferWidth : 0u, p ? p->BackBufferHeight : 0u, p ? p->BackBufferFormat : D3DFMT_UNKNOWN);
    return m_pInner->Reset(p);
  }
  // The window and the dirty region are forwarded but not logged.
  HRESULT Present(const RECT* a, const RECT* b, HWND w, const RGNDATA* r) override { Rec("Present", a, b); return m_pInner->Present(a, b, w, r); }
  HRESULT GetBackBuffer(UINT s, UINT b, D3DBACKBUFFER_TYPE t, IDirect3DSurface9** pp) override {
    // Rec opens the entry and Out completes it with the returned object. The other calls that use
    // Out follow the same order.
    Rec("GetBackBuffer", s, b, t);
    return Out(m_pInner->GetBackBuffer(s, b, t, pp), pp);
  }
  HRESULT GetRasterStatus(UINT s, D3DRASTER_STATUS* p) override { Rec("GetRasterStatus", s); return m_pInner->GetRasterStatus(s, p); }
  HRESULT CreateTexture(UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p, IDirect3DTexture9** pp, HANDLE* sh) override {
    // The entry lists size, levels, usage, format and pool, then the new texture's number. The
    // shared handle is forwarded without being logged.
    Rec("CreateTexture", w, h, l, u, f, p);
    return Out(m_pInner->CreateTexture(w, h, l, u, f, p, pp, sh), pp);
  }
  HRESULT CreateCubeTexture(UINT e, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p, IDirect3DCubeTexture9** pp, HANDLE* sh) override {
    Rec("CreateCubeTexture", e, l, u, f, p);
    return Out(m_pInner->CreateCubeTexture(e, l, u, f, p, pp, sh), pp);
  }
  HRESULT CreateVertexBuffer(UINT n, DWORD u, DWORD fvf, D3DPOOL p, IDirect3DVertexBuffer9** pp, HANDLE* sh) override {
    Rec("CreateVertexBuffer", n, u, fvf, p);
    return Out(m_pInner->CreateVertexBuffer(n, u, fvf, p, pp, sh), pp);
  }
  HRESULT CreateIndexBuffer(UINT n, DWORD u, D3DFORMAT f, D3DPOOL p, IDirect3DIndexBuffer9** pp, HANDLE* sh) override {
    Rec("CreateIndexBuffer", n, u, f, p);
    return Out(m_pInner->CreateIndexBuffer(n, u, f, p, pp, sh), pp);
  }
  HRESULT CreateRenderTarget(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m, DWORD q, BOOL l, IDirect3DSurface9** pp, HANDLE* sh) override {
    Rec("CreateRenderTarget", w, h, f, m, q, l);
    return Out(m_pInner->CreateRenderTarget(w, h, f, m, q, l, pp, sh), pp);
  }
  HRESULT CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m, DWORD q, BOOL d, IDirect3DSurface9** pp, HANDLE* sh) override {
    Rec("CreateDepthStencilSurface", w, h, f, m, q, d);
    return Out(m_pInner->CreateDepthStencilSurface(w, h, f, m, q, d, pp, sh), pp);
  }
  HRESULT UpdateSurface(IDirect3DSurface9* s, const RECT* r, IDirect3DSurface9* d, const POINT* p) override {
    // Surfaces appear as object numbers, and the rectangle and point with their coordinates, or as
    // null when left out.
    Rec("UpdateSurface", s, r, d, p);
    return m_pInner->UpdateSurface(s, r, d, p);
  }
  HRESULT UpdateTexture(IDirect3DBaseTexture9* s, IDirect3DBaseTexture9* d) override { Rec("UpdateTexture", s, d); return m_pInner->UpdateTexture(s, d); }
  HRESULT GetRenderTargetData(IDirect3DSurface9* s, IDirect3DSurface9* d) override { Rec("GetRenderTargetData", s, d); return m_pInner->GetRenderTargetData(s, d); }
  HRESULT GetFrontBufferData(UINT i, IDirect3DSurface9* d) override { Rec("GetFrontBufferData", i, d); return m_pInner->GetFrontBufferData(i, d); }
  HRESULT StretchRect(IDirect3DSurface9* s, const RECT* sr, IDirect3DSurface9* d, const RECT* dr, D3DTEXTUREFILTERTYPE f) override {
    Rec("StretchRect", s, sr, d, dr, f);
    return m_pInner->StretchRect(s, sr, d, dr, f);
  }
  // The colour is logged in decimal, so opaque black, 0xFF000000, reads 4278190080.
  HRESULT ColorFill(IDirect3DSurface9* s, const RECT* r, D3DCOLOR c) override { Rec("ColorFill", s, r, c); return m_pInner->ColorFill(s, r, c); }
  HRESULT CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT f, D3DPOOL p, IDirect3DSurface9** pp, HANDLE* sh) override {
    Rec("CreateOffscreenPlainSurface", w, h, f, p);
    return Out(m_pInner->CreateOffscreenPlainSurface(w, h, f, p, pp, sh), pp);
  }
  HRESULT SetRenderTarget(DWORD i, IDirect3DSurface9* s) override { Rec("SetRenderTarget", i, s); return m_pInner->SetRenderTarget(i, s); }
  // The returned surface is logged by number, so it can be matched with the entry that created or
  // set it.
  HRESULT GetRenderTarget(DWORD i, IDirect3DSurface9** pp) override { Rec("GetRenderTarget", i); return Out(m_pInner->GetRenderTarget(i, pp), pp); }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* s) override { Rec("SetDepthStencilSurface", s); return m_pInner->SetDepthStencilSurface(s); }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** pp) override { Rec("GetDepthStencilSurface"); return Out(m_pInner->GetDepthStencilSurface(pp), pp); }
  HRESULT BeginScene() override { Rec("BeginScene"); return m_pInner->BeginScene(); }
  HRESULT EndScene() override { Rec("EndScene"); return m_pInner->EndScene(); }
  // Both forms begin with the same five values, and the rectangle adds four, which makes nine
  // arguments. n and r are both checked before r[0] is read. Further rectangles show only in the
  // count n.
  HRESULT Clear(DWORD n, const D3DRECT* r, DWORD f, D3DCOLOR c, float z, DWORD s) override {
    // A clear of rectangles also records the first one.
    if (n && r) Rec("Clear", n, f, c, z, s, r[0].x1, r[0].y1, r[0].x2, r[0].y2);
    else Rec("Clear", n, f, c, z, s);
    return m_pInner->Clear(n, r, f, c, z, s);
  }
  // The matrix is turned into text during the call, so the entry does not change if the caller
  // reuses m afterwards.
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) override { Rec("SetTransform", t, m); return m_pInner->SetTransform(t, m); }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX* m) override { Rec("GetTransform", t); return m_pInner->GetTransform(t, m); }
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) override { Rec("MultiplyTransform", t, m); return m_pInner->MultiplyTransform(t, m); }
  HRESULT SetViewport(const D3DVIEWPORT9* v) override { Rec("SetViewport", v); return m_pInner->SetViewport(v); }
  HRESULT GetViewport(D3DVIEWPORT9* v) override { Rec("GetViewport"); return m_pInner->GetViewport(v); }
  HRESULT SetMaterial(const D3DMATERIAL9* m) override { Rec("SetMaterial", m); return m_pInner->SetMaterial(m); }
  HRESULT GetMaterial(D3DMATERIAL9* m) override { Rec("GetMaterial"); return m_pInner->GetMaterial(m); }
  HRESULT SetLight(DWORD i, const D3DLIGHT9* l) override { Rec("SetLight", i, l); return m_pInner->SetLight(i, l); }
  HRESULT GetLight(DWORD i, D3DLIGHT9* l) override { Rec("GetLight", i); return m_pInner->GetLight(i, l); }
  HRESULT LightEnable(DWORD i, BOOL e) override { Rec("LightEnable", i, e); return m_pInner->LightEnable(i, e); }
  HRESULT GetLightEnable(DWORD i, BOOL* e) override { Rec("GetLightEnable", i); return m_pInner->GetLightEnable(i, e); }
  // The value is logged as a plain integer, also for states that carry a float's bits: 1.0f reads
  // 1065353216.
  HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override { Rec("SetRenderState", s, v); return m_pInner->SetRenderState(s, v); }
  HRESULT GetRenderState(D3DRENDERSTATETYPE s, DWORD* v) override { Rec("GetRenderState", s); return m_pInner->GetRenderState(s, v); }
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE t, IDirect3DStateBlock9** pp) override { Rec("CreateStateBlock", t); return Out(m_pInner->CreateStateBlock(t, pp), pp); }
  // State calls made between this and EndStateBlock are logged as usual, so the log shows what
  // went into the block.
  HRESULT BeginStateBlock() override { Rec("BeginStateBlock"); return m_pInner->BeginStateBlock(); }
  HRESULT EndStateBlock(IDirect3DStateBlock9** pp) override { Rec("EndStateBlock"); return Out(m_pInner->EndStateBlock(pp), pp); }
  // Only the stage is logged, not the texture that comes back, unlike GetRenderTarget.
  HRESULT GetTexture(DWORD s, IDirect3DBaseTexture9** pp) override { Rec("GetTexture", s); return m_pInner->GetTexture(s, pp); }
  HRESULT SetTexture(DWORD s, IDirect3DBaseTexture9* t) override { Rec("SetTexture", s, t); return m_pInner->SetTexture(s, t); }
  HRESULT GetTextureStageState(DWORD s, D3DTEXTURESTAGESTATETYPE t, DWORD* v) override { Rec("GetTextureStageState", s, t); return m_pInner->GetTextureStageState(s, t, v); }
  HRESULT SetTextureStageState(DWORD s, D3DTEXTURESTAGESTATETYPE t, DWORD v) override { Rec("SetTextureStageState", s, t, v); return m_pInner->SetTextureStageState(s, t, v); }
  HRESULT GetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD* v) override { Rec("GetSamplerState", s, t); return m_pInner->GetSamplerState(s, t, v); }
  HRESULT SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v) override { Rec("SetSamplerState", s, t, v); return m_pInner->SetSamplerState(s, t, v); }
  HRESULT ValidateDevice(DWORD* p) override { Rec("ValidateDevice"); return m_pInner->ValidateDevice(p); }
  HRESULT SetScissorRect(const RECT* r) override { Rec("SetScissorRect", r); return m_pInner->SetScissorRect(r); }
  HRESULT GetScissorRect(RECT* r) override { Rec("GetScissorRect"); return m_pInner->GetScissorRect(r); }
  HRESULT SetSoftwareVertexProcessing(BOOL b) override { Rec("SetSoftwareVertexProcessing", b); return m_pInner->SetSoftwareVertexProcessing(b); }
  BOOL GetSoftwareVertexProcessing() override { Rec("GetSoftwareVertexProcessing"); return m_pInner->GetSoftwareVertexProcessing(); }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE t, UINT s, UINT n) override { Rec("DrawPrimitive", t, s, n); return m_pInner->DrawPrimitive(t, s, n); }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE t, INT b, UINT mi, UINT nv, UINT si, UINT n) override {
    Rec("DrawIndexedPrimitive", t, b, mi, nv, si, n);
    return m_pInner->DrawIndexedPrimitive(t, b, mi, nv, si, n);
  }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE t, UINT n, const void* d, UINT s) override {
    // The vertices themselves are logged as "ptr"; the primitive count and the stride are the
    // parts that can be compared.
    Rec("DrawPrimitiveUP", t, n, d, s);
    return m_pInner->DrawPrimitiveUP(t, n, d, s);
  }
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE t, UINT mi, UINT nv, UINT n, const void* i, D3DFORMAT f, const void* d, UINT s) override {
    Rec("DrawIndexedPrimitiveUP", t, mi, nv, n, i, f, d, s);
    return m_pInner->DrawIndexedPrimitiveUP(t, mi, nv, n, i, f, d, s);
  }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** pp) override {
    // The elements are not listed. The declaration's number is what ties this entry to later
    // SetVertexDeclaration calls.
    Rec("CreateVertexDeclaration", e);
    return Out(m_pInner->CreateVertexDeclaration(e, pp), pp);
  }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* d) override { Rec("SetVertexDeclaration", d); return m_pInner->SetVertexDeclaration(d); }
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** pp) override { Rec("GetVertexDeclaration"); return m_pInner->GetVertexDeclaration(pp); }
  HRESULT SetFVF(DWORD f) override { Rec("SetFVF", f); return m_pInner->SetFVF(f); }
  HRESULT GetFVF(DWORD* f) override { Rec("GetFVF"); return m_pInner->GetFVF(f); }
  // The shader code is logged as "ptr" and the new shader is not logged at all. It gets its number
  // when an entry such as SetVertexShader first names it.
  HRESULT CreateVertexShader(const DWORD* f, IDirect3DVertexShader9** pp) override { Rec("CreateVertexShader", f); return m_pInner->CreateVertexShader(f, pp); }
  HRESULT SetVertexShader(IDirect3DVertexShader9* s) override { Rec("SetVertexShader", s); return m_pInner->SetVertexShader(s); }
  HRESULT GetVertexShader(IDirect3DVertexShader9** pp) override { Rec("GetVertexShader"); return m_pInner->GetVertexShader(pp); }
  // The first register and the count are logged, but the values only as "ptr". An effect's
  // SetFloatArray, by contrast, lists its floats.
  HRESULT SetVertexShaderConstantF(UINT r, const float* d, UINT n) override { Rec("SetVertexShaderConstantF", r, d, n); return m_pInner->SetVertexShaderConstantF(r, d, n); }
  HRESULT SetVertexShaderConstantI(UINT r, const int* d, UINT n) override { Rec("SetVertexShaderConstantI", r, d, n); return m_pInner->SetVertexShaderConstantI(r, d, n); }
  HRESULT SetVertexShaderConstantB(UINT r, const BOOL* d, UINT n) override { Rec("SetVertexShaderConstantB", r, d, n); return m_pInner->SetVertexShaderConstantB(r, d, n); }
  HRESULT SetStreamSource(UINT n, IDirect3DVertexBuffer9* b, UINT o, UINT s) override { Rec("SetStreamSource", n, b, o, s); return m_pInner->SetStreamSource(n, b, o, s); }
  HRESULT GetStreamSource(UINT n, IDirect3DVertexBuffer9** pp, UINT* o, UINT* s) override { Rec("GetStreamSource", n); return m_pInner->GetStreamSource(n, pp, o, s); }
  HRESULT SetIndices(IDirect3DIndexBuffer9* i) override { Rec("SetIndices", i); return m_pInner->SetIndices(i); }
  HRESULT GetIndices(IDirect3DIndexBuffer9** pp) override { Rec("GetIndices"); return m_pInner->GetIndices(pp); }
  HRESULT CreatePixelShader(const DWORD* f, IDirect3DPixelShader9** pp) override { Rec("CreatePixelShader", f); return m_pInner->CreatePixelShader(f, pp); }
  HRESULT SetPixelShader(IDirect3DPixelShader9* s) override { Rec("SetPixelShader", s); return m_pInner->SetPixelShader(s); }
  HRESULT GetPixelShader(IDirect3DPixelShader9** pp) override { Rec("GetPixelShader"); return m_pInner->GetPixelShader(pp); }
  HRESULT SetPixelShaderConstantF(UINT r, const float* d, UINT n) override { Rec("SetPixelShaderConstantF", r, d, n); return m_pInner->SetPixelShaderConstantF(r, d, n); }
  HRESULT SetPixelShaderConstantI(UINT r, const int* d, UINT n) override { Rec("SetPixelShaderConstantI", r, d, n); return m_pInner->SetPixelShaderConstantI(r, d, n); }
  HRESULT SetPixelShaderConstantB(UINT r, const BOOL* d, UINT n) override { Rec("SetPixelShaderConstantB", r, d, n); return m_pInner->SetPixelShaderConstantB(r, d, n); }

 private:
  IDirect3DDevice9* m_pInner;
  D3D9CallLog* m_pLog;
  ULONG m_nRef = 1;
};

}  // namespace

// Gives the form SetRenderState(7, 1). A call without arguments keeps its empty brackets, as in
// BeginScene().
std::string D3D9Call::ToString() const {
  std::string s = Name + "(";
  for (size_t i = 0; i < Args.size(); ++i) s += (i ? ", " : "") + Args[i];
  return s + ")";
}

// Copies the names in call order with repeats kept, for comparing sequences without their
// arguments.
std::vector<std::string> D3D9CallLog::Names() const {
  std::vector<std::string> names;
  for (const D3D9Call& c : Calls) names.push_back(c.Name);
  return names;
}

// Affects devices wrapped from now on; those already wrapped keep the log they were given.
// Clearing the ids restarts the numbers at obj#1, so equal runs can give equal text, but a device
// that is still recording will also number its objects afresh.
void D3D9SetRecordingLog(D3D9CallLog* pLog) {
  g_pLog = pLog;
  ObjectIds().clear();
}

IDirect3DDevice9* D3D9WrapRecording(IDirect3DDevice9* pInner) {
  // Without a log nothing is wrapped and pInner's reference count is untouched, so the caller
  // still holds its reference.
  if (!g_pLog) return nullptr;
  // No reference is added to pInner. The caller's own passes to the wrapper, which releases it at
  // the end.
  return new RecordingDevice(pInner, g_pLog);
}

IDirect3DDevice9* D3D9UnwrapRecording(IDirect3DDevice9* p) {
  // A device that is not a recording one, or a null pointer, comes back as it is. The inner device
  // is returned without a new reference.
  if (auto* r = dynamic_cast<RecordingDevice*>(p)) return r->Inner();
  return p;
}

ID3DXEffect* D3D9RecordEffectCreation(IDirect3DDevice9* pDevice, const char* call, const std::string& source,
                                      ID3DXEffect* pEffect) {
  auto* r = dynamic_cast<RecordingDevice*>(pDevice);
  // On a plain device the effect goes back unwrapped and nothing is logged.
  if (!r) return pEffect;
  // The caller's reference to pEffect passes to the wrapper, so the caller must use and release
  // only what is returned. A null pEffect stays null but is still logged, as a failed creation.
  ID3DXEffect* pWrapped = pEffect ? new RecordingEffect(pEffect, r->Log()) : nullptr;
  D3D9Call c;
  c.Name = call;
  // The number belongs to the wrapper's address, since the wrapper is what the caller holds and
  // may pass to later calls.
  c.Args = {source, pWrapped ? "->" + ObjectName(pWrapped) : "->failed"};
  r->Log()->Calls.push_back(std::move(c));
  return pWrapped;
}
