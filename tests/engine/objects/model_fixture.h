// A fixture for the model and scene file readers: a running world (materials need one) in a
// temporary current folder with a common path "Common" and a model path "Model", one scene,
// and helpers that write files and make objects of each kind.
#pragma once

#include <string>

#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_object.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {

class ModelFileTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    m_pWorld->SetPath(KS_PATH_EXTRA, "Common");
    m_pWorld->SetPath(KS_PATH_MODEL, "Model");
    m_pWorld->SetPath(KS_PATH_SCENE, "Scene");
    m_Dir.Write("Model/.keep", "");
    m_Dir.Write("Scene/.keep", "");
    m_pScene = KSGetScene(m_pWorld->CreateScene(1));
    ASSERT_NE(m_pScene, nullptr);
  }
  KsObject* NewModel() { return KsGetObject(m_pScene->CreateObject(0)); }
  template <class T>
  T* NewOf(KsID (Ks3DScene::*create)(KsID)) {
    return static_cast<T*>(KsGetObject((m_pScene->*create)(0)));
  }
  std::string Path(const std::string& relative) const { return (m_Dir / relative).string(); }

  Ks3DScene* m_pScene = nullptr;
};

}  // namespace wq7::test
