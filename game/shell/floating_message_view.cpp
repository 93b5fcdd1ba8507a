#include "game/shell/floating_message_view.h"

#include "base/text/text_msg.h"
#include "game/data/message_class.h"

namespace {

class MainTextMessageView final : public FloatingMessageView {
 public:
  void SetTarget(int bBackSurface) override {
    if (g_pMainText) g_pMainText->SetTarget(bBackSurface ? 1 : 0, nullptr);
  }
  // At (x, y) in the record's style; the argument (a number) only when asked for.
  void ShowMessageAt(int nMsgIndex, int x, int y, bool bWithArgument, std::intptr_t lArgument) override {
    if (!g_pMainText) return;
    if (bWithArgument)
      g_pMainText->ShowItemMsgAt(x, y, nMsgIndex, lArgument);
    else
      g_pMainText->ShowItemMsgAt(x, y, nMsgIndex);
  }
  // At the record's own place moved by (x, y).
  void ShowMessagePlaced(int nMsgIndex, int x, int y, std::intptr_t lArgument) override {
    if (g_pMainText) g_pMainText->ShowItemMsgBy(x, y, nMsgIndex, lArgument);
  }
};

MainTextMessageView g_MainTextMessageView;

}  // namespace

void InstallFloatingMessageView() { g_pFloatingMessageView = &g_MainTextMessageView; }

void RemoveFloatingMessageView() {
  if (g_pFloatingMessageView == &g_MainTextMessageView) g_pFloatingMessageView = nullptr;
}
