// The save/load page on a small page of its own: where the list opens (the newest file's page
// and row), what a row shows (numbers or autosave titles, map name, date, portraits, the map
// thumbnail), saving (an empty slot at once, a used one after the question, a failure told)
// and loading (the whole file checked before the running game goes).
#include "game/screens/save_load_menu.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/core/memory_tracker.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_scroll_bar.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/screens/save_file.h"
#include "platform/win32/win_time.h"
#include "game/screens/save_sections.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_message.h"
#include "tests/game/data/data_fixture.h"
#include "tests/game/screens/save_state_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

// What the test field writes into the next save's summary.
struct SlotPreview {
  // Each default is what a test gets when it doesn't care about the summary: a non-empty map name,
  // so a filled slot can be told from an empty one, and party member 1. Map id 0 has no picture in
  // the thumbnail file, so a default row shows no thumbnail.
  std::string map = "Town";
  int nMapID = 0;
  std::vector<int> men = {1};
  int nEdition = 0;
};
// The section hook takes no test argument, so the values travel through this global. It keeps the
// last preview set, and a save made by the menu itself writes that one too.
SlotPreview g_SlotPreview;

// Stands in for the field section. It fills the summary straight in the save structure and then
// writes one check key as the section's whole content. The check and read hooks below each skip
// that same key, so the three must change together or saved files stop loading.
int WriteSlotPreview(SaveFileDataStruct* pSave) {
  std::strncpy(pSave->Summary.szMapName, g_SlotPreview.map.c_str(), sizeof pSave->Summary.szMapName - 1);
  pSave->Summary.nMapID = g_SlotPreview.nMapID;
  pSave->Summary.nEdition = g_SlotPreview.nEdition;
  // Both limits matter: a short party leaves the remaining roles untouched, and a long one is cut
  // at the size of the summary's role array.
  for (std::size_t i = 0; i < g_SlotPreview.men.size() && i < kSavePreviewCount; ++i)
    pSave->Summary.Roles[i].nManID = g_SlotPreview.men[i];
  SaveWriteCheckKey(pSave, kSaveCheckKeys[0]);
  return 1;
}
int CheckSlotPreview(SaveReadCursor* pCursor) { return SaveSkipCheckKey(pCursor, kSaveCheckKeys[0]); }
void ReadSlotPreview(SaveReadCursor* pCursor) { SaveSkipCheckKey(pCursor, kSaveCheckKeys[0]); }

// Installed as the clear-read-only hook to make a save over an existing file fail on demand.
BOOL RefuseSlotReadOnly(const char*) { return FALSE; }

// A stored (unpacked) thumbnail file with one 2 x 2 picture per map id 1..n.
std::string ThumbnailFile(int nMaps) {
  // The layout is a 44-byte header, then 16 bytes per map, then the pictures. With two maps the
  // table ends at 76, so the pictures start at 76 and 104 and the file is 132 bytes long.
  std::string file(44 + 16 * static_cast<std::size_t>(nMaps), '\0');
  std::memcpy(file.data(), "WQ7SaveMap", 10);
  std::memcpy(file.data() + 40, &nMaps, 4);
  for (int m = 0; m < nMaps; ++m) {
    // The entry holds width, height, start and length. It must be built before the picture is
    // appended, because the file's current size is the start of that picture. The length is 12
    // bytes of block header plus 16 bytes of pixels (2 x 2 at 4 bytes each).
    const std::int32_t entry[4] = {2, 2, static_cast<std::int32_t>(file.size()), 12 + 16};
    std::memcpy(file.data() + 44 + 16 * m, entry, 16);
    // Both sizes in the block header are 16, since the pixels are stored as they are.
    const std::uint32_t block[3] = {16, 16, 0};
    file.append(reinterpret_cast<const char*>(block), 12);
    // Each map gets its own fill byte, 0x40 for the first and 0x41 for the second.
    file.append(16, static_cast<char>(0x40 + m));
  }
  return file;
}

// Builds the three dialogs the menu works on (the page, the question and the parent page) in code
// instead of reading a layout. The base fixture supplies the game globals and removes the save
// hooks afterwards, so only what is added here needs undoing in the destructor.
class SaveLoadMenuTest : public SaveStateTest {
 protected:
  SaveLoadMenuTest() {
    SetTestClock(100000);
    GuiMouse::Create(nullptr);
    // The latch is a global, so a key state left by an earlier test would otherwise reach this
    // one.
    g_bMenuButtonKeyLatch = 0;
    SetGUISoundPlayer([](int, int) {});
    g_SlotPreview = SlotPreview{};
    // Must be in place before any file is saved or loaded, as both directions run through these
    // hooks.
    SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteSlotPreview, CheckSlotPreview, ReadSlotPreview});
    // Two pictures only, so map ids 1 and 2 have a thumbnail and id 3 is the first one past the
    // end.
    PutFile("MergeImage\\SaveMap.Img", ThumbnailFile(2));
    BuildPage();
    BuildQuestion();
    // The parent page needs these buttons because closing the menu with Esc puts the focus back on
    // one of them.
    Add<MenuGUIButton>(m_Main, "SystemSave");
    Add<MenuGUIButton>(m_Main, "SystemLoad");
  }
  ~SaveLoadMenuTest() override {
    // The menu goes first, while the mouse object, the sound player and the dialogs it was opened
    // on still exist.
    m_pMenu.reset();
    GuiMouse::Release();
    SetGUISoundPlayer(nullptr);
    ClearTestDate();
    ClearTestClock();
  }

  // Creates a named control with its named elements and adds it to the dialog. The names are what
  // counts, since Element and Shown look everything up by them.
  template <class T>
  T* Add(MenuGUI& dialog, const std::string& name, std::initializer_list<const char*> elements = {}) {
    T* p = GUINew<T>(__FILE__, __LINE__, &dialog);
    p->SetName(name.c_str());
    p->SetSize(40, 20);
    EXPECT_EQ(dialog.AddControl(p), S_OK);
    for (const char* e : elements) {
      MenuGUIElement* element = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
      element->SetName(e);
      p->AddElement(element);
    }
    return p;
  }
  void BuildPage() {
    // Control names count rows from 1, while the menu's row and slot indices count from 0: row
    // index 2 is "File3", "Data3" and so on.
    for (int r = 1; r <= kSaveLoadRows; ++r) {
      const std::string n = std::to_string(r);
      Add<MenuGUIButton>(m_Page, "File" + n);
      Add<MenuGUIStatic>(m_Page, "Data" + n,
                         {"Place", "Map", "Time", "Date", "MapImage", "Role1", "Role2", "Role3", "Role4", "Role5", "Role6"});
      Add<MenuGUIStatic>(m_Page, "NoFile" + n, {"Time"});
      Add<MenuGUIStatic>(m_Page, "Data" + n + "_NO", {"FileTitle", "FileNo1", "FileNo10", "FileNo100"});
      for (int k = 1; k <= kSaveLoadPortraits; ++k) Add<MenuGUIStatic>(m_Page, "Data" + n + "_Frame" + std::to_string(k));
    }
    Add<MenuGUIScrollBar>(m_Page, "FileScrollBar");
    m_Page.SetVisible(true);
  }
  void BuildQuestion() {
    Add<MenuGUIStatic>(m_Question, "Pannel", {"Question"});
    Add<MenuGUIStatic>(m_Question, "Ans1", {"Ans1"});
    Add<MenuGUIStatic>(m_Question, "Ans2", {"Ans2"});
    Add<MenuGUIButton>(m_Question, "AnsButton1");
    Add<MenuGUIButton>(m_Question, "AnsButton2");
    // Starts hidden, so a visible question in a test means that the menu opened it.
    m_Question.SetVisible(false);
  }

  static std::string SlotName(int nFile, const char* pszPattern = kSaveSlotFilePattern) {
    char szName[64];
    FormatSaveFileName(szName, sizeof szName, pszPattern, nFile);
    return szName;
  }
  // Turns a game path with backslashes into a path below the test's own folder, so "Save\\X"
  // becomes "Save/X" there.
  std::filesystem::path HostPath(const std::string& winName) {
    std::string rel = winName;
    for (char& c : rel)
      if (c == '\\') c = '/';
    return m_Dir.path() / rel;
  }
  // Saves file number nFile with the preview and sets its last write to the given second.
  void Save(int nFile, const SlotPreview& preview, std::time_t tWritten, const char* pszPattern = kSaveSlotFilePattern) {
    // Set before the save, because the section hook reads it while the file is written. It stays
    // set afterwards.
    g_SlotPreview = preview;
    const std::string name = SlotName(nFile, pszPattern);
    CreateSaveFolders(name.c_str());
    // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
    // failures as well.
    ASSERT_EQ(SaveGameFile(name.c_str(), kSaveFileIdText, nullptr), 1);
    // Access and write time are both set by hand. Files saved within one test would otherwise lie
    // too close together for the order of their dates to be relied on.
    const timespec times[2] = {{tWritten, 0}, {tWritten, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, HostPath(name).c_str(), times, 0), 0);
  }
  // A file that can't be opened gives an empty string, so a non-empty result also shows that the
  // file exists.
  std::string Bytes(const std::string& winName) {
    std::ifstream in(HostPath(winName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Each call makes a new menu on the same dialogs, so a test can open the list again after
  // changing files. The list kind is chosen before opening, since opening already reads the files
  // and fills the rows.
  void Open(int nMode, int bAutoSave = 0) {
    m_pMenu = std::make_unique<MenuSaveLoadFileClass>(&m_Page);
    m_pMenu->SetAutoSaveList(bAutoSave);
    m_pMenu->OpenSaveLoadMenu(&m_Main, nMode, &m_People, &m_Question, 0);
  }
  // A key pressed and released on whatever has the focus.
  void Press(WPARAM key) {
    // Both messages are sent so that no key is left held down when the next press comes.
    m_pMenu->MsgProc(nullptr, WM_KEYDOWN, key, 0);
    m_pMenu->MsgProc(nullptr, WM_KEYUP, key, 0);
  }

  MenuGUIElement* Element(MenuGUI& dialog, const std::string& control, const char* element) {
    MenuGUIElement* e = dialog.GetElement(control.c_str(), MENU_CONTROL_STATIC, element);
    // An ASSERT can't be used in a function that returns a value, so a missing element is reported
    // here by name and null is still returned.
    EXPECT_NE(e, nullptr) << control << "." << element;
    return e;
  }
  bool Shown(const std::string& control) { return m_Page.FindControl(control.c_str(), MENU_CONTROL_ANY)->GetVisible(); }
  std::string FocusName(MenuGUI& dialog) {
    return dialog.GetFocusControl() ? dialog.GetFocusControl()->GetName() : "";
  }

  MenuGUI m_Page;
  MenuGUI m_Question;
  MenuGUI m_Main;
  std::unique_ptr<MenuSaveLoadFileClass> m_pMenu;
};

// ---- Where the list opens ----

TEST_F(SaveLoadMenuTest, ListOpensOnThePageAndRowOfTheNewestFile) {
  struct Case {
    const char* name;
    std::map<int, std::time_t> files;  // file number -> written
    // The slot index is the file number minus 1, and first + row must equal it. The page starts at
    // the newest file itself unless four rows would run past slot index 99: file 96 gives 95 + 0,
    // while file 98 gives 96 + 1 and file 100 gives 96 + 3.
    int first, row;
  };
  const Case cases[] = {
      {"no files", {}, 0, 0},
      {"100 newer than 3", {{3, 5000}, {100, 9000}}, 96, 3},
      {"98 newest", {{98, 9000}, {2, 100}}, 96, 1},
      {"96 newest", {{96, 9000}}, 95, 0},
      {"3 newer than 100", {{3, 9000}, {100, 5000}}, 2, 0},
      {"same time: the lower slot", {{7, 9000}, {5, 9000}}, 4, 0},
  };
  for (const Case& c : cases) {
    // Files of the previous case would otherwise compete for the newest date. With no files at
    // all, the folder check at the end of the loop also shows that opening the menu creates the
    // folders by itself.
    std::filesystem::remove_all(m_Dir.path() / "Save");
    for (const auto& [file, written] : c.files) Save(file, SlotPreview{}, written);
    Open(FILESAVELOAD_LOAD);
    EXPECT_EQ(m_pMenu->GetFirstShownSlot(), c.first) << c.name;
    EXPECT_EQ(m_pMenu->GetChosenRow(), c.row) << c.name;
    EXPECT_EQ(FocusName(m_Page), "File" + std::to_string(c.row + 1)) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir.path() / "Save" / "EndSave")) << c.name;
  }
}

TEST_F(SaveLoadMenuTest, ListOffersOnlyFilesWhoseHeaderMatches) {
  Save(1, SlotPreview{}, 1000);
  Save(2, SlotPreview{}, 1000);
  Save(3, SlotPreview{}, 1000);
  // One byte short is enough for a file to be left out, even though its beginning is intact.
  std::string cut = Bytes(SlotName(2));
  cut.pop_back();
  PutFile(SlotName(2).c_str(), cut);
  std::string foreign = Bytes(SlotName(3));
  // Here the length is right and only the first byte of the header differs.
  foreign[0] = 'q';
  PutFile(SlotName(3).c_str(), foreign);
  Open(FILESAVELOAD_LOAD);
  EXPECT_STREQ(m_pMenu->GetSummary(0)->szMapName, "Town");
  // A rejected file keeps its slot but has an empty summary, the same as a slot without a file.
  // Summary index 1 is file 2.
  EXPECT_STREQ(m_pMenu->GetSummary(1)->szMapName, "");
  EXPECT_STREQ(m_pMenu->GetSummary(2)->szMapName, "");
}

// ---- What a row shows ----

TEST_F(SaveLoadMenuTest, SlotRowsShowTheirThreeDigitFileNumber) {
  // File 99 has slot index 98, which pulls the page to its last position, 96, where both two-digit
  // and three-digit numbers can be seen.
  Save(99, SlotPreview{}, 1000);
  Open(FILESAVELOAD_LOAD);
  ASSERT_EQ(m_pMenu->GetFirstShownSlot(), 96);
  // Rows show files 97..100: digit frames are the digit + 1.
  const int expected[4][3] = {{8, 10, 1}, {9, 10, 1}, {10, 10, 1}, {1, 1, 2}};
  for (int r = 0; r < 4; ++r) {
    const std::string panel = "Data" + std::to_string(r + 1) + "_NO";
    EXPECT_FALSE(Element(m_Page, panel, "FileTitle")->GetVisible());
    EXPECT_EQ(Element(m_Page, panel, "FileNo1")->m_nFrameShown, expected[r][0]) << r;
    EXPECT_EQ(Element(m_Page, panel, "FileNo10")->m_nFrameShown, expected[r][1]) << r;
    EXPECT_EQ(Element(m_Page, panel, "FileNo100")->m_nFrameShown, expected[r][2]) << r;
  }
  EXPECT_TRUE(Shown("FileScrollBar"));
}

TEST_F(SaveLoadMenuTest, AutosaveListShowsItsTitlesAndNoScrollBar) {
  // The autosave has a name pattern of its own, so this file fills row 2 of the autosave list and
  // no numbered slot.
  Save(2, SlotPreview{}, 1000, kAutoSaveFilePattern);
  Open(FILESAVELOAD_LOAD, 1);
  EXPECT_EQ(m_pMenu->GetRowCount(), 4);
  EXPECT_FALSE(Shown("FileScrollBar"));
  // The titles belong to fixed rows and their ids aren't in rising order, so they can't be
  // computed from the row number.
  const int titles[4] = {793, 791, 667, 792};
  for (int r = 0; r < 4; ++r) {
    const std::string panel = "Data" + std::to_string(r + 1) + "_NO";
    EXPECT_TRUE(Element(m_Page, panel, "FileTitle")->GetVisible());
    EXPECT_EQ(Element(m_Page, panel, "FileTitle")->m_nTextID[0], titles[r]);
    EXPECT_FALSE(Element(m_Page, panel, "FileNo1")->GetVisible());
  }
  EXPECT_TRUE(Shown("Data2"));
  EXPECT_FALSE(Shown("Data1"));
}

TEST_F(SaveLoadMenuTest, UsedRowShowsMapNameDatePortraitsAndThumbnail) {
  SlotPreview party;
  party.map = "\xA5\x78\xA5\x5F";  // a Big5 town name
  party.nMapID = 2;
  // The 9 in the middle takes no frame, so three members fill frames 1 and 2 only.
  party.men = {1, 9, 2};
  Save(1, party, 1700000000);
  // The layout's date format: a directive without a fitting number stays as it stands.
  Element(m_Page, "Data1", "Date")->SetText("%d.%d.%d %d:%02d %s");
  Open(FILESAVELOAD_LOAD);

  EXPECT_TRUE(Shown("Data1"));
  EXPECT_FALSE(Shown("NoFile1"));
  EXPECT_STREQ(Element(m_Page, "Data1", "Map")->m_szText, party.map.c_str());
  EXPECT_EQ(Element(m_Page, "Data1", "Place")->m_nTextID[0], 227);
  EXPECT_EQ(Element(m_Page, "Data1", "Time")->m_nTextID[0], 228);
  const std::time_t written = 1700000000;
  char szDate[64];
  // The expected text is built in local time as well, so the test passes in any time zone. The
  // result is copied because localtime returns a shared buffer.
  const std::tm local = *std::localtime(&written);
  // The doubled percent sign prints a literal "%s", which is what the row must keep once its five
  // numbers are used up.
  std::snprintf(szDate, sizeof szDate, "%d.%d.%d %d:%02d %%s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  EXPECT_STREQ(Element(m_Page, "Data1", "Date")->m_szText, szDate);
  m_pMenu->RefreshSlotList();  // the format is the layout's, not the text shown before
  EXPECT_STREQ(Element(m_Page, "Data1", "Date")->m_szText, szDate);
  EXPECT_TRUE(Shown("Data1_Frame1"));
  EXPECT_TRUE(Shown("Data1_Frame2"));
  EXPECT_FALSE(Shown("Data1_Frame3"));
  EXPECT_TRUE(Element(m_Page, "Data1", "MapImage")->GetVisible());

  EXPECT_TRUE(Shown("NoFile2"));
  EXPECT_FALSE(Shown("Data2"));
  EXPECT_EQ(Element(m_Page, "NoFile2", "Time")->m_nTextID[0], 226);
  // An empty row must hide its portrait frames too, as they are separate controls and don't vanish
  // with "Data2".
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Shown("Data2_Frame" + std::to_string(k)));
}

// Under a test date (a replayed run) each row shows the date its file was saved on in that
// run, whenever the run is played, and the newest of them is chosen.
TEST_F(SaveLoadMenuTest, UnderATestDateRowsShowTheDatesTheyWereSavedOn) {
  SetTestDate(SYSTEMTIME{2026, 3, 0, 1, 9, 30, 0, 0});
  CreateSaveFolders(SlotName(2).c_str());
  ASSERT_EQ(SaveGameFile(SlotName(2).c_str(), kSaveFileIdText, nullptr), 1);
  // The clock counts milliseconds: 125 seconds after 09:30:00 is 09:32:05, which the row shows as
  // 09:32. Slot 1 is saved second, so the newest file isn't simply the last slot.
  AdvanceTestClock(125'000);
  ASSERT_EQ(SaveGameFile(SlotName(1).c_str(), kSaveFileIdText, nullptr), 1);
  // The format has to be in the layout before the menu opens, because the menu replaces it with
  // the finished date.
  for (const char* row : {"Data1", "Data2"}) Element(m_Page, row, "Date")->SetText("%d/%02d/%02d %02d:%02d");
  Open(FILESAVELOAD_LOAD);
  ClearTestDate();
  EXPECT_STREQ(Element(m_Page, "Data1", "Date")->m_szText, "2026/03/01 09:32");
  EXPECT_STREQ(Element(m_Page, "Data2", "Date")->m_szText, "2026/03/01 09:30");
  EXPECT_EQ(m_pMenu->GetFirstShownSlot(), 0) << "slot 1 is the newest";
  EXPECT_EQ(m_pMenu->GetChosenRow(), 0);
}

TEST_F(SaveLoadMenuTest, PortraitsSkipManIdNineAndStopAtSix) {
  struct Case {
    const char* name;
    std::vector<int> men;
    // Frames and portraits are checked apart because they can differ. In the party {12, 3}, 12
    // makes frame 1 visible without using it up, so 3 then puts its portrait into that same frame.
    // In {1, 9, 0, 2}, both 9 and 0 are passed over and 2 lands in frame 2.
    std::vector<int> frames;     // portrait frames shown, in order
    std::vector<int> portraits;  // Role1..Role6
  };
  const std::vector<Case> cases = {
      {"9 takes no frame", {1, 9, 0, 2}, {1, 2}, {1, 2, 0, 0, 0, 0}},
      {"above 9 shows the next frame only", {12, 3}, {1}, {3, 0, 0, 0, 0, 0}},
      {"six at most", {1, 2, 3, 4, 5, 6, 7, 8, 1}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SlotPreview party;
    party.men = c.men;
    Save(1, party, 1000);
    Open(FILESAVELOAD_LOAD);
    for (int k = 1; k <= kSaveLoadPortraits; ++k) {
      const bool bShown = std::find(c.frames.begin(), c.frames.end(), k) != c.frames.end();
      EXPECT_EQ(Shown("Data1_Frame" + std::to_string(k)), bShown) << c.name << " frame " << k;
      EXPECT_EQ(Element(m_Page, "Data1", ("Role" + std::to_string(k)).c_str())->m_nFrameShown, c.portraits[k - 1])
          << c.name << " role " << k;
    }
  }
}

TEST_F(SaveLoadMenuTest, ExpansionPortraitsAndMapsWithoutThumbnail) {
  struct Case {
    int nMapID, nEdition;
    bool bThumbnail;
    int nPortrait;
  };
  // Member 2 shows portrait frame 2 in edition 0 and frame 10 in edition 1. Map ids 0, 3, -4 and
  // 99999 lie outside the file's 1..2, and such an id only hides the picture; it doesn't end the
  // game.
  const Case cases[] = {{1, 1, true, 10}, {0, 0, false, 2}, {3, 0, false, 2}, {-4, 0, false, 2}, {99999, 0, false, 2}};
  for (const Case& c : cases) {
    SlotPreview party;
    party.nMapID = c.nMapID;
    party.nEdition = c.nEdition;
    party.men = {2};
    Save(1, party, 1000);
    Open(FILESAVELOAD_LOAD);
    EXPECT_EQ(Element(m_Page, "Data1", "MapImage")->GetVisible(), c.bThumbnail) << c.nMapID;
    EXPECT_EQ(Element(m_Page, "Data1", "Role1")->m_nFrameShown, c.nPortrait) << c.nMapID;
  }
}

TEST_F(SaveLoadMenuTest, DamagedThumbnailFileEndsTheGameWithItsName) {
  std::string file = ThumbnailFile(2);
  // The file shrinks from 132 to 127 bytes, so the second picture has 23 of its 28 bytes left. The
  // first is still whole, which is why the save must name map 2 to reach the damage.
  file.resize(file.size() - 5);  // the second picture is cut
  PutFile("MergeImage\\SaveMap.Img", file);
  SlotPreview party;
  party.nMapID = 2;
  Save(1, party, 1000);
  // The fatal exit is caught and its message kept, so the test can go on and compare it.
  const FatalOutcome out = RunFatal([&] { Open(FILESAVELOAD_LOAD); });
  EXPECT_EQ(out.message, "MergeImage\\SaveMap.Img");
}

#ifdef WQ7_SAMPLEDATA_EXE
// The sample data set's thumbnails decode to pictures that tell the maps apart, and a saved
// row shows one. WQ7_SAVE_FRAMES_DIR=<folder> also writes them there as PPM files.
TEST_F(SaveLoadMenuTest, SampleThumbnailsDecodeAndShow) {
  const std::filesystem::path& sample = SampleDataSet(WQ7_SAMPLEDATA_EXE);
  // Replaces the small file that the constructor wrote, and so has to happen before anything opens
  // it.
  std::filesystem::copy_file(sample / "MergeImage" / "SaveMap.Img", HostPath("MergeImage\\SaveMap.Img"),
                             std::filesystem::copy_options::overwrite_existing);
  DWORD dwStart = 0, dwSize = 0;
  FILE* pFile = OpenSaveMapImageFile(&dwStart, &dwSize);
  ASSERT_NE(pFile, nullptr);
  std::vector<std::vector<BYTE>> pictures;
  for (int nMap = 1; nMap <= 3; ++nMap) {
    SaveMapImage image;
    ASSERT_EQ(ReadSaveMapImage(pFile, dwStart, dwSize, nMap, &image), SaveMapImageStatus::kImage) << nMap;
    EXPECT_EQ(image.nWidth, 96);
    EXPECT_EQ(image.nHeight, 72);
    // The pixels are copied out before their buffer is freed; each picture is 96 x 72 x 4 = 27648
    // bytes.
    pictures.emplace_back(image.pPixels, image.pPixels + image.nWidth * image.nHeight * 4);
    FreeMemory(image.pPixels);
    if (const char* pszDir = std::getenv("WQ7_SAVE_FRAMES_DIR")) {
      std::ofstream out(std::filesystem::path(pszDir) / ("save_map_" + std::to_string(nMap) + ".ppm"), std::ios::binary);
      out << "P6 96 72 255\n";
      // The stored order is blue, green, red, alpha, while PPM wants red first and has no alpha,
      // so the bytes are swapped and the fourth is dropped.
      for (std::size_t i = 0; i < pictures.back().size(); i += 4)
        out << pictures.back()[i + 2] << pictures.back()[i + 1] << pictures.back()[i];
    }
  }
  std::fclose(pFile);
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[0][3], 255);  // opaque

  SlotPreview party;
  party.nMapID = 3;
  Save(1, party, 1000);
  Open(FILESAVELOAD_LOAD);
  EXPECT_TRUE(Element(m_Page, "Data1", "MapImage")->GetVisible());
}
#endif

// ---- Saving ----

TEST_F(SaveLoadMenuTest, EmptySlotSavesWithoutAQuestion) {
  Open(FILESAVELOAD_SAVE);
  // With no files the focus is on "File1", so Enter goes to slot 1.
  Press(VK_RETURN);
  EXPECT_FALSE(m_Question.IsVisible());
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 1);
  EXPECT_FALSE(Bytes(SlotName(1)).empty());
}

TEST_F(SaveLoadMenuTest, UsedSlotAsksAndNoWritesNothing) {
  Save(1, SlotPreview{}, 1000);
  const std::string before = Bytes(SlotName(1));
  Open(FILESAVELOAD_SAVE);
  // Changes what the next save would write, so that an unwanted write shows up in the file's
  // bytes.
  g_SlotPreview.map = "Cave";
  Press(VK_RETURN);
  ASSERT_TRUE(m_Question.IsVisible());
  EXPECT_EQ(m_pMenu->GetQuestionState(), kSaveLoadOverwriteQuestion);
  EXPECT_EQ(Element(m_Question, "Pannel", "Question")->m_nTextID[0], 80);
  EXPECT_EQ(FocusName(m_Question), "AnsButton1");
  // The question opens on yes; the right arrow moves to no before Enter answers it.
  Press(VK_RIGHT);
  EXPECT_EQ(FocusName(m_Question), "AnsButton2");
  Press(VK_RETURN);
  EXPECT_FALSE(m_Question.IsVisible());
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 0);
  EXPECT_EQ(Bytes(SlotName(1)), before);

  // The page takes keys again: asked again, yes overwrites.
  m_Page.SetFocus("File1", MENU_CONTROL_BUTTON);
  Press(VK_RETURN);
  ASSERT_TRUE(m_Question.IsVisible());
  // The focus is on yes again although no was chosen last time, so a single Enter confirms.
  Press(VK_RETURN);
  EXPECT_FALSE(m_Question.IsVisible());
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 1);
  EXPECT_NE(Bytes(SlotName(1)), before);
}

TEST_F(SaveLoadMenuTest, FailedSaveTellsThePlayerAndKeepsTheFile) {
  Save(1, SlotPreview{}, 1000);
  const std::string before = Bytes(SlotName(1));
  Open(FILESAVELOAD_SAVE);
  // Installed only now, because the save above has to succeed. The base fixture removes it again.
  SetClearReadOnlyHook(RefuseSlotReadOnly);
  Press(VK_RETURN);
  ASSERT_TRUE(m_Question.IsVisible());
  Press(VK_RETURN);  // yes: the save fails
  EXPECT_TRUE(m_Question.IsVisible());
  // The failure notice reuses the question dialog, so the dialog stays visible and only its state
  // and text change.
  EXPECT_EQ(m_pMenu->GetQuestionState(), kSaveLoadSaveFailed);
  EXPECT_STREQ(Element(m_Question, "Pannel", "Question")->m_szText, "\xA6\x73\xC0\xC9\xA5\xA2\xB1\xD1");
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 0);
  EXPECT_EQ(Bytes(SlotName(1)), before);
  EXPECT_STREQ(m_pMenu->GetSummary(0)->szMapName, "Town");  // the row shows what is on disk

  Press(VK_RETURN);  // the notice closes; nothing is written
  EXPECT_FALSE(m_Question.IsVisible());
  EXPECT_EQ(Bytes(SlotName(1)), before);
}

TEST_F(SaveLoadMenuTest, FailedSaveIntoAnEmptySlotLeavesItEmpty) {
  std::filesystem::create_directories(m_Dir.path() / "Save" / "Tmp.sav");  // the temporary file cannot be made
  Open(FILESAVELOAD_SAVE);
  // No question comes first for an empty slot, so the dialog seen here can only be the failure
  // notice.
  Press(VK_RETURN);
  EXPECT_TRUE(m_Question.IsVisible());
  EXPECT_EQ(m_pMenu->GetQuestionState(), kSaveLoadSaveFailed);
  EXPECT_FALSE(std::filesystem::exists(HostPath(SlotName(1))));
  EXPECT_STREQ(m_pMenu->GetSummary(0)->szMapName, "");
}

// ---- Loading ----

TEST_F(SaveLoadMenuTest, EnterLoadsTheNewestFileIntoTheGameState) {
  // The two files hold different play hours, 3 and 7, so the loaded value tells which file was
  // read.
  g_GameState.PlayHours = 3;
  Save(3, SlotPreview{}, 5000);
  g_GameState.PlayHours = 7;
  g_GameState.Difficulty = 2;
  Save(100, SlotPreview{}, 9000);
  // The state is wiped and a flag set after both saves. The values checked below can then only
  // come from the file, and the flag must be gone because the saved event table didn't have it.
  g_GameState = GameStateStruct{};
  m_Event->SetEventFlag(77);

  Open(FILESAVELOAD_LOAD);
  Press(VK_RETURN);
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 1);
  EXPECT_EQ(g_GameState.PlayHours, 7);
  EXPECT_EQ(g_GameState.Difficulty, 2);
  EXPECT_EQ(m_People.m_nSessionsCleared, 1);
  EXPECT_EQ(m_Event->GetEventFlag(77), 0u);
}

TEST_F(SaveLoadMenuTest, DamagedFileRefusesToLoadBeforeTheGameIsTornDown) {
  Save(1, SlotPreview{}, 1000);
  std::string bytes = Bytes(SlotName(1));
  // The list looks at the header alone, so the row still appears as usual and the damage is found
  // only when loading checks the sections.
  bytes[kSaveSectionsOffset + 2] ^= 0x55;  // the field's marker; the header still matches
  PutFile(SlotName(1).c_str(), bytes);
  g_GameState.PlayHours = 12;
  m_Event->SetEventFlag(77);

  Open(FILESAVELOAD_LOAD);
  ASSERT_STREQ(m_pMenu->GetSummary(0)->szMapName, "Town");
  Press(VK_RETURN);
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 0);
  // None of the running game may have changed: no session cleared, the flag still set and the play
  // hours still 12, where the file holds 0.
  EXPECT_EQ(m_People.m_nSessionsCleared, 0);
  EXPECT_EQ(m_Event->GetEventFlag(77), 1u);
  EXPECT_EQ(g_GameState.PlayHours, 12);
  EXPECT_NE(m_pMenu->GetSummary(0), nullptr);
}

TEST_F(SaveLoadMenuTest, EmptyRowLoadsNothingAndEscClosesToTheParent) {
  Open(FILESAVELOAD_LOAD);
  Press(VK_RETURN);
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 0);
  EXPECT_EQ(m_People.m_nSessionsCleared, 0);
  // Esc hands the focus back to the button for the mode the menu was opened in, without requesting
  // a close.
  Press(VK_ESCAPE);
  EXPECT_EQ(FocusName(m_Main), "SystemLoad");
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 0);
  // Opened from the title, Esc asks the title to take over.
  Open(FILESAVELOAD_LOAD, 1);
  // Set after opening and before the key, since it is the Esc handling that depends on it.
  m_pMenu->m_bOpenedFromTitle = 1;
  Press(VK_ESCAPE);
  EXPECT_EQ(m_pMenu->IsCloseRequested(), 1);
}

}  // namespace
}  // namespace wq7::test
