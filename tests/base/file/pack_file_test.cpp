/*
 * Builds real .pak and ZIP archives in a temporary directory and checks which source answers when
 * a file is asked for by name. OpenPackFile, LoadPackFile and the image functions each search
 * loose files, pack slots and ZIP archives in their own order, so the tests put the same name in
 * several sources with different contents and see whose text comes back. Archives have to exist
 * before InitZipManager and InitXfPackManager run, because a start-up is what makes them visible.
 * The managers, passwords and error message are global, so the fixture resets them around each
 * test.
 */
#include "base/file/pack_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <unistd.h>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_manager.h"
#include "base/file/xfile_system.h"
#include "base/file/zip_manager.h"
#include "platform/win32/win32.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;
using Files = std::map<std::string, std::string>;  // "/" separated path under the archive root

class PackFileTest : public ::testing::Test {
 protected:
  // The fixture's members are built before this runs, so the current directory is already the
  // temporary one. With SetExitGameThrows a fatal start-up error arrives as an ExitGameException
  // instead of ending the test program.
  void SetUp() override {
    g_MemoryCheck = 0;
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    SetExitGameThrows(true);
    SetZipPasswords(kDefaultUpdateZipPassword, kDefaultSharedZipPassword);
  }
  // Runs before m_Dir is destroyed, so the managers let go of their archives while the directory
  // still exists. The default passwords come back because one test changes them.
  void TearDown() override {
    ReleaseXfPackManager();
    ReleaseZipManager();
    SetZipPasswords(kDefaultUpdateZipPassword, kDefaultSharedZipPassword);
    SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
    g_MemoryCheck = 0;
  }

  std::string Stage(const Files& files) {
    // A new number for each call keeps the files of one archive out of the next. The path returned
    // is relative to m_Dir.
    const std::string stage = "stage/" + std::to_string(m_nStage++);
    for (const auto& [path, bytes] : files) m_Dir.Write(stage + "/" + path, bytes);
    return stage;
  }
  // A .pak of the files under "Pack\" (the first path component is the archive's root).
  void MakePak(const std::string& pakName, const Files& files) {
    // The files must not be empty and must share their first path component, since the root is
    // taken from the first entry alone: "Data/x.txt" gives "Data". The archive path climbs two
    // levels because the current directory is stage/<n> at that moment.
    const std::string stage = Stage(files);
    std::filesystem::create_directories(m_Dir / "Pack");
    ScopedCurrentDir cwd(m_Dir / stage);
    XFileSystem writer("x.pak");
    const std::string root = files.begin()->first.substr(0, files.begin()->first.find('/'));
    ASSERT_TRUE(writer.XF_CreateArchive(root.c_str(), ("..\\..\\Pack\\" + pakName).c_str()));
  }
  // A ZIP archive of the files, encrypted with the password unless it is empty.
  void MakeZip(const std::string& zipName, const Files& files, const std::string& password) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
    const std::string stage = Stage(files);
    std::filesystem::create_directories((m_Dir / zipName).parent_path());
    const std::string encrypt = password.empty() ? "" : " -P " + password;
    // Zipping "." from inside the stage directory makes member names start at the archive root,
    // such as Man/Hero.qv4, without the stage path.
    const std::string command = "cd '" + (m_Dir / stage).string() + "' && zip -q -r" + encrypt + " '" +
                                (m_Dir / zipName).string() + "' .";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // InitZipManager treats this archive as required and ends the start-up without it, so a test
  // that calls Init makes it first, even when it is about packs.
  void MakeManZip() { MakeZip("Pack/WQ7Man.dat", {{"Man/Hero.qv4", "hero"}}, kDefaultSharedZipPassword); }
  void Init() {
    InitZipManager();
    InitXfPackManager();
  }

  static std::string ReadStream(FILE* stream) {
    if (!stream) return "<none>";
    std::string data;
    char buffer[256];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) data.append(buffer, got);
    std::fclose(stream);
    return data;
  }
  // The last argument 0 asks for the bytes as stored, without text translation.
  static std::string Open(const char* name) { return ReadStream(OpenPackFile(name, nullptr, 0)); }
  // Copies by the size reported, not up to a zero byte, and frees the block before returning.
  static std::string Load(const char* name, int zipId) {
    DWORD size = 0;
    BYTE* block = LoadPackFile(name, zipId, &size);
    if (!block) return "<none>";
    std::string data(reinterpret_cast<char*>(block), size);
    FreeMemory(block);
    return data;
  }

  TempDir m_Dir;
  // Declared after m_Dir because it needs the path, and therefore destroyed first: the process
  // leaves the directory before it is removed.
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  int m_nStage = 0;
};

TEST_F(PackFileTest, WithoutArchivesEverySlotIsEmpty) {
  InitXfPackManager();
  // Goes one step beyond the table at both ends, so bad slot numbers are tried along with the
  // empty slots.
  for (int slot = -1; slot <= kPackSlotCount; ++slot) {
    EXPECT_EQ(GetXfPackSlot(slot), nullptr);
    EXPECT_EQ(OpenXfPackSlotFile(slot, "Data\\a.txt", nullptr), nullptr);
  }
}

TEST_F(PackFileTest, SlotRequestsOutsideTheTableTouchNothing) {
  MakePak("WQ7UI.pak", {{"Data/a.txt", "ui"}});
  InitXfPackManager();
  // Slot 0 is loaded and serves the file, so the nulls below come from the bad slot or name and
  // not from a missing archive.
  ASSERT_NE(GetXfPackSlot(0), nullptr);
  EXPECT_EQ(ReadStream(OpenXfPackSlotFile(0, "Data\\a.txt", nullptr)), "ui");
  EXPECT_EQ(OpenXfPackSlotFile(-1, "Data\\a.txt", nullptr), nullptr);
  EXPECT_EQ(OpenXfPackSlotFile(16, "Data\\a.txt", nullptr), nullptr);
  EXPECT_EQ(OpenXfPackSlotFile(0, "", nullptr), nullptr);
  EXPECT_EQ(OpenXfPackSlotFile(0, nullptr, nullptr), nullptr);
}

TEST_F(PackFileTest, OpenPackFilePrefersLooseFilesThenTheSlotOrder) {
  // Needed by Init, although no file in this test is read from a ZIP.
  MakeManZip();
  // Each slot holds Data\x.txt naming itself; slot k also holds Data\only<k>.txt.
  const std::pair<const char*, int> paks[] = {{"WQ7UI.pak", 0},     {"WQ7Data.pak", 2},     {"ZV_Patch.pak", 9},
                                              {"Patch.pak", 10},    {"ZV_WQ7Data.pak", 11}, {"ZV_WQ7UI.pak", 12},
                                              {"ZV_WQ7UIPatch.pak", 13}, {"ZV_WQ7MergeImage.pak", 14}, {"UIPatch.pak", 15}};
  for (const auto& [pak, slot] : paks) {
    const std::string n = std::to_string(slot);
    MakePak(pak, {{"Data/x.txt", "slot" + n}, {"Data/only" + n + ".txt", "only" + n}});
  }
  m_Dir.Write("Data/x.txt", "loose");
  Init();
  EXPECT_EQ(Open("Data\\x.txt"), "loose");
  std::filesystem::remove(m_Dir / "Data/x.txt");
  // The file was removed without going through the Win32 layer, so the paths it has cached are
  // dropped before the next open.
  FlushWin32PathCache();
  EXPECT_EQ(Open("Data\\x.txt"), "slot9");
  // Slot 2 is last in the order, so this name is found after the other slots have missed. The
  // different case must not matter.
  EXPECT_EQ(Open("DATA\\only2.TXT"), "only2");
  // No archive was made for slot 8, and nothing else holds this name.
  EXPECT_EQ(Open("Data\\only8.txt"), "<none>");

  // Without slot 9, the next in the order answers, and so on.
  const int order[] = {9, 13, 14, 12, 11, 10, 15, 0, 2};
  // Round i hides the first i + 1 archives of the order and expects the next one to answer. With i
  // = 1, slots 9 and 13 are gone and slot 14 must win. The loop stops one short because each round
  // needs a successor.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    // Lets go of the loaded archives first; the search order is then rebuilt from what is left in
    // Pack by the start-up below.
    ReleaseXfPackManager();
    for (size_t j = 0; j <= i; ++j)
      std::filesystem::rename(m_Dir / "Pack" / std::filesystem::path(GetPackSlotName(order[j]) + 5),
                              m_Dir / ("gone" + std::to_string(order[j])));
    InitXfPackManager();
    EXPECT_EQ(Open("Data\\x.txt"), "slot" + std::to_string(order[i + 1]));
    // Puts the hidden archives back, so the next round can move the full set again by the same
    // names. The + 5 skips the "Pack\" at the start of the slot name.
    for (size_t j = 0; j <= i; ++j)
      std::filesystem::rename(m_Dir / ("gone" + std::to_string(order[j])),
                              m_Dir / "Pack" / std::filesystem::path(GetPackSlotName(order[j]) + 5));
    FlushWin32PathCache();
  }
}

// Each name is left out of the earlier sources one by one, so each step of the order gets its
// turn: x is in ZIP 0, y starts at slot 14, and v is just a loose file.
TEST_F(PackFileTest, LoadPackFileAsksZipZeroSlotFourteenTheCallersZipAndThenLooseFiles) {
  MakeManZip();
  MakeZip("Pack/ZV_WQ7Updata.dat", {{"Data/x.txt", "zip0"}}, kDefaultUpdateZipPassword);
  MakeZip("Pack/ZV_WQ7Bin.dat", {{"Data/x.txt", "zip3"}, {"Data/y.txt", "zip3y"}}, kDefaultSharedZipPassword);
  MakePak("ZV_WQ7MergeImage.pak", {{"Data/x.txt", "slot14"}, {"Data/y.txt", "slot14y"}});
  MakePak("ZV_Patch.pak", {{"Data/x.txt", "slot9"}, {"Data/z.txt", "slot9z"}});
  MakePak("WQ7Data.pak", {{"Data/w.txt", "slot2w"}});
  m_Dir.Write("Data/x.txt", "loose");
  m_Dir.Write("Data/v.txt", "loosev");
  m_Dir.Write("Data/z.txt", "loosez");
  Init();
  EXPECT_EQ(Load("Data\\x.txt", 3), "zip0");
  EXPECT_EQ(Load("data\\Y.TXT", 3), "slot14y");
  EXPECT_EQ(Load("Data\\z.txt", 3), "loosez");  // slot 9 is not asked
  EXPECT_EQ(Load("Data\\v.txt", 3), "loosev");
  EXPECT_EQ(Load("Data\\w.txt", 3), "<none>");  // slot 2 neither
  // A failed load leaves a message behind, whereas OpenPackFile reports a missing name by its null
  // result alone.
  EXPECT_STREQ(g_ReportMessage, "Data\\w.txt file open failed");

  // Without slot 14, the caller's ZIP id answers before the loose file.
  ReleaseXfPackManager();
  // Slot 14 has to be released and its file deleted before the packs start again, or it would go
  // on answering for y.
  std::filesystem::remove(m_Dir / "Pack/ZV_WQ7MergeImage.pak");
  FlushWin32PathCache();
  InitXfPackManager();
  EXPECT_EQ(Load("Data\\y.txt", 3), "zip3y");
  // The same name with another ZIP id fails, which shows that the caller's id alone decides which
  // further archive is asked.
  EXPECT_EQ(Load("Data\\y.txt", 1), "<none>");  // not in the character archive, not loose
  EXPECT_EQ(Load("Data\\y.txt", 6), "<none>");

  DWORD unused = 0;
  BYTE* block = LoadPackFile("Data\\x.txt", 3, nullptr);  // a null size out still works
  ASSERT_NE(block, nullptr);
  // Without a reported size the length is known just from the test data, so exactly the 4 bytes of
  // "zip0" are compared.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "zip0");
  FreeMemory(block);
  (void)unused;
}

TEST_F(PackFileTest, ImageFilesComeFromSlotsEightAndFourteenBeforeLooseFiles) {
  MakePak("WQ7MergeImage.pak", {{"Img/a.img", "eight"}});
  MakePak("ZV_WQ7MergeImage.pak", {{"Img/a.img", "fourteen"}, {"Img/b.img", "fourteen-b"}});
  m_Dir.Write("Img/a.img", "loose-a");
  m_Dir.Write("Img/c.img", "loose-c");
  InitXfPackManager();
  // Starts from values that no source here gives, so a placement left unwritten would fail the
  // checks below.
  PackImagePlacement place{99, 99};
  FILE* stream = OpenPackImageFile("Img\\a.img", 0, 0, &place);
  EXPECT_EQ(place.dwStart, 0u);
  EXPECT_EQ(place.dwSize, 5u);
  EXPECT_EQ(ReadStream(stream), "eight");
  EXPECT_EQ(ReadStream(OpenPackImageFile("Img\\b.img", 0, 0, &place)), "fourteen-b");
  // For a loose file the size comes back as 0, not the 7 bytes it has. A caller cannot take the
  // length from the placement in that case.
  stream = OpenPackImageFile("Img\\c.img", 0, 0, &place);
  EXPECT_EQ(place.dwStart, 0u);
  EXPECT_EQ(place.dwSize, 0u);
  EXPECT_EQ(ReadStream(stream), "loose-c");

  char buffer[8] = {};
  // The member "fourteen-b" has 10 bytes; asking for 8 returns its beginning.
  EXPECT_EQ(ReadPackImageFile("Img\\b.img", 0, 0, 0, buffer, 8), 1);
  EXPECT_EQ(std::string(buffer, 8), "fourteen");
  EXPECT_EQ(ReadPackImageFile("Img\\c.img", 0, 0, 0, buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, 4), "loos");
  // A request longer than the member fails as a whole. Slot 14 holds exactly 8 bytes under this
  // name, so the 0 also shows that a short member in slot 8 does not pass the request on.
  EXPECT_EQ(ReadPackImageFile("Img\\a.img", 0, 0, 0, buffer, 8), 0);  // the member has 5 bytes
}

TEST_F(PackFileTest, MemberStreamsEndWithTheMember) {
  // The second member gives the archive more data than a.txt, so a stream with a wrong end could
  // run on past "first".
  MakePak("ZV_Patch.pak", {{"Data/a.txt", "first"}, {"Data/b.txt", "second"}});
  InitXfPackManager();
  DWORD size = 0;
  FILE* stream = OpenPackFile("Data\\a.txt", &size, 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::ftell(stream), 0);
  EXPECT_EQ(std::fseek(stream, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(stream), 5);
  // An ordinary file lets a seek go past its end, but a member stream must refuse it, since
  // position 6 is outside the 5-byte member.
  EXPECT_NE(std::fseek(stream, 1, SEEK_END), 0);
  EXPECT_EQ(std::fseek(stream, 2, SEEK_SET), 0);
  char buffer[16];
  // From offset 2 three bytes remain, so a request for 16 returns "rst" and stops there.
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 3u);
  EXPECT_EQ(std::string(buffer, 3), "rst");
  std::fclose(stream);
}

TEST_F(PackFileTest, TextModeReadsLineEndsAsLineFeeds) {
  // The data holds two CR LF pairs and one CR on its own. Text mode turns each pair into LF and
  // keeps the lone CR, for members and loose files alike.
  MakePak("ZV_Patch.pak", {{"Data/t.txt", "a\r\nb\r\n\rc"}});
  m_Dir.Write("Data/loose.txt", "x\r\ny");
  InitXfPackManager();
  EXPECT_EQ(ReadStream(OpenPackFile("Data\\t.txt", nullptr, 1)), "a\nb\n\rc");
  EXPECT_EQ(ReadStream(OpenPackFile("Data\\loose.txt", nullptr, 1)), "x\ny");
  EXPECT_EQ(ReadStream(OpenPackFile("Data\\t.txt", nullptr, 0)), "a\r\nb\r\n\rc");
  EXPECT_EQ(ReadStream(OpenXfPackSlotStream("Data\\t.txt", 9, nullptr, 1)), "a\nb\n\rc");
}

// A directory can exist under the very name of a file. The loose look-up must pass over it and go
// on to the packs; for the image no slot holds the name, so the result is null.
TEST_F(PackFileTest, ALooseFolderOfTheNameDoesNotHideThePackMember) {
  MakePak("ZV_Patch.pak", {{"Data/x.txt", "slot9"}});
  std::filesystem::create_directories(m_Dir / "Data/x.txt");
  std::filesystem::create_directories(m_Dir / "Img/a.img");
  InitXfPackManager();
  DWORD size = 0;
  EXPECT_EQ(ReadStream(OpenPackFile("Data\\x.txt", &size, 0)), "slot9");
  EXPECT_EQ(size, 5u);
  PackImagePlacement place{};
  EXPECT_EQ(OpenPackImageFile("Img\\a.img", 0, 0, &place), nullptr);
}

// The probe answers what OpenPackFile would, for every kind of source and non-source.
TEST_F(PackFileTest, CanOpenPackFileAnswersAsOpenPackFileDoes) {
  MakePak("ZV_Patch.pak", {{"Data/packed.txt", "slot9"}, {"Data/both.txt", "slot9"}, {"Data/hidden.txt", "slot9"}});
  m_Dir.Write("Data/Loose.TXT", "loose");
  m_Dir.Write("Data/both.txt", "loose");
  std::filesystem::create_directories(m_Dir / "Data/folder.txt");
  std::filesystem::create_directories(m_Dir / "Data/hidden.txt");
  const std::string memory = "in memory";
  SetWin32MemoryFile("Data\\memory.txt", memory.data(), memory.size());
  InitXfPackManager();
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"Data\\loose.txt", true},    // a loose file, matched without regard to case
      {"data/LOOSE.txt", true},
      {"Data\\packed.txt", true},   // only in the pack
      {"Data\\both.txt", true},
      {"Data\\memory.txt", true},   // a memory file, which the loose opener serves first
      {"Data\\folder.txt", false},  // a folder is no file
      {"Data\\hidden.txt", true},   // and does not hide the member of its name
      {"Data\\none.txt", false},
      {"Nowhere\\none.txt", false},
      {"C:\\Data\\loose.txt", false},  // refused by the path rules
      {"", false},
  };
  // The probe and the real open are held to the same expected value, so a case fails if either of
  // them changes alone.
  for (const auto& c : cases) {
    EXPECT_EQ(CanOpenPackFile(c.name), c.found) << c.name;
    EXPECT_EQ(Open(c.name) != "<none>", c.found) << c.name;
  }
  EXPECT_FALSE(CanOpenPackFile(nullptr));
  // A loose file removed behind the resolver's back is gone for the probe as for the opener.
  std::filesystem::remove(m_Dir / "Data/Loose.TXT");
  EXPECT_FALSE(CanOpenPackFile("Data\\loose.txt"));
  EXPECT_EQ(Open("Data\\loose.txt"), "<none>");
  // An unreadable file does not open (root reads every file, so only check where it tells).
  m_Dir.Write("Data/locked.txt", "locked");
  // Whether this stops the open depends on the user running the test, so the probe is compared
  // with the opener instead of with a fixed answer.
  std::filesystem::permissions(m_Dir / "Data/locked.txt", std::filesystem::perms::none);
  EXPECT_EQ(CanOpenPackFile("Data\\locked.txt"), Open("Data\\locked.txt") != "<none>");
  ClearWin32MemoryFiles();
  // Once the memory files are cleared nothing else holds this name, so the earlier yes must not
  // linger.
  EXPECT_FALSE(CanOpenPackFile("Data\\memory.txt"));
}

// Within a look-up run the answers stand as the files stood, except after the stand-in itself
// changes what a look-up finds: a file it writes, a memory file, a removal, a pack start-up.
// Outside a run every probe looks again.
TEST_F(PackFileTest, CanOpenPackFileWithinALookUpRunSeesTheStandInsChanges) {
  m_Dir.Write("Data/kept.txt", "x");
  std::filesystem::create_directories(m_Dir / "Pack");
  // One change and the answers expected for `name` just before and just after it.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* name;
    bool before, after;
  };
  const std::string memory = "m";
  // The order matters: the step that forgets Data\mem.txt relies on the earlier step that set it.
  const Step steps[] = {
      {"a written file", [] { std::fclose(Win32Fopen("Data\\new.txt", "wb")); }, "Data\\new.txt", false, true},
      {"a file made by CreateFile",
       [] { CloseHandle(CreateFileA("Data\\made.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)); },
       "Data\\made.txt", false, true},
      {"a memory file", [&memory] { SetWin32MemoryFile("Data\\mem.txt", memory.data(), memory.size()); },
       "Data\\mem.txt", false, true},
      {"a memory file forgotten", [] { ForgetWin32MemoryFile("Data\\mem.txt"); }, "Data\\mem.txt", true, false},
      {"a removal", [] { DeleteFileA("Data\\kept.txt"); }, "Data\\kept.txt", true, false},
      {"a pack start-up",
       [this] {
         MakePak("ZV_Patch.pak", {{"Data/packed.txt", "p"}});
         InitXfPackManager();
       },
       "Data\\packed.txt", false, true},
  };
  // Lives until the end of the test, so all the probes below fall within one run.
  const Win32PathLookupRun run;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(CanOpenPackFile(step.name), step.before);
    // Asked twice so that the answer is one the run may already remember when the change comes;
    // the change must then replace it.
    EXPECT_EQ(CanOpenPackFile(step.name), step.before);
    step.change();
    EXPECT_EQ(CanOpenPackFile(step.name), step.after);
    EXPECT_EQ(Open(step.name) != "<none>", step.after);
  }
  // A change behind the stand-in's back is not seen within the run, and is once it ends.
  EXPECT_FALSE(CanOpenPackFile("Data\\outside.txt"));
  m_Dir.Write("Data/outside.txt", "x");
  EXPECT_FALSE(CanOpenPackFile("Data\\outside.txt"));
}

TEST_F(PackFileTest, CanOpenPackFileOutsideARunLooksEachTime) {
  {
    const Win32PathLookupRun run;
    // The inner scope ends the run here, and its no must not outlive it.
    EXPECT_FALSE(CanOpenPackFile("Data\\late.txt"));
  }
  m_Dir.Write("Data/late.txt", "x");
  EXPECT_TRUE(CanOpenPackFile("Data\\late.txt"));
  std::filesystem::remove(m_Dir / "Data/late.txt");
  EXPECT_FALSE(CanOpenPackFile("Data\\late.txt"));
  {
    const Win32PathLookupRun run;
    EXPECT_FALSE(CanOpenPackFile("Data\\late.txt"));  // a new run does not take the last one's answers
    m_Dir.Write("Data/late.txt", "x");
  }
  // The file was written during the previous run, after that run had answered no. A new run looks
  // again and finds it.
  const Win32PathLookupRun run;
  EXPECT_TRUE(CanOpenPackFile("Data\\late.txt"));
}

TEST_F(PackFileTest, MissingNamesGiveNullWithoutAMessage) {
  InitXfPackManager();
  EXPECT_EQ(OpenPackFile("Data\\none.txt", nullptr, 1), nullptr);
  // A missing name is an ordinary result here, so callers can try names without leaving an error
  // behind.
  EXPECT_EQ(HasReportMessage(), 0);
  DWORD size = 0;
  EXPECT_EQ(LoadXfPackSlotFile("Data\\none.txt", 9, &size), nullptr);
}

// No archive is made, so InitZipManager fails on the required one. FAIL is reached if it returns
// normally; the message must also name the archive.
TEST_F(PackFileTest, MissingCharacterArchiveEndsTheStartUp) {
  try {
    InitZipManager();
    FAIL() << "InitZipManager returned";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Code(), FILE_ERROR_OPEN);
  }
  EXPECT_STREQ(g_ReportMessage, "Pack\\WQ7Man.dat file open failed");
}

TEST_F(PackFileTest, MissingOptionalZipArchivesAreLogged) {
  MakeManZip();
  // Must be set before the start-up, because the log lines are written during it. TearDown sets it
  // back.
  g_MemoryCheck = 1;
  InitZipManager();
  const std::string log = m_Dir.Read("Error.log");
  EXPECT_NE(log.find("Pack\\ZV_WQ7Bin.dat can't be found"), std::string::npos);
  EXPECT_NE(log.find("Pack\\ZV_WQ7Updata.dat can't be found"), std::string::npos);
  // The required archive is open although the optional ones are missing, and a missing one leaves
  // its entry null.
  EXPECT_NE(GetZipArchive(1), nullptr);
  EXPECT_EQ(GetZipArchive(0), nullptr);
}

TEST_F(PackFileTest, ZipMembersLoadByNameWithTheirPassword) {
  MakeManZip();
  Init();
  DWORD size = 0;
  // The case differs from the stored Man/Hero.qv4, and the backslash stands for the archive's "/".
  BYTE* block = LoadZipFile(1, "man\\HERO.QV4", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), "hero");
  FreeMemory(block);
  EXPECT_EQ(ZipFileExists(1, "Man\\Hero.qv4"), 1);
  EXPECT_EQ(ZipFileExists(1, "Man\\None.qv4"), 0);
  // Archive 1 is the one file made here, so ids inside the table find nothing open, and -1 and 100
  // lie outside it.
  for (int id : {-1, 0, 2, 3, 4, 6, 7, 100}) EXPECT_EQ(LoadZipFile(id, "Man\\Hero.qv4", &size), nullptr) << id;

  const int fd = ExtractZipFile(1, "Man\\Hero.qv4");
  // Extraction reports failure as 0, so a good descriptor must be greater. The caller owns it and
  // closes it.
  ASSERT_GT(fd, 0);
  char buffer[8] = {};
  // Eight bytes are asked for and four arrive, so the descriptor stands at the start of the
  // extracted file.
  EXPECT_EQ(read(fd, buffer, sizeof buffer), 4);
  close(fd);
  EXPECT_EQ(std::string(buffer, 4), "hero");
  EXPECT_EQ(m_Dir.Read("TEMP/Man/Hero.qv4"), "hero");
}

TEST_F(PackFileTest, AMemberWhoseChecksumFailsIsNotLoaded) {
  // Made without a password, so the checksum is the one thing that can fail.
  MakeZip("Pack/WQ7Man.dat", {{"Man/Hero.qv4", "hero"}}, "");
  // The stored member's checksum, in its local and its central header, no longer matches.
  std::string zip = m_Dir.Read("Pack/WQ7Man.dat");
  // The name appears first after the local header and again after the central one. Their fixed
  // parts are 30 and 46 bytes long, which leads back from each name to its header.
  const std::size_t localName = zip.find("Man/Hero.qv4"), centralName = zip.find("Man/Hero.qv4", localName + 1);
  ASSERT_NE(centralName, std::string::npos);
  const std::size_t local = localName - 30, central = centralName - 46;  // their headers' starts
  // Both signatures are checked before any byte is changed, so a different layout stops the test
  // instead of damaging some other field.
  ASSERT_EQ(zip.compare(local, 4, "PK\x03\x04"), 0);
  ASSERT_EQ(zip.compare(central, 4, "PK\x01\x02"), 0);
  // The checksum starts at offset 14 in the local header and 16 in the central one. XOR with a
  // nonzero value is certain to change the byte, and both copies are changed so that neither still
  // matches.
  zip[local + 14] = static_cast<char>(zip[local + 14] ^ 0x5A);
  zip[central + 16] = static_cast<char>(zip[central + 16] ^ 0x5A);
  m_Dir.Write("Pack/WQ7Man.dat", zip);
  Init();
  DWORD size = 0;
  EXPECT_EQ(LoadZipFile(1, "Man\\Hero.qv4", &size), nullptr);
  // Extraction has to reject the member as well, and says so with 0 instead of a null pointer.
  EXPECT_EQ(ExtractZipFile(1, "Man\\Hero.qv4"), 0);
}

TEST_F(PackFileTest, PasswordsAreSettings) {
  MakeManZip();
  char name[MAX_PATH] = "unchanged", password[MAX_PATH] = "unchanged";
  // Id 4 has no archive, so both buffers must keep what the caller put there.
  GetZipArchiveInfo(4, name, password);
  EXPECT_STREQ(name, "unchanged");
  GetZipArchiveInfo(0, name, password);
  EXPECT_STREQ(name, "Pack\\ZV_WQ7Updata.dat");
  EXPECT_STREQ(password, "MoveKiteLab3");
  GetZipArchiveInfo(6, name, password);
  // Unlike the names checked for other ids, this one has no Pack folder in front.
  EXPECT_STREQ(name, "WQ7ExImage.dat");
  EXPECT_STREQ(password, kDefaultSharedZipPassword);

  // Set before Init, with the archive still encrypted under the default. The start-up gets
  // through, and the mismatch shows when the member is loaded.
  SetZipPasswords(nullptr, "zz");  // not the password the archive was made with
  Init();
  DWORD size = 0;
  EXPECT_EQ(LoadZipFile(1, "Man\\Hero.qv4", &size), nullptr);
}

}  // namespace
