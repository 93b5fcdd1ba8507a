// Feeds "MSGV2.0" message tables from memory to TextMsgClass, then looks up and formats every
// message with a short argument list.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/text/text_msg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetExitGameThrows(true);
  BYTE* image = static_cast<BYTE*>(AllocateMemory(size ? size : 1, 1, __FILE__, __LINE__));
  if (!image) return 0;
  if (size) std::memcpy(image, data, size);
  try {
    TextMsgClass table(image, static_cast<DWORD>(size), nullptr);
    char out[MSG_FORMAT_BUFFER];
    for (int m = 0; m < table.GetMsgCount() && m < 64; ++m) {
      table.FormatMsg(out, m, 7, "text", -3);
      table.FindMsg(table.GetMsgString(m));
    }
    for (int n = 0; n < table.GetRecordCount() && n < 64; ++n) table.FormatItemMsg(out, n, 1);
  } catch (const ExitGameException&) {
  }
  return 0;
}
