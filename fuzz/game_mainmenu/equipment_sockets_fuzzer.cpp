// Feeds equipment slot stacks and bag stacks as a save holds them (socket ids and values
// unchecked on the way in) to the equipment page's socket panels, stone placement and stone
// removal, with the soul slot, cells and list row taken from the input too. Nothing may read or
// write outside the stacks, the bag or the panels' eight cells.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_data/empty_strips.h"
#include "game/core/all_design_file.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_control.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/mainmenu/menu_equipment.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void EquipFuzzLe(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

// Items 1..6: a weapon of cells 0x3F, an armour of all cells, stones of spans 1, 3 and 8 for the
// weapon slot, a stone of soul slot 0. Every role may wear them.
void EquipFuzzTables() {
  constexpr int kCount = 6;
  std::uint8_t items[44 + kCount * 124] = {'I', 'D'};
  EquipFuzzLe(items + 40, kCount);
  struct Row {
    int type, power, style, soulSlot, cells;
  };
  const Row rows[kCount] = {{1, 10, 0, 0, 0x3F}, {7, 0, 1, 0, 0xFF}, {11, 3, 2, 1, 0x01},
                            {11, 4, 3, 1, 0x07}, {11, 5, 7, 1, 0xFF}, {11, 6, 4, 0, 0x03}};
  for (int i = 0; i < kCount; ++i) {
    std::uint8_t* r = items + 44 + 124 * i;
    EquipFuzzLe(r + 16, rows[i].type);
    EquipFuzzLe(r + 44, rows[i].power);
    EquipFuzzLe(r + 76, -1);  // usable by every role
    EquipFuzzLe(r + 112, rows[i].style);
    EquipFuzzLe(r + 116, rows[i].soulSlot);
    EquipFuzzLe(r + 120, rows[i].cells);
  }
  HoldFuzzFile("item.bin", items, sizeof items);
  std::uint8_t empty[44] = {'I', 'D'};
  HoldFuzzFile("help.bin", empty, sizeof empty);
  HoldFuzzFile("shop.bin", empty, sizeof empty);
}

// A static of the eight cells and eight stones.
void EquipFuzzPanel(MenuGUI& dialog, const char* pszName) {
  MenuGUIStatic* p = GUINew<MenuGUIStatic>(__FILE__, __LINE__, &dialog);
  p->SetName(pszName);
  p->SetSize(80, 20);
  for (const char* kind : {"Image", "Stone"})
    for (int n = 1; n <= 8; ++n) {
      MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
      e->SetName((kind + std::to_string(n)).c_str());
      e->SetSize(10, 12);
      e->SetOffset(0, static_cast<float>(4 + (n - 1) * 9), 4.0f);
      p->AddElement(e);
    }
  dialog.AddControl(p);
}

std::int32_t EquipFuzzWord(const std::uint8_t*& p, const std::uint8_t* end) {
  std::int32_t v = 0;
  if (end - p >= 4) {
    std::memcpy(&v, p, 4);
    p += 4;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  SetGUISoundPlayer([](int, int) {});
  HoldEmptyStrip(kItemImageDesc);
  HoldEmptyStrip(kSmallItemImageDesc);
  std::strcpy(ItemFileName, "item.bin");
  std::strcpy(ItemHelpFileName, "help.bin");
  std::strcpy(ItemBuyFileName, "shop.bin");
  for (char* id : {ItemFileIdStr, ItemHelpFileIdStr, ItemBuyFileIdStr}) std::strcpy(id, "ID");
  EquipFuzzTables();
  g_pItemClass = new ItemClass();
  return 0;
}

// Input: four words (soul slot, place cell, remove cell, list entry), the five slot stacks,
// then the bag from its count word on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const std::int32_t soulSlot = EquipFuzzWord(p, end);
  const std::int32_t placeCell = EquipFuzzWord(p, end);
  const std::int32_t removeCell = EquipFuzzWord(p, end);
  const std::int32_t entry = EquipFuzzWord(p, end);

  auto role = std::make_unique<RoleManClass>();
  RoleDataStruct& roleData = *role->GetRoleData();
  for (ItemStackStruct& slot : roleData.Equipment) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - p), sizeof slot);
    std::memcpy(&slot, p, n);
    p += n;
  }
  auto bag = std::make_unique<ItemBagStruct>();
  std::memset(bag.get(), 0, sizeof(ItemBagStruct));
  std::memcpy(bag.get(), p, std::min<std::size_t>(static_cast<std::size_t>(end - p), sizeof(ItemBagStruct)));

  MenuGUI dialog;
  for (const char* name : kEquipmentSoulPanels) EquipFuzzPanel(dialog, name);
  EquipFuzzPanel(dialog, "ItemSoul");
  auto* list = GUINew<MenuGUIListBox>(__FILE__, __LINE__, &dialog);
  list->SetName("ItemList");
  dialog.AddListBox(list);
  MenuGUIStatic* row = GUINew<MenuGUIStatic>(__FILE__, __LINE__, &dialog);
  list->SetRowControl(row);
  list->AddItem(row->Clone());
  list->AddItem(row->Clone());
  list->SelectItem(1);

  MenuEquipment page(&dialog);
  MainMenuRoleRecord record;
  page.SetRoleRecord(0, &record);
  int roleCount = 1;
  RoleManClass* roles[kMainMenuRoles] = {role.get()};
  page.m_pRoleCount = &roleCount;
  page.m_Roles[0] = roles[0];
  page.m_pItemBag = bag.get();
  page.m_nSoulSlot = static_cast<int>(static_cast<std::uint32_t>(soulSlot) % 7) - 1;
  page.m_nStoneListCount = 2;
  page.m_StoneListValue[0] = -1;
  page.m_StoneListValue[1] = static_cast<int>(static_cast<std::uint32_t>(entry) % 802) - 1;

  page.ShowAllSocketPanels();
  for (const ItemStackStruct& slot : roleData.Equipment) page.ShowItemData(&slot, 0);
  page.ShowItemData(bag->nCount > 0 ? &bag->Stacks[0] : nullptr, 1);
  if (page.PreparePlacement()) {
    page.ShowPlacement();
    page.m_nPlaceCell = placeCell;
    page.PlaceStone();
  }
  page.m_nRemoveCell = removeCell;
  if (page.CanRemoveStone()) page.RemoveStone();
  page.ShowAllSocketPanels();
  return 0;
}
