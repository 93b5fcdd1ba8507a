// Fixture of the combat character tests: the game tables of the data tests (items with a
// weapon, statuses with effects), the sample set's battle fighter, weapon models, shadow and
// torch copied into the test's folder with lists of the test's own (the fighter's action
// tables, effects, the FX list), a headless world with a battle scene of the
// combat scene object, the real avatar system and a 3D battle control.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/game/battle/martial_art_edit_sample.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/game/headless_world.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/le_writer.h"
#include "tests/support/sample_data.h"

namespace wq7::test {

// An action record of a test table.
struct CombatStageAction {
  int action, model, pose, effect;
};

// The fighter's actions as the sample table has them (model 1 of the test's list), poses:
// 1 stand, 2 run, 3 attack, 4 hit (nine frames), 5 fall.
inline std::vector<CombatStageAction> CombatStageFighterActions() {
  return {{1, 1, 1, 0},  {2, 1, 2, 0},  {3, 1, 2, 0},  {4, 1, 2, 0},  {5, 1, 2, 0},
          {6, 1, 3, 0},  {11, 1, 1, 0}, {12, 1, 4, 0}, {13, 1, 4, 0}, {14, 1, 5, 0},
          {15, 1, 3, 2}, {16, 1, 3, 1}, {17, 1, 1, 0}, {18, 1, 1, 0}};
}

inline std::string CombatStageBfl(std::string_view magicId, const std::vector<std::string>& names) {
  LeWriter w;
  w.Bytes("BFL@").Fixed(magicId, 40).I32(static_cast<std::int32_t>(names.size()));
  std::uint32_t at = 48 + 8 * static_cast<std::uint32_t>(names.size());
  for (const std::string& name : names) {
    w.U32(at).U32(0);
    at += static_cast<std::uint32_t>(name.size() + 1);
  }
  for (const std::string& name : names) w.Bytes(name).Zeros(1);
  return w.str();
}

// An edit record: the action count word, the second value and its actions.
struct CombatStageEdit {
  std::uint32_t count;
  std::vector<CombatStageAction> actions;
};

inline std::string CombatStageEditTable(const std::vector<CombatStageEdit>& records) {
  LeWriter w;
  w.Fixed("FightManEdit", 40).U32(static_cast<std::uint32_t>(records.size()));
  std::uint32_t at = 44 + 16 * static_cast<std::uint32_t>(records.size());
  for (size_t n = 0; n < records.size(); ++n) {
    const auto size = static_cast<std::uint32_t>(16 * records[n].actions.size());
    w.U32(records[n].count).U32(static_cast<std::uint32_t>(n + 1)).U32(size).U32(at);
    at += size;
  }
  for (const auto& r : records)
    for (const auto& a : r.actions) w.I32(a.action).I32(a.model).I32(a.pose).I32(a.effect);
  return w.str();
}

inline std::string CombatStageReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CombatStageTest : public BattleTest {
 protected:
  void SetUp() override {
#ifndef WQ7_SAMPLEDATA_EXE
    GTEST_SKIP() << "no sample data program";
#else
    const std::filesystem::path& set = SampleDataSet(WQ7_SAMPLEDATA_EXE);
    for (const char* file : {"Char/Fighter.BWC", "Char/Fighter.BFB", "Char/fighter_colours.tga", "Char/Figure.BWC",
                             "Data/weapon/weapon/AR01_1.BW3", "Data/weapon/weapon/AL01_1.BW3",
                             "Data/shadow/shadow/shadow.BW3", "Effect/Torch.cfx", "Effect/torch_flame.tga"})
      m_Dir.Write(file, CombatStageReadFile(set / file));
#endif
    ItemDataStruct weapon{};
    std::strcpy(weapon.szName, "blade");
    weapon.nType = 1;
    weapon.nModel = 1001;  // weapon 1, FX entry 1
    m_nWeaponItem = AddItem(weapon);
    // FX list: 1 and 3 the torch, 2 empty.
    for (const char* list : {"KestrelRcModel", "KestrelRcCamera", "KestrelRcScene"})
      m_Dir.Write(std::string("Bin/KestrelRc/") + list + ".BFL", CombatStageBfl(list, {}));
    m_Dir.Write("Bin/KestrelRc/KestrelFxList.BFL",
                CombatStageBfl("KestrelFxList", {"Effect\\Torch.cfx", "", "Effect\\Torch.cfx"}));
    WriteCombatLists();

    StartHeadlessEngine(1 << 24, 1 << 23);
    g_WorldID = CreateHeadlessWorld(kWidth, kHeight);
    ASSERT_NE(g_WorldID, 0u);
    SetExitGameThrows(true);
    LoadBattle();
    // Statuses 5 and 50 show effect 1 (the torch).
    g_pMartialArtTableClass->GetStatusData(5)->nEffect = 1;
    g_pMartialArtTableClass->GetStatusData(50)->nEffect = 1;
    CreateKsObjectList();
    m_pRc = std::make_unique<CKsRcManager>(g_WorldID);
    m_pRc->CreateScene();
    g_pKsRcManager = m_pRc.get();
    g_pCombatKestrel3D = new CombatKestrel3D(g_WorldID);
    ASSERT_EQ(g_pCombatKestrel3D->CreateCombatScene(1), 1);
    m_Scene = g_pCombatKestrel3D->GetSceneID();
    // The stage lit as the sample battle stage lights it: its "Ambient" light and its sun,
    // loaded as the battle loads a stage.
    m_Dir.Write("Scene/Lights/lights.qvn",
                "# The sample battle stage's lights\nScene lights 1\nObject 2\n"
                "BeginObject 1 LIGHT\nName Ambient\nColor 0.5 0.5 0.5\nIntensity 2\n"
                "BeginObject 2 LIGHT\nName sun\nColor 1 1 0.9\nIntensity 1\nRight\nPosition 0.924 -0.383 0 0 0 -300 600\n");
    g_pCombatKestrel3D->LoadScene("Scene\\Lights\\lights.qvn");
    ASSERT_NE(Field3DHandle<KsSceneHandle>(m_Scene).GetObjectByName("Ambient"), 0u) << "the stage's lights";
    m_pAvatar = std::make_unique<Avatar>();
    g_pAvatar = m_pAvatar.get();
    CombatControlClass::ResetRunState();
    wq7::test::WriteMartialArtEditFile();
    m_pControl = std::make_unique<CombatControlClass>(nullptr);
  }
  void TearDown() override {
    m_pControl.reset();
    delete g_pCombatKestrel3D;
    g_pCombatKestrel3D = nullptr;
    if (g_pFloatingNum) UntrackMemory(g_pFloatingNum);
    delete g_pFloatingNum;
    g_pFloatingNum = nullptr;
    g_pAvatar = nullptr;
    m_pAvatar.reset();
    g_pKsRcManager = nullptr;
    m_pRc.reset();
    DestroyKsObjectList();
    g_WorldID = 0;
    StopHeadlessEngine();
    g_GameState = GameStateStruct{};
  }

  // The lists of the control: model 1 the fighter; effects 1..12 the torch; edit entries: 1 the
  // fighter, 2 a count above the records it holds, 3 actions 20..29 each with effect 1.
  virtual void WriteCombatLists() {
    m_Dir.Write("Bin/Combat/CombatManCombine.BFL", CombatStageBfl("WQ7CombatMan", {"Char\\Fighter.BWC", "Char\\Figure.BWC"}));
    m_Dir.Write("Bin/Combat/EffectCombine.BFL",
                CombatStageBfl("WQ7Effect", std::vector<std::string>(12, "Effect\\Torch.cfx")));
    std::vector<CombatStageAction> many = CombatStageFighterActions();
    for (int a = 20; a < 30; ++a) many.push_back({a, 1, 3, 2});
    const auto fighter = CombatStageFighterActions();
    m_Dir.Write("Bin/Combat/FightManEdit.FAI",
                CombatStageEditTable({{static_cast<std::uint32_t>(fighter.size()), fighter},
                                      {100, {{1, 1, 1, 0}, {12, 1, 4, 0}}},
                                      {static_cast<std::uint32_t>(many.size()), many}}));
  }

  CombatCharacterControl* Control() { return m_pControl->GetCharacterControl(); }

  // A combatant of edit entry n standing on its formation slot, facing as the table says.
  CombatCharacter* Fighter(int nSide, int nSlot, FightManStruct* pExtra = nullptr, int nEntry = 1) {
    const int n = m_pControl->LoadCombatCharacter(nEntry, "Fighter", nSide, pExtra, nSlot);
    CombatCharacter* c = Control()->GetCharacter(n);
    if (!c) return nullptr;
    c->SetPosition(CVector3(CombatControlClass::GetFormationPosition(nSide, nSlot)), 1);
    c->SetDirection(CVector3(CombatControlClass::GetFormationDirection(nSide, nSlot)),
                    CVector3(CombatControlClass::GetFormationUpVector(nSide, nSlot)), 1);
    c->UpdateMotion(1.0f);
    return c;
  }

  // A roster entry with a role of the given HP on a side.
  FightManStruct* Entry(int nSide, int nHP) {
    m_RoleData.push_back(std::make_unique<RoleDataStruct>());
    m_Entries.push_back(std::make_unique<FightManStruct>());
    m_RoleData.back()->nHP = nHP;
    m_RoleData.back()->nMaxHP = 100;
    m_Entries.back()->pRoleData = m_RoleData.back().get();
    m_Entries.back()->nTeamSide = nSide;
    return m_Entries.back().get();
  }

  // Updates until the condition holds; the number of updates, or -1 after the limit.
  template <class F>
  int UpdateUntil(CombatCharacter* c, F done, int nLimit = 400, float fStep = 1.05f) {
    for (int i = 1; i <= nLimit; ++i) {
      AdvanceTestClock(30);
      c->Update(fStep);
      if (done()) return i;
    }
    return -1;
  }

  // The battle scene seen from behind the players (or, with a focus, a close view of that
  // place from the side), as the back buffer's pixels; saved as PNG when WQ7_SAVE_FRAMES_DIR
  // names a folder.
  std::vector<DWORD> RenderStage(const char* pszPng, const CVector3* pFocus = nullptr) {
    const KsWorldHandle world = Field3DHandle<KsWorldHandle>(g_WorldID);
    if (!m_Viewport) {
      m_Viewport = world.CreateViewport(0, 0, kWidth, kHeight, 0);
      const KsCameraHandle camera = Field3DHandle<KsCameraHandle>(Field3DHandle<KsSceneHandle>(m_Scene).CreateCamera(0));
      m_Camera = camera.GetID();
      camera.SetAspectRatio(static_cast<float>(kWidth) / kHeight);
      camera.SetFOV(60.0f);
      camera.SetNearPlane(10.0f);
      camera.SetFarPlane(5000.0f);
      Field3DHandle<KsViewportHandle>(m_Viewport).SetBackgroundColor(0.2f, 0.3f, 0.2f, 1.0f);
    }
    const KsCameraHandle camera = Field3DHandle<KsCameraHandle>(m_Camera);
    float face[3] = {0, 0.899f, -0.438f}, up[3] = {0, 0.438f, 0.899f};
    if (pFocus) {
      const float side[6] = {-0.981f, 0, -0.196f, -0.196f, 0, 0.981f};
      std::copy(side, side + 3, face);
      std::copy(side + 3, side + 6, up);
      camera.SetPosition(pFocus->x + 250.0f, pFocus->y, pFocus->z + 110.0f);
    } else {
      camera.SetPosition(0.0f, -700.0f, 450.0f);
    }
    camera.SetDirection(face, up);
    Field3DHandle<KsViewportHandle>(m_Viewport).Render(m_Camera, 1, 1);
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + pszPng).c_str(), D3DXIFF_PNG, KSGetWorldBackBuffer(g_WorldID),
                             nullptr, nullptr);
    return ReadPixels(device);
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  int m_nWeaponItem = 0;
  std::unique_ptr<CKsRcManager> m_pRc;
  std::unique_ptr<Avatar> m_pAvatar;
  std::unique_ptr<CombatControlClass> m_pControl;
  std::vector<std::unique_ptr<RoleDataStruct>> m_RoleData;
  std::vector<std::unique_ptr<FightManStruct>> m_Entries;
  KsID m_Scene = 0;
  KsID m_Viewport = 0;
  KsID m_Camera = 0;
};

}  // namespace wq7::test
