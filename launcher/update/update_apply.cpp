/*
 * Puts downloaded bytes into target archives or loose files, and keeps enough state to undo a
 * failed run. Both entry routes, OnUpdateFileDownloaded for single downloads and ApplyUpdatePack
 * for the pack, go through UpdateVerFile's Load and WriteToPak, which call back into
 * OpenPakForUpdate and WriteArchiveEntry or into WriteLooseFile. The first error, the open archive
 * handles and the loose file backups are unlocked globals shared by these calls. A run ends with
 * CloseUpdatedPaks for the archives and either RestoreLooseFiles or ForgetLooseFiles for the rest.
 */
#include "launcher/update/update_apply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "launcher/archive/pak_library.h"
#include "launcher/update/game_file.h"
#include "launcher/update/update_file.h"
#include "launcher/update/update_log.h"
#include "launcher/update/update_path.h"
#include "launcher/util/local_file.h"
#include "launcher/util/text_util.h"

namespace {

int g_nApplyError = 0;
// Target archive name, as first spelled, to its open handle. Failed opens are not stored, so a
// handle found here is non-zero.
std::map<std::string, int> g_UpdatedPaks;

// One loose file changed in this run and where its old content waits.
struct LooseBackup {
  std::string strLocal;   // the file (Linux path)
  std::string strBackup;  // its old content, empty when it did not exist
};
// Holds at most one record per local path, made before the first change of that file, so it
// describes the state before the run.
std::vector<LooseBackup> g_LooseBackups;
// Neither restoring nor forgetting resets this, so backup names do not repeat within one process.
int g_nBackupCounter = 0;

// Loops because write may accept fewer bytes than asked; the pointer and the remaining size
// advance together.
bool WriteAllTo(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    // An interrupted call wrote nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Both names resolve to one existing file.
bool IsSameExistingFile(const std::string& a, const std::string& b) {
  // Compares device and inode, so different spellings and links to one file match. A name that
  // does not exist matches nothing.
  std::string localA, localB;
  struct stat first {}, second {};
  return LauncherLocalPath(a.c_str(), localA) && LauncherLocalPath(b.c_str(), localB) &&
         ::stat(localA.c_str(), &first) == 0 && ::stat(localB.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A rename is a change to the folder, so the folder itself must be flushed for it to survive a
// power loss. "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/". A folder that cannot
// be opened is skipped silently.
void SyncFolderOf(const std::string& local) {
  const size_t slash = local.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : local.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

void RecordApplyError(int error) {
  // Later errors are often consequences: when WriteLooseFile records 4, PakEntry::WriteToPak then
  // records 1, and 4 stays.
  if (g_nApplyError == 0) g_nApplyError = error;
}
int GetApplyError() { return g_nApplyError; }
void ResetApplyError() { g_nApplyError = 0; }

// The codes map in order: 1 gives -6 - 1 = -7 and 4 gives -10.
int UpdateResultOf(int applyError) { return applyError >= 1 && applyError <= 4 ? -6 - applyError : 0; }

bool ExtractEntry(const char* archivePath, const char* entryName, std::vector<unsigned char>& bytes) {
  bytes.clear();
  int archive = PakOpenArchive(archivePath, PAK_MODE_READ);
  // The archive may be in either form, so a refused plain open is repeated with the variant flag.
  if (archive == 0) archive = PakOpenArchive(archivePath, PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT);
  if (archive == 0) return false;
  const std::string name = ToBackslashes(entryName ? entryName : "");
  bool ok = false;
  const int entry = PakFindFile(archive, name.c_str(), 0);
  if (entry > 0) {
    // An empty entry is a success with no bytes; a negative size leaves ok false.
    const int size = PakGetFileSize(entry);
    if (size == 0) {
      ok = true;
    } else if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      ok = PakReadFile(entry, bytes.data(), size) == size;
    }
    PakCloseFile(entry);
  }
  PakCloseArchive(archive);
  // A short read has already resized the vector, so it is emptied here and the caller never gets
  // partial content.
  if (!ok) bytes.clear();
  return ok;
}

int OpenPakForUpdate(const char* targetPak) {
  const std::string name = targetPak ? targetPak : "";
  const auto cached = g_UpdatedPaks.find(name);
  // The exact spelling is tried first because it needs no file system calls.
  if (cached != g_UpdatedPaks.end()) return cached->second;
  // Lines written for a case-blind server may spell one archive differently ("Data",
  // "DATA", "./data"): every spelling shares the handle that is open already.
  for (const auto& [other, handle] : g_UpdatedPaks)
    if (IsSameExistingFile(other, name)) return handle;
  // Target names come from the server: only archives inside the game folder are written.
  if (!IsSafeUpdatePath(name.c_str()) || !IsInsideGameFolder(name.c_str())) {
    UpdateLog("refused target archive outside the game folder : %s\r\n", name.c_str());
    RecordApplyError(4);
    return 0;
  }
  const int archive = PakOpenArchive(name.c_str(), PAK_MODE_READ_WRITE | PAK_MODE_REQUIRE_VARIANT);
  if (archive == 0) {
    RecordApplyError(1);
    return 0;
  }
  // CloseUpdatedPaks later uses this spelling to compact the archive.
  g_UpdatedPaks[name] = archive;
  return archive;
}

bool WriteArchiveEntry(int archive, const char* entryName, const unsigned char* bytes, int size) {
  const int entry = PakOpenNewFile(archive, entryName, 0);
  if (entry <= 0) return false;
  const bool written = size == 0 || PakWriteFile(entry, bytes, size) == size;
  // Closed in its own statement, so that a failed write cannot skip the close and leave the entry
  // open.
  const bool closed = PakCloseFile(entry) == 0;
  return written && closed;
}

bool CloseUpdatedPaks() {
  bool ok = true;
  for (const auto& [name, archive] : g_UpdatedPaks) {
    if (PakCloseArchive(archive) == 0) {
      UpdateLog("close %s error!\r\n", name.c_str());
      // The loop goes on after a failure, so the remaining archives are still closed.
      ok = false;
    }
    PakCompactArchive(name.c_str());
  }
  // The handles are dead from here on; a later OpenPakForUpdate must open the archive again.
  g_UpdatedPaks.clear();
  return ok;
}

bool WriteLooseFile(const char* path, const unsigned char* bytes, int size) {
  if (!IsSafeUpdatePath(path) || !IsInsideGameFolder(path)) {
    UpdateLog("refused loose file outside the game folder : %s\r\n", path ? path : "");
    RecordApplyError(4);
    return false;
  }
  EnsureFolders(path);
  std::string local;
  if (!LauncherLocalPath(path, local)) return false;
  // Whole new bytes beside the file first; the rename below is the only change in place.
  const std::string fresh = local + ".hNew";
  // Lying in the target's folder, the new file can be renamed over it without crossing file
  // systems. O_TRUNC drops what an earlier broken run may have left under this name.
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The bytes are flushed before the rename; otherwise a crash could leave the final name pointing
  // at incomplete content.
  bool ok = WriteAllTo(fd, bytes, static_cast<size_t>(size > 0 ? size : 0)) && ::fsync(fd) == 0;
  // The close stands left of && so that it also runs after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(fresh.c_str());
    return false;
  }
  bool known = false;
  // On a second write of the same file the existing backup must stay: a new one would save this
  // run's content instead of the old one.
  for (const LooseBackup& backup : g_LooseBackups) known = known || backup.strLocal == local;
  if (!known) {
    // An empty strBackup means the file did not exist, and RestoreLooseFiles then removes it.
    LooseBackup backup{local, ""};
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    if (::lstat(local.c_str(), &st) == 0) {
      LauncherMakeFolder("hTemp");
      std::string folder;
      LauncherLocalPath("hTemp", folder);
      // The first backup of process 4242 is named "hRestore1_4242".
      backup.strBackup = folder + "/hRestore" + std::to_string(++g_nBackupCounter) + "_" + std::to_string(::getpid());
      ::unlink(backup.strBackup.c_str());
      // A hard link keeps the old content alive under a second name without copying it, while the
      // original name stays in place until the rename. If linking fails, the target is left
      // untouched.
      if (::link(local.c_str(), backup.strBackup.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
      }
    }
    // Recorded before the rename, so no file is ever changed without a record to undo it.
    g_LooseBackups.push_back(backup);
  }
  if (::rename(fresh.c_str(), local.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  SyncFolderOf(local);
  return true;
}

void RestoreLooseFiles() {
  for (auto it = g_LooseBackups.rbegin(); it != g_LooseBackups.rend(); ++it) {
    if (it->strBackup.empty()) {
      ::unlink(it->strLocal.c_str());
    } else if (::rename(it->strBackup.c_str(), it->strLocal.c_str()) != 0) {
      // A file that cannot be restored is logged and the others are still handled.
      UpdateLog("restore %s error!\r\n", it->strLocal.c_str());
    }
    SyncFolderOf(it->strLocal);
  }
  g_LooseBackups.clear();
}

void ForgetLooseFiles() {
  for (const LooseBackup& backup : g_LooseBackups)
    if (!backup.strBackup.empty()) ::unlink(backup.strBackup.c_str());
  g_LooseBackups.clear();
}

void OnUpdateFileDownloaded(int /*what*/, int /*reserved*/, hDlProgress* record) {
  if (record == nullptr) return;
  UpdateVerFile* file = GameFile::GetFile(record->nIndex);
  int failure = 0;
  if (file == nullptr) {
    UpdateLog("(%d)UpdateVerFile pfile found!\r\n", record->nIndex);
    // Results used here: -7 no list object for the index, -8 the download could not be read, -9
    // writing failed, -10 outside the game folder.
    failure = -7;
  } else if (!file->Load(record->szFile, nullptr, 0)) {
    UpdateLog("open %s error!\r\n", record->szFile);
    failure = -8;
  } else if (file->WriteToPak()) {
    // Marked only after the write succeeded; the downloaded archive is then no longer needed and
    // is removed.
    file->SetDone(true);
    std::string local;
    if (!LauncherLocalPath(record->szFile, local) || ::unlink(local.c_str()) != 0)
      UpdateLog("remove %s error!\r\n", record->szFile);
  } else {
    UpdateLog("%s write to update.pak error!\r\n", record->szFile);
    // A file that could not be opened or lies outside the game folder keeps its own result;
    // anything else counts as a failed write.
    const int result = UpdateResultOf(GetApplyError());
    // Error 4 gives -10 and is kept, while error 2 gives -8 and no error gives 0, and both become
    // -9.
    failure = result == -7 || result == -10 ? result : -9;
  }
  // Frees only the held bytes; the object and its done flag remain.
  if (file != nullptr) file->Release();
  if (failure != 0) {
    // Each kind of failure keeps its own result (and so its own message).
    record->bStop = 1;
    GameFile::SetUpdateResult(failure);
  }
}

// Stops at the first failure. Files applied before it stay written, in the cached archives or with
// a loose file backup, until the caller ends the run.
bool ApplyUpdatePack(const char* packPath, const std::vector<UpdateVerFile*>& files, ApplyProgressFunction progress) {
  int pack = PakOpenArchive(packPath, PAK_MODE_READ);
  if (pack == 0) pack = PakOpenArchive(packPath, PAK_MODE_READ | PAK_MODE_REQUIRE_VARIANT);
  if (pack == 0) return false;
  const int count = static_cast<int>(files.size());
  for (int k = 0; k < count; ++k) {
    UpdateVerFile* file = files[static_cast<size_t>(k)];
    std::string name = file->GetLocalName();
    // A stop request returns false without recording an application error, which sets it apart
    // from a failed file.
    if (progress != nullptr && progress(name.c_str(), k, count, 0, 0) == 0) {
      PakCloseArchive(pack);
      return false;
    }
    name = ToBackslashes(name);
    const size_t dotPak = name.find(".pak");
    if (dotPak != std::string::npos) name.erase(dotPak);
    bool ok = false;
    const int entry = PakFindFile(pack, name.c_str(), 0);
    if (entry <= 0) {
      UpdateLog("%s not found in the pack!\r\n", name.c_str());
      RecordApplyError(2);
    } else {
      const int size = PakGetFileSize(entry);
      std::vector<unsigned char> bytes(static_cast<size_t>(size > 0 ? size : 0));
      if (size < 0 || (size > 0 && PakReadFile(entry, bytes.data(), size) != size)) {
        UpdateLog("%s read short from the pack!\r\n", name.c_str());
        RecordApplyError(2);
      } else if (file->Load(name.c_str(), bytes.data(), size) && file->WriteToPak()) {
        file->SetDone(true);
        ok = true;
      } else {
        UpdateLog("%s write error!\r\n", name.c_str());
        // If WriteToPak already recorded 1 or 4, that code stays; 3 remains only when nothing more
        // specific was recorded.
        RecordApplyError(3);
      }
      file->Release();
      PakCloseFile(entry);
    }
    if (!ok) {
      PakCloseArchive(pack);
      return false;
    }
  }
  PakCloseArchive(pack);
  return true;
}
