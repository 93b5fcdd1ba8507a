// The level-up window: its layout, the per-role page states, the level-ups of party roles and
// pets, the attribute buttons by mouse and keys, and its end step.
#include "game/battle/menu/combat_up_lv.h"

#include <algorithm>
#include <cstring>

#include "base/core/error_log.h"
#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/battle/menu/combat_window_input.h"
#include "game/core/input_state.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/man_data.h"
#include "game/data/role_data.h"
#include "game/data/role_man.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// Shows one page per role id of a list: it raises the role's data, shows old and new values, and
// lets the player spend growth points. Process drives the pages as a state machine, one state a
// frame: start, fade-in, wait for a confirm, fade-out, next id. Input comes in on two paths. The
// five buttons call back into OnButtonEvent, which spends points or closes the page, while MsgProc
// also records clicks and keys for Process to test in its waiting state. Open has to come first,
// because Process and MsgProc do nothing on an inactive window.
constexpr const char* kUpLvSource = "7RCombatUpLv";
// The index in these four arrays is the attribute number k of nBaseAttr, and m_nHighlight holds
// the same number. Reordering one array alone would make a button raise a different attribute from
// the one its row shows.
constexpr const char* kUpLvButtons[5] = {"Power_Add", "IForce_Add", "Strong_Add", "Defend_Add", "Speed_Add"};
constexpr const char* kUpLvAttrNow[5] = {"POWER_NOW", "IFORCE_NOW", "STRONG_NOW", "DEFEND_NOW", "SPEED_NOW"};
constexpr const char* kUpLvAttrTitles[5] = {"POWER_Title", "IFORCE_Title", "STRONG_Title", "DEFEND_Title",
                                            "SPEED_Title"};
constexpr int kUpLvAttrTitleTexts[5] = {564, 565, 566, 567, 568};
constexpr const char* kUpLvPanel = "UpLevelPannel";
constexpr const char* kUpLvRolePanel = "RolePannel";
// Up, down, left, right, space, enter, escape.
constexpr int kUpLvActionKeys[7] = {200, 208, 203, 205, 57, 28, 1};
constexpr int kUpLvItemSlotsMax = 5;

// A missing table or text gives an empty string, so callers can pass the result on without a null
// test.
const char* UpLvMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

bool UpLvIsKeyEvent(UINT message) { return message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYUP; }

}  // namespace

CCombatUpLv::CCombatUpLv(MenuKestrel3D* pMenuKestrel3D) {
  Reset();
  m_pDialog = nullptr;
  LoadLayout(pMenuKestrel3D);
  m_nHighlight = -1;
}

CCombatUpLv::~CCombatUpLv() { ReleaseLayout(); }

// Each button gets this object as its callback argument, and OnAttributeButton casts it back. The
// object must therefore stay at its address for as long as the dialog lives.
void CCombatUpLv::LoadLayout(MenuKestrel3D* pMenuKestrel3D) {
  m_pMenuKestrel3D = pMenuKestrel3D;
  m_pDialog = ReadDialogLayout(pMenuKestrel3D, kLayoutCombatLevelUp, kUpLvSource, 86);
  for (const char* pszButton : kUpLvButtons)
    if (MenuGUIControl* p = m_pDialog ? m_pDialog->FindControl(pszButton, MENU_CONTROL_ANY) : nullptr)
      p->SetCallback(&CCombatUpLv::OnAttributeButton, this);
}

void CCombatUpLv::ReleaseLayout() {
  for (MenuGUI* p = m_pDialog; p;) {
    // The link to the next dialog sits in the dialog itself, so it has to be read before the
    // delete.
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  m_pDialog = nullptr;
}

// Clears the data of a run but keeps the dialog and the 3D menu pointer, so the loaded layout can
// serve the next run.
void CCombatUpLv::Reset() {
  m_bActive = m_nListPos = m_nRoleID = m_nRoleKind = m_nManID = 0;
  m_pRoleData = nullptr;
  m_nOldMaxHP = m_nOldMaxMP = m_nOldLevel = 0;
  m_ppRoles = nullptr;
  std::memset(m_List, 0, sizeof m_List);
  m_nState = 0;
  ResetInput(1);
  m_bMouseUsed = 1;
  m_nHighlight = -1;
}

void CCombatUpLv::ResetInput(int bFull) {
  m_Clicks.Reset(bFull != 0);
  m_bConfirmInput = m_bCtrlDown = 0;
  // -1 stands for no key and matches none of the codes Process compares.
  m_KeyCode = -1;
}

void CCombatUpLv::Open(RoleManClass** ppRoles, const std::int32_t* pnList) {
  // Only the pointer to the role array is kept, so the array must outlive the run; the id list
  // below is copied.
  m_ppRoles = ppRoles;
  std::memset(m_List, 0, sizeof m_List);
  // The group's list is 100 ids and their count: the spare word is not read past it.
  if (pnList) std::memcpy(m_List, pnList, 101 * sizeof(std::int32_t));
  // The count word comes from outside this window: keep it within the list.
  m_List[100] = std::clamp<std::int32_t>(m_List[100], 0, 100);
  m_bActive = 1;
  m_nListPos = 0;
  // With an empty list this id is normally 0, for which StartRolePage finds no role. The page then
  // has no data, closes on the first confirm, and the run ends.
  m_nRoleID = m_List[0];
  m_nState = kUpLvStart;
  if (g_pWndKeyProcess) g_pWndKeyProcess->SetActionKeys(7, kUpLvActionKeys, 250, 0);
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetRepeatDelay(250, 0);
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(17);
  ResetInput(1);
}

// ---- Level-ups ----

void CCombatUpLv::RaiseCommon(const UpLevelDataStruct& r0, const UpLevelDataStruct& r1) {
  // Both rows must be fetched before this call, because it raises nLevel itself. r0 is the row of
  // the level being left, r1 the row of the level being reached.
  RoleDataStruct& d = *m_pRoleData;
  ++d.nLevel;
  // Adds the difference between the rows instead of taking the new row's value, so gains from
  // elsewhere survive. A role at 520 whose rows go from 480 to 510 ends at 550, and 9999 is the
  // ceiling. Current HP and MP are then filled up.
  d.nMaxHP = std::min(d.nMaxHP + r1.nMaxHP - r0.nMaxHP, kUpLvMaxHP);
  d.nHP = d.nMaxHP;
  d.nMaxMP = std::min(d.nMaxMP + r1.nMaxMP - r0.nMaxMP, kUpLvMaxMP);
  d.nMP = d.nMaxMP;
  for (int k = 0; k < kRoleAttributes; ++k) {
    d.nBaseAttr[k] = std::min(d.nBaseAttr[k] + r1.nAttr[k] - r0.nAttr[k], kUpLvAttributeMax);
    // The current value is overwritten with the base value, so a difference between the two before
    // the level-up is lost.
    d.nAttr[k] = d.nBaseAttr[k];
  }
}

void CCombatUpLv::RoleLevelUp(const UpLevelDataStruct& r0, const UpLevelDataStruct& r1) {
  RaiseCommon(r0, r1);
  RoleDataStruct& d = *m_pRoleData;
  // Growth points are a full amount per level, added as they stand, not a difference between rows.
  d.nGrowthPoints += r1.nGrowthPoints;
  int nBonus = 0;
  RoleManClass* pRole = m_ppRoles && m_nRoleID >= 1 && m_nRoleID <= 100 ? m_ppRoles[m_nRoleID - 1] : nullptr;
  // Effect 12 of the role's items adds further points for each level gained, so a role that rises
  // three levels gets the bonus three times. Pets have no such step.
  if (pRole && pRole->GetItemEffectSum(12, &nBonus)) d.nGrowthPoints += nBonus;
  // The slot count is set from the row, not added to.
  d.nMasterSlotCount = r1.nMasterSlots;
  // The old threshold is paid off before the new one replaces it; swapping these two lines would
  // subtract the wrong amount. With 250 experience, a threshold of 100 and a next step of 200, the
  // role keeps 150 and stops there.
  d.nExperience -= d.nNextLevelExp;
  d.nNextLevelExp = r1.nExpStep;
}

void CCombatUpLv::PetLevelUp(const UpLevelDataStruct& r0, const UpLevelDataStruct& r1) {
  RaiseCommon(r0, r1);
  RoleDataStruct& d = *m_pRoleData;
  d.nExperience -= d.nNextLevelExp;
  d.nGrowthPoints += r1.nGrowthPoints;
  d.nNextLevelExp = r1.nExpStep;
}

void CCombatUpLv::ApplyLevelUps() {
  if (!m_pRoleData) return;
  RoleDataStruct& d = *m_pRoleData;
  // The old values are saved before the loop, so a role that rises from level 4 to 6 in one go
  // shows 4 and 6 on its single page.
  m_nOldLevel = d.nLevel;
  m_nOldMaxHP = d.nMaxHP;
  m_nOldMaxMP = d.nMaxMP;
  while (d.nExperience >= d.nNextLevelExp) {
    const UpLevelDataStruct* r0 = g_pManDataClass ? g_pManDataClass->GetUpLevelData(m_nManID, d.nLevel) : nullptr;
    const UpLevelDataStruct* r1 = g_pManDataClass ? g_pManDataClass->GetUpLevelData(m_nManID, d.nLevel + 1) : nullptr;
    if (!r0 || !r1) {
      // No row for this level or the next means the role can rise no further. Experience above the
      // threshold is cut down to it, so 900 of 500 becomes 500.
      d.nExperience = d.nNextLevelExp;
      break;
    }
    if (m_nRoleKind == 1)
      RoleLevelUp(*r0, *r1);
    else if (m_nRoleKind == 4)
      PetLevelUp(*r0, *r1);
    else
      break;
  }
  // Two slots at first and one more every 15 levels: level 14 gives 2, level 15 gives 3, level 45
  // gives 5, and from there on the cap holds it at 5.
  d.nDrugSlotCount = std::min(d.nLevel / 15 + 2, kUpLvItemSlotsMax);
}

int CCombatUpLv::AddAttributePoint(int k) {
  if (!m_pRoleData || m_pRoleData->nGrowthPoints <= 0 || k < 0 || k >= kRoleAttributes) return 0;
  RoleDataStruct& d = *m_pRoleData;
  // A full attribute costs no point and still returns 1, so the caller keeps the page open and the
  // player can choose another attribute.
  if (d.nBaseAttr[k] >= kUpLvAttributeMax) return 1;
  --d.nGrowthPoints;
  ++d.nBaseAttr[k];
  // The base and the current value rise together, so the point counts at once.
  ++d.nAttr[k];
  return d.nGrowthPoints > 0 ? 1 : 0;
}

// ---- Pages ----

void CCombatUpLv::StartRolePage() {
  // Ids start at 1 while the array starts at 0; an id outside 1 to 100 is treated as no role.
  RoleManClass* pRole = m_ppRoles && m_nRoleID >= 1 && m_nRoleID <= 100 ? m_ppRoles[m_nRoleID - 1] : nullptr;
  m_pRoleData = pRole ? pRole->GetRoleData() : nullptr;
  m_nManID = pRole ? pRole->GetManID() : 0;
  ResetInput(1);
  // Kind 1 is a party role, kind 4 a follower, which is raised and drawn as a pet. With kind 0
  // ApplyLevelUps raises nothing.
  m_nRoleKind = !pRole ? 0 : pRole->IsState(kManStateRole) ? 1 : pRole->IsState(kManStateFollower) ? 4 : 0;
  // Has to run before FillPage, which shows the old values saved here beside the raised ones.
  ApplyLevelUps();
  if (m_pDialog && m_pRoleData) FillPage();
  RefreshAttributes();
  m_nState = kUpLvWaitShow;
  if (m_pDialog) {
    m_pDialog->EnableKeyboardInput(true);
    m_pDialog->EnableMouseInput(true);
    // After a page closed by keyboard the mouse cursor is moved along with the focus; after a
    // mouse close it stays where the player left it.
    if (m_bMouseUsed == 0)
      m_pDialog->SetFocusWithCursor("Power_Add", MENU_CONTROL_ANY);
    else
      m_pDialog->SetFocus("Power_Add", MENU_CONTROL_ANY);
  }
}

void CCombatUpLv::FillPage() {
  MenuGUI& gui = *m_pDialog;
  const RoleDataStruct& d = *m_pRoleData;
  gui.MoveCursorToDefault();
  gui.ShowAll();
  gui.SetElementText(kUpLvPanel, MENU_CONTROL_ANY, "LV_Title", UpLvMainText(262));
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "LV_NOW", m_nOldLevel);
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "LV_UP", d.nLevel);
  gui.SetElementText(kUpLvPanel, MENU_CONTROL_ANY, "HP_Title", UpLvMainText(562));
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "HP_NOW", m_nOldMaxHP);
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "HP_UP", d.nMaxHP);
  gui.SetElementText(kUpLvPanel, MENU_CONTROL_ANY, "MP_Title", UpLvMainText(563));
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "MP_NOW", m_nOldMaxMP);
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "MP_UP", d.nMaxMP);
  for (int k = 0; k < 5; ++k)
    gui.SetElementText(kUpLvPanel, MENU_CONTROL_ANY, kUpLvAttrTitles[k], UpLvMainText(kUpLvAttrTitleTexts[k]));
  const bool bPet = m_nRoleKind == 4;
  if (MenuGUIElement* e = gui.GetElement(kUpLvRolePanel, MENU_CONTROL_ANY, "Head"))
    e->SetImageFrame(bPet ? (m_nManID - 21) / 2 + 9 : m_nManID);
  MenuGUIElement* pName = gui.GetElement(kUpLvRolePanel, MENU_CONTROL_ANY, "Name");
  MenuGUIElement* pPet = gui.GetElement(kUpLvRolePanel, MENU_CONTROL_ANY, "PetName");
  if (bPet) {
    if (pName) pName->SetVisible(0);
    if (pPet) pPet->SetVisible(1), pPet->SetImageFrame((m_nManID - 21) / 2 + 1);
  } else {
    if (pPet) pPet->SetVisible(0);
    if (pName) pName->SetVisible(1), pName->SetImageFrame(m_nManID);
  }
  gui.SetElementText(kUpLvRolePanel, MENU_CONTROL_ANY, "LvTitle", UpLvMainText(262));
  // Digit frames start at 1, so level 27 shows frame 8 for the ones and frame 3 for the tens.
  // Below level 10 the tens digit is hidden.
  if (MenuGUIElement* e = gui.GetElement(kUpLvRolePanel, MENU_CONTROL_ANY, "Lv1")) e->SetImageFrame(d.nLevel % 10 + 1);
  if (MenuGUIElement* e = gui.GetElement(kUpLvRolePanel, MENU_CONTROL_ANY, "Lv10")) {
    e->SetImageFrame(d.nLevel / 10 + 1);
    e->SetVisible(d.nLevel >= 10 ? 1 : 0);
  }
}

void CCombatUpLv::RefreshAttributes() {
  if (!m_pDialog || !m_pRoleData) return;
  MenuGUI& gui = *m_pDialog;
  const RoleDataStruct& d = *m_pRoleData;
  for (int k = 0; k < 5; ++k) gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, kUpLvAttrNow[k], d.nBaseAttr[k]);
  // Without points the title, the number and all five buttons disappear together, which leaves
  // only the confirm to close the page.
  const int bPoints = d.nGrowthPoints > 0 ? 1 : 0;
  gui.SetElementText(kUpLvPanel, MENU_CONTROL_ANY, "Add_Point_T", UpLvMainText(574));
  gui.SetElementNumber(kUpLvPanel, MENU_CONTROL_ANY, "Add_Point", d.nGrowthPoints);
  gui.ShowElement(kUpLvPanel, MENU_CONTROL_ANY, "Add_Point_T", bPoints);
  gui.ShowElement(kUpLvPanel, MENU_CONTROL_ANY, "Add_Point", bPoints);
  for (const char* pszButton : kUpLvButtons)
    if (MenuGUIControl* p = gui.FindControl(pszButton, MENU_CONTROL_ANY)) p->SetVisible(bPoints != 0);
}

// Returns 1 when the run is over and 0 while it goes on, the reverse of CCombatVictory::Process.
int CCombatUpLv::Process() {
  if (!m_bActive) return 1;
  switch (m_nState) {
    case kUpLvStart:
      StartRolePage();
      break;
    case kUpLvWaitShow:
      if (!m_pDialog || m_pDialog->IsFadeInFinished()) m_nState = kUpLvWaitClose;
      break;
    case kUpLvWaitClose: {
      const bool bConfirm = m_bConfirmInput || m_Clicks.bLButtonClick || m_Clicks.bRButtonClick ||
                            m_KeyCode == 57 || m_KeyCode == 1 || m_KeyCode == 28;
      // A confirm is ignored while points remain. Until then only the button callbacks can close
      // the page, by spending the last point, a right click or escape.
      if (bConfirm && (!m_pRoleData || m_pRoleData->nGrowthPoints <= 0)) {
        m_nState = kUpLvWaitHide;
        if (m_pDialog) {
          m_pDialog->HideAll();
          m_pDialog->EnableKeyboardInput(false);
          m_pDialog->EnableMouseInput(false);
        }
      }
      // Input is dropped whether or not it was used, so a confirm refused because of open points
      // cannot close the page later.
      ResetInput(0);
      break;
    }
    case kUpLvWaitHide:
      if (!m_pDialog || m_pDialog->IsFadeFinished()) m_nState = kUpLvNextRole;
      break;
    case kUpLvNextRole:
      ++m_nListPos;
      // The count word at index 100 ends the run, not a zero id in the list.
      if (m_nListPos < m_List[100]) {
        m_nRoleID = m_List[m_nListPos];
        m_nState = kUpLvStart;
      } else {
        m_nState = kUpLvDone;
      }
      break;
    default:
      break;
  }
  if (m_nState == kUpLvDone) {
    ProcessEndUpGrade();
    return 1;
  }
  if (m_pDialog) {
    m_pDialog->Update(30.0f);
    if (m_pMenuKestrel3D)
      m_pMenuKestrel3D->RenderView(m_pDialog->GetMenuScene(), m_pDialog->GetMenuViewport(), 0, 1);
    m_pDialog->Render();
  }
  ResetInput(0);
  return 0;
}

void CCombatUpLv::ProcessEndUpGrade() {
  // Levels may have changed: the next event pass runs the level triggers.
  if (g_pGameEvent) g_pGameEvent->AddEventProcessMask(64);
  Close();
}

// ---- Input ----

void CCombatUpLv::ClosePage(int bMouse) {
  if (m_pDialog) {
    m_pDialog->HideAll();
    m_pDialog->EnableKeyboardInput(false);
    m_pDialog->EnableMouseInput(false);
  }
  // Read by the next StartRolePage to decide whether the cursor follows the focus.
  m_bMouseUsed = bMouse;
  m_nState = kUpLvWaitHide;
}

void CCombatUpLv::FocusHighlight() {
  if (m_pDialog && m_nHighlight >= 0 && m_nHighlight < 5)
    m_pDialog->SetFocusWithCursor(kUpLvButtons[m_nHighlight], MENU_CONTROL_ANY);
}

void CCombatUpLv::OnButtonEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  auto spend = [&](int bMouse) {
    if (AddAttributePoint(m_nHighlight)) {
      RefreshAttributes();
      return;
    }
    // Reached when the last point is gone or nothing could be spent. ClosePage marks the mouse as
    // used, and the keyboard case corrects that afterwards.
    ClosePage(1);
    RefreshAttributes();
    if (!bMouse) m_bMouseUsed = 0;
  };
  if (message == WM_MOUSEMOVE) {
    if (!m_pDialog) return;
    POINT at;
    m_pDialog->GetLocation(at);
    // The casts keep the sign, because mouse positions can be negative. Taking off the dialog's
    // location gives the position inside the dialog.
    const int x = static_cast<short>(LOWORD(lParam)) - at.x, y = static_cast<short>(HIWORD(lParam)) - at.y;
    MenuGUIControl* p = m_pDialog->GetControlAt(x, y, MENU_CONTROL_ANY);
    // Moving off the buttons changes nothing, so the last button touched stays highlighted.
    for (int k = 0; k < 5 && p; ++k)
      if (std::strcmp(p->GetName(), kUpLvButtons[k]) == 0) m_nHighlight = k;
    return;
  }
  if (message == WM_LBUTTONUP) return spend(1);
  if (message == WM_RBUTTONUP) return ClosePage(1);
  if (!UpLvIsKeyEvent(message)) return;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
    case VK_LEFT:
    case VK_RIGHT:
      spend(0);
      break;
    case VK_ESCAPE:
      ClosePage(0);
      break;
    case VK_UP:
      // The highlight wraps around, and this also covers the start value -1: up then selects the
      // last button, down the first.
      if (--m_nHighlight < 0) m_nHighlight = 4;
      FocusHighlight();
      break;
    case VK_DOWN:
      if (++m_nHighlight > 4) m_nHighlight = 0;
      FocusHighlight();
      break;
    default:
      break;
  }
}

void CCombatUpLv::OnAttributeButton(UINT message, WPARAM wParam, LPARAM lParam, void* pWindow) {
  if (pWindow) static_cast<CCombatUpLv*>(pWindow)->OnButtonEvent(message, wParam, lParam);
}

int CCombatUpLv::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_bActive) return 0;
  // The dialog comes first, so a button may already have spent a point or closed the page before
  // the same message is recorded for Process.
  if (m_pDialog) m_pDialog->MsgProc(KSGetWorldWindow(g_WorldID), message, wParam, lParam);
  return CombatWindowTakeMessage(message, wParam, &m_bConfirmInput, &m_bCtrlDown, &m_Clicks, &m_KeyCode);
}
