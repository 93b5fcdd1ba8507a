/*
 * Wraps each render test in a reset of the back end's process-wide state, done before the test and
 * again after it. A test installs an adapter script or starts recording first, then makes a world,
 * and goes from the world's id to its device record to inspect calls or pixels. The Direct3D layer
 * gets the addresses of the fixture's own log and script, so TearDown detaches both before those
 * members die.
 */
#include "tests/engine/render/render_fixture.h"

#include <cstdlib>

#include "base/core/error_log.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_window.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_time.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_window.h"

namespace wq7::test {

void RenderTest::SetUp() {
  SmallHeapsTest::SetUp();
  ResetWin32ForTests();
  SetTestClock(100000);
  KSResetDeviceGlobals();
  KSResetWorldSwitches();
  KSResetWindowLayer();
  KSResetDebugText();
  SetExitGameThrows(true);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  // CreateWindowExA looks the class up by name, so MakeWindow depends on this registration.
  RegisterClassExA(&wc);
}

void RenderTest::TearDown() {
  // Worlds name their devices by number, so they go before the device records. The ids are tried
  // blindly, whether or not a test used them.
  for (int i = 0; i < 8; ++i) KSDeleteWorld(KSMakeID(KSID_WORLD, static_cast<DWORD>(i)));
  for (int i = 0; i < KS_MAX_DEVICES; ++i) KSReleaseDeviceRecord(i);
  D3D9SetRecordingLog(nullptr);
  D3D9SetAdapterScript(nullptr);
  KSResetWindowLayer();
  KSResetDeviceGlobals();
  KSResetWorldSwitches();
  SetExitGameThrows(false);
  ResetWin32ForTests();
  ClearTestClock();
  SmallHeapsTest::TearDown();
}

HWND RenderTest::MakeWindow(int width, int height) {
  return CreateWindowExA(0, "Kestrel_V1", "test", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                         nullptr);
}

KsID RenderTest::MakeWorld(int width, int height, int depth, int fullScreen) {
  return KSCreateWorld(MakeWindow(width, height), 0, 0, width, height, depth, fullScreen, 1);
}

KSDeviceRecord* RenderTest::RecordOf(KsID world) {
  KsWorld* w = KSGetWorld(world);
  return w ? KSGetDeviceRecord(w->GetGraphicsSystemID()) : nullptr;
}

void RenderTest::UseScript(const D3D9AdapterScript& script) {
  // The layer is given a pointer, so the script is copied into the member first; UseAdapters
  // passes a temporary that dies when the call returns.
  m_Script = script;
  D3D9SetAdapterScript(&m_Script);
}

std::vector<std::string> RenderTest::Calls(size_t from) const {
  std::vector<std::string> out;
  for (size_t i = from; i < m_Log.Calls.size(); ++i) out.push_back(m_Log.Calls[i].ToString());
  return out;
}

int RenderTest::CountCalls(const std::string& name, size_t from) const {
  int n = 0;
  // Compares the bare call name, without the arguments that Calls prints.
  for (size_t i = from; i < m_Log.Calls.size(); ++i)
    if (m_Log.Calls[i].Name == name) ++n;
  return n;
}

std::vector<DWORD> RenderTest::ReadBackBuffer(KSDeviceRecord* record, const char* pngName) {
  D3DSURFACE_DESC desc{};
  record->pBackBuffer->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  std::vector<DWORD> pixels;
  // GetRenderTargetData needs a system-memory target of the back buffer's size. A failure here or
  // later gives an empty vector.
  if (FAILED(record->pDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                          &copy, nullptr)))
    return pixels;
  if (SUCCEEDED(record->pDevice->GetRenderTargetData(record->pBackBuffer, copy))) {
    D3DLOCKED_RECT lr{};
    if (SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch counts bytes and may exceed Width * 4, so each row is addressed on its own and its
        // padding is left out.
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
        pixels.insert(pixels.end(), row, row + desc.Width);
      }
      copy->UnlockRect();
    }
    const char* save = std::getenv("WQ7_SAVE_FRAMES");
    if (pngName && save && save[0] == '1') D3DXSaveSurfaceToFileA(pngName, D3DXIFF_PNG, copy, nullptr, nullptr);
  }
  copy->Release();
  return pixels;
}

D3D9ScriptedAdapter MakeAdapter(const std::vector<std::pair<UINT, UINT>>& sizes,
                                const std::vector<D3DFORMAT>& formats) {
  D3D9ScriptedAdapter a;
  // Modes are grouped by format: two formats and three sizes give six modes, the first format's
  // three leading.
  for (D3DFORMAT f : formats)
    for (auto [w, h] : sizes) a.Modes.push_back({w, h, 60, f});
  return a;
}

}  // namespace wq7::test
