// The collection book on the running game (headless, sample data set): both sample layouts hold
// what the book binds; the completion percentage; the story list; reopening on the last page;
// the grids' geometry, filling and replay dialog sets; the enemy list; and the whole book opened
// from the title, drawn against its reference and closed back to the title.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/sampledata/sample_layouts.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_area_tables.h"
#include "game/collection/collection_class.h"
#include "game/collection/collection_man_list.h"
#include "game/collection/menu_collection.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/field/people_class.h"
#include "game/core/shell_globals.h"
#include "game/gui/input/game_message.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_scroll_bar.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/layout_label_checks.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using namespace std::string_literals;

constexpr char kBookUnknown[] = "\xA1\x48\xA1\x48";  // main text 462 of the sample set

// One game for the suite: each test marks the entries it needs, opens the book on its page and
// leaves the book closed at its end.
class MenuCollectionTest : public GameFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteGame(kCommandLine); }
  static void TearDownTestSuite() { EndSuiteGame(); }
  void SetUp() override {
    if (InSuiteGame()) {
      ASSERT_TRUE(SuiteGameRunning());
    } else {
      ASSERT_EQ(StartGame(kCommandLine), 1);
    }
    m_pBook = g_pMenuCollection;
    ASSERT_NE(m_pBook, nullptr);
    ASSERT_NE(g_pCollectionClass, nullptr);
    // Every entry uncollected: the tests mark what they need.
    for (int p = 0; p < kCollectionPageCount; ++p)
      for (int i = 0; i < g_pCollectionClass->GetEntryCount(p, -1); ++i) Collected(p, i) = 0;
  }
  void TearDown() override {
    if (!InSuiteGame()) {
      EndGame();
      return;
    }
    if (g_pMenuCollection == m_pBook && g_GameState.GameMode == GAME_MODE_COLLECTION) m_pBook->CloseCollectionMenu();
  }

  static constexpr char kCommandLine[] = "MAP=0 /w /sWidth=1024 /sHeight=768";

  // The collected field of entry i of page p, in the loaded table.
  static std::int32_t& Collected(int p, int i) {
    const CollectionClass& c = *g_pCollectionClass;
    switch (p) {
      case 0:
        return const_cast<CollectionMediaEntry*>(c.GetBinkData(i))->nCollected;
      case 1:
        return const_cast<CollectionMediaEntry*>(c.GetPictureData(i))->nCollected;
      case 2:
        return const_cast<CollectionEntry*>(c.GetWeaponData(i))->nCollected;
      case 3:
        return const_cast<CollectionEntry*>(c.GetSoulStoneData(i))->nCollected;
      case 4:
        return const_cast<CollectionEntry*>(c.GetEnemyData(i))->nCollected;
      default:
        return const_cast<CollectionStoryEntry*>(c.GetStoryData(i))->nCollected;
    }
  }
  static CollectionMediaEntry& Video(int i) { return *const_cast<CollectionMediaEntry*>(g_pCollectionClass->GetBinkData(i)); }
  MenuGUI* Root() const { return m_pBook->GetRootDialog(); }
  MenuGUI* Page(int p) const { return m_pBook->GetPageDialog(p); }
  static std::string Text(MenuGUI* pDialog, const char* pszControl, UINT nType, const char* pszElement) {
    const MenuGUIElement* e = pDialog ? pDialog->GetElement(pszControl, nType, pszElement) : nullptr;
    return e ? e->m_szText : "<missing>";
  }
  MenuGUIListBox* List(int p) const {
    return static_cast<MenuGUIListBox*>(Page(p)->FindControl("List", MENU_CONTROL_LISTBOX));
  }
  std::vector<std::string> Names(int p) const {
    std::vector<std::string> out;
    for (int i = 0; i < List(p)->GetSize(); ++i) out.push_back(List(p)->GetItem(i)->pControl->GetElement("Name")->m_szText);
    return out;
  }
  void Open(int nPage) {
    m_pBook->m_nCurrentPage = nPage;
    g_GameState.GameMode = 0;
    m_pBook->OpenCollectionMenu();
  }
  static void Key(WPARAM vk) {
    DispatchGameMessage(g_hMainWnd, WM_KEYDOWN, vk, 0);
    DispatchGameMessage(g_hMainWnd, WM_KEYUP, vk, 0);
  }
  // The mouse moves onto a point of the window's client area; a frame takes the move in.
  static void PointAt(POINT at) {
    ClientToScreen(g_hMainWnd, &at);
    ScriptMouseMove(at.x, at.y);
    Frame();
  }
  // The mouse moves there and clicks, a frame for each message.
  static void ClickAt(POINT at) {
    PointAt(at);
    ScriptMouseButton(0, true);
    Frame();
    ScriptMouseButton(0, false);
    Frame();
  }
  // The middle of a control of a dialog, in the client area.
  static POINT Middle(MenuGUI* pDialog, const char* pszControl, UINT nType) {
    const MenuGUIControl* c = pDialog->FindControl(pszControl, nType);
    POINT origin{};
    pDialog->GetLocation(origin);
    return {origin.x + c->m_x + c->m_width / 2, origin.y + c->m_y + c->m_height / 2};
  }
  // The middle of row k of a page's list (the first page of rows).
  POINT Row(int p, int k) const {
    const MenuGUIListBox* pList = List(p);
    const MenuGUIControl* pRow = const_cast<MenuGUIListBox*>(pList)->GetRowControl();
    POINT origin{};
    Page(p)->GetLocation(origin);
    return {origin.x + pList->m_x + pRow->m_x + pRow->m_width / 2,
            origin.y + pList->m_y + pRow->m_y + k * pRow->m_height + pRow->m_height / 2};
  }

  MenuCollection* m_pBook = nullptr;
};

// What a player reads: the entries' captions of the sample table and the captions of both
// sample layouts are Big5; the labels of the data panels lie inside their frames; a hovered grid
// cell's pictures, grown to 110 % from their corner, stay inside their button above its caption.
TEST_F(MenuCollectionTest, TheSampleBookReadsInBig5AndKeepsLabelsAndHoveredPicturesInPlace) {
  // Whether a caption field (NUL-terminated within its size, or full) holds a Latin letter; the
  // places of Big5 trail bytes are passed over.
  auto english = [](const char* pszField, size_t nSize) {
    for (size_t i = 0; i < nSize && pszField[i]; ++i) {
      const unsigned char b = static_cast<unsigned char>(pszField[i]);
      if (b >= 0x81) ++i;
      else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
    }
    return false;
  };
  const CollectionClass& c = *g_pCollectionClass;
  for (int i = 0; i < c.GetBinkCount(-1); ++i) EXPECT_FALSE(english(c.GetBinkData(i)->szTitle, 24)) << "video " << i;
  for (int i = 0; i < c.GetPictureCount(-1); ++i)
    EXPECT_FALSE(english(c.GetPictureData(i)->szTitle, 24)) << "picture " << i;
  for (int i = 0; i < c.GetStoryCount(-1); ++i)
    EXPECT_FALSE(english(c.GetStoryData(i)->szTitle, 64)) << "chapter " << i;
  for (const DialogLayoutFile file : {DialogLayoutFile{"CollectionMenu.XML", "CollectionMenu.XML"},
                                      DialogLayoutFile{"CollectionMenu1280.XML", "CollectionMenu1280.XML"}}) {
    SCOPED_TRACE(file.pszFile);
    MenuGUI* pFirst = ReadDialogLayout(g_pMenuKestrel3D, file, __FILE__, __LINE__);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(LabelsOnFrames(pFirst), std::vector<std::string>{});
    EXPECT_EQ(EnglishLabels(pFirst), std::vector<std::string>{});
    for (MenuGUI* d = pFirst; d; d = d->GetNextDialog())
      for (int c = 0; c < d->GetControlCount(); ++c) {
        MenuGUIControl* pCell = d->GetControl(c);
        const MenuGUIElement* pTitle = pCell->GetElement("Title");
        for (const char* pszPicture : {"Preview", "UnKnown"}) {
          const MenuGUIElement* e = pCell->GetElement(pszPicture);
          if (!e || !pTitle) continue;
          EXPECT_LE(e->m_fOffsetX[0] + 1.1f * static_cast<float>(e->m_nWidth), static_cast<float>(pCell->m_width))
              << pCell->GetName() << " " << pszPicture;
          EXPECT_LE(e->m_fOffsetY[0] + 1.1f * static_cast<float>(e->m_nHeight), pTitle->m_fOffsetY[0])
              << pCell->GetName() << " " << pszPicture;
        }
      }
    for (MenuGUI* p = pFirst; p;) {
      MenuGUI* pNext = p->GetNextDialog();
      delete p;
      p = pNext;
    }
  }
}

// A collected weapon shows its name whenever the pointer comes onto its row, also the row it
// was over before its page was shown again (which empties the panel).
TEST_F(MenuCollectionTest, ACollectedWeaponShowsItselfEachTimeThePointerComesOntoIt) {
  Collected(2, 0) = 1;
  Open(COLLECTION_PAGE_WEAPON);
  Frame();
  ASSERT_NE(m_pBook->m_nRowIds[0], 0);
  const std::string name = g_pItemClass->GetItemName(m_pBook->m_nRowIds[0]);
  auto shown = [&] { return Text(Page(COLLECTION_PAGE_WEAPON), "ItemData", MENU_CONTROL_STATIC, "ItemName"); };
  EXPECT_EQ(shown(), kBookUnknown);
  PointAt(Row(COLLECTION_PAGE_WEAPON, 0));
  EXPECT_EQ(shown(), name);
  ClickAt(Middle(Root(), "Type_Enemy", MENU_CONTROL_BUTTON));
  ClickAt(Middle(Root(), "Type_Doll", MENU_CONTROL_BUTTON));
  ASSERT_EQ(m_pBook->m_nCurrentPage, COLLECTION_PAGE_WEAPON);
  EXPECT_EQ(shown(), kBookUnknown);
  PointAt(Row(COLLECTION_PAGE_WEAPON, 0));
  EXPECT_EQ(shown(), name);
}

// On the enemy page a click on a collected enemy shows him; a click on the other filter button
// empties the panel and its doll with the list, and a click brings him back.
TEST_F(MenuCollectionTest, AClickShowsAnEnemyAndTheOtherFilterEmptiesThePanel) {
  Collected(4, 0) = 1;
  Open(COLLECTION_PAGE_ENEMY);
  Frame();
  MenuGUI* pPage = Page(COLLECTION_PAGE_ENEMY);
  MenuGUIControl* pPanel = pPage->FindControl("3DPannel", MENU_CONTROL_STATIC);
  ASSERT_NE(pPanel, nullptr);
  const EnemyFightRecordStruct* pEnemy = g_pFightAreaDataClass->GetEnemyFightRecord(m_pBook->m_nRowIds[0]);
  ASSERT_NE(pEnemy, nullptr);
  const std::string name(pEnemy->szName, strnlen(pEnemy->szName, sizeof pEnemy->szName));
  auto shown = [&] { return Text(pPage, "EnemyData", MENU_CONTROL_STATIC, "Name"); };
  ClickAt(Row(COLLECTION_PAGE_ENEMY, 0));
  EXPECT_EQ(shown(), name);
  EXPECT_NE(pPanel->GetView().Dolls[0].dwCharacterID, 0u);
  ClickAt(Middle(pPage, "Type_Boss", MENU_CONTROL_BUTTON));
  EXPECT_EQ(m_pBook->m_nCurrentFilter, 2);
  EXPECT_EQ(shown(), kBookUnknown);
  EXPECT_FALSE(pPage->GetElement("EnemyData", MENU_CONTROL_STATIC, "Eff01_Value")->GetVisible());
  EXPECT_EQ(pPanel->GetView().Dolls[0].dwCharacterID, 0u);
  ClickAt(Middle(pPage, "Type_Normal", MENU_CONTROL_BUTTON));
  EXPECT_EQ(shown(), kBookUnknown);
  ClickAt(Row(COLLECTION_PAGE_ENEMY, 0));
  EXPECT_EQ(shown(), name);
}

// A click on a story chapter chooses it: its row stays marked when the pointer leaves, until
// another chapter is chosen.
TEST_F(MenuCollectionTest, AClickedStoryChapterStaysMarked) {
  Collected(5, 0) = Collected(5, 1) = 1;
  Open(COLLECTION_PAGE_STORY);
  Frame();
  MenuGUIListBox* pList = List(COLLECTION_PAGE_STORY);
  auto marked = [&] {
    std::vector<int> rows;
    for (int i = 0; i < pList->GetSize(); ++i)
      if (pList->GetItem(i)->pControl->GetLock()) rows.push_back(i);
    return rows;
  };
  EXPECT_EQ(marked(), std::vector<int>{});
  ClickAt(Row(COLLECTION_PAGE_STORY, 1));
  PointAt(Middle(Root(), "CompletePercent", MENU_CONTROL_STATIC));
  EXPECT_EQ(marked(), std::vector<int>{1});
  ClickAt(Row(COLLECTION_PAGE_STORY, 0));
  EXPECT_EQ(marked(), std::vector<int>{0});
  // Enter chooses the chapter under the list's cursor.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(marked(), std::vector<int>{2});
}

// Every control, element and dialog the book names is in both sample layouts.
TEST(CollectionMenuLayout, BothSampleLayoutsHoldEveryDialogTheBookBinds) {
  for (int width : {1024, 1280}) {
    const std::string xml = sampledata::CollectionMenuLayout(width).ToXml();
    for (const char* name : {"CollectionMain", "BinkCollection", "PictureCollection", "DollCollection",
                             "SoulStoneCollection", "EnemyCollection", "StoryCollection", "Type_Bink", "Type_Story",
                             "CompletePercent", "Bink_3_4", "Picture_3_3", "ScrollBar", "Type_Ball", "Type_Wear",
                             "Type_Boss", "EnemyData", "ItemHelp", "Eff07_Value", "UnKnown", "Preview"})
      EXPECT_NE(xml.find(std::string("\"") + name + "\""), std::string::npos) << width << " " << name;
  }
}

TEST(CollectionMenuGrid, GeometryAndThumbnailsFollowTheSheets) {
  EXPECT_EQ(CollectionGridRows(COLLECTION_PAGE_BINK, 10), 3);
  EXPECT_EQ(CollectionGridRows(COLLECTION_PAGE_BINK, 13), 4);
  EXPECT_EQ(CollectionGridRows(COLLECTION_PAGE_PICTURE, 9), 3);
  const struct {
    int page, index, frame, cell;
    double rect[4];
  } kCases[] = {
      {0, 13, 2, 5, {513 / 1024.0, 511 / 1024.0, 1025 / 1024.0, 255 / 1024.0}},
      {0, 9, 2, 1, {513 / 1024.0, 1023 / 1024.0, 1025 / 1024.0, 767 / 1024.0}},
      {0, 7, 1, 7, {513 / 1024.0, 255 / 1024.0, 1025 / 1024.0, -1 / 1024.0}},
      {1, 7, 2, 1, {0.5, 1.0, 1.0, 703 / 1024.0}},
      {1, 4, 1, 4, {0.0, 383 / 1024.0, 0.5, 63 / 1024.0}},
  };
  for (const auto& c : kCases) {
    int frame = 0, cell = 0;
    CollectionThumbnail(c.page, c.index, &frame, &cell);
    EXPECT_EQ(frame, c.frame) << c.page << " " << c.index;
    EXPECT_EQ(cell, c.cell) << c.page << " " << c.index;
    double rect[4];
    CollectionThumbnailRect(c.page, cell, rect);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(rect[k], c.rect[k]) << c.page << " " << c.index << " " << k;
  }
}

// The enemy camera ends where its table row and angles put it.
TEST(CollectionMenuCamera, TheEnemyTableRowsPlaceTheCamera) {
  const struct {
    int id;
    float x, y, z;
  } kCases[] = {{351, -423.11f, -368.62f, 141.42f}, {359, -516.22f, -737.24f, 168.51f}, {1, -218.62f, -290.80f, 164.21f}};
  for (const auto& c : kCases) {
    CollectionCameraRow row = CollectionEnemyCamera(c.id);
    CollectionCameraPosition(row.fPlace, row.fAngle);
    EXPECT_NEAR(row.fPlace[0], c.x, 0.01f) << c.id;
    EXPECT_NEAR(row.fPlace[1], c.y, 0.01f) << c.id;
    EXPECT_NEAR(row.fPlace[2], c.z, 0.01f) << c.id;
  }
}

TEST(CollectionMenuPercent, CutTowardZeroAndAnEmptyPageReadsZero) {
  const int kCases[][3] = {{2, 7, 28}, {2, 3, 66}, {1, 3, 33}, {0, 3, 0}, {3, 3, 100}, {0, 0, 0}};
  for (const auto& c : kCases) EXPECT_EQ(CollectionCompletePercent(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

TEST_F(MenuCollectionTest, PercentStoryListAndReopeningOnTheLastPage) {
  // 2 of the 7 pictures.
  Collected(1, 0) = Collected(1, 3) = 1;
  Open(1);
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_COLLECTION);
  EXPECT_EQ(Text(Root(), "CompletePercent", MENU_CONTROL_STATIC, "Complete"), "28");
  EXPECT_EQ(Text(Root(), "CompletePercent", MENU_CONTROL_STATIC, "Percent"), "\xA2\x48");
  // Two characters of text 368, the third character of text 639 and a full-width colon:
  // "completion:".
  EXPECT_EQ(Text(Root(), "CompletePercent", MENU_CONTROL_STATIC, "Title"), "\xA7\xB9\xA6\xA8\xAB\xD7\xA1\x47");

  // The story tab by Right and Enter on the tab row: the highlight is left on 1.
  Collected(5, 0) = 1;
  m_pBook->m_nHighlight = 4;
  MenuCollection::OnTypeButton(WM_KEYUP, VK_RIGHT, 0, m_pBook);
  MenuCollection::OnTypeButton(WM_KEYUP, VK_RETURN, 0, m_pBook);
  EXPECT_EQ(m_pBook->m_nCurrentPage, COLLECTION_PAGE_STORY);
  EXPECT_EQ(m_pBook->m_nHighlight, 1);
  const std::vector<std::string> names = Names(COLLECTION_PAGE_STORY);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0], "  1.\xB2\xC4\xA4\x40\xB3\xB9");  // "chapter one"
  EXPECT_EQ(names[11], std::string(" 12.") + kBookUnknown + kBookUnknown + kBookUnknown);
  EXPECT_EQ(Text(Root(), "CompletePercent", MENU_CONTROL_STATIC, "Complete"), "8");

  // Left on the first tab wraps to the sixth.
  m_pBook->m_nHighlight = 0;
  MenuCollection::OnTypeButton(WM_KEYUP, VK_LEFT, 0, m_pBook);
  EXPECT_EQ(m_pBook->m_nHighlight, 5);

  // Esc on the tab row closes back to the title, which opens again in its first state.
  g_pStartMenuSelect->SetSubScreen(kTitleCollection);
  MenuCollection::OnTypeButton(WM_KEYUP, VK_ESCAPE, 0, m_pBook);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), kTitleChoices);
  m_pBook->OpenCollectionMenu();
  EXPECT_EQ(m_pBook->m_nCurrentPage, COLLECTION_PAGE_STORY);
  EXPECT_EQ(List(COLLECTION_PAGE_STORY)->GetSize(), 12);
  // A book opened from another mode goes back to it and leaves the title alone.
  g_GameState.GameMode = 2;
  m_pBook->OpenCollectionMenu();
  MenuCollection::OnCloseButton(WM_LBUTTONUP, 0, 0, m_pBook);
  EXPECT_EQ(g_GameState.GameMode, 2);
}

TEST_F(MenuCollectionTest, TheVideoGridFillsItsRowsAndReplaysWithTheRightDialogSet) {
  ASSERT_EQ(g_pCollectionClass->GetBinkCount(-1), 10);
  Collected(0, 9) = 1;
  Open(COLLECTION_PAGE_BINK);
  MenuGUI* pPage = Page(COLLECTION_PAGE_BINK);
  auto* pBar = static_cast<MenuGUIScrollBar*>(pPage->FindControl("ScrollBar", MENU_CONTROL_SCROLLBAR));
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->GetTrackEnd(), 3);  // 10 videos make 3 rows
  EXPECT_EQ(pBar->GetTrackPos(), 0);
  MenuGUIControl* pNinth = pPage->FindControl("Bink_3_2", MENU_CONTROL_BUTTON);  // entry 9, collected
  MenuGUIControl* pTenth = pPage->FindControl("Bink_3_3", MENU_CONTROL_BUTTON);  // entry 10: none
  EXPECT_TRUE(pNinth->GetVisible());
  EXPECT_FALSE(pTenth->GetVisible());
  EXPECT_EQ(pNinth->GetElement("Preview")->m_nFrameShown, 2);
  EXPECT_DOUBLE_EQ(pNinth->GetElement("Preview")->m_StateRect[0][0], 513 / 1024.0);
  EXPECT_TRUE(pNinth->GetElement("Preview")->GetVisible());
  EXPECT_FALSE(pNinth->GetElement("UnKnown")->GetVisible());
  EXPECT_EQ(std::string(pNinth->GetElement("Title")->m_szText), "\xBC\x76\xA4\xF9\xA4\x51");  // "video ten"
  MenuGUIControl* pFirst = pPage->FindControl("Bink_1_1", MENU_CONTROL_BUTTON);
  EXPECT_FALSE(pFirst->GetElement("Preview")->GetVisible());
  EXPECT_TRUE(pFirst->GetElement("UnKnown")->GetVisible());
  EXPECT_EQ(std::string(pFirst->GetElement("Title")->m_szText), kBookUnknown);

  // Video 31 at entry 5 takes entry 4's dialog set on a click and its own on Enter; video 30 at
  // entry 2 takes entry 3's; an uncollected entry replays nothing.
  ASSERT_NE(g_pPeople, nullptr);
  Video(5).nId = 31, Video(5).nCollected = 1, Video(5).nDialogSet = 500;
  Video(4).nDialogSet = 400;
  Video(2).nId = 30, Video(2).nCollected = 1, Video(2).nDialogSet = 200;
  Video(3).nDialogSet = 300;
  const struct {
    int cursor;
    UINT msg;
    WPARAM key;
    int dialogSet;
  } kReplays[] = {{5, WM_LBUTTONUP, 0, 400}, {5, WM_KEYUP, VK_RETURN, 500}, {2, WM_LBUTTONUP, 0, 300},
                  {2, WM_CHAR, VK_SPACE, 200}, {0, WM_LBUTTONUP, 0, -1}};
  for (const auto& r : kReplays) {
    g_pPeople->m_nVideoDialogSet = -1;
    m_pBook->m_nGridCursor = r.cursor;
    MenuCollection::OnPreviewCell(r.msg, r.key, 0, m_pBook);
    EXPECT_EQ(g_pPeople->m_nVideoDialogSet, r.dialogSet) << r.cursor << " " << r.msg;
  }

  // Right stops at the last entry of a short row; the wheel toward the user scrolls down.
  m_pBook->m_nGridCursor = 9;  // entry 9: the last
  MenuCollection::OnPreviewCell(WM_KEYUP, VK_RIGHT, 0, m_pBook);
  EXPECT_EQ(m_pBook->m_nGridCursor, 9);
  MenuCollection::OnPreviewCell(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned>(-120) << 16), 0, m_pBook);
  EXPECT_EQ(pBar->GetTrackPos(), 0);  // 3 rows on a page of 3: nothing to scroll
}

TEST_F(MenuCollectionTest, EnemiesNotCollectedAreUnknownAndDisabledAndTheBossFilterSplitsThem) {
  ASSERT_NE(g_pFightAreaDataClass, nullptr);
  Collected(4, 0) = 1;
  Open(COLLECTION_PAGE_ENEMY);
  auto boss = [](int id) {
    std::int32_t n;
    std::memcpy(&n, reinterpret_cast<const BYTE*>(g_pFightAreaDataClass->GetEnemyFightRecord(id)) + 80, 4);
    return n != 0;
  };
  int normals = 0, bosses = 0;
  for (int i = 0; i < g_pCollectionClass->GetEnemyCount(-1); ++i) {
    const int id = g_pCollectionClass->GetEnemyData(i)->nId;
    if (!g_pFightAreaDataClass->GetEnemyFightRecord(id)) continue;
    (boss(id) ? bosses : normals)++;
  }
  ASSERT_EQ(List(COLLECTION_PAGE_ENEMY)->GetSize(), normals);
  ASSERT_GT(normals, 1);
  const std::vector<std::string> names = Names(COLLECTION_PAGE_ENEMY);
  EXPECT_EQ(names[1], "\xA1\x48\xA1\x48\xA1\x48\xA1\x48");
  EXPECT_FALSE(List(COLLECTION_PAGE_ENEMY)->GetItem(1)->pControl->GetEnabled());
  EXPECT_TRUE(List(COLLECTION_PAGE_ENEMY)->GetItem(0)->pControl->GetEnabled());
  EXPECT_EQ(m_pBook->m_nRowIds[0], g_pCollectionClass->GetEnemyData(0)->nId);
  EXPECT_EQ(m_pBook->m_nRowIds[1], 0);
  // The second filter button lists the bosses.
  m_pBook->m_nHighlight = 2;
  MenuCollection::OnFilterButton(WM_LBUTTONUP, 0, 0, m_pBook);
  EXPECT_EQ(List(COLLECTION_PAGE_ENEMY)->GetSize(), bosses);
  // The chosen enemy's values fill the rows from the first; an unknown one shows the placeholder.
  m_pBook->ShowEnemyData(g_pCollectionClass->GetEnemyData(0)->nId);
  EXPECT_EQ(Text(Page(4), "EnemyData", MENU_CONTROL_STATIC, "Eff01_Value"),
            std::to_string(g_pFightAreaDataClass->GetEnemyFightRecord(g_pCollectionClass->GetEnemyData(0)->nId)->nHP));
  m_pBook->ShowEnemyData(0);
  EXPECT_EQ(Text(Page(4), "EnemyData", MENU_CONTROL_STATIC, "Name"), kBookUnknown);
  EXPECT_FALSE(Page(4)->GetElement("EnemyData", MENU_CONTROL_STATIC, "Eff01_Value")->GetVisible());
}

// A combat character list image: "BFL@", the ID text, the count, then the given entries' words
// and the tail bytes.
std::vector<BYTE> ManListImage(const char* pszId, std::uint32_t nCount, const std::vector<std::uint32_t>& offsets,
                               const std::string& tail) {
  std::vector<BYTE> b = {'B', 'F', 'L', '@'};
  b.resize(44, 0);
  std::memcpy(b.data() + 4, pszId, std::strlen(pszId));
  auto word = [&b](std::uint32_t n) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<BYTE>(n >> (8 * k)));
  };
  word(nCount);
  for (std::uint32_t o : offsets) word(o), word(0);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// Which images the reader takes and which names it hands out: names by 1-based entry, offsets
// and counts checked against the image.
TEST(CollectionManList, TheReaderChecksMagicIdCountAndNameOffsets) {
  // Two entries at 64: "A\0B\0" -> names at 64 and 66.
  const std::vector<BYTE> good = ManListImage("wq7combatman", 2, {64, 66}, "A\0B\0"s);
  CollectionManListView view;
  ASSERT_EQ(ParseCollectionManList(good.data(), static_cast<DWORD>(good.size()), &view), CollectionManListRefusal::kNone);
  EXPECT_STREQ(CollectionManListName(view, 1), "A");
  EXPECT_STREQ(CollectionManListName(view, 2), "B");
  EXPECT_EQ(CollectionManListName(view, 0), nullptr);
  EXPECT_EQ(CollectionManListName(view, 3), nullptr);

  struct Case {
    const char* what;
    std::vector<BYTE> image;
    CollectionManListRefusal expected;
  };
  std::vector<BYTE> magic = good;
  magic[3] = '#';
  const Case cases[] = {
      {"wrong magic", magic, CollectionManListRefusal::kMagic},
      {"shorter than the magic", {'B', 'F'}, CollectionManListRefusal::kMagic},
      {"another list's ID", ManListImage("WQ7MapFx", 0, {}, ""), CollectionManListRefusal::kId},
      {"cut in the header", std::vector<BYTE>(good.begin(), good.begin() + 46), CollectionManListRefusal::kSize},
      {"count past the end", ManListImage("WQ7CombatMan", 3, {64, 66}, "A\0B\0"s), CollectionManListRefusal::kSize},
      {"huge count", ManListImage("WQ7CombatMan", 0x20000001u, {}, ""), CollectionManListRefusal::kSize},
  };
  for (const Case& c : cases) {
    CollectionManListView v;
    EXPECT_EQ(ParseCollectionManList(c.image.data(), static_cast<DWORD>(c.image.size()), &v), c.expected) << c.what;
    EXPECT_EQ(CollectionManListName(v, 1), nullptr) << c.what;
  }

  // A name outside the image, or one running to its end without a NUL, is no name; the others stay.
  const std::vector<BYTE> bad = ManListImage("WQ7CombatMan", 3, {72, 900, 74}, "Z\0XY"s);
  ASSERT_EQ(ParseCollectionManList(bad.data(), static_cast<DWORD>(bad.size()), &view), CollectionManListRefusal::kNone);
  EXPECT_STREQ(CollectionManListName(view, 1), "Z");
  EXPECT_EQ(CollectionManListName(view, 2), nullptr);
  EXPECT_EQ(CollectionManListName(view, 3), nullptr);
}

// The sample list (shared with the battle, whose fighter is its entry 7) names the sample figure
// for every character number; the chosen enemy's model fills doll slot 0 of the enemy page's
// panel, and the empty panel releases it.
TEST_F(MenuCollectionTest, TheChosenEnemyShowsItsModelAndNoneEmptiesThePanel) {
  const std::string figure = "Data\\Characters\\monster\\m0001\\m0001_combat.BWC";
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(m_pBook->GetManModelName(n), figure) << n;
  EXPECT_EQ(m_pBook->GetManModelName(0), nullptr);
  EXPECT_STREQ(m_pBook->GetManModelName(7), "Char\\Fighter.BWC");
  EXPECT_EQ(m_pBook->GetManModelName(8), nullptr);
  Collected(4, 0) = 1;
  Open(COLLECTION_PAGE_ENEMY);
  MenuGUIControl* pPanel = Page(4)->FindControl("3DPannel", MENU_CONTROL_STATIC);
  ASSERT_NE(pPanel, nullptr);
  ASSERT_NE(pPanel->GetCameraID(), 0u);
  EXPECT_EQ(pPanel->GetView().Dolls[0].dwCharacterID, 0u);
  m_pBook->ShowEnemyData(g_pCollectionClass->GetEnemyData(0)->nId);
  EXPECT_NE(pPanel->GetView().Dolls[0].dwCharacterID, 0u);
  m_pBook->ShowEnemyData(0);
  EXPECT_EQ(pPanel->GetView().Dolls[0].dwCharacterID, 0u);
}

// Item pages: a collected row shows the item's icon, an uncollected one none; the weapon page
// lights the item's socket cells (255) and dims the others (128); the soul-stone page shows one
// frame spanning the stone's cells, and nothing for no stone.
TEST_F(MenuCollectionTest, ItemRowsShowIconsAndThePanelShowsSocketCellsAndSoulFrames) {
  Collected(2, 0) = 1;
  Open(COLLECTION_PAGE_WEAPON);
  MenuGUIListBox* pList = List(COLLECTION_PAGE_WEAPON);
  ASSERT_GT(pList->GetSize(), 0);
  int nCollectedRow = -1, nUnknownRow = -1;
  for (int r = 0; r < m_pBook->m_nRowCount; ++r) (m_pBook->m_nRowIds[r] ? nCollectedRow : nUnknownRow) = r;
  ASSERT_GE(nCollectedRow, 0);
  const MenuGUIElement* pIcon = pList->GetItem(nCollectedRow)->pControl->GetElement("Icon");
  EXPECT_TRUE(pIcon->GetVisible());
  EXPECT_NE(pIcon->m_dwSprite, 0u);
  if (nUnknownRow >= 0) EXPECT_FALSE(pList->GetItem(nUnknownRow)->pControl->GetElement("Icon")->GetVisible());

  ItemDataStruct weapon = *g_pItemClass->GetItemData(m_pBook->m_nRowIds[nCollectedRow]);
  weapon.nCellMask = 0x105;  // cells 0 and 2; bit 8 is past the eight cells
  m_pBook->ShowSocketCells(&weapon, "ItemSoul");
  MenuGUIControl* pSoul = Page(2)->FindControl("ItemSoul", MENU_CONTROL_STATIC);
  ASSERT_NE(pSoul, nullptr);
  EXPECT_TRUE(pSoul->GetVisible());
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(pSoul->GetElement(("Image" + n).c_str())->m_ImageColor.States[0], i == 0 || i == 2 ? 0xFFFFFFFFu : 0x80808080u)
        << i;
    EXPECT_FALSE(pSoul->GetElement(("Stone" + n).c_str())->GetVisible()) << i;
  }
  m_pBook->ShowSocketCells(nullptr, "ItemSoul");
  EXPECT_EQ(pSoul->GetElement("Image1")->m_ImageColor.States[0], 0x80808080u);

  Open(COLLECTION_PAGE_SOULSTONE);
  pSoul = Page(3)->FindControl("ItemSoul", MENU_CONTROL_STATIC);
  ASSERT_NE(pSoul, nullptr);
  ItemDataStruct stone = weapon;
  stone.nSocketStyle = 1;
  stone.nCellMask = 0x0B;  // three cells
  m_pBook->ShowSoulFrame(&stone, "ItemSoul");
  EXPECT_TRUE(pSoul->GetVisible());
  MenuGUIElement* pStone = pSoul->GetElement("Stone1");
  EXPECT_TRUE(pStone->GetVisible());
  SocketFrameUVStruct uv{};
  GetSocketFrameUV(&uv, 1, 3);
  EXPECT_EQ(pStone->m_StateRect[0][0], uv.dUFrom);
  EXPECT_EQ(pStone->m_StateRect[0][2], uv.dUTo);
  for (int i = 2; i <= 8; ++i) EXPECT_FALSE(pSoul->GetElement(("Stone" + std::to_string(i)).c_str())->GetVisible());
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(pSoul->GetElement(("Image" + std::to_string(i)).c_str())->GetVisible());
  stone.nCellMask = 0x100;  // no cell among the eight: no frame
  m_pBook->ShowSoulFrame(&stone, "ItemSoul");
  EXPECT_FALSE(pStone->GetVisible());
  m_pBook->ShowSoulFrame(nullptr, "ItemSoul");
  EXPECT_FALSE(pSoul->GetVisible());
}

// The enemy page with a collected enemy chosen and the weapon page on its first filter draw
// their panels with the 3D doll in the panel's view (the sample figure as enemy model and as
// sword doll); each frame against its reference.
class MenuCollectionDollTest : public MenuCollectionTest {
 protected:
  // A game of each test's own, started under the test clock.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
  void SetUp() override {
    SetTestClock(100000);
    MenuCollectionTest::SetUp();
  }
  static void ExpectFrame(const char* pszName) {
    for (int i = 0; i < 4; ++i) Frame();
    UINT width = 0;
    std::vector<DWORD> px = ReadScreen(pszName, &width);
    for (DWORD& c : px) c |= 0xFF000000;
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), px, (WQ7_COLLECTION_REFERENCE_DIR "/"s + pszName).c_str(),
                           std::filesystem::current_path(), width, static_cast<UINT>(px.size() / width));
  }
};

TEST_F(MenuCollectionDollTest, EnemyAndWeaponPagesShowTheirDolls) {
  Collected(4, 0) = 1;
  Open(COLLECTION_PAGE_ENEMY);
  ASSERT_GT(m_pBook->m_nRowCount, 0);
  m_pBook->ShowEnemyData(m_pBook->m_nRowIds[0]);
  MenuGUIControl* pEnemyPanel = Page(COLLECTION_PAGE_ENEMY)->FindControl("3DPannel", MENU_CONTROL_STATIC);
  ASSERT_NE(pEnemyPanel, nullptr);
  EXPECT_NE(pEnemyPanel->GetView().Dolls[0].dwCharacterID, 0u);
  ExpectFrame("collection_enemy_page.png");

  Collected(2, 0) = 1;
  m_pBook->CloseCollectionMenu();
  Open(COLLECTION_PAGE_WEAPON);
  MenuGUIControl* pWeaponPanel = Page(COLLECTION_PAGE_WEAPON)->FindControl("3DPannel", MENU_CONTROL_STATIC);
  ASSERT_NE(pWeaponPanel, nullptr);
  EXPECT_NE(pWeaponPanel->GetView().Dolls[0].dwCharacterID, 0u);  // the sword doll of filter 1
  int nRow = 0;
  while (nRow < m_pBook->m_nRowCount && !m_pBook->m_nRowIds[nRow]) ++nRow;
  ASSERT_LT(nRow, m_pBook->m_nRowCount);
  m_pBook->ShowItemData(m_pBook->m_nRowIds[nRow]);
  ExpectFrame("collection_weapon_page.png");
}

// The title's collection choice opens the book on its video page; Esc goes back to the tab row,
// Esc again closes the book onto the title.
class MenuCollectionTitleTest : public MenuCollectionTest {
 protected:
  // A game of each test's own, started under the test clock.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
  void SetUp() override {
    SetTestClock(100000);
    MenuCollectionTest::SetUp();
  }
  static void Press(int vk) {
    ScriptKeyPress(vk);
    Frame();
  }
};

TEST_F(MenuCollectionTitleTest, TheTitleOpensTheBookAndClosingShowsTheTitle) {
  Collected(0, 0) = Collected(0, 2) = 1;
  m_pBook->m_nCurrentPage = COLLECTION_PAGE_BINK;
  // Any key skips the start-up video; the fifth choice is the book.
  Frame();
  Press(VK_SHIFT);
  Frame();
  ASSERT_EQ(g_pStartMenuSelect->IsAttractVideo(), 0);
  for (int n = 0; g_pStartMenuSelect->GetCursor() != 4 && n < 10; ++n) Press(VK_DOWN);
  Press(VK_RETURN);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, GAME_MODE_COLLECTION);
  for (int i = 0; i < 4; ++i) Frame();
  UINT width = 0;
  std::vector<DWORD> px = ReadScreen("collection_book.png", &width);
  for (DWORD& c : px) c |= 0xFF000000;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), px, WQ7_COLLECTION_REFERENCE_DIR "/collection_book.png",
                         std::filesystem::current_path(), width, static_cast<UINT>(px.size() / width));
  // Enter on collected video 1 plays it through the field's video command (mode 43); at its end
  // the book's mode comes back.
  m_pBook->m_nGridCursor = 0;
  MenuCollection::OnPreviewCell(WM_KEYUP, VK_RETURN, 0, m_pBook);
  EXPECT_EQ(g_GameState.GameMode, 43);
  int nFrames = 0;
  for (; nFrames < 300 && g_GameState.GameMode == 43; ++nFrames) {
    if (nFrames == 20) ReadScreen("collection_replay.png");
    Frame();
  }
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_COLLECTION);
  EXPECT_GT(nFrames, 20) << "the video ran";
  EXPECT_EQ(Collected(0, 0), 1);
  Frame();
  Press(VK_ESCAPE);
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_COLLECTION);
  Press(VK_ESCAPE);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), kTitleChoices);
  Frame();
}

}  // namespace
}  // namespace wq7::test
