// Feeds a map's dialog file to the dialog player behind a matching ID field: a file it refuses
// ends in the fatal exit report (thrown here); from a file it accepts every dialog of the first
// tables is started and played for a few dozen frames with confirm held, through choices and
// successors. Nothing may read outside the file, whatever its index, blocks, lines or texts say.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/field/dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(DialogFileIdStr, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFileWithId("Bin/Dialog/Dia001.bin", data, size);
  try {
    Dialog dialog(static_cast<TalkOwner*>(nullptr));
    dialog.LoadMapDialog(1);
    for (int table = 0; table < dialog.GetTableCount() && table < 4; ++table)
      for (int number = 1; number <= 8 && dialog.StartTalk(number, table); ++number)
        for (int frame = 0; frame < 48; ++frame) {
          dialog.GetNowSpeaker();
          if (dialog.GetNowTalkLength() == -1) break;
          if (dialog.GetTalkState() == kTalkPrepare) dialog.GetNowTalkMan(nullptr, nullptr, nullptr);
          dialog.ProcessMessage(WM_KEYDOWN, frame % 5 == 3 ? VK_UP : VK_RETURN, 0);
          if (!dialog.ProcessDialog(nullptr, 0)) break;
        }
  } catch (const ExitGameException&) {
  }
  return 0;
}
