// Feeds arbitrary bytes to every parser of the system information queries.
#include "platform/win32/win_system_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input has no closing NUL, so its size goes with each call.
  const char* text = reinterpret_cast<const char*>(data);
  std::string value;
  uint64_t bytes = 0;
  for (const char* key : {"MemTotal", "MemAvailable", "VmSize", "cpu family", "model name"}) {
    FindProcValue(text, size, key, &value);
    FindProcKilobytes(text, size, key, &bytes);
  }
  FindAddressSpaceLimit(text, size, &bytes);
  // A value taken out of the text can't be longer than the text itself, so a longer one means the
  // reader went wrong. The login name below is held to the same rule.
  if (FindOsReleaseValue(text, size, "PRETTY_NAME", &value) && value.size() > size) __builtin_trap();
  if (FindPasswdLogin(text, size, 1000, &value) && value.size() > size) __builtin_trap();
  return 0;
}
