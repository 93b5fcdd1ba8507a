/*
 * Runs the Win32 file functions against real files in a temporary folder and compares both their
 * results and the last error they leave. Names are mostly given with backslashes and in another
 * case than on disk, so nearly every call also passes through the path resolver. The fixture makes
 * the folder current and empties the resolver's cache; tests that change the disk directly must
 * keep that cache in mind. A second fixture adds a test clock and a test date, to check which
 * write and creation times the functions report.
 */
#include "platform/win32/win_file.h"

#include "platform/win32/win_path.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

// A temporary game folder as the current directory, with a fresh path cache.
class Win32FileTest : public testing::Test {
 protected:
  // The members are ready before this body runs, so the cache is emptied with the new folder
  // already current. The destructor empties it again while the folder still exists.
  Win32FileTest() : m_cwd(m_dir.path()) { FlushWin32PathCache(); }
  ~Win32FileTest() override { FlushWin32PathCache(); }

  HANDLE Open(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileA(name, access, share, nullptr, disposition, attributes, nullptr);
  }
  // Looks at the disk directly and so depends on exact case, unlike the functions under test. That
  // is how the tests tell which spelling was really stored.
  bool Exists(const char* relative) { return std::filesystem::exists(m_dir / relative); }
  // The struct starts zeroed, so a failed stat gives mode 0.
  mode_t Mode(const char* relative) {
    struct stat st {};
    stat((m_dir / relative).c_str(), &st);
    return st.st_mode;
  }

  // The order matters: the folder must exist before it becomes the current directory, and since
  // members are destroyed in reverse, the old directory is restored before the folder goes.
  TempDir m_dir;
  ScopedCurrentDir m_cwd;
};

// Reads once from the current file pointer, at most 64 bytes, and moves the pointer on. Longer
// contents would come back cut.
std::string ReadAll(HANDLE file) {
  std::string text(64, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr));
  text.resize(read);
  return text;
}

TEST_F(Win32FileTest, CreationDispositions) {
  // The last error is checked on success as well. CREATE_ALWAYS and OPEN_ALWAYS succeed on an
  // existing file and still report ERROR_ALREADY_EXISTS; the other successes set it to
  // ERROR_SUCCESS.
  const struct {
    DWORD disposition;
    bool exists;
    bool succeeds;
    DWORD error;           // last error after the call
    const char* contents;  // the file afterwards (nullptr: no file)
  } cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(m_dir / "Save");
    std::filesystem::create_directory(m_dir / "Save");
    // The folder was removed and made again without the resolver's knowledge, so the spelling it
    // may remember from the previous row has to go.
    FlushWin32PathCache();
    if (c.exists) m_dir.Write("Save/Slot.dat", "old");
    // An arbitrary value that no row expects, so a call that leaves the last error untouched is
    // noticed.
    SetLastError(12345);
    const HANDLE file = Open("SAVE\\SLOT.DAT", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    const std::string label = "disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing");
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.succeeds) << label;
    EXPECT_EQ(GetLastError(), c.error) << label;
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    const char* stored = c.exists ? "Save/Slot.dat" : "Save/SLOT.DAT";  // a new file keeps the given case
    EXPECT_EQ(Exists(stored), c.contents != nullptr) << label;
    if (c.contents) {
      EXPECT_EQ(m_dir.Read(stored), c.contents) << label;
    }
  }
}

TEST_F(Win32FileTest, OpenFailures) {
  m_dir.Write("Data/a.bin", "x");
  // A missing folder gives ERROR_PATH_NOT_FOUND even when the file was to be created, in contrast
  // to the ERROR_FILE_NOT_FOUND of a missing name in an existing folder.
  const struct {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {"Missing\\a.bin", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"Missing\\a.bin", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {"Data", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},  // a folder
      {"Data\\a.bin", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},  // truncating needs write
      {"Data\\a.bin", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {"C:\\Data\\a.bin", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.name, c.access, FILE_SHARE_READ, c.disposition), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(Win32FileTest, ShareModesBetweenHandles) {
  m_dir.Write("a.bin", "abc");
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  // The check runs both ways: each handle's access must be allowed by the other's share mode. With
  // W/SR followed by R/SR, the first lets the second read, but the second does not let the first
  // write, so the open fails.
  const struct {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool allowed;
  } cases[] = {
      {R, SR, R, SR, true},
      {R, SR, W, SR | SW, false},  // the first handle does not share writing
      {R, SR | SW, W, SR | SW, true},
      {W, 0, R, SR | SW, false},
      {W, SR, R, SR, false},      // the second does not let the first keep writing
      {W, SR, R, SR | SW, true},
      {R, 0, 0, 0, true},         // an open without access conflicts with nothing
      {0, 0, R, SR, true},
  };
  for (const auto& c : cases) {
    const HANDLE first = Open("a.bin", c.firstAccess, c.firstShare, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The other spelling shows that share modes belong to the file and not to the name it was
    // opened by.
    const HANDLE second = Open("A.BIN", c.secondAccess, c.secondShare, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.allowed)
        << std::hex << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
    if (second == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    else
      CloseHandle(second);
    CloseHandle(first);
  }
  // Once the handle is closed its share mode no longer counts.
  const HANDLE exclusive = Open("a.bin", R, 0, OPEN_EXISTING);
  // Even a read is refused while a handle that shares nothing is open.
  EXPECT_EQ(Open("a.bin", R, SR, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  CloseHandle(exclusive);
  const HANDLE again = Open("a.bin", R, SR, OPEN_EXISTING);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST_F(Win32FileTest, DeleteAndMoveNeedShareDelete) {
  m_dir.Write("a.bin", "abc");
  HANDLE file = Open("a.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // Sharing reads is not enough: deleting and renaming need FILE_SHARE_DELETE from the handles
  // that are open.
  EXPECT_FALSE(DeleteFileA("a.bin"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileA("a.bin", "b.bin"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(file);
  file = Open("a.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileA("A.bin"));
  EXPECT_FALSE(Exists("a.bin"));
  EXPECT_EQ(ReadAll(file), "abc");  // the open handle still reads the data
  CloseHandle(file);
}

TEST_F(Win32FileTest, ReadWriteAndFilePointer) {
  const HANDLE file = Open("f.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "hello", 5, &done, nullptr));
  EXPECT_EQ(done, 5u);
  // The write left the pointer at 5, so it has to go back before the text can be read.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_EQ(ReadAll(file), "hello");
  EXPECT_EQ(ReadAll(file), "");  // at the end: success with no bytes

  // Three back from the end at 5 is 2, and the rest from there is "llo".
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), 2u);
  EXPECT_EQ(ReadAll(file), "llo");
  // Past the end: allowed, the size stays until a write fills the gap with zeros.
  EXPECT_EQ(SetFilePointer(file, 10, nullptr, FILE_END), 15u);
  // Moving the pointer to 15 has not changed the file.
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);
  ASSERT_TRUE(WriteFile(file, "X", 1, &done, nullptr));
  // 99 is a marker that shows the high word really gets written. The size is now 5 old bytes, 10
  // zeros and the X, which makes 16.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(file, &high), 16u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(m_dir.Read("f.bin"), std::string("hello") + std::string(10, '\0') + "X");

  // Before the start: fails and leaves the pointer where it was.
  SetFilePointer(file, 4, nullptr, FILE_BEGIN);
  // 4 - 5 would be -1.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // A move by 0 from the current position is the way to ask where the pointer is.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);

  // The high word makes a 64-bit distance and receives the new high word.
  LONG distanceHigh = 1;
  // The distance is 0x1'0000'0008: the low word 8 is returned and the high word 1 comes back
  // through the pointer.
  EXPECT_EQ(SetFilePointer(file, 8, &distanceHigh, FILE_BEGIN), 8u);
  EXPECT_EQ(distanceHigh, 1);
  // With a high word, a low word of 0xFFFFFFFF can be a valid result. Only the last error tells it
  // from a failure, so success has to set it to NO_ERROR.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  distanceHigh = -1;  // -1 as 64 bits
  // Both words together are -1, counted from the end at 16, which gives 15. The high word changes
  // from -1 to 0.
  EXPECT_EQ(SetFilePointer(file, -1, &distanceHigh, FILE_END), 15u);
  EXPECT_EQ(distanceHigh, 0);
  // Without it, a position past 4 GB cannot be reported and fails.
  SetFilePointer(file, 0x7FFF'FFFF, nullptr, FILE_BEGIN);
  // Twice 0x7FFFFFFF is 0xFFFFFFFE, which still fits the return value. Two more make
  // 0x1'0000'0000, which does not.
  EXPECT_EQ(SetFilePointer(file, 0x7FFF'FFFF, nullptr, FILE_CURRENT), 0xFFFF'FFFEu);
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // An OVERLAPPED offset reads from there; past the end it reports the end of the file.
  OVERLAPPED at{};
  // The file starts with "hello", so three bytes from offset 1 are "ell".
  at.Offset = 1;
  char buffer[4] = {};
  ASSERT_TRUE(ReadFile(file, buffer, 3, &done, &at));
  EXPECT_EQ(std::string(buffer, done), "ell");
  at.Offset = 100;
  // This differs from a read at the plain file pointer, which succeeds with no bytes at the end of
  // the file.
  EXPECT_FALSE(ReadFile(file, buffer, 3, &done, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(Win32FileTest, HandlesEnforceTheirAccess) {
  m_dir.Write("a.bin", "abc");
  char buffer[4];
  // Starts at 7 to show that a failed write sets the count to 0.
  DWORD done = 7;
  const HANDLE reader = Open("a.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(done, 0u);
  // Both handles share reading and writing, so they can be open together and the refusals come
  // from the access each was opened with.
  const HANDLE writer = Open("a.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_FALSE(ReadFile(writer, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
  CloseHandle(writer);
  EXPECT_FALSE(CloseHandle(writer));  // closed twice
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Win32FileTest, ReadOnlyAttributeIsTheOwnerWriteBit) {
  m_dir.Write("Save/slot.dat", "keep");
  m_dir.Write("other.dat", "other");
  // A plain file reports the archive attribute without anyone setting it, and a folder reports
  // only that it is one.
  EXPECT_EQ(GetFileAttributesA("SAVE\\SLOT.DAT"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesA("save"), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(SetFileAttributesA("Save\\Slot.dat", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA("Save\\Slot.dat"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // The attribute is kept in the file's mode on disk: read-only removes the owner's write
  // permission.
  EXPECT_EQ(Mode("Save/slot.dat") & S_IWUSR, 0u);

  // Even for root, nothing may change a read-only file.
  EXPECT_EQ(Open("Save\\slot.dat", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Asking for read access does not help, because CREATE_ALWAYS would empty the file.
  EXPECT_EQ(Open("Save\\slot.dat", GENERIC_READ, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileA("Save\\slot.dat"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Copying and moving over it are refused too, although replacing an entry on disk needs only
  // write permission for the folder.
  EXPECT_FALSE(CopyFileA("other.dat", "Save\\slot.dat", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileExA("other.dat", "Save\\slot.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // None of the refused calls may have touched the contents.
  EXPECT_EQ(m_dir.Read("Save/slot.dat"), "keep");
  const HANDLE reader = Open("Save\\slot.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_EQ(ReadAll(reader), "keep");
  CloseHandle(reader);

  // Clearing it (as the save code does before overwriting) makes the file writable again.
  ASSERT_TRUE(SetFileAttributesA("Save\\slot.dat", FILE_ATTRIBUTE_NORMAL));
  EXPECT_NE(Mode("Save/slot.dat") & S_IWUSR, 0u);
  EXPECT_TRUE(DeleteFileA("Save\\slot.dat"));

  // A file created read-only is still writable through the handle that created it.
  const HANDLE created = Open("new.dat", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  DWORD done;
  // The attribute blocks later opens for writing, not the handle that already has write access.
  EXPECT_TRUE(WriteFile(created, "abc", 3, &done, nullptr));
  CloseHandle(created);
  EXPECT_EQ(GetFileAttributesA("new.dat") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(GetFileAttributesA("missing.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Here the folder is missing, so the error is about the path and not the file.
  EXPECT_FALSE(SetFileAttributesA("missing\\x.dat", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32FileTest, CopyFile) {
  m_dir.Write("Save/a.sav", "first");
  m_dir.Write("Save/b.sav", "second");
  // utimensat takes the access time first and the write time second. The half second checks that
  // fractions survive the copy.
  const timespec times[2] = {{1'000'000'000, 0}, {1'200'000'000, 500'000'000}};
  utimensat(AT_FDCWD, (m_dir / "Save/a.sav").c_str(), times, 0);
  SetFileAttributesA("Save\\a.sav", FILE_ATTRIBUTE_READONLY);

  // TRUE means fail if the target exists; the old contents must then stay as they are.
  EXPECT_FALSE(CopyFileA("SAVE\\A.SAV", "save\\B.SAV", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(m_dir.Read("Save/b.sav"), "second");
  ASSERT_TRUE(CopyFileA("SAVE\\A.SAV", "save\\B.SAV", FALSE));
  EXPECT_EQ(m_dir.Read("Save/b.sav"), "first");
  // Backup.SAV does not exist yet, so TRUE is no obstacle and the new file keeps the case given
  // here.
  ASSERT_TRUE(CopyFileA("Save\\a.sav", "Save\\Backup.SAV", TRUE));
  EXPECT_EQ(m_dir.Read("Save/Backup.SAV"), "first");
  // The copy carries the read-only attribute and the last write time.
  EXPECT_NE(GetFileAttributesA("Save\\Backup.sav") & FILE_ATTRIBUTE_READONLY, 0u);
  const HANDLE copy = Open("Save\\Backup.sav", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(copy, nullptr, nullptr, &written));
  CloseHandle(copy);
  const FILETIME expected = FileTimeFromUnixTime(1'200'000'000, 500'000'000);
  EXPECT_EQ(CompareFileTime(&written, &expected), 0);

  // Copying a file onto itself must not destroy it.
  SetFileAttributesA("Save\\a.sav", FILE_ATTRIBUTE_NORMAL);
  // The two names differ only in case and lead to the same file. Emptying the target before
  // reading the source would lose the data.
  EXPECT_FALSE(CopyFileA("Save\\a.sav", "SAVE\\A.sav", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(m_dir.Read("Save/a.sav"), "first");
  EXPECT_FALSE(CopyFileA("Save\\none.sav", "Save\\c.sav", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Win32FileTest, MoveFile) {
  m_dir.Write("a.dat", "a");
  m_dir.Write("b.dat", "b");
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused, both here and in the call
  // with flags 0 below.
  EXPECT_FALSE(MoveFileA("A.DAT", "B.DAT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(MoveFileExA("a.dat", "b.dat", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExA("A.DAT", "B.DAT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists("a.dat"));
  EXPECT_EQ(m_dir.Read("b.dat"), "a");

  // A move to another case renames the entry; the resolver then finds the new spelling.
  ASSERT_TRUE(MoveFileA("b.dat", "B.Dat"));
  // Lists the folder from disk, without the resolver. The list must hold a single entry, so a
  // rename that left the old spelling behind would show.
  const auto names = [this] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(m_dir.path())) out.push_back(e.path().filename());
    return out;
  };
  EXPECT_EQ(names(), std::vector<std::string>{"B.Dat"});
  std::string path;
  ASSERT_TRUE(ResolveWin32Path("b.dat", path));
  EXPECT_EQ(path, "B.Dat");

  // Folders move too, and what was known of the old folder is forgotten.
  m_dir.Write("Old/a.txt", "x");
  // This lookup makes the resolver remember what Old contains, which the move below must undo.
  ASSERT_TRUE(ResolveWin32Path("OLD\\A.TXT", path));
  EXPECT_EQ(path, "Old/a.txt");
  ASSERT_TRUE(MoveFileA("old", "New"));
  EXPECT_EQ(m_dir.Read("New/a.txt"), "x");
  ASSERT_TRUE(CreateDirectoryA("Old", nullptr));
  ASSERT_TRUE(ResolveWin32Path("OLD\\A.TXT", path));
  // The folder is found in its spelling on disk, while the missing file keeps the case it was
  // asked for. "Old/a.txt" here would mean the resolver still remembered the moved folder.
  EXPECT_EQ(path, "Old/A.TXT");
  // But they never replace or get replaced.
  EXPECT_FALSE(MoveFileExA("B.Dat", "new", MOVEFILE_REPLACE_EXISTING));
  // Replacing was asked for, but the target is a folder.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileA("none.dat", "x.dat"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Win32FileTest, Folders) {
  ASSERT_TRUE(CreateDirectoryA("Save", nullptr));
  // The trailing backslash is accepted, and the parent is found as Save although it is written
  // SAVE.
  ASSERT_TRUE(CreateDirectoryA("SAVE\\ZV\\", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Save/ZV"));
  EXPECT_FALSE(CreateDirectoryA("save", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last part of a path is created, so a missing parent is an error.
  EXPECT_FALSE(CreateDirectoryA("Save\\A\\B", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Save still holds ZV. The two removals below therefore go from the inside out.
  EXPECT_FALSE(RemoveDirectoryA("Save"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  m_dir.Write("file.txt", "x");
  EXPECT_FALSE(RemoveDirectoryA("file.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(RemoveDirectoryA("none"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // DeleteFileA does not take folders, and RemoveDirectoryA above does not take files.
  EXPECT_FALSE(DeleteFileA("Save"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(RemoveDirectoryA("save\\zv"));
  EXPECT_TRUE(RemoveDirectoryA("save"));
  // A folder made again after removal keeps its new spelling.
  ASSERT_TRUE(CreateDirectoryA("SAVE", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "SAVE"));
}

// The names FindFirstFileA/FindNextFileA report for a pattern, in order.
std::vector<std::string> FindAll(const char* pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  const HANDLE find = FindFirstFileA(pattern, &data);
  // No handle was opened, so there is nothing to close. The error is written only in this case; a
  // caller sees its variable unchanged when something was found.
  if (find == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileA has already filled in the first result, so it is stored before the next one is
  // asked for.
  do names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  // Makes sure the search stopped because the names ran out and not on some other error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return names;
}

TEST_F(Win32FileTest, FindPatterns) {
  // The last name starts with the two bytes A4 61, one Big5 character whose second byte is also
  // the letter "a". It tests that matching goes by characters and not by bytes.
  for (const char* name : {"a.txt", "B.TXT", "ab.sav", "abc", "readme", "x.tar.gz", "\xA4\x61.txt"})
    m_dir.Write(std::string("Dir/") + name, "1234");
  std::filesystem::create_directory(m_dir / "Dir/Sub");
  using Names = std::vector<std::string>;
  const struct {
    const char* pattern;
    Names names;
  } cases[] = {
      {"Dir\\*", {".", "..", "a.txt", "ab.sav", "abc", "B.TXT", "readme", "Sub", "x.tar.gz", "\xA4\x61.txt"}},
      {"DIR\\*.*", {".", "..", "a.txt", "ab.sav", "abc", "B.TXT", "readme", "Sub", "x.tar.gz", "\xA4\x61.txt"}},
      {"dir/*.txt", {"a.txt", "B.TXT", "\xA4\x61.txt"}},
      {"Dir\\?.TXT", {"a.txt", "B.TXT", "\xA4\x61.txt"}},  // a Big5 character is one "?"
      {"Dir\\??.TXT", {}},
      {"Dir\\ab*", {"ab.sav", "abc"}},
      {"Dir\\a?.*", {"ab.sav"}},
      {"Dir\\abc.*", {"abc"}},  // ".*" also takes a name without an extension
      {"Dir\\*.", {".", "..", "abc", "readme", "Sub"}},
      {"Dir\\*.gz", {"x.tar.gz"}},
      {"Dir\\SUB", {"Sub"}},
      {"Dir\\\xA4\x41.txt", {}},  // another Big5 character, not another case
  };
  for (const auto& c : cases) EXPECT_EQ(FindAll(c.pattern), c.names) << c.pattern;

  DWORD error = 0;
  // The folder exists and nothing matches; below, the folder itself is missing and the error
  // changes.
  EXPECT_TRUE(FindAll("Dir\\none*", &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(FindAll("Missing\\*", &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32FileTest, FindReportsSizeAttributesAndTimes) {
  m_dir.Write("Dir/a.txt", "1234");
  std::filesystem::create_directory(m_dir / "Dir/Sub");
  const timespec times[2] = {{1'000'000'000, 0}, {1'100'000'000, 0}};
  utimensat(AT_FDCWD, (m_dir / "Dir/a.txt").c_str(), times, 0);
  WIN32_FIND_DATAA data;
  // The pattern is a plain name in another case, and the result carries the spelling on disk.
  HANDLE find = FindFirstFileA("Dir\\A.TXT", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  const FILETIME expected = FileTimeFromUnixTime(1'100'000'000, 0);
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &expected), 0);
  // A name without wildcards has one result, so the next call ends the search.
  EXPECT_FALSE(FindNextFileA(find, &data));
  EXPECT_TRUE(FindClose(find));
  // The handle is no longer valid after the first close.
  EXPECT_FALSE(FindClose(find));
  find = FindFirstFileA("Dir\\sub", &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(find);
}

TEST_F(Win32FileTest, FileTimesOfAHandle) {
  m_dir.Write("a.txt", "x");
  // Access and write time differ, so a mix-up of the two would be noticed.
  const timespec times[2] = {{1'000'000'000, 0}, {1'100'000'000, 250'000'000}};
  utimensat(AT_FDCWD, (m_dir / "a.txt").c_str(), times, 0);
  const HANDLE file = Open("a.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
  CloseHandle(file);
  const FILETIME expectedWrite = FileTimeFromUnixTime(1'100'000'000, 250'000'000);
  const FILETIME expectedAccess = FileTimeFromUnixTime(1'000'000'000, 0);
  EXPECT_EQ(CompareFileTime(&written, &expectedWrite), 0);
  EXPECT_EQ(CompareFileTime(&accessed, &expectedAccess), 0);
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&written, &st));
  EXPECT_EQ(st.wYear, 2004);  // 1,100,000,000 s is 2004-11-09 11:33:20.250 UTC
  EXPECT_EQ(st.wMonth, 11);
  EXPECT_EQ(st.wDay, 9);
  EXPECT_EQ(st.wMilliseconds, 250);
}

// ---- Write times under a test date ----

// A test date of 2001-05-12 08:30 local time on a still test clock.
class Win32FileTestDateTest : public Win32FileTest {
 protected:
  // The date moves with the test clock, which stands still until a test advances it. Times can
  // therefore be compared to the second however long the test takes.
  Win32FileTestDateTest() {
    SetTestClock(5000);
    SetTestDate(SYSTEMTIME{2001, 5, 0, 12, 8, 30, 0, 0});
  }
  // Runs before the base destructor. The clock and the date are shared by the whole process and
  // would otherwise reach later tests.
  ~Win32FileTestDateTest() override {
    ClearTestDate();
    ClearTestClock();
  }
  // A local time as "yyyy-mm-dd hh:mm:ss", as a save list would show it.
  static std::string Local(const FILETIME& utc) {
    FILETIME local;
    SYSTEMTIME st{};
    // "bad" equals no date text, so a failed conversion shows up as a failed comparison.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return "bad";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
  }
  // The creation and last write times of a file as its handle and a search report them; the
  // two must agree.
  std::pair<std::string, std::string> Times(const char* name) {
    // Opens for reading only, so that looking at the times does not itself count as a write.
    const HANDLE file = Open(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    FILETIME created{}, written{};
    EXPECT_TRUE(GetFileTime(file, &created, nullptr, &written)) << name;
    CloseHandle(file);
    WIN32_FIND_DATAA data{};
    const HANDLE find = FindFirstFileA(name, &data);
    EXPECT_NE(find, INVALID_HANDLE_VALUE) << name;
    FindClose(find);
    EXPECT_EQ(Local(data.ftLastWriteTime), Local(written)) << name;
    EXPECT_EQ(Local(data.ftCreationTime), Local(created)) << name;
    return {Local(created), Local(written)};
  }
  // A file written before the test date, with a write time of 2004-11-09 11:33:20 UTC.
  void WriteOldFile(const char* relative) {
    // Writes to the disk directly and not through the functions under test, so the file does not
    // take the test date.
    m_dir.Write(relative, "old");
    const timespec times[2] = {{1'000'000'000, 0}, {1'100'000'000, 0}};
    utimensat(AT_FDCWD, (m_dir / relative).c_str(), times, 0);
  }
  // Also reports a failed close, since buffered text may not reach the file until then.
  static bool FopenWrite(const char* name, const char* mode) {
    FILE* file = Win32Fopen(name, mode);
    if (!file) return false;
    std::fputs("new", file);
    return std::fclose(file) == 0;
  }
};

constexpr const char* kTestDateText = "2001-05-12 08:30:00";

// Every way the program writes a file gives it the test date as its write time, and as its
// creation time when the write created it; reading changes nothing.
TEST_F(Win32FileTestDateTest, FilesWrittenTakeTheTestDate) {
  // Each row uses a file name of its own, so the times noted for one cannot affect another. The
  // rows cover stream modes and handle opens.
  struct Case {
    const char* name;
    const char* file;
    bool existing;  // an old file is there first
    std::function<bool(const char*)> act;
    bool written;   // the write time is the test date's
    bool created;   // the creation time is the test date's
  };
  // Makes a row's action from an access and a disposition. They are captured by value because the
  // action runs after this call has returned. It writes no bytes: opening with write access, or
  // emptying the file, is enough to give it the test date.
  const auto handleOpen = [this](DWORD access, DWORD disposition) {
    return [this, access, disposition](const char* name) {
      const HANDLE file = Open(name, access, 0, disposition);
      return file != INVALID_HANDLE_VALUE && CloseHandle(file);
    };
  };
  const Case cases[] = {
      {"fopen wb, new file", "New.sav", false, [](const char* n) { return FopenWrite(n, "wb"); }, true, true},
      {"fopen wb, over an old file", "old1.dat", true, [](const char* n) { return FopenWrite(n, "wb"); }, true,
       false},
      {"fopen ab", "old2.dat", true, [](const char* n) { return FopenWrite(n, "ab"); }, true, false},
      {"fopen r+b", "old3.dat", true, [](const char* n) { return FopenWrite(n, "r+b"); }, true, false},
      {"fopen rb", "old4.dat", true,
       [](const char* n) {
         FILE* f = Win32Fopen(n, "rb");
         return f && std::fclose(f) == 0;
       },
       false, false},
      {"CreateFileA write, new file", "new.dat", false, handleOpen(GENERIC_WRITE, CREATE_NEW), true, true},
      {"CreateFileA write, old file", "old5.dat", true, handleOpen(GENERIC_WRITE, OPEN_EXISTING), true, false},
      {"CreateFileA read, truncating", "old6.dat", true, handleOpen(GENERIC_READ, CREATE_ALWAYS), true, false},
      {"CreateFileA read", "old7.dat", true, handleOpen(GENERIC_READ, OPEN_EXISTING), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existing) WriteOldFile(c.file);
    ASSERT_TRUE(c.act(c.file));
    const auto [created, written] = Times(c.file);
    if (c.written)
      EXPECT_EQ(written, kTestDateText);
    else
      EXPECT_EQ(written, Local(FileTimeFromUnixTime(1'100'000'000, 0)));
    // An old file keeps its creation time from the disk, which the test cannot know exactly. It is
    // enough that it is not the test date.
    if (c.created)
      EXPECT_EQ(created, kTestDateText);
    else
      EXPECT_NE(created, kTestDateText);
  }
}

// The time is that of the last write; a rename keeps it and a copy takes it; the disk keeps its
// own times, which come back with the test date cleared.
TEST_F(Win32FileTestDateTest, TheLastWriteCountsAndRenamesAndCopiesKeepIt) {
  const HANDLE file = Open("a.sav", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // 90 seconds pass between creating the file and writing to it, so creation stays at 08:30:00 and
  // the write is at 08:31:30.
  AdvanceTestClock(90'000);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(file, "data", 4, &n, nullptr));
  CloseHandle(file);
  const std::pair<std::string, std::string> expected{"2001-05-12 08:30:00", "2001-05-12 08:31:30"};
  EXPECT_EQ(Times("a.sav"), expected);
  // The clock now stands at 08:32:30. A rename or a copy that took the current time would show it.
  AdvanceTestClock(60'000);
  ASSERT_TRUE(MoveFileExA("a.sav", "b.sav", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Times("b.sav").second, "2001-05-12 08:31:30");
  ASSERT_TRUE(CopyFileA("b.sav", "c.sav", FALSE));
  EXPECT_EQ(Times("c.sav").second, "2001-05-12 08:31:30");
  // A copy of an old file over a noted one reports the old file's time.
  WriteOldFile("old.dat");
  ASSERT_TRUE(CopyFileA("old.dat", "c.sav", FALSE));
  // c.sav had a noted time of 08:31:30 from the first copy. It must give way to the time of the
  // file copied over it.
  EXPECT_EQ(Times("c.sav").second, Local(FileTimeFromUnixTime(1'100'000'000, 0)));

  ClearTestDate();
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Without a test date the real write time is reported. Only the year is compared, because the
  // exact moment is not known here.
  EXPECT_EQ(Times("b.sav").second.substr(0, 4), std::to_string(now.wYear));
}

TEST_F(Win32FileTest, CurrentDirectory) {
  std::filesystem::create_directory(m_dir / "Sub");
  const std::string cwd = std::filesystem::current_path().string();
  char buffer[PATH_MAX];
  // On success the length comes back without the terminating zero. When the buffer is too small
  // the result is the size needed, which includes it.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), cwd.size());
  EXPECT_EQ(buffer, cwd);
  EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(cwd.size()), buffer), cwd.size() + 1);  // no room for the 0
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), cwd.size() + 1);

  // The folder is called Sub on disk, and the change must reach the real current directory of the
  // process.
  ASSERT_TRUE(SetCurrentDirectoryA("SUB"));
  EXPECT_EQ(std::filesystem::current_path(), m_dir.path() / "Sub");
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  // An absolute path with forward slashes from GetCurrentDirectoryA is continued with a backslash
  // and another case, as a caller would extend it.
  ASSERT_TRUE(SetCurrentDirectoryA((cwd + "\\sub").c_str()));  // the path it handed out, extended
  EXPECT_EQ(std::filesystem::current_path(), m_dir.path() / "Sub");
  EXPECT_FALSE(SetCurrentDirectoryA("None"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Win32Program, ModuleFileNameIsTheRunningProgram) {
  char buffer[PATH_MAX];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  const std::string expected = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(buffer, expected);
  // A buffer of 5 holds four characters and the zero. The result is the buffer size, not the
  // length of the text.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);  // cut and terminated
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(buffer), expected.substr(0, 4));
}

TEST_F(Win32FileTest, TemporaryFiles) {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(folder[length - 1], '/');
  // One byte is too small, so the size needed is returned: the length and the zero.
  EXPECT_EQ(GetTempPathA(1, folder), length + 1);

  const std::string base = m_dir.path().string();
  char name[MAX_PATH];
  // Only the first three characters of the prefix are used, and the number is written in
  // hexadecimal.
  EXPECT_EQ(GetTempFileNameA(base.c_str(), "WQ7save", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::string(name), base + "/WQ71A2B.tmp");
  EXPECT_FALSE(std::filesystem::exists(name));  // a given number only names the file

  // With number 0 the function picks one itself and creates the file, which reserves the name.
  const UINT first = GetTempFileNameA(base.c_str(), "WQ7", 0, name);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(std::filesystem::exists(name));
  const HANDLE file = Open(name, GENERIC_WRITE, 0, OPEN_EXISTING);  // the name opens as given
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  char second[MAX_PATH];
  // The folder may end in a slash. The first file still exists, so the second name has to differ.
  ASSERT_NE(GetTempFileNameA((base + "/").c_str(), "WQ7", 0, second), 0u);
  EXPECT_STRNE(name, second);

  // A missing folder gives 0, which is not a possible file number here.
  EXPECT_EQ(GetTempFileNameA("Missing", "WQ7", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

}  // namespace
