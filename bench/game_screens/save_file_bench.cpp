// A save file of about 1 MB (a field section of 256 K words): SaveGameFile (temporary file,
// flush to disk, rename) and LoadGameFile (whole file read, every check, then every reader),
// against writing (just as durably: temporary file, flush to disk, rename) and reading the same
// bytes with plain stdio. The two ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/screens/save_file.h"
#include "game/screens/save_sections.h"

namespace {

// Times saving and loading one large block through the game's save code, and moving the same
// number of bytes with plain stdio. The three block functions are installed as the hooks of the
// field section, so SaveGameFile and LoadGameFile carry the block. The reporter copies the
// measured times into four globals, from which main prints the ratios. File names are relative, so
// main enters a temporary folder before any benchmark runs.
constexpr std::size_t kWords = 256 * 1024;
std::vector<std::int32_t> g_Words(kWords, 0x01020304);
std::vector<std::int32_t> g_Loaded(kWords);
std::filesystem::path g_Folder;
const char kSlot[] = "Save\\ZV\\Qk_ZVWQ01.sav";

// Adds 4 * 262144 = 1048576 bytes to the save's length, but only after the words were written; 0
// reports a failed write.
int WriteBlock(SaveFileDataStruct* pSave) {
  if (!SaveWriteInts(pSave, g_Words.data(), g_Words.size())) return 0;
  AddSaveLength(pSave, 4 * kWords);
  return 1;
}
// Proves that the whole block is present and steps over it without reading a word, leaving the
// cursor where the next section would begin.
int CheckBlock(SaveReadCursor* pCursor) {
  if (SaveBytesLeft(pCursor) < 4 * kWords) return 0;
  pCursor->pPos += 4 * kWords;
  return 1;
}
// Ignores the result of each read, relying on CheckBlock having confirmed the length beforehand.
void ReadBlock(SaveReadCursor* pCursor) {
  for (std::int32_t& word : g_Loaded) SaveReadInt(pCursor, &word);
}

struct Timing {
  double seconds = 0;
  long runs = 0;
  double PerRun() const { return runs ? seconds / static_cast<double>(runs) : 0; }
};
Timing g_Save, g_Load, g_PlainWrite, g_PlainRead;

void BM_SaveGameFile(benchmark::State& state) {
  for (auto _ : state)
    if (!SaveGameFile(kSlot, kSaveFileIdText, nullptr)) state.SkipWithError("save failed");
}

void BM_LoadGameFile(benchmark::State& state) {
  SaveGameFile(kSlot, kSaveFileIdText, nullptr);
  for (auto _ : state)
    if (!LoadGameFile(kSlot)) state.SkipWithError("load failed");
}

// Uses forward slashes, unlike kSlot, because a backslash is an ordinary file name character to
// POSIX calls. file_size throws if the file is missing, so callers save first.
std::size_t SaveSize() { return static_cast<std::size_t>(std::filesystem::file_size("Save/ZV/Qk_ZVWQ01.sav")); }

void BM_PlainWrite(benchmark::State& state) {
  SaveGameFile(kSlot, kSaveFileIdText, nullptr);
  const std::vector<char> bytes(SaveSize(), 'x');
  // The same durable write the save makes: a temporary file, flushed to disk, renamed over.
  for (auto _ : state) {
    FILE* f = std::fopen("plain.tmp", "wb");
    // The order matters: fflush hands stdio's buffer to the kernel, and only then can fsync force
    // those bytes to disk.
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (f) std::fclose(f);
    if (!written || std::rename("plain.tmp", "plain.bin") != 0) state.SkipWithError("write failed");
  }
}

void BM_PlainRead(benchmark::State& state) {
  SaveGameFile(kSlot, kSaveFileIdText, nullptr);
  std::vector<char> bytes(SaveSize());
  for (auto _ : state) {
    FILE* f = std::fopen("Save/ZV/Qk_ZVWQ01.sav", "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("read failed");
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(bytes.data());
  }
}

}  // namespace

BENCHMARK(BM_SaveGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as mean or median are skipped, since their figures are not a total
      // over iterations.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      // The registered names decide the slot, and a name with none of the three words counts as
      // the plain read.
      Timing& t = name.find("Save") != std::string::npos    ? g_Save
                  : name.find("Load") != std::string::npos  ? g_Load
                  : name.find("Write") != std::string::npos ? g_PlainWrite
                                                            : g_PlainRead;
      // This is the total over all iterations, which PerRun divides by the count. Repetitions
      // overwrite rather than add.
      t.seconds = run.real_accumulated_time;
      t.runs = static_cast<long>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string pattern = (std::filesystem::temp_directory_path() / "wq7-save-bench-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
  if (!mkdtemp(pattern.data())) return 1;
  g_Folder = pattern;
  std::filesystem::current_path(g_Folder);
  SetSaveSectionHooks(SAVE_SECTION_FIELD, {"block", WriteBlock, CheckBlock, ReadBlock});
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Leaves the folder before deleting it, so the process does not keep a removed current
  // directory.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(g_Folder);
  // A benchmark filtered out or failed leaves its runs at 0; its ratio is then omitted instead of
  // dividing by zero.
  if (g_Save.runs && g_PlainWrite.runs)
    std::printf("save / plain write: %.2f (%.3f ms / %.3f ms)\n", g_Save.PerRun() / g_PlainWrite.PerRun(),
                g_Save.PerRun() * 1e3, g_PlainWrite.PerRun() * 1e3);
  if (g_Load.runs && g_PlainRead.runs)
    std::printf("load / plain read: %.2f (%.3f ms / %.3f ms)\n", g_Load.PerRun() / g_PlainRead.PerRun(),
                g_Load.PerRun() * 1e3, g_PlainRead.PerRun() * 1e3);
  return 0;
}
