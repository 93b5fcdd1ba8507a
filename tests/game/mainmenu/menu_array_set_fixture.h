// Fixture of the formation page tests: the game on the sample field with the menu built, the
// formation records replaced by the test's own (30 formations: 1 "Basic" and 2..28 on all nine
// positions, 29 a cross on 2, 4, 5, 6, 8 with a position effect of every kind, 30 a wedge on six
// positions needing six fighters), a party made of chosen role and pet ids, and the page
// opened through the tab bar's "Array" button.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/mainmenu/menu_array_set.h"
#include "platform/win32/win_message.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {

struct ArrayTestSlot {
  int nPosition;
  int nKind = 0, nA = 0, nB = 0;
};

// A 636-byte formation record.
inline std::vector<BYTE> ArrayTestRecord(const char* pszName, int nRequirement, ArraySetEffect whole,
                                         const std::vector<ArrayTestSlot>& slots) {
  std::vector<BYTE> r(636, 0);
  auto put = [&r](int at, int v) { std::memcpy(&r[static_cast<size_t>(at)], &v, 4); };
  std::strncpy(reinterpret_cast<char*>(&r[4]), pszName, 15);
  put(20, nRequirement);
  put(24, whole.nKind), put(28, whole.nA), put(32, whole.nB);
  for (size_t s = 0; s < slots.size(); ++s) {
    const int at = 36 + static_cast<int>(s) * 24;
    put(at, slots[s].nPosition), put(at + 4, static_cast<int>(s) + 1);
    put(at + 8, slots[s].nKind), put(at + 12, slots[s].nA), put(at + 16, slots[s].nB);
  }
  return r;
}

inline std::array<std::vector<BYTE>, 31>* g_pArrayTestRecords = nullptr;

constexpr int kArrayTestCross = 29;
constexpr int kArrayTestWedge = 30;
constexpr int kArrayTestCrossArt = 8;  // the sample arts teaching formations 29 and 30
constexpr int kArrayTestWedgeArt = 9;
constexpr int kArrayTabButton = 2;     // "Array" in the tab bar's table

class MenuArraySetFixture : public MainMenuFixture {
 protected:
  void SetUp() override {
    StartOnField();
    m_pfnSavedRecord = g_GameDataHooks.pfnGetArrayRecord;
    for (int f = 2; f <= 28; ++f)
      m_Records[f] = ArrayTestRecord(("Form" + std::to_string(f)).c_str(), 0, {}, AllNine());
    m_Records[1] = ArrayTestRecord("Basic", 0, {}, AllNine());
    m_Records[kArrayTestCross] = ArrayTestRecord("Cross", 0, {1, 130100, 90100085},
                                                 {{2, 1, 130100, 90100085}, {4, 2, 90100, 100100100}, {5, 3, 99},
                                                  {6, 4, 12}, {8, 5, 999}});
    m_Records[kArrayTestWedge] =
        ArrayTestRecord("Wedge", 106, {3, 20}, {{1}, {3}, {5}, {7}, {8}, {9}});
    g_pArrayTestRecords = &m_Records;
    g_GameDataHooks.pfnGetArrayRecord = [](int id, int) -> const BYTE* {
      return g_pArrayTestRecords && id >= 1 && id <= 30 ? (*g_pArrayTestRecords)[id].data() : nullptr;
    };
    m_nSavedDifficulty = g_GameState.Difficulty;
    m_nSavedEdition = g_GameState.Edition;
  }
  void TearDown() override {
    g_GameDataHooks.pfnGetArrayRecord = m_pfnSavedRecord;
    g_pArrayTestRecords = nullptr;
    g_GameState.Difficulty = m_nSavedDifficulty;
    g_GameState.Edition = m_nSavedEdition;
  }

  static std::vector<ArrayTestSlot> AllNine() { return {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}}; }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static RoleManClass* Man(int id) { return Group().GetRoleManPtr(id); }
  static FormationTable& Table() { return Group().Formations(); }

  // The menu closed when open (its lists hold the party's roles).
  void CloseMenu() {
    if (g_GameState.GameMode != 46) return;
    m_pMenu->CloseMainMenu();
    Frame();
  }
  // A party of the ids, all fighting, without learned arts, on no position in any formation;
  // the default formation is current. The menu is closed first.
  void SetParty(const std::vector<int>& ids) {
    CloseMenu();
    Group().ResetGroup();
    for (int id : ids) {
      RoleManClass* p = Group().InsertRoleData(id, false, false, id >= 21);
      for (SkillEntryStruct& art : p->GetRoleData()->MartialArts) art.nLearned = 0, art.nLevel = 0;
      p->ClearReserveFlag();
      p->SetArrayPosition(0);
    }
    std::memset(Table(), 0, sizeof(FormationTable));
    Group().SetNowArrayIndex(0, 0);
  }
  static void Learn(int nRole, int nArt) {
    SkillEntryStruct& art = Man(nRole)->GetRoleData()->MartialArts[nArt - 1];
    art.nLearned = 1;
    art.nLevel = 1;
  }
  // Formation index f: member id -> position.
  static void Place(int f, std::initializer_list<std::pair<int, int>> places) {
    for (auto [id, p] : places) Table()[f][id - 1] = p;
  }

  // The menu (closed first when open) opened, then the page opened as Enter on "Array" opens it (by key) or as a
  // left-button release does (by mouse).
  void OpenArrayPage(bool bByMouse = false) {
    CloseMenu();
    m_pMenu->OpenMainMenu(g_pPeople);
    Frame();
    m_pMenu->OnTabBarButton(kArrayTabButton, bByMouse ? WM_LBUTTONUP : WM_KEYUP, bByMouse ? 0 : VK_RETURN);
    Frame();
  }
  MenuArraySet& Page() { return *static_cast<MenuArraySet*>(m_pMenu->GetPage(kMainMenuArraySet)); }
  MenuGUI* PageDialog() { return Dialog("ArraySet"); }
  MenuGUIControl* Control(const char* pszName, UINT nType = MENU_CONTROL_BUTTON) {
    return PageDialog()->FindControl(pszName, nType);
  }
  bool Shown(const char* pszName, UINT nType = MENU_CONTROL_BUTTON) {
    MenuGUIControl* p = Control(pszName, nType);
    return p && p->GetVisible();
  }
  MenuGUIElement* Element(const char* pszControl, UINT nType, const char* pszElement) {
    return PageDialog()->GetElement(pszControl, nType, pszElement);
  }
  std::string TextOf(const char* pszControl, UINT nType, const char* pszElement) {
    MenuGUIElement* e = Element(pszControl, nType, pszElement);
    return e ? e->m_szText : "?";
  }

  std::array<std::vector<BYTE>, 31> m_Records;

 private:
  const BYTE* (*m_pfnSavedRecord)(int, int) = nullptr;
  int m_nSavedDifficulty = 0;
  int m_nSavedEdition = 0;
};

}  // namespace wq7::test
