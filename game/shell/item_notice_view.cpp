#include "game/shell/item_notice_view.h"

#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "game/data/item_class.h"
#include "game/gui/panels/general_menu.h"

namespace {

constexpr int kNoticePanel = 76;      // the notice's frame
constexpr int kNoticeIconPanel = 82;  // where the item's big icon sits in it
constexpr int kNoticeIconSlot = 1;

class ShellItemNoticeView final : public ItemNoticeView {
 public:
  bool HasBackSurface() override { return GetBackSurface() != nullptr; }

  void DrawNoticePanel() override { m_Corner = DrawMenuPanel(kNoticePanel, true); }

  // Relative to the message's own place, moved by the notice panel's corner: a text then the
  // value when there is a text, else the value alone.
  void ShowNoticeMessage(int nMsg, const char* pszText, int nValue) override {
    if (!TextOnBackSurface()) return;
    if (pszText)
      g_pMainText->ShowItemMsgBy(m_Corner.x, m_Corner.y, nMsg, pszText, nValue);
    else
      g_pMainText->ShowItemMsgBy(m_Corner.x, m_Corner.y, nMsg, nValue);
  }

  void DrawNoticeIcon(int nItemId) override {
    CQKSurface* pBack = GetBackSurface();
    if (!pBack || !g_pItemClass) return;
    int px = 0, py = 0;
    if (g_pGeneralMenu) g_pGeneralMenu->GetPanelPosition(kNoticeIconPanel, &px, &py);
    g_pItemClass->DrawItemImage(m_Corner.x + px, m_Corner.y + py, kNoticeIconSlot, nItemId, pBack);
  }

  // The text alone when there is one (a label), else the value.
  void ShowMessageAt(int nMsg, int x, int y, int nValue, const char* pszText) override {
    if (!TextOnBackSurface()) return;
    if (pszText)
      g_pMainText->ShowItemMsgAt(x, y, nMsg, pszText);
    else
      g_pMainText->ShowItemMsgAt(x, y, nMsg, nValue);
  }

  // Centred: moved from its stored place by the centring offsets (a panel stored at 0, 0 then
  // stands in the middle of the screen); the corner returned is the place it was drawn at.
  POINT DrawMenuPanel(int nPanel, bool bCentred) override {
    CQKSurface* pBack = GetBackSurface();
    if (!pBack || !g_pGeneralMenu) return POINT{0, 0};
    int w = 0, h = 0, px = 0, py = 0;
    g_pGeneralMenu->GetPanelSize(nPanel, &w, &h);
    g_pGeneralMenu->GetPanelPosition(nPanel, &px, &py);
    const int cx = bCentred ? (GetScreenWidth() - w) / 2 : 0, cy = bCentred ? (GetScreenHeight() - h) / 2 : 0;
    g_pGeneralMenu->ShowPanelOffset(cx, cy, nPanel, pBack);
    return POINT{px + cx, py + cy};
  }

  void ShowItemMsgBy(int x, int y, int nRecord, const MsgArg* pArgs, std::size_t nCount) override {
    if (TextOnBackSurface()) g_pMainText->ShowItemMsgArgs(x, y, nRecord, 1, pArgs, nCount);
  }

 private:
  static bool TextOnBackSurface() {
    CQKSurface* pBack = GetBackSurface();
    if (!pBack || !g_pMainText) return false;
    g_pMainText->SetTarget(1, pBack);
    return true;
  }
  POINT m_Corner{0, 0};
};

ShellItemNoticeView g_ShellItemNoticeView;

}  // namespace

void InstallItemNoticeView() { g_pItemNoticeView = &g_ShellItemNoticeView; }

void RemoveItemNoticeView() {
  if (g_pItemNoticeView == &g_ShellItemNoticeView) g_pItemNoticeView = nullptr;
}
