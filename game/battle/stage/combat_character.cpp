// Combat characters: creation and the action table, preparing and playing actions, queries,
// looks (show, fade-out, glow, emissive) and the per-frame update.
#include "game/battle/stage/combat_character.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_object_handle.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"

namespace {

constexpr const char* kCombatCharacterSource = "CombatCharacter";
constexpr char kCombatCharacterCentre[] = "BIP01";

// Untracks before deleting, then nulls the caller's own pointer through the reference. A second
// call therefore does nothing, and later tests such as "if (m_pActionFx)" see that the object is
// gone.
template <class T>
void CombatCharacterDelete(T*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

// Uses the non-throwing new, so a failed allocation shows up as null and is reported with the
// caller's line. The block is tracked under sizeof(T), which is why such objects must be released
// through CombatCharacterDelete and not with a bare delete.
template <class T, class... Args>
T* CombatCharacterMake(int nLine, const char* pszFailure, Args&&... args) {
  T* p = new (std::nothrow) T(args...);
  if (!p) ExitGameReport(kCombatCharacterSource, nLine, pszFailure, 0);
  TrackMemory(p, static_cast<int>(sizeof(T)), kCombatCharacterSource, nLine);
  return p;
}

}  // namespace

CombatCharacter::CombatCharacter(KsID scene, int nEditEntry, FightManStruct* pExtra)
    : m_Scene(scene), m_nEditEntry(nEditEntry), m_pExtra(pExtra) {
  // -1 stands for "no source", the same value GetStatusSource gives for a status outside 1..71.
  for (int& n : m_nStatusSource) n = -1;
  m_pModels = CombatCharacterMake<CFightManList>(__LINE__, "");
  m_pActionFx = CombatCharacterMake<CombatActionFxList>(__LINE__, "", scene);
  m_pStatusFx = CombatCharacterMake<CombatStatusFxList>(__LINE__, "", scene, pExtra, this);
  // Replaces the member defaults with black. As red starts below the glow's lower bound and
  // m_bGlowRising is 0, the first StepGlow lifts red straight to 0.5 and turns the direction to
  // rising.
  m_fGlow[0] = m_fGlow[1] = m_fGlow[2] = 0.0f;
}

CombatCharacter::~CombatCharacter() {
  // The table is a tracked raw block, not an object made with new, so it goes back through
  // FreeMemory.
  if (m_pActions) FreeMemory(m_pActions);
  m_pActions = nullptr;
  m_nActionCount = m_nSecondEdit = m_nAction = m_nSide = m_nSlot = m_nState = 0;
  m_nWeaponValue = m_nEffectItemValue = m_bRemoved = 0;
  m_nRecord = -1;
  // The models go first: their avatars and engine characters are released with them.
  CombatCharacterDelete(m_pModels);
  CombatCharacterDelete(m_pActionFx);
  CombatCharacterDelete(m_pStatusFx);
}

// The table must be in place before the idle action is set, because SetIdleAction looks the action
// up in it and loads the model. PlayIdleAction comes last since it plays whatever m_nIdleAction
// holds by then.
void CombatCharacter::LoadActionTable() {
  if (!g_pCombatControl) ExitGameReport(kCombatCharacterSource, __LINE__, "", 0);
  BYTE* pData = nullptr;
  DWORD dwFirst = 0, dwSecond = 0;
  g_pCombatControl->GetFightManEditData(m_nEditEntry, &pData, &dwFirst, &dwSecond);
  TakeActionTable(pData, dwFirst, g_pCombatControl->GetFightManEditDataSize(m_nEditEntry), dwSecond);
  SetIdleAction(kCombatActionIdle);
  PlayIdleAction();
}

// Takes ownership of pData and frees the table held before, so pData must not be the block already
// in use. m_nRecord is an index into the old table and is reset with it, which leaves no current
// model until the next PlayAction. Null data leaves an empty table.
void CombatCharacter::TakeActionTable(BYTE* pData, DWORD dwFirst, DWORD dwSize, DWORD dwSecond) {
  if (m_pActions) FreeMemory(m_pActions);
  m_pActions = nullptr;
  m_nActionCount = 0;
  m_nRecord = -1;
  if (!pData) return;
  // The count is the record's word; the table never reads past the data the record holds.
  const DWORD dwRecords = dwSize / sizeof(CombatActionRecord);
  m_pActions = reinterpret_cast<CombatActionRecord*>(pData);
  // The smaller of both counts wins: with dwFirst 5 and dwSize 40, 40 / 16 gives 2 whole records,
  // so the count is 2.
  m_nActionCount = static_cast<int>(dwFirst < dwRecords ? dwFirst : dwRecords);
  m_nSecondEdit = static_cast<int>(dwSecond);
}

void CombatCharacter::SetName(const char* pszName) {
  // Clearing the whole buffer first and copying one byte less than its size keeps the text
  // terminated, as strncpy adds no terminator to a text that fills its limit. Null gives an empty
  // name.
  std::memset(m_szName, 0, sizeof m_szName);
  if (pszName) std::strncpy(m_szName, pszName, sizeof m_szName - 1);
}

// Passing 0 only drops the id; the object that was the shadow before is not touched here.
void CombatCharacter::SetShadow(KsID shadow) {
  m_Shadow = shadow;
  if (!shadow) return;
  const KsObjectHandle h = Field3DHandle<KsObjectHandle>(shadow);
  h.SetRenderOption(1, 1);
  h.SetRenderOption(2, 0);
  h.Show(1);
}

// ---- Actions ----

const CombatActionRecord* CombatCharacter::FindAction(int nAction) const {
  // A linear search in table order, so of two records with the same action id the first one is
  // used.
  for (int i = 0; m_pActions && i < m_nActionCount; ++i)
    if (m_pActions[i].nAction == nAction) return &m_pActions[i];
  return nullptr;
}

const CombatActionRecord* CombatCharacter::GetActionRecord(int nIndex) const {
  return m_pActions && nIndex >= 0 && nIndex < m_nActionCount ? &m_pActions[nIndex] : nullptr;
}

// Goes by m_nRecord and not by m_nAction, so the result is null until a PlayAction has succeeded,
// and again after the table is replaced.
CFightMan* CombatCharacter::GetNowModel() const {
  const CombatActionRecord* r = GetActionRecord(m_nRecord);
  return r && m_pModels ? m_pModels->Get(r->nModel) : nullptr;
}

// Can create and load a model, so even a mere query such as GetActionFrameCount may cost a load on
// its first call. After a nonzero result both the record and the model exist, and callers use them
// without testing again.
int CombatCharacter::PrepareAction(int nAction) {
  const CombatActionRecord* r = FindAction(nAction);
  // A model index from the data outside the list's reach would grow the model list unbounded.
  if (!r || r->nModel < 0 || r->nModel > kCombatMaxModelIndex) return 0;
  CFightMan* man = m_pModels->Get(r->nModel);
  if (!man) {
    man = CombatCharacterMake<CFightMan>(__LINE__, "Create CFightMan Error!", m_Scene, this);
    // The model enters the list before it is loaded, so later calls find this object and do not
    // create another, whatever the load yields.
    m_pModels->Set(r->nModel, man);
    man->Load(g_pCombatControl ? g_pCombatControl->GetManCombineName(r->nModel) : nullptr);
    man->Park();
  }
  return man->HasPose(r->nPose);
}

// Changes nothing when the action cannot be prepared: the current action goes on. m_nAction and
// m_nRecord keep naming the old action until the end, because the model switch and the effect
// change both need to know what was playing.
void CombatCharacter::PlayAction(int nAction, int nEndMode, int nZMode, int nSpare, int bRestart) {
  if (!PrepareAction(nAction)) return;
  const CombatActionRecord* r = FindAction(nAction);
  CFightMan* man = m_pModels->Get(r->nModel);
  man->Place(&m_Position, &m_Face, &m_Up);
  const CombatActionRecord* old = GetActionRecord(m_nRecord);
  // Two actions can share a model; then only the pose changes and no model is parked.
  if (old && old->nModel != r->nModel) {
    CFightMan* oldMan = m_pModels->Get(old->nModel);
    if (oldMan) oldMan->Park();
    man->Place(&m_Position, &m_Face, &m_Up);
    if (g_pAvatar) {
      g_pAvatar->ShowAvatar(man->GetAvatarID(), 1);
      if (oldMan) g_pAvatar->ShowAvatar(oldMan->GetAvatarID(), 0);
    }
  }
  man->PlayPose(r->nPose, nEndMode, bRestart);
  if (m_pActionFx) {
    m_pActionFx->StartActionFx(man->GetCharacterID(), r->nAction, r->nEffectSlot, nZMode, nSpare, m_nAction);
    // The old action's effect is stopped only when the action really changes. On a replay the ids
    // are equal, and stopping would end the effect that was just started.
    if (m_nAction != r->nAction)
      if (CombatFx* fx = m_pActionFx->GetActionFx(m_nAction)) fx->Stop();
  }
  // Returning to idle also ends whatever state the battle had set with SetState.
  if (nAction == m_nIdleAction) m_nState = 0;
  m_nAction = nAction;
  // The distance from the table's start is the record's index, which GetActionRecord checks
  // against the table on each use.
  m_nRecord = static_cast<int>(r - m_pActions);
}

void CombatCharacter::PlayIdleAction() { PlayAction(m_nIdleAction, 0, 0, 0, 0); }

// On failure the former idle action stays, so there is still one to return to.
int CombatCharacter::SetIdleAction(int nAction) {
  const int bCan = PrepareAction(nAction);
  if (bCan == 1) m_nIdleAction = nAction;
  return bCan;
}

int CombatCharacter::GetActionFrameCount(int nAction) {
  if (!PrepareAction(nAction)) return 0;
  const CombatActionRecord* r = FindAction(nAction);
  return m_pModels->Get(r->nModel)->GetPoseFrameCount(r->nPose);
}

// Starts the effect and stops it at once, so that it has been set up before the action is played.
// Unlike PrepareAction this never creates a model; it does nothing unless the model is already
// loaded.
void CombatCharacter::PreloadActionFx(int nAction) {
  const CombatActionRecord* r = FindAction(nAction);
  CFightMan* man = r ? m_pModels->Get(r->nModel) : nullptr;
  if (!man || !man->IsLoaded() || !m_pActionFx) return;
  m_pActionFx->StartActionFx(man->GetCharacterID(), nAction, r->nEffectSlot, 0, 0, m_nAction);
  if (CombatFx* fx = m_pActionFx->GetActionFx(nAction)) fx->Stop();
}

int CombatCharacter::GetNowActionFlags() const {
  const CFightMan* man = GetNowModel();
  return man ? man->GetFlags() : 0;
}

int CombatCharacter::CheckNowActionFrame(int nFrame) const {
  if (!GetActionRecord(m_nRecord)) return 0;
  const CFightMan* man = GetNowModel();
  if (!man || !man->IsLoaded()) return -1;
  // The frame is tested before the end flag, so a pose that ended at or beyond nFrame gives 1.
  // Waiting for frame 30 in a pose that ends at frame 20 gives 2, which lets a caller stop
  // waiting.
  if (man->GetFrame() >= static_cast<float>(nFrame)) return 1;
  if (man->GetFlags() & kFightManReachedEnd) return 2;
  return 0;
}

int CombatCharacter::CheckActionFrame(int nAction, int nFrame) {
  if (PrepareAction(nAction) != 1) return 0;
  const CombatActionRecord* r = GetActionRecord(m_nRecord);
  if (!r) return 0;
  const CFightMan* man = GetNowModel();
  if (!man || !man->IsLoaded() || man->GetPose() != r->nPose) return -1;
  return CheckNowActionFrame(nFrame);
}

// ---- Queries ----

void CombatCharacter::GetNowPosition(CVector3* pOut) const {
  if (!pOut) return;
  const CFightMan* man = GetNowModel();
  if (!man || !man->GetCharacterID()) {
    *pOut = m_Position;  // no model: where the character was last put
    return;
  }
  Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).GetPosition(&pOut->x, &pOut->y, &pOut->z);
}

void CombatCharacter::GetNowDirection(CVector3* pFace, CVector3* pUp) const {
  const CFightMan* man = GetNowModel();
  if (!pFace || !pUp) return;
  if (!man || !man->GetCharacterID()) {
    *pFace = m_Face, *pUp = m_Up;
    return;
  }
  Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).GetDirection(*pFace, *pUp);
}

KsID CombatCharacter::GetNowCharacterID() const {
  const CFightMan* man = GetNowModel();
  return man ? man->GetCharacterID() : 0;
}

int CombatCharacter::GetBasePosition(CVector3* pOut) const {
  const CFightMan* man = GetNowModel();
  if (!man || !pOut) return 0;
  const KsID base = Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).GetBaseObject();
  Field3DHandle<KsObjectHandle>(base).GetPosition(&pOut->x, &pOut->y, &pOut->z);
  return 1;
}

int CombatCharacter::GetBaseDirection(CVector3* pFace, CVector3* pUp) const {
  const CFightMan* man = GetNowModel();
  if (!man || !pFace || !pUp) return 0;
  const KsID base = Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).GetBaseObject();
  Field3DHandle<KsObjectHandle>(base).GetDirection(*pFace, *pUp);
  return 1;
}

namespace {

// The attachment named like the centre bone (case ignored), or 0.
KsID CombatCharacterCentreAttachment(const KsCharacterHandle& c) {
  for (int i = 0; i < c.GetAttachmentCount(); ++i) {
    const char* pszName = Field3DHandle<KsObjectHandle>(c.GetAttachment(i)).GetName();
    if (pszName && strcasecmp(pszName, kCombatCharacterCentre) == 0) return c.GetAttachment(i);
  }
  return 0;
}

}  // namespace

// The bone's position is relative to the character, so the world result adds the character's
// position, without turning the offset. An attachment can give its world position itself. With
// neither, *pOut keeps the caller's value although 1 is returned.
int CombatCharacter::GetCentrePosition(CVector3* pOut, int bLocal) const {
  const CFightMan* man = GetNowModel();
  if (!man || !pOut) return 0;
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(man->GetCharacterID());
  if (const KsID bone = c.GetBoneByName(kCombatCharacterCentre)) {
    Field3DHandle<KsObjectHandle>(bone).GetPosition(&pOut->x, &pOut->y, &pOut->z);
    if (!bLocal) {
      CVector3 at;
      c.GetPosition(&at.x, &at.y, &at.z);
      *pOut += at;
    }
  } else if (const KsID a = CombatCharacterCentreAttachment(c)) {
    const KsObjectHandle h = Field3DHandle<KsObjectHandle>(a);
    if (bLocal) h.GetPosition(&pOut->x, &pOut->y, &pOut->z);
    else h.GetWorldPosition(&pOut->x, &pOut->y, &pOut->z);
  }
  return 1;
}

int CombatCharacter::GetCentreDirection(CVector3* pFace, CVector3* pUp, int bLocal) const {
  const CFightMan* man = GetNowModel();
  if (!man || !pFace || !pUp) return 0;
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(man->GetCharacterID());
  if (const KsID bone = c.GetBoneByName(kCombatCharacterCentre)) {
    Field3DHandle<KsObjectHandle>(bone).GetDirection(*pFace, *pUp);
    if (!bLocal) {
      CVector3 face, up;
      c.GetDirection(face, up);
      *pFace += face;  // summed as they are, not normalised
      *pUp += up;
    }
  }
  return 1;
}

// ---- Looks ----

void CombatCharacter::ShowModels(int bHidden) {
  // Hiding marks every model, while showing also parks all but the current one, so that just one
  // stands on the stage.
  CFightMan* now = GetNowModel();
  for (int i = 0; i < m_pModels->GetCount(); ++i) {
    CFightMan* man = m_pModels->Get(i);
    if (!man) continue;
    if (bHidden) {
      man->SetHidden(1);
    } else if (man != now) {
      // A parked model loses its hidden mark too, so that it shows when it becomes current.
      man->SetHidden(0);
      man->Park();
    }
  }
  if (!bHidden && now) now->SetHidden(0);
}

// bHidden nonzero hides, so its sense is reversed for the shadow's Show. bAnimate is kept for
// Update, which runs the model and its effects only when it is exactly 1.
void CombatCharacter::Show(int bHidden, int bAnimate) {
  m_bAnimate = bAnimate;
  ShowModels(bHidden);
  if (m_pActionFx) m_pActionFx->ShowActionFx(bHidden);
  if (m_Shadow) Field3DHandle<KsObjectHandle>(m_Shadow).Show(bHidden ? 0 : 1);
}

void CombatCharacter::SetOpacity(float fOpacity) {
  if (const CFightMan* man = GetNowModel()) Field3DHandle<KsCharacterHandle>(man->GetCharacterID()).SetOpacity(fOpacity);
}

void CombatCharacter::StartFadeOut(int nFlag) {
  // A second call during a fade is ignored, as it would set the opacity back to 1.0. With nFlag 0
  // no fade starts, but the opacity is still set to full.
  if (m_bFading) return;
  m_fFadeOpacity = 1.0f;
  m_bFading = nFlag;
  SetOpacity(1.0f);
}

void CombatCharacter::SetGlow(int bOn) {
  m_bGlow = bOn;
  if (bOn) return;
  const float white[3] = {1.0f, 1.0f, 1.0f};
  SetEmissive(white);
}

// Red swings between 0.5 and 1.0 by 0.05 per frame, about 10 frames each way at fStep 1, while
// green and blue stay at 0.1. Clamping at both ends keeps a large fStep from overshooting.
void CombatCharacter::StepGlow(float fStep) {
  if (!m_bGlow) return;
  m_fGlow[1] = m_fGlow[2] = 0.1f;
  if (m_bGlowRising) {
    m_fGlow[0] += 0.05f * fStep;
    if (m_fGlow[0] >= 1.0f) m_fGlow[0] = 1.0f, m_bGlowRising = 0;
  } else {
    m_fGlow[0] -= 0.05f * fStep;
    if (m_fGlow[0] <= 0.5f) m_fGlow[0] = 0.5f, m_bGlowRising = 1;
  }
  const float rgb[3] = {m_fGlow[0], 0.1f, 0.1f};
  SetEmissive(rgb);
}

void CombatCharacter::SetEmissive(const float* rgb) {
  const CFightMan* man = GetNowModel();
  if (!man || !rgb) return;
  const KsCharacterExHandle c = Field3DHandle<KsCharacterExHandle>(man->GetCharacterID());
  c.SetEmissive(rgb);
  // Attachments are engine objects of their own and would keep their old colour without this loop.
  for (int i = 0; i < c.GetAttachmentCount(); ++i) Field3DHandle<KsObjectExHandle>(c.GetAttachment(i)).SetEmissive(rgb);
}

void CombatCharacter::SetCameraView(int nPreset) {
  if (CFightMan* man = GetNowModel()) man->SetCameraView(nPreset);
}

void CombatCharacter::SetAvatarWeapon(int nValue) {
  if (CFightMan* man = GetNowModel()) man->SetAvatarWeapon(nValue);
}

void CombatCharacter::AttachAvatarFx(int nEntry) {
  if (CFightMan* man = GetNowModel()) man->AttachAvatarFx(nEntry);
}

// ---- Per frame ----

int CombatCharacter::ExtraHp() const { return m_pExtra && m_pExtra->pRoleData ? m_pExtra->pRoleData->nHP : 0; }

void CombatCharacter::FollowShadow() {
  const CFightMan* man = GetNowModel();
  if (!m_Shadow || !man) return;
  CVector3 at;
  Field3DHandle<KsObjectHandle>(man->GetCentreObject()).GetWorldPosition(&at.x, &at.y, &at.z);
  const KsObjectHandle shadow = Field3DHandle<KsObjectHandle>(m_Shadow);
  // Shows the shadow while the centre is not below z 0, with a small tolerance for rounding, and
  // the combatant has HP left. Missing role data counts as 0 HP. Without m_pExtra the visibility
  // is left alone.
  if (m_pExtra) shadow.Show(at.z >= -0.00001f && ExtraHp() > 0 ? 1 : 0);
  shadow.SetPosition(at.x, at.y, 1.0f);
}

// At fStep 1 the opacity runs 0.7, 0.4, 0.1 and then falls below zero on the fourth step, where it
// is clamped to 0 and the fade ends.
void CombatCharacter::StepFade(float fStep) {
  if (!m_bFading) return;
  m_fFadeOpacity -= 0.3f * fStep;
  if (m_fFadeOpacity <= 0.0f) {
    m_fFadeOpacity = 0.0f;
    m_bFading = 0;
    // Must precede the deletion, since Show hides the running effects through m_pActionFx.
    Show(1, 1);
    CombatCharacterDelete(m_pActionFx);  // from now on the character plays without effects
  }
  SetOpacity(m_fFadeOpacity);
}

void CombatCharacter::Update(float fStep) {
  if (!GetNowModel()) return;
  // Switching the animation off stops only the model and its effects; path, shadow, fade and
  // knock-back go on.
  if (m_bAnimate == 1) {
    GetNowModel()->Update(fStep);
    // Fetched again because the model's Update may end an action, and a change of action can make
    // another model current.
    CFightMan* man = GetNowModel();
    if (m_pActionFx) m_pActionFx->SyncActionFx(man, fStep);
    if (m_pStatusFx) m_pStatusFx->StepStatusFx(man);
  }
  UpdateMotion(fStep);
  // Follows the motion step so that the shadow lands under the new position and does not trail by
  // a frame.
  FollowShadow();
  StepFade(fStep);
  StepKnockBack();
  if (m_pStatusFx) m_pStatusFx->UpdateStatusDisplay();
}
