// Fixtures of the menu 3D scene tests: the game started headless on the sample data set (once
// for each suite), with a resource manager that loads the sample figure (under any name) and
// models through the engine handles, and an avatar builder that records what it is asked, put
// behind the game's pointers for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ks_extension_handles.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/field3d/avatar.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {

// Characters and models come from a holding scene of their own, as the game's cache keeps
// them; names the manager refuses give 0.
class MenuSampleRcManager : public CKsRcManager {
 public:
  explicit MenuSampleRcManager(KsID dwWorldID) : CKsRcManager(dwWorldID) {
    m_Holding = MenuHandle<KsSceneHandle>(MenuHandle<KsWorldHandle>(dwWorldID).CreateScene(1));
  }
  // The sample figure, whatever the name.
  DWORD GetCharacter(const char* pszName, DWORD) override {
    names.push_back(pszName);
    return refuse == pszName ? 0 : m_Holding.LoadCharacter("figure", 0);
  }
  DWORD GetModel(const char* pszName) override {
    names.push_back(pszName);
    const KsObjectHandle model = MenuHandle<KsObjectHandle>(m_Holding.CreateObject(0));
    if (refuse == pszName || !model.Load(pszName)) {
      m_Holding.DeleteObject(model.GetID());
      return 0;
    }
    return model.GetID();
  }
  KsID Holding() const { return m_Holding.GetID(); }

  std::vector<std::string> names;
  std::string refuse = "missing";

 private:
  KsSceneHandle m_Holding;
};

// Avatars are numbered from 100; with `refuse` none is made.
class MenuRecordingAvatar : public Avatar {
 public:
  DWORD CreateAvatar(DWORD dwCharacter) override {
    created.push_back(dwCharacter);
    return refuse ? 0 : 100 + static_cast<DWORD>(created.size());
  }
  void DeleteAvatar(DWORD id) override { deleted.push_back(id); }
  void UpdateAvatar(DWORD id, float fStep) override { updates.push_back({id, fStep}); }
  int AttachFx(DWORD id, int n) override {
    effects.push_back({id, n});
    return 1;
  }
  void SetWeapon(DWORD id, int n) override { weapons.push_back({id, n}); }

  bool refuse = false;
  std::vector<DWORD> created, deleted;
  std::vector<std::pair<DWORD, float>> updates;
  std::vector<std::pair<DWORD, int>> effects, weapons;
};

// One game for each suite (a suite that declares empty SetUpTestSuite and TearDownTestSuite
// gets a game per test): a test makes its own menu scene, resource manager and avatar builder
// on the game's world.
class Menu3DTest : public GameFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteGame(); }
  static void TearDownTestSuite() { EndSuiteGame(); }
  void SetUp() override {
    if (InSuiteGame()) {
      ASSERT_TRUE(SuiteGameRunning());
    } else {
      ASSERT_EQ(StartGame(), 1);
    }
    const KsWorldHandle world = MenuHandle<KsWorldHandle>(g_WorldID);
    world.SetCharacterPath("Character");
    world.SetModelPath("Model");
    m_pSavedRc = g_pKsRcManager;
    m_pSavedAvatar = g_pAvatar;
    m_pRc = new MenuSampleRcManager(g_WorldID);
    g_pKsRcManager = m_pRc;
    g_pAvatar = &m_Avatar;
    m_bSwapped = true;
    g_bLightShadow = 1;
    m_pMenu = new MenuKestrel3D(g_WorldID);
    m_View.dwWorldID = g_WorldID;
    m_View.dwSceneID = m_pMenu->CreateViewScene();
    ASSERT_NE(m_View.dwSceneID, 0u);
  }
  void TearDown() override {
    RestoreGamePointers();
    delete m_pMenu;
    delete m_pRc;
    g_bLightShadow = 1;
    ClearTestClock();
    if (!InSuiteGame()) EndGame();
  }

  // The game's own resource manager and avatar builder back behind the pointers, once: a test
  // that ends the game after restoring them leaves the game to release its own.
  void RestoreGamePointers() {
    if (!m_bSwapped) return;
    g_pKsRcManager = m_pSavedRc;
    g_pAvatar = m_pSavedAvatar;
    m_bSwapped = false;
  }

  // Loads the figure under the name; the slot the load reports.
  int Load(const char* pszName, int nSlot = -1) {
    m_pMenu->LoadDoll(pszName, &m_View, &nSlot);
    return nSlot;
  }
  MenuGUIDoll& Doll(int nSlot) { return m_View.Dolls[nSlot]; }

  MenuSampleRcManager* m_pRc = nullptr;
  MenuRecordingAvatar m_Avatar;
  MenuKestrel3D* m_pMenu = nullptr;
  MenuGUIView m_View;

 private:
  CKsRcManager* m_pSavedRc = nullptr;
  Avatar* m_pSavedAvatar = nullptr;
  bool m_bSwapped = false;  // the fakes are behind the game's pointers
};

}  // namespace wq7::test
