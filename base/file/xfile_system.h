// The pack file library ("X File System") over one .pak archive: finds members by path without
// regard to case (nested archives are the folders), hands out streams and member handles,
// builds an archive from a folder tree and unpacks one again. The pack manager keeps one per
// pack slot; the pack-aware lookup asks it for member streams.
//
// Directories read from the file are kept after the first lookup (with a name index), so a
// lookup costs a hash probe per path component. Every count, offset and length of the file is
// checked against the archive before use; members that do not fit are not found. Unpacking
// never writes outside its target folder. Not thread-safe.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/file/pak_format.h"
#include "platform/win32/win_types.h"

class XFileSystem {
 public:
  static constexpr int kMaxHandles = 128;

  // Nothing is read yet. Slashes of the path become backslashes. The buffer flag is kept for
  // the interface: members are copied in one piece either way.
  XFileSystem(const char* archivePath, bool useCopyBuffer = false);
  ~XFileSystem();
  XFileSystem(const XFileSystem&) = delete;
  XFileSystem& operator=(const XFileSystem&) = delete;

  // The archive file positioned at the member's first byte, with its length; the caller owns
  // the stream (fclose) and reads at most that length. Null when not found.
  FILE* XF_OpenStream(const char* memberPath, DWORD* sizeOut = nullptr);
  // A member handle 1..128 for the handle functions, or 0. Every open reuses the object's one
  // current handle (closing the stream it held).
  int XF_OpenFile(const char* memberPath);
  // Finds a member without opening a stream: its first byte in the archive file and length.
  bool XF_FindMember(const char* memberPath, DWORD* offsetOut, DWORD* sizeOut);

  bool XF_Read(void* buffer, DWORD count, int handle);
  bool XF_Seek(int handle, LONG position);
  bool XF_SeekBy(int handle, LONG distance);
  bool XF_SeekFromEnd(int handle, LONG distance);
  DWORD XF_Tell(int handle);
  DWORD XF_GetSize(int handle);
  bool XF_Close(int handle);

  // Copies a member into a new file (target is a Windows path).
  bool XF_ExtractFile(const char* targetName, const char* memberPath);
  // Writes the folder tree as an archive into a new file.
  bool XF_CreateArchive(const char* folder, const char* archiveName);
  // Unpacks the archive at archivePath into the target folder.
  bool XF_ExtractArchive(const char* targetFolder, const char* archivePath);
  // Writes the folder tree as an archive at the stream's position.
  bool XF_ArchiveCreate(const char* folder, FILE* out);
  // The number of files added or extracted since the last XF_CreateArchive/XF_ExtractArchive.
  int GetFileCount() const { return m_nFileCount; }
  const char* GetArchivePath() const { return m_szArchivePath; }

  struct Record;

 private:
  struct Handle {
    FILE* pStream = nullptr;
    DWORD dwStart = 0;
    DWORD dwSize = 0;
    DWORD dwPosition = 0;
  };

  Record* OpenTopRecord(const std::string& path);
  Record* OpenNestedRecord(Record* parent, const PakDirEntry& entry);
  std::unique_ptr<Record> ReadRecord(const std::string& topPath, long long base, long long limit);
  bool Lookup(const char* memberPath, DWORD* offsetOut, DWORD* sizeOut);
  Handle* GetHandle(int handle);
  bool VerifyPosition(Handle& h);
  bool ArchiveExtract(const std::string& folder, Record* record);
  bool WriteFolder(const std::string& linuxFolder, const std::string& shownFolder, const std::string& rootName,
                   FILE* out);

  char m_szArchivePath[256] = {};
  std::vector<std::unique_ptr<Record>> m_Records;
  std::unordered_map<std::string, Record*> m_TopRecords;
  Handle m_Handles[kMaxHandles];
  int m_nCurrentHandle = 0;
  int m_nFileCount = 0;
};
