// The battle HUD's status panels on a started battle: which role panels show, heads and gauge
// pictures, the formation panel's markers and fills, the count-down, the prompt banners and the
// tip box.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "base/gfx/screen_layer.h"
#include "game/core/data_library.h"
#include "game/data/role_group.h"
#include "game/gui/combat/combat_dialog.h"
#include "platform/datalib/default_message.h"
#include "platform/win32/win_input.h"
#include "tests/game/battle/menu/combat_hud_fixture.h"

namespace wq7::test {
namespace {

class CombatHudTest : public CombatHudFixture {};

TEST_F(CombatHudTest, APartyOfThreeShowsItsThreePanelsOnly) {
  StartParty({1, 2, 3});
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(Panel(i), nullptr);
    EXPECT_EQ(Panel(i)->GetVisible(), i < 3) << "panel " << i + 1;
  }
  EXPECT_STREQ(Menu().GetRolePanel(2)->GetName(), Player(3).pManInfo->Name);
  EXPECT_EQ(Menu().GetRolePanel(2)->GetEntry(), &Player(3));
  EXPECT_EQ(Menu().GetRolePanel(3)->IsActive(), 0);
  Menu().ReleaseCombat();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Panel(i)->GetVisible());
  EXPECT_EQ(Menu().GetRolePanel(0)->IsActive(), 0);
}

TEST_F(CombatHudTest, HeadsShowByManIdWithPetsTwoIdsAFrame) {
  StartParty({3, 25, 27, 22});
  struct Case {
    int nPanel;
    const char* pszShown;
    const char* pszHidden;
    int nFrame;
  } cases[] = {{0, "Head", "PetHead", 3}, {1, "PetHead", "Head", 3}, {2, "PetHead", "Head", 4}, {3, "PetHead", "Head", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nPanel);
    ASSERT_NE(PanelElement(c.nPanel, c.pszShown), nullptr);
    EXPECT_EQ(PanelElement(c.nPanel, c.pszShown)->GetVisible(), 1);
    EXPECT_EQ(PanelElement(c.nPanel, c.pszShown)->m_nFrameShown, c.nFrame);
    EXPECT_EQ(PanelElement(c.nPanel, c.pszHidden)->GetVisible(), 0);
  }
}

TEST_F(CombatHudTest, GaugePictureFramesFollowTheRollingGauge) {
  StartParty({1});
  for (const auto& [gauge, frame] : {std::pair{0, 1}, {5000, 7}, {9999, 12}, {10000, 13}}) {
    Player(1).nGauge = gauge;
    Frames(14);
    EXPECT_EQ(PanelElement(0, "Engery")->m_nFrameShown, frame) << gauge;
  }
}

TEST_F(CombatHudTest, FiguresReadTheRole) {
  StartParty({1, 2});
  Player(1).pRoleData->nHP = 25;
  Player(2).pRoleData->nMaxMP = 0;
  Frames(1);
  EXPECT_STREQ(PanelElement(0, "Hp")->m_szText, "25/100");
  EXPECT_STREQ(PanelElement(1, "Mp")->m_szText, "0/0");
}

TEST_F(CombatHudTest, TheActingRolesPanelIsLockedAndHurtPanelsShake) {
  StartParty({1, 2, 3});
  Menu().m_NowRole = 2;
  Frames(1);
  EXPECT_EQ(Panel(0)->GetLock(), 0);
  EXPECT_EQ(Panel(1)->GetLock(), 1);
  Menu().ShowHurtPanel(3);  // entry 3 is panel index 2
  EXPECT_NE(Panel(2)->GetShakeMode(), 0);
  EXPECT_EQ(Panel(1)->GetShakeMode(), 0);
  Menu().SetMemberDown(0, 0);
  EXPECT_FALSE(Panel(0)->GetEnabled());
  Menu().SetMemberDown(0, 1);
  EXPECT_TRUE(Panel(0)->GetEnabled());
}

TEST_F(CombatHudTest, EnergyBallShowsTheChargeOfStatus46) {
  StartParty({1});
  MenuGUIControl* ball = Gui().FindControl("EnergyBall", MENU_CONTROL_STATIC);
  ASSERT_NE(ball, nullptr);
  Frames(1);
  EXPECT_FALSE(ball->GetVisible());
  Field(46).nValue = 35;
  Frames(1);
  EXPECT_TRUE(ball->GetVisible());
  EXPECT_STREQ(ball->GetElement("Count")->m_szText, "35/100");
}

// ---- Formation panel ----

TEST_F(CombatHudTest, FormationFillsEmptyFromTheTopAndHideAtNoHp) {
  StartParty({1, 2});
  CCombatDialog& d = Menu().m_StatusDialog;
  CGUIControl* frame = d.GetControl(17 + 1);
  CGUIControl* fill = d.GetControl(32 + 1);
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->GetVisible());
  struct Case {
    int nHP;
    RECT rc;
    int w, h, x, y;
  } cases[] = {
      {10, {39, 120, 56, 124}, 17, 3, 105, 56},   // 20 per cent at least
      {100, {39, 106, 56, 124}, 17, 18, 105, 41},
      {50, {39, 115, 56, 124}, 17, 9, 105, 50},
  };
  for (const Case& c : cases) {
    Player(1).pRoleData->nHP = c.nHP;
    Frames(1);
    SCOPED_TRACE(c.nHP);
    const RECT& rc = fill->GetElement(0)->rcTexture;
    EXPECT_EQ(rc.left, c.rc.left);
    EXPECT_EQ(rc.top, c.rc.top);
    EXPECT_EQ(rc.right, c.rc.right);
    EXPECT_EQ(rc.bottom, c.rc.bottom);
    EXPECT_EQ(fill->m_width, c.w);
    EXPECT_EQ(fill->m_height, c.h);
    EXPECT_EQ(fill->m_x, c.x);
    EXPECT_EQ(fill->m_y, c.y);
  }
  Player(1).pRoleData->nHP = 0;
  Frames(1);
  EXPECT_FALSE(frame->GetVisible());
  EXPECT_FALSE(fill->GetVisible());
  EXPECT_TRUE(d.GetControl(32 + 2)->GetVisible());
}

TEST_F(CombatHudTest, MarkersOfOccupiedSlotsOnlyAndMadeWhenMissing) {
  StartParty({1, 2});
  CCombatDialog& d = Menu().m_StatusDialog;
  EXPECT_EQ(d.GetControl(17 + 8), nullptr);  // slots 7..9 are made when a player stands there
  EXPECT_FALSE(d.GetControl(17 + 3)->GetVisible());
  // The battle's statics draw in every state: a hidden marker must draw clear, a shown one white.
  for (int id : {17 + 3, 32 + 3, 62 + 2, 77 + 2}) {
    const CGUIBlendColor& colour = d.GetControl(id)->GetElement(0)->TextureColor;
    EXPECT_EQ(colour.States[GUI_STATE_HIDDEN] >> 24, 0u) << id;
    EXPECT_EQ(colour.States[GUI_STATE_NORMAL], 0xFFFFFFFFu) << id;
  }
  m_Roster.GetPlayerTeam()->nPosition[1] = 8;
  Menu().RefreshFormation();
  ASSERT_NE(d.GetControl(17 + 8), nullptr);
  EXPECT_TRUE(d.GetControl(17 + 8)->GetVisible());
  EXPECT_TRUE(d.GetControl(32 + 8)->GetVisible());
  EXPECT_FALSE(d.GetControl(17 + 2)->GetVisible());
  EXPECT_TRUE(d.GetControl(62 + 1)->GetVisible());  // the enemy on slot 1
  EXPECT_FALSE(d.GetControl(62 + 2)->GetVisible());
}

// ---- Drawn boxes ----

TEST_F(CombatHudTest, TipBoxWidthFollowsItsTextAndSlidesIn) {
  m_ExtraDefaultData = "MESSAGE 3 1234567\n";
  StartParty({1});
  CDefaultMessage messages;
  g_pDefaultMessage = &messages;
  CombatInfoStruct& info = *m_Combat->GetCombatInfo();
  info.bCountDown2 = 3;  // the tip's message, 7 bytes
  info.nCountDown2 = 50;
  std::vector<int> lefts;
  for (int i = 0; i < 4; ++i) {
    m_Pictures.drawn.clear();
    Menu().ShowTipBox(0, 0);
    const auto boxes = m_Pictures.Named("UI\\Combat\\TipBase");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].fScaleX * 256.0f, 140.0f);
    lefts.push_back(boxes[0].rc.left);
  }
  EXPECT_EQ(lefts, (std::vector<int>{-100, -50, -33, -25}));
  // The tip ends: the box slides out 10 pixels more each frame.
  info.nCountDown2 = 0;
  lefts.clear();
  for (int i = 0; i < 3; ++i) {
    m_Pictures.drawn.clear();
    Menu().ShowTipBox(0, 0);
    lefts.push_back(m_Pictures.Named("UI\\Combat\\TipBase").at(0).rc.left);
  }
  EXPECT_EQ(lefts, (std::vector<int>{-10, -20, -30}));
  EXPECT_EQ(info.bCountDown2, 0);
  g_pDefaultMessage = nullptr;
}

TEST_F(CombatHudTest, CountdownDrawsItsBaseCentredOnTheScreen) {
  StartParty({1});
  CombatInfoStruct& info = *m_Combat->GetCombatInfo();
  Menu().ShowCountdown();
  EXPECT_TRUE(m_Pictures.Named("UI\\Combat\\CountdownBase").empty());
  info.bCountDown = 1, info.nCountDown = 61;
  Menu().ShowCountdown();
  const auto base = m_Pictures.Named("UI\\Combat\\CountdownBase");
  ASSERT_EQ(base.size(), 1u);
  const int w = GetScreenWidth();
  EXPECT_EQ(base[0].rc.left, w / 2 - 59);
  EXPECT_EQ(base[0].rc.right, w / 2 + 59);
  EXPECT_EQ(base[0].rc.top, 17);
  EXPECT_EQ(base[0].rc.bottom, 49);
}

TEST_F(CombatHudTest, CountdownTextIsMinutesAndSecondsTwoDigitsEach) {
  const std::pair<int, const char*> cases[] = {{61, "01:01"}, {3599, "59:59"}, {125, "02:05"}, {0, "00:00"}, {600, "10:00"}};
  for (const auto& [seconds, text] : cases) {
    char sz[kCombatCountdownTextSize];
    CombatCountdownText(seconds, sz);
    EXPECT_STREQ(sz, text) << seconds;
  }
}

// The HUD's places follow menu panel 0's stored size, right and bottom anchored; a size below
// the 1024 x 768 they are measured on counts as that size, as it would push them off the screen.
TEST_F(CombatHudTest, PanelZeroBelowTheHomeSizeCountsAsTheHomeSize) {
  struct Case {
    int x0, y0, x, y;
  } cases[] = {{1024, 768, 1024, 768}, {800, 600, 1024, 768}, {1280, 960, 1280, 960}, {900, 1000, 1024, 1000}};
  for (const Case& c : cases) {
    m_Pictures.nPanelZeroX = c.x0, m_Pictures.nPanelZeroY = c.y0;
    int x = 0, y = 0;
    CombatHudPanelZero(&x, &y);
    EXPECT_EQ(x, c.x) << c.x0 << " x " << c.y0;
    EXPECT_EQ(y, c.y) << c.x0 << " x " << c.y0;
  }
}

// With the sample's panel 0 (800 x 600) the formation map stands inside the right edge and the
// hot-key bar's mouse band where its icons are.
TEST_F(CombatHudTest, WithASmallPanelZeroTheFormationMapAndKeyBandStayOnTheScreen) {
  m_Pictures.nPanelZeroX = 800, m_Pictures.nPanelZeroY = 600;
  StartParty({1});
  const int w = GetScreenWidth(), h = GetScreenHeight();
  POINT at{};
  Menu().m_StatusDialog.GetLocation(at);
  EXPECT_EQ(at.x, 837 + w - 1024);
  EXPECT_EQ(at.y, 25);
  EXPECT_LE(at.x + 182, w);
  // The band of the keys: one row above it picks nothing, its top row picks key 1.
  HotKeyStruct* hot = Menu().m_pRoleManGroup->GetHotKeyData(1);
  ASSERT_NE(hot, nullptr);
  hot->nSlot[0] = 1;
  Menu().m_NowRole = 1, Menu().m_NowSide = 0;
  Player(1).nState = 1;
  Menu().ShowHotKeys(1, 0);
  const int top = h - 768 + 641;
  int clicked = 0;
  SetCursorPos(181 + 5, top - 1);
  Menu().PickHotKeyByMouse(&clicked);
  EXPECT_EQ(Menu().m_HotKeyNow, 0);
  SetCursorPos(181 + 5, top);
  Menu().PickHotKeyByMouse(&clicked);
  EXPECT_EQ(Menu().m_HotKeyNow, 1);
  *hot = HotKeyStruct{};
}

// Two prompts aged 0 and 50, 30 ticks a frame: the older retires on the second frame, the
// younger on the fourth, and then the count falls to 0. An inactive entry is never drawn.
TEST_F(CombatHudTest, PromptsAgeByTheFrameTicksAndRetireAt100) {
  StartParty({1});
  m_Combat->GetCombatInfo()->nTicksThisFrame = 30;
  struct Entry {
    int bShow, nAge;
  } entries[3] = {{1, 0}, {0, 0}, {1, 50}};
  for (int i = 0; i < 3; ++i) {
    CombatMessage* m = m_Combat->GetCombatMessage(i);
    *m = CombatMessage{};
    m->bShow = entries[i].bShow, m->nShowTime = entries[i].nAge;
    std::snprintf(m->szText, sizeof m->szText, "prompt %d", i);
  }
  m_Combat->SetMessageCount(3);
  const int w = GetScreenWidth();
  const size_t drawn[5] = {2, 1, 1, 0, 0};
  for (int frame = 0; frame < 5; ++frame) {
    m_Pictures.drawn.clear();
    Menu().ShowPrompts();
    const auto banners = m_Pictures.Named("UI\\Combat\\PromptBase");
    EXPECT_EQ(banners.size(), drawn[frame]) << "frame " << frame;
    for (const auto& b : banners) {
      EXPECT_EQ(b.rc.left, 0);
      EXPECT_EQ(b.rc.top, 0);
      EXPECT_EQ(b.rc.right, w);
      EXPECT_EQ(b.rc.bottom, 64);
    }
    EXPECT_EQ(m_Combat->GetMessageCount(), frame < 3 ? 3 : 0) << "frame " << frame;
  }
  EXPECT_EQ(m_Combat->GetCombatMessage(0)->nShowTime, 120);
  EXPECT_EQ(m_Combat->GetCombatMessage(1)->nShowTime, 0);
  EXPECT_EQ(m_Combat->GetCombatMessage(2)->nShowTime, 110);
}

}  // namespace
}  // namespace wq7::test
