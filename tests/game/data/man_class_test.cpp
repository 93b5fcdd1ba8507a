// The field character: its image files and readers, image modes, direction tables and actions,
// box and hit tests, and the save block.
#include "game/data/man_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/shell_globals.h"
#include "game/data/data_table.h"
#include "tests/game/data/man_fixture.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

using sampledata::MakeManEditTable;
using sampledata::MakeManImageRecord;
using sampledata::ManImageRecordSpec;

DWORD Size(const std::string& s) { return static_cast<DWORD>(s.size()); }

// ---- Readers of the image files ----

TEST(ManEditTableTest, IndexZeroReadsTheFirstRecordAndEntriesOutsideTheFileAreRefused) {
  // The two records differ in their box width, 11 and 22, which tells which of them was found.
  // Record numbers start at 1, and 0 is accepted as another name for the first.
  const std::string table = MakeManEditTable({ObjectRecord(1, 11), ObjectRecord(1, 22)});
  struct Case {
    int n;
    ManEditReason reason;
    int box;
  };
  const Case cases[] = {{0, ManEditReason::Ok, 11}, {1, ManEditReason::Ok, 11}, {2, ManEditReason::Ok, 22},
                        {3, ManEditReason::IndexOutOfRange, 0}, {-1, ManEditReason::IndexOutOfRange, 0}};
  for (const Case& c : cases) {
    const BYTE* record = nullptr;
    DWORD size = 0;
    EXPECT_EQ(FindManEditRecord(AsBytes(table), Size(table), c.n, &record, &size), c.reason) << c.n;
    if (c.reason == ManEditReason::Ok) {
      // The box width is the 32-bit value at byte 8 of a record.
      EXPECT_EQ(ReadTableInt(record + 8), c.box) << c.n;
    }
  }
  // An entry whose record runs past the end, and a count whose index does not fit.
  std::string cut = table;
  // One byte less leaves the index whole and takes the end off the second record, so the entry is
  // readable but its record is not complete.
  cut.resize(cut.size() - 1);
  const BYTE* record = nullptr;
  DWORD size = 0;
  EXPECT_EQ(FindManEditRecord(AsBytes(cut), Size(cut), 2, &record, &size), ManEditReason::RecordOutside);
  std::string huge = table;
  LeWriter count;
  // An index entry takes 8 bytes, so this count asks for 0x10000000 x 8 = 0x80000000 bytes, more
  // than a signed 32-bit size can hold. The table is refused as a whole, even for record 1, whose
  // entry does exist.
  count.I32(0x10000000);
  huge.replace(40, 4, count.str());
  EXPECT_EQ(FindManEditRecord(AsBytes(huge), Size(huge), 1, &record, &size), ManEditReason::BadCount);
  EXPECT_EQ(GetManEditRecordCount(AsBytes(huge), Size(huge)), -1);
}

TEST(ManEditTableTest, RecordsWhoseActionsOrSequenceLeaveTheRecordAreRefused) {
  ManImageRecordSpec good;
  // An action starts with its first position in the sequence and its number of frames. The first
  // plays positions 0 and 1, the second position 3; the zeros at positions 2 and 4 close the two
  // runs.
  good.actions = {{0, 2, 100, 0, 0, 0}, {3, 1, 100, 0, 0, 0}};
  good.sequence = {1, 2, 0, 3, 0};
  const std::string record = MakeManImageRecord(good);
  EXPECT_EQ(ValidateManImageRecord(AsBytes(record), Size(record)), ManEditReason::Ok);
  EXPECT_EQ(GetManSequenceLength(AsBytes(record), Size(record)), 5);

  // Returns a copy with one 32-bit value replaced, so each case below carries exactly one fault
  // and the good record stays as it is.
  auto patched = [&](int offset, std::int32_t v) {
    std::string r = record;
    LeWriter w;
    w.I32(v);
    r.replace(offset, 4, w.str());
    return r;
  };
  struct Case {
    const char* what;
    std::string bytes;
    ManEditReason reason;
  };
  // Offsets in the 40-byte head: box width 8, box height 12, last sequence position 20, action
  // count 24. Actions of 24 bytes follow, so 40 + 24 is the start position of the second one. The
  // sequence has positions 0 to 4, which makes 5 the first last position that is refused.
  const Case cases[] = {
      {"short head", record.substr(0, 39), ManEditReason::ShortRecord},
      {"negative box", patched(8, -4), ManEditReason::BadBox},
      {"huge box", patched(12, 1 << 20), ManEditReason::BadBox},
      {"action count past the record", patched(24, 9), ManEditReason::BadActions},
      {"negative action count", patched(24, -1), ManEditReason::BadActions},
      {"last position past the sequence", patched(20, 5), ManEditReason::BadSequence},
      {"negative last position", patched(20, -1), ManEditReason::BadSequence},
      {"action starting past the last position", patched(40 + 24, 6), ManEditReason::BadSequence},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateManImageRecord(AsBytes(c.bytes), Size(c.bytes)), c.reason) << c.what;
}

TEST(Man2DImageTest, HeadFrameEntriesAndStreamsAreCheckedAgainstTheData) {
  const std::string data = sampledata::MakeMan2DImageData({SolidFrame(4, 3, 255, 1, 2, 3), SolidFrame(2, 2, 9, 1, 2, 3)});
  Man2DImageView view;
  ASSERT_EQ(ParseMan2DImage(AsBytes(data), Size(data), &view), Man2DImageReason::Ok);
  EXPECT_EQ(view.nFrameCount, 2);
  Man2DFrameStruct frame;
  ASSERT_EQ(GetMan2DFrame(AsBytes(data), Size(data), view, 0, &frame), Man2DImageReason::Ok);
  std::vector<BYTE> alpha(12);
  // A stream's offset counts from the start of its area, not from the start of the data, so the
  // area's own offset has to be added. The 4 x 3 frame unpacks to 12 alpha bytes.
  ASSERT_EQ(DecodeMan2DStream(AsBytes(data) + view.dwAlphaArea + frame.nAlphaOffset, frame.nAlphaSize, alpha.data(), 4, 3), 1);
  EXPECT_EQ(alpha, std::vector<BYTE>(12, 255));
  // Frames count from 0, unlike the records of the edit table, so 2 is the first index past two
  // frames.
  EXPECT_EQ(GetMan2DFrame(AsBytes(data), Size(data), view, 2, &frame), Man2DImageReason::BadFrameCount);

  auto patched = [&](std::size_t offset, std::int32_t v) {
    std::string r = data;
    LeWriter w;
    w.I32(v);
    r.replace(offset, 4, w.str());
    return r;
  };
  struct Case {
    const char* what;
    std::string bytes;
    // What the two readers return. The second value is compared only when the head was accepted,
    // so it has no meaning in the rows whose head is refused.
    Man2DImageReason head, frame0;
  };
  // Fields of the first frame entry are patched relative to this offset: an image offset at +4,
  // the width at +8, the pixel stream's size at +16 and the alpha stream's offset at +28. The head
  // stays whole in these cases, so parsing succeeds and the fault comes out when the frame is
  // fetched.
  const std::size_t entry0 = view.dwFrameTable;
  const Case cases[] = {
      {"short head", data.substr(0, 39), Man2DImageReason::ShortHead, Man2DImageReason::Ok},
      {"negative frame count", patched(12, -2), Man2DImageReason::BadFrameCount, Man2DImageReason::Ok},
      {"frames past the table", patched(12, 1000), Man2DImageReason::FramesOutside, Man2DImageReason::Ok},
      {"alpha area past the data", patched(36, static_cast<std::int32_t>(data.size()) + 1),
       Man2DImageReason::AreaOutside, Man2DImageReason::Ok},
      {"huge width", patched(entry0 + 8, 1 << 20), Man2DImageReason::Ok, Man2DImageReason::BadFrameSize},
      {"huge offset", patched(entry0 + 4, -(1 << 30)), Man2DImageReason::Ok, Man2DImageReason::BadFrameSize},
      {"pixel stream past its area", patched(entry0 + 16, 1 << 20), Man2DImageReason::Ok,
       Man2DImageReason::StreamOutside},
      {"negative alpha offset", patched(entry0 + 28, -4), Man2DImageReason::Ok, Man2DImageReason::StreamOutside},
      {"pixel stream without its leading byte", patched(entry0 + 16, 0), Man2DImageReason::Ok,
       Man2DImageReason::ShortStream},
  };
  for (const Case& c : cases) {
    Man2DImageView v;
    ASSERT_EQ(ParseMan2DImage(AsBytes(c.bytes), Size(c.bytes), &v), c.head) << c.what;
    if (c.head == Man2DImageReason::Ok) {
      EXPECT_EQ(GetMan2DFrame(AsBytes(c.bytes), Size(c.bytes), v, 0, &frame), c.frame0) << c.what;
    }
  }
}

TEST(ManImageTableTest, TheIndexIsCheckedBeforeTheIdAndTheNameMustEndInItsField) {
  const std::string table = sampledata::MakeManImageTable("WQ7 ManImage", {"A.BWC", "B.cfx"}, 108);
  const char* name = nullptr;
  // The ID is compared without regard to case, and names are numbered from 1.
  EXPECT_EQ(FindManImageFileName(AsBytes(table), Size(table), "wq7 manimage", 2, 108, &name), ManImageTableReason::Ok);
  EXPECT_STREQ(name, "B.cfx");
  // Index and ID are both wrong here, and the index is what gets reported. With a valid index in
  // the next call the wrong ID comes out.
  EXPECT_EQ(FindManImageFileName(AsBytes(table), Size(table), "Other", 3, 108, &name), ManImageTableReason::IndexOutOfRange);
  EXPECT_EQ(FindManImageFileName(AsBytes(table), Size(table), "Other", 1, 108, &name), ManImageTableReason::BadId);
  std::string unterminated = table;
  // The names start after a 44-byte head, 8 bytes into their record, in a field of 100 bytes.
  // Filling the whole field leaves no terminating zero. The null ID passed below skips the ID
  // comparison, so the name itself is what is judged.
  unterminated.replace(44 + 8, 100, std::string(100, 'x'));
  EXPECT_EQ(FindManImageFileName(AsBytes(unterminated), Size(unterminated), nullptr, 1, 108, &name),
            ManImageTableReason::NoName);
}

// ---- Image modes and loading ----

class ManImageTest : public ManTest {
 protected:
  void SetUp() override {
    ManTest::SetUp();
    // 5000 3D records: all share one record of box 16 except record 5000 (box 50); the 2D
    // table holds one record of box 24.
    const std::string common = ObjectRecord(1, 16), last = ObjectRecord(1, 50);
    LeWriter w;
    w.Fixed("WQ7 ManEdit", 40).I32(5000);
    // The first record lies right behind the head and the index: 44 + 8 x 5000 = 40044. Letting
    // 4999 entries point to it keeps the file small while the record count is real.
    const std::uint32_t at = 44 + 8 * 5000;
    for (int n = 1; n <= 5000; ++n)
      w.U32(n == 5000 ? at + static_cast<std::uint32_t>(common.size()) : at).U32(static_cast<std::uint32_t>(common.size()));
    w.Bytes(common).Bytes(last);
    PutFile("ManEdit.dat", w.str());
    // Image ids above 5000 count on into this table: 5001 is its record 1, and 5002 is already
    // outside.
    PutFile("ManEdit2D.dat", MakeManEditTable({ObjectRecord(2, 24)}));
    Put2DImage({SolidFrame(4, 4, 255, 0, 0, 255), SolidFrame(6, 2, 255, 0, 0, 255)});
  }
};

TEST_F(ManImageTest, TheImageIdAndTheManIdPickModeRecordAndFile) {
  struct Case {
    int manID, imageID;
    int mode, box;
    const char* created;  // what the 3D people manager was asked for
  };
  // The man id is looked at first: 3501 to 4000 makes an effect whatever the image id is, and 3500
  // and 4001 are the neighbours just outside. For other men the image id decides, with 5000 the
  // last 3D image and 5001 the first 2D one. The last row shows that an effect does not take the
  // 2D record even for image 5001: its box is 16, not 24.
  const Case cases[] = {
      {30, 5000, kManImage3D, 50, "Char\\Hero.BWC"},
      {30, 5001, kManImage2D, 24, ""},
      {3500, 7, kManImage3D, 16, "Char\\Hero.BWC"},
      {4001, 7, kManImage3D, 16, "Char\\Hero.BWC"},
      {3501, 7, kManImageEffect, 16, "fx#7"},
      {4000, 5001, kManImageEffect, 16, "fx#5001"},
  };
  for (const Case& c : cases) {
    m_Field.created.clear();
    ManClass man(FakeMap(), nullptr);
    // The ids have to be in place before the load, which reads the man id to choose the mode.
    man.m_ManInfo.ManID = c.manID;
    man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = c.imageID;
    ASSERT_EQ(man.LoadManImage(c.imageID), 1) << c.manID << "/" << c.imageID;
    EXPECT_EQ(man.GetImageMode(), c.mode) << c.manID << "/" << c.imageID;
    int w = 0, h = 0;
    man.GetImageRecordSize(&w, &h);
    EXPECT_EQ(w, c.box) << c.manID << "/" << c.imageID;
    // A 2D image must ask for no person, so an empty list is compared as an empty string.
    EXPECT_EQ(m_Field.created.empty() ? "" : m_Field.created.back(), std::string(c.created));
  }
}

TEST_F(ManImageTest, SomeImagesGiveTheirPersonADisplayValue) {
  // Pairs of image id and expected value. Image 45, right beside 46, shows that the value belongs
  // to single ids and not to a range.
  for (const auto& c : {std::pair{46, 7}, std::pair{135, 7}, std::pair{45, 0}}) {
    ManClass man(FakeMap(), nullptr);
    man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = c.first;
    man.LoadManImage(c.first);
    EXPECT_EQ(m_Field.values[man.Get3DHandle()], c.second) << c.first;
  }
}

TEST_F(ManImageTest, ABadIndexOrMissingTableEndsTheGameWithItsMessage) {
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.ManID = 31;
  man.m_ManInfo.DefaultImageID = 9999;
  // Record 2 of a 2D table that holds one. The message quotes the man's default image id, 9999,
  // and not the id that was asked for.
  FatalOutcome out = RunFatal([&] { man.LoadManImage(5001 + 1); });
  EXPECT_EQ(out.message, "Man ID: 31 \nMan ImageID: 9999\nImageEdit Index error");
  out = RunFatal([&] { man.LoadManImage(5001); });  // fine
  // A code of -1 means that the call came back without a fatal report.
  EXPECT_EQ(out.code, -1);
  PutFile("ManImage2D.dat", sampledata::MakeManImageTable("Wrong", {"Obj.img"}, 100));
  // The image from the successful load is dropped first; the load then meets the table with the
  // wrong ID.
  out = RunFatal([&] { man.ReleaseManImage(), man.LoadManImage(5001); });
  EXPECT_EQ(out.message, "Anim File ID error");
  // The file name is a global buffer that is read at load time. When the file cannot be found the
  // message is the bare name.
  std::strcpy(ManEditFileName_2DDynamicObjects, "Missing.dat");
  out = RunFatal([&] { man.LoadManImage(5001); });
  EXPECT_EQ(out.code, 1);
  EXPECT_EQ(out.message, "Missing.dat");
}

TEST_F(ManImageTest, DamagedImageDataLeavesTheManWithoutAPictureAndAFailedPersonIsOnlyLogged) {
  PutFile("Obj.img", sampledata::PackManImageBlock(std::string(200, '\x7f')));  // frame count 0x7f7f7f7f
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 5001;
  // Damaged picture data makes the load return 0, whereas a faulty table ends the game.
  EXPECT_EQ(man.LoadManImage(5001), 0);
  man.Show();  // draws nothing and does not read the data
  EXPECT_EQ(man.m_pFramePixels, nullptr);

  // Stands in for a person manager that cannot create the person; 0 is the handle of no person.
  g_GameDataHooks.pfnCreatePerson = [](const char*) { return 0; };
  ManClass person(FakeMap(), nullptr);
  person.m_ManInfo.NowImageID = person.m_ManInfo.DefaultImageID = 3;
  EXPECT_EQ(person.LoadManImage(3), 1);
  EXPECT_EQ(person.Get3DHandle(), 0);
  // The file record is kept although no person exists, so the name and the two values read from
  // the 3D file stay available.
  ASSERT_NE(person.m_p3DRecord, nullptr);
  EXPECT_STREQ(person.m_p3DRecord->FileName, "Char\\Hero.BWC");
  EXPECT_EQ(person.m_p3DRecord->ValueA, 44);
  EXPECT_EQ(person.m_p3DRecord->ValueB, 150);
}

TEST_F(ManImageTest, ChangingTheImageRunsTheFieldHookAndANegativeIdRestoresTheOwnImage) {
  // The hook is a plain function pointer, so its lambda cannot capture and has to count in a
  // static. The count is set to 0 below because a static outlives a single run of the test.
  static int s_nHookCalls;
  s_nHookCalls = 0;
  g_GameDataHooks.pfnOnManImageChange = [](PeopleClass*) { ++s_nHookCalls; };
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.DefaultImageID = man.m_ManInfo.NowImageID = 5001;
  man.LoadManImage(5001);
  // Id 0 and the id already shown are both no change, so the hook must stay silent.
  man.ChangeManImage(0);
  man.ChangeManImage(5001);
  EXPECT_EQ(s_nHookCalls, 0);
  man.ChangeManImage(5000);
  EXPECT_EQ(man.GetImageMode(), kManImage3D);
  EXPECT_EQ(man.m_LastTime, 0u);
  // Set to 0 so that the 1 expected below can come only from restoring the own image.
  man.m_3DLoop = 0;
  man.ChangeManImage(-1);
  EXPECT_EQ(man.m_ManInfo.NowImageID, 5001);
  EXPECT_EQ(man.GetImageMode(), kManImage2D);
  EXPECT_EQ(man.m_3DLoop, 1);
  // One call for the change to 5000 and one for the way back.
  EXPECT_EQ(s_nHookCalls, 2);
  EXPECT_EQ(m_Field.released.size(), 1u);  // the 3D person went with its image
}

// ---- Direction tables and actions ----

std::string DirRecord(int stand, int walk, int run, std::vector<int> frameCounts) {
  ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = 20;
  spec.nStandDirs = stand;
  spec.nWalkDirs = walk;
  spec.nRunDirs = run;
  // Action number a + 1 gets the time 100 + a and the direction a % 8, so a test can recognise it
  // by its timing: action 14 has 113 ms. The actions share one sequence position, since only their
  // numbers matter here.
  for (std::size_t a = 0; a < frameCounts.size(); ++a)
    spec.actions.push_back({0, frameCounts[a], 100 + static_cast<int>(a), 0, static_cast<int>(a % 8), 0});
  spec.sequence = {1, 0};
  return MakeManImageRecord(spec);
}

TEST_F(ManTest, DirectionTablesNumberActionsByTheRecordsDirections) {
  struct Case {
    const char* what;
    std::string record;
    std::vector<int> stand, walk, run;
    int dir, action;
  };
  const std::vector<int> ones(24, 1);
  std::vector<int> holeAt3(8, 1);
  // Index 2 is action 3. The expected table stays at 2 from there on, although actions 4 to 8 do
  // have frames: a gap ends the numbering for the later directions as well.
  holeAt3[2] = 0;
  // Entry d of a table is the action used for direction d. Four directions give each action two
  // neighbouring entries, and walking actions are numbered on after the standing ones, so with 8
  // standing the first walking action is 9. A kind with 0 directions borrows the table before it.
  // After loading, the man faces 2 and stands on entry 2; the record with a single action uses
  // action 1 and that action's own direction, 0.
  const Case cases[] = {
      {"4 directions, walking and running on the standing actions", DirRecord(4, 0, 0, {1, 1, 1, 1}),
       {1, 1, 2, 2, 3, 3, 4, 4}, {1, 1, 2, 2, 3, 3, 4, 4}, {1, 1, 2, 2, 3, 3, 4, 4}, 2, 2},
      {"8 standing, 4 walking, running on the walking", DirRecord(8, 4, 0, std::vector<int>(12, 1)),
       {1, 2, 3, 4, 5, 6, 7, 8}, {9, 9, 10, 10, 11, 11, 12, 12}, {9, 9, 10, 10, 11, 11, 12, 12}, 2, 3},
      {"8 of each", DirRecord(8, 8, 8, ones), {1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16},
       {17, 18, 19, 20, 21, 22, 23, 24}, 2, 3},
      {"an action without frames: later directions reuse the one before", DirRecord(8, 0, 0, holeAt3),
       {1, 2, 2, 2, 2, 2, 2, 2}, {1, 2, 2, 2, 2, 2, 2, 2}, {1, 2, 2, 2, 2, 2, 2, 2}, 2, 2},
      {"one action faces east", DirRecord(8, 0, 0, {1}), {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8},
       {1, 2, 3, 4, 5, 6, 7, 8}, 0, 1},
  };
  for (const Case& c : cases) {
    PutFile("ManEdit.dat", MakeManEditTable({c.record}));
    ManClass man(FakeMap(), nullptr);
    man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
    man.LoadManImage(1);
    EXPECT_EQ(std::vector<int>(man.m_StandAction, man.m_StandAction + 8), c.stand) << c.what;
    EXPECT_EQ(std::vector<int>(man.m_WalkAction, man.m_WalkAction + 8), c.walk) << c.what;
    EXPECT_EQ(std::vector<int>(man.m_RunAction, man.m_RunAction + 8), c.run) << c.what;
    EXPECT_EQ(man.GetDir(), c.dir) << c.what;
    EXPECT_EQ(man.GetNowAction(), c.action) << c.what;
    EXPECT_EQ(man.m_ActionKind, 0) << c.what;
  }
}

TEST_F(ManTest, ActionChoicesSetKindDirectionAndTimingAndRefuseBadArguments) {
  // Actions 1 to 8 stand and 9 to 16 walk; there are none for running.
  PutFile("ManEdit.dat", MakeManEditTable({DirRecord(8, 8, 0, std::vector<int>(16, 1))}));
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);
  // The first values past the ranges: directions run from 0 to 7 and kinds from 0 to 2. Both calls
  // return 0.
  EXPECT_EQ(man.SetManAction(8, 0), 0);
  EXPECT_EQ(man.SetManAction(3, 3), 0);
  ASSERT_EQ(man.SetManAction(5, 1), 1);
  // Walking starts at action 9, so direction 5 is 9 + 5 = 14, whose frame time is 100 + 13 = 113.
  EXPECT_EQ(man.GetNowAction(), 14);
  EXPECT_EQ(man.m_WantDir, 5);
  EXPECT_EQ(man.m_FrameTime, 113);
  ASSERT_EQ(man.SetManAction(5, 2), 1);  // running on the walking actions: kind 2, the walking action
  EXPECT_EQ(man.GetNowAction(), 14);
  man.SetActionIndex(99, 0);  // outside the table: action 1, facing its own direction
  EXPECT_EQ(man.GetNowAction(), 1);
  EXPECT_EQ(man.GetDir(), 0);
  EXPECT_EQ(man.m_ActionKind, 0);
  // Kind and direction follow from the number: 11 lies among the walking actions 9 to 16, and 11 -
  // 9 = 2.
  man.SetActionIndex(11, 0);
  EXPECT_EQ(man.m_ActionKind, 1);
  EXPECT_EQ(man.GetDir(), 2);
}

TEST_F(ManTest, TheControlledRoleRunsEightActionsLowerWhileRidingCompanionTwo) {
  PutFile("ManEdit.dat", MakeManEditTable({DirRecord(8, 8, 8, std::vector<int>(24, 1))}));
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.ManID = 1;
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);
  // Matches the man id set above, which makes this man the controlled role.
  m_Field.nControlRole = 1;
  struct Case {
    int petState, kind, action;
  };
  // Running towards direction 2 is action 17 + 2 = 19; with pet state 2 it becomes 19 - 8 = 11.
  // Walking already uses 11 and is not lowered a second time, and pet states -1 and 1 change
  // nothing.
  for (const Case& c : {Case{-1, 2, 19}, Case{2, 2, 11}, Case{2, 1, 11}, Case{1, 2, 19}}) {
    m_Field.nPetState = c.petState;
    man.SetManAction(2, c.kind);
    EXPECT_EQ(man.GetNowAction(), c.action) << c.petState << "/" << c.kind;
  }
}

TEST_F(ManTest, DirectionToAPointCountsOnlyBeyondAHundredPixels) {
  PutFile("ManEdit.dat", MakeManEditTable({ObjectRecord(1, 20)}));
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);
  man.SetPosition(500, 500);  // rectangle 490..510 x 490..510: centre x 500, bottom 510
  // Distances are taken from (500, 510), and exactly 100 does not count. For (600, 611) the x
  // distance is 100 and the y distance 101, so only down remains: direction 2. At (601, 611) both
  // count and give 1, at (600, 610) neither does and the result is -1. Directions go clockwise on
  // the screen from 0 in the east, with y growing downwards.
  const int cases[][3] = {{600, 611, 2}, {601, 611, 1}, {601, 610, 0}, {600, 610, -1}, {399, 409, 5},
                          {400, 409, 6}, {399, 611, 3}, {601, 409, 7}, {399, 510, 4}};
  for (const auto& c : cases) EXPECT_EQ(man.GetDirToPoint(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

TEST_F(ManTest, TheAnimationLoopsOverItsSequenceAndMovesByTheStepLength) {
  ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = 10;
  spec.actions = {{0, 3, 100, 4, 1, 0}};  // three frames, 4 pixels south-east a frame
  spec.sequence = {1, 2, 3, 0};
  PutFile("ManEdit2D.dat", MakeManEditTable({MakeManImageRecord(spec)}));
  Put2DImage({SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(4, 2, 255, 0, 0, 0), SolidFrame(6, 2, 255, 0, 0, 0)});
  auto man = Make2DMan(30, 100, 100);
  std::vector<int> frames, widths;
  // Frame and width are noted before each step. CheckActionValid turns false on frame 3, the last
  // one, and the next step returns to frame 1. That step moves the man like the others, so five
  // steps of 4 pixels take both coordinates from 100 to 120.
  for (int i = 0; i < 5; ++i) {
    frames.push_back(man->GetFrameNumber());
    widths.push_back(man->m_FrameWidth);
    EXPECT_EQ(man->CheckActionValid(), man->GetFrameNumber() != 3);
    EXPECT_EQ(man->NextFrame(), 1);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2}));
  EXPECT_EQ(widths, (std::vector<int>{2, 4, 6, 2, 4}));
  EXPECT_EQ(man->m_PosX, 120);
  EXPECT_EQ(man->m_PosY, 120);
  man->AddStatusFlag(kManStatusWalking);  // a walking man is moved by the walk, not the animation
  man->NextFrame();
  EXPECT_EQ(man->m_PosX, 120);
}

TEST_F(ManTest, TheImageTestStepsThroughEveryActionOfEveryImageAndThenEnds) {
  sampledata::ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = 10;
  spec.actions = {{0, 1, 100, 0, 0, 0}, {0, 1, 100, 0, 3, 0}};
  spec.sequence = {1, 0};
  PutFile("ManEdit.dat", MakeManEditTable({MakeManImageRecord(spec), MakeManImageRecord(spec)}));
  auto man = std::make_unique<ManClass>(FakeMap(), nullptr);
  ManClass::ImageTestState test;
  test.nImageID = 1;
  test.nInterval = 500;
  // The test toggles a bit of this global, so the value is kept here and put back at the end.
  const std::uint32_t debug = g_DebugFlags;
  std::vector<std::pair<int, int>> shown;
  int result = 1;
  // The limit of 10 calls stops the loop if the image test does not end by itself; the expected
  // end is call 9.
  for (int call = 0; call < 10 && result; ++call) {
    result = man->RunImageTest(&test);
    if (result) shown.emplace_back(test.nImageID, man->GetNowAction());
    // After an even call 100 ms pass, too little for the interval of 500, so the next call shows
    // the same action again. After an odd call another 500 ms have passed and the next action
    // comes. Two images with two actions, each shown twice, make the eight pairs below.
    AdvanceTestClock(call % 2 ? 500 : 100);  // every other call waits out the interval
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test.nCount, 2);
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 2}, {1, 2}, {2, 1}, {2, 1}, {2, 2}, {2, 2}}));
  EXPECT_EQ(g_DebugFlags, debug ^ 0x200);
  g_DebugFlags = debug;
}

// ---- Box, hit tests and facing ----

TEST_F(ManTest, AManWithoutAnImageHasNoSizeIsNotHitAndLeavesTheRectangleAlone) {
  ManClass man(FakeMap(), nullptr);
  man.SetKindFlag(kManClickableMask);
  // A frame size without an image must not count: the size reads as 0 and nothing is hit.
  man.m_FrameWidth = man.m_FrameHeight = 50;
  int w = -1, h = -1, x = -1, y = -1;
  man.GetImageSize(&w, &h);
  man.GetImageOffset(&x, &y);
  EXPECT_EQ(std::vector<int>({w, h, x, y}), std::vector<int>({0, 0, 0, 0}));
  DWORD kinds = 0xDEAD;
  EXPECT_EQ(man.HitTest(400, 300, &kinds), 0);
  // Values that no real rectangle would produce by chance, to show that GetRect leaves them
  // untouched.
  RECT rc = {1, 2, 3, 4};
  man.GetRect(&rc);
  EXPECT_EQ(rc.left, 1);
  EXPECT_EQ(rc.bottom, 4);
  ManClass* found = nullptr;
  EXPECT_EQ(man.FindManInBox(0, 0, 1000, 1000, &found), 0);
}

TEST_F(ManTest, HitTestsUseTheFrameOnScreenAndTheCentralBoxOfAnEffect) {
  PutFile("ManEdit.dat", MakeManEditTable({ObjectRecord(1, 20)}));
  // Screen x is map x minus 100 from here on.
  m_Field.nViewX = 100;
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);  // a 3D character: frame 87 x 175 at (-44, -150)
  man.SetPosition(300, 200);
  DWORD kinds = 0;
  EXPECT_EQ(man.HitTest(300 - 100, 150, &kinds), 0) << "kind bits outside the clickable mask";
  man.SetKindFlag(0x8000 | 0x2);
  // The frame covers map columns 300 - 44 = 256 to 342 and rows 200 - 150 = 50 to 224. Less the
  // view's 100, the columns are 156 to 242 on the screen. The four calls test the two opposite
  // corners and the columns just outside.
  EXPECT_EQ(man.HitTest(156, 50, &kinds), 1);
  // The answer holds the clickable kind bits alone; bit 0x2, set above, is masked out.
  EXPECT_EQ(kinds, 0x8000u);
  EXPECT_EQ(man.HitTest(155, 50, &kinds), 0);
  EXPECT_EQ(man.HitTest(242, 224, &kinds), 1);
  EXPECT_EQ(man.HitTest(243, 224, &kinds), 0);

  ManClass effect(FakeMap(), nullptr);
  effect.m_ManInfo.ManID = 3600;
  effect.m_ManInfo.NowImageID = effect.m_ManInfo.DefaultImageID = 1;
  effect.LoadManImage(1);  // 256 x 256 at (-128, -200): the central box is 96..159 x 96..223
  // Puts the frame's corner at screen (0, 0): 228 - 128 - 100 = 0 and 200 - 200 = 0. The points
  // below are therefore frame coordinates as well.
  effect.SetPosition(228, 200);
  effect.SetKindFlag(0x1);
  // The corners of the central box are hit, and one pixel further left, right or down is not,
  // although those points still lie within the 256 x 256 frame.
  const int cases[][3] = {{96, 96, 1}, {95, 96, 0}, {159, 223, 1}, {160, 100, 0}, {100, 224, 0}};
  for (const auto& c : cases) EXPECT_EQ(effect.HitTest(c[0], c[1] - 0, &kinds), c[2]) << c[0] << "," << c[1];
}

TEST_F(ManTest, BoxSearchesFindEnabledMenOfTheirKind) {
  PutFile("ManEdit.dat", MakeManEditTable({ObjectRecord(1, 20)}));
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);
  man.SetPosition(100, 100);  // 90..110
  ManClass* found = nullptr;
  EXPECT_EQ(man.FindActiveManInBox(110, 110, 200, 200, &found), 0) << "kind bit 4 missing";
  man.SetKindFlag(kManKindActive);
  // The search box starts at 110, where the man's rectangle ends, so a shared edge is enough.
  // Starting at 111 finds nothing.
  EXPECT_EQ(man.FindActiveManInBox(110, 110, 200, 200, &found), 1) << "edges count";
  EXPECT_EQ(found, &man);
  EXPECT_EQ(man.FindActiveManInBox(111, 50, 200, 200, &found), 0);
  EXPECT_EQ(man.FindManInBox(0, 0, 95, 95, &found), 1);
  man.SetKindFlag(kManKindNoDepthScale);
  EXPECT_EQ(man.FindManInBox(0, 0, 95, 95, &found), 0);
  man.SetKindFlag(kManKindActive);
  // The box surrounds the whole man and his kind is right, so the status alone keeps him from
  // being found.
  man.AddStatusFlag(kManStatusDisabled);
  EXPECT_EQ(man.FindActiveManInBox(0, 0, 200, 200, &found), 0);
}

TEST_F(ManTest, FacingSideOfAPointBelowAndLeft) {
  PutFile("ManEdit.dat", MakeManEditTable({ObjectRecord(1, 20)}));
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);
  man.SetPosition(100, 100);
  // The point lies to the south-west, direction 3. Facing it gives 0; one or two eighths of a turn
  // away (1, 2, 4, 5) give 1; three or four (0, 6, 7) give 2.
  const int expected[8] = {2, 1, 1, 0, 1, 1, 2, 2};
  for (int facing = 0; facing < 8; ++facing) {
    man.m_Dir = facing;
    EXPECT_EQ(man.GetFacingSide(50, 150), expected[facing]) << facing;
  }
  man.m_Dir = 2;
  EXPECT_EQ(man.GetFacingSide(100, 100), 0) << "inside counts as below";
  // The rectangle reaches from 90 to 110, so 89 is the first row above it. The man faces south and
  // the point is behind him.
  EXPECT_EQ(man.GetFacingSide(100, 89), 2) << "above";
}

TEST_F(ManTest, StatusBitsTwentyEightToThirtyOneEachDisableTheMan) {
  ManClass man;
  EXPECT_TRUE(man.IsEnable());
  for (DWORD bit : {0x10000000u, 0x20000000u, 0x40000000u, 0x80000000u}) {
    // Assigned and not added, so each bit is tested alone. The value after the loop sets the 28
    // lower bits together and the man stays enabled.
    man.m_StatusFlag = bit;
    EXPECT_FALSE(man.IsEnable()) << std::hex << bit;
  }
  man.m_StatusFlag = 0x0FFFFFFF;
  EXPECT_TRUE(man.IsEnable());
}

TEST_F(ManTest, NegativeValuesAreIgnoredAndTheIdentityComesFromTheModelMan) {
  PutFile("ManEdit.dat", MakeManEditTable({ObjectRecord(1), ObjectRecord(1), ObjectRecord(1, 33)}));
  ManClass model;
  model.m_ManInfo.InfoValueA = 5;
  model.m_ManInfo.InfoValueC = 7;
  // Record 3 is the one with box 33, so the width shows further down that the model's image was
  // really loaded.
  model.m_ManInfo.DefaultImageID = 3;
  ManClass man(FakeMap(), nullptr);
  // The man gets the id 40 from the argument; the info values and the default image come from the
  // model.
  EXPECT_EQ(man.SetImageFromMan(40, &model), 1);
  EXPECT_EQ(man.GetManID(), 40);
  EXPECT_EQ(man.m_ManInfo.NowImageID, 3);
  EXPECT_EQ(man.m_Width, 33);
  // Negative values are refused, while 0 is an ordinary value and is stored.
  man.SetInfoValueA(-1);
  man.SetInfoValueC(0);
  EXPECT_EQ(man.m_ManInfo.InfoValueA, 5);
  EXPECT_EQ(man.m_ManInfo.InfoValueC, 0);
  man.SetDefaultImage(-1);
  EXPECT_EQ(man.m_ManInfo.DefaultImageID, 3);
  // A valid default image is loaded at once: the current image id and the width change with it.
  man.SetDefaultImage(1);
  EXPECT_EQ(man.m_ManInfo.NowImageID, 1);
  EXPECT_EQ(man.m_Width, 16);
}

TEST_F(ManTest, ARoleEnteringAMapStandsAtTheEntryAndCentresTheView) {
  PutFile("ManEdit.dat", MakeManEditTable({DirRecord(8, 0, 0, std::vector<int>(8, 1))}));
  ManClass man(FakeMap(), nullptr);
  man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = 1;
  man.LoadManImage(1);
  // Position, status and wanted direction get values that differ from the expected ones, so the
  // checks show what the reset really sets.
  man.SetPosition(5, 5);
  man.m_StatusFlag = 0x12;
  man.m_WantDir = 6;
  m_Field.nEntryX = 300;
  m_Field.nEntryY = 400;
  man.ResetOnMapEnter();
  EXPECT_EQ(man.m_PosX, 300);
  EXPECT_EQ(man.m_PosY, 400);
  EXPECT_EQ(man.GetKindFlag(), kManRoleKindBits);
  EXPECT_EQ(man.m_StatusFlag, 0u);
  // The wanted direction 6 survives the reset and picks standing action 6 + 1 = 7.
  EXPECT_EQ(man.GetNowAction(), 7);
  // The frame of a 3D character (87 x 175 at (-44, -150)): its centre.
  EXPECT_EQ(m_Field.nCentredOnX, 300 - 44 + 43);
  // The halves are whole numbers, 87 / 2 = 43 and 175 / 2 = 87, so the view is centred on (299,
  // 337).
  EXPECT_EQ(m_Field.nCentredOnY, 400 - 150 + 87);
  m_Field.nEntryX = -1;  // no links: the position stays
  man.ResetOnMapEnter();
  EXPECT_EQ(man.m_PosX, 300);
}

// ---- Save block ----

class ManSaveTest : public ManTest {
 protected:
  // Writes a man through a save writer whose running length starts at start; the bytes.
  std::string Write(const ManClass& man, DWORD start, DWORD* length, int* ok = nullptr) {
    SaveFileDataStruct save;
    save.pFile = std::tmpfile();
    // The length kept in the save structure runs on from earlier blocks; a start other than 0
    // shows that the man adds to it and does not set it.
    AddSaveLength(&save, start);
    const int result = man.SaveFileData(&save);
    if (ok) *ok = result;
    *length = GetSaveLength(&save);
    // The file began empty, so the position after writing is the number of bytes written.
    std::string bytes(static_cast<std::size_t>(std::ftell(save.pFile)), '\0');
    // A stream open for both needs a reposition between writing and reading.
    std::rewind(save.pFile);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), save.pFile), bytes.size());
    std::fclose(save.pFile);
    return bytes;
  }

  static void GiveRoute(ManClass& man, std::vector<std::pair<int, int>> steps) {
    man.m_RouteCount = static_cast<int>(steps.size());
    // Eight bytes a step: two 32-bit values, the number of steps and the direction.
    man.m_pRoute = static_cast<ManRouteStepStruct*>(KSMemAlloc(8 * man.m_RouteCount, __FILE__, __LINE__));
    for (int i = 0; i < man.m_RouteCount; ++i) man.m_pRoute[i] = {steps[i].first, steps[i].second};
  }

  static void Fill(ManClass& man) {
    // These values reach from the start of the block to its 3D file record, and the offset test
    // looks each of them up.
    man.m_PosX = 123;
    man.m_ManInfo.ManID = 31;
    std::strcpy(man.m_ManInfo.Name, "\xA6\xD1");  // Big5 "old"
    man.m_StatusFlag = 0x100;
    man.m_RouteIndex = 1;
    man.m_ExtraFlag = 2;
    man.m_CycleCount10 = 9;
    man.m_EightDir = 1;
    man.m_StandAction[0] = 4;
    man.m_RunAction[7] = 24;
    man.m_StepCount = 77;
    man.m_CommandContext = 12;
    man.m_FleeFailCount = 3;
    man.m_p3DRecord = static_cast<Man3DFileStruct*>(AllocateMemory(1, sizeof(Man3DFileStruct), __FILE__, __LINE__));
    *man.m_p3DRecord = Man3DFileStruct{44, 150, "Char\\Hero.BWC"};
  }
};

TEST_F(ManSaveTest, AManOnATwoStepRouteWritesTheBlockAndItsStepsAtTheirOffsets) {
  ManClass man;
  Fill(man);
  GiveRoute(man, {{5, 2}, {3, 6}});
  DWORD length = 0;
  int ok = 0;
  const std::string bytes = Write(man, 1000, &length, &ok);
  EXPECT_EQ(ok, 1);
  // The fixed part is 556 bytes and each route step adds 8: 556 + 2 x 8 = 572. The running length
  // goes from 1000 to 1572.
  ASSERT_EQ(bytes.size(), 572u);
  EXPECT_EQ(length, 1572u);
  // Pairs of byte offset and expected value. The three direction tables lie one behind the other
  // from 292, each 8 x 4 = 32 bytes, so the last running entry is at 292 + 64 + 28 = 384. The
  // route count is at 144, its index at 148, and the steps follow the fixed part at 556.
  const int facts[][2] = {{4, 123},     {44, 31},   {112, 0x100}, {144, 2},   {148, 1},  {212, 3},  {260, 2},
                          {268, 9},     {272, 1},   {292, 4},     {384, 24},  {408, 77}, {416, 12}, {420, 44},
                          {424, 150},   {556, 5},   {560, 2},     {564, 3},   {568, 6}};
  for (const auto& f : facts) EXPECT_EQ(ReadTableInt(AsBytes(bytes) + f[0]), f[1]) << "offset " << f[0];
  EXPECT_EQ(bytes.substr(72, 3), std::string("\xA6\xD1\0", 3));
  EXPECT_EQ(bytes.substr(428, 14), std::string("Char\\Hero.BWC\0", 14));
  // The file name field ends at byte 528; the rest of the fixed part is written as zeros.
  EXPECT_EQ(bytes.substr(528, 28), std::string(28, '\0'));

  // Without a route the block is just its fixed part.
  ManClass standing;
  EXPECT_EQ(Write(standing, 0, &length).size(), 556u);
  EXPECT_EQ(length, 556u);
}

TEST_F(ManSaveTest, WriteReadWriteGivesTheSameBytesAndRoute) {
  ManClass man;
  Fill(man);
  GiveRoute(man, {{5, 2}, {3, 6}});
  // An address has no meaning in another run. Loading gives null here, and the equal bytes of the
  // second writing show that the address is not in the file.
  man.m_pTargetMan = &man;
  DWORD length = 0;
  const std::string first = Write(man, 0, &length);
  // Bytes behind the block must stay unread: the cursor has to stop where the tail starts.
  const std::string file = first + "tail";
  ManClass loaded;
  SaveReadCursor cursor{AsBytes(file), AsBytes(file) + file.size()};
  // A successful load returns the man id, a refused one -1.
  EXPECT_EQ(loaded.LoadFileData(&cursor), 31);
  EXPECT_EQ(cursor.pPos, AsBytes(file) + first.size());
  ASSERT_EQ(loaded.m_RouteCount, 2);
  EXPECT_EQ(loaded.m_pRoute[1].nSteps, 3);
  EXPECT_EQ(loaded.m_pRoute[1].nDir, 6);
  EXPECT_EQ(loaded.m_RouteIndex, 1);
  EXPECT_EQ(loaded.m_pTargetMan, nullptr);
  EXPECT_STREQ(loaded.GetName(), "\xA6\xD1");
  EXPECT_EQ(Write(loaded, 0, &length), first);

  // The image comes back without touching the loaded action state.
  PutFile("ManEdit.dat", MakeManEditTable(std::vector<std::string>(3, ObjectRecord(1))));
  loaded.m_ManInfo.NowImageID = 3;
  // A state that a normal image load would replace: it would number the standing table anew from
  // 1, but entry 0 must still be the loaded 4.
  loaded.m_Action = 1;
  loaded.m_Dir = 5;
  EXPECT_EQ(loaded.ReloadManImage(), 1);
  EXPECT_EQ(loaded.GetImageMode(), kManImage3D);
  const int nFirstHandle = loaded.Get3DHandle();
  EXPECT_EQ(loaded.ReloadManImage(), 1);  // loaded again: one person, not two
  EXPECT_EQ(m_Field.released, std::vector<int>{nFirstHandle});
  EXPECT_EQ(loaded.m_StandAction[0], 4);
  EXPECT_EQ(loaded.GetDir(), 5);
  // The reload asks for a restart of the animation clock through this status bit.
  EXPECT_NE(loaded.m_StatusFlag & kManStatusRestartClock, 0u);
}

TEST_F(ManSaveTest, ABlockThatDoesNotFitItsBytesIsRefusedWithTheManAsItWas) {
  ManClass man;
  Fill(man);
  GiveRoute(man, {{5, 2}, {3, 6}});
  DWORD length = 0;
  const std::string bytes = Write(man, 0, &length);
  // The route count is at offset 144; the bytes behind it stay those of two steps.
  auto withCount = [&](std::int32_t count) {
    std::string b = bytes;
    LeWriter w;
    w.I32(count);
    b.replace(144, 4, w.str());
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Four 0xFF bytes at the man id's offset read as -1, the value a failed load returns, so such an
  // id cannot be accepted.
  std::string negativeId = bytes;
  negativeId.replace(44, 4, std::string(4, '\xff'));
  // Three steps need 556 + 24 = 580 bytes and 572 are there. The huge count times 8 does not fit
  // in 32 bits, so its size must not be trusted to a wrapped product. The cut block is one byte
  // short of the fixed part.
  const Case cases[] = {{"three steps in the bytes of two", withCount(3)},
                        {"a negative man id", negativeId},
                        {"a negative count", withCount(-1)},
                        {"a huge count", withCount(0x7FFFFFFF)},
                        {"a cut block", bytes.substr(0, 555)}};
  for (const Case& c : cases) {
    ManClass target;
    // A mark that shows whether a refused block has changed the man. The route pointer, null in a
    // new man, must stay null as well.
    target.m_PosX = 7;
    SaveReadCursor cursor{AsBytes(c.bytes), AsBytes(c.bytes) + c.bytes.size()};
    // Check and load share one cursor. Both must leave it at the start of a refused block, or the
    // load would begin in the wrong place.
    EXPECT_EQ(ManClass::CheckFileData(&cursor), 0) << c.what;
    EXPECT_EQ(target.LoadFileData(&cursor), -1) << c.what;
    EXPECT_EQ(cursor.pPos, AsBytes(c.bytes)) << c.what;
    EXPECT_EQ(target.m_PosX, 7) << c.what;
    EXPECT_EQ(target.m_pRoute, nullptr) << c.what;
  }
  // CheckFileData is static and needs no man; on a good block it moves the cursor past it, so a
  // caller can walk over a row of blocks before loading one.
  SaveReadCursor whole{AsBytes(bytes), AsBytes(bytes) + bytes.size()};
  EXPECT_EQ(ManClass::CheckFileData(&whole), 1);
  EXPECT_EQ(whole.pPos, AsBytes(bytes) + 572);
}

}  // namespace
}  // namespace wq7::test
