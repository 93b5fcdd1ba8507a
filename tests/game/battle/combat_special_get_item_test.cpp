// The special reward tables: loading (silent on missing or refused files), the weighted draw
// and the amount; and the parse core's refusals.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/combat_special_get_item.h"
#include "game/battle/stage/combat_progress_data.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

// Writes small reward tables into the test's data folder, or hands their bytes straight to the
// parser, and compares picks, amounts and error codes with fixed expectations. A table is a
// 52-byte header (40 bytes of id, a zero word, the record count at 44, the record offset at 48),
// padding up to the offset, then raw records; an offset below 52 would wrap the unsigned padding
// size. Each test puts its files before it makes the CombatSpecialGetItem that reads them, and
// forces the roll just before the call that uses it. The last two tests need no files and cover
// the action record and vector arithmetic.
std::string RewardTable(const char* id, const std::vector<SpecialItemRecordStruct>& records, int offset = 52) {
  LeWriter w;
  w.Fixed(id, 40).I32(0).I32(static_cast<int>(records.size())).I32(offset);
  w.Zeros(static_cast<std::size_t>(offset) - 52);
  for (const auto& r : records) w.Bytes(RoleRawBytes(r));
  return w.str();
}

class RewardTest : public ::testing::Test, public DataFolder {
 protected:
  RewardTest() { ResetRandomSeed(); }
  void PutMarks(const std::vector<SpecialItemRecordStruct>& r) {
    PutFile("Bin\\WQ7_ItemMark.bin", RewardTable("WQ7ItemMarkTable", r));
  }
  // The id is a parameter so that a test can store one that differs from the default in this file.
  void PutWins(const std::vector<SpecialItemRecordStruct>& r, const char* id = "WQ7WinItemTable") {
    PutFile("Bin\\WQ7_WinItem.bin", RewardTable(id, r));
  }
};

TEST_F(RewardTest, TheRollPicksTheMatchingRecordWhoseBandHoldsIt) {
  // Key 1: weights 250 and 500 around a record of another key; a weight-0 record never wins.
  PutWins({{1, 0, 5, 250, 1, 1}, {2, 0, 6, 900, 1, 1}, {1, 0, 0, 0, 1, 1}, {1, 0, 7, 500, 1, 1}});
  CombatSpecialGetItem rewards;
  // Bands add up over the matching records only: 0 to 249 gives reward 5, 250 to 749 gives 7, and
  // 750 to 999 falls past both. The 900 of key 2 must not shift them.
  const struct {
    int roll, want;  // reward word, 0 for none
  } cases[] = {{0, 5}, {249, 5}, {250, 7}, {749, 7}, {750, 0}, {999, 0}};
  for (const auto& c : cases) {
    NextRandomModIs(1000, c.roll);
    const SpecialItemRecordStruct* r = rewards.PickWinItem(1);
    EXPECT_EQ(r ? r->nReward : 0, c.want) << c.roll;
  }
  NextRandomModIs(1000, 0);
  EXPECT_EQ(rewards.PickWinItem(3), nullptr);
  EXPECT_EQ(rewards.PickWinStone(1), nullptr);  // no file: silent, no rewards
}

TEST_F(RewardTest, ItemMarksMatchBothKeys) {
  PutMarks({{4, 2, -1, 1000, 10, 50}, {4, 3, -2, 1000, 1, 1}});
  CombatSpecialGetItem rewards;
  // Both records share the first key and fill the whole 1000, so no roll is forced; ignoring the
  // second key would return -1 from the first record.
  const SpecialItemRecordStruct* r = rewards.PickItemMark(4, 3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nReward, -2);
  EXPECT_EQ(rewards.PickItemMark(4, 1), nullptr);
}

TEST_F(RewardTest, TheAmountLiesBetweenTheBoundsInEitherOrder) {
  const struct {
    // The roll is taken modulo the distance between the bounds and added to the smaller one, so
    // the larger is not reached: 30 and 5 with roll 24 give 5 + 24 = 29.
    int a, b, roll, want;
  } cases[] = {{30, 5, 0, 5}, {30, 5, 24, 29}, {5, 30, 24, 29}, {50, 10, 39, 49}, {7, 7, 0, 7}};
  for (const auto& c : cases) {
    const SpecialItemRecordStruct r{0, 0, 1, 1000, c.a, c.b};
    // Equal bounds leave a distance of 0, which is no usable modulus, so no roll is prepared for 7
    // and 7.
    if (c.a != c.b) NextRandomModIs(std::abs(c.a - c.b), c.roll);
    EXPECT_EQ(SpecialItemAmount(r), c.want) << c.a << " " << c.b << " " << c.roll;
  }
}

TEST_F(RewardTest, AnIdInOtherCaseIsAcceptedAndAWrongOneGivesNothing) {
  PutWins({{1, 0, 5, 1000, 1, 1}}, "wq7winitemTABLE");
  PutMarks({{1, 0, 5, 1000, 1, 1}});
  // The contents are valid but carry the id of the win item table, so the stone table has to
  // refuse them.
  PutFile("Bin\\WQ7_WinStone.bin", RewardTable("WQ7WinItemTable", {{1, 0, 5, 1000, 1, 1}}));
  CombatSpecialGetItem rewards;
  EXPECT_NE(rewards.PickWinItem(1), nullptr);
  EXPECT_NE(rewards.PickItemMark(1, 0), nullptr);
  EXPECT_EQ(rewards.PickWinStone(1), nullptr);
}

TEST_F(RewardTest, TheParseCoreChecksCountAndOffsetAgainstTheFile) {
  const std::vector<SpecialItemRecordStruct> two = {{1, 0, 5, 1, 1, 1}, {1, 0, 5, 1, 1, 1}};
  const std::string good = RewardTable("WQ7WinItemTable", two);
  auto parse = [](const std::string& f) {
    SpecialItemTableView v;
    return ParseSpecialItemTable(reinterpret_cast<const BYTE*>(f.data()), static_cast<DWORD>(f.size()),
                                 "WQ7WinItemTable", &v);
  };
  // Patches one 32-bit word in a copy of the good table: 44 is the count, 48 the record offset.
  auto with = [&](std::size_t at, std::int32_t v) {
    std::string f = good;
    PutLeI32(f, at, v);
    return f;
  };
  using E = SpecialItemTableError;
  EXPECT_EQ(parse(good), E::kNone);
  // A gap between header and records is allowed; here it is eight bytes.
  EXPECT_EQ(parse(RewardTable("WQ7WinItemTable", two, 60)), E::kNone);
  EXPECT_EQ(parse(good.substr(0, 51)), E::kShort);
  EXPECT_EQ(parse(RewardTable("Other", two)), E::kBadId);
  EXPECT_EQ(parse(with(44, -1)), E::kBadCount);
  EXPECT_EQ(parse(with(44, 3)), E::kRecordsOutside);
  // The offset equals the file size, which leaves no bytes for the two records.
  EXPECT_EQ(parse(with(48, static_cast<std::int32_t>(good.size()))), E::kRecordsOutside);
  EXPECT_EQ(parse(with(48, -4)), E::kRecordsOutside);
  EXPECT_EQ(parse(with(48, 54)), E::kRecordsOutside);  // not on a word
  EXPECT_EQ(parse(good.substr(0, good.size() - 1)), E::kRecordsOutside);
}

// ---- The action record ----

TEST(CombatProgressDataTest, ClearingZeroesTheRecordAndTheGradingNamesShareItsFields) {
  auto data = std::make_unique<CombatProgressData>();
  // The fill makes any byte that the clear misses show up as nonzero, padding included.
  std::memset(static_cast<void*>(data.get()), 0xAB, sizeof *data);
  ClearCombatProgressData(data.get());
  const BYTE* bytes = reinterpret_cast<const BYTE*>(data.get());
  std::size_t nonZero = 0;
  for (std::size_t i = 0; i < sizeof *data; ++i) nonZero += bytes[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  // Values go in through one set of names and are read back through the other, so both must be the
  // same storage.
  data->ActorSide = 2;
  data->ActorSlot[3] = 7;
  data->TargetResults[1].Hits[5].nHpAmount = -40;
  EXPECT_EQ(data->AttackSide, 2);
  EXPECT_EQ(data->AttackMan[3], 7);
  EXPECT_EQ(data->TargetResult[1].Hit[5].nHpAmount, -40);
}

TEST(CombatProgressDataTest, VectorArithmetic) {
  CVector3 v(1, 2, 3);
  v += CVector3(1, 1, 1);
  EXPECT_EQ(v, CVector3(2, 3, 4));
  EXPECT_EQ(v * 2.0f, 2.0f * v);
  EXPECT_EQ(v / 2.0f, CVector3(1, 1.5f, 2));
  EXPECT_EQ(-v, CVector3(-2, -3, -4));
  // The operators above left v at (2, 3, 4): 4 + 9 + 16 = 29.
  EXPECT_FLOAT_EQ(v.LengthSq(), 29.0f);
  EXPECT_EQ(CVector3(nullptr), CVector3());
  const float p[3] = {3, 0, 4};
  CVector3 n(p);
  // Setting from null keeps the old value, whereas constructing from null gives zeros. The kept
  // (3, 0, 4) has length 5, hence 0.6 and 0.8 below.
  n.Set(nullptr);
  EXPECT_EQ(n, CVector3(3, 0, 4));
  n.Normalize();
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
  CVector3 zero;
  // A zero vector has no length to divide by and stays zero.
  EXPECT_EQ(zero.Normalize(), CVector3());
}

}  // namespace
}  // namespace wq7::test
