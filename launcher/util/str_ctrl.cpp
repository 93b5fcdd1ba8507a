#include "launcher/util/str_ctrl.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "launcher/util/launcher_log.h"
#include "launcher/util/text_util.h"

hStrCtrl::hStrCtrl() { m_Entries.push_back(hStrData{"NULL", 0}); }

bool hStrCtrl::Holds(int id) const {
  for (const hStrData& entry : m_Entries)
    if (entry.nId == id) return true;
  return false;
}

bool hStrCtrl::AddString(int id, const char* text) {
  if (text == nullptr || Holds(id)) return false;
  try {
    m_Entries.push_back(hStrData{text, id});
  } catch (const std::bad_alloc&) {
    StdioLog("hStrCtrl::AddString() : new hStrData() error\r\n");
    return false;
  }
  return true;
}

const char* hStrCtrl::GetString(int id) const {
  for (const hStrData& entry : m_Entries)
    if (entry.nId == id) return entry.strText.c_str();
  return m_Entries.front().strText.c_str();
}

int hStrCtrl::AddNext(const hStrRange& range, const char* text) {
  if (range.pTable == nullptr || (range.nHighId == 0 && range.nFirstId == 0)) return 0;
  for (int id = range.nFirstId; id < range.nHighId; ++id) {
    if (!range.pTable->Holds(id)) return range.pTable->AddString(id, text) ? id : 0;
  }
  return 0;
}

bool hStrCtrl::LoadFile(const char* path, const unsigned char* key, int keyLength) {
  int size = 0;
  unsigned char* data = ReadWholeFile(path, &size);
  if (data == nullptr) return false;
  if (key != nullptr) XorWithKey(data, size, key, keyLength);
  // The unscrambled text may hold zero bytes; the two zeros after the data end it in any case.
  char* cursor = reinterpret_cast<char*>(data);
  char line[1024];
  while (NextLine(&cursor, line, sizeof line)) {
    char* close = std::strchr(line, ']');
    if (close == nullptr) continue;
    char* open = static_cast<char*>(std::memchr(line, '[', static_cast<size_t>(close - line)));
    if (open == nullptr) continue;
    AddString(static_cast<int>(std::strtol(open + 1, nullptr, 10)), close + 1);
  }
  delete[] data;
  return true;
}
