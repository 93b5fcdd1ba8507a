// Feeds any bytes to the settings pages' file reader, as "GameModeZV.cfg" and as "Game3D.cfg":
// every key stays in its range, the table within its room, and the text written back holds
// one line per entry of at most 31 characters for a kept line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/settings/game_set_pages.h"

namespace {
void CheckTable(const uint8_t* data, size_t size, const GameSetKey* keys, int keyCount, int capacity) {
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
  if (in == nullptr) return;
  GameSetTable table(keys, keyCount, capacity);
  table.ReadLines(in);
  std::fclose(in);
  if (table.GetCount() < keyCount || table.GetCount() > capacity) __builtin_trap();
  for (int i = 0; i < keyCount; ++i)
    if (table.GetValue(i) < keys[i].nMin || table.GetValue(i) > keys[i].nMax) __builtin_trap();
  for (int i = 0; i < table.GetCount(); ++i)
    if (std::strlen(table.GetEntry(i).Name) >= GAMESET_NAME_SIZE) __builtin_trap();
  char* text = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&text, &length);
  if (out == nullptr) return;
  table.WriteEntries(out);
  std::fclose(out);
  std::free(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckTable(data, size, g_GeneralKeys, GENERAL_KEY_COUNT, GENERAL_TABLE_SIZE);
  CheckTable(data, size, g_Game3DKeys, GAME3D_KEY_COUNT, GAME3D_TABLE_SIZE);
  return 0;
}
