/*
 * Reads ZIP archives through libzip, unpacking members into a caller's buffer or out to files.
 * Open keeps the archive's length beside its handle, and GetFileInfo measures a member's stated
 * sizes against it. FindFile gives an index, OpenFile makes that member the current one, and
 * ReadFile and CloseFile work on it. ExtractFile opens, reads and closes by itself, so it takes
 * the place of a member the caller had open.
 */
#include "platform/zip/zip_archive.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/win32/win_path.h"

namespace {

// Deflate's largest expansion: a 258-byte match from every two bits or so.
constexpr zip_uint64_t kMaxDeflateRatio = 1032;

// Sizes that the member's bytes can give: its packed bytes inside the archive, a stored member
// no longer than them (encryption adds a header), a deflated one no more than deflate makes of
// them. Readers allocate the unpacked size before a byte is read, so the header is all that
// bounds it.
bool PlausibleSizes(const zip_stat_t& st, zip_uint64_t archiveBytes) {
  // Testing the packed size against the archive's length first also keeps the product below from
  // overflowing at real file lengths. Ten packed deflate bytes may state at most 10 * 1032 + 64 =
  // 10384 unpacked ones; 10385 is refused.
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size > archiveBytes) return false;
  if (!(st.valid & ZIP_STAT_COMP_METHOD)) return true;
  if (st.comp_method == ZIP_CM_STORE) return st.size <= st.comp_size;
  if (st.comp_method == ZIP_CM_DEFLATE) return st.size <= st.comp_size * kMaxDeflateRatio + 64;
  return true;
}

// "\" and "/" alike, ASCII letters in lower case.
std::string Normalise(std::string_view name, bool caseSensitive) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
    else if (!caseSensitive && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A folder entry such as "a/b/" gives an empty name, since nothing follows its last slash.
std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The member's path as components that stay below the target folder, or false.
bool SafeComponents(const std::string& name, std::vector<std::string>& parts) {
  // Empty and "." parts are dropped, so "a//./b" gives a and b, while "a\..\b" fails at its second
  // part. On false, parts may already hold the components before the refused one.
  const std::string path = Normalise(name, true);
  if (path.empty() || path[0] == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find(':') != std::string::npos) return false;
    parts.push_back(part);
  }
  return !parts.empty();
}

}  // namespace

CZipArchive::CZipArchive() = default;

CZipArchive::~CZipArchive() { Close(); }

bool CZipArchive::Open(const char* path) {
  Close();
  std::string linuxPath;
  if (!path || !ResolveWin32Path(path, linuxPath)) return false;
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(linuxPath, ec);
  if (ec) return false;
  int error = 0;
  m_pZip = zip_open(linuxPath.c_str(), ZIP_RDONLY, &error);
  m_nArchiveBytes = m_pZip ? static_cast<std::uint64_t>(bytes) : 0;
  return m_pZip != nullptr;
}

void CZipArchive::Close() {
  // The open member goes first, as its handle depends on the archive's; zip_discard then frees the
  // archive without writing anything back. The password stays set for the next Open.
  CloseFile();
  if (m_pZip) zip_discard(m_pZip);
  m_pZip = nullptr;
  m_bIndexBuilt = false;
  m_Index.clear();
  m_NameIndex.clear();
}

void CZipArchive::SetPassword(const char* password) { m_Password = password ? password : ""; }

void CZipArchive::EnableFindFast(bool enable) {
  if (enable) BuildIndex();
}

int CZipArchive::GetCount() const {
  return m_pZip ? static_cast<int>(zip_get_num_entries(m_pZip, 0)) : 0;
}

void CZipArchive::BuildIndex() {
  if (m_bIndexBuilt || !m_pZip) return;
  const int count = GetCount();
  m_Index.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = zip_get_name(m_pZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    const std::string key = Normalise(name, false);
    m_Index.emplace(key, i);  // the first of equal names wins
    // Same-named files in different folders share a key here; the lowest index stays, which is
    // also what the case-sensitive scan returns.
    m_NameIndex.emplace(FileNamePart(key), i);
  }
  m_bIndexBuilt = true;
}

int CZipArchive::FindFile(const char* name, bool caseSensitive, bool fileNameOnly) {
  if (!m_pZip || !name) return ZIP_FILE_NOT_FOUND;
  // The maps hold keys in lower case, so an exact match walks the stored names instead.
  if (caseSensitive) {
    const std::string wanted = Normalise(name, true);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
      const char* stored = zip_get_name(m_pZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
      if (!stored) continue;
      const std::string key = Normalise(stored, true);
      if ((fileNameOnly ? FileNamePart(key) == FileNamePart(wanted) : key == wanted)) return i;
    }
    return ZIP_FILE_NOT_FOUND;
  }
  BuildIndex();
  const std::string key = Normalise(name, false);
  const auto& index = fileNameOnly ? m_NameIndex : m_Index;
  // With fileNameOnly the folders in the wanted name are dropped too: "x\Map.dat" finds a stored
  // "data/map.dat".
  auto it = index.find(fileNameOnly ? FileNamePart(key) : key);
  return it == index.end() ? ZIP_FILE_NOT_FOUND : it->second;
}

bool CZipArchive::GetFileInfo(int index, CZipFileHeader& header) const {
  if (!m_pZip || index < 0 || index >= GetCount()) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &st) != 0) return false;
  // The unpacked size goes into a 32-bit field, so a member of 4 GiB or more is refused. The
  // header is still untouched on failure.
  if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME) || st.size > 0xFFFFFFFFu ||
      !PlausibleSizes(st, m_nArchiveBytes))
    return false;
  header.m_FileName = st.name;
  header.m_uUncomprSize = static_cast<DWORD>(st.size);
  header.m_uComprSize = st.comp_size <= 0xFFFFFFFFu ? static_cast<DWORD>(st.comp_size) : 0;
  header.m_bEncrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  return true;
}

bool CZipArchive::OpenFile(int index) {
  CloseFile();
  // ZIP_FILE_NOT_FOUND is -1, so a failed FindFile result passed straight on is turned down here.
  if (!m_pZip || index < 0 || index >= GetCount()) return false;
  // libzip leaks what it set up for a member whose method it cannot undo, so such a member is
  // refused before it is opened.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) ||
      ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && !zip_encryption_method_supported(st.encryption_method, 0)))
    return false;
  m_pOpenFile = zip_fopen_index_encrypted(m_pZip, static_cast<zip_uint64_t>(index), 0,
                                          m_Password.empty() ? nullptr : m_Password.c_str());
  return m_pOpenFile != nullptr;
}

DWORD CZipArchive::ReadFile(void* buffer, DWORD count) {
  if (!m_pOpenFile || !buffer) return 0;
  DWORD total = 0;
  auto* out = static_cast<char*>(buffer);
  // zip_fread may give fewer bytes than asked, so it is called until count is reached or the
  // member ends. An error gives 0 even when earlier rounds have filled part of the buffer.
  while (total < count) {
    const zip_int64_t got = zip_fread(m_pOpenFile, out + total, count - total);
    if (got < 0) return 0;  // damaged data, a bad checksum or a wrong password
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  return total;
}

bool CZipArchive::CloseFile() {
  if (!m_pOpenFile) return false;
  const bool ok = zip_fclose(m_pOpenFile) == 0;
  m_pOpenFile = nullptr;
  return ok;
}

bool CZipArchive::ExtractFile(int index, const char* folder, DWORD bufferSize) {
  CZipFileHeader header;
  std::vector<std::string> parts;
  if (!folder || !GetFileInfo(index, header) || !SafeComponents(header.m_FileName, parts)) return false;
  std::string target = folder;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    target += "\\" + parts[i];
    std::string linuxPath;
    if (!ResolveWin32Path(target.c_str(), linuxPath)) return false;
    // For "a/b.txt" into "out", the first round makes out\a and the second just completes the
    // target out\a\b.txt.
    const bool isFolder = i + 1 < parts.size() || header.m_FileName.back() == '/';
    if (isFolder) {
      std::error_code ec;
      std::filesystem::create_directories(linuxPath, ec);
      // create_directories returns false for a folder that already exists, so the outcome is
      // judged by looking at the folder.
      if (!std::filesystem::is_directory(linuxPath, ec)) return false;
    }
  }
  if (header.m_FileName.back() == '/') return true;  // a folder entry
  if (!OpenFile(index)) return false;
  FILE* out = Win32Fopen(target.c_str(), "wb");
  if (!out) {
    CloseFile();
    return false;
  }
  std::vector<char> buffer(bufferSize ? bufferSize : 65536);
  DWORD left = header.m_uUncomprSize;
  bool ok = true;
  while (ok && left > 0) {
    // 150000 bytes through the default buffer go as 65536, 65536 and 18928. A short read means the
    // member ended before its stated size, and fails the extraction.
    const DWORD piece = left < buffer.size() ? left : static_cast<DWORD>(buffer.size());
    ok = ReadFile(buffer.data(), piece) == piece && std::fwrite(buffer.data(), piece, 1, out) == 1;
    left -= piece;
  }
  // The checksum is tested at the member's end: read up to it, then the close tells.
  char extra;
  if (ok && ReadFile(&extra, 1) != 0) ok = false;
  if (!CloseFile()) ok = false;
  // Buffered bytes may reach the disk only at fclose, so a full disk can first show up here.
  if (std::fclose(out) != 0) ok = false;
  return ok;
}
