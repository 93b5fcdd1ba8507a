/*
 * Keeps one open ZIP archive per id in a table of pointers and hands out its members as memory
 * blocks, existence answers or extracted files. InitZipManager fills the slots, and the member
 * functions reach them through GetZipArchive, so an id that is not open gives their failure value.
 * A password is given to an archive as it is opened, so SetZipPasswords has to run before
 * InitZipManager. ReleaseZipManager empties the table, and pointers obtained earlier must not be
 * used after it.
 */
#include "base/file/zip_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_path.h"
#include "platform/zip/zip_archive.h"

namespace {

const char* const kZipNames[kZipArchiveSlots] = {
    "Pack\\ZV_WQ7Updata.dat", "Pack\\WQ7Man.dat", "WQ7Combat.dat", "Pack\\ZV_WQ7Bin.dat", "", "", "WQ7ExImage.dat",
};

std::string g_UpdatePassword = kDefaultUpdateZipPassword;
std::string g_SharedPassword = kDefaultSharedZipPassword;
// Owned here; null marks an id that is not open.
CZipArchive* g_pZipArchives[kZipArchiveSlots] = {};

// The range test must come first, because it guards the index into kZipNames.
bool HasName(int id) { return id >= 0 && id < kZipArchiveSlots && kZipNames[id][0]; }

const std::string& PasswordOf(int id) { return id == 0 ? g_UpdatePassword : g_SharedPassword; }

bool FileExists(const char* name) {
  std::string path;
  return ResolveWin32Path(name, path) && access(path.c_str(), F_OK) == 0;
}

// Opens one id; the failure message names the object as the game's start-up does.
void OpenArchive(int id, const char* failure) {
  // The non-throwing new returns null when memory runs out, so the failure reaches the report with
  // its object name instead of becoming an exception.
  auto* archive = new (std::nothrow) CZipArchive();
  if (!archive) ExitGameReport(".\\Src\\ZipManger", __LINE__, failure, 0);
  // The result of Open is not looked at here: GetZipArchive tests IsOpen and treats an archive
  // that did not open as absent.
  archive->Open(kZipNames[id]);
  archive->SetPassword(PasswordOf(id).c_str());
  archive->EnableFindFast(true);
  g_pZipArchives[id] = archive;
}

}  // namespace

void SetZipPasswords(const char* updatePassword, const char* sharedPassword) {
  if (updatePassword) g_UpdatePassword = updatePassword;
  if (sharedPassword) g_SharedPassword = sharedPassword;
}

void InitZipManager() {
  ReleaseZipManager();  // a second start-up does not leak the first one's archives
  if (FileExists(kZipNames[3])) OpenArchive(3, "cCombatZip Error");
  else WriteErrorLog("%s can't be found", kZipNames[3]);

  if (!FileExists(kZipNames[1])) ExitGameReport(".\\Src\\ZipManger", __LINE__, kZipNames[1], FILE_ERROR_OPEN);
  OpenArchive(1, "pManZip Error");

  if (FileExists(kZipNames[0])) OpenArchive(0, "cUpdateChsZip Error");
  else WriteErrorLog("%s can't be found", kZipNames[0]);
}

void ReleaseZipManager() {
  for (auto& archive : g_pZipArchives) {
    if (!archive) continue;
    archive->Close();
    delete archive;
    archive = nullptr;
  }
}

void GetZipArchiveInfo(int id, char* nameOut, char* passwordOut) {
  if (!HasName(id)) return;
  if (nameOut) std::snprintf(nameOut, MAX_PATH, "%s", kZipNames[id]);
  if (passwordOut) std::snprintf(passwordOut, MAX_PATH, "%s", PasswordOf(id).c_str());
}

CZipArchive* GetZipArchive(int id) {
  if (id < 0 || id >= kZipArchiveSlots) return nullptr;
  CZipArchive* archive = g_pZipArchives[id];
  return archive && archive->IsOpen() ? archive : nullptr;
}

// The header supplies the block size, so it is read before allocating. Each return after OpenFile
// closes the member first, and sizeOut is written on success alone.
BYTE* LoadZipFile(int id, const char* memberName, DWORD* sizeOut) {
  CZipArchive* archive = GetZipArchive(id);
  if (!archive || !memberName) return nullptr;
  const int index = archive->FindFile(memberName);
  if (index == ZIP_FILE_NOT_FOUND || !archive->OpenFile(index)) return nullptr;
  CZipFileHeader header;
  if (!archive->GetFileInfo(index, header)) {
    archive->CloseFile();
    return nullptr;
  }
  auto* block = static_cast<BYTE*>(AllocateMemory(1, header.m_uUncomprSize, ".\\Src\\ZipManger", __LINE__));
  if (!block) {
    archive->CloseFile();
    return nullptr;
  }
  const DWORD got = archive->ReadFile(block, header.m_uUncomprSize);
  // The member must also end where its header says: a longer stream is not this member. Its
  // checksum is tested at that end, and a failure there (damaged data, a wrong password that
  // passed the password check) shows when the file is closed.
  char extra;
  // With a header size of 100, reading 100 bytes and then 0 more is accepted; 90 bytes, or 100 and
  // then 1 more, is refused.
  const bool exact = got == header.m_uUncomprSize && archive->ReadFile(&extra, 1) == 0;
  const bool intact = archive->CloseFile();
  if (!exact || !intact) {
    FreeMemory(block);
    return nullptr;
  }
  if (sizeOut) *sizeOut = got;
  return block;
}

// No content is read, so a result of 1 says nothing about the member's checksum.
int ZipFileExists(int id, const char* memberName) {
  CZipArchive* archive = GetZipArchive(id);
  if (!archive || !memberName) return 0;
  const int index = archive->FindFile(memberName);
  if (index == ZIP_FILE_NOT_FOUND || !archive->OpenFile(index)) return 0;
  CZipFileHeader header;
  const bool ok = archive->GetFileInfo(index, header);
  archive->CloseFile();
  return ok ? 1 : 0;
}

// The caller owns the returned descriptor and closes it; the extracted copy stays on disk.
int ExtractZipFile(int id, const char* memberName) {
  CZipArchive* archive = GetZipArchive(id);
  if (!archive || !memberName) return 0;
  const int index = archive->FindFile(memberName);
  if (index == ZIP_FILE_NOT_FOUND || !archive->ExtractFile(index, "TEMP", 65536)) return 0;
  // The extracted copy lies under "TEMP\" with the member's own folders.
  std::string member = memberName;
  for (char& c : member)
    if (c == '/') c = '\\';
  std::string path;
  if (!ResolveWin32Path(("TEMP\\" + member).c_str(), path)) return 0;
  const int fd = open(path.c_str(), O_RDONLY);
  return fd < 0 ? 0 : fd;
}
