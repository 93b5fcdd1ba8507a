// Win32 file handles: CreateFileA with its access, share and creation modes, reads, writes,
// the file pointer, size and times; the share-mode registry and error mapping they rely on.
#include "platform/win32/win_file.h"

#include "platform/win32/test_date_writes.h"
#include "platform/win32/win_file_internal.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>

namespace win32_detail {
namespace {

// Identifies a file by device and inode rather than by path, so two spellings or hard links of one
// file fall under the same share rules. access holds kAccess* bits, share holds FILE_SHARE_* bits.
struct OpenRecord {
  dev_t dev;
  ino_t ino;
  DWORD access;
  DWORD share;
};

std::map<long, OpenRecord> g_openFiles;  // guarded by ShareMutex
long g_nextRecord = 1;

bool SameFile(const OpenRecord& r, const struct stat& st) { return r.dev == st.st_dev && r.ino == st.st_ino; }

}  // namespace

std::mutex& ShareMutex() {
  static std::mutex mutex;
  return mutex;
}

// Checks both directions: the open handles must share what the new open wants, and the new open
// must share what they already have. Say a writer is open with FILE_SHARE_READ and a reader comes
// with FILE_SHARE_READ: the writer admits the reader, but the reader does not share writing, so
// the last test refuses it.
bool ShareAllowsOpen(const struct stat& st, DWORD access, DWORD shareMode) {
  // As on Windows, an open without read or write access takes no part in sharing.
  if (!access) return true;
  for (const auto& [id, r] : g_openFiles) {
    if (!SameFile(r, st) || !r.access) continue;
    if ((access & kAccessRead) && !(r.share & FILE_SHARE_READ)) return false;
    if ((access & kAccessWrite) && !(r.share & FILE_SHARE_WRITE)) return false;
    if ((r.access & kAccessRead) && !(shareMode & FILE_SHARE_READ)) return false;
    if ((r.access & kAccessWrite) && !(shareMode & FILE_SHARE_WRITE)) return false;
  }
  return true;
}

// One handle with read or write access that lacks FILE_SHARE_DELETE is enough to refuse; a handle
// opened without either access does not block.
bool ShareAllowsDelete(const struct stat& st) {
  for (const auto& [id, r] : g_openFiles)
    if (SameFile(r, st) && r.access && !(r.share & FILE_SHARE_DELETE)) return false;
  return true;
}

long AddOpenFile(const struct stat& st, DWORD access, DWORD shareMode) {
  const long id = g_nextRecord++;
  g_openFiles.emplace(id, OpenRecord{st.st_dev, st.st_ino, access, shareMode});
  return id;
}

// Runs from the Win32File destructor. The mutex is not recursive, so a thread that holds
// ShareMutex must not drop the last reference to a Win32File.
void RemoveOpenFile(long id) {
  std::lock_guard lock(ShareMutex());
  g_openFiles.erase(id);
}

DWORD ErrorFromErrno(int err, const std::string& linuxPath) {
  switch (err) {
    case ENOENT: {
      // ENOENT does not say which part of the path is missing, so the parent folder is looked up:
      // "/a/b.txt" checks "/a", "/b.txt" checks "/", and a bare "b.txt" checks the current folder.
      const std::size_t slash = linuxPath.rfind('/');
      const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : linuxPath.substr(0, slash));
      struct stat st;
      return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Reads errno when called, so nothing that can change errno may run between the failed call and
// this one. Calls on a descriptor pass an empty path because they have no name to look up.
BOOL FailWithErrno(const std::string& linuxPath) { return FailWith(ErrorFromErrno(errno, linuxPath)); }

bool IsReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

DWORD AttributesFromStat(const struct stat& st) {
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

// An output pointer may be null when the caller does not want that time. GetFileTime passes its
// descriptor with an empty path and AT_EMPTY_PATH; the folder searches pass the folder's
// descriptor and an entry name. If statx fails, the times asked for become zero and no error is
// returned.
void FileTimesOf(int dirFd, const char* path, int flags, FILETIME* creation, FILETIME* access, FILETIME* write) {
  struct statx sx {};
  if (statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    const FILETIME zero{0, 0};
    if (creation) *creation = zero;
    if (access) *access = zero;
    if (write) *write = zero;
    return;
  }
  FILETIME written = FileTimeFromUnixTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  // The mask tells whether the file system supplied a birth time; without it the last write time
  // stands in. Both values must be filled before the test date lookup, which gets pointers to them
  // and can replace them.
  FILETIME born = (sx.stx_mask & STATX_BTIME) ? FileTimeFromUnixTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : written;
  FindTestDateWrite(sx, &written, &born);
  if (creation) *creation = born;
  if (access) *access = FileTimeFromUnixTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  if (write) *write = written;
}

}  // namespace win32_detail

using namespace win32_detail;

namespace {

// An open file: its descriptor, the access it was opened with and its share-registry record.
class Win32File : public Win32Object {
 public:
  Win32File(int fd, DWORD access, long record) : m_nFd(fd), m_dwAccess(access), m_nRecord(record) {}
  // The object owns both the descriptor and the registry record. They go with the last shared_ptr,
  // so a call that still holds one from FileOf keeps its descriptor open until it returns.
  ~Win32File() override {
    RemoveOpenFile(m_nRecord);
    close(m_nFd);
  }
  int fd() const { return m_nFd; }
  bool CanRead() const { return m_dwAccess & kAccessRead; }
  bool CanWrite() const { return m_dwAccess & kAccessWrite; }

 private:
  int m_nFd;
  DWORD m_dwAccess;
  long m_nRecord;
};

// GENERIC_EXECUTE sets no bit here. An open that ends up with 0 still gets a descriptor, but
// ReadFile and WriteFile refuse it and the share checks pass over it.
DWORD AccessBits(DWORD desiredAccess) {
  DWORD bits = 0;
  if (desiredAccess & (GENERIC_READ | GENERIC_ALL)) bits |= kAccessRead;
  if (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) bits |= kAccessWrite;
  return bits;
}

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// Sets the last error itself, so callers just return their own failure value when the result is
// null.
std::shared_ptr<Win32File> FileOf(HANDLE handle) {
  auto file = FindWin32ObjectOf<Win32File>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

off_t OverlappedOffset(const OVERLAPPED* overlapped) {
  // Widened before the shift, because shifting a 32-bit value by 32 is undefined. OffsetHigh 1
  // with Offset 16 gives 4294967312.
  return static_cast<off_t>((static_cast<std::uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
}

}  // namespace

// Resolves the name, turns the access bits into open flags, then checks, opens and registers the
// file under one lock. The handle's object takes over the descriptor and the share record; until
// then each failure after the open has to close the descriptor itself.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  std::string path;
  if (!ResolveWin32Path(fileName, path)) return INVALID_HANDLE_VALUE;
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
    return FailHandle(ERROR_INVALID_PARAMETER);
  const DWORD access = AccessBits(desiredAccess);
  if (creationDisposition == TRUNCATE_EXISTING && !(access & kAccessWrite)) return FailHandle(ERROR_INVALID_PARAMETER);

  int openFlags = O_CLOEXEC;
  if ((access & kAccessRead) && (access & kAccessWrite))
    openFlags |= O_RDWR;
  else if (access & kAccessWrite)
    openFlags |= O_WRONLY;
  else
    openFlags |= O_RDONLY;

  // Held to the end of the function, so the share check, the open and AddOpenFile are one step for
  // other threads. Otherwise two exclusive opens could both pass the check before either was
  // recorded.
  std::lock_guard lock(ShareMutex());
  struct stat st;
  DWORD successError = ERROR_SUCCESS;
  int fd = -1;
  bool created = false, truncated = false;
  // A read-only open of an existing file is answered by a memory file of that name first.
  if (!(access & kAccessWrite) && (creationDisposition == OPEN_EXISTING || creationDisposition == OPEN_ALWAYS)) {
    // A descriptor from here skips the loop below, and with it the checks on the disk file. A
    // negative result lets the loop look on disk.
    fd = OpenWin32MemoryFileDescriptor(fileName);
    if (fd >= 0 && creationDisposition == OPEN_ALWAYS) successError = ERROR_ALREADY_EXISTS;
  }
  // Twice at most: a file that another process creates between the check and the
  // exclusive create is then opened as an existing one.
  for (int attempt = 0; fd < 0; ++attempt) {
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
      if (S_ISDIR(st.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
      if (creationDisposition == CREATE_NEW) return FailHandle(ERROR_FILE_EXISTS);
      const bool truncate = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
      truncated = truncate;
      if (IsReadOnly(st) && ((access & kAccessWrite) || truncate)) return FailHandle(ERROR_ACCESS_DENIED);
      // CREATE_ALWAYS empties the file even when the caller asked for no write access, so the
      // truncation counts as writing against the other handles.
      if (!ShareAllowsOpen(st, access | (truncate ? kAccessWrite : 0), shareMode))
        return FailHandle(ERROR_SHARING_VIOLATION);
      if (truncate) {
        // With write access the open itself can empty the file. O_TRUNC together with O_RDONLY is
        // unspecified in POSIX, so a handle without write access has the file cut by path first.
        if (access & kAccessWrite)
          openFlags |= O_TRUNC;
        else if (::truncate(path.c_str(), 0) != 0)
          return FailHandle(ErrorFromErrno(errno, path));
      }
      fd = open(path.c_str(), openFlags);
      if (fd < 0) return FailHandle(ErrorFromErrno(errno, path));
      if (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) successError = ERROR_ALREADY_EXISTS;
    } else {
      if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
        // ENOENT makes ErrorFromErrno look at the parent folder: a missing file in an existing
        // folder gives ERROR_FILE_NOT_FOUND, a missing folder ERROR_PATH_NOT_FOUND.
        errno = ENOENT;
        return FailHandle(ErrorFromErrno(errno, path));
      }
      // The mode applies to later opens only; this open still gets the access it asked for, so a
      // new read-only file can be filled through its first handle.
      const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
      fd = open(path.c_str(), openFlags | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST && attempt == 0 && creationDisposition != CREATE_NEW) continue;
      // EEXIST is handled here because ErrorFromErrno would turn it into ERROR_ALREADY_EXISTS.
      // GetTempFileNameA waits for ERROR_FILE_EXISTS to try its next number.
      if (fd < 0) return FailHandle(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, path));
      created = true;
    }
  }
  // Reads the status again from the descriptor: st is not filled for a new file or a memory file,
  // and the share record must name the file that was really opened.
  if (fstat(fd, &st) != 0) {
    const DWORD error = ErrorFromErrno(errno, path);
    close(fd);
    return FailHandle(error);
  }
  if ((access & kAccessWrite) || truncated) NoteTestDateWrite(fd, created);
  if (created) NoteWin32PathWrite();
  const long record = AddOpenFile(st, access, shareMode);
  const HANDLE handle = RegisterWin32Object(std::make_shared<Win32File>(fd, access, record));
  // Set last, so that none of the calls above can overwrite the code the caller reads after a
  // success.
  SetLastError(successError);
  return handle;
}

// Keeps reading until the request is filled or the file ends, since one read may return less than
// asked. After an error, bytesRead still tells how many bytes reached the buffer.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (!object->CanRead()) return FailWith(ERROR_ACCESS_DENIED);
  if (bytesToRead && !buffer) return FailWith(ERROR_INVALID_PARAMETER);
  if (overlapped) {
    struct stat st;
    // An offset equal to the size already counts as the end: asking for 10 bytes at offset 100 of
    // a 100-byte file fails, while asking for 0 bytes there succeeds.
    if (fstat(object->fd(), &st) == 0 && OverlappedOffset(overlapped) >= st.st_size && bytesToRead)
      return FailWith(ERROR_HANDLE_EOF);
    if (lseek(object->fd(), OverlappedOffset(overlapped), SEEK_SET) < 0) return FailWithErrno("");
  }
  auto* out = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < bytesToRead) {
    const ssize_t n = read(object->fd(), out + done, bytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (bytesRead) *bytesRead = done;
      return FailWithErrno("");
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (!object->CanWrite()) return FailWith(ERROR_ACCESS_DENIED);
  if (bytesToWrite && !buffer) return FailWith(ERROR_INVALID_PARAMETER);
  // Moves the handle's own file pointer, so a later call without an OVERLAPPED goes on after these
  // bytes.
  if (overlapped && lseek(object->fd(), OverlappedOffset(overlapped), SEEK_SET) < 0) return FailWithErrno("");
  const auto* in = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytesToWrite) {
    const ssize_t n = write(object->fd(), in + done, bytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = done;
      if (done) NoteTestDateWrite(object->fd(), false);
      return FailWithErrno("");
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  // A call that wrote nothing leaves the noted time as it was.
  if (done) NoteTestDateWrite(object->fd(), false);
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  const auto object = FileOf(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  std::int64_t move = distance;
  // The low half is taken as unsigned, or a negative distance would fill the high half with ones.
  // High 0 with distance -1 means 4294967295; high -1 with distance -1 means one byte back.
  if (distanceHigh)
    move = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                     static_cast<DWORD>(distance));
  std::int64_t base;
  if (moveMethod == FILE_BEGIN) {
    base = 0;
  } else if (moveMethod == FILE_CURRENT) {
    base = lseek(object->fd(), 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat st;
    base = fstat(object->fd(), &st) == 0 ? st.st_size : -1;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Both lseek and fstat failures arrive here as -1, with errno still theirs.
  if (base < 0) {
    FailWithErrno("");
    return INVALID_SET_FILE_POINTER;
  }
  std::int64_t target;
  // The sum is checked for overflow before its sign is trusted. From position 10, a move of -20 by
  // FILE_CURRENT gives -10 and fails, leaving the pointer where it was.
  if (__builtin_add_overflow(base, move, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high word the caller can only see 32 bits of the new position.
  if (!distanceHigh && target > 0xFFFF'FFFELL) {
    // The limit leaves out 0xFFFFFFFF as well, because a caller without a high word would take
    // that result for INVALID_SET_FILE_POINTER.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(object->fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
    FailWithErrno("");
    return INVALID_SET_FILE_POINTER;
  }
  // Position 0x100000005 is returned as high word 1 and low word 5.
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(target & 0xFFFF'FFFF);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  const auto object = FileOf(file);
  struct stat st;
  if (!object) return INVALID_FILE_SIZE;
  if (fstat(object->fd(), &st) != 0) {
    FailWithErrno("");
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low word is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared error lets the
  // caller tell the two apart.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size & 0xFFFF'FFFF);
}

BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  FileTimesOf(object->fd(), "", AT_EMPTY_PATH, creationTime, lastAccessTime, lastWriteTime);
  return TRUE;
}
