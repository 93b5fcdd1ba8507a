// The battle menu's submission: what the record receives (actor, targets by pattern), what is
// dropped, what is parked, what the action costs (gauge, MP) and that a refused record costs
// nothing.
#include <vector>

#include "base/core/clock.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "tests/game/battle/menu/combat_target_fixture.h"

namespace wq7::test {
namespace {

// Composed actions go through SetProgressData on a started battle, and the tests read the outcome
// from three places: the queue's records, the roster's action slots and the role's own gauge, MP,
// state and bag. Arts, items and abilities are added to the tables first, then StartOn starts the
// fight, then an action is composed and submitted. Two tests skip the submission and ask
// GetUseGauge or GetUseMP for the price of a hand-made record.
class ActionSubmitTest : public TargetMenuTest {
 protected:
  // An art of the table with an effect code, its pattern (word 14), MP cost and gauge percent.
  int AddArt(int nKind, int nPattern, int nMP, int nGaugePercent, int v6 = 0, int v8 = 0) {
    // The id is the row's place in the table counted from 1, and the row gets a single level, the
    // level 1 that Art looks up.
    MartialArtLevelStruct a = RulesArt(static_cast<int>(m_Tables.arts.size()) + 1, nKind, 0, v6, 0, v8);
    a.nCategory = nPattern;
    a.nMPCost = nMP;
    // The percentage is of a full gauge of 10000, so 60 costs 6000.
    a.nBattle17[0] = nGaugePercent;
    m_Tables.arts.push_back({a});
    return a.nMartialArtId;
  }
  MartialArtLevelStruct* Art(int id) { return g_pMartialArtTableClass->GetMartialArtData(id, 1); }
  // A composed art action with a target slot already chosen.
  void ComposeArt(int id, int nPattern, int nSlot) {
    // Compose comes first because it calls ClearAction; the art, its id and the slot are filled in
    // on the cleared action.
    Compose(nPattern, 1);
    Menu().m_pActionMartialArt = Art(id);
    Menu().m_ActionID = id;
    Menu().m_TargetSlot = nSlot;
  }
  int ItemWithEffect(int nKind, int nSub, int nAmount) {
    ItemDataStruct item = RoleItem(1);
    item.nEffectKind = nKind;
    item.nEffectValue = nSub;
    item.nEffectAmount = nAmount;
    return AddItem(item);
  }
  const CombatProgressData* Only() {
    const std::vector<const CombatProgressData*> q = QueuedRecords(Arts());
    // Null stands for an empty queue as well as for several records, so a non-null result proves
    // that exactly one was queued.
    return q.size() == 1 ? q[0] : nullptr;
  }
};

// ---- Targets ----

TEST_F(ActionSubmitTest, AnAttackOnAnEmptySlotIsDroppedAndCostsNothing) {
  StartOn({1}, {6, 7});
  Compose(1);
  // The enemies stand on slots 6 and 7, so slot 8 names nobody.
  Menu().m_TargetSlot = 8;
  Menu().SetProgressData(0, 0);
  EXPECT_EQ(Arts().GetBusyCount(), 0);
  EXPECT_EQ(Player(1).nGauge, 10000);
  // State 1 with no delay is what StartOn gave the role: after the dropped attack it can still
  // act.
  EXPECT_EQ(Player(1).nState, 1);
  EXPECT_EQ(Player(1).nDelayed, 0);
}

TEST_F(ActionSubmitTest, TheRecordNamesItsActorAndTheTargetsOfThePattern) {
  // Slots and entries differ here: players on 4 and 5 are entries 1 and 2, enemies on 6, 7, 11 and
  // 13 are entries 1 to 4. Pattern 8 from slot 11 covers 11 to 13, finds slot 12 empty and so
  // yields entries 3 and 4.
  StartOn({4, 5}, {6, 7, 11, 13});
  struct Case {
    int nPattern, nSlot;
    int nSide;
    std::vector<int> entries;
  } cases[] = {
      {1, 7, 1, {2}},        {7, 6, 1, {1, 2, 3}}, {8, 11, 1, {3, 4}}, {33, 0, 1, {1, 2, 3, 4}},
      {34, 5, 0, {2}},       {66, 0, 0, {1, 2}},   {0, 0, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nPattern);
    // Without the clearing, the record of the case before would still be queued and Only would
    // return null.
    Arts().ClearAllProgress();
    Compose(c.nPattern);
    Menu().m_TargetSlot = c.nSlot;
    Menu().SetProgressData(1, 0);
    const CombatProgressData* r = Only();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ActorSide, 0);
    EXPECT_EQ(r->ActorCount, 1);
    EXPECT_EQ(r->ActorEntry[0], 1);
    EXPECT_EQ(r->ActorSlot[0], 4);
    // In a record side 0 is the party and side 1 the enemies.
    EXPECT_EQ(r->TargetSide, c.nSide);
    EXPECT_EQ(QueuedTargetEntries(r), c.entries);
  }
}

TEST_F(ActionSubmitTest, AnArtOfType69OnTheWholePartySparesItsUser) {
  const int nArt = AddArt(69, 66, 5, 50);
  StartOn({1, 2, 3}, {6});
  ComposeArt(nArt, 66, 0);
  // The user is entry 2, the middle of three, so the expected list has a gap instead of merely
  // being shorter at one end.
  Menu().m_NowRole = 2;
  Menu().SetProgressData(0, 0);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(QueuedTargetEntries(Only()), (std::vector<int>{1, 3}));
}

TEST_F(ActionSubmitTest, ARandomTargetGoesToTheEnemiesOnADrawOfOne) {
  StartOn({1, 2}, {6, 7, 8});
  for (int nSide : {1, 0}) {
    Arts().ClearAllProgress();
    Compose(67, 1);
    // Fixes the next draw modulo 2: 1 picks the enemies, 0 the party, and either way a single
    // target is taken from that side.
    NextRandomModIs(2, nSide);
    Menu().SetProgressData(1, 0);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->TargetSide, nSide);
    EXPECT_EQ(Only()->TargetCount, 1);
  }
}

TEST_F(ActionSubmitTest, EscapeAndItemsGoWithoutTargets) {
  const int nItem = AddItem(RoleItem(12));
  m_Bag.Stacks[0] = {};
  StartOn({1}, {6});
  m_Bag.nCount = 1;
  m_Bag.Stacks[0].nItemId = nItem;
  m_Bag.Stacks[0].nCount = 2;
  // This 69 is a target pattern and has nothing to do with the art type 69 of the test above; kind
  // 3 is the escape.
  Compose(69, 3);
  Menu().SetProgressData(0, 0);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->Kind, kCombatKindEscape);
  EXPECT_EQ(Only()->TargetCount, 0);
  Arts().ClearAllProgress();
  Compose(15, 4);
  Menu().m_ActionItemID = nItem;
  Menu().SetProgressData(0, 0);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->ItemId, nItem);
  EXPECT_EQ(ItemBagGetItemCount(&m_Bag, nItem), 1) << "one unit used";
}

// ---- Parking ----

TEST_F(ActionSubmitTest, AChargedArtIsParkedUnderItsActorWithItsTurnsAndPaid) {
  // The last two arguments, 3 and 150, come back below as the parked slot's turns and percentage.
  const int nArt = AddArt(51, 1, 30, 100, 3, 150);
  StartOn({1, 2}, {6});
  ComposeArt(nArt, 1, 6);
  Menu().m_NowRole = 2;
  Menu().SetProgressData(0, 0);
  EXPECT_EQ(Arts().GetBusyCount(), 0) << "not queued";
  // Action slots count from 0 and entries from 1, so entry 2 parks in slot 1.
  const FightActionSlot& slot = m_Roster.GetActionSlots()[1];
  EXPECT_EQ(slot.bInUse, 1);
  EXPECT_EQ(slot.nTurns, 3);
  EXPECT_EQ(slot.nPercent, 150);
  EXPECT_EQ(slot.Data.Kind, kCombatKindMartialArt);
  EXPECT_EQ(slot.Data.ActorEntry[0], 2);
  EXPECT_EQ(QueuedTargetEntries(&slot.Data), std::vector<int>{1});
  // Parking already pays: 100 MP less the art's 30.
  EXPECT_EQ(Player(2).pRoleData->nMP, 70);
  EXPECT_EQ(Player(2).nDelayed, 1);
  EXPECT_EQ(m_Roster.GetActionSlots()[0].bInUse, 0);
}

// ---- Costs ----

TEST_F(ActionSubmitTest, GaugeCostsFollowTheEquipmentAndTheArtsAbility) {
  const int nArt = AddArt(1, 1, 10, 60);
  // Within effect kind 31 the sub-value chooses what gets cheaper, 0 attacks and 1 arts, by the
  // amount in per cent.
  const int nAttackCut = ItemWithEffect(31, 0, 30), nArtCut = ItemWithEffect(31, 1, 20);
  const int nAbility = AddAbility({RoleAbilityLevel(101, 0, nArt, 50)});
  StartOn({1}, {6});
  auto gauge = [&](int nKind) {
    auto r = std::make_unique<CombatProgressData>();
    ClearCombatProgressData(r.get());
    r->Kind = nKind;
    r->ActorSide = 0;
    r->MartialArt = Art(nArt);
    return Menu().GetUseGauge(r.get(), 1);
  };
  EXPECT_EQ(gauge(kCombatKindAttack), 10000);
  EXPECT_EQ(gauge(kCombatKindItem), 10000);
  EXPECT_EQ(gauge(kCombatKindMartialArt), 6000);
  Equip(PlayerRole(1), nAttackCut);
  EXPECT_EQ(gauge(kCombatKindAttack), 7000);
  LearnAbility(PlayerRole(1), nAbility);
  // The ability takes 50 per cent off this art: 6000 becomes 3000. The attack cut worn at this
  // point leaves the art's price alone.
  EXPECT_EQ(gauge(kCombatKindMartialArt), 3000);
  Equip(PlayerRole(1), nArtCut);
  // The cuts multiply: 6000 halves to 3000, and 20 per cent off that gives 2400. Adding them to 70
  // per cent would give 1800.
  EXPECT_EQ(gauge(kCombatKindMartialArt), 2400);
  EXPECT_EQ(gauge(kCombatKindAttack), 10000) << "the art's cut does not serve attacks";
}

TEST_F(ActionSubmitTest, AnAttackTakesItsGaugeAndLeavesTheRoleWaiting) {
  const int nAttackCut = ItemWithEffect(31, 0, 30);
  StartOn({1}, {6});
  Equip(PlayerRole(1), nAttackCut);
  Compose(1);
  Menu().m_TargetSlot = 6;
  Menu().SetProgressData(0, 0);
  ASSERT_NE(Only(), nullptr);
  // The cut attack costs 7000 of the full 10000.
  EXPECT_EQ(Player(1).nGauge, 3000);
  EXPECT_EQ(Player(1).nState, 0);
  EXPECT_EQ(Player(1).nDelayed, 1);
}

TEST_F(ActionSubmitTest, BattleWideStatus50OnTheActorScalesTheArtsMp) {
  const int nArt = AddArt(1, 1, 40, 50);
  StartOn({1, 2}, {6});
  CombatFieldStatus& f = Field(50);
  f.bActive = 1;
  f.nValue = 50;
  f.pTarget = &Player(1);
  ComposeArt(nArt, 1, 6);
  Menu().SetProgressData(0, 0);
  // Half of the 40 MP is charged, 100 - 20 = 80. The second submission starts from these 80 and
  // pays the full 40.
  EXPECT_EQ(Player(1).pRoleData->nMP, 80);
  f.pTarget = &Player(2);
  Arts().ClearAllProgress();
  ComposeArt(nArt, 1, 6);
  Menu().SetProgressData(0, 0);
  EXPECT_EQ(Player(1).pRoleData->nMP, 40) << "another role's status does not count";
}

TEST_F(ActionSubmitTest, ThePetsAttackCostsATenthOfItsMpOrAllOfASmallPool) {
  StartOn({1}, {6});
  GiveIdentity(kFightPetEntry, 5);
  Extra(kFightPetEntry).bPresent = 1;
  RoleDataStruct& pet = *Extra(kFightPetEntry).Man.pRoleData;
  auto mp = [&](int nMaxMP) {
    pet.nMaxMP = nMaxMP;
    auto r = std::make_unique<CombatProgressData>();
    ClearCombatProgressData(r.get());
    r->Kind = kCombatKindAttack;
    r->ActorSide = 2;
    return Menu().GetUseMP(r.get(), kFightPetEntry);
  };
  EXPECT_EQ(mp(90), 9);
  // A tenth of 5 is 0 in whole numbers; the expected price is the whole pool instead.
  EXPECT_EQ(mp(5), 5);
}

// ---- A full queue ----

TEST_F(ActionSubmitTest, AFullQueueRefusesTheRecordAndTheRoleKeepsWhatItHad) {
  const int nArt = AddArt(1, 1, 30, 100);
  const int nItem = AddItem(RoleItem(12));
  StartOn({1}, {6});
  m_Bag.nCount = 1;
  m_Bag.Stacks[0].nItemId = nItem;
  m_Bag.Stacks[0].nCount = 1;
  // Filled after StartOn and before composing, so both the art and the item below meet a queue
  // with no room.
  FillActionQueue(Arts());
  const int nBusy = Arts().GetBusyCount();
  ComposeArt(nArt, 1, 6);
  Menu().SetProgressData(0, 0);
  Compose(0, 4);
  Menu().m_ActionItemID = nItem;
  Menu().SetProgressData(0, 0);
  EXPECT_EQ(Arts().GetBusyCount(), nBusy);
  // A paid art would have left 70 MP and an empty gauge, and a used item an empty stack.
  EXPECT_EQ(Player(1).pRoleData->nMP, 100);
  EXPECT_EQ(Player(1).nGauge, 10000);
  EXPECT_EQ(Player(1).nState, 1);
  EXPECT_EQ(Player(1).nDelayed, 0);
  EXPECT_EQ(ItemBagGetItemCount(&m_Bag, nItem), 1);
}

}  // namespace
}  // namespace wq7::test
