// The stand-in martial-art performer (battle3d_standin.h) and the edit-file check.
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/grade_class.h"
#include "game/battle/stage/battle3d_standin.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/battle/stage/martial_art_edit.h"

namespace {
// Brings actions to their end without playing them, and checks the edit file. Update walks the
// control's slots on each call, holds a started action in phase 7 for a set number of updates,
// then lets ShowAndApply process the hits and Finish close the action at phase 12. A time limit
// per phase ends actions that stop moving forward. EndActorProgress and EndTargetProgress close
// actions from outside when a fighter drops out.
constexpr int kMartialArtWatchdogMs = 15000;
}

int ParseMartialArtEditFile(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kMartialArtEditHeader) return -1;
  char id[40];
  std::memcpy(id, data, sizeof id);
  // The compare includes the closing NUL, 15 bytes in all, so a longer name that merely starts the
  // same is refused.
  if (std::memcmp(id, kMartialArtEditId, sizeof kMartialArtEditId) != 0) return -1;
  std::int32_t count;
  std::memcpy(&count, data + 40, sizeof count);
  if (count < 0) return -1;
  // Dividing the room avoids a product that could overflow. A file of 1596 bytes has 1552 after
  // the header, room for 2 records: a count of 3 is refused, and a count of 1 passes with bytes
  // left over.
  if (static_cast<std::size_t>(count) > (size - kMartialArtEditHeader) / sizeof(MartialArtEditRecord)) return -1;
  return count;
}

CMartialArt::CMartialArt(CombatControlClass* pOwner, CMartialArtControl* pControl)
    : m_pOwner(pOwner), m_pControl(pControl), m_Edits(64) {
  LogStandInMade("CMartialArt");
}

// Phase 12 is the end state that Update skips. Nothing is applied here, so hits that should count
// must go through ShowAndApply first.
void CMartialArt::Finish(CombatProgressData* r) {
  r->Phase = 12;
  for (int k = 0; k < r->ActorCharCount && k < kCombatMaxMembers; ++k)
    if (r->ActorChars[k]) r->ActorChars[k]->SetState(0);
}

void CMartialArt::ShowAndApply(CombatProgressData* r) {
  // The flag lets the hits through once per action, whether the normal end or the time limit gets
  // here first.
  if (r->StageFlags[9]) return;
  GradeClass* g = m_pOwner ? m_pOwner->GetGrade() : nullptr;
  const CombatInfoStruct* info = m_pControl->Info();
  if (g) {
    g->ProcessHitTargets(r, 0);
    // The commas put all three steps under the if: without battle info, or with nState at 0, the
    // hits are processed but no totals are applied.
    if (info && info->nState) g->ApplyHpTotals(r), g->ApplyMpTotals(r), ++m_nApplied;
  }
  r->StageFlags[9] = 1;
}

void CMartialArt::Update() {
  const DWORD now = GetNowTime();
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = m_pControl->GetSlot(i);
    if (!r->Busy) {
      // A free slot starts its next action from a count of 0.
      m_nFrames[i] = 0;
      continue;
    }
    // Each change of phase restarts the time limit.
    if (r->Phase != r->WatchPhase) {
      r->WatchPhase = r->Phase;
      r->PhaseTime = static_cast<std::int32_t>(now);
    } else if (std::abs(static_cast<std::int32_t>(now - static_cast<DWORD>(r->PhaseTime))) > kMartialArtWatchdogMs) {
      if (r->Phase < 12) {
        ShowAndApply(r);
        r->Phase = 11;
        Finish(r);
        ++m_nWatchdogEnds;
        // Leaves the whole update, so the slots after this one wait for the next call.
        return;
      }
    }
    if (!r->Started || r->Phase >= 12) continue;
    if (r->Kind != kCombatKindAttack && r->Kind != kCombatKindMartialArt && r->Kind != kCombatKindItem &&
        r->Kind != kCombatKindSpecial)
      continue;
    // An action already moved to phase 11 is closed without its hits.
    if (r->Phase == 11) {
      Finish(r);
      continue;
    }
    // Actions of enemies that are all down end without their hits.
    if (r->ActorSide == 1) {
      bool bAllDown = true;
      for (int k = 0; k < r->ActorCount && k < kCombatMaxMembers; ++k) {
        const FightManStruct* m = m_pControl->Member(1, r->ActorEntry[k]);
        // A member that cannot be found or has no role data counts as down.
        if (m && m->pRoleData && m->pRoleData->nHP >= 1) bAllDown = false;
      }
      if (bAllDown) {
        Finish(r);
        continue;
      }
    }
    r->Phase = 7;
    // With m_nActionFrames at 30, the first 29 updates stop here and the 30th shows the hits.
    if (++m_nFrames[i] < m_nActionFrames) continue;
    m_nFrames[i] = 0;
    ShowAndApply(r);
    Finish(r);
  }
}

// Closes each busy action of that side in which the fighter acts, without applying its hits. The
// side must match because entry numbers are compared within one side.
void CMartialArt::EndActorProgress(int nEntry, int nSide) {
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = m_pControl->GetSlot(i);
    if (!r->Busy || r->ActorSide != nSide) continue;
    for (int k = 0; k < r->ActorCount && k < kCombatMaxMembers; ++k)
      if (r->ActorEntry[k] == nEntry) {
        r->Phase = 11;
        Finish(r);
        break;
      }
  }
}

// The same for a fighter among the targets. The whole action ends, even when it has other targets.
void CMartialArt::EndTargetProgress(int nEntry, int nSide) {
  for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
    CombatProgressData* r = m_pControl->GetSlot(i);
    if (!r->Busy || r->TargetSide != nSide) continue;
    for (int k = 0; k < r->TargetCount && k < kCombatMaxMembers; ++k)
      if (r->TargetEntry[k] == nEntry) {
        r->Phase = 11;
        Finish(r);
        break;
      }
  }
}
