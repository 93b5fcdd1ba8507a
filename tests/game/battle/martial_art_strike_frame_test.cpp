// The run-up strike in the running game: a test battle on the sample data set, headless, with
// nobody's gauge filling, camera 1 held as a fixed view; a player's attack that plays the sample
// run-up record runs up to its enemy, strikes, the enemy flinches and a number rises when the
// hits show, and the actor runs home. The approach, the strike and the settle frames match
// references. WQ7_SAVE_FRAMES_DIR=<folder> saves the frames; WQ7_UPDATE_REFERENCES=1 rewrites
// the references (look at them before checking them in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/martial_art_edit_file.h"
#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/floating_num.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/game/shell/game_fixture.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

class MartialArtStrikeFrameTest : public BattleFrameFixture {
 protected:
  MartialArtStrikeFrameTest() : BattleFrameFixture(kStrikeFrameSeed) {}
  static constexpr DWORD kStrikeFrameSeed = 2;

  // Nobody becomes ready: no menu, no enemy action, no camera aimed at a role.
  static void HoldGauges() {
    for (int i = 0; i < g_pCombat->GetPlayerTeam()->nCount; ++i) g_pCombat->GetPlayerTeam()->Man[i].nGauge = 0;
    for (int i = 0; i < g_pCombat->GetEnemyTeam()->nCount; ++i) g_pCombat->GetEnemyTeam()->Man[i].nGauge = 0;
  }
  static void HeldFrame() {
    HoldGauges();
    Frame();
  }
  // Numbers of lost HP (kind 0) or misses (kind 2) on the screen.
  static int NumbersShown(int nKind) {
    int n = 0;
    const FloatingNumSlot* pool = g_pFloatingNum->GetPool(nKind);
    for (int i = 0; i < CFloatingNum::GetPoolSize(nKind); ++i) n += pool[i].bBusy != 0;
    return n;
  }
  // The band of the screen where the fighters stand (in 1024 x 768 units: y 120..600) against
  // its reference.
  void MatchStrikeFrame(const char* pszPng) {
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen(pszPng, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    const UINT x0 = 0, y0 = 120 * height / 768, w = width, h = 480 * height / 768;
    std::vector<DWORD> crop;
    for (UINT y = y0; y < y0 + h; ++y)
      for (UINT x = x0; x < x0 + w; ++x) crop.push_back(frame[y * width + x] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, (std::string(WQ7_BATTLE_REFERENCE_DIR "/") + pszPng).c_str(),
                           std::filesystem::current_path(), w, h);
  }
};

float StrikeFrameDistance(const CVector3& a, const CVector3& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(MartialArtStrikeFrameTest, TheRunUpStrikeRunsUpStrikesShowsTheHitAndRunsHome) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(HeldFrame));
  CombatCameraControl* cameras = g_pCombat->GetCameraControl();
  // A fixed view: camera 1 held at the end of its short glide.
  ASSERT_EQ(cameras->SetCamera(1, nullptr, 1, 1), 1);
  for (int i = 0; i < 40; ++i) HeldFrame();

  PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  CombatCharacterControl& chars = *g_pCombat->GetCharacterControl();
  CombatCharacter* actor = chars.FindCharacter(players.nPosition[0], 0);
  CombatCharacter* target = chars.FindCharacter(enemies.nPosition[0], 1);
  ASSERT_TRUE(actor && target);
  CVector3 home, aim;
  actor->GetNowPosition(&home);
  target->GetNowPosition(&aim);
  const float fStart = StrikeFrameDistance(home, aim);
  const int nTargetHp = enemies.Man[0].pRoleData->nHP;

  // The first player's own basic attack, played by the run-up record, without its caption.
  const int nMetier = players.Man[0].pRoleData->nFighterHeader[1];
  const MetierRecordStruct* basic = g_pCombat->SelectKindMartialArt(nMetier, 0, &players.Man[0]);
  ASSERT_NE(basic, nullptr);
  MetierRecordStruct strike = *basic;
  strike.nEditNumber = sampledata::kSampleEditRunUp;
  strike.szName[0] = '\0';
  // The sample attack records leave their damage words empty: a base of 30 (word 11), one hit
  // (word 13) that never misses (word 14, -1).
  strike.nWords11[0] = 30;
  strike.nWords11[2] = 1;
  strike.nWords11[3] = -1;
  auto r = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(r.get());
  r->Kind = kCombatKindAttack;
  r->ActorSide = 0;
  r->ActorCount = 1;
  r->ActorEntry[0] = 1;
  r->ActorSlot[0] = players.nPosition[0];
  r->TargetSide = 1;
  r->TargetCount = 1;
  r->TargetEntry[0] = 1;
  r->TargetSlot[0] = enemies.nPosition[0];
  r->UseId = nMetier;
  r->BasicAttack = &strike;
  CMartialArtControl& queue = *g_pCombat->GetMartialArtControl();
  ASSERT_EQ(queue.PushProgressData(r.get()), 1);
  CombatProgressData* slot = nullptr;
  for (int i = 0; i < CMartialArtControl::kSlots; ++i)
    if (queue.GetSlot(i)->Busy && queue.GetSlot(i)->Sequence == queue.GetNextSequence() - 1) slot = queue.GetSlot(i);
  ASSERT_NE(slot, nullptr);

  float fNearest = fStart;
  int nStruck = -1, nNumber = -1, nHitTaken = -1, nFlinch = -1, nSettle = -1, f = 0;
  bool bApproachShot = false, bHadHit = false;
  for (; f < 600 && slot->Busy; ++f) {
    HeldFrame();
    if (!slot->Busy) break;
    if (slot->Started && slot->TargetResultCount > 0 && slot->TargetResults[0].Hits[0].bValid) bHadHit = true;
    CVector3 now;
    actor->GetNowPosition(&now);
    fNearest = std::min(fNearest, StrikeFrameDistance(now, aim));
    // On its way, a quarter of the distance from home.
    if (!bApproachShot && slot->Phase == 5 && StrikeFrameDistance(now, home) > fStart * 0.25f) {
      bApproachShot = true;
      MatchStrikeFrame("martial_art_strike_approach.png");
    }
    if (nStruck < 0 && actor->GetState() == 3) nStruck = f;
    if (nNumber < 0 && (NumbersShown(0) > 0 || NumbersShown(2) > 0)) {
      nNumber = f;
      EXPECT_EQ(NumbersShown(2), 0) << "a miss";
      EXPECT_EQ(slot->Phase, 7) << "the number rises in the stages";
      MatchStrikeFrame("martial_art_strike_hit.png");
    }
    if (nHitTaken < 0 && bHadHit && !slot->TargetResults[0].Hits[0].bValid) nHitTaken = f;
    if (nFlinch < 0 && nNumber >= 0 && (target->GetNowAction() != target->GetIdleAction() || target->GetKnockBackStep()))
      nFlinch = f;
    if (nSettle < 0 && slot->Phase >= 9) {
      nSettle = f;
      MatchStrikeFrame("martial_art_strike_home.png");
    }
  }
  EXPECT_FALSE(slot->Busy) << "the performance ended after " << f << " frames";
  EXPECT_TRUE(bApproachShot);
  EXPECT_LT(fNearest, fStart * 0.5f) << "the actor ran up to its target";
  ASSERT_GE(nStruck, 0) << "the actor struck";
  ASSERT_GE(nNumber, 0) << "a number rose";
  EXPECT_GT(nNumber, nStruck);
  EXPECT_EQ(nHitTaken, nNumber) << "the number rises as the hit is shown";
  ASSERT_GE(nFlinch, 0) << "the target flinched";
  EXPECT_LE(nFlinch - nNumber, 2);
  EXPECT_GT(nSettle, nNumber);
  CVector3 end;
  actor->GetNowPosition(&end);
  EXPECT_LT(StrikeFrameDistance(end, home), 1.0f) << "the actor ran home";
  EXPECT_EQ(actor->GetState(), 0);
  EXPECT_LT(enemies.Man[0].pRoleData->nHP, nTargetHp) << "the hit was applied";
}

}  // namespace
}  // namespace wq7::test
#endif
