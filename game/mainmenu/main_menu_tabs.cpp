// The tab bar of the main menu: one table of its buttons (tabs, page buttons, the exit button,
// the mission tab and "CLOSE") with their pages and keyboard moves, and one callback per entry,
// all running the same common frame over the table's data.
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/main_menu_select.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

enum class TabBarKind { kTab, kPage, kExit, kMission, kClose };

// A keyboard move: the control focused (with the cursor), the one taken instead while the pet
// tab is disabled, and whether the target's group is shown.
struct TabBarMove {
  const char* pszTarget;
  const char* pszWithoutPets;
  int bShowGroup;
};

struct TabBarButton {
  const char* pszName;
  TabBarKind eKind;
  int nPage;               // page buttons and the mission tab
  const char* pszFirst;    // a tab's first button
  const char* pszTab;      // a page button's tab (its group)
  int nAutoSaveList;       // -1: not set before the open
  int bRootKeyboardOff;    // the page takes the keyboard
  TabBarMove left, right, up;
};

constexpr TabBarMove kNone = {nullptr, nullptr, 0};
constexpr TabBarMove To(const char* pszTarget) { return {pszTarget, nullptr, 0}; }
constexpr TabBarMove ToGroup(const char* pszTarget, const char* pszWithoutPets = nullptr) {
  return {pszTarget, pszWithoutPets, 1};
}

using K = TabBarKind;
// Around the tab bar the keys run "CLOSE", "Team", "Item", "Martial", "Pet", "Mission",
// "System" and back to "CLOSE". "EditTeam" has no entry: it gets no callback and does nothing.
constexpr TabBarButton kTabBar[] = {
    {"Team", K::kTab, 0, "Status", nullptr, -1, 0, To("CLOSE"), ToGroup("Item"), kNone},
    {"Status", K::kPage, MAINMENU_PAGE_ROLEDATA, nullptr, "Team", -1, 1, To("Array"), To("Array"), To("Team")},
    {"Array", K::kPage, MAINMENU_PAGE_ARRAYSET, nullptr, "Team", -1, 0, To("Status"), To("Status"), To("Team")},
    {"Item", K::kTab, 0, "ItemUse", nullptr, -1, 0, ToGroup("Team"), ToGroup("Martial"), kNone},
    {"ItemUse", K::kPage, MAINMENU_PAGE_ITEMUSE, nullptr, "Item", -1, 0, To("MagicBag"), To("ItemEquip"), To("Item")},
    {"ItemEquip", K::kPage, MAINMENU_PAGE_EQUIPMENT, nullptr, "Item", -1, 0, To("ItemUse"), To("MagicBag"), To("Item")},
    {"MagicBag", K::kPage, MAINMENU_PAGE_MAGICBAG, nullptr, "Item", -1, 0, To("ItemEquip"), To("ItemUse"), To("Item")},
    // With the pet tab disabled the move to "Mission" shows the (empty) group of "Mission".
    {"Martial", K::kTab, 0, "MartialUse", nullptr, -1, 0, ToGroup("Item"), ToGroup("Pet", "Mission"), kNone},
    {"MartialUse", K::kPage, MAINMENU_PAGE_MARTIALUSE, nullptr, "Martial", -1, 0, To("MartialHotkey"),
     To("MartialStudy"), To("Martial")},
    {"MartialStudy", K::kPage, MAINMENU_PAGE_MARTIALSTUDY, nullptr, "Martial", -1, 0, To("MartialUse"),
     To("MartialHotkey"), To("Martial")},
    {"MartialHotkey", K::kPage, MAINMENU_PAGE_MARTIALHOTKEY, nullptr, "Martial", -1, 0, To("MartialStudy"),
     To("MartialUse"), To("Martial")},
    {"Pet", K::kTab, 0, "PetStatus", nullptr, -1, 0, ToGroup("Martial"), To("Mission"), kNone},
    {"PetStatus", K::kPage, MAINMENU_PAGE_PETSTATUS, nullptr, "Pet", -1, 0, To("PetHotkey"), To("PetGrow"), To("Pet")},
    {"PetGrow", K::kPage, MAINMENU_PAGE_PETGROW, nullptr, "Pet", -1, 0, To("PetStatus"), To("PetHotkey"), To("Pet")},
    {"PetHotkey", K::kPage, MAINMENU_PAGE_PETHOTKEY, nullptr, "Pet", -1, 0, To("PetGrow"), To("PetStatus"), To("Pet")},
    {"System", K::kTab, 0, "SystemSave", nullptr, -1, 0, To("Mission"), To("CLOSE"), kNone},
    {"SystemSave", K::kPage, MAINMENU_PAGE_SAVE, nullptr, "System", 0, 1, To("SystemAuto"), To("SystemLoad"),
     To("System")},
    {"SystemLoad", K::kPage, MAINMENU_PAGE_LOAD, nullptr, "System", 0, 1, To("SystemSave"), To("SystemSetup"),
     To("System")},
    {"SystemSetup", K::kPage, MAINMENU_PAGE_SETUP, nullptr, "System", -1, 0, To("SystemLoad"), To("SystemExit"),
     To("System")},
    {"SystemExit", K::kExit, 0, nullptr, "System", -1, 0, To("SystemSetup"), To("SystemAuto"), To("System")},
    {"SystemAuto", K::kPage, MAINMENU_PAGE_LOAD, nullptr, "System", 1, 1, To("SystemExit"), To("SystemSave"),
     To("System")},
    {"Mission", K::kMission, MAINMENU_PAGE_MISSION, nullptr, nullptr, -1, 0, ToGroup("Pet", "Martial"),
     ToGroup("System"), kNone},
    {"CLOSE", K::kClose, 0, nullptr, nullptr, -1, 0, ToGroup("System"), ToGroup("Team"), kNone},
};
constexpr int kTabBarButtons = static_cast<int>(std::size(kTabBar));
static_assert(kTabBarButtons == 23);

// The five tabs with groups, and the six whose locks a tab activation sets.
constexpr const char* kTabGroups[] = {"Team", "Item", "Martial", "Pet", "System"};
constexpr const char* kLockedTabs[] = {"Team", "Item", "Martial", "Pet", "System", "Mission"};

template <std::size_t N>
void OnTabBarCallback(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MainMenuSelectClass*>(pUserData)->OnTabBarButton(static_cast<int>(N), uMsg, wParam);
}

template <std::size_t... I>
constexpr std::array<MenuGUICallback, sizeof...(I)> MakeTabBarCallbacks(std::index_sequence<I...>) {
  return {&OnTabBarCallback<I>...};
}
constexpr auto kTabBarCallbacks = MakeTabBarCallbacks(std::make_index_sequence<std::size(kTabBar)>());

// Whether a page button of the tab's group opens the page id.
bool IsPageOfTab(int nPage, const char* pszTab) {
  for (const TabBarButton& b : kTabBar)
    if (b.eKind == K::kPage && b.nPage == nPage && std::strcmp(b.pszTab, pszTab) == 0) return true;
  return false;
}

}  // namespace

void MainMenuSelectClass::RegisterCallbacks() {
  if (!m_pRootDialog) return;
  for (int i = 0; i < kTabBarButtons; ++i)
    if (MenuGUIControl* p = m_pRootDialog->FindControl(kTabBar[i].pszName, MENU_CONTROL_BUTTON))
      p->SetCallback(kTabBarCallbacks[i], this);
}

void MainMenuSelectClass::OnTabBarButton(int nButton, UINT uMsg, WPARAM wParam) {
  if (nButton < 0 || nButton >= kTabBarButtons || !m_pRootDialog) return;
  const TabBarButton& b = kTabBar[nButton];
  MenuGUI* pRoot = m_pRootDialog;
  auto lock = [pRoot](const char* pszName, int bLock) { pRoot->SetControlLock(pszName, MENU_CONTROL_BUTTON, bLock); };
  auto focus = [pRoot](const char* pszName) { pRoot->SetFocusWithCursor(pszName, MENU_CONTROL_BUTTON); };
  auto target = [this](const TabBarMove& move) {
    return m_bPetTabDisabled && move.pszWithoutPets ? move.pszWithoutPets : move.pszTarget;
  };

  auto activate = [&](int bByMouse) {
    switch (b.eKind) {
      case K::kTab:
        for (const char* pszTab : kTabGroups) pRoot->ShowGroup(pszTab, std::strcmp(pszTab, b.pszName) == 0);
        for (const char* pszTab : kLockedTabs) lock(pszTab, std::strcmp(pszTab, b.pszName) == 0);
        // The page of another tab goes: the tab shows its buttons over an empty page. Its
        // close focuses its own (now hidden) button, so the tab takes the focus back.
        if (!IsPageOfTab(m_nPageID, b.pszName)) {
          SwitchPage(MAINMENU_PAGE_NONE);
          pRoot->SetFocus(b.pszName, MENU_CONTROL_BUTTON);
        }
        break;
      case K::kPage: {
        const MainMenuPageEntry* pEntry = FindMainMenuPage(b.nPage);
        if (!pEntry || !m_pPages[pEntry->eSlot]) break;
        if (b.nAutoSaveList >= 0)
          if (MenuSaveLoadFileClass* pSaveLoad = GetSaveLoadPage()) pSaveLoad->SetAutoSaveList(b.nAutoSaveList);
        SwitchPage(b.nPage);
        if (b.bRootKeyboardOff) pRoot->EnableKeyboardInput(false);
        OpenPage(b.nPage, bByMouse);
        for (const TabBarButton& other : kTabBar)
          if (other.pszTab && std::strcmp(other.pszTab, b.pszTab) == 0) lock(other.pszName, &other == &b);
        break;
      }
      case K::kExit:
        for (const char* pszName : {"SystemSave", "SystemLoad", "SystemSetup", "SystemAuto"}) lock(pszName, 0);
        OpenExitQuestion();
        break;
      case K::kMission:
        if (!m_pPages[kMainMenuMission]) break;
        for (const char* pszTab : kTabGroups) pRoot->ShowGroup(pszTab, 0);
        SwitchPage(MAINMENU_PAGE_MISSION);
        OpenPage(MAINMENU_PAGE_MISSION, bByMouse);
        for (const char* pszTab : kLockedTabs) lock(pszTab, std::strcmp(pszTab, "Mission") == 0);
        break;
      case K::kClose:
        CloseMainMenu();
        break;
    }
  };

  // Left, right and up by kind; down is told apart below.
  auto move = [&](const TabBarMove& m) {
    const char* pszTarget = target(m);
    if (!pszTarget) return;
    switch (b.eKind) {
      case K::kTab:
        pRoot->ShowGroup(b.pszName, 0);
        lock(b.pszName, 0);
        if (m.bShowGroup) pRoot->ShowGroup(pszTarget, 1);
        break;
      case K::kPage:
      case K::kExit:
        lock(b.pszName, 0);
        break;
      case K::kMission:
      case K::kClose:
        if (m.bShowGroup) pRoot->ShowGroup(pszTarget, 1);
        break;
    }
    focus(pszTarget);
  };

  switch (uMsg) {
    case WM_LBUTTONUP:
      activate(1);
      return;
    case WM_RBUTTONUP:
      CloseMainMenu();
      return;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
      break;
    default:
      return;
  }
  // The character message takes the same switch: a character code of 13, 27, 32 or 37..40
  // acts as that key.
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      activate(0);
      if (b.eKind == K::kTab) focus(b.pszFirst);
      break;
    case VK_ESCAPE:
      CloseMainMenu();
      break;
    case VK_LEFT:
      move(b.left);
      break;
    case VK_RIGHT:
      move(b.right);
      break;
    case VK_UP:
      move(b.up);
      break;
    case VK_DOWN:
      if (b.eKind == K::kTab) {
        focus(b.pszFirst);
        lock(b.pszName, 1);
      } else if (b.eKind == K::kPage) {
        activate(0);
        if (std::strcmp(b.pszName, "Status") == 0 || std::strcmp(b.pszName, "Array") == 0) lock("EditTeam", 0);
      }
      break;
    default:
      break;
  }
}
