// Win32 calls on names rather than handles: delete, copy, move, folders, attributes, find
// searches, the current folder, the program's path and temporary files.
#include "platform/win32/win_file.h"

#include "platform/win32/test_date_writes.h"
#include "platform/win32/win_file_internal.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

using namespace win32_detail;

namespace {

// Copies what a buffer call returns: the length without the terminator, or the size needed.
DWORD CopyOut(const std::string& text, DWORD bufferLength, LPSTR buffer) {
  // bufferLength counts the terminator. A text of 4 characters with a buffer of 4 returns 5 and
  // copies nothing; with a buffer of 5 it is copied and 4 is returned.
  if (!buffer || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// Copies the bytes, read-only bit and times of src to dst (both resolved). Caller holds
// ShareMutex and has checked the share modes.
BOOL CopyContents(const std::string& src, const std::string& dst, bool failIfExists) {
  const int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailWithErrno(src);
  struct stat srcSt;
  // The status comes from the open descriptor, so the times and mode copied later belong to the
  // same file as the bytes.
  if (fstat(in, &srcSt) != 0) {
    const DWORD error = ErrorFromErrno(errno, src);
    close(in);
    return FailWith(error);
  }
  // O_EXCL covers the gap after the caller's own existence check: a target that another process
  // creates in between is refused and not overwritten.
  const int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0), 0666);
  if (out < 0) {
    const DWORD error = errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, dst);
    close(in);
    return FailWith(error);
  }
  char buffer[64 * 1024];
  DWORD error = ERROR_SUCCESS;
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrorFromErrno(errno, src);
      break;
    }
    if (n == 0) break;
    // One write may take only part of the block, so the rest is offered again from where it
    // stopped.
    for (ssize_t done = 0; done < n && error == ERROR_SUCCESS;) {
      const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        error = ErrorFromErrno(errno, dst);
      else
        done += w;
    }
    if (error != ERROR_SUCCESS) break;
  }
  if (error == ERROR_SUCCESS) {
    // Must follow the last write, since each write would set the modification time to now again.
    const timespec times[2] = {srcSt.st_atim, srcSt.st_mtim};
    futimens(out, times);
    CopyTestDateWrite(in, out);
    if (IsReadOnly(srcSt)) {
      struct stat outSt;
      // Write permission goes last and for everyone, so 0644 becomes 0444. The mode is read back
      // from the target first to keep the other bits it was created with.
      if (fstat(out, &outSt) == 0) fchmod(out, outSt.st_mode & ~static_cast<mode_t>(0222));
    }
  }
  close(in);
  // close can report a write error that was held back until then, so it counts as a failed copy,
  // but it does not replace an earlier error.
  if (close(out) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno, dst);
  if (error != ERROR_SUCCESS) {
    unlink(dst.c_str());  // no half-written copy is left behind
    return FailWith(error);
  }
  return TRUE;
}

// A name or pattern split into characters: an ASCII letter folded to lower case, a Big5
// character as one unit.
std::vector<int> Characters(std::string_view text) {
  std::vector<int> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The second byte of a Big5 character can have the value of a letter or another ASCII sign.
    // Taking both bytes as one unit keeps it from being folded or read as part of the pattern, and
    // the 0x10000 bit keeps the unit apart from single bytes: A4 41 becomes 0x1A441. A lead byte
    // at the very end stands alone.
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      out.push_back(0x10000 | (c << 8) | static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

// Walks both texts once and remembers only the last "*". On a mismatch it goes back there and lets
// the star take one more character. With name "aab" and pattern "*ab", the star first takes
// nothing, "a" matches, the second "a" fails against "b", the star then takes the first "a", and
// "ab" matches.
bool Glob(const std::vector<int>& name, const std::vector<int>& pattern) {
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so the pattern must be too, apart from trailing stars, which may
  // stand for nothing.
  return p == pattern.size();
}

// Tries the pattern as written first; the two Windows special cases below only add matches.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  const std::vector<int> n = Characters(name);
  std::vector<int> p = Characters(pattern);
  if (Glob(n, p)) return true;
  if (pattern == "." || pattern == "..") return false;
  // "abc.*" also matches "abc" (so "*.*" matches every name).
  if (p.size() >= 2 && p[p.size() - 2] == '.' && p.back() == '*') {
    // Cuts off the ".*" and matches the rest against the whole name: "abc.*" becomes "abc", and
    // "*.*" becomes "*".
    p.resize(p.size() - 2);
    return Glob(n, p);
  }
  // "abc." matches "abc": a trailing dot stands for "no extension".
  if (!p.empty() && p.back() == '.' && name.find('.') == std::string::npos) {
    // So "*." becomes "*" and finds "README", while "a.txt" has a dot and does not get this far.
    p.pop_back();
    return Glob(n, p);
  }
  return false;
}

struct FoundEntry {
  std::string name;
  WIN32_FIND_DATAA data;
};

// A search in progress: the matching entries, read when the search began.
class Win32Find : public Win32Object {
 public:
  std::vector<FoundEntry> m_entries;
  // Index of the entry that FindNextFileA hands out next; once it equals the number of entries,
  // the search is over.
  std::size_t m_nNext = 0;
};

bool FillFindData(int dirFd, const std::string& name, WIN32_FIND_DATAA& data) {
  // cFileName has room for MAX_PATH bytes including the terminator. A longer name is left out of
  // the search, not cut.
  if (name.size() >= MAX_PATH) return false;
  struct stat st;
  // Follows a symbolic link to its target first; a link whose target is missing is still listed,
  // with the link's own data.
  if (fstatat(dirFd, name.c_str(), &st, 0) != 0 && fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  data = WIN32_FIND_DATAA{};
  data.dwFileAttributes = AttributesFromStat(st);
  FileTimesOf(dirFd, name.c_str(), 0, &data.ftCreationTime, &data.ftLastAccessTime, &data.ftLastWriteTime);
  const auto size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFF'FFFF);
  std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

BOOL DeleteFileA(LPCSTR fileName) {
  std::string path;
  if (!ResolveWin32Path(fileName, path)) return FALSE;
  // Held until the file is gone, so no CreateFileA on another thread can open it between the share
  // check and the unlink.
  std::lock_guard lock(ShareMutex());
  struct stat st;
  // lstat looks at a symbolic link itself, so the link is deleted and not its target. The
  // read-only test below leaves links out for the same reason.
  if (lstat(path.c_str(), &st) != 0) return FailWithErrno(path);
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnly(st))) return FailWith(ERROR_ACCESS_DENIED);
  if (!ShareAllowsDelete(st)) return FailWith(ERROR_SHARING_VIOLATION);
  if (unlink(path.c_str()) != 0) return FailWithErrno(path);
  ForgetWin32PathFolder(path);
  return TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  std::string src, dst;
  if (!ResolveWin32Path(existingFileName, src) || !ResolveWin32Path(newFileName, dst)) return FALSE;
  std::lock_guard lock(ShareMutex());
  struct stat srcSt, dstSt;
  if (stat(src.c_str(), &srcSt) != 0) return FailWithErrno(src);
  if (S_ISDIR(srcSt.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  // Treats the copy as a reader that shares reading only, so a source that this process has open
  // for writing cannot be copied.
  if (!ShareAllowsOpen(srcSt, kAccessRead, FILE_SHARE_READ)) return FailWith(ERROR_SHARING_VIOLATION);
  if (stat(dst.c_str(), &dstSt) == 0) {
    if (failIfExists) return FailWith(ERROR_FILE_EXISTS);
    if (S_ISDIR(dstSt.st_mode) || IsReadOnly(dstSt)) return FailWith(ERROR_ACCESS_DENIED);
    // Copying a file onto itself would truncate it before reading it.
    if (dstSt.st_dev == srcSt.st_dev && dstSt.st_ino == srcSt.st_ino) return FailWith(ERROR_SHARING_VIOLATION);
    // Share mode 0 means that any handle with read or write access to the target blocks the copy.
    if (!ShareAllowsOpen(dstSt, kAccessWrite, 0)) return FailWith(ERROR_SHARING_VIOLATION);
  }
  const BOOL copied = CopyContents(src, dst, failIfExists);
  // Noted after a failed copy as well, because CopyContents may have created the target before it
  // failed.
  NoteWin32PathWrite();
  return copied;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
  // Without MOVEFILE_REPLACE_EXISTING, a target that already exists makes the move fail.
  return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

// Checks the share modes under the lock, then takes one of three ways: a change of case within one
// entry, a rename, or a copy and delete when the two paths are on different file systems. The path
// cache is updated only after a successful move.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  std::string src, dst;
  if (!newFileName) return FailWith(ERROR_INVALID_PARAMETER);
  if (!ResolveWin32Path(existingFileName, src) || !ResolveWin32Path(newFileName, dst)) return FALSE;
  std::lock_guard lock(ShareMutex());
  struct stat srcSt, dstSt;
  if (lstat(src.c_str(), &srcSt) != 0) return FailWithErrno(src);
  if (!ShareAllowsDelete(srcSt)) return FailWith(ERROR_SHARING_VIOLATION);

  if (src == dst) {
    // The new name differs at most in case: rename the entry to the spelling given.
    const std::string leaf = newFileName + FindWin32PathLeaf(newFileName);
    // A name that ends in a separator has no last component, so there is no new spelling to apply.
    if (leaf.empty()) return TRUE;
    // Takes the folder from the resolved path and the last component from the caller. With
    // "Save.dat" on disk, a move from "save.dat" to "SAVE.DAT" resolves both names to "Save.dat",
    // and the entry is renamed to "SAVE.DAT".
    const std::size_t slash = dst.rfind('/');
    const std::string target = slash == std::string::npos ? leaf : dst.substr(0, slash + 1) + leaf;
    if (target != src && rename(src.c_str(), target.c_str()) != 0) return FailWithErrno(target);
    ForgetWin32PathFolder(src);
    return TRUE;
  }

  if (lstat(dst.c_str(), &dstSt) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return FailWith(ERROR_ALREADY_EXISTS);
    // Replacing works from file to file only; a folder on either side is refused even with the
    // flag.
    if (S_ISDIR(dstSt.st_mode) || S_ISDIR(srcSt.st_mode) || IsReadOnly(dstSt)) return FailWith(ERROR_ACCESS_DENIED);
    if (!ShareAllowsDelete(dstSt)) return FailWith(ERROR_SHARING_VIOLATION);
  }
  int result;
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    result = rename(src.c_str(), dst.c_str());
  } else {
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step, which also
    // covers other processes that ShareMutex cannot hold back.
    result = renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
    // Some file systems and kernels do not know the flag; the plain rename then relies on the
    // lstat check above.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) result = rename(src.c_str(), dst.c_str());
    if (result != 0 && errno == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
  }
  // rename cannot cross file systems. Only a non-folder is copied instead, and the source is
  // removed after the copy is complete; if that removal fails, both files remain and the call
  // reports failure.
  if (result != 0 && errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(srcSt.st_mode)) {
    if (!CopyContents(src, dst, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    if (unlink(src.c_str()) != 0) return FailWithErrno(src);
    result = 0;
  }
  if (result != 0) return FailWithErrno(dst);
  if (S_ISDIR(srcSt.st_mode)) {
    FlushWin32PathCache();  // the listings of the moved tree are cached under its old name
  } else {
    ForgetWin32PathFolder(src);
    ForgetWin32PathFolder(dst);
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES /*security*/) {
  std::string path;
  if (!ResolveWin32Path(pathName, path)) return FALSE;
  // A name that already exists fails with ERROR_ALREADY_EXISTS, and a missing parent folder with
  // ERROR_PATH_NOT_FOUND.
  if (mkdir(path.c_str(), 0777) != 0) return FailWithErrno(path);
  NoteWin32PathWrite();
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName) {
  std::string path;
  if (!ResolveWin32Path(pathName, path)) return FALSE;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return FailWithErrno(path);
  // lstat does not follow links, so a symbolic link to a folder also fails here.
  if (!S_ISDIR(st.st_mode)) return FailWith(ERROR_DIRECTORY);
  if (rmdir(path.c_str()) != 0) return FailWithErrno(path);
  // Given the path of an entry, the call drops the listing of the folder that holds it. The next
  // call therefore passes a made-up child to reach the removed folder's own listing.
  ForgetWin32PathFolder(path);
  ForgetWin32PathFolder(path + "/-");  // its own listing
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
  std::string path;
  if (!ResolveWin32Path(fileName, path)) return INVALID_FILE_ATTRIBUTES;
  // Asked before the disk, in the same order as a read-only open in CreateFileA, so both calls
  // agree on which file a name means.
  if (FindWin32MemoryFile(fileName, nullptr)) return FILE_ATTRIBUTE_ARCHIVE;  // a plain file, as new files are
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    FailWithErrno(path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFromStat(st);
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes) {
  std::string path;
  if (!ResolveWin32Path(fileName, path)) return FALSE;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FailWithErrno(path);
  mode_t mode = st.st_mode & 07777;
  if (fileAttributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR);
  else
    mode |= S_IWUSR;
  // chmod is skipped when the bit is already right, so asking for the present state does not fail
  // on a file whose mode the process may not change.
  if (mode != (st.st_mode & 07777) && chmod(path.c_str(), mode) != 0) return FailWithErrno(path);
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::size_t leafAt = FindWin32PathLeaf(fileName);
  const std::string pattern = fileName + leafAt;
  const std::string folderPart = leafAt == 0 ? "." : std::string(fileName, leafAt);
  std::string folder;
  if (!ResolveWin32Path(folderPart.c_str(), folder)) return INVALID_HANDLE_VALUE;
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    // ENOENT here means the searched folder itself is missing. ErrorFromErrno would check its
    // parent and could report ERROR_FILE_NOT_FOUND, so the code is chosen directly.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, folder));
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<Win32Find>();
  while (const dirent* entry = readdir(dir)) {
    FoundEntry found{entry->d_name, {}};
    if (MatchesPattern(found.name, pattern) && FillFindData(dirfd(dir), found.name, found.data))
      find->m_entries.push_back(std::move(found));
  }
  closedir(dir);
  if (find->m_entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir gives no fixed order. Names that are equal apart from case are ordered by their bytes,
  // so the result does not depend on the folder's layout.
  std::sort(find->m_entries.begin(), find->m_entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
    const std::vector<int> x = Characters(a.name), y = Characters(b.name);
    return x != y ? x < y : a.name < b.name;
  });
  *findData = find->m_entries[0].data;
  // Entry 0 has just been handed out, so FindNextFileA goes on with entry 1.
  find->m_nNext = 1;
  SetLastError(NO_ERROR);
  return RegisterWin32Object(std::move(find));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  const auto find = FindWin32ObjectOf<Win32Find>(findFile);
  if (!find) return FailWith(ERROR_INVALID_HANDLE);
  if (!findData) return FailWith(ERROR_INVALID_PARAMETER);
  if (find->m_nNext >= find->m_entries.size()) return FailWith(ERROR_NO_MORE_FILES);
  *findData = find->m_entries[find->m_nNext++].data;
  return TRUE;
}

BOOL FindClose(HANDLE findFile) {
  // Looks for a search object first, so that a handle without one is refused and not passed to
  // CloseHandle.
  if (!FindWin32ObjectOf<Win32Find>(findFile)) return FailWith(ERROR_INVALID_HANDLE);
  return CloseHandle(findFile);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    FailWithErrno(".");
    return 0;
  }
  return CopyOut(cwd, bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
  std::string path;
  if (!ResolveWin32Path(pathName, path)) return FALSE;
  // ErrorFromErrno would give ERROR_PATH_NOT_FOUND for ENOTDIR, so a name that is not a folder is
  // handled here.
  if (chdir(path.c_str()) != 0) return FailWith(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno, path));
  return TRUE;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  std::string folder = Win32TempFolder();
  if (folder.back() != '/') folder += '/';
  return CopyOut(folder, bufferLength, buffer);
}

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR fileName, DWORD size) {
  const std::string program = Win32ProgramPath();
  if (program.empty()) {
    SetLastError(ERROR_GEN_FAILURE);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // size counts the terminator: a path of 9 characters needs 10. With size 5 the caller gets the
  // first 4 characters and a terminator, and the call returns 5.
  if (program.size() < size) {
    std::memcpy(fileName, program.c_str(), program.size() + 1);
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(program.size());
  }
  std::memcpy(fileName, program.data(), size - 1);
  fileName[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName) {
  if (!pathName || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD attributes = GetFileAttributesA(pathName);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  std::string base = pathName;
  // The leaf starts at the end of the text only when the path already ends in a separator.
  // Otherwise one is added in the path's own style: "/tmp" gets "/", while a path without any "/"
  // gets a backslash.
  if (!base.empty() && FindWin32PathLeaf(base.c_str()) != base.size())
    base += base.find('/') != std::string::npos ? '/' : '\\';
  base += std::string(prefixString ? prefixString : "").substr(0, 3);

  auto nameFor = [&base](UINT number) {
    char hex[16];
    // The number is written without leading zeros, so 0x1A gives "1A.tmp", and the mask keeps it
    // to four digits at most.
    std::snprintf(hex, sizeof hex, "%X.tmp", number & 0xFFFF);
    return base + hex;
  };
  // 0xFFFF gives the longest possible name, so this one check covers every number tried below and
  // keeps the copies within the caller's MAX_PATH bytes.
  if (nameFor(0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (unique != 0) {
    const std::string name = nameFor(unique);
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    SetLastError(NO_ERROR);
    return unique & 0xFFFF;
  }
  // Process id and clock spread the starting points, so programs running together seldom try the
  // same numbers. The search wraps around after 0xFFFF.
  const UINT start = (static_cast<UINT>(getpid()) ^ timeGetTime()) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    const UINT number = (start + i) & 0xFFFF;
    // 0 is the failure result, so it cannot be used as a number.
    if (number == 0) continue;
    const std::string name = nameFor(number);
    // CREATE_NEW tests for the name and creates the file in one step, so two callers cannot both
    // be given the same one.
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      std::memcpy(tempFileName, name.c_str(), name.size() + 1);
      SetLastError(NO_ERROR);
      return number;
    }
    // Only a taken name is worth another number. Other errors, such as a folder without write
    // permission, would come back each time, so the search stops and leaves CreateFileA's error
    // for the caller.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  {
    // Reached only when all 65535 usable numbers are taken.
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
  }
}
