#include "tests/game/wiring/product_hooks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/game/wiring/hook_scan.h"
#include "tests/game/wiring/program_symbols.h"
#include "tests/support/build_paths.h"

namespace wq7::test {
namespace {

constexpr const char* kTops[] = {"platform", "base", "engine", "game"};

// The address sanitizer pads each object's symbol with its red zone; otherwise the size is exact.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPadded = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPadded = true;
#else
constexpr bool kPadded = false;
#endif
#else
constexpr bool kPadded = false;
#endif

std::vector<SourceFile> ProductSources() {
  std::vector<SourceFile> files;
  for (const char* top : kTops) {
    std::vector<std::string> paths;
    const std::filesystem::path root = SourcePath(top);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
        paths.push_back(std::filesystem::relative(entry.path(), SourceRoot()).generic_string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
      std::ifstream in(SourcePath(path), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      files.push_back({path, text.str()});
    }
  }
  return files;
}

// The library a source file builds into: "game", "engine", "base", "platform_win32".
std::string LibraryOf(const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string top = path.substr(0, slash);
  if (top != "platform") return top;
  const std::size_t next = path.find('/', slash + 1);
  return "platform_" + path.substr(slash + 1, next - slash - 1);
}

// Whether a unit of the program ("game_3.cpp", "mixer.cpp") may hold the file: its own
// unit, or a unity batch of its library.
bool UnitHolds(const std::string& unit, const std::string& path) {
  if (unit == std::filesystem::path(path).filename().string()) return true;
  const std::string prefix = LibraryOf(path) + "_";
  if (unit.size() <= prefix.size() + 4 || unit.compare(0, prefix.size(), prefix) != 0 || !unit.ends_with(".cpp"))
    return false;
  const std::string number = unit.substr(prefix.size(), unit.size() - prefix.size() - 4);
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ShownName(const HookObject& h) {
  std::string name = h.name;
  for (std::size_t p; (p = name.find("(anonymous namespace)::")) != std::string::npos;)
    name.erase(p, sizeof("(anonymous namespace)::") - 1);
  return h.bFileLocal ? h.file + ":" + name : name;
}

ProductHooks Find() {
  ProductHooks out;
  const std::vector<ProgramObject> objects = ReadProgramObjects();
  if (objects.empty()) {
    out.errors.push_back("the program's symbol table cannot be read");
    return out;
  }
  std::multimap<std::string, const ProgramObject*> byName;
  std::set<std::string> units;
  for (const ProgramObject& o : objects) {
    byName.emplace(o.name, &o);
    if (!o.unit.empty()) units.insert(o.unit);
  }
  for (const HookObject& h : ScanHooks(ProductSources())) {
    const std::string shown = ShownName(h);
    for (const std::string& e : h.errors) out.errors.push_back(shown + ": " + e);
    std::vector<const ProgramObject*> found;
    for (auto [it, end] = byName.equal_range(h.name); it != end; ++it)
      if (h.bFileLocal ? UnitHolds(it->second->unit, h.file) : it->second->unit.empty()) found.push_back(it->second);
    if (found.empty()) {
      const bool bLibraryLinked = std::any_of(units.begin(), units.end(), [&](const std::string& u) { return UnitHolds(u, h.file); });
      if (bLibraryLinked)
        out.errors.push_back(shown + ": not in the program (its unit is not linked, or nothing reads it)");
      continue;
    }
    if (found.size() > 1) {
      out.errors.push_back(shown + ": " + std::to_string(found.size()) + " objects of that name in the program");
      continue;
    }
    const std::size_t placed = h.nWords * sizeof(void*);
    const std::size_t size = found[0]->nSize;
    if (size < placed || (!h.bOpen && !kPadded && size != placed) || (h.bOpen && !kPadded && size == placed)) {
      out.errors.push_back(shown + ": the program's object has " + std::to_string(size) + " bytes, the scan placed " +
                           std::to_string(h.nWords) + " words" + (h.bOpen ? " and more" : ""));
      continue;
    }
    for (const HookWord& w : h.hooks)
      out.hooks.push_back({shown + w.member,
                           static_cast<void**>(const_cast<void*>(found[0]->pAddress)) + w.nWord, h.bStartsSet});
  }
  return out;
}

}  // namespace

const ProductHooks& FindProductHooks() {
  static const ProductHooks hooks = Find();
  return hooks;
}

}  // namespace wq7::test
