// The collection book (game mode 69): one object g_pMenuCollection, made by the shell's create
// list on the shared menu scene. The title opens it (OpenCollectionMenu); the shell's frame calls
// Process and the message dispatcher MsgProc while the mode is 69. The layout "CollectionMenu.XML"
// holds the root dialog (tab row, "CLOSE", "CompletePercent") and one dialog per page.
// menu_collection.cpp: life, open, close, frame, input, tabs, percent and the story page;
// collection_grids.cpp: the video and picture grids; collection_lists.cpp: the item and enemy lists.
#pragma once

#include <cstdint>

#include "game/collection/collection_class.h"
#include "game/collection/collection_man_list.h"
#include "game/gui/layout/later_layouts.h"
#include "platform/win32/win_types.h"

class MenuGUI;
class MenuGUIControl;
class MenuKestrel3D;
struct ItemDataStruct;

constexpr int kCollectionListRows = 800;

// The grid geometry of the video (page 0) and picture (page 1) pages.
struct CollectionGridShape {
  int nColumns;
  int nSheetCells;  // thumbnails on one frame of the "Preview" image
};
CollectionGridShape CollectionGrid(int nPage);
// Rows of a grid page with n entries: whole rows, one more for a remainder.
int CollectionGridRows(int nPage, int nEntries);
// Entry i's thumbnail: the image frame (1-based) and the cell on that frame's sheet.
void CollectionThumbnail(int nPage, int nIndex, int* pnFrame, int* pnCell);
// The texture rectangle {left, top, right, bottom} (v = 1 at the top) of a sheet cell.
void CollectionThumbnailRect(int nPage, int nCell, double (&rect)[4]);
// The enemy camera table: the 3D panel's placement {x, y, z, a, b, c} (angles in degrees) for an
// enemy data id.
struct CollectionCameraRow {
  float fPlace[3];
  float fAngle[3];
};
CollectionCameraRow CollectionEnemyCamera(int nEnemyId);
// Where the camera ends: z lowered by tan(a) x |y|, then x moved by sin(b) x |y| and y by
// (1 - cos(b)) x |y|; angles of 0 change nothing. Degrees convert with 3.14159 as a float.
void CollectionCameraPosition(float (&fPlace)[3], const float (&fAngle)[3]);
// The completion percentage of a page: collected / entries x 100 cut toward zero; 0 for a page
// without entries.
int CollectionCompletePercent(int nCollected, int nEntries);

// The book's fields live across openings: the current page, the grid cursor, the scroll
// positions and the filter survive closing. The collection is read live at every page change and
// list or grid refresh. Main thread only.
//
// The game's start makes it with kBuildLater: the character list is loaded at once, the layout
// is queued for the frames after the title shows (later_layouts.h) and read, with the current
// page shown as Init shows it, by whichever comes first of its last step, an opening, a frame
// or a message; until then the dialog fields are null.
class MenuCollection : public LaterLayoutOwner {
 public:
  enum BuildLater { kBuildLater };
  explicit MenuCollection(MenuKestrel3D* pMenu3D);
  MenuCollection(MenuKestrel3D* pMenu3D, BuildLater);
  ~MenuCollection();
  MenuCollection(const MenuCollection&) = delete;
  MenuCollection& operator=(const MenuCollection&) = delete;

  void Init();
  // Fatal "Allocate DialogXMLReader Error" / "Generate MenuGUI Failed" as the layout reader.
  void LoadMenuXML(MenuKestrel3D* pMenu3D);
  // Also drops a layout still to be read.
  void ReleaseMenuXML();

  void OpenCollectionMenu();
  void CloseCollectionMenu();
  void Process();
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  void ShowPage(int nPage);
  void SetCompletePercent(int nPage);
  void SetStoryList();

  // The grids.
  void SetBinkCallbacks();
  void SetPictureCallbacks();
  void SetPreviewPage(int nPage);
  void UpdatePreviewGrid();
  void HoverPreview(int x, int y);

  // The item and enemy lists.
  void SetWeaponCallbacks();
  void SetSoulStoneCallbacks();
  void SetEnemyCallbacks();
  void SetItemList(int nFilter);
  void SetEnemyList(int nFilter);
  void ShowItemData(int nItemId);
  void ShowEnemyData(int nEnemyId);
  void SetEnemyCamera(int nEnemyId);
  void SetWeaponDoll(int nFilter);
  void ShowSocketCells(const ItemDataStruct* pItem, const char* pszControl);
  void ShowSoulFrame(const ItemDataStruct* pItem, const char* pszControl);

  // The combat character list: loaded by Init, kept for the object's life. Fatal "Combat Camera
  // CombineIdStr ID error" for another list's ID text; a list that is no BFL list or whose
  // entries do not fit is not held (every name null).
  void LoadManList();
  void ReleaseManList();
  // Entry n's model name (1..count), else null.
  const char* GetManModelName(int n) const;

  // Callbacks: (message, wParam, lParam, the object); null user data does nothing.
  static void OnCloseButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTypeButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnStoryList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPreviewCell(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPreviewScrollUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPreviewScrollDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPreviewScrollThumb(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFilterButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDataList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

  MenuGUI* GetRootDialog() const { return m_pRootDialog; }
  MenuGUI* GetPageDialog(int nPage) const;

  // The fields, in the order the screen keeps them; page dialogs by page number.
  MenuGUI* m_pRootDialog = nullptr;
  MenuGUI* m_pPageDialogs[kCollectionPageCount] = {};
  MenuKestrel3D* m_pMenu3D = nullptr;
  std::int32_t m_nGridCursor = 0;
  std::int32_t m_nCurrentPage = 0;
  std::int32_t m_nHighlight = 0;
  std::int32_t m_nRowCount = 0;
  std::int32_t m_nRowIds[kCollectionListRows] = {};
  std::int32_t m_nCurrentFilter = 1;
  std::int32_t m_nSavedGameMode = 0;
  std::int32_t m_nLastSelectedRow = -1;
  BYTE* m_pManListBlock = nullptr;
  CollectionManListView m_ManList;

 private:
  // Takes the layout's root and page dialogs and binds their callbacks.
  void TakeLayout(MenuGUI* pRootDialog);
  void LayoutRead(MenuGUI* pRootDialog) override;
  void HandleTypeButton(UINT uMsg, WPARAM wParam);
  void HandlePreviewCell(UINT uMsg, WPARAM wParam);
  void HandleFilterButton(UINT uMsg, WPARAM wParam);
  void HandleDataList(UINT uMsg, WPARAM wParam);
  void BackToTabRow();
  void LockTab(int nPage);
  MenuGUIControl* TabButton(int nTab) const;
  MenuGUIControl* GridButton(int nRow, int nColumn) const;
  int GridTop() const;
  void ScrollGrid(int nRows);
  void FocusGridCell();
  void ReplayEntry(int nIndex, bool bNeighbourDialogSet);
  int FilterCount() const;
  void RefillList();
  // Marks the story list's selected chapter as the chosen one.
  void ChooseStoryRow();
  void ShowListRow(int nRow);
};

extern MenuCollection* g_pMenuCollection;
