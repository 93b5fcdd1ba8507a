// The Windows path resolver: splits a Windows path, walks it folder by folder against cached
// listings, and builds the Linux path.
#include "platform/win32/win_path.h"

#include <sys/stat.h>

#include "platform/win32/test_date_writes.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_types.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// A Big5 lead byte; the byte after it belongs to the same character.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Lower-cases ASCII letters only, keeping both bytes of each Big5 character.
std::string FoldName(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// Splits at "\" and "/" (never inside a Big5 character), dropping empty components.
std::vector<std::string> SplitWindowsPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size()) {
      current += path[i];
      current += path[++i];
    } else if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string JoinAbsolute(const std::vector<std::string>& parts, std::size_t count) {
  if (count == 0) return "/";
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) length += 1 + parts[i].size();
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < count; ++i) {
    out += '/';
    out += parts[i];
  }
  return out;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];  // on the stack: every path resolution asks, so no page-sized string each time
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Splits an absolute Linux path and removes "." and ".." lexically.
std::vector<std::string> NormalizedParts(std::string_view absolute) {
  std::vector<std::string> parts;
  parts.reserve(16);
  std::size_t start = 0;
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string_view::npos) end = absolute.size();
    const std::string_view part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FolderStamp& o) const {
    return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

bool StampFolder(const std::string& folder, FolderStamp& stamp) {
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0) return false;
  stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  return true;
}

// A listing is settled when the folder's last change lies far enough before the read: file
// systems stamp changes with a coarse clock, so a change made just after a read can carry the
// same stamp as one made just before it. Stamps with nanoseconds come from the kernel's tick
// (at most 10 ms); whole-second stamps may be up to two seconds coarse (FAT).
bool IsSettled(const timespec& changed, const timespec& readAt) {
  const long long changedNs = changed.tv_sec * 1000000000LL + changed.tv_nsec;
  const long long readNs = readAt.tv_sec * 1000000000LL + readAt.tv_nsec;
  const long long margin = changed.tv_nsec != 0 ? 100000000LL : 2000000000LL;
  return changedNs + margin < readNs;
}

struct FolderListing {
  std::unordered_set<std::string> exact;
  std::unordered_map<std::string, std::string> folded;  // folded name -> smallest real name
  FolderStamp stamp;
  bool settled = false;  // a miss can be answered from this listing while the stamp holds
};

std::size_t g_listingReads = 0;
std::size_t g_stampChecks = 0;
std::size_t g_forgetCount = 0;  // counts FlushWin32PathCache and ForgetWin32PathFolder calls

std::mutex g_cacheMutex;
std::unordered_map<std::string, FolderListing> g_cache;  // key: normalized absolute folder
// Counts the changes of g_cache: a remembered resolution (below) holds only while it stays.
std::size_t g_cacheGeneration = 0;

// A relative path resolved before under the same current directory, while the listings were
// what they are now. While no listing changes, the walk would find the same names again, so
// its answer is reused. A path that missed a name stays right only while the folder of its
// first miss is unchanged on disk: the walk checks that folder's stamp, and so does the reuse.
struct ResolvedPath {
  std::string linuxPath;
  std::string missFolder;  // the folder of the first missing name; empty when all were found
  std::size_t generation = 0;
};
constexpr std::size_t kMaxResolvedPaths = 1 << 14;
std::unordered_map<std::string, ResolvedPath> g_resolved;  // key: current directory, "\0", path

// The look-up run (Win32PathLookupRun) open on this thread: its current directory, read at the
// first resolution, and the folders whose stamp has matched their listing during the run.
struct LookupRun {
  int depth = 0;
  bool haveCwd = false;
  std::string cwd;
  std::size_t forgetCount = 0;  // g_forgetCount when the folders below were checked
  std::size_t epoch = 0;        // names what the run knows now (Win32PathLookupRunEpoch)
  std::unordered_set<std::string> unchanged;
  std::unordered_set<std::string> readable;  // Linux paths of files found readable in the run
};
thread_local LookupRun t_lookupRun;
// The epochs handed out so far (under g_cacheMutex): each start of an outermost run and each
// drop of what a run learnt takes the next one.
std::size_t g_runEpochs = 0;

// Drops what the run learnt once the stand-in has forgotten a folder since (a name it removed
// or renamed). The caller holds g_cacheMutex.
void SyncLookupRun(LookupRun& run) {
  if (run.forgetCount == g_forgetCount) return;
  run.unchanged.clear();
  run.readable.clear();
  run.forgetCount = g_forgetCount;
  run.epoch = ++g_runEpochs;
}

// Whether the folder's stamp on disk still is the one its cached listing was read with; within a
// look-up run each folder is asked once. The caller holds g_cacheMutex.
bool FolderUnchanged(const std::string& folder, const FolderListing& listing) {
  LookupRun& run = t_lookupRun;
  const bool inRun = run.depth > 0;
  if (inRun) {
    SyncLookupRun(run);
    if (run.unchanged.count(folder)) return true;
  }
  ++g_stampChecks;
  FolderStamp now;
  if (!StampFolder(folder, now) || !(now == listing.stamp)) return false;
  if (inRun) run.unchanged.insert(folder);
  return true;
}

bool ReadListing(const std::string& folder, FolderListing& listing) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  listing = FolderListing{};
  if (!StampFolder(folder, listing.stamp)) return false;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  ++g_listingReads;
  // Adding or removing an entry sets both times; the modification time alone can be set back.
  listing.settled = IsSettled(listing.stamp.modified, now);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.exact.insert(name);
    auto [it, added] = listing.folded.emplace(FoldName(name), name);
    if (!added && name < it->second) it->second = name;
  }
  closedir(dir);
  return true;
}

bool FindInListing(const FolderListing& listing, const std::string& name, std::string& actual) {
  if (listing.exact.count(name)) {
    actual = name;
    return true;
  }
  const auto it = listing.folded.find(FoldName(name));
  if (it == listing.folded.end()) return false;
  actual = it->second;
  return true;
}

// The real spelling of name inside folder; false when the folder or the name does not exist.
// A miss reads the folder again unless its cached listing is settled and the folder's stamp
// shows no change since: the game probes many names that do not exist.
// The caller holds g_cacheMutex.
bool LookUpName(const std::string& folder, const std::string& name, std::string& actual) {
  auto it = g_cache.find(folder);
  if (it != g_cache.end()) {
    if (FindInListing(it->second, name, actual)) return true;
    if (it->second.settled && FolderUnchanged(folder, it->second)) return false;
  }
  FolderListing fresh;
  if (!ReadListing(folder, fresh)) {
    if (it != g_cache.end()) {
      g_cache.erase(it);
      ++g_cacheGeneration;
    }
    return false;
  }
  const bool found = FindInListing(fresh, name, actual);
  g_cache[folder] = std::move(fresh);
  ++g_cacheGeneration;
  return found;
}

// The absolute roots that may start an accepted absolute path (never "/" itself).
std::vector<std::string> AcceptedRoots(const std::string& cwd) {
  std::vector<std::string> roots;
  auto add = [&roots](const std::string& root) {
    const std::string normalized = JoinAbsolute(NormalizedParts(root), NormalizedParts(root).size());
    if (normalized != "/") roots.push_back(normalized);
  };
  if (!cwd.empty()) add(cwd);
  const std::string program = Win32ProgramPath();
  const std::size_t slash = program.rfind('/');
  if (slash != std::string::npos) add(program.substr(0, slash));
  add(Win32TempFolder());
  return roots;
}

bool Refuse() {
  SetLastError(ERROR_INVALID_NAME);
  return false;
}

}  // namespace

std::string Win32TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string Win32ProgramPath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

namespace {

// Walks a path that has passed the first checks, folder by folder, under g_cacheMutex. The
// folder of the first name that does not exist goes to *missFolder when asked for.
bool WalkWin32Path(std::string_view path, const std::string& cwd, std::string& linuxPath, std::string* missFolder) {
  std::vector<std::string> parts;  // normalized absolute components of the result
  std::size_t floor = 0;           // how far ".." may climb
  std::size_t cwdDepth = 0;
  bool absolute = false;
  std::string_view rest = path;

  if (path[0] == '\\' || path[0] == '/') {
    // Only a Linux path under a root the stand-in hands out is accepted.
    std::string matched;
    for (const std::string& root : AcceptedRoots(cwd)) {
      if (path.substr(0, root.size()) != root) continue;
      if (path.size() > root.size() && path[root.size()] != '/' && path[root.size()] != '\\') continue;
      if (matched.empty() || root.size() < matched.size()) matched = root;  // the widest root
    }
    if (matched.empty()) return Refuse();
    absolute = true;
    parts = NormalizedParts(matched);
    floor = parts.size();
    rest = path.substr(matched.size());
  } else {
    if (cwd.empty()) return Refuse();
    parts = NormalizedParts(cwd);
    cwdDepth = parts.size();
  }
  const std::vector<std::string> cwdParts = absolute ? std::vector<std::string>{} : parts;

  std::string folder;  // the folder that parts name, kept as the walk goes down; empty after ".."
  for (const std::string& component : SplitWindowsPath(rest)) {
    if (component == ".") continue;
    if (component == "..") {
      folder.clear();
      if (parts.size() > floor) {
        parts.pop_back();
      } else if (absolute) {
        return Refuse();
      }
      continue;
    }
    if (folder.empty()) folder = JoinAbsolute(parts, parts.size());
    std::string actual;
    if (!LookUpName(folder, component, actual)) {
      if (missFolder && missFolder->empty()) *missFolder = folder;
      actual = component;
    }
    if (folder.size() > 1) folder += '/';
    folder += actual;
    parts.push_back(std::move(actual));
  }

  if (absolute) {
    linuxPath = JoinAbsolute(parts, parts.size());
    return true;
  }
  // Relative to the current directory: climb out of it as far as needed, then down.
  std::size_t common = 0;
  while (common < parts.size() && common < cwdDepth && parts[common] == cwdParts[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < cwdDepth; ++i) out += out.empty() ? ".." : "/..";
  for (std::size_t i = common; i < parts.size(); ++i) {
    if (!out.empty()) out += '/';
    out += parts[i];
  }
  linuxPath = out.empty() ? "." : out;
  return true;
}

// True while a remembered miss would be answered the same by the walk: the folder's listing is
// still cached, settled, and the folder's stamp has not moved (the check LookUpName makes).
bool StillMissing(const std::string& missFolder) {
  if (missFolder.empty()) return true;
  const auto it = g_cache.find(missFolder);
  return it != g_cache.end() && it->second.settled && FolderUnchanged(missFolder, it->second);
}

}  // namespace

namespace {

// ResolveWin32Path; *missing (when asked for) tells whether a component of a relative path
// without ".." was not in its folder at the time of the call, so no file can be there.
bool ResolveWin32PathNoting(const char* winPath, std::string& linuxPath, bool* missing) {
  if (missing) *missing = false;
  if (!winPath || !*winPath) return Refuse();
  const std::string_view path(winPath);
  // Any ":" is a drive ("C:\x", "C:x") or a stream name; neither exists here.
  if (path.find(':') != std::string_view::npos) return Refuse();

  std::string ownCwd;
  LookupRun& run = t_lookupRun;
  if (run.depth > 0 && !run.haveCwd) {
    run.cwd = CurrentDirectory();
    run.haveCwd = true;
  }
  const std::string& cwd = run.depth > 0 ? run.cwd : (ownCwd = CurrentDirectory());
  std::lock_guard lock(g_cacheMutex);
  // Absolute paths depend on more than the listings (the accepted roots), and ".." may leave
  // the folder whose stamp vouches for a miss: those are walked every time.
  const bool remember = !cwd.empty() && path[0] != '\\' && path[0] != '/' && path.find("..") == std::string_view::npos;
  if (!remember) return WalkWin32Path(path, cwd, linuxPath, nullptr);

  thread_local std::string key;
  key.assign(cwd);
  key += '\0';
  key.append(path);
  if (const auto it = g_resolved.find(key);
      it != g_resolved.end() && it->second.generation == g_cacheGeneration && StillMissing(it->second.missFolder)) {
    linuxPath = it->second.linuxPath;
    if (missing) *missing = !it->second.missFolder.empty();
    return true;
  }
  ResolvedPath resolved;
  if (!WalkWin32Path(path, cwd, resolved.linuxPath, &resolved.missFolder)) return false;
  linuxPath = resolved.linuxPath;
  if (missing) *missing = !resolved.missFolder.empty();
  if (g_resolved.size() >= kMaxResolvedPaths) g_resolved.clear();
  resolved.generation = g_cacheGeneration;
  g_resolved[key] = std::move(resolved);
  return true;
}

}  // namespace

bool ResolveWin32Path(const char* winPath, std::string& linuxPath) {
  return ResolveWin32PathNoting(winPath, linuxPath, nullptr);
}

bool ResolveWin32PathIfPresent(const char* winPath, std::string& linuxPath) {
  bool missing = false;
  return ResolveWin32PathNoting(winPath, linuxPath, &missing) && !missing;
}

bool Win32ReadableFileExists(const char* winPath) {
  std::string path;
  // A name the resolver's listings lack needs no look at the file itself.
  if (!ResolveWin32PathIfPresent(winPath, path)) return false;
  LookupRun& run = t_lookupRun;
  if (run.depth > 0) {
    std::lock_guard lock(g_cacheMutex);
    SyncLookupRun(run);
    if (run.readable.count(path)) return true;
  }
  struct stat st{};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), R_OK) != 0) return false;
  if (run.depth > 0) {
    std::lock_guard lock(g_cacheMutex);
    SyncLookupRun(run);
    run.readable.insert(std::move(path));
  }
  return true;
}

FILE* Win32Fopen(const char* winPath, const char* mode) {
  if (winPath && mode && mode[0] == 'r' && !std::strchr(mode, '+'))
    if (FILE* memory = OpenWin32MemoryFile(winPath)) return memory;
  std::string linuxPath;
  if (!ResolveWin32Path(winPath, linuxPath)) {
    errno = EINVAL;
    return nullptr;
  }
  const bool writes = mode && (mode[0] == 'w' || mode[0] == 'a' || std::strchr(mode, '+'));
  const bool existed = writes && IsTestDateSet() && access(linuxPath.c_str(), F_OK) == 0;
  FILE* file = std::fopen(linuxPath.c_str(), mode);
  // A folder opens for reading here but not on Windows, where readers expect a failure.
  struct stat st{};
  if (file && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file);
    errno = EACCES;
    return nullptr;
  }
  if (file && writes) {
    win32_detail::NoteTestDateWrite(fileno(file), !existed);
    NoteWin32PathWrite();  // it may have made the file: look-up runs take nothing for known any more
  }
  return file;
}

std::size_t FindWin32PathLeaf(const char* winPath) {
  std::size_t leaf = 0;
  for (std::size_t i = 0; winPath && winPath[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(winPath[i]);
    if (IsLeadByte(c) && winPath[i + 1]) {
      ++i;
    } else if (c == '\\' || c == '/') {
      leaf = i + 1;
    }
  }
  return leaf;
}

Win32PathLookupRun::Win32PathLookupRun() {
  LookupRun& run = t_lookupRun;
  if (run.depth++ > 0) return;
  std::lock_guard lock(g_cacheMutex);
  run.forgetCount = g_forgetCount;
  run.epoch = ++g_runEpochs;
}

std::size_t Win32PathLookupRunEpoch() {
  LookupRun& run = t_lookupRun;
  if (run.depth == 0) return 0;
  std::lock_guard lock(g_cacheMutex);
  SyncLookupRun(run);
  return run.epoch;
}

void NoteWin32PathWrite() {
  std::lock_guard lock(g_cacheMutex);
  ++g_forgetCount;
}

Win32PathLookupRun::~Win32PathLookupRun() {
  LookupRun& run = t_lookupRun;
  if (--run.depth > 0) return;
  run.haveCwd = false;
  run.cwd.clear();
  run.unchanged.clear();
  run.readable.clear();
}

std::size_t Win32PathStampChecks() {
  std::lock_guard lock(g_cacheMutex);
  return g_stampChecks;
}

std::size_t Win32PathListingReads() {
  std::lock_guard lock(g_cacheMutex);
  return g_listingReads;
}

void FlushWin32PathCache() {
  std::lock_guard lock(g_cacheMutex);
  g_cache.clear();
  ++g_cacheGeneration;
  ++g_forgetCount;
}

void ForgetWin32PathFolder(const std::string& linuxPath) {
  const std::string absolute = (!linuxPath.empty() && linuxPath[0] == '/') ? linuxPath : CurrentDirectory() + "/" + linuxPath;
  std::vector<std::string> parts = NormalizedParts(absolute);
  if (parts.empty()) return;
  parts.pop_back();
  const std::string folder = JoinAbsolute(parts, parts.size());
  std::lock_guard lock(g_cacheMutex);
  g_cache.erase(folder);
  ++g_cacheGeneration;
  ++g_forgetCount;
}
