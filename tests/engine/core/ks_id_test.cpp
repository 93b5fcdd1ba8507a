// Engine IDs and registries: lookups of bad IDs, growth, slot reuse, the world limit, the
// append-only characters, the shrinking object count and plain material indices.
#include "engine/core/ks_id.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/core/heap_fixture.h"

namespace {

using RegistryTest = wq7::test::SmallHeapsTest;

// Distinct fake entities: the registries only keep their addresses.
struct Things {
  // The vector is sized once and not resized, so an item's address stays fixed for the whole test.
  // Index i can therefore stand for the same entity throughout.
  std::vector<int> items = std::vector<int>(20000);
  void* operator[](int i) { return &items[static_cast<std::size_t>(i)]; }
};

TEST(EngineID, ClassInTheTopByteSlotInTheLow24Bits) {
  EXPECT_EQ(KSMakeID(KSID_SCENE, 5), 0x03000005u);
  // The top byte 0x0F is 15 and the remaining 24 bits hold 0x00ABCD, so neither part leaks into
  // the other.
  EXPECT_EQ(KSGetIDClass(0x0F00ABCD), 15u);
  EXPECT_EQ(KSGetIDSlot(0x0F00ABCD), 0xABCDu);
}

TEST_F(RegistryTest, BadWorldIDsResolveToNothing) {
  Things t;
  auto* world = static_cast<KsWorld*>(t[0]);
  EXPECT_EQ(KSGetWorld(KSMakeID(KSID_WORLD, 0)), nullptr);  // no table yet
  KsID id = KSRegisterWorld(world);
  EXPECT_EQ(id, KSMakeID(KSID_WORLD, 0));
  EXPECT_EQ(KSGetWorld(id), world);
  EXPECT_EQ(KSGetWorld(0), nullptr);
  // Slot 0 is occupied by now, so a null answer here can come only from the class byte not
  // matching.
  EXPECT_EQ(KSGetWorld(KSMakeID(KSID_VIEWPORT, 0)), nullptr);
  EXPECT_EQ(KSGetWorld(KSMakeID(KSID_WORLD, 1)), nullptr);  // past count
  // Zero serves as "no ID" in both directions: a null world gives 0, and looking up 0 gives null.
  EXPECT_EQ(KSGetWorldID(nullptr), 0u);
  EXPECT_EQ(KSGetWorldID(world), id);
}

TEST_F(RegistryTest, ScenesGrowAtTheRegistrationThatFillsTheTable) {
  Things t;
  for (int i = 0; i < 127; ++i) g_SceneIDTable.Register(t[i]);
  EXPECT_EQ(g_SceneIDTable.GetCapacity(), 128);
  EXPECT_EQ(g_SceneIDTable.Register(t[127]), KSMakeID(KSID_SCENE, 127));
  // Growth happens as soon as the count reaches the capacity. The 128th registration makes both
  // 128, so the table goes to 130 at once and the next registration finds room without growing.
  EXPECT_EQ(g_SceneIDTable.GetCapacity(), 130);
  EXPECT_EQ(g_SceneIDTable.Register(t[128]), KSMakeID(KSID_SCENE, 128));
  EXPECT_EQ(g_SceneIDTable.GetCapacity(), 130);
  for (int i = 0; i < 129; ++i) EXPECT_EQ(KSGetScene(KSMakeID(KSID_SCENE, i)), t[i]);
}

TEST_F(RegistryTest, FreedSlotBelowCountIsReused) {
  Things t;
  for (int i = 0; i < 3; ++i) g_SceneIDTable.Register(t[i]);
  g_SceneIDTable.Unregister(t[1]);
  EXPECT_EQ(KSGetScene(KSMakeID(KSID_SCENE, 1)), nullptr);
  // The count is one past the highest slot handed out, not the number of live entries: with slot 1
  // empty, two entries are left and the count is still 3.
  EXPECT_EQ(g_SceneIDTable.GetCount(), 3);
  EXPECT_EQ(g_SceneIDTable.Register(t[3]), KSMakeID(KSID_SCENE, 1));
  EXPECT_EQ(g_SceneIDTable.GetID(t[3]), KSMakeID(KSID_SCENE, 1));
  // Slot 1 is in use again, but by t[3]. The search goes by address, so the entity that held it
  // before gets 0.
  EXPECT_EQ(g_SceneIDTable.GetID(t[1]), 0u);
}

TEST_F(RegistryTest, LastUnregistrationFreesTheTable) {
  Things t;
  g_ViewportIDTable.Register(t[0]);
  g_ViewportIDTable.Register(t[1]);
  g_ViewportIDTable.Unregister(t[0]);
  EXPECT_TRUE(g_ViewportIDTable.HasTable());
  g_ViewportIDTable.Unregister(t[1]);
  EXPECT_FALSE(g_ViewportIDTable.HasTable());
  EXPECT_EQ(g_ViewportIDTable.GetCapacity(), 0);
  EXPECT_EQ(g_ViewportIDTable.Register(t[2]), KSMakeID(KSID_VIEWPORT, 0));
  // A table made after the free starts from slot 0 and the initial 128 entries again; nothing
  // carries over from the one before.
  EXPECT_EQ(g_ViewportIDTable.GetCapacity(), 128);
  EXPECT_EQ(KSGetViewport(KSMakeID(KSID_VIEWPORT, 0)), t[2]);
  g_ViewportIDTable.Unregister(t[9]);  // never registered: nothing
  EXPECT_EQ(g_ViewportIDTable.GetCount(), 1);
}

TEST_F(RegistryTest, StoredSlotIsSetAndClearedForEntitiesThatKeepIt) {
  Things t;
  // Both start at 99, a value the registry would not store here, so the checks below can tell a
  // written slot from an untouched one.
  int slotA = 99, slotB = 99;
  g_ShaderIDTable.Register(t[0], &slotA);
  EXPECT_EQ(g_ShaderIDTable.Register(t[1], &slotB), KSMakeID(KSID_SHADER, 1));
  EXPECT_EQ(slotB, 1);
  EXPECT_EQ(g_ShaderIDTable.GetID(t[1], &slotB), KSMakeID(KSID_SHADER, 1));
  g_ShaderIDTable.Unregister(t[1], &slotB);
  EXPECT_EQ(slotB, -1);
  // After the slot has been set to -1, asking with it gives 0, while the neighbour in slot 0 stays
  // reachable.
  EXPECT_EQ(g_ShaderIDTable.GetID(t[1], &slotB), 0u);
  EXPECT_EQ(KSGetShader(KSMakeID(KSID_SHADER, 0)), t[0]);
}

TEST_F(RegistryTest, NinthWorldIsRefusedUntilOneIsDeleted) {
  Things t;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(KSRegisterWorld(static_cast<KsWorld*>(t[i])), KSMakeID(KSID_WORLD, i));
  // Eight worlds fill slots 0 to 7. The ninth is refused with 0, which cannot be mistaken for a
  // world ID because those carry a class byte.
  EXPECT_EQ(KSRegisterWorld(static_cast<KsWorld*>(t[8])), 0u);
  EXPECT_EQ(KSUnregisterWorld(static_cast<KsWorld*>(t[5])), 0);
  EXPECT_EQ(KSRegisterWorld(static_cast<KsWorld*>(t[8])), KSMakeID(KSID_WORLD, 5));
  // t[8] took over slot 5 from t[5], so the loop has to unregister t[8] at that position to empty
  // the table.
  for (int i = 0; i < 8; ++i) KSUnregisterWorld(static_cast<KsWorld*>(t[i == 5 ? 8 : i]));
  EXPECT_TRUE(g_WorldIDTable.HasTable());  // the world table is kept
  EXPECT_EQ(g_WorldIDTable.GetCount(), 8);
  EXPECT_EQ(KSRegisterWorld(static_cast<KsWorld*>(t[9])), KSMakeID(KSID_WORLD, 0));
}

TEST_F(RegistryTest, UnregisteringTheLastWorldReportsAllEmpty) {
  Things t;
  KSRegisterWorld(static_cast<KsWorld*>(t[0]));
  KSRegisterWorld(static_cast<KsWorld*>(t[1]));
  EXPECT_EQ(KSUnregisterWorld(static_cast<KsWorld*>(t[0])), 0);
  // The result is 1 when the table holds no world after the removal and 0 while another is left,
  // so the caller learns when the last one has gone.
  EXPECT_EQ(KSUnregisterWorld(static_cast<KsWorld*>(t[1])), 1);
}

TEST_F(RegistryTest, CharactersAlwaysAppendAndNeverReuseSlots) {
  Things t;
  g_CharacterIDTable.Register(t[0]);
  g_CharacterIDTable.Register(t[1]);
  g_CharacterIDTable.Unregister(t[1]);
  EXPECT_EQ(g_CharacterIDTable.Register(t[2]), KSMakeID(KSID_CHARACTER, 2));
  // Slots 0 to 2 are used up, one of them by an entity already gone, so these registrations take
  // slots 3 to 509 and bring the count to 510.
  for (int i = 3; i < 510; ++i) g_CharacterIDTable.Register(t[i]);
  EXPECT_EQ(g_CharacterIDTable.GetCapacity(), 512 + 0);
  // The 511th registration takes slot 510; count + 1 then reaches 512: capacity = 511 + 128.
  EXPECT_EQ(g_CharacterIDTable.Register(t[510]), KSMakeID(KSID_CHARACTER, 510));
  EXPECT_EQ(g_CharacterIDTable.GetCapacity(), 639);
  EXPECT_EQ(g_CharacterIDTable.Register(t[511]), KSMakeID(KSID_CHARACTER, 511));
  EXPECT_EQ(g_CharacterIDTable.GetCapacity(), 639);
  g_CharacterIDTable.Unregister(t[0]);
  g_CharacterIDTable.Unregister(t[2]);
  EXPECT_TRUE(g_CharacterIDTable.HasTable());
  g_CharacterIDTable.Reset();  // what deleting a world does
  EXPECT_EQ(g_CharacterIDTable.GetCount(), 0);
}

TEST_F(RegistryTest, ObjectCountShrinksFromTheTop) {
  Things t;
  for (int i = 0; i < 5; ++i) g_ObjectIDTable.Register(t[i]);
  g_ObjectIDTable.Unregister(t[2]);
  // Slot 2 lies below occupied slots, so emptying it leaves a hole and the count stays at 5.
  EXPECT_EQ(g_ObjectIDTable.GetCount(), 5);
  g_ObjectIDTable.Unregister(t[4]);
  EXPECT_EQ(g_ObjectIDTable.GetCount(), 4);
  g_ObjectIDTable.Unregister(t[3]);
  // Emptying the top slot lowers the count past empty slots beneath it as well: with 3 gone and 2
  // already empty, it falls from 4 to 2.
  EXPECT_EQ(g_ObjectIDTable.GetCount(), 2);
  EXPECT_EQ(g_ObjectIDTable.Get(KSMakeID(KSID_OBJECT, 3)), nullptr);
  g_ObjectIDTable.Unregister(t[0]);
  g_ObjectIDTable.Unregister(t[1]);
  EXPECT_FALSE(g_ObjectIDTable.HasTable());
}

TEST_F(RegistryTest, MaterialsArePlainIndices) {
  Things t;
  int slot = -1;
  // Materials carry no class byte, so 0 is a valid result here, unlike in the other registries,
  // where 0 means refused.
  EXPECT_EQ(KSRegisterMaterial(static_cast<KsMaterial*>(t[0]), &slot), 0);
  EXPECT_EQ(KSRegisterMaterial(static_cast<KsMaterial*>(t[1])), 1);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(KSGetMaterial(1), t[1]);
  EXPECT_EQ(KSGetMaterial(-1), nullptr);
  EXPECT_EQ(KSGetMaterial(2), nullptr);
}

TEST_F(RegistryTest, FontsAndGroupsUseTheirOwnClassBytes) {
  Things t;
  KsID font = KSRegisterFont(static_cast<KsFont*>(t[0]));
  KsID group = g_GroupIDTable.Register(t[1]);
  EXPECT_EQ(font, KSMakeID(KSID_FONT, 0));
  EXPECT_EQ(group, KSMakeID(KSID_GROUP, 0));
  // Both entities sit in slot 0 of their own tables, so without the class check this would return
  // the font.
  EXPECT_EQ(KSGetFont(group), nullptr);
  EXPECT_EQ(KSGetGroup(font), nullptr);
  EXPECT_EQ(KSGetGroup(group), t[1]);
  EXPECT_EQ(KSGetFontID(static_cast<KsFont*>(t[0])), font);
  KSUnregisterFont(static_cast<KsFont*>(t[0]));
  EXPECT_FALSE(g_FontIDTable.HasTable());
}

TEST_F(RegistryTest, RegistryArraysLiveInTheStaticHeap) {
  Things t;
  g_SceneIDTable.Register(t[0]);
  EXPECT_EQ(KSMemGetHeap(KS_HEAP_STATIC).GetLiveCount(), 1);
  for (int i = 1; i < 200; ++i) g_SceneIDTable.Register(t[i]);  // grown by tag-checked reallocation
  // Growing must replace the array's block rather than add a second one. With 200 scenes the table
  // has outgrown its first 128 entries, and still one live block remains.
  EXPECT_EQ(KSMemGetHeap(KS_HEAP_STATIC).GetLiveCount(), 1);
  EXPECT_EQ(KSMemGetReportCount(), 0);
}

}  // namespace
