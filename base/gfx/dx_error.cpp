// DirectX error box and version check.
#include "base/gfx/dx_error.h"

#include <cstdio>

#include "platform/d3d9/dxerr.h"
#include "platform/win32/win_dialog.h"

namespace {

// Shows DirectX failures in a message box and tests the installed DirectX version.
// CheckDirectXVersion asks the query hook, or GetDXVersion when none is set, and on an old version
// picks the warning text through the locale hook. Both hooks are plain globals, so they must be
// set before the check to have an effect.
int (*g_pfnLocaleKind)() = nullptr;
HRESULT (*g_pfnVersionQuery)(DWORD*, char*, int) = nullptr;

// "It is strongly recommended you install DirectX, ..." in English, Big5 and GB2312.
const char kWarningEnglish[] = "It is strongly recommended you install DirectX, then run this game for better resolution...";
// "偵測到您的 DirectX 版本較舊,建議先安裝DirectX,重新啟動電腦後再執行遊戲..." (Big5)
const char kWarningBig5[] =
    "\xb0\xbb\xb4\xfa\xa8\xec\xb1\x7a\xaa\xba DirectX \xaa\xa9\xa5\xbb\xb8\xfb\xc2\xc2,\xab\xd8\xc4\xb3\xa5\xfd"
    "\xa6\x77\xb8\xcb" "DirectX,\xad\xab\xb7\x73\xb1\xd2\xb0\xca\xb9\x71\xb8\xa3\xab\xe1\xa6\x41\xb0\xf5\xa6\xe6"
    "\xb9\x43\xc0\xb8...";
// "侦测到您的 DirectX 版本较旧,建议先安装DirectX,重新启动计算机后再运行游戏..." (GB2312)
const char kWarningGb[] =
    "\xd5\xec\xb2\xe2\xb5\xbd\xc4\xfa\xb5\xc4 DirectX \xb0\xe6\xb1\xbe\xbd\xcf\xbe\xc9,\xbd\xa8\xd2\xe9\xcf\xc8"
    "\xb0\xb2\xd7\xb0" "DirectX,\xd6\xd8\xd0\xc2\xc6\xf4\xb6\xaf\xbc\xc6\xcb\xe3\xbb\xfa\xba\xf3\xd4\xd9\xd4\xcb"
    "\xd0\xd0\xd3\xce\xcf\xb7...";

}  // namespace

void SetSystemLocaleKindHook(int (*hook)()) { g_pfnLocaleKind = hook; }

void SetDirectXVersionQueryHook(HRESULT (*query)(DWORD*, char*, int)) { g_pfnVersionQuery = query; }

void DXErrorMessageBox(const char* info, HRESULT result, const char* file, int line) {
  char text[1024];
  int n = std::snprintf(text, sizeof text, "File: %s\nLine: %d\nInfo: %s\n", file ? file : "", line,
                        info ? info : "");
  // snprintf returns the length it wanted, not the length written. Appending is allowed only if
  // the first part fitted whole; otherwise text + n would lie outside the buffer and the remaining
  // size would wrap.
  if (result != 0 && n >= 0 && static_cast<size_t>(n) < sizeof text)
    std::snprintf(text + n, sizeof text - n, "Name: %s\nDescription: %s\n", DXGetErrorString9A(result),
                  DXGetErrorDescription9A(result));
  MessageBoxA(nullptr, text, "ERROR", MB_OK | MB_ICONERROR);
}

int CheckDirectXVersion() {
  DWORD version = 0;
  char letter[16] = {};
  HRESULT (*query)(DWORD*, char*, int) = g_pfnVersionQuery ? g_pfnVersionQuery : GetDXVersion;
  // A failed query warns in English without asking the locale hook.
  if (FAILED(query(&version, letter, sizeof letter))) {
    MessageBoxA(nullptr, kWarningEnglish, nullptr, MB_OK);
    return 0;
  }
  // The major version sits above the low 16 bits, so 9.0 is 0x90000 and 8.1, 0x80100, falls below
  // it.
  if (version >= 0x90000) return 1;
  int kind = g_pfnLocaleKind ? g_pfnLocaleKind() : 0;
  // MessageBoxA reads bytes in the system's ANSI code page, hence a separate encoding for each
  // kind.
  MessageBoxA(nullptr, kind == 1 ? kWarningBig5 : (kind == 2 ? kWarningGb : kWarningEnglish), nullptr, MB_OK);
  return 0;
}
