#include "platform/win32/win_path.h"

#include "platform/win32/win_types.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// A game folder "Game" inside a temporary folder, made the current directory.
class Win32PathTest : public testing::Test {
 protected:
  Win32PathTest() : m_game((std::filesystem::create_directory(m_root / "Game"), m_root / "Game")) {
    FlushWin32PathCache();
  }
  ~Win32PathTest() override { FlushWin32PathCache(); }

  std::string Resolve(const std::string& winPath) {
    std::string linuxPath;
    EXPECT_TRUE(ResolveWin32Path(winPath.c_str(), linuxPath)) << winPath;
    return linuxPath;
  }

  // The present-only resolution's Linux path, "-" when it answers "not there".
  static std::string Present(const char* winPath) {
    std::string linuxPath;
    return ResolveWin32PathIfPresent(winPath, linuxPath) ? linuxPath : "-";
  }

  // Sets a folder's write time an hour back: a folder that settled before the cache read it.
  static bool SettleFolder(const char* folder) {
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    return utimensat(AT_FDCWD, folder, hourAgo, 0) == 0;
  }

  TempDir m_root;
  ScopedCurrentDir m_game;
};

TEST_F(Win32PathTest, MatchesEachComponentWithoutRegardToCase) {
  m_root.Write("Game/Font/Ch/cht16.fnt", "x");
  m_root.Write("CMusic/A.mp3", "x");
  const struct {
    const char* winPath;
    const char* linuxPath;
  } cases[] = {
      {"FONT\\ch\\CHT16.FNT", "Font/Ch/cht16.fnt"},
      {"font/CH/Cht16.Fnt", "Font/Ch/cht16.fnt"},
      {"Font\\\\Ch\\.\\cht16.fnt", "Font/Ch/cht16.fnt"},  // empty and "." components vanish
      {"FONT\\ch\\", "Font/Ch"},
      {"..\\CMusic\\a.mp3", "../CMusic/A.mp3"},         // ".." is a relative move
      {"Nowhere\\..\\Font\\CH", "Font/Ch"},              // lexical, as on Windows
      {"Font\\..\\..\\Game\\FONT", "Font"},              // back into the current folder
      {".", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.winPath), c.linuxPath) << c.winPath;
}

TEST_F(Win32PathTest, NewNamesKeepTheGivenCase) {
  m_root.Write("Game/Save/old.sav", "x");
  EXPECT_EQ(Resolve("SAVE\\NewSlot.SAV"), "Save/NewSlot.SAV");
  EXPECT_EQ(Resolve("save\\ZV\\Slot1.sav"), "Save/ZV/Slot1.sav");
  EXPECT_EQ(Resolve("EndSave\\A\\b.TXT"), "EndSave/A/b.TXT");
}

TEST_F(Win32PathTest, ExactNameWinsOverOtherCase) {
  m_root.Write("Game/a.txt", "lower");
  m_root.Write("Game/A.TXT", "upper");
  EXPECT_EQ(Resolve("a.txt"), "a.txt");
  EXPECT_EQ(Resolve("A.TXT"), "A.TXT");
  EXPECT_EQ(Resolve("A.txt"), "A.TXT");  // no exact match: the smallest spelling
}

TEST_F(Win32PathTest, RefusesDrivesAndAbsolutePaths) {
  const std::string tempFolder = Win32TempFolder();
  const std::string refused[] = {
      "",
      "C:\\WQ7\\a.txt",
      "c:a.txt",
      "a.txt:stream",
      "\\Windows\\win.ini",
      "\\\\server\\share\\a.txt",
      "/etc/passwd",
      tempFolder + "x\\a.txt",  // only a whole folder name counts as the root
      std::filesystem::current_path().string() + "\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd",
  };
  for (const std::string& path : refused) {
    SetLastError(ERROR_SUCCESS);
    std::string linuxPath = "unchanged";
    EXPECT_FALSE(ResolveWin32Path(path.c_str(), linuxPath)) << path;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << path;
    EXPECT_EQ(linuxPath, "unchanged");
  }
  std::string linuxPath;
  EXPECT_FALSE(ResolveWin32Path(nullptr, linuxPath));
}

TEST_F(Win32PathTest, AcceptsAbsolutePathsItHandsOut) {
  m_root.Write("Game/Font/Ch/cht16.fnt", "x");
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(Resolve(cwd + "\\FONT\\ch\\CHT16.FNT"), cwd + "/Font/Ch/cht16.fnt");
  EXPECT_EQ(Resolve(cwd), cwd);
  const std::string tempFolder = Win32TempFolder();
  EXPECT_EQ(Resolve(tempFolder + "/WQ7A.TMP"), tempFolder + "/WQ7A.TMP");
}

TEST_F(Win32PathTest, Big5TrailBytesAreNeitherSeparatorsNorLetters) {
  const std::string folder = "\xB3\x5C";  // a Big5 character whose trail byte is "\"
  m_root.Write("Game/" + folder + "/data.bin", "x");
  EXPECT_EQ(Resolve(folder + "\\DATA.BIN"), folder + "/data.bin");
  m_root.Write("Game/\xA4\x61.txt", "x");  // trail byte "a"
  EXPECT_EQ(Resolve("\xA4\x61.TXT"), "\xA4\x61.txt");
  EXPECT_EQ(Resolve("\xA4\x41.TXT"), "\xA4\x41.TXT");  // trail byte "A" is another character
}

TEST_F(Win32PathTest, ListingIsCachedAndRefreshedOnAMiss) {
  m_root.Write("Game/Data/a.txt", "x");
  EXPECT_EQ(Resolve("DATA\\A.TXT"), "Data/a.txt");
  // A new file made behind the resolver's back is found: the miss reads the folder again.
  m_root.Write("Game/Data/New.txt", "x");
  EXPECT_EQ(Resolve("data\\NEW.TXT"), "Data/New.txt");
  // A hit does not read the folder again, so an exact spelling added later is seen only
  // after the cache is flushed.
  m_root.Write("Game/Data/A.TXT", "x");
  EXPECT_EQ(Resolve("Data\\A.TXT"), "Data/a.txt");
  ForgetWin32PathFolder("Data/a.txt");
  EXPECT_EQ(Resolve("Data\\A.TXT"), "Data/A.TXT");
  m_root.Write("Game/Data/NEW.TXT", "x");
  FlushWin32PathCache();
  EXPECT_EQ(Resolve("Data\\NEW.TXT"), "Data/NEW.TXT");
}

TEST_F(Win32PathTest, MissesInASettledFolderAreAnsweredFromTheCache) {
  m_root.Write("Game/Data/a.txt", "x");
  Resolve("Data");
  // A folder last changed an hour ago: the first miss reads it, later misses do not.
  ASSERT_TRUE(SettleFolder("Data"));
  const std::size_t before = Win32PathListingReads();
  EXPECT_EQ(Resolve("Data\\B.TXT"), "Data/B.TXT");
  EXPECT_EQ(Resolve("Data\\C.TXT"), "Data/C.TXT");
  EXPECT_EQ(Win32PathListingReads(), before + 1);
  // A file added since changes the folder's stamp: the next miss reads it again and finds it.
  m_root.Write("Game/Data/b.txt", "x");
  EXPECT_EQ(Resolve("Data\\B.TXT"), "Data/b.txt");
  // Setting the time back does not hide a change: the folder's change time moved on.
  m_root.Write("Game/Data/c.txt", "x");
  ASSERT_TRUE(SettleFolder("Data"));
  EXPECT_EQ(Resolve("Data\\C.TXT"), "Data/c.txt");
}

// Answers are reused between calls: each must still be the one a fresh walk would give.
TEST_F(Win32PathTest, ReusedAnswersFollowTheCurrentDirectory) {
  m_root.Write("Game/One/Data/Lower.txt", "x");
  m_root.Write("Game/Two/DATA/LOWER.TXT", "x");
  {
    ScopedCurrentDir one(m_root / "Game/One");
    EXPECT_EQ(Resolve("data\\lower.TXT"), "Data/Lower.txt");
  }
  {
    ScopedCurrentDir two(m_root / "Game/Two");
    EXPECT_EQ(Resolve("data\\lower.TXT"), "DATA/LOWER.TXT");
  }
  ScopedCurrentDir one(m_root / "Game/One");
  EXPECT_EQ(Resolve("data\\lower.TXT"), "Data/Lower.txt");
}

TEST_F(Win32PathTest, ReusedMissesSeeFoldersMadeBelowTheMissingName) {
  m_root.Write("Game/Data/a.txt", "x");
  ASSERT_TRUE(SettleFolder("Data"));
  EXPECT_EQ(Resolve("Data\\New\\Deep\\F.TXT"), "Data/New/Deep/F.TXT");
  EXPECT_EQ(Resolve("Data\\New\\Deep\\F.TXT"), "Data/New/Deep/F.TXT");
  // Made behind the resolver's back, in other case, a folder deeper than the first miss.
  m_root.Write("Game/Data/new/deep/f.txt", "x");
  EXPECT_EQ(Resolve("Data\\New\\Deep\\F.TXT"), "Data/new/deep/f.txt");
  // A name removed through the stand-in's own calls is forgotten at once.
  std::filesystem::rename(m_root / "Game/Data/new/deep/f.txt", m_root / "Game/Data/new/deep/F.txt");
  ForgetWin32PathFolder("Data/new/deep/f.txt");
  EXPECT_EQ(Resolve("Data\\New\\Deep\\F.TXT"), "Data/new/deep/F.txt");
}

TEST_F(Win32PathTest, MissesInAFolderChangedJustNowReadItEveryTime) {
  // Its last change may share its time stamp with a change still to come. (A stamp a minute
  // ahead stands for "just now" on a machine of any speed.)
  m_root.Write("Game/Data/a.txt", "x");
  const timespec minuteAhead[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "Data", minuteAhead, 0), 0);
  Resolve("Data\\A.TXT");
  const std::size_t before = Win32PathListingReads();
  Resolve("Data\\B.TXT");
  Resolve("Data\\C.TXT");
  EXPECT_EQ(Win32PathListingReads(), before + 2);
}

// The present-only resolution answers "not there" from the listings only when a component
// really is missing now: a file or folder made since (even in a settled folder, whose stamp then
// moves) is found, and paths with ".." or absolute paths are never refused for a miss.
TEST_F(Win32PathTest, PresentOnlyResolutionRefusesOnlyNamesThatAreMissingNow) {
  m_root.Write("Game/Data/a.txt", "x");
  ASSERT_TRUE(SettleFolder("Data"));
  struct Case {
    const char* path;
    const char* expected;
  };
  for (int round = 0; round < 2; ++round) {  // the second round answers from remembered walks
    for (const Case& c : {Case{"DATA\\A.TXT", "Data/a.txt"}, Case{"Data\\b.txt", "-"}, Case{"Nothing\\a.txt", "-"},
                          Case{"Data\\Sub\\a.txt", "-"}, Case{"Data\\..\\Data\\A.TXT", "Data/a.txt"}}) {
      SCOPED_TRACE(std::string(c.path) + " round " + std::to_string(round));
      EXPECT_EQ(Present(c.path), c.expected);
    }
  }
  // Made behind the resolver's back after the misses were remembered.
  m_root.Write("Game/Data/B.TXT", "x");
  m_root.Write("Game/Nothing/A.txt", "x");
  m_root.Write("Game/Data/sub/a.txt", "x");
  EXPECT_EQ(Present("Data\\b.txt"), "Data/B.TXT");
  EXPECT_EQ(Present("Nothing\\a.txt"), "Nothing/A.txt");
  EXPECT_EQ(Present("Data\\Sub\\a.txt"), "Data/sub/a.txt");
  // "a\..\b" is "b" whether or not "a" exists; an absolute path's miss is not refused either.
  EXPECT_EQ(Present("Gone\\..\\Data\\a.txt"), "Data/a.txt");
  const std::string absolute = (std::filesystem::current_path() / "Data" / "z.txt").string();
  EXPECT_EQ(Present(absolute.c_str()), absolute);
}

// A run of look-ups compares each folder's stamp with its listing once, however many names it
// tries there; outside a run every miss compares. Runs nest, and once the outermost ends, files
// made behind the resolver's back are found again.
TEST_F(Win32PathTest, LookUpRunChecksEachFolderOnce) {
  m_root.Write("Game/Data/a.txt", "x");
  m_root.Write("Game/Other/a.txt", "x");
  ASSERT_TRUE(SettleFolder("Data"));
  ASSERT_TRUE(SettleFolder("Other"));
  EXPECT_EQ(Present("Data\\b.txt"), "-");
  EXPECT_EQ(Present("Other\\b.txt"), "-");

  std::size_t before = Win32PathStampChecks();
  EXPECT_EQ(Present("Data\\c.txt"), "-");
  EXPECT_EQ(Present("Data\\d.txt"), "-");
  EXPECT_EQ(Win32PathStampChecks(), before + 2);

  {
    const Win32PathLookupRun run;
    before = Win32PathStampChecks();
    for (const char* name : {"Data\\e.txt", "Data\\f.txt", "Other\\e.txt", "Data\\e.txt"}) EXPECT_EQ(Present(name), "-");
    {
      const Win32PathLookupRun inner;
      EXPECT_EQ(Present("Other\\f.txt"), "-");
    }
    EXPECT_EQ(Present("Other\\g.txt"), "-");
    EXPECT_EQ(Present("DATA\\A.TXT"), "Data/a.txt");
    EXPECT_EQ(Win32PathStampChecks(), before + 2);
  }

  m_root.Write("Game/Data/e.txt", "x");
  EXPECT_EQ(Present("Data\\E.TXT"), "Data/e.txt");
}

// Within a run, a folder the stand-in forgets (a name it removed or renamed) is asked again.
TEST_F(Win32PathTest, LookUpRunAsksAgainAfterAForget) {
  m_root.Write("Game/Data/a.txt", "x");
  ASSERT_TRUE(SettleFolder("Data"));
  const Win32PathLookupRun run;
  EXPECT_EQ(Present("Data\\b.txt"), "-");
  EXPECT_EQ(Present("Data\\b.txt"), "-");
  std::filesystem::rename(m_root / "Game/Data/a.txt", m_root / "Game/Data/B.txt");
  ForgetWin32PathFolder("Data/a.txt");
  EXPECT_EQ(Present("Data\\b.txt"), "Data/B.txt");
  EXPECT_EQ(Present("Data\\a.txt"), "-");
}

TEST_F(Win32PathTest, ReadableFileExistsOnlyForRegularFiles) {
  m_root.Write("Game/Data/a.txt", "x");
  std::filesystem::create_directories(m_root / "Game/Data/Sub");
  struct Case {
    const char* path;
    bool expected;
  };
  for (const Case& c : {Case{"DATA\\A.TXT", true}, Case{"Data\\Sub", false}, Case{"Data\\b.txt", false},
                        Case{"Data", false}, Case{"C:\\Data\\a.txt", false}, Case{"", false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Win32ReadableFileExists(c.path), c.expected);
    const Win32PathLookupRun run;
    EXPECT_EQ(Win32ReadableFileExists(c.path), c.expected);
  }
  EXPECT_FALSE(Win32ReadableFileExists(nullptr));
}

// A name still in a cached listing is looked at on disk: a file removed behind the resolver's
// back is gone, except within a run that found it before; a removal through the stand-in is
// seen within a run too.
TEST_F(Win32PathTest, ReadableFileExistsSeesRemovals) {
  m_root.Write("Game/Data/a.txt", "x");
  m_root.Write("Game/Data/b.txt", "x");
  EXPECT_TRUE(Win32ReadableFileExists("Data\\a.txt"));
  std::filesystem::remove(m_root / "Game/Data/a.txt");
  EXPECT_FALSE(Win32ReadableFileExists("Data\\a.txt"));
  {
    const Win32PathLookupRun run;
    EXPECT_TRUE(Win32ReadableFileExists("Data\\b.txt"));
    std::filesystem::remove(m_root / "Game/Data/b.txt");
    EXPECT_TRUE(Win32ReadableFileExists("Data\\b.txt"));
    ForgetWin32PathFolder("Data/b.txt");
    EXPECT_FALSE(Win32ReadableFileExists("Data\\b.txt"));
  }
  m_root.Write("Game/Data/b.txt", "x");
  {
    const Win32PathLookupRun run;
    EXPECT_TRUE(Win32ReadableFileExists("Data\\b.txt"));
  }
  std::filesystem::remove(m_root / "Game/Data/b.txt");
  EXPECT_FALSE(Win32ReadableFileExists("Data\\b.txt"));
}

TEST_F(Win32PathTest, FopenGoesThroughTheResolver) {
  m_root.Write("Game/Map/Town.map", "town");
  FILE* in = Win32Fopen("MAP\\TOWN.MAP", "rb");
  ASSERT_NE(in, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in), 4u);
  std::fclose(in);
  EXPECT_STREQ(buffer, "town");

  FILE* out = Win32Fopen("map\\Village.MAP", "wb");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  EXPECT_TRUE(std::filesystem::exists(m_root / "Game/Map/Village.MAP"));

  errno = 0;
  EXPECT_EQ(Win32Fopen("C:\\boot.ini", "rb"), nullptr);
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(Win32PathTest, FoldersDoNotOpenAsFiles) {
  std::filesystem::create_directories(m_root / "Game/Save/Slot1");
  errno = 0;
  EXPECT_EQ(Win32Fopen("SAVE\\SLOT1", "rb"), nullptr);
  EXPECT_EQ(errno, EACCES);
}

}  // namespace
