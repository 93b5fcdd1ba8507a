// Feeds a map's auto dialog file to an auto dialog behind a matching ID field: a refused file
// ends in the fatal exit report (thrown here); from an accepted one every talk of the first
// tables is started and played with confirm held. No start or line may read outside the file.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/field/auto_dialog.h"
#include "game/field/auto_dialog_file.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(AutoDialogFileIdStr, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFileWithId("Bin/AutoDialog/Auto001.bin", data, size);
  try {
    AutoDialog dialog(static_cast<TalkOwner*>(nullptr));
    dialog.LoadMapAutoDialog(1);
    for (int t = 0; t <= 5; ++t)
      for (int k = 0; k <= 9; ++k) {
        if (!dialog.StartAutoDialog(t, k)) continue;
        for (int frame = 0; frame < 48; ++frame) {
          if (dialog.GetTalkState() == kTalkPrepare) dialog.GetNowTalkMan(nullptr, nullptr, nullptr);
          dialog.ProcessMessage(WM_KEYDOWN, VK_RETURN, 0);
          if (!dialog.ProcessAutoDialog(nullptr, nullptr)) break;
        }
        int command[4] = {};
        dialog.GetEndCommand(command);
      }
  } catch (const ExitGameException&) {
  }
  return 0;
}
