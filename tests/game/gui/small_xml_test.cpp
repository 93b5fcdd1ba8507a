// The small XML key/value files: the element scanner, the events of the parser, the tree they
// build, the writer, path operations and comparison, key paths, and the reader's file front end
// (text-mode files, Big5 and entities kept as written).
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/gui/xml/key_value_reader.h"
#include "game/gui/xml/xml_document.h"
#include "game/gui/xml/xml_element_scanner.h"
#include "game/gui/xml/xml_tree.h"
#include "platform/win32/win_path.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::Big5;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// ---- Scanner ---------------------------------------------------------------------------------

struct ScanCase {
  // One text to search and what the scanner must report for it. In the cases that find nothing,
  // the columns after found are not compared.
  const char* text;
  bool found;
  const char* name;
  const char* attributes;
  const char* content;
  bool declaration;
  const char* rest;  // the text left for the next search
};

// Shows where the next search begins. After a closing tag it is the next "<", so "<a>1</a> x <b>"
// leaves "<b>"; with no further "<" it is the closing tag's own ">", which is why many cases leave
// ">". A declaration or self-closing element leaves the text right behind its ">". Only an exact
// name counts as nested: "<ab>" inside "<a>" does not push the end of "a".
TEST(XMLElementScannerTest, FindsOneElementWithItsRanges) {
  const ScanCase cases[] = {
      {"<a>1</a>", true, "a", "", "1", false, ">"},
      {"  <a>1</a> x <b>", true, "a", "", "1", false, "<b>"},
      {"<a k=\"v\" j=2>x y</a>", true, "a", "k=\"v\" j=2", "x y", false, ">"},
      {"<a></a>", true, "a", "", "", false, ">"},
      {"<a/><b>", true, "a", "", "", false, "<b>"},
      {"<a k=\"v\"/>", true, "a", "k=\"v\"", "", false, ""},
      {"<a >1</a>", true, "a", "", "1", false, ">"},
      {"<?xml version=\"1.0\"?><r>", true, "?xml", "version=\"1.0\"?", "", true, "<r>"},
      // A comment ends at its first ">".
      {"<!-- a > b --><r>", true, "!--", "a ", "", true, " b --><r>"},
      // Nested openings of the same name push the end to the next closing tag, with or
      // without attributes; a self-closing one does not.
      {"<a><a>1</a></a><b>", true, "a", "", "<a>1</a>", false, "<b>"},
      {"<a><a k=\"1\">1</a></a>", true, "a", "", "<a k=\"1\">1</a>", false, ">"},
      {"<a><a/>2</a>", true, "a", "", "<a/>2", false, ">"},
      {"<a><ab>1</ab></a>", true, "a", "", "<ab>1</ab>", false, ">"},
      {"<a>1", false, "a", "", "", false, ""},
      {"<a><a>1</a>", false, "a", "", "", false, ""},
      {"<a", false, "", "", "", false, ""},
      {"no element", false, "", "", "", false, ""},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A scanner per case, so no range left over from the case before can satisfy a check.
    XMLElementScanner s;
    // The length leaves out the terminating zero.
    ASSERT_EQ(s.FindElement(c.text, static_cast<int>(std::strlen(c.text))), c.found);
    if (!c.found) continue;
    EXPECT_EQ(s.GetName(), c.name);
    EXPECT_EQ(s.GetAttributes(), c.attributes);
    EXPECT_EQ(s.GetContent(), c.content);
    EXPECT_EQ(s.IsDeclaration(), c.declaration);
    // The length starts at an impossible value. If GetRest did not set it, the cast to size_t
    // would give a huge count and building the string would fail instead of passing by chance.
    int length = -1;
    const char* rest = s.GetRest(&length);
    EXPECT_EQ(std::string(rest, static_cast<size_t>(length)), c.rest);
  }
}

TEST(XMLElementScannerTest, PositionsAreInclusiveAndRangesStayInTheGivenSpan) {
  const char text[] = "xx<b k>12</b><c>3</c>";
  XMLElementScanner s;
  EXPECT_FALSE(s.FindElement(nullptr, 4));
  EXPECT_FALSE(s.FindElement(text, 0));
  // After searches that were refused, the tag start reads -1, so 0 stays free to mean a tag at the
  // first character.
  EXPECT_EQ(s.GetTagStart(), -1);
  // FindElement takes a count, here 21, while FindElementInRange below takes the first and last
  // index, so the same end of the text is 20 there.
  ASSERT_TRUE(s.FindElement(text, 21));
  EXPECT_EQ(s.GetTagStart(), 2);
  EXPECT_EQ(s.GetTagEnd(), 6);
  EXPECT_EQ(s.GetNameFirst(), 3);
  EXPECT_EQ(s.GetNameLast(), 3);
  EXPECT_EQ(s.GetAttributeFirst(), 5);
  EXPECT_EQ(s.GetContentFirst(), 7);
  EXPECT_EQ(s.GetContentLast(), 8);
  EXPECT_EQ(s.GetEndTagStart(), 9);
  EXPECT_EQ(s.GetEndTagEnd(), 12);
  EXPECT_EQ(s.GetWholeTag(), "<b k>12</b>");
  // The range 13..17 holds "<c>3<" only: the closing tag lies outside it.
  EXPECT_FALSE(s.FindElementInRange(text, 13, 17));
  ASSERT_TRUE(s.FindElementInRange(text, 13, 20));
  EXPECT_EQ(s.GetContent(), "3");
  // Positions count from the start of the text, not of the range: the "3" is at 16, not at 3.
  EXPECT_EQ(s.GetContentFirst(), 16);
}

// ---- Parser events ---------------------------------------------------------------------------

class EventLog : public XMLEventHandler {
 public:
  // Writes each event as one short string, so that a whole parse can be compared as a list and a
  // wrong order fails as well as a wrong event.
  void StartElement(const std::string& name, const std::string& attributes) override {
    events.push_back("start " + name + Attr(attributes));
  }
  void ValueElement(const std::string& name, const std::string& text, const std::string& attributes) override {
    events.push_back("value " + name + Attr(attributes) + "=" + text);
  }
  // The attributes passed with the end event are dropped, so these tests hold the parser to
  // nothing about them.
  void EndElement(const std::string& name, const std::string&) override { events.push_back("end " + name); }
  std::vector<std::string> events;

 private:
  // Brackets appear only around attributes that are not empty: "start P" without any, "value
  // Y[k="2"]=3" with them.
  static std::string Attr(const std::string& a) { return a.empty() ? "" : "[" + a + "]"; }
};

// Runs one parse and returns its events. The result of Parse is ignored, so a refused text and a
// text without elements both give an empty list. The log is declared before the document that
// points at it, and so is destroyed after it.
std::vector<std::string> Events(const std::string& text) {
  EventLog log;
  XMLDocument document;
  document.SetHandler(&log);
  document.Parse(text.data(), static_cast<int>(text.size()));
  return log.events;
}

struct EventCase {
  const char* text;
  std::vector<std::string> events;
};

// An element that holds another element sends start and end; one that holds only text, or nothing,
// sends a single value event. A comment sends no event itself but counts as an inner element:
// "<A><!-- x --></A>" gives "start A", "end A" and not "value A=". An element whose closing tag is
// missing is not sent at all, and the level around it still gets its end event.
TEST(XMLDocumentTest, SendsStartValueAndEndEventsInDocumentOrder) {
  const EventCase cases[] = {
      {"<?xml version=\"1.0\"?>\n<!-- cursor list -->\n<R a=\"1\">\n  <X>12</X>\n  <P><Y k=\"2\">3</Y></P>\n</R>",
       {"start R[a=\"1\"]", "value X=12", "start P", "value Y[k=\"2\"]=3", "end P", "end R"}},
      // Text outside child elements is dropped; entities stay as written.
      {"<R>lead <T>a &lt; b &amp; c</T> tail</R>", {"start R", "value T=a &lt; b &amp; c", "end R"}},
      {"<R><E/><F k=\"1\"/></R>", {"start R", "value E=", "value F[k=\"1\"]=", "end R"}},
      // Elements after one whose content ends in a self-closing element are read.
      {"<R><A><B/></A><C>2</C></R>", {"start R", "start A", "value B=", "end A", "value C=2", "end R"}},
      {"<R><A><!-- x --></A><C>2</C></R>", {"start R", "start A", "end A", "value C=2", "end R"}},
      // A missing closing tag ends that level quietly.
      {"<R><X>1</X><Y>2</R>", {"start R", "value X=1", "end R"}},
      // A comment holding ">" ends there; the rest of it is text.
      {"<R><!-- a > b --><X>1</X></R>", {"start R", "value X=1", "end R"}},
      // Nameless elements send nothing, but their content is read.
      {"<R>< k><X>1</X></></R>", {"start R", "value X=1", "end R"}},
      {"plain text", {}},
      {"<V>1</V><W>2</W>", {"value V=1", "value W=2"}},
  };
  for (const EventCase& c : cases) EXPECT_EQ(Events(c.text), c.events) << c.text;
}

// Input is refused for a null pointer, a zero length and a negative length, through Parse and
// SetText alike. A missing handler is no reason to refuse: the text is still taken and Parse
// returns true.
TEST(XMLDocumentTest, RefusesEmptyInputAndKeepsItsOwnCopy) {
  XMLDocument document;
  EXPECT_FALSE(document.HasHandler());
  EXPECT_FALSE(document.Parse(nullptr, 3));
  EXPECT_FALSE(document.Parse("<a/>", 0));
  EXPECT_FALSE(document.SetText("x", -1));
  std::string text = "<a>1</a>";
  ASSERT_TRUE(document.Parse(text.data(), static_cast<int>(text.size())));  // no handler: nothing sent
  // Changes the caller's buffer after the parse. A document that kept only the pointer would now
  // return "<b>1</a>".
  text[1] = 'b';
  EXPECT_EQ(document.GetText(), "<a>1</a>");
  document.ClearText();
  EXPECT_EQ(document.GetText(), "");
}

// Builds 40 levels more than the limit allows. Start and end events must still pair up, because a
// handler that tracks its depth would otherwise be left inside an element that never closes.
TEST(XMLDocumentTest, NestingPastTheLimitEndsTheParseWithEveryLevelClosed) {
  std::string text;
  const int depth = kXMLMaxDepth + 40;
  for (int i = 0; i < depth; ++i) text += "<n>";
  text += "<v>1</v>";
  // Puts a value behind every closing tag, at every level on the way out. If the parser went on
  // reading at any outer level after the cut, one of them would show up as a value event.
  for (int i = 0; i < depth; ++i) text += "</n><s>2</s>";
  // The outer "<r>" counts towards the limit too, so the levels sent are "r" and kXMLMaxDepth - 1
  // of the "n" elements. The "<t>" behind it checks that the top level stops reading as well.
  const std::vector<std::string> events = Events("<r>" + text + "</r><t>3</t>");
  int starts = 0, ends = 0;
  for (const std::string& e : events) {
    // rfind with position 0 can match only at the beginning, so this is a prefix test; the bool
    // adds 0 or 1.
    starts += e.rfind("start", 0) == 0;
    ends += e.rfind("end", 0) == 0;
    EXPECT_EQ(e.rfind("value", 0), std::string::npos) << e;  // nothing after the cut is read
  }
  EXPECT_EQ(starts, kXMLMaxDepth);
  EXPECT_EQ(ends, kXMLMaxDepth);

  // The builder is back outside every element: the next parse starts a fresh root.
  KeyValueReader reader;
  reader.ParseBuffer(text.data(), text.size());
  const std::string small = "<a><b>1</b></a>";
  reader.ParseBuffer(small.data(), small.size());
  // Had the cut parse left the builder at some depth, "a" would have been added below an old "n"
  // element instead of becoming the root.
  EXPECT_EQ(reader.GetTree().GetRoot().GetName(), "a");
  // "b" holds only text, so it is one of the root's values and not a child.
  EXPECT_TRUE(reader.GetTree().GetRoot().GetChildren().empty());
}

// ---- Tree ------------------------------------------------------------------------------------

XMLTreeBuilder Tree(const std::string& text) {
  XMLTreeBuilder tree;
  XMLDocument document;
  // The tree is itself an event handler, so parsing fills it directly, with no step between the
  // events and the nodes.
  document.SetHandler(&tree);
  document.Parse(text.data(), static_cast<int>(text.size()));
  return tree;
}

// The text the writer makes of a tree. Most tree tests compare this text, which covers names,
// attributes, order and nesting in one check.
std::string Written(const XMLTreeBuilder& tree) {
  std::ostringstream out;
  tree.Write(out);
  return out.str();
}

// The writer puts the values of a node before its children, whatever their order in the source: in
// "<A><A k="1">...</A><W>2</W></A>" the "W" comes last but is written first. A tree without a root
// is written as an element with an empty name, "<>" and "</>".
TEST(XMLTreeBuilderTest, ElementsWithChildrenBecomeNodesAndTheOthersValues) {
  struct Case {
    const char* text;
    const char* written;
  };
  // Values are unique by name within a node and children are not: two "A" values end as one in the
  // first one's place, while two "C" children both stay.
  const Case cases[] = {
      // A repeated value replaces the first one's text and attributes in place.
      {"<R><A>1</A><B>2</B><A k=\"x\">3</A></R>", "<R>\n\t<A k=\"x\">3</A>\n\t<B>2</B>\n</R>\n"},
      // A second top-level element of the root's name reuses the root.
      {"<R><V>1</V></R><R><V>2</V></R>", "<R>\n\t<V>2</V>\n</R>\n"},
      // An element holding an element of its own name nests, with or without attributes.
      {"<A><A><V>1</V></A></A>", "<A>\n\t<A>\n\t\t<V>1</V>\n\t</A>\n</A>\n"},
      {"<A><A k=\"1\"><V>1</V></A><W>2</W></A>", "<A>\n\t<W>2</W>\n\t<A k=\"1\">\n\t\t<V>1</V>\n\t</A>\n</A>\n"},
      // Child names may repeat.
      {"<R><C><V>1</V></C><C><V>2</V></C></R>",
       "<R>\n\t<C>\n\t\t<V>1</V>\n\t</C>\n\t<C>\n\t\t<V>2</V>\n\t</C>\n</R>\n"},
      // A value outside every element is ignored; text without elements gives an empty tree.
      {"<V>1</V>", "<>\n</>\n"},
      {"no markup", "<>\n</>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(Tree(c.text)), c.written) << c.text;
}

// The text comes back byte for byte only because it already has the writer's form: tabs for depth,
// one element per line, and the value "Size" before the child "Position".
TEST(XMLTreeBuilderTest, WritesSixLinesWithTheAttributesBackAndReadsThemAgain) {
  const std::string text =
      "<Billboard id=\"3\">\n\t<Size unit=\"px\">12</Size>\n\t<Position>\n\t\t<X>-4</X>\n\t</Position>\n"
      "</Billboard>\n";
  const XMLTreeBuilder tree = Tree(text);
  // Every line is flushed as it is written.
  struct SyncCounter : std::stringbuf {
    int syncs = 0;
    // Counts the call and then returns the base class's result through the comma operator, so the
    // stream sees the flush succeed.
    int sync() override { return ++syncs, std::stringbuf::sync(); }
  } buffer;
  std::ostream out(&buffer);
  tree.Write(out);
  EXPECT_EQ(buffer.str(), text);
  // Two lines each for "Billboard" and "Position" and one each for "Size" and "X" make six.
  EXPECT_EQ(buffer.syncs, 6);
  // Node equality is checked as well as the text, so reading the written form must lose nothing
  // that the comparison looks at.
  EXPECT_EQ(Tree(buffer.str()).GetRoot(), tree.GetRoot());
}

// Calls the handler methods directly, in the order a parse would. After EndElement the builder is
// outside the root, so the "LOST" value has no node to go to; AddChild works on the node itself
// and is still possible then.
TEST(XMLTreeBuilderTest, BuiltByHandWritesLikeParsed) {
  XMLTreeBuilder tree;
  tree.StartElement("CURSOR", "");
  tree.ValueElement("COUNT", "2", "");
  tree.EndElement("CURSOR", "");
  tree.ValueElement("LOST", "1", "");  // outside every element
  XMLNode& child = tree.GetRoot().AddChild("C0", "");
  child.SetValue("FILE", Big5("游標") + ".ani", "");  // Big5: cursor
  EXPECT_EQ(child.GetParent(), &tree.GetRoot());
  EXPECT_EQ(Written(tree),
            "<CURSOR>\n\t<COUNT>2</COUNT>\n\t<C0>\n\t\t<FILE>" + Big5("游標") + ".ani</FILE>\n\t</C0>\n</CURSOR>\n");
  tree.Clear();
  // Clear leaves a root equal to a newly made node, which is also what the reader's tree holds
  // after an empty file.
  EXPECT_EQ(tree.GetRoot(), XMLNode());
}

// Values and children are looked up separately, so RemoveChild("B") fails although a value "B"
// exists. A failed lookup leaves the caller's strings alone, so a default put there beforehand
// survives.
TEST(XMLNodeTest, ValueOperationsFindTheFirstExactName) {
  XMLTreeBuilder tree = Tree("<R><A k=\"1\">x</A><B>y</B><C><D>1</D></C><C><D>2</D></C></R>");
  XMLNode& root = tree.GetRoot();
  std::string text = "kept", attributes = "kept";
  EXPECT_FALSE(root.GetValue("a", &text, &attributes));  // case matters
  EXPECT_FALSE(root.GetValueText("A ", &text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(root.GetValue("A", &text, &attributes));
  EXPECT_EQ(text, "x");
  EXPECT_EQ(attributes, "k=\"1\"");
  // SetValueText changes only a value that exists; it does not add "Z".
  EXPECT_FALSE(root.SetValueText("Z", "1"));
  EXPECT_TRUE(root.SetValueText("B", "z"));
  EXPECT_EQ(root.FindValue("B")->text, "z");
  EXPECT_EQ(root.FindValue("Q"), root.GetValues().end());
  EXPECT_EQ(root.FindChild("C")->FindValue("D")->text, "1");
  EXPECT_TRUE(root.RemoveChild("C"));
  // Removing a child takes just the first of that name, and the second "C" then answers to it.
  EXPECT_EQ(root.FindChild("C")->FindValue("D")->text, "2");
  EXPECT_TRUE(root.RemoveValue("A"));
  EXPECT_FALSE(root.RemoveValue("A"));
  EXPECT_FALSE(root.RemoveChild("B"));
  EXPECT_EQ(root.GetValues().size(), 1u);
}

// The first name of a path must be the root's own name, in the same case. The walk does not go
// back to try a later child: "R", "P", "Q" finds nothing although the second "P" holds a "Q",
// because the first "P" has been chosen by then. A path that ends in a value, such as "R", "P",
// "X", finds no node.
TEST(XMLTreeBuilderTest, PathsStartAtTheRootAndTakeTheFirstChildOfEachName) {
  XMLTreeBuilder tree = Tree("<R><P><X>1</X></P><P><X>2</X><Q><Y>3</Y></Q></P></R>");
  struct Case {
    XMLPath path;
    const char* x;  // the node's value X, "" for a node without it, null for no node
  };
  const Case cases[] = {
      {{}, ""},         {{"R"}, ""},           {{"R", "P"}, "1"},          {{"r", "P"}, nullptr},
      {{"P"}, nullptr}, {{"R", "Q"}, nullptr}, {{"R", "P", "Q"}, nullptr}, {{"R", "P", "X"}, nullptr},
  };
  for (const Case& c : cases) {
    // as_const picks the const overload of GetChild, which the other tests here do not call
    // directly.
    const XMLNode* node = std::as_const(tree).GetChild(c.path);
    ASSERT_EQ(node != nullptr, c.x != nullptr) << testing::PrintToString(c.path);
    std::string x;
    if (node) node->GetValueText("X", &x);
    // The text is compared only where a node is expected; x stays empty if that node has no value
    // "X".
    if (c.x) EXPECT_EQ(x, c.x);
  }
}

// One name can stand for a value and for children at once, so the same path removes something
// different each time it is used. Here "S" is one value and two children, and two calls leave the
// second child. An empty path, a wrong root name or an unknown last name removes nothing.
TEST(XMLTreeBuilderTest, RemoveAtTakesTheValueFirstThenTheChild) {
  XMLTreeBuilder tree = Tree("<R><S>v</S><S><X>1</X></S><S><X>2</X></S></R>");
  EXPECT_FALSE(tree.RemoveAt({}));
  EXPECT_FALSE(tree.RemoveAt({"Q", "S"}));
  EXPECT_FALSE(tree.RemoveAt({"R", "T"}));
  EXPECT_TRUE(tree.RemoveAt({"R", "S"}));  // the value
  EXPECT_EQ(tree.GetRoot().GetValues().size(), 0u);
  EXPECT_TRUE(tree.RemoveAt({"R", "S"}));  // then the first child
  EXPECT_EQ(Written(tree), "<R>\n\t<S>\n\t\t<X>2</X>\n\t</S>\n</R>\n");
}

TEST(XMLTreeBuilderTest, CopyNodeToReplacesTheOtherRoot) {
  const XMLTreeBuilder tree = Tree("<R><P><X>1</X><Q><Y>2</Y></Q></P></R>");
  XMLTreeBuilder other = Tree("<O><Z>9</Z></O>");
  // A path that is not found must leave the target as it was, which the root name "O" on the next
  // line confirms.
  EXPECT_FALSE(tree.CopyNodeTo({"R", "missing"}, other));
  EXPECT_EQ(other.GetRoot().GetName(), "O");
  ASSERT_TRUE(tree.CopyNodeTo({"R", "P"}, other));
  EXPECT_EQ(Written(other), "<P>\n\t<X>1</X>\n\t<Q>\n\t\t<Y>2</Y>\n\t</Q>\n</P>\n");
  // Into its own tree: the root becomes its own descendant's copy.
  ASSERT_TRUE(other.CopyNodeTo({"P", "Q"}, other));
  EXPECT_EQ(Written(other), "<Q>\n\t<Y>2</Y>\n</Q>\n");
}

// If either tree has a node at the path, the nodes are compared; if neither has, the last name is
// compared as a value. Nothing on both sides counts as equal, something on one side only as
// different. At "R" the missing second "P" makes a difference, at "R:P" it does not, because the
// path reaches only the first "P".
TEST(XMLTreeBuilderTest, CompareByNodeOrByValueAtThePath) {
  const char* base = "<R><V a=\"1\">1</V><P><X>1</X><Y>2</Y></P><P><X>5</X></P></R>";
  struct Case {
    const char* other;
    const char* key;
    bool equal;
  };
  const Case cases[] = {
      {base, "R", true},
      // Values compare by name and text, not order or attributes.
      {"<R><V>1</V><P><Y>2</Y><X>1</X></P><P><X>5</X></P></R>", "R", true},
      {"<R><V>1</V><P><X>1</X><Y>3</Y></P><P><X>5</X></P></R>", "R", false},
      {"<R><V>1</V><P><X>1</X><Y>2</Y></P></R>", "R", false},
      {"<R><V>1</V><P><X>1</X><Y>2</Y></P></R>", "R:P", true},
      {"<Q><V>1</V></Q>", "R:P", false},
      // No node there: the last name is a value.
      {"<R><V>1</V></R>", "R:V", true},
      {"<R><V>2</V></R>", "R:V", false},
      {"<R><W>2</W></R>", "R:V", false},
      {"<R><W>2</W></R>", "R:W", false},
      {base, "R:Nothing", true},
      {base, "R:No:Where", true},
      {"<Q><V>1</V></Q>", "R:No:Where", true},
      {"<R><No><W>1</W></No></R>", "R:No:Where", false},
  };
  KeyValueReader mine, theirs;
  mine.ParseBuffer(base, std::strlen(base));
  for (const Case& c : cases) {
    // The reader is used again for each case, which works because parsing a buffer that is not
    // empty replaces the old tree.
    theirs.ParseBuffer(c.other, std::strlen(c.other));
    EXPECT_EQ(mine.Compare(theirs, c.key), c.equal) << c.other << " at " << c.key;
  }
}

// Empty pieces are kept at the front and in the middle but not at the end: ":A" gives two pieces,
// "A:" only one.
TEST(SplitStringTest, PiecesBetweenSeparators) {
  struct Case {
    const char* text;
    XMLPath pieces;
  };
  const Case cases[] = {
      {"Billboard:Position:X", {"Billboard", "Position", "X"}},
      {":A", {"", "A"}},
      {"A::B", {"A", "", "B"}},
      {"A:", {"A"}},
      {"CURSOR", {"CURSOR"}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    // Starts with an old entry, so a function that only appended would fail, above all in the
    // empty and null cases.
    XMLPath pieces{"stale"};
    SplitString(c.text, &pieces);
    EXPECT_EQ(pieces, c.pieces) << (c.text ? c.text : "null");
  }
}

// ---- Key/value reader files ------------------------------------------------------------------

class KeyValueFileTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so m_Dir must stay declared before m_Cwd,
  // which takes its path. The cache is flushed at both ends so that paths found by one test are
  // not used in another directory.
  KeyValueFileTest() : m_Cwd(m_Dir.path()) { FlushWin32PathCache(); }
  ~KeyValueFileTest() override { FlushWin32PathCache(); }
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd;
};

// The file is written as "Data/Cursor.xml" and loaded as "data\CURSOR.XML", so the lookup must
// ignore case and accept backslashes. The "&amp;" is neither decoded on reading nor escaped on
// writing; doing only one of the two would change the text with each load and save.
TEST_F(KeyValueFileTest, LoadsTextModeFilesAndKeepsBig5AndEntities) {
  const std::string name = Big5("滑鼠");  // Big5: mouse
  m_Dir.Write("Data/Cursor.xml",
              "<CURSOR>\r\n\t<NAME>" + name + " &amp; x</NAME>\r\n\t<COUNT>2</COUNT>\r\n</CURSOR>\r\n");
  KeyValueReader reader;
  reader.LoadFile("data\\CURSOR.XML");
  std::string text;
  ASSERT_TRUE(reader.GetTree().GetRoot().GetValueText("NAME", &text));
  EXPECT_EQ(text, name + " &amp; x");
  // A file that does not open leaves the tree as it was.
  reader.LoadFile("Data\\Missing.xml");
  reader.LoadFile(nullptr);
  EXPECT_TRUE(reader.GetTree().GetRoot().GetValueText("COUNT", &text));
  EXPECT_EQ(text, "2");

  reader.SaveFile("Data\\Out.xml");
  // Lines end in CR LF in the saved file, although the writer itself ends them with a single line
  // feed.
  EXPECT_EQ(m_Dir.Read("Data/Out.xml"),
            "<CURSOR>\r\n\t<NAME>" + name + " &amp; x</NAME>\r\n\t<COUNT>2</COUNT>\r\n</CURSOR>\r\n");
  KeyValueReader again;
  again.LoadFile("Data\\Out.xml");
  EXPECT_EQ(again.GetTree().GetRoot(), reader.GetTree().GetRoot());
  reader.SaveFile("..\\..\\outside.xml");  // refused path: nothing written, nothing reported
}

// Only the pair CR LF becomes one line feed: "one", CR, LF, "two", CR, "three" is read with the
// second CR still in it. The file ends in a lone CR, so the conversion also meets a CR with no
// character behind it. Reading "C" shows that the shortened text is still parsed to its end.
TEST_F(KeyValueFileTest, AFileReadsCrLfAsOneLineEndAndKeepsALoneCr) {
  m_Dir.Write("Lines.xml", "<A>\r\n<B>one\r\ntwo\rthree\n</B>\r\n<C>x</C>\r\n</A>\r");
  KeyValueReader reader;
  reader.LoadFile("Lines.xml");
  std::string text;
  ASSERT_TRUE(reader.GetTree().GetRoot().GetValueText("B", &text));
  EXPECT_EQ(text, "one\ntwo\rthree\n");
  ASSERT_TRUE(reader.GetTree().GetRoot().GetValueText("C", &text));
  EXPECT_EQ(text, "x");
}

TEST_F(KeyValueFileTest, EveryLoadStartsFromAnEmptyTree) {
  KeyValueReader reader;
  const std::string first = "<A><X>1</X></A>";
  reader.ParseBuffer(first.data(), first.size());
  // A null pointer with a length and a valid pointer with length 0 are both turned away before the
  // old tree is cleared.
  reader.ParseBuffer(nullptr, 5);
  reader.ParseBuffer(first.data(), 0);
  EXPECT_EQ(reader.GetTree().GetRoot().GetName(), "A");  // null or empty buffers change nothing

  std::istringstream stream("<B><Y>2</Y></B>");
  reader.ReadStream(stream);
  EXPECT_EQ(Written(reader.GetTree()), "<B>\n\t<Y>2</Y>\n</B>\n");

  m_Dir.Write("empty.xml", "");
  // An empty file does open, so unlike a missing one it clears the tree.
  reader.LoadFile("empty.xml");
  EXPECT_EQ(reader.GetTree().GetRoot(), XMLNode());
}

}  // namespace
