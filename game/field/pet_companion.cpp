// The pet companion: the story-flag model of the pets and the ride state, the conversions, the
// call key, game mode 13's sequences (mount, dismount, pet change, the riding lead's jump), the
// pet men of the field, and the link entries and map-toolbar answers that the party, the
// characters and the toolbar ask of the field.
#include "game/field/pet_companion.h"

#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/sound/qk_sound.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/gui/windows/map_toolbar.h"
#include "game/gui/windows/menu_select.h"
#include "game/gui/windows/window_services.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr const char kPetSource[] = ".\\Src\\6RPeoplePet";
// Default-data numbers of the flags, men and images.
constexpr int kPetFollowFlagBase = 372;          // + index 1..5
constexpr int kPetStateFlags[4] = {379, 380, 381, 382};  // tested in this order: states 1, 2, 0, 3
constexpr int kPetStateOfFlag[4] = {1, 2, 0, 3};
constexpr int kPetJoinedFlagBase = 394;          // + 2 x index (form 0), + 1 (form 1)
constexpr int kPetRiderA = 394, kPetRiderB = 395;
constexpr int kPetRideImagesA[4] = {0, 387, 389, 386};  // by ride kind 1..3
constexpr int kPetRideImagesB[4] = {0, 391, 393, 390};
constexpr int kPetFirstBaseId = 21;
constexpr int kPetIndexCount = 5;
// The sequences' constants.
constexpr int kPetSmokeMan = 222;
constexpr int kPetSmokeLift = 20;
// Drawn with the field's characters (extra men need this kind bit to be drawn).
constexpr DWORD kPetSmokeKinds = 0x80;
constexpr int kPetSmokeStillSteps = 8;
constexpr int kPetSmokeFrame = 3;
constexpr int kPetCallSound = 904;
constexpr int kPetJumpSteps = 15;
constexpr int kPetJumpActionOffset = 24;
constexpr int kPetCallBlockedImage = 431;
constexpr DWORD kPetMenUpdateMs = 25;
constexpr DWORD kPetJumpClearedControl = 0x30;
// Pet men.
constexpr DWORD kPetNpcKinds = 0x8E1;
// The party's companions are the members with these man ids (the map toolbar's count).
constexpr int kPetFirstPartyId = 21, kPetLastPartyId = 50;

int PetDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }
int PetFlag(int nValue) { return g_pGameEvent && g_pGameEvent->GetEventFlag(PetDatum(nValue)) ? 1 : 0; }
void PetSetFlag(int nValue, bool bOn) {
  if (!g_pGameEvent) return;
  if (bOn)
    g_pGameEvent->SetEventFlag(PetDatum(nValue));
  else
    g_pGameEvent->ClearEventFlag(PetDatum(nValue));
}

RoleManGroupClass* PetGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}
RoleManClass* PetLead() {
  RoleManGroupClass* pGroup = PetGroup();
  return pGroup ? pGroup->GetNowRoleMan() : nullptr;
}

int PetNowImage(const ManClass* pMan) {
  const ManInfoStruct& info = pMan->m_ManInfo;
  return info.NowImageID ? info.NowImageID : info.DefaultImageID;
}

// A rider's images (default-data numbers) and the ride form each shows.
struct PetFormImage {
  int nImage, nForm;
};
constexpr PetFormImage kPetFormImagesA[4] = {{386, 3}, {387, 1}, {388, 2}, {389, 2}};
constexpr PetFormImage kPetFormImagesB[4] = {{390, 3}, {391, 1}, {392, 2}, {393, 2}};

// The image a sequence gives the lead at the smoke's third frame: a ride image, the lead's own
// (kPetOwnImage), or none (a lead that is no rider has no ride image: -1).
constexpr int kPetOwnImage = -2;
void PetTakeImage(ManClass* pLead, int nImage, int n3D) {
  if (nImage == kPetOwnImage)
    pLead->ChangeManImage(-1);
  else if (nImage > 0)
    pLead->ChangeManImage(nImage);
  pLead->Set3DPeopleValue(n3D);
}

// The map toolbar's view of the field (installed while a field object lives).
class PetToolBarField : public MapToolBarField {
 public:
  explicit PetToolBarField(PeopleClass* pPeople) : m_pPeople(pPeople) {}
  int IsInParty(int nManId) override {
    RoleManGroupClass* pGroup = PetGroup();
    return pGroup && pGroup->IsRoleManInTeam(nManId) ? 1 : 0;
  }
  int CountPartyPets() override {
    int n = 0;
    for (int id = kPetFirstPartyId; id <= kPetLastPartyId; ++id) n += IsInParty(id);
    return n;
  }
  PeopleClass* Owner() const { return m_pPeople; }
  int GetBasePetIndex(int nManId) override { return PetIdToIndex(nManId); }
  const char* GetManName(int nManId) override {
    RoleManGroupClass* pGroup = PetGroup();
    RoleManClass* pRole = pGroup ? pGroup->GetRoleMan(nManId, true) : nullptr;
    return pRole ? pRole->GetName() : "";
  }
  int GetFollowingPetManId() override { return GetFollowPetId(); }
  int GetSceneCompanion() override { return m_pPeople->m_FollowPet[kFollowPetRiding]; }
  int GetPetState() override { return ::GetPetState(); }
  void ChangePet() override { m_pPeople->PetCall(); }
  void ChoosePet(int nKind) override { m_pPeople->PetMenuNotify(nKind); }
  void EnterWorkingHouse(int nEntry) override {
    if (FieldWorkshopLink* p = m_pPeople->GetWorkingHouse()) p->EnterWorkingHouse(nEntry);
  }

 private:
  PeopleClass* m_pPeople;
};

PetToolBarField* g_pPetToolBarField = nullptr;

// Mount and dismount change the riding word the toolbar's companion button shows: it takes it
// again at once (its own drawing would show the old picture for a frame).
void PetRefreshToolBar() {
  if (g_pMenuSelect) g_pMenuSelect->GetToolBar().RefreshPetVariant();
}

}  // namespace

// ---- Flags and conversions ----

int GetPetState() {
  for (int i = 0; i < 4; ++i)
    if (PetFlag(kPetStateFlags[i])) return kPetStateOfFlag[i];
  return -1;
}

void SetPetState(int nState) {
  ClearPetState();
  for (int i = 0; i < 4; ++i)
    if (kPetStateOfFlag[i] == nState) PetSetFlag(kPetStateFlags[i], true);
}

void ClearPetState() {
  for (int nFlag : kPetStateFlags) PetSetFlag(nFlag, false);
}

void SetPetFollowEvent(int nIndex) {
  if (IsPetIndex(nIndex) != 0) ExitGameReport(kPetSource, __LINE__, "SetPetFollowEvent", FILE_ERROR_TEXT);
  for (int k = 1; k <= kPetIndexCount; ++k) PetSetFlag(kPetFollowFlagBase + k, false);
  PetSetFlag(kPetFollowFlagBase + nIndex, true);
}

int GetFollowPetId() {
  for (int k = 1; k <= kPetIndexCount; ++k)
    if (PetFlag(kPetFollowFlagBase + k)) return PetIndexToId(k, 0);
  return 0;
}

void SetPetJoined(int nIndex, int nForm) {
  if (IsPetIndex(nIndex) != 0) return;
  PetSetFlag(kPetJoinedFlagBase + 2 * nIndex, nForm == 0);
  PetSetFlag(kPetJoinedFlagBase + 2 * nIndex + 1, nForm == 1);
}

int PetIdToIndex(int nId) { return IsBasePetId(nId) == 0 ? (nId - kPetFirstBaseId) / 2 + 1 : 0; }

int PetIndexToId(int nIndex, int nForm) {
  if (IsPetIndex(nIndex) != 0 || (nForm != 0 && nForm != 1)) return 0;
  return kPetFirstBaseId + 2 * (nIndex - 1) + nForm;
}

int IsBasePetId(int nId) {
  return nId >= kPetFirstBaseId && nId < kPetFirstBaseId + 2 * kPetIndexCount && (nId - kPetFirstBaseId) % 2 == 0 ? 0 : -1;
}

int IsPetIndex(int nIndex) { return nIndex >= 1 && nIndex <= kPetIndexCount ? 0 : -1; }

int GetPetRideImage(int nKind) {
  RoleManClass* pLead = PetLead();
  if (!pLead || nKind < 1 || nKind > 3) return -1;
  if (pLead->GetManID() == PetDatum(kPetRiderA)) return PetDatum(kPetRideImagesA[nKind]);
  if (pLead->GetManID() == PetDatum(kPetRiderB)) return PetDatum(kPetRideImagesB[nKind]);
  return -1;
}

int GetLeadPetForm(const ManClass* pMan) {
  if (!pMan) return 0;
  const int nId = pMan->GetManID();
  const PetFormImage* pImages = nId == PetDatum(kPetRiderA) ? kPetFormImagesA : nId == PetDatum(kPetRiderB) ? kPetFormImagesB : nullptr;
  if (!pImages) return 0;
  const int nImage = PetNowImage(pMan);
  for (int i = 0; i < 4; ++i)
    if (nImage == PetDatum(pImages[i].nImage)) return pImages[i].nForm;
  return 0;
}

int GetPetJumpPosition(int x0, int y0, int tx, int ty, int nFrame, int* px, int* py) {
  if (nFrame > 0 && nFrame < kPetJumpSteps) {
    *px = x0 + nFrame * ((tx - x0) / kPetJumpSteps);
    *py = y0 + nFrame * ((ty - y0) / kPetJumpSteps);
    return 1;
  }
  if (nFrame <= kPetJumpSteps) return 0;
  *px = tx;
  *py = ty;
  return 1;
}

// ---- Links ----

void InstallPetCompanionLinks(PeopleClass* pPeople) {
  GameDataHooks& h = g_GameDataHooks;
  h.pfnGetPetState = [] { return GetPetState(); };
  h.pfnGetFollowPetID = [](PeopleClass* p) { return p ? p->m_FollowPet[kFollowPetId] : 0; };
  h.pfnPetScheduleAdd = [](PeopleClass* p, ManClass* pPet) {
    if (p && pPet) p->JoinPet(pPet->GetManID());
  };
  h.pfnPetScheduleRemove = [](PeopleClass* p, ManClass* pPet) {
    if (p && pPet) p->LeavePet(pPet->GetManID());
  };
  ManMovementHooks& m = h.Movement;
  m.pfnSetPetState = [](int nState) { SetPetState(nState); };
  m.pfnClearPetState = [] { ClearPetState(); };
  m.pfnTeamHasPet = [](int nPetId) {
    RoleManGroupClass* pGroup = PetGroup();
    return pGroup && pGroup->IsRoleManInTeam(nPetId) ? 1 : 0;
  };
  delete g_pPetToolBarField;
  g_pPetToolBarField = new (std::nothrow) PetToolBarField(pPeople);
  SetMapToolBarField(g_pPetToolBarField);
}

void RemovePetCompanionLinks(PeopleClass* pPeople) {
  if (!g_pPetToolBarField || g_pPetToolBarField->Owner() != pPeople) return;
  GameDataHooks& h = g_GameDataHooks;
  h.pfnGetPetState = nullptr;
  h.pfnGetFollowPetID = nullptr;
  h.pfnPetScheduleAdd = nullptr;
  h.pfnPetScheduleRemove = nullptr;
  h.Movement.pfnSetPetState = nullptr;
  h.Movement.pfnClearPetState = nullptr;
  h.Movement.pfnTeamHasPet = nullptr;
  SetMapToolBarField(nullptr);
  delete g_pPetToolBarField;
  g_pPetToolBarField = nullptr;
}

// ---- The field's pet operations ----

void PeopleClass::JoinPet(int nPetId) { SetPetJoined(PetIdToIndex(nPetId), IsBasePetId(nPetId) == 0 ? 0 : -1); }

void PeopleClass::LeavePet(int nPetId) { SetPetJoined(PetIdToIndex(nPetId), -1); }

int PeopleClass::PetCall() {
  if (RoleManGroupClass* pGroup = PetGroup()) {
    RoleManClass* pLead = pGroup->GetNowRoleMan();
    if (!pGroup->IsRoleManInTeam(kPetFirstBaseId) || !pLead) return 0;
    if (PetNowImage(pLead) == kPetCallBlockedImage) return 0;
  }
  const int nState = GetPetState();
  if (nState == 0 || nState == 1 || nState == 3) return 0;
  if (m_FollowPet[kFollowPetRiding])
    m_FollowPet[kFollowPetDismountSeq] = 1;
  else
    m_FollowPet[kFollowPetMountSeq] = 1;
  g_GameState.GameMode = 13;
  PlaySampleSound(kPetCallSound, 0);
  return 1;
}

void PeopleClass::PetStep() {
  // 1. The men every 25 ms (the first frame counts as 100 ms late); the field drawn.
  const DWORD dwNow = GetNowTime();
  if (!m_dwPetMenTimer) m_dwPetMenTimer = dwNow - 100;
  if (dwNow - m_dwPetMenTimer >= kPetMenUpdateMs) {
    m_dwPetMenTimer = dwNow;
    MenUpdate();
  }
  RenderSmallMap(1);
  // 2. The first active sequence runs one step.
  bool bEnded = false;
  if (m_FollowPet[kFollowPetIdleSeq]) {
    // Nothing starts this sequence; a loaded record could: it ends at once.
    m_FollowPet[kFollowPetIdleSeq] = 0;
    bEnded = true;
  } else if (m_FollowPet[kFollowPetMountSeq]) {
    bEnded = PetMountStep();
    PetRefreshToolBar();
  } else if (m_FollowPet[kFollowPetDismountSeq]) {
    bEnded = PetDismountStep();
    PetRefreshToolBar();
  } else if (m_FollowPet[kFollowPetChangeSeq]) {
    bEnded = PetChangeStep();
  } else if (m_FollowPet[kFollowPetJumpSeq]) {
    bEnded = PetJumpStep();
  } else {
    bEnded = true;
  }
  if (bEnded) {
    g_GameState.GameMode = 2;
    m_dwPetMenTimer = 0;
  }
  // 3. The frame presented.
  FlipScreen();
  ClearInputState(0);
}

// The first half of mount, dismount and change: the lead stands, the smoke rises, at its
// third frame the lead takes nImage (3D value n3D); true once the smoke has ended (state 3).
bool PeopleClass::PetSmokeStep(int& nState, int nImage, int n3D) {
  RoleManClass* pLead = PetLead();
  if (!pLead) {
    nState = 3;
    return true;
  }
  if (nState == 1) {
    pLead->GetPosition(&m_iPetSeqStart[0], &m_iPetSeqStart[1]);
    pLead->SetManAction(pLead->GetDir(), 0);
    HoldEnd();
    m_bFieldInput = 0;
    m_iPetSmokeMan = 0;
    m_bPetImageTaken = 0;
    m_iPetSmokeLastFrame = -1;
    m_iPetSmokeStill = 0;
    nState = 2;
    return false;
  }
  if (nState != 2) return nState == 3;
  if (!m_iPetSmokeMan) {
    int x = 0, y = 0;
    pLead->GetPosition(&x, &y);
    m_iPetSmokeMan = AddExtraMan(kPetSmokeMan, x, y - kPetSmokeLift, 0, kPetSmokeKinds);
    // Without its picture there is no smoke to wait for: the change happens at once.
    if (!m_iPetSmokeMan) {
      PetTakeImage(pLead, nImage, n3D);
      nState = 3;
      return true;
    }
  }
  ManClass* pSmoke = GetExtraMan(m_iPetSmokeMan);
  if (!pSmoke) {
    nState = 3;
    return true;
  }
  // The smoke plays once; its effect frame moves on as it is drawn.
  pSmoke->Set3DLoop(0);
  const int nFrame = pSmoke->GetImageMode() == kManImage2D ? pSmoke->GetFrameNumber() : static_cast<int>(pSmoke->m_3DFrame);
  // An effect that stops on its last frame never reports an end: a smoke whose frame stands
  // still for kPetSmokeStillSteps steps counts as ended (the field would wait in mode 13 forever).
  m_iPetSmokeStill = nFrame == m_iPetSmokeLastFrame ? m_iPetSmokeStill + 1 : 0;
  m_iPetSmokeLastFrame = nFrame;
  const bool bEnded = !pSmoke->CheckActionValid() || (nFrame > 0 && m_iPetSmokeStill >= kPetSmokeStillSteps);
  // A smoke shorter than three frames still changes the lead (else the sequence would wait on).
  if (!m_bPetImageTaken && (nFrame >= kPetSmokeFrame || bEnded)) {
    PetTakeImage(pLead, nImage, n3D);
    m_bPetImageTaken = 1;
  }
  if (bEnded) nState = 3;
  return nState == 3;
}

void PeopleClass::PetSmokeEnd() {
  if (m_iPetSmokeMan) RemoveExtraMan(m_iPetSmokeMan);
  m_iPetSmokeMan = 0;
}

bool PeopleClass::PetMountStep() {
  std::int32_t& nState = m_FollowPet[kFollowPetMountSeq];
  if (nState != 3 && !PetSmokeStep(nState, GetPetRideImage(1), 3)) return false;
  m_bFieldInput = 1;
  PetSmokeEnd();
  m_FollowPet[kFollowPetRiding] = 1;
  SetPetState(2);
  nState = 0;
  return true;
}

bool PeopleClass::PetDismountStep() {
  std::int32_t& nState = m_FollowPet[kFollowPetDismountSeq];
  if (nState != 3 && !PetSmokeStep(nState, kPetOwnImage, 0)) return false;
  if (m_iFieldState == 0) m_bFieldInput = 1;
  PetSmokeEnd();
  ClearPetState();
  m_FollowPet[kFollowPetRiding] = 0;
  nState = 0;
  return true;
}

bool PeopleClass::PetChangeStep() {
  std::int32_t& nState = m_FollowPet[kFollowPetChangeSeq];
  const int nIndex = m_FollowPet[kFollowPetChangeIndex];
  if (nState != 3 && !PetSmokeStep(nState, GetPetRideImage(nIndex), 3)) return false;
  PetSmokeEnd();
  m_FollowPet[kFollowPetId] = PetIndexToId(nIndex, m_FollowPet[kFollowPetChangeForm]);
  m_FollowPet[kFollowPetBaseIndex] = nIndex;
  m_FollowPet[kFollowPetRiding] = 1;
  m_bFieldInput = 1;
  nState = 0;
  // A loaded record may hold any index: only a pet index names a follow flag.
  if (IsPetIndex(nIndex) == 0) SetPetFollowEvent(nIndex);
  return true;
}

bool PeopleClass::PetJumpStep() {
  std::int32_t& nState = m_FollowPet[kFollowPetJumpSeq];
  RoleManClass* pLead = PetLead();
  if (!pLead) nState = 3;
  const int tx = m_FollowPet[kFollowPetJumpX], ty = m_FollowPet[kFollowPetJumpY];
  if (nState == 1) {
    const int nRide = GetPetRideImage(1);
    m_iPetStoredImage = 0;
    if (PetNowImage(pLead) != nRide && nRide > 0) {
      m_iPetStoredImage = PetNowImage(pLead);
      pLead->GetManInfo()->SavedImageID = m_iPetStoredImage;
      pLead->ChangeManImage(nRide);
      pLead->Set3DPeopleValue(3);
    }
    pLead->GetPosition(&m_iPetSeqStart[0], &m_iPetSeqStart[1]);
    m_iPetJumpDir = pLead->GetDirToPoint(tx, ty);
    pLead->SetManAction(m_iPetJumpDir, 0);
    pLead->Set3DPeopleValue(8);
    m_dwPetSavedKinds = pLead->GetKindFlag();
    HoldEnd();
    m_bFieldInput = 0;
    pLead->SetActionIndex(pLead->GetNowAction() + kPetJumpActionOffset, 0);
    pLead->ClearStatusFlag(kPetJumpClearedControl);
    pLead->m_3DFrame = 0.0f;
    m_iPetSavedWord = pLead->m_FieldWord;
    pLead->m_FieldWord = 0;
    nState = 2;
    return false;
  }
  if (nState == 2) {
    int x = 0, y = 0;
    if (GetPetJumpPosition(m_iPetSeqStart[0], m_iPetSeqStart[1], tx, ty, static_cast<int>(pLead->m_3DFrame), &x, &y))
      pLead->SetPosition(x, y);
    if (pLead->CheckActionValid()) return false;
    pLead->SetManAction(m_iPetJumpDir, 0);
    pLead->SetKindFlag(m_dwPetSavedKinds);
    pLead->m_FieldWord = m_iPetSavedWord;
    nState = 3;
    return false;
  }
  // State 3 (or a missing lead).
  if (pLead) pLead->Set3DPeopleValue(3);
  m_bFieldInput = 1;
  nState = 0;
  if (pLead && m_iPetStoredImage) {
    pLead->ChangeManImage(m_iPetStoredImage);
    pLead->Set3DPeopleValue(3);
  }
  m_iPetStoredImage = 0;
  return true;
}

int PeopleClass::CreatePetNpc(int nManId, int) {
  if (!m_pMap) return 0;
  int nSlot = -1;
  for (int i = 0; i < m_iNpcCount && nSlot < 0; ++i)
    if (m_pNpcMan[i] && m_pNpcMan[i]->IsState(kManStateFollower)) nSlot = i;
  if (nSlot < 0 && m_iNpcCount >= kFieldNpcMax) return 0;
  ManClass* pMan = new (std::nothrow) ManClass(m_pMap, this);
  if (!pMan) ExitGameReport(kPetSource, __LINE__, "Init Pet NPC error", FILE_ERROR_TEXT);
  TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), kPetSource, __LINE__);
  pMan->SetKindFlag(kPetNpcKinds);
  pMan->SetSceneStamp(m_iDrawSurfaceMode);
  if (!pMan->SetImageFromMan(nManId, nullptr)) {
    UntrackMemory(pMan);
    delete pMan;
    return 0;
  }
  pMan->GetManInfo()->State = kManStateFollower;
  if (nSlot >= 0) {
    UntrackMemory(m_pNpcMan[nSlot]);
    delete m_pNpcMan[nSlot];
    m_pNpcMan[nSlot] = pMan;
    return nSlot + 1;
  }
  m_pNpcMan[m_iNpcCount++] = pMan;
  return m_iNpcCount;
}
