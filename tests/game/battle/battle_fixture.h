// Fixture of the battle data tests: the role tests' item, skill and character tables plus the
// four fight-area tables, each filled in code as records and written in its file layout, then
// loaded into g_pFightAreaDataClass; an 80-status table; a party group; and a helper that
// makes the next random draw give a chosen value. BattleFrameFixture starts the running game's
// test battle on sample map 2 for the battle frame tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "game/battle/battle_talk.h"
#include "game/battle/combat_ai_control.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/floating_num.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/process_man_data.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/gui/layout/dialog_layout.h"
#include "apps/sampledata/sample_layouts.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/battle/floating_num_sample.h"
#include "tests/game/battle/martial_art_edit_sample.h"
#include "tests/game/data/role_fixture.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {

// Steps the generator until its next value v gives v % n == r, and leaves it just before.
inline void NextRandomModIs(int n, int r) {
  for (;;) {
    const DWORD seed = GetRandomSeed();
    if (NextRandom() % n == r) {
      ResetRandomSeed(seed);
      return;
    }
  }
}

// A formation record with the given (slot, member) pairs on its first slots.
inline ArrayRecordStruct Formation(std::initializer_list<std::pair<int, int>> slots, int mark = 0) {
  ArrayRecordStruct r{};
  r.nWord0 = mark;
  int i = 0;
  for (auto [slot, member] : slots) r.Slots[i++] = {slot, member, 0, 0, {0, 0}};
  return r;
}

struct BattleTables {
  std::vector<std::vector<ArrayRecordStruct>> arrays;  // [id - 1] its records
  std::vector<MapAreaRecordStruct> maps;                // map n = index + 1
  std::vector<AreaRecordStruct> areas;
  std::vector<CombatTalkRecordStruct> talks;
  std::vector<CombatTalkLineStruct> lines;
  std::vector<KindRecordStruct> kinds;
  std::vector<std::vector<MetierRecordStruct>> metiers;  // [kind - 1]
  std::vector<EnemyFightRecordStruct> enemies;           // enemy id = index + 1
  std::vector<AIModeRecord> aimodes;
  std::string aimodeId = "WQ7 AIMode";

  // The AI mode file: ID, a word not read, count, offset 52, the records.
  std::string AIModeFile() const {
    LeWriter w;
    w.Fixed(aimodeId.c_str(), 40).I32(0).I32(static_cast<int>(aimodes.size())).I32(52);
    for (const auto& m : aimodes) w.Bytes(RoleRawBytes(m));
    return w.str();
  }

  std::string ArrayFile() const {
    LeWriter body;
    int first = 0;
    for (const auto& a : arrays) body.I32(first).I32(static_cast<int>(a.size())), first += static_cast<int>(a.size());
    for (const auto& a : arrays)
      for (const auto& r : a) body.Bytes(RoleRawBytes(r));
    return TableFile("WQ7 Array", static_cast<int>(arrays.size()), body);
  }
  std::string AreaFile() const {
    LeWriter body;
    for (const auto& m : maps) body.Bytes(RoleRawBytes(m));
    for (const auto& a : areas) body.Bytes(RoleRawBytes(a));
    return TableFile("WQ7 EnemyArea", static_cast<int>(maps.size()), body);
  }
  std::string TalkFile() const {
    LeWriter body;
    for (const auto& t : talks) body.Bytes(RoleRawBytes(t));
    for (const auto& l : lines) body.Bytes(RoleRawBytes(l));
    return TableFile("WQ7 CombatTalk", static_cast<int>(talks.size()), body);
  }
  std::string KindleFile() const {
    LeWriter w;
    int metierCount = 0;
    for (const auto& m : metiers) metierCount += static_cast<int>(m.size());
    w.Fixed("WQ7 Kindle", 40).I32(static_cast<int>(kinds.size())).I32(metierCount).I32(static_cast<int>(enemies.size()));
    for (const auto& k : kinds) w.Bytes(RoleRawBytes(k));
    int first = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      const int n = k < metiers.size() ? static_cast<int>(metiers[k].size()) : 0;
      w.I32(first).I32(n);
      first += n;
    }
    for (const auto& m : metiers)
      for (const auto& r : m) w.Bytes(RoleRawBytes(r));
    for (const auto& e : enemies) w.Bytes(RoleRawBytes(e));
    return w.str();
  }
};

// Enemy battle record with a kind, level, HP and the five attributes.
inline EnemyFightRecordStruct EnemyRecord(const char* name, int kind, int level, int hp, std::initializer_list<int> attr) {
  EnemyFightRecordStruct e{};
  std::strncpy(e.szName, name, sizeof e.szName - 1);
  e.nKind = kind;
  e.nLevel = level;
  e.nHP = hp;
  int i = 0;
  for (int a : attr) e.nAttr[i++] = a;
  return e;
}

// 80 statuses that every role kind may receive, except 40: only kind 0.
inline std::string EightyStatusFile() {
  LeWriter body;
  for (int id = 1; id <= 80; ++id) body.Fixed("st", 8).I32(0).I32(0).U32(id == 40 ? 0x800 : 0xF800).I32(0);
  return TableFile("WQ7 StatusData", 80, body);
}

class BattleTest : public RoleTest {
 protected:
  BattleTest() { g_GameState = GameStateStruct{}; }
  ~BattleTest() override {
    if (g_pRoleManGroupControl == m_pMenuParty.get()) g_pRoleManGroupControl = nullptr;
    m_pMenuParty.reset();
    m_Group.reset();
    g_pFightAreaDataClass = nullptr;
    g_pProcessManData = nullptr;
    g_GameState = GameStateStruct{};
  }

  // Writes every table and creates the managers.
  void LoadBattle() {
    Load();
    PutTable(StatusDataTableFileName, StatusDataTableFileIdStr, "Data\\StatusDataTable.dat", "WQ7 StatusData",
             EightyStatusFile());
    m_Skills = std::make_unique<MartialArtTableClass>();
    g_pMartialArtTableClass = m_Skills.get();
    PutBattleFiles();
    WriteFloatingNumSampleFiles();
    WriteMartialArtEditFile();
    m_FightArea = std::make_unique<FightAreaDataClass>();
    g_pFightAreaDataClass = m_FightArea.get();
    g_pProcessManData = &m_Process;
    PutBattleMenu();
  }
  // What the battle menu needs to start: its layout and a party (the data hooks the party would
  // answer stay the fixture's own).
  void PutBattleMenu() {
    char szPath[kLayoutPathLength];
    MakeLayoutPath(szPath, "CombatMenu.XML");
    PutFile(szPath, sampledata::CombatMenuLayout().ToXml());
    MakeLayoutPath(szPath, "CombatVictory.XML");
    PutFile(szPath, sampledata::CombatVictoryLayout(1024).ToXml());
    MakeLayoutPath(szPath, "CombatLevelUp.XML");
    PutFile(szPath, sampledata::CombatLevelUpLayout(1024).ToXml());
    FlushWin32PathCache();
    if (g_pRoleManGroupControl) return;
    const GameDataHooks hooks = g_GameDataHooks;
    m_pMenuParty = std::make_unique<RoleManGroupControlClass>();
    g_GameDataHooks = hooks;
    g_pRoleManGroupControl = m_pMenuParty.get();
  }
  void PutBattleFiles() {
    PutTable(ArrayFileName, ArrayFileIdStr, "Data\\Array.dat", "WQ7 Array", m_Battle.ArrayFile());
    PutTable(EnemyAreaFileName, EnemyAreaFileIdStr, "Data\\EnemyArea.dat", "WQ7 EnemyArea", m_Battle.AreaFile());
    PutTable(CombatTalkFileName, CombatTalkFileIdStr, "Data\\CombatTalk.dat", "WQ7 CombatTalk", m_Battle.TalkFile());
    PutTable(KindleFileName, KindleFileIdStr, "Data\\Kindle.dat", "WQ7 Kindle", m_Battle.KindleFile());
    PutTable(AIModeFileName, AIModeFileIdStr, "Data\\AIMode.dat", "WQ7 AIMode", m_Battle.AIModeFile());
  }

  // A party group of team 1 holding roles of the given ids (man ids alike).
  RoleManGroupClass& MakeGroup(std::initializer_list<int> ids) {
    m_Group = std::make_unique<RoleManGroupClass>(m_Roles, nullptr, m_LevelUps);
    m_Group->SetTeamBackgroundID(1);
    for (int id : ids) {
      RoleManClass* pRole = m_Group->CreateRoleObject();
      pRole->m_ManInfo.ManID = id;
      pRole->m_ManInfo.State = id >= kFirstFormationPet ? kManStateFollower : kManStateRole;
      m_Group->PlaceRoleObject(id, pRole);
    }
    return *m_Group;
  }

  BattleTables m_Battle;
  ProcessManData m_Process;
  std::unique_ptr<FightAreaDataClass> m_FightArea;
  RoleManClass* m_Roles[kRoleSlotCount] = {};
  std::int32_t m_LevelUps[kRoleSlotCount + 1] = {};
  std::unique_ptr<RoleManGroupClass> m_Group;
  std::unique_ptr<RoleManGroupControlClass> m_pMenuParty;
};

// The running game on the sample data set with a test clock and a fixed random seed, for tests
// that draw a battle and compare its frames.
class BattleFrameFixture : public GameFixture {
 protected:
  explicit BattleFrameFixture(DWORD seed) {
    CombatClass::ResetRunState();
    CCombatMenu::ResetRunState();
    CFloatingNum::ResetLayoutState();
    SetTestClock(500000);
    FixRandomSeed(seed);
  }
  ~BattleFrameFixture() override {
    g_DebugFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }

  // Starts the game on map 2 and its developer test battle of the map's first area (battle mode
  // 1, speed 100, developer flags on), confirms the battle's opening talk and waits out the
  // opening camera move; every frame after the first runs through frame(). Callers check for a
  // fatal failure.
  template <class FrameFn>
  void StartMap2TestBattle(FrameFn frame) {
    ASSERT_EQ(StartGame("MAP=2 /w"), 1);
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
    g_DebugFlags = kDebugDeveloper;
    // The area is named: F8's random pick moves with the map's area count. The draw F8 makes is
    // still taken, so that the battle's own draws stay as they were.
    GetRandom(3);
    g_pPeople->StartDebugBattle(1, 0, 0);
    Frame();  // the battle starts: frame() may need it
    ASSERT_EQ(g_GameState.GameMode, 31);
    for (int i = 0; i < 400 && g_pCombat->GetCombatDialog()->GetTalkStep() != -1; ++i) {
      PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
      frame();
    }
    ASSERT_EQ(g_pCombat->GetCombatDialog()->GetTalkStep(), -1) << "the opening talk ends";
    for (int i = 0; i < 400 && g_pCombat->GetCameraControl()->GetMoveCommand()->nKind; ++i) frame();
  }
  void StartMap2TestBattle() { StartMap2TestBattle([] { Frame(); }); }
};

}  // namespace wq7::test
