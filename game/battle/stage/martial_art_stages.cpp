// CMartialArt's phase 7: the action, fly and target stages with their colour and quake waits,
// the damage adjustment (guards, battle-wide scaling, invulnerability), the return, the 32
// connections, and the spare effects.
#include <cmath>
#include <new>

#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/grade_class.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/martial_art.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"

namespace {

// Advances one action through its stages a little on each call, with all progress kept in the
// CombatProgressData it is given, so the same call can be repeated until the action is over.
// RunStages tries the three show stages in order, then adjusts the hits, sends the actors home and
// fires the connections. Each stage returns early while it waits and sets a StageFlags entry once
// it is through, and later stages read those flags. The colour and quake helpers follow the same
// pattern, and EndStageLooks undoes what they started. Spare effects live in a list of their own,
// outside these stages.
constexpr int kMartialArtEffectEnded = 4;
constexpr int kMartialArtFlySlotFirst = 45;
constexpr int kMartialArtFlySlotLast = 66;
// Passed with move mode 3 when ReturnStage sends an actor back to its formation place.
const int kMartialArtReturnParams[kCombatMoveParams] = {5, 4, 6, 0, 0, 0, 0, 0};

// Clamps a stored count to its array, so the loops below stay in bounds: with a cap of 10, -3
// gives 0 and 40 gives 10.
int MartialArtCount(int n, int cap) { return n < 0 ? 0 : n < cap ? n : cap; }

// trunc(amount x percent x 0.01 - 0.5), raised to -1 when not negative.
int MartialArtScaledLoss(int nAmount, int nPercent) {
  // The cast drops the fraction, so -200 at 50 percent becomes -100.5 and then -100. A tiny loss
  // such as -1 at 10 percent becomes -0.6, then 0, and is raised to -1, so a scaled hit costs at
  // least one point.
  const int v = static_cast<int>(static_cast<double>(nAmount) * nPercent * 0.01 - 0.5);
  return v >= 0 ? -1 : v;
}

}  // namespace

// An actor that is missing or has no model counts as standing still, so ReturnStage does not wait
// for it. Turning counts as movement just when bTurns is set.
int CMartialArt::CharacterMoving(const CombatCharacter* c, int bTurns) {
  if (!c || !c->GetNowModel()) return 0;
  return c->GetMoveMode() != 0 || (bTurns && c->GetTurnMode() != 0);
}

// The character must not be null; the callers here test the pointer first.
CVector3 CMartialArt::Anchor(const CombatCharacter* c, int nAnchorField) const {
  CVector3 v;
  if (nAnchorField == 1) c->GetCentrePosition(&v, 0);
  else c->GetBasePosition(&v);
  return v;
}

// An actor without a model, or an action that holds nothing, has reached every frame.
int CMartialArt::ActorsReached(const CombatProgressData* r, int nFrame) const {
  // A frame of 0 or less means there is nothing to wait for.
  if (nFrame <= 0) return 1;
  for (int k = 0; k < MartialArtCount(r->ActorCharCount, kCombatMaxMembers); ++k) {
    const CombatCharacter* c = r->ActorChars[k];
    if (c && c->GetNowModel() && c->CheckNowActionFrame(nFrame) == 0) return 0;
  }
  // Also the answer when there are no actors, so an empty list does not hold a stage back.
  return 1;
}

// The counterpart of ActorsReached for connections: one actor at the frame is enough. With no
// actors it answers 0 even for frame 0, where ActorsReached answers 1.
int CMartialArt::AnyActorReached(const CombatProgressData* r, int nFrame) const {
  for (int k = 0; k < MartialArtCount(r->ActorCharCount, kCombatMaxMembers); ++k) {
    const CombatCharacter* c = r->ActorChars[k];
    if (c && (nFrame <= 0 || !c->GetNowModel() || c->CheckNowActionFrame(nFrame) != 0)) return 1;
  }
  return 0;
}

// With bAny one effect at the frame is enough, otherwise all of them must be there. Null entries
// are skipped. An empty list answers 0 for bAny and 1 otherwise, so a connection keeps waiting for
// its first effect while a stage without effects moves on.
int CMartialArt::EffectsReached(CombatEffect* const* list, int nCount, int nFrame, int bAny) {
  for (int k = 0; k < nCount; ++k) {
    if (!list[k]) continue;
    const int bReached = nFrame <= 0 || list[k]->GetPhase(nFrame) != 0;
    if (bAny && bReached) return 1;
    if (!bAny && !bReached) return 0;
  }
  return bAny ? 0 : 1;
}

int CMartialArt::EffectEnded(CombatEffect* e, int nState) {
  // An effect with nothing loaded behind it counts as ended; otherwise the stage would wait for an
  // end state that may not come.
  if (!e || !e->GetCombatFx() || !e->GetCombatFx()->GetFx()) return 1;
  return (nState & kMartialArtEffectEnded) != 0;
}

// The effect is allocated with new and handed to the caller, which stores it in one of the lists
// of the progress record. Allocation failure goes to Fatal with the caller's text.
CombatEffect* CMartialArt::MakeEffect(int nEffectId, const char* pszFailure) {
  auto* e = new (std::nothrow) CombatEffect;
  if (!e) Fatal(__LINE__, pszFailure);
  e->Init(m_pOwner->GetSceneID(), nEffectId);
  return e;
}

// ---- Looks of the stages ----

void CMartialArt::StageColour(CombatProgressData* r, int k, int bReached, int nColour, int nRate, int nFlag) {
  // The flag makes this a one-time step, although the stages call it on every update.
  if (r->StageFlags[nFlag]) return;
  if (nColour && nRate) {
    // Returning without the flag makes the next call try again. A look with no colour or a rate of
    // 0 skips this wait and is marked done at once.
    if (!bReached) return;
    float c[4];
    GetMixColour(nColour, nRate, c);
    CombatKestrel3D* scene = m_pOwner->GetKestrel3D();
    // The handle is kept so that EndStageLooks can remove the tint. When no tint is added, the
    // flag below is still set and there is no second try.
    if (c[3] > 0.0f && scene) r->MixOverlay[k] = scene->AddFogTint(c[0], c[1], c[2], c[3]);
  }
  r->StageFlags[nFlag] = 1;
}

// Works like StageColour: mode 0 is marked done at once, any other mode waits for its frame and
// starts a single quake. The slot k is 0 for the action, 1 for the fly and 2 for the target stage.
void CMartialArt::StageQuake(CombatProgressData* r, int k, int bReached, int nMode, int nFlag) {
  if (r->StageFlags[nFlag]) return;
  if (nMode) {
    if (!bReached) return;
    r->QuakeIds[k] = m_pCameraControl->StartQuake(nMode);
  }
  r->StageFlags[nFlag] = 1;
}

// Runs when a stage finishes. The tint is taken off in every case, but just a quake of mode 2 is
// stopped here; other modes are left to the camera control. Clearing the handles keeps a later
// call from releasing them twice.
void CMartialArt::EndStageLooks(CombatProgressData* r, int k, int nQuakeMode) {
  if (r->MixOverlay[k] && m_pOwner->GetKestrel3D()) m_pOwner->GetKestrel3D()->RemoveFogTint(r->MixOverlay[k]);
  r->MixOverlay[k] = 0;
  if (nQuakeMode == 2 && r->QuakeIds[k]) {
    m_pCameraControl->StopQuake(r->QuakeIds[k]);
    r->QuakeIds[k] = 0;
  }
}

// ---- Phase 7 ----

void CMartialArt::RunStages(CombatProgressData* r) {
  // The stages run one after another in the same call, so a flag set by an earlier stage can open
  // a later one without waiting for the next update.
  if (!r->StageFlags[kArtActionDone]) ActionStage(r);
  if (!r->StageFlags[kArtFlyDone]) FlyStage(r);
  if (!r->StageFlags[kArtTargetDone]) TargetStage(r);
  // Must come before ReturnStage, which hands the hits to ApplyResults; in the other order the
  // amounts could be applied before guards and scaling have changed them.
  AdjustDamage(r);
  ReturnStage(r);
  Connections(r);
  // The phase test leaves alone a phase that ReturnStage has moved to 11. Phase 8 needs all four
  // done flags, so the slowest part decides when the action moves on.
  if (r->Phase == 7 && r->StageFlags[kArtActionDone] && r->StageFlags[kArtFlyDone] && r->StageFlags[kArtTargetDone] &&
      r->StageFlags[kArtReturnDone])
    r->Phase = 8;
}

void CMartialArt::ActionStage(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  // The looks are tried before the end test, so a frame reached in the same call as the end still
  // counts.
  StageColour(r, 0, ActorsReached(r, e->nActionMix), e->nActionMixColor, e->nActionMixRate, kArtActionMix);
  StageQuake(r, 0, ActorsReached(r, e->nActionQuake), e->nActionQuakeMode, kArtActionQuake);
  // Without an attack action nothing plays: the stage ends at once.
  if (e->nAction) {
    for (int k = 0; k < MartialArtCount(r->ActorCharCount, kCombatMaxMembers); ++k) {
      const CombatCharacter* c = r->ActorChars[k];
      // One actor that has a model and is still playing holds the whole stage. Actors without a
      // model are passed over.
      if (c && c->GetNowModel() && !(c->GetNowActionFlags() & kFightManReachedEnd)) return;
    }
  }
  r->StageFlags[kArtActionDone] = 1;
  EndStageLooks(r, 0, e->nActionQuakeMode);
}

void CMartialArt::FlyStage(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  // The martial-art pointer is read just for actions of that kind; other kinds go on with null and
  // take none of the slot branches.
  const MartialArtLevelStruct* art = r->Kind == kCombatKindMartialArt ? r->MartialArt : nullptr;
  const int nSlotWord = art ? art->nKindParam[0] : 0;
  const bool bFlySlot = art && art->nKind == 2 && nSlotWord >= kMartialArtFlySlotFirst && nSlotWord <= kMartialArtFlySlotLast;
  if (!r->StageFlags[kArtFlyCreated]) {
    // A local copy is passed by address, so the edit record itself keeps its value.
    int id = e->nFlyEffect;
    const char* pszName = m_pOwner->GetEffectName(&id, 0);
    // No effect name means there is no fly stage, and it is marked done without waiting for the
    // action. TargetStage then goes by the action frame instead.
    if (!pszName || !*pszName) {
      r->StageFlags[kArtFlyDone] = 1;
      if (art && nSlotWord >= kMartialArtFlySlotFirst && nSlotWord <= kMartialArtFlySlotLast)
        if (CombatClass* c = Combat()) c->GetFieldStatus(nSlotWord)->bFlyShown = 1;
      return;
    }
    // The created flag is still clear here, so this wait is repeated on each update until all
    // actors reach the opening frame.
    if (!ActorsReached(r, e->nActionNext)) return;
    CreateFlyEffects(r, pszName);
    if (!r->StageFlags[kArtFlyCreated]) return;
    // The field status gets the effect that was created last, and the progress record keeps it in
    // its list as well.
    if (bFlySlot && r->FlyEffectCount > 0)
      if (CombatClass* c = Combat()) c->GetFieldStatus(nSlotWord)->pFlyEffect = r->FlyEffects[r->FlyEffectCount - 1];
  }
  const int n = MartialArtCount(r->FlyEffectCount, kCombatFlyEffects);
  // The frames are tested before the Update calls below, so they see the effects as the previous
  // step left them.
  StageColour(r, 1, EffectsReached(r->FlyEffects, n, e->nFlyEffectMix, 0), e->nFlyEffectMixColor, e->nFlyEffectMixRate,
              kArtFlyMix);
  StageQuake(r, 1, EffectsReached(r->FlyEffects, n, e->nFlyEffectQuake, 0), e->nFlyEffectQuakeMode, kArtFlyQuake);
  bool bEnded = true;
  // The loop does not stop at the first running effect, because Update is what moves each one
  // forward and all of them need their step.
  for (int k = 0; k < n; ++k)
    if (r->FlyEffects[k] && !EffectEnded(r->FlyEffects[k], r->FlyEffects[k]->Update(1.0f))) bEnded = false;
  if (!bEnded) return;
  r->StageFlags[kArtFlyDone] = 1;
  EndStageLooks(r, 1, e->nFlyEffectQuakeMode);
}

// Creates the effects in one go. Placement 0 makes one per actor and target, 1 and 2 one per
// actor, and 3 to 5 a single one. Two actors against three targets therefore give six effects for
// placement 0 and two for placement 1.
void CMartialArt::CreateFlyEffects(CombatProgressData* r, const char* pszName) {
  (void)pszName;
  const MartialArtEditRecord* e = r->Edit;
  const MartialArtLevelStruct* art = r->Kind == kCombatKindMartialArt ? r->MartialArt : nullptr;
  const int nActors = MartialArtCount(r->ActorCharCount, kCombatMaxMembers);
  const int nTargets = MartialArtCount(r->TargetCharCount, kCombatMaxMembers);
  const char* pszFailure = e->nFlyEffectType == 0 ? "Create Fly Effect" : "";
  auto add = [&](const CVector3& at, const CVector3& face, const CVector3& up) -> CombatEffect* {
    // A full list yields null instead of an effect, which is why the users of add test the result.
    if (r->FlyEffectCount >= kCombatFlyEffects) return nullptr;
    CombatEffect* fx = MakeEffect(e->nFlyEffect, pszFailure);
    r->FlyEffects[r->FlyEffectCount++] = fx;
    fx->SetTurn(face, up, 1);
    fx->SetStartPosition(at);
    return fx;
  };
  // For effects that stay where they start: the move target is the start point itself. The Update
  // here comes on top of the one FlyStage makes in the same call.
  auto placeNow = [](CombatEffect* fx, const CVector3& at) {
    if (!fx) return;
    fx->SetMove(at, 1);
    fx->Update(1.0f);
  };
  CVector3 centre;
  int nCounted = 0;
  // Averages the targets that are present. The comma keeps the count inside the if, so missing
  // targets neither shift the sum nor enter the divisor, and the test below avoids dividing by
  // zero.
  for (int t = 0; t < nTargets; ++t)
    if (r->TargetChars[t]) centre += Anchor(r->TargetChars[t], e->nFlyAnchor), ++nCounted;
  if (nCounted) centre /= static_cast<float>(nCounted);
  auto formationCentre = [&]() {
    CVector3 c;
    const int n = MartialArtCount(r->TargetCount, kCombatMaxMembers);
    // Uses the formation places and not the live positions, so a character that has run forward
    // does not move this centre.
    for (int t = 0; t < n; ++t) c += m_pOwner->GetFormationPosition(r->TargetSide, r->TargetSlot[t], 0);
    if (n) c /= static_cast<float>(n);
    return c;
  };
  switch (e->nFlyEffectType) {
    case 0:
      for (int a = 0; a < nActors; ++a) {
        const CombatCharacter* actor = r->ActorChars[a];
        if (!actor) continue;
        CVector3 face, up;
        actor->GetNowDirection(&face, &up);
        const CVector3 from = Anchor(actor, e->nFlyAnchor);
        for (int t = 0; t < nTargets; ++t) {
          if (!r->TargetChars[t]) continue;
          CVector3 to = Anchor(r->TargetChars[t], e->nFlyAnchor);
          // For kind 2 with parameter 46 the effect flies to this fixed point, while the line
          // below still turns it toward the target.
          if (art && art->nKind == 2 && art->nKindParam[0] == 46) to = CVector3(0, 0, 250);
          CVector3 line = Anchor(r->TargetChars[t], e->nFlyAnchor) - from;
          if (CombatEffect* fx = add(from, line.Normalize(), up)) fx->SetMove(to, 3);
        }
      }
      break;
    case 1:
    case 2:
      for (int a = 0; a < nActors; ++a) {
        const CombatCharacter* actor = r->ActorChars[a];
        if (!actor) continue;
        CVector3 face, up;
        actor->GetNowDirection(&face, &up);
        const CVector3 from = Anchor(actor, e->nFlyAnchor);
        CVector3 line = centre - from;
        // Placement 1 stands at the actor and 2 at the centre of the targets. Both face along the
        // line from actor to centre.
        const CVector3 at = e->nFlyEffectType == 1 ? from : centre;
        placeNow(add(at, line.Normalize(), up), at);
      }
      break;
    case 3:
    case 4: {
      // Placement 4 places like 3, by the actors' side.
      const int nSide = e->nFlyEffectType == 3 ? r->TargetSide : r->ActorSide;
      if (nSide != 0 && nSide != 1) return;
      const CVector3 at = formationCentre();
      placeNow(add(at, CVector3(0, -1, 0), CVector3(0, 0, 1)), at);
      break;
    }
    case 5: placeNow(add(CVector3(), CVector3(0, -1, 0), CVector3(0, 0, 1)), CVector3()); break;
    default: break;
  }
  // Set even when nothing was added, for instance for an unknown placement. FlyStage then finds an
  // empty list, counts it as ended and closes the stage in the same call.
  r->StageFlags[kArtFlyCreated] = 1;
}

void CMartialArt::TargetStage(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  if (!r->StageFlags[kArtTargetCreated]) {
    int id = e->nTargetEffect;
    const char* pszName = m_pOwner->GetEffectName(&id, 1);
    if (!pszName || !*pszName) {
      r->StageFlags[kArtTargetDone] = 1;
      return;
    }
    // The target effects open from whatever comes before them. With a named fly effect they wait
    // until it exists and all its copies reach nFlyEffectNext; without one they wait for the
    // action frame nActionNext.
    int nFly = e->nFlyEffect;
    const char* pszFly = m_pOwner->GetEffectName(&nFly, 0);
    if (pszFly && *pszFly) {
      if (!r->StageFlags[kArtFlyCreated] ||
          !EffectsReached(r->FlyEffects, MartialArtCount(r->FlyEffectCount, kCombatFlyEffects), e->nFlyEffectNext, 0))
        return;
    } else if (!ActorsReached(r, e->nActionNext)) {
      return;
    }
    for (int t = 0; t < MartialArtCount(r->TargetCharCount, kCombatMaxMembers); ++t) {
      const CombatCharacter* c = r->TargetChars[t];
      // Missing targets get no effect, and once the list is full the remaining targets get none
      // either.
      if (!c || r->TargetEffectCount >= kCombatTargetEffects) continue;
      CombatEffect* fx = MakeEffect(id, "");
      r->TargetEffects[r->TargetEffectCount++] = fx;
      CVector3 face, up;
      c->GetNowDirection(&face, &up);
      const CVector3 at = Anchor(c, e->nTargetAnchor);
      fx->SetStartPosition(at);
      fx->SetTurn(face, up, 1);
      fx->SetMove(at, 1);
      fx->Update(1.0f);
    }
    r->StageFlags[kArtTargetCreated] = 1;
  }
  const int n = MartialArtCount(r->TargetEffectCount, kCombatTargetEffects);
  StageColour(r, 2, EffectsReached(r->TargetEffects, n, e->nTargetEffectMix, 0), e->nTargetEffectMixColor,
              e->nTargetEffectMixRate, kArtTargetMix);
  StageQuake(r, 2, EffectsReached(r->TargetEffects, n, e->nTargetEffectQuake, 0), e->nTargetEffectQuakeMode,
             kArtTargetQuake);
  bool bEnded = true;
  for (int k = 0; k < n; ++k) {
    CombatEffect* fx = r->TargetEffects[k];
    if (!fx) continue;
    // Update comes before the hit test, so the hit frame is judged on the new state.
    const int nState = fx->Update(1.0f);
    // With 12 the hits are processed once GetPhase(12) is non-zero, with 0 right after the first
    // step, and with -1 not from here. The test is repeated for each effect and update, so
    // HasValidHit decides whether there is still something to process.
    if (e->nTargetHitFrame != -1 && (e->nTargetHitFrame <= 0 || fx->GetPhase(e->nTargetHitFrame) != 0) && m_Grade &&
        HasValidHit(r))
      m_Grade->ProcessHitTargets(r, 0);
    if (!EffectEnded(fx, nState)) bEnded = false;
  }
  if (!bEnded) return;
  r->StageFlags[kArtTargetDone] = 1;
  EndStageLooks(r, 2, e->nTargetEffectQuakeMode);
}

// ---- Damage adjustment ----

void CMartialArt::AdjustDamage(CombatProgressData* r) {
  CombatClass* pCombat = Combat();
  if (!pCombat) return;
  for (int b = 0; b < MartialArtCount(r->TargetResultCount, kCombatMaxMembers); ++b) {
    CombatResultBlock& blk = r->TargetResults[b];
    const int nHits = MartialArtCount(blk.HitCount, kCombatHitsPerResult);
    const int e = blk.nEntry;
    // Entries count from 1 and index the change arrays as e - 1; anything outside the range is
    // skipped.
    if (e < 1 || e > kCombatMemberTotals) continue;
    // Just a player who is losing HP is looked at. Once the change has been set to 0, later calls
    // pass over that member.
    if (blk.Side == 0 && r->PlayerHpChange[e - 1] < 0) {
      const FightManStruct* m = Member(0, e);
      const RoleDataStruct* role = m ? m->pRoleData : nullptr;
      const int g = role && role->bGuardLink ? role->nGuardEntry : 0;
      const FightManStruct* guard = g > 0 ? Member(0, g) : nullptr;
      const RoleDataStruct* guardRole = guard ? guard->pRoleData : nullptr;
      // A guard steps in when the link is set, its entry is valid and it still has HP; otherwise
      // the member keeps the hit.
      if (guardRole && guardRole->nHP > 0 && g <= kCombatMemberTotals) {
        const CombatOwnerRecord roster = m_pControl->Roster();
        // The block is moved to the guard, slot and entry together, so whatever reads it later
        // finds the guard as the one hit. Without a team record the old slot stays.
        if (roster.pPlayerTeam && g <= kFightTeamEntries) blk.nSlot = roster.pPlayerTeam->nPosition[g - 1];
        blk.nEntry = g;
        r->PlayerHpChange[e - 1] = 0;
        const bool bBlocked = guardRole->bGuardBlocked[0] || guardRole->bGuardBlocked[1];
        int nSum = 0;
        for (int h = 0; h < nHits; ++h) {
          CombatHitRecord& hit = blk.Hits[h];
          // Hits scaled in an earlier call are left out of nSum too, so they are not added to the
          // guard twice.
          if (hit.bGuardScaled) continue;
          if (bBlocked) {
            hit.nHpAmount = 0;
            if (CombatDataProcessClass* d = pCombat->GetCombatDataProcess()) d->SetFlags(4 | 2);
          } else {
            // With a share of 50 a hit of -200 reaches the guard as -100.
            hit.nHpAmount = MartialArtScaledLoss(hit.nHpAmount, role->nGuardShare);
          }
          hit.bGuardScaled = 1;
          nSum += hit.nHpAmount;
        }
        // Added and not assigned, because the guard may carry a loss of its own: -30 and a
        // taken-over -100 make -130.
        r->PlayerHpChange[g - 1] += nSum;
      }
      // With the guard rule on, the scaled total goes to whoever holds the block now.
      const int holder = blk.nEntry;
      // This scaling follows the guard's, so both can act on one hit: -200 becomes -100 at a share
      // of 50, then -50 at a battle scale of 50.
      if (pCombat->m_bDamageScale) {
        int nTotal = 0;
        for (int h = 0; h < nHits; ++h) {
          CombatHitRecord& hit = blk.Hits[h];
          if (!hit.bBattleScaled) {
            hit.nHpAmount = MartialArtScaledLoss(hit.nHpAmount, pCombat->m_nDamageScalePercent);
            hit.bBattleScaled = 1;
          }
          // Hits that are already scaled still enter the sum, so a repeated call writes the same
          // total again.
          nTotal += hit.nHpAmount;
        }
        r->PlayerHpChange[holder - 1] = nTotal;
      }
      // Comes last so that it overrides both the guard and the scaling results.
      if (pCombat->m_bPlayersInvulnerable) {
        for (int h = 0; h < nHits; ++h) blk.Hits[h].nHpAmount = 0;
        r->PlayerHpChange[holder - 1] = 0;
      }
    } else if (blk.Side == 1 && pCombat->m_bEnemiesInvulnerable) {
      for (int h = 0; h < nHits; ++h) blk.Hits[h].nHpAmount = 0;
      r->EnemyHpChange[e - 1] = 0;
    }
  }
}

// ---- Return ----

void CMartialArt::ReturnStage(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  // With 0 the return waits for all three stages, with 1 just for the action. Any other value
  // starts it without waiting.
  if (e->nActionEnd == 0 &&
      !(r->StageFlags[kArtActionDone] && r->StageFlags[kArtTargetDone] && r->StageFlags[kArtFlyDone]))
    return;
  if (e->nActionEnd == 1 && !r->StageFlags[kArtActionDone]) return;
  if (!r->StageFlags[kArtResultsApplied]) {
    bool bWaiting = false;
    // Connections clears the first word of an entry it has dealt with, so three non-zero words
    // mean a connection still to come. ApplyResults is told when none is left.
    for (const auto& c : r->EffectConnect)
      if (c[0] && c[1] && c[2]) bWaiting = true;
    ApplyResults(r, !bWaiting);
  }
  const int nActors = MartialArtCount(r->ActorCharCount, kCombatMaxMembers);
  if (!r->StageFlags[kArtReturnStarted]) {
    // An approach mode outside 0 to 2 has no way back, so the action leaves phase 7 here.
    if (e->nMode < 0 || e->nMode > 2) {
      r->Phase = 11;
      return;
    }
    for (int k = 0; k < nActors; ++k) {
      CombatCharacter* c = r->ActorChars[k];
      if (!c) continue;
      const int nSide = c->GetSide(), nSlot = c->GetFormationSlot();
      if (e->nMode != 0) {
        const CVector3 home = m_pOwner->GetFormationPosition(nSide, nSlot, 0);
        CVector3 now;
        c->GetNowPosition(&now);
        // Points from home to the present place, so the actor backs away still facing where it
        // fought: with home at y 0 and the actor at y 100 it faces +y while moving toward -y.
        CVector3 line = now - home;
        line.z = 0;
        // A zero vector has no direction to normalise, so an actor already at home takes its
        // formation direction.
        if (line.LengthSq() == 0.0f) line = m_pOwner->GetFormationDirection(nSide, nSlot, 0);
        c->SetPosition(home, 3, kMartialArtReturnParams);
        c->SetDirection(line.Normalize(), CVector3(0, 0, 1), 3, 5);
      } else {
        c->SetDirection(m_pOwner->GetFormationDirection(nSide, nSlot, 0), m_pOwner->GetFormationUpVector(nSide, nSlot, 0), 1);
      }
      // State 5 marks the actor as returning; the loop at the end of this method waits for it to
      // become 0.
      c->SetState(5);
    }
    if (e->nMode != 0) {
      const int nSideFlag = r->TargetSide == 0 ? 0 : 1;
      for (int t = 0; t < MartialArtCount(r->TargetCharCount, kCombatMaxMembers); ++t) {
        const CombatCharacter* c = r->TargetChars[t];
        // Approach modes hold a stand place at each target. It is given back here, and the -1
        // keeps it from being released again.
        if (!c || r->TargetStand[t] < 0) continue;
        if (e->nMode == 1) m_pOwner->ReleaseEnemyAhead(r->TargetStand[t], nSideFlag, c->GetFormationSlot());
        else m_pOwner->ReleaseEnemyBody(r->TargetStand[t], nSideFlag, c->GetFormationSlot());
        r->TargetStand[t] = -1;
      }
    }
    // The orders above are given once; later calls just wait for the actors to arrive.
    r->StageFlags[kArtReturnStarted] = 1;
  }
  if (r->StageFlags[kArtReturnDone]) return;
  bool bAll = true;
  for (int k = 0; k < nActors; ++k) {
    CombatCharacter* c = r->ActorChars[k];
    if (!c) continue;
    // The idle action starts when both move and turn are over. The state test keeps an actor that
    // is already idle from restarting it on every update.
    if (c->GetState() != 0 && !CharacterMoving(c, 1)) {
      c->SetState(0);
      c->PlayIdleAction();
    }
    if (c->GetState() != 0) bAll = false;
  }
  if (bAll) r->StageFlags[kArtReturnDone] = 1;
}

// ---- Connections ----

void CMartialArt::Connections(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  for (auto& c : r->EffectConnect) {
    // An entry is trigger, frame and reaction; a zero in any of them means it is unused or already
    // spent.
    if (!c[0] || !c[1] || !c[2]) continue;
    int bFires = 0;
    // Inside the cases, break and continue differ: break with bFires at 0 gives up an entry whose
    // source does not exist in this action, while continue keeps it for a later update.
    switch (c[0]) {
      case 1:
        if (!e->nAction) break;
        bFires = AnyActorReached(r, c[1]) ? 1 : 0;
        if (!bFires) continue;
        break;
      case 2:
        if (e->nFlyEffect <= 0) break;
        bFires = EffectsReached(r->FlyEffects, MartialArtCount(r->FlyEffectCount, kCombatFlyEffects), c[1], 1);
        if (!bFires) continue;
        break;
      case 3:
        if (e->nTargetEffect <= 0) break;
        bFires = EffectsReached(r->TargetEffects, MartialArtCount(r->TargetEffectCount, kCombatTargetEffects), c[1], 1);
        if (!bFires) continue;
        break;
      default: break;
    }
    // Cleared before the reaction runs, so an entry fires at most once. For example {1, 10, 2}
    // starts quake 1 when the first actor reaches frame 10 and is then spent.
    c[0] = 0;
    if (!bFires || !m_Grade) continue;
    switch (c[2]) {
      case 1: m_Grade->ProcessHitTargets(r, 1); break;
      case 2: m_pCameraControl->StartQuake(1); break;
      case 3: {
        CVector3 face(0, 1, 0), up;
        // The knock-back follows the first actor's facing for all targets, with +y as the
        // fallback.
        if (r->ActorCharCount > 0 && r->ActorChars[0]) r->ActorChars[0]->GetNowDirection(&face, &up);
        for (int t = 0; t < MartialArtCount(r->TargetCharCount, kCombatMaxMembers); ++t) {
          if (!r->TargetChars[t]) continue;
          r->TargetChars[t]->StartKnockBack(face.x, face.y, face.z, 0);
          m_Grade->ProcessHitTargets(r, 1);
        }
        break;
      }
      default: break;
    }
  }
}

// ---- Spare effects ----

void CMartialArt::AddSpareEffect(CombatProgressData* r, int nEffectId, const CVector3& position, const CVector3& face,
                                 const CVector3& up) {
  // A full list drops the request before anything is allocated.
  if (!r || r->SpareEffectCount >= kCombatSpareEffects) return;
  CombatEffect* fx = MakeEffect(nEffectId, "");
  fx->SetStartPosition(position);
  fx->SetTurn(face, up, 1);
  fx->SetMove(position, 1);
  r->SpareEffects[r->SpareEffectCount++] = fx;
}

// Steps the effects, deletes the ended ones and closes the gaps while keeping the order. n never
// passes k, so no unread entry is overwritten: A, B, C with B ended becomes A, C, null and a count
// of 2.
void CMartialArt::StepSpareEffects(CombatProgressData* r) {
  int n = 0;
  for (int k = 0; k < MartialArtCount(r->SpareEffectCount, kCombatSpareEffects); ++k) {
    CombatEffect* fx = r->SpareEffects[k];
    r->SpareEffects[k] = nullptr;
    if (!fx) continue;
    if (EffectEnded(fx, fx->Update(1.0f))) delete fx;
    else r->SpareEffects[n++] = fx;
  }
  r->SpareEffectCount = n;
}

void CMartialArt::ReleaseSpareEffects(CombatProgressData* r) {
  // Goes through the whole array and not just the count, and clears each entry so that a second
  // release finds nothing to delete. Deleting null has no effect.
  for (CombatEffect*& fx : r->SpareEffects) {
    delete fx;
    fx = nullptr;
  }
  r->SpareEffectCount = 0;
}
