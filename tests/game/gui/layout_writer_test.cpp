// The sample data set's dialog layout writer: the bytes of a small layout, the escaping of Big5
// texts and markup, the numbers it writes, what it refuses, and the gallery layout's coverage of
// every control kind in both of its files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "apps/sampledata/layout_writer.h"
#include "apps/sampledata/sample_layouts.h"
#include "tests/support/big5.h"

namespace {

using sampledata::EscapeLayoutText;
using sampledata::LayoutFile;
using sampledata::LayoutNode;

TEST(LayoutWriterTest, WritesTheDeclarationAndTheTreeInCallOrder) {
  LayoutFile file("Menu", 1024, 768);
  // Each flag given to Fit becomes an attribute of its own with the value true, while Area becomes
  // a child element. Both return the dialog, so the reference kept here is the node in the file's
  // tree that later calls add to.
  auto& dialog = file.Dialog("Main").Fit(sampledata::kFitRight | sampledata::kFitCenterV).Area(1, 2, 3, 4);
  auto& button = dialog.Control("Button", "OK").Default(1).Size(96, 32).Position(10, 20);
  button.Add("Group");
  // Element returns the new child, not the button. The button is used again further down, so its
  // reference has to stay good while children are added.
  auto& element = button.Element("Face").Text("\xbd\x54\xa9\x77");  // "confirm"
  // Pos returns the state, so TextAttribute lands beside pos; TextAttribute returns its own new
  // node, so FGColor lands inside it. Its arguments are written as Font, Effect and Space, in that
  // order.
  element.State(sampledata::kStateOver).Pos(2, -1).TextAttribute(1, 4, 0).FGColor(255, 0, 9);
  // FadeIn steps down into a new node, but Type and End return that same node, so the two Type
  // calls give two siblings and neither replaces the other.
  button.FadeIn().Type("Left").Type("Up").End(500);
  // Comparing the whole text also pins the CR LF line ends, the two-space indent, the self-closed
  // empty nodes and the exact spelling of names, such as the lower-case pos with its capital X and
  // Y.
  EXPECT_EQ(file.ToXml(),
            "<?xml version=\"1.0\" encoding=\"Big5\"?>\r\n"
            "<Menu>\r\n"
            "  <Default_Width>1024</Default_Width>\r\n"
            "  <Default_Height>768</Default_Height>\r\n"
            "  <Dialog Name=\"Main\" FitRight=\"true\" FitCenter_V=\"true\">\r\n"
            "    <Area X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\"/>\r\n"
            "    <Button Name=\"OK\" Default=\"1\">\r\n"
            "      <Size Width=\"96\" Height=\"32\"/>\r\n"
            "      <Position X=\"10\" Y=\"20\"/>\r\n"
            "      <Group/>\r\n"
            "      <Element Name=\"Face\">\r\n"
            "        <Text>\xbd\x54\xa9\x77</Text>\r\n"
            "        <State Name=\"Over\">\r\n"
            "          <pos X=\"2\" Y=\"-1\"/>\r\n"
            "          <TextAttribute Font=\"1\" Effect=\"4\" Space=\"0\">\r\n"
            "            <FGColor R=\"255\" G=\"0\" B=\"9\"/>\r\n"
            "          </TextAttribute>\r\n"
            "        </State>\r\n"
            "      </Element>\r\n"
            "      <FadeIn>\r\n"
            "        <Type>Left</Type>\r\n"
            "        <Type>Up</Type>\r\n"
            "        <End>500</End>\r\n"
            "      </FadeIn>\r\n"
            "    </Button>\r\n"
            "  </Dialog>\r\n"
            "</Menu>\r\n");
}

TEST(LayoutWriterTest, EscapesMarkupAndParserBlanksButKeepsBig5Bytes) {
  struct Case {
    std::string_view text;
    // True for an attribute value, where a double quote must become a reference because it would
    // end the value; in element text it stays as it is. Single quotes stay in both.
    bool bAttribute;
    std::string_view expected;
  };
  const Case cases[] = {
      // Big5 trail bytes that are ASCII letters or the backslash stay as they are.
      {"\xbb\xb4\xa5\x5c", false, "\xbb\xb4\xa5\x5c"},  // "light-foot art"
      {"\xa7\x78\xc3\xf8", true, "\xa7\x78\xc3\xf8"},  // "hard"
      {"a<b>&c", false, "a&lt;b&gt;&amp;c"},
      {"say \"hi\" 'x'", false, "say \"hi\" 'x'"},
      {"say \"hi\" 'x'", true, "say &quot;hi&quot; 'x'"},
      // Attribute values lose their blanks to normalisation unless written as references; a
      // carriage return is lost to line-end handling anywhere.
      {"a\tb\nc\rd", true, "a&#9;b&#10;c&#13;d"},
      {"a\tb\nc\rd", false, "a\tb\nc&#13;d"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeLayoutText(c.text, c.bAttribute), c.expected) << c.text;
}

TEST(LayoutWriterTest, RefusesTextsThatCannotReadBack) {
  // The case with a zero byte needs its length given: built from the literal alone, the view would
  // end at the zero and only repeat the first case.
  const std::string_view refused[] = {
      "\xa4",             // a lead byte at the end
      "\xa4\x30",         // a lead byte before a byte that is no trail
      std::string_view("\xa4\x00", 2),
      "\x80",             // not a Big5 lead byte
      "\xff",
      "bell\x07",         // control characters cannot be written in XML 1.0
  };
  for (std::string_view text : refused) {
    EXPECT_THROW(EscapeLayoutText(text, false), std::invalid_argument) << text;
    LayoutFile file("Menu", 800, 600);
    // Text accepts the bad bytes without a throw; they are refused only when ToXml writes the
    // tree.
    file.Dialog("Main").Control("Static", "S").Element("E").Text(text);
    EXPECT_THROW(file.ToXml(), std::invalid_argument) << "through the whole file too";
  }
}

TEST(LayoutWriterTest, RefusesASecondElementOfOneNameInAControl) {
  LayoutFile file("Menu", 800, 600);
  auto& dialog = file.Dialog("Main");
  auto& control = dialog.Control("Static", "Panel");
  control.Element("Title").Text("a");
  control.Element("Back");
  // A repeated name is refused at once by the call that adds it, unlike a bad text, which waits
  // for ToXml.
  EXPECT_THROW(control.Element("Title"), std::invalid_argument);
  // The same name in another control is that control's own.
  EXPECT_NO_THROW(dialog.Control("Static", "Other").Element("Title"));
}

TEST(LayoutWriterTest, NumbersReadBackAsWritten) {
  struct Case {
    double value;
    const char* expected;
  };
  // The shortest form is expected: no trailing zeros, no point on whole numbers, and 0.1 without
  // the digits of its binary rounding.
  const Case cases[] = {{0.25, "0.25"}, {-300.0, "-300"}, {1.0, "1"}, {0.1, "0.1"}, {-10.5, "-10.5"}, {0.0, "0"}};
  for (const Case& c : cases) {
    LayoutNode node("n");
    node.Attribute("v", c.value);
    EXPECT_EQ(*node.FindAttribute("v"), c.expected);
  }
  // These values are checked by reading them back, not by their spelling. Six significant digits
  // would not do: 123456.789 would come back as 123457.
  for (double value : {1.0 / 3.0, 3.14159, 1e-7, 123456.789}) {
    LayoutNode node("n");
    node.Attribute("v", value);
    // Exact equality on purpose, since a tolerance would hide lost digits.
    EXPECT_EQ(std::strtod(node.FindAttribute("v")->c_str(), nullptr), value);
  }
}

// Element names and text values under a node, counted.
void CollectNames(const LayoutNode& node, std::map<std::string, int>& names, std::set<std::string>& motionTypes) {
  // The node itself is counted before its children, so the root is included; a name seen for the
  // first time starts from 0.
  ++names[node.Name()];
  // A set, so a motion used in several fades is held once.
  if (node.Name() == "Type") motionTypes.insert(node.Text());
  for (const auto& child : node.Children()) CollectNames(*child, names, motionTypes);
}

TEST(GalleryLayoutTest, HoldsEveryControlKindAndFeatureInBothSizes) {
  const auto layouts = sampledata::SampleLayouts();
  std::map<std::string, const LayoutFile*> byName;
  // Taken by reference because the map keeps pointers into layouts; a copy made by the loop would
  // be gone after its turn.
  for (const auto& sample : layouts) byName[sample.fileName] = &sample.layout;
  // Stops the test if the file is absent: indexing the map below would otherwise add a null
  // pointer and follow it.
  ASSERT_TRUE(byName.count("DialogGallery.XML"));
  ASSERT_TRUE(byName.count("DialogGallery_1280.XML"));
  for (const auto& [fileName, width] : {std::pair<std::string, int>{"DialogGallery.XML", 1024},
                                        {"DialogGallery_1280.XML", 1280}}) {
    SCOPED_TRACE(fileName);
    const LayoutNode& root = byName[fileName]->Root();
    // Guards the fixed indexes 0 and 1 used next.
    ASSERT_GE(root.Children().size(), 2u);
    EXPECT_EQ(root.Children()[0]->Name(), "Default_Width");
    EXPECT_EQ(root.Children()[0]->Text(), std::to_string(width));
    EXPECT_EQ(root.Children()[1]->Text(), "768");
    std::map<std::string, int> names;
    std::set<std::string> motionTypes;
    CollectNames(root, names, motionTypes);
    EXPECT_EQ(names["Dialog"], 3);
    // A kind that never occurs is read from the map as 0 and fails under its own name, without
    // ending the loop.
    for (const char* kind : {"Static", "Button", "CheckBox", "RadioButton", "ComboBox", "Slider", "EditBox",
                             "ImeEditBox", "ListBox", "ScrollBar", "Tree", "ViewPort", "Camera", "CharPos",
                             "FadeIn", "FadeOut", "Animation", "GridSize", "MultiLine", "Parallel", "Parent",
                             "Tip", "TreeSize", "Interval", "TextAttribute", "FGColor", "BGColor", "Color"})
      EXPECT_GT(names[kind], 0) << kind;
    EXPECT_GE(names["RadioButton"], 2) << "a group of radio buttons";
    // Equality of sets, so an unexpected motion fails as well as a missing one.
    EXPECT_EQ(motionTypes, (std::set<std::string>{"Fade", "Left", "Right", "Up", "Down"}));
    // Counting the nodes does not check their texts; ToXml does, and throws on a broken character.
    EXPECT_NO_THROW(byName[fileName]->ToXml()) << "every text is whole Big5 characters";
  }
}

}  // namespace
