// Shared fixture of the game data tests: a temporary data folder as the current directory,
// the design values pointed at table files written there, fatal reports caught, and builders
// of the table layouts (ID text, count, data) and of item records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/data/game_data_hooks.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

// A table file: ID text in its 40-byte field, the count word, then the body.
inline std::string TableFile(std::string_view id, std::int32_t count, const LeWriter& body) {
  LeWriter w;
  w.Fixed(id, 40).I32(count).Bytes(body.str());
  return w.str();
}

// One item record with the words the tests use; the rest zero.
inline LeWriter& ItemRecord(LeWriter& w, std::string_view name, int type, int price = 0, int effectKind = 0) {
  w.Fixed(name, 16).I32(type);
  w.Zeros(4 * 12);     // 20..67
  w.I32(price);        // 68
  w.Zeros(4 * 2);      // 72, 76
  w.I32(effectKind);   // 80
  w.Zeros(124 - 84);
  return w;
}

// A temporary data folder as the current directory, the design values and data hooks cleared
// and fatal reports thrown, for the life of the object.
class DataFolder {
 public:
  DataFolder() : m_Cwd(m_Dir.path()) {
    ClearDesignTable();
    ResetGameDataHooks();
    SetExitGameThrows(true);
  }
  ~DataFolder() {
    SetExitGameThrows(false);
    ResetGameDataHooks();
    ClearDesignTable();
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // Writes a file under its Windows name.
  void PutFile(const char* winName, const std::string& bytes) {
    std::string rel(winName);
    for (char& c : rel)
      if (c == '\\') c = '/';
    m_Dir.Write(rel, bytes);
  }
  // Writes a table file and sets the design values naming it.
  void PutTable(char* nameKey, char* idKey, const char* winName, const char* id, const std::string& bytes) {
    std::strcpy(nameKey, winName);
    if (idKey) std::strcpy(idKey, id);
    PutFile(winName, bytes);
  }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd;
};

class GameDataTest : public ::testing::Test, public DataFolder {};

// The report of a fatal path: its message, code and the pending report text.
struct FatalOutcome {
  std::string message;
  int code = -1;
  std::string report;
};
template <typename Fn>
FatalOutcome RunFatal(Fn&& fn) {
  FatalOutcome out;
  try {
    fn();
  } catch (const ExitGameException& e) {
    out.message = e.Message();
    out.code = e.Code();
    out.report = g_ReportMessage;
  }
  return out;
}

// A global table released and made again, as the game does after an edition switch (the
// global is null in between), and released for good.
template <class T>
void DropGlobal(T*& global) {
  delete global;
  global = nullptr;
}
template <class T>
void RemakeGlobal(T*& global) {
  DropGlobal(global);
  global = new T();
}

}  // namespace wq7::test
