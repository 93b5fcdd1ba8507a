// A fixture for the effect layer: small engine heaps and one registered world that is never
// started (scenes, objects and groups need no device; materials do, so billboards built here
// carry no material), with two scenes of eight render groups, and helpers that read back what
// the effects left on the engine objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/effects/ks_fx_billboard.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/objects/ks_object.h"
#include "tests/engine/core/heap_fixture.h"

namespace wq7::test {

class FXSceneTest : public SmallHeapsTest {
 protected:
  void SetUp() override {
    SmallHeapsTest::SetUp();
    m_pWorld = std::make_unique<KsWorld>();
    m_WorldID = KSRegisterWorld(m_pWorld.get(), m_pWorld->GetSlotField());
    ASSERT_NE(m_WorldID, 0u);
    scene = m_pWorld->CreateScene(8);
    otherScene = m_pWorld->CreateScene(8);
    ASSERT_NE(scene, 0u);
  }
  void TearDown() override {
    m_pWorld->DeleteScene(scene);
    m_pWorld->DeleteScene(otherScene);
    KSUnregisterWorld(m_pWorld.get(), m_pWorld->GetSlotField());
    m_pWorld.reset();
    SmallHeapsTest::TearDown();
  }

  static KsObject* Engine(KsID id) { return KsGetObject(id); }
  static KsObject* Engine(const KsFXObject* object) { return KsGetObject(object->GetObjectID()); }
  static KsObjectHandle Handle(KsID id) {
    KsObjectHandle h;
    h.SetID(id);
    return h;
  }
  static std::vector<KsID> Members(KsID group) {
    KsGroupHandle h;
    h.SetID(group);
    std::vector<KsID> out;
    for (int i = 0; i < h.GetMemberCount(); ++i)
      if (KsID id = h.GetMember(i)) out.push_back(id);
    return out;
  }
  // A billboard with its default picture, added to the effect.
  static KsFXBillboard* Billboard(KsFX* fx, const char* name = nullptr) {
    auto* bb = static_cast<KsFXBillboard*>(fx->NewObject(-1, KS_FX_BILLBOARD, 1, 1));
    if (name) bb->SetName(name);
    return bb;
  }
  // The first billboard element's size and colour.
  static std::vector<float> SizeOf(const KsFXObject* object) {
    float w = -1, h = -1;
    KsBillboardHandle(object->GetObjectID(), 0).GetSize(&w, &h);
    return {w, h};
  }
  static std::vector<float> ColorOf(const KsFXObject* object) {
    float c[3] = {-1, -1, -1};
    KsBillboardHandle(object->GetObjectID(), 0).GetColor(&c[0], &c[1], &c[2]);
    return {c[0], c[1], c[2]};
  }

  std::unique_ptr<KsWorld> m_pWorld;
  KsID m_WorldID = 0;
  KsID scene = 0;
  KsID otherScene = 0;
};

}  // namespace wq7::test
