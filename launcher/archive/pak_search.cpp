// Name lookups of the archive library: exact lookup (binary search over the sorted index, or
// record order), wildcard pattern search across the open archives, and the last found entry.
#include <algorithm>
#include <cstring>

#include "launcher/archive/pak_internal.h"

namespace {

// The pattern match of the library: "?" any one character; at a "*" the match succeeds when
// no "." follows in the pattern, else the name skips past its next "." and the pattern goes on
// after its "."; a "*" met after such a skip succeeds at once. Letters compare as upper case.
bool PatternMatch(const char* pattern, const char* name) {
  bool skipped = false;
  for (int compared = 0; compared < PAK_MAX_NAME;) {
    if (*pattern == '*') {
      if (skipped) return true;
      const char* dot = std::strchr(pattern, '.');
      if (dot == nullptr) return true;
      pattern = dot + 1;
      const char* nameDot = std::strchr(name, '.');
      if (nameDot == nullptr) return *pattern == '*';
      name = nameDot + 1;
      skipped = true;
      continue;
    }
    if (*pattern == '\0' && *name == '\0') return true;
    if (*pattern == '\0' || *name == '\0') return false;
    char p = *pattern, n = *name;
    if (p >= 'a' && p <= 'z') p = static_cast<char>(p - 'a' + 'A');
    if (n >= 'a' && n <= 'z') n = static_cast<char>(n - 'a' + 'A');
    if (p != '?' && p != n) return false;
    ++pattern;
    ++name;
    ++compared;
  }
  return true;
}

void SetFound(int archiveSlot, const PakMemRecord& record) {
  PakLibraryState& state = PakState();
  state.nFoundArchive = archiveSlot;
  state.dwFoundSize = record.dwUncompressedSize;
  state.nFoundOffset = record.nDataOffset;
}

bool StartsWith(const char* name, const std::string& prefix) {
  return std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

// The next record of the running pattern search that matches, across archives downwards.
bool NextMatch(std::string& found) {
  PakLibraryState& state = PakState();
  while (state.bSearchActive && state.nSearchArchive >= 1) {
    PakArchiveSlot& arch = state.Archives[state.nSearchArchive];
    if (arch.pDir) {
      PakDirectory& dir = *arch.pDir;
      if (dir.bIndexed && state.nSearchPos == 0 && !state.strPrefix.empty()) {
        // Start at the first name not below the prefix.
        auto it = std::lower_bound(dir.Index.begin(), dir.Index.end(), state.strPrefix,
                                   [&dir](std::uint32_t r, const std::string& prefix) {
                                     return std::strcmp(dir.NameOf(dir.Records[r]), prefix.c_str()) < 0;
                                   });
        state.nSearchPos = static_cast<std::size_t>(it - dir.Index.begin());
      }
      const std::size_t count = dir.bIndexed ? dir.Index.size() : dir.Records.size();
      while (state.nSearchPos < count) {
        const std::uint32_t r = dir.bIndexed ? dir.Index[state.nSearchPos] : static_cast<std::uint32_t>(state.nSearchPos);
        ++state.nSearchPos;
        const PakMemRecord& record = dir.Records[r];
        if (record.dwNameRef == PAK_NO_NAME) continue;
        const char* name = dir.NameOf(record);
        if (!StartsWith(name, state.strPrefix)) {
          if (dir.bIndexed && std::strcmp(name, state.strPrefix.c_str()) > 0) break;  // past the prefix
          continue;
        }
        if (!state.bPatternAll && !PatternMatch(state.strPattern.c_str(), name)) continue;
        SetFound(state.nSearchArchive, record);
        found = name;
        return true;
      }
    }
    --state.nSearchArchive;
    state.nSearchPos = 0;
  }
  state.bSearchActive = false;
  return false;
}

void CopyName(char* out, const std::string& name, std::size_t skip) {
  const std::string text = skip < name.size() ? name.substr(skip) : std::string();
  std::memcpy(out, text.c_str(), text.size() + 1);
}

int FindFirst(const char* pattern, int flags, char* out, bool inFolder) {
  PakEnsureCreated();
  PakLibraryState& state = PakState();
  state.bSearchActive = false;
  if (out == nullptr || (flags & PAK_FIND_FOLDERS)) return -1;
  state.bPatternAll = pattern == nullptr;
  state.strPattern = PakNormalizeName(pattern);
  const std::size_t lastSep = state.strPattern.find_last_of('\\');
  state.nFolderPartLength = inFolder && lastSep != std::string::npos ? lastSep + 1 : 0;
  std::string found;
  if (!state.bPatternAll && state.strPattern.find('*') == std::string::npos) {
    // Without "*" the search is an exact lookup.
    std::uint32_t record = 0;
    const int slot = PakLookup(state.strPattern.c_str(), 0, record);
    if (slot == 0) return -1;
    CopyName(out, state.Archives[slot].pDir->NameOf(state.Archives[slot].pDir->Records[record]), state.nFolderPartLength);
    return 1;
  }
  // The literal text before the first wildcard narrows the candidates.
  state.strPrefix = state.bPatternAll ? std::string() : state.strPattern.substr(0, state.strPattern.find_first_of("*?"));
  state.nSearchArchive = PAK_MAX_ARCHIVES;
  state.nSearchPos = 0;
  state.bSearchActive = true;
  if (!NextMatch(found)) return -1;
  CopyName(out, found, state.nFolderPartLength);
  return 1;
}

int FindNext(char* out) {
  if (out == nullptr) return -1;
  std::string found;
  if (!NextMatch(found)) return -1;
  CopyName(out, found, PakState().nFolderPartLength);
  return 1;
}

}  // namespace

int PakLookup(const char* name, int onlySlot, std::uint32_t& record) {
  PakLibraryState& state = PakState();
  if (name == nullptr) return 0;
  const std::string wanted = PakNormalizeName(name);
  for (int slot = PAK_MAX_ARCHIVES; slot >= 1; --slot) {
    if (onlySlot != 0 && slot != onlySlot) continue;
    const PakArchiveSlot& arch = state.Archives[slot];
    if (!arch.pDir) continue;
    const PakDirectory& dir = *arch.pDir;
    if (dir.bIndexed) {
      auto it = std::lower_bound(dir.Index.begin(), dir.Index.end(), wanted,
                                 [&dir](std::uint32_t r, const std::string& key) {
                                   return std::strcmp(dir.NameOf(dir.Records[r]), key.c_str()) < 0;
                                 });
      if (it != dir.Index.end() && wanted == dir.NameOf(dir.Records[*it])) {
        record = *it;
        SetFound(slot, dir.Records[record]);
        return slot;
      }
    } else {
      for (std::uint32_t r = 0; r < dir.Records.size(); ++r) {
        if (dir.Records[r].dwNameRef == PAK_NO_NAME || wanted != dir.NameOf(dir.Records[r])) continue;
        record = r;
        SetFound(slot, dir.Records[r]);
        return slot;
      }
    }
  }
  return 0;
}

int PakFindFirst(const char* pattern, int flags, char* name) { return FindFirst(pattern, flags, name, false); }
int PakFindNext(char* name) { return FindNext(name); }
int PakFindFirstInFolder(const char* pattern, int flags, char* name) { return FindFirst(pattern, flags, name, true); }
int PakFindNextInFolder(char* name) { return FindNext(name); }
void PakFindClose() {}
int PakGetFoundSize() { return static_cast<int>(PakState().dwFoundSize); }
int PakGetFoundOffset() { return static_cast<int>(PakState().nFoundOffset); }
int PakGetFoundArchive() { return PakState().nFoundArchive; }
