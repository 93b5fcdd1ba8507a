// CMartialArt: the edit file, the per-frame walk with its watchdog, the phases and the finish.
// The stages of phase 7 are in martial_art_stages.cpp.
#include "game/battle/stage/martial_art.h"

#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/grade_class.h"
#include "game/battle/stage/combat_menu_data_link.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/combat_yell_link.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field3d/ks_rc_manager.h"

namespace {

constexpr char kMartialArtSource[] = "martial_art.cpp";
constexpr char kMartialArtEditFile[] = "Bin\\Combat\\MartialArtEdit.bin";
constexpr int kMartialArtEditZip = 3;
constexpr int kMartialArtTypeFormation = 65;
constexpr int kMartialArtTypePet = 60;
// Passed with move mode 3 both when actors run to a target in Approach and when the team runs to
// new places in SpecialEnding, so a change here alters both runs.
const int kMartialArtRunParams[kCombatMoveParams] = {3, 2, 0, 0, 0, 0, 0, 0};

CVector3 MartialArtPositionOf(const CombatCharacter* c) {
  CVector3 v;
  c->GetNowPosition(&v);
  return v;
}

// The client point of a position of the combat scene, through its viewport and current camera;
// (0, 0) when the scene or its camera is missing or the point lies outside the view.
void MartialArtScreenPointOf(CombatControlClass* pOwner, const CVector3& at, int* px, int* py) {
  *px = *py = 0;
  // Both results are already 0 here, so a missing scene or a failed projection leaves the caption
  // at (0, 0) instead of at a stale point.
  CombatKestrel3D* k3d = pOwner ? pOwner->GetKestrel3D() : nullptr;
  if (!k3d) return;
  KsViewportHandle viewport;
  viewport.SetID(k3d->GetViewportID());
  float out[3] = {};
  if (!viewport.ProjectPoint(k3d->GetCameraID(), at, out, 2, 0)) return;
  *px = static_cast<int>(out[0]);
  *py = static_cast<int>(out[1]);
}

// The direction from a to b; a zero line keeps the formation's forward (0, 1, 0).
CVector3 MartialArtFacing(const CVector3& from, const CVector3& to) {
  CVector3 d = to - from;
  // The height is dropped before the length is taken, so characters turn level: from (0, 0, 0) to
  // (3, 4, 50) gives (0.6, 0.8, 0). Two points that differ in height alone count as a zero line
  // too.
  d.z = 0;
  if (d.LengthSq() == 0.0f) return CVector3(0, 1, 0);
  return d.Normalize();
}

}  // namespace

// ---- Construction and the edit file ----

CMartialArt::CMartialArt(CombatControlClass* pOwner, CMartialArtControl* pControl)
    : m_pOwner(pOwner), m_pControl(pControl) {
  // A null owner leaves the members at null, and the check below turns that into a fatal error.
  // That check reaches m_pOwner->GetSharedBlock() after m_pCharacterControl has proved non-null,
  // which implies an owner.
  if (m_pOwner) {
    m_pCharacterControl = m_pOwner->GetCharacterControl();
    m_pCameraControl = m_pOwner->GetCameraControl();
    m_Grade = m_pOwner->GetGrade();
  }
  // Borrowed from the control, so the control must have its slots mapped before it makes the
  // performer.
  m_pSlots = m_pControl ? m_pControl->GetSlots() : nullptr;
  if (!m_pCharacterControl || !m_pCameraControl || !m_Grade || !m_pSlots || !m_pOwner->GetSharedBlock())
    Fatal(__LINE__, "CMartialArt::CMartialArt");
  LoadEditFile();
}

CMartialArt::~CMartialArt() { Release(); }

void CMartialArt::Fatal(int nLine, const char* pszText) {
  // The text may be m_szText itself; printing a buffer onto itself is undefined, so that copy is
  // skipped.
  if (pszText != m_szText) std::snprintf(m_szText, sizeof m_szText, "%s", pszText);
  ExitGameReport(kMartialArtSource, nLine, m_szText, 4);
}

// Drops the old table before loading, so the members never point into freed memory. A record's
// Edit pointer leads into this same buffer, so a reload requires that no record is still being
// performed from the old one.
void CMartialArt::LoadEditFile() {
  if (m_pFile) FreeMemory(m_pFile);
  m_pFile = nullptr;
  m_pEdits = nullptr;
  m_nEditCount = 0;
  DWORD dwSize = 0;
  BYTE* p = LoadPackFile(kMartialArtEditFile, kMartialArtEditZip, &dwSize);
  if (!p) Fatal(__LINE__, kMartialArtEditFile);
  m_pFile = p;
  m_dwFileSize = dwSize;
  // The size is tested first, so the identifier is not compared in a file shorter than its header.
  if (dwSize < kMartialArtEditHeader || std::memcmp(p, kMartialArtEditId, sizeof kMartialArtEditId) != 0)
    Fatal(__LINE__, "MartialEdit ID error");
  // A count beyond the records the file holds would read past its end.
  const int nCount = ParseMartialArtEditFile(p, dwSize);
  // A negative count means the parser refused the file; the table pointer and count are set after
  // this test and always describe a parsed file.
  if (nCount < 0) Fatal(__LINE__, kMartialArtEditFile);
  m_pEdits = reinterpret_cast<const MartialArtEditRecord*>(p + kMartialArtEditHeader);
  m_nEditCount = nCount;
}

// With m_bReleasing set, ReportEntries tells nobody about the records finished here. The slots
// must still be mapped at this point. A second call finds the file pointer null and frees nothing
// again.
void CMartialArt::Release() {
  m_bReleasing = 1;
  for (int i = 0; m_pSlots && i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = &m_pSlots[i];
    // Waiting records are left in the queue, and a record at phase 12 has already been finished
    // and waits for the control to free it.
    if (r->Busy && r->Started && r->Phase < 12) {
      r->Phase = 11;
      Finish(r);
    }
  }
  if (m_pFile) FreeMemory(m_pFile);
  m_pFile = nullptr;
  m_pEdits = nullptr;
  m_nEditCount = 0;
  m_bReleasing = 0;
}

const MartialArtEditRecord* CMartialArt::GetEditTable(int* pnCount) const {
  if (pnCount) *pnCount = m_nEditCount;
  return m_pEdits;
}

const MartialArtEditRecord* CMartialArt::GetEdit(int n) const {
  // Numbers start at 1: GetEdit(1) is m_pEdits[0], while 0 and count + 1 give null. LookUpEdit
  // relies on that null to fall back to record 1.
  return m_pEdits && n >= 1 && n <= m_nEditCount ? &m_pEdits[n - 1] : nullptr;
}

// ---- The battle ----

CombatClass* CMartialArt::Combat() const { return m_pOwner ? m_pOwner->GetCombat() : nullptr; }

CombatInfoStruct* CMartialArt::Info() const { return m_pControl->Info(); }

FightManStruct* CMartialArt::Member(int nSide, int nEntry) const { return m_pControl->Member(nSide, nEntry); }

void CMartialArt::GetMixColour(int nCode, int nRate, float* c) {
  // Row 0 is a filler so that the code indexes directly: 1 black, 2 red, 3 blue, 4 white. Code 2
  // at rate 50 gives (1, 0, 0, 0.5).
  static const float kColours[5][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}};
  const bool bKnown = nCode >= 1 && nCode <= 4;
  for (int i = 0; i < 3; ++i) c[i] = bKnown ? kColours[nCode][i] : 0.0f;
  c[3] = bKnown ? static_cast<float>(nRate) / 100.0f : 0.0f;
}

// ---- Results ----

int CMartialArt::HasValidHit(const CombatProgressData* r) const {
  // Counts come from the record, so both loops are also bounded by the array sizes. One hit still
  // marked valid is enough.
  for (int b = 0; b < r->TargetResultCount && b < kCombatMaxMembers; ++b) {
    const CombatResultBlock& blk = r->TargetResults[b];
    for (int h = 0; h < blk.HitCount && h < kCombatHitsPerResult; ++h)
      if (blk.Hits[h].bValid) return 1;
  }
  return 0;
}

void CMartialArt::ApplyResults(CombatProgressData* r, int bShowHits) {
  // Several paths can reach this for one record, such as the watchdog after the stages; the flag
  // keeps HP and MP from being changed twice.
  if (r->StageFlags[kArtResultsApplied]) return;
  if (bShowHits && m_Grade && HasValidHit(r)) m_Grade->ProcessHitTargets(r, 0);
  const CombatInfoStruct* info = Info();
  // Without a battle, or with nState 0, the totals are skipped, yet the record is still marked
  // below and will not try again.
  if (m_Grade && info && info->nState) {
    m_Grade->ApplyHpTotals(r);
    m_Grade->ApplyMpTotals(r);
  }
  // IsDoomed in the control reads this flag as StageFlags[9]: from here on the change is in the
  // member's HP and must no longer be counted as pending.
  r->StageFlags[kArtResultsApplied] = 1;
  ++m_nResultsApplied;
}

// Null characters are passed over, so a record without targets counts as idle and no phase waits
// for it.
int CMartialArt::AllTargetsIdle(const CombatProgressData* r) const {
  for (int k = 0; k < r->TargetCharCount && k < kCombatMaxMembers; ++k)
    if (r->TargetChars[k] && r->TargetChars[k]->GetState() != 0) return 0;
  return 1;
}

// ---- The walk ----

void CMartialArt::Update() {
  // One clock reading serves all slots of this pass.
  const DWORD now = GetNowTime();
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = &m_pSlots[i];
    // A finished record waits for the control to free it; it is never finished twice.
    if (!r->Busy || r->Phase >= 12) continue;
    // The watchdog measures time in one phase, not in the whole action: a change of phase restarts
    // it. The difference is taken unsigned and then read as signed, so a clock wrap does no harm:
    // a start of 0xFFFFFFFB and a now of 5 give 10 ms.
    if (r->Phase != r->WatchPhase) {
      r->WatchPhase = r->Phase;
      r->PhaseTime = static_cast<std::int32_t>(now);
    } else if (std::abs(static_cast<std::int32_t>(now - static_cast<DWORD>(r->PhaseTime))) > kMartialArtWatchdogMs) {
      // A stuck performance still costs its HP and MP, so results go in before Finish. This test
      // stands above the Started test and therefore also ends records that have waited too long in
      // the queue.
      ApplyResults(r, 1);
      r->Phase = 11;
      Finish(r);
      ++m_nWatchdogEnds;
      // The remaining slots get their step in the next frame.
      return;
    }
    if (!r->Started) continue;
    // Extra-side actors 5, 6, 7 and 9 depend on the battle menu; once it no longer allows the
    // entry, the action ends without applying pending results.
    if (r->ActorSide == 2 && r->ActorCount > 0) {
      const int e = r->ActorEntry[0];
      if ((e == 5 || e == 6 || e == 7 || e == 9) && !CombatMenuAllowsExtraEntry(e)) {
        r->Phase = 11;
        Finish(r);
        return;
      }
    }
    // Defend and escape have no stage performance: the control sets them to phase 12 when it
    // starts them.
    if (r->Kind == kCombatKindAttack || r->Kind == kCombatKindMartialArt || r->Kind == kCombatKindItem ||
        r->Kind == kCombatKindSpecial)
      Perform(r);
  }
}

// Waiting records are ended as well as started ones. Unlike the watchdog, this does not apply
// results, so changes not yet applied are lost with the record.
void CMartialArt::EndActorProgress(int nEntry, int nSide) {
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = &m_pSlots[i];
    if (!r->Busy || r->Phase >= 12 || r->ActorSide != nSide) continue;
    for (int k = 0; k < r->ActorCount && k < kCombatMaxMembers; ++k)
      if (r->ActorEntry[k] == nEntry) {
        r->Phase = 11;
        Finish(r);
        // Finish has run, so the search stops; an entry listed twice must not finish the record
        // twice.
        break;
      }
  }
}

// Same walk as EndActorProgress, matched on the targets. The side is compared first because entry
// numbers repeat on each side.
void CMartialArt::EndTargetProgress(int nEntry, int nSide) {
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = &m_pSlots[i];
    if (!r->Busy || r->Phase >= 12 || r->TargetSide != nSide) continue;
    for (int k = 0; k < r->TargetCount && k < kCombatMaxMembers; ++k)
      if (r->TargetEntry[k] == nEntry) {
        r->Phase = 11;
        Finish(r);
        break;
      }
  }
}

// ---- One performance step ----

void CMartialArt::Perform(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  if (!e) {
    r->Phase = 11;
    Finish(r);
    return;
  }
  // Phase 11 goes straight to Finish, so it needs no check of its actors.
  if (r->Phase != 11) {
    // Enemy actors that are down and could play the action: when they are all the actors,
    // the action ends.
    int nDown = 0;
    for (int k = 0; k < r->ActorCount && k < kCombatMaxMembers; ++k) {
      if (r->ActorEntry[k] == 0 || r->ActorSide != 1) continue;
      CombatCharacter* c = m_pCharacterControl->FindCharacter(r->ActorSlot[k], 1);
      const FightManStruct* m = Member(1, r->ActorEntry[k]);
      // An edit without an action (nAction 0) counts as playable by anyone. A member without role
      // data is not counted as down.
      if (c && (e->nAction == 0 || c->FindAction(e->nAction)) && m && m->pRoleData && m->pRoleData->nHP < 1) ++nDown;
    }
    // With three enemy actors, two down let the action go on and three end it. For other sides
    // nDown stays 0, so this passes as long as the record has at least one character, which
    // CommonEnding demands before it starts one.
    if (nDown >= r->ActorCharCount) {
      r->Phase = 11;
      Finish(r);
      return;
    }
  }
  const int nActors = r->ActorCharCount < kCombatMaxMembers ? r->ActorCharCount : kCombatMaxMembers;
  switch (r->Phase) {
    case 0:
      if (e->nAction)
        for (int k = 0; k < nActors; ++k)
          if (r->ActorChars[k]) r->ActorChars[k]->PrepareAction(e->nAction);
      // Effects are loaded ahead here so that the later stages find them ready.
      if (g_pKsRcManager && m_pOwner) {
        int id = e->nFlyEffect;
        if (const char* n = m_pOwner->GetEffectName(&id, 0); n && *n) g_pKsRcManager->PreloadFx(n);
        id = e->nTargetEffect;
        if (const char* n = m_pOwner->GetEffectName(&id, 1); n && *n) g_pKsRcManager->PreloadFx(n);
      }
      // The caption stands 100 units above the first actor and is placed once, when it is added.
      // Without a name to show, phase 1 is skipped.
      if (r->ShowName && r->NameText[0] && nActors > 0 && r->ActorChars[0]) {
        const CVector3 at = MartialArtPositionOf(r->ActorChars[0]) + CVector3(0, 0, 100);
        int sx = 0, sy = 0;
        MartialArtScreenPointOf(m_pOwner, at, &sx, &sy);
        r->NameCaption = CombatYellAdd(r->NameText, sx, sy);
        r->Phase = 1;
      } else {
        r->Phase = 2;
      }
      break;
    case 1:
      if (CombatYellUpdate(r->NameCaption) == 0) {
        CombatYellRemove(r->NameCaption);
        // Once given back, the caption slot may serve another performance; -1 keeps Finish from
        // removing it a second time.
        r->NameCaption = -1;
        r->Phase = 2;
      }
      break;
    case 2:
    case 3:
      if (r->Phase == 2) {
        // A partner value out of range sends the record to phase 11; the next Update then finishes
        // it through case 11.
        if (e->nPartnerA < 0 || e->nPartnerA > 2 || e->nPartnerB < 0 || e->nPartnerB > 1) {
          r->Phase = 11;
          break;
        }
        r->StageFlags[kArtOpeningA] = r->StageFlags[kArtOpeningB] = 1;
        r->Phase = 3;
      }
      if (!(r->StageFlags[kArtOpeningA] && r->StageFlags[kArtOpeningB]) && !AllTargetsIdle(r)) break;
      r->StageFlags[kArtOpeningA] = r->StageFlags[kArtOpeningB] = 1;
      r->Phase = 4;
      [[fallthrough]];
    case 4:
      if (r->Phase == 4) {
        // A 0 leaves phase 4 in place for a new try next frame, or phase 11 if the edit mode was
        // out of range.
        if (!Approach(r)) break;
        r->Phase = 5;
      }
      [[fallthrough]];
    case 5: {
      bool bAll = true;
      for (int k = 0; k < nActors; ++k) {
        CombatCharacter* c = r->ActorChars[k];
        if (!c) continue;
        // An actor that was given no goal is not moving, so it counts as arrived at once. Testing
        // for state 2 makes the turn towards the targets' centre happen once.
        if (!CharacterMoving(c, 0)) {
          if (c->GetState() != 2) {
            c->SetState(2);
            c->SetDirection(MartialArtFacing(MartialArtPositionOf(c), r->CentrePoint), CVector3(0, 0, 1), 1);
          }
        }
        if (c->GetState() != 2) bAll = false;
      }
      // The strike begins for all actors in the same frame, so the first to arrive waits for the
      // last.
      if (!bAll) break;
      r->Phase = 6;
      for (int k = 0; k < nActors; ++k) {
        CombatCharacter* c = r->ActorChars[k];
        if (!c) continue;
        // If the action cannot be prepared it is not played, but the actor still goes to state 3
        // and the stages still run.
        if (e->nAction && c->PrepareAction(e->nAction)) c->PlayAction(e->nAction, 1, 0, e->nActionFxParam);
        c->SetState(3);
      }
      r->Phase = 7;
      RunStages(r);
      break;
    }
    case 6:
    case 7:
      r->Phase = 7;
      RunStages(r);
      break;
    case 8:
      if (e->nPartnerA < 0 || e->nPartnerA > 2 || e->nPartnerB < 0 || e->nPartnerB > 1) {
        r->Phase = 11;
        break;
      }
      r->StageFlags[kArtClosingA] = r->StageFlags[kArtClosingB] = 1;
      r->Phase = 9;
      break;
    // The order of the two tests matters: idle targets set phase 10 over the 11 set just before,
    // so such a record still passes through SpecialEnding.
    case 9:
      if (r->StageFlags[kArtClosingA] && r->StageFlags[kArtClosingB]) r->Phase = 11;
      if (AllTargetsIdle(r)) {
        r->StageFlags[kArtClosingA] = r->StageFlags[kArtClosingB] = 1;
        r->Phase = 10;
      }
      // Regeneration after an action is for the player side alone. With both closing flags set the
      // phase has already moved to 10 or 11, so it is given once per record.
      if (m_Grade && r->ActorSide == 0) {
        m_Grade->RegenAfterAction(r);
        m_Grade->PetRegenAfterAction(r);
        m_Grade->EquipRegenAfterAction(r);
      }
      break;
    case 10:
      SpecialEnding(r);
      break;
    case 11:
      Finish(r);
      // Finish has released the spare effects, so the step after the switch must not run for them.
      return;
    default: return;
  }
  StepSpareEffects(r);
}

// Phase 4: 1 when the actors are on their way, 0 to try again next frame.
int CMartialArt::Approach(CombatProgressData* r) {
  const MartialArtEditRecord* e = r->Edit;
  const int nTargets = r->TargetCharCount < kCombatMaxMembers ? r->TargetCharCount : kCombatMaxMembers;
  const int nActors = r->ActorCharCount < kCombatMaxMembers ? r->ActorCharCount : kCombatMaxMembers;
  if (e->nMode < 0 || e->nMode > 2) {
    // Setting 11 here keeps the 0 returned below from being taken as a retry.
    r->Phase = 11;
    return 0;
  }
  CVector3 centre, goal;
  int nCounted = 0;
  for (int k = 0; k < nTargets; ++k)
    if (r->TargetChars[k]) centre += MartialArtPositionOf(r->TargetChars[k]), ++nCounted;
  // The centre is the mean of the target positions: (0, 300, 0) and (100, 300, 0) give (50, 300,
  // 0). The test avoids a division by zero when no character is left.
  if (nCounted) centre /= static_cast<float>(nCounted);
  // In mode 0 the actors strike from where they stand and just turn; mode 1 takes points ahead of
  // the targets, mode 2 points at their bodies.
  if (e->nMode != 0) {
    // Take a stand point at every target; a failed attempt gives back what it took.
    const int bBody = e->nMode == 2;
    const int nSideFlag = r->TargetSide == 0 ? 0 : 1;
    for (int k = 0; k < nTargets; ++k) {
      CombatCharacter* t = r->TargetChars[k];
      if (!t) continue;
      CVector3 stand;
      const int id = bBody ? m_pOwner->GetEnemyBody(&stand, nSideFlag, t->GetFormationSlot())
                           : m_pOwner->GetEnemyAhead(&stand, nSideFlag, t->GetFormationSlot());
      // All stand points or none: holding some while waiting for others could block another action
      // that waits for these. Each point must go back through the release call that matches how it
      // was taken.
      if (id < 0) {
        for (int j = 0; j < k; ++j) {
          if (!r->TargetChars[j]) continue;
          if (bBody) m_pOwner->ReleaseEnemyBody(r->TargetStand[j], nSideFlag, r->TargetChars[j]->GetFormationSlot());
          else m_pOwner->ReleaseEnemyAhead(r->TargetStand[j], nSideFlag, r->TargetChars[j]->GetFormationSlot());
          r->TargetStand[j] = -1;
        }
        return 0;
      }
      r->TargetStand[k] = id;
      // The stand point is an offset taken off the target's position: a target at (0, 300, 0) with
      // an offset of (0, 80, 0) gives (0, 220, 0). With several targets the goals are averaged,
      // and all actors share that one goal.
      goal += MartialArtPositionOf(t) - stand;
    }
    if (nCounted) goal /= static_cast<float>(nCounted);
  }
  // Kept in the record because phase 5 turns the arrived actors towards it in a later frame.
  r->CentrePoint = centre;
  for (int k = 0; k < nActors; ++k) {
    CombatCharacter* c = r->ActorChars[k];
    if (!c) continue;
    c->SetDirection(MartialArtFacing(MartialArtPositionOf(c), centre), CVector3(0, 0, 1), 2, 8);
    if (e->nMode != 0) c->SetPosition(goal, 3, kMartialArtRunParams);
    // Character states during a performance: 1 on the way, 2 arrived, 3 striking, and 0 again in
    // Finish. CharacterBusy in the control holds back other actions while the state is not 0.
    c->SetState(1);
  }
  return 1;
}

// Phase 10: the formation change of a type-65 art; everything else goes on to the finish.
int CMartialArt::SpecialEnding(CombatProgressData* r) {
  const MartialArtLevelStruct* art = r->Kind == kCombatKindMartialArt ? r->MartialArt : nullptr;
  if (!art || art->nKind != kMartialArtTypeFormation) {
    r->Phase = 11;
    return 0;
  }
  CombatClass* pCombat = Combat();
  PlayerTeamStruct* team = pCombat ? pCombat->GetPlayerTeam() : nullptr;
  // Calls fn with the 1-based entry and its character; entries without a character are skipped,
  // and without a team nothing is called.
  auto each = [&](auto&& fn) {
    for (int n = 1; team && n <= team->nCount && n <= kFightTeamEntries; ++n) {
      const FightManStruct& m = team->Man[n - 1];
      if (CombatCharacter* c = m_pCharacterControl->GetCharacter(m.nCharacter)) fn(n, c);
    }
  };
  // The map is indexed by the old slot less one: a character in slot 5 moves to FormationMap[4].
  // An old slot outside 1..100 gives 0, which the callers skip.
  auto newSlot = [&](const CombatCharacter* c) {
    const int old = c->GetFormationSlot();
    return old >= 1 && old <= 100 ? r->FormationMap[old - 1] : 0;
  };
  switch (r->FormationStep) {
    case 0: {
      RoleManGroupClass* g = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetCurrentGroup() : nullptr;
      const int row = art->nKindParam[1];
      // Without a role group, team or known row no character moves; the record goes directly to
      // the finish.
      if (!g || !team || row < 1 || row > kFormationCount) {
        r->FormationStep = 2;
        r->Phase = 11;
        return 0;
      }
      // Copied into the record, since the run takes several frames and the last step must use the
      // same map as the first.
      std::memcpy(r->FormationMap, g->GetPlayerGroupArrayData()[row - 1], sizeof r->FormationMap);
      r->FormationRow = art->nKindParam[1];
      r->FormationArg = art->nParam;
      each([&](int, CombatCharacter* c) {
        const int s = newSlot(c);
        if (s < 1 || s > 25) return;
        const CVector3 to = m_pOwner->GetFormationPosition(0, s, 0);
        c->SetDirection(MartialArtFacing(MartialArtPositionOf(c), to), CVector3(0, 0, 1), 2, 8);
        c->SetPosition(to, 3, kMartialArtRunParams);
        c->SetState(1);
      });
      // The phase stays 10, so the next frame comes back here and enters the waiting step.
      r->FormationStep = 1;
      return 1;
    }
    case 1: {
      bool bAll = true;
      each([&](int, CombatCharacter* c) {
        if (CharacterMoving(c, 0)) bAll = false;
        else if (c->GetState() == 1) c->SetState(2);
      });
      // One character still running holds the step for the whole team.
      if (bAll) r->FormationStep = 2;
      return 1;
    }
    default:
      each([&](int n, CombatCharacter* c) {
        const int s = newSlot(c);
        if (s < 1 || s > 25) return;
        // The final places are set directly, so rounding or a cut-off run leaves nobody beside the
        // slot.
        c->SetPosition(m_pOwner->GetFormationPosition(0, s, 0), 1);
        c->SetDirection(m_pOwner->GetFormationDirection(0, s, 0), m_pOwner->GetFormationUpVector(0, s, 0), 1);
        c->UpdateMotion(1.0f);
        c->PlayIdleAction();
        // Character slot and roster position change together, as characters are looked up by slot.
        // newSlot reads the old slot, so this step must run once: a second pass would send the new
        // slot through the map again.
        c->SetFormationSlot(s);
        team->nPosition[n - 1] = s;
      });
      r->Phase = 11;
      return 1;
  }
}

void CMartialArt::ReportEntries(const CombatProgressData* r) {
  CombatClass* pCombat = Combat();
  CombatDataProcessClass* d = pCombat && !m_bReleasing ? pCombat->GetCombatDataProcess() : nullptr;
  // Without a battle object, and while the performer is being torn down, nobody is told.
  if (!d) return;
  for (int k = 0; k < r->ActorCount && k < kCombatMaxMembers; ++k)
    if (r->ActorEntry[k]) d->EndEntryPerformance(Member(r->ActorSide, r->ActorEntry[k]), 1);
  for (int k = 0; k < r->TargetCount && k < kCombatMaxMembers; ++k)
    if (r->TargetEntry[k]) d->EndEntryPerformance(Member(r->TargetSide, r->TargetEntry[k]), 0);
}

// Phase 11: the record ends; the control frees its slot once it reads phase 12.
void CMartialArt::Finish(CombatProgressData* r) {
  // Set before anything else: if a call below leads back into EndActorProgress or
  // EndTargetProgress, they pass over this record because its phase is already 12.
  r->Phase = 12;
  for (int k = 0; k < r->ActorCharCount && k < kCombatMaxMembers; ++k)
    if (r->ActorChars[k]) r->ActorChars[k]->SetState(0);
  // 0 is a valid caption number, so -1 marks none.
  if (r->NameCaption != -1) {
    CombatYellRemove(r->NameCaption);
    r->NameCaption = -1;
  }
  ReleaseSpareEffects(r);
  ReportEntries(r);
  // Tints and quakes of a record that ended early go with it.
  for (int k = 0; k < 3; ++k) {
    // Tint and quake numbers use 0 for none; clearing them after removal prevents a second
    // removal.
    if (r->MixOverlay[k] && m_pOwner && m_pOwner->GetKestrel3D()) m_pOwner->GetKestrel3D()->RemoveFogTint(r->MixOverlay[k]);
    r->MixOverlay[k] = 0;
    if (r->QuakeIds[k]) m_pCameraControl->StopQuake(r->QuakeIds[k]);
    r->QuakeIds[k] = 0;
  }
  CombatClass* pCombat = Combat();
  const MartialArtLevelStruct* art = r->Kind == kCombatKindMartialArt ? r->MartialArt : nullptr;
  // The battle learns of the new formation or pet here and not in the phases, so this also happens
  // for an art that was ended early.
  if (pCombat && art && art->nKind == kMartialArtTypeFormation) pCombat->ChangeFormation(art->nKindParam[1], art->nParam);
  if (pCombat && art && art->nKind == kMartialArtTypePet) {
    pCombat->CallPet(art->nKindParam[1]);
    pCombat->m_nPetCaller = r->ActorEntry[0];
  }
}
