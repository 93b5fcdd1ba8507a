// The ZIP archive calls the game makes on its .dat archives: open read-only, set the password
// (traditional PKWARE encryption), find a member by its full path without regard to case,
// open, read (decrypted and inflated), close, and extract. Built on libzip. Member paths
// compare with "\" and "/" alike. Extraction keeps the member's folders but never leaves
// the target folder. One member is open at a time; not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/win32/win_types.h"

struct zip;

constexpr int ZIP_FILE_NOT_FOUND = -1;

// What the archive says about one member.
struct CZipFileHeader {
  std::string m_FileName;      // as stored, "/" separated
  DWORD m_uUncomprSize = 0;
  DWORD m_uComprSize = 0;
  bool m_bEncrypted = false;
};

class CZipArchive {
 public:
  CZipArchive();
  ~CZipArchive();
  CZipArchive(const CZipArchive&) = delete;
  CZipArchive& operator=(const CZipArchive&) = delete;

  // Opens a Windows path read-only (one volume); false when missing or not a ZIP archive.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return m_pZip != nullptr; }
  // The password for encrypted members (empty: none).
  void SetPassword(const char* password);
  // Builds the name index at once (it is built at the first find otherwise).
  void EnableFindFast(bool enable = true);
  int GetCount() const;

  // The member's index, or ZIP_FILE_NOT_FOUND. Full paths, compared without regard to ASCII
  // case unless asked; with fileNameOnly only the part after the last separator counts.
  int FindFile(const char* name, bool caseSensitive = false, bool fileNameOnly = false);
  // False for a member whose sizes its bytes cannot give: packed bytes past the archive's
  // length, a stored member longer than them, a deflated one over some 1032 times them.
  bool GetFileInfo(int index, CZipFileHeader& header) const;

  // Opens a member for reading (closing one still open); false for a wrong password too.
  bool OpenFile(int index);
  // Reads up to count bytes of the open member; the number read (short at its end), 0 on a
  // damaged member or a wrong password.
  DWORD ReadFile(void* buffer, DWORD count);
  // False when reading the member met an error, a failed checksum at its end included.
  bool CloseFile();

  // Writes the member into folder (a Windows path), keeping its folders. A member whose path
  // would leave the folder (".." components, absolute or drive paths) is refused.
  bool ExtractFile(int index, const char* folder, DWORD bufferSize = 65536);

 private:
  void BuildIndex();

  zip* m_pZip = nullptr;
  std::uint64_t m_nArchiveBytes = 0;  // the archive file's length
  struct zip_file* m_pOpenFile = nullptr;
  std::string m_Password;
  bool m_bIndexBuilt = false;
  std::unordered_map<std::string, int> m_Index;      // normalised full path -> index
  std::unordered_map<std::string, int> m_NameIndex;  // normalised file name -> index
};
