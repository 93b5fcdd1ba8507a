// DefaultDataClass of the outside data library: integer settings by index (story flags,
// item ids, images, delays, percentages) for the data edition selected by dllSetZV.
// The game shell makes one (g_pDefaultData); field, battle and menus read from it.
#pragma once

#include <cstdint>

class DefaultDataClass {
 public:
  DefaultDataClass() = default;
  ~DefaultDataClass() = default;

  // The value stored under the index; 0 (and one log line) for an index without a value.
  std::int32_t GetDefaultData(std::int32_t nIndex) const;
};
