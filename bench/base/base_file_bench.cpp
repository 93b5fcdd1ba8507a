// The base library's file services against their references, side by side in one run:
//   LZH -lh5- decoding, compared like with like: in process, UnCompLZH against libarchive's
//   -lh5- decoder on the same stream (in an LHA archive in memory); process against process,
//   this program decoding the block (--lh5-decode FILE) against the lha tool extracting the
//   archive to standard output, both timed by the children's processor time,
//   zlib blocks: ZipLib_Uncompress against zlib's uncompress into a fresh buffer,
//   member lookup by name after opening: a .pak of 10,000 entries and a ZIP of 10,000 members.
// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true and compare
// medians: each pair then sees the same machine state.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <archive.h>
#include <archive_entry.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "apps/lh5pack/lh5_encoder.h"
#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"
#include "base/file/xfile_system.h"
#include "base/file/zlib_block.h"
#include "platform/zip/zip_archive.h"

namespace {

// 16 MiB (16,777,216 bytes) of unpacked data; as it fits in 32 bits, the casts to DWORD and the
// 32-bit size fields below hold it whole.
constexpr std::size_t kDataSize = 16 << 20;
constexpr int kMembers = 10000;

// Picture-like data: smooth rows with some noise and repeats, as the game's images pack.
const std::vector<std::uint8_t>& SampleData() {
  // Built on the first call and shared by the later ones, so every codec packs and unpacks the
  // same bytes. The benchmarks call this before their loops, which keeps the generation out of the
  // timing.
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(kDataSize);
    // The fixed seed gives the same bytes in every run, so packed sizes and ratios can be compared
    // between runs.
    std::mt19937 rng(5);
    for (std::size_t i = 0; i < d.size(); ++i) {
      const std::size_t x = i % 1920, y = i / 1920;
      // About one byte in eight gets its low four bits disturbed. For i = 1930, x is 10 and y is
      // 1, so the plain value is 10 / 4 + 1 / 3 = 2; sums above 255 wrap in the cast.
      d[i] = static_cast<std::uint8_t>((x / 4 + y / 3) ^ ((rng() % 8 == 0) ? rng() % 16 : 0));
    }
    return d;
  }();
  return data;
}

// A temporary working folder that is also the current directory while it lives, so relative names
// such as "big.pak" and "Data" land in it.
struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wq7-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and path
    // may be set only afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~Folder() {
    // Steps out of the folder before deleting it. The error_code overload keeps a failed removal
    // from throwing out of a destructor.
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path, previous;
};

// Made on first use and removed at normal exit; the --lh5-decode child never calls this, so it
// neither creates a folder nor changes directory.
Folder& BenchFolder() {
  static Folder folder;
  return folder;
}

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

double ChildSeconds() {
  // RUSAGE_CHILDREN is a running total of user and system time over children that have ended and
  // been waited for, so callers must take a difference. 1 s 250,000 us of user time and 50,000 us
  // of system time give 1.3.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Lh5Decode_Ours(benchmark::State& state) {
  const auto& data = SampleData();
  // Static because the library may call this function several times while it settles the iteration
  // count and for repetitions; the slow encoding then happens once.
  static const auto block = lh5::MakeLzhBlock(data.data(), data.size());
  for (auto _ : state) {
    BYTE* out = UnCompLZH(block.data(), static_cast<DWORD>(block.size()), kDataSize);
    benchmark::DoNotOptimize(out);
    // The decoder hands over a new block each time, so it is released within the iteration, and
    // that cost is part of the measured time.
    FreeMemory(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  // Packed size over unpacked size: 0.25 would mean a quarter of the original, so smaller is
  // better.
  state.counters["ratio"] = static_cast<double>(block.size()) / static_cast<double>(data.size());
}
BENCHMARK(BM_Lh5Decode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lh5Decode_Libarchive(benchmark::State& state) {
  const auto& data = SampleData();
  static const auto lha = lh5::MakeLhaArchive("data.bin", data.data(), data.size());
  std::vector<std::uint8_t> out(data.size());
  for (auto _ : state) {
    // A reader is used up by one pass over the archive, so each iteration opens a new one and the
    // header parsing is timed too.
    archive* a = archive_read_new();
    archive_read_support_format_lha(a);
    archive_entry* entry = nullptr;
    // Starting at -1 sends a failed open or a missing header into the same error check as a short
    // read.
    la_ssize_t got = -1;
    if (archive_read_open_memory(a, lha.data(), lha.size()) == ARCHIVE_OK &&
        archive_read_next_header(a, &entry) == ARCHIVE_OK)
      got = archive_read_data(a, out.data(), out.size());
    archive_read_free(a);
    if (got != static_cast<la_ssize_t>(data.size())) state.SkipWithError("libarchive did not decode the stream");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Lh5Decode_Libarchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs command per iteration, timed by the processor time of the finished children.
void TimeChildren(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    // std::system waits for the shell it starts, so the child's time is in the total when it is
    // read again. Time the parent spends waiting does not count.
    const double before = ChildSeconds();
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
    state.SetIterationTime(ChildSeconds() - before);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SampleData().size()));
}

void BM_Lh5Process_Ours(benchmark::State& state) {
  const auto& data = SampleData();
  const auto block = lh5::MakeLzhBlock(data.data(), data.size());
  const auto file = BenchFolder().path / "data.lh5";
  WriteFile(file, block.data(), block.size());
  // The parent's process number is spelled out because /proc/self/exe, opened by the shell, would
  // name the shell and not this program.
  TimeChildren(state, "/proc/" + std::to_string(::getpid()) + "/exe --lh5-decode '" + file.string() + "' > /dev/null");
}
// UseManualTime makes the library report the values TimeChildren passes to SetIterationTime;
// without it the parent's own clock would be shown.
BENCHMARK(BM_Lh5Process_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Lh5Process_LhaTool(benchmark::State& state) {
  // A machine without the tool gets a skipped benchmark, not a failed run, and returning here also
  // saves the encoding.
  if (std::system("command -v lha >/dev/null 2>&1") != 0) {
    state.SkipWithError("lha is not installed");
    return;
  }
  const auto& data = SampleData();
  const auto archive = lh5::MakeLhaArchive("data.bin", data.data(), data.size());
  const auto file = BenchFolder().path / "data.lzh";
  WriteFile(file, archive.data(), archive.size());
  TimeChildren(state, "lha -pq '" + file.string() + "' > /dev/null");
}
BENCHMARK(BM_Lh5Process_LhaTool)->Unit(benchmark::kMillisecond)->UseManualTime();

// The child of BM_Lh5Process_Ours: decodes one block file to standard output.
int DecodeBlockFile(const char* name) {
  std::error_code ec;
  std::vector<char> block(static_cast<std::size_t>(std::filesystem::file_size(name, ec)));
  FILE* in = std::fopen(name, "rb");
  // The minimum size also guarantees that the four length bytes read at offset 4 below exist.
  if (ec || !in || std::fread(block.data(), 1, block.size(), in) != block.size() || block.size() < 12) {
    if (in) std::fclose(in);
    return 1;
  }
  std::fclose(in);
  BYTE* out = UnCompLZH(block.data(), static_cast<DWORD>(block.size()), 0xFFFFFFFF);
  if (!out) return 1;
  // The block carries its unpacked length at offset 4, in the machine's byte order. memcpy is used
  // because a char buffer promises no alignment for a 32-bit read.
  std::uint32_t size = 0;
  std::memcpy(&size, block.data() + 4, 4);
  // A short write becomes exit status 1 through main, which TimeChildren sees as a failed command.
  const bool written = std::fwrite(out, 1, size, stdout) == size;
  FreeMemory(out);
  return written ? 0 : 1;
}

const std::vector<std::uint8_t>& ZlibBlock() {
  static const std::vector<std::uint8_t> block = [] {
    const auto& data = SampleData();
    // compressBound gives the worst case, used as the capacity. compress2 overwrites packed with
    // the real length, so the trimming and the header must come after it.
    uLongf packed = compressBound(data.size());
    std::vector<std::uint8_t> b(8 + packed);
    compress2(b.data() + 8, &packed, data.data(), data.size(), 9);
    b.resize(8 + packed);
    // The header is the unpacked length followed by the packed length, four bytes each; the zlib
    // stream starts at offset 8, where the raw benchmark reads it.
    const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(packed)};
    std::memcpy(b.data(), sizes, 8);
    return b;
  }();
  return block;
}

void BM_ZlibBlock_Ours(benchmark::State& state) {
  const auto& block = ZlibBlock();
  for (auto _ : state) {
    BYTE* out = ZipLib_Uncompress(block.data(), static_cast<DWORD>(block.size()), kDataSize);
    benchmark::DoNotOptimize(out);
    FreeMemory(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_ZlibBlock_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibBlock_RawUncompress(benchmark::State& state) {
  const auto& block = ZlibBlock();
  for (auto _ : state) {
    // Allocated and freed in every iteration to match the block that ZipLib_Uncompress hands out
    // each time.
    auto* out = static_cast<Bytef*>(std::malloc(kDataSize));
    // In and out parameter: capacity before the call, unpacked length after it, so it is set anew
    // each time.
    uLongf length = kDataSize;
    uncompress(out, &length, block.data() + 8, block.size() - 8);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_ZlibBlock_RawUncompress)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string MemberName(int i) { return "Member" + std::to_string(i) + ".bin"; }

// Lower and upper case alternate, so the lookups fold case.
std::string AskedName(int i) {
  std::string name = MemberName(i);
  // Odd numbers are asked for in capitals: 7919 gives MEMBER7919.BIN, while 5838 stays
  // Member5838.bin. The cast to unsigned char is needed because toupper is undefined for negative
  // values.
  if (i % 2)
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void BM_PakLookup10000(benchmark::State& state) {
  // The archive is built once and its reader kept for the life of the process, so repeated calls
  // measure lookups alone.
  static XFileSystem* xfs = [] {
    Folder& folder = BenchFolder();
    std::filesystem::create_directories(folder.path / "Data");
    for (int i = 0; i < kMembers; ++i) WriteFile(folder.path / "Data" / MemberName(i), &i, sizeof i);
    XFileSystem writer("big.pak");
    if (!writer.XF_CreateArchive("Data", "big.pak")) std::abort();
    auto* reader = new XFileSystem("big.pak");
    DWORD offset = 0, size = 0;
    reader->XF_FindMember("Data\\Member0.bin", &offset, &size);  // opening reads the directory
    return reader;
  }();
  std::vector<std::string> paths;
  // 7919 shares no factor with 10000, so the 1024 names are distinct and scattered: 0, 7919, 5838
  // and so on. The modulus is even, so odd and even still alternate. Building the paths here keeps
  // string work out of the loop.
  for (int i = 0; i < 1024; ++i) paths.push_back("Data\\" + AskedName((i * 7919) % kMembers));
  std::size_t n = 0;
  for (auto _ : state) {
    DWORD offset = 0, size = 0;
    // The mask wraps from 1023 back to 0 and works only because the list length is a power of two;
    // change both together.
    if (!xfs->XF_FindMember(paths[n++ & 1023].c_str(), &offset, &size)) state.SkipWithError("member not found");
    benchmark::DoNotOptimize(offset);
  }
}
BENCHMARK(BM_PakLookup10000)->Unit(benchmark::kNanosecond);

void BM_ZipLookup10000(benchmark::State& state) {
  static CZipArchive* archive = [] {
    Folder& folder = BenchFolder();
    int error = 0;
    zip_t* z = zip_open((folder.path / "big.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // Static because libzip reads the buffer only in zip_close, after the loop has ended; the
    // final 0 at zip_source_buffer tells it not to free the memory.
    static const char payload[] = "member";
    for (int i = 0; i < kMembers; ++i) {
      zip_source_t* source = zip_source_buffer(z, payload, sizeof payload, 0);
      zip_file_add(z, ("Data/" + MemberName(i)).c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(z) != 0) std::abort();
    auto* a = new CZipArchive();
    if (!a->Open("big.zip")) std::abort();
    a->EnableFindFast(true);
    return a;
  }();
  std::vector<std::string> paths;
  // The same sequence as in the .pak benchmark. Members are stored with a forward slash but asked
  // for with a backslash, so a lookup has to match across both separator and case.
  for (int i = 0; i < 1024; ++i) paths.push_back("Data\\" + AskedName((i * 7919) % kMembers));
  std::size_t n = 0;
  for (auto _ : state) {
    const int index = archive->FindFile(paths[n++ & 1023].c_str());
    if (index < 0) state.SkipWithError("member not found");
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_ZipLookup10000)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  // Tested before the benchmark library starts, so that the child's standard output carries
  // nothing but the decoded bytes.
  if (argc == 3 && std::strcmp(argv[1], "--lh5-decode") == 0) return DecodeBlockFile(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
