// The collection book's video and picture grids: geometry, thumbnails, filling, hover, keys,
// scrolling and the replay of a collected video.
#include <cstdio>
#include <strings.h>

#include "game/collection/collection_menu_helpers.h"
#include "game/collection/menu_collection.h"
#include "game/core/game_modes.h"
#include "game/core/gui_mouse.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui_scroll_bar.h"

using namespace collection_menu;

namespace {

// Runs the two thumbnail pages of the book as a window of three rows over a longer list of
// entries. The scroll bar holds the top row and m_nGridCursor the cell on the screen, so an
// entry's index is always worked out from both. Mouse moves set the cursor through HoverPreview,
// keys and clicks arrive in HandlePreviewCell, and whatever scrolls the window is followed by
// UpdatePreviewGrid to refill the cells. A click or Enter on a collected entry ends in
// ReplayEntry, which hands the video to the field's event commands.
constexpr int kGridRows = 3;
constexpr int kGridMaxColumns = 4;
constexpr int kTextGridUnknown = 462;
constexpr float kHoverScale = 110.0f;  // percent
constexpr float kRestScale = 93.75f;  // percent
// Videos whose spoken lines are the neighbouring entry's when replayed by a click.
constexpr int kVideoTakesNextDialogSet = 30;
constexpr int kVideoTakesPreviousDialogSet = 31;

// Control names looked up in the page dialog. The picture page has three columns, so its fourth
// name is null and GridCellName never returns it.
constexpr const char* kBinkCells[kGridRows][kGridMaxColumns] = {
    {"Bink_1_1", "Bink_1_2", "Bink_1_3", "Bink_1_4"},
    {"Bink_2_1", "Bink_2_2", "Bink_2_3", "Bink_2_4"},
    {"Bink_3_1", "Bink_3_2", "Bink_3_3", "Bink_3_4"},
};
constexpr const char* kPictureCells[kGridRows][kGridMaxColumns] = {
    {"Picture_1_1", "Picture_1_2", "Picture_1_3", nullptr},
    {"Picture_2_1", "Picture_2_2", "Picture_2_3", nullptr},
    {"Picture_3_1", "Picture_3_2", "Picture_3_3", nullptr},
};

// Texture rectangles of the sheet cells, in 1024ths: video sheets of 2 x 4, picture sheets of 2 x 3.
constexpr int kBinkCellRects[8][4] = {
    {1, 1023, 513, 767}, {513, 1023, 1025, 767}, {1, 767, 513, 511}, {513, 767, 1025, 511},
    {1, 511, 513, 255},  {513, 511, 1025, 255},  {1, 255, 513, -1},  {513, 255, 1025, -1},
};
// Each row is u from, v from, u to, v to. The v values fall from 1024 as the cells go down the
// sheet, and the lowest 63 units of a picture sheet belong to no cell.
constexpr int kPictureCellRects[6][4] = {
    {0, 1024, 512, 703},   {512, 1024, 1024, 703}, {0, 703, 512, 383},
    {512, 703, 1024, 383}, {0, 383, 512, 63},      {512, 383, 1024, 63},
};

// Gives null for a cell outside the page's grid, so callers that take a free row and column must
// test the result; loops bounded by kGridRows and nColumns need not.
const char* GridCellName(int nPage, int nRow, int nColumn) {
  if (nRow < 0 || nRow >= kGridRows || nColumn < 0 || nColumn >= CollectionGrid(nPage).nColumns) return nullptr;
  return nPage == COLLECTION_PAGE_BINK ? kBinkCells[nRow][nColumn] : kPictureCells[nRow][nColumn];
}

// An index past the end gives null, which UpdatePreviewGrid uses to find the empty cells after the
// last entry.
const CollectionMediaEntry* GridEntry(int nPage, int nIndex) {
  if (!g_pCollectionClass) return nullptr;
  return nPage == COLLECTION_PAGE_BINK ? g_pCollectionClass->GetBinkData(nIndex)
                                       : g_pCollectionClass->GetPictureData(nIndex);
}

int GridEntryCount(int nPage) {
  if (!g_pCollectionClass) return 0;
  return nPage == COLLECTION_PAGE_BINK ? g_pCollectionClass->GetBinkCount(-1) : g_pCollectionClass->GetPictureCount(-1);
}

MenuGUIScrollBar* GridScrollBar(MenuGUI* pPage) {
  return static_cast<MenuGUIScrollBar*>(pPage ? pPage->FindControl("ScrollBar", MENU_CONTROL_SCROLLBAR) : nullptr);
}

}  // namespace

// Columns on the screen, then cells on one thumbnail sheet. The two are independent: the sheet
// count serves only to find the frame and cell of a thumbnail.
CollectionGridShape CollectionGrid(int nPage) {
  return nPage == COLLECTION_PAGE_BINK ? CollectionGridShape{4, 8} : CollectionGridShape{3, 6};
}

// Rounds up so that a partly filled last row counts: 10 pictures in 3 columns give 3 full rows and
// 1 more, 4 in all.
int CollectionGridRows(int nPage, int nEntries) {
  const int nColumns = CollectionGrid(nPage).nColumns;
  return nEntries / nColumns + (nEntries % nColumns ? 1 : 0);
}

// Frames count from 1 and cells from 0. Video entry 9 with 8 cells to a sheet gives frame 9 / 8 +
// 1 = 2 and cell 1.
void CollectionThumbnail(int nPage, int nIndex, int* pnFrame, int* pnCell) {
  const int nCells = CollectionGrid(nPage).nSheetCells;
  *pnFrame = nIndex / nCells + 1;
  *pnCell = nIndex % nCells;
}

void CollectionThumbnailRect(int nPage, int nCell, double (&rect)[4]) {
  const int(*pCell)[4] = nPage == COLLECTION_PAGE_BINK ? kBinkCellRects : kPictureCellRects;
  const int nCells = CollectionGrid(nPage).nSheetCells;
  // A cell number outside the sheet falls back to the first cell, which keeps the table read in
  // range.
  if (nCell < 0 || nCell >= nCells) nCell = 0;
  for (int k = 0; k < 4; ++k) rect[k] = pCell[nCell][k] / 1024.0;
}

// The scroll bar's buttons and every grid button of a grid page get their callbacks.
static void RegisterGridCallbacks(MenuCollection* pBook, int nPage) {
  MenuGUI* pPage = pBook->GetPageDialog(nPage);
  if (!pPage) return;
  if (MenuGUIScrollBar* pBar = GridScrollBar(pPage)) {
    // The bar's buttons go by number: 0 scrolls up, 1 scrolls down, 2 is the thumb.
    pBar->SetButtonCallback(0, MenuCollection::OnPreviewScrollUp, pBook);
    pBar->SetButtonCallback(1, MenuCollection::OnPreviewScrollDown, pBook);
    pBar->SetButtonCallback(2, MenuCollection::OnPreviewScrollThumb, pBook);
  }
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < CollectionGrid(nPage).nColumns; ++c)
      if (MenuGUIControl* p = pPage->FindControl(GridCellName(nPage, r, c), MENU_CONTROL_BUTTON))
        p->SetCallback(MenuCollection::OnPreviewCell, pBook);
}

void MenuCollection::SetBinkCallbacks() { RegisterGridCallbacks(this, COLLECTION_PAGE_BINK); }

void MenuCollection::SetPictureCallbacks() { RegisterGridCallbacks(this, COLLECTION_PAGE_PICTURE); }

// Works on m_nCurrentPage and gives null when the page, the cell name or the control is absent.
// The name is tested before the lookup because a row or column may be out of range.
MenuGUIControl* MenuCollection::GridButton(int nRow, int nColumn) const {
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  const char* pszName = GridCellName(m_nCurrentPage, nRow, nColumn);
  return pPage && pszName ? pPage->FindControl(pszName, MENU_CONTROL_BUTTON) : nullptr;
}

// Counted in rows, not entries; a page without a scroll bar shows its list from row 0.
int MenuCollection::GridTop() const {
  MenuGUIScrollBar* pBar = GridScrollBar(GetPageDialog(m_nCurrentPage));
  return pBar ? pBar->GetTrackPos() : 0;
}

// The calls below read m_nCurrentPage, not nPage, so the book must already have switched to this
// page. The bar's range is set before the refill, which takes its top row from the bar.
void MenuCollection::SetPreviewPage(int nPage) {
  MenuGUI* pPage = GetPageDialog(nPage);
  if (!pPage) return;
  if (MenuGUIScrollBar* pBar = GridScrollBar(pPage)) {
    pBar->SetPageSize(kGridRows);
    pBar->SetTrackRange(0, CollectionGridRows(nPage, GridEntryCount(nPage)));
  }
  UpdatePreviewGrid();
  // Hovering comes before the focus is set, since it may move m_nGridCursor to the cell under the
  // pointer.
  if (g_pGuiMouse) HoverPreview(g_pGuiMouse->GetX(), g_pGuiMouse->GetY());
  if (MenuGUIControl* p = GridButton(m_nGridCursor / CollectionGrid(nPage).nColumns,
                                     m_nGridCursor % CollectionGrid(nPage).nColumns))
    pPage->SetFocusControl(p);
}

void MenuCollection::UpdatePreviewGrid() {
  const int nPage = m_nCurrentPage;
  if (nPage != COLLECTION_PAGE_BINK && nPage != COLLECTION_PAGE_PICTURE) return;
  const int nColumns = CollectionGrid(nPage).nColumns;
  const int nTop = GridTop();
  for (int r = 0; r < kGridRows; ++r) {
    for (int c = 0; c < nColumns; ++c) {
      MenuGUIControl* pButton = GridButton(r, c);
      if (!pButton) continue;
      // With top row 2 on the video page, the cell at row 1, column 3 shows entry (2 + 1) * 4 + 3
      // = 15.
      const int i = (nTop + r) * nColumns + c;
      const CollectionMediaEntry* pEntry = GridEntry(nPage, i);
      if (!pEntry) {
        // Cells past the last entry vanish. The Down key relies on this to notice that it has
        // scrolled beyond the list.
        pButton->SetVisible(false);
        continue;
      }
      pButton->SetVisible(true);
      if (MenuGUIElement* pPreview = pButton->GetElement("Preview")) {
        int nFrame = 0, nCell = 0;
        CollectionThumbnail(nPage, i, &nFrame, &nCell);
        double rect[4];
        CollectionThumbnailRect(nPage, nCell, rect);
        pPreview->SetImageFrame(nFrame);
        // All six states get the same rectangle, so a change of button state keeps the thumbnail.
        for (int s = 0; s < 6; ++s) pPreview->SetStateRect(rect[0], rect[1], rect[2], rect[3], s);
        pPreview->SetVisible(pEntry->nCollected != 0);
      }
      if (MenuGUIElement* pTitle = pButton->GetElement("Title")) {
        pTitle->SetVisible(1);
        // The precision stops the copy at the 24 bytes of the field, even when a title fills it
        // without a NUL; the buffer has one byte more for the terminator.
        char szTitle[sizeof pEntry->szTitle + 1] = {};
        std::snprintf(szTitle, sizeof szTitle, "%.*s", static_cast<int>(sizeof pEntry->szTitle), pEntry->szTitle);
        pTitle->SetText(pEntry->nCollected ? szTitle : BookText(kTextGridUnknown));
      }
      if (MenuGUIElement* pUnknown = pButton->GetElement("UnKnown")) pUnknown->SetVisible(pEntry->nCollected == 0);
    }
  }
}

void MenuCollection::HoverPreview(int x, int y) {
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  if (!pPage || (m_nCurrentPage != COLLECTION_PAGE_BINK && m_nCurrentPage != COLLECTION_PAGE_PICTURE)) return;
  POINT at;
  // The pointer is in screen coordinates while GetControlAt is asked relative to the page, so the
  // page's corner is subtracted.
  pPage->GetLocation(at);
  MenuGUIControl* pUnder = pPage->GetControlAt(x - at.x, y - at.y, MENU_CONTROL_ANY);
  if (!pUnder) return;
  const int nColumns = CollectionGrid(m_nCurrentPage).nColumns;
  int nHovered = -1;
  // The control under the pointer is matched by name, ignoring case. If it is no grid cell, cursor
  // and scales stay as they were.
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < nColumns; ++c)
      if (strcasecmp(pUnder->GetName(), GridCellName(m_nCurrentPage, r, c)) == 0) nHovered = r * nColumns + c;
  if (nHovered < 0) return;
  m_nGridCursor = nHovered;
  for (int r = 0; r < kGridRows; ++r) {
    for (int c = 0; c < nColumns; ++c) {
      MenuGUIControl* pButton = GridButton(r, c);
      if (!pButton) continue;
      // Every cell is scaled again, not just the new one, so the cell hovered before shrinks back.
      const float f = r * nColumns + c == nHovered ? kHoverScale : kRestScale;
      for (const char* pszElement : {"Preview", "UnKnown"})
        if (MenuGUIElement* e = pButton->GetElement(pszElement)) e->SetScale(f, f);
    }
  }
}

// The cursor keeps its place on the screen, so after a scroll it stands for another entry.
void MenuCollection::ScrollGrid(int nRows) {
  if (MenuGUIScrollBar* pBar = GridScrollBar(GetPageDialog(m_nCurrentPage))) pBar->Scroll(nRows);
  UpdatePreviewGrid();
}

void MenuCollection::FocusGridCell() {
  const int nColumns = CollectionGrid(m_nCurrentPage).nColumns;
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  if (MenuGUIControl* p = GridButton(m_nGridCursor / nColumns, m_nGridCursor % nColumns); p && pPage)
    pPage->SetFocusControl(p);
}

// An entry that is not collected does nothing, so the grid cannot play a video the player has not
// yet seen.
void MenuCollection::ReplayEntry(int nIndex, bool bNeighbourDialogSet) {
  const CollectionMediaEntry* pEntry = GridEntry(m_nCurrentPage, nIndex);
  if (!pEntry || !pEntry->nCollected) return;
  int nDialogSet = pEntry->nDialogSet;
  if (bNeighbourDialogSet && g_pCollectionClass) {
    // The neighbour is always taken from the video page.
    const CollectionMediaEntry* pNeighbour = nullptr;
    // The neighbour is the next or previous record by position, not by id. If there is none, the
    // entry keeps its own dialog set.
    if (pEntry->nId == kVideoTakesNextDialogSet) pNeighbour = g_pCollectionClass->GetBinkData(nIndex + 1);
    if (pEntry->nId == kVideoTakesPreviousDialogSet) pNeighbour = g_pCollectionClass->GetBinkData(nIndex - 1);
    if (pNeighbour) nDialogSet = pNeighbour->nDialogSet;
  }
  if (!g_pPeople) return;
  // The dialog set is handed over before the command that plays the video is processed.
  g_pPeople->SetVideoDialogSet(nDialogSet);
  // The field's video command plays it (and marks it again); the book's mode comes back after.
  const EventCommand replay{GAME_MODE_COLLECTION, 63, pEntry->nId, 0};
  g_pPeople->ProcessEventCommand(&replay);
}

void MenuCollection::OnPreviewCell(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuCollection*>(pUserData)->HandlePreviewCell(uMsg, wParam);
}

void MenuCollection::HandlePreviewCell(UINT uMsg, WPARAM wParam) {
  if (m_nCurrentPage != COLLECTION_PAGE_BINK && m_nCurrentPage != COLLECTION_PAGE_PICTURE) return;
  const int nColumns = CollectionGrid(m_nCurrentPage).nColumns;
  const int n = GridEntryCount(m_nCurrentPage);
  const int nTop = GridTop();
  const int nRow = m_nGridCursor / nColumns, nColumn = m_nGridCursor % nColumns;
  // Turns a cell on the screen into an entry index: top row 2 and cursor 5 on the video page give
  // 2 * 4 + 5 = 13.
  auto indexOf = [&](int nCursor) { return nTop * nColumns + nCursor; };
  if (uMsg == WM_LBUTTONUP) {
    // The click carries no position here; it acts on the cell that the last hover or key left in
    // m_nGridCursor.
    ReplayEntry(indexOf(m_nGridCursor), true);
  } else if (IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE)) {
    ReplayEntry(indexOf(m_nGridCursor), false);
  } else if (IsKey(uMsg, wParam, VK_ESCAPE)) {
    BackToTabRow();
  } else if (IsKey(uMsg, wParam, VK_PRIOR) || IsKey(uMsg, wParam, VK_NEXT)) {
    ScrollGrid(wParam == VK_PRIOR ? -kGridRows : kGridRows);
  } else if (IsKey(uMsg, wParam, VK_LEFT)) {
    if (nColumn == 0) {
      const int nLast = nRow * nColumns + nColumns - 1;
      // Left from the first column wraps to the last one if an entry is there. With 10 videos and
      // cursor 8, cell 11 has no entry and the cursor stays.
      if (indexOf(nLast) < n) m_nGridCursor = nLast;
    } else {
      --m_nGridCursor;
    }
    FocusGridCell();
  } else if (IsKey(uMsg, wParam, VK_RIGHT)) {
    // Right wraps to the start of the same row. In a short last row it stops at the last entry
    // instead: with 10 videos, cursor 9 stays.
    if (nColumn == nColumns - 1)
      m_nGridCursor = nRow * nColumns;
    else if (indexOf(m_nGridCursor + 1) < n)
      ++m_nGridCursor;
    FocusGridCell();
  } else if (IsKey(uMsg, wParam, VK_UP)) {
    // On the top row the window moves and the cursor stays; on the rows below, the cursor moves
    // and the window stays.
    if (nRow == 0) {
      ScrollGrid(-1);
    } else {
      m_nGridCursor -= nColumns;
      FocusGridCell();
    }
  } else if (IsKey(uMsg, wParam, VK_DOWN)) {
    if (nRow < kGridRows - 1) {
      if (indexOf(m_nGridCursor + nColumns) < n) m_nGridCursor += nColumns;
      FocusGridCell();
    } else {
      ScrollGrid(1);
      MenuGUIControl* pCell = GridButton(nRow, nColumn);
      // ScrollGrid has just refilled the cells, so a hidden one means that no entry lies here, and
      // the focus goes to the button one row up.
      if (pCell && !pCell->GetVisible()) {
        if (MenuGUIControl* pAbove = GridButton(nRow - 1, nColumn))
          if (MenuGUI* pPage = GetPageDialog(m_nCurrentPage)) pPage->SetFocusControl(pAbove);
      }
    }
  } else if (uMsg == WM_MOUSEWHEEL) {
    // The wheel's turn is the signed high word. Without the cast to short, -120 would read as
    // 65416 and every turn would scroll up.
    ScrollGrid(static_cast<short>((wParam >> 16) & 0xFFFF) < 0 ? 1 : -1);
  }
}

// The three bar callbacks refill the cells without scrolling, as the top row is read from the bar
// itself. The arrows refill on button-up, the thumb on each mouse move, so the grid follows a
// drag.
void MenuCollection::OnPreviewScrollUp(UINT uMsg, WPARAM, LPARAM, void* pUserData) {
  if (pUserData && uMsg == WM_LBUTTONUP) static_cast<MenuCollection*>(pUserData)->UpdatePreviewGrid();
}

void MenuCollection::OnPreviewScrollDown(UINT uMsg, WPARAM, LPARAM, void* pUserData) {
  if (pUserData && uMsg == WM_LBUTTONUP) static_cast<MenuCollection*>(pUserData)->UpdatePreviewGrid();
}

void MenuCollection::OnPreviewScrollThumb(UINT uMsg, WPARAM, LPARAM, void* pUserData) {
  if (pUserData && uMsg == WM_MOUSEMOVE) static_cast<MenuCollection*>(pUserData)->UpdatePreviewGrid();
}
