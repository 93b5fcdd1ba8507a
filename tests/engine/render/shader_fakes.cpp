// The recording D3DX effect, constant table and compiler fakes.
#include "tests/engine/render/shader_fakes.h"

#include <cstdio>
#include <set>

#include "engine/core/ks_scene.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_object.h"

namespace wq7::test {
namespace {

// %g keeps six significant digits and drops trailing zeros, so 0.5f prints as "0.5" and 1.0f as
// "1". Expected log lines must use that form.
std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", f);
  return buf;
}

// Handles are interned names, so a handle prints as its parameter's name.
D3DXHANDLE Intern(const char* name) {
  static std::set<std::string> names;
  // A set never moves its elements, so the pointer stays valid as more names arrive, and the same
  // name gives the same handle again. A null name becomes the empty string.
  return names.insert(name ? name : "").first->c_str();
}

std::string H(D3DXHANDLE h) { return h ? h : "null"; }

// Puts a space before each number, so the result joins straight onto a handle name: {1, 0.5} gives
// " 1 0.5".
std::string Floats(const float* f, UINT n) {
  std::string s;
  for (UINT i = 0; i < n; ++i) s += " " + Num(f[i]);
  return s;
}

// Supplies the COM reference counting that both fakes share. An object starts with one reference,
// owned by its creator, and deletes itself when Release brings the count to zero.
template <class T>
class Counted : public T {
 public:
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override {
    const ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  HRESULT QueryInterface(REFIID, void** pp) override {
    if (pp) *pp = nullptr;
    return E_NOINTERFACE;
  }
  // Release deletes through Counted, so the destructor must be virtual for the derived fake to be
  // destroyed in full.
  virtual ~Counted() = default;

 private:
  ULONG m_nRef = 1;
};

void Log(const std::string& s) { FakeShaderLog().Calls.push_back(s); }

// Writes the state-setting and pass calls to the shared log in the order they arrive, which lets a
// test check sequences such as Begin, BeginPass, CommitChanges, EndPass, End. It keeps no
// parameter values, so nothing can be read back from it.
class FakeEffect final : public Counted<ID3DXEffect> {
 public:
  HRESULT GetDevice(IDirect3DDevice9** pp) override { return *pp = nullptr, E_FAIL; }
  // Every name is found, so code under test never sees a missing parameter here.
  D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return Intern(name); }
  D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return Intern(name); }
  HRESULT SetTechnique(D3DXHANDLE h) override { return Log("SetTechnique " + H(h)), D3D_OK; }
  HRESULT Begin(UINT* passes, DWORD) override {
    *passes = FakeShaderLog().Passes;
    return Log("Begin"), D3D_OK;
  }
  HRESULT BeginPass(UINT p) override { return Log("BeginPass " + std::to_string(p)), D3D_OK; }
  HRESULT CommitChanges() override { return Log("CommitChanges"), D3D_OK; }
  HRESULT EndPass() override { return Log("EndPass"), D3D_OK; }
  HRESULT End() override { return Log("End"), D3D_OK; }
  HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) override {
    // The sixteen floats lie in a row from _11, so they print row by row, _11 to _44.
    return Log("SetMatrix " + H(h) + Floats(&m->_11, 16)), D3D_OK;
  }
  HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) override {
    return Log("SetVector " + H(h) + Floats(&v->x, 4)), D3D_OK;
  }
  HRESULT SetFloat(D3DXHANDLE h, float f) override { return Log("SetFloat " + H(h) + " " + Num(f)), D3D_OK; }
  HRESULT SetFloatArray(D3DXHANDLE h, const float* f, UINT n) override {
    return Log("SetFloatArray " + H(h) + " " + std::to_string(n) + Floats(f, n)), D3D_OK;
  }
  HRESULT SetInt(D3DXHANDLE h, INT n) override { return Log("SetInt " + H(h) + " " + std::to_string(n)), D3D_OK; }
  HRESULT SetValue(D3DXHANDLE h, LPCVOID p, UINT bytes) override {
    // Reads the bytes as floats: 16 bytes print four numbers.
    return Log("SetValue " + H(h) + Floats(static_cast<const float*>(p), bytes / 4)), D3D_OK;
  }
  HRESULT SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* t) override {
    // Logs only whether a texture was given, since a pointer value would differ between runs.
    return Log("SetTexture " + H(h) + (t ? " texture" : " null")), D3D_OK;
  }
  HRESULT OnLostDevice() override { return Log("OnLostDevice"), D3D_OK; }
  HRESULT OnResetDevice() override { return Log("OnResetDevice"), D3D_OK; }
  HRESULT GetValue(D3DXHANDLE, LPVOID, UINT) override { return D3DERR_INVALIDCALL; }
  D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
  D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
};

// Its log lines start with "Table ", which tells them from the effect's calls in the same log.
class FakeConstantTable final : public Counted<ID3DXConstantTable> {
 public:
  LPVOID GetBufferPointer() override { return nullptr; }
  DWORD GetBufferSize() override { return 0; }
  D3DXHANDLE GetConstantByName(D3DXHANDLE, LPCSTR name) override { return Intern(name); }
  HRESULT SetDefaults(IDirect3DDevice9*) override { return D3D_OK; }
  HRESULT SetMatrix(IDirect3DDevice9*, D3DXHANDLE h, const D3DXMATRIX* m) override {
    return Log("Table SetMatrix " + H(h) + Floats(&m->_11, 16)), D3D_OK;
  }
  HRESULT SetVector(IDirect3DDevice9*, D3DXHANDLE h, const D3DXVECTOR4* v) override {
    return Log("Table SetVector " + H(h) + Floats(&v->x, 4)), D3D_OK;
  }
  HRESULT SetFloat(IDirect3DDevice9*, D3DXHANDLE h, float f) override {
    return Log("Table SetFloat " + H(h) + " " + Num(f)), D3D_OK;
  }
  HRESULT SetFloatArray(IDirect3DDevice9*, D3DXHANDLE h, const float* f, UINT n) override {
    // Unlike the effect's version, this line carries no element count.
    return Log("Table SetFloatArray " + H(h) + Floats(f, n)), D3D_OK;
  }
  HRESULT SetInt(IDirect3DDevice9*, D3DXHANDLE h, INT n) override {
    return Log("Table SetInt " + H(h) + " " + std::to_string(n)), D3D_OK;
  }
  HRESULT SetValue(IDirect3DDevice9*, D3DXHANDLE h, LPCVOID p, UINT bytes) override {
    return Log("Table SetValue " + H(h) + Floats(static_cast<const float*>(p), bytes / 4)), D3D_OK;
  }
};

// Makes a requested failure last for one creation: the result is handed out once and the next
// creation succeeds again.
HRESULT TakeResult() {
  const HRESULT hr = FakeShaderLog().NextResult;
  FakeShaderLog().NextResult = D3D_OK;
  return hr;
}

HRESULT FakeCreateEffect(IDirect3DDevice9*, LPCVOID text, UINT length, const D3DXMACRO*, LPD3DXINCLUDE, DWORD,
                         LPD3DXEFFECTPOOL, ID3DXEffect** pp, ID3DXBuffer**) {
  // The text is stored before the result is taken, so a failed creation is recorded too. The
  // length is passed on because the source need not end in a zero.
  FakeShaderLog().EffectTexts.emplace_back(static_cast<const char*>(text), length);
  *pp = nullptr;
  const HRESULT hr = TakeResult();
  if (SUCCEEDED(hr)) *pp = new FakeEffect;
  return hr;
}

HRESULT FakeCreateEffectFromFile(IDirect3DDevice9*, LPCSTR path, const D3DXMACRO*, LPD3DXINCLUDE, DWORD,
                                 LPD3DXEFFECTPOOL, ID3DXEffect** pp, ID3DXBuffer**) {
  FakeShaderLog().EffectFiles.emplace_back(path);
  *pp = nullptr;
  const HRESULT hr = TakeResult();
  if (SUCCEEDED(hr)) *pp = new FakeEffect;
  return hr;
}

// Counts the call and returns a 16-byte buffer in place of compiled code. NextResult is neither
// read nor used up here; it steers only the effect creations.
HRESULT FakeCompileShader(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, LPCSTR, LPCSTR, DWORD, ID3DXBuffer** code,
                          ID3DXBuffer**, ID3DXConstantTable** table) {
  ++FakeShaderLog().CompileCalls;
  if (table) *table = new FakeConstantTable;
  return D3DXCreateBuffer(16, code);
}

HRESULT FakeAssembleShader(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, DWORD, ID3DXBuffer** code, ID3DXBuffer**) {
  ++FakeShaderLog().CompileCalls;
  return D3DXCreateBuffer(16, code);
}

}  // namespace

ShaderFakeLog& FakeShaderLog() {
  // One log serves the whole process, so SetUp must clear it between tests.
  static ShaderFakeLog log;
  return log;
}

// The caller owns the single reference and must release it.
ID3DXConstantTable* MakeFakeConstantTable() { return new FakeConstantTable; }

void ShaderFakeTest::SetUp() {
  RenderTest::SetUp();
  FakeShaderLog() = ShaderFakeLog{};
  g_KSShaderCompiler = {FakeCreateEffect, FakeCreateEffectFromFile, FakeCompileShader, FakeAssembleShader};
  // Recording has to start before the world is made, because only devices created afterwards are
  // recorded.
  Record();
  m_World = MakeWorld(64, 48, 32);
  // A failed assertion leaves SetUp at once, with m_World at 0 and the pointers below still null.
  ASSERT_NE(m_World, 0u);
  world = KSGetWorld(m_World);
  record = RecordOf(m_World);
  record->PixelShader = 1;  // the stand-in reports none; the fakes stand in for shader support
  device = world->GetGraphicsSystemID();
  scene = KSGetScene(world->CreateScene(1));
  camera = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
}

void ShaderFakeTest::TearDown() {
  // Skipped when SetUp made no world. The world goes while the fake compiler entry points are
  // still installed and before the base class resets the rest.
  if (m_World) KSDeleteWorld(m_World);
  KSResetShaderCompiler();
  RenderTest::TearDown();
}

}  // namespace wq7::test
