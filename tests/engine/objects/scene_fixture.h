// A fixture for scene and object tests: small engine heaps, two world records that are never
// started (scenes only need their identity), scenes made on them and destroyed before the heaps,
// characters as a scene's loader leaves them, and helpers that say where an object stands in
// its scene's lists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_object.h"
#include "tests/engine/core/heap_fixture.h"

namespace wq7::test {

class SceneTest : public SmallHeapsTest {
 protected:
  void TearDown() override {
    m_Scenes.clear();
    KSTraversalFree();
    SmallHeapsTest::TearDown();
  }

  Ks3DScene* MakeScene(int renderGroups = 1, KsWorld* world = nullptr) {
    m_Scenes.push_back(std::make_unique<Ks3DScene>(world ? world : &m_World, renderGroups));
    return m_Scenes.back().get();
  }

  // A registered character on the scene's chain with a base object of its own; the scene
  // deletes it.
  static KsCharacter* MakeCharacter(Ks3DScene* scene) {
    KsCharacter* character = KsNewCharacter(scene);
    character->SetBaseObject(scene->CreateObject(0));
    scene->AppendCharacter(character);
    KsRegisterCharacter(character);
    return character;
  }

  template <class T = KsObject>
  static T* Get(KsID id) {
    return static_cast<T*>(KsGetObject(id));
  }

  // "opaque 1", "alpha 0", "hidden 2": the list and group that hold the object's node, or
  // "nowhere" / "several" when the placement is broken.
  static std::string WhereIs(const KsObject* object) {
    std::string found;
    int hits = 0;
    for (KsRenderGroup* group = object->GetScenePointer()->GetRenderGroupList(); group; group = group->next) {
      const std::pair<const char*, KsList<KsObject>*> lists[] = {
          {"opaque", &group->opaque}, {"alpha", &group->alpha}, {"hidden", &group->hidden}};
      for (const auto& [name, list] : lists)
        for (KsListNode* node = list->GetHead(); node; node = node->pNext)
          if (node->pData == object) {
            ++hits;
            found = std::string(name) + " " + std::to_string(group->number);
          }
    }
    if (hits == 0) return "nowhere";
    if (hits > 1) return "several";
    return found;
  }

  // The objects of a list from head to tail.
  static std::vector<KsObject*> Contents(const KsList<KsObject>* list) {
    std::vector<KsObject*> out;
    for (KsListNode* node = list ? list->GetHead() : nullptr; node; node = node->pNext)
      out.push_back(KsList<KsObject>::DataOf(node));
    return out;
  }

  KsWorld m_World;
  KsWorld m_OtherWorld;
  std::vector<std::unique_ptr<Ks3DScene>> m_Scenes;
};

}  // namespace wq7::test
