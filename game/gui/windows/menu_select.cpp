// The in-map window group and its message translation.
#include "game/gui/windows/menu_select.h"

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "game/core/key_bindings.h"
#include "game/data/item_class.h"
#include "game/data/item_image.h"
#include "game/data/martial_art_table.h"
#include "game/gui/input/game_message.h"
#include "game/gui/windows/window_services.h"
#include "platform/win32/win_message.h"

// Keeps the keyboard and mouse state of the in-map windows and owns the surface and pictures that
// go with them. Window messages enter through TranslateMenuMessage, which writes key codes and
// button flags into a MenuInputState; the constructor gives the base class the address of that
// same record before it adds the windows. A release is recorded only after a press, so what
// ResetInput clears decides whether a held button still produces a click. The surface is not made
// by the constructor but by Init, and made anew by Reload.
MenuSelect* g_pMenuSelect = nullptr;

namespace {

constexpr int kBackgroundPanel = 86;
// Negative, so a wheel turn stored in nKey can be confused neither with the positive key codes of
// kMenuKeys nor with the -1 that ResetInput stores for no key.
constexpr int kWheelAway = -100;
constexpr int kWheelTowards = -101;

// Virtual key -> DirectInput code of the full set; the narrower sets take a part of it.
struct KeyRow {
  WPARAM vk;
  int code;
};
constexpr KeyRow kMenuKeys[] = {{9, 15},    {13, 28},   {27, 1},    {32, 57},   {33, 201},
                                {34, 209},  {37, 203},  {38, 200},  {39, 205},  {40, 208}};

// Each narrower set adds keys to the one before it by recursion. kAll accepts whatever it is
// given, and the kMenuKeys lookup then drops keys that have no row there.
bool KeyInSet(MenuKeySet keys, WPARAM vk) {
  switch (keys) {
    case MenuKeySet::kAll: return true;
    case MenuKeySet::kEnterEscSpaceLR: return vk == 13 || vk == 27 || vk == 32 || vk == 37 || vk == 39;
    case MenuKeySet::kTabEnterEscSpaceLR: return vk == 9 || KeyInSet(MenuKeySet::kEnterEscSpaceLR, vk);
    case MenuKeySet::kTabEnterEscSpaceArrows: return vk == 38 || vk == 40 || KeyInSet(MenuKeySet::kTabEnterEscSpaceLR, vk);
  }
  return false;
}

// An up message without a recorded down changes nothing, so a button pressed elsewhere and let go
// here gives no release. bReleased stays set until ResetInput clears it.
void OnButton(DWORD& bPressed, DWORD& bReleased, bool bDown) {
  if (bDown) {
    bPressed = 1;
  } else if (bPressed) {
    bReleased = 1;
    bPressed = 0;
  }
}

}  // namespace

int TranslateMenuMessage(MenuInputState* s, MenuKeySet keys, UINT uMsg, WPARAM wParam, LPARAM) {
  const bool bFull = keys == MenuKeySet::kAll;
  int nResult = 0;
  // Tested ahead of the switch because the same message may also be a key press; nResult carries
  // the 1 through the branches that handle nothing themselves.
  if (bFull && IsConfirmMessage(uMsg, wParam)) {
    s->bConfirm = 1;
    nResult = 1;
  }
  switch (uMsg) {
    case WM_LBUTTONDOWN: OnButton(s->bLeftPressed, s->bLeftReleased, true); return 1;
    case WM_LBUTTONUP: OnButton(s->bLeftPressed, s->bLeftReleased, false); return 1;
    case WM_RBUTTONDOWN: OnButton(s->bRightPressed, s->bRightReleased, true); return 1;
    case WM_RBUTTONUP: OnButton(s->bRightPressed, s->bRightReleased, false); return 1;
    case WM_MOUSEWHEEL:
      // The delta is signed: 120 stores -100 and -120 stores -101. The wheel sets nKey yet returns
      // 0 unless the message was also a confirm.
      if (bFull) s->nKey = GET_WHEEL_DELTA_WPARAM(wParam) >= 0 ? kWheelAway : kWheelTowards;
      return nResult;
    case WM_KEYDOWN:
      if (!KeyInSet(keys, wParam)) return nResult;
      for (const KeyRow& row : kMenuKeys)
        if (row.vk == wParam) {
          // Only one key is held, so a second press before the next ResetInput replaces the first.
          s->nKey = row.code;
          return 1;
        }
      return nResult;
    default:
      return nResult;
  }
}

MenuSelect::MenuSelect() {
  g_pMenuSelect = this;
  SetOwnerInput(&m_Input);
  ResetSelect();
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(4);
  // The order of the two AddWindow calls matters: the toolbar is expected at id 0 and the
  // confirmation window at id 1.
  g_nToolBarWndId = AddWindow(&m_ToolBar);
  g_nMakeSureWndId = AddWindow(&m_MakeSure);
  HideWindow(g_nMakeSureWndId);
  HideWindow(g_nHiddenWndId);
}

MenuSelect::~MenuSelect() {
  // Clears the global only while it still points here, so destroying an old instance does not
  // unregister a newer one.
  if (g_pMenuSelect == this) g_pMenuSelect = nullptr;
  ReleaseSurface();
  if (g_pItemClass) g_pItemClass->FreeItemImage();
  // The pictures its windows drew go with them (before the device they were made on).
  GetMenuPanels().ReleasePictures();
}

void MenuSelect::CreateSurface() {
  // Makes repeated calls possible, as when Reload follows Init, without leaking the previous
  // surface.
  ReleaseSurface();
  m_pSurface = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 1, 0, __FILE__, __LINE__);
  if (!m_pSurface) ExitGameReport(__FILE__, __LINE__, "Menu Select surface init error", 0);
}

void MenuSelect::ReleaseSurface() {
  if (!m_pSurface) return;
  ReleaseTrackedSurface(m_pSurface);
  m_pSurface = nullptr;
}

void MenuSelect::RestoreSurface() {
  // The leading :: is needed: without it the name would find this method, which hides the global
  // function.
  if (m_pSurface) ::RestoreSurface(m_pSurface);
}

void MenuSelect::Init() {
  CreateSurface();
  ResetInput(1);
}

// Leaves m_Input alone, unlike Init, so keys and presses recorded before the reload survive it.
void MenuSelect::Reload() {
  CreateSurface();
  if (g_pItemClass) g_pItemClass->InitItemImageSlot(8);
  if (g_pMartialArtTableClass && g_pMartialArtTableClass->GetIconImage())
    g_pMartialArtTableClass->GetIconImage()->InitItemImageSlot(8);
}

void MenuSelect::DrawBackground() { GetMenuPanels().ShowMenuPanel(kBackgroundPanel, GetBackSurface()); }

void MenuSelect::ResetInput(int bFull) {
  m_Input.nKey = m_Input.nKey2 = -1;
  m_Input.bLeftReleased = m_Input.bRightReleased = m_Input.bConfirm = 0;
  // Keeping the presses lets a click span a partial reset: down, ResetInput(0), up still gives a
  // release, whereas after ResetInput(1) the up is ignored. Only the exact value 1 counts as full.
  if (bFull == 1) m_Input.bLeftPressed = m_Input.bRightPressed = m_Input.dwSpare = 0;
}

void MenuSelect::SetMenuKeys() {
  static const int kKeys[37] = {200, 208, 203, 205, 201, 209, 57, 1,  15, 28, 2,  3,  4,   5,   6,   7,   7,  8, 9,
                                10,  11,  79,  80,  81,  75,  76, 77, 71, 72, 73, 82, 14, 156, 207, 199, 6, 6};
  // The count passed here must stay equal to the length of kKeys.
  if (g_pWndKeyProcess) g_pWndKeyProcess->SetActionKeys(37, kKeys, 250, 0);
}
