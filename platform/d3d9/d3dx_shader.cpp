// D3DX buffers and the shader entry points: HLSL and shader assembly are not offered, so both
// fail with D3DERR_NOTAVAILABLE (effects are GLSL, d3dx_effect.cpp).
#include <cstring>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/gl_objects.h"

namespace {

// Hands out reference-counted byte buffers and turns down requests to compile or assemble shaders.
// Both shader entry points null the outputs they were given and end in Refuse, which uses
// D3DXCreateBuffer to return a fixed message through the optional error pointer. A caller that
// receives that buffer owns a reference and must release it.
class Buffer final : public GlRefCounted<ID3DXBuffer> {
 public:
  explicit Buffer(DWORD n) : m_Data(n) {}
  LPVOID GetBufferPointer() override { return m_Data.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(m_Data.size()); }

 private:
  std::vector<BYTE> m_Data;
};

const char kNoShaders[] = "programmable shaders are not available: HLSL and shader assembly are refused";

HRESULT Refuse(ID3DXBuffer** ppErrors) {
  if (ppErrors) {
    *ppErrors = nullptr;
    // sizeof counts the terminating zero, so the buffer holds a complete C string that can be
    // printed as it stands.
    if (SUCCEEDED(D3DXCreateBuffer(sizeof(kNoShaders), ppErrors)))
      std::memcpy((*ppErrors)->GetBufferPointer(), kNoShaders, sizeof(kNoShaders));
  }
  return D3DERR_NOTAVAILABLE;
}

}  // namespace

HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer) {
  if (!ppBuffer) return D3DERR_INVALIDCALL;
  *ppBuffer = new Buffer(NumBytes);
  return D3D_OK;
}

HRESULT D3DXCompileShader(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, LPCSTR, LPCSTR, DWORD, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable) {
  // Outputs are nulled before refusing, so a caller that releases them on failure does not touch
  // stale pointers.
  if (ppShader) *ppShader = nullptr;
  if (ppConstantTable) *ppConstantTable = nullptr;
  return Refuse(ppErrorMsgs);
}

HRESULT D3DXAssembleShader(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, DWORD, ID3DXBuffer** ppShader,
                           ID3DXBuffer** ppErrorMsgs) {
  if (ppShader) *ppShader = nullptr;
  return Refuse(ppErrorMsgs);
}
