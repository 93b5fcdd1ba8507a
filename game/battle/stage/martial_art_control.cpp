/*
 * Keeps the queue of battle actions and takes each from waiting to done. PushProgressData copies a
 * built record into a slot, Update starts it once IsReady finds actors and targets free, and the
 * performer then steps it until its Phase is 12, when Update frees the slot through FinishSlot.
 * Starting fills in the characters, the edit record and, in a battle, the grades. MarkStart and
 * MarkEnd work as a pair on the roster's action states and hit counters, which IsReady reads for
 * other records. The last part chooses targets for a record being built, from a pattern number and
 * the formation slots.
 */
#include "game/battle/stage/martial_art_control.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_data_process.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/grade_class.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/martial_art.h"
#include "game/battle/stage/martial_art_edit.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"

namespace {

constexpr char kMartialArtControlSource[] = "martial_art_control.cpp";
// "未設 基本攻擊 招式表": no basic-attack record set.
constexpr char kMartialArtNoAttackText[] = "\xa5\xbc\xb3] \xb0\xf2\xa5\xbb\xa7\xf0\xc0\xbb \xa9\xdb\xa6\xa1\xaa\xed";
// "未設 招式攻擊 招式表": no martial-art record set.
constexpr char kMartialArtNoArtText[] = "\xa5\xbc\xb3] \xa9\xdb\xa6\xa1\xa7\xf0\xc0\xbb \xa9\xdb\xa6\xa1\xaa\xed";
// "取得招式編輯 編號%d 錯誤": edit record %d cannot be had.
constexpr char kMartialArtNoEditText[] =
    "\xa8\xfa\xb1o\xa9\xdb\xa6\xa1\xbds\xbf\xe8 \xbds\xb8\xb9%d \xbf\xf9\xbb~";
constexpr int kMartialArtBalanceRun = 7;    // attacks in a row before the other side goes first
constexpr int kMartialArtEscapeChance = 70;
// The performer has the same number as kMartialArtTypeFormation; the two must stay equal, since
// IsReady keeps the art alone and SpecialEnding carries it out.
constexpr int kMartialArtKindFormation = 65;

// In the numbering of SelectTargets, 9 is a 4x2 rectangle, 14 is 4x3 and 33 a whole side; 34 to 66
// hold the patterns on the actor's own side.
bool MartialArtBigAreaPattern(int n) {
  return n == 9 || n == 10 || n == 13 || n == 14 || n == 25 || n == 26 || n == 33 || (n >= 34 && n <= 66);
}

}  // namespace

// ---- CombatTurnBalance ----

CombatTurnBalance& CombatTurnBalance::Get() {
  // One balance for the whole process, made at first use; it outlives a single control.
  static CombatTurnBalance s_Balance;
  return s_Balance;
}

void CombatTurnBalance::NoteStart(int nSide, int nKind) {
  // A start by another side clears all counts, so nCount holds an unbroken run. Starts by sides 0,
  // 0, 1 leave nCount[0] at 0 and nCount[1] at 1. bIdle is carried over because Update of the
  // control owns it.
  if (nSide != nLastSide) *this = CombatTurnBalance{-1, {0, 0, 0, 0}, bIdle};
  nLastSide = nSide;
  // Other kinds neither add to the run nor, on the same side, break it.
  if ((nKind == kCombatKindAttack || nKind == kCombatKindMartialArt) && nSide >= 0 && nSide <= 3) ++nCount[nSide];
}

// ---- Construction ----

// The slots are mapped zero, copied with memcpy and unmapped without destructors.
static_assert(std::is_trivially_copyable_v<CombatProgressData> && std::is_trivially_destructible_v<CombatProgressData>);

CMartialArtControl::CMartialArtControl(CombatControlClass* pOwner)
    : m_pOwner(pOwner),
      m_pCharacterControl(pOwner ? pOwner->GetCharacterControl() : nullptr),
      m_pCameraControl(pOwner ? pOwner->GetCameraControl() : nullptr) {
  if (!m_pCharacterControl || !m_pCameraControl) Fatal(__LINE__, "CMartialArtControl::CMartialArtControl");
  // A fresh mapping's zeros are the cleared records: only the fields a clear leaves non-zero are
  // written, so the untouched pages of the 15 MB take no memory. (The heap would hand back
  // reused memory, which calloc zeroes page by page.)
  void* pSlots = mmap(nullptr, kSlots * sizeof(CombatProgressData), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null; turning it into null makes the check
  // below work and keeps the deleter from unmapping it.
  m_MartialArtGroup.reset(pSlots == MAP_FAILED ? nullptr : static_cast<CombatProgressData*>(pSlots));
  if (!m_MartialArtGroup) Fatal(__LINE__, "m_MartialArtGroup");
  for (int i = 0; i < kSlots; ++i) new (&m_MartialArtGroup[i].CentrePoint) CVector3();
  m_nBusyCount = 0;
  // The performer's constructor fetches the slots from this control, so they must exist by now.
  CreateMartialArt();
  // Numbers start at 1 because IsReady reads 0 in a member as no queued action.
  m_nNextSequence = 1;
}

// Release runs before the members are destroyed, so effects and performer go while the slots are
// still mapped.
CMartialArtControl::~CMartialArtControl() { Release(); }

void CMartialArtControl::SlotsUnmap::operator()(CombatProgressData* p) const {
  munmap(p, kSlots * sizeof(CombatProgressData));
}

void CMartialArtControl::CreateMartialArt() {
  // The old performer finishes its started records as it goes, so none goes on with an Edit
  // pointer into the freed file. A waiting record has its Edit looked up when it starts.
  delete m_pMartialArt;
  m_pMartialArt = new (std::nothrow) CMartialArt(m_pOwner, this);
  if (!m_pMartialArt) Fatal(__LINE__, "CMartialArt");
}

// Slots are cleared before the performer is deleted, so its own Release finds no record to finish.
// The roster's action states are left as they are.
void CMartialArtControl::Release() {
  if (m_MartialArtGroup)
    for (int i = 0; i < kSlots; ++i)
      if (m_MartialArtGroup[i].Busy) ReleaseEffects(&m_MartialArtGroup[i]), ClearSlot(i);
  m_nBusyCount = 0;
  delete m_pMartialArt;
  m_pMartialArt = nullptr;
}

void CMartialArtControl::Fatal(int nLine, const char* pszText) {
  // LookUpEdit passes m_szError itself; copying it onto itself is skipped.
  if (pszText != m_szError) std::snprintf(m_szError, sizeof m_szError, "%s", pszText);
  ExitGameReport(kMartialArtControlSource, nLine, m_szError, 4);
}

void CMartialArtControl::ClearSlot(int i) {
  ClearCombatProgressData(&m_MartialArtGroup[i]);
}

// ---- Roster words ----

// The battle object sets its team blocks after the 3D control is made: read them fresh.
CombatOwnerRecord CMartialArtControl::Roster() const {
  // Starts from the owner's own record and replaces each team block that the battle object has.
  // The result is a copy, but the pointers in it lead to the real blocks, so addresses taken from
  // them stay good after the copy is gone.
  CombatOwnerRecord r;
  if (!m_pOwner) return r;
  r = *m_pOwner->GetOwner();
  if (CombatClass* c = r.pCombat) {
    if (c->GetPlayerTeam()) r.pPlayerTeam = c->GetPlayerTeam();
    if (c->GetEnemyTeam()) r.pEnemyTeam = c->GetEnemyTeam();
    if (c->GetExtraTeam()) r.pExtraTeam = c->GetExtraTeam();
  }
  return r;
}

CombatInfoStruct* CMartialArtControl::Info() const {
  CombatClass* c = m_pOwner ? m_pOwner->GetCombat() : nullptr;
  return c ? c->GetCombatInfo() : nullptr;
}

// Entries count from 1, and entry 0 or one past the block gives null, which lets callers pass
// unfilled places straight in. The extra side is an array of blocks with one man each, not a team
// block.
FightManStruct* CMartialArtControl::Member(int nSide, int n) const {
  if (!m_pOwner || n < 1) return nullptr;
  const CombatOwnerRecord r = Roster(), *o = &r;
  if (nSide == 0 && o->pPlayerTeam && n <= kFightTeamEntries) return &o->pPlayerTeam->Man[n - 1];
  if (nSide == 1 && o->pEnemyTeam && n <= kFightTeamEntries) return &o->pEnemyTeam->Man[n - 1];
  if (nSide == 2 && o->pExtraTeam && n <= kFightExtraEntries) return &o->pExtraTeam[n - 1].Man;
  return nullptr;
}

// Values set in this class: 0 free, 1 acting, 2 being hit, 3 fled, 4 fallen.
int* CMartialArtControl::ActionState(int nSide, int n) const {
  if (!m_pOwner || n < 1) return nullptr;
  const CombatOwnerRecord r = Roster(), *o = &r;
  if (nSide == 0 && o->pPlayerTeam && n <= kFightTeamEntries) return &o->pPlayerTeam->nActionState[n - 1];
  if (nSide == 1 && o->pEnemyTeam && n <= kFightTeamEntries) return &o->pEnemyTeam->nActionState[n - 1];
  if (nSide == 2 && o->pExtraTeam && n <= kFightExtraEntries) return &o->pExtraTeam[n - 1].nActionState;
  return nullptr;
}

int* CMartialArtControl::HitCounter(int nSide, int n) {
  // All extra-side entries share one counter, and the entry number is not looked at.
  if (nSide == 2) return &m_nExtraHits;
  FightManStruct* m = Member(nSide, n);
  return m ? &m->nStepCounter : nullptr;
}

int CMartialArtControl::Hp(int nSide, int n) const {
  const FightManStruct* m = Member(nSide, n);
  // A missing member reads as 0 HP, so it counts as dead in the tests below.
  return m && m->pRoleData ? m->pRoleData->nHP : 0;
}

int CMartialArtControl::EntryState(int nSide, int n) const {
  const int* s = ActionState(nSide, n);
  return s ? *s : 0;
}

int CMartialArtControl::TeamCount(int nSide) const {
  // The extra side gives 0, so loops over a team's entries do nothing for it.
  const CombatOwnerRecord rec = Roster(), *o = m_pOwner ? &rec : nullptr;
  if (!o) return 0;
  if (nSide == 0) return o->pPlayerTeam ? std::min(o->pPlayerTeam->nCount, kFightTeamEntries) : 0;
  if (nSide == 1) return o->pEnemyTeam ? std::min(o->pEnemyTeam->nCount, kFightTeamEntries) : 0;
  return 0;
}

int CMartialArtControl::EntrySlot(int nSide, int n) const {
  const CombatOwnerRecord rec = Roster(), *o = m_pOwner ? &rec : nullptr;
  if (!o || n < 1 || n > kFightTeamEntries) return 0;
  if (nSide == 0) return o->pPlayerTeam ? o->pPlayerTeam->nPosition[n - 1] : 0;
  if (nSide == 1) return o->pEnemyTeam ? o->pEnemyTeam->nPosition[n - 1] : 0;
  return 0;
}

CombatCharacter* CMartialArtControl::EntryCharacter(int nSide, int n) const {
  const FightManStruct* m = Member(nSide, n);
  return m ? m_pCharacterControl->GetCharacter(m->nCharacter) : nullptr;
}

// Tells whether changes not yet applied will bring the entry to 0 or less, so that a new attack
// need not be spent on it. With 100 HP and pending changes of -60 and -50 the sum is -10, so it is
// doomed. An entry at 0 HP with nothing pending is not.
int CMartialArtControl::IsDoomed(int nSide, int n) const {
  if ((nSide != 0 && nSide != 1) || n < 1 || n > kCombatMemberTotals || !Member(nSide, n)) return 0;
  long long hp = Hp(nSide, n);
  bool bPending = false;
  for (int i = 0; i < kSlots; ++i) {
    const CombatProgressData& r = m_MartialArtGroup[i];
    // Index 9 is kArtResultsApplied: such changes are already in the HP and would count twice.
    // Waiting records are left out because they have not been started.
    if (!r.Busy || !r.Started || r.StageFlags[9]) continue;
    const int d = nSide == 0 ? r.PlayerHpChange[n - 1] : r.EnemyHpChange[n - 1];
    if (d) hp += d, bPending = true;
  }
  return bPending && hp <= 0;
}

// ---- Queue ----

int CMartialArtControl::PushProgressData(const CombatProgressData* p) {
  // 0 means the action was not queued. On success the slot holds its own copy and the caller keeps
  // its record.
  if (!p || m_nBusyCount >= kSlots) return 0;
  const int nSequence = m_nNextSequence++;
  for (int i = 0; i < p->ActorCount && i < kCombatMaxMembers; ++i)
    if (FightManStruct* m = Member(p->ActorSide, p->ActorEntry[i])) m->nSequence = nSequence;
  int nHighest = -1;
  for (int i = 0; i < kSlots; ++i)
    if (m_MartialArtGroup[i].Busy) nHighest = i;
  int nSlot = -1;
  // Taking the slot after the highest busy one keeps slot order close to queue order, as the walks
  // go by slot: with 0 and 2 busy the choice is 3, not 1. When the last slot is busy, or none is,
  // the lowest free one is taken.
  if (nHighest >= 0 && nHighest < kSlots - 1) nSlot = nHighest + 1;
  else
    for (int i = 0; i < kSlots && nSlot < 0; ++i)
      if (!m_MartialArtGroup[i].Busy) nSlot = i;
  if (nSlot < 0) return 0;
  CombatProgressData& r = m_MartialArtGroup[nSlot];
  std::memcpy(static_cast<void*>(&r), p, sizeof r);
  r.Sequence = nSequence;
  // No caption shown yet: the builder's cleared 0 names the first caption slot, which the
  // record's end would take down while another performance shows it.
  r.NameCaption = -1;
  ++m_nBusyCount;
  r.Busy = 1;
  // The performer's watchdog counts from here if the phase does not change, so it must not keep
  // the builder's value.
  r.PhaseTime = static_cast<std::int32_t>(GetNowTime());
  return 1;
}

// With flag 0 waiting records count too; any other value asks for started ones.
bool CMartialArtControl::IsBusy(int nFlag) const {
  for (int i = 0; i < kSlots; ++i)
    if (m_MartialArtGroup[i].Busy && (nFlag == 0 || m_MartialArtGroup[i].Started == 1)) return true;
  return false;
}

bool CMartialArtControl::HasProgress() const {
  // A negative count means slots were freed more often than filled. Fatal is not const, hence the
  // cast.
  if (m_nBusyCount < 0) const_cast<CMartialArtControl*>(this)->Fatal(__LINE__, "m_MartialArtGroup.Count error");
  return m_nBusyCount > 0;
}

// Waiting records count as well as started ones, and the entry may be an actor or a target.
bool CMartialArtControl::IsInAction(int nEntry, int nSide) const {
  for (int i = 0; i < kSlots; ++i) {
    const CombatProgressData& r = m_MartialArtGroup[i];
    if (!r.Busy) continue;
    if (r.TargetSide == nSide)
      for (int k = 0; k < r.TargetCount && k < kCombatMaxMembers; ++k)
        if (r.TargetEntry[k] == nEntry) return true;
    if (r.ActorSide == nSide)
      for (int k = 0; k < r.ActorCount && k < kCombatMaxMembers; ++k)
        if (r.ActorEntry[k] == nEntry) return true;
  }
  return false;
}

bool CMartialArtControl::IsActor(int nEntry, int nSide) const {
  for (int i = 0; i < kSlots; ++i) {
    const CombatProgressData& r = m_MartialArtGroup[i];
    if (!r.Busy || r.ActorSide != nSide) continue;
    for (int k = 0; k < r.ActorCount && k < kCombatMaxMembers; ++k)
      if (r.ActorEntry[k] == nEntry) return true;
  }
  return false;
}

void CMartialArtControl::EndActorProgress(int nEntry, int nSide) {
  if (m_pMartialArt) m_pMartialArt->EndActorProgress(nEntry, nSide);
}

void CMartialArtControl::EndTargetProgress(int nEntry, int nSide) {
  if (m_pMartialArt) m_pMartialArt->EndTargetProgress(nEntry, nSide);
}

int CMartialArtControl::ClearAllProgress() {
  for (int i = 0; i < kSlots; ++i) {
    CombatProgressData& r = m_MartialArtGroup[i];
    if (!r.Busy) continue;
    for (int k = 0; k < r.ActorCharCount && k < kCombatMaxMembers; ++k) {
      CombatCharacter* c = r.ActorChars[k];
      if (!c) continue;
      const int side = c->GetSide(), slot = c->GetFormationSlot();
      // Actors may be anywhere along their run, so they are put back on their own formation place;
      // the motion step follows the new position.
      c->SetPosition(m_pOwner->GetFormationPosition(side, slot, 0), 1, nullptr, 0.0f, 0.0f);
      c->UpdateMotion(1.0f);
      c->SetDirection(m_pOwner->GetFormationDirection(side, slot, 0), m_pOwner->GetFormationUpVector(side, slot, 0), 1, 0);
    }
    ReleaseEffects(&r);
    // FinishSlot accepts nothing but phase 12, so the phase is forced before the call.
    r.Phase = 12;
    FinishSlot(i);
  }
  for (int i = 0; i < kSlots; ++i) ClearSlot(i);
  m_nBusyCount = 0;
  return 0;
}

void CMartialArtControl::UpdatePerformances() {
  // Without a battle object (tools, tests) nothing holds the performances.
  const CombatInfoStruct* info = Info();
  // Once the battle is decided, or in a state other than 0, 3 or 4, running performances stand
  // still; their records stay in place.
  if (info && (info->bDecided || (info->nState != 0 && info->nState != 3 && info->nState != 4))) return;
  if (m_nBusyCount > 0 && m_pMartialArt) m_pMartialArt->Update();
}

void CMartialArtControl::Update() {
  const CombatInfoStruct* info = Info();
  int bStarted = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!m_MartialArtGroup[i].Busy) continue;
    // Finished records are cleared even during a talk, while the hold below keeps new ones from
    // starting. A slot freed here is not started in the same pass.
    if (FinishSlot(i)) continue;
    if (info && info->bTalkHold) continue;
    if (!m_MartialArtGroup[i].Started && StartSlot(&m_MartialArtGroup[i])) bStarted = 1;
  }
  // Idle means that nothing started in this pass and nothing is running. IsReady then drops its
  // two courtesy rules, without which both sides could wait for each other forever.
  CombatTurnBalance::Get().bIdle = !bStarted && !IsBusy(1) ? 1 : 0;
}

int CMartialArtControl::FinishSlot(int i) {
  CombatProgressData& r = m_MartialArtGroup[i];
  if (!r.Busy || r.Phase != 12) return 0;
  if (r.Kind >= kCombatKindAttack && r.Kind <= kCombatKindItem) {
    for (int k = 0; k < r.ActorCount && k < kCombatMaxMembers; ++k)
      if (FightManStruct* m = Member(r.ActorSide, r.ActorEntry[k])) m->nSequence = -1;
    ReleaseEffects(&r);
    RestoreIdlePoses(&r);
  } else {
    ReleaseEffects(&r);
  }
  // MarkEnd reads entries and the Started flag from the record, so it must come before the slot is
  // cleared.
  MarkEnd(&r);
  ClearSlot(i);
  --m_nBusyCount;
  return 1;
}

// ---- Starting ----

int CMartialArtControl::StartSlot(CombatProgressData* r) {
  int bStarted = 0;
  switch (r->Kind) {
    case kCombatKindAttack:
      if (!r->BasicAttack) Fatal(__LINE__, kMartialArtNoAttackText);
      bStarted = StartAttackLoop(r, r->BasicAttack->nEditNumber);
      break;
    case kCombatKindMartialArt:
      if (!r->MartialArt) Fatal(__LINE__, kMartialArtNoArtText);
      // Each kind finds its edit number elsewhere: attacks in the basic-attack record, arts in
      // nBattle17[1], items in UseId.
      bStarted = StartAttackLoop(r, r->MartialArt->nBattle17[1]);
      break;
    case kCombatKindDefend: bStarted = StartDefend(r); break;
    case kCombatKindEscape: bStarted = StartEscape(r); break;
    case kCombatKindItem: bStarted = StartAttackLoop(r, r->UseId); break;
    case kCombatKindSpecial: bStarted = StartSpecial(r); break;
    default: break;
  }
  // Refused or failed starts are not counted in the turn balance.
  if (bStarted) CombatTurnBalance::Get().NoteStart(r->ActorSide, r->Kind);
  return bStarted;
}

void CMartialArtControl::Grade(CombatProgressData* r) {
  if (GradeClass* g = m_pOwner ? m_pOwner->GetGrade() : nullptr) g->ProcessGrade(r);
}

int CMartialArtControl::StartAttackLoop(CombatProgressData* r, int nEdit) {
  bool bOwner = true;
  // Each turn picks a living target, so the loop ends; the bound only guards bad data.
  for (int nTurn = 0; nTurn <= kFightTeamEntries; ++nTurn) {
    // Checked again after each change of target, since the new one may be busy. In that case the
    // record goes on waiting, already aimed at the new target.
    if (!IsReady(r)) return 0;
    FindCharacters(r);
    r->EditNumber = nEdit;
    LookUpEdit(r);
    if (!m_pOwner->GetCombat()) {
      bOwner = false;
      break;
    }
    // A new target is sought just for a player action on a single enemy; others keep the targets
    // they were given.
    if (r->ActorSide != 0 || r->TargetSide != 1 || r->TargetCount != 1 || r->TargetCharCount != 1) break;
    const int e = r->TargetEntry[0];
    // If an enemy has 50 HP and a running attack will take 60, this attack moves on to another
    // enemy instead of striking one that is about to fall.
    if (Hp(1, e) > 0 && !IsDoomed(1, e)) break;
    int nChoices[kFightTeamEntries];
    int n = 0;
    for (int k = 1; k <= TeamCount(1); ++k) {
      const FightManStruct* m = Member(1, k);
      if (m && m->nState != 2 && Hp(1, k) > 0 && !IsDoomed(1, k)) nChoices[n++] = k;
    }
    // Nobody else is left to hit, so the action keeps its target.
    if (n == 0) break;
    const int nPick = nChoices[GetRandom(n)];
    const int nSlot = EntrySlot(1, nPick);
    // The old target stays in the record unless the new one has both a slot and a character on the
    // stage.
    if (nSlot < 1 || !m_pCharacterControl->FindCharacter(nSlot, 1)) break;
    r->TargetSlot[0] = nSlot;
    r->TargetEntry[0] = nPick;
  }
  // Graded after the target is settled, as the results must belong to the entry that is finally
  // hit.
  if (bOwner) Grade(r);
  if (r->Kind == kCombatKindAttack && r->BasicAttack->nRestricted != 1 && r->BasicAttack->szName[0]) {
    r->ShowName = 1;
    // The precision bounds the read to the name field, so a name that fills it without an end mark
    // is not read past.
    std::snprintf(r->NameText, sizeof r->NameText, "%.*s", static_cast<int>(sizeof r->BasicAttack->szName),
                  r->BasicAttack->szName);
  } else if (r->Kind == kCombatKindMartialArt) {
    r->ShowName = 1;
    const char* pName =
        g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtName(r->MartialArt->nMartialArtId) : nullptr;
    std::snprintf(r->NameText, sizeof r->NameText, "%s", pName ? pName : "");
  }
  return CommonEnding(r);
}

// An action needs an edit record and at least one character on each side. Otherwise phase 12 lets
// the next Update free the slot, and since Started stays 0, MarkEnd leaves the targets alone.
int CMartialArtControl::CommonEnding(CombatProgressData* r) {
  if (r->Edit && r->TargetCharCount > 0 && r->ActorCharCount > 0) {
    r->Started = 1;
    MarkStart(r);
    return 1;
  }
  r->Phase = 12;
  return 0;
}

// Guarding takes effect at once and needs no performance, so the record is at phase 12 as soon as
// it has started.
int CMartialArtControl::StartDefend(CombatProgressData* r) {
  if (r->ActorSide != 0 && r->ActorSide != 1) return 0;
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i) {
    FightManStruct* m = Member(r->ActorSide, r->ActorEntry[i]);
    if (!m) continue;
    m->bGuarding = 1;
    if (CombatCharacter* c = m_pCharacterControl->GetCharacter(m->nCharacter)) {
      c->SetIdleAction(11);
      c->PlayIdleAction();
    }
  }
  r->Phase = 12;
  return 1;
}

int CMartialArtControl::StartEscape(CombatProgressData* r) {
  if (r->ActorSide != 0 && r->ActorSide != 1) return 0;
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i) {
    if (r->ActorEntry[i] == 0) continue;
    const int s = EntryState(r->ActorSide, r->ActorEntry[i]);
    // An actor that is acting, being hit or already gone holds the attempt back; the record stays
    // queued and tries again.
    if (s != 0 && s != 4) return 0;
  }
  CombatClass* pCombat = m_pOwner->GetCombat();
  auto message = [&](int nKind) {
    if (!pCombat) return;
    CombatMessage m{};
    m.bShow = 1;
    m.nSide = r->ActorSide;
    m.nMember = r->ActorEntry[0];
    m.nMsgKind = nKind;
    pCombat->AddCombatMessage(m);
  };
  // A roll below 70 succeeds. A failed roll uses up the action: the record ends, the message is
  // sent, and 0 keeps it out of the balance.
  if (GetRandomPercent() >= kMartialArtEscapeChance) {
    r->Phase = 12;
    message(12);
    return 0;
  }
  if (CombatInfoStruct* info = Info()) info->bForceEnd = 1;
  const int params[8] = {3, 2, 0, 0, 0, 0, 0, 0};
  // The two sides run off in opposite directions along y.
  const CVector3 away = r->ActorSide == 0 ? CVector3(0, -800, 0) : CVector3(0, 1500, 0);
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i) {
    // State 3 is lasting: MarkEnd skips it, so the end of this record does not make the entry free
    // again.
    if (int* s = ActionState(r->ActorSide, r->ActorEntry[i])) *s = 3;
    if (CombatCharacter* c = EntryCharacter(r->ActorSide, r->ActorEntry[i])) c->SetPosition(away, 3, params);
  }
  message(13);
  r->Phase = 12;
  return 1;
}

// This kind goes without IsReady, so it starts even while its actors or targets are busy. Its edit
// number is the one the record was queued with.
int CMartialArtControl::StartSpecial(CombatProgressData* r) {
  FindCharacters(r);
  LookUpEdit(r);
  if (m_pOwner->GetCombat()) Grade(r);
  return CommonEnding(r);
}

// Builds packed lists: an index in TargetChars or ActorChars need not match the same index in the
// entry arrays. Of targets 1, 2, 3 with the second fallen, the list holds the characters of 1 and
// 3 and the count is 2. Both lists are rebuilt from nothing, so repeated calls do not pile up.
void CMartialArtControl::FindCharacters(CombatProgressData* r) {
  r->ActorCharCount = r->TargetCharCount = 0;
  for (int i = 0; i < kCombatMaxMembers; ++i) r->ActorChars[i] = r->TargetChars[i] = nullptr;
  for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i) {
    if (r->TargetEntry[i] == 0) continue;
    // Members in state 2 are left out, unless the action is of the special kind or is marked as
    // aimed at the fallen.
    if (r->Kind != kCombatKindSpecial && !r->TargetFallen && (r->TargetSide == 0 || r->TargetSide == 1)) {
      const FightManStruct* m = Member(r->TargetSide, r->TargetEntry[i]);
      if (m && m->nState == 2) continue;
    }
    if (CombatCharacter* c = m_pCharacterControl->FindCharacter(r->TargetSlot[i], r->TargetSide))
      r->TargetChars[r->TargetCharCount++] = c;
  }
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i) {
    if (r->ActorEntry[i] == 0) continue;
    if (CombatCharacter* c = m_pCharacterControl->FindCharacter(r->ActorSlot[i], r->ActorSide))
      r->ActorChars[r->ActorCharCount++] = c;
  }
}

void CMartialArtControl::LookUpEdit(CombatProgressData* r) {
  const MartialArtEditRecord* e = m_pMartialArt->GetEdit(r->EditNumber);
  if (!e) {
    // An unknown number falls back to the first record, so a missing edit is fatal only if the
    // table has no record at all.
    r->EditNumber = 1;
    e = m_pMartialArt->GetEdit(1);
  }
  if (!e) {
    std::snprintf(m_szError, sizeof m_szError, kMartialArtNoEditText, r->EditNumber);
    Fatal(__LINE__, m_szError);
  }
  r->Edit = e;
  // The edit record is shared and constant; the performance gets its own copy of the connections.
  std::memcpy(r->EffectConnect, e->EffectConnect, sizeof r->EffectConnect);
}

// ---- Readiness ----

int CMartialArtControl::CharacterBusy(CombatProgressData* r, int nSide, int nEntry, int bTarget) const {
  if (nSide == 2) {
    // For the extra side entry 1 stands for all: its character alone is looked at.
    const CombatCharacter* c = EntryCharacter(2, 1);
    return c && c->GetState() != 0;
  }
  const CombatCharacter* c = EntryCharacter(nSide, nEntry);
  if (c && (c->GetState() != 0 || c->GetKnockBackStep() != 0)) return 1;
  // A target on the other side whose own action was queued earlier must act first. With r at 7, a
  // member at 5 makes it wait and one at 9 does not; -1 reads as the highest unsigned number and
  // never holds it.
  if (bTarget && r->ActorSide != nSide) {
    const FightManStruct* m = Member(nSide, nEntry);
    if (m && static_cast<std::uint32_t>(r->Sequence) > static_cast<std::uint32_t>(m->nSequence ? m->nSequence : -1))
      return 1;
    if (m && ActsEarlier(r, nSide, nEntry)) return 1;
  }
  return 0;
}

// A member stores just its latest number, which can hide an older action. If it queued 3 and then
// 8, the member says 8 and a record 5 would pass, although action 3 still waits; this search finds
// it.
bool CMartialArtControl::ActsEarlier(const CombatProgressData* r, int nSide, int nEntry) const {
  for (int i = 0; i < kSlots; ++i) {
    const CombatProgressData& q = m_MartialArtGroup[i];
    if (&q == r || !q.Busy || q.Started || q.Phase == 12 || q.ActorSide != nSide ||
        static_cast<std::uint32_t>(q.Sequence) >= static_cast<std::uint32_t>(r->Sequence))
      continue;
    for (int k = 0; k < q.ActorCount && k < kCombatMaxMembers; ++k)
      if (q.ActorEntry[k] == nEntry) return true;
  }
  return false;
}

// Three outcomes: 1 to start now, 0 to try again in a later Update, and 0 with phase 12 to drop
// the action for good.
int CMartialArtControl::IsReady(CombatProgressData* r) {
  bool bDropped = false;
  const int nActors = std::min(r->ActorCount, kCombatMaxMembers);
  const int nTargets = std::min(r->TargetCount, kCombatMaxMembers);
  // 1 and 2: the actors' own states.
  for (int i = 0; i < nActors; ++i) {
    const int e = r->ActorEntry[i];
    if (e == 0) continue;
    if (r->ActorSide == 2) {
      if (e > kFightExtraEntries) continue;
    } else if (r->ActorSide == 0 || r->ActorSide == 1) {
      // One dead actor drops the action, even if others could still act.
      if (Hp(r->ActorSide, e) < 1) return r->Phase = 12, 0;
    } else {
      continue;
    }
    const int s = EntryState(r->ActorSide, e);
    // Acting or being hit passes, so the record waits; fled or fallen does not, so it is dropped.
    if (s == 1 || s == 2) return 0;
    if (s == 3 || s == 4) return r->Phase = 12, 0;
  }
  // 3: the targets' states and the order of queued actions.
  if (r->TargetSide < 0 || r->TargetSide > 2) return 0;
  if (r->TargetSide != 2) {
    int nFallen = 0;
    for (int i = 0; i < nTargets; ++i) {
      const int e = r->TargetEntry[i];
      FightManStruct* m = Member(r->TargetSide, e);
      if (!m) continue;
      // A member that never queued anything holds 0, which as an unsigned number would be below
      // every sequence and block all attacks on it.
      if (m->nSequence == 0) m->nSequence = -1;
      if (r->ActorSide != r->TargetSide &&
          (static_cast<std::uint32_t>(r->Sequence) > static_cast<std::uint32_t>(m->nSequence) ||
           ActsEarlier(r, r->TargetSide, e)))
        return 0;
      const int s = EntryState(r->TargetSide, e);
      // An acting target is waited for, while state 2 is let through here: one entry may be hit by
      // several actions, which is why hits are counted.
      if (s == 1) return 0;
      if (s == 3 || s == 4 || Hp(r->TargetSide, e) < 1) ++nFallen;
    }
    // Dropped when all targets are gone: two of three fallen still leaves one to hit. Actions
    // meant for the fallen are exempt.
    if (nFallen >= r->TargetCount && !r->TargetFallen) r->Phase = 12, bDropped = true;
  }
  // 4 and 5: the characters.
  if (r->ActorSide == 2) {
    if (CharacterBusy(r, 2, 1, 0)) return 0;
  } else {
    for (int i = 0; i < nActors; ++i)
      if (r->ActorEntry[i] && CharacterBusy(r, r->ActorSide, r->ActorEntry[i], 0)) return 0;
  }
  if (r->TargetSide == 2) {
    if (CharacterBusy(r, 2, 1, 1)) return 0;
  } else {
    for (int i = 0; i < nTargets; ++i)
      if (r->TargetEntry[i] && CharacterBusy(r, r->TargetSide, r->TargetEntry[i], 1)) return 0;
  }
  const CombatTurnBalance& balance = CombatTurnBalance::Get();
  // 6: a side that started seven attacks in a row lets the other side's queued actions go first.
  if (!balance.bIdle && (r->ActorSide == 0 || r->ActorSide == 1) && balance.nCount[r->ActorSide] >= kMartialArtBalanceRun) {
    // With nCount[0] at 7 a player attack waits while an enemy record is in any slot. When that
    // enemy starts, NoteStart clears the run and the players may go on.
    const int nOther = 1 - r->ActorSide;
    for (int i = 0; i < kSlots; ++i)
      if (m_MartialArtGroup[i].Busy && m_MartialArtGroup[i].ActorSide == nOther) return 0;
  }
  // 7: enemies wait behind a player's wide-area art.
  if (!balance.bIdle && r->ActorSide == 1) {
    // The art holds enemies back from the moment it is queued until its slot is freed.
    for (int i = 0; i < kSlots; ++i) {
      const CombatProgressData& q = m_MartialArtGroup[i];
      if (q.Busy && q.ActorSide == 0 && q.Kind == kCombatKindMartialArt && q.MartialArt &&
          MartialArtBigAreaPattern(q.MartialArt->nCategory))
        return 0;
    }
  }
  // 8: a formation change runs alone.
  for (int i = 0; i < kSlots; ++i) {
    const CombatProgressData& q = m_MartialArtGroup[i];
    if (q.Busy && q.MartialArt && q.MartialArt->nKind == kMartialArtKindFormation) {
      // The first formation art in slot order decides: all other records wait for it, and it alone
      // passes.
      if (&q != r) return 0;
      break;
    }
  }
  return bDropped ? 0 : 1;
}

// ---- Action states ----

void CMartialArtControl::MarkStart(CombatProgressData* r) {
  // Targets are marked before actors, so an entry that acts on itself ends up as acting.
  for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i) {
    const int e = r->TargetEntry[i];
    if (e == 0) continue;
    if (int* s = ActionState(r->TargetSide, e)) *s = 2;
    // Counts how many running actions hit the entry; MarkEnd takes one off for each, so the two
    // must stay paired.
    if (int* n = HitCounter(r->TargetSide, e)) *n = std::min(*n + 1, HitCap(r->TargetSide));
  }
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i)
    if (int* s = ActionState(r->ActorSide, r->ActorEntry[i])) *s = 1;
}

void CMartialArtControl::MarkEnd(CombatProgressData* r) {
  // Only a started action counted its hits; a dropped one leaves the targets alone.
  for (int i = 0; r->Started && i < r->TargetCount && i < kCombatMaxMembers; ++i) {
    const int e = r->TargetEntry[i];
    int* s = ActionState(r->TargetSide, e);
    int* n = HitCounter(r->TargetSide, e);
    if (!s || !n || *s == 3) continue;
    // With two actions on one entry the counter is 2: the first to end leaves 1 and state 2 stays,
    // the second brings 0 and frees the entry. The state is thus not cleared under a hit still
    // running.
    if (--*n >= 1) continue;
    *n = 0;
    *s = 0;
    // HP is read when the last hit ends, so an entry that died in between becomes fallen rather
    // than free.
    if (r->TargetSide != 2 && Hp(r->TargetSide, e) < 1) *s = 4;
  }
  // Actors are reset for dropped records too; one that fled keeps state 3.
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i) {
    const int e = r->ActorEntry[i];
    int* s = ActionState(r->ActorSide, e);
    if (!s || *s == 3) continue;
    *s = r->ActorSide != 2 && Hp(r->ActorSide, e) < 1 ? 4 : 0;
  }
}

void CMartialArtControl::RestoreIdlePoses(CombatProgressData* r) {
  CombatClass* pCombat = m_pOwner ? m_pOwner->GetCombat() : nullptr;
  CombatDataProcessClass* d = pCombat ? pCombat->GetCombatDataProcess() : nullptr;
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i)
    if (FightManStruct* m = Member(r->ActorSide, r->ActorEntry[i])) {
      m->nDelayed = 0;
      if (d) d->AfterAction(m);
    }
  auto settle = [&](int nSide, int nEntry, int nSlot, bool bTarget) {
    if (nSide != 0 && nSide != 1) return;
    const FightManStruct* m = Member(nSide, nEntry);
    CombatCharacter* c = m_pCharacterControl->FindCharacter(nSlot, nSide);
    if (!m || !m->pRoleData || !c) return;
    const RoleDataStruct* d = m->pRoleData;
    // Below a third of full HP the idle action is 15, otherwise 1. With a maximum of 300, 100 HP
    // gives 1 and 99 gives 15. The wider type keeps the product from overflowing.
    const int nIdle = static_cast<long long>(d->nHP) * 3 >= d->nMaxHP ? 1 : 15;
    if (c->GetIdleAction() != nIdle) c->SetIdleAction(nIdle);
    // The dead are not made to play an idle pose, and a target still moving or turning is not
    // interrupted.
    if (d->nHP > 0 && (!bTarget || (c->GetMoveMode() == 0 && c->GetTurnMode() == 0))) c->PlayIdleAction();
  };
  for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i)
    if (r->ActorEntry[i]) settle(r->ActorSide, r->ActorEntry[i], r->ActorSlot[i], false);
  for (int i = 0; i < r->TargetCount && i < kCombatMaxMembers; ++i)
    if (r->TargetEntry[i]) settle(r->TargetSide, r->TargetEntry[i], r->TargetSlot[i], true);
}

void CMartialArtControl::ReleaseEffects(CombatProgressData* r) {
  const CombatOwnerRecord rec = Roster(), *o = m_pOwner ? &rec : nullptr;
  if (r->ActorSide == 2 && o && o->pExtraTeam) {
    for (int i = 0; i < r->ActorCount && i < kCombatMaxMembers; ++i) {
      const int e = r->ActorEntry[i];
      // Extra entries of kind 1 stay on the stage; the characters of others are moved far below it
      // and hidden. All the record's characters are handled in one go, so one such entry is
      // enough.
      if (e < 1 || e > kFightExtraEntries || o->pExtraTeam[e - 1].nKind == 1) continue;
      for (int k = 0; k < r->ActorCharCount && k < kCombatMaxMembers; ++k) {
        CombatCharacter* c = r->ActorChars[k];
        if (!c) continue;
        c->SetPosition(CVector3(0, 0, -5000), 1, nullptr, 0.0f, 0.0f);
        c->UpdateMotion(1.0f);
        c->Show(0, 1);
      }
      break;
    }
  }
  // A battle-wide status keeps a borrowed pointer to the fly effect of the art that gave it:
  // it must not outlive the effect.
  if (CombatClass* pCombat = m_pOwner ? m_pOwner->GetCombat() : nullptr)
    for (int s = 45; s <= 66; ++s) {
      CombatFieldStatus* f = pCombat->GetFieldStatus(s);
      for (int i = 0; f && f->pFlyEffect && i < kCombatFlyEffects; ++i)
        if (r->FlyEffects[i] == f->pFlyEffect) f->pFlyEffect = nullptr, f->bFlyShown = 1;
    }
  auto release = [](CombatEffect** list, std::int32_t& count, int cap) {
    // Runs over the whole array and not the count, so gaps do not matter. Pointers are nulled and
    // counts zeroed, which lets ClearAllProgress and FinishSlot both release the same record.
    for (int i = 0; i < cap; ++i) {
      delete list[i];
      list[i] = nullptr;
    }
    count = 0;
  };
  release(r->SpareEffects, r->SpareEffectCount, kCombatSpareEffects);
  release(r->FlyEffects, r->FlyEffectCount, kCombatFlyEffects);
  release(r->TargetEffects, r->TargetEffectCount, kCombatTargetEffects);
}

// ---- Target areas ----

namespace {
// Without bAllRows, GetAreaSlots limits the height to one row whatever nHeight says. bOwn aims at
// the actor's own side.
struct MartialArtAreaShape {
  int nWidth, nHeight, bAllRows, bOwn;
};
// Pattern -> rectangle (0 width: not a rectangle).
MartialArtAreaShape MartialArtAreaOf(int n) {
  // Within a block of numbers the width grows by one each step: 8 is 3 wide and 2 high, 20 is 4
  // wide in one row, 41 is 2 wide and 3 high on the own side. Numbers in no block, such as 15,
  // select nothing.
  if (n >= 2 && n <= 5) return {n, 1, 1, 0};
  if (n >= 6 && n <= 10) return {n - 5, 2, 1, 0};
  if (n >= 11 && n <= 14) return {n - 10, 3, 1, 0};
  if (n >= 18 && n <= 21) return {n - 16, 1, 0, 0};
  if (n >= 22 && n <= 26) return {n - 21, 2, 0, 0};
  if (n == 35 || n == 36) return {n - 33, 1, 1, 1};
  if (n >= 37 && n <= 39) return {n - 36, 2, 1, 1};
  if (n == 40 || n == 41) return {n - 39, 3, 1, 1};
  if (n == 51 || n == 52) return {n - 49, 1, 0, 1};
  if (n >= 53 && n <= 55) return {n - 52, 2, 0, 1};
  return {0, 0, 0, 0};
}
}  // namespace

int CMartialArtControl::SelectTargets(CombatProgressData* p, int nPattern) {
  if (!p) return 0;
  int nOwn = 0, nOpposite = 1;
  if (p->ActorSide == 1) nOwn = 1, nOpposite = 0;
  else if (p->ActorSide == 2) {
    // An extra actor takes a side by its entry: 2 acts for the enemy, 1 and 4 to 9 for the
    // players; 3 has no targets.
    const int e = p->ActorEntry[0];
    if (e == 2) nOwn = 1, nOpposite = 0;
    else if (e != 1 && (e < 4 || e > 9)) return 0;
  } else if (p->ActorSide != 0) {
    return 0;
  }
  switch (nPattern) {
    case 1: case 17: return SelectOneTarget(p, nOpposite);
    case 33: return SelectAllTargets(p, nOpposite);
    case 34: case 50: return SelectOneTarget(p, nOwn);
    case 66: return SelectAllTargets(p, nOwn);
    case 67: return SelectOneTarget(p, GetRandomPercent() % 2 ? nOwn : nOpposite);
    default: break;
  }
  const MartialArtAreaShape a = MartialArtAreaOf(nPattern);
  // Rectangles add their targets to the record but report 0 either way, so TargetCount tells
  // whether they found some.
  if (a.nWidth > 0) SelectAreaTargets(p, a.bOwn ? nOwn : nOpposite, a.nWidth, a.nHeight, a.bAllRows);
  return 0;
}

int CMartialArtControl::SelectOneTarget(CombatProgressData* p, int nSide) {
  int nChoices[kFightTeamEntries];
  int n = 0;
  for (int e = 1; e <= TeamCount(nSide); ++e) {
    const FightManStruct* m = Member(nSide, e);
    if (m && m->nState != 2 && Hp(nSide, e) > 0) nChoices[n++] = e;
  }
  // Tested before the draw, as there is nothing to draw from when nobody is alive.
  if (n == 0 || p->TargetCount >= kCombatMaxMembers) return 0;
  const int e = nChoices[GetRandom(n)];
  p->TargetSide = nSide;
  // Appended after the targets already in the record, while TargetSide holds for all of them.
  p->TargetSlot[p->TargetCount] = EntrySlot(nSide, e);
  p->TargetEntry[p->TargetCount] = e;
  ++p->TargetCount;
  return 1;
}

int CMartialArtControl::SelectAllTargets(CombatProgressData* p, int nSide) {
  int bAny = 0;
  p->TargetSide = nSide;
  for (int e = 1; e <= TeamCount(nSide) && p->TargetCount < kCombatMaxMembers; ++e) {
    const FightManStruct* m = Member(nSide, e);
    if (!m || m->nState == 2) continue;
    if (nSide == 1 ? (Hp(1, e) < 1 && IsDoomed(1, e)) : Hp(0, e) <= 0) continue;
    p->TargetSlot[p->TargetCount] = EntrySlot(nSide, e);
    p->TargetEntry[p->TargetCount] = e;
    ++p->TargetCount;
    bAny = 1;
  }
  return bAny;
}

// Finds the occupied slots of a rectangle whose first corner is the entry's own slot. pOut must
// have room for a full team, and it is filled in entry order, not slot order.
int CMartialArtControl::GetAreaSlots(int nSide, int w, int h, int nEntry, int bAllRows, int* pOut) const {
  // Players stand on a 3x3 grid (slots 1..9), enemies on 5x3 (1..15).
  const int nColumns = nSide == 0 ? 3 : 5, nRows = 3, nHighest = nColumns * nRows;
  const int a = EntrySlot(nSide, nEntry);
  if (a < 1 || a > nHighest) return 0;
  w = std::min(w, nColumns);
  h = std::min(h, nRows);
  // Width and height are cut at the grid's edge, so an area does not wrap into the next row.
  // Player slot 5 has 2 columns from itself to the edge and 2 rows from itself down, so a 3x2 area
  // becomes 2x2: slots 5, 6, 8 and 9.
  const int nRight = nColumns - (a - 1) % nColumns;
  int nBelow = 0;
  while (a + nBelow * nColumns <= nHighest) ++nBelow;
  const int nWidth = std::min(w, nRight), nHeight = bAllRows ? std::min(h, nBelow) : 1;
  const int ra = (a - 1) / nColumns, ca = (a - 1) % nColumns;
  int nCount = 0;
  for (int e = 1; e <= TeamCount(nSide); ++e) {
    const int s = EntrySlot(nSide, e);
    if (s < 1 || s > nHighest) continue;
    const int dr = (s - 1) / nColumns - ra, dc = (s - 1) % nColumns - ca;
    if (dr >= 0 && dr < nHeight && dc >= 0 && dc < nWidth) pOut[nCount++] = s;
  }
  return nCount;
}

// Tries each entry as the corner and keeps the one that covers the most; on a tie the lowest entry
// wins, as a later one must be strictly better.
int CMartialArtControl::SelectAreaTargets(CombatProgressData* p, int nSide, int w, int h, int bAllRows) {
  int nBest = 0, nBestEntry = 0;
  int slots[kFightTeamEntries];
  for (int e = 1; e <= TeamCount(nSide); ++e) {
    const int n = GetAreaSlots(nSide, w, h, e, bAllRows, slots);
    if (n > nBest) nBest = n, nBestEntry = e;
  }
  p->TargetSide = nSide;
  if (!nBestEntry) return 0;
  // Worked out again because later tries have overwritten the list.
  const int n = GetAreaSlots(nSide, w, h, nBestEntry, bAllRows, slots);
  int k = 0;
  for (int e = 1; e <= TeamCount(nSide) && k < n && p->TargetCount < kCombatMaxMembers; ++e) {
    // The list is in entry order and this loop walks the entries in the same order, so one index
    // into it is enough to match each slot to its entry.
    if (EntrySlot(nSide, e) != slots[k]) continue;
    p->TargetSlot[p->TargetCount] = slots[k++];
    p->TargetEntry[p->TargetCount] = e;
    ++p->TargetCount;
  }
  return 0;
}
