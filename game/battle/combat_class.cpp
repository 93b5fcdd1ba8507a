// The battle object itself: construction, the per-battle sub-objects, the battle start and
// its music.
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/battle/combat_special_get_item.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/core/game_sound.h"
#include "game/core/game_state.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/xml/xml_reader.h"
#include "platform/win32/win_path.h"

namespace {

constexpr const char* kCombatSource = "7RCombat";

// Allocates a sub-object, registers it with the tracker; a failure ends the program.
template <class T, class... A>
T* CombatAllocate(int nLine, const char* pszMessage, int nCode, A&&... args) {
  // The non-throwing new gives null on failure, and the check below turns that into the fatal
  // report, so callers store the result untested.
  T* p = new (std::nothrow) T(std::forward<A>(args)...);
  if (!p) ExitGameReport(kCombatSource, nLine, pszMessage, nCode);
  TrackMemory(p, static_cast<int>(sizeof(T)), kCombatSource, nLine);
  return p;
}

// Taking the pointer by reference lets it be nulled after the delete, so a repeated call on the
// same member does nothing. ReleaseCombat and the destructor rely on this. The tracker entry goes
// first, while the address still belongs to the object.
template <class T>
void CombatDelete(T*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

}  // namespace

CombatClass::CombatClass(PeopleClass*) {
  g_pCombat = this;
  InitCombatData();
  // A manager left by an earlier battle object is deleted here, so the global is replaced rather
  // than leaked.
  CombatDelete(g_CombatMenuRcManage);
  g_CombatMenuRcManage = new (std::nothrow) CCombatMenuRcManager;
  if (!g_CombatMenuRcManage)
    ExitGameReport(kCombatSource, __LINE__, "AllocateClass(g_CombatMenuRcManage, CCombatMenuRcManager);", 4);
  TrackMemory(g_CombatMenuRcManage, static_cast<int>(sizeof(CCombatMenuRcManager)), kCombatSource, __LINE__);
  // The device may not exist yet at this point, and then the manager is made without its device
  // step.
  if (g_pMenuKestrel3D && g_pMenuKestrel3D->GetD3DDevice()) g_CombatMenuRcManage->OnCreateDevice(g_pMenuKestrel3D->GetD3DDevice());
}

CombatClass::~CombatClass() {
  // Covers a battle object that dies after PrepareCombat with no StartCombat in between to end the
  // parses.
  EndLayoutsAhead();
  if (g_pCombat == this) g_pCombat = nullptr;
  ReleaseCombat();
  ReleaseCombat();
  // The battle menu outlives single battles (ReleaseCombat just resets it), so its memory is freed
  // here, after the last reset has used it.
  CombatDelete(g_pCombatMenu);
  CombatDelete(g_pFloatingNum);
  CombatDelete(g_pCombatKestrel3D);
  CombatDelete(g_CombatMenuRcManage);
  CombatDelete(m_pStatusFxList);
}

// Nulls the pointers without deleting anything, so it suits a fresh object. Run on one that still
// owns sub-objects it would leak them; ReleaseCombat has to come first.
void CombatClass::InitCombatData() {
  m_bDebugBattle = m_bNoCombatants = 0;
  m_pFightManData = nullptr;
  m_nSceneIndex = 0;
  m_CombatInfo = CombatInfoStruct{};
  m_pPlayerTeam = nullptr;
  m_pEnemyTeam = nullptr;
  m_pExtraTeam = nullptr;
  m_pFightDataProcess = nullptr;
  m_pCombatControl = nullptr;
  m_pCombatAI = nullptr;
  m_pCombatDataProcess = nullptr;
  m_pCombatMenu = nullptr;
  m_pCombatDialog = nullptr;
  m_pMartialArtControl = nullptr;
  m_pCharacterControl = nullptr;
  m_pCameraControl = nullptr;
  ResetInput(1);
  m_nMessageCount = 0;
  std::memset(m_Message, 0, sizeof m_Message);
  m_pSpecialGetItem = nullptr;
  std::memset(m_FieldStatus, 0, sizeof m_FieldStatus);
  m_pStatusFxList = nullptr;
}

void CombatClass::ReleaseCombat() {
  CombatDelete(m_pSpecialGetItem);
  CombatDelete(m_pFightDataProcess);
  CombatDelete(m_pCombatControl);
  CombatDelete(m_pCombatAI);
  CombatDelete(m_pCombatDataProcess);
  // m_pCombatMenu is a borrowed copy of g_pCombatMenu. The global is tested too, because the menu
  // may have been deleted through it while the copy still holds the old address.
  if (m_pCombatMenu && g_pCombatMenu) m_pCombatMenu->ReleaseCombat();
  m_pCombatMenu = nullptr;
  CombatDelete(m_pCombatDialog);
  // These three were fetched from m_pCombatControl, which is already deleted above, so they are
  // dropped and not deleted.
  m_pMartialArtControl = nullptr;
  m_pCharacterControl = nullptr;
  m_pCameraControl = nullptr;
  CombatDelete(m_pStatusFxList);
}

void CombatClass::CreateCombat(MenuKestrel3D* pMenu3D) {
  ReleaseCombat();
  m_pFightDataProcess = CombatAllocate<FightDataProcess>(__LINE__, "FightDataProcess", 4, this);
  m_pCombatControl = CombatAllocate<CombatControlClass>(__LINE__, "3D CombatControl Class Init error", 4, this);
  m_pCombatDataProcess =
      CombatAllocate<CombatDataProcessClass>(__LINE__, "CombatDataProcess Class Init error", 4, this);
  // The three controls must be fetched before the AI is made: its constructor borrows the battle's
  // parts through this object, and a missing one ends the program.
  m_pMartialArtControl = m_pCombatControl->GetMartialArtControl();
  m_pCharacterControl = m_pCombatControl->GetCharacterControl();
  m_pCameraControl = m_pCombatControl->GetCameraControl();
  m_pCombatAI = CombatAllocate<CombatAIControl>(__LINE__, "CombatAIControl Class Init error", 4, this);
  // Made by the first battle and kept for the later ones, so pMenu3D reaches the menu's
  // constructor just that once.
  if (!g_pCombatMenu)
    g_pCombatMenu = CombatAllocate<CCombatMenu>(__LINE__, "CCombatMenu Class Init error", 4, this, pMenu3D);
  m_pCombatMenu = g_pCombatMenu;
  m_pCombatDialog = CombatAllocate<CombatDialog>(__LINE__, "CombatDialog Class Init error", 4, this);
  m_pSpecialGetItem = CombatAllocate<CombatSpecialGetItem>(__LINE__, "CombatSpecialGetItem Class Init Error", 4);
}

void CombatClass::PrepareCombat() {
  if (g_pCombatMenu) return;  // made once, by the first battle
  std::vector<std::string> paths;
  // In the order the menu reads them (CCombatMenu's constructor).
  for (const DialogLayoutFile* pFile : {&kLayoutCombatVictory, &kLayoutCombatLevelUp, &kLayoutCombatMenu}) {
    char szPath[kLayoutPathLength];
    MakeLayoutPath(szPath, ChooseLayoutFile(*pFile));
    paths.emplace_back(szPath);
  }
  // The flag set next records that a parse run is open, so that EndLayoutsAhead closes exactly
  // what was begun here.
  BeginXMLParsesAhead(paths);
  m_bLayoutsAhead = true;
}

// Without an open run this does nothing, so both exits of StartCombat and the destructor can call
// it freely.
void CombatClass::EndLayoutsAhead() {
  if (m_bLayoutsAhead) EndXMLParsesAhead();
  m_bLayoutsAhead = false;
}

void CombatClass::StartCombat(FightManDataClass* pRoster, MenuKestrel3D* pMenu3D) {
  if (g_pMouseCursor) {
    g_pMouseCursor->ShowMouseCursor(1);
    g_pMouseCursor->SetCursorType(17);
  }
  m_pFightManData = pRoster;
  // A null roster counts as scene 0 and takes the early return below, which still has to end the
  // parses ahead.
  m_nSceneIndex = pRoster ? pRoster->GetBattleScene() : 0;
  if (m_nSceneIndex < 1) {
    EndLayoutsAhead();
    return;
  }
  // The battle's files are looked for as one look-up run: its menus, scene and fighters probe
  // the same names in the same folders many times over (a write meanwhile ends the reuse).
  const Win32PathLookupRun run;
  // The menu's constructor reads the layouts parsed ahead, so the parses may be ended after this
  // call but not before it.
  CreateCombat(pMenu3D);
  EndLayoutsAhead();
  m_pFightDataProcess->Init();
  m_pCombatControl->StartCombat(m_nSceneIndex);
  // From here on the team pointers are used without a null check, so they must be set by the time
  // this returns.
  InitTeamState();
  // Cleared first because the loop can just set it. One enemy whose header word 2 is 2 or 3 is
  // enough, and StartOpeningCamera reads the result.
  m_CombatInfo.bBossCamera = 0;
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n) {
    const RoleDataStruct* r = m_pEnemyTeam->Man[n - 1].pRoleData;
    if (r && (r->nFighterHeader[2] == 2 || r->nFighterHeader[2] == 3)) m_CombatInfo.bBossCamera = 1;
  }
  if (m_bDebugBattle) {
    m_CombatInfo.nState = kCombatStateScene;
    if (CombatDebugLink* d = m_pCombatControl->GetDebugObj()) {
      d->ShowCoordinatesBoxes();
      d->CreateAxisLines();
      d->SetCameraPositionMode(1);
      d->OpenConsole(0);
    }
  }
  // Emptying the teams before the placement makes the start-status loops below run zero times. The
  // boss camera flag, already decided above, stays as it was.
  if (m_bNoCombatants) m_pPlayerTeam->nCount = m_pEnemyTeam->nCount = 0;
  m_pCombatControl->LoadCombatScene(m_nSceneIndex);
  // Made after the scene is loaded, since it asks the control for the scene's ID. Unlike the other
  // sub-objects a failure here is not fatal, so the list can stay null for the whole battle.
  m_pStatusFxList = new (std::nothrow) CombatStatusFxList(m_pCombatControl->GetSceneID(), 0, nullptr);
  if (m_pStatusFxList) TrackMemory(m_pStatusFxList, static_cast<int>(sizeof(CombatStatusFxList)), kCombatSource, __LINE__);
  PlacePlayerCharacters();
  PlaceEnemyCharacters();
  SetGaugeSpeeds();
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n)
    m_pCombatDataProcess->GiveStartStatuses(m_pPlayerTeam->Man[n - 1].pRoleData, n, 1);
  for (int n = 1; n <= m_pEnemyTeam->nCount; ++n)
    m_pCombatDataProcess->GiveStartStatuses(m_pEnemyTeam->Man[n - 1].pRoleData, n, 0);
  ApplyFormationEffects(0);
  ApplyFormationEffects(1);
  ClearAllyCaches();
  ClearPetData();
  StartOpeningCamera();
  if (m_pCombatDialog) m_pCombatDialog->SetTalkScript(m_pEnemyTeam->nTalkScript);
  if (m_pCombatMenu) m_pCombatMenu->InitCombat(this);
}

// A boss battle takes move kind 4. Otherwise kind 1 is used, with mode 2 in battle state 9, where
// the row counts choose a preset target: 2 enemy rows against 3 player rows read
// kCombatCameraPreset[1][2]. A row count outside 1..3 leaves the command's default target.
void CombatClass::StartOpeningCamera() {
  CameraMoveCommand c;
  if (m_CombatInfo.bBossCamera) {
    c.nKind = 4;
  } else {
    c.nKind = 1;
    c.nMode = g_GameState.BattleState == 9 ? 2 : 1;
    const int nEnemyRows = m_pEnemyTeam->nRows, nPlayerRows = m_pPlayerTeam->nRows;
    if (c.nMode == 2 && nEnemyRows >= 1 && nEnemyRows <= 3 && nPlayerRows >= 1 && nPlayerRows <= 3)
      for (int i = 0; i < 3; ++i) c.fTarget[i] = kCombatCameraPreset[nEnemyRows - 1][nPlayerRows - 1][i];
  }
  c.fDuration = 16.0f;
  if (m_pCameraControl) m_pCameraControl->SetCameraMove(c);
}

void CombatClass::PlayCombatMusic() {
  // The roster is set by StartCombat, so before the first battle this stays silent.
  if (!m_pFightManData) return;
  const int nKind = m_pFightManData->GetAreaKind();
  const int nTrack = m_pFightManData->GetBattleMusic();
  if (nKind == 1 || nKind == 3)
    PlayBattleMusic(nTrack);
  else
    PlayMusicTrack(nTrack, -1, 1);
}

void CombatClass::ResetCombatMenuGUI(MenuKestrel3D* pMenu3D) {
  if (g_pCombatMenu) g_pCombatMenu->ResetMenuGUI(pMenu3D);
}

// Side 0 is the players, 1 the enemies, 2 the extra records, and n = 1 is the first entry. The
// extra side is checked against its fixed array size and not a head count, so a non-null result
// there does not prove that the entry is in use.
FightManStruct* CombatClass::GetMember(int nSide, int n) {
  if (n < 1) return nullptr;
  if (nSide == 0 && m_pPlayerTeam && n <= m_pPlayerTeam->nCount) return &m_pPlayerTeam->Man[n - 1];
  if (nSide == 1 && m_pEnemyTeam && n <= m_pEnemyTeam->nCount) return &m_pEnemyTeam->Man[n - 1];
  if (nSide == 2 && m_pExtraTeam && n <= kFightExtraEntries) return &m_pExtraTeam[n - 1].Man;
  return nullptr;
}
