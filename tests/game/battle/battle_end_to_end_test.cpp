// Whole battles in the started game (sample set, map 2). The developer's shortcut starts the
// encounter zone's battle and the developer's victory key wins it; the end pages run with the
// input a player gives (the pose wait, the victory window with the sample enemies' rewards, a
// level-up page) and the field comes back with the rewards paid. The sure zone along the west
// wall is entered by walking, with six fighters: won by auto battle (then saved, spoiled and
// loaded), fled, and lost at HP 1 against enemies at 9999; won by chosen actions, with the
// command panel, a lost-HP number over the struck enemy, the victory window and the level-up page
// against references and the end pages' sounds. WQ7_SAVE_FRAMES_DIR=<folder> saves the frames;
// WQ7_UPDATE_REFERENCES=1 rewrites the references (look at them before checking them in).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/man_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/screens/save_file.h"
#include "base/sound/qk_sound.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/battle/martial_art_queue_probe.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

class BattleEndToEndTest : public GameFixture {
 protected:
  BattleEndToEndTest() {
    CombatClass::ResetRunState();
    CCombatMenu::ResetRunState();
    CFloatingNum::ResetLayoutState();  // the numbers' pacing starts afresh in each test
    SetTestClock(500000);
    FixRandomSeed(kBattleEndToEndSeed);
  }
  ~BattleEndToEndTest() override {
    g_DebugFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }
  static constexpr DWORD kBattleEndToEndSeed = 7;
  // The map's encounter zone (its area 2: a wolf, a snake and a wolf).
  static constexpr int kBattleEndToEndZone = 2;

  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static int Page() { return g_pCombat->GetCombatInfo()->nMenuStep; }
  static void Press(WPARAM vk) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, vk, 0);
    PostMessageA(g_hMainWnd, WM_KEYUP, vk, 0);
  }
  // The part of the frame (x, y, width, height in 1024 x 768 units) matches the reference.
  static void ExpectCropMatches(const char* pngName, const char* reference, int x, int y, int w, int h) {
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen(pngName, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    const UINT cx = x * width / 1024, cy = y * height / 768, cw = w * width / 1024, ch = h * height / 768;
    std::vector<DWORD> crop;
    for (UINT row = cy; row < cy + ch; ++row)
      for (UINT col = cx; col < cx + cw; ++col) crop.push_back(frame[row * width + col] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, reference, std::filesystem::current_path(), cw, ch);
  }
  // Frames until the condition holds (at most n); whether it held.
  template <class Fn>
  static bool FramesUntil(Fn done, int n = 600) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
};

TEST_F(BattleEndToEndTest, AWonZoneBattlePaysItsRewardsThroughTheWindowsAndReturnsToTheField) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  ASSERT_EQ(g_GameState.GameMode, 2);
  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  // The first hero stands 5 experience short of the next level.
  RoleDataStruct& hero = *Group().GetRoleManPtr(1)->GetRoleData();
  hero.nExperience = hero.nNextLevelExp - 5;
  const int nLevel = hero.nLevel;
  const int nMoney = Group().GetPlayerMoney();

  g_pPeople->StartDebugBattle(kBattleEndToEndZone, 0, 0);
  ASSERT_EQ(g_GameState.GameMode, 30);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  ASSERT_TRUE(FramesUntil([] { return g_pCombat->GetCameraControl()->GetMoveCommand()->nKind == 0; }));
  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);
  int nEnemyMoney = 0, nEnemyExp = 0;
  for (int n = 1; n <= enemies.nCount; ++n)
    nEnemyMoney += enemies.Spoils[n - 1].nMoney, nEnemyExp += enemies.Spoils[n - 1].nExperience;
  EXPECT_EQ(nEnemyMoney, 25) << "wolf 10, snake 5, wolf 10";
  EXPECT_EQ(nEnemyExp, 58) << "wolf 20, snake 18, wolf 20";

  // The developer's victory.
  g_DebugFlags = kDebugDeveloper;
  PostMessageA(g_hMainWnd, WM_CHAR, 'v', 0);
  ASSERT_TRUE(FramesUntil([] { return Page() == 18; }, 60));
  g_DebugFlags = 0;
  EXPECT_EQ(g_GameState.GameMode, 31) << "the pose waits";
  // The close-up's camera move holds the menu; Enter ends the pose once the menu runs again.
  ASSERT_TRUE(FramesUntil(
      [] {
        Press(VK_RETURN);
        return Page() == 8;
      },
      400));
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  ASSERT_TRUE(FramesUntil([&] { return victory.GetState() == 3; }));
  EXPECT_EQ(victory.GetMoney(), nEnemyMoney);
  EXPECT_GT(victory.GetExperience(), 0);
  const int nShare = victory.GetShare(1);
  EXPECT_GE(nShare, 5) << "enough for the first hero's level";
  // The window's list, money and first role panel.
  ExpectCropMatches("battle_end_victory.png", WQ7_BATTLE_REFERENCE_DIR "/battle_end_victory.png", 112, 84, 800, 600);

  Press(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == 10; }, 10)) << "a level-up page follows";
  CCombatUpLv& up = *g_pCombatMenu->GetUpLevelWindow();
  ASSERT_TRUE(FramesUntil([&] { return up.GetState() == kUpLvWaitClose; }));
  EXPECT_EQ(up.GetRoleID(), 1);
  EXPECT_EQ(hero.nLevel, nLevel + 1);
  EXPECT_EQ(hero.nHP, hero.nMaxHP) << "a level-up refills HP";
  ExpectCropMatches("battle_end_level_up.png", WQ7_BATTLE_REFERENCE_DIR "/battle_end_level_up.png", 262, 150, 500,
                    430);

  // Esc on the attribute buttons closes the page; the points stay for the menus.
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (Page() == 10 && up.GetState() == kUpLvWaitClose) Press(VK_ESCAPE);
        return g_GameState.GameMode != 31;
      },
      400));
  EXPECT_EQ(g_GameState.GameMode, 32);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(Group().GetPlayerMoney(), nMoney + nEnemyMoney);
  EXPECT_EQ(hero.nLevel, nLevel + 1);
  for (int id = 1; id <= 100; ++id)
    if (RoleManClass* r = Group().GetRoleMan(id, true); r && r->CheckInTeam(1))
      EXPECT_GE(r->GetRoleData()->nHP, 1) << id;
}

// ---- The sure zone of map 2, entered by walking, with six fighters ----

// A new game on map 2 whose party has six fighters (heroes 1 and 2, fighters 3..6), and the
// walk that wakes the sure zone along the west wall and meets its three enemies.
class BattleEndToEndZone : public BattleEndToEndTest {
 protected:
  static constexpr int kZoneFlag = 3900;
  static constexpr int kZoneArea = 4;
  static constexpr int kZoneEnemies[3] = {6, 7, 8};

  void StartWithSixFighters() {
    ASSERT_EQ(StartGame("MAP=2 /w"), 1);
    ASSERT_EQ(g_GameState.GameMode, 2);
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
    // Five roles fight (the party's most) with the first pet; fighter 6 waits in reserve.
    for (int id = 2; id <= 6; ++id) ASSERT_EQ(Group().JoinRoleMan(id, 0), 1) << id;
    ASSERT_EQ(Group().JoinPetMan(21, 0), 1);
  }
  static ManClass& Lead() { return *Group().GetRoleManPtr(g_pRoleManGroupControl->GetNowRoleIndex()); }
  // Holds the arrow key until the lead stops moving or the field gives way to a battle.
  static void Walk(int vk, int nFrames) {
    ScriptKey(vk, true);
    int x = -1, y = -1;
    for (int i = 0; i < nFrames && g_GameState.GameMode == 2; ++i) {
      int nx = 0, ny = 0;
      Frame();
      Lead().GetPosition(&nx, &ny);
      if (nx == x && ny == y) break;
      x = nx, y = ny;
    }
    ScriptKey(vk, false);
  }
  // West to the wall, then south along it into the zone's strip: the battle starts.
  void WalkIntoTheZone() {
    ASSERT_EQ(g_pGameEvent->GetEventFlag(kZoneFlag), 0);
    Walk(VK_LEFT, 30);
    ASSERT_EQ(g_GameState.GameMode, 2) << "no battle before the zone wakes";
    Walk(VK_DOWN, 60);
    EXPECT_EQ(g_pGameEvent->GetEventFlag(kZoneFlag), 1);
    ASSERT_EQ(g_GameState.GameMode, 30);
    EXPECT_EQ(g_pPeople->m_iFightArea, kZoneArea);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 31; }, 5));
    ASSERT_TRUE(FramesUntil([] { return g_pCombat->GetCameraControl()->GetMoveCommand()->nKind == 0; }));
  }
  // Keys as a player types them: the down and the up in separate frames.
  static void Key(WPARAM vk) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, vk, 0);
    Frame();
    PostMessageA(g_hMainWnd, WM_KEYUP, vk, 0);
    Frame();
  }
  static void Char(char ch) {
    PostMessageA(g_hMainWnd, WM_CHAR, static_cast<WPARAM>(ch), 0);
    Frame();
  }
  static bool CommandPageUp() { return Page() == kPageCommand && g_pCombatMenu->GetNowRole() != 0; }
  // Confirms the victory pose until the victory window counts its rewards in; false when it
  // never does.
  bool ConfirmUntilRewardsCount(const CCombatVictory& victory) {
    return FramesUntil(
        [&] {
          Press(VK_RETURN);
          return victory.GetState() >= 3;
        },
        600);
  }
  // Confirms every end page (pose wait, victory window, level-up pages, spoils) until the
  // battle's mode ends; the mode after it.
  static int ConfirmEndPages(int nFrames = 1500) {
    for (int i = 0; i < nFrames && g_GameState.GameMode == 31; ++i) {
      PostMessageA(g_hMainWnd, (i & 1) ? WM_KEYUP : WM_KEYDOWN, VK_RETURN, 0);
      Frame();
    }
    return g_GameState.GameMode;
  }

  // The fighter (side 0 players, 1 enemies; entry from 1) standing nearest to the point on the
  // ground; false when none stands.
  static bool NearestFighter(const float* pAt, int* pSide, int* pEntry) {
    float fBest = 1e30f;
    for (int side = 0; side < 2; ++side) {
      const int nCount = side ? g_pCombat->GetEnemyTeam()->nCount : g_pCombat->GetPlayerTeam()->nCount;
      for (int n = 1; n <= nCount; ++n) {
        const FightManStruct& m = side ? g_pCombat->GetEnemyTeam()->Man[n - 1] : g_pCombat->GetPlayerTeam()->Man[n - 1];
        CombatCharacter* c = g_pCombat->GetCharacterControl()->GetCharacter(m.nCharacter);
        if (!c) continue;
        CVector3 p;
        c->GetNowPosition(&p);
        const float d = std::hypot(p.x - pAt[0], p.y - pAt[1]);
        if (d < fBest) fBest = d, *pSide = side, *pEntry = n;
      }
    }
    return fBest < 1e30f;
  }
  // A lost-HP number (kind 0) shown on the screen whose nearest fighter is on the side: its slot
  // (the fighter's entry in *pEntry), or null. A number still waiting for its turn is not shown.
  static const FloatingNumSlot* LostHpNumberOver(int nSide, int* pEntry) {
    const FloatingNumSlot* pool = g_pFloatingNum->GetPool(0);
    for (int i = 0; i < CFloatingNum::GetPoolSize(0); ++i) {
      int side = -1;
      const FloatingNumSlot& n = pool[i];
      if (n.bBusy && n.fDelay == 0 && n.nValue > 0 && NearestFighter(n.fPosition, &side, pEntry) && side == nSide)
        return &n;
    }
    return nullptr;
  }
  // The ids of the end pages' sounds (victory, level-up, spoil) played from the n-th sample on.
  static std::vector<int> EndPageSoundsFrom(int n) {
    std::vector<int> ids;
    for (; n < GetPlayedSoundCount(); ++n)
      if (const int id = GetPlayedSoundId(n); id == 921 || id == 964 || id == 910) ids.push_back(id);
    return ids;
  }

  struct PartyState {
    int nMoney = 0;
    std::vector<int> exp, level;
    int bag[16] = {};
  };
  static PartyState Snapshot() {
    PartyState s;
    s.nMoney = Group().GetPlayerMoney();
    for (int id = 1; id <= 6; ++id) {
      const RoleDataStruct& d = *Group().GetRoleManPtr(id)->GetRoleData();
      s.exp.push_back(d.nExperience);
      s.level.push_back(d.nLevel);
    }
    for (int item = 1; item < 16; ++item) s.bag[item] = ItemBagGetItemCount(Group().GetPlayerGroupItem(), item);
    return s;
  }
};

class BattleEndToEndZoneTest : public BattleEndToEndZone {};
// One suite per ending, so that CTest runs them side by side.
class BattleEndToEndWonTest : public BattleEndToEndZone {};
class BattleEndToEndFledTest : public BattleEndToEndZone {};
class BattleEndToEndLostTest : public BattleEndToEndZone {};

// The zone's three: one of each enemy kind (bandit, wolf, snake), each with its sure drop.
TEST_F(BattleEndToEndZoneTest, WalkingIntoTheZoneMeetsOneEnemyOfEachKindAndSixFighters) {
  StartWithSixFighters();
  WalkIntoTheZone();
  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);
  const int kinds[3] = {24, 25, 26};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(enemies.Man[n].pManInfo->ManID, kZoneEnemies[n]) << n;
    EXPECT_EQ(enemies.Man[n].pRoleData->nFighterHeader[1], kinds[n]) << n;
  }
  EXPECT_EQ(g_pCombat->GetPlayerTeam()->nCount, 6) << "six fight";
  // Every combatant plays its actions on the battle's own fighter model, not on another list
  // reader's entry.
  const CombatCharacterControl& characters = *g_pCombat->GetCharacterControl();
  int nCharacters = 0;
  for (int c = 0; c < characters.GetCharacterCount(); ++c) {
    if (!characters.GetCharacter(c)) continue;
    const CombatCharacter& character = *characters.GetCharacter(c);
    ++nCharacters;
    ASSERT_GT(character.GetActionCount(), 0) << c;
    for (int a = 0; a < character.GetActionCount(); ++a) {
      const char* pszModel = g_pCombatControl->GetManCombineName(character.GetActionRecord(a)->nModel);
      ASSERT_NE(pszModel, nullptr) << c << " action " << a;
      EXPECT_STREQ(pszModel, "Char\\Fighter.BWC") << c << " action " << a;
    }
  }
  EXPECT_EQ(nCharacters, 9) << "six fighters and three enemies";
}

// Auto battle wins; the window pays what the sample tables give; the field, its music and a
// save that brings the paid rewards back after they were spoiled.
TEST_F(BattleEndToEndWonTest, AutoBattleWinsAndASaveAfterItKeepsTheRewards) {
  StartWithSixFighters();
  PlayMusicTrack(2, -1, 1);
  const int nFieldMusic = g_GameState.CurrentMusic;
  const PartyState before = Snapshot();
  WalkIntoTheZone();
  ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
  Char('u');
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuWord, 1) << "auto battle on";
  ASSERT_TRUE(FramesUntil([] { return Page() == 18 || g_GameState.GameMode != 31; }, 3000));
  ASSERT_EQ(Page(), 18) << "won: the pose";
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  ASSERT_TRUE(ConfirmUntilRewardsCount(victory));
  EXPECT_EQ(victory.GetMoney(), 12 + 8 + 6);
  ASSERT_EQ(ConfirmEndPages(), 32);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_GameState.CurrentMusic, nFieldMusic);
  EXPECT_EQ(g_GameState.MusicPlaying, 1);

  const PartyState after = Snapshot();
  EXPECT_EQ(after.nMoney, before.nMoney + 26);
  for (int id = 1; id <= 6; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(after.level[id - 1], 2) << "90 experience: one level";
    EXPECT_GE(Group().GetRoleManPtr(id)->GetRoleData()->nHP, 1);
  }
  // The sure drops: iron ore, herb leaf, jade.
  for (int item : {3, 7, 6}) EXPECT_EQ(after.bag[item], before.bag[item] + 1) << item;

  // Saved, spoiled, loaded: the battle's changes come back.
  constexpr char kSave[] = "Save\\ZV\\BattleEndToEnd.sav";
  ASSERT_EQ(SaveGameFile(kSave, kSaveFileIdText, nullptr), 1);
  Group().GetPlayerMoney() = 0;
  for (int id = 1; id <= 6; ++id) {
    RoleDataStruct& d = *Group().GetRoleManPtr(id)->GetRoleData();
    d.nExperience = 0, d.nLevel = 1, d.nHP = 0;
  }
  ItemBagClear(Group().GetPlayerGroupItem());
  g_pPeople->ClearFieldSession();
  g_pGameEvent->ClearAllEventFlags();
  ASSERT_EQ(LoadGameFile(kSave), 1);
  const PartyState loaded = Snapshot();
  EXPECT_EQ(loaded.nMoney, after.nMoney);
  EXPECT_EQ(loaded.exp, after.exp);
  EXPECT_EQ(loaded.level, after.level);
  for (int item = 1; item < 16; ++item) EXPECT_EQ(loaded.bag[item], after.bag[item]) << item;
  for (int id = 1; id <= 6; ++id) EXPECT_GE(Group().GetRoleManPtr(id)->GetRoleData()->nHP, 1) << id;
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kZoneFlag), 1) << "the zone stays awake";
}

// Chosen actions: A, Enter (an attack on the enemy under the cursor); F, Enter (the first art of
// the first ready role whose list starts with a usable one); I, Enter, Enter (the first item, the
// salve, on a player); a defend record queued for the lead (the menu has no defend command); then
// R repeats each role's last command until the battle is won. Each choice shows in what it costs:
// the enemies' HP, the role's MP, the bag. The command panel, a lost-HP number over the struck
// enemy, the victory window and the level-up page match references; the end pages play the
// victory, level-up and spoil sounds.
TEST_F(BattleEndToEndWonTest, ChosenActionsAndRepeatsWinTheBattle) {
  StartWithSixFighters();
  g_GameState.SoundVolume = 100;  // the effects sound
  // Three pieces on the first hero that spoil for sure (the sample items never do): the end
  // pages show each at a confirm with its sound.
  RoleDataStruct& hero = *Group().GetRoleManPtr(1)->GetRoleData();
  for (int s = 0; s < 3; ++s) {
    const int nItem = 3 + s;
    ASSERT_NE(::ItemRecord(nItem), nullptr);
    const_cast<ItemDataStruct*>(::ItemRecord(nItem))->nWeaponWord = 100;
    hero.Equipment[s] = ItemStackStruct{};
    hero.Equipment[s].nItemId = nItem, hero.Equipment[s].nCount = 1;
  }
  WalkIntoTheZone();
  PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  auto enemyHp = [&] {
    int hp = 0;
    for (int n = 0; n < enemies.nCount; ++n) hp += enemies.Man[n].pRoleData->nHP;
    return hp;
  };
  const int nEnemyHp = enemyHp();
  std::vector<int> hpBefore;
  for (int n = 0; n < enemies.nCount; ++n) hpBefore.push_back(enemies.Man[n].pRoleData->nHP);

  ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
  // The command panel over the role panels; its background blends in over a few frames.
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_TRUE(CommandPageUp());
  ExpectCropMatches("battle_e2e_panel.png", WQ7_BATTLE_REFERENCE_DIR "/battle_e2e_panel.png", 0, 500, 1024, 268);
  const int nAttacker = g_pCombatMenu->GetNowRole();
  Char('a');
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30)) << "an attack asks for its target";
  Key(VK_RETURN);
  EXPECT_EQ(players.Man[nAttacker - 1].nLastCommand, kCombatCodeAttack);
  EXPECT_LT(players.Man[nAttacker - 1].nGauge, kFightGaugeFull) << "the attack took the gauge";

  // The art: the first ready role whose list starts with a usable art takes it (an art outside
  // battle use is not listed, so Martial may open an empty list); the others go back and attack.
  int nArtRole = 0, nMP = 0;
  for (int nTries = 0; nTries < 8 && !nArtRole; ++nTries) {
    ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
    const int nRole = g_pCombatMenu->GetNowRole();
    Char('f');
    ASSERT_TRUE(FramesUntil([] { return Page() == kPageMartial; }, 30)) << "the art list";
    const CombatMenuList& list = g_pCombatMenu->GetMartialArtList();
    if (list.Count > 0 && list.Usable[0]) {
      nArtRole = nRole;
      break;
    }
    Key(VK_ESCAPE);
    ASSERT_TRUE(FramesUntil(CommandPageUp, 30));
    Char('a');
    ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30));
    Key(VK_RETURN);
  }
  ASSERT_NE(nArtRole, 0) << "a ready role whose list starts with a usable art";
  nMP = players.Man[nArtRole - 1].pRoleData->nMP;
  Key(VK_DOWN);  // a list opened again swallows its first Enter until an arrow key
  Key(VK_UP);
  Key(VK_RETURN);
  // An art on a whole side or on its user starts without a target choice.
  if (FramesUntil([] { return Page() == kPageTarget; }, 30)) Key(VK_RETURN);
  EXPECT_TRUE(FramesUntil([&] { return players.Man[nArtRole - 1].pRoleData->nMP < nMP; }, 300)) << "the art's MP";

  ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
  const int nSalves = ItemBagGetItemCount(Group().GetPlayerGroupItem(), 1);
  Char('i');
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageItem; }, 30)) << "the item list";
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30)) << "the salve asks for its target";
  Key(VK_RETURN);
  EXPECT_TRUE(FramesUntil([&] { return ItemBagGetItemCount(Group().GetPlayerGroupItem(), 1) == nSalves - 1; }, 300))
      << "a salve used";

  EXPECT_GE(QueueMemberAction(*g_pCombat->GetMartialArtControl(), 0, 1), 0) << "the lead's defend record";

  // A role that has not acted yet has nothing to repeat: it attacks first.
  // A repeat the role cannot pay for does nothing: after ten frames on one panel it attacks.
  // The first lost-HP number over an enemy on the way is shot: the enemy it rises over lost HP.
  int nFrame = 0, nOnPanel = 0;
  int nSoundsBeforeFrame = 0, nSoundsNow = GetPlayedSoundCount();
  int nStruck = 0, nStruckHp = 0, nLost = 0, nShotIn = 0;
  ASSERT_TRUE(FramesUntil(
      [&] {
        nSoundsBeforeFrame = nSoundsNow;
        nSoundsNow = GetPlayedSoundCount();
        if (const FloatingNumSlot* pNumber = nStruck ? nullptr : LostHpNumberOver(1, &nStruck)) {
          nLost = pNumber->nValue;
          nStruckHp = enemies.Man[nStruck - 1].pRoleData->nHP;
          nShotIn = 4;  // shot once it has risen a little above the head
        } else if (nShotIn > 0 && --nShotIn == 0) {
          ExpectCropMatches("battle_e2e_lost_hp.png", WQ7_BATTLE_REFERENCE_DIR "/battle_e2e_lost_hp.png", 0, 120, 1024,
                            480);
        }
        ++nFrame;
        if (CommandPageUp()) {
          const int nLast = players.Man[g_pCombatMenu->GetNowRole() - 1].nLastCommand;
          PostMessageA(g_hMainWnd, WM_CHAR, nLast && ++nOnPanel % 20 < 10 ? 'r' : 'a', 0);
        } else if (Page() == kPageTarget && nFrame % 2) {
          PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
        } else if (Page() == kPageTarget) {
          PostMessageA(g_hMainWnd, WM_KEYUP, VK_RETURN, 0);
        }
        if (!CommandPageUp()) nOnPanel = 0;
        return Page() == 18 || g_GameState.GameMode != 31;
      },
      3000));
  ASSERT_EQ(Page(), 18) << "won";
  EXPECT_LT(enemyHp(), nEnemyHp);
  ASSERT_NE(nStruck, 0) << "a number rose over an enemy";
  EXPECT_EQ(nShotIn, 0) << "and was shot";
  EXPECT_GT(nLost, 0);
  EXPECT_LT(nStruckHp, hpBefore[nStruck - 1]) << "the enemy under the number lost HP in the battle";
  // The frame that won played the victory sound.
  const int nEndSounds = nSoundsBeforeFrame;
  EXPECT_EQ(EndPageSoundsFrom(nEndSounds), std::vector<int>{921});

  // The pose ends at a confirm; the victory window counts its rewards in.
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  ASSERT_TRUE(ConfirmUntilRewardsCount(victory));
  EXPECT_EQ(victory.GetMoney(), 12 + 8 + 6);
  ExpectCropMatches("battle_e2e_victory.png", WQ7_BATTLE_REFERENCE_DIR "/battle_e2e_victory.png", 112, 84, 800, 600);
  // Every fighter rose a level: the level-up page follows with its sound.
  Press(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == 10; }, 10)) << "a level-up page follows";
  CCombatUpLv& up = *g_pCombatMenu->GetUpLevelWindow();
  ASSERT_TRUE(FramesUntil([&] { return up.GetState() == kUpLvWaitClose; }));
  ExpectCropMatches("battle_e2e_level_up.png", WQ7_BATTLE_REFERENCE_DIR "/battle_e2e_level_up.png", 262, 150, 500,
                    430);
  EXPECT_EQ(EndPageSoundsFrom(nEndSounds), (std::vector<int>{921, 964}));
  ASSERT_EQ(ConfirmEndPages(), 32);
  // One spoil sound for each of the three spoiled pieces.
  EXPECT_EQ(EndPageSoundsFrom(nEndSounds), (std::vector<int>{921, 964, 910, 910, 910}));
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
}

// S until a draw lets the escape succeed: back on the field with nothing paid.
TEST_F(BattleEndToEndFledTest, AnEscapeThatSucceedsReturnsToTheFieldWithNothingPaid) {
  StartWithSixFighters();
  const PartyState before = Snapshot();
  WalkIntoTheZone();
  // An escape may fail on its draw: each ready role tries again until one gets away.
  int nTries = 0;
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (CommandPageUp()) PostMessageA(g_hMainWnd, WM_CHAR, 's', 0), ++nTries;
        return g_GameState.GameMode != 31;
      },
      1500));
  EXPECT_GE(nTries, 1);
  EXPECT_EQ(g_GameState.GameMode, 32);
  EXPECT_EQ(g_pCombatMenu->GetVictoryWindow()->GetState(), 0) << "no victory window";
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  const PartyState after = Snapshot();
  EXPECT_EQ(after.nMoney, before.nMoney);
  EXPECT_EQ(after.exp, before.exp);
  EXPECT_EQ(after.level, before.level);
  for (int item = 1; item < 16; ++item) EXPECT_EQ(after.bag[item], before.bag[item]) << item;
}

// A party at HP 1 against enemies at 9999 in auto battle loses: the game-over mode.
TEST_F(BattleEndToEndLostTest, APartyAtOneHpAgainstEnemiesAt9999LosesToGameOver) {
  StartWithSixFighters();
  WalkIntoTheZone();
  PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  for (int n = 0; n < players.nCount; ++n) players.Man[n].pRoleData->nHP = 1;
  EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  for (int n = 0; n < enemies.nCount; ++n) enemies.Man[n].pRoleData->nHP = enemies.Man[n].pRoleData->nMaxHP = 9999;
  ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
  Char('u');
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != 31; }, 3000))
      << "page " << Page() << " tick " << g_pCombat->GetCombatInfo()->nTickCount;
  EXPECT_EQ(g_GameState.GameMode, 51);
}

}  // namespace
}  // namespace wq7::test
#endif
