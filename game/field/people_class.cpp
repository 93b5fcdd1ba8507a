// The field object's lifetime, its sub-objects, accessors and forwarders, its answers in the
// game data's link table, and the calls later field issues build.
#include "game/field/people_class.h"
#include "game/field/pet_companion.h"

#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/surface_ops.h"
#include "game/core/all_design_file.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/anim_script.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/narrate.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "platform/datalib/default_data_class.h"

PeopleClass* g_pPeople = nullptr;
// The field object that answers the link table: the last one made, cleared by its destruction.
PeopleClass* g_pPeopleSelf = nullptr;

namespace {
// Field objects alive: the link-table answers stay while any lives (they ask the object they
// are given).
int g_nPeopleAlive = 0;
}  // namespace

namespace {

constexpr const char kPeopleSource[] = ".\\Src\\6RPeople";
// A sub-object made and registered with the memory tracker; null ends the program.
template <class T, class... A>
T* MakePeoplePart(const char* pszFailure, int nLine, A&&... args) {
  // The nothrow form gives null on failure, so the report below is reached instead of an
  // exception.
  T* p = new (std::nothrow) T(std::forward<A>(args)...);
  if (!p) ExitGameReport(kPeopleSource, nLine, pszFailure, FILE_ERROR_TEXT);
  TrackMemory(p, static_cast<int>(sizeof(T)), kPeopleSource, nLine);
  return p;
}

// Counterpart of MakePeoplePart: the block leaves the tracker before it is deleted, and the
// owner's pointer becomes null, so a second call does nothing.
template <class T>
void ReleasePeoplePart(T*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

// Nulls the owner's pointer too, which lets CreateDialogSurfaces and the destructor release
// surfaces that were never made or are already gone.
void PeopleReleaseSurface(CQKSurface*& p) {
  if (p) ReleaseTrackedSurface(p);
  p = nullptr;
}

// The field's entries of the game data's link table.
void InstallPeopleHooks() {
  // Each answer works on the object it is passed, not on g_pPeopleSelf, and has a fallback for a
  // null one, so callers need no field object.
  GameDataHooks& h = g_GameDataHooks;
  h.pfnGetPathRecord = [](PeopleClass* p, int nGroup, int nIndex) {
    return p ? p->GetPathRecord(nGroup, nIndex) : nullptr;
  };
  h.pfnGetDrawSurfaceMode = [](PeopleClass* p) { return p ? p->GetDrawSurfaceMode() : 0; };
  // Without a field object the area counts as free, unlike the neighbouring answers, which fall
  // back to 0 or null.
  h.pfnPeopleIsAreaFree = [](PeopleClass* p, int l, int t, int r, int b) { return p ? p->IsAreaFree(l, t, r, b) : 1; };
  // Hands out the whole field state, so a caller may see values other than 0 and 1.
  h.pfnGetHoldFlag = [](PeopleClass* p) { return p ? p->m_iFieldState : 0; };
  h.pfnIsMapStarted = [](PeopleClass* p) { return p ? p->m_bMapStarted : 0; };
  h.pfnGetSceneBlockWord13 = [](PeopleClass* p) { return p ? static_cast<int>(p->m_FollowPet[13]) : 0; };
  // The small map is always drawn with 0 and the screen is flipped here when bPresent asks for it.
  // The result tells only whether there was an object to draw.
  h.pfnRenderSmallMap = [](PeopleClass* p, int bPresent) {
    if (!p) return 0;
    p->RenderSmallMap(0);
    if (bPresent) FlipScreen();
    return 1;
  };
  h.pfnRequestFieldRedraw = [](PeopleClass* p) {
    if (p) p->m_Redraw = 1;
  };
  ManMovementHooks& m = h.Movement;
  m.pfnCheckManCollision = [](PeopleClass* p, ManClass* pMan, int l, int t, int r, int b, ManClass** ppOther) {
    return p && p->CheckManCollision(pMan, l, t, r, b, ppOther) ? 1 : 0;
  };
  m.pfnTouchMan = [](PeopleClass* p, ManClass* pMan) {
    if (p) p->TouchMan(pMan);
  };
  m.pfnStartManTalk = [](PeopleClass* p, ManClass* pMan) {
    if (p) p->StartTalkWith(pMan);
  };
  m.pfnRegenerateTeam = [](PeopleClass* p) {
    if (p) p->RegenerateTeam();
  };
  m.pfnTeamSecondCycle = [](PeopleClass* p) {
    if (p) p->TeamSecondCycle();
  };
  m.pfnGetMapID = [](PeopleClass* p) { return p ? p->GetMapID() : 0; };
  InstallFieldCommandHooks();
}

// Must mirror InstallPeopleHooks: an entry added there and not cleared here would stay set after
// the last field object is gone.
void RemovePeopleHooks() {
  GameDataHooks& h = g_GameDataHooks;
  h.pfnGetPathRecord = nullptr;
  h.pfnGetDrawSurfaceMode = nullptr;
  h.pfnPeopleIsAreaFree = nullptr;
  h.pfnGetHoldFlag = nullptr;
  h.pfnIsMapStarted = nullptr;
  h.pfnGetSceneBlockWord13 = nullptr;
  h.pfnRenderSmallMap = nullptr;
  h.pfnRequestFieldRedraw = nullptr;
  ManMovementHooks& m = h.Movement;
  m.pfnCheckManCollision = nullptr;
  m.pfnTouchMan = nullptr;
  m.pfnStartManTalk = nullptr;
  m.pfnRegenerateTeam = nullptr;
  m.pfnTeamSecondCycle = nullptr;
  m.pfnGetMapID = nullptr;
  RemoveFieldCommandHooks();
}

}  // namespace

// Builds the parts first and sets the links last, so this object becomes g_pPeopleSelf only when
// its parts exist. Dialog, AutoDialog and the battle object receive this while the constructor is
// still running, so their own constructors cannot count on parts made further down.
PeopleClass::PeopleClass() {
  ClearInputState(1);
  // Set after ClearInputState, so that whatever the call left in the counter does not count.
  m_nInputResets = 0;
  m_pSchedule = MakePeoplePart<ScheduleClass>("Schedule Class Init error", __LINE__);
  m_pDialog = MakePeoplePart<Dialog>("Dialog Class Init error", __LINE__, this);
  m_pAutoDialog = MakePeoplePart<AutoDialog>("AutoDialog Class Init error", __LINE__, this);
  m_pNarrate = MakePeoplePart<Narrate>("Narrate Class Init error", __LINE__);
  // The enemy schedule and the battle object come from the battle layer as one link.
  if (g_pfnMakeFieldBattle) {
    m_pFieldBattle = g_pfnMakeFieldBattle(this);
    if (!m_pFieldBattle) ExitGameReport(kPeopleSource, __LINE__, "Combat Class Init error", FILE_ERROR_TEXT);
  }
  // Without a screen (no graphics object) there is nothing to decode a video into.
  if (GetQKGraphics()) {
    m_pBinkSurface = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 1, 0, kPeopleSource, __LINE__);
    if (!m_pBinkSurface) ExitGameReport(kPeopleSource, __LINE__, "BinkSurface", FILE_ERROR_TEXT);
  }
  // The script player reads its table named by the design table; before the design table is
  // read (tests of single parts) the field has none.
  if (AnimScriptFileName[0])
    m_pPlayAnimScript = MakePeoplePart<PlayAnimScript>("PlayAnimScript Class Init error", __LINE__);
  // Also optional. The world id and the menu are taken as they are at this moment, so both must be
  // set before the field object is made.
  if (g_pfnMakeWorkingHouse) {
    m_pWorkingHouse = g_pfnMakeWorkingHouse(g_WorldID, g_pMenuKestrel3D);
    if (!m_pWorkingHouse) ExitGameReport(kPeopleSource, __LINE__, "WorkingHouse Class Init error", FILE_ERROR_TEXT);
  }
  CreateJumpControl();
  // A further field object writes the same answers again; the count below decides when they are
  // removed.
  InstallPeopleHooks();
  InstallPetCompanionLinks(this);
  ++g_nPeopleAlive;
  g_pPeopleSelf = this;
}

PeopleClass::~PeopleClass() {
  // Goes first because it still needs the battle object, and because the men point into schedule
  // records and must be gone before m_pSchedule.
  ResetField();
  delete m_pFieldBattle;  // the roster and the battle object
  m_pFieldBattle = nullptr;
  // These five parts go in the reverse of the order in which the constructor made them.
  ReleasePeoplePart(m_pPlayAnimScript);
  ReleasePeoplePart(m_pNarrate);
  ReleasePeoplePart(m_pAutoDialog);
  ReleasePeoplePart(m_pDialog);
  ReleasePeoplePart(m_pSchedule);
  // Only the counts are reset; nothing the groups refer to is freed here.
  for (DrawGroupStruct& g : m_DrawGroup) g.nCount = 0;
  // The map is borrowed through SetMap, so the pointer is dropped and not deleted.
  m_pMap = nullptr;
  ReleaseDialogSurfaces();
  delete m_pWorkingHouse;
  m_pWorkingHouse = nullptr;
  PeopleReleaseSurface(m_pBinkSurface);
  ReleaseJumpControl();
  RemovePetCompanionLinks(this);
  // With A made before B, destroying A leaves the pointer on B.
  if (g_pPeopleSelf == this) g_pPeopleSelf = nullptr;
  // With two objects alive the first destruction takes the count from 2 to 1 and keeps the
  // answers; the second reaches 0 and removes them.
  if (--g_nPeopleAlive == 0) RemovePeopleHooks();
}

// Ends the battle and frees the men but keeps the sub-objects. The flags are zeroed last, so none
// set during the releases survives.
void PeopleClass::ResetField() {
  if (m_pFieldBattle) m_pFieldBattle->ReleaseCombat();
  ReleaseAllMen();
  m_dwFieldFlags = 0;
}

// Empties the field for a new session while the object and its parts live on. ResetField has to
// come before the schedule's Release, since the men point into the records that the schedule
// holds.
void PeopleClass::ClearFieldSession() {
  m_iFieldState = 0;
  ResetField();
  if (m_pDialog) m_pDialog->ResetTables();
  if (m_pAutoDialog) m_pAutoDialog->ResetDisplay();
  if (m_pMap) m_pMap->ReleaseMap();
  if (m_pSchedule) m_pSchedule->Release();
  if (g_pRoleManGroupControl) g_pRoleManGroupControl->ReleaseFieldData();
  // The sepia and darkness looks and the music-fade requests of the commands end with the
  // session; a new game would otherwise start tinted.
  g_GameState.FieldFlags = 0;
  m_nCoverBoxMap = 0;
  ++m_nSessionsCleared;
}

void PeopleClass::ReleaseDialogSurfaces() {
  PeopleReleaseSurface(m_pTalkSurface[0]);
  PeopleReleaseSurface(m_pTalkSurface[1]);
  PeopleReleaseSurface(m_pBackupSurface);
  PeopleReleaseSurface(m_pDDSurf_DialogWords);
}

// Releases the old set first, so it can be called again without leaking. The two talk surfaces are
// released as well but not made here, so they are null afterwards.
void PeopleClass::CreateDialogSurfaces() {
  ReleaseDialogSurfaces();
  m_pBackupSurface = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 0, 0, kPeopleSource, __LINE__);
  if (!m_pBackupSurface) ExitGameReport(kPeopleSource, __LINE__, "PeopleClass Backup surface init error", FILE_ERROR_TEXT);
  m_pDDSurf_DialogWords = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 1, 0, kPeopleSource, __LINE__);
  if (!m_pDDSurf_DialogWords)
    ExitGameReport(kPeopleSource, __LINE__, "m_pDDSurf_DialogWords init error", FILE_ERROR_TEXT);
}

// Brings drawing data back in steps: the map's decoded blocks are reset, then the men of all four
// lists are checked, then the dialog surfaces are restored, and a running map video is started
// again.
void PeopleClass::RestoreSurfaces() {
  if (m_pMap) m_pMap->ResetDecodedBlocks();
  // The counts cover slots, not men: a list may have null gaps, which are skipped.
  auto restore = [](ManClass* const* pMen, int n) {
    for (int i = 0; i < n; ++i)
      if (pMen[i]) pMen[i]->CheckDeviceLost();
  };
  restore(m_pNpcMan, m_iNpcCount);
  restore(m_pObjectMan, m_iObjectCount);
  restore(m_pGroundMan, m_iGroundCount);
  restore(m_pMarkMan, m_iMarkCount);
  for (CQKSurface* p : {m_pTalkSurface[0], m_pTalkSurface[1], m_pBackupSurface, m_pDDSurf_DialogWords})
    if (p) RestoreSurface(p);
  if (m_iMapBinkId) StartMapVideo();
}

// ---- Accessors ----

void PeopleClass::SetMap(MapClass* pMap) { m_pMap = pMap; }

// The loaded map's id; before a map is loaded, the map the field was started on.
int PeopleClass::GetMapID() const {
  const int nLoaded = m_pMap ? m_pMap->GetMapID() : 0;
  // An id of 0 counts as not loaded: with a map object that answers 0 and m_nMap 7, the result is
  // 7.
  return nLoaded ? nLoaded : m_nMap;
}
int PeopleClass::IsHalfSpeedMap() const { return m_pMap ? m_pMap->IsHalfSpeedMap() : 0; }
// Answers 0 both without a map and when the map has no current record.
int PeopleClass::IsWorldExitMap() const {
  const MapRecordStruct* pRecord = m_pMap ? m_pMap->GetNowMapRecord() : nullptr;
  return pRecord ? pRecord->bWorldExit : 0;
}
int PeopleClass::GetSmallMapCount() const { return m_pMap ? m_pMap->GetSmallMapCount() : 0; }
MapRecordStruct* PeopleClass::GetLinkRecords() const { return m_pMap ? m_pMap->GetLinkRecords() : nullptr; }

// The file name is ignored: nothing is read here, the dialog's tables are only reset.
void PeopleClass::InitDialogData(const char*) {
  if (m_pDialog) m_pDialog->ResetTables();
}
// Ignores its file name as well and only resets the display.
void PeopleClass::InitAutoDialogData(const char*) {
  if (m_pAutoDialog) m_pAutoDialog->ResetDisplay();
}
void PeopleClass::InitScheduleData(int nIndex) {
  if (m_pSchedule) m_pSchedule->InitScheduleData(nIndex);
}
void PeopleClass::WriteTreasureReport(const char* pszPath) {
  // Tested before the men are released, so without a schedule they stay in place.
  if (!m_pSchedule) return;
  // The report loads every map's schedule, which frees the records this map's men point into:
  // the men go first (the map's re-entry that follows the report makes them again).
  ReleaseAllMen();
  m_pSchedule->WriteTreasureReport(pszPath);
}
const ScheduleDataStruct* PeopleClass::GetPathRecord(int nGroup, int nIndex) const {
  return m_pSchedule ? m_pSchedule->GetEntry(nGroup, nIndex) : nullptr;
}
// The menu is kept as a borrowed pointer, which the destructor does not delete, and is passed on
// so that field and battle use the same one.
void PeopleClass::ResetCombatMenuGUI(MenuKestrel3D* p) {
  m_pMenu3D = p;
  if (m_pFieldBattle) m_pFieldBattle->ResetCombatMenuGUI(p);
}

int PeopleClass::IsStatusOnSide(int nStatus) {
  return m_pFieldBattle ? m_pFieldBattle->IsStatusOnSide(nStatus, 0) : 0;
}

// ---- Party forwarders ----

RoleManGroupClass* PeopleClass::PartyGroup() const {
  // Looked up on every call and not cached, so the forwarders follow a change of the current
  // group. Null means no control or no group, and they then answer null, 0 or false, or do
  // nothing.
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}
RoleManClass* PeopleClass::GetLeadRole() const {
  RoleManGroupClass* g = PartyGroup();
  return g ? g->GetNowRoleMan() : nullptr;
}
ManClass* PeopleClass::GetPartyMan(int nId, int nFlag) const {
  RoleManGroupClass* g = PartyGroup();
  return g ? g->GetRoleMan(nId, nFlag != 0) : nullptr;
}
bool PeopleClass::LeadRoleEndApproach() {
  RoleManGroupClass* g = PartyGroup();
  return g && g->NowRoleEndApproachMan();
}
bool PeopleClass::LeadRoleEndWalk() {
  RoleManGroupClass* g = PartyGroup();
  return g && g->NowRoleEndWalk();
}
bool PeopleClass::LeadRoleApproachMan(ManClass* pMan) {
  RoleManGroupClass* g = PartyGroup();
  return g && g->NowRoleApproachMan(pMan);
}
// Mind the names: talking maps to NowRoleWalkToMan, while LeadRoleWalkToObject below maps to
// NowRoleMoveToMan.
bool PeopleClass::LeadRoleTalkToMan(ManClass* pMan) {
  RoleManGroupClass* g = PartyGroup();
  return g && g->NowRoleWalkToMan(pMan);
}
bool PeopleClass::LeadRoleWalkToObject(ManClass* pMan) {
  RoleManGroupClass* g = PartyGroup();
  return g && g->NowRoleMoveToMan(pMan);
}
// Busy means walking and nothing else; a lead role occupied in another way is not reported.
// Without a group the answer is false.
bool PeopleClass::IsLeadRoleBusy() {
  RoleManGroupClass* g = PartyGroup();
  return g && g->NowRoleIsWalking();
}
void PeopleClass::ProcessTeam() {
  if (RoleManGroupClass* g = PartyGroup()) g->ProcessTeamMan();
}
void PeopleClass::RegenerateTeam() {
  if (RoleManGroupClass* g = PartyGroup()) g->RegenerateTeamMan();
}
// Forwards to the group's PetRegeneration, while RegenerateTeam above handles the team's men.
void PeopleClass::TeamSecondCycle() {
  if (RoleManGroupClass* g = PartyGroup()) g->PetRegeneration();
}
int PeopleClass::ShowTeamNotice() {
  RoleManGroupClass* g = PartyGroup();
  const int nShown = g ? g->ShowGetNotice() : 0;
  // Set only when a notice was really shown, and added to the other field flags. This method never
  // clears it; ResetField does, along with the rest.
  if (nShown) m_dwFieldFlags |= kFieldSkipFlash;
  return nShown;
}

// SetQuake and QuakeStep share m_Quake: the first sets it up, the second moves it on. Both pass
// m_pMap as it is, so it may be null before SetMap.
void PeopleClass::SetQuake(int nMode, int nCode) { SetFieldQuake(&m_Quake, m_pMap, nMode, nCode); }
void PeopleClass::QuakeStep() { StepFieldQuake(&m_Quake, m_pMap); }
