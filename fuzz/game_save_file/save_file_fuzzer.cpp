// Feeds a save file to LoadGameFile with a field section of story flags between two check
// markers, the shop stock without an item table and the real notice log. The edition and font
// words are set to the running ones (their switches reread other files). A file is either
// refused with the game state untouched or loaded; a loaded file passed the image check;
// nothing may read past the end of the file or end the game.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/screens/save_file.h"
#include "game/screens/save_sections.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

int WriteFuzzField(SaveFileDataStruct* pSave) {
  if (!g_pGameEvent->SaveFileData(pSave)) return 0;
  SaveWriteCheckKey(pSave, kSaveCheckKeys[0]);
  return 1;
}

int CheckFuzzField(SaveReadCursor* pCursor) {
  SaveReadCursor probe = *pCursor;
  if (!EventClass::CheckFileData(&probe) || !SaveSkipCheckKey(&probe, kSaveCheckKeys[0])) return 0;
  *pCursor = probe;
  return 1;
}

void ReadFuzzField(SaveReadCursor* pCursor) {
  if (!g_pGameEvent->LoadFileData(pCursor) || !SaveSkipCheckKey(pCursor, kSaveCheckKeys[0])) std::abort();
}

void WriteSaveFileLe(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  std::strcpy(EventDataFileName, "event.bin");
  std::strcpy(EventDataFileIdStr, "ID");
  std::uint8_t events[44 + 28] = {'I', 'D'};
  WriteSaveFileLe(events + 40, 1);
  const std::int32_t trigger[7] = {0, 1, 10, 2, 0, 0, 0};
  for (int i = 0; i < 7; ++i) WriteSaveFileLe(events + 44 + 4 * i, trigger[i]);
  HoldFuzzFile("event.bin", events, sizeof events);
  g_pGameEvent = new EventClass(kGameEventCapacity);
  g_pGameEvent->InitEventProcessData();
  g_pBubbleManager = new BubbleManager();
  SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteFuzzField, CheckFuzzField, ReadFuzzField});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  const std::size_t editionAt = kGameStateSaveOffset + offsetof(GameStateStruct, Edition);
  const std::size_t fontAt = kGameStateSaveOffset + offsetof(GameStateStruct, FontChoice);
  if (size >= editionAt + 4) WriteSaveFileLe(file.data() + editionAt, 0);
  if (size >= fontAt + 4) WriteSaveFileLe(file.data() + fontAt, 0);
  HoldFuzzFile("fuzz.sav", file.data(), file.size());

  g_GameState = GameStateStruct{};
  g_pGameEvent->SetEventFlag(7);
  const bool bWhole = CheckSaveFileImage(file.data(), file.size(), nullptr) == SaveFileRefusal::kNone;
  const GameStateStruct before = g_GameState;
  const int nLoaded = LoadGameFile("fuzz.sav");
  if (nLoaded != (bWhole ? 1 : 0)) std::abort();
  if (!nLoaded && (std::memcmp(&before, &g_GameState, sizeof before) != 0 || g_pGameEvent->GetEventFlag(7) != 1))
    std::abort();
  return 0;
}
