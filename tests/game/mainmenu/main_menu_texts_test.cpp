// What the main menu's pages say, in the real game on the sample field: the help texts of the
// sample set's skills and items say what each does (no developer note, no numbered placeholder),
// every text the pages name by number is a word of the game's own language, the item bonuses
// bear the status pages' names of the same figures, the equipment page's role and doll buttons
// carry captions, the refining list heads its columns and its gain panel says what was gained,
// and the save list's and hot-key page's labels stand inside their frames.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/text/text_msg.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

// "message" in Big5: the sample's numbered placeholders are this word and a number.
constexpr char kPlaceholderWord[] = "\xB0\x54\xAE\xA7";

bool HoldsBig5(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x81) return true;
  return false;
}

// Letters outside Big5 characters, once the format fields and the game's abbreviations are
// taken out: a text in English.
bool HoldsEnglish(std::string text) {
  for (const char* pszKept : {"EXP", "HP", "MP", "Lv", "%d", "%s", "%c"})
    for (std::size_t at; (at = text.find(pszKept)) != std::string::npos;) text.erase(at, std::strlen(pszKept));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81) {
      ++i;  // the trail byte of a Big5 character may be a letter's code
      continue;
    }
    if (std::isalpha(c)) return true;
  }
  return false;
}

bool IsDeveloperNote(const std::string& text) {
  return text.find(" - kind ") != std::string::npos || text.find("kind") != std::string::npos ||
         text.find(kPlaceholderWord) != std::string::npos;
}

class MainMenuTextsTest : public MainMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }

  static std::string Message(int n) {
    const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
    return p ? p : "";
  }
  // The colour of a screen pixel, without its alpha.
  static DWORD At(const std::vector<DWORD>& screen, int x, int y) { return screen[y * 1024 + x] & 0xFFFFFF; }
};

// Every ability, martial art and item with a help text says what it does in Big5, never its
// name with its kind number or a numbered placeholder; the menus and the battle show these.
TEST_F(MainMenuTextsTest, EveryHelpTextOfTheSampleSkillsAndItemsSaysWhatItDoes) {
  StartOnField();
  const MartialArtTableClass& skills = *g_pMartialArtTableClass;
  struct Help {
    std::string what, name, text;
  };
  std::vector<Help> helps;
  for (int id = 1; id <= skills.GetAbilityCount(); ++id)
    helps.push_back({"ability " + std::to_string(id), skills.GetAbilityName(id) ? skills.GetAbilityName(id) : "",
                     skills.GetAbilityHelp(id) ? skills.GetAbilityHelp(id) : ""});
  for (int id = 1; id <= skills.GetMartialArtCount(); ++id)
    helps.push_back({"art " + std::to_string(id), skills.GetMartialArtName(id) ? skills.GetMartialArtName(id) : "",
                     skills.GetMartialArtHelp(id) ? skills.GetMartialArtHelp(id) : ""});
  ASSERT_EQ(helps.size(), 52u);
  ItemClass& items = *g_pItemClass;
  ASSERT_GT(items.GetItemHelpCount(), 0);
  for (int id = 1; id <= items.GetItemHelpCount(); ++id)
    if (const char* p = items.GetItemHelp(id))
      helps.push_back({"item " + std::to_string(id), items.GetItemName(id), p});
  for (const Help& h : helps) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(IsDeveloperNote(h.text)) << h.text;
    EXPECT_TRUE(HoldsBig5(h.text));
    EXPECT_FALSE(HoldsEnglish(h.text));
    EXPECT_NE(h.text, h.name) << "a help text is more than the name";
    EXPECT_EQ(h.text.rfind(h.name + " ", 0), std::string::npos) << "no name-and-note form";
  }
}

// Every item of the sample set that has a name is named in Big5: the lists, help panels and the
// collection book show the names as they stand.
TEST_F(MainMenuTextsTest, EveryItemOfTheSampleSetIsNamedInTheGamesLanguage) {
  StartOnField();
  ItemClass& items = *g_pItemClass;
  int nNamed = 0;
  for (int id = 1; id <= items.GetItemCount(); ++id) {
    const std::string name = items.GetItemName(id);
    if (name.empty()) continue;
    ++nNamed;
    EXPECT_TRUE(HoldsBig5(name)) << id;
    EXPECT_FALSE(HoldsEnglish(name)) << id << " " << name;
  }
  EXPECT_GE(nNamed, 100);
}

// The texts that the pages of the main menu name by number (the formation page, the study
// page's help panel, the carrying pages, the item bag and its gain panel, the item bonuses, the
// save list) are the game's own words: none is a numbered placeholder or English. The area
// names 385 + area are the battle's texts and not in this table.
TEST_F(MainMenuTextsTest, TheTextsThePagesNameAreTheGamesOwnWords) {
  StartOnField();
  std::vector<int> numbers = {283, 608, 661, 745, 746, 796, 797,                 // formation page
                              96,  456, 133, 221, 222, 543, 627, 628, 629, 758,  // study page's help
                              759, 760, 761, 765, 776, 777, 809,
                              757, 262, 620, 630, 631, 673,                      // carrying pages
                              60,  148, 674, 748, 772, 773, 774,                 // item bag
                              226, 227, 228, 667, 791, 792, 793,                 // save list
                              547, 555, 562, 563, 564, 565, 566, 567, 568};
  for (int n = 778; n <= 805; ++n)
    if (n <= 786 || n >= 798) numbers.push_back(n);  // the effect lines; 806 is the debug console's
  numbers.push_back(807);
  numbers.push_back(808);
  for (int n = 609; n <= 615; ++n) numbers.push_back(n);
  for (int n : numbers) {
    SCOPED_TRACE(n);
    const std::string text = Message(n);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, kPlaceholderWord + std::to_string(n)) << "a numbered placeholder";
    EXPECT_FALSE(HoldsEnglish(text)) << text;
  }
  // The need levels of the study page keep the value given and only take the record's colour:
  // met (221) and not met (222) draw apart.
  char line[MSG_FORMAT_BUFFER] = {};
  for (int record : {221, 222}) {
    g_pMainText->FormatItemMsg(line, record, "Lv3");
    EXPECT_STREQ(line, "Lv3") << record;
  }
  const TextMsgRecord* pMet = g_pMainText->GetRecord(221);
  const TextMsgRecord* pUnmet = g_pMainText->GetRecord(222);
  ASSERT_TRUE(pMet && pUnmet);
  EXPECT_NE(std::memcmp(pMet, pUnmet, sizeof *pMet), 0);
}

// One figure, one name: an item's bonus line (equipment page, item use, shop) names the figure
// as the status and equipment pages' attribute lists do.
TEST_F(MainMenuTextsTest, ItemBonusesBearTheNamesOfTheStatusPagesFigures) {
  StartOnField();
  const struct {
    int nBonus, nFigure;
  } kCases[] = {{609, 562}, {610, 563}, {611, 564}, {612, 565}, {613, 566}, {614, 567}, {615, 568}};
  for (const auto& c : kCases) EXPECT_EQ(Message(c.nBonus), Message(c.nFigure)) << c.nBonus;
}

// The equipment page opened by click: the role arrows and the doll's turn and stop buttons show
// what they do.
TEST_F(MainMenuTextsTest, TheEquipmentPagesRoleAndDollButtonsCarryCaptions) {
  StartOnField();
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("ItemEquip"));
  MenuGUI* pPage = Dialog("Equipment");
  ASSERT_TRUE(pPage->IsVisible());
  for (const char* pszButton : {"LeftArrow", "Start", "Stop", "RightArrow"}) {
    SCOPED_TRACE(pszButton);
    MenuGUIControl* pButton = Button(pPage, pszButton);
    ASSERT_NE(pButton, nullptr);
    MenuGUIElement* pCaption = pButton->GetElement("Caption");
    ASSERT_NE(pCaption, nullptr);
    EXPECT_TRUE(HoldsBig5(pCaption->m_szText));
  }
  EXPECT_TRUE(Button(pPage, "Start")->GetVisible());
}

// The refining page opened by click: its list's columns are headed over the list, and its soul
// stone tab bears the word the soul stones' own names end with.
TEST_F(MainMenuTextsTest, TheRefiningListHeadsItsColumnsAndNamesSoulStonesAsTheStonesDo) {
  StartOnField();
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("MagicBag"));
  MenuGUI* pPage = Dialog("MagicBag");
  ASSERT_TRUE(pPage->IsVisible());
  MenuGUIControl* pList = pPage->FindControl("ItemList", MENU_CONTROL_LISTBOX);
  MenuGUIControl* pHeader = pPage->FindControl("ListHeader", MENU_CONTROL_STATIC);
  ASSERT_TRUE(pList && pHeader);
  EXPECT_TRUE(pHeader->GetVisible());
  EXPECT_LE(pHeader->m_y + pHeader->m_height, pList->m_y) << "over the list";
  for (const char* pszColumn : {"ItemTitle", "ItemUser", "ItemCount", "Destroy", "Combine"}) {
    MenuGUIElement* pHead = pHeader->GetElement((std::string(pszColumn) + "Head").c_str());
    ASSERT_NE(pHead, nullptr) << pszColumn;
    EXPECT_TRUE(HoldsBig5(pHead->m_szText)) << pszColumn;
  }
  MenuGUIElement* pSoul = Button(pPage, "Type_Soul")->GetElement("Caption");
  ASSERT_NE(pSoul, nullptr);
  const std::string stone = g_pItemClass->GetItemName(36), word = pSoul->m_szText;
  ASSERT_EQ(g_pItemClass->GetItemType(36), 11);
  ASSERT_GT(stone.size(), word.size());
  EXPECT_EQ(stone.substr(stone.size() - word.size()), word);
}

// A destroy by click: the gain panel heads with its title (text 60) and says under it what was
// gained, the spirit by its own name, and how much.
TEST_F(MainMenuTextsTest, TheGainPanelOfADestroyNamesTheSpiritAndHowMuch) {
  StartOnField();
  OpenFromField();
  Click(Root(), Tab("Item"));
  Click(Root(), Tab("MagicBag"));
  MenuGUI* pPage = Dialog("MagicBag");
  Click(pPage, Button(pPage, "Type_Item"));
  Click(pPage, Button(pPage, "Destroy1"));
  MenuGUI* pCount = m_pMenu->GetInputDialog();
  ASSERT_TRUE(pCount->IsVisible());
  Click(pCount, Button(pCount, "AnsButton1"));
  MenuGUI* pGain = m_pMenu->GetMessageDialog();
  ASSERT_TRUE(pGain->IsVisible());
  MenuGUIControl* pMessage = pGain->FindControl("Message", MENU_CONTROL_STATIC);
  ASSERT_NE(pMessage, nullptr);
  MenuGUIElement* pTitle = pMessage->GetElement("Gain");
  MenuGUIElement* pItem = pMessage->GetElement("Item");
  MenuGUIElement* pCountText = pMessage->GetElement("ItemCount");
  ASSERT_TRUE(pTitle && pItem && pCountText);
  EXPECT_EQ(std::string(pTitle->m_szText), Message(60));
  EXPECT_LT(pTitle->m_fOffsetY[0], pItem->m_fOffsetY[0]) << "the title heads the panel";
  EXPECT_NE(std::string(pItem->m_szText).find(Message(748)), std::string::npos) << "the spirit by its name";
  EXPECT_EQ(pCountText->m_szText[0], 'X');
  Click(pGain, pMessage);
}

// A label's left edge stands inside its row's frame: just left of it the row's inner colour
// shows, not the light frame. The autosave list's titles and the hot-key slots' titles.
TEST_F(MainMenuTextsTest, RowTitlesStandInsideTheirFrames) {
  StartOnField();
  OpenFromField();
  struct Case {
    const char *pszTab, *pszButton, *pszDialog, *pszRow, *pszPanel, *pszLabel;
  };
  const Case kCases[] = {
      {"System", "SystemAuto", "SaveLoad", "File1", "Data1_NO", "FileTitle"},
      {"Martial", "MartialHotkey", "MartialHotKey", "HotKey1", "HotKey1", "HotKeyTitle"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszLabel);
    Click(Root(), Tab(c.pszTab));
    Click(Root(), Tab(c.pszButton));
    MenuGUI* pPage = Dialog(c.pszDialog);
    ASSERT_TRUE(pPage->IsVisible());
    MenuGUIControl* pRow = Button(pPage, c.pszRow);
    MenuGUIControl* pPanel = pPage->FindControl(c.pszPanel, MENU_CONTROL_ANY);
    ASSERT_TRUE(pRow && pPanel);
    MenuGUIElement* pLabel = pPanel->GetElement(c.pszLabel);
    ASSERT_NE(pLabel, nullptr);
    ASSERT_TRUE(pLabel->m_szText[0]) << "the label shows a text";
    POINT at;
    pPage->GetLocation(at);
    // Off the mouse, so that the row draws its plain state.
    ScriptMouseMove(2, 760);
    Frame();
    const std::vector<DWORD> screen = ReadScreen((std::string("row_title_") + c.pszRow + ".png").c_str());
    const int nLabelX = at.x + pPanel->m_x + static_cast<int>(pLabel->m_fOffsetX[0]);
    const int nLabelY = at.y + pPanel->m_y + static_cast<int>(pLabel->m_fOffsetY[0]) + 8;
    const DWORD inner = At(screen, at.x + pRow->m_x + pRow->m_width / 2, at.y + pRow->m_y + pRow->m_height - 8);
    const DWORD frame = At(screen, at.x + pRow->m_x + 2, at.y + pRow->m_y + pRow->m_height / 2);
    ASSERT_NE(inner, frame);
    EXPECT_EQ(At(screen, nLabelX - 2, nLabelY), inner) << "left of the label: the row's inside";
    Press(VK_ESCAPE);
  }
}

}  // namespace
}  // namespace wq7::test
