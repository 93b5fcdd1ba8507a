/*
 * Finds, reads, writes and unpacks members of pack archives, in which a folder is stored as a
 * complete archive inside its parent's data. ReadRecord checks and loads one header with its
 * directory, the two open methods cache the result, and Lookup walks these records to turn a path
 * into a file position and length. XF_OpenFile puts a separate stream on the archive into a handle
 * slot, and the read and seek methods keep a position relative to the member's start. Creating and
 * unpacking recurse through the folders in the same nested form.
 */
#include "base/file/xfile_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/file/xf_library.h"
#include "platform/win32/win_path.h"

namespace {

// Changes only the ASCII letters, so the map keys do not depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A name field is valid when it ends inside its 64 bytes.
bool NameOf(const char (&field)[kPakNameSize], std::string& name) {
  // The search is bounded by the field, as a field from a file may have no text end.
  const void* end = std::memchr(field, '\0', kPakNameSize);
  if (!end) return false;
  name.assign(field, static_cast<const char*>(end));
  return true;
}

// A member or folder name that may become a file name on disk: one plain component.
bool IsSafeName(const std::string& name) {
  // Either dot name, or a separator or colon inside a name, would make the joined path point
  // somewhere other than straight below the target folder.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
  return true;
}

// The stream's length, told by seeking to its end so that a stream without a descriptor (a
// memory file) serves as well; -1 when it cannot be told. The position is kept.
long long FileSize(FILE* file) {
  const off_t at = ftello(file);
  if (at < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t size = ftello(file);
  return fseeko(file, at, SEEK_SET) == 0 ? size : -1;
}

}  // namespace

// One opened archive, top-level or nested. m_Records owns the records; the maps, children
// included, hold plain pointers to them.
struct XFileSystem::Record {
  std::string topPath;  // the archive file
  // Offsets in the header and the directory count from here, so a member lies at base + dwOffset
  // in the file.
  long long base = 0;   // file position of the header
  PakHeader header{};
  std::vector<PakDirEntry> directory;
  std::vector<bool> valid;                             // the entry's name and data fit
  // Folder entries are listed here as well as in folders.
  std::unordered_map<std::string, int> members;        // lower-case name -> first entry
  std::unordered_map<std::string, int> folders;        // lower-case name -> first folder entry
  std::unordered_map<std::string, Record*> children;   // nested records opened below this one
  std::string rootName;
};

// Only stores the path; the archive is opened by the first lookup that needs it.
XFileSystem::XFileSystem(const char* archivePath, bool) {
  std::snprintf(m_szArchivePath, sizeof m_szArchivePath, "%s", archivePath ? archivePath : "");
  std::replace(std::begin(m_szArchivePath), std::end(m_szArchivePath), '/', '\\');
}

// Streams given away by XF_OpenStream are no longer in the slots and stay with their callers.
XFileSystem::~XFileSystem() {
  for (Handle& h : m_Handles)
    if (h.pStream) std::fclose(h.pStream);
}

// Gives null when the file does not open, a check fails or the directory cannot be read. limit is
// the largest total length accepted: the entry's length for a nested archive.
std::unique_ptr<XFileSystem::Record> XFileSystem::ReadRecord(const std::string& topPath, long long base,
                                                             long long limit) {
  FILE* file = Win32Fopen(topPath.c_str(), "rb");
  if (!file) return nullptr;
  auto record = std::make_unique<Record>();
  record->topPath = topPath;
  record->base = base;
  const long long fileSize = FileSize(file);
  PakHeader& h = record->header;
  // The order of the tests matters: the length is checked before the read, and the fields are
  // looked at only after the read has filled them. A length of -1 fails the first test.
  const bool headerOk = fileSize >= base + static_cast<long long>(sizeof h) && fseeko(file, base, SEEK_SET) == 0 &&
                        std::fread(&h, sizeof h, 1, file) == 1 && std::memcmp(h.szMagic, "QK  ", 4) == 0 &&
                        h.byVersion == 1 && h.byZero == 0 && NameOf(h.szRootName, record->rootName);
  // The archive must lie inside the file (or its parent's entry), its directory inside it.
  const bool boundsOk = headerOk && h.dwTotalLength <= limit && base + h.dwTotalLength <= fileSize &&
                        std::uint64_t{h.dwDirOffset} + std::uint64_t{h.dwEntryCount} * sizeof(PakDirEntry) <=
                            h.dwTotalLength;
  if (!boundsOk) {
    std::fclose(file);
    XF_LogError("Pack File Header Error!");
    return nullptr;
  }
  if (h.dwEntryCount != 0) {
    // The bounds test above already holds the directory within the file's length, so a wrong entry
    // count cannot ask for more memory than that.
    record->directory.resize(h.dwEntryCount);
    if (fseeko(file, base + h.dwDirOffset, SEEK_SET) != 0 ||
        std::fread(record->directory.data(), sizeof(PakDirEntry), h.dwEntryCount, file) != h.dwEntryCount) {
      std::fclose(file);
      return nullptr;
    }
  }
  std::fclose(file);
  record->valid.resize(h.dwEntryCount);
  for (std::uint32_t i = 0; i < h.dwEntryCount; ++i) {
    const PakDirEntry& e = record->directory[i];
    std::string name;
    // A bad entry is left out of the maps and stays invalid, while the rest of the archive remains
    // usable. The sum is made in 64 bits: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and
    // pass.
    if (!NameOf(e.szName, name) || std::uint64_t{e.dwOffset} + e.dwLength > h.dwTotalLength) continue;
    record->valid[i] = true;
    const std::string key = Lower(name);
    // emplace keeps an existing key, so of two names that differ only in case the first entry
    // wins.
    record->members.emplace(key, static_cast<int>(i));
    if (e.byFlags & kPakFolderFlag) record->folders.emplace(key, static_cast<int>(i));
  }
  return record;
}

XFileSystem::Record* XFileSystem::OpenTopRecord(const std::string& path) {
  const std::string key = Lower(path);
  if (auto it = m_TopRecords.find(key); it != m_TopRecords.end()) return it->second;
  // The limit is the largest 32-bit length, which leaves the file's real length as the bound. A
  // failure is not cached, so the next call tries again.
  auto record = ReadRecord(path, 0, 0xFFFFFFFFll);
  if (!record) return nullptr;
  // The pointer stays good when m_Records grows, because the vector moves the owning pointers and
  // not the records.
  Record* raw = record.get();
  m_Records.push_back(std::move(record));
  m_TopRecords.emplace(key, raw);
  return raw;
}

XFileSystem::Record* XFileSystem::OpenNestedRecord(Record* parent, const PakDirEntry& entry) {
  std::string name;
  if (!NameOf(entry.szName, name) || !(entry.byFlags & kPakFolderFlag)) return nullptr;
  const std::string key = Lower(name);
  if (auto it = parent->children.find(key); it != parent->children.end()) return it->second;
  // A nested archive lies after its parent's header, so every level is smaller than the last.
  if (entry.dwOffset < sizeof(PakHeader)) return nullptr;
  // A parent at 1000 with an entry offset of 200 puts the nested header at 1200. The entry's
  // length as limit keeps the nested archive from reaching past its entry.
  auto record = ReadRecord(parent->topPath, parent->base + entry.dwOffset, entry.dwLength);
  if (!record) return nullptr;
  Record* raw = record.get();
  m_Records.push_back(std::move(record));
  parent->children.emplace(key, raw);
  return raw;
}

// The first component must be the archive's root name, each later one may lead into a sub-folder,
// and the last is the member: "data\ini\a.txt" checks the root "data", opens the nested "ini" and
// looks there for "a.txt". The outs are written only on success.
bool XFileSystem::Lookup(const char* memberPath, DWORD* offsetOut, DWORD* sizeOut) {
  if (!memberPath) return false;
  const std::string_view path(memberPath);
  if (path.size() > 255) return false;  // no room for longer paths
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return false;  // a path without folders never matches
  std::string file(path.substr(slash + 1));
  const std::size_t dot = file.find('.');
  if (dot == 0 || file.empty()) return false;  // empty title
  // So "readme" matches an entry stored as "readme." and not one stored as "readme".
  if (dot == std::string::npos) file += '.';   // title, a dot and an empty extension

  Record* record = OpenTopRecord(m_szArchivePath);
  if (!record) return false;
  const std::string_view folders = path.substr(0, slash);
  std::size_t start = 0;
  bool first = true;
  // With "a\b" (size 3) start goes 0, 2, 4 and the loop ends. The <= lets an empty folder part run
  // once, so "\a.txt" is still compared with the root name.
  while (start <= folders.size()) {
    std::size_t end = folders.find('\\', start);
    if (end == std::string_view::npos) end = folders.size();
    const std::string component = Lower(folders.substr(start, end - start));
    start = end + 1;
    if (first) {
      if (component != Lower(record->rootName)) return false;
      first = false;
      continue;
    }
    // A component without a sub-folder of that name is passed over.
    auto it = record->folders.find(component);
    // When the root has no folder "x", "data\x\a.txt" is therefore answered by the root's own
    // "a.txt".
    if (it == record->folders.end()) continue;
    record = OpenNestedRecord(record, record->directory[it->second]);
    if (!record) return false;
  }
  // A folder whose name has a dot can match too; the range is then that of its nested archive.
  auto it = record->members.find(Lower(file));
  if (it == record->members.end()) return false;
  const PakDirEntry& entry = record->directory[it->second];
  const long long offset = record->base + entry.dwOffset;
  // The outs are 32 bits wide, so a position beyond that is refused and not cut.
  if (offset > 0xFFFFFFFFll) return false;
  if (offsetOut) *offsetOut = static_cast<DWORD>(offset);
  if (sizeOut) *sizeOut = entry.dwLength;
  return true;
}

bool XFileSystem::XF_FindMember(const char* memberPath, DWORD* offsetOut, DWORD* sizeOut) {
  return Lookup(memberPath, offsetOut, sizeOut);
}

int XFileSystem::XF_OpenFile(const char* memberPath) {
  // Handles are slot numbers plus 1, as 0 means failure. A number already chosen is used again
  // without a search, so such an open takes over the same slot.
  if (m_nCurrentHandle == 0) {
    for (int i = 0; i < kMaxHandles && !m_nCurrentHandle; ++i)
      if (!m_Handles[i].pStream) m_nCurrentHandle = i + 1;
    if (!m_nCurrentHandle) return 0;
  }
  DWORD offset = 0, size = 0;
  if (!Lookup(memberPath, &offset, &size)) return 0;
  FILE* stream = Win32Fopen(m_szArchivePath, "rb");
  if (!stream) return 0;
  if (fseeko(stream, offset, SEEK_SET) != 0) {
    std::fclose(stream);
    return 0;
  }
  // The slot changes only from here on: a failed lookup, open or seek above leaves its earlier
  // stream usable.
  Handle& h = m_Handles[m_nCurrentHandle - 1];
  if (h.pStream) std::fclose(h.pStream);  // the stream of an earlier open that was not handed out
  h.pStream = stream;
  h.dwStart = offset;
  h.dwSize = size;
  h.dwPosition = 0;
  return m_nCurrentHandle;
}

FILE* XFileSystem::XF_OpenStream(const char* memberPath, DWORD* sizeOut) {
  if (!memberPath) return nullptr;
  char path[512];
  const int length = std::snprintf(path, sizeof path, "%s", memberPath);
  // snprintf returns the length it wanted, say 600 for this 512-byte buffer, or a negative value
  // on an error; the clamp keeps the range inside the buffer.
  std::replace(path, path + std::clamp(length, 0, static_cast<int>(sizeof path) - 1), '/', '\\');
  const int handle = XF_OpenFile(path);
  if (!handle) return nullptr;
  Handle& h = m_Handles[handle - 1];
  // The stream stands at the member's first byte but runs on into the rest of the archive, so the
  // caller has to stop after sizeOut bytes.
  FILE* stream = h.pStream;
  if (sizeOut) *sizeOut = h.dwSize;
  h.pStream = nullptr;  // handed out: the caller closes it, the handle no longer uses it
  return stream;
}

XFileSystem::Handle* XFileSystem::GetHandle(int handle) {
  if (handle < 1 || handle > kMaxHandles) return nullptr;
  Handle* h = &m_Handles[handle - 1];
  // An empty slot counts as a bad handle, which also covers handles that were closed or whose
  // stream was handed out.
  return h->pStream ? h : nullptr;
}

// Compares the stream's real position with the one kept in the slot: with dwStart 500 and
// dwPosition 20 the stream must be at 520. A difference is logged, and the callers here carry on
// regardless.
bool XFileSystem::VerifyPosition(Handle& h) {
  const long long at = ftello(h.pStream);
  if (at - static_cast<long long>(h.dwStart) != static_cast<long long>(h.dwPosition)) {
    XF_LogError("VERIFY_FILEPOS failure");
    return false;
  }
  return true;
}

bool XFileSystem::XF_Read(void* buffer, DWORD count, int handle) {
  Handle* h = GetHandle(handle);
  // A read past the member's end is refused whole, not shortened: at position 90 of 100, a count
  // of 20 reads nothing. The 64-bit sum keeps a huge count from wrapping.
  if (!h || !buffer || count == 0 || std::uint64_t{h->dwPosition} + count > h->dwSize) return false;
  if (std::fread(buffer, 1, count, h->pStream) != count) {
    // A short read has moved the stream while dwPosition has not changed; seeking back brings the
    // two together again.
    if (fseeko(h->pStream, static_cast<long long>(h->dwStart) + h->dwPosition, SEEK_SET) != 0)
      XF_LogError("XF_Read Error: Could not re-seek");
    return false;
  }
  h->dwPosition += count;
  VerifyPosition(*h);
  return true;
}

bool XFileSystem::XF_Seek(int handle, LONG position) {
  Handle* h = GetHandle(handle);
  // A position equal to the size is allowed and stands at the member's end.
  if (!h || position < 0 || static_cast<DWORD>(position) > h->dwSize) return false;
  if (fseeko(h->pStream, static_cast<long long>(h->dwStart) + position, SEEK_SET) != 0) return false;
  h->dwPosition = static_cast<DWORD>(position);
  VerifyPosition(*h);
  return true;
}

bool XFileSystem::XF_SeekBy(int handle, LONG distance) {
  Handle* h = GetHandle(handle);
  if (!h) return false;
  const long long target = static_cast<long long>(h->dwPosition) + distance;
  // XF_Seek takes a LONG, so a larger target would change its value in the cast.
  if (target < 0 || target > 0x7FFFFFFF) return false;
  return XF_Seek(handle, static_cast<LONG>(target));
}

bool XFileSystem::XF_SeekFromEnd(int handle, LONG distance) {
  Handle* h = GetHandle(handle);
  if (!h) return false;
  // The distance counts backwards: 10 in a member of 100 bytes goes to 90. A negative one leads
  // past the end and XF_Seek refuses it.
  const long long target = static_cast<long long>(h->dwSize) - distance;
  if (target < 0 || target > 0x7FFFFFFF) return false;
  return XF_Seek(handle, static_cast<LONG>(target));
}

DWORD XFileSystem::XF_Tell(int handle) {
  Handle* h = GetHandle(handle);
  // A bad handle gives 0 as well, the same as the start of a member.
  if (!h) return 0;
  VerifyPosition(*h);
  return h->dwPosition;
}

DWORD XFileSystem::XF_GetSize(int handle) {
  Handle* h = GetHandle(handle);
  return h ? h->dwSize : 0;
}

bool XFileSystem::XF_Close(int handle) {
  Handle* h = GetHandle(handle);
  // A second close of the same handle finds the slot empty and ends here.
  if (!h) return false;
  std::fclose(h->pStream);
  *h = Handle{};
  return true;
}

bool XFileSystem::XF_ExtractFile(const char* targetName, const char* memberPath) {
  // The member is opened first, so a missing one does not create or empty the target file.
  const int handle = XF_OpenFile(memberPath);
  if (!handle) return false;
  FILE* out = Win32Fopen(targetName, "wb");
  if (!out) {
    XF_LogError("Unable to open %s\n", targetName);
    XF_Close(handle);
    return false;
  }
  const DWORD size = XF_GetSize(handle);
  void* block = SYS_SafeMalloc(size);
  // Size 0 goes round both calls, since XF_Read refuses a count of 0 and fwrite would return 0.
  // The block is still non-null then, as SYS_SafeMalloc asks for at least one byte.
  bool ok = block && (size == 0 || XF_Read(block, size, handle)) &&
            (size == 0 || std::fwrite(block, size, 1, out) == 1);
  // Buffered bytes may reach the disk only here, so a failed close means an incomplete file.
  if (std::fclose(out) != 0) ok = false;
  XF_Close(handle);
  // The test avoids the log line that SYS_SafeFree writes for a null pointer.
  if (block) SYS_SafeFree(&block);
  return ok;
}

// ---- Writing an archive from a folder tree ----

bool XFileSystem::XF_CreateArchive(const char* folder, const char* archiveName) {
  FILE* out = Win32Fopen(archiveName, "wb");
  if (!out) return false;
  m_nFileCount = 0;
  // The archive may be one this object has read before.
  m_TopRecords.clear();
  // Goes together with clearing m_TopRecords, whose pointers would otherwise refer to destroyed
  // records.
  m_Records.clear();
  const bool ok = XF_ArchiveCreate(folder, out);
  // fclose stands first so that the stream is closed even when ok is false.
  return std::fclose(out) == 0 && ok;
}

bool XFileSystem::XF_ArchiveCreate(const char* folder, FILE* out) {
  const std::string working = std::filesystem::current_path().string();
  std::string linuxFolder;
  struct stat st{};
  if (!folder || !out || !ResolveWin32Path(folder, linuxFolder) || stat(linuxFolder.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    XF_LogError("specified path could not be found %s\\%s", working.c_str(), folder ? folder : "");
    return false;
  }
  // A name needs one byte of the field for its text end, hence >=.
  if (std::strlen(folder) >= kPakNameSize) {
    XF_LogError("Subdir %s is too long", folder);
    return false;
  }
  // The folder text as given becomes the root name, which Lookup expects as the first component of
  // a path.
  return WriteFolder(linuxFolder, working, folder, out);
}

// Writes one archive at the stream's current position: header, file data, nested archives, then
// the directory. Offsets count from start, so the same layout works at the top and inside a
// parent.
bool XFileSystem::WriteFolder(const std::string& linuxFolder, const std::string& shownFolder,
                              const std::string& rootName, FILE* out) {
  const long long start = ftello(out);
  PakHeader header{};
  std::memcpy(header.szMagic, "QK  ", 4);
  header.byVersion = 1;
  std::snprintf(header.szRootName, sizeof header.szRootName, "%s", rootName.c_str());
  // Holds the place: the entry count, directory offset and total length are known only later, when
  // the header is written again.
  if (std::fwrite(&header, sizeof header, 1, out) != 1) {
    XF_LogError("XF_ArchiveCreate: Unable to write header for %s", rootName.c_str());
    return false;
  }

  // The listing, in a fixed order (names compared without regard to case).
  std::vector<std::string> files, folders;
  if (DIR* dir = opendir(linuxFolder.c_str())) {
    while (dirent* d = readdir(dir)) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      struct stat st{};
      if (stat((linuxFolder + "/" + name).c_str(), &st) != 0) continue;
      if (name.size() >= kPakNameSize) {
        XF_LogError("Warning: Name %s is too long, skipping it", name.c_str());
        continue;
      }
      (S_ISDIR(st.st_mode) ? folders : files).push_back(name);
    }
    closedir(dir);
  }
  // Names equal but for case are ordered by their exact bytes, so the result does not depend on
  // the order readdir gives. It also settles which one a lookup finds: "A" sorts before "a".
  auto byName = [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b) || (Lower(a) == Lower(b) && a < b); };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
  const std::size_t count = files.size() + folders.size();
  std::vector<PakDirEntry> directory(count);
  header.dwEntryCount = static_cast<std::uint32_t>(count);
  std::size_t filled = 0;
  const std::string shownHere = shownFolder + "\\" + rootName;
  // Directory fields are 32 bits wide and relative to start, so each nested archive is measured
  // from its own beginning.
  auto fits = [&](long long at) { return at - start <= 0xFFFFFFFFll; };

  for (const std::string& name : files) {
    const std::string path = linuxFolder + "/" + name;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
      XF_LogError("Warning: Unable to open %s", name.c_str());
      continue;
    }
    const long long size = FileSize(in);
    std::vector<char> data(size > 0 ? static_cast<std::size_t>(size) : 0);
    // An unknown size (-1) leaves data empty, so it needs its own test to tell it from an empty
    // file.
    const bool read = size >= 0 && (data.empty() || std::fread(data.data(), data.size(), 1, in) == 1);
    std::fclose(in);
    if (!read) {
      XF_LogError("Warning: Unable to read all %lld bytes of %s, skipping file", size, name.c_str());
      continue;
    }
    // A slot is taken only after the file was read, so a skipped file leaves no gap between the
    // entries.
    PakDirEntry& e = directory[filled++];
    std::snprintf(e.szName, sizeof e.szName, "%s", name.c_str());
    const long long offset = ftello(out) - start;
    if (!data.empty() && std::fwrite(data.data(), data.size(), 1, out) != 1)
      XF_LogError("Warning: Unable to write all %lld bytes of %s to archive", size, name.c_str());
    const long long end = ftello(out);
    if (!fits(end)) {
      XF_LogError("XF_ArchiveCreate: %s does not fit in an archive", name.c_str());
      return false;
    }
    e.dwOffset = static_cast<std::uint32_t>(offset);
    // The length comes from stream positions: with start at 1000 and data from 1128 to 1178, the
    // offset is 128 and the length 50.
    e.dwLength = static_cast<std::uint32_t>(end - start - offset);
    XF_LogMessage("Adding %s\\%s\\%s\n", shownFolder.c_str(), rootName.c_str(), name.c_str());
    ++m_nFileCount;
  }
  for (const std::string& name : folders) {
    PakDirEntry& e = directory[filled++];
    std::snprintf(e.szName, sizeof e.szName, "%s", name.c_str());
    const long long offset = ftello(out) - start;
    // The nested call leaves the stream at the end of what it wrote, which the ftello below relies
    // on. A failure in a sub-folder ends the whole archive.
    if (!WriteFolder(linuxFolder + "/" + name, shownHere, name, out)) return false;
    const long long end = ftello(out);
    if (!fits(end)) return false;
    e.dwOffset = static_cast<std::uint32_t>(offset);
    e.dwLength = static_cast<std::uint32_t>(end - start - offset);
    // This flag is what puts the entry into a record's folders map when the archive is read.
    e.byFlags = kPakFolderFlag;
  }
  // The count was fixed from the listing, so each skipped file leaves an unfilled entry at the end
  // of the directory. That is logged and the archive is still written.
  if (filled != count) XF_LogError("XF_ArchiveCreate: Directory entry count out of sync for %s", rootName.c_str());

  // The directory follows all data because the entries' offsets and lengths are complete only now.
  const long long dirOffset = ftello(out) - start;
  if (count && std::fwrite(directory.data(), sizeof(PakDirEntry), count, out) != count)
    XF_LogError("XF_ArchiveCreate: Unable to write directory for %s", rootName.c_str());
  const long long total = ftello(out) - start;
  if (!fits(start + total)) return false;
  header.dwDirOffset = static_cast<std::uint32_t>(dirOffset);
  header.dwTotalLength = static_cast<std::uint32_t>(total);
  // After the header is rewritten the stream must return to the archive's end; otherwise a parent
  // would write its next member over this one.
  if (fseeko(out, start, SEEK_SET) != 0 || std::fwrite(&header, sizeof header, 1, out) != 1 ||
      fseeko(out, start + total, SEEK_SET) != 0) {
    XF_LogError("XF_ArchiveCreate: Unable to write header for %s", rootName.c_str());
    return false;
  }
  return true;
}

// ---- Unpacking ----

bool XFileSystem::XF_ExtractArchive(const char* targetFolder, const char* archivePath) {
  if (!targetFolder || !archivePath) return false;
  std::string path = archivePath;
  std::replace(path.begin(), path.end(), '/', '\\');
  // Uses the same record cache as Lookup, so an archive already opened is not read again.
  Record* record = OpenTopRecord(path);
  if (!record) return false;
  m_nFileCount = 0;
  return ArchiveExtract(targetFolder, record);
}

// A member that fails makes the result false, but the others are still unpacked. Each sub-folder
// goes through the same steps with its nested record.
bool XFileSystem::ArchiveExtract(const std::string& folder, Record* record) {
  std::string linuxFolder;
  std::error_code ec;
  if (!ResolveWin32Path(folder.c_str(), linuxFolder)) return false;
  std::filesystem::create_directories(linuxFolder, ec);
  // This test decides, not ec: an existing folder is as good as a new one.
  if (!std::filesystem::is_directory(linuxFolder, ec)) return false;
  const std::string working = std::filesystem::current_path(ec).string();
  bool ok = true;
  for (int pass = 0; pass < 2; ++pass) {  // the files first, then the sub-folders
    for (std::size_t i = 0; i < record->directory.size(); ++i) {
      const PakDirEntry& e = record->directory[i];
      const bool isFolder = (e.byFlags & kPakFolderFlag) != 0;
      // Entries that ReadRecord found invalid are passed over without making the result false.
      if (!record->valid[i] || isFolder != (pass == 1)) continue;
      std::string name;
      // The result needs no test, since a valid entry has a name that ends inside its field.
      NameOf(e.szName, name);
      // Names come from the archive: only plain names may become files or folders.
      if (!IsSafeName(name)) {
        XF_LogError("XF_ArchiveExtract: Refusing member name %s\n", name.c_str());
        ok = false;
        continue;
      }
      const std::string target = folder + "\\" + name;
      if (isFolder) {
        Record* nested = OpenNestedRecord(record, e);
        // A sub-folder's record is opened before its folder is created, so one that cannot be read
        // leaves no folder behind.
        if (!nested || !ArchiveExtract(target, nested)) ok = false;
        continue;
      }
      XF_LogMessage("Extracting %s\\%s\\%s\n", working.c_str(), folder.c_str(), name.c_str());
      // A record keeps the archive's path and no stream, so each file member opens the archive
      // anew.
      FILE* in = Win32Fopen(record->topPath.c_str(), "rb");
      if (!in) {
        XF_LogError("XF_ArchiveExtract: Unable to open archive file\n");
        ok = false;
        continue;
      }
      FILE* out = Win32Fopen(target.c_str(), "wb");
      if (!out) {
        XF_LogError("XF_ArchiveExtract: Unable to create target file\n");
        std::fclose(in);
        ok = false;
        continue;
      }
      bool copied = fseeko(in, record->base + e.dwOffset, SEEK_SET) == 0;
      std::vector<char> buffer(65536);
      // 150000 bytes go in pieces of 65536, 65536 and 18928. A length of 0 copies nothing and
      // leaves an empty file.
      for (std::uint32_t left = e.dwLength; copied && left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, buffer.size());
        copied = std::fread(buffer.data(), piece, 1, in) == 1 && std::fwrite(buffer.data(), piece, 1, out) == 1;
        left -= static_cast<std::uint32_t>(piece);
      }
      std::fclose(in);
      if (std::fclose(out) != 0) copied = false;
      if (!copied) ok = false;
      // Counts each file whose target could be created, even when its copy failed; the result
      // tells of the failure.
      ++m_nFileCount;
    }
  }
  return ok;
}
