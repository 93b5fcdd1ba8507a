// Links from the game data to game subsystems that are built later (the collection book,
// the developer tools, the party's roles, the general menu, the field's map, field object and
// 3D people manager for the field characters, and the services of their movement in the
// Movement group, man_movement_hooks.h): one table of function pointers
// that those subsystems set at start-up. A null entry does nothing (or answers 0), so the data
// managers run and are tested alone. Tests reset the table with ResetGameDataHooks.
#pragma once

#include "game/data/man_movement_hooks.h"
#include "platform/win32/win_types.h"

class AutoDialog;
class CQKSurface;
class ManClass;
class PlayAnimScript;
class MapClass;
class PeopleClass;
struct ItemBagStruct;
struct RoleDataStruct;
struct ScheduleDataStruct;

// Kinds of the developer message lines that the talks add: an automatic dialog started (its
// number), a talk box drawn (line number from 1, speaker, head).
constexpr int kDebugLineAutoDialog = 2;
constexpr int kDebugLineDialog = 3;

struct GameDataHooks {
  // The collection book: marks entry id of page 0..5 as collected (CollectionClass::SetCollected).
  void (*pfnSetCollected)(int nPage, int nEntry) = nullptr;
  // The developer message list (AddDebugMessage: kind 0 "Event ON", kind 1 "Event OFF"/range,
  // kDebugLineAutoDialog and kDebugLineDialog from the talks, 5 a schedule step).
  void (*pfnAddDebugMessage)(int nKind, int a, int b, int c, int d) = nullptr;
  // The battle debug trace of story-flag changes (TraceEventFlag: on, first, last).
  void (*pfnTraceEventFlag)(int nOn, int nFirst, int nLast) = nullptr;
  // A role test of a story trigger: looks the role up in the current group with removed roles
  // excluded (role id 0: the role the player controls) and applies test 1 (ability nValue
  // learned at level nLevel or more), 2 (martial art nValue, likewise) or 3 (level at least
  // nValue). 1 when the test holds; 0 when it fails or there is no group or role.
  int (*pfnRoleTest)(int nRoleId, int nTest, int nValue, int nLevel) = nullptr;
  // The developer display flags (bit 0x800: item names carry their id).
  DWORD (*pfnGetDebugFlags)() = nullptr;
  // The general menu: the stored position of a panel (GeneralMenu::GetPanelPosition; without
  // the hook (0, 0)), and one piece of a panel image drawn at (x, y) on a surface, through the
  // keyed drawing (with the extra argument) when bColorKey is set, else the plain one.
  void (*pfnGetPanelPosition)(int nPanel, int* pnX, int* pnY) = nullptr;
  void (*pfnDrawPanelPiece)(int x, int y, int nPiece, int nPanel, CQKSurface* pTarget, int bColorKey,
                            int nExtra) = nullptr;

  // ---- The battle, the party and the field, for the roles (RoleManClass). A null entry does
  // nothing or answers 0. ----
  // The battle (FightManDataClass::ClearStatus): zeroes the record of a status id below 81
  // that the status table knows and recomputes the current attributes.
  void (*pfnFightClearStatus)(RoleDataStruct* pRole, int nStatusId) = nullptr;
  // The battle (FightManDataClass::RecomputeAttributes): current attributes from the base
  // values and the active status records.
  void (*pfnFightRecomputeAttributes)(RoleDataStruct* pRole) = nullptr;
  // The party: the current team's item bag; null when the party has no current group.
  ItemBagStruct* (*pfnGetCurrentTeamBag)() = nullptr;
  // The field (PeopleClass::GetDrawSurfaceMode): the draw surface mode a role takes as its
  // scene stamp when it becomes a pet.
  int (*pfnGetDrawSurfaceMode)(PeopleClass* pScene) = nullptr;

  // The field (PeopleClass::IsAreaFree): non-zero when the box is free for a role to step into.
  int (*pfnPeopleIsAreaFree)(PeopleClass* pScene, int nLeft, int nTop, int nRight, int nBottom) = nullptr;

  // ---- The field, for its characters (ManClass). A null entry answers 0 or does nothing. ----
  // The map (MapClass): attribute class of the cells under a box; half-speed map; the view's
  // top-left corner in map pixels; the centring mode (0 map at least screen-sized, 1 narrower
  // and shorter, 2 shorter, 3 narrower) with the offsets of the smaller axes; the depth band
  // {bottom y, bottom percent, top y, top percent}; centring the view on a point; the entry
  // point of the party (1 when the map has links, position unchanged otherwise); the jump-area
  // test of a box; the light tint of the map at a point passed to a 3D person.
  int (*pfnMapGetAreaCoverFlags)(MapClass* pMap, int x, int y, int nWidth, int nHeight) = nullptr;
  int (*pfnMapIsHalfSpeedMap)(MapClass* pMap) = nullptr;
  void (*pfnMapGetViewOrigin)(MapClass* pMap, int* pnX, int* pnY) = nullptr;
  int (*pfnMapGetCenterMode)(MapClass* pMap, int* pnOffsetX, int* pnOffsetY) = nullptr;
  void (*pfnMapGetScaleBand)(MapClass* pMap, int* pnBand) = nullptr;
  void (*pfnMapCenterView)(MapClass* pMap, int x, int y) = nullptr;
  int (*pfnMapGetEntryPosition)(MapClass* pMap, int* pnX, int* pnY, int nFrameWidth, int nFrameHeight, int nWidth,
                                int nHeight) = nullptr;
  int (*pfnMapCheckJumpArea)(MapClass* pMap, int nLeft, int nTop, int nRight, int nBottom, int* pnArea,
                             int* pnOpen) = nullptr;
  void (*pfnMapGetLightTint)(MapClass* pMap, int n3DHandle, int x, int y) = nullptr;
  // The field object (PeopleClass): its hold word, its map-started word, word 13 of its scene
  // block, and the image-change hook (a pending walk or run choice for the controlled role).
  int (*pfnGetHoldFlag)(PeopleClass* pScene) = nullptr;
  int (*pfnIsMapStarted)(PeopleClass* pScene) = nullptr;
  int (*pfnGetSceneBlockWord13)(PeopleClass* pScene) = nullptr;
  void (*pfnOnManImageChange)(PeopleClass* pScene) = nullptr;
  // The ride state (-1 none, else 0..3). Without the entry: -1.
  int (*pfnGetPetState)() = nullptr;
  // The field's 3D people manager (handles: 0 none). The manager counts as present while
  // pfnDrawPerson is set.
  int (*pfnCreatePerson)(const char* pszFile) = nullptr;
  int (*pfnCreateFxPerson)(const char* pszFile) = nullptr;
  int (*pfnCreateFxPersonByID)(int nEffectId) = nullptr;
  void (*pfnReleasePerson)(int nHandle) = nullptr;
  void (*pfnReleaseFxPerson)(int nHandle) = nullptr;
  void (*pfnSetPersonAction)(int nHandle, int nAction, int nLoop, int nCrossFade) = nullptr;
  void (*pfnSetPersonDirection)(int nHandle, int nDir) = nullptr;
  void (*pfnSetFxDirection)(int nHandle, int nDir) = nullptr;
  void (*pfnPlayPersonAction)(int nHandle, float fSpeed, int nLoop) = nullptr;
  float (*pfnGetPersonFrame)(int nHandle) = nullptr;       // -2 at the end
  float (*pfnPlayFxPerson)(int nHandle, float fSpeed, int nLoop) = nullptr;  // the frame, -1 at the end
  void (*pfnSetPersonValue)(int nHandle, int nValue) = nullptr;
  void (*pfnSetPersonOpacity)(int nHandle, float fOpacity) = nullptr;
  void (*pfnShowPersonObject)(int nHandle, int nShow) = nullptr;
  void (*pfnDrawPerson)(int nHandle, int x, int y, float fScale) = nullptr;
  void (*pfnDrawFxPerson)(int nHandle, int x, int y, int nZero, float fScale) = nullptr;
  // The field and party services of the characters' movement (man_movement_hooks.h).
  ManMovementHooks Movement;

  // ---- The battle and the field, for the party (RoleManGroupClass). ----
  // The battle's formation record (FightAreaDataClass::GetArrayRecord): a 36-byte head and 25
  // entries of 24 bytes (position word, class word, ...); null without one.
  const BYTE* (*pfnGetArrayRecord)(int nFormationId, int nLevel) = nullptr;
  // The field's small-map count (MapClass::GetSmallMapCount).
  int (*pfnMapGetSmallMapCount)(MapClass* pMap) = nullptr;
  // The field's pet schedule: a joining pet registered, a leaving pet dropped.
  void (*pfnPetScheduleAdd)(PeopleClass* pScene, ManClass* pPet) = nullptr;
  void (*pfnPetScheduleRemove)(PeopleClass* pScene, ManClass* pPet) = nullptr;
  // The field's scripted-walk path record (PeopleClass::GetPathRecord), or null.
  const ScheduleDataStruct* (*pfnGetPathRecord)(PeopleClass* pScene, int nGroupId, int nIndex) = nullptr;
  // The field's workshop reset for a new game.
  void (*pfnResetWorkshopForNewGame)() = nullptr;

  // ---- The party, for its characters. ----
  // The man id (index) of the controlled role (0 none) and its man (null none).
  int (*pfnGetControlRoleIndex)() = nullptr;
  ManClass* (*pfnGetControlRoleMan)() = nullptr;
  // 1 when a role of the current team has the item in one of its equipment slots.
  int (*pfnTeamHasEquippedItem)(int nItemId) = nullptr;
  // Field 7 of the controlled role's best learned ability of the effect kind, 0 without one.
  int (*pfnGetControlRoleAbilityValue)(int nEffectKind) = nullptr;
  // The current team's 3D weapon models refreshed (RoleManGroupClass::UpdateWeaponModel).
  void (*pfnUpdateWeaponModel)() = nullptr;

  // ---- The field, for the party's chests, reward notices and pets, and the script player. ----
  // The field drawn as a notice's background (PeopleClass::RenderSmallMap; with bPresent the
  // frame is presented too): 1 when a frame was drawn. Without the entry nothing is drawn.
  int (*pfnRenderSmallMap)(PeopleClass* pScene, int bPresent) = nullptr;
  // The field asked to draw on its next frame (PeopleClass::m_Redraw).
  void (*pfnRequestFieldRedraw)(PeopleClass* pScene) = nullptr;
  // The man id of the pet that follows the party on the map (PeopleClass::m_FollowPetID), 0 none.
  int (*pfnGetFollowPetID)(PeopleClass* pScene) = nullptr;
  // The people manager attaches avatar entry n to a 3D person (CKsPeopleManager::GetPersonAvatar).
  void (*pfnGetPersonAvatar)(int nPerson, int nEntry) = nullptr;
  // Sound and music of the party and the script player; null plays through the base library
  // (tests put recorders here).
  void (*pfnPlaySampleSound)(int nId, int nChannel) = nullptr;
  void (*pfnPlayMusicTrack)(int nTrack, int nLoops, int nMode) = nullptr;
  void (*pfnStopMusicTrack)() = nullptr;
  // The field's automatic dialog for the script player: made with the dialog file of a number
  // (null when it cannot be made), released, a talk of a story started (1 when it started: the
  // dialog is then in mode 2, owned by the player and shown; it calls the player's
  // SetTalkFlag (0) when the talk ends), one step drawn onto the word surface, and a window
  // message (1 when used). Without the entries no talk starts and the video goes on.
  AutoDialog* (*pfnCreateAutoDialog)(int nFile) = nullptr;
  void (*pfnReleaseAutoDialog)(AutoDialog* pDialog) = nullptr;
  int (*pfnStartAutoTalk)(AutoDialog* pDialog, int nTalk, int nStory, PlayAnimScript* pOwner) = nullptr;
  void (*pfnProcessAutoDialog)(AutoDialog* pDialog, CQKSurface* pWords) = nullptr;
  int (*pfnAutoDialogMessage)(AutoDialog* pDialog, UINT uMsg, WPARAM wParam, LPARAM lParam) = nullptr;
};

extern GameDataHooks g_GameDataHooks;
// The movement group, for the field characters' movement code.
inline const ManMovementHooks& MovementHooks() { return g_GameDataHooks.Movement; }

// Clears every hook.
void ResetGameDataHooks();

// Sound and music through the hooks above, else through the base library.
void PlayDataSound(int nId, int nChannel = 0);
void PlayDataMusic(int nTrack, int nLoops, int nMode);
void StopDataMusic();
