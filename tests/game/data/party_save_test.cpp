// The party's save section: a byte-identical round trip, the summary's money and preview, the
// older recipe form, the small-map flags, the refusals of a damaged section and the import of
// one role from another save.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/data/role_group_control.h"
#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

constexpr std::size_t kGroupFixedBytes = 238292;  // the group part without the small-map flags
// Each role is saved as its data followed by the block of its man; the man id stands 44 bytes into
// that block.
constexpr std::size_t kRoleSectionBytes = sizeof(RoleDataStruct) + kManSaveBlockSize;
constexpr std::size_t kManIdInSection = sizeof(RoleDataStruct) + 44;

// This record and the count below are globals because the hooks are plain function pointers: a
// lambda can only become one if it captures nothing, so it cannot reach the fixture's members.
std::vector<BYTE> g_PartySaveRecord(36 + 25 * 24, 0);
int g_nPartySaveSmallMaps = 4;

// Copying with memcpy allows words at offsets that are not aligned for an integer.
void PutWord(std::string& bytes, std::size_t at, std::int32_t v) { std::memcpy(&bytes[at], &v, 4); }
std::int32_t WordAt(const std::string& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}
// Markers are compared as the eight raw bytes of the double, so no rounding or number comparison
// is involved.
std::string MarkerOf(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// Sets the formation and small-map hooks first, then loads the tables and builds the party,
// because a new party takes its small-map count from the hook. The helpers write the section to a
// temporary file and read it back from memory, so a test can change single bytes in between.
class PartySaveTest : public RoleTest {
 protected:
  PartySaveTest() {
    for (int e = 0; e < 9; ++e) {
      const std::int32_t p = e + 1;
      std::memcpy(&g_PartySaveRecord[36 + e * 24], &p, 4);
    }
    g_GameDataHooks.pfnGetArrayRecord = [](int id, int) -> const BYTE* {
      return (id >= 1 && id <= kFormationCount) ? g_PartySaveRecord.data() : nullptr;
    };
    g_GameDataHooks.pfnMapGetSmallMapCount = [](MapClass*) { return g_nPartySaveSmallMaps; };
    // Tests change this global, so each one starts again from 4.
    g_nPartySaveSmallMaps = 4;
    Load();
    NewParty();
  }
  ~PartySaveTest() override { m_Control.reset(); }

  // A new, empty party (the one live control), sized for the current small-map count.
  void NewParty() {
    // The old control is released before the new one is made. A plain assignment would construct
    // the second while the first is still alive.
    m_Control.reset();
    m_Control = std::make_unique<RoleManGroupControlClass>();
    m_Control->SetMapAndPeople(nullptr, nullptr);
  }
  RoleManGroupClass& G() { return *m_Control->GetNowRoleManGroup(); }
  RoleManGroupControlClass& C() { return *m_Control; }

  // A party of roles 1 and 2 with something in every field of the section.
  void FillParty() {
    G().JoinRoleMan(1, 0);
    G().JoinRoleMan(2, 2);
    C().SetNowRoleIndex(5);  // a role without a field image to load back
    C().SetPartySwitch(1);
    G().GetRoleManPtr(2)->SetPosition(120, 80);
    G().GetPlayerMoney() = 1234;
    G().AddSpiritValue(77);
    ItemStackStruct s = Stack(3);
    s.nCount = 5;
    ItemBagAddItem(G().GetPlayerGroupItem(), &s);
    // The count is taken before the switch to team 2, because the same call would then look into
    // the other bag. It is compared later as it stands, since the bag may hold more than the 5
    // added here.
    m_nTeam1Item3 = ItemBagGetItemCount(G().GetPlayerGroupItem(), 3);
    // Recipe flags are stored from 0 and asked for from 1: entries 0 and 79 are recipes 1 and 80,
    // and entry 10 further down is recipe 11.
    G().NowBackgroundID()[0] = 1;
    G().NowBackgroundID()[79] = 1;
    G().GetHotKeyData(2)->nSlot[3] = 1004;
    G().SetSmallMapFlag(2);
    G().SetNowArrayIndex(3, 0);
    // From here on money, bag and recipes are those of team 2. The calls look the same as above
    // but must not touch the values set for team 1.
    G().SetTeamBackgroundID(2);
    G().GetPlayerMoney() = 55;
    s = Stack(4);
    ItemBagAddItem(G().GetPlayerGroupItem(), &s);
    G().NowBackgroundID()[10] = 1;
  }

  std::string Written(int* pnResult = nullptr) {
    SaveFileDataStruct save;
    save.pFile = std::tmpfile();
    const int result = C().SaveFileData(&save);
    if (pnResult) *pnResult = result;
    std::string bytes(static_cast<size_t>(std::ftell(save.pFile)), '\0');
    // The file position gave the length; going back to the start is also required between writing
    // and reading the same stream.
    std::rewind(save.pFile);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), save.pFile), bytes.size());
    std::fclose(save.pFile);
    EXPECT_EQ(GetSaveLength(&save), bytes.size());
    m_Summary = save.Summary;
    return bytes;
  }
  // The cursor only points into the string, so the string must outlive it and stay unchanged.
  static SaveReadCursor CursorOf(const std::string& bytes) {
    const auto* p = reinterpret_cast<const BYTE*>(bytes.data());
    return SaveReadCursor{p, p + bytes.size()};
  }
  // Counted from the end, because the role sections in front vary in number. With 4 small maps the
  // group part is the last 238292 + 16 = 238308 bytes.
  static std::size_t GroupStart(const std::string& bytes, int nSmallMaps = 4) {
    return bytes.size() - kGroupFixedBytes - 4 * static_cast<std::size_t>(nSmallMaps);
  }
  int Read(const std::string& bytes) {
    SaveReadCursor cursor = CursorOf(bytes);
    const int result = C().LoadFileData(&cursor);
    // Reading is all or nothing for the cursor as well: it stands at the end after success and
    // where it began after a refusal.
    EXPECT_EQ(cursor.pPos, result ? cursor.pEnd : CursorOf(bytes).pPos);
    return result;
  }

  std::unique_ptr<RoleManGroupControlClass> m_Control;
  SaveFileSummary m_Summary{};
  int m_nTeam1Item3 = 0;
};

// ---- Round trip ----

TEST_F(PartySaveTest, ASectionReadIntoAResetPartyWritesTheSameBytes) {
  // The second writing must match byte for byte, which also covers fields that have no check of
  // their own below. The party is made new in between so that nothing can survive in memory.
  FillParty();
  const std::string first = Written();
  NewParty();
  ASSERT_EQ(Read(first), 1);
  EXPECT_EQ(Written(), first);
  EXPECT_EQ(C().GetNowRoleIndex(), 5);
  EXPECT_EQ(C().GetPartySwitch(), 1);
  EXPECT_EQ(G().GetRoleManPtr(2)->m_PosX, 120);
  EXPECT_EQ(G().GetHotKeyData(2)->nSlot[3], 1004);
  EXPECT_EQ(G().GetSmallMapFlag(2), 1);
  EXPECT_EQ(G().GetNowArrayIndex(), 3);
}

TEST_F(PartySaveTest, TeamTwoComesBackCurrentWithItsBagAndNoMoney) {
  FillParty();
  const std::string bytes = Written();
  NewParty();
  ASSERT_EQ(Read(bytes), 1);
  EXPECT_EQ(G().GetTeamBackgroundID(), 2);
  // Team 2 had 55, but the section stores money for team 1 only, so it comes back as 0 while the
  // 1234 of team 1 returns.
  EXPECT_EQ(G().GetPlayerMoney(), 0);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 4), 1);
  EXPECT_EQ(G().CheckKnownDrugData(11), 1);
  G().SetTeamBackgroundID(1);
  EXPECT_EQ(G().GetPlayerMoney(), 1234);
  EXPECT_EQ(ItemBagGetItemCount(G().GetPlayerGroupItem(), 3), m_nTeam1Item3);
  EXPECT_GE(m_nTeam1Item3, 5);
  EXPECT_EQ(G().CheckKnownDrugData(80), 1);
  EXPECT_EQ(G().GetSpiritValue(), 77);
}

TEST_F(PartySaveTest, TheLayoutPinsTheCountsCapacityAndMarkers) {
  FillParty();
  const std::string bytes = Written();
  // 12 bytes of head, two roles, the fixed group part and four flags of 4 bytes. A change to any
  // of these sizes breaks existing saves, and this line shows it first.
  ASSERT_EQ(bytes.size(), 12 + 2 * kRoleSectionBytes + kGroupFixedBytes + 4 * 4);
  const std::size_t g = GroupStart(bytes);
  EXPECT_EQ(WordAt(bytes, 8), 2);
  EXPECT_EQ(bytes.substr(g, 8), MarkerOf(kPartyCheckKey1));
  EXPECT_EQ(WordAt(bytes, g + 8), 2);
  EXPECT_EQ(WordAt(bytes, g + 12), 1234);  // team 1's money; team 2's has no place
  EXPECT_EQ(WordAt(bytes, g + 20), 800);
  EXPECT_EQ(WordAt(bytes, g + 224032), 4);
  // The flags start at g + 224036, right after their count, and take 4 * 4 = 16 bytes; marker 2
  // follows them.
  EXPECT_EQ(bytes.substr(g + 224036 + 16, 8), MarkerOf(kPartyCheckKey2));
}

// ---- Summary ----

TEST_F(PartySaveTest, ThePreviewTakesNineMembersInSlotOrderWithPetsAndReservesAtZero) {
  for (int id = 1; id <= 7; ++id) G().InsertRoleData(id, false, false, false);
  for (int id = 21; id <= 23; ++id) G().InsertRoleData(id, false, false, true);
  G().GetRoleManPtr(3)->SetReserveFlag();
  G().GetRoleManPtr(5)->GetRoleData()->nLevel = 17;
  G().InsertRoleData(8, false, true, false);  // removed: not in the team, not previewed
  G().GetPlayerMoney() = 900;
  Written();
  EXPECT_EQ(m_Summary.nMoney, 900);
  ASSERT_EQ(m_Summary.nRoleCount, 9);
  // Ten members are in the team and nine fit: roles 1 to 7 and the first two pets. The reserve in
  // slot 3 and the pets keep their places but show 0, so later members do not move up.
  const int want[9] = {1, 2, 0, 4, 5, 6, 7, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m_Summary.Roles[i].nManID, want[i]) << i;
  EXPECT_EQ(m_Summary.Roles[4].nLevel, 17);
}

TEST_F(PartySaveTest, RemovedRolesCountInTheRoleCount) {
  // Roles 10 to 12 are inserted as removed. The count at byte 8 is still 12, since a removed role
  // is saved too, although the preview leaves it out.
  for (int id = 1; id <= 12; ++id) G().InsertRoleData(id, false, id > 9, false);
  EXPECT_EQ(WordAt(Written(), 8), 12);
}

TEST_F(PartySaveTest, AWriteThatCannotCompleteAnswersZero) {
  G().JoinRoleMan(1, 0);
  SaveFileDataStruct save;
  // On Linux this device opens normally and then fails writes for lack of space, so the 0 has to
  // come from noticing the failed write and not from opening the file.
  save.pFile = std::fopen("/dev/full", "wb");
  ASSERT_NE(save.pFile, nullptr);
  EXPECT_EQ(C().SaveFileData(&save), 0);
  std::fclose(save.pFile);
}

// ---- Older forms and the small-map flags ----

TEST_F(PartySaveTest, ASectionWithoutMarkerTwoReadsFortyRecipeFlagsPerTeamAndMayCarryMarkerThree) {
  FillParty();
  const std::string bytes = Written();
  const std::size_t at = GroupStart(bytes) + 224036 + 16;  // where marker 2 stands
  // The older form has 40 flags of 4 bytes for each team, 160 bytes per team and 320 in all, and
  // no marker in front.
  std::string oldRecipes(2 * 160, '\0');
  PutWord(oldRecipes, 0, 1);        // team 1, recipe 1
  PutWord(oldRecipes, 39 * 4, 1);   // team 1, recipe 40
  PutWord(oldRecipes, 160 + 4, 1);  // team 2, recipe 2
  for (const std::string& marker3 : {std::string(), MarkerOf(kPartyCheckKey3)}) {
    SCOPED_TRACE(marker3.size());
    // Cuts out marker 2 and the 640 bytes behind it, which are 2 teams * 80 flags * 4 bytes, and
    // puts the older block in their place, with or without marker 3.
    const std::string old = bytes.substr(0, at) + oldRecipes + marker3 + bytes.substr(at + 8 + 640);
    NewParty();
    ASSERT_EQ(Read(old), 1);
    EXPECT_EQ(G().CheckKnownDrugData(2), 1);
    EXPECT_EQ(G().CheckKnownDrugData(11), 0);
    G().SetTeamBackgroundID(1);
    EXPECT_EQ(G().CheckKnownDrugData(1), 1);
    EXPECT_EQ(G().CheckKnownDrugData(40), 1);
    // Recipe 80 was known when the section was written, but forty flags have no room for it, so it
    // must read as unknown.
    EXPECT_EQ(G().CheckKnownDrugData(80), 0);
    // Hot keys and formation come after the recipes. Their right values prove that reading went on
    // at the correct byte in both forms.
    EXPECT_EQ(G().GetHotKeyData(2)->nSlot[3], 1004);
    EXPECT_EQ(G().GetNowArrayIndex(), 3);
  }
}

TEST_F(PartySaveTest, SmallMapFlagsBeyondTheGamesCountAreDroppedAndMissingOnesStayClear) {
  // The count must change before NewParty, because the flags are sized when the party is made.
  g_nPartySaveSmallMaps = 5;
  NewParty();
  G().JoinRoleMan(1, 0);
  G().SetSmallMapFlag(3);
  G().SetSmallMapFlag(5);
  const std::string five = Written();
  g_nPartySaveSmallMaps = 3;
  NewParty();
  ASSERT_EQ(Read(five), 1);
  EXPECT_EQ(G().GetSmallMapFlag(3), 1);
  // With three small maps the flags 4 and 5 of the file are read past and dropped. The next save
  // holds three, and a game with five then leaves 4 and 5 clear.
  EXPECT_EQ(G().GetSmallMapFlag(5), 0);
  const std::string three = Written();
  g_nPartySaveSmallMaps = 5;
  NewParty();
  ASSERT_EQ(Read(three), 1);
  EXPECT_EQ(G().GetSmallMapFlag(3), 1);
  EXPECT_EQ(G().GetSmallMapFlag(4), 0);
}

TEST_F(PartySaveTest, ARoleSectionOfAManIdOutsideTheSlotsIsReadAndDropped) {
  G().JoinRoleMan(1, 0);
  G().JoinRoleMan(2, 0);
  std::string bytes = Written();
  // The first role section begins at byte 12, and slots start at 1, so id 0 fits nowhere. The
  // section must still be stepped over in full, or role 2 behind it would be read from the wrong
  // place.
  PutWord(bytes, 12 + kManIdInSection, 0);
  NewParty();
  ASSERT_EQ(Read(bytes), 1);
  EXPECT_EQ(G().GetRoleManPtr(1), nullptr);
  EXPECT_NE(G().GetRoleManPtr(2), nullptr);
  EXPECT_EQ(G().GetTeamBackgroundID(), 1);
}

// ---- Refusals ----

TEST_F(PartySaveTest, ADamagedSectionIsRefusedBeforeAnythingChanges) {
  FillParty();
  const std::string good = Written();
  const std::size_t g = GroupStart(good);
  struct Case {
    const char* what;
    std::string bytes;
    PartySaveError want;
  };
  auto patched = [&](std::size_t at, std::int32_t v) {
    std::string b = good;
    PutWord(b, at, v);
    return b;
  };
  // Each row names the first check that must fail. With a role count of 3 the group part is taken
  // for a third role, so marker 1 is not found where it is expected. A bag of 801 is one over the
  // capacity of 800. A small-map count of 1 << 28 would need 2^30 bytes, more than the section
  // holds.
  const Case cases[] = {
      {"damaged marker 1", patched(g + 4, 12345), PartySaveError::kBadMarker},
      {"no group part", good.substr(0, g), PartySaveError::kShort},
      {"cut in the formations", good.substr(0, good.size() - 1), PartySaveError::kShort},
      {"cut in a role", good.substr(0, 100), PartySaveError::kShort},
      {"cut in the head", good.substr(0, 6), PartySaveError::kShort},
      {"role count 3", patched(8, 3), PartySaveError::kBadMarker},
      {"role count -1", patched(8, -1), PartySaveError::kBadRoleCount},
      {"role count 101", patched(8, 101), PartySaveError::kBadRoleCount},
      {"team 3", patched(g + 8, 3), PartySaveError::kBadTeam},
      {"bag of 801", patched(g + 24, 801), PartySaveError::kBadBag},
      {"second bag negative", patched(g + 24 + sizeof(ItemBagStruct), -1), PartySaveError::kBadBag},
      {"small maps -1", patched(g + 224032, -1), PartySaveError::kBadSmallMapCount},
      {"small maps past the end", patched(g + 224032, 1 << 28), PartySaveError::kShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveReadCursor check = CursorOf(c.bytes);
    EXPECT_EQ(RoleManGroupControlClass::CheckFileData(&check), c.want);
    EXPECT_EQ(check.pPos, CursorOf(c.bytes).pPos);
    NewParty();
    // The 9 differs from the 5 in the section, so even a refusal that came after the head had been
    // applied would be caught.
    C().SetNowRoleIndex(9);
    EXPECT_EQ(Read(c.bytes), 0);
    EXPECT_EQ(C().GetNowRoleIndex(), 9);
    EXPECT_EQ(G().GetRoleManPtr(1), nullptr);
    EXPECT_EQ(G().GetRoleManPtr(2), nullptr);
    EXPECT_EQ(G().GetTeamBackgroundID(), 1);
  }
  SaveReadCursor check = CursorOf(good);
  EXPECT_EQ(RoleManGroupControlClass::CheckFileData(&check), PartySaveError::kNone);
  // On success the check moves the cursor to the end, unlike the refusals above, where it stays at
  // the start.
  EXPECT_EQ(check.pPos, check.pEnd);
}

// ---- One role from another save ----

TEST_F(PartySaveTest, ARoleFromAnotherSaveKeepsTheCurrentRolesEquipment) {
  const int a = AddItem(RoleItem(1, {0, 0, 5}));
  const int b = AddItem(RoleItem(1, {0, 0, 9}));
  Load();
  NewParty();
  G().JoinRoleMan(1, 0);
  G().JoinRoleMan(2, 0);
  // This reference points into the current party and must not be used after the next NewParty.
  RoleManClass& saved = *G().GetRoleManPtr(2);
  const ItemStackStruct stackA = Stack(a), stackB = Stack(b);
  saved.EquipItem(&stackA, 0);
  saved.GetRoleData()->nLevel = 33;
  saved.SetReserveFlag();
  // The role is saved as a removed reserve carrying item a, the opposite of his state in the party
  // that will take him in.
  saved.RemoveFromParty(false, false, true);
  const std::string other = Written();

  NewParty();
  G().JoinRoleMan(2, 0);
  G().GetRoleManPtr(2)->EquipItem(&stackB, 0);
  SaveReadCursor cursor = CursorOf(other);
  // Role 7 is not in the section, so the answer is 0. The cursor is then set anew, so the second
  // call does not depend on where the first one left it.
  EXPECT_EQ(C().LoadRoleFromFileData(&cursor, 7), 0);
  cursor = CursorOf(other);
  ASSERT_EQ(C().LoadRoleFromFileData(&cursor, 2), 1);
  RoleManClass& role = *G().GetRoleManPtr(2);
  // Only the level comes from the other save. Equipment, team membership, fighting state and
  // formation place stay as they were in the current party, and role 1 of the other save is not
  // brought along.
  EXPECT_EQ(role.GetRoleData()->nLevel, 33);
  EXPECT_EQ(role.GetRoleData()->Equipment[0].nItemId, b);
  EXPECT_TRUE(role.CheckInTeam(0));
  EXPECT_TRUE(role.IsFightMember());
  EXPECT_TRUE(role.IsControlledRole());
  EXPECT_EQ(role.GetArrayPosition(), 1);
  EXPECT_EQ(G().GetRoleManPtr(1), nullptr);
}

}  // namespace
}  // namespace wq7::test
