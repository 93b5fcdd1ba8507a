// CDefaultMessage of the outside data library: Big5 texts by index (tool tips, value names,
// hero descriptions, battle tips) for the data edition selected by dllSetZV.
// The game shell makes one (g_pDefaultMessage).
#pragma once

#include <cstdint>

class CDefaultMessage {
 public:
  CDefaultMessage() = default;
  ~CDefaultMessage() = default;

  // The zero-terminated Big5 text under the index; "" (and one log line) for an index without
  // a text. The pointer stays valid until the next dllSetZV.
  const char* GetString(std::int32_t nIndex) const;
};
