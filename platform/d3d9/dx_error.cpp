// Result-code names and descriptions, DXTrace and the DirectX version query.
#include <cstdio>
#include <cstring>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/dxerr.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_system_info.h"
#include "platform/win32/win_text.h"

namespace {

// Turns result codes into names and descriptions, writes trace lines that use those names, and
// reports a fixed DirectX version. The two text queries share one lookup in a constant table and
// differ in the field they return and in their fallback for a code that is not listed. DXTrace
// builds on the name query and passes the code through unchanged.
struct ErrorText {
  HRESULT hr;
  const char* name;
  const char* description;
};

// Success codes are listed beside errors, so S_OK is named too. A new code needs just a row here;
// both text queries pick it up.
const ErrorText kErrors[] = {
    {S_OK, "S_OK", "The function completed successfully"},
    {S_FALSE, "S_FALSE", "Call successful, but returned FALSE"},
    {E_FAIL, "E_FAIL", "An undetermined error occurred"},
    {E_NOTIMPL, "E_NOTIMPL", "The function called is not supported at this time"},
    {E_NOINTERFACE, "E_NOINTERFACE", "The requested COM interface is not available"},
    {E_POINTER, "E_POINTER", "Invalid pointer"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Ran out of memory"},
    {E_INVALIDARG, "E_INVALIDARG", "An invalid parameter was passed to the returning function"},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT", "Wrong texture format"},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION", "Unsupported color operation"},
    {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG", "Unsupported color arg"},
    {D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION", "Unsupported alpha operation"},
    {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG", "Unsupported alpha arg"},
    {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS", "Too many operations"},
    {D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER", "Conflicting texture filter"},
    {D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE", "Unsupported factor value"},
    {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE", "Conflicting render state"},
    {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER", "Unsupported texture filter"},
    {D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE", "Conflicting texture palette"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR", "Driver internal error"},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "Not found"},
    {D3DERR_MOREDATA, "D3DERR_MOREDATA", "More data"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "Device lost"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "Device not reset"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "Not available"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "Out of video memory"},
    {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE", "Invalid device"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "Invalid call"},
    {D3DERR_DRIVERINVALIDCALL, "D3DERR_DRIVERINVALIDCALL", "Driver invalid call"},
    {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING", "Was Still Drawing"},
    {D3DOK_NOAUTOGEN, "D3DOK_NOAUTOGEN",
     "The call succeeded but there won't be any mipmaps generated"},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA", "Invalid data"},
    {D3DXERR_INVALIDMESH, "D3DXERR_INVALIDMESH", "Invalid mesh"},
};

// Linear search in table order: if two constants share a value, the earlier row wins. Null means
// the code is not listed, and callers must handle that.
const ErrorText* Find(HRESULT hr) {
  for (const ErrorText& e : kErrors)
    if (e.hr == hr) return &e;
  return nullptr;
}

}  // namespace

// Never returns null, so the result can go straight into a "%s", as DXTrace does. The text is a
// constant that must not be freed.
const char* DXGetErrorString9A(HRESULT hr) {
  const ErrorText* e = Find(hr);
  return e ? e->name : "Unknown";
}

const char* DXGetErrorDescription9A(HRESULT hr) {
  const ErrorText* e = Find(hr);
  return e ? e->description : "n/a";
}

HRESULT DXTrace(const char* strFile, DWORD dwLine, HRESULT hr, const char* strMsg, BOOL bPopMsgBox) {
  char buf[1024];
  // snprintf cuts the line to 1023 characters plus the terminating zero, so a long message loses
  // its tail, including the code, the name and the line break. Null strings are replaced by empty
  // ones because "%s" must not be given null.
  std::snprintf(buf, sizeof(buf), "%s(%u): %s hr=0x%08x (%s)\n", strFile ? strFile : "", static_cast<unsigned>(dwLine),
                strMsg ? strMsg : "", static_cast<unsigned>(hr), DXGetErrorString9A(hr));
  OutputDebugStringA(buf);
  if (bPopMsgBox) MessageBoxA(nullptr, buf, "Unexpected error encountered", MB_OK | MB_ICONERROR);
  // Returning the code lets a caller trace and return in a single statement.
  return hr;
}

HRESULT GetDXVersion(DWORD* pdwDirectXVersion, char* strDirectXVersion, int cchDirectXVersion) {
  if (pdwDirectXVersion) *pdwDirectXVersion = kSystemDirectXVersion;
  // The size is checked first because a negative count would become a huge size_t. A short buffer
  // gets a cut but terminated text: with room for 3, "9.0c" becomes "9.".
  if (strDirectXVersion && cchDirectXVersion > 0)
    std::snprintf(strDirectXVersion, cchDirectXVersion, "%s", kSystemDirectXVersionText);
  return S_OK;
}
