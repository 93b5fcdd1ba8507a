// ManClass approach and linking, the ride-area test of the controlled role's steps, animated
// map objects, and the hand-over of one man's place, movement and schedule to another.

#include <cstring>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/data/default_value.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "platform/datalib/default_data_class.h"

namespace {

void HideMoveMarker() {
  if (MovementHooks().pfnHideMoveMarker) MovementHooks().pfnHideMoveMarker();
}

int ManLinkPetState() { return g_GameDataHooks.pfnGetPetState ? g_GameDataHooks.pfnGetPetState() : -1; }

// Default-data numbers of the two riders and of their riding images by form 0..3.
constexpr int kRiderA = 394, kRiderB = 395;
constexpr int kRideImagesA[4] = {388, 386, 387, 389};
constexpr int kRideImagesB[4] = {392, 390, 391, 393};
constexpr int kCompanionPets[2] = {23, 25};

}  // namespace

int GetRideImage(int k) {
  if (k < 0 || k > 3 || !g_GameDataHooks.pfnGetControlRoleIndex) return 0;
  const int nLead = g_GameDataHooks.pfnGetControlRoleIndex();
  if (nLead == DefaultData(kRiderA)) return DefaultData(kRideImagesA[k]);
  if (nLead == DefaultData(kRiderB)) return DefaultData(kRideImagesB[k]);
  return 0;
}

int HasRideCompanion(int k) {
  const int nPet = k == 0 || k == 3 ? kCompanionPets[0] : k == 1 ? kCompanionPets[1] : 0;
  return nPet && MovementHooks().pfnTeamHasPet && MovementHooks().pfnTeamHasPet(nPet) ? 1 : 0;
}

// ---- Approach ----

int ManClass::WalkToManAndLink(ManClass* pTarget) {
  if (!pTarget) return 0;
  HideMoveMarker();
  ClearRoute();
  EndApproachMan();
  int x = 0, y = 0;
  pTarget->GetCentre(&x, &y);
  m_StatusFlag |= kManStatusApproach;
  if (!WalkTo(x, y, pTarget)) {
    m_StatusFlag &= ~kManStatusApproach;
    return 0;
  }
  m_pTargetMan = pTarget;
  MarkLinked(pTarget);
  if (!(m_StatusFlag & kManStatusWalking)) FaceEachOther();
  return 1;
}

void ManClass::ApproachMan(ManClass* pTarget) {
  if (!pTarget) return;
  HideMoveMarker();
  ClearRoute();
  EndApproachMan();
  m_StatusFlag |= kManStatusApproach;
  m_pTargetMan = pTarget;
  MarkLinked(pTarget);
  FaceEachOther();
}

int ManClass::WalkToManCentre(ManClass* pTarget) {
  if (!pTarget) return 0;
  HideMoveMarker();
  ClearRoute();
  EndApproachMan();
  int x = 0, y = 0;
  pTarget->GetCentre(&x, &y);
  // The walk arrives at the object (status bit 5, as a walk to a man): its end, or a walk not
  // needed, turns to it and uses it. Without it a click on an object led the lead beside it and
  // nothing happened.
  m_StatusFlag |= kManStatusToMan;
  if (!WalkTo(x, y, pTarget)) {
    m_StatusFlag &= ~kManStatusToMan;
    return 0;
  }
  m_pTargetMan = pTarget;
  if (!(m_StatusFlag & kManStatusWalking)) ArriveAtMan();
  return 1;
}

void ManClass::MarkLinked(ManClass* pMan) {
  pMan->m_StatusFlag |= kManStatusLinkedTarget;
  if ((pMan->m_StatusFlag & kManStatusWalking) && pMan->SetManAction(pMan->m_WantDir, 0)) {
    pMan->m_Redraw = 1;
    pMan->m_LastTime = GetNowTime();
  }
}

void ManClass::EndApproachMan() {
  if (!(m_StatusFlag & kManStatusApproach)) return;
  if (m_pTargetMan) m_pTargetMan->m_StatusFlag &= ~kManStatusLinkedTarget;
  m_pTargetMan = nullptr;
  m_StatusFlag &= ~kManStatusApproach;
}

void ManClass::FaceEachOther() {
  if (!m_pTargetMan) return;
  FaceMan(m_pTargetMan);
  m_pTargetMan->FaceMan(this);
  if (MovementHooks().pfnStartManTalk) MovementHooks().pfnStartManTalk(m_pScene, m_pTargetMan);
}

// ---- Ride areas ----

void ManClass::ChangeRideForm(int nForm) {
  m_ManInfo.SavedImageID = m_ManInfo.NowImageID ? m_ManInfo.NowImageID : m_ManInfo.DefaultImageID;
  ChangeManImage(GetRideImage(nForm));
  if (MovementHooks().pfnSetPetState) MovementHooks().pfnSetPetState(nForm);
  SetManAction(m_WantDir, 0);
}

int ManClass::CheckRideArea(int x, int y) {
  const int g = GroundKindAt(x, y);
  if (g == 0 || g == 1) return 1;
  const int nLead = g_GameDataHooks.pfnGetControlRoleIndex ? g_GameDataHooks.pfnGetControlRoleIndex() : 0;
  if (nLead == 0) return 1;
  if (m_ManInfo.ManID != nLead) return 0;
  if (!g_GameDataHooks.pfnIsMapStarted || !g_GameDataHooks.pfnIsMapStarted(m_pScene)) return 1;
  bool bCanRide = false;
  if (nLead == DefaultData(kRiderA) || nLead == DefaultData(kRiderB)) {
    if (GetRideImage(1) == 0 || GetRideImage(0) == 0 || GetRideImage(3) == 0) return 1;
    bCanRide = true;
  }
  const int s = ManLinkPetState();
  switch (g) {
    case 2:
      if ((s == 0 || s == 1 || s == 3) && m_ManInfo.SavedImageID != 0) {
        ChangeManImage(m_ManInfo.SavedImageID);
        if (MovementHooks().pfnClearPetState) MovementHooks().pfnClearPetState();
        SetManAction(m_WantDir, 0);
        return 2;
      }
      return 0;
    case 3:
    case 4: {
      const int nForm = g == 3 ? 0 : 1;
      if (g == 3 ? (s == 0 || s == 3) : s == 1) return 0;
      if (!HasRideCompanion(nForm) || !bCanRide) return 1;
      ChangeRideForm(nForm);
      return 1;
    }
    default:
      return 0;
  }
}

// ---- Map objects ----

void ManClass::AttachObject(int nIndex) {
  m_ScheduleIndex = nIndex;
  m_ManInfo.State = kManStateObject;
  m_StatusFlag = kManStatusRestartClock;
  m_pSchedule = nullptr;
  m_Redraw = 1;
  m_LastTime = GetNowTime();
}

int ManClass::SetObjectActionAt(int nImage, int x, int y, int nAction) {
  m_ManInfo.NowImageID = m_ManInfo.DefaultImageID = nImage;
  if (!LoadManImage(nImage)) return 0;
  const ManActionStruct* pAction = GetActionEntry(nAction);
  if (!pAction) return 0;
  m_Action = nAction;
  if (pAction->nDir >= 0 && pAction->nDir < 8) m_Dir = m_WantDir = pAction->nDir;
  m_SeqPos = pAction->nFirstSeqPos;
  m_FrameTime = pAction->nFrameTime;
  m_3DActionID = pAction->n3DActionID;
  ComputeActionKind();
  m_StartAction = nAction;
  SetPosition(x, y);
  m_StatusFlag |= kManStatusRestartClock;
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  return 1;
}

int ManClass::SetupMark(int nImage, int x, int y, int nDirection) {
  return SetObjectActionAt(nImage, x, y, nDirection + 1);
}

int ManClass::SetObjectAction(int nImage, int nAction) {
  const int nStartAction = m_StartAction;
  if (!SetObjectActionAt(nImage, m_PosX, m_PosY, nAction)) return 0;
  m_StartAction = nStartAction;
  m_StatusFlag = kManStatusRestartClock;
  m_EndAction = 0;
  return 1;
}

int ManClass::RestartObjectAction() {
  m_Action = m_StartAction;
  if (const ManActionStruct* pAction = GetActionEntry(m_Action)) {
    m_SeqPos = pAction->nFirstSeqPos;
    m_FrameTime = pAction->nFrameTime;
  }
  RefreshAreaFlag();
  m_StatusFlag = kManStatusRestartClock;
  m_LastTime = GetNowTime();
  return 1;
}

int ManClass::StepObjectAction() {
  if (m_StatusFlag & kManStatusRestartClock) {
    m_ScheduleTime = GetNowTime();
    m_StatusFlag &= ~kManStatusRestartClock;
  }
  if (!IsFastClock() && IsTimeInInterval(m_LastTime, m_FrameTime)) return 1;
  const ManActionStruct* pAction = GetActionEntry(m_Action);
  if (pAction && pAction->nFrameCount > 1 && SequenceAt(m_SeqPos + 1) != 0) {
    ++m_SeqPos;
    m_Redraw = 1;
    m_LastTime = GetNowTime();
    UpdateFrameRect(1, 0);
    return 1;
  }
  m_StatusFlag |= kManStatusHidden;
  return 0;
}

// ---- Hand-over ----

void ManClass::CopyMovementFrom(const ManClass& s) {
  // The words from the status to the action-end word, then the action state.
  m_StatusFlag = s.m_StatusFlag;
  m_MoveFlag = s.m_MoveFlag;
  m_RunMode = s.m_RunMode;
  m_WantDir = s.m_WantDir;
  m_pTargetMan = s.m_pTargetMan;
  m_FrameTime = s.m_FrameTime;
  m_LastTime = s.m_LastTime;
  m_Redraw = s.m_Redraw;
  m_KindFlag = s.m_KindFlag;
  m_ScheduleTime = s.m_ScheduleTime;
  m_ScheduleWait = s.m_ScheduleWait;
  m_ScheduleStep = s.m_ScheduleStep;
  m_PrevScheduleStep = s.m_PrevScheduleStep;
  m_ScheduleIndex = s.m_ScheduleIndex;
  m_SoundID = s.m_SoundID;
  m_FleeFromX = s.m_FleeFromX;
  m_FleeFromY = s.m_FleeFromY;
  m_FleeFailCount = s.m_FleeFailCount;
  m_3DActionID = s.m_3DActionID;
  m_EndAction = s.m_EndAction;
  m_ExtraFlag = s.m_ExtraFlag;
  m_CustomFrameTime = s.m_CustomFrameTime;
  m_EightDir = s.m_EightDir;
  m_ActionKind = s.m_ActionKind;
  m_Dir = s.m_Dir;
  m_Action = s.m_Action;
  m_SeqPos = s.m_SeqPos;
  std::memcpy(m_StandAction, s.m_StandAction, sizeof m_StandAction);
  std::memcpy(m_WalkAction, s.m_WalkAction, sizeof m_WalkAction);
  std::memcpy(m_RunAction, s.m_RunAction, sizeof m_RunAction);
}

void ManClass::TakeRouteFrom(ManClass* pSource) {
  // The route moves: one owner at a time, so neither man's walk can touch the other's.
  ClearRoute();
  m_TargetX = pSource->m_TargetX;
  m_TargetY = pSource->m_TargetY;
  m_RouteCount = pSource->m_RouteCount;
  m_RouteIndex = pSource->m_RouteIndex;
  m_pRoute = pSource->m_pRoute;
  pSource->m_pRoute = nullptr;
  pSource->m_TargetX = pSource->m_TargetY = pSource->m_RouteCount = pSource->m_RouteIndex = 0;
}

void ManClass::TakeImageFrom(ManClass* s) {
  auto take = [](auto& mine, auto& theirs) {
    mine = theirs;
    theirs = {};
  };
  take(m_pSurface, s->m_pSurface);
  take(m_pSurface2, s->m_pSurface2);
  take(m_pImageRecord, s->m_pImageRecord);
  take(m_dwImageRecordSize, s->m_dwImageRecordSize);
  take(m_pImageData, s->m_pImageData);
  take(m_dwImageDataSize, s->m_dwImageDataSize);
  take(m_ImageView, s->m_ImageView);
  take(m_pActionTable, s->m_pActionTable);
  take(m_pFrameSequence, s->m_pFrameSequence);
  take(m_nSequenceLength, s->m_nSequenceLength);
  take(m_pPixelBase, s->m_pPixelBase);
  take(m_pPalettes, s->m_pPalettes);
  take(m_pAlphaBase, s->m_pAlphaBase);
  take(m_pFrameTable, s->m_pFrameTable);
  take(m_pFramePixels, s->m_pFramePixels);
  take(m_pFrameAlpha, s->m_pFrameAlpha);
  take(m_nPictureWidth, s->m_nPictureWidth);
  take(m_nPictureHeight, s->m_nPictureHeight);
  take(m_p3DRecord, s->m_p3DRecord);
  take(m_3DHandle, s->m_3DHandle);
  m_ImageMode = (m_ImageMode & ~0xFF) | (s->m_ImageMode & 0xFF);
  s->m_ImageMode &= ~0xFF;
  std::memcpy(m_SizeClass, s->m_SizeClass, sizeof m_SizeClass);
  m_3DFrame = s->m_3DFrame;
  m_3DLoop = s->m_3DLoop;
  m_3DValue = s->m_3DValue;
}

void ManClass::CopyManFrom(ManClass* pSource, int bWithIdentity) {
  if (!pSource || pSource == this) return;
  const ManClass& s = *pSource;
  if (bWithIdentity) m_ManInfo = s.m_ManInfo;
  ReleaseManImage();
  m_ManInfo.NowImageID = s.m_ManInfo.NowImageID;
  m_ShowFlag = s.m_ShowFlag;
  m_PosX = s.m_PosX;
  m_PosY = s.m_PosY;
  m_AreaFlag = s.m_AreaFlag;
  m_Width = s.m_Width;
  m_Height = s.m_Height;
  m_FrameWidth = s.m_FrameWidth;
  m_FrameHeight = s.m_FrameHeight;
  m_FrameOffsetX = s.m_FrameOffsetX;
  m_FrameOffsetY = s.m_FrameOffsetY;
  m_ScalePercent = s.m_ScalePercent;
  CopyMovementFrom(s);
  TakeImageFrom(pSource);
  TakeRouteFrom(pSource);
  pSource->m_StatusFlag |= kManStatusHidden;
  m_pSchedule = s.m_pSchedule;
  m_Redraw = 1;
  if (m_pSchedule) m_StatusFlag |= kManStatusNextStep;
  m_SceneStamp = s.m_SceneStamp;
}

void ManClass::TakeOverSchedule(ManClass* pSource) {
  if (!pSource || pSource == this) return;
  const ManClass& s = *pSource;
  m_CommandContext = s.m_CommandContext;
  m_ShowFlag = s.m_ShowFlag;
  m_PosX = s.m_PosX;
  m_PosY = s.m_PosY;
  m_AreaFlag = s.m_AreaFlag;
  CopyMovementFrom(s);
  TakeRouteFrom(pSource);
  m_StatusFlag &= ~kManStatusHidden;
  pSource->m_StatusFlag |= kManStatusHidden;
  m_pSchedule = s.m_pSchedule;
  m_Redraw = 1;
  if (m_pSchedule) m_StatusFlag |= kManStatusNextStep;
  m_SceneStamp = s.m_SceneStamp;
}
