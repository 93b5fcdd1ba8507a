// The map toolbar and its companion panel.
#include "game/gui/windows/map_toolbar.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/window_services.h"
#include "platform/datalib/default_message.h"

namespace {

constexpr char kMapFolder[] = "UI\\Map\\";
constexpr int kPetChangeInterval = 1000;
constexpr int kPetChooseInterval = 800;
constexpr int kSlotPitch = 36;
constexpr int kToolTipStyle = 321;
constexpr int kHoverStyle = 341;
// The companions that may follow the party, by man id (the second where the first is absent).
constexpr int kPetManIds[5][2] = {{23, 24}, {21, 22}, {25, 26}, {27, 0}, {31, 0}};

// The target must have room for 260 bytes, the limit passed to the formatter.
void MapPicture(char* pszTarget, const char* pszName) {
  std::snprintf(pszTarget, 260, "%s%s", kMapFolder, pszName);
}

void DrawPicture(const char* pszName, int left, int top, int right, int bottom) {
  const RECT rc{left, top, right, bottom};
  GetMenuPanels().ShowImageFile(&rc, pszName, 255, 1.0f, 1.0f);
}

const char* DefaultMessage(int n) { return g_pDefaultMessage ? g_pDefaultMessage->GetString(n) : nullptr; }

// Without a mouse object this and the two helpers below answer false, so nothing is hit, pressed
// or released.
bool MouseIn(int x, int y, int w, int h) { return g_pGuiMouse && g_pGuiMouse->IsInArea(x, y, w, h); }
bool LeftPressed() { return g_pGuiMouse && g_pGuiMouse->IsLButtonDown(); }
bool LeftReleased() { return g_pGuiMouse && g_pGuiMouse->IsLButtonUp(); }

}  // namespace

MapToolBarWnd::MapToolBarWnd() : m_bTipsOn(g_bTipsOn ? 1 : 0) { Init(); }

int MapToolBarWnd::Init() {
  Layout();
  BuildPetList();
  char szPicture[260];
  MapPicture(szPicture, "TL_ToolTip");
  DrawPicture(szPicture, 0, 0, 24, 8);  // loads it into the picture cache
  m_nPetsPresent = CountPets();
  if (m_nPetsPresent) m_nPetVariant = GetMapToolBarField().GetSceneCompanion();
  return 1;
}

void MapToolBarWnd::Layout() {
  // A frozen toolbar keeps its buttons and their pictures, and only its position is worked out
  // again.
  if (!m_bFrozen) {
    int n = 0;
    if (g_bFormationOn == 1 && !m_bWorkshopMode) SetUpButton(n++, kFormation);
    if (m_nPetsPresent && !m_bWorkshopMode) SetUpButton(n++, kChangePet);
    if (!m_bWorkshopMode && !m_bMapHidden) SetUpButton(n++, kMap);
    if (!m_bWorkshopMode) SetUpButton(n++, kTips);
    if (m_bWorkshopButton) SetUpButton(n++, kWorkshop);
    // The close/open button must stay last: hit testing, drawing and the width all treat the last
    // slot as this one, and it is the one that remains when the toolbar is collapsed.
    SetUpButton(n++, kCloseOpen);
    m_nButtonCount = n;
  }
  const int nLast = m_nButtonCount - 1;
  // The last button has its own width and the others share one. The left edge then follows from
  // the screen's right edge, so adding a button grows the toolbar to the left.
  m_nWidth = kButtonSize * nLast + kCloseWidth;
  m_nX = GetScreenWidth() - m_nWidth;
  m_nY = GetScreenHeight() - kButtonSize;
  m_nHeight = kButtonSize;
  // The slots may now hold other kinds, so a remembered slot number would point at the wrong
  // button.
  m_nPressed = -1;
}

// Pictures are chosen from the state at this moment, so code that changes such a state has to call
// Layout for the new pictures to appear.
void MapToolBarWnd::SetUpButton(int i, int nKind) {
  Button& b = m_Buttons[i];
  b.nKind = nKind;
  const char* pszNormal = "";
  const char* pszPressed = "";
  switch (nKind) {
    case kFormation: pszNormal = "TL_Array001", pszPressed = "TL_Array002"; break;
    case kChangePet:
      pszNormal = m_nPetVariant ? "TL_ChgPet003" : "TL_ChgPet001";
      pszPressed = m_nPetVariant ? "TL_ChgPet004" : "TL_ChgPet002";
      break;
    case kMap:
      pszNormal = m_bMapOn ? "TL_MAP002" : "TL_MAP001";
      pszPressed = m_bMapOn ? "TL_MAP004" : "TL_MAP003";
      break;
    case kTips:
      pszNormal = m_bTipsOn ? "TL_Tip001" : "TL_Tip002";
      pszPressed = m_bTipsOn ? "TL_Tip003" : "TL_Tip004";
      break;
    case kWorkshop:
      pszNormal = m_bWorkshopMode ? "TL_Work002" : "TL_Work001";
      pszPressed = m_bWorkshopMode ? "TL_Work004" : "TL_Work003";
      break;
    case kCloseOpen:
      pszNormal = m_bExpanded ? "TL_Close001" : "TL_Open001";
      pszPressed = m_bExpanded ? "TL_Close002" : "TL_Open002";
      break;
    default: break;
  }
  // Clearing both names first keeps a kind without pictures from showing those of the slot's
  // previous button.
  b.szPicture[0] = b.szPressedPicture[0] = '\0';
  if (*pszNormal) MapPicture(b.szPicture, pszNormal);
  if (*pszPressed) MapPicture(b.szPressedPicture, pszPressed);
  TextIdsOf(nKind, b.nTextIds);
}

bool MapToolBarWnd::TextIdsOf(int nKind, int* pnIds) {
  int a = 0;
  switch (nKind) {
    case kFormation: a = 717; break;
    case kChangePet: a = 719; break;
    case kNone2: a = GetMapToolBarField().IsKind2Alternative() ? 715 : 713; break;
    case kMap: a = g_GameState.DisplaySwitch ? 723 : 725; break;
    case kNone4: a = m_bFrozen ? 727 : 729; break;
    case kWorkshop: a = 727; break;
    case kTips:
    case kCloseOpen: a = 731; break;
    default: return false;
  }
  // The ids come in consecutive pairs, so the map button gets 723 and 724 while the display switch
  // is on, else 725 and 726. An unknown kind returns earlier and leaves the array untouched.
  pnIds[0] = a;
  pnIds[1] = a + 1;
  return true;
}

// Updates the text ids alone, without the repositioning and the press reset that Layout would
// bring.
void MapToolBarWnd::RefreshTextIds(int nKind) {
  for (int i = 0; i < m_nButtonCount; ++i)
    if (m_Buttons[i].nKind == nKind) TextIdsOf(nKind, m_Buttons[i].nTextIds);
}

const char* MapToolBarWnd::ToolTipOf(int i) const {
  switch (m_Buttons[i].nKind) {
    case kFormation: return DefaultMessage(1027);
    case kChangePet: return DefaultMessage(m_nPetVariant ? 1021 : 1014);
    case kMap: return DefaultMessage(g_GameState.DisplaySwitch ? 1019 : 1008);
    case kTips: return DefaultMessage(1026);
    case kWorkshop: return DefaultMessage(m_bWorkshopMode ? 1025 : 1024);
    case kCloseOpen: return DefaultMessage(m_bExpanded ? 1022 : 1011);
    case kPetPanel: return DefaultMessage(1006);
    default: return DefaultMessage(i);
  }
}

int MapToolBarWnd::IsMouseOver() {
  // A collapsed toolbar is hit only from the close/open button on; the width reaching past the
  // screen edge does no harm.
  const int x = m_bExpanded ? m_nX : GetScreenWidth() - kCloseWidth;
  if (MouseIn(x, m_nY, m_nWidth, m_nHeight)) return 1;
  // Leaving the toolbar forgets both presses, so a button let go elsewhere and a later release
  // over the toolbar make no click.
  m_bPressed = m_bClosePressed = 0;
  return 0;
}

int MapToolBarWnd::HitButtons(int* pbClicked) {
  const int nLast = m_nButtonCount - 1;
  if (MouseIn(GetScreenWidth() - kCloseWidth, GetScreenHeight() - kButtonSize, kCloseWidth, kButtonSize)) {
    // A click takes two steps: a press over the button arms it, and a release over it in a later
    // or the same call completes it. A release without a remembered press does nothing.
    if (LeftPressed()) m_bClosePressed = 1;
    if (m_bClosePressed && LeftReleased()) {
      m_nPressed = nLast;
      *pbClicked = 1;
      m_bPressed = m_bClosePressed = 0;
      return 1;
    }
    // Reached while hovering or holding; the return value reports a hit, and only the flag behind
    // the pointer reports a click.
    m_pszToolTip = ToolTipOf(nLast);
    m_Buttons[nLast].bHover = 1;
    return 1;
  }
  if (m_bExpanded) {
    for (int i = nLast - 1; i >= 0; --i) {
      Button& b = m_Buttons[i];
      b.bHover = 0;
      if (!MouseIn(m_nX + kButtonSize * i, m_nY, kButtonSize, kButtonSize)) continue;
      m_pszToolTip = ToolTipOf(i);
      if (LeftPressed()) {
        m_bPressed = 1;
        m_nPressed = i;
      } else if (m_bPressed && LeftReleased()) {
        *pbClicked = 1;
        // The slot under the cursor at the release is the one clicked, even if the press began on
        // another slot.
        m_nPressed = i;
        m_bPressed = m_bClosePressed = 0;
      }
      b.bHover = 1;
      return 1;
    }
  }
  m_pszToolTip = nullptr;
  return 0;
}

int MapToolBarWnd::HitPetPanel(int* pbClicked) {
  if (!m_bPetPanelOpen) return 0;
  for (int i = 0; i < m_nPetCount; ++i) {
    PetSlot& s = m_Pets[i];
    // Each row's hit area is 32 high at a pitch of 36, which leaves 4 pixels between rows that hit
    // nothing. The third row starts 9 + 72 = 81 pixels below the panel's top.
    if (!MouseIn(m_nPanelX + 5, m_nPanelY + 9 + kSlotPitch * i, m_nPanelWidth - 12, 32)) {
      s.bHover = 0;
      continue;
    }
    if (LeftPressed()) {
      // The flag is set by a press, not by mere hovering, and stays set after the release so that
      // ChoosePet can find the row.
      s.bHover = 1;
      return 1;
    }
    if (s.bHover && LeftReleased()) {
      *pbClicked = 1;
      return 1;
    }
  }
  return 0;
}

void MapToolBarWnd::HitTest(int* pnResult, int* pbClicked) {
  *pnResult = 0;
  *pbClicked = 0;
  // The toolbar is tested first, and the companion panel only if no toolbar button was hit. Both
  // area tests also reset press or hover flags when the cursor is outside, so they are more than
  // queries.
  if (IsMouseOver() && HitButtons(pbClicked))
    *pnResult = 1;
  else if (IsOverPetPanel() && HitPetPanel(pbClicked))
    *pnResult = 2;
}

int MapToolBarWnd::MsgProc(UINT, WPARAM, LPARAM) {
  int nResult = 0, bClicked = 0;
  HitTest(&nResult, &bClicked);
  // Clicks on the companion panel carry result 2 and are not acted on here; ChoosePet handles that
  // choice.
  if (nResult != 1 || !bClicked || m_nPressed < 0) return 0;
  // The press is forgotten once it became a click; forgetting it after every hit would leave
  // no press for the release to complete, and no button could be clicked.
  const int nReturn = OnButtonClick(m_nPressed);
  m_nPressed = -1;
  m_bPressed = 0;
  return nReturn;
}

// The result is 1 in just one case, a click that leaves workshop mode; every other click gives 0.
int MapToolBarWnd::OnButtonClick(int i) {
  MapToolBarField& field = GetMapToolBarField();
  switch (m_Buttons[i].nKind) {
    case kChangePet:
      // The first click is always allowed, then one per second.
      if (!m_bPetChanged || !IsTimeInInterval(m_dwPetChangeTime, kPetChangeInterval)) {
        m_bPetChanged = true;
        m_dwPetChangeTime = GetNowTime();
        field.ChangePet();
      }
      return 0;
    case kMap:
      ToggleMap();
      return 0;
    case kTips:
      m_bTipsOn = !m_bTipsOn;
      // The global switch is kept equal to the button's state because BubbleManager::Render reads
      // it to decide whether notices are shown.
      g_bTipsOn = static_cast<int>(m_bTipsOn);
      Layout();
      return 0;
    case kWorkshop:
      if (m_bWorkshopMode) {
        m_bWorkshopMode = 0;
        Layout();
        return 1;
      }
      // Only entering calls the field. Leaving is reported to the caller through the returned 1
      // instead.
      field.EnterWorkingHouse(0);
      m_bWorkshopMode = 1;
      Layout();
      return 0;
    case kCloseOpen:
      m_bExpanded = !m_bExpanded;
      Layout();
      return 0;
    case kPetPanel:
      // With a single companion there is nothing to choose, so the panel stays as it is. The list
      // is rebuilt at each opening to take in changes of the party.
      if (CountPets() > 1) {
        m_bPetPanelOpen = !m_bPetPanelOpen;
        if (m_bPetPanelOpen) BuildPetList();
      }
      Layout();
      return 0;
    default:
      return 0;
  }
}

void MapToolBarWnd::DrawButton(int i, int nX, bool bOverToolbar, bool bPressed) {
  Button& b = m_Buttons[i];
  if (bPressed) {
    DrawPicture(b.szPressedPicture, nX, m_nY, nX + 32, m_nY + 4 + kButtonSize);
    return;
  }
  int nShift = 0;
  if (bOverToolbar && b.bHover) {
    // A hovered button bobs in a cycle of 16 frames: for counts 0 to 7 it is drawn one pixel up
    // and left, for 8 to 15 in its place. The speed therefore depends on the frame rate.
    if (b.nHoverCounter <= 7) nShift = 1;
    b.nHoverCounter = (b.nHoverCounter + 1) % 16;
  } else {
    // Hit testing may not run after the cursor has left, so the hover flag is dropped here, and
    // the next hover starts its cycle from zero.
    b.bHover = 0;
    b.nHoverCounter = 0;
  }
  DrawPicture(b.szPicture, nX - nShift, m_nY - nShift, nX + 32 - nShift, m_nY + 4 + kButtonSize - nShift);
}

void MapToolBarWnd::Draw() {
  MapToolBarField& field = GetMapToolBarField();
  // The party is polled each frame only until a first companion is found; from then on only a
  // change of the scene companion causes a new layout.
  if (!m_nPetsPresent) {
    m_nPetsPresent = CountPets();
    if (m_nPetsPresent) Layout();
  } else if (field.GetSceneCompanion() != m_nPetVariant) {
    m_nPetVariant = field.GetSceneCompanion();
    Layout();
  }
  // Before its layout the toolbar has no buttons (not even the close/open one) to draw.
  if (m_nButtonCount <= 0) return;
  // Asked before drawing because it also drops remembered presses once the cursor is outside,
  // which decides the pictures below.
  const bool bOver = IsMouseOver() != 0;
  const int nLast = m_nButtonCount - 1;
  if (m_bExpanded)
    for (int i = 0; i < nLast; ++i)
      DrawButton(i, m_nX + kButtonSize * i, bOver, m_nPressed == i && m_bPressed);
  // This position works out as the screen width less the close button's width, expanded or
  // collapsed, and so agrees with the area HitButtons tests.
  DrawButton(nLast, m_nX + kButtonSize * nLast, bOver, m_bClosePressed != 0);
  if (bOver && m_pszToolTip) DrawToolTip();
}

void MapToolBarWnd::DrawToolTip() {
  // Eight pixels are allowed for each byte, so a double-byte character gets 16.
  const int nWidth = 8 * static_cast<int>(std::strlen(m_pszToolTip));
  const int nCursorX = g_pGuiMouse ? g_pGuiMouse->GetX() : 0;
  int nLeft = nCursorX - nWidth / 2;
  const int nOverhang = nLeft + nWidth - GetScreenWidth();
  // Box and text shift together, which keeps the text position at the box's middle. On a screen
  // 1024 wide, 20 bytes with the cursor at 1000 give a box from 920 to 1080; the overhang of 56
  // moves its left edge to 864 and the text to 944.
  if (nOverhang > 0) nLeft -= nOverhang;
  char szPicture[260];
  MapPicture(szPicture, "TL_ToolTip");
  DrawPicture(szPicture, nLeft, m_nY - 32, nLeft + nWidth, m_nY - 8);
  ShowWindowText(nOverhang > 0 ? nCursorX - nOverhang : nCursorX, m_nY - 28, kToolTipStyle, m_pszToolTip);
}

int MapToolBarWnd::IsOverPetPanel() {
  if (MouseIn(m_nPanelX, m_nPanelY, m_nPanelWidth, m_nPanelHeight)) return m_bPetPanelOpen ? 1 : 0;
  // Hover flags are dropped outside the panel, so a press on a row followed by a release elsewhere
  // chooses nothing.
  for (PetSlot& s : m_Pets) s.bHover = 0;
  return 0;
}

int MapToolBarWnd::CountPets() { return GetMapToolBarField().CountPartyPets(); }

void MapToolBarWnd::BuildPetList() {
  MapToolBarField& field = GetMapToolBarField();
  // Cleared slots matter because a kind outside 1 to 5 gets no picture names below and would
  // otherwise keep old ones.
  for (PetSlot& s : m_Pets) s = PetSlot{};
  m_nPetCount = 0;
  const int nFollowing = field.GetFollowingPetManId();
  // Each pair gives at most one row, and its first id wins: 24 is listed only if 23 is not in the
  // party. Zero marks a missing alternative and is skipped.
  for (const auto& ids : kPetManIds) {
    int nManId = 0;
    for (int id : ids)
      if (id && field.IsInParty(id)) {
        nManId = id;
        break;
      }
    if (!nManId) continue;
    PetSlot& s = m_Pets[m_nPetCount++];
    s.nManId = nManId;
    s.nKind = field.GetBasePetIndex(nManId);
    CopyBig5Text(s.szName, sizeof s.szName, field.GetManName(nManId));
    if (s.nKind >= 1 && s.nKind <= 5) {
      // Kind 3 gives UI\Map\PL_3_01_01 here and the name ending in 02 for the highlighted picture.
      std::snprintf(s.szPicture, sizeof s.szPicture, "%sPL_%d_01_01", kMapFolder, s.nKind);
      std::snprintf(s.szHighlighted, sizeof s.szHighlighted, "%sPL_%d_01_02", kMapFolder, s.nKind);
    }
    s.bSelected = nManId == nFollowing;
  }
  // The panel grows upwards, with its bottom always 64 pixels above the screen's. Three rows make
  // it 36 * 3 + 12 = 120 high, so on a screen 768 high it starts at 584.
  m_nPanelHeight = kSlotPitch * m_nPetCount + 12;
  m_nPanelWidth = 128;
  m_nPanelX = GetScreenWidth() - 128 - 6;
  m_nPanelY = GetScreenHeight() - m_nPanelHeight - 64;
}

void MapToolBarWnd::RenderPetPanel() {
  if (!m_bPetPanelOpen) return;
  char szPicture[260];
  const int x = m_nPanelX, y = m_nPanelY, w = m_nPanelWidth;
  MapPicture(szPicture, "PL_Top");
  DrawPicture(szPicture, x, y, x + w, y + 8);
  for (int i = 0; i < m_nPetCount; ++i) {
    const PetSlot& s = m_Pets[i];
    const int sy = y + 6 + kSlotPitch * i;
    // A lit row uses the other background, text style and icon, and its icon sits one pixel
    // further right and down.
    const bool bLit = s.bHover || s.bSelected;
    MapPicture(szPicture, bLit ? "PL_BackDn" : "PL_Back");
    // Rows are drawn 64 high but lie 36 apart, so they overlap, and going from top to bottom puts
    // each row over the lower part of the one before.
    DrawPicture(szPicture, x, sy, x + w, sy + 64);
    if (bLit)
      DrawPicture(s.szHighlighted, x + 7, sy + 3, x + 7 + 32, sy + 3 + 32);
    else
      DrawPicture(s.szPicture, x + 6, sy + 2, x + 6 + 32, sy + 2 + 32);
    ShowWindowText(x + 44, sy + 10, bLit ? kHoverStyle : kToolTipStyle, s.szName);
  }
  MapPicture(szPicture, "PL_Bottom");
  DrawPicture(szPicture, x, y + m_nPanelHeight - 8, x + w, y + m_nPanelHeight);
}

int MapToolBarWnd::ChoosePet() {
  PetSlot* pSlot = nullptr;
  // The row comes from the flag HitPetPanel left set, so this has to run before the cursor leaves
  // the panel and clears it.
  for (int i = 0; i < m_nPetCount && !pSlot; ++i)
    if (m_Pets[i].bHover) pSlot = &m_Pets[i];
  if (!pSlot) return 0;
  MapToolBarField& field = GetMapToolBarField();
  const bool bAllowed = !m_bPetChosen || !IsTimeInInterval(m_dwPetChooseTime, kPetChooseInterval);
  // A choice is refused within 800 ms of the last accepted one or while the pet state is anything
  // but -1. The flag is cleared on this path too, so the refused choice is not tried again by the
  // next call.
  if (!bAllowed || field.GetPetState() != -1) {
    pSlot->bHover = 0;
    return 0;
  }
  m_bPetChosen = true;
  m_dwPetChooseTime = GetNowTime();
  field.ChoosePet(pSlot->nKind);
  pSlot->bHover = 0;
  // All slots are cleared before one is marked, which keeps a single row selected.
  for (PetSlot& s : m_Pets) s.bSelected = 0;
  pSlot->bSelected = 1;
  return 1;
}

void MapToolBarWnd::SetMode(int nMode) {
  if (nMode == m_nMode) return;
  m_nMode = nMode;
  Layout();
}

void MapToolBarWnd::SetWorkshopButton(int bShown) {
  // The argument is reduced to 0 or 1 before comparing, so any non-zero value counts as the same
  // state and causes no needless rebuild.
  if (static_cast<DWORD>(bShown != 0) == m_bWorkshopButton) return;
  m_bWorkshopButton = bShown != 0;
  // Init goes further than Layout here: it also rebuilds the companion list and counts the
  // companions again.
  Init();
}

void MapToolBarWnd::SetMapButton(int bShown) {
  // The member stores the opposite of the argument, hidden instead of shown.
  const DWORD bHidden = bShown ? 0 : 1;
  if (bHidden == m_bMapHidden) return;
  m_bMapHidden = bHidden;
  Layout();
}

void MapToolBarWnd::SetWorkshopMode(int bOn) {
  if (static_cast<DWORD>(bOn != 0) == m_bWorkshopMode) return;
  m_bWorkshopMode = bOn != 0;
  Layout();
}

void MapToolBarWnd::RefreshPetVariant() {
  const int nVariant = GetMapToolBarField().GetSceneCompanion();
  if (nVariant == m_nPetVariant) return;
  m_nPetVariant = nVariant;
  Layout();
}

void MapToolBarWnd::ToggleMap() {
  // The display switch selects the tool tip and text ids and the member below selects the
  // pictures. Both must be flipped before Layout, which reads them.
  g_GameState.DisplaySwitch = g_GameState.DisplaySwitch ? 0 : 1;
  m_bMapOn = !m_bMapOn;
  Layout();
}

void MapToolBarWnd::BeginDrag(int* pbFlag) {
  if (m_bDragging || !m_pInput || !m_pInput->bLeftPressed) return;
  *pbFlag = 1;
  m_bDragging = 1;
  // The toolbar stays the modal window until EndDrag gives this up, so each started drag has to be
  // ended.
  if (g_pWndManager) g_pWndManager->SetModalWindow(this);
  // The distance from the toolbar's corner to the cursor is kept so that the toolbar does not
  // jump: grabbed at 820 with its left edge at 800, it sits at 680 once the cursor reaches 700.
  if (g_pGuiMouse) m_nDragX = g_pGuiMouse->GetX() - m_nX, m_nDragY = g_pGuiMouse->GetY() - m_nY;
}

void MapToolBarWnd::Drag() {
  if (!m_bDragging || !g_pGuiMouse) return;
  // The dragged position lasts only until the next Layout, which puts the toolbar back at the
  // lower right corner.
  m_nX = g_pGuiMouse->GetX() - m_nDragX;
  m_nY = g_pGuiMouse->GetY() - m_nDragY;
}

void MapToolBarWnd::EndDrag() {
  // Without this test a stray call would take the modal state away from whichever window holds it.
  if (!m_bDragging) return;
  if (g_pWndManager) g_pWndManager->SetModalWindow(nullptr);
  m_bDragging = 0;
}
