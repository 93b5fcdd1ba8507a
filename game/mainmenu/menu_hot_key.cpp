/*
 * Runs a menu page on which arts and bag items are put into a party member's or pet's eight hot
 * key slots. Opening fills the member panel, and the chosen member and tab then decide what the
 * list offers. Control callbacks are forwarded to OnMember, OnType, OnList and OnSlot, which
 * change the selection fields and then redraw from them. An assignment takes two steps: OnList
 * starts a drag, and OnSlot writes the selected list row into the group's hot key data.
 * m_ListValue links the two, holding art ids on the first tab and bag stack indices on the other
 * two.
 */
#include "game/mainmenu/menu_hot_key.h"

#include <cstdio>

#include "base/core/memory_tracker.h"
#include "base/text/message_format.h"
#include "game/battle/martial_art_cost.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/mainmenu/carry_page_helpers.h"

using namespace carry_page;

namespace {

constexpr int kHotKeySlotTitle = 620;
constexpr int kHotKeyMartialHelpTitle = 133;
constexpr int kHotKeyItemHelpTitle = 757;
constexpr int kHotKeyLevelFormat = 627;
constexpr int kHotKeyAreaFormat = 628;
constexpr int kHotKeyCostFormat = 629;
constexpr int kHotKeyComboFormat = 758;
// First of a run of texts indexed by an art's category: category 3 uses text 385 + 3 = 388.
constexpr int kHotKeyAreaTexts = 385;
constexpr int kHotKeyLineBuffer = 128;
// One slot number holds either an art id or an item id plus this base. The base must stay above
// kRoleMartialArtCount, or an item could be read as an art, and changing it would alter the
// meaning of slot values already saved.
constexpr int kHotKeyItemBase = 1000;
constexpr int kHotKeyPets = 5;
// Frame for a pet without a base index; frames 1 to 5 go to base indices 0 to 4.
constexpr int kHotKeyOtherPetFrame = 6;

// The position in each of these three name arrays is the index that the handlers receive, so their
// order must agree with the callback tables in RegisterCallbacks.
constexpr const char* kHotKeyPetButtons[kHotKeyPets] = {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"};
constexpr const char* kHotKeySlotButtons[kHotKeySlots] = {"HotKey1", "HotKey2", "HotKey3", "HotKey4",
                                                          "HotKey5", "HotKey6", "HotKey7", "HotKey8"};
constexpr const char* kHotKeyTabs[3] = {"Type_Martial", "Type_Item", "Type_Dark"};

// The group is looked up again for each use and not kept, so callers have to handle null every
// time.
RoleManGroupClass* HotKeyGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

// Art ids start at 1 while the array starts at 0, so art 1 is read from entry 0. A result of 0
// stands for a missing member, an id out of range and an art not learned alike.
int HotKeyLearnedLevel(const RoleManClass* pRole, int nId) {
  if (!pRole || nId < 1 || nId > kRoleMartialArtCount) return 0;
  const SkillEntryStruct& entry = pRole->GetRoleData()->MartialArts[nId - 1];
  return entry.nLearned ? entry.nLevel : 0;
}

// A maximum of 0 gives an empty bar instead of a division by zero. 30 of 120 gives 25.0; a value
// above the maximum is not clamped and gives more than 100.
float HotKeyBarPercent(int nValue, int nMaximum) {
  return nMaximum ? static_cast<float>(nValue) * 100.0f / static_cast<float>(nMaximum) : 0.0f;
}

// "X" and the count right-aligned in two places.
void HotKeyCountText(char* pszOut, std::size_t nSize, int nCount) { std::snprintf(pszOut, nSize, "%c%2d", 'X', nCount); }

// The sizes are cleared first, so a caller that gets null because the table is missing also gets 0
// by 0. A non-null result is the caller's to pass on or release, as ShowHotKey does with
// FreeMemory when it finds no button.
BYTE* HotKeyIconBits(bool bItem, int nId, int* pnWidth, int* pnHeight) {
  *pnWidth = *pnHeight = 0;
  if (bItem) {
    if (!g_pItemClass) return nullptr;
    g_pItemClass->GetItemImageSize(pnWidth, pnHeight);
    return g_pItemClass->GetItemImageBits(nId, 1);
  }
  if (!g_pMartialArtTableClass) return nullptr;
  g_pMartialArtTableClass->GetIconSize(pnWidth, pnHeight);
  return g_pMartialArtTableClass->GetMartialArtIconBits(nId, 1);
}

// Writes one formatted line of the help panel or hides it. The arguments are built by the caller
// even when bShown is false, so they must be valid in that case too.
void HotKeyLine(MenuGUIControl* pHelp, const char* pszElement, bool bShown, int nFormat,
                std::initializer_list<MsgArg> args) {
  MenuGUIElement* e = pHelp ? pHelp->GetElement(pszElement) : nullptr;
  if (!e) return;
  if (!bShown) {
    e->SetVisible(0);
    return;
  }
  char szLine[kHotKeyLineBuffer];
  FormatMessageText(szLine, sizeof szLine, CarryMainText(nFormat), args);
  CarrySetShownText(e, szLine);
}

}  // namespace

MenuHotKey::MenuHotKey(MenuGUI* pDialog) : SubMenuPage(pDialog, "MartialHotkey") {
  // An array already held is released before it is replaced. The new one has room for
  // kCarryShownMembers pointers, which is the upper limit for the nMax given to FillMemberButtons.
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown =
      static_cast<RoleManClass**>(AllocateZeroedMemory(kCarryShownMembers, sizeof(RoleManClass*), __FILE__, __LINE__));
}

// Frees only the array of pointers; the members they point to come from the caller of OpenHotKey
// and are left alone.
MenuHotKey::~MenuHotKey() {
  if (m_ppShown) FreeMemory(m_ppShown);
  m_ppShown = nullptr;
}

void MenuHotKey::Open(const SubMenuOpenArgs& args) {
  // A non-zero mode opens the page for the pets, zero for the roles; the two differ only in the
  // member array, its count and the mode flag.
  if (args.nMode)
    OpenHotKey(args.pMainDialog, args.pDropDialog, args.pnPetCount, args.ppPets, 1, args.bByMouse);
  else
    OpenHotKey(args.pMainDialog, args.pDropDialog, args.pnRoleCount, args.ppRoles, 0, args.bByMouse);
}

// The order matters here. The mode and member array must be set before FillMemberPanel, which sets
// m_nShownCount; RefreshSelection returns early if that count is 0, and ShowAllHotKeys needs the
// selected member.
void MenuHotKey::OpenHotKey(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnMemberCount, RoleManClass** ppMembers,
                            int bPetMode, int bByMouse) {
  m_bPetMode = bPetMode ? 1 : 0;
  m_pszMainButton = m_bPetMode ? "PetHotkey" : "MartialHotkey";
  m_ppMembers = ppMembers;
  // The count is copied once, so a later change to the caller's number is not seen until the page
  // is opened again.
  m_nMemberCount = pnMemberCount ? *pnMemberCount : 0;
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(4);
  if (g_pMartialArtTableClass) g_pMartialArtTableClass->InitIconSlot(8);
  m_pDropDialog = pDropDialog;
  BeginOpen(pMainDialog);
  FillMemberPanel();
  RegisterCallbacks();
  m_nSelMember = 0;
  m_nListType = 0;
  RefreshSelection();
  // The first tab lists arts and does not fetch the bag, so it is fetched here; FillItemList
  // fetches it again for its own tabs.
  if (RoleManGroupClass* pGroup = HotKeyGroup()) m_pItemBag = pGroup->GetPlayerGroupItem();
  m_nSelHotKey = 0;
  m_bDragging = 0;
  ShowItemHelp(0);
  ShowAllHotKeys();
  for (const char* pszName : kCarryRoleButtons)
    m_pDialog->SetElementText(pszName, MENU_CONTROL_BUTTON, "LvTitle", CarryMainText(kCarryLvTitleText));
  for (const char* pszName : kHotKeyPetButtons)
    m_pDialog->SetElementText(pszName, MENU_CONTROL_BUTTON, "LvTitle", CarryMainText(kCarryLvTitleText));
  for (int k = 0; k < kHotKeySlots; ++k) {
    char szTitle[64];
    // Slots count from 0 inside and from 1 on screen: index 0 gets the title text followed by 1.
    std::snprintf(szTitle, sizeof szTitle, "%s%d", CarryMainText(kHotKeySlotTitle), k + 1);
    CarrySetText(m_pDialog->GetElement(kHotKeySlotButtons[k], MENU_CONTROL_BUTTON, "HotKeyTitle"), szTitle);
  }
  FocusPageControl(m_bPetMode ? "Pet1" : "Role1", MENU_CONTROL_BUTTON, bByMouse);
}

// A running drag is ended first; otherwise the copy at the cursor would remain in the drop dialog
// and the list would stay disabled.
void MenuHotKey::Close(int bByMouse) {
  if (m_bDragging) EndDrag();
  SubMenuPage::Close(bByMouse);
}

// Pet buttons share the first five member callbacks with the role buttons. This works because
// FillMemberButtons shows only one of the two sets, and the index means a place in m_ppShown in
// both modes. The page itself is passed as user data, so it must live as long as these callbacks
// can be called.
void MenuHotKey::RegisterCallbacks() {
  static constexpr MenuGUICallback kMembers[kCarryShownMembers] = {OnMember1, OnMember2, OnMember3,
                                                              OnMember4, OnMember5, OnMember6};
  static constexpr MenuGUICallback kSlots[kHotKeySlots] = {OnHotKey1, OnHotKey2, OnHotKey3, OnHotKey4,
                                                           OnHotKey5, OnHotKey6, OnHotKey7, OnHotKey8};
  static constexpr MenuGUICallback kTabs[3] = {OnTypeMartial, OnTypeItem, OnTypeDark};
  for (int k = 0; k < kCarryShownMembers; ++k)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kCarryRoleButtons[k], MENU_CONTROL_BUTTON)) p->SetCallback(kMembers[k], this);
  for (int k = 0; k < kHotKeyPets; ++k)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kHotKeyPetButtons[k], MENU_CONTROL_BUTTON)) p->SetCallback(kMembers[k], this);
  for (int t = 0; t < 3; ++t)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kHotKeyTabs[t], MENU_CONTROL_BUTTON)) p->SetCallback(kTabs[t], this);
  if (MenuGUIControl* p = CarryFind(m_pDialog, "HotKeyList", MENU_CONTROL_LISTBOX)) p->SetCallback(OnHotKeyList, this);
  for (int k = 0; k < kHotKeySlots; ++k)
    if (MenuGUIControl* p = CarryFind(m_pDialog, kHotKeySlotButtons[k], MENU_CONTROL_BUTTON)) p->SetCallback(kSlots[k], this);
}

// Gives the button name for a place in the shown list, or null when the current mode has no such
// button; callers test for null before they set focus or a lock.
const char* MenuHotKey::MemberButton(int nIndex) const {
  if (m_bPetMode) return nIndex >= 0 && nIndex < kHotKeyPets ? kHotKeyPetButtons[nIndex] : nullptr;
  return nIndex >= 0 && nIndex < kCarryShownMembers ? kCarryRoleButtons[nIndex] : nullptr;
}

// Turns a stack index from m_ListValue into an item id, or 0 when there is no bag or the index is
// out of range. Both limits are tested, so a bag count above the array size cannot lead past its
// end.
int MenuHotKey::StackItem(int nStack) const {
  return m_pItemBag && nStack >= 0 && nStack < m_pItemBag->nCount && nStack < kItemBagMaxStacks
             ? m_pItemBag->Stacks[nStack].nItemId
             : 0;
}

// ---- Member panel ----

void MenuHotKey::FillMemberPanel() {
  if (m_bPetMode)
    FillPetPanel();
  else
    FillRolePanel();
}

// Places the members that qualify on the buttons without gaps. If only entries 0 and 2 of
// m_ppMembers pass the tests, they become m_ppShown[0] and m_ppShown[1] on the first two buttons.
// Selection indices therefore refer to m_ppShown and not to m_ppMembers.
void MenuHotKey::FillMemberButtons(int nState, int nMax, const char* const* ppszButtons, bool bPets) {
  // Both sets are hidden first, since the dialog holds role and pet buttons together and the
  // previous opening may have used the other mode.
  for (const char* pszName : kHotKeyPetButtons) CarryShowControl(m_pDialog, pszName, MENU_CONTROL_BUTTON, false);
  for (const char* pszName : kCarryRoleButtons) CarryShowControl(m_pDialog, pszName, MENU_CONTROL_BUTTON, false);
  m_nShownCount = 0;
  if (!m_ppShown) return;
  for (int i = 0; m_ppMembers && i < m_nMemberCount && i < (bPets ? 5 : 9); ++i) {
    RoleManClass* p = m_ppMembers[i];
    if (!p || !p->IsState(nState) || !p->GetRoleData()) continue;
    // Roles must also be fight members; pets are taken on their state alone.
    if (!bPets && !p->IsFightMember()) continue;
    if (m_nShownCount >= nMax) break;
    const char* pszButton = ppszButtons[m_nShownCount];
    m_ppShown[m_nShownCount++] = p;
    CarryShowControl(m_pDialog, pszButton, MENU_CONTROL_BUTTON, true);
    int nFrame = p->GetManID();
    // Pet pictures go by kind and not by man id: base index 2 gives frame 3, and a negative base
    // index gives the shared frame 6.
    if (bPets) {
      const int nBase = CarryBasePetIndex(p->GetManID());
      nFrame = nBase >= 0 ? nBase + 1 : kHotKeyOtherPetFrame;
    }
    for (const char* pszElement : {"SmallHead", "Name"})
      if (MenuGUIElement* e = m_pDialog->GetElement(pszButton, MENU_CONTROL_BUTTON, pszElement)) e->SetImageFrame(nFrame);
    const RoleDataStruct& d = *p->GetRoleData();
    if (MenuGUIElement* e = m_pDialog->GetElement(pszButton, MENU_CONTROL_BUTTON, "SmallHP"))
      e->SetScale(HotKeyBarPercent(d.nHP, d.nMaxHP), 100.0f);
    if (MenuGUIElement* e = m_pDialog->GetElement(pszButton, MENU_CONTROL_BUTTON, "SmallMP"))
      e->SetScale(HotKeyBarPercent(d.nMP, d.nMaxMP), 100.0f);
    m_pDialog->SetElementNumber(pszButton, MENU_CONTROL_BUTTON, "Lv", d.nLevel);
  }
}

void MenuHotKey::FillRolePanel() { FillMemberButtons(kManStateRole, kCarryShownMembers, kCarryRoleButtons, false); }

void MenuHotKey::FillPetPanel() { FillMemberButtons(kManStateFollower, kHotKeyPets, kHotKeyPetButtons, true); }

// ---- Lists ----

void MenuHotKey::RefreshSelection() {
  // Exactly the button of the selected member is locked, which marks it as chosen; the tabs below
  // work the same way.
  for (int k = 0; k < m_nShownCount; ++k)
    if (const char* pszButton = MemberButton(k)) CarrySetLock(m_pDialog, pszButton, MENU_CONTROL_BUTTON, k == m_nSelMember);
  for (int t = 0; t < 3; ++t) CarrySetLock(m_pDialog, kHotKeyTabs[t], MENU_CONTROL_BUTTON, t == m_nListType);
  // Without a group or a valid member the method stops before clearing, so the list and its values
  // stay as they were.
  if (!HotKeyGroup() || m_nSelMember < 0 || m_nSelMember >= m_nShownCount) return;
  // The fill methods append at m_nListCount, so count and values have to be reset before either of
  // them runs.
  m_nListCount = 0;
  for (std::int32_t& n : m_ListValue) n = 0;
  switch (m_nListType) {
    case 0: FillMartialList(); break;
    case 1: FillItemList(true); break;
    case 2: FillItemList(false); break;
    default: break;
  }
  // The help spoke of a row of the old list: none of the new one is chosen yet.
  ShowItemHelp(0);
}

void MenuHotKey::FillMartialList() {
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "HotKeyList");
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pMember || !g_pMartialArtTableClass) return;
  for (int n = 1; n <= kRoleMartialArtCount && m_nListCount < kCarryListRows; ++n) {
    const int nLevel = HotKeyLearnedLevel(pMember, n);
    if (nLevel < 1) continue;
    const MartialArtLevelStruct* pRecord = g_pMartialArtTableClass->GetMartialArtData(n, nLevel);
    // Flag 8 rules an art out, and at least one bit of 0x30 is required. Flags 0x10 pass, 0x18
    // fail because of the 8, and 0x01 fail for lack of a 0x30 bit.
    if (!pRecord || (pRecord->nFlags & 8) || !(pRecord->nFlags & 0x30)) continue;
    m_ListValue[m_nListCount++] = n;
    MenuGUIControl* pRow = CarryCloneRow(pTemplate);
    if (!pRow) continue;
    int nWidth = 0, nHeight = 0;
    BYTE* pBits = HotKeyIconBits(false, n, &nWidth, &nHeight);
    CarryShowIconBits(pRow->GetElement("Icon"), pBits, nWidth, nHeight);
    CarrySetShownText(pRow->GetElement("Name"), g_pMartialArtTableClass->GetMartialArtName(n));
    CarryShowElement(pRow->GetElement("Count"), 0);
    pRow->SetEnabled(true);
    pRow->SetVisible(true);
    // The list takes over the row only when AddItem succeeds; after a failure the row still
    // belongs to this method and must be deleted.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

void MenuHotKey::FillItemList(bool bUsable) {
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "HotKeyList");
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  RoleManGroupClass* pGroup = HotKeyGroup();
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pGroup || !pMember) return;
  m_pItemBag = pGroup->GetPlayerGroupItem();
  if (!m_pItemBag) return;
  // The sort changes the bag's order for every other view.
  ItemBagSort(m_pItemBag);
  const int nId = pMember->GetManID();
  // Builds the bit to test against the item's user mask. Ids from kFirstPetManId to 50 all share
  // bit 0, and other ids from 1 to 32 get bit id - 1, so id 3 gives 4. Any other id gives 0, which
  // matches no item and leaves the list empty. The limit of 32 also keeps the shift within the
  // width of the type.
  const std::uint32_t dwUserBit = nId >= kFirstPetManId && nId <= 50 ? 1u : nId >= 1 && nId <= 32 ? 1u << (nId - 1) : 0u;
  const int nStacks = m_pItemBag->nCount;
  for (int i = 0; i < nStacks && i < kItemBagMaxStacks && m_nListCount < kCarryListRows; ++i) {
    const ItemStackStruct& stack = m_pItemBag->Stacks[i];
    const ItemDataStruct* pItem = ItemRecord(stack.nItemId);
    if (stack.nItemId <= 0 || stack.nCount <= 0 || !pItem) continue;
    const int k = pItem->nEffectKind;
    // The two tabs never overlap, because they ask for different item types. Type 14 with effect
    // kind 6 goes to the usable tab, type 12 with kind 5 to the other, and type 14 with kind 5 to
    // neither.
    const bool bFits = bUsable ? pItem->nType == 14 && (k == 4 || k == 6 || k == 7 || k == 10 || k == 53)
                               : (pItem->nType == 12 || pItem->nType == 13) && k == 5;
    if (!bFits || !(static_cast<std::uint32_t>(pItem->nUsableMask) & dwUserBit)) continue;
    // The stack's position is kept, not its item id, so the value holds only while the bag keeps
    // its order. This is why the sort comes before the loop; StackItem later turns the position
    // into an id.
    m_ListValue[m_nListCount++] = i;
    MenuGUIControl* pRow = CarryCloneRow(pTemplate);
    if (!pRow) continue;
    int nWidth = 0, nHeight = 0;
    BYTE* pBits = HotKeyIconBits(true, stack.nItemId, &nWidth, &nHeight);
    CarryShowIconBits(pRow->GetElement("Icon"), pBits, nWidth, nHeight);
    CarrySetShownText(pRow->GetElement("Name"), g_pItemClass->GetItemName(stack.nItemId));
    // Two places is a minimum width: 7 gives "X 7" and 123 gives "X123". Sixteen bytes hold the
    // longest int with its sign.
    char szCount[16];
    HotKeyCountText(szCount, sizeof szCount, stack.nCount);
    CarrySetShownText(pRow->GetElement("Count"), szCount);
    pRow->SetEnabled(true);
    pRow->SetVisible(true);
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
}

// ---- Slots ----

void MenuHotKey::ShowAllHotKeys() {
  for (int k = 0; k < kHotKeySlots; ++k) ShowHotKey(k);
}

// Redraws one slot button from the stored value, for the selected member. Without a group, a
// member or key data the button keeps what it showed before.
void MenuHotKey::ShowHotKey(int nSlot) {
  RoleManGroupClass* pGroup = HotKeyGroup();
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pGroup || !pMember || nSlot < 0 || nSlot >= kHotKeySlots) return;
  const HotKeyStruct* pKeys = pGroup->GetHotKeyData(pMember->GetManID());
  if (!pKeys) return;
  // 25 is art 25, 1025 is item 25, and 0 is an empty slot. Values between the two ranges,
  // including 1000 itself, match neither branch and are shown as empty.
  const int v = pKeys->nSlot[nSlot];
  BYTE* pBits = nullptr;
  int nWidth = 0, nHeight = 0;
  const char* pszName = nullptr;
  // -1 means that no count is shown at all, as for arts and empty slots. An assigned item of which
  // none is left has a count of 0 and still shows "X 0".
  int nCount = -1;
  // Values from saves are checked: an art above 300 or an item outside the table shows empty.
  if (v >= 1 && v <= kRoleMartialArtCount && g_pMartialArtTableClass) {
    pszName = g_pMartialArtTableClass->GetMartialArtName(v);
    pBits = HotKeyIconBits(false, v, &nWidth, &nHeight);
  } else if (v > kHotKeyItemBase && g_pItemClass && g_pItemClass->IsItemIdValid(v - kHotKeyItemBase)) {
    pszName = g_pItemClass->GetItemName(v - kHotKeyItemBase);
    pBits = HotKeyIconBits(true, v - kHotKeyItemBase, &nWidth, &nHeight);
    nCount = ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), v - kHotKeyItemBase);
  }
  MenuGUIControl* pButton = CarryFind(m_pDialog, kHotKeySlotButtons[nSlot], MENU_CONTROL_BUTTON);
  // Normally the bits are handed to CarryShowIconBits and not freed here. With no button to
  // receive them they must be released, or they would leak.
  if (!pButton) {
    if (pBits) FreeMemory(pBits);
    return;
  }
  CarryShowIconBits(pButton->GetElement("Icon"), pBits, nWidth, nHeight);
  CarrySetShownText(pButton->GetElement("Name"), pszName ? pszName : "");
  if (nCount >= 0) {
    char szCount[16];
    HotKeyCountText(szCount, sizeof szCount, nCount);
    CarrySetShownText(pButton->GetElement("Count"), szCount);
  } else {
    CarryShowElement(pButton->GetElement("Count"), 0);
  }
}

// Writes the row still selected in the list to slot m_nSelHotKey, replacing what was there. It
// reads the list and not the dragged copy, so the selection must survive until the drop. Other
// slots are not compared, so the same art or item can stand in several. The button is not redrawn
// here; OnSlot does that.
void MenuHotKey::AssignHotKey() {
  RoleManGroupClass* pGroup = HotKeyGroup();
  RoleManClass* pMember = GetShown(m_nSelMember);
  const int nRow = SelectedRow();
  if (!pGroup || !pMember || nRow < 0 || m_nSelHotKey < 0 || m_nSelHotKey >= kHotKeySlots) return;
  HotKeyStruct* pKeys = pGroup->GetHotKeyData(pMember->GetManID());
  if (!pKeys) return;
  const int e = m_ListValue[nRow];
  // For items the id is stored and not the stack index, so a later sort of the bag does not change
  // the assignment. A stack holding item 42 is stored as 1042.
  pKeys->nSlot[m_nSelHotKey] = m_nListType == 0 ? e : StackItem(e) + kHotKeyItemBase;
}

void MenuHotKey::ClearHotKey() {
  RoleManGroupClass* pGroup = HotKeyGroup();
  RoleManClass* pMember = GetShown(m_nSelMember);
  if (!pGroup || !pMember || m_nSelHotKey < 0 || m_nSelHotKey >= kHotKeySlots) return;
  if (HotKeyStruct* pKeys = pGroup->GetHotKeyData(pMember->GetManID())) pKeys->nSlot[m_nSelHotKey] = 0;
}

// ---- Carrying ----

int MenuHotKey::SelectedRow() {
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "HotKeyList");
  const int n = pList ? pList->GetSelectedIndex() : -1;
  // The index is checked against m_nListCount, so any result other than -1 can be used directly in
  // m_ListValue.
  return n >= 0 && n < m_nListCount ? n : -1;
}

void MenuHotKey::BeginDrag() {
  MenuGUIListBox* pList = CarryFindList(m_pDialog, "HotKeyList");
  const int nRow = SelectedRow();
  if (!pList || !m_pDropDialog || nRow < 0) return;
  const int nValue = m_ListValue[nRow];
  if (nValue < 0) {
    m_pDropDialog->SetVisible(false);
    return;
  }
  m_pDropDialog->SetVisible(true);
  const bool bItem = m_nListType != 0;
  const int nId = bItem ? StackItem(nValue) : nValue;
  MenuGUIControl* pTemplate = pList->GetRowControl();
  if (pTemplate) {
    MenuGUIStatic* pCopy = GUINew<MenuGUIStatic>(__FILE__, __LINE__, m_pDropDialog);
    if (pCopy) {
      char szName[MENU_NAME_LENGTH + 16];
      // The number of controls already in the dialog is added to the name: a template named Row,
      // with 4 controls present, gives Row004.
      std::snprintf(szName, sizeof szName, "%s%03d", pTemplate->GetName(), m_pDropDialog->GetControlCount());
      pCopy->SetName(szName);
      pCopy->SetEnabled(pTemplate->GetEnabled());
      pCopy->SetLocation(pTemplate->m_x, pTemplate->m_y);
      pCopy->SetSize(pTemplate->m_width, pTemplate->m_height);
      pCopy->SetVisible(true);
      pCopy->SetFollowCursor(1);
      pCopy->SetGroup(kCarryDragGroup);
      // Every element is moved by half the row so that the copy is centred on the cursor.
      const float fHalfW = static_cast<float>(pTemplate->m_width / 2), fHalfH = static_cast<float>(pTemplate->m_height / 2);
      for (int i = 0; i < pTemplate->GetMenuElementCount(); ++i) {
        MenuGUIElement* e = CloneMenuElement(pCopy, *pTemplate->GetMenuElement(i));
        if (!e) continue;
        // Offsets are kept separately for each control state, so all of them are shifted;
        // otherwise the copy would jump when its state changed.
        for (int s = 0; s < MENU_STATE_COUNT; ++s) e->m_fOffsetX[s] -= fHalfW, e->m_fOffsetY[s] -= fHalfH;
        if (FAILED(pCopy->AddElement(e))) GUIDelete(e);
      }
      int nWidth = 0, nHeight = 0;
      BYTE* pBits = HotKeyIconBits(bItem, nId, &nWidth, &nHeight);
      CarryShowIconBits(pCopy->GetElement("Icon"), pBits, nWidth, nHeight);
      CarrySetText(pCopy->GetElement("Name"),
              bItem ? (g_pItemClass ? g_pItemClass->GetItemName(nId) : "")
                    : (g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtName(nId) : ""));
      if (bItem && m_pItemBag) {
        char szCount[16];
        HotKeyCountText(szCount, sizeof szCount, m_pItemBag->Stacks[nValue].nCount);
        CarrySetShownText(pCopy->GetElement("Count"), szCount);
      } else {
        CarryShowElement(pCopy->GetElement("Count"), 0);
      }
      if (FAILED(m_pDropDialog->AddControl(pCopy))) GUIDelete(pCopy);
    }
  }
  // This part runs even if no copy could be made, so a drag can go on without a picture at the
  // cursor. The list stays disabled until EndDrag.
  pList->SetEnabled(false);
  m_bDragging = 1;
}

// Serves both a completed drop and a cancelled one, because it only removes the copy and enables
// the list again. It writes no slot, so a drop has to call AssignHotKey as well.
void MenuHotKey::EndDrag() {
  if (m_pDropDialog) {
    m_pDropDialog->RemoveAllControls();
    m_pDropDialog->SetVisible(false);
  }
  if (MenuGUIControl* p = CarryFind(m_pDialog, "HotKeyList", MENU_CONTROL_LISTBOX)) p->SetEnabled(true);
  m_bDragging = 0;
}

// ---- Help ----

void MenuHotKey::ShowMartialHelp(int nId) {
  MenuGUIControl* pHelp = CarryFind(m_pDialog, "HotKeyHelp", MENU_CONTROL_STATIC);
  if (!pHelp) return;
  pHelp->SetVisible(nId != 0);
  if (nId == 0 || !g_pMartialArtTableClass) return;
  // ShowItemHelp uses the same panel, so its own elements are hidden here, and it hides the
  // martial ones in return.
  CarryShowElement(pHelp->GetElement("ItemHelpTitle"), 0);
  CarryShowElement(pHelp->GetElement("ItemHelp"), 0);
  int nWidth = 0, nHeight = 0;
  BYTE* pBits = HotKeyIconBits(false, nId, &nWidth, &nHeight);
  CarryShowIconBits(pHelp->GetElement("Icon"), pBits, nWidth, nHeight);
  CarrySetShownText(pHelp->GetElement("Title"), g_pMartialArtTableClass->GetMartialArtName(nId));
  CarrySetShownText(pHelp->GetElement("MartialHelpTitle"), CarryMainText(kHotKeyMartialHelpTitle));
  RoleManClass* pMember = GetShown(m_nSelMember);
  const int nLevel = HotKeyLearnedLevel(pMember, nId);
  const MartialArtIndexStruct* pIndex = g_pMartialArtTableClass->GetMartialArtIndex(nId);
  const int nLevelCount = pIndex ? pIndex->nLevelCount : 0;
  // Stays zeroed when the member has no level in the art. The cost function gets the address of
  // this copy, not of the table's record.
  MartialArtLevelStruct rec{};
  const MartialArtLevelStruct* p = nLevel > 0 ? g_pMartialArtTableClass->GetMartialArtData(nId, nLevel) : nullptr;
  if (p) rec = *p;
  // Only categories 0 to 69 have an area text, which makes 454 the highest text number used.
  const bool bArea = p && rec.nCategory >= 0 && rec.nCategory <= 69;
  const int nCombo = p ? rec.nShownValue : 0;
  const int nCost = p ? GetMartialArtUseMP(pMember, &rec) : 0;
  HotKeyLine(pHelp, "Level", nLevel != 0, kHotKeyLevelFormat, {nLevel, nLevelCount});
  HotKeyLine(pHelp, "Combo", nCombo != 0, kHotKeyComboFormat, {nCombo});
  // The text is looked up before HotKeyLine can decide to hide the line, so a category out of
  // range is replaced by 0.
  HotKeyLine(pHelp, "Area", bArea, kHotKeyAreaFormat, {CarryMainText(kHotKeyAreaTexts + (bArea ? rec.nCategory : 0))});
  HotKeyLine(pHelp, "Cost", nCost != 0, kHotKeyCostFormat, {nCost});
  const char* pszHelp = g_pMartialArtTableClass->GetMartialArtHelp(nId);
  if (pszHelp)
    CarrySetShownText(pHelp->GetElement("MartialHelp"), pszHelp);
  else
    CarryShowElement(pHelp->GetElement("MartialHelp"), 0);
}

// An id of 0 hides the whole panel, whichever kind of help it was showing; RefreshSelection and
// OpenHotKey use it that way.
void MenuHotKey::ShowItemHelp(int nItemId) {
  MenuGUIControl* pHelp = CarryFind(m_pDialog, "HotKeyHelp", MENU_CONTROL_STATIC);
  if (!pHelp) return;
  pHelp->SetVisible(nItemId != 0);
  if (nItemId == 0) return;
  for (const char* pszElement : {"MartialHelpTitle", "MartialHelp", "Level", "Cost", "Combo", "Area"})
    CarryShowElement(pHelp->GetElement(pszElement), 0);
  int nWidth = 0, nHeight = 0;
  BYTE* pBits = HotKeyIconBits(true, nItemId, &nWidth, &nHeight);
  CarryShowIconBits(pHelp->GetElement("Icon"), pBits, nWidth, nHeight);
  CarrySetText(pHelp->GetElement("ItemHelpTitle"), CarryMainText(kHotKeyItemHelpTitle));
  CarrySetShownText(pHelp->GetElement("Title"), g_pItemClass ? g_pItemClass->GetItemName(nItemId) : "");
  const char* pszHelp = g_pItemClass ? g_pItemClass->GetItemHelp(nItemId) : nullptr;
  // The heading is shown only together with a help text, so an item without one has no heading
  // over an empty space.
  CarryShowElement(pHelp->GetElement("ItemHelpTitle"), pszHelp ? 1 : 0);
  if (pszHelp)
    CarrySetShownText(pHelp->GetElement("ItemHelp"), pszHelp);
  else
    CarryShowElement(pHelp->GetElement("ItemHelp"), 0);
}

void MenuHotKey::ShowHelpOfSelection() {
  const int nRow = SelectedRow();
  // With no row selected, the help already on screen is left as it is.
  if (nRow < 0) return;
  if (m_nListType == 0)
    ShowMartialHelp(m_ListValue[nRow]);
  else
    ShowItemHelp(StackItem(m_ListValue[nRow]));
}

// ---- Callbacks ----

void MenuHotKey::OnMember(int nIndex, UINT uMsg, WPARAM wParam) {
  const bool bClick = uMsg == WM_LBUTTONUP;
  if (bClick || CarryIsConfirmKey(uMsg, wParam)) {
    // Has to be set before the two calls below, as both read the selected member from this field.
    m_nSelMember = nIndex;
    ShowAllHotKeys();
    RefreshSelection();
    if (bClick)
      m_pDialog->SetFocus("Type_Martial", MENU_CONTROL_BUTTON);
    else
      m_pDialog->SetFocusWithCursor("HotKeyList", MENU_CONTROL_LISTBOX);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    Close(0);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    // Moves on from the selected member, not from nIndex, and wraps at both ends. With three
    // shown, up from 0 goes to -1 and then 2, and down from 2 goes to 3 and then 0.
    m_nSelMember += wParam == VK_UP ? -1 : 1;
    if (m_nSelMember < 0) m_nSelMember = m_nShownCount - 1;
    if (m_nSelMember >= m_nShownCount) m_nSelMember = 0;
    ShowAllHotKeys();
    RefreshSelection();
    if (const char* pszButton = MemberButton(m_nSelMember)) m_pDialog->SetFocusWithCursor(pszButton, MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    m_nSelHotKey = 0;
    m_pDialog->SetFocusWithCursor("HotKey1", MENU_CONTROL_BUTTON);
  } else if (uMsg == WM_RBUTTONUP) {
    Close(1);
  }
}

void MenuHotKey::OnType(int nType, UINT uMsg, WPARAM wParam) {
  const bool bClick = uMsg == WM_LBUTTONUP;
  if (bClick || CarryIsConfirmKey(uMsg, wParam)) {
    m_nListType = nType;
    RefreshSelection();
    if (bClick)
      m_pDialog->SetFocus("HotKeyList", MENU_CONTROL_LISTBOX);
    else
      m_pDialog->SetFocusWithCursor("HotKeyList", MENU_CONTROL_LISTBOX);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE) || uMsg == WM_RBUTTONUP) {
    Close(0);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT)) {
    // Left and right only move the focus; the list changes once a tab is clicked or confirmed.
    // Adding 2 before the remainder steps back without a negative number, so tab 0 leads to tab 2.
    m_pDialog->SetFocusWithCursor(kHotKeyTabs[(nType + 2) % 3], MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    m_pDialog->SetFocusWithCursor(kHotKeyTabs[(nType + 1) % 3], MENU_CONTROL_BUTTON);
  }
}

void MenuHotKey::OnList(UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_MOUSEMOVE || uMsg == WM_MOUSEWHEEL) {
    ShowHelpOfSelection();
  } else if (uMsg == WM_LBUTTONDOWN || CarryIsConfirmKey(uMsg, wParam)) {
    // A click where no row is selected is ignored, so it neither starts a drag nor moves the
    // focus.
    if (SelectedRow() < 0) return;
    BeginDrag();
    m_nSelHotKey = 0;
    if (uMsg == WM_LBUTTONDOWN)
      m_pDialog->SetFocus("HotKey1", MENU_CONTROL_BUTTON);
    else
      m_pDialog->SetFocusWithCursor("HotKey1", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    Close(0);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT)) {
    // This reaches the slots without a drag, so confirming there clears a slot instead of filling
    // it.
    m_nSelHotKey = 0;
    m_pDialog->SetFocusWithCursor("HotKey1", MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    // Unlike the arrow keys on the tabs, this switches the list at once: 0, 1, 2 and then 0 again.
    m_nListType = (m_nListType + 1) % 3;
    RefreshSelection();
    m_pDialog->SetFocusWithCursor("HotKeyList", MENU_CONTROL_LISTBOX);
  } else if (CarryIsListMoveKey(uMsg, wParam)) {
    ShowHelpOfSelection();
    m_pDialog->SetFocusWithCursor("HotKeyList", MENU_CONTROL_LISTBOX);
  } else if (uMsg == WM_RBUTTONUP) {
    if (m_nListType >= 0 && m_nListType < 3) m_pDialog->SetFocus(kHotKeyTabs[m_nListType], MENU_CONTROL_BUTTON);
  }
}

void MenuHotKey::OnSlot(int nSlot, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP || CarryIsConfirmKey(uMsg, wParam)) {
    m_nSelHotKey = nSlot;
    // The same click or key does two things: it drops the dragged row during a drag and empties
    // the slot otherwise. The slot is redrawn in both cases.
    if (m_bDragging) {
      AssignHotKey();
      EndDrag();
    } else {
      ClearHotKey();
    }
    ShowHotKey(nSlot);
  } else if (CarryIsKey(uMsg, wParam, VK_ESCAPE)) {
    // During a drag Escape cancels only the drag; a second press is needed to close the page.
    if (m_bDragging)
      EndDrag();
    else
      Close(0);
  } else if (CarryIsKey(uMsg, wParam, VK_LEFT)) {
    // Ignored during a drag, so that the focus stays on the slots where the row can be dropped.
    if (!m_bDragging)
      if (const char* pszButton = MemberButton(m_nSelMember)) m_pDialog->SetFocusWithCursor(pszButton, MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_UP) || CarryIsKey(uMsg, wParam, VK_DOWN)) {
    // Adding the slot count keeps the sum from going negative: up from slot 0 gives (0 - 1 + 8) %
    // 8 = 7, where a plain remainder in C++ would give -1.
    m_nSelHotKey = (m_nSelHotKey + (wParam == VK_UP ? -1 : 1) + kHotKeySlots) % kHotKeySlots;
    m_pDialog->SetFocusWithCursor(kHotKeySlotButtons[m_nSelHotKey], MENU_CONTROL_BUTTON);
  } else if (CarryIsKey(uMsg, wParam, VK_RIGHT)) {
    m_pDialog->SetFocusWithCursor("HotKeyList", MENU_CONTROL_LISTBOX);
  } else if (uMsg == WM_RBUTTONUP) {
    if (m_bDragging)
      EndDrag();
    else
      m_pDialog->SetFocus("HotKeyList", MENU_CONTROL_LISTBOX);
  }
}

// Defines one forwarding callback. CALL is expanded inside the function body, so its uMsg and
// wParam are that function's own parameters. The user data is the page pointer given in
// RegisterCallbacks; with null the message is dropped.
#define HOT_KEY_CALLBACK(NAME, CALL)                                               \
  void MenuHotKey::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {      \
    if (pUserData) static_cast<MenuHotKey*>(pUserData)->CALL;                      \
  }
// Each fixed index must match the callback's place in the tables of RegisterCallbacks: OnMember3
// stands third there and passes 2. A mismatch would make a button act on another member, tab or
// slot.
HOT_KEY_CALLBACK(OnMember1, OnMember(0, uMsg, wParam))
HOT_KEY_CALLBACK(OnMember2, OnMember(1, uMsg, wParam))
HOT_KEY_CALLBACK(OnMember3, OnMember(2, uMsg, wParam))
HOT_KEY_CALLBACK(OnMember4, OnMember(3, uMsg, wParam))
HOT_KEY_CALLBACK(OnMember5, OnMember(4, uMsg, wParam))
HOT_KEY_CALLBACK(OnMember6, OnMember(5, uMsg, wParam))
HOT_KEY_CALLBACK(OnTypeMartial, OnType(0, uMsg, wParam))
HOT_KEY_CALLBACK(OnTypeItem, OnType(1, uMsg, wParam))
HOT_KEY_CALLBACK(OnTypeDark, OnType(2, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKeyList, OnList(uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey1, OnSlot(0, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey2, OnSlot(1, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey3, OnSlot(2, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey4, OnSlot(3, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey5, OnSlot(4, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey6, OnSlot(5, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey7, OnSlot(6, uMsg, wParam))
HOT_KEY_CALLBACK(OnHotKey8, OnSlot(7, uMsg, wParam))
#undef HOT_KEY_CALLBACK
