// Feeds hot-key records and item bags as a save file holds them (unchecked on the way in) to
// the hot-key page: every slot is shown, the three lists are filled (the item tabs sort the
// bag), rows chosen by the input are picked up, dropped on slots and described in the help.
// The page's dialog is built here without a world (no pictures are drawn); the item table has
// items 1..4 of types 14, 13, 12 and 20. Nothing may read or write outside the records, the bag
// or the lists.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_data/empty_strips.h"
#include "game/core/all_design_file.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/menu_hot_key.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Any undefined behaviour ends the run, so that a wrapped index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void WriteHotKeyLe(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

// Items 1..4: a consumable of kind 6, dark items of kind 5 (types 13 and 12), a story item;
// every role may use them.
void HoldHotKeyTables() {
  std::uint8_t items[44 + 4 * 124] = {'I', 'D'};
  WriteHotKeyLe(items + 40, 4);
  const std::int32_t types[4] = {14, 13, 12, 20}, kinds[4] = {6, 5, 5, 0};
  for (int i = 0; i < 4; ++i) {
    std::uint8_t* r = items + 44 + 124 * i;
    r[0] = static_cast<std::uint8_t>('a' + i);
    WriteHotKeyLe(r + 16, types[i]);
    WriteHotKeyLe(r + 19 * 4, -1);
    WriteHotKeyLe(r + 20 * 4, kinds[i]);
  }
  HoldFuzzFile("item.bin", items, sizeof items);
  std::uint8_t empty[44] = {'I', 'D'};
  HoldFuzzFile("help.bin", empty, sizeof empty);
  HoldFuzzFile("shop.bin", empty, sizeof empty);
}

template <class T>
T* HotKeyControl(MenuGUI& dialog, const char* name, std::initializer_list<const char*> elements) {
  T* p = GUINew<T>(__FILE__, __LINE__, &dialog);
  p->SetName(name);
  p->SetSize(100, 20);
  for (const char* e : elements) {
    MenuGUIElement* element = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
    element->SetName(e);
    p->AddElement(element);
  }
  return p;
}

// A small headless device with the screen layer, on which the icon strips make their surfaces.
void SetUpHotKeyScreen() {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 64;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.Windowed = TRUE;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = nullptr;
  if (!direct3d ||
      direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
    std::abort();
  InitScreenLayer(nullptr, 0, 64, 64, 16, direct3d, device);
}

MenuGUI* g_pHotKeyDialog = nullptr;
MenuGUI* g_pHotKeyDrop = nullptr;
RoleManGroupControlClass* g_pHotKeyParty = nullptr;

void BuildHotKeyDialog() {
  g_pHotKeyDialog = new MenuGUI();
  g_pHotKeyDrop = new MenuGUI();
  MenuGUI& d = *g_pHotKeyDialog;
  for (const char* name : {"Role1", "Role2", "Pet1", "Pet2", "Type_Martial", "Type_Item", "Type_Dark"})
    d.AddButton(HotKeyControl<MenuGUIButton>(d, name, {"SmallHead", "Name", "SmallHP", "SmallMP", "Lv", "LvTitle"}));
  for (int k = 1; k <= 8; ++k)
    d.AddButton(HotKeyControl<MenuGUIButton>(d, ("HotKey" + std::to_string(k)).c_str(),
                                             {"HotKeyTitle", "Icon", "Name", "Count"}));
  auto* list = HotKeyControl<MenuGUIListBox>(d, "HotKeyList", {});
  list->SetSize(100, 200);
  list->SetRowControl(HotKeyControl<MenuGUIStatic>(d, "ItemData", {"Icon", "Name", "Count"}));
  d.AddListBox(list);
  d.AddControl(HotKeyControl<MenuGUIStatic>(d, "HotKeyHelp",
                                            {"Icon", "Title", "MartialHelpTitle", "MartialHelp", "Level", "Combo",
                                             "Area", "Cost", "ItemHelpTitle", "ItemHelp"}));
}

std::int32_t HotKeyWord(const std::uint8_t*& p, const std::uint8_t* end) {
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
  SetUpHotKeyScreen();
  HoldEmptyStrip(kItemImageDesc);
  HoldEmptyStrip(kSmallItemImageDesc);
  std::strcpy(ItemFileName, "item.bin");
  std::strcpy(ItemHelpFileName, "help.bin");
  std::strcpy(ItemBuyFileName, "shop.bin");
  for (char* id : {ItemFileIdStr, ItemHelpFileIdStr, ItemBuyFileIdStr}) std::strcpy(id, "ID");
  HoldHotKeyTables();
  g_pItemClass = new ItemClass();
  g_pHotKeyParty = new RoleManGroupControlClass();
  g_pRoleManGroupControl = g_pHotKeyParty;
  RoleManGroupClass& group = *g_pHotKeyParty->GetNowRoleManGroup();
  for (int id : {1, 2, 21}) {
    try {
      group.InsertRoleData(id, false, false, id >= 21);
    } catch (const ExitGameException&) {
    }
  }
  BuildHotKeyDialog();
  return 0;
}

// Input: the pet-mode switch and five choice words (member, list row, slot, list type, help
// id), the member's eight hot-key words, then the bag's bytes from its count word on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const bool bPets = size > 0 && (*p++ & 1);
  std::int32_t choice[5];
  for (std::int32_t& w : choice) w = HotKeyWord(p, end);
  RoleManGroupClass& group = *g_pHotKeyParty->GetNowRoleManGroup();
  // The page keeps the list it was opened with.
  static RoleManClass* members[2];
  members[0] = group.GetRoleManPtr(bPets ? 21 : 1);
  members[1] = group.GetRoleManPtr(2);
  int nMembers = bPets ? 1 : 2;
  const int nMember = static_cast<int>(static_cast<std::uint32_t>(choice[0]) % 2);
  if (HotKeyStruct* keys = members[nMember] ? group.GetHotKeyData(members[nMember]->GetManID()) : nullptr)
    for (std::int32_t& w : keys->nSlot) w = HotKeyWord(p, end);
  ItemBagStruct& bag = *group.GetPlayerGroupItem();
  std::memset(&bag, 0, sizeof bag);
  std::memcpy(&bag, p, std::min<std::size_t>(static_cast<std::size_t>(end - p), sizeof bag));

  // The page is opened again only when the mode changes (an open prepares the icon strips).
  static MenuHotKey page(g_pHotKeyDialog);
  static int nOpenMode = -1;
  if (nOpenMode != (bPets ? 1 : 0)) {
    nOpenMode = bPets ? 1 : 0;
    page.OpenHotKey(nullptr, g_pHotKeyDrop, &nMembers, members, nOpenMode, 1);
  }
  page.FillMemberPanel();
  page.SetSelMember(nMember);
  page.ShowAllHotKeys();
  auto* list = static_cast<MenuGUIListBox*>(g_pHotKeyDialog->FindControl("HotKeyList", MENU_CONTROL_LISTBOX));
  for (int type = 0; type < 3; ++type) {
    page.SetListType(type);
    page.RefreshSelection();
    list->SelectItem(choice[1]);
    MenuHotKey::OnHotKeyList(WM_MOUSEMOVE, 0, 0, &page);
    MenuHotKey::OnHotKeyList(WM_LBUTTONDOWN, 0, 0, &page);
    const int nSlot = static_cast<int>(static_cast<std::uint32_t>(choice[2]) % 8);
    static constexpr MenuGUICallback kSlots[8] = {MenuHotKey::OnHotKey1, MenuHotKey::OnHotKey2, MenuHotKey::OnHotKey3,
                                                  MenuHotKey::OnHotKey4, MenuHotKey::OnHotKey5, MenuHotKey::OnHotKey6,
                                                  MenuHotKey::OnHotKey7, MenuHotKey::OnHotKey8};
    kSlots[nSlot](WM_LBUTTONUP, 0, 0, &page);
    kSlots[nSlot](WM_KEYUP, VK_UP, 0, &page);
  }
  page.SetListType(static_cast<int>(static_cast<std::uint32_t>(choice[3]) % 3));
  page.RefreshSelection();
  page.ShowItemHelp(choice[4]);
  page.ShowMartialHelp(choice[4]);
  page.ShowAllHotKeys();
  page.EndDrag();
  return 0;
}
