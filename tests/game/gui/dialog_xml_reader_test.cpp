// The dialog layout reader on small Big5 layouts written by each test: the XML reader base
// (dump, buffer parse, nested platform, malformed files, nothing fetched from outside), the
// file choice and calling order, dialogs and their chain, the placement rule, the shared
// control block, simple and composite controls, elements, motions and view records.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/layout/dialog_xml_reader.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_edit_box.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_slider.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/xml/xml_dom.h"
#include "game/gui/xml/xml_reader.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

constexpr const char* kLayoutHead = "<?xml version=\"1.0\" encoding=\"Big5\"?>\n";

// A layout file of the test's own in "Cfg\" of a temporary folder, read the way the screens
// read theirs, on a client area of 1024 x 768 unless a test says otherwise. The chain read is
// freed with the fixture.
class DialogLayoutTest : public ::testing::Test {
 protected:
  // m_Dir is declared before m_Cwd, so the folder exists when it is entered, and on destruction
  // the current directory is put back before the folder goes. Swapping the two members would break
  // both.
  DialogLayoutTest() : m_Cwd(m_Dir.path()) {
    // Each test has another current directory but uses the same relative names, so a path resolved
    // for an earlier folder must not be answered from the cache. The destructor flushes again for
    // whichever test follows.
    FlushWin32PathCache();
    m_nSavedWidth = GetScreenWidth();
    m_nSavedHeight = GetScreenHeight();
    SetScreenSize(1024, 768);
    // Copies the whole array rather than the string. The size is that of the member, here and on
    // the way back, so m_szSavedCfg has to be as long as szCFGFilePath.
    std::memcpy(m_szSavedCfg, szCFGFilePath, sizeof m_szSavedCfg);
    std::snprintf(szCFGFilePath, sizeof szCFGFilePath, "%s", "Cfg\\");
    m_nSavedColors[0] = g_GameState.TextColor1, m_nSavedColors[1] = g_GameState.TextColor2;
    // The two custom colours have their red in the lowest byte: 0x00EC9050 comes out of the reader
    // as the D3D colour 5090EC, which the colour test relies on.
    g_GameState.TextColor1 = 0x00EC9050;  // the start-up colours
    g_GameState.TextColor2 = 0x00FFFFFF;
  }
  // Frees the chains first, while the screen size and game state they were read under still hold,
  // then puts back every global the constructor changed, so tests can run in any order.
  ~DialogLayoutTest() override {
    FreeChains();
    SetScreenSize(m_nSavedWidth, m_nSavedHeight);
    std::memcpy(szCFGFilePath, m_szSavedCfg, sizeof m_szSavedCfg);
    g_GameState.TextColor1 = m_nSavedColors[0], g_GameState.TextColor2 = m_nSavedColors[1];
    FlushWin32PathCache();
  }
  // Walks each chain from its first dialog and takes the next pointer before deleting. A null
  // entry, from a read that gave no dialog, is passed over by the inner loop.
  void FreeChains() {
    for (MenuGUI* pFirst : m_Chains)
      for (MenuGUI* p = pFirst; p;) {
        MenuGUI* pNext = p->GetNextDialog();
        GUIDelete(p);
        p = pNext;
      }
    m_Chains.clear();
  }

  // Writes the root's content (UTF-8, written as Big5) as Cfg\<file>.
  void WriteLayout(const std::string& file, const std::string& body, const std::string& head = kLayoutHead) {
    // Only the body goes through Big5(); the head is written as it is and therefore has to be
    // plain ASCII. The folder name here must match the "Cfg\" prefix set in the constructor.
    m_Dir.Write("Cfg/" + file, head + Big5("<Layout>" + body + "</Layout>"));
  }
  MenuGUI* ReadFile(const std::string& file, const std::string& file1280) {
    const DialogLayoutFile layout = {file.c_str(), file1280.c_str()};
    // The null first argument means that there is no menu scene, so dialogs and view records are
    // filled without any engine objects. That is why these tests need no device.
    MenuGUI* pFirst = ReadDialogLayout(nullptr, layout, __FILE__, __LINE__);
    // From here the fixture owns the chain. A read that ends in the fatal report under a catcher
    // does not get this far, so nothing is stored for it.
    m_Chains.push_back(pFirst);
    return pFirst;
  }
  // One layout with the design size of the client area unless given.
  MenuGUI* Read(const std::string& dialogs, int nDesignWidth = 1024, int nDesignHeight = 768) {
    // The sizes stand before the dialogs on purpose: a design size counts for the dialogs that
    // follow it, not for those already read.
    WriteLayout("Test.XML", "<Default_Width>" + std::to_string(nDesignWidth) + "</Default_Width><Default_Height>" +
                                std::to_string(nDesignHeight) + "</Default_Height>" + dialogs);
    return ReadFile("Test.XML", "Test.XML");
  }
  // The first control of one dialog holding the controls.
  MenuGUIControl* ReadControl(const std::string& controls, int nDesignWidth = 1024, int nDesignHeight = 768) {
    MenuGUI* pDialog = Read("<Dialog Name=\"D\">" + controls + "</Dialog>", nDesignWidth, nDesignHeight);
    // Null stands for both a failed read and a dialog without controls, so callers assert on the
    // pointer before using it.
    return pDialog && pDialog->GetControlCount() > 0 ? pDialog->GetControl(0) : nullptr;
  }
  MenuGUIElement* ReadElement(const std::string& element, const std::string& controlAttributes = "") {
    // The control's attributes are passed apart from the element's, because a Customize on the
    // static and one on its element act differently.
    MenuGUIControl* p = ReadControl("<Static Name=\"S\"" + controlAttributes + ">" + element + "</Static>");
    return p && p->GetMenuElementCount() > 0 ? p->GetMenuElement(0) : nullptr;
  }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd;
  std::vector<MenuGUI*> m_Chains;
  int m_nSavedWidth = 0, m_nSavedHeight = 0;
  char m_szSavedCfg[kDesignTextSize] = {};
  int32_t m_nSavedColors[2] = {};
};

// ---- The XML reader base

// Counts the root handler's calls and keeps the Big5 text of the root.
class RecordingReader : public XMLReader {
 public:
  // Returning without visiting the children keeps nCalls at one for each file parsed, so a count
  // of 0 shows that a failed parse did not reach the handler.
  int HandleNode(const xercesc::DOMNode* pNode) override {
    ++nCalls;
    text = ToBig5(pNode->getTextContent());
    return 1;
  }
  int nCalls = 0;
  std::string text;
};

// In the second document the line breaks and spaces around the inner element are text nodes of
// their own. They must print nothing, while "hi" gets its own rule of 58 dashes and a line.
TEST_F(DialogLayoutTest, BaseDumpPrintsElementsAttributesAndTextsButNotIndentation) {
  struct Case {
    std::string document;
    std::string dump;
  } const cases[] = {
      {"<Root/>", std::string(58, '-') + "\nEncountered Element : Root\n"},
      {"<Root a=\"1\">\n  <b>hi</b>\n</Root>",
       std::string(58, '-') + "\nEncountered Element : Root\n\tAttributes\n\t----------\n\ta=1\n" +
           std::string(58, '-') + "\nEncountered Element : b\n" + std::string(58, '-') + "\nEncountered Text : hi\n"},
  };
  for (const Case& c : cases) {
    m_Dir.Write("dump.xml", c.document);
    // A plain XMLReader is used because the dump is what its own handler does; the readers derived
    // from it below replace that handler.
    XMLReader reader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.ParseFile("dump.xml"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.dump) << c.document;
  }
}

// Three ways to fail, a wrong end tag, an empty file and no file at all, must look alike to the
// caller: result 0, one message naming the path as it was given, and no call of the handler.
TEST_F(DialogLayoutTest, MalformedOrMissingFilesReportOnStandardErrorAndReachNoHandler) {
  m_Dir.Write("bad.xml", "<Root><a></Root>");
  m_Dir.Write("empty.xml", "");
  for (const char* path : {"bad.xml", "empty.xml", "missing.xml"}) {
    RecordingReader reader;
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.ParseFile(path), 0) << path;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("\nException during parsing: '") + path + "'\n");
    EXPECT_EQ(reader.nCalls, 0) << path;
  }
}

TEST_F(DialogLayoutTest, OverlappingReadersKeepThePlatformAndBufferParsesAreSilent) {
  m_Dir.Write("ok.xml", "<Root>x</Root>");
  // Allocated on the heap so that the older reader can be destroyed while the younger lives on;
  // two locals would end in the reverse order and would not show whether the platform stays up.
  auto* pFirst = new RecordingReader;
  RecordingReader second;
  delete pFirst;  // the platform ends with the last reader
  EXPECT_EQ(second.ParseFile("ok.xml"), 1);
  EXPECT_EQ(second.nCalls, 1);
  const char bytes[] = "<a><b c=\"1\"/></a>";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // One less than the array's size keeps the terminating zero out of the document, where it would
  // be an illegal character after the root.
  EXPECT_EQ(second.ParseBuffer(bytes, sizeof bytes - 1, "buffer"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Attribute names as ForEachXMLAttribute gives them, element by element.
class AttributeOrderReader : public XMLReader {
 public:
  // Adds one entry for each element, parents before children, with its attribute names run
  // together. An element without attributes gives an empty string, so the number of entries is
  // also the number of elements visited.
  int HandleNode(const xercesc::DOMNode* pNode) override {
    std::string line;
    ForEachXMLAttribute(pNode, [&](const xercesc::DOMNode* pAttribute) { line += ToBig5(pAttribute->getNodeName()); });
    names.push_back(line);
    // The recursion goes through the virtual HandleNode, so a derived reader's override also sees
    // the children.
    ForEachXMLChildElement(pNode, [&](const xercesc::DOMNode* pChild) { HandleNode(pChild); });
    return 1;
  }
  std::vector<std::string> names;
};

// The DOM's attribute map sorts by name; the walk sees the attributes as written, with a
// default that an internal DTD adds after them, for every document the reader parses.
TEST_F(DialogLayoutTest, AttributesAreWalkedInTheOrderTheFileWritesThem) {
  // Written as z, a, m, a sorted map would give "amz"; Y, X, Width would likewise come out as
  // "WidthXY". Hence the names were chosen to be out of order.
  m_Dir.Write("first.xml", "<R z=\"1\" a=\"2\" m=\"3\"><C Y=\"\" X=\"\" Width=\"\"/><D/></R>");
  // The declared default d is not in the tag itself, so it follows c and b and the walk gives
  // "cbd".
  m_Dir.Write("second.xml", "<!DOCTYPE R [<!ATTLIST R d CDATA \"x\">]>\n<R c=\"\" b=\"\"/>");
  AttributeOrderReader reader;
  ASSERT_EQ(reader.ParseFile("first.xml"), 1);
  EXPECT_EQ(reader.names, (std::vector<std::string>{"zam", "YXWidth", ""}));
  // The reader gathers names over all its parses, so the first file's entries have to go before
  // the second is compared.
  reader.names.clear();
  ASSERT_EQ(reader.ParseFile("second.xml"), 1);
  EXPECT_EQ(reader.names, (std::vector<std::string>{"cbd"}));
}

// Readers may overlap: one that parses and is gone again within another's walk leaves the
// other's orders as they were.
TEST_F(DialogLayoutTest, AttributeOrdersOfOverlappingReadersStayApart) {
  m_Dir.Write("first.xml", "<R z=\"1\" a=\"2\" m=\"3\"><C Y=\"\" X=\"\" Width=\"\"/><D/></R>");
  m_Dir.Write("second.xml", "<R c=\"\" b=\"\"><Q y=\"\" x=\"\"/></R>");
  class NestingReader : public AttributeOrderReader {
   public:
    int HandleNode(const xercesc::DOMNode* pNode) override {
      // Runs the inner parse once, at the outer root. The children come back through this
      // override, and by then inner holds the two entries of second.xml. A second.xml that gave no
      // entries would be parsed again at every element.
      if (inner.empty()) {
        AttributeOrderReader reader;
        EXPECT_EQ(reader.ParseFile("second.xml"), 1);
        inner = reader.names;
      }
      // By now the inner reader has been destroyed in the middle of the outer walk. If the
      // attribute orders were kept in one place for all readers, the root's "zam" would be lost or
      // sorted here.
      return AttributeOrderReader::HandleNode(pNode);
    }
    std::vector<std::string> inner;
  };
  NestingReader reader;
  ASSERT_EQ(reader.ParseFile("first.xml"), 1);
  EXPECT_EQ(reader.inner, (std::vector<std::string>{"cb", "yx"}));
  EXPECT_EQ(reader.names, (std::vector<std::string>{"zam", "YXWidth", ""}));
}

// Files parsed ahead read as the reader reads them itself: the document with its attribute
// order, in any order of taking, from the disk or from memory; a file changed since, one that is
// not well-formed, and a second read of a file are parsed by the reader; a file never read is
// freed at the end.
TEST_F(DialogLayoutTest, FilesParsedAheadReadAsTheReaderReadsThem) {
  m_Dir.Write("first.xml", "<R z=\"1\" a=\"2\" m=\"3\"><C Y=\"\" X=\"\" Width=\"\"/><D/></R>");
  m_Dir.Write("changed.xml", "<R b=\"\" a=\"\"/>");
  m_Dir.Write("bad.xml", "<Root><a></Root>");
  m_Dir.Write("last.xml", "<R y=\"\" x=\"\"/>");
  m_Dir.Write("unread.xml", "<R/>");
  // Static, so the bytes outlast the registration whatever it keeps of them. They are removed by
  // name at the end of the test, so that later tests do not find the file.
  static const char kMemory[] = "<R q=\"\" p=\"\"/>";
  SetWin32MemoryFile("memory.xml", kMemory, sizeof kMemory - 1);
  BeginXMLParsesAhead({"first.xml", "changed.xml", "bad.xml", "missing.xml", "memory.xml", "last.xml", "unread.xml"});
  // Waiting before the rewrite makes sure that the old changed.xml is the one parsed ahead.
  // Without it the worker might already see the new text and the case would prove nothing.
  WaitForXMLParsesAhead();
  // The new text is exactly as long as the old, so comparing file sizes alone would not reveal the
  // change; the expected "dc" shows that the stale document with "ba" was dropped.
  m_Dir.Write("changed.xml", "<R d=\"\" c=\"\"/>");
  struct Case {
    const char* path;
    int result;
    std::vector<std::string> names;
  } const cases[] = {
      {"last.xml", 1, {"yx"}},
      {"first.xml", 1, {"zam", "YXWidth", ""}},
      {"changed.xml", 1, {"dc"}},
      {"bad.xml", 0, {}},
      {"missing.xml", 0, {}},
      {"first.xml", 1, {"zam", "YXWidth", ""}},
      {"memory.xml", 1, {"qp"}},
  };
  // A new reader for each path keeps the names apart. The order differs from the order of the list
  // given ahead, and first.xml comes twice: the second time its parsed document has been used up.
  for (const Case& c : cases) {
    AttributeOrderReader reader;
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.ParseFile(c.path), c.result) << c.path;
    const std::string error = testing::internal::GetCapturedStderr();
    // The failing files must report just as they do without parsing ahead, with the message coming
    // when the reader asks for the file.
    EXPECT_EQ(error, c.result ? "" : std::string("\nException during parsing: '") + c.path + "'\n");
    EXPECT_EQ(reader.names, c.names) << c.path;
  }
  // Of the seven files listed, changed.xml was out of date, bad.xml and missing.xml gave no
  // document, and unread.xml was not asked for, which leaves three. The repeated first.xml does
  // not count again.
  EXPECT_EQ(EndXMLParsesAhead(), 3u);  // first.xml, memory.xml and last.xml, as parsed ahead
  ForgetWin32MemoryFile("memory.xml");
}

// Neither the external DTD nor the file:// entity is read, whether named by a path or a URL;
// the layout still reads, with the entity empty.
TEST_F(DialogLayoutTest, ExternalDtdAndEntitiesAreNeverFetched) {
  // Both files really exist and can be read, so an empty result shows that they were left alone
  // and not merely missing.
  const std::string secret = m_Dir.Write("secret.txt", "SECRET-TEXT").string();
  const std::string dtd = m_Dir.Write("secret.dtd", "<!ATTLIST Dialog Name CDATA \"FROM-DTD\">").string();
  // Entity e names the file by URL and f by plain path. The external DTD would give a nameless
  // Dialog the name "FROM-DTD", and the second, empty Dialog of the body is there to show it.
  const std::string head = std::string(kLayoutHead) + "<!DOCTYPE Layout SYSTEM \"file://" + dtd + "\" [\n" +
                           "<!ENTITY e SYSTEM \"file://" + secret + "\">\n<!ENTITY f SYSTEM \"" + secret + "\">\n]>\n";
  WriteLayout("Test.XML",
              "<Dialog Name=\"D\"><Static Name=\"S\"><Element Name=\"E\"><Text>[&e;&f;]</Text></Element>"
              "</Static></Dialog><Dialog/>",
              head);
  ScopedFatalCatcher catcher;
  MenuGUI* pDialog = nullptr;
  // Also proves that an entity left unread is not an error: the read has to end without a fatal
  // report and still deliver both dialogs.
  EXPECT_EQ(FatalMessageOf([&] { pDialog = ReadFile("Test.XML", "Test.XML"); }), "<no fatal report>");
  ASSERT_NE(pDialog, nullptr);
  EXPECT_STREQ(pDialog->GetName(), "D");
  MenuGUIControl* p = pDialog->FindControl("S", MENU_CONTROL_ANY);
  ASSERT_NE(p, nullptr);
  // Both references sit between the brackets, so "[]" means that each of them expanded to nothing
  // while the text around them was kept.
  EXPECT_STREQ(p->GetMenuElement(0)->m_szText, "[]");
  ASSERT_NE(pDialog->GetNextDialog(), nullptr);
  EXPECT_STREQ(pDialog->GetNextDialog()->GetName(), "") << "no default from the DTD";
}

TEST_F(DialogLayoutTest, EntityExpansionIsBounded) {
  // a0 is ten characters and each further entity names the one before it ten times, so a1 is 100
  // characters and a9 would be 10 to the power of 10.
  std::string head = std::string(kLayoutHead) + "<!DOCTYPE Layout [\n<!ENTITY a0 \"xxxxxxxxxx\">\n";
  for (int i = 1; i < 10; ++i)
    head += "<!ENTITY a" + std::to_string(i) + " \"" + std::string("&a") + std::to_string(i - 1) + ";" +
            std::string("&a") + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";&a" +
            std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";&a" +
            std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";&a" +
            std::to_string(i - 1) + ";\">\n";
  head += "]>\n";
  WriteLayout("Test.XML", "<Dialog Name=\"D\"><Static><Element><Text>&a9;</Text></Element></Static></Dialog>", head);
  ScopedFatalCatcher catcher;
  testing::internal::CaptureStderr();
  // The limit shows as an ordinary parse failure: a message on standard error, then no dialog,
  // then the fatal report. The test would otherwise run out of time or memory.
  EXPECT_EQ(FatalMessageOf([&] { ReadFile("Test.XML", "Test.XML"); }), "Generate MenuGUI Failed");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Exception during parsing"), std::string::npos);
}

// ---- File choice and calling order

TEST_F(DialogLayoutTest, TheFileIsChosenByAClientWidthOfExactly1280) {
  WriteLayout("Plain.XML", "<Dialog Name=\"plain\"/>");
  WriteLayout("Wide1280.XML", "<Dialog Name=\"wide\"/>");
  // 1600 takes the plain file as well, so the test is for equality and not for a least width; 1279
  // checks the value just below.
  for (const auto& [nWidth, pszName] : {std::pair{1279, "plain"}, {1280, "wide"}, {1600, "plain"}, {1024, "plain"}}) {
    SetScreenSize(nWidth, 768);
    MenuGUI* pDialog = ReadFile("Plain.XML", "Wide1280.XML");
    ASSERT_NE(pDialog, nullptr);
    EXPECT_STREQ(pDialog->GetName(), pszName) << nWidth;
  }
  EXPECT_STREQ(kLayoutDialogINI.pszFile1280, "DialogINI_1280.XML");
  // The height is 720 here and was 768 above, and the wide file is chosen with both: the height
  // has no say.
  SetScreenSize(1280, 720);
  EXPECT_STREQ(ChooseLayoutFile(kLayoutTradeMenu), "TradeMenu1280.XML");
  char szPath[kLayoutPathLength];
  // The prefix comes from szCFGFilePath, which the fixture has set to "Cfg\". The separator is
  // part of that setting and is not added when the path is made.
  MakeLayoutPath(szPath, "CombatMenu.XML");
  EXPECT_STREQ(szPath, "Cfg\\CombatMenu.XML");
}

TEST_F(DialogLayoutTest, FilesGivingNoDialogEndInTheFatalReport) {
  ScopedFatalCatcher catcher;
  m_Dir.Write("Cfg/Broken.XML", std::string(kLayoutHead) + "<Layout><Dialog Name=\"D\"></Layout>");
  // This file is well-formed but has only a "dialog" in lower case. Element names for dialogs are
  // matched exactly, so it gives none and fails without a parser message.
  WriteLayout("NoDialog.XML", "<Default_Width>1024</Default_Width><dialog Name=\"lower case\"/>");
  for (const char* file : {"Broken.XML", "NoDialog.XML", "Missing.XML"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(FatalMessageOf([&] { ReadFile(file, file); }), "Generate MenuGUI Failed") << file;
    const std::string err = testing::internal::GetCapturedStderr();
    // Compares two truths: the parser's message must be there for the broken and the missing file
    // and must be absent for NoDialog.XML, although the fatal text is the same for all three.
    EXPECT_EQ(err.find("Exception during parsing") != std::string::npos, std::string(file) != "NoDialog.XML") << err;
  }
}

// ---- A layout read in steps

// What a chain holds, dialog by dialog: name, area and controls (names and places).
std::string DescribeChain(MenuGUI* pFirst) {
  // Two chains with the same text agree in order, names and places, which lets a stepped read be
  // compared with a whole one in a single check. A null chain gives an empty string.
  std::string out;
  for (MenuGUI* p = pFirst; p; p = p->GetNextDialog()) {
    POINT at{};
    p->GetLocation(at);
    out += std::string(p->GetName()) + " " + std::to_string(at.x) + "," + std::to_string(at.y) + " " +
           std::to_string(p->GetWidth()) + "x" + std::to_string(p->GetHeight()) + ":";
    for (int i = 0; i < p->GetControlCount(); ++i) {
      const MenuGUIControl* c = p->GetControl(i);
      out += " " + std::string(c->GetName()) + "@" + std::to_string(c->m_x) + "," + std::to_string(c->m_y);
    }
    out += "\n";
  }
  return out;
}

// Three dialogs, the design size changed between them: what the steps read must be what the
// whole read gives, whether taken step by step, finished half-way or finished at once.
constexpr const char* kSteppedLayout =
    "<Default_Width>1000</Default_Width><Default_Height>768</Default_Height>"
    "<Dialog Name=\"A\" FitRight=\"true\"><Area X=\"100\" Y=\"5\" Width=\"50\" Height=\"60\"/>"
    "<Static Name=\"S1\" FitRight=\"true\" X=\"10\" Y=\"20\" Width=\"30\" Height=\"40\"/></Dialog>"
    "<Default_Width>900</Default_Width>"
    "<Dialog Name=\"B\" FitRight=\"true\"><Area X=\"100\"/><Button Name=\"B1\" FitRight=\"true\" X=\"1\"/>"
    "<Static Name=\"S2\" Y=\"2\"/></Dialog>"
    "<Dialog Name=\"C\"/>";

TEST_F(DialogLayoutTest, SteppedReadGivesTheChainOfTheWholeReadAPieceAStepAfterTheWorkerParsed) {
  WriteLayout("Stepped.XML", kSteppedLayout);
  // The whole read is the standard for every case below, so it is taken first, from the same file
  // and on the same screen size.
  const std::string whole = DescribeChain(ReadFile("Stepped.XML", "Stepped.XML"));
  // Guards against comparing two empty descriptions, which would agree without proving anything.
  ASSERT_EQ(whole.substr(0, 2), "A ");
  const DialogLayoutFile file = {"Stepped.XML", "Stepped.XML"};
  // Finished after so many steps of one piece each, or of a budget that reads everything.
  struct Case {
    int nFinishAfter;
    double dBudgetMs;
  };
  // Finishing after 0 steps leaves the whole work to Finish, 1 stops after the file was handed
  // over, 3 with dialog A begun, and 100 lets the loop end by itself. The last case swaps many
  // small steps for one large budget.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 0}, Case{4, 0}, Case{8, 0}, Case{100, 0}, Case{100, 1e9}}) {
    SCOPED_TRACE(testing::Message() << c.nFinishAfter << " steps of " << c.dBudgetMs << " ms");
    DialogLayoutBuild build(nullptr, file, __FILE__, __LINE__);
    EXPECT_EQ(build.GetPath(), "Cfg\\Stepped.XML");
    int nSteps = 0;
    // With a budget of 0 the full count is 10: two steps to begin and take the parse, three for A,
    // four for B and one for C. With the large budget the eight pieces share one step, which makes
    // 3.
    for (; nSteps < c.nFinishAfter && !build.IsRead(); ++nSteps) {
      const bool bDone = build.Step(c.dBudgetMs);
      // The first step hands the file to the worker; wait for it as frames would.
      if (nSteps == 0) {
        EXPECT_FALSE(bDone);
        // Without this wait the number of steps would depend on how fast the worker is, and the
        // counts checked after the loop would vary from run to run.
        WaitForXMLParsesAhead();
      }
      EXPECT_EQ(bDone, build.IsRead());
    }
    // Begin, take the parse, then a piece a step: A begun with the design sizes before it, its
    // area and static; B begun with the width before it, its area, button and static; C begun
    // (it has nothing more). A budget reads them all in the step after the parse.
    if (c.nFinishAfter == 100) EXPECT_EQ(nSteps, c.dBudgetMs > 0 ? 3 : 10);
    // Four steps are the two for the file, A begun and its area, so S1 is still waiting. Eight add
    // S1, then B begun, its area and its button, so S2 is still waiting.
    if (c.nFinishAfter == 4 || c.nFinishAfter == 8)
      EXPECT_FALSE(build.IsRead()) << "finished half-way through a dialog";
    // Finish reads whatever is left and hands the chain over. It has to be stored for the fixture
    // to free, since the build frees only a chain that was not finished.
    MenuGUI* pFirst = build.Finish();
    m_Chains.push_back(pFirst);
    EXPECT_EQ(DescribeChain(pFirst), whole);
  }
}

TEST_F(DialogLayoutTest, SteppedReadThatIsNotFinishedFreesItsDialogsAndAFileWithoutDialogIsFatalAtFinish) {
  WriteLayout("Stepped.XML", kSteppedLayout);
  const DialogLayoutFile file = {"Stepped.XML", "Stepped.XML"};
  {
    // Dropped with one dialog read and the rest waiting (the sanitizer's leak check sees the rest).
    DialogLayoutBuild build(nullptr, file, __FILE__, __LINE__);
    // Three steps in all: hand over the file, take the parse, begin dialog A. The end of the block
    // then destroys the build with a dialog made and the rest of the document unread.
    build.Step();
    WaitForXMLParsesAhead();
    build.Step();
    build.Step();
    EXPECT_FALSE(build.IsRead());
  }
  {
    // Dropped while the worker still has the file: the set is ended with it.
    DialogLayoutBuild build(nullptr, file, __FILE__, __LINE__);
    build.Step();
  }
  // The build above was destroyed without waiting for the worker. A file still pending here could
  // be taken by a later read of the same path.
  EXPECT_FALSE(IsXMLParseAheadPending("Cfg\\Stepped.XML"));
  ScopedFatalCatcher catcher;
  const DialogLayoutFile missing = {"Missing.XML", "Missing.XML"};
  DialogLayoutBuild build(nullptr, missing, __FILE__, __LINE__);
  testing::internal::CaptureStderr();
  // Making a build for a missing file does not fail by itself; the report comes from Finish, so a
  // caller sees the same fatal text as with a read in one go.
  EXPECT_EQ(FatalMessageOf([&] { build.Finish(); }), "Generate MenuGUI Failed");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Exception during parsing"), std::string::npos);
}

// A reader that parses another file half-way through a dialog goes on with the new file: the
// rest of the old dialog went with the old document.
TEST_F(DialogLayoutTest, ASteppedReaderThatParsesAgainReadsTheNewFileOnly) {
  WriteLayout("Stepped.XML", kSteppedLayout);
  WriteLayout("Other.XML", "<Dialog Name=\"Z\"><Static Name=\"Z1\" X=\"3\"/></Dialog>");
  DialogXMLReader reader(nullptr);
  // Has to come before ParseFile: the parse then keeps the root for ReadRootStep instead of
  // reading all the dialogs at once.
  reader.DeferRoot();
  ASSERT_EQ(reader.ParseFile("Cfg\\Stepped.XML"), 1);
  EXPECT_EQ(reader.ReadRootStep(), 0);  // A begun
  EXPECT_EQ(reader.ReadRootStep(), 0);  // its area; its static waits
  ASSERT_EQ(reader.ParseFile("Cfg\\Other.XML"), 1);
  // The count stops the loop below after ten steps, so a reader that does not reach its end fails
  // the comparison instead of hanging the test.
  int nSteps = 0;
  while (!reader.ReadRootStep() && nSteps < 10) ++nSteps;
  // The chain runs on over both parses, and the reader leaves it to the caller to free.
  m_Chains.push_back(reader.GetFirstDialog());
  // A moved from 100 to 124 by the 1024 - 1000 pixels of extra width and has no control, since S1
  // went with the old document. Z1 stays at 0 because its X is an attribute of the Static itself
  // and not of a Position.
  EXPECT_EQ(DescribeChain(reader.GetFirstDialog()), "A 124,5 50x60:\nZ 0,0 0x0: Z1@0,0\n");
}

// ---- Dialogs

TEST_F(DialogLayoutTest, DialogsChainInFileOrderAndTakeTheDesignSizeGivenBeforeThem) {
  // The comment, the loose text and the unknown element between the dialogs check that the walk
  // passes over them without breaking the chain.
  WriteLayout("Test.XML",
              "<Dialog Name=\"early\" FitRight=\"true\"><Area X=\"100\"/></Dialog>"
              "<!-- comment -->text<Default_Width>1000</Default_Width><Default_Height>768</Default_Height>"
              "<Dialog Name=\"second\" FitRight=\"true\"><Area X=\"100\" Y=\"7\" Width=\"50\" Height=\"60\"/></Dialog>"
              "<Unknown/><Dialog Name=\"third\"/>");
  MenuGUI* pFirst = ReadFile("Test.XML", "Test.XML");
  ASSERT_NE(pFirst, nullptr);
  MenuGUI* pSecond = pFirst->GetNextDialog();
  ASSERT_NE(pSecond, nullptr);
  MenuGUI* pThird = pSecond->GetNextDialog();
  ASSERT_NE(pThird, nullptr);
  EXPECT_EQ(pThird->GetNextDialog(), nullptr);
  EXPECT_EQ(pFirst->GetPrevDialog(), nullptr);
  EXPECT_EQ(pSecond->GetPrevDialog(), pFirst);
  EXPECT_EQ(pThird->GetPrevDialog(), pSecond);
  EXPECT_STREQ(pFirst->GetName(), "early");
  EXPECT_STREQ(pSecond->GetName(), "second");
  EXPECT_STREQ(pThird->GetName(), "third");
  // Uninitialised on purpose of the call that follows: GetLocation fills it, and it is reused for
  // the second dialog.
  POINT pt;
  pFirst->GetLocation(pt);
  EXPECT_EQ(pt.x, 100) << "before any design size the client size holds: no shift";
  pSecond->GetLocation(pt);
  // The client is 24 pixels wider than the design width of 1000, and FitRight adds that: 100 + 24.
  // Y keeps its 7, as no flag acts on it.
  EXPECT_EQ(pt.x, 124);
  EXPECT_EQ(pt.y, 7);
  EXPECT_EQ(pSecond->GetWidth(), 50);
  EXPECT_EQ(pSecond->GetHeight(), 60);
}

// The four edge flags together give 15 and the two centring flags 48, so each set fills bits of
// its own. "True", "1" and " true" with its leading space count as unset, as does a misspelt
// "fitleft".
TEST_F(DialogLayoutTest, FitFlagsTakeOnlyTrueInLowerOrUpperCase) {
  struct Case {
    const char* pszAttributes;
    int nFlags;
  } const cases[] = {
      {"FitLeft=\"true\" FitRight=\"TRUE\" FitUp=\"true\" FitDown=\"true\"", 15},
      {"FitCenter_H=\"true\" FitCenter_V=\"TRUE\"", 48},
      {"FitRight=\"True\" FitDown=\"1\" FitUp=\"false\" fitleft=\"true\" FitLeft=\" true\"", 0},
  };
  for (const Case& c : cases) {
    MenuGUI* pDialog = Read(std::string("<Dialog ") + c.pszAttributes + "/>");
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetFitFlags(), c.nFlags) << c.pszAttributes;
    // The same attributes are tried on a button, because dialogs and controls must agree on the
    // spelling rules.
    MenuGUIControl* p = ReadControl(std::string("<Button ") + c.pszAttributes + "/>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetFitFlags(), c.nFlags) << c.pszAttributes;
  }
}

// ---- Placement

TEST_F(DialogLayoutTest, PlacementFollowsFitFlagsDesignSizeAndDocumentOrder) {
  // Right and down add the difference of client and design size: 900 + (1280 - 1024) = 1156 and
  // 700 + (1024 - 768) = 956. Centring takes half of what is left: (1280 - 200) / 2 = 540, and
  // (1024 - 25) / 2 gives 499.
  struct Case {
    int nClientWidth, nClientHeight, nDesignWidth, nDesignHeight;
    int x, y, width, height;
    const char* pszControl;
  } const cases[] = {
      {1280, 768, 1024, 768, 540, 5, 200, 30,
       "<Static FitCenter_H=\"true\"><Position X=\"10\" Y=\"5\"/><Size Width=\"200\" Height=\"30\"/></Static>"},
      {1280, 768, 1024, 768, 540, 0, 200, 0,
       "<Static FitCenter_H=\"true\"><Size Width=\"200\"/><Position X=\"10\"/></Static>"},
      {1024, 768, 1024, 768, 10, 0, 200, 0,
       "<Static FitCenter_H=\"true\"><Size Width=\"200\"/><Position X=\"10\"/></Static>"},
      {800, 600, 1024, 768, -50, 0, 900, 0, "<Static FitCenter_H=\"true\"><Size Width=\"900\"/></Static>"},
      {800, 600, 1024, 768, 0, 0, 801, 0, "<Static FitCenter_H=\"true\"><Size Width=\"801\"/></Static>"},
      {1280, 1024, 1024, 768, 1156, 956, 0, 0,
       "<Static FitRight=\"true\" FitDown=\"true\"><Position X=\"900\" Y=\"700\"/></Static>"},
      {1280, 1024, 1024, 768, 900, 700, 0, 0, "<Static><Position X=\"900\" Y=\"700\"/></Static>"},
      {1024, 768, 1024, 768, 100, 0, 0, 0, "<Static FitRight=\"true\"><Position X=\"100\"/></Static>"},
      {1280, 1024, 1024, 768, 0, 499, 0, 25,
       "<Static FitCenter_V=\"true\"><Position Y=\"3\"/><Size Height=\"25\"/></Static>"},
      {1024, 768, 1024, 768, 4, 0, 0, 6,
       "<Static><Position Width=\"9\" X=\"4\"/><Size X=\"8\" Height=\"6\"/></Static>"},
      {1024, 768, 1024, 768, 12, -7, 0, 0,
       "<Static><Position X=\"12abc\" Y=\"  -7\"/><Size Width=\"abc\"/></Static>"},
  };
  // Halving drops the fraction toward zero: a width of 801 on 800 gives -1 / 2 = 0, while 900
  // gives -50. In the case with Width in Position and X in Size, the misplaced attributes are
  // ignored, and "12abc" counts as 12.
  for (const Case& c : cases) {
    // The size has to be set before the read, because positions are worked out while the file is
    // read and do not follow a later change.
    SetScreenSize(c.nClientWidth, c.nClientHeight);
    MenuGUIControl* p = ReadControl(c.pszControl, c.nDesignWidth, c.nDesignHeight);
    ASSERT_NE(p, nullptr) << c.pszControl;
    EXPECT_EQ(p->m_x, c.x) << c.pszControl;
    EXPECT_EQ(p->m_y, c.y) << c.pszControl;
    EXPECT_EQ(p->m_width, c.width) << c.pszControl;
    EXPECT_EQ(p->m_height, c.height) << c.pszControl;
  }
}

// A dialog's "Area" takes its attributes in the order written, with the dialog's own fit flags:
// where the design size is the client size, an "X" after "Width" overrides the centring and one
// before it is overridden; on a wider client "X" leaves the centred value either way.
TEST_F(DialogLayoutTest, DialogAreaFollowsItsAttributeOrderAndTheDialogsFitFlags) {
  // The centred values are (1024 - 200) / 2 = 412, (1280 - 200) / 2 = 540 and (768 - 100) / 2 =
  // 334. The last case has no flag, so its attributes are taken as they stand in either order.
  struct Case {
    int nClientWidth, nClientHeight;
    const char* pszDialog;
    int x, y;
  } const cases[] = {
      {1024, 768, "<Dialog FitCenter_H=\"true\"><Area X=\"3\" Width=\"200\"/></Dialog>", 412, 0},
      {1024, 768, "<Dialog FitCenter_H=\"true\"><Area Width=\"200\" X=\"3\"/></Dialog>", 3, 0},
      {1280, 768, "<Dialog FitCenter_H=\"true\"><Area X=\"3\" Width=\"200\" Y=\"9\"/></Dialog>", 540, 9},
      {1280, 768, "<Dialog FitCenter_H=\"true\"><Area Width=\"200\" X=\"3\" Y=\"9\"/></Dialog>", 540, 9},
      {1024, 768, "<Dialog FitCenter_V=\"true\"><Area Y=\"9\" Height=\"100\"/></Dialog>", 0, 334},
      {1024, 768, "<Dialog FitCenter_V=\"true\"><Area Height=\"100\" Y=\"9\"/></Dialog>", 0, 9},
      {1024, 768, "<Dialog><Area Width=\"200\" X=\"3\" Height=\"100\" Y=\"9\"/></Dialog>", 3, 9},
  };
  for (const Case& c : cases) {
    SetScreenSize(c.nClientWidth, c.nClientHeight);
    MenuGUI* pDialog = Read(c.pszDialog);
    ASSERT_NE(pDialog, nullptr) << c.pszDialog;
    POINT pt;
    pDialog->GetLocation(pt);
    EXPECT_EQ(pt.x, c.x) << c.pszDialog;
    EXPECT_EQ(pt.y, c.y) << c.pszDialog;
  }
}

// ---- The factory and the shared block

TEST_F(DialogLayoutTest, FactoryBuildsEachTypeInFileOrderAndComboAndImeBoxesLeaveNoTrace) {
  // The combo box holds a child on purpose: its Position must not slip onto the button before or
  // after it. The lower-case button is skipped, and the empty Area adds no control.
  MenuGUI* pDialog = Read(
      "<Dialog><Button Name=\"a\"/><ComboBox Name=\"x\"><Position X=\"1\"/></ComboBox><Button Name=\"b\"/>"
      "<ImeEditBox/><Static/><CheckBox/><RadioButton/><Slider/><EditBox/><ListBox/><ScrollBar/><Tree/>"
      "<button/><Area/></Dialog>");
  ASSERT_NE(pDialog, nullptr);
  const UINT types[] = {MENU_CONTROL_BUTTON, MENU_CONTROL_BUTTON,      MENU_CONTROL_STATIC, MENU_CONTROL_CHECKBOX,
                        MENU_CONTROL_RADIOBUTTON, MENU_CONTROL_SLIDER, MENU_CONTROL_EDITBOX, MENU_CONTROL_LISTBOX,
                        MENU_CONTROL_SCROLLBAR, MENU_CONTROL_TREE};
  // Must stop the test when it fails, as the loop below uses the same index for both the controls
  // and the array.
  ASSERT_EQ(pDialog->GetControlCount(), static_cast<int>(std::size(types)));
  for (int i = 0; i < pDialog->GetControlCount(); ++i) EXPECT_EQ(pDialog->GetControl(i)->GetType(), types[i]) << i;
  EXPECT_STREQ(pDialog->GetControl(0)->GetName(), "a");
  EXPECT_STREQ(pDialog->GetControl(1)->GetName(), "b");
}

TEST_F(DialogLayoutTest, TheLastDefaultWinsAndParentsAreFoundAmongEarlierControlsOnly) {
  MenuGUI* pDialog = Read(
      "<Dialog><Button Name=\"one\" Default=\"1\"/><Button Name=\"zero\" Default=\"0\"/>"
      "<Button Name=\"child\"><Parent>one</Parent></Button><Button Name=\"orphan\"><Parent>later</Parent></Button>"
      "<Button Name=\"two\" Default=\"x\"/><Button Name=\"three\" Default=\"-2\"/><Static Name=\"later\"/>"
      "<Static Name=\"static child\"><Parent>one</Parent></Static></Dialog>");
  ASSERT_NE(pDialog, nullptr);
  // "three" stands last and its Default is -2, so a negative number counts as set and the later
  // control takes the place of "one".
  EXPECT_EQ(pDialog->GetDefaultControl(), pDialog->FindControl("three", MENU_CONTROL_ANY));
  MenuGUIControl* pOne = pDialog->FindControl("one", MENU_CONTROL_ANY);
  EXPECT_EQ(pDialog->FindControl("child", MENU_CONTROL_ANY)->GetParent(), pOne);
  // "later" does exist in the dialog, but after the orphan. The parent is looked up when the tag
  // is read, and a name not found leaves it null without an error.
  EXPECT_EQ(pDialog->FindControl("orphan", MENU_CONTROL_ANY)->GetParent(), nullptr);
  EXPECT_EQ(pDialog->FindControl("static child", MENU_CONTROL_ANY)->GetParent(), nullptr) << "statics take no parent";
}

TEST_F(DialogLayoutTest, GroupsTipsAndButtonGroupsByReader) {
  // The pairs of a filled and an empty tag show what an empty one does: it resets the static's
  // group to 0 but leaves the button's 4 and the radio button's 3 alone.
  MenuGUI* pDialog = Read(
      "<Dialog><Static Name=\"s\"><Group>4</Group><Group></Group></Static>"
      "<Button Name=\"b\"><Group>4</Group><Group></Group><Tip>hint</Tip></Button>"
      "<CheckBox Name=\"c\"><Tip>check</Tip><Group>2</Group></CheckBox>"
      "<RadioButton Name=\"r1\"><ButtonGroup>3</ButtonGroup><ButtonGroup></ButtonGroup></RadioButton>"
      "<RadioButton Name=\"r0\"/><RadioButton Name=\"rx\"><ButtonGroup>x</ButtonGroup></RadioButton>"
      "<ScrollBar Name=\"sb\"><Group>5</Group><Element Name=\"e\"/></ScrollBar></Dialog>");
  ASSERT_NE(pDialog, nullptr);
  auto find = [&](const char* name) { return pDialog->FindControl(name, MENU_CONTROL_ANY); };
  EXPECT_EQ(find("s")->GetGroup(), 0) << "a static's empty group reads 0";
  EXPECT_EQ(find("b")->GetGroup(), 4) << "a button skips an empty group";
  EXPECT_STREQ(static_cast<MenuGUIButton*>(find("b"))->GetTip(), "hint");
  EXPECT_STREQ(static_cast<MenuGUIButton*>(find("c"))->GetTip(), "check");
  EXPECT_EQ(find("c")->GetGroup(), 2);
  EXPECT_EQ(static_cast<MenuGUIRadioButton*>(find("r1"))->GetButtonGroup(), 3);
  EXPECT_EQ(static_cast<MenuGUIRadioButton*>(find("r0"))->GetButtonGroup(), 0);
  // Text that is not a number reads as 0, which is also what a radio button without the tag has,
  // so "rx" and "r0" end in the same group.
  EXPECT_EQ(static_cast<MenuGUIRadioButton*>(find("rx"))->GetButtonGroup(), 0);
  EXPECT_EQ(find("sb")->GetGroup(), 0);
  EXPECT_EQ(find("sb")->GetMenuElementCount(), 0) << "a scroll bar takes no element";
}

TEST_F(DialogLayoutTest, ParallelSwitchesOnlyWithItsFourSpellingsButAlwaysTakesItsValues) {
  // The text of the tag is the switch and its attributes are the shape. "yes" is none of the
  // accepted spellings, so the band stays on, yet its A of 60 replaces the 50 given before.
  MenuGUI* pDialog = Read(
      "<Dialog><Button Name=\"slanted\"><Size Width=\"100\" Height=\"40\"/>"
      "<Parallel A=\"50\" B=\"40\" C=\"20\">TRUE</Parallel><Parallel A=\"60\" B=\"40\" C=\"20\">yes</Parallel></Button>"
      "<Button Name=\"off\"><Size Width=\"100\" Height=\"40\"/><Parallel A=\"50\" B=\"40\" C=\"20\">true</Parallel>"
      "<Parallel>FALSE</Parallel></Button>"
      "<RadioButton Name=\"radio\"><Size Width=\"100\" Height=\"40\"/>"
      "<Parallel A=\"50\" B=\"40\" C=\"20\">true</Parallel>"
      "</RadioButton></Dialog>");
  ASSERT_NE(pDialog, nullptr);
  // The controls have no Position and the dialog no Area, so both sit at 0,0 and the points are
  // offsets within the control.
  auto inside = [&](const char* name, int x, int y) {
    return pDialog->FindControl(name, MENU_CONTROL_ANY)->ContainsPoint(POINT{x, y}) != 0;
  };
  // On the top edge the band holds dx = A alone.
  EXPECT_TRUE(inside("slanted", 60, 0)) << "A is 60 now: the values were taken, the switch kept";
  EXPECT_FALSE(inside("slanted", 50, 0));
  EXPECT_FALSE(inside("slanted", 5, 0)) << "inside the rectangle, outside the band";
  EXPECT_TRUE(inside("off", 5, 0)) << "switched off again: the rectangle";
  EXPECT_TRUE(inside("radio", 5, 0)) << "radio buttons ignore Parallel";
}

// ---- Composite controls

TEST_F(DialogLayoutTest, CompositePartsAreAttachedByRoleAndPlacedRelativeToTheirComposite) {
  // A part is placed when its tag is read, by adding the composite's position as known at that
  // moment. The edit box therefore has its Position between its two statics, to show both
  // outcomes.
  MenuGUI* pDialog = Read(
      "<Dialog>"
      "<Slider Name=\"slider\"><Position X=\"100\" Y=\"50\"/><Size Width=\"200\" Height=\"10\"/>"
      "<Button Name=\"any\"><Position X=\"0\" Y=\"2\"/><Size Width=\"10\" Height=\"10\"/></Button></Slider>"
      "<EditBox Name=\"edit\"><Static Name=\"Caret\"><Position X=\"5\"/></Static>"
      "<Position X=\"300\" Y=\"40\"/><Static Name=\"Select\"><Position X=\"5\"/></Static>"
      "<Static Name=\"caret\"/></EditBox>"
      "<ListBox Name=\"list\"><Position X=\"10\" Y=\"20\"/><Size Width=\"100\" Height=\"90\"/>"
      "<Static Name=\"ItemData\"><Size Width=\"100\" Height=\"30\"/></Static>"
      "<ScrollBar Name=\"bar\"><Position X=\"100\"/><Size Width=\"10\" Height=\"90\"/>"
      "<Button Name=\"UpArrow\"><Size Width=\"10\" Height=\"10\"/></Button><Button Name=\"Other\"/></ScrollBar>"
      "<Static Name=\"Nothing\"/></ListBox>"
      "</Dialog>");
  ASSERT_NE(pDialog, nullptr);
  ASSERT_EQ(pDialog->GetControlCount(), 3) << "parts are not controls of the dialog";
  auto* pSlider = static_cast<MenuGUISlider*>(pDialog->GetControl(0));
  ASSERT_NE(pSlider->GetThumb(), nullptr);
  EXPECT_EQ(pSlider->GetThumb()->GetParent(), pSlider);
  // 100 + 200 x 50 / 100 - 10 / 2 = 195. The button's own place is not kept: its Y of 2 would give
  // 52, but the thumb has the slider's 50.
  EXPECT_EQ(pSlider->GetThumb()->m_x, 195) << "centred on the value 50 of 0..100";
  EXPECT_EQ(pSlider->GetThumb()->m_y, 50);

  auto* pEdit = static_cast<MenuGUIEditBox*>(pDialog->GetControl(1));
  ASSERT_NE(pEdit->GetCaretControl(), nullptr);
  EXPECT_STREQ(pEdit->GetCaretControl()->GetName(), "Caret") << "a name differing in case takes no role";
  EXPECT_EQ(pEdit->GetCaretControl()->m_x, 5) << "attached before the edit box was placed";
  ASSERT_NE(pEdit->GetSelectionControl(), nullptr);
  // 300 + 5: this static came after the edit box's Position, unlike the caret, which is still at
  // its bare 5.
  EXPECT_EQ(pEdit->GetSelectionControl()->m_x, 305);

  auto* pList = static_cast<MenuGUIListBox*>(pDialog->GetControl(2));
  ASSERT_NE(pList->GetRowControl(), nullptr);
  EXPECT_FALSE(pList->GetRowControl()->GetVisible()) << "the row template stays hidden";
  ASSERT_NE(pList->GetScrollBar(), nullptr);
  EXPECT_EQ(pList->GetScrollBar()->m_x, 110);
  // The list's height of 90 divided by the row template's 30 gives the three rows of a page, so a
  // change in either size moves the scroll bar's page.
  EXPECT_EQ(pList->GetScrollBar()->GetPageSize(), 3);
  // The static called "Nothing" matches no role, so it must not end up as the selection marker by
  // being the next one along.
  EXPECT_EQ(pList->GetSelectionMarker(), nullptr);
}

TEST_F(DialogLayoutTest, TreeRowsRunAcrossAndItsIntervalSpacesTheCells) {
  MenuGUI* pDialog = Read(
      "<Dialog><Tree Name=\"t\"><Position X=\"10\" Y=\"20\"/><TreeSize Row=\"5\" Col=\"3\"/>"
      "<Interval X=\"40\" Y=\"48\"/><Button Name=\"cell\"><Position X=\"2\" Y=\"3\"/></Button>"
      "<Static Name=\"line\"/></Tree>"
      "<Tree Name=\"half\"><TreeSize Row=\"4\"/><Interval/></Tree></Dialog>");
  ASSERT_NE(pDialog, nullptr);
  auto* pTree = static_cast<MenuGUITree*>(pDialog->FindControl("t", MENU_CONTROL_TREE));
  int nColumns = 0, nRows = 0;
  pTree->GetTreeSize(&nColumns, &nRows);
  // Row counts the cells along a row and Col those down a column, so the file's Row="5" comes back
  // as the number of columns.
  EXPECT_EQ(nColumns, 5);
  EXPECT_EQ(nRows, 3);
  ASSERT_NE(pTree->GetCellTemplate(), nullptr);
  EXPECT_NE(pTree->GetLineTemplate(), nullptr);
  auto place = [&](int nRow, int nColumn) {
    // Positions are read straight after SetCell, which is what places the new button. Nothing here
    // frees it, so the cell is left with the tree.
    auto* p = GUINew<MenuGUIButton>(__FILE__, __LINE__, pDialog);
    pTree->SetCell(nRow, nColumn, p);
    return POINT{p->m_x, p->m_y};
  };
  const POINT first = place(0, 0), last = place(2, 4);
  // Four columns of 40 make 160, and two rows of 48 make 96. Taking differences keeps the
  // template's own offset of 2,3 and the tree's place out of the sum.
  EXPECT_EQ(last.x - first.x, 160);
  EXPECT_EQ(last.y - first.y, 96);
  auto* pHalf = static_cast<MenuGUITree*>(pDialog->FindControl("half", MENU_CONTROL_TREE));
  pHalf->GetTreeSize(&nColumns, &nRows);
  EXPECT_EQ(nColumns, 4);
  // The Col left out reads as 0 rather than keeping some default, and the Interval without
  // attributes does no harm.
  EXPECT_EQ(nRows, 0);
}

// ---- Elements

TEST_F(DialogLayoutTest, ElementValuesAndStatesAreReadWithTheirCaseRules) {
  // Attribute names such as "cUsToMiZe" and the textattribute tag are taken in any case, while
  // state names are exact: "over" is not "Over". Each state that should be skipped carries 99, so
  // a wrong match would show in the loop at the end.
  MenuGUIElement* e = ReadElement(
      "<Element Name=\"E\" cUsToMiZe=\"2\"><Image Count=\"3\">pic</Image><Size Width=\"64\" Height=\"32\"/>"
      "<Text>hello</Text><Order>0.5</Order><MultiLine LenCount=\"12\" LenStep=\"4\"/>"
      "<State Name=\"Over\"><pos X=\"7\" Y=\"-3\"/><UV left=\"0.25\" top=\"1\" right=\"0.5\" bottom=\"0\"/>"
      "<textattribute FONT=\"2\" effect=\"5\" Space=\"1\"/></State>"
      "<State Name=\"Hidden\"><pos X=\"99\"/></State><State Name=\"over\"><pos X=\"99\"/></State>"
      "<State><pos X=\"99\"/></State><State Name=\"Lock\"><Pos X=\"99\"/></State></Element>");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetName(), "E");
  EXPECT_EQ(e->m_nColorSet, 2);
  EXPECT_STREQ(e->m_szImage, "pic");
  EXPECT_EQ(e->m_nFrames, 3);
  EXPECT_EQ(e->m_nWidth, 64);
  EXPECT_EQ(e->m_nHeight, 32);
  EXPECT_STREQ(e->m_szText, "hello");
  EXPECT_FLOAT_EQ(e->m_fDepthOffset, 0.5f);
  EXPECT_EQ(e->m_nBoxWidth, 12);
  EXPECT_EQ(e->m_nBoxHeight, 4);
  EXPECT_EQ(e->m_fOffsetX[MENU_STATE_MOUSEOVER], 7.0f);
  EXPECT_EQ(e->m_fOffsetY[MENU_STATE_MOUSEOVER], -3.0f);
  // These fractions are exact in binary, so they can be compared for equality. They are stored as
  // left, top, right, bottom in the order of the file.
  const double uv[4] = {0.25, 1.0, 0.5, 0.0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e->m_StateRect[MENU_STATE_MOUSEOVER][i], uv[i]) << i;
  EXPECT_EQ(e->m_TextStyle[MENU_STATE_MOUSEOVER].nFont, 2);
  EXPECT_EQ(e->m_TextStyle[MENU_STATE_MOUSEOVER].dwFlags, 5u);
  EXPECT_EQ(e->m_TextStyle[MENU_STATE_MOUSEOVER].nSpacing, 1);
  EXPECT_EQ(e->m_TextStyle[MENU_STATE_NORMAL].nFont, 5) << "other states keep their defaults";
  for (int s = 0; s < MENU_STATE_COUNT; ++s)
    if (s != MENU_STATE_MOUSEOVER) EXPECT_EQ(e->m_fOffsetX[s], 0.0f) << "unknown or missing state names, state " << s;
}

TEST_F(DialogLayoutTest, ColoursMergeByteWiseWithoutClampingAndFollowTheCustomChoice) {
  // A value above 255 runs into the next byte: R = 300 is 0x12C, and with A = 0 its upper 1 lands
  // in the alpha byte, giving 0x012CFFFF. Channels left out count as 255.
  struct Case {
    const char* pszControlAttributes;
    const char* pszElementAttributes;
    const char* pszColor;
    D3DCOLOR expected;
  } const cases[] = {
      {"", "", "<Color A=\"128\"/>", 0x80FFFFFF},
      {"", "", "<Color R=\"16\" G=\"32\" B=\"48\"/>", 0xFF102030},
      {"", "", "<Color A=\"0\" R=\"300\"/>", 0x012CFFFF},
      {"", "", "<Color/>", 0xFFFFFFFF},
      {" Customize=\"2\"", "", "<Color R=\"255\" G=\"0\" B=\"0\"/>", 0xFFFFFFFF},
      {"", " Customize=\"1\"", "<Color A=\"64\"/>", 0x405090EC},
      {" Customize=\"1\"", " Customize=\"2\"", "<Color G=\"1\"/>", 0xFF5090EC},
      {" Customize=\"3\"", " Customize=\"3\"", "<Color R=\"1\"/>", 0xFF01FFFF},
      {" Customize=\"1\"", "", "<Color/>", 0xFFFFFFFF},
  };
  // Customize 1 and 2 replace red, green and blue by a game colour and keep the alpha. The
  // control's choice goes before the element's, 3 selects nothing, and a Color without attributes
  // stays white even with a choice made.
  for (const Case& c : cases) {
    MenuGUIElement* e = ReadElement(std::string("<Element") + c.pszElementAttributes + "><State Name=\"Normal\">" +
                                        c.pszColor + "</State></Element>",
                                    c.pszControlAttributes);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_ImageColor.States[MENU_STATE_NORMAL], c.expected)
        << std::hex << c.pszControlAttributes << c.pszElementAttributes << c.pszColor;
  }
}

TEST_F(DialogLayoutTest, TextColoursTakeRedInAnyCaseAndGreenAndBlueExactly) {
  // The lower-case "g" and "b" are there to be missed: their channels stay FF, while "r" is taken.
  // The tags themselves, FGColor and bgcolor, match in either case.
  MenuGUIElement* e = ReadElement(
      "<Element><State Name=\"Press\"><TextAttribute><FGColor r=\"1\" g=\"2\" B=\"3\"/>"
      "<bgcolor R=\"4\" G=\"5\" b=\"6\"/></TextAttribute></State></Element>");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_TextColor.States[MENU_STATE_PRESSED], 0xFF01FF03u);
  EXPECT_EQ(e->m_ShadowColor.States[MENU_STATE_PRESSED], 0xFF0405FFu);
}

TEST_F(DialogLayoutTest, AnimationsTakeTheirStateModeAndGridWithoutAZeroCellCount) {
  // The grid gives the size of a cell as a fraction of the image, and the count is one divided by
  // it, cut to a whole number: 0.25 gives 4 and 0.3 gives 3.
  struct Case {
    const char* pszAnimation;
    int nMode, nFrames, nDelay, nColumns, nRows;
  } const cases[] = {
      {"<Animation Type=\"loop\" Count=\"4\" Delay=\"5\"><GridSize Width=\"0.25\" Height=\"1\"/></Animation>", 2, 4, 5,
       4, 1},
      {"<ANIMATION type=\"Once\" COUNT=\"3\"><gridsize width=\"0.3\" HEIGHT=\"0.5\"/></ANIMATION>", 1, 3, 0, 3, 2},
      {"<Animation/>", 2, 1, 0, 1, 1},
      {"<Animation><GridSize Width=\"0\" Height=\"2\"/></Animation>", 2, 1, 0, 1, 1},
      {"<Animation><GridSize Width=\"-0.5\" Height=\"1e-30\"/></Animation>", 2, 1, 0, 1, 2147483647},
  };
  // A count below 1 becomes 1, as for a width of 0 or -0.5 or a height of 2, so the counts can be
  // used as divisors. The tiny height would give 1e30 and is held at the largest int.
  for (const Case& c : cases) {
    MenuGUIElement* e =
        ReadElement(std::string("<Element><State Name=\"Over\">") + c.pszAnimation + "</State></Element>");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_bAnimated, 1) << c.pszAnimation;
    EXPECT_EQ(e->m_nAnimState, MENU_STATE_MOUSEOVER) << c.pszAnimation;
    EXPECT_EQ(e->m_nAnimMode, c.nMode) << c.pszAnimation;
    EXPECT_EQ(e->m_nAnimFrames, c.nFrames) << c.pszAnimation;
    EXPECT_EQ(e->m_nFrameDelay, c.nDelay) << c.pszAnimation;
    EXPECT_EQ(e->m_nColumns, c.nColumns) << c.pszAnimation;
    EXPECT_EQ(e->m_nRows, c.nRows) << c.pszAnimation;
  }
}

// ---- Texts

TEST_F(DialogLayoutTest, Big5TextsReadBackByteForByteAndLongOnesAreCutAtAWholeCharacter) {
  // 許 and 功 end in the byte 0x5C; 中文 is plain.
  const std::string text = "許功蓋\\中文 <&>";
  // The second byte 0x5C is also the backslash, so code that treats the text byte by byte would
  // take half a character for an escape or a path separator. A real backslash stands next to them
  // for comparison.
  MenuGUI* pDialog = Read("<Dialog Name=\"對話\"><Button Name=\"按鈕許\"><Tip>" + std::string("提示功") +
                          "</Tip><Element Name=\"元素\"><Text>許功蓋\\中文 &lt;&amp;&gt;</Text>"
                          "<Image>圖功</Image>"
                          "</Element></Button></Dialog>");
  ASSERT_NE(pDialog, nullptr);
  EXPECT_EQ(std::string(pDialog->GetName()), Big5("對話"));
  MenuGUIControl* p = pDialog->GetControl(0);
  EXPECT_EQ(std::string(p->GetName()), Big5("按鈕許"));
  EXPECT_EQ(std::string(static_cast<MenuGUIButton*>(p)->GetTip()), Big5("提示功"));
  EXPECT_EQ(std::string(p->GetMenuElement(0)->GetName()), Big5("元素"));
  EXPECT_EQ(std::string(p->GetMenuElement(0)->m_szText), Big5(text));
  EXPECT_EQ(std::string(p->GetMenuElement(0)->m_szImage), Big5("圖功"));

  // Characters Big5 lacks (a character reference, a lone surrogate from UTF-16) do not stop the
  // reading.
  MenuGUIControl* pOdd = ReadControl("<Static Name=\"a&#x1F600;b&#xE9;c\"/>");
  ASSERT_NE(pOdd, nullptr);
  const std::string odd = pOdd->GetName();
  // Just the two ends are checked: what stands in for the characters between them is left open, as
  // long as the text after them still arrives.
  EXPECT_EQ(odd.front(), 'a');
  EXPECT_EQ(odd.back(), 'c');

  std::string chars;
  // Each character is three bytes in UTF-8 and two in Big5, so the name is 390 bytes in the file's
  // source text and 260 once converted.
  for (int i = 0; i < 130; ++i) chars += "許";
  struct Case {
    std::string name;
    size_t nExpected;
  } const cases[] = {{chars, 258}, {"a" + chars, 259}, {chars.substr(0, 3 * 129) + "ab", 259}};
  // At most 259 bytes fit. With 130 double-byte characters the 259th would be half of one, so 258
  // remain; a leading "a" shifts the pairs so that all 259 are used; 129 characters and "ab" lose
  // only the "b".
  for (const Case& c : cases) {
    MenuGUIControl* pLong = ReadControl("<Static Name=\"" + c.name + "\"/>");
    ASSERT_NE(pLong, nullptr);
    const std::string big5 = Big5(c.name);
    EXPECT_EQ(std::string(pLong->GetName()), big5.substr(0, c.nExpected)) << c.nExpected;
  }
}

// ---- Motions and views

TEST_F(DialogLayoutTest, MotionKindsAddUpAndStartAndEndAreTaken) {
  // Each Type adds its bit to the motion, across several tags of the same name too: the second
  // FadeOut adds Down without clearing Fade or the End of 500.
  MenuGUIControl* p = ReadControl(
      "<Button><FadeIn Name=\"in\"><Type>Left</Type><Type>Up</Type><Type>left</Type><Start>200</Start>"
      "<End>700</End></FadeIn><FadeOut><Type>Fade</Type><End>500</End></FadeOut><FadeOut><Type>Down</Type>"
      "</FadeOut></Button>");
  ASSERT_NE(p, nullptr);
  MenuGUIMotion in{}, out{};
  p->GetMotionParams(0, &in);
  p->GetMotionParams(1, &out);
  // Left and Up together make 10, and the lower-case "left" adds nothing to it.
  EXPECT_EQ(in.dwFlags, 10u);
  EXPECT_EQ(in.nStartOffset, 200);
  EXPECT_EQ(in.nEndOffset, 700);
  EXPECT_EQ(in.fStartAlpha, 1.0f) << "alphas are not touched";
  EXPECT_EQ(out.dwFlags, static_cast<uint32_t>(MENU_FADE_ALPHA | MENU_FADE_DOWN));
  EXPECT_EQ(out.nEndOffset, 500);
  EXPECT_EQ(out.fEndAlpha, 0.0f);
}

TEST_F(DialogLayoutTest, ViewPortFillsTheViewRecordWithSlotsOneToNine) {
  // The number inside CharPos is a slot counted from 1, so 1 fills Dolls[0] and 9 fills Dolls[8].
  // Slots 0 and 10 are outside and must be dropped, not written beside the array.
  MenuGUIControl* p = ReadControl(
      "<Static><ViewPort Name=\"v\"><Camera X=\"1\" Y=\"-300\" Z=\"2.5\"><Face Y=\"30\"/><Up Z=\"1\"/></Camera>"
      "<SKIP>0.75</SKIP><Color R=\"0.5\" A=\"1\"/><camera X=\"9\"/>"
      "<CharPos X=\"1\">0</CharPos><charpos X=\"11\" Y=\"12\" Z=\"13\">1</charpos><CHARPOS X=\"19\">9</CHARPOS>"
      "<CharPos X=\"99\">10</CharPos></ViewPort></Static>");
  ASSERT_NE(p, nullptr);
  const MenuGUIView& v = p->GetView();
  EXPECT_EQ(v.dwSceneID, 0u) << "no menu scene: no view scene";
  // The later lower-case "camera" with X = 9 leaves this at 1. The Face of 30 does not move the
  // camera either: without a scene the record keeps the file's numbers.
  EXPECT_EQ(v.fCamera[0], 1.0f);
  EXPECT_EQ(v.fCamera[1], -300.0f);
  EXPECT_EQ(v.fCamera[2], 2.5f);
  EXPECT_EQ(v.fFace[1], 30.0f);
  EXPECT_EQ(v.fUp[2], 1.0f);
  EXPECT_EQ(v.fSkip, 0.75f);
  EXPECT_EQ(v.fColor[0], 0.5f);
  EXPECT_EQ(v.fColor[3], 1.0f);
  // One entry for each slot, so the 1 and the 99 of the two refused slots would show up wherever
  // they had been written.
  const float expected[kMenuDollSlots] = {11, 0, 0, 0, 0, 0, 0, 0, 19};
  for (int i = 0; i < kMenuDollSlots; ++i) EXPECT_EQ(v.Dolls[i].fPosition[0], expected[i]) << i;
  EXPECT_EQ(v.Dolls[0].fPosition[2], 13.0f);
}

// ---- Numbers

TEST(LayoutNumbers, IntegersAndFractionsReadTheirDecimalPrefix) {
  // "1e2" shows the difference between the two: the integer stops at the "e" and gives 1, the
  // fraction reads the exponent and gives 100. Hexadecimal and "inf" are not understood, and
  // integers out of range stop at the limits of int.
  struct Case {
    const char* pszText;
    int n;
    float f;
  } const cases[] = {
      {"42", 42, 42.0f},       {"  -7px", -7, -7.0f},   {"+3.5", 3, 3.5f},        {"abc", 0, 0.0f},
      {"", 0, 0.0f},           {".5", 0, 0.5f},         {"1e2", 1, 100.0f},       {"inf", 0, 0.0f},
      {"0x10", 0, 0.0f},       {"99999999999", 2147483647, 99999999999.0f},
      {"-99999999999", -2147483647 - 1, -99999999999.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XMLTextToInt(c.pszText), c.n) << c.pszText;
    EXPECT_FLOAT_EQ(XMLTextToFloat(c.pszText), c.f) << c.pszText;
  }
}

}  // namespace
}  // namespace wq7::test
