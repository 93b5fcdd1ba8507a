// The battle's sides: placement, summoned allies and their 4-second gap, a kind's martial-art
// pick, the MP cost of an art, formation effects (damage and hit-chance scaling under the
// difficulty rule, the lapse) and the called pet's entrance, exit and departures.
#include <cstring>
#include <memory>
#include <tuple>

#include "tests/game/battle/martial_art_queue_probe.h"
#include "game/battle/martial_art_cost.h"
#include "game/battle/menu/combat_menu.h"
#include "game/data/role_group_control.h"
#include "tests/game/battle/combat_sides_fixture.h"

namespace wq7::test {
namespace {

// ---- Placement and summons ----

TEST_F(SidesTest, PlacementPutsEveryMemberOnItsSlotAndAFallenPlayerDown) {
  UseFighterModels();
  Start({{100}, {0}}, {{100}});
  for (auto [side, n, slot] : {std::tuple{0, 1, 1}, {0, 2, 2}, {1, 1, 1}}) {
    FightManStruct& m = side == 0 ? Player(n) : Enemy(n);
    CombatCharacter* c = Chars().GetCharacter(m.nCharacter);
    ASSERT_NE(c, nullptr) << side << " " << n;
    EXPECT_EQ(c->GetFormationSlot(), slot);
    EXPECT_EQ(c->GetMemberIndex(), n);
    EXPECT_EQ(c->GetTargetPosition(), m_Combat->GetCombatControl()->GetFormationPosition(side, slot, 0));
  }
  EXPECT_EQ(Chars().GetCharacter(Player(2).nCharacter)->GetNowAction(), kCombatActionFallen);
  EXPECT_EQ(Chars().GetCharacter(Player(1).nCharacter)->GetNowAction(), kCombatActionIdle);
}

TEST_F(SidesTest, AMemberWithoutKindRowOrSlotIsFatal) {
  m_Battle.kinds.resize(6);
  Start({{100}}, {});
  GiveIdentity(1, 1);
  EXPECT_EQ(RunFatal([&] { m_Combat->CallAllyMartialArt(7, m_nArt, 1, 0); }).message, "Player KindTable Error: KindNum = 7");
  m_Roster.GetPlayerTeam()->nPosition[0] = 0;
  m_Info.push_back(std::make_unique<ManInfoStruct>());
  std::strcpy(Player(1).pManInfo->Name, "Ann");
  EXPECT_EQ(RunFatal([&] { m_Combat->PlacePlayerCharacters(); }).message,
            "Ann: \xA4\x48\xAA\xAB\xB0\x7D\xAB\xAC\xA6\xEC\xB8\x6D\xBD\x73\xB8\xB9\xBF\xF9\xBB\x7E.");
}

TEST_F(SidesTest, AllySummonsKeepFourSecondsApartAndReuseTheirCharacter) {
  Start({{100}}, {{100}});
  GiveIdentity(1, 1);
  const int nCharacters = Chars().GetCharacterCount();
  SetTestClock(200000);
  EXPECT_EQ(m_Combat->CallAllyMartialArt(3, m_nArt, 1, 0), 1);
  ASSERT_EQ(QueuedRecords(Arts()).size(), 1u);
  EXPECT_EQ(QueuedRecords(Arts())[0]->ActorSide, 2);
  EXPECT_EQ(QueuedRecords(Arts())[0]->ActorEntry[0], 1);
  EXPECT_EQ(QueuedRecords(Arts())[0]->Kind, kCombatKindMartialArt);
  EXPECT_EQ(QueuedRecords(Arts())[0]->UseId, m_nArt);
  EXPECT_EQ(QueuedTargetEntries(QueuedRecords(Arts())[0]), std::vector<int>{1}) << "the art aims at one enemy";
  EXPECT_EQ(m_Combat->m_AllyCache[0][1], 3);
  SetTestClock(203500);
  EXPECT_EQ(m_Combat->CallAllyMartialArt(3, m_nArt, 1, 0), 0);
  EXPECT_EQ(QueuedRecords(Arts()).size(), 1u);
  Arts().ClearAllProgress();  // the first act is over: the member may act again
  SetTestClock(204000);
  EXPECT_EQ(m_Combat->CallAllyMartialArt(3, m_nArt, 1, 0), 1);
  EXPECT_EQ(Arts().GetNextSequence() - 1, 2) << "two records queued";
  EXPECT_EQ(Chars().GetCharacterCount(), nCharacters + 1);  // one character for both
  // An unknown art does nothing; no targets still counts as a summon.
  SetTestClock(300000);
  EXPECT_EQ(m_Combat->CallAllyMartialArt(3, 299, 1, 0), 0);
  SetTestClock(400000);
  Arts().ClearAllProgress();
  Enemy(1).nState = 2;  // nobody to aim at
  EXPECT_EQ(m_Combat->CallAllyMartialArt(3, m_nArt, 1, 0), 1);
  EXPECT_EQ(Arts().GetNextSequence() - 1, 2) << "nothing queued";
}

TEST_F(SidesTest, ACloneCopiesItsOriginalAndStaysHidden) {
  UseFighterModels();
  Start({{250}}, {{100}});
  Player(1).nSpeed = 77;
  Player(1).pRoleData->MartialArts[4].nLevel = 3;
  GiveIdentity(5, 1);
  EXPECT_EQ(m_Combat->CallCloneMartialArt(1, m_nArt, 1, 4), 1);
  const FightManStruct& clone = Extra(5).Man;
  EXPECT_EQ(clone.pRoleData->nMaxHP, 250);
  EXPECT_EQ(clone.pRoleData->MartialArts[4].nLevel, 3);
  EXPECT_EQ(clone.nSpeed, 77);
  ASSERT_NE(Chars().GetCharacter(clone.nCharacter), nullptr);
  EXPECT_TRUE(ModelHidden(Chars().GetCharacter(clone.nCharacter)));
  EXPECT_EQ(m_Combat->m_AllyCache[4][1], 1);
  EXPECT_EQ(m_Combat->CallCloneMartialArt(1, m_nArt, 1, 3), 0);  // 4..8 only
}

TEST_F(SidesTest, AKindsMartialArtNeedsLevelHpAndItsItemOrItemClass) {
  const int nSword = AddItem(RoleItem(1));  // weapon kind 0 counts as class 6
  ItemDataStruct spear = RoleItem(1);
  spear.nWeaponKind = 3;
  const int nSpear = AddItem(spear);
  struct Case {
    int nNeed, nWorn, nLevelNeeded, nHpLimit;
    bool bFound;
  };
  const Case cases[] = {
      {-6, nSword, 0, 0, true},  {-6, nSpear, 0, 0, false}, {-3, nSpear, 0, 0, true},
      {nSpear, nSpear, 0, 0, true}, {nSpear, nSword, 0, 0, false}, {0, 0, 5, 0, false},
      {0, 0, 4, 0, true},        {0, 0, 0, 50, false},        {0, 0, 0, 60, true},
  };
  for (const Case& c : cases) {
    MetierRecordStruct m{};
    m.nEquipCondition = c.nNeed, m.nMinLevel = c.nLevelNeeded, m.nHpLimit = c.nHpLimit;
    m_Battle.metiers = {{m}};
    RulesMember p;
    p.nHP = 100, p.nLevel = 4;
    Start({p}, {});
    Player(1).pRoleData->nHP = 60;
    Player(1).pRoleData->Equipment[0].nItemId = c.nWorn;
    EXPECT_EQ(m_Combat->SelectKindMartialArt(1, 0, &Player(1)) != nullptr, c.bFound)
        << c.nNeed << " " << c.nWorn << " " << c.nLevelNeeded << " " << c.nHpLimit;
    m_Combat.reset();
  }
}

TEST_F(SidesTest, MartialArtCostFollowsEffectCodeAbilitiesAndStaysAtLeastOne) {
  const int nCut = AddAbility({RoleAbilityLevel(110, m_nArt, 0, 0)});
  m_Tables.abilities.back()[0].nValue = 25;
  Start({}, {});
  RoleManClass role;
  role.GetRoleData()->nMaxMP = 300;
  struct Case {
    int nCode, nWord5, nBase;
    bool bAbility;
    int nWant;
  };
  const Case cases[] = {{0, 0, 40, true, 10}, {69, 20, 5, false, 60}, {0, 0, 0, false, 1}, {0, 0, 10, false, 10}};
  for (const Case& c : cases) {
    role.GetRoleData()->Abilities[nCut - 1].nLearned = c.bAbility;
    role.GetRoleData()->Abilities[nCut - 1].nLevel = c.bAbility;
    MartialArtLevelStruct art = RulesArt(m_nArt, c.nCode, c.nWord5);
    art.nMPCost = c.nBase;
    EXPECT_EQ(GetMartialArtUseMP(&role, &art), c.nWant) << c.nCode << " " << c.nBase;
  }
  EXPECT_EQ(GetMartialArtUseMP(nullptr, nullptr), 0);
}

// ---- Formations ----

// Formation records: the need word, the general effect {kind, first, second}.
ArrayRecordStruct SidesFormation(int nNeed, int nKind, int nFirst, int nSecond) {
  ArrayRecordStruct r{};
  r.nEffect = nNeed;
  r.nCommandKind = nKind;
  r.nCommandParam = nFirst;
  r.nWord8 = nSecond;
  return r;
}

TEST_F(SidesTest, FormationDamageScalesUnderTheDifficultyRule) {
  // Formation ids 1..4: attack 120 defence 80; attack 80; attack 10; evasion 10.
  m_Battle.arrays = {{SidesFormation(0, 1, 120080, 0)}, {SidesFormation(0, 1, 80100, 0)}, {SidesFormation(0, 1, 10100, 0)},
                     {SidesFormation(0, 1, 100100, 10)}};
  Start({{100}}, {{100}});
  struct Case {
    int nDifficulty, nPlayerFormation, nEnemyFormation, nAttackSide, nDamage, nWant;
  };
  const Case cases[] = {
      {0, 1, 0, 0, -50, -60},  // attack 120 helps
      {0, 2, 0, 0, -50, -50},  // attack 80 would hurt its own side: held back
      {0, 1, 1, 1, -50, -48},  // the enemy's 120, then the party's defence 80
      {1, 2, 0, 0, -50, -40},
      {1, 3, 0, 0, -4, -1},    // 0 becomes -1
      {1, 1, 0, 0, 20, 20},    // gains are left alone
  };
  for (const Case& c : cases) {
    g_GameState.Difficulty = c.nDifficulty;
    m_Roster.GetPlayerTeam()->nFormationID = c.nPlayerFormation;
    m_Roster.GetEnemyTeam()->nFormationID = c.nEnemyFormation;
    int d = c.nDamage;
    m_Combat->ApplyFormationDamage(c.nAttackSide, 1, 1 - c.nAttackSide, 1, &d);
    EXPECT_EQ(d, c.nWant) << c.nDifficulty << " " << c.nPlayerFormation << " " << c.nEnemyFormation;
  }
  // Hit chances: evasion 10 turns 5 into 0, which becomes 10; -1 stays.
  m_Roster.GetPlayerTeam()->nFormationID = 4;
  g_GameState.Difficulty = 0;
  for (auto [in, want] : {std::pair{5, 10}, {50, 5}, {-1, -1}}) {
    int chance = in;
    m_Combat->ApplyFormationHitRate(0, 0, &chance);
    EXPECT_EQ(chance, want) << in;
  }
  m_Roster.GetPlayerTeam()->nFormationID = 0;
  int chance = 0;
  m_Combat->ApplyFormationHitRate(0, 0, &chance);
  EXPECT_EQ(chance, 10);  // no formation: 0 becomes 10
}

TEST_F(SidesTest, AFormationLapsesWhenTooFewStandUnlessAnItemOrThePetsRollKeepsIt) {
  // Needs 4; power +50 %.
  m_Battle.arrays = {{SidesFormation(4, 2, 150100, 100100100)}};
  ItemDataStruct keep = RoleItem(1);
  keep.nEffectKind = 67;
  keep.nEffectValue = 100;
  const int nKeep = AddItem(keep);
  // The fighting pet's ability 74 keeps the formation on a percent roll below its chance.
  const int nSure = AddAbility({RoleAbilityLevel(74, 0, 100)});
  const int nNever = AddAbility({RoleAbilityLevel(74, 0, 0)});
  struct Case {
    bool bItem;
    int nPetAbility;  // 0: no pet
    bool bKept;
  } cases[] = {{false, 0, false}, {true, 0, true}, {false, nSure, true}, {false, nNever, false}};
  for (const Case& c : cases) {
    m_Roster.GetPlayerTeam()->nFormationID = 1;
    m_Roster.GetPlayerTeam()->bFormationForced = 0;
    RulesMember p, pet;
    p.nAttr[0] = pet.nAttr[0] = 100;
    pet.nManID = c.nPetAbility ? 21 : 0;
    Start({p, p, pet, p}, {});
    if (c.nPetAbility) LearnAbility(PlayerRole(3), c.nPetAbility);
    EXPECT_EQ(Player(1).pRoleData->nBaseAttr[0], 150);
    EXPECT_EQ(Player(1).nFormationMod[0], 50);
    EXPECT_EQ(Player(1).nFormationMod[5], 100);
    if (c.bItem) Player(2).pRoleData->Equipment[0].nItemId = nKeep;
    Player(4).pRoleData->nHP = 0;
    m_Combat->CheckFormation(0);
    EXPECT_EQ(Player(1).pRoleData->nBaseAttr[0], c.bKept ? 150 : 100) << c.bItem << " " << c.nPetAbility;
    EXPECT_EQ(m_Roster.GetPlayerTeam()->bFormationForced, c.bKept ? 1 : 0);
    m_Combat->RemoveFormations();
    EXPECT_EQ(Player(1).pRoleData->nBaseAttr[0], 100);
    m_Combat.reset();
    m_Players.clear();
  }
}

// A formation's status (effect kind 5) goes on a member that does not have it and comes off when
// the formation ends; a member that already held it from its equipment keeps it.
TEST_F(SidesTest, AFormationsEndTakesOffOnlyTheStatusesTheFormationGave) {
  constexpr int kStatus = 7;
  const int nRing = AddItem(RoleItem(9, {}, 69, kStatus));  // equipment that gives the status at the start
  struct Case {
    bool bSlotEntry;  // the status comes from slot 1's entry, else from the general effect
    bool bEquipped;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot entry " << c.bSlotEntry << ", equipped " << c.bEquipped);
    ArrayRecordStruct f = c.bSlotEntry ? Formation({{1, 1}}) : SidesFormation(0, 5, kStatus, 30005);
    if (c.bSlotEntry) f.Slots[0].nEffectKind = 5, f.Slots[0].nEffectParam = kStatus, f.Slots[0].nUnread[0] = 30005;
    m_Battle.arrays = {{f}};
    m_Roster.GetPlayerTeam()->nFormationID = 1;
    RulesMember p;
    p.nWeapon = c.bEquipped ? nRing : 0;
    Start({p}, {});
    FightDataProcess& d = *m_Combat->GetFightDataProcess();
    EXPECT_EQ(d.HasStatus(1, 0, kStatus), 1);
    EXPECT_EQ(Player(1).pRoleData->Status[kStatus - 1].nWords[kStatusWordValue], c.bEquipped ? 0 : 5)
        << "the formation gives its status only to a member without it";
    m_Combat->RemoveFormations();
    EXPECT_EQ(d.HasStatus(1, 0, kStatus), c.bEquipped ? 1 : 0);
    m_Combat.reset();
    m_Players.clear();
  }
}

// ---- The pet ----

class PetTest : public SidesTest {
 protected:
  // A party with role 1 and pets 21 and 25 (pet numbers 1 and 3), started.
  PetTest() { UseFighterModels(); }
  void StartWithPets() {
    g_pRoleManGroupControl = &m_Control;
    RoleManGroupClass& g = *m_Control.GetNowRoleManGroup();
    Extra(3) = ExtraManStruct{};
    for (int id : {1, 21, 25}) {
      if (g.GetRoleManPtr(id)) continue;
      RoleManClass* pRole = g.CreateRoleObject();
      pRole->m_ManInfo.ManID = id;
      pRole->m_ManInfo.State = id >= 21 ? kManStateFollower : kManStateRole;
      pRole->GetRoleData()->nMaxMP = 250;
      pRole->GetRoleData()->nMaxHP = 100;
      g.PlaceRoleObject(id, pRole);
    }
    Start({{100}, {100}}, {{100}});
  }
  CombatCharacter* PetCharacter() { return Chars().GetCharacter(Extra(3).Man.nCharacter); }
  // Plays the pet character's entrance to its end.
  void FinishEntrance() { ASSERT_TRUE(PlayUntilFlags(PetCharacter(), kFightManReachedEnd)); }
  // Calls pet n and runs its whole entrance.
  void BringOut(int n) {
    m_Combat->CallPet(n);
    for (int i = 0; i < 2; ++i) m_Combat->ProcessPet();
    FinishEntrance();
    for (int i = 0; i < 2; ++i) m_Combat->ProcessPet();
    ASSERT_EQ(m_Combat->m_nPetEnterStep, 0);
  }
  RoleManGroupControlClass m_Control;
  ~PetTest() override { m_Combat.reset(); }
};

TEST_F(PetTest, ACalledPetEntersAndItsSummonerOwnsIt) {
  StartWithPets();
  // The battle's opening camera move ends first: a move asked during another is dropped.
  CombatCameraControl* pCamera = m_Combat->GetCameraControl();
  for (int i = 0; i < 400 && pCamera->GetMoveCommand()->nKind; ++i) pCamera->Update(0.03f);
  ASSERT_EQ(pCamera->GetMoveCommand()->nKind, 0);
  m_Combat->m_nPetCaller = 2;
  m_Combat->CallPet(1);
  ASSERT_EQ(Extra(3).bPresent, 1);
  ASSERT_NE(PetCharacter(), nullptr);
  EXPECT_TRUE(ModelHidden(PetCharacter()));
  EXPECT_EQ(m_Combat->GetCombatMenu()->GetStatusPanels()->m_pPetPanel, m_Control.GetNowRoleManGroup()->GetRoleManPtr(21));
  m_Combat->ProcessPet();
  EXPECT_EQ(PetCharacter()->GetNowAction(), 17);
  EXPECT_FALSE(ModelHidden(PetCharacter()));
  m_Combat->ProcessPet();
  EXPECT_EQ(m_Combat->m_nPetEnterStep, 2);  // waits for the entrance to end
  FinishEntrance();
  m_Combat->ProcessPet();
  m_Combat->ProcessPet();
  EXPECT_EQ(m_Combat->m_nPetEnterStep, 0);
  EXPECT_EQ(m_Combat->m_nPetOwner, 2);
  EXPECT_EQ(m_Combat->GetCameraControl()->GetMoveCommand()->nCameraID, 4);
}

TEST_F(PetTest, ThePetLeavesBelowATenthOfItsMpAndWhenItsSummonerFalls) {
  for (int nMP : {24, 25}) {
    StartWithPets();
    BringOut(1);
    Extra(3).Man.pRoleData->nMP = nMP;
    m_Combat->ProcessPet();
    EXPECT_EQ(m_Combat->m_nPetLeaveStep != 0, nMP == 24) << nMP;
    m_Combat.reset();
    m_Players.clear();
  }
  StartWithPets();
  m_Combat->m_nPetCaller = 1;
  BringOut(1);
  ASSERT_EQ(m_Combat->m_nPetOwner, 1);
  Player(1).pRoleData->nHP = 0;
  ASSERT_GE(QueueMemberAction(Arts(), 2, 3), 0);
  m_Combat->ProcessPet();
  EXPECT_EQ(m_Combat->m_nPetLeaveStep, 0);  // not while the pet acts
  Arts().ClearAllProgress();
  m_Combat->ProcessPet();
  EXPECT_EQ(m_Combat->m_nPetLeaveStep, 1);
  EXPECT_EQ(m_Combat->m_nPetOwner, 0);
  EXPECT_EQ(Extra(3).bPresent, 0);
}

TEST_F(PetTest, CallingAnotherPetPlaysTheExitThenTheNewEntrance) {
  StartWithPets();
  BringOut(1);
  CombatCharacter* first = PetCharacter();
  m_Combat->CallPet(3);
  EXPECT_EQ(m_Combat->m_nPendingPet, 3);
  EXPECT_EQ(Extra(3).Man.pManInfo->ManID, 21);  // the first pet is still out
  m_Combat->ProcessPet();                        // dismissed; the exit starts
  m_Combat->ProcessPet();
  EXPECT_EQ(first->GetNowAction(), 18);
  ASSERT_TRUE(PlayUntilFlags(first, kFightManHeld));
  for (int i = 0; i < 3; ++i) m_Combat->ProcessPet();
  EXPECT_TRUE(ModelHidden(first));
  EXPECT_EQ(Extra(3).Man.pManInfo->ManID, 25);  // then the second is called
  m_Combat->ProcessPet();
  EXPECT_EQ(PetCharacter()->GetNowAction(), 17);
  EXPECT_NE(PetCharacter(), first);
}

TEST_F(SidesTest, TheTeamPetsSpeedAbilityGoesOnOnceAndComesOffWithItsStatus) {
  // The pet (man id 21) fights in the party: +50 % speed while the party carries status 44.
  const int nSpeedUp = AddAbility({RoleAbilityLevel(70, 3, 44, 150)});
  RulesMember lead, pet;
  lead.nAttr[4] = pet.nAttr[4] = 100;
  pet.nManID = 21;
  Start({lead, pet}, {{100}});
  LearnAbility(PlayerRole(2), nSpeedUp);
  Player(1).nSpeed = 80;
  m_Combat->ProcessPet();
  EXPECT_EQ(Player(1).nSpeed, 80);  // no status 44 yet
  SetStatus(Player(1), 44, 0);
  for (int frame = 0; frame < 3; ++frame) m_Combat->ProcessPet();
  EXPECT_EQ(Player(1).nSpeed, 130);
  EXPECT_EQ(Player(1).SpeedMod[0][0], 70);
  EXPECT_EQ(Player(1).SpeedMod[0][1], 50);
  EXPECT_EQ(Player(1).SpeedMod[1][0], 0);  // one pair, not one a frame
  Player(1).pRoleData->Status[44 - 1].nWords[0] = 0;
  m_Combat->ProcessPet();
  EXPECT_EQ(Player(1).nSpeed, 80);
  EXPECT_EQ(Player(1).SpeedMod[0][0], 0);
  SetStatus(Player(1), 44, 0);
  m_Combat->ProcessPet();
  EXPECT_EQ(Player(1).nSpeed, 130);  // and on again
}

TEST(CombatGaugeSpeed, ClampKeepsSpeedWithinTenTimesTheAttribute) {
  for (auto [in, attr, want] : {std::tuple{-5, 40, 40}, {500, 40, 400}, {120, 40, 120}}) {
    int s = in;
    CombatClass::ClampGaugeSpeed(&s, attr);
    EXPECT_EQ(s, want) << in;
  }
}

}  // namespace
}  // namespace wq7::test
