/*
 * Builds small pet and role-text tables on disk, constructs the classes that load them, and checks
 * feeding, record lookup and load failures. The role is a raw byte block that the tests read and
 * write by field offset, and FeedPet changes it in place. The table must be on disk before a
 * PetClass is constructed, because the constructor loads it. Failing loads run inside RunFatal,
 * which hands back the report or message for comparison.
 */
#include "game/data/pet_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/core/clock.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

// Two pet kind records: record 1 (kind 13) {5, 5, 0, 0} for food 511 and {10, 2, 0, 0} for
// food 512; record 2 all zero. One second record.
std::string PetFile(int pets = 2) {
  // Each pet record holds ten groups of four 32-bit values, one group per food, so a group takes
  // 16 bytes and a record 160.
  LeWriter body;
  body.I32(1);  // second record count at 44
  for (int p = 0; p < pets; ++p) {
    for (int k = 0; k < 10; ++k) {
      if (p == 0 && k == 0) body.I32(5).I32(5).I32(0).I32(0);
      else if (p == 0 && k == 1) body.I32(10).I32(2).I32(0).I32(0);
      else body.Zeros(16);
    }
  }
  body.Zeros(24);
  return TableFile("WQ7 Pet", 2, body);
}

class PetClassTest : public GameDataTest {
 protected:
  PetClassTest() : m_Role(39088, 0) {
    PutTable(PetFileName, PetFileIdStr, "Data\\Pet.dat", "WQ7 Pet", PetFile());
    Put(kRoleDataPetGrowthMax1, 100);
    Put(kRoleDataPetGrowthMax2, 100);
  }
  // Offsets point into a plain byte buffer, so memcpy is used in place of a cast pointer, which
  // could break alignment and aliasing rules.
  void Put(std::size_t at, std::int32_t v) { std::memcpy(m_Role.data() + at, &v, 4); }
  std::int32_t Get(std::size_t at) const {
    std::int32_t v;
    std::memcpy(&v, m_Role.data() + at, 4);
    return v;
  }
  std::vector<BYTE> m_Role;
};

// From 0 the first feeding gives 6 and 1. The second would reach 97 + 6 = 103 and 1 + 1 = 2, so
// the maxima 100 and 1 cut both.
TEST_F(PetClassTest, FeedingRaisesBothValuesByTheGroupAndClampsToTheMaxima) {
  PetClass pets;
  EXPECT_EQ(pets.FeedPet(13, 511, m_Role.data()), 1);
  EXPECT_EQ(Get(kRoleDataPetGrowth1), 6);
  EXPECT_EQ(Get(kRoleDataPetGrowth2), 1);
  Put(kRoleDataPetGrowth1, 97);
  Put(kRoleDataPetGrowthMax2, 1);
  EXPECT_EQ(pets.FeedPet(13, 511, m_Role.data()), 1);
  EXPECT_EQ(Get(kRoleDataPetGrowth1), 100);
  EXPECT_EQ(Get(kRoleDataPetGrowth2), 1);
}

TEST_F(PetClassTest, AGroupStoredHighFirstRaisesWithinItsRange) {
  PetClass pets;
  ResetRandomSeed();
  for (int i = 0; i < 50; ++i) {
    // Starting again from 0 makes each result a single rise; otherwise the rises would add up and
    // pass 10.
    Put(kRoleDataPetGrowth1, 0);
    ASSERT_EQ(pets.FeedPet(13, 512, m_Role.data()), 1);
    EXPECT_GE(Get(kRoleDataPetGrowth1), 3);
    EXPECT_LE(Get(kRoleDataPetGrowth1), 10);
  }
}

TEST_F(PetClassTest, OtherItemsAndKindsWithoutARecordChangeNothing) {
  PetClass pets;
  // The ten groups answer to foods 511 to 520, so these two ids lie just outside either end.
  for (int item : {510, 521}) EXPECT_EQ(pets.FeedPet(13, item, m_Role.data()), 0);
  EXPECT_EQ(pets.FeedPet(12, 511, m_Role.data()), 0);
  EXPECT_EQ(pets.FeedPet(14, 511, m_Role.data()), 0);  // kind 14 uses record 6: not in this table
  EXPECT_EQ(Get(kRoleDataPetGrowth1), 0);
  EXPECT_NE(pets.GetPetData(2), nullptr);
  EXPECT_EQ(pets.GetPetData(3), nullptr);
  EXPECT_NE(pets.GetPetData2(1), nullptr);
  EXPECT_EQ(pets.GetPetData2(2), nullptr);
}

TEST_F(PetClassTest, MissingAndShortTablesEndTheProgram) {
  std::string file = PetFile();
  // One missing byte is enough for the format error, so the file length has to match its counts.
  file.resize(file.size() - 1);
  PutTable(PetFileName, PetFileIdStr, "Data\\Pet.dat", "WQ7 Pet", file);
  EXPECT_EQ(RunFatal([] { PetClass pets; }).report, "Data\\Pet.dat file format error");
  std::strcpy(PetFileName, "Data\\None.dat");
  EXPECT_EQ(RunFatal([] { PetClass pets; }).message, "InitPetData");
}

TEST_F(PetClassTest, RoleInfoTextsByIdAndTheOpenReport) {
  LeWriter body;
  // 0 and 4 are the offsets of the two strings in the text block. The length 8 is passed because
  // the literal would otherwise end at its first zero byte.
  body.U32(0).U32(4).Bytes(std::string("one\0two\0", 8));
  m_Dir.Write("bin/RoleInf2.bin", TableFile("RoleInfo2", 2, body));
  RoleInfoClass info;
  EXPECT_EQ(info.GetRoleInfoCount(), 2);
  EXPECT_STREQ(info.GetRoleInfo(2), "two");
  EXPECT_EQ(info.GetRoleInfo(3), nullptr);
  std::filesystem::remove(m_Dir / "bin/RoleInf2.bin");
  EXPECT_EQ(RunFatal([] { RoleInfoClass none; }).report, "bin\\RoleInf2.bin file open failed");
}

}  // namespace
}  // namespace wq7::test
