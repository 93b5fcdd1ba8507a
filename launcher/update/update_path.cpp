/*
 * Decides whether a server-supplied name may be used as a path, and orders version texts.
 * IsSafeUpdatePath looks only at the text, while IsInsideGameFolder asks the file system and so
 * catches symbolic links; callers use both.
 */
#include "launcher/update/update_path.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/util/local_file.h"

bool IsSafeUpdatePath(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (name[0] == '\\' || name[0] == '/') return false;
  std::string component;
  for (const char* p = name;; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\0' || c == '\\' || c == '/') {
      // Only a whole component counts: "a..b" passes, "a/../b" does not. The test precedes the end
      // test, so a final ".." is caught too.
      if (component == "..") return false;
      if (c == '\0') return true;
      component.clear();
      continue;
    }
    // ':' covers drive letters ("C:x") and alternate streams; control characters never name
    // a file of the game.
    if (c == ':' || c < 0x20) return false;
    component += static_cast<char>(c);
  }
}

bool IsInsideGameFolder(const char* path) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return false;
  char root[PATH_MAX];
  if (::realpath(".", root) == nullptr) return false;
  // The deepest part of the path that exists, with its links followed.
  std::string probe = local;
  char resolved[PATH_MAX];
  // Cuts one component per round: for "data/new/x.txt" with only "data" present, "data" is what
  // gets resolved.
  while (::realpath(probe.c_str(), resolved) == nullptr) {
    const size_t slash = probe.find_last_of('/');
    if (slash == std::string::npos) {
      // No folder is left to cut, so the game folder itself is resolved, which ends the loop.
      probe.assign(1, '.');
    } else {
      probe.erase(slash);
      if (probe.empty()) return false;
    }
  }
  const size_t length = std::strlen(root);
  // The character after the root must end the path or be "/", or "/game2" would pass as inside
  // "/game".
  return std::strncmp(resolved, root, length) == 0 && (resolved[length] == '\0' || resolved[length] == '/');
}

namespace {

// One part: its number (leading digits, capped) and the rest of it.
struct VersionPart {
  unsigned long long nNumber = 0;
  std::string strRest;
};

VersionPart NextPart(const char*& text) {
  VersionPart part;
  while (*text >= '0' && *text <= '9') {
    // Near the type's limit further digits are skipped but still consumed, so a huge number cannot
    // wrap round to a small one.
    if (part.nNumber < ULLONG_MAX / 10 - 10) part.nNumber = part.nNumber * 10 + static_cast<unsigned>(*text - '0');
    ++text;
  }
  while (*text != '\0' && *text != '.') part.strRest += *text++;
  if (*text == '.') ++text;
  return part;
}

}  // namespace

int CompareVersions(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  // Runs until both texts are used up. For "1.1" against "1.1.0" the third round reads 0 and an
  // empty rest on both sides.
  while (*a != '\0' || *b != '\0') {
    const VersionPart left = NextPart(a);
    const VersionPart right = NextPart(b);
    if (left.nNumber != right.nNumber) return left.nNumber < right.nNumber ? -1 : 1;
    const int rest = left.strRest.compare(right.strRest);
    if (rest != 0) return rest < 0 ? -1 : 1;
  }
  return 0;
}
