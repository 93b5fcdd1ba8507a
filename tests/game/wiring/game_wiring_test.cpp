// The game's wiring checked on the real start-up: the game started on the sample data set and
// a new game entered (every install of links and hooks has then run), and every function
// pointer of every link and hook table must be set, apart from the entries of
// unset_links.txt, each of which says why it stays empty. The names come from the tables'
// headers, so a pointer added to a table is checked without touching this test.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/device/texture_memory_monitor.h"
#include "game/battle/stage/combat_yell_link.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/field/dialog_base.h"
#include "game/screens/save_sections.h"
#include "tests/game/wiring/wired_game.h"
#include "tests/support/build_paths.h"

namespace wq7::test {
namespace {

std::string ReadSource(const char* pszRelative) {
  std::ifstream in(SourcePath(pszRelative));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointer names of `struct Name { ... };` in the header, in member order; a member of
// another parsed table's type (ManMovementHooks Movement;) is spliced in as "Movement.pfnX".
std::vector<std::string> TableNames(const std::string& header, const char* pszStruct,
                                    const std::map<std::string, std::vector<std::string>>& nested = {}) {
  std::vector<std::string> names;
  const std::string open = std::string("struct ") + pszStruct + " {";
  std::size_t pos = header.find(open);
  if (pos == std::string::npos) return names;
  const std::size_t end = header.find("\n};", pos);
  std::istringstream body(header.substr(pos + open.size(), end - pos - open.size()));
  static const std::regex kPointer(R"(\(\*\s*(pfn\w+)\))");
  static const std::regex kMember(R"(^\s*(\w+)\s+(\w+)\s*;)");
  std::string line, statement;
  while (std::getline(body, line)) {
    if (const std::size_t c = line.find("//"); c != std::string::npos) line.erase(c);
    std::smatch m;
    if (std::regex_search(line, m, kPointer)) {
      names.push_back(m[1]);
    } else if (std::regex_search(line, m, kMember) && nested.count(m[1])) {
      for (const std::string& n : nested.at(m[1])) names.push_back(std::string(m[2]) + "." + n);
    }
  }
  return names;
}

// The table's words as pointers (every member of these tables is a function pointer).
template <class T>
std::vector<const void*> TableWords(const T& table) {
  static_assert(sizeof(T) % sizeof(void*) == 0);
  std::vector<const void*> words(sizeof(T) / sizeof(void*));
  std::memcpy(words.data(), &table, sizeof(T));
  return words;
}

struct Table {
  std::string name;
  std::vector<std::string> members;
  std::vector<const void*> words;
};

// "Table.member  reason" lines; blank lines and # comments skipped.
std::map<std::string, std::string> ReadAllowList() {
  std::map<std::string, std::string> allowed;
  std::istringstream in(ReadSource("tests/game/wiring/unset_links.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    const std::size_t reason = space == std::string::npos ? space : line.find_first_not_of(" \t", space);
    allowed[name] = reason == std::string::npos ? "" : line.substr(reason);
  }
  return allowed;
}

class GameWiringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_bNewGame = StartWiredGame(); }
  static void TearDownTestSuite() { EndWiredGame(); }
  static bool s_bNewGame;
};
bool GameWiringTest::s_bNewGame = false;

std::vector<Table> CollectTables() {
  std::vector<Table> tables;
  const std::string movement = ReadSource("game/data/man_movement_hooks.h");
  const std::vector<std::string> movementNames = TableNames(movement, "ManMovementHooks");
  tables.push_back({"GameLinks", TableNames(ReadSource("game/core/game_links.h"), "GameLinks"),
                    TableWords(g_GameLinks)});
  tables.push_back({"GameDataHooks",
                    TableNames(ReadSource("game/data/game_data_hooks.h"), "GameDataHooks",
                               {{"ManMovementHooks", movementNames}}),
                    TableWords(g_GameDataHooks)});
  tables.push_back({"TalkVoiceHooks", TableNames(ReadSource("game/field/dialog_base.h"), "TalkVoiceHooks"),
                    TableWords(g_TalkVoiceHooks)});
  tables.push_back({"CombatYellLink",
                    TableNames(ReadSource("game/battle/stage/combat_yell_link.h"), "CombatYellLink"),
                    TableWords(g_CombatYellLink)});
  tables.push_back({"TextureMemoryHooks", {"pfnQueryWorldTextureMemory"},
                    {reinterpret_cast<const void*>(g_TextureMemoryHooks.pfnQueryWorldTextureMemory)}});
  const char* kSlots[SAVE_SECTION_COUNT] = {"Field", "ShopStock", "NoticeLog"};
  for (int i = 0; i < SAVE_SECTION_COUNT; ++i) {
    const SaveSectionHooks& s = GetSaveSectionHooks(static_cast<SaveSectionSlot>(i));
    tables.push_back({std::string("SaveSection") + kSlots[i], {"pfnWrite", "pfnCheck", "pfnRead"},
                      {reinterpret_cast<const void*>(s.pfnWrite), reinterpret_cast<const void*>(s.pfnCheck),
                       reinterpret_cast<const void*>(s.pfnRead)}});
  }
  return tables;
}

TEST_F(GameWiringTest, EveryLinkAndHookIsSetByTheRealStartUpOrListedWithItsReason) {
  ASSERT_TRUE(s_bNewGame) << "the new game did not reach the field";
  const std::map<std::string, std::string> allowed = ReadAllowList();
  std::set<std::string> seen;
  std::vector<std::string> unset, stale;
  for (const Table& t : CollectTables()) {
    ASSERT_EQ(t.members.size(), t.words.size()) << t.name << ": the header's pointers and the table's size differ";
    for (std::size_t i = 0; i < t.words.size(); ++i) {
      const std::string name = t.name + "." + t.members[i];
      seen.insert(name);
      const bool bAllowed = allowed.count(name) != 0;
      if (!t.words[i] && !bAllowed) unset.push_back(name);
      if (t.words[i] && bAllowed) stale.push_back(name);
    }
  }
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& n : v) s += "\n  " + n;
    return s;
  };
  EXPECT_TRUE(unset.empty()) << "left empty by the game:" << join(unset);
  EXPECT_TRUE(stale.empty()) << "set by the game but still in unset_links.txt:" << join(stale);
  for (const auto& [name, reason] : allowed) {
    EXPECT_TRUE(seen.count(name)) << "unset_links.txt names no table entry: " << name;
    EXPECT_FALSE(reason.empty()) << "unset_links.txt gives no reason for " << name;
  }
}

}  // namespace
}  // namespace wq7::test
