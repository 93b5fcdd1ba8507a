// Feeds arbitrary bytes to one model or scene file reader (chosen by WQ7_MODEL_READER at
// build time) on a headless world, so material blocks and texture layers are made for real.
// Each input gets a fresh scene, deleted with everything the reader made.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_object.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/win32/win_window.h"

namespace {

enum Reader { kQv4, kQv3, kLz3, kX, kObj, kSceneText, kCameraFile, kBinaryScene };

constexpr const char* kFileNames[] = {"in.qv4", "in.qv3", "in.lz3", "in.x", "in.obj", "in.qvn", "in.qvn", "in.qv4"};

KsWorld* MakeWorld() {
  SetUpFuzzFolder();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Kestrel_V1";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "Kestrel_V1", "fuzz", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  KsWorld* world = KSGetWorld(KSCreateWorld(window, 0, 0, 64, 64, 32, 0, 1));
  if (!world) std::abort();
  world->SetPath(KS_PATH_SCENE, ".");
  return world;
}

void Run(Ks3DScene* scene) {
  constexpr Reader reader = static_cast<Reader>(WQ7_MODEL_READER);
  const char* name = kFileNames[reader];
  KsObject* model = KsGetObject(scene->CreateObject(0));
  switch (reader) {
    case kQv4: {
      model->ReadQV4(name, 0, 1, nullptr, 0);
      model->ReadQV4(name, 0, 1, nullptr, 1);  // append onto what the first read made
      KsGetObject(scene->CreateCamera(0))->ReadQV4(name, 0, 1, nullptr, 0);
      break;
    }
    case kQv3:
      model->ReadQV3(name, 0, 1);
      KsGetObject(scene->CreateCamera(0))->ReadQV3(name, 0, 1);
      break;
    case kLz3: model->ReadLZ3(name, 0, 1); break;
    case kX: model->ReadX(name, 0, 1); break;
    case kObj: model->ReadOBJ(name, 0, 1); break;
    case kSceneText: {
      const int count = scene->GetObjectCount(name);
      std::vector<KsID> ids(count > 0 && count <= 4096 ? static_cast<size_t>(count) : 0);
      scene->LoadText(name, ids.empty() ? nullptr : ids.data());
      break;
    }
    case kCameraFile: {
      const int count = scene->GetCameraCount(name);
      std::vector<KsID> ids(count > 0 && count <= 4096 ? static_cast<size_t>(count) : 0);
      scene->LoadCameraFile(name, ids.empty() ? nullptr : ids.data());
      break;
    }
    case kBinaryScene: {
      const int count = Ks3DScene::ReadObjectCount(name);
      std::vector<KsID> ids(count > 0 && count <= 4096 ? static_cast<size_t>(count) : 0);
      scene->LoadBinary(name, ids.empty() ? nullptr : ids.data(), nullptr, nullptr);
      break;
    }
  }
}

}  // namespace

namespace {
KsWorld* world = nullptr;
}  // namespace

// The world is made before the first input; what the font library keeps for good from the
// device's creation is not counted as a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __lsan_disable();
  world = MakeWorld();
  __lsan_enable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile(kFileNames[WQ7_MODEL_READER], data, size);
  const KsID scene = world->CreateScene(1);
  if (Ks3DScene* s = KSGetScene(scene)) Run(s);
  world->DeleteScene(scene);
  return 0;
}
