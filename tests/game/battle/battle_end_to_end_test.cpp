// Whole battles in a started game on the sample set, played with the input a player gives. A
// new game from the title walks from its start map onto the link to map 2; walking into the sure
// zone along map 2's west wall meets its three enemies, and S flees them with nothing paid. The
// developer's shortcut then starts the zone's battle again, won by chosen actions (the command
// panel, a lost-HP number over the struck enemy, the victory window and the level-up page against
// references, the pet's own name plate in the victory window, the end pages' sounds): the window pays what the sample tables give and a save
// holds it. The shortcut with the developer's victory key wins the map's encounter zone with a
// level-up for the first hero; last, a party at HP 1 against enemies at 9999 loses to the
// game-over mode. One test whose stages share one game start and run in their order: each needs
// what the one before did. WQ7_SAVE_FRAMES_DIR=<folder> saves the frames; WQ7_UPDATE_REFERENCES=1
// rewrites the references (look at them before checking them in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/data_library.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/man_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/map_link_table.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/screens/save_file.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "base/sound/qk_sound.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/battle/martial_art_queue_probe.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/game_start.h"
#include "tests/support/scenario_stages.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

// One game for the whole suite: the fixture's start-up and reset, held between the tests.
class BattleEndToEndGame : public GameFixture {
 public:
  void TestBody() override {}
  using GameFixture::Frame;
  using GameFixture::ReadScreen;
  using GameFixture::StartGame;
};

// What the earlier tests reached.
struct BattleEndToEndProgress {
  bool bOnMapTwo = false, bInZoneBattle = false, bFled = false, bWon = false, bSaved = false, bDeveloperWin = false;
  int nFieldMusic = 0;
};

// What a won battle of an area pays, from the sample tables: the enemies' money and experience,
// the area's level and the enemies' sure drops (item id to count).
struct AreaRewards {
  int nMoney = 0, nExperience = 0, nAreaLevel = 0;
  std::map<int, int> items;
  bool bOnlySureDrops = true;  // every listed drop has the chance 100 or more
};

class BattleEndToEndTest : public ::testing::Test {
 protected:
  static constexpr DWORD kBattleEndToEndSeed = 7;
  static constexpr int kMapTwo = 2;
  // The map's encounter zone (its area 2: a wolf, a snake and a wolf).
  static constexpr int kEncounterArea = 2;
  // The sure zone along the west wall (area 4), woken by flag 3900; enemies 6, 7 and 8.
  static constexpr int kZoneFlag = 3900;
  static constexpr int kZoneArea = 4;
  static constexpr int kZoneEnemies[3] = {6, 7, 8};
  static constexpr char kSave[] = "Save\\ZV\\BattleEndToEnd.sav";

  static void SetUpTestSuite() {
    s_pGame = new BattleEndToEndGame;
    s_pProgress = new BattleEndToEndProgress;
    CombatClass::ResetRunState();
    CCombatMenu::ResetRunState();
    CFloatingNum::ResetLayoutState();  // the numbers' pacing starts afresh
    SetTestClock(500000);
    FixRandomSeed(kBattleEndToEndSeed);
  }
  static void TearDownTestSuite() {
    delete s_pGame;
    s_pGame = nullptr;
    delete s_pProgress;
    s_pProgress = nullptr;
    std::filesystem::remove("Save/ZV/BattleEndToEnd.sav");
    g_DebugFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }
  void TearDown() override { g_DebugFlags = 0; }

  static void Frame() { BattleEndToEndGame::Frame(); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static RoleManClass& Lead() { return *g_pPeople->GetLeadRole(); }
  static int Page() { return g_pCombat->GetCombatInfo()->nMenuStep; }
  static void Press(WPARAM vk) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, vk, 0);
    PostMessageA(g_hMainWnd, WM_KEYUP, vk, 0);
  }
  // Keys as a player types them: the down and the up in separate frames.
  static void Key(WPARAM vk) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, vk, 0);
    Frame();
    PostMessageA(g_hMainWnd, WM_KEYUP, vk, 0);
    Frame();
  }
  // A key through the device input (the title's menus read it there).
  static void ScriptedKey(int vk) {
    InputScript s;
    s.KeyDown(vk).NextFrame().KeyUp(vk).NextFrame();
    while (s.PlayFrame()) Frame();
  }
  static void Char(char ch) {
    PostMessageA(g_hMainWnd, WM_CHAR, static_cast<WPARAM>(ch), 0);
    Frame();
  }
  // The part of the frame (x, y, width, height in 1024 x 768 units) matches the reference.
  static void ExpectCropMatches(const char* pngName, const char* reference, int x, int y, int w, int h) {
    UINT width = 0;
    const std::vector<DWORD> frame = BattleEndToEndGame::ReadScreen(pngName, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    const UINT cx = x * width / 1024, cy = y * height / 768, cw = w * width / 1024, ch = h * height / 768;
    std::vector<DWORD> crop;
    for (UINT row = cy; row < cy + ch; ++row)
      for (UINT col = cx; col < cx + cw; ++col) crop.push_back(frame[row * width + col] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, reference, std::filesystem::current_path(), cw, ch);
  }
  // The name plate that the victory window's role panel n (0..5) draws, read from the frame.
  static std::vector<DWORD> VictoryPlate(const std::vector<DWORD>& frame, UINT width, int n) {
    MenuGUI& window = *g_pCombatMenu->GetVictoryWindow()->GetDialog();
    const std::string panel = "RolePannel_0" + std::to_string(n + 1);
    const MenuGUIControl* pPanel = window.FindControl(panel.c_str(), MENU_CONTROL_ANY);
    // A role's "Name" and a pet's "PetName" take the same place.
    const MenuGUIElement* pPlate = window.GetElement(panel.c_str(), MENU_CONTROL_ANY, "Name");
    if (!pPanel || !pPlate) return {};
    const int x0 = pPanel->m_x + static_cast<int>(pPlate->m_fOffsetX[0]);
    const int y0 = pPanel->m_y + static_cast<int>(pPlate->m_fOffsetY[0]);
    std::vector<DWORD> plate;
    for (int y = y0; y < y0 + pPlate->m_nHeight; ++y)
      for (int x = x0; x < x0 + pPlate->m_nWidth; ++x) plate.push_back(frame[static_cast<size_t>(y) * width + x]);
    return plate;
  }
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
  static bool CommandPageUp() { return Page() == kPageCommand && g_pCombatMenu->GetNowRole() != 0; }
  // Starts the area's battle by the developer's shortcut and waits for the opening camera.
  static void StartBattleByShortcut(int nArea) {
    ASSERT_EQ(g_GameState.GameMode, 2);
    g_pPeople->StartDebugBattle(nArea, 0, 0);
    ASSERT_EQ(g_GameState.GameMode, 30);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 31; }, 5));
    ASSERT_TRUE(FramesUntil([] { return g_pCombat->GetCameraControl()->GetMoveCommand()->nKind == 0; }));
  }
  // Confirms the victory pose until the victory window counts its rewards in; false when it
  // never does.
  static bool ConfirmUntilRewardsCount(const CCombatVictory& victory) {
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
  // (the fighter's entry in *pEntry), or null. Called every frame: a slot counts once it has been
  // seen laid out (waiting its turn, delay above 0) and its delay has run out, so a number still
  // queued for its layout (busy, with the value and place of its slot's last use) is not taken.
  static const FloatingNumSlot* LostHpNumberOver(int nSide, int* pEntry) {
    static std::vector<char> s_LaidOut;
    const FloatingNumSlot* pool = g_pFloatingNum->GetPool(0);
    s_LaidOut.resize(CFloatingNum::GetPoolSize(0));
    for (int i = 0; i < CFloatingNum::GetPoolSize(0); ++i) {
      int side = -1, entry = 0;
      const FloatingNumSlot& n = pool[i];
      if (!n.bBusy) s_LaidOut[i] = 0;
      if (n.bBusy && n.fDelay > 0) s_LaidOut[i] = 1;
      if (s_LaidOut[i] && n.fDelay == 0 && n.nValue > 0 && NearestFighter(n.fPosition, &side, &entry) &&
          side == nSide) {
        *pEntry = entry;  // set only for a number over the side
        return &n;
      }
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

  // Whether the fighter's art (its id in the role's arts) strikes the enemies: its area lies on
  // their side (below 34) and it is no formation art.
  static bool IsArtOnTheEnemies(const FightManStruct& m, int nArt) {
    if (!m.pRoleData || nArt < 1 || nArt > kRoleMartialArtCount || !g_pMartialArtTableClass) return false;
    const MartialArtLevelStruct* a = g_pMartialArtTableClass->GetMartialArtData(nArt, m.pRoleData->MartialArts[nArt - 1].nLevel);
    return a && a->nKind != 65 && a->nCategory < 34;
  }
  // The party's roles that share a battle's experience: present in the first or second team.
  static std::vector<int> PartyRoleIds() {
    std::vector<int> ids;
    for (int id = 1; id <= 100; ++id)
      if (RoleManClass* r = Group().GetRoleMan(id, true); r && (r->CheckInTeam(1) || r->CheckInTeam(2))) ids.push_back(id);
    return ids;
  }
  // A role's experience counted from level 1 (the man table's steps of the levels below its
  // own, plus its experience within its level).
  static long long TotalExperience(int nRoleId) {
    RoleManClass& r = *Group().GetRoleManPtr(nRoleId);
    long long sum = r.GetRoleData()->nExperience;
    for (int lv = 1; lv < r.GetRoleData()->nLevel; ++lv)
      if (const UpLevelDataStruct* row = g_pManDataClass->GetUpLevelData(r.GetManID(), lv)) sum += row->nExpStep;
    return sum;
  }
  // The rewards of the map's area as its sample tables give them.
  static AreaRewards RewardsOfArea(int nMap, int nArea) {
    AreaRewards out;
    const FightAreaDataClass& t = *g_pFightAreaDataClass;
    const MapAreaRecordStruct* pMap = t.GetMapRecord(nMap);
    if (!pMap || nArea < 1 || nArea > pMap->nAreaCount) return out;
    const AreaRecordStruct* pArea = t.GetAreaRecord(pMap->nFirstArea + nArea);
    if (!pArea) return out;
    out.nAreaLevel = pArea->nAreaLevel;
    for (int id : pArea->nEnemyIds) {
      const EnemyFightRecordStruct* e = id > 0 ? t.GetEnemyFightRecord(id) : nullptr;
      if (!e) continue;
      out.nMoney += e->nMoney;
      out.nExperience += e->nExperience;
      for (int k = 0; k < kEnemyDropCount; ++k) {
        const int nItem = e->nDrops[2 * k], nChance = e->nDrops[2 * k + 1];
        if (nItem <= 0 || nChance <= 0) continue;
        if (nChance >= 100)
          ++out.items[nItem];
        else
          out.bOnlySureDrops = false;
      }
    }
    return out;
  }
  // A role's share of the experience: the default table's percentage for its level against the
  // area's (at least 1).
  static int ShareOf(int nRoleId, int nExperience, int nAreaLevel) {
    const int d = std::clamp(Group().GetRoleManPtr(nRoleId)->GetRoleData()->nLevel - nAreaLevel, -8, 8);
    return std::max(1, g_pDefaultData->GetDefaultData(172 - d) * nExperience / 100);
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

  static BattleEndToEndGame* s_pGame;
  static BattleEndToEndProgress* s_pProgress;
};

BattleEndToEndGame* BattleEndToEndTest::s_pGame = nullptr;
BattleEndToEndProgress* BattleEndToEndTest::s_pProgress = nullptr;

// The title's new game, through the story selection to its start map, and a walk east onto the
// link to map 2 (the lead is put a few steps short of it first: a walk across the map costs
// hundreds of frames). Fighters 2..6 and the first pet join the party there.
SCENARIO_STAGE(BattleEndToEndTest, ANewGameWalksFromItsStartMapOntoTheLinkToMapTwo) {
  ASSERT_EQ(s_pGame->StartGame("MAP=0 /w"), 1);
  ASSERT_NE(g_pStartMenuSelect, nullptr);
  Frame();
  ScriptedKey(VK_SHIFT);  // skips the start-up video
  ScriptedKey(VK_UP);     // from the load choice to the new game
  ASSERT_EQ(g_pStartMenuSelect->GetCursor(), 0);
  ScriptedKey(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == GAME_MODE_STORY_SELECT; }, 5));
  ScriptedKey(VK_LEFT);
  ScriptedKey(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != GAME_MODE_STORY_SELECT; }, 400));
  ASSERT_EQ(g_GameState.GameMode, 2);
  ASSERT_EQ(g_pPeople->GetMapID(), 1);

  // The link to map 2 lies at (1200, 440)..(1240, 520).
  Lead().SetPosition(1150, 480);
  Lead().CenterMapOnMan();
  Frame();
  ScriptKey(VK_RIGHT, true);
  const bool bLeft = FramesUntil([] { return g_pPeople->GetMapID() != 1; }, 60);
  ScriptKey(VK_RIGHT, false);
  ASSERT_TRUE(bLeft) << "the walk east reaches the link";
  ASSERT_EQ(g_pPeople->GetMapID(), kMapTwo);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2; }, 30));
  EXPECT_EQ(g_pMapData->GetPrevMapID(), 1);
  // The map's own music plays.
  ASSERT_NE(g_pMapData->GetNowMapRecord(), nullptr);
  EXPECT_EQ(g_GameState.CurrentMusic, g_pMapData->GetNowMapRecord()->nMusic);
  EXPECT_EQ(g_GameState.MusicPlaying, 1);

  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  // The story's lead is the second hero. Five roles fight (the party's most) with the first pet;
  // fighter 6, the last to join, waits in reserve.
  EXPECT_EQ(Lead().GetManID(), 2);
  for (int id = 1; id <= 6; ++id)
    if (!Group().IsRoleManInTeam(id)) ASSERT_EQ(Group().JoinRoleMan(id, 0), id == 6 ? 0 : 1) << id;  // 0: a reserve
  ASSERT_EQ(Group().JoinPetMan(21, 0), 1);
  for (int id = 1; id <= 6; ++id) ASSERT_TRUE(Group().IsRoleManInTeam(id)) << id;
  s_pProgress->nFieldMusic = g_GameState.CurrentMusic;
  s_pProgress->bOnMapTwo = true;
}

// South to the wall, then west along it into the zone's strip: its walk-in wakes the zone (the
// developer's switch keeps the map's encounter zone out of these steps). Then north along the
// west wall: the zone's battle starts within a few steps, short of the door.
SCENARIO_STAGE(BattleEndToEndTest, WalkingIntoTheSureZoneMeetsOneEnemyOfEachKindAndSixFighters) {
  ASSERT_TRUE(s_pProgress->bOnMapTwo) << "needs the walk to map 2";
  ASSERT_EQ(g_pGameEvent->GetEventFlag(kZoneFlag), 0);
  g_DebugFlags |= kDebugNoRandomBattles;
  Walk(VK_DOWN, 90);
  Walk(VK_LEFT, 60);
  g_DebugFlags = 0;
  ASSERT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kZoneFlag), 1);
  Walk(VK_UP, 60);
  ASSERT_EQ(g_GameState.GameMode, 30);
  EXPECT_EQ(g_pPeople->m_iFightArea, kZoneArea);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 31; }, 5));
  ASSERT_TRUE(FramesUntil([] { return g_pCombat->GetCameraControl()->GetMoveCommand()->nKind == 0; }));
  s_pProgress->bInZoneBattle = true;

  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);
  const int kinds[3] = {24, 25, 26};  // bandit, wolf, snake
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

// S until a draw lets the escape succeed: back on the field with nothing paid.
SCENARIO_STAGE(BattleEndToEndTest, AnEscapeThatSucceedsReturnsToTheFieldWithNothingPaid) {
  ASSERT_TRUE(s_pProgress->bInZoneBattle) << "needs the zone's battle";
  const PartyState before = Snapshot();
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
  ASSERT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_GameState.CurrentMusic, s_pProgress->nFieldMusic);
  const PartyState after = Snapshot();
  EXPECT_EQ(after.nMoney, before.nMoney);
  EXPECT_EQ(after.exp, before.exp);
  EXPECT_EQ(after.level, before.level);
  for (int item = 1; item < 16; ++item) EXPECT_EQ(after.bag[item], before.bag[item]) << item;
  s_pProgress->bFled = true;
}

// Chosen actions: A, Enter (an attack on the enemy under the cursor); F, Enter (the first art of
// the first ready role whose list starts with a usable one); I, Enter, Enter (the first item, the
// salve, on a player); a defend record queued for the lead (the menu has no defend command); then
// R repeats each role's last command until the battle is won. Each choice shows in what it costs:
// the enemies' HP, the role's MP, the bag. The command panel, a lost-HP number over the struck
// enemy, the victory window and the level-up page match references; the end pages play the
// victory, level-up and spoil sounds. The window pays what the sample tables give; back on the
// field with its music, a save holds the rewards.
SCENARIO_STAGE(BattleEndToEndTest, ChosenActionsWinAndTheRewardsFollowFromTheSampleTables) {
  ASSERT_TRUE(s_pProgress->bFled) << "needs the field after the escape";
  g_GameState.SoundVolume = 100;  // the effects sound
  // Three pieces on the first hero that spoil for sure (the sample items never do): the end
  // pages show each at a confirm with its sound.
  RoleDataStruct& hero = *Group().GetRoleManPtr(1)->GetRoleData();
  ItemDataStruct saved[3];
  for (int s = 0; s < 3; ++s) {
    const int nItem = 3 + s;
    ASSERT_NE(::ItemRecord(nItem), nullptr);
    saved[s] = *::ItemRecord(nItem);
    const_cast<ItemDataStruct*>(::ItemRecord(nItem))->nWeaponWord = 100;
    hero.Equipment[s] = ItemStackStruct{};
    hero.Equipment[s].nItemId = nItem, hero.Equipment[s].nCount = 1;
  }
  const AreaRewards rewards = RewardsOfArea(kMapTwo, kZoneArea);
  ASSERT_GT(rewards.nExperience, 0);
  ASSERT_TRUE(rewards.bOnlySureDrops) << "the zone's drops are all sure";
  const PartyState before = Snapshot();
  const std::vector<int> party = PartyRoleIds();
  ASSERT_EQ(party.size(), 7u) << "six roles and the pet";
  std::vector<long long> totalBefore;
  for (int id : party) totalBefore.push_back(TotalExperience(id));

  StartBattleByShortcut(kZoneArea);
  PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);
  EXPECT_EQ(g_pCombat->GetFightManData()->GetAreaLevel(), rewards.nAreaLevel);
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

  // The art: the first ready role with a usable art on the enemies in its list takes it (the
  // heroes' formation arts change the party's formation and their heals aim at the party, not the
  // enemies); the others attack. A
  // role whose list would be empty (its arts are outside battle use) has Martial closed: F does
  // nothing.
  int nArtRole = 0, nArtRow = 0, nMP = 0;
  for (int nTries = 0; nTries < 8 && !nArtRole; ++nTries) {
    ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
    const int nRole = g_pCombatMenu->GetNowRole();
    g_pCombatMenu->MakeMartialArtList();
    if (g_pCombatMenu->GetMartialArtList().Count == 0) {
      EXPECT_EQ(g_pCombatMenu->GetRoleCommand(nRole)->nDisabled[kCmdMartial], 1) << "an empty list is not offered";
      Char('f');
      EXPECT_EQ(Page(), kPageCommand);
      Char('a');
      ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30));
      Key(VK_RETURN);
      continue;
    }
    Char('f');
    ASSERT_TRUE(FramesUntil([] { return Page() == kPageMartial; }, 30)) << "the art list";
    const CombatMenuList& list = g_pCombatMenu->GetMartialArtList();
    for (int r = 0; r < list.Count && !nArtRole; ++r)
      if (list.Usable[r] && IsArtOnTheEnemies(players.Man[nRole - 1], list.Id[r])) nArtRole = nRole, nArtRow = r;
    if (nArtRole) break;
    Key(VK_ESCAPE);
    ASSERT_TRUE(FramesUntil(CommandPageUp, 30));
    Char('a');
    ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30));
    Key(VK_RETURN);
  }
  ASSERT_NE(nArtRole, 0) << "a ready role with a usable art on the enemies";
  nMP = players.Man[nArtRole - 1].pRoleData->nMP;
  // The list opens on its first row; one Enter takes the row, also in a list opened again.
  for (int r = 0; r < nArtRow; ++r) Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30)) << "the art asks for its target";
  Key(VK_RETURN);
  EXPECT_TRUE(FramesUntil([&] { return players.Man[nArtRole - 1].pRoleData->nMP < nMP; }, 300)) << "the art's MP";

  // The item: the first ready role whose item command is open (the salve is the heroes' alone)
  // takes it; the others attack.
  for (int nTries = 0; nTries < 8; ++nTries) {
    ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
    if (g_pCombatMenu->GetRoleCommand(g_pCombatMenu->GetNowRole())->nDisabled[kCmdItem] != 1) break;
    Char('a');
    ASSERT_TRUE(FramesUntil([] { return Page() == kPageTarget; }, 30));
    Key(VK_RETURN);
  }
  ASSERT_TRUE(CommandPageUp());
  const int nSalves = ItemBagGetItemCount(Group().GetPlayerGroupItem(), 1);
  ASSERT_GT(nSalves, 0);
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

  // The shares: each standing role's percentage for its level against the area's.
  std::vector<int> shares;
  int nExpectedExp = 0;
  for (int id : party) {
    const bool bStands = Group().GetRoleManPtr(id)->GetRoleData()->nHP > 0;
    shares.push_back(bStands ? ShareOf(id, rewards.nExperience, rewards.nAreaLevel) : 0);
    nExpectedExp += shares.back();
  }

  // The pose ends at a confirm; the victory window counts its rewards in.
  CCombatVictory& victory = *g_pCombatMenu->GetVictoryWindow();
  ASSERT_TRUE(ConfirmUntilRewardsCount(victory));
  EXPECT_EQ(victory.GetMoney(), rewards.nMoney);
  EXPECT_EQ(victory.GetExperience(), nExpectedExp);
  for (size_t i = 0; i < party.size(); ++i) EXPECT_EQ(victory.GetShare(party[i]), shares[i]) << party[i];
  // The sure drops are in the bag as soon as the window opens.
  for (const auto& [nItem, nCount] : rewards.items)
    EXPECT_EQ(ItemBagGetItemCount(Group().GetPlayerGroupItem(), nItem), before.bag[nItem] + nCount) << nItem;
  // The pet's panel shows a plate of its own, with its name: none of the roles' plates.
  {
    UINT width = 0;
    const std::vector<DWORD> frame = BattleEndToEndGame::ReadScreen("battle_e2e_victory_plates.png", &width);
    ASSERT_EQ(width, 1024u);
    int nPet = -1;
    for (int i = 0; i < players.nCount; ++i)
      if (players.Man[i].pManInfo->ManID > 20) nPet = i;
    ASSERT_GE(nPet, 0) << "the pet fights";
    EXPECT_EQ(players.Man[nPet].pManInfo->ManID, 21);
    const std::vector<DWORD> pet = VictoryPlate(frame, width, nPet);
    ASSERT_FALSE(pet.empty());
    auto channel = [](DWORD c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); };
    int nInk = 0;
    for (DWORD c : pet) nInk += channel(c, 2) >= 240 && channel(c, 1) >= 230 && channel(c, 0) >= 200;
    EXPECT_GT(nInk, 40) << "the pet's name on its plate";
    for (int i = 0; i < players.nCount; ++i) {
      if (i == nPet) continue;
      const std::vector<DWORD> role = VictoryPlate(frame, width, i);
      ASSERT_EQ(role.size(), pet.size());
      int nDiffer = 0;
      for (size_t p = 0; p < pet.size(); ++p)
        for (int k = 0; k < 3; ++k)
          if (std::abs(channel(pet[p], k) - channel(role[p], k)) > 8) {
            ++nDiffer;
            break;
          }
      EXPECT_GT(nDiffer, 100) << "the pet's plate is not that of role " << players.Man[i].pManInfo->ManID;
    }
  }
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
  for (int s = 0; s < 3; ++s) *const_cast<ItemDataStruct*>(::ItemRecord(3 + s)) = saved[s];
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_GameState.CurrentMusic, s_pProgress->nFieldMusic) << "the field's music again";
  EXPECT_EQ(g_GameState.MusicPlaying, 1);
  s_pProgress->bWon = true;

  // Paid: the money, every standing role's share of experience (levels risen on the way).
  const PartyState after = Snapshot();
  EXPECT_EQ(after.nMoney, before.nMoney + rewards.nMoney);
  for (size_t i = 0; i < party.size(); ++i) {
    SCOPED_TRACE(party[i]);
    EXPECT_EQ(TotalExperience(party[i]), totalBefore[i] + shares[i]);
    EXPECT_GE(Group().GetRoleManPtr(party[i])->GetRoleData()->nHP, 1);
  }
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(after.level[id - 1], before.level[id - 1] + 1) << id;

  // Saved, spoiled, loaded: the battle's changes come back.
  ASSERT_EQ(SaveGameFile(kSave, kSaveFileIdText, nullptr), 1);
  Group().GetPlayerMoney() = 0;
  for (int id : party) {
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
  for (size_t i = 0; i < party.size(); ++i) {
    EXPECT_EQ(TotalExperience(party[i]), totalBefore[i] + shares[i]) << party[i];
    EXPECT_GE(Group().GetRoleManPtr(party[i])->GetRoleData()->nHP, 1) << party[i];
  }
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kZoneFlag), 1) << "the zone stays awake";
  s_pProgress->bSaved = true;
}

// The developer's shortcut starts the encounter zone's battle and the developer's victory key
// wins it; the first hero, 5 short of his next level, rises one through the level-up page.
SCENARIO_STAGE(BattleEndToEndTest, TheDevelopersVictoryPaysTheEncounterZoneAndRaisesTheHero) {
  ASSERT_TRUE(s_pProgress->bSaved) << "needs the field after the won battle";
  RoleDataStruct& hero = *Group().GetRoleManPtr(1)->GetRoleData();
  hero.nExperience = hero.nNextLevelExp - 5;
  const int nLevel = hero.nLevel;
  const int nMoney = Group().GetPlayerMoney();
  const AreaRewards rewards = RewardsOfArea(kMapTwo, kEncounterArea);

  StartBattleByShortcut(kEncounterArea);
  const EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  ASSERT_EQ(enemies.nCount, 3);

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
  EXPECT_EQ(victory.GetMoney(), rewards.nMoney);
  EXPECT_EQ(victory.GetShare(1), ShareOf(1, rewards.nExperience, rewards.nAreaLevel));
  ASSERT_GE(victory.GetShare(1), 5) << "enough for the first hero's level";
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
  ASSERT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(Group().GetPlayerMoney(), nMoney + rewards.nMoney);
  EXPECT_EQ(hero.nLevel, nLevel + 1);
  for (int id : PartyRoleIds()) EXPECT_GE(Group().GetRoleManPtr(id)->GetRoleData()->nHP, 1) << id;
  s_pProgress->bDeveloperWin = true;
}

// A party at HP 1 against enemies at 9999 in auto battle loses: the game-over mode.
SCENARIO_STAGE(BattleEndToEndTest, APartyAtOneHpAgainstEnemiesAt9999LosesToGameOver) {
  ASSERT_TRUE(s_pProgress->bDeveloperWin) << "needs the field after the battles";
  StartBattleByShortcut(kZoneArea);
  PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  for (int n = 0; n < players.nCount; ++n) players.Man[n].pRoleData->nHP = 1;
  EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  for (int n = 0; n < enemies.nCount; ++n) enemies.Man[n].pRoleData->nHP = enemies.Man[n].pRoleData->nMaxHP = 9999;
  ASSERT_TRUE(FramesUntil(CommandPageUp, 300));
  Char('u');
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuWord, 1) << "auto battle on";
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != 31; }, 3000))
      << "page " << Page() << " tick " << g_pCombat->GetCombatInfo()->nTickCount;
  EXPECT_EQ(g_GameState.GameMode, 51);
}

// One play, from the title to the lost battle: its stages in order.
TEST_F(BattleEndToEndTest, OnePlayFleesWinsTwiceAndLosesOnMapTwo) {
  RunScenarioStages<BattleEndToEndTest_ANewGameWalksFromItsStartMapOntoTheLinkToMapTwo,
                    BattleEndToEndTest_WalkingIntoTheSureZoneMeetsOneEnemyOfEachKindAndSixFighters,
                    BattleEndToEndTest_AnEscapeThatSucceedsReturnsToTheFieldWithNothingPaid,
                    BattleEndToEndTest_ChosenActionsWinAndTheRewardsFollowFromTheSampleTables,
                    BattleEndToEndTest_TheDevelopersVictoryPaysTheEncounterZoneAndRaisesTheHero,
                    BattleEndToEndTest_APartyAtOneHpAgainstEnemiesAt9999LosesToGameOver>();
}

}  // namespace
}  // namespace wq7::test
#endif
