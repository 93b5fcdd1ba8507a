// The objects of the update list: FileBuffer (a file's bytes, taken out of a downloaded archive
// when it is one), PakEntry (where one listed file goes: an entry of a target archive, or a
// loose file) and UpdateVerFile (one "File" line of "filelist.ini" with its download address).
// Built by the file list parser, applied by update_apply.cpp; patch thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileBuffer {
 public:
  virtual ~FileBuffer() = default;

  // Reads the whole file. It counts as an archive when it starts with "PK\3\4", or always when
  // checkSignature is false; an archive is replaced by its entry entryName. True when bytes
  // are held afterwards.
  bool LoadFile(const char* path, const char* entryName, bool checkSignature);
  // Takes a copy of size bytes under an entry name.
  void SetData(const char* entryName, const unsigned char* bytes, int size);
  // Frees the bytes and clears size and texts.
  void Release();

  bool HasData() const { return m_bHasData; }
  int GetSize() const { return static_cast<int>(m_Bytes.size()); }
  const unsigned char* GetBytes() const { return m_Bytes.data(); }
  const std::string& GetEntryName() const { return m_strEntryName; }
  bool IsArchive() const { return m_bIsArchive; }

 protected:
  std::vector<unsigned char> m_Bytes;
  bool m_bHasData = false;
  bool m_bIsArchive = false;
  std::string m_strSourcePath;
  std::string m_strEntryName;
};

class PakEntry : public FileBuffer {
 public:
  // Splits "File=name,target,sub-folder,number" (blanks before each field skipped). False when
  // a field is missing, or when a name would leave the game folder or is shorter than its
  // version prefix (then IsRefused() is true and the line is logged).
  bool ParseFileLine(const char* line, int prefixLength);
  // The entry name: the entry path without the version prefix of its file name.
  std::string GetLocalName() const;
  // With bytes: SetData(path, bytes, size). Without: the downloaded archive at path is read
  // and its entry (GetLocalName without ".pak") taken out.
  bool Load(const char* path, const unsigned char* bytes, int size);
  // Writes the held bytes as an entry of the target archive, or as a loose file when the line
  // named no target. True only when every byte was written and the entry or file closed.
  bool WriteToPak();

  bool IsRefused() const { return m_bRefused; }
  const std::string& GetTargetPak() const { return m_strTargetPak; }
  const std::string& GetEntryPath() const { return m_strEntryPath; }
  std::int32_t GetNumber() const { return m_nNumber; }

 protected:
  std::int32_t m_nNumber = 0;
  std::int32_t m_nPrefixLength = 0;
  std::string m_strTargetPak;
  std::string m_strEntryPath;
  bool m_bRefused = false;
};

class UpdateVerFile : public PakEntry {
 public:
  UpdateVerFile(const char* server, const char* path, const char* version, bool timeMark);

  // Prefix length from the time mark, ParseFileLine, then the download address and local name.
  bool SetFileLine(const char* line);

  const std::string& GetDownloadUrl() const { return m_strDownloadUrl; }
  const std::string& GetLocalPath() const { return m_strLocalName; }
  const std::string& GetVersion() const { return m_strVersion; }
  bool IsDone() const { return m_bDone; }
  void SetDone(bool done) { m_bDone = done; }

 private:
  std::string m_strServer;
  std::string m_strPath;
  std::string m_strVersion;
  bool m_bTimeMark = false;
  bool m_bDone = false;
  std::string m_strDownloadUrl;
  std::string m_strLocalName;
};

// Every "\" of text turned into "/" (or the other way).
std::string ToSlashes(std::string text);
std::string ToBackslashes(std::string text);
