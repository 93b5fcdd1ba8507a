// The battle menu's life (construction, layout, per-battle start and release), its input
// (MsgProc and the per-frame reset), the page machine (Update), its drawing and ShowMenu.
#include "game/battle/menu/combat_menu.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/menu/combat_up_lv.h"
#include "game/battle/menu/combat_victory.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/combat_menu_data_link.h"
#include "game/core/input_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group_control.h"
#include "game/gui/combat/combat_gui_functions.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

CCombatMenu* g_pCombatMenu = nullptr;

namespace {

constexpr const char* kCombatMenuSource = "7RCombatMenu";

// Captions of the command buttons (main texts), set at each battle start.
struct CombatMenuCaption {
  const char* pszButton;
  int nText;
};
constexpr CombatMenuCaption kCombatMenuCaptions[] = {
    {"Attack", 259}, {"Auto", 532}, {"Martial", 193}, {"Item", 531}, {"Escape", 261}};

// The six command controls in the order of a role's command record; the sixth has no name and
// no control of the layout answers to it.
constexpr const char* kCombatMenuCommandNames[kCmdCount] = {"Attack", "Martial", "Auto", "Escape", "Item", ""};
constexpr const char* kCombatMenuRolePanels[6] = {"Role_01", "Role_02", "Role_03", "Role_04", "Role_05", "Role_06"};

// Window messages to DirectInput codes: the keys and the characters the pages read.
int CombatMenuKeyCode(WPARAM vk) {
  switch (vk) {
    case VK_TAB: return 15;
    case VK_RETURN: return 28;
    case VK_ESCAPE: return 1;
    case VK_SPACE: return 57;
    case VK_PRIOR: return 201;
    case VK_NEXT: return 209;
    case VK_LEFT: return 203;
    case VK_UP: return 200;
    case VK_RIGHT: return 205;
    case VK_DOWN: return 208;
    case VK_F9: return 67;
    case VK_F10: return 68;
    case VK_F11: return 87;
    default: return -1;
  }
}

int CombatMenuCharCode(WPARAM ch) {
  if (ch == '0') return 11;
  if (ch >= '1' && ch <= '9') return static_cast<int>(ch) - 47;
  switch (ch) {
    case 'A': case 'a': return 30;
    case 'D': case 'd': return 32;
    case 'F': case 'f': return 33;
    case 'I': case 'i': return 23;
    case 'R': case 'r': return 19;
    case 'S': case 's': return 31;
    case 'U': case 'u': return 22;
    default: return -1;
  }
}

template <class T, class... A>
T* CombatMenuAllocate(int nLine, A&&... args) {
  T* p = new (std::nothrow) T(std::forward<A>(args)...);
  if (!p) ExitGameReport(kCombatMenuSource, nLine, "", 0);
  TrackMemory(p, static_cast<int>(sizeof(T)), kCombatMenuSource, nLine);
  return p;
}

template <class T>
void CombatMenuFree(T*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

}  // namespace

CCombatMenu::CCombatMenu(CombatClass* pCombat, MenuKestrel3D* pMenuKestrel3D) {
  m_pCombat = pCombat;
  m_pCombatControl = pCombat ? pCombat->GetCombatControl() : nullptr;
  ClearBattleState();
  m_NowSide = m_NowRole = 0;
  m_bEnable = 1;
  m_bSkipListConfirm = 0;
  m_bMouseSelect = 1;
  ResetInput(1);
  InitDialogs();
  m_pVictory = CombatMenuAllocate<CCombatVictory>(__LINE__, this, pMenuKestrel3D);
  m_pUpLv = CombatMenuAllocate<CCombatUpLv>(__LINE__, pMenuKestrel3D);
  LoadMenuXML(pMenuKestrel3D);
  CreateRolePanels();
  CreateArrayPanel();
  InitComboDisplay();
  InitYell();
  InitSpoil();
  CreateMarker();
  static_assert(sizeof m_ExtraEntryAllowed == kCombatMenuExtraEntryWords * sizeof(std::int32_t));
  g_CombatMenuDataLink.pExtraEntryAllowed = m_ExtraEntryAllowed;
}

CCombatMenu::~CCombatMenu() {
  if (g_CombatMenuDataLink.pExtraEntryAllowed == m_ExtraEntryAllowed) g_CombatMenuDataLink = {};
  ReleaseMenuGUI();
  DeleteRolePanels();
  ReleaseComboDisplay();
  DeleteYellScene();
  DeleteMarker();
  CombatMenuFree(m_pVictory);
  CombatMenuFree(m_pUpLv);
  m_StatusDialog.RemoveAllControls();
  m_MessageDialog.RemoveAllControls();
  m_BaseDialog.RemoveAllControls();
}

void CCombatMenu::ClearBattleState() {
  m_bSelectTarget = SelectMenuMode = 0;
  m_bReturnPage = m_ReturnPage = m_ReturnWord = 0;
  m_TargetPattern = m_TargetSide = m_TargetSlot = 0;
  m_AreaCount = m_PlayerChoiceCount = m_EnemyChoiceCount = 0;
  std::memset(m_AreaSlot, 0, sizeof m_AreaSlot);
  std::memset(m_PlayerChoice, 0, sizeof m_PlayerChoice);
  std::memset(m_EnemyChoice, 0, sizeof m_EnemyChoice);
  ClearAction();
  std::memset(&NowData, 0, sizeof NowData);
  std::memset(m_RoleCommand, 0, sizeof m_RoleCommand);
  std::memset(&m_MartialPage, 0, sizeof m_MartialPage);
  std::memset(&m_ItemPage, 0, sizeof m_ItemPage);
  m_ShortcutWord = m_bKeyCursor = m_KeyCursor = 0;
  for (MenuGUIControl*& p : m_pCommandButton) p = nullptr;
}

void CCombatMenu::InitDialogs() {
  m_BaseDialog.Init(g_CombatMenuRcManage);
  m_BaseDialog.SetLocation(0, 0);
  m_MessageDialog.Init(g_CombatMenuRcManage);
  m_MessageDialog.SetLocation(300, 510);
  m_MessageDialog.SetSize(650, 35);
  m_MessageDialog.SetCallback(&CCombatMenu::OnControlEvent, this);
  m_MessageDialog.AddCStatic(3, 0, 0, 650, 35, 0, 0, nullptr, nullptr);
  CombatGUI_SetTextColor(&m_MessageDialog, 3, D3DCOLOR_ARGB(255, 255, 0, 0));
  CombatGUI_SetElementFormat(&m_MessageDialog, 3, 0, DT_WORDBREAK);
}

void CCombatMenu::LoadMenuXML(MenuKestrel3D* pMenuKestrel3D) {
  m_pMenuKestrel3D = pMenuKestrel3D;
  // The same file on every screen width.
  m_pMenuGUI = ReadDialogLayout(pMenuKestrel3D, kLayoutCombatMenu, kCombatMenuSource, __LINE__);
  SetControlCallbacks();
}

void CCombatMenu::SetControlCallbacks() {
  if (!m_pMenuGUI) return;
  struct Binding {
    const char* pszName;
    UINT nType;
    MenuGUICallback pCallback;
  };
  const Binding kBindings[] = {
      {"Attack", MENU_CONTROL_BUTTON, &CCombatMenu::OnAttackButton},
      {"Item", MENU_CONTROL_BUTTON, &CCombatMenu::OnItemButton},
      {"Martial", MENU_CONTROL_BUTTON, &CCombatMenu::OnMartialButton},
      {"Escape", MENU_CONTROL_BUTTON, &CCombatMenu::OnEscapeButton},
      {"Auto", MENU_CONTROL_BUTTON, &CCombatMenu::OnAutoButton},
      {"CombatList", MENU_CONTROL_LISTBOX, &CCombatMenu::OnCombatList},
  };
  for (const Binding& b : kBindings)
    if (MenuGUIControl* p = m_pMenuGUI->FindControl(b.pszName, b.nType)) p->SetCallback(b.pCallback, this);
  for (const char* pszPanel : kCombatMenuRolePanels)
    if (MenuGUIControl* p = m_pMenuGUI->FindControl(pszPanel, MENU_CONTROL_BUTTON))
      p->SetCallback(&CCombatMenu::OnRolePanel, this);
}

void CCombatMenu::ReleaseMenuGUI() {
  for (MenuGUI* p = m_pMenuGUI; p;) {
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  m_pMenuGUI = nullptr;
}

void CCombatMenu::ResetMenuGUI(MenuKestrel3D* pMenuKestrel3D) {
  ReleaseMenuGUI();
  LoadMenuXML(pMenuKestrel3D);
  if (m_pUpLv) m_pUpLv->ReleaseLayout(), m_pUpLv->LoadLayout(pMenuKestrel3D);
  if (m_pVictory) m_pVictory->ReleaseLayout(), m_pVictory->LoadLayout(pMenuKestrel3D);
}

void CCombatMenu::InitCombat(CombatClass* pCombat) {
  m_pCombat = pCombat;
  m_pCombatControl = pCombat ? pCombat->GetCombatControl() : nullptr;
  m_pCombatInfo = pCombat ? pCombat->GetCombatInfo() : nullptr;
  m_pSharedBlock = m_pCombatControl ? m_pCombatControl->GetSharedBlock() : nullptr;
  m_pKestrel3D = g_pCombatKestrel3D;
  m_pCharacterControl = pCombat ? pCombat->GetCharacterControl() : nullptr;
  m_pCameraControl = pCombat ? pCombat->GetCameraControl() : nullptr;
  m_pMartialArtControl = pCombat ? pCombat->GetMartialArtControl() : nullptr;
  m_pFightDataProcess = pCombat ? pCombat->GetFightDataProcess() : nullptr;
  m_pCombatDataProcess = pCombat ? pCombat->GetCombatDataProcess() : nullptr;
  m_pFightManData = pCombat ? pCombat->GetFightManData() : nullptr;
  m_pPlayerTeam = m_pFightManData ? m_pFightManData->GetPlayerTeam() : nullptr;
  m_pEnemyTeam = m_pFightManData ? m_pFightManData->GetEnemyTeam() : nullptr;
  m_pExtraTeam = m_pFightManData ? m_pFightManData->GetExtraTeam() : nullptr;
  m_pRoleManGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  m_NowSide = m_NowRole = 0;
  ClearBattleState();
  m_bEnable = 1;
  if (!m_pRoleManGroup || !m_pMartialArtControl || !m_pCharacterControl || !m_pFightDataProcess || !m_pCombatInfo ||
      !m_pPlayerTeam)
    ExitGameReport(kCombatMenuSource, __LINE__, "CCombatMenu::CCombatMenu", 0);
  ResetInput(1);
  if (m_pMenuGUI) {
    for (const CombatMenuCaption& c : kCombatMenuCaptions) {
      const char* pszText = g_pMainText ? g_pMainText->GetMsgString(c.nText) : nullptr;
      m_pMenuGUI->SetElementText(c.pszButton, MENU_CONTROL_BUTTON, "Title", pszText ? pszText : "");
    }
    m_pMenuGUI->SetVisible(true);
  }
  InitCommandPanel();
  InitHotKeyBar();
  InitRolePanels();
  InitArrayPanel();
  InitTipBox();
  ResetYell();
  ResetSpoil();
  if (m_pMarker) m_pMarker->Init(this);
  if (m_pVictory) m_pVictory->Reset();
  if (m_pUpLv) m_pUpLv->Reset();
}

void CCombatMenu::ReleaseCombat() {
  if (m_pUpLv) m_pUpLv->Close();
  // The HUD's parts release here; the battle's pointers are forgotten with the battle, and so
  // is the highlighted character, which goes with the battle's characters.
  ReleaseRolePanels();
  ClearTextGroups();
  ReleaseYell();
  ReleaseHotKeyBar();
  if (m_pMarker) m_pMarker->Release();
  ForgetHighlightedCharacter();
  m_pCombatInfo = nullptr;
  m_NowSide = m_NowRole = 0;
}

void CCombatMenu::CreateMarker() {
  if (!m_pMarker) m_pMarker = CombatMenuAllocate<CombatMarker>(__LINE__);
}

void CCombatMenu::DeleteMarker() { CombatMenuFree(m_pMarker); }

void CCombatMenu::ResetInput(int bFull) {
  m_Clicks.Reset(bFull);
  m_bConfirmInput = m_bCtrlDown = 0;
  m_KeyCode = -1;
}

int CCombatMenu::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hWnd = KSGetWorldWindow(g_WorldID);
  if (!hWnd) return 0;
  // After a cancel the list swallows one Enter or Space: the release of the press that opened it
  // again. A fresh press while the list shows (not a held key's repeat) is the player's own, and
  // its release confirms.
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_SPACE) && !(lParam & (1 << 30)) &&
      (GetPage() == kPageMartial || GetPage() == kPageItem))
    m_bSkipListConfirm = 0;
  if (m_pMenuGUI) m_pMenuGUI->MsgProc(hWnd, message, wParam, lParam);
  int handled = 0;
  if (g_CombatMenuRcManage) handled = g_CombatMenuRcManage->MsgProc(hWnd, message, wParam, lParam) ? 1 : 0;
  if (!handled) handled = m_MessageDialog.MsgProc(hWnd, message, wParam, lParam) ? 1 : 0;
  if (!handled) handled = m_BaseDialog.MsgProc(hWnd, message, wParam, lParam) ? 1 : 0;
  if (!handled) handled = m_StatusDialog.MsgProc(hWnd, message, wParam, lParam) ? 1 : 0;
  if (IsConfirmMessage(message, wParam)) m_bConfirmInput = 1, handled = 1;
  m_bCtrlDown = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;
  if (m_pVictory) m_pVictory->MsgProc(message, wParam, lParam);
  if (m_pUpLv) m_pUpLv->MsgProc(message, wParam, lParam);
  if (m_Clicks.Take(message)) return 1;
  switch (message) {
    case WM_MOUSEWHEEL:
      m_KeyCode = static_cast<short>(HIWORD(wParam)) >= 0 ? -100 : -101;
      return handled;
    case WM_KEYDOWN: {
      const int nCode = CombatMenuKeyCode(wParam);
      if (nCode < 0) return handled;
      m_KeyCode = nCode;
      return 1;
    }
    case WM_CHAR: {
      const int nCode = CombatMenuCharCode(wParam);
      if (nCode < 0) return handled;
      m_KeyCode = nCode;
      return 1;
    }
    default:
      return handled;
  }
}

int CCombatMenu::GetPage() const { return m_pCombatInfo ? m_pCombatInfo->nMenuStep : 0; }

void CCombatMenu::SetPage(int nPage) {
  if (m_pCombatInfo) m_pCombatInfo->nMenuStep = nPage;
}

void CCombatMenu::Update() {
  if (!m_pCombatInfo) return;
  CombatInfoStruct& info = *m_pCombatInfo;
  if (info.bDecided == 1) {
    ShowMenu(1, 0);
    m_StatusDialog.SetVisible(false);
    if (m_pMenuGUI) m_pMenuGUI->SetVisible(false);
    info.bPauseTime = 1;
    RunEndPage();
  } else {
    const int nPage = info.nMenuStep;
    if (nPage >= kPageStart && nPage <= kPageCommand)
      ShowMenu(1, m_NowRole != 0);
    else
      ShowMenu(1, 0);
    m_StatusDialog.SetVisible(true);
    info.bPauseTime = nPage >= kPageMartialOpen && nPage <= kPageItem ? 1 : 0;
    UpdateRolePanels();
    DispatchPage();
    UpdateArrayPanel();
    if (ProcessShortcutKeys()) ClearFrameInput();
  }
  ResetInput(0);
}

void CCombatMenu::DispatchPage() {
  // A handler that moves to a page whose handler must run in this frame loops once more.
  for (int nGuard = 0; nGuard < 8; ++nGuard) {
    switch (GetPage()) {
      case kPageStart:
        StartCommandPage();
        continue;
      case kPageCommandBegin:
        OpenCommandPage();
        continue;
      case kPageCommand:
        UpdateCommandPage();
        if (GetPage() == kPageCommand) ProcessRoleSwitch();
        return;
      case kPageMartialOpen:
        OpenMartialArtList();
        continue;
      case kPageMartial:
        UpdateMartialArtPage();
        return;
      case kPageItemOpen:
        OpenItemList();
        continue;
      case kPageItem:
        UpdateItemPage();
        return;
      case kPageTargetStart:
        StartTargetChoice(0);
        return;
      case kPageTarget:
        ProcessTargetChoice(0, 0);
        return;
      default:
        return;
    }
  }
}

int CCombatMenu::ShowsCommandPanel() const {
  if (!m_bEnable || !m_pMenuGUI) return 0;
  MenuGUIControl* pPanel = m_pMenuGUI->FindControl("ControlPannel", MENU_CONTROL_STATIC);
  return pPanel && pPanel->GetVisible() ? 1 : 0;
}

int CCombatMenu::ActorSlot() const {
  if (m_NowRole > 0 && m_pPlayerTeam && m_NowRole <= kFightTeamEntries && m_pPlayerTeam->Man[m_NowRole - 1].pRoleData)
    return m_pPlayerTeam->nPosition[m_NowRole - 1];
  return 0;
}

int CCombatMenu::DrawsPortrait() const { return ShowsCommandPanel() && ActorSlot() ? 1 : 0; }

void CCombatMenu::DrawActorAlone(const std::function<void()>& draw) {
  const int nActorSlot = ActorSlot();
  if (m_pCharacterControl) m_pCharacterControl->ShowOthers(1, nActorSlot);
  draw();
  if (m_pCharacterControl) m_pCharacterControl->ShowOthers(0, nActorSlot);
}

void CCombatMenu::Render() {
  if (!m_bEnable) return;
  // The command panel's portrait: the acting role alone, through the portrait camera that his
  // turn put on him (AimRoleCamera). Before any role acts there is nobody to draw.
  if (DrawsPortrait() && m_pKestrel3D) DrawActorAlone([this] { m_pKestrel3D->RenderPortrait(); });
  if (m_pMenuGUI) {
    m_pMenuGUI->Update(30.0f);
    if (m_pMenuKestrel3D) m_pMenuKestrel3D->RenderView(m_pMenuGUI->GetMenuScene(), m_pMenuGUI->GetMenuViewport(), 0, 1);
    m_pMenuGUI->Render();
  }
  if (CWQGraphics* g = GetWQGraphics()) {
    g->BeginScene();
    if (m_pCombatInfo && m_pCombatInfo->nState == kCombatStateFight) m_StatusDialog.OnRender(0.01f);
    m_MessageDialog.OnRender(0.01f);
    m_BaseDialog.OnRender(0.01f);
    g->EndScene();
  }
  ShowTipBox(0, 0);
  ShowComboCount(0, 60);
  ShowCountdown();
  if (m_pCombatInfo && m_pCombatInfo->nState == kCombatStateFight) {
    UpdateComboDisplay(1.0f);
    RenderComboDisplay();
  }
  if (m_pMarker) {
    m_pMarker->UpdateMarks(1.0f);
    m_pMarker->UpdateFormationFx(1.0f);
  }
  RenderYells();
  if (m_pCombatInfo && m_pCombatInfo->nState == kCombatStateFight &&
      (m_pCombatInfo->nMenuStep == kPageCommandBegin || m_pCombatInfo->nMenuStep == kPageCommand))
    RenderHotKeyBar();
  ShowPrompts();
}

void CCombatMenu::SetFocusByMouse(const char* pszName, UINT nType) {
  if (!m_pMenuGUI) return;
  if (m_bMouseSelect == 0)
    m_pMenuGUI->SetFocusWithCursor(pszName, nType);
  else
    m_pMenuGUI->SetFocus(pszName, nType);
}

void CCombatMenu::ShowMenu(int nFlags, int bShow) {
  if (!m_pMenuGUI) return;
  MenuGUI& gui = *m_pMenuGUI;
  auto show = [&](const char* pszName, UINT nType) {
    if (MenuGUIControl* p = gui.FindControl(pszName, nType)) p->SetVisible(bShow != 0);
  };
  if (nFlags & 1) {
    show("ControlPannel", MENU_CONTROL_STATIC);
    // The sixth control has no name: none of the layout answers to it. A command the acting
    // role's record hides stays hidden, so the focus rules below see it as hidden.
    const RoleCommandState* pRecord = m_NowRole >= 1 && m_NowRole <= 15 ? &m_RoleCommand[m_NowRole - 1] : nullptr;
    for (int k = 0; k < kCmdCount; ++k) {
      if (!*kCombatMenuCommandNames[k]) continue;
      if (MenuGUIControl* p = gui.FindControl(kCombatMenuCommandNames[k], MENU_CONTROL_ANY))
        p->SetVisible(bShow != 0 && (!pRecord || pRecord->nVisible[k] != 0));
    }
    if (bShow) {
      auto focusOrAttack = [&](const char* pszName) {
        MenuGUIControl* p = gui.FindControl(pszName, MENU_CONTROL_BUTTON);
        if (p && p->GetVisible())
          SetFocusByMouse(pszName, MENU_CONTROL_BUTTON);
        else if (p)
          SetFocusByMouse("Attack", MENU_CONTROL_BUTTON);
      };
      switch (m_ReturnPage) {
        case 4:
          focusOrAttack("Martial");
          m_ReturnPage = 1;
          break;
        case 6:
          focusOrAttack("Item");
          m_ReturnPage = 1;
          break;
        case 0:
        case 15:
          SetFocusByMouse("Attack", MENU_CONTROL_BUTTON);
          m_ReturnPage = 1;
          break;
        default:
          break;
      }
    }
    if (g_pMouseCursor) g_pMouseCursor->SetCursorType(17);
  }
  if (nFlags & 2) {
    const int nCount = m_pPlayerTeam ? m_pPlayerTeam->nCount : 0;
    for (int i = 0; i < 6 && i < nCount; ++i) show(kCombatMenuRolePanels[i], MENU_CONTROL_BUTTON);
  }
  if (nFlags & 4) {
    show("CombatList", MENU_CONTROL_LISTBOX);
    show("Help", MENU_CONTROL_STATIC);
    if (bShow) {
      SetFocusByMouse("CombatList", MENU_CONTROL_LISTBOX);
      gui.SetElementText("Help", MENU_CONTROL_STATIC, "Title", "");
      m_nHelpPanelPercent = 100;
      if (MenuGUIElement* e = gui.GetElement("Help", MENU_CONTROL_STATIC, "Pannel")) e->SetScale(100.0f, 100.0f);
    }
  }
  if (nFlags & 8) show("EnergyBall", MENU_CONTROL_STATIC);
}
