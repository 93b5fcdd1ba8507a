// Feeds a developer flag file to the story flags' reader over the file's bytes: either a raw
// image of capacity words or the listing of capacity 14-byte lines is taken whole; any other
// file changes no flag. Small capacities make the listing form reachable.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/data/event_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int nCapacity = 1 + data[0] % 8;
  EventClass events(nCapacity);
  events.SetEventFlag(1);
  const bool bTaken = events.ReadFlagImage(data + 1, size - 1);
  const std::size_t nRest = size - 1;
  if (bTaken != (nRest == static_cast<std::size_t>(nCapacity) * 4 || nRest == static_cast<std::size_t>(nCapacity) * 14)) {
    // The listing form may refuse a file of its size whose lines do not parse.
    if (bTaken || nRest != static_cast<std::size_t>(nCapacity) * 14) std::abort();
  }
  if (!bTaken && events.GetEventFlag(1) != 1) std::abort();  // a refused file changes nothing
  return 0;
}
