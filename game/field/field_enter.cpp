// Entering maps and starting a game: the map change, the new game and the developer's direct
// start, the NPC schedule pass with its party-member rule, the link check of the walking
// frame, the map-event markers, the lead role's look by map, the developer's reload.
#include <cstdio>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/sound/qk_sound.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/anim_script.h"
#include "game/data/event_class.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/narrate.h"
#include "game/field/people_class.h"
#include "game/field/pet_companion.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/windows/bubble_manager.h"
#include "platform/d3d9/d3d9.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr const char kFieldEnterSource[] = ".\\Src\\6RPeopleControl";
// The follow-pet record's jump-disabled word.
constexpr int kFollowPetJumpDisabled = 12;
// The developer display flag that keeps the cursor as the console set it.
constexpr std::uint32_t kDebugKeepCursor = 0x2000;
// The maps on which the lead role takes its special look. The stored table has 144 twice.
constexpr int kSpecialLookMaps[11] = {143, 144, 144, 145, 146, 147, 148, 149, 150, 151, 152};

int EnterDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }

void EnterSetCursor(int nShape) {
  if (g_pMouseCursor && !(g_DebugShowFlags & kDebugKeepCursor)) g_pMouseCursor->SetCursorType(nShape);
}

// The field music word takes the map's music; unless the music lock is set, 0 stops the music
// and any other track plays looped.
void EnterPlayMapMusic(MapClass* pMap, bool bHonourLock) {
  g_GameState.MapMusic = pMap ? pMap->GetMapMusic() : 0;
  if (bHonourLock && g_GameState.KeepMusic) return;
  if (g_GameState.MapMusic == 0) {
    if (bHonourLock) StopMusicTrack();
    return;
  }
  PlayMusicTrack(g_GameState.MapMusic, -1, 1);
}

void EnterJoystickMapping1() {
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(1, 1);
}

}  // namespace

void PeopleClass::RoleEnterOtherSmallMap(int nMap, int x, int y) {
  // 1. The old map once more, then the fade-out unless the screen is held.
  RenderSmallMap(1);
  const bool bHeld = (m_dwFieldFlags & kFieldHoldMask) != 0;
  if (!bHeld && g_GameLinks.pfnFullScreenFadeOut) g_GameLinks.pfnFullScreenFadeOut(1);
  // 2. Name tag, bubbles, role markers, the pet's jump lock.
  m_bShowNameTag = 0;
  m_pNameTagMan = nullptr;
  if (g_pBubbleManager) g_pBubbleManager->ClearNotices();
  ClearRoleMarkerMen();
  m_FollowPet[kFollowPetJumpDisabled] = 0;
  if (m_dwFieldFlags & kFieldClearAtMapChange) m_dwFieldFlags &= ~(kFieldSkipFlash | kFieldClearAtMapChange);
  // 3. Nothing more without a party and its lead.
  RoleManGroupClass* pGroup = PartyGroup();
  RoleManClass* pLead = GetLeadRole();
  if (!pGroup || !pLead) return;
  const int bOldHalfSpeed = IsHalfSpeedMap();
  // 4. Hold block, the map's own story flags, marker and cursor, sounds.
  ClearMouseHold();
  if (g_pGameEvent) g_pGameEvent->ClearMapEventFlags();
  if (g_pMouseCursor) g_pMouseCursor->HideMoveMarker();
  EnterSetCursor(17);
  const int bHidCursor = g_CursorHidden ? 0 : 1;
  if (bHidCursor && g_pMouseCursor) {
    g_pMouseCursor->ShowMouseCursor(0);
    g_CursorHidden = 1;
  }
  StopAllSampleSounds();
  // 5. The old map's talks and characters.
  if (m_pDialog) m_pDialog->ResetTables();
  ReleaseAllMen();
  // 6. The new map; one that cannot be loaded ends the program.
  if (m_pFieldBattle) m_pFieldBattle->SetNowMap(nMap);
  if (!m_pMap || !m_pMap->LoadMap(nMap)) {
    char szText[64];
    // "載入編號%03d 地圖資料 失敗" (loading map number %03d failed)
    std::snprintf(szText, sizeof szText,
                  "\xb8\xfc\xa4\x4a\xbd\x73\xb8\xb9%03d \xa6\x61\xb9\xcf\xb8\xea\xae\xc6 \xa5\xa2\xb1\xd1", nMap);
    ExitGameReport(kFieldEnterSource, __LINE__, szText, FILE_ERROR_TEXT);
    return;
  }
  const int nOldMap = m_nMap;
  m_nMap = nMap;
  // 7. Enemy areas; the lead's size follows the half-speed maps.
  BuildAppearAreas();
  const int bNewHalfSpeed = IsHalfSpeedMap();
  if (bOldHalfSpeed && !bNewHalfSpeed) pLead->SetDoubleSize(1);
  if (!bOldHalfSpeed && bNewHalfSpeed) pLead->SetDoubleSize(0);
  // 8. The party is told the map; the lead leaves the old map's grid and its action words,
  // standing at the new map's entry (the link back to the map it came from).
  pGroup->SetSmallMapFlag(nMap);
  const int nKeptX = pLead->m_PosX, nKeptY = pLead->m_PosY;
  pLead->ResetOnMapEnter();
  // 9. A change during a battle's end leaves the battle.
  if (g_GameState.GameMode == 28) {
    m_iFightArea = 0;
    if (m_pFieldBattle) m_pFieldBattle->ReleaseCombat();
    g_GameState.GameMode = 2;
    EnterJoystickMapping1();
    ClearInputState(1);
  }
  // 10. The given place, the view centred on it.
  // Without a place (-1, -1) the lead keeps its coordinates when no link was crossed: entering
  // the map it stands on again (the treasure listing, a reload) leaves it where it stood.
  if ((x == -1 || y == -1) && nMap == nOldMap) x = nKeptX, y = nKeptY;
  if (x != -1 && y != -1) {
    pLead->SetPosition(x, y);
    m_pMap->CentreViewOn(x, y);
  }
  // 11..13. The party on the new map, the lead's look, the schedule.
  pGroup->PrepareRolesForNewMap();
  ApplyMapLook();
  EnterSchedule(nMap);
  pLead->SetSceneStamp(m_iDrawSurfaceMode);
  m_bMapStarted = 1;
  // 14. The map's talks.
  if (m_pDialog) m_pDialog->LoadMapDialog(nMap);
  if (m_pAutoDialog) m_pAutoDialog->LoadMapAutoDialog(nMap);
  // 15. Video, input, markers, the jump bases, the role markers' men.
  RestartMapVideo();
  PlaceMapEventMarkers();
  BuildJumpBaseList();
  PlaceRoleMarkerMen();
  // 16. The map's music.
  EnterPlayMapMusic(m_pMap, true);
  // 17. The viewport back to the whole screen.
  CWQGraphics* pGraphics = GetWQGraphics();
  if (IDirect3DDevice9* pDevice = pGraphics ? pGraphics->GetDevice() : nullptr) {
    D3DVIEWPORT9 vp{0, 0, static_cast<DWORD>(GetScreenWidth()), static_cast<DWORD>(GetScreenHeight()), 0.0f, 1.0f};
    pDevice->SetViewport(&vp);
  }
  // 18. The new map once, the fade-in, the cursor back.
  RenderSmallMap(1);
  if (!(m_dwFieldFlags & kFieldHoldMask) && g_GameLinks.pfnFullScreenFadeIn) g_GameLinks.pfnFullScreenFadeIn(1);
  if (bHidCursor && g_pMouseCursor) {
    g_pMouseCursor->ShowMouseCursor(1);
    g_CursorHidden = 0;
  }
  // 19. No jump armed; the arrival link waits until the lead leaves it.
  m_iArmedSmallMapJump = m_iArmedBigMapJump = 0;
  m_bOnJumpArea = 1;
  RestartIdleTimers();
  m_iFightArea = 0;
  pGroup->UpdateWeaponModel();
  // 20. Kept: entering map 106 clears story flag 51 (the story data relies on it).
  if (nMap == 106 && g_pGameEvent) g_pGameEvent->ClearEventFlag(51);
}

void PeopleClass::RoleDirectEnterOtherSmallMap(int nMap) {
  if (RoleManGroupClass* pGroup = PartyGroup()) pGroup->PrepareRolesForNewMap();
  RoleEnterOtherSmallMap(nMap, -1, -1);
}

void PeopleClass::InitStartNewGame(MapClass* pMap, int nRole, char*) {
  // 1. The start values of the default data.
  for (std::int32_t& w : m_FollowPet) w = 0;
  const int nStartMap = EnterDatum(2);
  const int nLeadX = EnterDatum(3), nLeadY = EnterDatum(4);
  const int nViewX = EnterDatum(5), nViewY = EnterDatum(6);
  // 2. The controlled role, the map.
  if (g_pRoleManGroupControl) g_pRoleManGroupControl->SetNowRoleIndex(nRole);
  m_pMap = pMap;
  // 3. The start map; failure is fatal. Men of an earlier map point into the schedule the new
  // load frees: they go first.
  ReleaseAllMen();
  if (m_pFieldBattle) m_pFieldBattle->SetNowMap(nStartMap);
  if (!m_pMap || !m_pMap->LoadMap(nStartMap)) ExitGameReport(kFieldEnterSource, __LINE__, "", FILE_ERROR_TEXT);
  m_nMap = nStartMap;
  BuildAppearAreas();
  // 4, 5. The story set-up of a plain new game, the party made around the lead.
  if (!g_pRoleManGroupControl) ExitGameReport(kFieldEnterSource, __LINE__, "", FILE_ERROR_TEXT);
  RoleManGroupControlClass& party = *g_pRoleManGroupControl;
  party.ProcessStartNewGameStory(kStartGameNew, nullptr);
  if (RoleManGroupClass* pGroup = party.GetNowRoleManGroup()) pGroup->ClearAllArrays();
  party.InitStartNewGame();
  if (g_pBubbleManager) g_pBubbleManager->ClearAll();
  RoleManGroupClass* pGroup = party.GetNowRoleManGroup();
  if (!pGroup) ExitGameReport(kFieldEnterSource, __LINE__, "", FILE_ERROR_TEXT);
  pGroup->SetSmallMapFlag(nStartMap);
  // 6. The lead at the start, the view on the start point.
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) ExitGameReport(kFieldEnterSource, __LINE__, "", FILE_ERROR_TEXT);
  pLead->SetPosition(nLeadX, nLeadY);
  m_pMap->CentreViewOn(nViewX, nViewY);
  // 7. The schedule; failure is fatal.
  if (!EnterSchedule(nStartMap)) ExitGameReport(kFieldEnterSource, __LINE__, "", FILE_ERROR_TEXT);
  pLead->SetSceneStamp(m_iDrawSurfaceMode);
  BuildJumpBaseList();
  m_bMapStarted = 1;
  // 8. The map's talks.
  if (m_pDialog) m_pDialog->LoadMapDialog(nStartMap);
  if (m_pAutoDialog) m_pAutoDialog->LoadMapAutoDialog(nStartMap);
  // 9. The screen held black, the field drawn.
  m_dwFieldFlags |= kFieldHoldBlack;
  RenderSmallMap(1);
  // The start story's fade-in command (code 41, kind 4) releases the hold; the sample story has
  // no script step of its own for it, so the new game issues it after this first frame.
  RunEventCommand(41, 4, 0, 0);
  // 10. The map's music, looped.
  EnterPlayMapMusic(m_pMap, false);
  // 11. Walking, nothing armed.
  m_iArmedSmallMapJump = m_iArmedBigMapJump = 0;
  m_bOnJumpArea = 1;
  g_GameState.GameMode = 2;
  EnterJoystickMapping1();
  ClearInputState(1);
  m_iFightArea = 0;
  // 12, 13. Difficulty and the item buy data.
  SetGameDifficulty(g_GameState.Difficulty);
  if (ItemBuyClass* pBuy = g_pItemClass ? g_pItemClass->GetItemBuy() : nullptr) pBuy->InitItemBuyData();
  ++m_nNewGames;
}

// The shell's two placement steps after it (new-game objects and items) have no Part and do
// nothing.
bool PeopleClass::DirectStart(MapClass* pMap, int nMap) {
  m_iFieldState = 0;
  m_pMap = pMap;
  ReleaseAllMen();  // they point into the schedule the new load frees
  if (m_pFieldBattle) m_pFieldBattle->SetNowMap(nMap);
  if (!m_pMap || !m_pMap->LoadMap(nMap)) return false;
  m_nMap = nMap;
  BuildAppearAreas();
  if (RoleManGroupClass* pGroup = PartyGroup()) pGroup->SetSmallMapFlag(nMap);
  if (!EnterSchedule(nMap)) return false;
  m_bMapStarted = 1;
  RestartMapVideo();
  g_GameState.GameMode = 2;
  EnterJoystickMapping1();
  if (m_pDialog) m_pDialog->LoadMapDialog(nMap);
  if (m_pAutoDialog) m_pAutoDialog->LoadMapAutoDialog(nMap);
  EnterPlayMapMusic(m_pMap, false);
  m_iFightArea = 0;
  return true;
}

bool PeopleClass::EnterSchedule(int nMap) {
  if (!m_pSchedule) return true;
  m_pSchedule->LoadMapSchedule(nMap);
  m_iDrawSurfaceMode = m_pSchedule->IsDrawSurfaceOn();
  if (m_pMap) m_pMap->SetDrawSurfaceMode(m_iDrawSurfaceMode);
  return UpdateSchedules();
}

bool PeopleClass::UpdateSchedules() {
  // The enemy areas' pass comes first; its result is not used.
  UpdateEnemyAreas();
  return SchedulePass();
}

ManClass* PeopleClass::EntryMan(int nSlot, int nIndex) {
  if (!m_pSchedule) return nullptr;
  int nPosition = 0, nKind = 0;
  m_pSchedule->GetEntrySlot(nSlot, nIndex, &nPosition, &nKind);
  if (nPosition < 1) return nullptr;
  switch (nKind) {
    case kScheduleListPeople: return nPosition <= m_iNpcCount ? m_pNpcMan[nPosition - 1] : nullptr;
    case kScheduleListObjects: return nPosition <= m_iObjectCount ? m_pObjectMan[nPosition - 1] : nullptr;
    case kScheduleListGround: return nPosition <= m_iGroundCount ? m_pGroundMan[nPosition - 1] : nullptr;
    default: return nullptr;
  }
}

bool PeopleClass::PartyMemberRule(int nSlot, int nIndex, const ScheduleDataStruct* pRecord) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup) return false;
  const int nNowRole = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleIndex() : 0;
  if (pRecord->nId == nNowRole) {
    if (pGroup->NowRoleStartScriptWalk(pRecord, nIndex, nSlot)) {
      m_pSchedule->SetEntrySlot(nSlot, nIndex, 1, kScheduleListPeople);
      m_pSchedule->SetEntryPresent(nSlot, nIndex, 1);
      SetFieldState(1);
      m_iArmedSmallMapJump = m_iArmedBigMapJump = 0;
    }
    return true;
  }
  RoleManClass* pRole = pGroup->GetRoleManPtr(pRecord->nId);
  if (!pRole) return false;
  // A role of the team is already on the map; one outside it shows as a person with its look.
  if (!pGroup->IsRoleManInTeam(pRecord->nId)) AddScheduleMan(nSlot, pRecord, nIndex, pRole);
  return true;
}

bool PeopleClass::SchedulePass() {
  if (!m_pSchedule) return true;
  const int nNowRole = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleIndex() : 0;
  for (int nSlot = 0; nSlot < m_pSchedule->GetGroupCount(); ++nSlot) {
    const int nEntries = m_pSchedule->GetEntryCount(nSlot);
    for (int nIndex = 1; nIndex <= nEntries; ++nIndex) {
      const ScheduleDataStruct* pRecord = m_pSchedule->GetEntry(nSlot, nIndex);
      if (!pRecord) continue;
      switch (m_pSchedule->GetEntryState(nSlot, nIndex)) {
        case kEntryStateMake:
          if (PartyMemberRule(nSlot, nIndex, pRecord)) break;
          if (!AddScheduleMan(nSlot, pRecord, nIndex, nullptr)) return false;
          break;
        case kEntryStateShow: {
          if (PartyMemberRule(nSlot, nIndex, pRecord)) break;
          ManClass* pMan = EntryMan(nSlot, nIndex);
          if (!pMan) break;
          if ((pRecord->nKindBits & kScheduleKindHerb) && !pMan->SetImageFromMan(pRecord->nId, nullptr)) break;
          pMan->SetKindFlag(static_cast<DWORD>(pRecord->nKindBits));
          pMan->SetSceneStamp(m_iDrawSurfaceMode);
          pMan->RestartSchedule();
          m_pSchedule->SetEntryPresent(nSlot, nIndex, 1);
          break;
        }
        case kEntryStateRemove:
          if (pRecord->nId != nNowRole) {
            if (ManClass* pMan = EntryMan(nSlot, nIndex)) pMan->HideScheduled();
            m_pSchedule->SetEntryPresent(nSlot, nIndex, 0);
          } else {
            if (RoleManGroupClass* pGroup = PartyGroup()) pGroup->PrepareRolesForNewMap();
            m_pSchedule->SetEntryPresent(nSlot, nIndex, 0);
            SetFieldState(0);
            if (!g_GameState.KeepMusic && m_pMap && m_pMap->GetMapMusic() != g_GameState.CurrentMusic &&
                m_pMap->GetMapMusic() > 0)
              PlayMusicTrack(m_pMap->GetMapMusic(), -1, 1);
          }
          break;
        default:
          break;
      }
    }
  }
  return true;
}

bool PeopleClass::CheckLinkJump() {
  ManClass* pLead = GetLeadRole();
  if (!pLead || !m_pMap) return false;
  int nTarget = 0, nOpen = 0;
  const int nKind = pLead->CheckMapJumpArea(&nTarget, &nOpen);
  if (nKind == 0) {
    m_bOnJumpArea = 0;
    return false;
  }
  if (nKind == 1 && nTarget == m_iArmedSmallMapJump && nOpen) {
    RoleEnterOtherSmallMap(nTarget, -1, -1);
    return true;
  }
  // The world map is no screen here: its link leads nowhere.
  if (nKind == 2 && nTarget == m_iArmedBigMapJump && nOpen) return true;
  return false;
}

void PeopleClass::PlaceMapEventMarkers() {
  MapEventTable* pEvents = m_pMap ? m_pMap->GetMapEvents() : nullptr;
  if (!pEvents) return;
  struct MarkerKind {
    int nDatum, nImage;
  };
  static constexpr MarkerKind kMarkers[3] = {{383, 343}, {384, 344}, {385, 345}};
  // Each event's man id is its kind.
  const MapEventRecordStruct* pAll = pEvents->GetEvents();
  for (int i = 0; pAll && i < pEvents->GetEventCount(); ++i) {
    const MapEventRecordStruct* pEvent = pAll + i;
    for (const MarkerKind& k : kMarkers)
      if (pEvent->nManId == EnterDatum(k.nDatum)) {
        AddExtraMan(k.nImage, (pEvent->nLeft + pEvent->nRight) / 2, (pEvent->nTop + pEvent->nBottom) / 2, 1, 0x2880);
        break;
      }
  }
}

void PeopleClass::ApplyMapLook() {
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) return;
  const int nMap = GetMapID();
  bool bSpecial = false;
  for (int n : kSpecialLookMaps) bSpecial = bSpecial || n == nMap;
  if (bSpecial) {
    const int nId = pLead->GetManID();
    const int nImage = nId == EnterDatum(394) ? EnterDatum(389) : nId == EnterDatum(395) ? EnterDatum(393) : 0;
    if (nImage) pLead->ChangeManImage(nImage);
    pLead->Set3DPeopleValue(3);
    SetPetState(3);
    pLead->SetManAction(pLead->GetDir(), 0);
    return;
  }
  // Elsewhere the pet's look of these maps ends with the lead's own image, and the ground under
  // the lead may change it into (or out of) a riding form.
  if (GetPetState() == 3) {
    ClearPetState();
    pLead->ChangeManImage(-1);
    pLead->SetManAction(pLead->GetDir(), 0);
  }
  pLead->CheckRideArea(pLead->m_PosX, pLead->m_PosY);
}

void PeopleClass::ReloadMap() {
  SetPartyControl(0, 0, 1, 0);
  SetFieldState(0);
  m_bFieldInput = 1;
  if (m_pPlayAnimScript) m_pPlayAnimScript->LoadScriptTable();
  if (m_pNarrate) m_pNarrate->LoadNarrateFile();
  if (m_pMap) m_pMap->ReloadMapEvents(nullptr);
  if (g_GameLinks.pfnReloadBattleTables) g_GameLinks.pfnReloadBattleTables();
  if (g_pMartialArtTableClass) g_pMartialArtTableClass->ReloadTables();
  if (g_pItemClass) g_pItemClass->ReloadItemTables();
  if (g_pGameEvent) g_pGameEvent->ClearAllEventFlags();
  int x = -1, y = -1;
  if (ManClass* pLead = GetLeadRole()) pLead->GetPosition(&x, &y);
  RoleEnterOtherSmallMap(GetMapID(), x, y);
}
