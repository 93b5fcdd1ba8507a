// The collection book's weapon, soul-stone and enemy pages: filter buttons, the lists of the
// page's entries under a filter, and the data panels of the chosen entry.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <iterator>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "engine/core/ks_kind_handles.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_area_tables.h"
#include "game/collection/collection_menu_helpers.h"
#include "game/collection/menu_collection.h"
#include "game/core/gui_mouse.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu3d/menu_gui_view.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/toolkit/gui_alloc.h"

using namespace collection_menu;

namespace {

// Fills the book's three list pages: a filter picks which table entries become rows, and the
// chosen row's id drives a data panel with a 3D model. Input comes in through static callbacks; a
// filter change goes through RefillList, which rebuilds the rows and empties the panel, and a row
// change through ShowListRow, which looks the id up in m_nRowIds. An id of 0 there stands for an
// entry not yet collected and leads to the panel's unknown state. The handlers share m_nHighlight,
// the filter a key or click will choose, and m_nCurrentFilter, whose rows are listed.
constexpr int kTextListUnknown = 462;
// First of seven captions in a row: panel field j takes text 609 + j, so the texts must keep the
// order in which the fields are read.
constexpr int kTextFirstCaption = 609;
constexpr int kTextHelpTitle = 757;
constexpr int kPanelRows = 7;
// For items of this type the HP and MP words change sign before they are shown.
constexpr int kItemTypeNegated = 13;
constexpr int kEffectKindPercent = 53;
constexpr int kItemTypeSoulStone = 11;
// Left and Right on the weapon page's filter row step over this filter number.
constexpr int kBowFilter = 4;
constexpr int kListIconFormatARGB = 21;  // D3DFMT_A8R8G8B8
constexpr int kListDollPose = 11;
constexpr int kListSocketCells = 8;
constexpr int kManListZipId = 3;
constexpr const char* kManListSource = ".\\Src\\8RMenuCollection_Enemy.cpp";
constexpr const char* kListCellImages[kListSocketCells] = {"Image1", "Image2", "Image3", "Image4",
                                                           "Image5", "Image6", "Image7", "Image8"};
constexpr const char* kListCellStones[kListSocketCells] = {"Stone1", "Stone2", "Stone3", "Stone4",
                                                           "Stone5", "Stone6", "Stone7", "Stone8"};

// The weapon page's doll by filter 1..6: the weapon type's model and its camera place.
struct CollectionWeaponDollRow {
  const char* pszModel;
  float fPlace[3];
};
constexpr CollectionWeaponDollRow kWeaponDolls[] = {
    {"Data\\weapon_bone\\sword\\sword.BWC", {10, -250, 40}},
    {"Data\\weapon_bone\\piano\\piano.BWC", {0, -250, 0}},
    {"Data\\weapon_bone\\dancer\\dancer.BWC", {10, -250, 15}},
    {"Data\\weapon_bone\\archer\\archer.BWC", {0, -250, 0}},
    {"Data\\weapon_bone\\pen\\pen.BWC", {10, -250, 10}},
    {"Data\\weapon_bone\\ball\\ball.BWC", {0, -180, 10}},
};

// The order fixes the filter numbers: a name's position plus 1 is compared with the item's nType,
// so Type_Sword is 1 and Type_Ball is 6.
constexpr const char* kWeaponFilters[] = {"Type_Sword", "Type_Lute", "Type_Fan", "Type_Bow", "Type_Pen", "Type_Ball"};
// Position plus 1 is compared with nSoulStoneWord, so these names must not be reordered either.
constexpr const char* kSoulStoneFilters[] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot", "Type_Wear"};
// SetEnemyList counts these from 0, the book's filter members from 1; RefillList subtracts the 1.
constexpr const char* kEnemyFilters[] = {"Type_Normal", "Type_Boss"};
constexpr const char* kListEffTitles[kPanelRows] = {"Eff01_Title", "Eff02_Title", "Eff03_Title", "Eff04_Title",
                                                    "Eff05_Title", "Eff06_Title", "Eff07_Title"};
constexpr const char* kListEffValues[kPanelRows] = {"Eff01_Value", "Eff02_Value", "Eff03_Value", "Eff04_Value",
                                                    "Eff05_Value", "Eff06_Value", "Eff07_Value"};
// "？？？？": the name of an enemy not yet collected.
constexpr char kUnknownEnemyName[] = "\xA1\x48\xA1\x48\xA1\x48\xA1\x48";
constexpr char kListFullWidthColon[] = "\xA1\x47";    // "："
constexpr char kListFullWidthPercent[] = "\xA2\x48";  // "％"

// The enemy data record's 32-bit fields by number.
constexpr int kEnemyBossField = 20;
// Fields 22 to 28 fill the seven panel rows, in the order of the captions.
constexpr int kEnemyFirstValueField = 22;

// Reads a field by number, four bytes each, so field 20 lies at byte 80. Copying the bytes avoids
// reading the record through a pointer of another type.
std::int32_t EnemyField(const EnemyFightRecordStruct* pRecord, int nField) {
  std::int32_t n;
  std::memcpy(&n, reinterpret_cast<const BYTE*>(pRecord) + 4 * nField, sizeof n);
  return n;
}

// Gives null for id 0, which is what a row of an enemy not yet collected carries.
const EnemyFightRecordStruct* EnemyRecord(int nId) {
  return g_pFightAreaDataClass && nId > 0 ? g_pFightAreaDataClass->GetEnemyFightRecord(nId) : nullptr;
}

void SetElementShown(MenuGUIElement* p, const char* pszText) {
  if (!p) return;
  p->SetText(pszText);
  p->SetVisible(1);
}

void HideElement(MenuGUIElement* p) {
  if (p) p->SetVisible(0);
}

// Called with the number of rows filled, so that rows left over from the entry shown before
// disappear; 0 hides all seven.
void HidePanelRows(MenuGUI* pPage, const char* pszControl, int nFrom) {
  for (int k = nFrom; k < kPanelRows; ++k) {
    HideElement(BookElement(pPage, pszControl, MENU_CONTROL_STATIC, kListEffTitles[k]));
    HideElement(BookElement(pPage, pszControl, MENU_CONTROL_STATIC, kListEffValues[k]));
  }
}

// A row's big icon: the item's picture, hidden for an item without one (or id 0).
void ShowListIcon(MenuGUIElement* pIcon, int nItemId) {
  if (!pIcon) return;
  // The picture block belongs to this function once returned: it is freed below, after the sprite
  // has been built from it.
  BYTE* pBits = nItemId > 0 && g_pItemClass ? g_pItemClass->GetItemImageBits(nItemId, 1) : nullptr;
  if (!pBits) {
    pIcon->SetVisible(0);
    return;
  }
  int w = 0, h = 0;
  g_pItemClass->GetItemImageSize(&w, &h);
  pIcon->BuildSprite(0, pBits, w, h, kListIconFormatARGB);
  FreeMemory(pBits);
  pIcon->SetVisible(1);
}

// nRow indexes the name tables, so it has to stay below kPanelRows. Callers raise it at most once
// per field in a loop of seven.
void FillPanelRow(MenuGUI* pPage, const char* pszControl, int nRow, const char* pszTitle, const char* pszValue) {
  SetElementShown(BookElement(pPage, pszControl, MENU_CONTROL_STATIC, kListEffTitles[nRow]), pszTitle);
  SetElementShown(BookElement(pPage, pszControl, MENU_CONTROL_STATIC, kListEffValues[nRow]), pszValue);
}

}  // namespace

// Gives camera place and angles in degrees for enemies that need their own framing, and one common
// row for the rest. The place is the starting point before CollectionCameraPosition swings it
// round by the angles.
CollectionCameraRow CollectionEnemyCamera(int nEnemyId) {
  switch (nEnemyId) {
    case 22:
      return {{-165, -850, 165}, {-15, -35, -7}};
    case 41:
    case 207:
    case 228:
    case 371:
      return {{0, -355, 35}, {-20, -5, -7}};
    case 158:
      return {{-20, -450, 45}, {-40, -15, -7}};
    case 159:
      return {{-150, -900, 165}, {15, -30, -7}};
    case 226:
    case 357:
      return {{-15, -360, 50}, {-20, -35, -7}};
    case 351:
      return {{-165, -450, 165}, {3, -35, 0}};
    case 358:
      return {{0, -450, 110}, {-5, -35, -7}};
    case 359:
      return {{0, -900, 295}, {8, -35, -7}};
    case 366:
      return {{0, -750, 155}, {12, -18, 0}};
    default:
      return {{-15, -355, 35}, {-20, -35, -7}};
  }
}

// Moves the camera so that a turned view still points at the model. The first angle changes the
// height by its tangent times the distance; the second swings x and y along a circle with that
// distance as radius. The third angle does not move it. The default row {-15, -355, 35} with
// angles -20 and -35 ends near {-218.6, -290.8, 164.2}.
void CollectionCameraPosition(float (&fPlace)[3], const float (&fAngle)[3]) {
  constexpr float kCollectionPi = 3.14159f;
  // The height has to come first: it uses the distance in y, which the second step changes.
  if (fAngle[0] != 0.0f) fPlace[2] -= std::tan(fAngle[0] * kCollectionPi / 180.0f) * std::fabs(fPlace[1]);
  if (fAngle[1] != 0.0f) {
    // Kept in a variable because x and y must both use the distance from before the swing.
    const float fDistance = std::fabs(fPlace[1]);
    fPlace[0] += std::sin(fAngle[1] * kCollectionPi / 180.0f) * fDistance;
    fPlace[1] += (1.0f - std::cos(fAngle[1] * kCollectionPi / 180.0f)) * fDistance;
  }
}

// Writes the placement into the panel's view, then turns and places the panel's camera.
static void PlaceCollectionCamera(MenuGUIControl* pPanel, const float (&fPlace)[3], const float (&fAngle)[3]) {
  MenuGUIView& view = pPanel->GetView();
  for (int k = 0; k < 3; ++k) view.fCamera[k] = fPlace[k], view.fFace[k] = fAngle[k];
  // Works in place, so the view holds the final camera position afterwards, not the one from the
  // table.
  CollectionCameraPosition(view.fCamera, view.fFace);
  const KsID dwCamera = pPanel->GetCameraID();
  // Without a camera the placement still stays recorded in the view.
  if (!dwCamera) return;
  const KsCameraHandle camera = MenuHandle<KsCameraHandle>(dwCamera);
  // The direction is reset to look along +y with +z up before turning; otherwise the turns of one
  // entry would add to those of the last.
  float face[3] = {0.0f, 1.0f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f};
  camera.SetDirection(face, up);
  for (int nAxis = 0; nAxis < 3; ++nAxis)
    if (view.fFace[nAxis] != 0.0f) camera.Rotate(nAxis, view.fFace[nAxis], 1);
  camera.SetPosition(view.fCamera[0], view.fCamera[1], view.fCamera[2]);
}

// Null when the page or its panel control is absent; both callers then leave the view alone.
static MenuGUIControl* CollectionPanel(MenuCollection* pBook, int nPage) {
  MenuGUI* pPage = pBook->GetPageDialog(nPage);
  return pPage ? pPage->FindControl("3DPannel", MENU_CONTROL_STATIC) : nullptr;
}

void MenuCollection::SetEnemyCamera(int nEnemyId) {
  MenuGUIControl* pPanel = CollectionPanel(this, COLLECTION_PAGE_ENEMY);
  if (!pPanel) return;
  const CollectionCameraRow row = CollectionEnemyCamera(nEnemyId);
  PlaceCollectionCamera(pPanel, row.fPlace, row.fAngle);
}

void MenuCollection::SetWeaponDoll(int nFilter) {
  MenuGUIControl* pPanel = CollectionPanel(this, COLLECTION_PAGE_WEAPON);
  // Filters count from 1 and the table from 0, so the range test protects the index below. A
  // filter outside 1 to 6 changes nothing.
  if (!pPanel || nFilter < 1 || nFilter > static_cast<int>(std::size(kWeaponDolls))) return;
  const CollectionWeaponDollRow& row = kWeaponDolls[nFilter - 1];
  pPanel->SetDollModel(row.pszModel, 0, kListDollPose);
  constexpr float kNoAngle[3] = {0.0f, 0.0f, 0.0f};
  // With all angles zero, CollectionCameraPosition leaves the table's place as it is.
  PlaceCollectionCamera(pPanel, row.fPlace, kNoAngle);
}

// Takes over the loaded block only when it parses; every refusal frees it. A wrong ID ends the
// program, while a missing file, a bad size or a bad magic leaves the list empty and the book
// running.
void MenuCollection::LoadManList() {
  ReleaseManList();
  DWORD dwSize = 0;
  BYTE* pBlock = LoadPackFile(kCollectionManListName, kManListZipId, &dwSize);
  if (!pBlock) return;
  switch (ParseCollectionManList(pBlock, dwSize, &m_ManList)) {
    case CollectionManListRefusal::kNone:
      // The block has to stay as long as m_ManList is used; ReleaseManList drops both together.
      m_pManListBlock = pBlock;
      return;
    case CollectionManListRefusal::kId:
      FreeMemory(pBlock);
      ExitGame(kManListSource, __LINE__, "Combat Camera CombineIdStr ID error");
    case CollectionManListRefusal::kSize:
      // A size refusal is logged and then shares the freeing with the magic refusal, which is
      // silent.
      WriteErrorLog("%s refused: its entries do not fit the file", kCollectionManListName);
      [[fallthrough]];
    case CollectionManListRefusal::kMagic:
      FreeMemory(pBlock);
      return;
  }
}

// Does nothing harmful when no list is loaded, so LoadManList can call it first. The view is
// emptied along with the block so that no name is looked up in freed memory.
void MenuCollection::ReleaseManList() {
  if (m_pManListBlock) FreeMemory(m_pManListBlock);
  m_pManListBlock = nullptr;
  m_ManList = CollectionManListView{};
}

const char* MenuCollection::GetManModelName(int n) const { return CollectionManListName(m_ManList, n); }

// Shows all eight cells and brightens those the item has. The stone elements are hidden because
// ShowSoulFrame may have left one visible on a control of the same layout.
void MenuCollection::ShowSocketCells(const ItemDataStruct* pItem, const char* pszControl) {
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  MenuGUIControl* pControl = pPage ? pPage->FindControl(pszControl, MENU_CONTROL_STATIC) : nullptr;
  if (!pControl) return;
  pControl->SetVisible(true);
  for (int i = 0; i < kListSocketCells; ++i) {
    HideElement(pControl->GetElement(kListCellStones[i]));
    MenuGUIElement* pCell = pControl->GetElement(kListCellImages[i]);
    if (!pCell) continue;
    pCell->SetVisible(1);
    // Bit i of the mask stands for cell i: a mask of 5 draws the first and third cell at 255 and
    // the other six at 128. Without an item all are dim.
    const int c = pItem && (pItem->nCellMask >> i & 1) ? 255 : 128;
    pCell->SetImageColor(c, c, c, c, MENU_STATE_ALL);
  }
}

// Draws a soul stone as one frame as wide as the cells it spans, using the first stone element
// stretched to fit; all the other cell elements are hidden. Without an item the whole control
// goes.
void MenuCollection::ShowSoulFrame(const ItemDataStruct* pItem, const char* pszControl) {
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  MenuGUIControl* pControl = pPage ? pPage->FindControl(pszControl, MENU_CONTROL_STATIC) : nullptr;
  if (!pControl) return;
  if (!pItem) {
    pControl->SetVisible(false);
    return;
  }
  pControl->SetVisible(true);
  for (int i = 0; i < kListSocketCells; ++i) {
    HideElement(pControl->GetElement(kListCellStones[i]));
    HideElement(pControl->GetElement(kListCellImages[i]));
  }
  const int nSpan = GetItemCellCount(pItem);
  MenuGUIElement* pStone = pControl->GetElement(kListCellStones[0]);
  // A stone that spans no cell leaves the control visible but empty.
  if (nSpan == 0 || !pStone) return;
  pStone->SetVisible(1);
  SocketFrameUVStruct uv{};
  GetSocketFrameUV(&uv, pItem->nSocketStyle, nSpan);
  pStone->SetStateRect(uv.dUFrom, uv.dVFrom, uv.dUTo, uv.dVTo, 0);
  // Guards the division below against an element with no width.
  const int nWidth = pStone->m_nWidth > 0 ? pStone->m_nWidth : 1;
  // The scale is a percentage of the element's own width: a frame 96 wide on an element 32 wide
  // gives 300.
  pStone->SetScale(static_cast<float>(GetSocketFrameWidth(nSpan) * 100 / nWidth), 100.0f);
}

// These counts must match the lengths of the filter name tables, as the handlers use them to bound
// the index. On other pages the 0 makes both handlers return at once.
int MenuCollection::FilterCount() const {
  switch (m_nCurrentPage) {
    case COLLECTION_PAGE_WEAPON:
      return 6;
    case COLLECTION_PAGE_SOULSTONE:
      return 5;
    case COLLECTION_PAGE_ENEMY:
      return 2;
    default:
      return 0;
  }
}

// nFilters has to be the length of ppszFilters; nothing here checks it.
static void RegisterListCallbacks(MenuCollection* pBook, int nPage, const char* const* ppszFilters, int nFilters) {
  MenuGUI* pPage = pBook->GetPageDialog(nPage);
  if (!pPage) return;
  for (int f = 0; f < nFilters; ++f)
    if (MenuGUIControl* p = pPage->FindControl(ppszFilters[f], MENU_CONTROL_BUTTON))
      p->SetCallback(MenuCollection::OnFilterButton, pBook);
  if (MenuGUIControl* p = pPage->FindControl("List", MENU_CONTROL_LISTBOX))
    p->SetCallback(MenuCollection::OnDataList, pBook);
}

void MenuCollection::SetWeaponCallbacks() { RegisterListCallbacks(this, COLLECTION_PAGE_WEAPON, kWeaponFilters, 6); }
void MenuCollection::SetSoulStoneCallbacks() {
  RegisterListCallbacks(this, COLLECTION_PAGE_SOULSTONE, kSoulStoneFilters, 5);
}
void MenuCollection::SetEnemyCallbacks() { RegisterListCallbacks(this, COLLECTION_PAGE_ENEMY, kEnemyFilters, 2); }

// Rebuilds the rows for a filter counted from 1. Any page other than soul stones is treated as the
// weapon page. Entries keep the table's order, and m_nRowIds is filled alongside the list so that
// a selected row can be turned into an id.
void MenuCollection::SetItemList(int nFilter) {
  const int nPage = m_nCurrentPage == COLLECTION_PAGE_SOULSTONE ? COLLECTION_PAGE_SOULSTONE : COLLECTION_PAGE_WEAPON;
  // Cleared before the early return, so that a page without a list does not keep the ids of
  // another page.
  for (std::int32_t& n : m_nRowIds) n = 0;
  m_nRowCount = 0;
  // New rows: the pointer's first move over any of them shows it, also over the row seen last.
  m_nLastSelectedRow = -1;
  MenuGUI* pPage = GetPageDialog(nPage);
  auto* pList = static_cast<MenuGUIListBox*>(pPage ? pPage->FindControl("List", MENU_CONTROL_LISTBOX) : nullptr);
  if (!pList) return;
  pList->RemoveAllItems();
  const char* const* ppszFilters = nPage == COLLECTION_PAGE_WEAPON ? kWeaponFilters : kSoulStoneFilters;
  const int nFilters = nPage == COLLECTION_PAGE_WEAPON ? 6 : 5;
  // Locks the button of the filter in use and unlocks the rest.
  for (int f = 1; f <= nFilters; ++f)
    if (MenuGUIControl* p = pPage->FindControl(ppszFilters[f - 1], MENU_CONTROL_BUTTON)) p->SetLock(f == nFilter);
  if (nPage == COLLECTION_PAGE_WEAPON) SetWeaponDoll(nFilter);
  // The list's own row control serves as a pattern: it stays hidden and is cloned for each entry.
  MenuGUIControl* pTemplate = pList->GetRowControl();
  if (pTemplate) pTemplate->SetVisible(false);
  const int nCount = g_pCollectionClass ? g_pCollectionClass->GetEntryCount(nPage, -1) : 0;
  // The row limit also bounds the index into m_nRowIds.
  for (int i = 0; i < nCount && m_nRowCount < kCollectionListRows; ++i) {
    const CollectionEntry* pEntry = nPage == COLLECTION_PAGE_WEAPON ? g_pCollectionClass->GetWeaponData(i)
                                                                    : g_pCollectionClass->GetSoulStoneData(i);
    const ItemDataStruct* pItem = pEntry ? ItemRecord(pEntry->nId) : nullptr;
    if (!pItem) continue;
    // A weapon passes when its type equals the filter. A soul stone must be of type 11 and carry
    // the filter's number or 0, and one with 0 therefore appears under all five filters.
    const bool bPasses = nPage == COLLECTION_PAGE_WEAPON
                             ? pItem->nType == nFilter
                             : pItem->nType == kItemTypeSoulStone &&
                                   (pItem->nSoulStoneWord == nFilter || pItem->nSoulStoneWord == 0);
    if (!bPasses) continue;
    MenuGUIControl* pRow = pTemplate ? CloneBookRow(pTemplate) : nullptr;
    if (!pRow) continue;
    // An entry not yet collected still gets a row, but with id 0, so choosing it shows the unknown
    // panel and does not give the item away.
    m_nRowIds[m_nRowCount++] = pEntry->nCollected ? pEntry->nId : 0;
    ShowListIcon(pRow->GetElement("Icon"), pEntry->nCollected ? pEntry->nId : 0);
    SetElementShown(pRow->GetElement("Name"), pEntry->nCollected ? g_pItemClass->GetItemName(pEntry->nId)
                                                                 : BookText(kTextListUnknown));
    pRow->SetVisible(true);
    pRow->SetEnabled(true);
    // A row the list did not accept is still ours and must be freed here.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// Unlike SetItemList, counts filters from 0: 0 lists ordinary enemies, 1 lists bosses. Enemies
// without a fight record get no row.
void MenuCollection::SetEnemyList(int nFilter) {
  for (std::int32_t& n : m_nRowIds) n = 0;
  m_nRowCount = 0;
  m_nLastSelectedRow = -1;
  MenuGUI* pPage = GetPageDialog(COLLECTION_PAGE_ENEMY);
  auto* pList = static_cast<MenuGUIListBox*>(pPage ? pPage->FindControl("List", MENU_CONTROL_LISTBOX) : nullptr);
  if (!pList) return;
  pList->RemoveAllItems();
  for (int f = 0; f < 2; ++f)
    if (MenuGUIControl* p = pPage->FindControl(kEnemyFilters[f], MENU_CONTROL_BUTTON)) p->SetLock(f == nFilter);
  MenuGUIControl* pTemplate = pList->GetRowControl();
  if (pTemplate) pTemplate->SetVisible(false);
  const int nCount = g_pCollectionClass ? g_pCollectionClass->GetEnemyCount(-1) : 0;
  for (int i = 0; i < nCount && m_nRowCount < kCollectionListRows; ++i) {
    const CollectionEntry* pEntry = g_pCollectionClass->GetEnemyData(i);
    const EnemyFightRecordStruct* pRecord = pEntry ? EnemyRecord(pEntry->nId) : nullptr;
    if (!pRecord) continue;
    const bool bBoss = EnemyField(pRecord, kEnemyBossField) != 0;
    // Skips the entry when its boss field disagrees with the filter.
    if (bBoss != (nFilter == 1)) continue;
    MenuGUIControl* pRow = pTemplate ? CloneBookRow(pTemplate) : nullptr;
    if (!pRow) continue;
    m_nRowIds[m_nRowCount++] = pEntry->nCollected ? pEntry->nId : 0;
    // The name field is copied into a zeroed buffer one byte longer, so a name that fills it still
    // ends in a NUL.
    char szName[sizeof pRecord->szName + 1] = {};
    std::memcpy(szName, pRecord->szName, sizeof pRecord->szName);
    SetElementShown(pRow->GetElement("Name"), pEntry->nCollected ? szName : kUnknownEnemyName);
    pRow->SetVisible(true);
    // Here rows not yet collected are disabled, whereas item rows are enabled in either case.
    pRow->SetEnabled(pEntry->nCollected != 0);
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// Shows name, model and values of an enemy. Id 0 or an id without a record clears the rows, puts
// the unknown text in the name and releases the doll.
void MenuCollection::ShowEnemyData(int nEnemyId) {
  MenuGUI* pPage = GetPageDialog(COLLECTION_PAGE_ENEMY);
  if (!pPage) return;
  const EnemyFightRecordStruct* pRecord = EnemyRecord(nEnemyId);
  MenuGUIElement* pName = BookElement(pPage, "EnemyData", MENU_CONTROL_STATIC, "Name");
  MenuGUIControl* pPanel = pPage->FindControl("3DPannel", MENU_CONTROL_STATIC);
  if (!pRecord) {
    HidePanelRows(pPage, "EnemyData", 0);
    if (pName) pName->SetText(BookText(kTextListUnknown));
    if (pPanel) pPanel->ReleaseDoll(-1);
    return;
  }
  SetEnemyCamera(nEnemyId);
  // The model is found in three steps: the enemy record names a kind, the kind a character id, and
  // the man list the model file for that id. EnemyRecord has already shown that
  // g_pFightAreaDataClass is not null.
  const KindRecordStruct* pKind = g_pFightAreaDataClass->GetKindRecord(pRecord->nKind);
  if (pKind && pPanel)
    if (const char* pszModel = GetManModelName(pKind->nCharacterId)) pPanel->SetDollModel(pszModel, 0, kListDollPose);
  char szName[sizeof pRecord->szName + 1] = {};
  std::memcpy(szName, pRecord->szName, sizeof pRecord->szName);
  SetElementShown(pName, szName);
  // k counts rows filled, j fields read, so skipped fields leave no gaps. With HP 500, MP 0, the
  // next field 0 and the one after it 40, rows 0 to 2 show captions 609, 610 and 612.
  int k = 0;
  for (int j = 0; j < kPanelRows; ++j) {
    const std::int32_t v = EnemyField(pRecord, kEnemyFirstValueField + j);
    // HP and MP show from 0 up; the five attributes only when not 0.
    if (j < 2 ? v < 0 : v == 0) continue;
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%d", v);
    FillPanelRow(pPage, "EnemyData", k++, BookText(kTextFirstCaption + j), szValue);
  }
  HidePanelRows(pPage, "EnemyData", k);
}

// Shows name, socket picture, bonuses and help text of an item on the weapon or soul stone page.
// Id 0 or an id without a record takes the first branch, which overwrites or hides what the
// previous item left.
void MenuCollection::ShowItemData(int nItemId) {
  const int nPage = m_nCurrentPage == COLLECTION_PAGE_SOULSTONE ? COLLECTION_PAGE_SOULSTONE : COLLECTION_PAGE_WEAPON;
  MenuGUI* pPage = GetPageDialog(nPage);
  if (!pPage) return;
  const ItemDataStruct* pItem = nItemId > 0 ? ItemRecord(nItemId) : nullptr;
  if (!pItem) {
    HidePanelRows(pPage, "ItemData", 0);
    if (MenuGUIControl* p = pPage->FindControl("ItemSoul", MENU_CONTROL_STATIC)) p->SetVisible(false);
    if (MenuGUIElement* p = BookElement(pPage, "ItemData", MENU_CONTROL_STATIC, "ItemName"))
      p->SetText(BookText(kTextListUnknown));
    char szHelp[256];
    const char* pszUnknown = BookText(kTextListUnknown);
    // The help line is the unknown text three times over, cut to the buffer if need be.
    std::snprintf(szHelp, sizeof szHelp, "%s%s%s", pszUnknown, pszUnknown, pszUnknown);
    if (MenuGUIElement* p = BookElement(pPage, "ItemHelp", MENU_CONTROL_STATIC, "Help")) p->SetText(szHelp);
    if (MenuGUIControl* p = pPage->FindControl("3DPannel", MENU_CONTROL_STATIC)) p->SetDollAvatar(0, 0);
    return;
  }
  // Weapons show their cells and change the doll's avatar to their model; soul stones show just
  // the frame.
  if (nPage == COLLECTION_PAGE_WEAPON) {
    ShowSocketCells(pItem, "ItemSoul");
    if (MenuGUIControl* p = pPage->FindControl("3DPannel", MENU_CONTROL_STATIC)) p->SetDollAvatar(pItem->nModel, 0);
  } else {
    ShowSoulFrame(pItem, "ItemSoul");
  }
  if (MenuGUIElement* p = BookElement(pPage, "ItemData", MENU_CONTROL_STATIC, "ItemName"))
    p->SetText(g_pItemClass->GetItemName(nItemId));
  // The order has to match the captions from text 609 on, and the tests on j below depend on it: 0
  // and 1 are HP and MP, 2 power, 5 defence, 6 speed.
  const std::int32_t nFields[kPanelRows] = {pItem->nMaxHP,  pItem->nMaxMP,  pItem->nPower, pItem->nIForce,
                                            pItem->nStrong, pItem->nDefend, pItem->nSpeed};
  // The percent sign is applied to HP and MP alone; the other five values are shown as plain
  // numbers.
  const bool bPercent = pItem->nEffectKind == kEffectKindPercent;
  int k = 0;
  for (int j = 0; j < kPanelRows; ++j) {
    std::int32_t v = nFields[j];
    if (v == 0) continue;
    char szValue[24];
    if (j < 2) {
      // A stored -50 in an item of this type is shown as +50.
      if (pItem->nType == kItemTypeNegated) v = -v;
      // A positive value needs its plus sign written out, while a negative one brings its own
      // minus. The percent text is passed in both cases; the plain format simply does not use it,
      // which snprintf allows. A 15 with percent becomes "+15％".
      if (v > 0)
        std::snprintf(szValue, sizeof szValue, bPercent ? "%c%d%s" : "%c%d", '+', v, kListFullWidthPercent);
      else
        std::snprintf(szValue, sizeof szValue, bPercent ? "%d%s" : "%d", v, kListFullWidthPercent);
    } else {
      // Words that hold an effect's parameter are no bonus.
      if ((j == 2 && g_pItemClass->PowerFieldIsEffect(nItemId)) || (j == 5 && g_pItemClass->DefendFieldIsEffect(nItemId)) ||
          (j == 6 && g_pItemClass->SpeedFieldIsEffect(nItemId)))
        continue;
      if (v > 0)
        std::snprintf(szValue, sizeof szValue, "%c%d", '+', v);
      else
        std::snprintf(szValue, sizeof szValue, "%d", v);
    }
    FillPanelRow(pPage, "ItemData", k++, BookText(kTextFirstCaption + j), szValue);
  }
  HidePanelRows(pPage, "ItemData", k);
  // An item without help text hides the help element and ends here.
  const char* pszHelp = g_pItemClass->GetItemHelp(nItemId);
  MenuGUIElement* pHelp = BookElement(pPage, "ItemHelp", MENU_CONTROL_STATIC, "Help");
  if (!pszHelp || !*pszHelp) {
    HideElement(pHelp);
    return;
  }
  char szTitle[64];
  std::snprintf(szTitle, sizeof szTitle, "%s%s", BookText(kTextHelpTitle), kListFullWidthColon);
  if (MenuGUIElement* p = BookElement(pPage, "ItemHelp", MENU_CONTROL_STATIC, "Title")) p->SetText(szTitle);
  SetElementShown(pHelp, pszHelp);
}

// Used for each change of filter, so the rows and the panel always change together. The enemy list
// takes its filter from 0, hence the subtraction.
void MenuCollection::RefillList() {
  if (m_nCurrentPage == COLLECTION_PAGE_ENEMY)
    SetEnemyList(m_nCurrentFilter - 1);
  else
    SetItemList(m_nCurrentFilter);
  // The panel empties with the list it described, as when the page is shown.
  ShowListRow(-1);
}

// A row outside the list, such as -1 for no selection, becomes id 0, the same as a row not yet
// collected, and both end in the unknown panel.
void MenuCollection::ShowListRow(int nRow) {
  const int nId = nRow >= 0 && nRow < m_nRowCount ? m_nRowIds[nRow] : 0;
  if (m_nCurrentPage == COLLECTION_PAGE_ENEMY)
    ShowEnemyData(nId);
  else
    ShowItemData(nId);
}

void MenuCollection::OnFilterButton(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuCollection*>(pUserData)->HandleFilterButton(uMsg, wParam);
}

// Moving the pointer or pressing Left and Right changes just m_nHighlight; a click, Enter, Space
// or Down makes it the current filter and refills the list.
void MenuCollection::HandleFilterButton(UINT uMsg, WPARAM wParam) {
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  const int nFilters = FilterCount();
  if (!pPage || nFilters == 0) return;
  const char* const* ppszFilters = m_nCurrentPage == COLLECTION_PAGE_WEAPON    ? kWeaponFilters
                                   : m_nCurrentPage == COLLECTION_PAGE_SOULSTONE ? kSoulStoneFilters
                                                                                  : kEnemyFilters;
  // Pointing at a filter records its number, counted from 1. The click branch reads that number
  // and not the pointer, so the move has to come first.
  if (uMsg == WM_MOUSEMOVE) {
    if (!g_pGuiMouse) return;
    POINT at;
    pPage->GetLocation(at);
    MenuGUIControl* pUnder = pPage->GetControlAt(g_pGuiMouse->GetX() - at.x, g_pGuiMouse->GetY() - at.y, MENU_CONTROL_ANY);
    for (int f = 0; pUnder && f < nFilters; ++f)
      if (strcasecmp(pUnder->GetName(), ppszFilters[f]) == 0) m_nHighlight = f + 1;
  } else if (IsKey(uMsg, wParam, VK_RETURN) || IsKey(uMsg, wParam, VK_SPACE) || IsKey(uMsg, wParam, VK_DOWN)) {
    // The keyboard choice also moves the focus into the list, which a mouse click does not do.
    m_nCurrentFilter = m_nHighlight;
    RefillList();
    pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
  } else if (IsKey(uMsg, wParam, VK_ESCAPE) || IsKey(uMsg, wParam, VK_UP)) {
    BackToTabRow();
  } else if (IsKey(uMsg, wParam, VK_LEFT) || IsKey(uMsg, wParam, VK_RIGHT)) {
    // The step is added a second time to pass the bow: Right from 3 goes to 5 and Left from 5 goes
    // to 3.
    const int nStep = wParam == VK_LEFT ? -1 : 1;
    int n = m_nHighlight + nStep;
    // The filter row passes over the bow on the weapon page.
    if (m_nCurrentPage == COLLECTION_PAGE_WEAPON && n == kBowFilter) n += nStep;
    // Wraps at both ends: on the weapon page 0 becomes 6 and 7 becomes 1.
    if (n < 1) n = nFilters;
    if (n > nFilters) n = 1;
    m_nHighlight = n;
    if (MenuGUIControl* p = pPage->FindControl(ppszFilters[n - 1], MENU_CONTROL_BUTTON)) pPage->SetFocusControl(p);
  } else if (uMsg == WM_LBUTTONUP) {
    m_nCurrentFilter = m_nHighlight;
    RefillList();
  }
}

void MenuCollection::OnDataList(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuCollection*>(pUserData)->HandleDataList(uMsg, wParam);
}

// Keeps the panel in step with the list box's selection. The selected row is read once on entry,
// before any branch can refill the list.
void MenuCollection::HandleDataList(UINT uMsg, WPARAM wParam) {
  MenuGUI* pPage = GetPageDialog(m_nCurrentPage);
  auto* pList = static_cast<MenuGUIListBox*>(pPage ? pPage->FindControl("List", MENU_CONTROL_LISTBOX) : nullptr);
  const int nFilters = FilterCount();
  if (!pList || nFilters == 0) return;
  const int nSelected = pList->GetSelectedIndex();
  if (uMsg == WM_MOUSEMOVE) {
    // Mouse moves arrive in numbers, so the panel is rebuilt just when the selection has changed.
    // Filling the list resets the remembered row to -1.
    if (nSelected != m_nLastSelectedRow) {
      m_nLastSelectedRow = nSelected;
      if (nSelected >= 0) ShowListRow(nSelected);
    }
  } else if (IsKey(uMsg, wParam, VK_ESCAPE)) {
    BackToTabRow();
  } else if (IsKey(uMsg, wParam, VK_LEFT) || IsKey(uMsg, wParam, VK_RIGHT)) {
    // Left and Right inside the list change the filter directly, wrapping at both ends, and the
    // focus is put back on the list after the refill.
    int n = m_nCurrentFilter + (wParam == VK_LEFT ? -1 : 1);
    if (n < 1) n = nFilters;
    if (n > nFilters) n = 1;
    m_nCurrentFilter = n;
    RefillList();
    pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
  } else if ((uMsg == WM_KEYDOWN || IsKeyMessage(uMsg)) &&
             (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN)) {
    // The selection is not changed here; the panel follows the row the list box reports.
    if (nSelected >= 0) ShowListRow(nSelected);
    pPage->SetFocus("List", MENU_CONTROL_LISTBOX);
  } else if (uMsg == WM_LBUTTONUP || uMsg == WM_LBUTTONDOWN) {
    // A list box reports a click on a row by its button-down.
    if (nSelected >= 0) ShowListRow(nSelected);
  } else if (uMsg == WM_MOUSEWHEEL) {
    // Any negative selection is passed on as -1, which empties the panel.
    ShowListRow(nSelected < 0 ? -1 : nSelected);
  }
}
