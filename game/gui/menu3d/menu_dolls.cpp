// The dolls and props of the menus' 3D views: loading them into a view's slots, their poses
// and facial animation, their avatars, their per-frame advance and their release.
#include <cmath>
#include <cstring>
#include <memory>

#include "base/core/clock.h"
#include "engine/core/ks_extension_handles.h"
#include "game/field3d/avatar.h"
#include "game/field3d/facial_data.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/menu3d/menu_kestrel3d.h"

namespace {

// How often a view's dolls advance.
constexpr DWORD kDollInterval = 30;
// Frames of the change between two poses.
constexpr int kDollTransitionFrames = 5;
// What a doll's action play returns once a pose that does not loop has ended.
constexpr float kActionEnded = -2.0f;

bool IsActionEnded(float fResult) { return std::fabs(fResult - kActionEnded) < 0.000001f; }

// Starts the character's action at the time; the character stays where it stands.
float StartDollAction(const KsCharacterHandle& character, KsID dwAction, float fTime) {
  return character.PlayAction(dwAction, fTime, 0, 0, 0, 0, 0, 0);
}

// The slots an operation covers: one slot, or all for -1; none for anything else.
struct DollSlotRange {
  int nFirst = 0, nEnd = 0;
};
DollSlotRange DollSlotsOf(int nSlot) {
  if (nSlot == -1) return {0, kMenuDollSlots};
  if (nSlot >= 0 && nSlot < kMenuDollSlots) return {nSlot, nSlot + 1};
  return {};
}

// Avatar characters are named "...l" + "ead..." (through their last "l", or their last "L"
// when the name has no "l") or "..._bone...".
bool IsAvatarDollName(const char* pszName) {
  const char* pszL = std::strrchr(pszName, 'l');
  if (!pszL) pszL = std::strrchr(pszName, 'L');
  if (pszL && std::strncmp(pszL + 1, "ead", 3) == 0) return true;
  const char* pszUnderscore = std::strrchr(pszName, '_');
  return pszUnderscore && std::strncmp(pszUnderscore + 1, "bone", 4) == 0;
}

// An avatar character shows its skins; its attachments show unless they hang under a prop
// (whose parent's name holds "prop" or "Prop"). Without an avatar the attachments show too.
void ShowAvatarDoll(const KsCharacterHandle& character, DWORD dwAvatarID) {
  if (!dwAvatarID) {
    character.Show(0, 1, 1, 0);
    return;
  }
  character.Show(0, 1, 0, 0);
  for (int i = 0; i < character.GetAttachmentCount(); ++i) {
    const KsObjectExHandle attachment = MenuHandle<KsObjectExHandle>(character.GetAttachment(i));
    const KsID parent = attachment.GetID() ? attachment.GetParent() : 0;
    if (!parent) continue;
    const char* pszParent = MenuHandle<KsObjectHandle>(parent).GetName();
    if (pszParent && (std::strstr(pszParent, "prop") || std::strstr(pszParent, "Prop"))) continue;
    attachment.Show(1);
  }
}

// A pose action for every pose the character has, and the transition the poses play through,
// started at time 0.
void BuildDollPoses(MenuGUIDoll& doll) {
  const KsCharacterExHandle character = MenuHandle<KsCharacterExHandle>(doll.dwCharacterID);
  const KsBlendTreeHandle tree = MenuHandle<KsBlendTreeHandle>(character.GetBlendTree());
  const int count = tree.GetPoseCount();
  doll.PoseActions.assign(static_cast<size_t>(count > 0 ? count : 0) + 1, 0);
  for (int pose = 0; pose < count; ++pose)
    if (character.HasPose(pose)) doll.PoseActions[static_cast<size_t>(pose) + 1] = tree.CreatePoseAction(pose);
  doll.dwTransitionID = tree.CreateTransitionAction(0, 0, kDollTransitionFrames);
  StartDollAction(character, doll.dwTransitionID, 0.0f);
}

// The transition plays the current pose into the next one from the time.
void PlayDollPoses(MenuGUIDoll& doll, KsID dwAction, float fTime) {
  const KsActionHandle action = MenuHandle<KsActionHandle>(dwAction);
  action.SetInputA(doll.PoseAction(doll.nCurrentPose));
  action.SetInputB(doll.PoseAction(doll.nNextPose));
  StartDollAction(MenuHandle<KsCharacterHandle>(doll.dwCharacterID), doll.dwTransitionID, fTime);
}

}  // namespace

bool MenuKestrel3D::CanLoad(const MenuGUIView* pView) const {
  return g_pKsRcManager && m_dwWorldID && pView && pView->dwSceneID;
}

void MenuKestrel3D::LoadDoll(const char* pszName, MenuGUIView* pView, int* pnSlot) {
  if (!CanLoad(pView) || !pszName || !*pszName || !pnSlot) return;
  if (*pnSlot == -1) {
    for (int i = 0; i < kMenuDollSlots && *pnSlot == -1; ++i)
      if (!pView->Dolls[i].dwCharacterID) *pnSlot = i;
    if (*pnSlot == -1) return;
  }
  if (*pnSlot < 0 || *pnSlot >= kMenuDollSlots) return;
  MenuGUIDoll& doll = pView->Dolls[*pnSlot];
  const KsID id = g_pKsRcManager->GetCharacter(pszName);
  doll.dwCharacterID = id;
  if (!id) return;
  const KsCharacterHandle character = MenuHandle<KsCharacterHandle>(id);
  character.ChangeScene(pView->dwSceneID);

  doll.nFacialID = -1;
  auto block = std::make_unique<FacialDataBlock>();
  if (LoadFacialData(pszName, block.get(), sizeof(FacialDataBlock), 1)) {
    doll.nFacialID = RegisterFacialData(id);
    SetFacialData(doll.nFacialID, block.get(), sizeof(FacialDataBlock), 1);
  }

  if (IsAvatarDollName(pszName)) {
    doll.dwAvatarID = 0;
    if (g_pAvatar) {
      doll.dwAvatarID = g_pAvatar->CreateAvatar(id);
      g_pAvatar->SetWeapon(doll.dwAvatarID, 0);
    }
    ShowAvatarDoll(character, doll.dwAvatarID);
  }
  character.SetPosition(doll.fPosition[0], doll.fPosition[1], doll.fPosition[2]);
  BuildDollPoses(doll);
  // A new doll has no pose yet, so that its first pose starts whatever pose it is.
  doll.nCurrentPose = doll.nNextPose = -1;
}

void MenuKestrel3D::SetDollPose(MenuGUIView* pView, int nSlot, int nPose, int bReturn, int nCrossFade) {
  if (!CanLoad(pView) || nSlot < 0 || nSlot >= kMenuDollSlots) return;
  MenuGUIDoll& doll = pView->Dolls[nSlot];
  if (nPose == doll.nCurrentPose || nPose == doll.nNextPose) return;
  const KsCharacterExHandle character = MenuHandle<KsCharacterExHandle>(doll.dwCharacterID);
  if (!character.HasPose(nPose)) return;
  doll.bReturn = bReturn;
  const KsID current = character.GetCurrentAction();
  if (nCrossFade == 0 || doll.nCurrentPose == -1) {
    doll.nCurrentPose = nPose;
    doll.nNextPose = 0;
    PlayDollPoses(doll, current, 0.0f);
    return;
  }
  doll.nNextPose = nPose;
  MenuHandle<KsActionHandle>(current).SetCrossFade(nCrossFade);
  const bool fromStart = doll.fLastResult == -1.0f || IsActionEnded(doll.fLastResult);
  PlayDollPoses(doll, current, fromStart ? 0.0f : doll.fLastResult);
}

int MenuKestrel3D::PlayDollAction(MenuGUIView* pView, int nSlot, int nAction, int bReturn, int nCrossFade) {
  if (!CanLoad(pView) || nSlot < 0 || nSlot >= kMenuDollSlots) return 0;
  MenuGUIDoll& doll = pView->Dolls[nSlot];
  if (!doll.dwCharacterID || !MenuHandle<KsCharacterExHandle>(doll.dwCharacterID).HasPose(nAction)) return 0;
  SetDollPose(pView, nSlot, nAction, bReturn, nCrossFade);
  doll.fLastResult = 0.0f;
  return 1;
}

void MenuKestrel3D::UpdateDolls(MenuGUIView* pView, float fStep, int bPoseHandling, int bTurn) {
  if (!CanLoad(pView)) return;
  // Each view advances once per interval at any frame rate; a view that was not updated for
  // a while goes on with one step, not a burst.
  const DWORD now = GetNowTime();
  if (!pView->bDollTimeSet) {
    pView->bDollTimeSet = 1;
    pView->dwDollTime = now;
    return;
  }
  const DWORD elapsed = now - pView->dwDollTime;
  if (elapsed < kDollInterval) return;
  pView->dwDollTime = elapsed < 2 * kDollInterval ? pView->dwDollTime + kDollInterval : now;

  for (MenuGUIDoll& doll : pView->Dolls) {
    if (!doll.dwCharacterID) continue;
    UpdateFacial(doll.nFacialID, doll.nCurrentPose, static_cast<int>(doll.fLastResult), fStep);
    if (g_pAvatar) g_pAvatar->UpdateAvatar(doll.dwAvatarID, 1.0f);
    doll.nNextPose = doll.nCurrentPose;
    const KsCharacterHandle character = MenuHandle<KsCharacterHandle>(doll.dwCharacterID);
    doll.fLastResult = character.PlayAction(character.GetCurrentAction(), fStep, 1, 0, 0, 0, 0, 0);
    if (bPoseHandling && IsActionEnded(doll.fLastResult)) {
      if (doll.bReturn) {
        doll.nCurrentPose = doll.nNextPose;
        doll.bReturn = 0;
      }
      doll.nNextPose = 0;
      PlayDollPoses(doll, doll.dwTransitionID, 0.0f);
    }
  }
  if (bTurn == 1) MenuHandle<KsObjectHandle>(pView->dwCameraID).Rotate(2, fStep, 2);
}

void MenuKestrel3D::ReleaseDolls(MenuGUIView* pView, int nSlot) {
  if (!CanLoad(pView)) return;
  const DollSlotRange range = DollSlotsOf(nSlot);
  for (int i = range.nFirst; i < range.nEnd; ++i) {
    MenuGUIDoll& doll = pView->Dolls[i];
    if (doll.nFacialID != -1) ReleaseFacialData(doll.dwCharacterID);
    if (g_pAvatar) {
      g_pAvatar->DeleteAvatar(doll.dwAvatarID);
      doll.dwAvatarID = 0;
    }
    MenuHandle<KsSceneHandle>(pView->dwSceneID).DeleteCharacter(doll.dwCharacterID);
    doll.dwCharacterID = 0;
    doll.bReturn = 0;
    doll.nCurrentPose = doll.nNextPose = 0;
    doll.fLastResult = 0.0f;
    doll.dwTransitionID = 0;
    doll.nFacialID = -1;
    // The next doll of the slot must not play this one's pose actions.
    doll.PoseActions.clear();
  }
}

void MenuKestrel3D::SetDollAvatar(MenuGUIView* pView, int nSlot, int nValue) {
  if (!CanLoad(pView) || !g_pAvatar || nSlot < 0 || nSlot >= kMenuDollSlots) return;
  g_pAvatar->SetWeapon(pView->Dolls[nSlot].dwAvatarID, nValue);
}

void MenuKestrel3D::AttachDollFx(MenuGUIView* pView, int nSlot, int nValue) {
  if (!CanLoad(pView) || !g_pAvatar || nSlot < 0 || nSlot >= kMenuDollSlots) return;
  g_pAvatar->AttachFx(pView->Dolls[nSlot].dwAvatarID, nValue % 100000 % 1000);
}

void MenuKestrel3D::LoadProp(const char* pszName, MenuGUIView* pView, int* pnSlot) {
  if (!CanLoad(pView) || !pszName || !*pszName || !pnSlot) return;
  if (*pnSlot == -1) {
    for (int i = 0; i < kMenuDollSlots && *pnSlot == -1; ++i)
      if (!pView->Dolls[i].dwPropID) *pnSlot = i;
    if (*pnSlot == -1) return;
  }
  if (*pnSlot < 0 || *pnSlot >= kMenuDollSlots) return;
  MenuGUIDoll& doll = pView->Dolls[*pnSlot];
  doll.dwPropID = g_pKsRcManager->GetModel(pszName);
  if (!doll.dwPropID) return;
  const KsObjectExHandle prop = MenuHandle<KsObjectExHandle>(doll.dwPropID);
  prop.ChangeScene(pView->dwSceneID);
  const float white[3] = {1.0f, 1.0f, 1.0f};
  prop.SetEmissive(white);
  prop.SetRenderOption(4, 0);
  prop.SetPosition(doll.fPosition[0], doll.fPosition[1], doll.fPosition[2]);
}

void MenuKestrel3D::ReleaseProps(MenuGUIView* pView, int nSlot) {
  if (!CanLoad(pView)) return;
  const DollSlotRange range = DollSlotsOf(nSlot);
  for (int i = range.nFirst; i < range.nEnd; ++i) {
    MenuHandle<KsSceneHandle>(pView->dwSceneID).DeleteObject(pView->Dolls[i].dwPropID);
    pView->Dolls[i].dwPropID = 0;
  }
}
