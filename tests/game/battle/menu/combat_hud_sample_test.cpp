// The battle HUD's sample data: every formation's visual effect (its record word 5 / 100) names
// an entry of the battle's effect list, and some party and enemy formations show one.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/battle/fight_area_data.h"
#include "game/core/game_state.h"
#include "game/data/role_group.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class CombatHudSampleTest : public GameDataTest {
 protected:
  CombatHudSampleTest() { CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path()); }
  ~CombatHudSampleTest() override {
    DropGlobal(g_pFightAreaDataClass);
    g_GameState = GameStateStruct{};
  }
};

// The names of a BFL list (a 44-byte head, the count, then offset and spare per entry), entry 1
// first; empty on a short or broken file.
std::vector<std::string> CombatHudSampleListNames(const std::string& bytes) {
  auto word = [&](size_t at) {
    std::uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  if (bytes.size() < 48) return {};
  const std::uint32_t count = word(44);
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < count && 48 + 8 * (i + 1) <= bytes.size(); ++i) {
    const std::uint32_t offset = word(48 + 8 * i);
    names.push_back(offset < bytes.size() ? std::string(bytes.c_str() + offset) : std::string());
  }
  return names;
}

TEST_F(CombatHudSampleTest, FormationEffectsNameEntriesOfTheEffectList) {
  LoadDesignTable();
  RemakeGlobal(g_pFightAreaDataClass);
  std::ifstream in(m_Dir.path() / "Bin" / "Combat" / "EffectCombine.BFL", std::ios::binary);
  const std::vector<std::string> effects =
      CombatHudSampleListNames(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  ASSERT_FALSE(effects.empty());
  int party = 0, enemy = 0;
  // Party formations 1..30 at their first two levels (a formation with one record gives it for
  // both), then the enemy formations after them.
  std::set<const ArrayRecordStruct*> seen;
  for (int f = 1; f <= kFormationCount + 2; ++f)
    for (int level = 1; level <= 2; ++level) {
      const ArrayRecordStruct* r = g_pFightAreaDataClass->GetArrayRecord(f, level);
      if (!r || !seen.insert(r).second || r->nEffect / 100 == 0) continue;
      const int id = r->nEffect / 100;
      SCOPED_TRACE(f * 10 + level);
      ASSERT_GE(id, 1);
      ASSERT_LE(id, static_cast<int>(effects.size()));
      EXPECT_FALSE(effects[static_cast<size_t>(id - 1)].empty());
      ++(f <= kFormationCount ? party : enemy);
    }
  EXPECT_GE(party, 2);
  EXPECT_GE(enemy, 1);
}

}  // namespace
}  // namespace wq7::test
#endif
