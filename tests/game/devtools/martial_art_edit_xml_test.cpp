// The martial-art edit converter: the key/value document's header and records (field keys
// named in the document's own spelling, connections as "stage,frame,effect"), its refusals,
// and the table file it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/devtools/martial_art_edit_xml.h"
#include "game/gui/xml/key_value_reader.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Parses the text from memory and hands the result to the converter, so the tests can check the
// error code and the filled document without a file. The tests view the records as 32-bit words,
// which ties a key's name to a fixed place in the record. The last test takes the whole path
// instead, from a document on disk to the binary table, and checks the bytes at their offsets.
MartialArtXmlError MartialXmlRead(const std::string& text, MartialArtEditDocument* d) {
  KeyValueReader doc;
  doc.ParseBuffer(text.data(), text.size());
  return ReadMartialArtEditDocument(doc, d);
}

TEST(MartialArtEditXmlTest, RecordsTakeTheirFieldsAndConnectionsAndAbsentKeysGiveZero) {
  MartialArtEditDocument d;
  // The key's number picks the connection: key3 begins at word 34 + 2 * 3 = 40, so 1,12,4 lands in
  // words 40, 41 and 42. A connection needs all three numbers, otherwise its words stay 0 as for a
  // missing key.
  ASSERT_EQ(MartialXmlRead("<MartialArtEdit FILEKEY=\"MartialArtEdit\" OutputFile=\"out.bin\" COUNT=\"2\">\n"
                           "<INDEX=1 Mode=\"2\" PartnerMode=\"1\" TargetEffectQuack=\"6\" ActionMixRate=\"40\" "
                           "EffectConnect_key3=\"1,12,4\"/>\n"
                           "<INDEX=2 FlyEffect=\"7\" EffectConnect_key1=\"1,2\"/>\n"
                           "</MartialArtEdit>",
                           &d),
            MartialArtXmlError::kNone);
  EXPECT_EQ(d.FileKey, "MartialArtEdit");
  EXPECT_EQ(d.OutputFile, "out.bin");
  ASSERT_EQ(d.Records.size(), 2u);
  const auto* w1 = reinterpret_cast<const std::int32_t*>(&d.Records[0]);
  EXPECT_EQ(w1[0], 2);
  EXPECT_EQ(w1[1], 1);
  EXPECT_EQ(w1[2], 1) << "the document's one PartnerMode key fills both words";
  EXPECT_EQ(w1[28], 6);
  EXPECT_EQ(w1[11], 40);
  EXPECT_EQ(w1[3], 0) << "no key for the hit reaction";
  EXPECT_EQ(w1[34 + 6], 1);
  EXPECT_EQ(w1[35 + 6], 12);
  EXPECT_EQ(w1[36 + 6], 4);
  const auto* w2 = reinterpret_cast<const std::int32_t*>(&d.Records[1]);
  EXPECT_EQ(w2[15], 7);
  EXPECT_EQ(w2[34], 0) << "a connection of two numbers is not read";
}

TEST(MartialArtEditXmlTest, HeadersThatDoNotFitAreRefusedBeforeAnyRecordIsMade) {
  // One character over the limit. Dropping the first one leaves 40, the longest key accepted here,
  // which is also the width of the key field ahead of the count at byte 40 of the table file.
  const std::string key41(41, 'K');
  const struct {
    std::string attributes;
    MartialArtXmlError error;
  } cases[] = {
      {"OutputFile=\"o\" COUNT=\"1\"", MartialArtXmlError::kNoFileKey},
      {"FILEKEY=\"" + key41 + "\" OutputFile=\"o\" COUNT=\"1\"", MartialArtXmlError::kLongFileKey},
      {"FILEKEY=\"" + key41.substr(1) + "\" OutputFile=\"o\" COUNT=\"1\"", MartialArtXmlError::kNone},
      {"FILEKEY=\"k\" COUNT=\"1\"", MartialArtXmlError::kNoOutputFile},
      {"FILEKEY=\"k\" OutputFile=\"o\" COUNT=\"0\"", MartialArtXmlError::kBadCount},
      {"FILEKEY=\"k\" OutputFile=\"o\" COUNT=\"-3\"", MartialArtXmlError::kBadCount},
      {"FILEKEY=\"k\" OutputFile=\"o\" COUNT=\"4097\"", MartialArtXmlError::kTooManyRecords},
      {"FILEKEY=\"k\" OutputFile=\"o\" COUNT=\"2147483647\"", MartialArtXmlError::kTooManyRecords},
  };
  for (const auto& t : cases) {
    MartialArtEditDocument d;
    EXPECT_EQ(MartialXmlRead("<MartialArtEdit " + t.attributes + "><INDEX=1 Mode=\"1\"/></MartialArtEdit>", &d), t.error)
        << t.attributes;
    // The count comes from the document, so it has to be refused before it sizes anything:
    // 2147483647 records of 776 bytes would need a size far beyond 32 bits.
    if (t.error != MartialArtXmlError::kNone) EXPECT_TRUE(d.Records.empty());
  }
}

TEST(MartialArtEditXmlTest, TheConverterWritesTheTableFileItsDocumentNames) {
  TempDir dir;
  // The paths in the document are relative, so the temporary folder must be current. Being
  // declared after dir, this guard is destroyed first and leaves the folder before it is removed.
  ScopedCurrentDir cd(dir.path());
  dir.Write("Bin/Combat/MartialArtEdit.xml",
            "<MartialArtEdit FILEKEY=\"MartialArtEdit\" OutputFile=\"Bin\\Combat\\Out.bin\" COUNT=\"3\">\n"
            "<INDEX=2 Action=\"9\"/>\n</MartialArtEdit>\n");
  ASSERT_EQ(ConvertMartialArtEditDocument("Bin\\Combat\\MartialArtEdit.xml"), 1);
  std::ifstream in(dir.path() / "Bin/Combat/Out.bin", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // COUNT alone sets the size: three records are written although only INDEX=2 is given.
  ASSERT_EQ(bytes.size(), 44u + 3 * 776u);
  EXPECT_EQ(std::string(bytes.data()), "MartialArtEdit");
  EXPECT_EQ(bytes[40], 3);
  std::int32_t action = 0;
  // Record 2 starts at 44 + 776 = 820 and its word 5 lies 20 bytes further, at 840.
  std::memcpy(&action, bytes.data() + 44 + 776 + 5 * 4, 4);
  EXPECT_EQ(action, 9);
  EXPECT_EQ(ConvertMartialArtEditDocument("Bin\\Combat\\Missing.xml"), 0);
}

}  // namespace
}  // namespace wq7::test
