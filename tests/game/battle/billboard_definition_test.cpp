// The billboard definition documents: every key read with its type, default and conversions,
// the key elements, the five-file load with its fatal path and the release of the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "game/battle/stage/billboard_definition.h"
#include "platform/win32/win_path.h"
#include "tests/game/battle/floating_num_fixture.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

// A definition read from a document text.
struct BillboardDoc {
  // Parses the text and converts it at once. The definition is zeroed by its initialiser before
  // this body runs, so a field the document does not mention reads as 0.
  explicit BillboardDoc(const std::string& text) {
    reader.ParseBuffer(text.data(), text.size());
    ReadBillboardDefinition(reader, &d);
  }
  // The definition owns its key array, which is given back here. A BillboardDoc must not be
  // copied, or two destructors would free the same array.
  ~BillboardDoc() { FreeBillboardDefinition(&d); }
  KeyValueReader reader;
  BillboardDefinition d = {};
};

// Both texts are pasted in as they are, without escaping: the attributes go inside the opening
// tag, the children between the tags.
std::string BillboardXml(const std::string& attributes, const std::string& children) {
  return "<Billboard " + attributes + ">" + children + "</Billboard>";
}

TEST(BillboardDefinition, ReadsEveryKeyWithItsConversion) {
  BillboardDoc doc(BillboardXml(
      "Name=\"Lose\" BlendMode=\"SUBTRACT\" Life=\"-2\" Opacity=\"0.5\" Velocity=\"[-1, 1],[0,0.5], [2,3]\"",
      "<Position X=\"1.5\" Y=\"-2\" Z=\"3\"/><Size W=\"18\" H=\"24\"/><Color R=\"0.25\" G=\"0.5\" B=\"1\"/>"
      "<Texture Name=\"FT_Lose\" Path=\"CFG\\FloatingNum\\\" Count=\"10\" Key=\"5\" R=\"300\" G=\"257\" B=\"-1\"/>"
      "<Key Count=\"0\"/>"));
  const BillboardDefinition& d = doc.d;
  EXPECT_STREQ(d.szName, "Lose");
  EXPECT_EQ(d.nBlendMode, kBillboardBlendSubtract);
  EXPECT_EQ(d.nLife, -2);
  EXPECT_FLOAT_EQ(d.fOpacity, 0.5f);
  EXPECT_EQ(std::vector<float>(d.fPosition, d.fPosition + 3), (std::vector<float>{1.5f, -2, 3}));
  EXPECT_EQ(std::vector<float>(d.fSize, d.fSize + 2), (std::vector<float>{18, 24}));
  EXPECT_EQ(std::vector<float>(d.fColor, d.fColor + 3), (std::vector<float>{0.25f, 0.5f, 1}));
  EXPECT_STREQ(d.szTextureName, "FT_Lose");
  EXPECT_STREQ(d.szTexturePath, "CFG\\FloatingNum\\");
  EXPECT_EQ(d.nTextureCount, 10);
  EXPECT_EQ(d.bColorKey, 1) << "a non-zero switch is stored as 1";
  // 300 is 256 + 44, so 44 is left. In the same way 257 leaves 1, and -1, with all its bits set,
  // leaves 255. Values out of range wrap and are not clamped.
  EXPECT_EQ(d.KeyColor[0], 44) << "300: low 8 bits";
  EXPECT_EQ(d.KeyColor[1], 1) << "257: low 8 bits";
  EXPECT_EQ(d.KeyColor[2], 255);
  // The velocity text holds one pair for each axis. The first numbers of the pairs are gathered in
  // fVelocityFirst and the second ones in fVelocitySecond, so [-1, 1],[0,0.5], [2,3] becomes -1,
  // 0, 2 and 1, 0.5, 3. Spaces between the pairs make no difference.
  EXPECT_EQ(std::vector<float>(d.fVelocityFirst, d.fVelocityFirst + 3), (std::vector<float>{-1, 0, 2}));
  EXPECT_EQ(std::vector<float>(d.fVelocitySecond, d.fVelocitySecond + 3), (std::vector<float>{1, 0.5f, 3}));
  // A count of 0 allocates nothing, so the pointer stays null; code that walks the keys has to go
  // by nKeyCount.
  EXPECT_EQ(d.nKeyCount, 0);
  EXPECT_EQ(d.pKeys, nullptr);
}

// A name in another case or an empty one gives 0, which is also the value of ADD. The stored mode
// therefore cannot tell a misspelt name from a real ADD.
TEST(BillboardDefinition, BlendNamesCompareExactlyAndMissingKeysStayZero) {
  struct Case {
    const char* blend;
    int want;
  } cases[] = {{"ADD", 0}, {"ALPHA", 1}, {"SUBTRACT", 2}, {"Alpha", 0}, {"alpha", 0}, {"", 0}};
  for (const Case& c : cases) {
    BillboardDoc doc(BillboardXml(std::string("BlendMode=\"") + c.blend + "\"", "<Size W=\"1\"/>"));
    EXPECT_EQ(doc.d.nBlendMode, c.want) << c.blend;
  }
  BillboardDoc empty(BillboardXml("Name=\"\"", "<Size W=\"1\"/>"));
  EXPECT_STREQ(empty.d.szName, "");
  EXPECT_EQ(empty.d.bColorKey, 0);
  EXPECT_EQ(empty.d.nLife, 0);
  EXPECT_EQ(empty.d.nKeyCount, 0);
  EXPECT_EQ(empty.d.pKeys, nullptr);
  EXPECT_EQ(empty.d.fVelocityFirst[2], 0.0f);
}

// One key element gives one BillboardKey from a single attribute, and the others on it are
// ignored: Key2 also carries an Acceleration, but none of its nines reach the result.
TEST(BillboardDefinition, KeysTakeTheFirstOfTheFourAttributesInOrder) {
  BillboardDoc doc(BillboardXml(
      "", "<Key Count=\"4\">"
          "<Key2 Resize=\"7, [1,2], [3, 4]\" Acceleration=\"1, [9,9], [9,9], [9,9]\"/>"
          "<Key3 Opacity=\"\" Acceleration=\"12, [0,0], [-1,-0.5], [0.1,0.2]\"/>"
          "<Key4 GlobalTranslation=\"3, 1.5, -2, 4\" Opacity=\"1, [5,5]\"/>"
          "</Key>"));
  const BillboardDefinition& d = doc.d;
  ASSERT_EQ(d.nKeyCount, 4);
  ASSERT_NE(d.pKeys, nullptr);
  // Slot i belongs to element Key(i + 1), and the slots are not closed up: Count is 4 and Key1 is
  // absent, so slot 0 stays zero and Key2 is still found in slot 1.
  EXPECT_EQ(d.pKeys[0].nType, 0) << "an absent key element";
  EXPECT_EQ(d.pKeys[0].nFrame, 0);
  const BillboardKey& resize = d.pKeys[1];
  EXPECT_EQ(resize.nType, kBillboardKeyResize);
  EXPECT_EQ(resize.nFrame, 7);
  EXPECT_EQ(resize.nValueCount, 2);
  // The first number of the text is the frame and the rest are pairs: "7, [1,2], [3, 4]" gives
  // frame 7, first values 1 and 3, second values 2 and 4. The two places a resize does not use
  // remain 0.
  EXPECT_EQ(std::vector<float>(resize.fFirst, resize.fFirst + 4), (std::vector<float>{1, 3, 0, 0}));
  EXPECT_EQ(std::vector<float>(resize.fSecond, resize.fSecond + 4), (std::vector<float>{2, 4, 0, 0}));
  const BillboardKey& accel = d.pKeys[2];
  EXPECT_EQ(accel.nType, kBillboardKeyAcceleration) << "an empty Opacity text is passed over";
  EXPECT_EQ(accel.nFrame, 12);
  EXPECT_EQ(std::vector<float>(accel.fFirst, accel.fFirst + 3), (std::vector<float>{0, -1, 0.1f}));
  EXPECT_EQ(std::vector<float>(accel.fSecond, accel.fSecond + 3), (std::vector<float>{0, -0.5f, 0.2f}));
  const BillboardKey& move = d.pKeys[3];
  EXPECT_EQ(move.nType, kBillboardKeyGlobalTranslation);
  EXPECT_EQ(move.nFrame, 3);
  EXPECT_EQ(move.nValueCount, 3);
  // A global translation holds plain numbers instead of pairs, so they land in fFixed: after frame
  // 3 come 1.5, -2 and 4.
  EXPECT_EQ(std::vector<float>(move.fFixed, move.fFixed + 4), (std::vector<float>{1.5f, -2, 4, 0}));
}

TEST(BillboardDefinition, ShortAndOverlongTextsAndCountsFromTheFile) {
  // Both names are longer than their fields. They are cut to 31 and 63 characters, which leaves
  // room for the terminating zero.
  const std::string longName(40, 'n'), longTexture(70, 't');
  BillboardDoc doc(BillboardXml("Name=\"" + longName + "\" Velocity=\"[1, 2], [3\"",
                                "<Texture Name=\"" + longTexture + "\"/><Key Count=\"2\"><Key1 Resize=\"4, [1\"/></Key>"));
  EXPECT_EQ(std::string(doc.d.szName), longName.substr(0, 31));
  EXPECT_EQ(std::string(doc.d.szTextureName), longTexture.substr(0, 63));
  // The text breaks off inside the second pair: 3 is still taken as its first number, its second
  // number becomes 0, and the third pair is 0 throughout.
  EXPECT_EQ(std::vector<float>(doc.d.fVelocityFirst, doc.d.fVelocityFirst + 3), (std::vector<float>{1, 3, 0}));
  EXPECT_EQ(doc.d.fVelocitySecond[1], 0.0f) << "numbers the text does not supply are 0";
  // The length of the array comes from Count, not from the elements found: only Key1 exists, yet
  // there are two keys.
  ASSERT_EQ(doc.d.nKeyCount, 2);
  EXPECT_EQ(doc.d.pKeys[0].nFrame, 4);
  EXPECT_EQ(doc.d.pKeys[0].fFirst[0], 1.0f);
  EXPECT_EQ(doc.d.pKeys[0].fSecond[0], 0.0f);
  // A negative count is treated as 0, so the Key1 that does exist is not read and no array is
  // made.
  BillboardDoc negative(BillboardXml("", "<Key Count=\"-3\"><Key1 Resize=\"4, [1,1], [1,1]\"/></Key>"));
  EXPECT_EQ(negative.d.nKeyCount, 0);
  EXPECT_EQ(negative.d.pKeys, nullptr);
  // The count fits a 32-bit integer but is cut to kBillboardMaxKeys, so a file cannot ask for an
  // array of any size it likes.
  BillboardDoc huge(BillboardXml("", "<Key Count=\"2000000000\"><Key1 Resize=\"4, [1,1], [1,1]\"/></Key>"));
  EXPECT_EQ(huge.d.nKeyCount, kBillboardMaxKeys);
}

class BillboardDefinitionFiles : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the sample files are written with the
  // temporary directory already current. The path cache is flushed afterwards so that no lookup
  // from before the files existed is used.
  BillboardDefinitionFiles() {
    WriteFloatingNumSampleFiles();
    FlushWin32PathCache();
    SetExitGameThrows(true);
  }
  // The definition table and the throwing switch are global and outlive the test, so both are put
  // back for the tests that follow.
  ~BillboardDefinitionFiles() override {
    ReleaseBillboardDefinitions();
    SetExitGameThrows(false);
  }
  TempDir m_Dir;
  // Must be declared after m_Dir: its initialiser uses the path of m_Dir, and members are
  // destroyed in reverse order, so this one goes while the directory object still exists.
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(BillboardDefinitionFiles, LoadFillsAllFiveAndReleaseZeroesThem) {
  LoadBillboardDefinitions();
  EXPECT_STREQ(g_BillboardDefinitions[0].szTextureName, "FT_LoseHp");
  EXPECT_EQ(g_BillboardDefinitions[0].nTextureCount, 10);
  EXPECT_EQ(g_BillboardDefinitions[0].nBlendMode, kBillboardBlendAlpha);
  EXPECT_STREQ(g_BillboardDefinitions[2].szTextureName, "FT_Miss");
  EXPECT_STREQ(g_BillboardDefinitions[4].szTextureName, "FT_Bounce");
  for (int k = 0; k < kBillboardKinds; ++k) {
    EXPECT_GT(g_BillboardDefinitions[k].nKeyCount, 0) << k;
    EXPECT_NE(g_BillboardDefinitions[k].pKeys, nullptr) << k;
    EXPECT_GT(g_BillboardDefinitions[k].nLife, 0) << k;
  }
  LoadBillboardDefinitions();  // a second load replaces the first (leak checked by the sanitizer)
  EXPECT_NE(g_BillboardDefinitions[0].pKeys, nullptr);
  ReleaseBillboardDefinitions();
  static const BillboardDefinition kZero = {};
  // The comparison covers every byte of the struct, so a field added later is checked as well
  // without a change here.
  for (int k = 0; k < kBillboardKinds; ++k)
    EXPECT_EQ(std::memcmp(&g_BillboardDefinitions[k], &kZero, sizeof kZero), 0) << k;
  std::int32_t v = 7;
  // The readers are global like the table, and releasing the definitions has to empty them too: a
  // false result means that the key is no longer found.
  EXPECT_FALSE(g_BillboardReaders[0].GetInt("Billboard:Life", &v, 0)) << "the readers' trees are cleared";
}

TEST_F(BillboardDefinitionFiles, AMissingFileEndsTheProgramWithItsPath) {
  // The cache is flushed again after the removal; otherwise a remembered path could still stand
  // for the deleted file.
  std::filesystem::remove("CFG/FloatingNum/FT_BB3.xml");
  FlushWin32PathCache();
  const FatalOutcome out = RunFatal([] { LoadBillboardDefinitions(); });
  EXPECT_EQ(out.message, "CFG\\FloatingNum\\FT_BB3.xml");
}

// Equal bounds are the one case with a fixed answer. For a real range the fifty draws are only
// held to its limits, both of which are allowed results.
TEST(BillboardDefinition, RandomRangeGivesTheBoundWhenBothAreEqual) {
  EXPECT_EQ(RandomRange(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 50; ++i) {
    const float v = RandomRange(-1.2f, -0.8f);
    EXPECT_GE(v, -1.2f);
    EXPECT_LE(v, -0.8f);
  }
}

}  // namespace
}  // namespace wq7::test
