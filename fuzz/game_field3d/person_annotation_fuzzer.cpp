// Feeds arbitrary text to the person's annotation parsers: "PoseFx" pairs into the sixteen
// slots (from an empty table and from a nearly full one) and a "ShowPart" group.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/field3d/ks_person.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  for (int start : {0, kPoseFxSlots - 1}) {
    KsPoseFxSlot slots[kPoseFxSlots];
    int count = start;
    ParsePoseFxValue(value.c_str(), slots, &count);
    if (count < start || count > kPoseFxSlots) __builtin_trap();
    for (const KsPoseFxSlot& slot : slots)
      if (!std::memchr(slot.szFile, 0, sizeof slot.szFile)) __builtin_trap();
  }
  KsShowPartGroup group;
  if (ParseShowPartValue(value.c_str(), &group) && group.Name.empty()) __builtin_trap();
  return 0;
}
