// The collection book's life, opening and closing, frame, input routing, tab row, completion
// percentage and story page.
#include "game/collection/menu_collection.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/sound/qk_sound.h"
#include "game/collection/collection_menu_helpers.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/datalib/default_data_class.h"

using namespace collection_menu;

MenuCollection* g_pMenuCollection = nullptr;

namespace {

constexpr const char* kCollectionMenuSource = ".\\Src\\8RMenuCollection.cpp";
constexpr float kCollectionUpdateStep = 30.0f;
constexpr int kCollectionCursorShape = 17;
constexpr int kTextUnknown = 462;
constexpr int kTextCaptionFirst = 368;
constexpr int kTextCaptionSecond = 639;

constexpr const char* kCollectionTabs[kCollectionPageCount] = {"Type_Bink",      "Type_Picture", "Type_Doll",
                                                               "Type_SoulStone", "Type_Enemy",   "Type_Story"};
// The page dialogs by page; the first four names match without regard to case, the last two
// only exactly (the layout files are read this way).
constexpr const char* kCollectionPages[kCollectionPageCount] = {"BinkCollection",      "PictureCollection",
                                                                "DollCollection",      "SoulStoneCollection",
                                                                "EnemyCollection",     "StoryCollection"};
constexpr bool kCollectionPageExactName[kCollectionPageCount] = {false, false, false, false, true, true};

constexpr char kFullWidthColon[] = "\xA1\x47";    // "："
constexpr char kFullWidthPercent[] = "\xA2\x48";  // "％"

// Needs a non-null dialog, which both calls in Process test for. The step is a constant rather
// than measured time, so the dialog advances by the same amount on each drawn frame. Render comes
// last, after the 3D view and a page's view ports.
void DrawCollectionDialog(MenuGUI* pDialog, MenuKestrel3D* pMenu3D, bool bPage) {
  pDialog->Update(kCollectionUpdateStep);
  if (pMenu3D) pMenu3D->RenderView(pDialog->GetMenuScene(), pDialog->GetMenuViewport(), 0, 1);
  if (bPage) pDialog->RenderViewPorts();
  pDialog->Render();
}

void SetCollectionCursorShape() {
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kCollectionCursorShape);
}

// Copies up to n bytes of a text (stopping at its end) to the end of a buffer.
void AppendTextBytes(char* pszOut, std::size_t nSize, const char* pszText, std::size_t nFirst, std::size_t nCount) {
  const std::size_t nLength = std::strlen(pszText);
  std::size_t nAt = std::strlen(pszOut);
  for (std::size_t b = nFirst; b < nFirst + nCount && b < nLength && nAt + 1 < nSize; ++b) pszOut[nAt++] = pszText[b];
  pszOut[nAt] = '\0';
}

}  // namespace

int CollectionCompletePercent(int nCollected, int nEntries) {
  // A page without entries reads 0 rather than dividing by zero.
  if (nEntries <= 0) return 0;
  // The cast drops the fraction instead of rounding: 1 of 3 reads 33, and 199 of 200 reads 99. So
  // 100 is not shown while an entry is still uncollected.
  return static_cast<int>(static_cast<double>(nCollected) / static_cast<double>(nEntries) * 100.0);
}

MenuCollection::MenuCollection(MenuKestrel3D* pMenu3D) : m_pMenu3D(pMenu3D) { Init(); }

// Loads the list at once but hands the layout over as a build object. No dialog is taken and no
// page shown here; LayoutRead does both when it receives the root dialog.
MenuCollection::MenuCollection(MenuKestrel3D* pMenu3D, BuildLater) : m_pMenu3D(pMenu3D) {
  LoadManList();
  ReadLayoutLater(new (std::nothrow) DialogLayoutBuild(pMenu3D, kLayoutCollectionMenu, kCollectionMenuSource, __LINE__),
                  kCollectionMenuSource, __LINE__);
}

MenuCollection::~MenuCollection() {
  ReleaseMenuXML();
  ReleaseManList();
}

// The layout must be read before ShowPage, which finds its page through the pointers that
// TakeLayout fills.
void MenuCollection::Init() {
  LoadManList();
  LoadMenuXML(m_pMenu3D);
  ShowPage(m_nCurrentPage);
}

// Null both for a number out of range and for a page the layout did not contain, so callers test
// the result before using it.
MenuGUI* MenuCollection::GetPageDialog(int nPage) const {
  return nPage >= 0 && nPage < kCollectionPageCount ? m_pPageDialogs[nPage] : nullptr;
}

void MenuCollection::LayoutRead(MenuGUI* pRootDialog) {
  TakeLayout(pRootDialog);
  ShowPage(m_nCurrentPage);  // as Init does after its read
}

void MenuCollection::LoadMenuXML(MenuKestrel3D* pMenu3D) {
  m_pMenu3D = pMenu3D;
  TakeLayout(ReadDialogLayout(pMenu3D, kLayoutCollectionMenu, kCollectionMenuSource, __LINE__));
}

// Overwrites the root pointer without deleting the old chain, so release a layout that is still
// held with ReleaseMenuXML first. A null root is accepted and leaves every page pointer null.
void MenuCollection::TakeLayout(MenuGUI* pRootDialog) {
  m_pRootDialog = pRootDialog;
  for (MenuGUI*& p : m_pPageDialogs) p = nullptr;
  // The root dialog is the head of a linked chain, and the pages are found among its members by
  // name. If two dialogs match one page, the later one is kept.
  for (MenuGUI* pDialog = m_pRootDialog; pDialog; pDialog = pDialog->GetNextDialog()) {
    for (int nPage = 0; nPage < kCollectionPageCount; ++nPage) {
      const bool bMatch = kCollectionPageExactName[nPage] ? std::strcmp(pDialog->GetName(), kCollectionPages[nPage]) == 0
                                                         : strcasecmp(pDialog->GetName(), kCollectionPages[nPage]) == 0;
      if (bMatch) m_pPageDialogs[nPage] = pDialog;
    }
  }
  if (m_pRootDialog) {
    // The callbacks get this object as their user data and cast it back, so it must stay alive as
    // long as the dialogs. The destructor keeps to that by releasing the layout itself.
    if (MenuGUIControl* p = m_pRootDialog->FindControl("CLOSE", MENU_CONTROL_BUTTON)) p->SetCallback(OnCloseButton, this);
    for (int t = 0; t < kCollectionPageCount; ++t)
      if (MenuGUIControl* p = TabButton(t)) p->SetCallback(OnTypeButton, this);
  }
  SetBinkCallbacks();
  SetPictureCallbacks();
  SetWeaponCallbacks();
  SetSoulStoneCallbacks();
  SetEnemyCallbacks();
  if (MenuGUI* pStory = m_pPageDialogs[COLLECTION_PAGE_STORY])
    if (MenuGUIControl* p = pStory->FindControl("List", MENU_CONTROL_LISTBOX)) p->SetCallback(OnStoryList, this);
}

void MenuCollection::ReleaseMenuXML() {
  DropLaterLayout();
  for (MenuGUI* p = m_pRootDialog; p;) {
    // The next pointer has to be read before the dialog is deleted, since it is stored inside that
    // dialog.
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  m_pRootDialog = nullptr;
  // The page pointers only borrow dialogs from the chain just deleted, so they are cleared and not
  // deleted a second time.
  for (MenuGUI*& p : m_pPageDialogs) p = nullptr;
}

MenuGUIControl* MenuCollection::TabButton(int nTab) const {
  return m_pRootDialog && nTab >= 0 && nTab < kCollectionPageCount
             ? m_pRootDialog->FindControl(kCollectionTabs[nTab], MENU_CONTROL_BUTTON)
             : nullptr;
}

// Locks one tab and unlocks the others, so the locked button marks the page on view. A number that
// matches no tab unlocks them all.
void MenuCollection::LockTab(int nPage) {
  for (int t = 0; t < kCollectionPageCount; ++t)
    if (MenuGUIControl* p = TabButton(t)) p->SetLock(t == nPage);
}

// Pair each call with CloseCollectionMenu. A second opening without a close would save the
// collection mode itself as the mode to return to.
void MenuCollection::OpenCollectionMenu() {
  FinishLayout();
  m_nSavedGameMode = g_GameState.GameMode;
  g_GameState.GameMode = GAME_MODE_COLLECTION;
  if (g_pDxJoyProcess) {
    g_pDxJoyProcess->SetRepeatDelay(250, 1);
    g_pDxJoyProcess->SetButtonMapping(2, 1);
  }
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(GetScreenWidth() / 2, GetScreenHeight() / 2);
  LockTab(m_nCurrentPage);
  // The page is shown again on every opening so that its contents are rebuilt; the story list, for
  // example, then names chapters collected since the last visit.
  ShowPage(m_nCurrentPage);
  SetCompletePercent(m_nCurrentPage);
  SetCollectionCursorShape();

  // Two characters of one text and the third of another, then a full-width colon.
  char szCaption[40] = {};
  // Positions are in bytes and a character takes two: bytes 0 to 3 are the first two characters,
  // bytes 4 and 5 the third. With the colon the caption is at most 4 + 2 + 2 = 8 bytes long.
  AppendTextBytes(szCaption, sizeof szCaption, BookText(kTextCaptionFirst), 0, 4);
  AppendTextBytes(szCaption, sizeof szCaption, BookText(kTextCaptionSecond), 4, 2);
  AppendTextBytes(szCaption, sizeof szCaption, kFullWidthColon, 0, 2);
  if (m_pRootDialog) {
    m_pRootDialog->SetVisible(true);
    if (MenuGUIElement* p = BookElement(m_pRootDialog, "CompletePercent", MENU_CONTROL_STATIC, "Title"))
      p->SetText(szCaption);
    if (MenuGUIElement* p = BookElement(m_pRootDialog, "CompletePercent", MENU_CONTROL_STATIC, "Percent"))
      p->SetText(kFullWidthPercent);
  }
  for (MenuGUI* pDialog = m_pRootDialog; pDialog; pDialog = pDialog->GetNextDialog())
    for (int i = 0; i < pDialog->GetControlCount(); ++i)
      if (MenuGUIControl* p = pDialog->GetControl(i)) p->RefreshTextColors();
}

// Puts back the mode saved on opening and leaves the dialogs and m_nCurrentPage alone, so the next
// opening returns to the same page. If the saved mode was 0, the start menu is opened through its
// link when one is set.
void MenuCollection::CloseCollectionMenu() {
  g_GameState.GameMode = m_nSavedGameMode;
  if (m_nSavedGameMode == 0 && g_GameLinks.pfnOpenStartMenu) g_GameLinks.pfnOpenStartMenu();
}

void MenuCollection::Process() {
  FinishLayout();
  PlayMusicTrack(g_pDefaultData ? g_pDefaultData->GetDefaultData(0) : 0, -1, 1);
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
  SetCollectionCursorShape();
  if (m_pRootDialog) {
    DrawCollectionDialog(m_pRootDialog, m_pMenu3D, false);
    SetCollectionCursorShape();
  }
  // The page is drawn after the root dialog and so lies over it. Only the current page is drawn,
  // which is why ShowPage need not hide the others.
  if (MenuGUI* pPage = GetPageDialog(m_nCurrentPage)) DrawCollectionDialog(pPage, m_pMenu3D, true);
  ShowGameFrame();
}

void MenuCollection::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  FinishLayout();
  if (m_pRootDialog) m_pRootDialog->MsgProc(hWnd, uMsg, wParam, lParam);
  // The casts to short keep the sign of the coordinates. An x of -5 arrives as 0xFFFB and would
  // otherwise be read as 65531.
  if (uMsg == WM_MOUSEMOVE && (m_nCurrentPage == COLLECTION_PAGE_BINK || m_nCurrentPage == COLLECTION_PAGE_PICTURE))
    HoverPreview(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
  // The page is looked up only after the root dialog has handled the message, so a page change
  // made there decides which page receives it.
  if (MenuGUI* pPage = GetPageDialog(m_nCurrentPage)) pPage->MsgProc(hWnd, uMsg, wParam, lParam);
}

// The reverse of ShowPage's keyboard handover: the root dialog takes key input again and the page
// gives it up. The highlight is set to the current page so that Left and Right start from the tab
// on view.
void MenuCollection::BackToTabRow() {
  if (m_pRootDialog) m_pRootDialog->EnableKeyboardInput(true);
  m_nHighlight = m_nCurrentPage;
  if (MenuGUIControl* p = TabButton(m_nCurrentPage)) m_pRootDialog->SetFocusWithCursorTo(p);
  if (MenuGUI* pPage = GetPageDialog(m_nCurrentPage)) pPage->EnableKeyboardInput(false);
}

void MenuCollection::OnCloseButton(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (!pUserData) return;
  if (uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP || IsKey(uMsg, wParam, VK_RETURN) ||
      IsKey(uMsg, wParam, VK_ESCAPE) || IsKey(uMsg, wParam, VK_SPACE))
    static_cast<MenuCollection*>(pUserData)->CloseCollectionMenu();
}

void MenuCollection::OnTypeButton(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuCollection*>(pUserData)->HandleTypeButton(uMsg, wParam);
}

// Two numbers work together here: m_nHighlight is the tab pointed at or reached by arrow key, and
// m_nCurrentPage is the page on view. Moving changes only the highlight; Enter, Space, Down or a
// left click copies it to the current page.
void MenuCollection::HandleTypeButton(UINT uMsg, WPARAM wParam) {
  if (!m_pRootDialog) return;
  if (uMsg == WM_MOUSEMOVE) {
    if (!g_pGuiMouse) return;
    POINT at;
    m_pRootDialog->GetLocation(at);
    MenuGUIControl* pUnder =
        m_pRootDialog->GetControlAt(g_pGuiMouse->GetX() - at.x, g_pGuiMouse->GetY() - at.y, MENU_CONTROL_ANY);
    // With no control under the pointer, or one that is not a tab, the loop changes nothing and
    // the last highlight stays.
    for (int t = 0; pUnder && t < kCollectionPageCount; ++t)
      if (strcasecmp(pUnder->GetName(), kCollectionTabs[t]) == 0) m_nHighlight = t;
    return;
  }
  if (IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE) || IsKey(uMsg, wParam, VK_DOWN)) {
    m_nCurrentPage = m_nHighlight >= 0 && m_nHighlight < kCollectionPageCount ? m_nHighlight : 0;
    SetCompletePercent(m_nCurrentPage);
    ShowPage(m_nCurrentPage);
    m_nHighlight = 1;
  } else if (IsKey(uMsg, wParam, VK_ESCAPE) || uMsg == WM_RBUTTONUP) {
    CloseCollectionMenu();
  } else if (IsKey(uMsg, wParam, VK_LEFT) || IsKey(uMsg, wParam, VK_RIGHT)) {
    // Left is a step of count - 1 forward, which keeps the sum from going negative. With six
    // pages, Left from 0 gives (0 + 6 + 5) % 6 = 5, and Right from 5 gives (5 + 6 + 1) % 6 = 0.
    const int nStep = wParam == VK_LEFT ? kCollectionPageCount - 1 : 1;
    m_nHighlight = ((m_nHighlight % kCollectionPageCount + kCollectionPageCount) + nStep) % kCollectionPageCount;
    if (MenuGUIControl* p = TabButton(m_nHighlight)) m_pRootDialog->SetFocusWithCursorTo(p);
  } else if (uMsg == WM_LBUTTONUP) {
    // The click's own position is not examined: it takes the tab noted by the last mouse move. A
    // highlight out of range falls back to page 0.
    m_nCurrentPage = m_nHighlight >= 0 && m_nHighlight < kCollectionPageCount ? m_nHighlight : 0;
    LockTab(m_nCurrentPage);
    SetCompletePercent(m_nCurrentPage);
    ShowPage(m_nCurrentPage);
  }
}

// Does not set m_nCurrentPage. Callers set it first, because drawing and message routing go by
// that field and not by the number passed here.
void MenuCollection::ShowPage(int nPage) {
  LockTab(nPage);
  if (m_pRootDialog) m_pRootDialog->EnableKeyboardInput(false);
  MenuGUI* pPage = GetPageDialog(nPage);
  // By now the tab is locked and the root dialog's key input is off, even when the page has no
  // dialog.
  if (!pPage) return;
  pPage->SetVisible(true);
  switch (nPage) {
    case COLLECTION_PAGE_BINK:
    case COLLECTION_PAGE_PICTURE:
      pPage->EnableKeyboardInput(true);
      pPage->SetFocus(nPage == COLLECTION_PAGE_BINK ? "Bink_1_1" : "Picture_1_1", MENU_CONTROL_BUTTON);
      pPage->ShowAll();
      SetPreviewPage(nPage);
      m_nGridCursor = 0;
      break;
    case COLLECTION_PAGE_WEAPON:
    case COLLECTION_PAGE_SOULSTONE:
      // The filter returns to 1 on each showing, so a choice made on an earlier visit to the page
      // is not kept.
      m_nCurrentFilter = 1;
      pPage->ShowAll();
      SetItemList(1);
      ShowItemData(0);
      pPage->EnableKeyboardInput(true);
      pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
      break;
    case COLLECTION_PAGE_ENEMY:
      pPage->ShowAll();
      m_nCurrentFilter = 1;
      SetEnemyList(0);
      ShowEnemyData(0);
      pPage->EnableKeyboardInput(true);
      pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
      break;
    // Only the story page gets here: the other pages have their own cases, and a number out of
    // range already returned for want of a dialog.
    default:
      pPage->ShowAll();
      SetStoryList();
      pPage->EnableKeyboardInput(true);
      pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
      break;
  }
}

// Writes the rounded-down share of the page's entries into the root dialog; 45 of 60 shows 75.
// Without a root dialog or collection data, or for an unknown page, the number already shown
// stays.
void MenuCollection::SetCompletePercent(int nPage) {
  if (!m_pRootDialog || !g_pCollectionClass) return;
  const CollectionClass& c = *g_pCollectionClass;
  int nCollected = 0, nEntries = 0;
  switch (nPage) {
    case COLLECTION_PAGE_BINK:
      nCollected = c.GetBinkCollectedCount(-1), nEntries = c.GetBinkCount(-1);
      break;
    case COLLECTION_PAGE_PICTURE:
      nCollected = c.GetPictureCollectedCount(-1), nEntries = c.GetPictureCount(-1);
      break;
    case COLLECTION_PAGE_WEAPON:
      nCollected = c.GetWeaponCollectedCount(-1), nEntries = c.GetWeaponCount(-1);
      break;
    case COLLECTION_PAGE_SOULSTONE:
      nCollected = c.GetSoulStoneCollectedCount(-1), nEntries = c.GetSoulStoneCount(-1);
      break;
    case COLLECTION_PAGE_ENEMY:
      nCollected = c.GetEnemyCollectedCount(-1), nEntries = c.GetEnemyCount(-1);
      break;
    case COLLECTION_PAGE_STORY:
      nCollected = c.GetStoryCollectedCount(-1), nEntries = c.GetStoryCount(-1);
      break;
    default:
      return;
  }
  m_pRootDialog->SetElementNumber("CompletePercent", MENU_CONTROL_STATIC, "Complete",
                                  CollectionCompletePercent(nCollected, nEntries));
}

// Rebuilds the list from nothing by copying the row template once per chapter, so pointers to
// earlier rows must not be kept across a call.
void MenuCollection::SetStoryList() {
  for (std::int32_t& n : m_nRowIds) n = 0;
  MenuGUI* pPage = GetPageDialog(COLLECTION_PAGE_STORY);
  auto* pList = static_cast<MenuGUIListBox*>(pPage ? pPage->FindControl("List", MENU_CONTROL_LISTBOX) : nullptr);
  if (!pList) return;
  pList->RemoveAllItems();
  m_nRowCount = 0;
  MenuGUIControl* pTemplate = pList->GetRowControl();
  // The template serves only as a pattern and is hidden. Its copies are therefore made visible one
  // by one below.
  if (pTemplate) pTemplate->SetVisible(false);
  const int nCount = g_pCollectionClass ? g_pCollectionClass->GetStoryCount(-1) : 0;
  for (int i = 0; i < nCount; ++i) {
    const CollectionStoryEntry* pEntry = g_pCollectionClass->GetStoryData(i);
    MenuGUIControl* pRow = pTemplate ? CloneBookRow(pTemplate) : nullptr;
    if (!pEntry || !pRow) continue;
    char szName[128];
    char szTitle[sizeof pEntry->szTitle + 1] = {};
    std::memcpy(szTitle, pEntry->szTitle, sizeof pEntry->szTitle);  // a full field has no NUL
    if (pEntry->nCollected) {
      // The number is the chapter's place in the data, padded to three columns, so i = 4 gives "
      // 5." before the title. Uncollected chapters use the same number, and the others do not
      // shift as more are found.
      std::snprintf(szName, sizeof szName, "%3d%c%s", i + 1, '.', szTitle);
    } else {
      const char* pszUnknown = BookText(kTextUnknown);
      std::snprintf(szName, sizeof szName, "%3d%c%s%s%s", i + 1, '.', pszUnknown, pszUnknown, pszUnknown);
    }
    if (MenuGUIElement* pName = pRow->GetElement("Name")) {
      pName->SetText(szName);
      pName->SetVisible(1);
    }
    pRow->SetVisible(true);
    pRow->SetEnabled(true);
    // The list box owns a row only once AddItem succeeds, so a refused row has to be deleted here.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// Escape here only steps back to the tab row, where another Escape closes the book. A right click
// closes it directly.
void MenuCollection::OnStoryList(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (!pUserData) return;
  auto* self = static_cast<MenuCollection*>(pUserData);
  MenuGUI* pPage = self->GetPageDialog(COLLECTION_PAGE_STORY);
  if (uMsg == WM_KEYDOWN && (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN)) {
    if (pPage) pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
  } else if (IsKey(uMsg, wParam, VK_ESCAPE)) {
    self->BackToTabRow();
  } else if (uMsg == WM_RBUTTONUP) {
    self->CloseCollectionMenu();
  } else if (uMsg == WM_LBUTTONDOWN || IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE)) {
    self->ChooseStoryRow();
  }
}

void MenuCollection::ChooseStoryRow() {
  MenuGUI* pPage = GetPageDialog(COLLECTION_PAGE_STORY);
  auto* pList = static_cast<MenuGUIListBox*>(pPage ? pPage->FindControl("List", MENU_CONTROL_LISTBOX) : nullptr);
  if (!pList) return;
  // The chapter clicked (or chosen by Enter) stays marked until another is chosen.
  const int nChosen = pList->GetSelectedIndex();
  // The lock serves as the mark. Every row is set, not just the chosen one, so the previous mark
  // is cleared in the same pass.
  for (int i = 0; i < pList->GetSize(); ++i)
    if (MenuGUIControl* pRow = pList->GetItem(i)->pControl) pRow->SetLock(i == nChosen);
  pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
}
