// The battle menu's status panels: the seven role panel records with their rolling numbers, the
// "Role_0n" panels of the layout (heads, names, HP and MP figures and bars, the gauge picture),
// the energy ball, and the formation panel (m_StatusDialog) with a marker and an HP fill for
// every combatant on its formation slot.
#include <cmath>
#include <cstdio>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "base/text/fonts.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_area_tables.h"
#include "game/battle/menu/combat_menu.h"
#include "game/data/role_data.h"
#include "game/gui/combat/combat_gui_functions.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/windows/window_services.h"

namespace {

constexpr const char* kRolePanelSource = "7RCombatMenu_5";
// Indexed by team entry from 0. There are fewer names than panel records, so loops that touch the
// layout stop at 6 rather than at kCombatRolePanelCount.
constexpr const char* kRolePanelNames[6] = {"Role_01", "Role_02", "Role_03", "Role_04", "Role_05", "Role_06"};
// Man ids from this one on are pets: their heads are the "PetHead" frames, two ids a frame.
constexpr int kRolePanelFirstPet = 21;

// Formation slot positions in the panel's pixels (x, y), players 1..9 and enemies 1..15.
constexpr int kArrayPlayerSlotXY[9][2] = {{113, 50}, {127, 42}, {141, 34}, {127, 58}, {141, 50},
                                          {155, 42}, {141, 66}, {155, 58}, {169, 50}};
// Each group of five runs down to the left in steps of (-14, +8). Slot 11 has a negative y and so
// lies partly above the dialog's top edge.
constexpr int kArrayEnemySlotXY[15][2] = {{128, 12}, {114, 20}, {100, 28}, {86, 36}, {72, 44},
                                          {114, 4},  {100, 12}, {86, 20},  {72, 28}, {58, 36},
                                          {100, -4}, {86, 4},   {72, 12},  {58, 20}, {44, 28}};
// The size matches the texture pieces below: 22 - 5 = 17 wide and 124 - 106 = 18 high.
constexpr int kArrayMarkerW = 17, kArrayMarkerH = 18;
// Control ids of the panel: the two formation names, then frame and fill per slot.
constexpr int kArrayEnemyName = 2, kArrayPlayerName = 1;
// A control's id is its base plus the slot from 1. That gives player frames 18..26 and fills
// 33..41, enemy frames 63..77 and fills 78..92. The ranges must not overlap, since ArrayMarkerMake
// takes an existing id as a finished marker.
constexpr int kArrayPlayerFrame = 17, kArrayPlayerFill = 32, kArrayEnemyFrame = 62, kArrayEnemyFill = 77;
// The three pieces lie side by side in the texture: frame, enemy fill, player fill.
// UpdateArrayPanel repeats the fills' edges as plain numbers, so both places must change together.
constexpr RECT kArrayFrameRect = {5, 106, 22, 124};
constexpr RECT kArrayPlayerFillRect = {39, 106, 56, 124};
constexpr RECT kArrayEnemyFillRect = {22, 106, 39, 124};

TextStyleRecord RolePanelsNameStyle() {
  TextStyleRecord s;
  s.nFont = 10;
  s.nRed = s.nGreen = s.nBlue = 255;
  s.nRed2 = s.nGreen2 = s.nBlue2 = 255;
  s.dwFlags = 4;
  return s;
}

// The dialog's x: 837 pixels in on a screen of the HUD's home width, moved with the screen's width.
int ArrayPanelX() {
  int x0 = 0, y0 = 0;
  CombatHudPanelZero(&x0, &y0);
  // A screen as wide as x0 gives 837, and one 200 pixels wider gives 1037, so the panel keeps its
  // distance from the right edge.
  return 837 + (GetScreenWidth() - x0);
}

// Adds a marker only if its id is still free, so CreateArrayPanel and InitArrayPanel can both ask
// for the same slot. An existing marker is neither moved nor given a new texture.
void ArrayMarkerMake(CCombatDialog& dialog, int nID, int x, int y, const RECT& rc) {
  if (!dialog.GetControl(nID)) {
    dialog.AddCStatic(nID, x, y, kArrayMarkerW, kArrayMarkerH, 1, 1, nullptr, nullptr);
    RECT r = rc;
    CombatGUI_SetElementTexture(&dialog, nID, 0, 1, &r);
    // Plain white while shown; clear in the other states, so that a hidden marker fades out
    // (the battle's statics are drawn in every state).
    CombatGUI_SetNormalOnly(&dialog, nID);
  }
}

}  // namespace

// Gives the position of panel 0, raised to the HUD's home size where it is smaller. Both pointers
// are written unconditionally and must be valid.
void CombatHudPanelZero(int* pnX, int* pnY) {
  int x0 = 0, y0 = 0;
  GetMenuPanels().GetPanelPosition(0, &x0, &y0);
  *pnX = x0 < kCombatHudHomeWidth ? kCombatHudHomeWidth : x0;
  *pnY = y0 < kCombatHudHomeHeight ? kCombatHudHomeHeight : y0;
}

// Side 0 is the player team and side 1 the enemy; slots count from 1. Side 1 with slot 6, for
// example, gives (114, 4). A bad side or slot returns false and leaves the outputs alone, and
// either pointer may be null.
bool CCombatMenu::GetArraySlotXY(int nSide, int nSlot, int* px, int* py) {
  const int (*table)[2] = nSide == 0 ? kArrayPlayerSlotXY : kArrayEnemySlotXY;
  const int n = nSide == 0 ? 9 : 15;
  if ((nSide != 0 && nSide != 1) || nSlot < 1 || nSlot > n) return false;
  if (px) *px = table[nSlot - 1][0];
  if (py) *py = table[nSlot - 1][1];
  return true;
}

// A second call does nothing while the records exist, so InitRolePanels can be repeated without
// allocating again.
void CCombatMenu::CreateRolePanels() {
  if (m_pRolePanels) return;
  m_pRolePanels = new (std::nothrow) RoleGaugeNumbers[kCombatRolePanelCount];
  if (!m_pRolePanels) ExitGameReport(kRolePanelSource, 375, "", 0);
  TrackMemory(m_pRolePanels, static_cast<int>(sizeof(RoleGaugeNumbers) * kCombatRolePanelCount), kRolePanelSource, 375);
}

void CCombatMenu::DeleteRolePanels() {
  if (!m_pRolePanels) return;
  // The tracker's entry is removed while the address still belongs to this array, before the
  // memory is given back.
  UntrackMemory(m_pRolePanels);
  delete[] m_pRolePanels;
  // The null lets CreateRolePanels allocate anew and makes the other methods skip the records.
  m_pRolePanels = nullptr;
}

// Builds the formation dialog once the resource manager exists; without it the dialog stays empty.
// All markers start hidden, and InitArrayPanel shows the occupied slots.
void CCombatMenu::CreateArrayPanel() {
  if (!g_CombatMenuRcManage) return;
  CCombatDialog& d = m_StatusDialog;
  d.Init(g_CombatMenuRcManage);
  d.SetTexture(1, "UI\\Combat\\CombatArray");
  d.SetLocation(ArrayPanelX(), 25);
  d.SetSize(182, 101);
  d.SetCallback(&CCombatMenu::OnControlEvent, this);
  d.AddCStatic(0, 0, 0, 181, 100, 0, 0, nullptr, nullptr);
  // The source rectangle is 181 by 100, the same as the background static, so the picture is drawn
  // unscaled.
  RECT back = {5, 6, 186, 106};
  CombatGUI_SetElementTexture(&d, 0, 0, 1, &back);
  const TextStyleRecord style = RolePanelsNameStyle();
  d.AddCStatic(kArrayEnemyName, 28, 5, 0, 0, 1, 2, &style, nullptr);
  // The party's name stands 3 pixels higher than the 85 the panel was drawn for: there its 12
  // pixels reached the 100-pixel panel's frame.
  d.AddCStatic(kArrayPlayerName, 155, 82, 0, 0, 1, 2, &style, nullptr);
  // Only player slots 1 to 6 get markers in advance. InitArrayPanel adds those for 7 to 9 when a
  // combatant stands there.
  for (int s = 1; s <= 6; ++s) {
    int x = 0, y = 0;
    GetArraySlotXY(0, s, &x, &y);
    ArrayMarkerMake(d, kArrayPlayerFrame + s, x, y, kArrayFrameRect);
    ArrayMarkerMake(d, kArrayPlayerFill + s, x, y, kArrayPlayerFillRect);
  }
  for (int s = 1; s <= 15; ++s) {
    int x = 0, y = 0;
    GetArraySlotXY(1, s, &x, &y);
    ArrayMarkerMake(d, kArrayEnemyFrame + s, x, y, kArrayFrameRect);
    ArrayMarkerMake(d, kArrayEnemyFill + s, x, y, kArrayEnemyFillRect);
  }
  // The span covers every frame and fill id. It has gaps, so each lookup may return null.
  for (int id = 17; id <= 92; ++id)
    if (CGUIControl* c = d.GetControl(id)) c->SetVisible(false);
  d.SortControls();
}

// Ties record i to team entry i. The entry's own address is passed, not a local copy, so the
// records must be bound again if the team's storage changes.
void CCombatMenu::BindRolePanels() {
  if (!m_pRolePanels || !m_pPlayerTeam) return;
  for (int i = 0; i < m_pPlayerTeam->nCount && i < kCombatRolePanelCount; ++i) {
    FightManStruct& m = m_pPlayerTeam->Man[i];
    RoleGaugeNumbers& r = m_pRolePanels[i];
    r.SetEntry(&m);
    r.SetFlag(0);
    r.SetActive(1);
    r.SetName(m.pManInfo ? m.pManInfo->Name : "");
  }
}

// Prepares the panels for the current team. The records are switched off first and BindRolePanels
// switches on those in use, then ShowRolePanels(1) fills in heads and names, which later updates
// leave alone.
void CCombatMenu::InitRolePanels() {
  const int nCount = m_pPlayerTeam ? m_pPlayerTeam->nCount : 0;
  if (m_pRolePanels)
    for (int i = 0; i < nCount && i < kCombatRolePanelCount; ++i) m_pRolePanels[i].SetActive(0);
  BindRolePanels();
  ShowRolePanels(1);
  if (m_pMenuGUI)
    for (int i = 0; i < 6; ++i)
      if (MenuGUIControl* p = m_pMenuGUI->FindControl(kRolePanelNames[i], MENU_CONTROL_BUTTON))
        p->SetVisible(i < nCount);
  ShowEnergyBall();
}

// The number of panels to release comes from the team, so this must run while m_pPlayerTeam is
// still set; without it nothing is switched off.
void CCombatMenu::ReleaseRolePanels() {
  const int nCount = m_pPlayerTeam ? m_pPlayerTeam->nCount : 0;
  for (int i = 0; i < nCount && i < kCombatRolePanelCount; ++i) {
    if (m_pRolePanels) m_pRolePanels[i].SetActive(0);
    if (m_pMenuGUI && i < 6)
      if (MenuGUIControl* p = m_pMenuGUI->FindControl(kRolePanelNames[i], MENU_CONTROL_BUTTON)) p->SetVisible(false);
  }
}

void CCombatMenu::ClearTextGroups() {
  if (!g_pFonts) return;
  for (int group : {0, 666, 999, 123}) g_pFonts->ClearTextGroup(group);
}

// The records advance first because ShowRolePanels reads the shown gauge value from them. The
// other order would draw the gauge one update late.
void CCombatMenu::UpdateRolePanels() {
  if (!m_pRolePanels) return;
  for (int i = 0; i < kCombatRolePanelCount; ++i)
    if (m_pRolePanels[i].IsActive()) m_pRolePanels[i].Update();
  ShowRolePanels(0);
  ShowEnergyBall();
}

// Writes the team's state into the layout panels. Heads and names are set only when bInit is 1;
// the lock, figures, bars and gauge picture are renewed on each call.
void CCombatMenu::ShowRolePanels(int bInit) {
  if (!m_pMenuGUI || !m_pPlayerTeam) return;
  MenuGUI& gui = *m_pMenuGUI;
  for (int i = 0; i < m_pPlayerTeam->nCount && i < 6; ++i) {
    const char* pszPanel = kRolePanelNames[i];
    MenuGUIControl* pPanel = gui.FindControl(pszPanel, MENU_CONTROL_BUTTON);
    if (!pPanel) continue;
    // The acting side is not compared: a third-team role acting as entry n locks panel n too.
    pPanel->SetLock(m_NowRole == i + 1 ? 1 : 0);
    FightManStruct& m = m_pPlayerTeam->Man[i];
    if (bInit == 1 && m.pManInfo) {
      const int nManID = m.pManInfo->ManID;
      const bool bPet = nManID >= kRolePanelFirstPet;
      if (MenuGUIElement* e = gui.GetElement(pszPanel, MENU_CONTROL_BUTTON, bPet ? "PetHead" : "Head")) {
        // Two pet ids share a frame: 21 and 22 give frame 1, 23 gives frame 2. Other men use their
        // ManID as the frame number.
        e->SetImageFrame(bPet ? (nManID - kRolePanelFirstPet) / 2 + 1 : nManID);
        e->SetVisible(1);
      }
      // The other head is hidden because the panel may have shown a man of the other kind before.
      if (MenuGUIElement* e = gui.GetElement(pszPanel, MENU_CONTROL_BUTTON, bPet ? "Head" : "PetHead")) e->SetVisible(0);
      gui.SetElementText(pszPanel, MENU_CONTROL_BUTTON, "Name", m.pManInfo->Name);
    }
    // An entry without role data keeps the figures and bars it last had.
    if (const RoleDataStruct* r = m.pRoleData) {
      gui.SetElementPair(pszPanel, MENU_CONTROL_BUTTON, "Hp", r->nHP, r->nMaxHP);
      gui.SetElementPair(pszPanel, MENU_CONTROL_BUTTON, "Mp", r->nMP, r->nMaxMP);
      // A maximum of 0 gives an empty bar instead of a division by zero; 150 of 600 gives 25. Only
      // the width is scaled, the height stays at 100.
      auto percent = [](int n, int nMax) { return nMax == 0 ? 0.0f : static_cast<float>(n) * 100.0f / static_cast<float>(nMax); };
      if (MenuGUIElement* e = gui.GetElement(pszPanel, MENU_CONTROL_BUTTON, "HPBar")) e->SetScale(percent(r->nHP, r->nMaxHP), 100.0f);
      if (MenuGUIElement* e = gui.GetElement(pszPanel, MENU_CONTROL_BUTTON, "MPBar")) e->SetScale(percent(r->nMP, r->nMaxMP), 100.0f);
    }
    if (m_pRolePanels)
      if (MenuGUIElement* e = gui.GetElement(pszPanel, MENU_CONTROL_BUTTON, "Engery")) {
        // The layout files spell the gauge element this way.
        const double shown = m_pRolePanels[i].m_Gauge.m_nShown;
        // Turns 0..10000 into a frame number counted from 1: 0 gives frame 1, 5000 gives 7, and
        // only the full 10000 reaches 13.
        e->SetImageFrame(static_cast<int>(shown / 10000.0 * 12.0 + 1.0));
      }
  }
}

// Shows the field status value out of 100. No battle, no such status and a value of 0 or less all
// hide the ball.
void CCombatMenu::ShowEnergyBall() {
  if (!m_pMenuGUI) return;
  MenuGUIControl* pBall = m_pMenuGUI->FindControl("EnergyBall", MENU_CONTROL_STATIC);
  if (!pBall) return;
  const CombatFieldStatus* s = m_pCombat ? m_pCombat->GetFieldStatus(46) : nullptr;
  const int v = s ? s->nValue : 0;
  if (v <= 0) {
    pBall->SetVisible(false);
    return;
  }
  m_pMenuGUI->SetElementPair("EnergyBall", MENU_CONTROL_STATIC, "Count", v, 100);
  pBall->SetVisible(true);
}

// nPanel counts from 0, unlike m_NowRole; a number outside 0..5 is ignored.
void CCombatMenu::ShakeRolePanel(int nPanel, int nMode, int nLength, int nKind, int x, int y) {
  if (!m_pMenuGUI || nPanel < 0 || nPanel >= 6) return;
  if (MenuGUIControl* p = m_pMenuGUI->FindControl(kRolePanelNames[nPanel], MENU_CONTROL_BUTTON))
    p->SetShake(nMode, nLength, nKind, x, y);
}

void CCombatMenu::EnableRolePanel(int nPanel, int bEnable) {
  if (!m_pMenuGUI || nPanel < 0 || nPanel >= 6) return;
  if (MenuGUIControl* p = m_pMenuGUI->FindControl(kRolePanelNames[nPanel], MENU_CONTROL_BUTTON))
    p->SetEnabled(bEnable != 0);
}

// Sets the panel up for the current teams: every marker is hidden first, so slots left over from
// an earlier line-up disappear, then the occupied ones are shown and the formation names written.
void CCombatMenu::InitArrayPanel() {
  CCombatDialog& d = m_StatusDialog;
  for (int s = 1; s <= 9; ++s)
    for (int id : {kArrayPlayerFrame + s, kArrayPlayerFill + s})
      if (CGUIControl* c = d.GetControl(id)) c->SetVisible(false);
  for (int s = 1; s <= 15; ++s)
    for (int id : {kArrayEnemyFrame + s, kArrayEnemyFill + s})
      if (CGUIControl* c = d.GetControl(id)) c->SetVisible(false);
  // A position outside the side's slots is ignored, so that combatant gets no marker.
  auto mark = [&](int nSide, int nSlot) {
    int x = 0, y = 0;
    if (!GetArraySlotXY(nSide, nSlot, &x, &y)) return;
    const int frame = (nSide == 0 ? kArrayPlayerFrame : kArrayEnemyFrame) + nSlot;
    const int fill = (nSide == 0 ? kArrayPlayerFill : kArrayEnemyFill) + nSlot;
    ArrayMarkerMake(d, frame, x, y, kArrayFrameRect);
    ArrayMarkerMake(d, fill, x, y, nSide == 0 ? kArrayPlayerFillRect : kArrayEnemyFillRect);
    for (int id : {frame, fill})
      if (CGUIControl* c = d.GetControl(id)) c->SetVisible(true);
  };
  if (m_pPlayerTeam)
    for (int i = 0; i < m_pPlayerTeam->nCount && i < kFightTeamEntries; ++i) mark(0, m_pPlayerTeam->nPosition[i]);
  if (m_pEnemyTeam)
    for (int i = 0; i < m_pEnemyTeam->nCount && i < kFightTeamEntries; ++i) mark(1, m_pEnemyTeam->nPosition[i]);
  if (g_pFightAreaDataClass) {
    // The enemy's formation name is looked up at level 0, the party's at its own level. If no
    // record is found, the old text stays.
    if (m_pEnemyTeam)
      if (const ArrayRecordStruct* r = g_pFightAreaDataClass->GetArrayRecord(m_pEnemyTeam->nFormationID, 0))
        CombatGUI_SetStaticText(&d, kArrayEnemyName, r->szName);
    if (m_pPlayerTeam)
      if (const ArrayRecordStruct* r =
              g_pFightAreaDataClass->GetArrayRecord(m_pPlayerTeam->nFormationID, m_pPlayerTeam->nFormationLevel))
        CombatGUI_SetStaticText(&d, kArrayPlayerName, r->szName);
  }
  // Sorted again because marking may have added controls since CreateArrayPanel.
  d.SortControls();
}

// Redraws each combatant's HP as a fill that sinks towards the marker's bottom. Nothing is
// computed while the dialog is hidden.
void CCombatMenu::UpdateArrayPanel() {
  CCombatDialog& d = m_StatusDialog;
  if (!d.IsVisible()) return;
  auto fill = [&](int nSide, int nSlot, const RoleDataStruct* r) {
    int x = 0, y = 0;
    if (!r || !GetArraySlotXY(nSide, nSlot, &x, &y)) return;
    CGUIControl* pFrame = d.GetControl((nSide == 0 ? kArrayPlayerFrame : kArrayEnemyFrame) + nSlot);
    CGUIControl* pFill = d.GetControl((nSide == 0 ? kArrayPlayerFill : kArrayEnemyFill) + nSlot);
    // A maximum of 0 reads as no HP left (the ratio would not be a number).
    float ratio = r->nMaxHP != 0 ? static_cast<float>(r->nHP) / static_cast<float>(r->nMaxHP) : 0.0f;
    // Covers zero and negative HP alike. The marker is only hidden, so it returns if HP rises
    // again.
    if (!(ratio > 0.0f)) {
      if (pFrame) pFrame->SetVisible(false);
      if (pFill) pFill->SetVisible(false);
      return;
    }
    if (pFrame) pFrame->SetVisible(true);
    if (!pFill) return;
    pFill->SetVisible(true);
    // Very low HP is drawn as one fifth, since a smaller share could shrink to no visible pixels.
    if (ratio < 0.2f) ratio = 0.2f;
    // The texture is cut from the top by the missing share. At half HP, top is 9 + 106 = 115,
    // which leaves rows 115 to 124.
    const int top = static_cast<int>((1.0f - ratio) * 18.0f + 106.0f);
    RECT rc = nSide == 0 ? RECT{39, top, 56, 124} : RECT{22, top, 39, 124};
    CombatGUI_SetElementTextureRect(&d, pFill->GetID(), 0, 1, &rc);
    // The control must shrink along with the texture piece, or the cut picture would be stretched
    // over the full marker. Half HP gives a height of 9.
    const int w = kArrayMarkerW, h = static_cast<int>(18.0f * ratio);
    pFill->SetSize(w, h);
    // The added term keeps the bottom edge in place. For y = 50, full HP puts the top at 41 with
    // height 18; half HP gives 46 + 4.5, cut to 50, with height 9. Both end at 59.
    pFill->SetLocation(x - w / 2, static_cast<int>(static_cast<float>(y - h / 2) + (1.0f - ratio) * 9.0f));
  };
  if (m_pPlayerTeam)
    for (int i = 0; i < m_pPlayerTeam->nCount && i < kFightTeamEntries; ++i)
      fill(0, m_pPlayerTeam->nPosition[i], m_pPlayerTeam->Man[i].pRoleData);
  // nPosition and Man share the index i, so each combatant's HP lands on its own slot.
  if (m_pEnemyTeam)
    for (int i = 0; i < m_pEnemyTeam->nCount && i < kFightTeamEntries; ++i)
      fill(1, m_pEnemyTeam->nPosition[i], m_pEnemyTeam->Man[i].pRoleData);
}
