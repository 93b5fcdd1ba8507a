// Feeds the field's part of a save file to a started field (the sample game on map 2, started
// once per process): the check first, then, when it passes, the field's whole load from it
// (map, party, workshop, schedules, people rebuilt and relinked, timers, enemies, pet record).
// An input is either the part after its blank block (the fuzzer puts the 135000 zero bytes
// before it), or "OVL:" with a 4-byte offset, a 2-byte cut and bytes that overwrite the started
// field's own part from that offset, less the cut from its end: so most inputs of that kind
// reach the load. A refused part leaves the cursor and the field as they were; a load of a
// checked part ends where the check ended and never ends the game.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/save_section.h"
#include "game/field/field_save.h"
#include "game/field/people_class.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shell/game_init.h"
#include "platform/win32/win_time.h"
#include "tests/support/game_start.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

// The started field's own part (after its blank block): the base of the overlay inputs.
std::vector<std::uint8_t> g_FieldSaveFuzzBase;

[[noreturn]] void FieldSaveFuzzFail(const char* pszWhy) {
  std::fprintf(stderr, "game_field_save_fuzzer: %s\n", pszWhy);
  std::abort();
}

// The sample data set in the working folder: the one the tests share when named, else written
// by the sample writer built beside this program.
void FieldSaveFuzzSampleSet() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* shared = std::getenv("WQ7_SAMPLE_DATA_DIR"); shared && *shared && fs::is_directory(shared)) {
    fs::copy(shared, ".", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) FieldSaveFuzzFail("cannot copy the sample data set");
    return;
  }
  const fs::path writer = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "apps/sampledata/sampledata";
  if (ec || !fs::exists(writer)) FieldSaveFuzzFail("no sample data set: build the sampledata program");
  const std::string command = "'" + writer.string() + "' . >/dev/null";
  if (std::system(command.c_str()) != 0) FieldSaveFuzzFail("the sample writer failed");
}

// The field's part as the running field writes it, without its blank block.
std::vector<std::uint8_t> FieldSaveFuzzWritePart() {
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  if (!save.pFile || WriteFieldSaveSection(&save) != 1) FieldSaveFuzzFail("the started field's part was not written");
  const long nSize = std::ftell(save.pFile);
  std::vector<std::uint8_t> bytes(nSize > 0 ? static_cast<std::size_t>(nSize) : 0);
  std::rewind(save.pFile);
  if (bytes.size() <= static_cast<std::size_t>(kFieldSaveBlankBytes) ||
      std::fread(bytes.data(), 1, bytes.size(), save.pFile) != bytes.size())
    FieldSaveFuzzFail("the started field's part is short");
  std::fclose(save.pFile);
  return {bytes.begin() + kFieldSaveBlankBytes, bytes.end()};
}

std::int32_t FieldSaveFuzzLe(const std::uint8_t* p, int nBytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < nBytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The part an input stands for (see the top of the file).
std::vector<std::uint8_t> FieldSaveFuzzPart(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 4 + 4 + 2;
  if (size < kHead || std::memcmp(data, "OVL:", 4) != 0) return {data, data + size};
  std::vector<std::uint8_t> part = g_FieldSaveFuzzBase;
  const std::size_t nOffset = static_cast<std::uint32_t>(FieldSaveFuzzLe(data + 4, 4)) % part.size();
  const std::size_t nCut = static_cast<std::size_t>(FieldSaveFuzzLe(data + 8, 2)) % part.size();
  for (std::size_t i = kHead; i < size && nOffset + i - kHead < part.size(); ++i) part[nOffset + i - kHead] = data[i];
  part.resize(part.size() - nCut);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  // The working folder holds a whole sample set: it goes with the process.
  static const std::filesystem::path s_Folder = std::filesystem::current_path();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(s_Folder, ec);
  });
  FieldSaveFuzzSampleSet();
  setenv("WQ7_HEADLESS", "1", 0);
  // A fatal exit throws: the load of a checked part must never reach one.
  SetExitGameThrows(true);
  SetTestClock(500000);
  wq7::test::PrepareGameStart();
  try {
    if (InitGame(g_hInstance, "MAP=2 /w") != 1 || !g_pPeople || g_GameState.GameMode != 2)
      FieldSaveFuzzFail("the sample game did not start on the field");
    wq7::test::RunGameFrame();
  } catch (const ExitGameException& e) {
    FieldSaveFuzzFail(e.what());
  }
  g_FieldSaveFuzzBase = FieldSaveFuzzWritePart();
  // The started field's own part must load: else no overlay input could reach the load.
  std::vector<std::uint8_t> whole(kFieldSaveBlankBytes, 0);
  whole.insert(whole.end(), g_FieldSaveFuzzBase.begin(), g_FieldSaveFuzzBase.end());
  SaveReadCursor cursor{whole.data(), whole.data() + whole.size()};
  if (CheckFieldSaveData(&cursor) != FieldSaveError::kNone) FieldSaveFuzzFail("the started field's part is refused");
  try {
    SaveReadCursor load{whole.data(), whole.data() + whole.size()};
    ReadFieldSaveSection(&load);
    wq7::test::RunGameFrame();
    // The frames began the main menu's later build, whose file the parse-ahead worker reads:
    // finished here, so that no input runs beside the worker and its allocations (the leak
    // check after an input counts those too).
    if (g_pMainMenuSelect) g_pMainMenuSelect->FinishBuild();
  } catch (const ExitGameException& e) {
    FieldSaveFuzzFail(e.what());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> input = FieldSaveFuzzPart(data, size);
  // Exactly the part after the blank block, so that a read past the end is seen.
  std::uint8_t* part = static_cast<std::uint8_t*>(std::malloc(kFieldSaveBlankBytes + input.size()));
  std::memset(part, 0, kFieldSaveBlankBytes);
  if (!input.empty()) std::memcpy(part + kFieldSaveBlankBytes, input.data(), input.size());
  const SaveReadCursor whole{part, part + kFieldSaveBlankBytes + input.size()};
  SaveReadCursor cursor = whole;
  PeopleClass& field = *g_pPeople;
  const int nMap = field.GetMapID(), nPeople = field.m_iNpcCount, nObjects = field.m_iObjectCount;
  const FieldSaveError e = CheckFieldSaveData(&cursor);
  if (cursor.pPos > whole.pEnd) FieldSaveFuzzFail("the check ran past the end");
  if (e != FieldSaveError::kNone && cursor.pPos != whole.pPos) FieldSaveFuzzFail("a refusal moved the cursor");
  // The check changes nothing.
  if (field.GetMapID() != nMap || field.m_iNpcCount != nPeople || field.m_iObjectCount != nObjects)
    FieldSaveFuzzFail("the check changed the field");
  if (e == FieldSaveError::kNone) {
    SaveReadCursor load = whole;
    try {
      ReadFieldSaveSection(&load);
    } catch (const ExitGameException& x) {
      FieldSaveFuzzFail(x.what());
    }
    if (load.pPos != cursor.pPos) FieldSaveFuzzFail("the load did not end where the check ended");
    if (field.GetMapID() < 1 || !field.GetLeadRole()) FieldSaveFuzzFail("the load left no map or no lead");
  }
  std::free(part);
  return 0;
}
