// Fixtures for the render back end: small engine heaps, a fresh process state of the back end
// (no enumeration, no format table, no worlds), the fatal exit report thrown, the test clock,
// and helpers that make scripted adapters, windows and worlds and record device calls.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ks_world.h"
#include "engine/render/ks_device_record.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_adapter_script.h"
#include "tests/engine/core/heap_fixture.h"

namespace wq7::test {

// Releases a COM-style object at scope end.
template <class T>
class ComPtr {
 public:
  explicit ComPtr(T* p) : m_p(p) {}
  ~ComPtr() {
    if (m_p) m_p->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return m_p; }

 private:
  T* m_p;
};

// A script of these adapters and nothing else.
inline D3D9AdapterScript ScriptOf(std::vector<D3D9ScriptedAdapter> adapters) {
  D3D9AdapterScript script;
  script.Adapters = std::move(adapters);
  return script;
}


class RenderTest : public SmallHeapsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the "Kestrel_V1" class (registered by the fixture) with that client size.
  HWND MakeWindow(int width, int height);
  // A world on a new window; 0 when creation failed.
  KsID MakeWorld(int width = 640, int height = 480, int depth = 16, int fullScreen = 0);
  KSDeviceRecord* RecordOf(KsID world);
  // Installs the script (kept by the fixture).
  void UseScript(const D3D9AdapterScript& script);
  void UseAdapters(std::vector<D3D9ScriptedAdapter> adapters) { UseScript(ScriptOf(std::move(adapters))); }
  // Starts recording the calls of devices created from now on.
  void Record() { D3D9SetRecordingLog(&m_Log); }
  // The recorded calls as text, from call index `from` on.
  std::vector<std::string> Calls(size_t from = 0) const;
  int CountCalls(const std::string& name, size_t from = 0) const;
  // The back buffer as A8R8G8B8 pixels, row-major. With WQ7_SAVE_FRAMES=1 it is also saved
  // as a PNG of the given name in the working folder, to look at.
  std::vector<DWORD> ReadBackBuffer(KSDeviceRecord* record, const char* pngName = nullptr);

  D3D9CallLog m_Log;
  D3D9AdapterScript m_Script;
};

// An adapter listing the given sizes in the given formats (60 Hz), desktop X8R8G8B8 1024 x 768.
D3D9ScriptedAdapter MakeAdapter(const std::vector<std::pair<UINT, UINT>>& sizes,
                                const std::vector<D3DFORMAT>& formats);

}  // namespace wq7::test
