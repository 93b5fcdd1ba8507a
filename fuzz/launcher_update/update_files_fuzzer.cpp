// Feeds the update's server files to their readers: "update.ini" (with a switch host set),
// "filelist.ini" for an installed version named by the input, the version file, and the
// 648-byte "patch.hat" record; then walks every file of the list through its name derivation.
// The files are served from memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/base/fuzz_file.h"
#include "launcher/update/game_file.h"
#include "launcher/update/update_file.h"
#include "launcher/update/update_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] % 4;
  ++data;
  --size;
  GameFile::Reset();
  switch (kind) {
    case 0:
      HoldFuzzFile("update.ini", data, size);
      GameFile::SetSwitchServer(GF_SWITCH_UPDATE_INI, "10.0.0.1");
      GameFile::ParseUpdateIni("update.ini");
      break;
    case 1: {
      // The first line of the input is the installed version file, the rest the list.
      std::size_t split = 0;
      while (split < size && data[split] != '\n') ++split;
      HoldFuzzFile("zvhUpdateVersion.ini", data, split);
      GameFile::ReadVersionIni();
      const std::size_t rest = split < size ? split + 1 : size;
      HoldFuzzFile("filelist.ini", data + rest, size - rest);
      if (GameFile::InitFileList("filelist.ini", "filelist.ini")) {
        for (int i = 0; i < GameFile::GetFileCount(); ++i) {
          UpdateVerFile* file = GameFile::GetFile(i);
          (void)file->GetLocalName();
          (void)file->GetDownloadUrl().size();
        }
      }
      break;
    }
    case 2:
      HoldFuzzFile("zvhUpdateVersion.ini", data, size);
      GameFile::ReadVersionIni();
      break;
    default: {
      std::vector<std::uint8_t> record(648, 0);
      for (std::size_t i = 0; i < size && i < record.size(); ++i) record[i] = data[i];
      GameFile::SetSwitchServer(GF_SWITCH_RECORD, "10.0.0.1");
      GameFile::ParsePatchHat(record.data(), static_cast<int>(record.size()));
      break;
    }
  }
  GameFile::Reset();
  ResetUpdateLog();
  return 0;
}
