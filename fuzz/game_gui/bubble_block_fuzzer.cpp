// Feeds the notice log's save block reader arbitrary bytes as the rest of a save file: a
// short save is refused, texts need not end in their fields, and every restored notice and
// the tip text stay within their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "game/data/save_section.h"
#include "game/gui/windows/bubble_manager.h"

// Any undefined behaviour ends the run.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static BubbleManager log;
  SaveReadCursor cursor{data, data + size};
  if (!log.LoadBlock(&cursor)) {
    if (cursor.pPos != data) __builtin_trap();
    return 0;
  }
  if (cursor.pPos != data + kBubbleBlockSize) __builtin_trap();
  for (int i = 0; i < kBubbleCount; ++i)
    if (std::strlen(log.GetBubble(i).szText) >= static_cast<std::size_t>(kBubbleTextSize)) __builtin_trap();
  if (std::strlen(log.GetTipText()) >= static_cast<std::size_t>(kTipTextSize)) __builtin_trap();
  log.SplitText(log.GetTipText());
  return 0;
}
