#include "game/field/auto_dialog_links.h"

#include <new>

#include "game/data/game_data_hooks.h"
#include "game/field/auto_dialog.h"

namespace {

AutoDialog* CreateScriptAutoDialog(int nFile) {
  AutoDialog* dialog = new (std::nothrow) AutoDialog(static_cast<PeopleClass*>(nullptr));
  if (dialog) dialog->LoadMapAutoDialog(nFile);
  return dialog;
}

int StartScriptAutoTalk(AutoDialog* pDialog, int nTalk, int nStory, PlayAnimScript* pOwner) {
  if (!pDialog || !pDialog->StartAutoDialog(nStory, nTalk)) return 0;
  pDialog->SetOwnerKind(2);
  pDialog->SetOwnerScript(pOwner);
  pDialog->ResetDisplay();
  return 1;
}

// The player's talk step: the line placed while it starts, its box drawn over the video frame on
// the work surface, then one frame of the talk.
void ProcessScriptAutoDialog(AutoDialog* pDialog, CQKSurface* pWords) {
  if (!pDialog) return;
  if (pDialog->GetTalkState() == kTalkPrepare) pDialog->GetNowTalkMan(nullptr, nullptr, nullptr);
  pDialog->DrawNowTalk(pDialog->GetNowHeadFlag(), nullptr, 0);
  pDialog->ProcessAutoDialog(pWords, nullptr);
}

}  // namespace

void InstallAutoDialogLinks() {
  GameDataHooks& h = g_GameDataHooks;
  h.pfnCreateAutoDialog = CreateScriptAutoDialog;
  h.pfnReleaseAutoDialog = [](AutoDialog* pDialog) { delete pDialog; };
  h.pfnStartAutoTalk = StartScriptAutoTalk;
  h.pfnProcessAutoDialog = ProcessScriptAutoDialog;
  h.pfnAutoDialogMessage = [](AutoDialog* pDialog, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return pDialog ? pDialog->ProcessMessage(uMsg, wParam, lParam) : 0;
  };
}
