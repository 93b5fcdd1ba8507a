// The martial-art edit dialog on a started battle's loaded table (the rules fixture with an
// effect list of its own), driven through the dialog toolkit: records shown and stored, the
// reset, the mix-rate lists, the export and its failure, Esc; and the import of art preview
// settings files into the record shown.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/ks_kind_handles.h"
#include "game/core/game_links.h"
#include "game/core/shell_globals.h"
#include "game/devtools/combat_debug.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "tests/game/battle/combat_character_fixture.h"
#include "tests/game/battle/combat_rules_fixture.h"

namespace wq7::test {
namespace {

// Opens the dialog through a console command, lets it close, then checks the record table in
// memory. A test hands Edit a console line and a step; the dialog's loop calls the pass hook,
// which runs the step on pass 0 and then posts Esc, so ExecuteCommand returns. Steps read and
// change controls by number, while Words reads the same record as raw 32-bit words, which
// separates what a control shows from what was stored. The import tests reuse this path with an
// answer for the file choice prepared in advance.
std::function<void(HWND)> g_MartialEditStep;
void MartialEditPass(HWND hDlg, int nPass) {
  if (nPass != 0) return;
  if (g_MartialEditStep) g_MartialEditStep(hDlg);
  // Esc is posted only while this dialog is still the active one, so a step that closed it leaves
  // no stray key for a later dialog. An empty step gets here too, which keeps such a run from
  // waiting for input.
  if (GetActiveDialog() == hDlg) PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
}

int g_nMartialEditBoxes = 0;
int MartialEditBoxPresenter(HWND, const char*, const char*, UINT) { return ++g_nMartialEditBoxes, IDOK; }

class MartialArtEditDialogTest : public RulesTest {
 protected:
  MartialArtEditDialogTest() {
    g_GameLinks.pfnCreateCombatDebug = CreateCombatDebug;
    SetDialogPassHook(MartialEditPass);
    SetMessageBoxPresenter(MartialEditBoxPresenter);
    g_nMartialEditBoxes = 0;
    // The order of this list matters: effects are stored in a record as numbers from 1, so Torch
    // is 1, Fire is 2 and Ice is 3, and 0 stands for no match. The file is put in place before
    // Start sets the battle up.
    PutFile("Bin\\Combat\\EffectCombine.BFL",
            CombatStageBfl("WQ7Effect", {"Effect\\Torch.cfx", "Effect\\Fire.CFX", "Effect\\Ice.cfx"}));
    Start({{}, {}}, {{}});
    m_pDebug = CombatDebugClass::GetInstance();
    std::snprintf(g_BaseFolder, sizeof g_BaseFolder, "%s", std::filesystem::current_path().c_str());
  }
  ~MartialArtEditDialogTest() override {
    SetDialogPassHook(nullptr);
    SetMessageBoxPresenter(nullptr);
    SetOpenFileAnswer(nullptr);
    // A step may hold references to locals of a test body that has already ended, so it is dropped
    // here, after the pass hook that could call it is gone.
    g_MartialEditStep = nullptr;
    m_Combat.reset();
    g_GameLinks.pfnCreateCombatDebug = nullptr;
    g_BaseFolder[0] = 0;
  }
  // Runs the console line with the dialog's first pass doing the step (Esc follows it).
  void Edit(const char* pszLine, std::function<void(HWND)> step) {
    g_MartialEditStep = std::move(step);
    m_pDebug->ExecuteCommand(pszLine);
  }
  CombatDebugState& State() { return *m_pDebug->GetDebugState(); }
  // Record numbers count from 1 as on the console line, while the table counts from 0. The result
  // is the record as 194 words (776 bytes); n must lie between 1 and nEditCount, as nothing here
  // checks it.
  std::int32_t* Words(int n) { return reinterpret_cast<std::int32_t*>(&State().pEditRecords[n - 1]); }
  static int Int(HWND h, int nId) { return static_cast<int>(GetDlgItemInt(h, nId, nullptr, TRUE)); }
  static int Sel(HWND h, int nId) { return static_cast<int>(SendDlgItemMessageA(h, nId, CB_GETCURSEL, 0, 0)); }
  static std::string Text(HWND h, int nId) {
    char sz[256];
    GetDlgItemTextA(h, nId, sz, sizeof sz);
    return sz;
  }

  CombatDebugClass* m_pDebug = nullptr;
};

TEST_F(MartialArtEditDialogTest, EditNShowsRecordNAndASwitchStoresTheOldRecordFirst) {
  ASSERT_NE(m_pDebug, nullptr);
  ASSERT_GE(State().nEditCount, 2);
  // Connections start at word 34 and take three words each, so 34 + 3 is the first word of
  // connection 2. Bit 4 is set in word 24 to show later that the check box changes bit 0 alone:
  // 0x10 becomes 0x11.
  Words(2)[5] = 31, Words(2)[16] = 3, Words(2)[24] = 0x10, Words(2)[34 + 3] = 2;
  Words(1)[5] = 11;
  Edit("EDIT 2", [this](HWND h) {
    EXPECT_EQ(Sel(h, 1172), 1);
    EXPECT_EQ(Int(h, 1173), 31);
    EXPECT_EQ(Sel(h, 1169), 3);
    EXPECT_EQ(Int(h, 1005), State().nEditCount);
    EXPECT_EQ(Int(h, 1007), 32);
    SetDlgItemInt(h, 1173, 77, TRUE);
    CheckDlgButton(h, 1202, BST_CHECKED);
    // Choices count from 0, so entry 0 of the record list is record 1. The switch is what writes
    // 77 and the checked box into record 2; the Esc that follows would not store them.
    ASSERT_EQ(SelectDlgItem(h, 1172, 0), 1);
    EXPECT_EQ(Int(h, 1173), 11) << "record 1 shown";
    EXPECT_EQ(State().nCurrentRecord, 1);
    ASSERT_EQ(SelectDlgItem(h, 1177, 1), 1);  // connection 2 of record 1
  });
  EXPECT_EQ(Words(2)[5], 77) << "stored before the switch";
  EXPECT_EQ(Words(2)[24], 0x11) << "the Z box sets bit 0 and keeps the others";
  EXPECT_EQ(Words(2)[16], 3);
  EXPECT_EQ(Words(2)[34 + 3], 2) << "connections untouched";
  EXPECT_EQ(State().nCurrentConnect, 2);
}

TEST_F(MartialArtEditDialogTest, EditZeroOpensNothingAndEscDiscardsTheControls) {
  const int nRuns = g_CombatDebugDialog[1].nRuns;
  // The run counter proves that no dialog opened, since the missing step could not report it. The
  // second command checks that the lower-case word without a number does open one.
  Edit("EDIT 0", nullptr);
  EXPECT_EQ(g_CombatDebugDialog[1].nRuns, nRuns);
  Words(1)[5] = 4;
  Edit("edit", [](HWND h) { SetDlgItemInt(h, 1173, 99, TRUE); });
  EXPECT_EQ(g_CombatDebugDialog[1].nRuns, nRuns + 1);
  EXPECT_EQ(Words(1)[5], 4);
}

TEST_F(MartialArtEditDialogTest, ResetLeavesZerosButHitReactionActionEndAndTheTargetZBit) {
  // Filling with 0x5A makes each word nonzero and different from 1, so a word the reset skips
  // shows up in the loop below. The zeros remain after Esc because the reset button writes to the
  // record itself, not just to the controls.
  std::memset(Words(2), 0x5A, sizeof(MartialArtEditRecord));
  Edit("EDIT 2", [](HWND h) { ClickDlgItem(h, 1176); });
  const std::int32_t* w = Words(2);
  for (int k = 0; k < 194; ++k) {
    const int expected = k == 3 || k == 6 || k == 33 ? 1 : 0;
    EXPECT_EQ(w[k], expected) << "word " << k;
  }
}

TEST_F(MartialArtEditDialogTest, MixRatesShowTheirPercentChoiceAndStoreItBack) {
  // The choices go in steps of 20 percent, so the index is the rate divided by 20: 80 gives 4, 60
  // gives 3 and 100 gives 5. Choice 1 goes back into the record as 20, not as 1.
  Words(1)[11] = 80, Words(1)[22] = 60, Words(1)[31] = 100;
  Edit("EDIT 1", [](HWND h) {
    EXPECT_EQ(Sel(h, 1209), 4);
    EXPECT_EQ(Sel(h, 1210), 3);
    EXPECT_EQ(Sel(h, 1211), 5);
    SendDlgItemMessageA(h, 1211, CB_SETCURSEL, 1, 0);
    ClickDlgItem(h, 1171);  // stores, exports, sums up
  });
  EXPECT_EQ(Words(1)[11], 80);
  EXPECT_EQ(Words(1)[22], 60);
  EXPECT_EQ(Words(1)[31], 20);
}

TEST_F(MartialArtEditDialogTest, ExportWritesTheWholeTableThatReadsBackEqualAndSumsUpTheConnections) {
  Words(1)[34] = 1, Words(1)[34 + 6] = 3;  // connections 1 and 3 in use
  std::string status;
  Edit("EDIT 1", [&](HWND h) {
    ClickDlgItem(h, 1171);
    status = Text(h, 1006);
  });
  // "使用之有效之銜接動作:" then "1, 3, "
  EXPECT_EQ(status, "\xa8\xcf\xa5\xce\xa4\xa7\xa6\xb3\xae\xc4\xa4\xa7\xbb\xce\xb1\xb5\xb0\xca\xa7\x40:1, 3, ");
  std::ifstream in("Bin/Combat/MartialArtEdit.bin", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int nCount = State().nEditCount;
  // The header takes 44 bytes and a record 776, so a table of two records would make 44 + 1552 =
  // 1596 bytes.
  ASSERT_EQ(bytes.size(), 44u + static_cast<size_t>(nCount) * 776u);
  EXPECT_EQ(ParseMartialArtEditFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), nCount);
  EXPECT_EQ(std::memcmp(bytes.data() + 44, State().pEditRecords, static_cast<size_t>(nCount) * 776u), 0);
  EXPECT_FALSE(std::filesystem::exists("Bin/Combat/MartialArtEdit.bin.tmp"));
}

TEST_F(MartialArtEditDialogTest, AFailedExportSaysSoAndLeavesTheOldTable) {
  std::ifstream in("Bin/Combat/MartialArtEdit.bin", std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A folder that is not empty now holds the name of the temporary file, so the export can neither
  // open it as a file nor simply remove it. It was made with std::filesystem, behind the Win32
  // layer, hence the flush of the path cache.
  std::filesystem::create_directories("Bin/Combat/MartialArtEdit.bin.tmp/blocked");
  FlushWin32PathCache();
  // This edit makes the table in memory differ from the exported file, so the comparison at the
  // end would notice a table written in spite of the failure.
  Words(1)[5] = 1234;
  std::string status;
  Edit("EDIT 1", [&](HWND h) {
    EXPECT_EQ(m_pDebug->ExportMartialArtEdit(), 0);
    status = Text(h, 1006);
  });
  EXPECT_EQ(status, "Martila Art Edit output...Failed");
  std::ifstream again("Bin/Combat/MartialArtEdit.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), before);
}

// ---- Art preview settings ----

class ArtPreviewImportTest : public MartialArtEditDialogTest {
 protected:
  // After an import the dialog must show 5 in control 1173, so the caller has to arrange for word
  // 5 to end up as 5, either in the record beforehand or through the file's action key.
  void Import(const char* pszFile, const std::string& text) {
    if (pszFile) {
      PutFile(pszFile, text);
      FlushWin32PathCache();
    }
    Edit("EDIT 1", [pszFile](HWND h) {
      SetOpenFileAnswer(pszFile ? pszFile : nullptr);
      SetDlgItemInt(h, 1173, 4321, TRUE);  // an unstored change the import's redraw replaces
      ClickDlgItem(h, 1001);
      EXPECT_EQ(Int(h, 1173), pszFile ? 5 : 4321) << "shown again after an import";
    });
  }
  static std::string FolderNow() {
    char sz[MAX_PATH];
    GetCurrentDirectoryA(sizeof sz, sz);
    return sz;
  }
};

// Keys of the file: "移動" "動作" "結束" "飛行" "目標" "擊效" "飛位".
#define ART_MOVE "\xb2\xbe\xb0\xca"
// The keys are Big5 bytes written as literals, so they join with the text next to them. An escape
// ends with its own literal, so a digit or letter at the start of the next one cannot become part
// of it.
#define ART_ACTION "\xb0\xca\xa7\x40"
#define ART_END "\xb5\xb2\xa7\xf4"
#define ART_FLY "\xad\xb8\xa6\xe6"
#define ART_TARGET "\xa5\xd8\xbc\xd0"
#define ART_HIT_EFFECT "\xc0\xbb\xae\xc4"
#define ART_FLY_ANCHOR "\xad\xb8\xa6\xec"

TEST_F(ArtPreviewImportTest, CommentsChangeNothingButTheRecordIsShownAgain) {
  Words(1)[5] = 5;
  const MartialArtEditRecord before = State().pEditRecords[0];
  Import("Data\\Characters\\quiet.fmp", "# " ART_ACTION " 9\n#\n\n");
  EXPECT_EQ(std::memcmp(&before, &State().pEditRecords[0], sizeof before), 0);
}

TEST_F(ArtPreviewImportTest, IntegersLastValueWinsAndAValueThatIsNoNumberStoresNothing) {
  Words(1)[6] = 1;
  Words(1)[17] = 7;
  // Action occurs twice and the later 5 wins over 3. The end key's x must leave word 6 at 1 rather
  // than reuse that 5, the carriage return after 4 must not spoil the number, and the unknown key
  // is passed over.
  Import("Data\\Characters\\a.fmp", ART_MOVE " 2\n" ART_ACTION " 3\n" ART_ACTION " 5\n" ART_END " x\n" ART_HIT_EFFECT
                                    " 4\r\nUnknown 8\n" ART_FLY_ANCHOR "\n");
  EXPECT_EQ(Words(1)[0], 2);
  EXPECT_EQ(Words(1)[5], 5);
  EXPECT_EQ(Words(1)[6], 1) << "not the previous line's number";
  EXPECT_EQ(Words(1)[36], 4);
  EXPECT_EQ(Words(1)[17], 7) << "a key without a value";
}

TEST_F(ArtPreviewImportTest, EffectNamesBecomeListIndicesWithoutRegardToCaseWhenTheFileExists) {
  // Names resolve against the settings file's folder (current after the choice) or inside the
  // characters folder: both are Data\Characters here.
  PutFile("Data\\Characters\\Effect\\Fire.cfx", "fx");
  PutFile("Data\\Characters\\Effect\\Other.cfx", "fx");
  Words(1)[5] = 5;
  // Both words start at 9, which is neither expected result, so the 2 and the 0 below can only
  // come from the import.
  Words(1)[15] = 9, Words(1)[25] = 9;
  Import("Data\\Characters\\b.fmp", ART_FLY " EFFECT\\fire.cfx\n" ART_TARGET " Effect\\Other.cfx\n");
  EXPECT_EQ(Words(1)[15], 2) << "the list's second entry, matched without case";
  EXPECT_EQ(Words(1)[25], 0) << "a file outside the battle's list";
  // Word 15 still holds 2 from the import before, so this also shows that a name that fails to
  // resolve overwrites the old index with 0.
  Import("Data\\Characters\\c.fmp", ART_FLY " Effect\\Ice.cfx\n");
  EXPECT_EQ(Words(1)[15], 0) << "in the list but no such file";
}

TEST_F(ArtPreviewImportTest, TheGameFolderIsCurrentAgainAfterAnImportOrACancel) {
  const std::string game = FolderNow();
  std::filesystem::create_directories("Data/Characters/sub");
  // The file lies in a subfolder so that a current folder left behind by the choice would differ
  // from the game folder. Relative paths such as Bin\Combat depend on its return.
  Import("Data\\Characters\\sub\\d.fmp", ART_ACTION " 5\n");
  EXPECT_EQ(FolderNow(), game);
  Words(1)[5] = 8;
  Edit("EDIT 1", [](HWND h) {
    SetOpenFileAnswer(nullptr);
    ClickDlgItem(h, 1001);
  });
  EXPECT_EQ(FolderNow(), game);
  EXPECT_EQ(Words(1)[5], 8);
  EXPECT_EQ(g_nMartialEditBoxes, 0);
}

TEST_F(ArtPreviewImportTest, AFileThatDoesNotOpenSaysSoAndChangesNothing) {
  Words(1)[5] = 8;
  Edit("EDIT 1", [](HWND h) {
    SetOpenFileAnswer("Data\\Characters\\missing.fmp");
    ClickDlgItem(h, 1001);
  });
  EXPECT_EQ(g_nMartialEditBoxes, 1);
  EXPECT_EQ(Words(1)[5], 8);
}

}  // namespace
}  // namespace wq7::test
