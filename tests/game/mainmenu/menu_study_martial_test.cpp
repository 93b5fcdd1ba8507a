// The skill-tree study page in the real game on the sample data set (hero 1's tree: cell 1 art 1
// from level 2, cell 3 art 2 needing role level 10 and art 1 at 3, cell 4 ability 5 needing role
// level 15 and ability 1 at 2; pet 23's tree: cell 1 ability 2, cell 3 art 13): skill points,
// the lock rule and its looks, studies, kept cells, pet evolution, the help panel and its
// effect-line builders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/text_msg.h"
#include "game/data/man_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/mainmenu/menu_study_martial.h"
#include "platform/win32/win_message.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

// One game for the suite: each test makes its own members and opens the page on them.
class MenuStudyMartialTest : public MainMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
  void SetUp() override {
    StartOnField();
    Group().ResetGroup();
  }
  MenuStudyMartial& Page() { return *static_cast<MenuStudyMartial*>(m_pMenu->GetPage(kMainMenuStudyMartial)); }
  MenuGUI* PageDialog() { return Dialog("MartialStudy"); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  // A member of the group with the level, bonus points, study pool and skill levels given
  // ({combined skill id, level}).
  RoleManClass* Member(int id, int level, int bonus, int pool, std::vector<std::pair<int, int>> skills = {},
                       bool pet = false) {
    RoleManClass* p = Group().InsertRoleData(id, false, false, pet);
    RoleDataStruct& d = *p->GetRoleData();
    d.nLevel = level;
    d.nStudyLevelBonus = bonus;
    d.nSkillPoints = pool;
    for (SkillEntryStruct& e : d.Abilities) e.nLevel = 0;
    for (SkillEntryStruct& e : d.MartialArts) e.nLevel = 0;
    for (const auto& [skill, lv] : skills) {
      SkillEntryStruct& e = skill <= 100 ? d.Abilities[skill - 1] : d.MartialArts[skill - 101];
      e.nLearned = 1;
      e.nLevel = lv;
      e.nPoints = 0;
    }
    m_Members.push_back(p);
    return p;
  }
  void Open(bool pets = false) {
    OpenFromField();
    m_pMenu->SwitchPage(pets ? MAINMENU_PAGE_PETGROW : MAINMENU_PAGE_MARTIALSTUDY);
    m_nCount = static_cast<int>(m_Members.size());
    Page().OpenStudy(Root(), &m_nCount, m_Members.data(), pets ? 1 : 0, 1);
  }
  MenuGUITree* Tree(int slot, bool pet = false) { return Page().GetTree(pet, slot); }
  MenuGUIControl* Cell(int slot, int cell, bool pet = false) {
    MenuGUIControl** pp = Tree(slot, pet) ? Tree(slot, pet)->GetCellByNumber(cell) : nullptr;
    return pp ? *pp : nullptr;
  }
  std::string Text(const char* pszControl, const char* pszElement) {
    MenuGUIElement* e = PageDialog()->GetElement(pszControl, MENU_CONTROL_STATIC, pszElement);
    return e ? e->m_szText : "?";
  }
  int Shown(const char* pszElement) {
    MenuGUIElement* e = PageDialog()->GetElement("MartialHelp", MENU_CONTROL_STATIC, pszElement);
    return e ? e->GetVisible() : -1;
  }
  // The mouse over a cell makes it the tree's current cell; then the help panel is filled.
  void PointAt(int slot, int cell) {
    MenuGUIControl* p = Cell(slot, cell);
    ASSERT_NE(p, nullptr);
    const POINT pt = Centre(PageDialog(), p);
    ScriptMouseMove(pt.x, pt.y);
    Frame();
    Page().ShowSkillHelp();
  }
  static std::string Msg(int n) { return g_pMainText->GetMsgString(n); }
  // An effect line's message with the name of the art or ability it speaks of.
  static std::string Msg(int n, const char* pszName) {
    char line[MSG_FORMAT_BUFFER] = {};
    g_pMainText->FormatMsg(line, n, pszName);
    return line;
  }
  static const char* ArtName(int id) { return g_pMartialArtTableClass->GetMartialArtName(id); }
  static const char* AbilityName(int id) { return g_pMartialArtTableClass->GetAbilityName(id); }

  std::vector<RoleManClass*> m_Members;
  int m_nCount = 0;
};

TEST_F(MenuStudyMartialTest, SkillPointsAreLevelAndBonusLessTheTreesLevels) {
  Member(1, 12, 2, 0, {{101, 3}, {5, 4}, {1, 9}});
  Open();
  EXPECT_EQ(Page().GetSkillPoint(0), 7) << "ability 1 is not in the tree";
  EXPECT_EQ(Page().GetSpentPoint(0), 7);
  EXPECT_EQ(Text("SkillPoint", "Value"), "7");
  EXPECT_TRUE(Tree(0)->GetVisible());
  EXPECT_EQ(Page().GetCellSkill(0, 0, 1), 101);
  EXPECT_EQ(Page().GetCellSkill(0, 0, 2), 0) << "the second record of a skill places nothing";
  EXPECT_EQ(Page().GetCellSkill(0, 0, 3), 102);
  EXPECT_EQ(Page().GetCellSkill(0, 0, 4), 5);
  EXPECT_GT(Tree(0)->GetPieceCount(), 0) << "connectors to the prerequisites";
}

// The lock rule by cases: cell 4 (ability 5) needs role level 15 and ability 1 at 2; only a
// count of exactly 0 locks by itself.
TEST_F(MenuStudyMartialTest, CellLocksFollowLevelPrerequisitesAndZeroPoints) {
  const struct {
    const char* name;
    int level, bonus, ability1;
    int locked;
  } cases[] = {
      {"all met, points left", 15, 5, 2, 0},
      {"role level too low", 14, 5, 2, 1},
      {"prerequisite unmet", 15, 5, 1, 1},
      {"zero points", 15, -13, 2, 1},
      {"negative points", 15, -20, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_Members.clear();
    Group().ResetGroup();
    Member(1, c.level, c.bonus, 0, {{101, 2}, {1, c.ability1}});
    Page().ResetRoleTree(1);
    Open();
    EXPECT_EQ(Page().GetCellLock(0, 0, 4), c.locked);
    ASSERT_NE(Cell(0, 4), nullptr);
    EXPECT_EQ(Cell(0, 4)->GetEnabled(), !c.locked);
  }
  // At 0 points every filled cell is locked; the skill at its maximum shows its Lock look.
  m_Members.clear();
  Group().ResetGroup();
  Page().ResetRoleTree(1);
  Member(1, 3, 0, 0, {{101, 3}});
  Open();
  ASSERT_EQ(Page().GetSkillPoint(0), 0);
  for (int cell : {1, 3, 4}) EXPECT_EQ(Page().GetCellLock(0, 0, cell), 1) << cell;
  EXPECT_EQ(Cell(0, 1)->GetLock(), 1) << "art 1 is at its maximum level 3";
  EXPECT_EQ(Cell(0, 3)->GetLock(), 0);
  EXPECT_FALSE(Cell(0, 3)->GetEnabled());
}

// A study raises one level, pays the level's points from the pool, and the refresh recounts
// the points and fills the help panel; the cells stay the same controls.
TEST_F(MenuStudyMartialTest, StudyRaisesOneLevelAndRefreshes) {
  RoleManClass* p = Member(1, 15, 5, 100, {{101, 2}, {1, 2}});
  Open();
  MenuGUIControl* pBefore = Cell(0, 4);
  PointAt(0, 4);
  const int nPoints = Page().GetSkillPoint(0);
  Page().StudyCell(4);
  EXPECT_EQ(p->GetRoleData()->Abilities[4].nLevel, 1);
  EXPECT_EQ(p->GetRoleData()->nSkillPoints, 80) << "level 1 of ability 5 costs 20";
  EXPECT_EQ(p->GetRoleData()->Abilities[4].nPoints, 200) << "bound in tenths";
  EXPECT_EQ(Page().GetSkillPoint(0), nPoints - 1);
  EXPECT_EQ(Text("SkillPoint", "Value"), std::to_string(nPoints - 1));
  EXPECT_EQ(Cell(0, 4), pBefore);
  EXPECT_EQ(Shown("NowLevel"), 1) << "the help panel now shows level 1";
  // A locked cell raises nothing.
  Page().StudyCell(3);
  EXPECT_EQ(p->GetRoleData()->MartialArts[1].nLevel, 0);
}



// One tree shows at a time, built on the first selection and kept afterwards; role id 10 has no
// tree slot and every tree is hidden.
TEST_F(MenuStudyMartialTest, SelectionShowsOneTreeBuiltOnce) {
  Member(1, 12, 0, 0, {{101, 2}});
  Member(2, 12, 0, 0);
  Member(10, 12, 0, 0);
  Open();
  MenuGUIControl* pFirst = Cell(0, 1);
  ASSERT_NE(pFirst, nullptr);
  Page().SetSelectedMember(1);
  Page().SelectMember();
  EXPECT_FALSE(Tree(0)->GetVisible());
  EXPECT_TRUE(Tree(1)->GetVisible());
  Page().SetSelectedMember(2);
  Page().SelectMember();
  for (int s = 0; s < kStudyTreeSlots; ++s) {
    EXPECT_FALSE(Tree(s)->GetVisible()) << s;
    EXPECT_FALSE(Tree(s, true)->GetVisible()) << s;
  }
  Page().SetSelectedMember(0);
  Page().SelectMember();
  EXPECT_EQ(Cell(0, 1), pFirst);
  EXPECT_TRUE(Page().IsTreeBuilt(0, 0));
}



TEST_F(MenuStudyMartialTest, PetEvolvesOnlyWhenAbilityTwoIsRaised) {
  RoleManClass* pPet = Member(23, 5, 0, 5, {}, true);
  Open(true);
  ASSERT_NE(Cell(1, 1, true), nullptr);
  Page().StudyCell(1);
  EXPECT_EQ(pPet->GetManID(), 23) << "5 study points do not pay level 1";
  EXPECT_EQ(pPet->GetRoleData()->Abilities[1].nLevel, 0);
  EXPECT_EQ(Group().GetRoleManPtr(23), pPet);
  EXPECT_NE(Cell(1, 1, true), nullptr);
  EXPECT_TRUE(Page().IsTreeBuilt(1, 1));

  pPet->GetRoleData()->nSkillPoints = 100;
  Page().StudyCell(1);
  EXPECT_EQ(pPet->GetManID(), 24);
  EXPECT_EQ(Group().GetRoleManPtr(24), pPet);
  EXPECT_EQ(Group().GetRoleManPtr(23), nullptr);
  EXPECT_EQ(Cell(1, 1, true), nullptr);
  EXPECT_FALSE(Page().IsTreeBuilt(1, 1));
  for (int s = 0; s < kStudyTreeSlots; ++s) EXPECT_FALSE(Tree(s, true)->GetVisible());
}



// Level 0 hides the now lines; the requirements show 221 when met and 222 when not; at the
// maximum there is no next level, so its values and the requirements are hidden.
TEST_F(MenuStudyMartialTest, HelpShowsNowAndNextLevelsWithTheirRequirements) {
  Member(1, 12, 0, 0, {{101, 2}});
  Open();
  PointAt(0, 3);  // art 2 at level 0: needs role level 10 (met) and art 1 at 3 (unmet)
  EXPECT_EQ(Shown("NowLevel"), 0);
  EXPECT_EQ(Shown("NowCost"), 0);
  EXPECT_EQ(Shown("NextLevel"), 1);
  EXPECT_EQ(Shown("LimitTitle01"), 1);
  EXPECT_EQ(Shown("LimitTitle03"), 0);
  MenuGUIElement* pMet = PageDialog()->GetElement("MartialHelp", MENU_CONTROL_STATIC, "LimitCost01");
  MenuGUIElement* pUnmet = PageDialog()->GetElement("MartialHelp", MENU_CONTROL_STATIC, "LimitCost02");
  ASSERT_NE(pMet, nullptr);
  ASSERT_NE(pUnmet, nullptr);
  EXPECT_EQ(pMet->m_nTextID[0], 221);
  EXPECT_EQ(pUnmet->m_nTextID[0], 222);
  EXPECT_EQ(Shown("NextCost"), 1);
  EXPECT_EQ(Text("MartialHelp", "Title"), g_pMartialArtTableClass->GetMartialArtName(2));
  Frame();
  ReadScreen("study_page_help.png");

  m_Members.clear();
  Group().ResetGroup();
  Page().ResetRoleTree(1);
  Member(1, 12, 0, 0, {{101, 3}});
  Open();
  PointAt(0, 1);
  EXPECT_EQ(Shown("NowLevel"), 1);
  EXPECT_EQ(Text("MartialHelp", "NowLevel"), "Lv3/3");
  EXPECT_EQ(Shown("NowCost"), 1);
  EXPECT_EQ(Shown("NextLevel"), 0);
  EXPECT_EQ(Shown("LimitTitle01"), 0);
  EXPECT_EQ(Shown("NextCost"), 0);
  EXPECT_EQ(Shown("NextCombo"), 0);
}

// Hero 2's tree: ability 11 (effect kind 104 on art 4) at cell 7, art 17 (effect kind 70 on
// ability 11) at cell 8. The panel shows their effect lines for the current and next level.
TEST_F(MenuStudyMartialTest, HelpShowsTheEffectLinesOfBothKinds) {
  Member(2, 12, 0, 0, {{104, 2}, {11, 1}});
  Open();
  PointAt(1, 7);
  EXPECT_EQ(Shown("NowEnhanceTitle"), 1);
  EXPECT_EQ(Shown("NowEnhance_01"), 1);
  EXPECT_EQ(Shown("NowEnhance_02"), 0);
  EXPECT_EQ(Text("MartialHelp", "NowEnhance_01"), Msg(784, ArtName(4)) + "+0") << "art 4 learned: its word 3 (0) as suffix";
  EXPECT_EQ(Shown("NowCost"), 0) << "abilities have no cost";
  PointAt(1, 8);
  EXPECT_EQ(Shown("NowEnhanceTitle"), 0) << "art 17 is at level 0";
  EXPECT_EQ(Shown("NextEnhance_01"), 1);
  EXPECT_EQ(Text("MartialHelp", "NextEnhance_01"), Msg(778, AbilityName(11)) + "+-100") << "ability 11's word 3 is 0";
  EXPECT_EQ(Text("MartialHelp", "NextCost"), "MP 20");
}



// The builders: an ability of kind 104 with only f7 packs its line first; kind 122 without f1
// sets the flag and no line; an art of kind 71 or 70 carries the suffix of its learned ability.
TEST_F(MenuStudyMartialTest, EffectLineBuildersPackLinesAndSuffixes) {
  auto pData = std::make_unique<RoleDataStruct>();
  AbilityLevelStruct record = {};
  record.nEffectKind = 104;
  record.nValue = 30;
  record.nEffectParam[2] = 4;  // only f7: art 4
  int bEffect = 0, nLines = 0;
  char lines[3][kStudyLineSize];
  MenuStudyMartial::GetAbilityEnhanceText(pData.get(), 5, &record, &bEffect, &nLines, lines);
  EXPECT_EQ(bEffect, 1);
  EXPECT_EQ(nLines, 1);
  EXPECT_NE(lines[0][0], 0);
  EXPECT_EQ(lines[1][0], 0);
  EXPECT_EQ(std::string(lines[0]), Msg(784, ArtName(4))) << "art 4 not learned: no suffix";
  pData->MartialArts[3].nLevel = 1;
  MenuStudyMartial::GetAbilityEnhanceText(pData.get(), 5, &record, &bEffect, &nLines, lines);
  EXPECT_EQ(std::string(lines[0]), Msg(784, ArtName(4)) + "+30");

  // Kind 122 with f1 0: the flag set, no line; a kind outside 101..122 sets nothing.
  record = {};
  record.nEffectKind = 122;
  record.nEffectParam[1] = 5;
  MenuStudyMartial::GetAbilityEnhanceText(pData.get(), 5, &record, &bEffect, &nLines, lines);
  EXPECT_EQ(bEffect, 1);
  EXPECT_EQ(lines[0][0], 0);
  record.nEffectKind = 100;
  MenuStudyMartial::GetAbilityEnhanceText(pData.get(), 5, &record, &bEffect, &nLines, lines);
  EXPECT_EQ(bEffect, 0);

  pData = std::make_unique<RoleDataStruct>();
  MartialArtLevelStruct art = {};
  art.nKind = 71;
  art.nKindParam[0] = 2;  // ability 2, master 1 in its records
  MenuStudyMartial::GetMartialArtEnhanceText(pData.get(), &art, &bEffect, &nLines, lines);
  EXPECT_EQ(std::string(lines[0]), Msg(779, AbilityName(2))) << "not learned: no suffix";
  pData->Abilities[1].nLevel = 1;
  MenuStudyMartial::GetMartialArtEnhanceText(pData.get(), &art, &bEffect, &nLines, lines);
  EXPECT_EQ(bEffect, 1);
  EXPECT_EQ(nLines, 1);
  EXPECT_EQ(std::string(lines[0]), Msg(779, AbilityName(2)) + "+1%");
  art.nKind = 70;
  MenuStudyMartial::GetMartialArtEnhanceText(pData.get(), &art, &bEffect, &nLines, lines);
  EXPECT_EQ(std::string(lines[0]), Msg(778, AbilityName(2)) + "+-99");
}

}  // namespace
}  // namespace wq7::test
