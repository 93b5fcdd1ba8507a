// The game's wiring checked on the real start-up: every hook of the product emptied, the game
// started on the sample data set and a new game entered (every install of links and hooks has
// then run), and every function pointer that the product keeps at namespace scope must be set,
// apart from the entries of unset_links.txt, each of which says why it stays empty. The
// pointers are found in the sources and read through the program's symbol table
// (product_hooks.h), so a new hook or table is checked without touching this test.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/wiring/product_hooks.h"
#include "tests/game/wiring/wired_game.h"
#include "tests/support/build_paths.h"

namespace wq7::test {
namespace {

// "name  reason" lines; blank lines and # comments skipped.
std::map<std::string, std::string> ReadAllowList() {
  std::map<std::string, std::string> allowed;
  std::ifstream in(SourcePath("tests/game/wiring/unset_links.txt"));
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

std::string Lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& n : v) s += "\n  " + n;
  return s;
}

class GameWiringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_bNewGame = StartWiredGame(); }
  static void TearDownTestSuite() { EndWiredGame(); }
  static bool s_bNewGame;
};
bool GameWiringTest::s_bNewGame = false;

TEST_F(GameWiringTest, EveryLinkAndHookIsSetByTheRealStartUpOrListedWithItsReason) {
  ASSERT_TRUE(s_bNewGame) << "the new game did not reach the field";
  const ProductHooks& found = FindProductHooks();
  EXPECT_TRUE(found.errors.empty()) << "hooks that cannot be read:" << Lines(found.errors);
  const std::map<std::string, std::string> allowed = ReadAllowList();
  std::set<std::string> seen;
  std::vector<std::string> unset, stale;
  for (const ProductHook& h : found.hooks) {
    seen.insert(h.name);
    const bool bAllowed = allowed.count(h.name) != 0;
    if (!*h.ppWord && !bAllowed) unset.push_back(h.name);
    if (*h.ppWord && bAllowed) stale.push_back(h.name);
  }
  EXPECT_TRUE(unset.empty()) << "left empty by the game:" << Lines(unset);
  EXPECT_TRUE(stale.empty()) << "set by the game but still in unset_links.txt:" << Lines(stale);
  for (const auto& [name, reason] : allowed) {
    EXPECT_TRUE(seen.count(name)) << "unset_links.txt names no hook: " << name;
    EXPECT_FALSE(reason.empty()) << "unset_links.txt gives no reason for " << name;
  }
}

// The finder on the product itself: one hook of each form that it must find, so that a fault
// of the scan cannot leave the wiring test with nothing to check.
TEST(ProductHooksTest, FindsAHookOfEachFormInTheProduct) {
  const char* kExpected[] = {
      "g_pfnMakeFieldBattle",                                         // inline, written in place
      "base/device/device_hooks.cpp:g_pfnReset",                      // file-local, through an alias
      "g_GameLinks.pfnGetMapSize",                                    // a table
      "g_GameDataHooks.Movement.pfnCheckEncounter",                   // a nested table
      "game/screens/save_sections.cpp:g_SaveSections[2].pfnRead",     // an array of a mixed struct
      "g_TextureMemoryHooks.pfnQueryWorldTextureMemory",              // a struct with other members
      "MenuGUIUniBuffer::s_pfnScriptStringAnalyse",                   // a static member
  };
  const ProductHooks& found = FindProductHooks();
  std::set<std::string> names;
  for (const ProductHook& h : found.hooks) names.insert(h.name);
  for (const char* pszName : kExpected) EXPECT_TRUE(names.count(pszName)) << pszName;
}

}  // namespace
}  // namespace wq7::test
