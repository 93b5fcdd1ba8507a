// Fixture of the action queue and performance tests: the sides fixture with a started battle,
// a character of its own for every entry (bare, or the sample fighter with bModels), builders of
// action records and edit files, and one battle frame of the queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/combat_class.h"
#include "game/battle/grade_class.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/martial_art.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/battle/stage/martial_art_edit.h"
#include "tests/game/battle/combat_sides_fixture.h"
#include "tests/game/battle/martial_art_edit_sample.h"

namespace wq7::test {

class MartialArtFixture : public SidesTest {
 protected:
  ~MartialArtFixture() override { CombatTurnBalance::Get() = CombatTurnBalance{}; }
  // bModels: the sample fighter's actions (idle poses, knock-back) on a headless world.
  void Begin(int nPlayers, int nEnemies, int nHp = 100, bool bModels = false) {
    CombatTurnBalance::Get() = CombatTurnBalance{};
    if (bModels && !m_pRc) UseFighterModels();
    Start(std::vector<RulesMember>(nPlayers, RulesMember{nHp}), std::vector<RulesMember>(nEnemies, RulesMember{nHp}));
    m_Combat->GetCombatInfo()->nState = kCombatStateFight;
    for (int n = 1; n <= nPlayers; ++n) Bind(0, n);
    for (int n = 1; n <= nEnemies; ++n) Bind(1, n);
    m_Attack.nEditNumber = 2;
  }
  // Gives entry n of a side a character of its own on its slot.
  void Bind(int nSide, int n) {
    FightManStruct& m = nSide == 0 ? Player(n) : Enemy(n);
    const int slot = (nSide == 0 ? m_Roster.GetPlayerTeam()->nPosition : m_Roster.GetEnemyTeam()->nPosition)[n - 1];
    CombatCharacterControl& cc = Chars();
    CombatCharacter* c = cc.FindCharacter(slot, nSide);
    if (!c) c = cc.GetCharacter(cc.AddCharacter(nSide, slot));
    for (int i = 0; i < cc.GetCharacterCount(); ++i)
      if (cc.GetCharacter(i) == c) m.nCharacter = i;
  }
  CMartialArt& Performer() { return *Arts().GetMartialArt(); }
  CombatCharacter* CharOf(int nSide, int n) {
    return Chars().GetCharacter((nSide == 0 ? Player(n) : Enemy(n)).nCharacter);
  }
  int& State(int nSide, int n) {
    return (nSide == 0 ? m_Roster.GetPlayerTeam()->nActionState : m_Roster.GetEnemyTeam()->nActionState)[n - 1];
  }
  int SlotOf(int nSide, int n) {
    return (nSide == 0 ? m_Roster.GetPlayerTeam()->nPosition : m_Roster.GetEnemyTeam()->nPosition)[n - 1];
  }
  // A record of one actor on targets (entries of the target side).
  std::unique_ptr<CombatProgressData> Action(int nKind, int nActorSide, int nActor, int nTargetSide,
                                             std::vector<int> targets) {
    auto r = std::make_unique<CombatProgressData>();
    ClearCombatProgressData(r.get());
    r->Kind = nKind;
    r->ActorSide = nActorSide;
    r->ActorCount = 1;
    r->ActorEntry[0] = nActor;
    r->ActorSlot[0] = SlotOf(nActorSide, nActor);
    r->TargetSide = nTargetSide;
    for (int e : targets) {
      r->TargetEntry[r->TargetCount] = e;
      r->TargetSlot[r->TargetCount++] = SlotOf(nTargetSide, e);
    }
    if (nKind == kCombatKindAttack) r->BasicAttack = &m_Attack;
    if (nKind == kCombatKindItem) r->UseId = 3;
    return r;
  }
  // Queues the record: its slot.
  int Push(const std::unique_ptr<CombatProgressData>& r) {
    EXPECT_EQ(Arts().PushProgressData(r.get()), 1);
    for (int i = 0; i < CMartialArtControl::kSlots; ++i)
      if (Arts().GetSlot(i)->Busy && Arts().GetSlot(i)->Sequence == Arts().GetNextSequence() - 1) return i;
    return -1;
  }
  CombatProgressData& Slot(int i) { return *Arts().GetSlot(i); }
  // One battle frame of the queue: the characters step and combos past their window end (as in
  // the battle's object update), performances, then scheduling.
  void Frame() {
    Chars().UpdateAll(1.0f);
    if (GradeClass* g = m_Combat->GetCombatControl()->GetGrade()) g->GetComboCounter()->Update();
    Arts().UpdatePerformances();
    Arts().Update();
  }

  MetierRecordStruct m_Attack{};
};

// An edit file of the given records.
inline std::string MartialArtEditBytes(const std::vector<MartialArtEditRecord>& records) {
  std::string out = "MartialArtEdit";
  out.resize(40, '\0');
  const auto n = static_cast<std::int32_t>(records.size());
  out.append(reinterpret_cast<const char*>(&n), 4);
  for (const MartialArtEditRecord& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  return out;
}

}  // namespace wq7::test
