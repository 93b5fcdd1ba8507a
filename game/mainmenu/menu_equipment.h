// MenuEquipment: page 7 of the main menu (the "Equipment" group, opened by "ItemEquip"). One
// party role at a time: its turning 3D doll, its five equipment slots with their socket grids,
// the list of bag items for a slot (or of soul stones for a slot's sockets), the highlighted
// item's detail and the change it would bring to the role's seven attributes. The page edits the
// roles and the current team's bag in place. Files: menu_equipment.cpp (open, close, role view,
// detail, attributes), menu_equipment_sockets.cpp (socket panels, stone pieces, placing and
// removing stones), menu_equipment_lists.cpp (lists, equip and take off), and
// menu_equipment_input.cpp (the controls' callbacks).
#pragma once

#include <cstdint>

#include "game/gui/panels/sub_menu_page.h"

class RoleManClass;
struct ItemBagStruct;
struct ItemDataStruct;
struct ItemStackStruct;
struct MainMenuRoleRecord;

constexpr int kEquipmentSlots = 5;
constexpr int kEquipmentRoles = 9;
constexpr int kEquipmentListRows = 800;
constexpr int kEquipmentDeltaWords = 7;
constexpr int kEquipmentPlaceCells = 8;

// Per slot 0..4: its button, its socket button and its socket panel.
inline constexpr const char* kEquipmentSlotButtons[kEquipmentSlots] = {"Weapon", "Head", "Armor", "Boot", "Wear"};
inline constexpr const char* kEquipmentSoulButtons[kEquipmentSlots] = {"WeaponSoulStone", "HeadSoulStone",
                                                                       "ArmorSoulStone", "BootSoulStone",
                                                                       "WearSoulStone"};
inline constexpr const char* kEquipmentSoulPanels[kEquipmentSlots] = {"WeaponSoul", "HeadSoul", "ArmorSoul",
                                                                      "BootSoul", "WearSoul"};

// Slot 0..4 of an item type (1..6 weapon, 10 head, 7 armour, 8 boot, 9 wear), else -1.
int GetEquipmentSlotOfType(int nType);
// Set bits among the low eight bits of a cell mask: a soul stone's span.
int GetEquipmentCellSpan(std::int32_t nMask);
// The combat character of a role's doll by man id 1..8; null for other ids.
const char* GetEquipmentDollModel(int nManId);

// The frame owns the page and its dialog; the page keeps pointers to the frame's role list,
// role records, drop layer and the team's bag, and never frees them. Socket ids and values of
// a slot come from save files: a covered cell is followed to its start cell only when it names
// a cell 1..8 that holds a stone, and a span never runs past cell 8. Main thread only.
class MenuEquipment : public SubMenuPage {
 public:
  explicit MenuEquipment(MenuGUI* pDialog);
  ~MenuEquipment() override;

  // ---- The frame's calls ----
  void SetRoleRecord(int nIndex, MainMenuRoleRecord* pRecord);
  void Open(const SubMenuOpenArgs& args) override;
  void OpenEquipment(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount, RoleManClass** ppRoles,
                     int bByMouse);
  void Open(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount, RoleManClass** ppRoles, int bByMouse) {
    OpenEquipment(pMainDialog, pDropDialog, pnRoleCount, ppRoles, bByMouse);
  }
  // Ends a carried stone or removal, then the standard close; "ItemList" is enabled again.
  void Close(int bByMouse) override;
  void CloseEquipment(int bByMouse) { Close(bByMouse); }
  // A right press or double click over empty page space, a static or a disabled control closes
  // the page with 1; every message then goes to the dialog.
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void ShowPage();
  void HidePage();
  void ReleasePaperDoll();
  void RegisterCallbacks();

  // ---- Role view ----
  void ShowRole();
  void ShowSlotButtons();
  void ShowEquipSlots() { ShowSlotButtons(); }

  // ---- Item detail and attributes ----
  // Mode 0 an equipment item with its socket grid, 1 a soul stone with its shape.
  void ShowItemData(const ItemStackStruct* pStack, int nMode);
  void ShowItemDataById(int nItemId, int nMode);
  void CalcEquipDelta();
  void CalcSoulStoneDelta();
  void ShowAttributes();

  // ---- Socket panels and stone pieces ----
  void ShowAllSocketPanels();
  void ShowAllSockets() { ShowAllSocketPanels(); }
  void ShowSocketGrid(const ItemStackStruct* pStack, const char* pszPanel);
  void ShowSockets(const ItemStackStruct* pStack, const char* pszPanel) { ShowSocketGrid(pStack, pszPanel); }
  void ShowSocketUsable(int nSlot, const char* pszPanel);
  void ShowStoneShape(const ItemDataStruct* pStone, const char* pszPanel);
  void CreateDropSoulStone(const ItemDataStruct* pStone, MenuGUI* pDropDialog);
  void BuildDropStone(const ItemDataStruct* pStone, MenuGUI* pDropDialog) { CreateDropSoulStone(pStone, pDropDialog); }

  // ---- Lists and equipping ----
  void FillEquipList();
  void FillSoulStoneList();
  // Refused (nothing changes) when the item taken off would not fit into the bag.
  void EquipSelectedItem();
  void EquipSelected() { EquipSelectedItem(); }
  // Refused, silently, when the bag cannot take the item: it stays on the role.
  void TakeOffEquipment();

  // ---- Soul stones ----
  void BeginStoneDrag();
  void EndStoneDrag();
  void LeaveSoulStoneMode();
  int PreparePlacement();
  void ShowPlacement();
  void HitTestSocketCell();
  int PlaceStone();
  int CanRemoveStone();
  void RemoveStone();
  void ClearPlacement();

  // ---- Role switching and the doll ----
  void SwitchRole(int nStep);
  void SetDollTurning(int bTurn);

  // Callbacks (message, wParam, lParam, page).
  static void OnWeapon(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHead(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnArmor(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBoot(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnWear(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnWeaponSoulStone(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnHeadSoulStone(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnArmorSoulStone(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBootSoulStone(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnWearSoulStone(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnLeftArrow(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRightArrow(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnStart(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnStop(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnItemList(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  // The list's remembered row, one for the program (tests).
  static void ResetListMemory();

  // The shown role, its data's slot stack, its record (null when missing).
  RoleManClass* GetShownRole() const;
  ItemStackStruct* GetSlotStack(int nSlot) const;
  MainMenuRoleRecord* GetShownRecord() const;

  MenuGUI* m_pDropDialog = nullptr;
  int* m_pRoleCount = nullptr;
  int m_nSelRole = 0;
  int m_nEquipSlot = 0;
  int m_nSoulSlot = -1;
  RoleManClass* m_Roles[kEquipmentRoles] = {};
  MainMenuRoleRecord* m_pRecords[kEquipmentRoles] = {};
  ItemBagStruct* m_pItemBag = nullptr;
  int m_nListMode = 0;
  int m_nEquipListCount = 0;
  int m_EquipListValue[kEquipmentListRows + 1] = {};
  int m_nStoneListCount = 0;
  int m_StoneListValue[kEquipmentListRows + 1] = {};
  int m_nRemoveCell = 0;
  int m_nPlaceRow = 0;
  int m_nPlaceCell = 0;
  int m_PlaceFits[kEquipmentPlaceCells] = {};
  ItemStackStruct* m_pPlaceSlot = nullptr;
  RoleManClass* m_pPlaceRole = nullptr;
  std::uint8_t m_bCarryingStone = 0;
  std::uint8_t m_bRemoveMode = 0;

 private:
  void OnSlotButton(int nSlot, UINT uMsg, WPARAM wParam);
  void OnSocketButton(int nSlot, UINT uMsg, WPARAM wParam);
  void OnArrow(int nStep, UINT uMsg, WPARAM wParam);
  void OnDollButton(int bStart, UINT uMsg, WPARAM wParam);
  void OnList(UINT uMsg, WPARAM wParam);
  // The slot's item in the detail (mode 0).
  void ShowSlotItem(int nSlot);
  void ShowListRowData(int nRow);
  // Puts the slot's equipment list up and the slot's item in the detail.
  void ChooseEquipSlot(int nSlot, int bWithCursor);
  void ChooseSoulSlot(int nSlot, int bWithCursor);
  // The start cell 1..8 of the stone on cell n (1..8) of a stack, 0 when the cell is free or
  // its socket entries do not name a stone.
  static int StoneStartCell(const ItemStackStruct* pStack, int nCell);
  // The cell 1..8 of a panel under the mouse, 0 for none.
  int CellUnderMouse(const char* pszPanel);
  void RedrawSoulSlot();
};
