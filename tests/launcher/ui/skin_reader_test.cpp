// The skin reader: names without case, area attributes applied in tag order, Btn collecting
// its attributes first, Home taking the last attribute, leading-digit numbers, later elements
// overwriting earlier ones, elements before an XML error kept, and nothing outside the skin
// text ever read on its behalf.
#include "launcher/ui/skin_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "tests/launcher/net/net_test_servers.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Prints the four edges, not a size. X=1 with Width=3 therefore shows up as left 1 and right 4,
// which is how the expected strings below must be written.
std::string Rect(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// The whole result of a parse in one line, so a table can state it.
std::string Describe(const CSkinFace& face, const CSkinButtonList& buttons) {
  // The blank after the image name is written even when the name is empty, so a face without a
  // back image gives "back= 0x0" with that blank. The expected strings are compared character by
  // character and rely on it.
  std::ostringstream out;
  out << "back=" << face.strBackImage << " " << face.nBackWidth << "x" << face.nBackHeight << " home=" << face.strHomeUrl
      << " page=" << Rect(face.rcHomepage) << " ver=" << Rect(face.rcVersion) << " msg=" << Rect(face.rcPostMsg);
  // Buttons are appended in list order, so the text also checks that order. An empty list adds
  // nothing, which lets kEmpty stand for both an untouched face and no buttons.
  for (int i = 0; i < buttons.GetCount(); ++i) {
    const CSkinButton* b = buttons.GetButton(i);
    // Image slots 0 to 3 come out in the order Normal, Focus, Down, Disable. A button without
    // images prints "///".
    out << " [" << b->GetNameID() << Rect(b->GetRect()) << " " << b->GetImageFile(0) << "/" << b->GetImageFile(1)
        << "/" << b->GetImageFile(2) << "/" << b->GetImageFile(3) << " id=" << b->GetID()
        << " kind=" << b->GetImageKind() << "]";
  }
  return out.str();
}

// Uses a new face and a new button list for each call, so nothing from one parse can show up in
// the result of the next. The third target stays null because these tests look at no other output.
std::string Parse(const std::string& xml, int* result = nullptr) {
  CSkinFace face;
  CSkinButtonList buttons;
  const int r = ParseSkin(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), "Face", {&face, &buttons, nullptr});
  if (result != nullptr) *result = r;
  return Describe(face, buttons);
}

// What Describe gives when the parse wrote nothing. Cases that expect only buttons append their
// text to it.
const std::string kEmpty = "back= 0x0 home= page=(0,0,0,0) ver=(0,0,0,0) msg=(0,0,0,0)";

TEST(SkinReader, ElementsApplyAsTheirTableSays) {
  struct Case {
    const char* what;
    std::string xml;
    std::string expected;
  };
  // Two area cases need tracing. For VersionArea, Width=50 comes first and sets right to 0+50=50,
  // then X=10 moves left alone, giving (10,5,50,20). PostMsgArea has X first, so right becomes
  // 10+50=60. In the overwriting case X=7 changes left and leaves right at 1+3=4, so left may end
  // up beyond right. In the entity case each level repeats the one before ten times, from 10
  // characters up to 100000, and the Home using it must not replace "kept".
  const Case cases[] = {
      {"names in any letter case",
       "<face><BACKIMAGE iMaGe='Back.bmp' WIDTH='640' height='400'/><homepagearea x='1' y='2' width='3' "
       "height='4'/></face>",
       "back=Back.bmp 640x400 home= page=(1,2,4,6) ver=(0,0,0,0) msg=(0,0,0,0)"},
      {"area attributes in tag order: a size before its edge counts from 0",
       "<Face><VersionArea Width='50' X='10' Height='20' Y='5'/><PostMsgArea X='10' Width='50' Y='5' "
       "Height='20'/></Face>",
       "back= 0x0 home= page=(0,0,0,0) ver=(10,5,50,20) msg=(10,5,60,25)"},
      {"a later element overwrites only the attributes it has",
       "<Face><BackImage Image='a.bmp' Width='10' Height='20'/><BackImage Image='b.bmp'/>"
       "<VersionArea X='1' Y='2' Width='3' Height='4'/><VersionArea X='7'/></Face>",
       "back=b.bmp 10x20 home= page=(0,0,0,0) ver=(7,2,4,6) msg=(0,0,0,0)"},
      {"Home takes the value of its last attribute, whatever its name",
       "<Face><Home url='http://a/' other='http://b/'/><Home/></Face>",
       "back= 0x0 home=http://b/ page=(0,0,0,0) ver=(0,0,0,0) msg=(0,0,0,0)"},
      {"Btn collects first: order does not matter, absent numbers are 0",
       "<Face><Btn Width='10' X='5' Height='4' Y='3' NameID='Patch' Disable='d.bmp' Normal='n.bmp' Focus='f.bmp' "
       "Down='o.bmp'/><btn nameid='Job' x='1'/></Face>",
       kEmpty + " [Patch(5,3,15,7) n.bmp/f.bmp/o.bmp/d.bmp id=-1 kind=1] [Job(1,0,1,0) /// id=-1 kind=1]"},
      {"numbers are leading digits",
       "<Face><HomepageArea X='12px' Y='abc' Width=' 7' Height='-3'/><BackImage Width='99999999999' "
       "Height='+4x'/></Face>",
       "back= 2147483647x4 home= page=(12,0,19,-3) ver=(0,0,0,0) msg=(0,0,0,0)"},
      {"nesting means nothing and unknown elements are ignored",
       "<Face><Group><Btn NameID='A' X='1' Y='1' Width='1' Height='1'/><Other X='9'/></Group></Face>",
       kEmpty + " [A(1,1,2,2) /// id=-1 kind=1]"},
      {"two buttons of one name are both kept, in file order",
       "<Face><Btn NameID='Patch' X='1'/><Btn NameID='Patch' X='2'/></Face>",
       kEmpty + " [Patch(1,0,1,0) /// id=-1 kind=1] [Patch(2,0,2,0) /// id=-1 kind=1]"},
      {"an XML error keeps what came before it",
       "<Face><BackImage Image='a.bmp' Width='1' Height='2'/><Home u='first'/></Wrong><Home u='second'/></Face>",
       "back=a.bmp 1x2 home=first page=(0,0,0,0) ver=(0,0,0,0) msg=(0,0,0,0)"},
      {"not XML at all", "\x01\x02 garbage", kEmpty},
      {"entity expansion is bounded",
       "<!DOCTYPE Face [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
       "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
       "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>]><Face><Home u='kept'/><Home u='&e;'/></Face>",
       "back= 0x0 home=kept page=(0,0,0,0) ver=(0,0,0,0) msg=(0,0,0,0)"},
  };
  for (const Case& c : cases) {
    // Starts at 0 so that the check for 1 proves the parse returned it, even for input that is not
    // XML.
    int result = 0;
    EXPECT_EQ(Parse(c.xml, &result), c.expected) << c.what;
    EXPECT_EQ(result, 1) << c.what;  // 1 whatever the parse gave
  }
}

TEST(SkinReader, ExternalDtdsAndEntitiesAreNeverFetched) {
  TempDir dir;
  // The relative name evil.dtd is looked up from the current folder, so the test moves there.
  // Otherwise a loader that did read it could miss the file and the test would pass for the wrong
  // reason.
  ScopedCurrentDir here(dir.path());
  // If either were loaded, Home would get a default attribute from it.
  dir.Write("evil.dtd", "<!ATTLIST Home url CDATA 'from-dtd'>");
  // The handler does nothing because no request should arrive; the server is there to count
  // connections.
  ScriptedServer server([](int, int) {});
  const std::string remote = "http://127.0.0.1:" + std::to_string(server.port()) + "/evil.dtd";
  // Covers an external subset and a parameter entity, first from the local file and then from the
  // server, and last a general entity used in element text.
  const std::string cases[] = {
      "<!DOCTYPE Face SYSTEM 'evil.dtd'><Face><Home/></Face>",
      "<!DOCTYPE Face [<!ENTITY % ext SYSTEM 'evil.dtd'> %ext;]><Face><Home/></Face>",
      "<!DOCTYPE Face SYSTEM '" + remote + "'><Face><Home/></Face>",
      "<!DOCTYPE Face [<!ENTITY % ext SYSTEM '" + remote + "'> %ext;]><Face><Home/></Face>",
      "<!DOCTYPE Face [<!ENTITY x SYSTEM '" + remote + "'>]><Face><Home/><Q>&x;</Q></Face>",
  };
  for (const std::string& xml : cases) EXPECT_EQ(Parse(xml), kEmpty) << xml;
  // The comparison with kEmpty cannot reveal a fetch whose content had no effect. The text inside
  // Q, for example, is not part of the described result, so the connection count is the check that
  // covers it.
  EXPECT_EQ(server.connections(), 0);
}

TEST(SkinReader, SkinFileIsReadByItsWindowsNameAndAMissingFileGivesZero) {
  TempDir dir;
  ScopedCurrentDir here(dir.path());
  CSkinFace face;
  CSkinButtonList buttons;
  // Has to run before the file is written, since it checks the result for a missing file.
  EXPECT_EQ(LoadSkinFile("zvloader.xml", {&face, &buttons, nullptr}), 0);
  dir.Write("ZVLoader.XML", "<Face><BackImage Image='x.bmp' Width='3' Height='4'/>");  // unclosed: still 1
  // The file on disk is named in upper case and asked for in lower case. On a file system that
  // tells the two apart, this succeeds only if the lookup ignores case.
  EXPECT_EQ(LoadSkinFile("zvloader.xml", {&face, &buttons, nullptr}), 1);
  EXPECT_EQ(face.nBackWidth, 3);
  EXPECT_EQ(face.nBackHeight, 4);
}

TEST(SkinReader, ElementsBeforeAnyTargetDoNothing) {
  // Called outside a parse (no window to skin): nothing happens, nothing crashes.
  const std::string xml = "<Face><BackImage Width='5'/></Face>";
  CSkinFace face;
  // All three targets are null, so the BackImage element finds no face to write its width to.
  // Returning from this call is the main point of the test.
  ParseSkin(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), "Face", {nullptr, nullptr, nullptr});
  EXPECT_EQ(face.nBackWidth, 0);
}

TEST(SkinReader, SkinNumbers) {
  // A blank before the sign is skipped, but a blank after it ends the number, so " -7" is -7 and
  // "- 3" is 0. Values outside int stop at its limits: 2147483648 is one more than INT_MAX and
  // gives INT_MAX.
  const std::pair<const char*, int> cases[] = {{"42", 42},  {"42abc", 42}, {"abc", 0},   {"", 0},
                                               {" -7", -7}, {"+3", 3},     {"- 3", 0},   {"2147483648", INT_MAX},
                                               {"-99999999999", INT_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(SkinNumber(text), value) << text;
}

}  // namespace
}  // namespace wq7::test
