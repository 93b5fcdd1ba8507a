// Writing and reading 1,000 entries of 64 KiB with the launcher's archive library, beside the
// `zip` and `unzip` tools on the same files, in one run. Ours reads each source file from
// disk like the update does; the tools' times include starting their process once.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "launcher/archive/pak_library.h"
#include "platform/win32/win_types.h"

namespace {

// Measures how fast the launcher's archive library writes and reads a set of generated files, with
// zip and unzip doing the same work as the yardstick. Each benchmark first calls Folder(), which
// on its first call builds the files and moves the process into their folder; the relative names
// used afterwards depend on that. The read benchmarks make their archive with WriteArchive before
// the timed loop starts. A library or tool call whose result is checked aborts the process on
// failure.
constexpr int kEntries = 1000;
constexpr int kEntrySize = 64 * 1024;

// Flat upper-case names: the directory stores names upper-cased with "\\" separators, and
// unzip warns when they differ from the local header or hold a "\\".
std::string EntryName(int i) { return "FILE" + std::to_string(i) + ".DAT"; }
std::string EntryPath(int i) { return "data/file" + std::to_string(i) + ".dat"; }

// A work folder with 1,000 source files of text-like bytes that deflate about 3:1.
struct BenchFolder {
  BenchFolder() {
    // mkdtemp writes the final name over the X's, so the pattern is a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/pak-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    strFolder = pattern;
    if (chdir(pattern) != 0) std::abort();
    std::filesystem::create_directories("data");
    // The fixed seed gives the same bytes on each run, so runs can be compared.
    std::mt19937 rng(7);
    static const char* words[] = {"archive ", "entry ",  "patch ",   "update ", "launcher ",
                                  "map ",     "model ",  "texture ", "sound ",  "\r\n"};
    std::string bytes;
    for (int i = 0; i < kEntries; ++i) {
      bytes.clear();
      while (bytes.size() < kEntrySize) {
        bytes += words[rng() % 10];
        bytes += static_cast<char>('0' + rng() % 10);
      }
      // The last word may run past the end: 65,535 bytes plus "launcher " and a digit make 65,545,
      // cut back here to 65,536.
      bytes.resize(kEntrySize);
      FILE* file = std::fopen(EntryPath(i).c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
    FILE* list = std::fopen("list.txt", "w");
    for (int i = 0; i < kEntries; ++i) std::fprintf(list, "%s\n", EntryPath(i).c_str());
    std::fclose(list);
  }
  ~BenchFolder() { std::filesystem::remove_all(strFolder); }
  std::string strFolder;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

void WriteArchive(const char* path, bool variant) {
  PakResetLibrary();
  // Success is 1 for creating and closing an archive but 0 for PakCloseFile below, so the checks
  // cannot share one test.
  if (PakCreateArchive(path, variant) != 1) std::abort();
  const int archive = PakOpenArchive(path, PAK_MODE_READ_WRITE);
  std::vector<char> buffer(kEntrySize);
  for (int i = 0; i < kEntries; ++i) {
    FILE* file = std::fopen(EntryPath(i).c_str(), "rb");
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    const int entry = PakOpenNewFile(archive, EntryName(i).c_str(), 0);
    PakWriteFile(entry, buffer.data(), static_cast<int>(n));
    if (PakCloseFile(entry) != 0) std::abort();
  }
  if (PakCloseArchive(archive) != 1) std::abort();
}

void ReadArchive(const char* path) {
  PakResetLibrary();
  PakSetCrcCheck(true);
  const int archive = PakOpenArchive(path, PAK_MODE_READ);
  std::vector<char> buffer(kEntrySize);
  char name[MAX_PATH];
  std::int64_t total = 0;
  for (int r = PakFindFirst("*.*", 0, name); r == 1; r = PakFindNext(name)) {
    const int entry = PakFindFile(archive, name, 0);
    // The buffer holds one entry of kEntrySize, so this reader is only for archives made by
    // WriteArchive.
    total += PakReadFile(entry, buffer.data(), PakGetFileSize(entry));
    PakCloseFile(entry);
  }
  PakCloseArchive(archive);
  // 1,000 entries of 65,536 bytes make 65,536,000; an entry that is not found or comes out short
  // changes the sum.
  if (total != static_cast<std::int64_t>(kEntries) * kEntrySize) std::abort();
}

void Shell(const char* command) {
  // unzip also exits nonzero for mere warnings, so a warning ends the run too.
  if (std::system(command) != 0) std::abort();
}

void BM_WriteOurs(benchmark::State& state) {
  Folder();
  for (auto _ : state) WriteArchive("ours.zip", state.range(0) != 0);
  state.SetBytesProcessed(state.iterations() * kEntries * kEntrySize);
}

void BM_WriteZipTool(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    // zip updates an archive that already exists, so without this the second iteration would do
    // different work from the first.
    std::filesystem::remove("tool.zip");
    Shell("zip -q -X -D tool.zip -@ < list.txt");
  }
  state.SetBytesProcessed(state.iterations() * kEntries * kEntrySize);
}

void BM_ReadOurs(benchmark::State& state) {
  Folder();
  WriteArchive("read.zip", state.range(0) != 0);
  for (auto _ : state) ReadArchive("read.zip");
  state.SetBytesProcessed(state.iterations() * kEntries * kEntrySize);
}

void BM_ReadUnzipTool(benchmark::State& state) {
  Folder();
  WriteArchive("read.zip", false);
  // Inflates and checks every entry without writing files, as ours does.
  for (auto _ : state) Shell("unzip -tqq read.zip");
  state.SetBytesProcessed(state.iterations() * kEntries * kEntrySize);
}

// Wall time, because the tools work in child processes whose CPU time is not in this process's
// clock.
BENCHMARK(BM_WriteOurs)->Arg(0)->ArgName("variant")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteOurs)->Arg(1)->ArgName("variant")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteZipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadOurs)->Arg(0)->ArgName("variant")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadOurs)->Arg(1)->ArgName("variant")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadUnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
