// The key/value reader's lookups: keys of element names ending in an attribute name, the
// conversions of GetInt and GetFloat as a text stream reads numbers, and the defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "game/gui/xml/key_value_reader.h"

namespace {

// A reader over the text (the reader holds its document and cannot be copied).
struct ParsedReader : KeyValueReader {
  // The constructor reports nothing about the parse: a text that leaves no tree shows only in
  // lookups that give their defaults. The text is often a temporary, gone before the first lookup,
  // so lookups cannot rely on its bytes.
  explicit ParsedReader(const std::string& text) { ParseBuffer(text.data(), text.size()); }
};

// Count stands on both Billboard and Texture, and both Color siblings hold a Mix, so a lookup that
// strayed to the wrong element would give another value, such as 3 for 12ab or 8 for 9.
constexpr const char kBillboardDocument[] =
    "<Billboard Name=\"Hit\" Empty=\"\" Count=12ab>\n"
    "  <Position X=\"1.5\" Y='-2e1'>\n"
    "    <Offset Z=\" 7\"/>\n"
    "  </Position>\n"
    "  <Texture Count=\"3\" File=\"UI\\Num.tga\" Flag/>\n"
    "  <Color R=\"1\"><Mix A=\"9\"/></Color>\n"
    "  <Color R=\"2\"><Mix A=\"8\"/></Color>\n"
    "  <Text>12</Text>\n"
    "</Billboard>\n";

TEST(KeyValueReaderTest, KeysWalkElementNamesAndEndInAnAttribute) {
  struct Case {
    const char* key;
    bool found;
    // Compared only when found is true; a missed key is checked against the default instead.
    const char* value;
  };
  const Case cases[] = {
      {"Billboard:Name", true, "Hit"},
      {"Billboard:Empty", true, ""},
      {"Billboard:Count", true, "12ab"},       // unquoted
      {"Billboard:Position:Y", true, "-2e1"},  // single quotes
      {"Billboard:Position:Offset:Z", true, " 7"},
      {"Billboard:Texture:File", true, "UI\\Num.tga"},
      {"Billboard:Texture:Flag", true, ""},  // no value
      {"Billboard:Color:R", true, "1"},      // the first of two siblings
      {"Billboard:Color:Mix:A", true, "9"},
      {"Billboard:Text", false, ""},  // element text is not a value
      {"Billboard:Text:Value", false, ""},
      {"billboard:Name", false, ""},  // names compare with case
      {"Billboard:name", false, ""},
      {"Other:Name", false, ""},
      {"Billboard::Name", false, ""},  // an empty element name
      {"Billboard:Position:Offset:Z:W", false, ""},
      {"Billboard", false, ""},  // one part: no attribute
      {"Name", false, ""},
      {"", false, ""},
      {"Position:X", false, ""},  // the path starts at the document element
  };
  const ParsedReader reader(kBillboardDocument);
  for (const Case& c : cases) {
    // Neither an expected value nor the default, so a lookup that leaves its output untouched
    // fails.
    std::string value = "stale";
    // The return value tells an empty attribute from a missing one: Billboard:Empty gives true and
    // an empty text, not the default.
    EXPECT_EQ(reader.GetString(c.key, &value, "default"), c.found) << c.key;
    EXPECT_EQ(value, c.found ? c.value : "default") << c.key;
  }
}

TEST(KeyValueReaderTest, OfLeafSiblingsSharingANameKeysReachTheFirst) {
  const ParsedReader reader(
      "<Billboard>\n"
      "  <Frame N=\"1\" Only=\"a\"/>\n"
      "  <Frame N=\"2\"/>\n"
      "  <Frame N=\"3\"/>\n"
      "  <Part><Tile W=\"4\"/><Tile W=\"5\"/></Part>\n"
      "  <Part><Tile W=\"6\"/></Part>\n"
      "</Billboard>\n");
  // Billboard:Frame:N could mean 1, 2 or 3 and must give 1; the Tile key has to take the first
  // match at two levels, 4 rather than 5 or 6.
  const std::pair<const char*, const char*> cases[] = {
      {"Billboard:Frame:N", "1"}, {"Billboard:Frame:Only", "a"}, {"Billboard:Part:Tile:W", "4"}};
  for (const auto& [key, value] : cases) {
    std::string text;
    EXPECT_TRUE(reader.GetString(key, &text, "default")) << key;
    EXPECT_EQ(text, value) << key;
  }
}

TEST(KeyValueReaderTest, NumbersAreReadAsATextStreamReadsThem) {
  struct Case {
    const char* text;
    bool intFound;
    int intValue;
    bool floatFound;
    float floatValue;
  };
  const Case cases[] = {
      {"12ab", true, 12, true, 12.0f},
      {"ab", false, -1, false, -1.0f},
      {" 7", true, 7, true, 7.0f},
      {"", false, -1, false, -1.0f},
      {"+42", true, 42, true, 42.0f},
      {"-2147483648", true, -2147483647 - 1, true, -2147483648.0f},
      {"2147483648", false, -1, true, 2147483648.0f},  // beyond 32 bits
      {"1.75e2x", true, 1, true, 175.0f},
      {"-0.5", true, 0, true, -0.5f},  // "-0" then ".5" ignored
      {"\t\n3", true, 3, true, 3.0f},
      {"- 3", false, -1, false, -1.0f},
  };
  for (const Case& c : cases) {
    // The text goes in raw between double quotes, so a case cannot hold a double quote itself. The
    // child C is needed: a document element without children keeps no tree, and the lookups would
    // then give the defaults.
    const ParsedReader reader(std::string("<R V=\"") + c.text + "\"><C/></R>");
    std::int32_t n = 99;
    float f = 99.0f;
    EXPECT_EQ(reader.GetInt("R:V", &n, -1), c.intFound) << c.text;
    EXPECT_EQ(n, c.intValue) << c.text;
    // The same attribute is read again as a float: 1.75e2x gives the integer 1, stopping at the
    // point, but the float 175, stopping at the x.
    EXPECT_EQ(reader.GetFloat("R:V", &f, -1.0f), c.floatFound) << c.text;
    EXPECT_FLOAT_EQ(f, c.floatValue) << c.text;
  }
}

TEST(KeyValueReaderTest, AReaderWithoutADocumentAnswersTheDefaults) {
  const ParsedReader empty("");
  const ParsedReader lone("<Billboard Name=\"x\"/>");  // no child elements: nothing kept
  // Pointers, because a braced list of readers would have to copy them.
  for (const ParsedReader* reader : {&empty, &lone}) {
    std::int32_t n = 5;
    float f = 5.0f;
    std::string s = "x";
    // The lone document does have an attribute at this path, so the miss comes from the tree not
    // being kept, not from a wrong key.
    EXPECT_FALSE(reader->GetInt("Billboard:Name", &n, 3));
    EXPECT_FALSE(reader->GetFloat("Billboard:Name", &f, 0.25f));
    EXPECT_FALSE(reader->GetString("Billboard:Name", &s, "none"));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(s, "none");
    EXPECT_FALSE(reader->GetString(":Name", &s, ""));
  }
}

TEST(KeyValueReaderTest, EachLoadReplacesTheTree) {
  ParsedReader reader("<CURSOR HEADER=\"A\" COUNT=\"2\"><ITEM ITEM1=\"a.cur\"/></CURSOR>");
  std::string item;
  EXPECT_TRUE(reader.GetString("CURSOR:ITEM:ITEM1", &item, ""));
  EXPECT_EQ(item, "a.cur");
  const std::string next = "<CURSOR HEADER=\"B\"><ITEM ITEM2=\"b.cur\"/></CURSOR>";
  reader.ParseBuffer(next.data(), next.size());
  std::int32_t count = 0;
  EXPECT_FALSE(reader.GetInt("CURSOR:COUNT", &count, -7));
  EXPECT_EQ(count, -7);
  // ITEM is in both documents with different attributes, so a load that merged into the old tree
  // would still find ITEM1.
  EXPECT_FALSE(reader.GetString("CURSOR:ITEM:ITEM1", &item, ""));
  EXPECT_TRUE(reader.GetString("CURSOR:ITEM:ITEM2", &item, ""));
  EXPECT_EQ(item, "b.cur");
}

}  // namespace
