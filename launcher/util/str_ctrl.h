// hStrCtrl, a table of texts by number, loaded from "[12]Text" lines of a (possibly
// XOR-scrambled) text file. Part of the launcher's utility layer; the launcher itself does
// not use a table at present. Not locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct hStrData {
  std::string strText;
  std::int32_t nId;
};

class hStrCtrl;

// A band of ids for hStrCtrl::AddNext: ids from nFirstId upward, below nHighId, in pTable.
struct hStrRange {
  std::int32_t nHighId;
  std::int32_t nFirstId;
  hStrCtrl* pTable;
};

class hStrCtrl {
 public:
  // A new table holds one entry: id 0 with the text "NULL".
  hStrCtrl();

  // Appends a copy of text under id; false when the id is held already or text is null.
  bool AddString(int id, const char* text);
  // The text of id; for an unknown id the text of the first entry ("NULL").
  const char* GetString(int id) const;
  // Adds text under the first free id of the range and returns it; 0 when none is free or
  // both bounds are 0.
  static int AddNext(const hStrRange& range, const char* text);
  // Reads path (XOR-unscrambled with key when given) and adds every "[id]text" line; false
  // only when the file cannot be read.
  bool LoadFile(const char* path, const unsigned char* key, int keyLength);

  int GetCount() const { return static_cast<int>(m_Entries.size()); }

 private:
  bool Holds(int id) const;

  std::vector<hStrData> m_Entries;
};
