// Feeds ending files to the ending file check, both carry-overs and the role import. An ending
// file holds a 112004-byte bag and a party section of several hundred kilobytes, so the input
// is a compact form that the target expands:
//   byte 0  bit 0: the base edition's ID text; bit 1: a running length one too large;
//           bit 2: the party section of an empty party follows the input's story flags
//   byte 1  number of bag stacks given (0..7)
//   then    the bag's stack count word, the given 140-byte stacks, the ending number word and
//           the rest: the story-flag section and whatever follows it.
// The check and the carry-over must agree; a refused file changes neither the bag nor the flags;
// nothing may read outside the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/data/event_class.h"
#include "game/data/role_group_control.h"
#include "game/screens/ending_save.h"
#include "game/screens/save_file.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

std::vector<std::uint8_t> g_EmptyPartySection;
RoleManGroupControlClass* g_pFuzzParty = nullptr;

void PutLe(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

std::vector<std::uint8_t> ExpandEndingInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t nMode = size > 0 ? data[0] : 0;
  const std::size_t nStacks = size > 1 ? data[1] % 8 : 0;
  std::size_t at = 2;
  auto take = [&](std::uint8_t* out, std::size_t n) {
    const std::size_t have = at < size ? std::min(n, size - at) : 0;
    if (have) std::memcpy(out, data + at, have);
    at += n;
  };
  std::vector<std::uint8_t> file(kEndingSectionsOffset, 0);
  const char* pszId = (nMode & 1) ? kBaseEndingFileIdText : kEndingFileIdText;
  std::memcpy(file.data(), pszId, std::strlen(pszId));
  take(file.data() + kEndingBagOffset, 4);
  take(file.data() + kEndingBagOffset + 4, nStacks * sizeof(ItemStackStruct));
  take(file.data() + kEndingNumberOffset, 4);
  if (at < size) file.insert(file.end(), data + at, data + size);
  if (nMode & 4) file.insert(file.end(), g_EmptyPartySection.begin(), g_EmptyPartySection.end());
  PutLe(file.data() + 84, static_cast<std::int32_t>(file.size() + ((nMode & 2) ? 1 : 0)));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(EventDataFileName, "event.bin");
  std::strcpy(EventDataFileIdStr, "ID");
  std::uint8_t events[44] = {'I', 'D'};
  HoldFuzzFile("event.bin", events, sizeof events);
  g_pGameEvent = new EventClass(kGameEventCapacity);
  g_pGameEvent->InitEventProcessData();
  g_pFuzzParty = new RoleManGroupControlClass();
  g_pRoleManGroupControl = g_pFuzzParty;
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  if (!save.pFile || !g_pFuzzParty->SaveFileData(&save)) std::abort();
  g_EmptyPartySection.resize(static_cast<std::size_t>(std::ftell(save.pFile)));
  std::rewind(save.pFile);
  if (std::fread(g_EmptyPartySection.data(), 1, g_EmptyPartySection.size(), save.pFile) != g_EmptyPartySection.size())
    std::abort();
  std::fclose(save.pFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file = ExpandEndingInput(data, size);
  const bool bBase = size > 0 && (data[0] & 1);
  const char* pszName = bBase ? kBaseEndingFileName : kEndingFileName;
  EndingFileContent content;
  const int bWhole = ReadEndingFileImage(file.data(), file.size(), bBase ? kBaseEndingFileIdText : kEndingFileIdText,
                                         &content);
  if (bWhole && (content.pBag->nCount < 0 || content.pBag->nCount > kItemBagMaxStacks)) std::abort();
  CreateSaveFolders(pszName);
  HoldFuzzFile("Save/EndSave/Qk_WQZVEnding.sav", file.data(), bBase ? 0 : file.size());
  HoldFuzzFile("Save/EndSave/Qk_WQEnding.sav", file.data(), bBase ? file.size() : 0);

  g_pGameEvent->ClearAllEventFlags();
  ItemBagStruct* pBag = g_pFuzzParty->GetNowRoleManGroup()->GetPlayerGroupItem();
  ItemBagClear(pBag);
  const int nCarried = bBase ? LoadBaseEndingFile() : LoadEndingFile();
  if (nCarried != bWhole) std::abort();
  if (!nCarried && (pBag->nCount != 0 || g_pGameEvent->GetEventFlag(kEndingFirstFlag))) std::abort();
  try {
    ImportRoleFromSaveFile(pszName);
  } catch (const ExitGameException&) {
  }
  return 0;
}
