// Feeds arbitrary bytes to one model or scene file reader (chosen by WQ7_MODEL_READER at
// build time) on a headless world, so material blocks and texture layers are made for real.
// Each input is read from memory into a fresh scene, deleted with everything the reader made.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_object.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/engine/fuzz_world.h"

namespace {

enum ModelReader { kModelQv4, kModelQv3, kModelLz3, kModelX, kModelObj, kModelSceneText, kModelCameraFile, kModelBinaryScene };

constexpr const char* kModelFileNames[] = {"in.qv4", "in.qv3", "in.lz3", "in.x", "in.obj", "in.qvn", "in.qvn", "in.qv4"};

void RunModelReader(Ks3DScene* scene) {
  constexpr ModelReader reader = static_cast<ModelReader>(WQ7_MODEL_READER);
  const char* name = kModelFileNames[reader];
  KsObject* model = KsGetObject(scene->CreateObject(0));
  switch (reader) {
    case kModelQv4: {
      model->ReadQV4(name, 0, 1, nullptr, 0);
      model->ReadQV4(name, 0, 1, nullptr, 1);  // append onto what the first read made
      KsGetObject(scene->CreateCamera(0))->ReadQV4(name, 0, 1, nullptr, 0);
      break;
    }
    case kModelQv3:
      model->ReadQV3(name, 0, 1);
      KsGetObject(scene->CreateCamera(0))->ReadQV3(name, 0, 1);
      break;
    case kModelLz3: model->ReadLZ3(name, 0, 1); break;
    case kModelX: model->ReadX(name, 0, 1); break;
    case kModelObj: model->ReadOBJ(name, 0, 1); break;
    case kModelSceneText: {
      const int count = scene->GetObjectCount(name);
      std::vector<KsID> ids(count > 0 && count <= 4096 ? static_cast<size_t>(count) : 0);
      scene->LoadText(name, ids.empty() ? nullptr : ids.data());
      break;
    }
    case kModelCameraFile: {
      const int count = scene->GetCameraCount(name);
      std::vector<KsID> ids(count > 0 && count <= 4096 ? static_cast<size_t>(count) : 0);
      scene->LoadCameraFile(name, ids.empty() ? nullptr : ids.data());
      break;
    }
    case kModelBinaryScene: {
      const int count = Ks3DScene::ReadObjectCount(name);
      std::vector<KsID> ids(count > 0 && count <= 4096 ? static_cast<size_t>(count) : 0);
      scene->LoadBinary(name, ids.empty() ? nullptr : ids.data(), nullptr, nullptr);
      break;
    }
  }
}

}  // namespace

namespace {
KsWorld* modelWorld = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  modelWorld = MakeFuzzWorld();
  modelWorld->SetPath(KS_PATH_SCENE, ".");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetFuzzMemoryFile(kModelFileNames[WQ7_MODEL_READER], data, size);
  const KsID scene = modelWorld->CreateScene(1);
  if (Ks3DScene* s = KSGetScene(scene)) RunModelReader(s);
  modelWorld->DeleteScene(scene);
  return 0;
}
