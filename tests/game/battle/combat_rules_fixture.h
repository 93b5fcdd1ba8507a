// Fixture of the battle rules tests: a started battle on a hand-filled roster whose players
// are role objects (so their items and abilities count), an 80-status table with harmful
// status 5, default data 32 = 8, 34 = 3 and the difficulty factors, and helpers to set
// statuses, attributes and records.
#pragma once

#include <memory>
#include <vector>

#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/grade_class.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/data_library.h"
#include "game/data/event_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {

class RulesTestRoster : public FightManDataClass {
 public:
  void SetScene(int n) { m_nBattleScene = n; }
  void SetPlayerMan(int n, RoleManClass* r) { m_pPlayerMen[n - 1] = r; }
  // The map's area table and the battle's area (its level is the area level of the rewards).
  void SetArea(const MapAreaRecordStruct* pMap, const AreaRecordStruct* pAreas, int nNow) {
    m_pMapRecord = pMap, m_pAreaTable = pAreas, m_nNowArea = nNow;
  }
  void SetExtraMan3(RoleManClass* r) { m_pExtraMen[2] = r; }
};

// 80 statuses any kind may receive; status 5 is harmful; status 46's effect word is 3.
inline std::string RulesStatusFile() {
  LeWriter body;
  for (int id = 1; id <= 80; ++id) body.Fixed("st", 8).I32(id == 5 ? -10 : 0).I32(0).U32(0xF800).I32(id == 46 ? 3 : 0);
  return TableFile("WQ7 StatusData", 80, body);
}

struct RulesMember {
  int nHP = 100;
  int nAttr[5] = {0, 0, 0, 0, 0};  // power, inner force, strength, defence, speed
  int nLevel = 0;
  int nKind = 0;    // role data word 2: 1, 2, 3 special enemies
  int nManID = 0;   // 0: 1 + index for players, 100 + index for enemies
  int nWeapon = 0;  // the item in equipment slot 0 when the battle starts
};

class RulesTest : public BattleTest {
 protected:
  RulesTest() {
    m_Battle.arrays = {{Formation({{1, 1}})}};
    m_Battle.maps = {{0, 1, 0, 0, 0}};
    m_Battle.kinds.assign(3, KindRecordStruct{});
  }
  ~RulesTest() override {
    m_Combat.reset();
    g_pGameEvent = nullptr;
    g_pDefaultData = nullptr;
    CombatDataProcessClass::ResetWager();
    ResetSourceLibrary();
    ClearTestClock();
  }

  // Loads the tables (after the test has added its items and abilities) and starts a battle.
  void Start(std::vector<RulesMember> players, std::vector<RulesMember> enemies) {
    LoadBattle();
    PutTable(StatusDataTableFileName, StatusDataTableFileIdStr, "Data\\StatusDataTable.dat", "WQ7 StatusData",
             RulesStatusFile());
    m_Skills = std::make_unique<MartialArtTableClass>();
    g_pMartialArtTableClass = m_Skills.get();
    PutFile("Cfg_ZV\\Source.txt",
            "DATA 32 8\nDATA 34 3\nDATA 412 100\nDATA 413 90\nDATA 414 80\n" + m_ExtraDefaultData);
    ResetSourceLibrary();
    g_pDefaultData = &m_DefaultData;
    m_Events = std::make_unique<EventClass>(kGameEventCapacity);
    g_pGameEvent = m_Events.get();
    CombatClass::ResetRunState();
    // The floating numbers' layout clock of the run: an earlier test's later clock would hold
    // this test's first numbers back, and so change what the random numbers are drawn for.
    CFloatingNum::ResetLayoutState();
    g_GameState.BattleSpeed = 100;
    g_GameState.BattleMode = 1;
    SetTestClock(100000);
    m_Roster.SetScene(1);
    auto fill = [&](FightManStruct& m, RoleDataStruct& r, ManInfoStruct& info, const RulesMember& d, int side, int id) {
      r.nHP = r.nMaxHP = d.nHP;
      for (int i = 0; i < 5; ++i) r.nAttr[i] = r.nBaseAttr[i] = d.nAttr[i];
      r.nLevel = d.nLevel;
      r.nFighterHeader[2] = d.nKind;
      r.nFighterHeader[1] = 1;  // kind row 1: placement needs one
      r.Equipment[0].nItemId = d.nWeapon;
      info.ManID = d.nManID ? d.nManID : id;
      m.pManInfo = &info;
      m.pRoleData = &r;
      m.nTeamSide = side;
    };
    PlayerTeamStruct& p = *m_Roster.GetPlayerTeam();
    p.nCount = static_cast<int>(players.size());
    p.pItemBag = &m_Bag;
    for (int i = 0; i < p.nCount; ++i) {
      m_Players.push_back(std::make_unique<RoleManClass>());
      RoleManClass& role = *m_Players.back();
      fill(p.Man[i], *role.GetRoleData(), role.m_ManInfo, players[i], 0, 1 + i);
      role.m_ManInfo.State = kManStateRole;
      m_Roster.SetPlayerMan(i + 1, &role);
      p.nPosition[i] = i + 1;
    }
    EnemyTeamStruct& e = *m_Roster.GetEnemyTeam();
    e.nCount = static_cast<int>(enemies.size());
    for (int i = 0; i < e.nCount; ++i) {
      m_Info.push_back(std::make_unique<ManInfoStruct>());
      m_Roles.push_back(std::make_unique<RoleDataStruct>());
      fill(e.Man[i], *m_Roles.back(), *m_Info.back(), enemies[i], 1, 100 + i);
      e.nPosition[i] = i + 1;
    }
    m_Combat = std::make_unique<CombatClass>(nullptr);
    m_Combat->StartCombat(&m_Roster, nullptr);
  }

  CombatDataProcessClass& Data() { return *m_Combat->GetCombatDataProcess(); }
  GradeClass& Grade() { return *m_Combat->GetCombatControl()->GetGrade(); }
  FightManStruct& Player(int n) { return m_Roster.GetPlayerTeam()->Man[n - 1]; }
  FightManStruct& Enemy(int n) { return m_Roster.GetEnemyTeam()->Man[n - 1]; }
  RoleManClass& PlayerRole(int n) { return *m_Players[n - 1]; }
  CombatFieldStatus& Field(int id) { return *m_Combat->GetFieldStatus(id); }
  static void SetStatus(FightManStruct& m, int id, int value) {
    std::int32_t* w = m.pRoleData->Status[id - 1].nWords;
    w[0] = 1, w[2] = -1, w[4] = value;
  }
  static void Equip(RoleManClass& r, int nItemId) { r.GetRoleData()->Equipment[0].nItemId = nItemId; }
  static void LearnAbility(RoleManClass& r, int id, int level = 1) {
    r.GetRoleData()->Abilities[id - 1].nLearned = 1;
    r.GetRoleData()->Abilities[id - 1].nLevel = level;
  }

  RulesTestRoster m_Roster;
  ItemBagStruct m_Bag{};
  std::vector<std::unique_ptr<RoleManClass>> m_Players;
  std::vector<std::unique_ptr<ManInfoStruct>> m_Info;
  std::vector<std::unique_ptr<RoleDataStruct>> m_Roles;
  std::unique_ptr<CombatClass> m_Combat;
  std::unique_ptr<EventClass> m_Events;
  DefaultDataClass m_DefaultData;
  std::string m_ExtraDefaultData;  // more "DATA n v" lines of the default data
};

// A martial-art level record: id, effect code, sub-code, V6, V7, V8.
inline MartialArtLevelStruct RulesArt(int id, int code, int sub = 0, int v6 = 0, int v7 = 0, int v8 = 0) {
  MartialArtLevelStruct a{};
  a.nMartialArtId = id;
  a.nKind = code;
  a.nKindParam[0] = sub;
  a.nKindParam[1] = v6;
  a.nKindParam[2] = v7;
  a.nKindParam[3] = v8;
  return a;
}

// An attack record with physical and inner bonus and a hit chance.
inline MetierRecordStruct RulesAttack(int b1, int b2, int chance, int hits = 1) {
  MetierRecordStruct m{};
  auto* w = reinterpret_cast<std::int32_t*>(&m);
  w[11] = b1, w[12] = b2, w[13] = hits, w[14] = chance;
  return m;
}

}  // namespace wq7::test
