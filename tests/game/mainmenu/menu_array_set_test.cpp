// The formation page in the real game on the sample field, with formation records of the test:
// the list (default entry, learned formation arts, locks, the formation id bound), the stand-by
// panels, the grid repair and its bad positions, the dolls by edition, and the three placement
// operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/game/mainmenu/menu_array_set_fixture.h"

namespace wq7::test {
namespace {

class MenuArraySetTest : public MenuArraySetFixture {};

// Without formation arts the list holds the default formation alone, locked as current; a
// learned art adds its formation, locked while the party has fewer fighters than it needs
// (requirement % 100); a level record naming a formation outside 1..30 adds nothing.
TEST_F(MenuArraySetTest, ListHoldsTheDefaultThenEachLearnedFormationLockedBelowItsFighters) {
  SetParty({1, 2, 3, 4, 5});
  OpenArrayPage();
  EXPECT_EQ(Page().GetEntryCount(), 1);
  EXPECT_TRUE(Shown("Array_00"));
  EXPECT_FALSE(Shown("Array_01"));
  EXPECT_TRUE(Shown("SetArray_00"));
  EXPECT_EQ(Control("SetArray_00")->GetLock(), 1);
  EXPECT_EQ(TextOf("Array_00", MENU_CONTROL_BUTTON, "Title"), "Basic");
  EXPECT_EQ(TextOf("ArrayTitle", MENU_CONTROL_BUTTON, "NowArray"), "Basic");
  m_pMenu->CloseMainMenu();

  struct Case {
    int nFighters;
    int bWedgeLocked;
  };
  for (const Case& c : {Case{5, 1}, Case{6, 0}}) {
    SCOPED_TRACE(c.nFighters);
    std::vector<int> ids;
    for (int id = 1; id <= c.nFighters; ++id) ids.push_back(id);
    SetParty(ids);
    Learn(1, kArrayTestCrossArt);
    Learn(2, kArrayTestWedgeArt);
    OpenArrayPage();
    ASSERT_EQ(Page().GetEntryCount(), 3);
    EXPECT_EQ(Page().m_nFightCount, c.nFighters);
    EXPECT_EQ(Page().GetEntry(1).nArrayId, kArrayTestCross);
    EXPECT_EQ(Page().GetEntry(1).nMartialId, kArrayTestCrossArt);
    EXPECT_EQ(Page().GetEntry(1).bLocked, 0);
    EXPECT_EQ(Page().GetEntry(2).nArrayId, kArrayTestWedge);
    EXPECT_EQ(Page().GetEntry(2).bLocked, c.bWedgeLocked);
    EXPECT_EQ(Control("Array_02")->GetLock(), c.bWedgeLocked);
    EXPECT_EQ(TextOf("Array_02", MENU_CONTROL_BUTTON, "Title"), "Wedge");
    EXPECT_TRUE(Shown("SetArray_02"));
    m_pMenu->CloseMainMenu();
  }

  // With more than five roles the reserve roles fill the stand-by slots (head frame = role id);
  // with two or more pets the reserve pets fill the pet slots (head frame = pet kind).
  {
    SetParty({1, 2, 3, 4, 5, 6, 7, 21, 25});
    for (int id : {6, 7, 21}) Man(id)->SetReserveFlag();
    OpenArrayPage();
    EXPECT_TRUE(Shown("RoleStandByPannel", MENU_CONTROL_STATIC));
    EXPECT_TRUE(Shown("Role1"));
    EXPECT_TRUE(Shown("Role2"));
    EXPECT_FALSE(Shown("Role3"));
    EXPECT_EQ(Element("Role1", MENU_CONTROL_BUTTON, "Head")->m_nFrameShown, 6);
    EXPECT_EQ(Element("Role2", MENU_CONTROL_BUTTON, "Head")->m_nFrameShown, 7);
    EXPECT_TRUE(Shown("PetPannel", MENU_CONTROL_STATIC));
    EXPECT_TRUE(Shown("Pet1"));
    EXPECT_FALSE(Shown("Pet2"));
    EXPECT_EQ(Element("Pet1", MENU_CONTROL_BUTTON, "Head")->m_nFrameShown, 1);  // pet 21 is kind 1
    m_pMenu->CloseMainMenu();

    SetParty({1, 2, 3, 21});
    OpenArrayPage();
    EXPECT_FALSE(Shown("RoleStandByPannel", MENU_CONTROL_STATIC));
    EXPECT_FALSE(Shown("Role1"));
    EXPECT_FALSE(Shown("PetPannel", MENU_CONTROL_STATIC));
    EXPECT_FALSE(Shown("Pet1"));
  }
}

// Showing a grid moves a member standing on a position the formation does not use to the first
// free usable one; positions outside 1..9, in the table or in a record, name no cell: no doll,
// no button, nothing written past the grid.
TEST_F(MenuArraySetTest, GridRepairsOffGridMembersAndIgnoresPositionsPastNine) {
  SetParty({1, 2, 3});
  Learn(1, kArrayTestCrossArt);
  OpenArrayPage();
  Place(kArrayTestCross - 1, {{1, 1}, {2, 2}, {3, 3}});
  Page().m_nShownEntry = 1;
  Page().ShowArrayPosition();
  // 1 and 3 are not used by the cross: role 1 goes to 4, role 3 to 5.
  EXPECT_EQ(Table()[kArrayTestCross - 1][0], 4);
  EXPECT_EQ(Table()[kArrayTestCross - 1][1], 2);
  EXPECT_EQ(Table()[kArrayTestCross - 1][2], 5);
  for (int p = 1; p <= 9; ++p)
    EXPECT_EQ(Control(("Position" + std::to_string(p)).c_str())->GetEnabled(), p == 2 || p == 4 || p == 5 || p == 6 || p == 8)
        << p;
  EXPECT_EQ(Page().GetDollId(3), 1);
  EXPECT_EQ(Page().GetDollId(1), 2);
  EXPECT_EQ(Page().GetDollId(4), 3);
  m_pMenu->CloseMainMenu();

  m_Records[1] = ArrayTestRecord("Basic", 0, {}, {{12}, {15}, {-1}, {1}, {2}, {10}, {3}});
  SetParty({1, 2});
  OpenArrayPage();
  Place(0, {{1, 12}, {2, 2}});
  Page().ShowArrayPosition();
  Page().ShowArrayDoll(1);
  for (int c = 0; c < 9; ++c) EXPECT_NE(Page().GetDollId(c), 1) << c;
  EXPECT_EQ(Page().GetDollId(1), 2);
  for (int p = 4; p <= 9; ++p) EXPECT_FALSE(Control(("Position" + std::to_string(p)).c_str())->GetEnabled()) << p;
  EXPECT_EQ(PageDialog()->FindControl("Position12", MENU_CONTROL_ANY), nullptr);
  Page().m_nSelPosition = 12;
  Page().m_nTargetPosition = 2;
  Page().ExchangePosition();
  EXPECT_EQ(Table()[0][0], 12);
  EXPECT_EQ(Table()[0][1], 2);
}

// The dolls: roles by their models (each in its own folder) with action 11, in the expansion edition roles 1..4 by
// their map models; pets by kind; each role's doll carries its weapon's model code.
TEST_F(MenuArraySetTest, DollsFollowTheEditionAndCarryTheWeapon) {
  MenuSampleRcManager rc(g_WorldID);
  MenuRecordingAvatar avatar;
  CKsRcManager* pSavedRc = g_pKsRcManager;
  Avatar* pSavedAvatar = g_pAvatar;
  g_pKsRcManager = &rc;
  MenuHandle<KsWorldHandle>(g_WorldID).SetCharacterPath("Character");
  g_pAvatar = &avatar;
  int nWeapon = 1;
  while (nWeapon < 1000 && !(ItemRecord(nWeapon) && ItemRecord(nWeapon)->nModel)) ++nWeapon;
  const ItemDataStruct* pWeapon = ItemRecord(nWeapon);
  ASSERT_NE(pWeapon, nullptr);
  struct Case {
    int nEdition;
    std::vector<std::string> models;
  };
  const Case cases[] = {
      {0, {"r0001_combat.BWC", "r0008_combat.BWC", "r0003_combat.BWC", "r0005_combat.BWC", "r0021_combat.BWC"}},
      {1, {"r0065_map.BWC", "r0086_map.BWC", "r0083_map.BWC", "r0079_map.BWC", "r0021_combat.BWC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nEdition);
    g_GameState.Edition = c.nEdition;
    rc.names.clear();
    avatar.weapons.clear();
    avatar.created.clear();
    SetParty({1, 2, 3, 4, 21});
    Man(1)->GetRoleData()->Equipment[0].nItemId = nWeapon;
    Man(2)->GetRoleData()->Equipment[0].nItemId = 0;
    Place(0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {21, 5}});
    OpenArrayPage();
    std::vector<std::string> files;
    for (const std::string& name : rc.names) files.push_back(name.substr(name.find_last_of('\\') + 1));
    EXPECT_EQ(files, c.models);
    // Each hero's combat figure lies in that hero's own folder ("...\\r0008...\\combat\\r0008_combat.BWC").
    for (std::size_t i = 0; c.nEdition == 0 && i < 4 && i < rc.names.size(); ++i) {
      const std::string& name = rc.names[i];
      const std::size_t file = name.find_last_of('\\');
      const std::size_t folder = name.rfind('\\', name.rfind('\\', file - 1) - 1);
      EXPECT_EQ(name.substr(folder + 1, 5), name.substr(file + 1, 5)) << name;
    }
    for (int cell = 0; cell < 5; ++cell) EXPECT_EQ(Page().GetDollId(cell), cell < 4 ? cell + 1 : 21);
    // Each role's avatar gets no weapon at its load, then its weapon's model code (none: 0).
    const std::vector<std::pair<DWORD, int>> weapons = {{101, 0}, {101, pWeapon->nModel}, {102, 0}, {102, 0},
                                                        {103, 0}, {103, 0},               {104, 0}, {104, 0},
                                                        {105, 0}};
    EXPECT_EQ(avatar.weapons, weapons);
    m_pMenu->CloseMainMenu();
  }
  g_pKsRcManager = pSavedRc;
  g_pAvatar = pSavedAvatar;
}

// Swaps in the default formation move anyone; in a learned formation only between used
// positions, and either way the selection ends.
TEST_F(MenuArraySetTest, PlacementSwapsAndBringsInRolesAndPets) {
  struct Case {
    const char* what;
    int nEntry;  // 0 default, 1 the cross
    int nSel, nTarget;
    std::vector<std::pair<int, int>> before, after;  // (role, position) in the shown formation
  };
  const Case cases[] = {
      {"default 3 and 7", 0, 3, 7, {{1, 3}, {2, 7}}, {{1, 7}, {2, 3}}},
      {"default onto an empty position", 0, 3, 6, {{1, 3}, {2, 7}}, {{1, 6}, {2, 7}}},
      {"cross 2 and 4", 1, 2, 4, {{1, 2}, {2, 4}}, {{1, 4}, {2, 2}}},
      {"cross onto an unused position", 1, 2, 1, {{1, 2}, {2, 4}}, {{1, 2}, {2, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetParty({1, 2});
    Learn(1, kArrayTestCrossArt);
    OpenArrayPage();
    const int f = c.nEntry ? kArrayTestCross - 1 : 0;
    for (auto [id, p] : c.before) Table()[f][id - 1] = p;
    Page().m_nShownEntry = c.nEntry;
    Page().m_nSelPosition = c.nSel;
    Page().m_nTargetPosition = c.nTarget;
    Page().m_bPicked = 1;
    Page().m_bRoleChosen = 1;
    Page().ExchangePosition();
    for (auto [id, p] : c.after) EXPECT_EQ(Table()[f][id - 1], p) << id;
    EXPECT_EQ(Page().m_bPicked, 0);
    EXPECT_EQ(Page().m_bRoleChosen, 0);
    EXPECT_EQ(Page().m_nTargetPosition, 0);
    m_pMenu->CloseMainMenu();
  }

  // A reserve role brought onto a role's position takes that role's place in all 30 formations
  // and its position field; the replaced role goes to reserve with 0. A position of role 9, or
  // of nobody, changes nothing.
  {
    SetParty({1, 2, 3, 4, 5, 6});
    Man(6)->SetReserveFlag();
    OpenArrayPage();
    for (int f = 0; f < 30; ++f) Place(f, {{1, 1}, {4, f % 9 + 1 == 1 ? 2 : f % 9 + 1}});
    Man(4)->SetArrayPosition(7);
    const int nPosition = Table()[0][3];
    Page().m_nSelPosition = nPosition;
    Page().ChangeFightRole(6);
    for (int f = 0; f < 30; ++f) {
      EXPECT_EQ(Table()[f][5], f % 9 + 1 == 1 ? 2 : f % 9 + 1) << f;
      EXPECT_EQ(Table()[f][3], 0) << f;
    }
    EXPECT_FALSE(Man(4)->IsFightMember());
    EXPECT_EQ(Man(4)->GetArrayPosition(), 0);
    EXPECT_TRUE(Man(6)->IsFightMember());
    EXPECT_EQ(Man(6)->GetArrayPosition(), 7);
    EXPECT_EQ(Page().m_nSelPosition, 0);

    struct Case {
      const char* what;
      int nPosition;
    };
    for (const Case& c : {Case{"role 9", 5}, Case{"nobody", 9}, Case{"the same role", 1}}) {
      SCOPED_TRACE(c.what);
      Place(0, {{9, 5}});
      Man(1)->SetArrayPosition(1);
      FormationTable before;
      std::memcpy(before, Table(), sizeof before);
      Page().m_nSelPosition = c.nPosition;
      Page().m_bPicked = Page().m_bRoleChosen = 1;
      Page().ChangeFightRole(std::string(c.what) == "the same role" ? 1 : 4);
      EXPECT_EQ(std::memcmp(before, Table(), sizeof before), 0);
      EXPECT_EQ(Page().m_nSelPosition, 0);
      EXPECT_EQ(Page().m_bPicked, 0);
      EXPECT_EQ(Page().m_bRoleChosen, 0);
    }
  }

  // A pet brought in takes the fighting pet's positions; with none fighting it takes, in each
  // listed formation, the first usable position free of roles, and a formation with six placed
  // roles loses the sixth to reserve.
  {
    SetParty({1, 2, 21, 23});
    Learn(1, kArrayTestCrossArt);
    OpenArrayPage();
    for (int id : {21, 23}) Man(id)->SetReserveFlag();
    Place(0, {{1, 1}, {2, 2}});
    Place(kArrayTestCross - 1, {{1, 2}, {2, 4}});
    Page().ChangeFightPet(Man(23));
    EXPECT_EQ(Table()[0][22], 3);
    EXPECT_EQ(Table()[kArrayTestCross - 1][22], 5);
    EXPECT_EQ(Table()[5][22], 0);  // not listed
    EXPECT_TRUE(Man(23)->IsFightMember());
    EXPECT_EQ(Man(23)->GetArrayPosition(), 3);
    EXPECT_FALSE(Man(21)->IsFightMember());

    // Pet 21 in reserve takes 23's places in all formations.
    Page().ChangeFightPet(Man(21));
    EXPECT_EQ(Table()[0][20], 3);
    EXPECT_EQ(Table()[kArrayTestCross - 1][20], 5);
    EXPECT_EQ(Table()[0][22], 0);
    EXPECT_EQ(Table()[kArrayTestCross - 1][22], 0);
    EXPECT_TRUE(Man(21)->IsFightMember());
    EXPECT_EQ(Man(21)->GetArrayPosition(), 3);
    EXPECT_FALSE(Man(23)->IsFightMember());
    EXPECT_EQ(Man(23)->GetArrayPosition(), 0);
    m_pMenu->CloseMainMenu();

    SetParty({1, 2, 3, 4, 5, 6, 21});
    OpenArrayPage();
    Man(21)->SetReserveFlag();
    Place(0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    Man(6)->SetArrayPosition(6);
    Page().ChangeFightPet(Man(21));
    EXPECT_EQ(Table()[0][5], 0);
    EXPECT_FALSE(Man(6)->IsFightMember());
    EXPECT_EQ(Man(6)->GetArrayPosition(), 0);
    EXPECT_EQ(Table()[0][20], 6);
    EXPECT_EQ(Man(21)->GetArrayPosition(), 6);
  }
}

}  // namespace
}  // namespace wq7::test
