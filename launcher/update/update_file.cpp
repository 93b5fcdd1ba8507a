/*
 * Turns one line of the file list into a source, a local name and a destination, and carries the
 * file's bytes between them. UpdateVerFile::SetFileLine must succeed first, because Load and
 * WriteToPak depend on the paths it derives. Load then fills the buffer from memory or from a
 * downloaded archive and sets the entry name, and WriteToPak hands both to the functions of
 * update_apply.
 */
#include "launcher/update/update_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "launcher/update/update_apply.h"
#include "launcher/update/update_log.h"
#include "launcher/update/update_path.h"
#include "launcher/util/text_util.h"

std::string ToSlashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string ToBackslashes(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

bool FileBuffer::LoadFile(const char* path, const char* entryName, bool checkSignature) {
  // Old content goes first, so a failed load never leaves the previous file's bytes behind.
  Release();
  int size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadWholeFile(path, &size));
  if (!bytes) return false;
  m_strSourcePath = path;
  m_strEntryName = entryName ? entryName : "";
  // The size test comes before the byte tests, so a file shorter than 4 bytes is never read past
  // its end.
  m_bIsArchive = !checkSignature ||
                 (size >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4);
  if (!m_bIsArchive) {
    m_Bytes.assign(bytes.get(), bytes.get() + size);
    m_bHasData = true;
    return true;
  }
  std::vector<unsigned char> entry;
  // The archive is opened again by path; the bytes read above served only for the signature test.
  // On failure m_bHasData stays false.
  if (!ExtractEntry(path, m_strEntryName.c_str(), entry)) return false;
  m_Bytes = std::move(entry);
  m_bHasData = true;
  return true;
}

// Release runs before the arguments are read, so neither pointer may point into this object's own
// data.
void FileBuffer::SetData(const char* entryName, const unsigned char* bytes, int size) {
  Release();
  m_strEntryName = entryName ? entryName : "";
  if (bytes != nullptr && size > 0) m_Bytes.assign(bytes, bytes + size);
  // Set for an empty file too, so HasData tells "empty" from "nothing loaded".
  m_bHasData = true;
}

void FileBuffer::Release() {
  m_Bytes.clear();
  // clear alone keeps the capacity; this asks for the memory back, since the list's objects
  // outlive their bytes.
  m_Bytes.shrink_to_fit();
  m_bHasData = false;
  m_bIsArchive = false;
  m_strSourcePath.clear();
  m_strEntryName.clear();
}

namespace {

// The next ","-separated field (blanks before it skipped); false when the text is used up.
bool NextField(const char*& cursor, std::string& field) {
  // A null cursor marks that the last field was taken. Empty fields between commas are still
  // returned: "ui,,data,7" gives "ui", "", "data" and "7".
  if (cursor == nullptr) return false;
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  const char* comma = std::strchr(cursor, ',');
  if (comma == nullptr) {
    if (*cursor == '\0') return false;
    field = cursor;
    cursor = nullptr;
  } else {
    field.assign(cursor, comma);
    cursor = comma + 1;
  }
  return true;
}

}  // namespace

// With prefixLength 3, "File=1.2ui,data,sub,7" gives the entry path "sub/1.2ui.pak", the target
// "data.pak" and the number 7; GetLocalName then returns "sub/ui.pak".
bool PakEntry::ParseFileLine(const char* line, int prefixLength) {
  m_bRefused = false;
  m_nPrefixLength = prefixLength;
  const char* value = line ? std::strchr(line, '=') : nullptr;
  // A line that is merely malformed returns false with m_bRefused still false, so the caller can
  // tell it from a refused one.
  if (value == nullptr) return false;
  const char* cursor = value + 1;
  std::string name, target, folder, number;
  if (!NextField(cursor, name) || !NextField(cursor, target) || !NextField(cursor, folder) ||
      !NextField(cursor, number)) {
    return false;
  }
  // The server names data, never places: a name that could leave the game folder refuses the
  // line (and the list).
  if (!IsSafeUpdatePath(name.c_str()) || (!target.empty() && !IsSafeUpdatePath(target.c_str())) ||
      (!folder.empty() && !IsSafeUpdatePath(folder.c_str()))) {
    UpdateLog("refused file line, path leaves the game folder : %s\r\n", line);
    m_bRefused = true;
    return false;
  }
  // A time-marked name must be longer than its version prefix.
  if (prefixLength > 0 && name.size() <= static_cast<size_t>(prefixLength)) {
    UpdateLog("refused file line, name shorter than its version : %s\r\n", line);
    m_bRefused = true;
    return false;
  }
  m_strEntryPath = folder.empty() ? name + ".pak" : folder + "\\" + name + ".pak";
  // An empty target becomes exactly ".pak", the value WriteToPak takes as the sign of a loose
  // file.
  m_strTargetPak = target + ".pak";
  m_nNumber = std::atoi(number.c_str());
  m_strEntryPath = ToSlashes(m_strEntryPath);
  m_strTargetPak = ToSlashes(m_strTargetPak);
  return true;
}

std::string PakEntry::GetLocalName() const {
  const std::string& path = m_strEntryPath;
  const size_t prefix = static_cast<size_t>(m_nPrefixLength);
  size_t separator = path.find_last_of('/');
  if (separator == std::string::npos) separator = path.find_last_of('\\');
  // The prefix is cut from the file name, not from the folder, and only if the name is long
  // enough.
  if (separator != std::string::npos && path.size() - separator - 1 >= prefix) {
    return path.substr(0, separator + 1) + path.substr(separator + 1 + prefix);
  }
  // Without a folder the prefix is cut from the start: "1.2ui.pak" becomes "ui.pak". A path
  // shorter than the prefix gives an empty name.
  return prefix <= path.size() ? path.substr(prefix) : std::string();
}

bool PakEntry::Load(const char* path, const unsigned char* bytes, int size) {
  // With bytes, path serves only as the entry name; without them it is the archive to read from
  // disk.
  if (bytes != nullptr) {
    SetData(path, bytes, size);
    return true;
  }
  std::string entry = GetLocalName();
  // Only a trailing ".pak" is removed, so "sub/ui.pak" asks for the entry "sub/ui", which is also
  // the name WriteToPak uses later.
  if (entry.size() >= 4 && entry.compare(entry.size() - 4, 4, ".pak") == 0) entry.erase(entry.size() - 4);
  return LoadFile(path, entry.c_str(), false);
}

bool PakEntry::WriteToPak() {
  // An empty target field means a loose file; no archive named ".pak" is ever written.
  if (m_strTargetPak == ".pak") {
    if (!WriteLooseFile(m_strEntryName.c_str(), m_Bytes.data(), GetSize())) {
      RecordApplyError(1);
      return false;
    }
    return true;
  }
  const int archive = OpenPakForUpdate(m_strTargetPak.c_str());
  // OpenPakForUpdate has already recorded the reason.
  if (archive == 0) return false;
  return WriteArchiveEntry(archive, ToBackslashes(m_strEntryName).c_str(), m_Bytes.data(), GetSize());
}

UpdateVerFile::UpdateVerFile(const char* server, const char* path, const char* version, bool timeMark)
    : m_strServer(server ? server : ""),
      m_strPath(path ? path : ""),
      m_strVersion(version ? version : ""),
      m_bTimeMark(timeMark) {}

bool UpdateVerFile::SetFileLine(const char* line) {
  // Only the length of the version counts; the name's first characters are not compared with it.
  const int prefix = m_bTimeMark ? static_cast<int>(m_strVersion.size()) : 0;
  if (!ParseFileLine(line, prefix)) return false;
  // The address keeps the version prefix while the local name drops it. m_strPath is joined
  // without a separator, so a non-empty one must bring its own trailing slash.
  m_strDownloadUrl = ToSlashes(m_strServer + "/" + m_strPath + m_strEntryPath);
  m_strLocalName = ToSlashes(m_strPath + GetLocalName());
  return true;
}
