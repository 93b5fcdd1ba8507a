// Feeds a man edit table to the field character: every record the index reaches is found and
// checked, and each that passes is loaded as a man's image (a 3D character whose person the
// absent people manager cannot make), whose direction tables, action choices and animation
// steps are then walked. A malformed table ends in the fatal exit report (thrown here);
// nothing may read outside the file or the record.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/data/man_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(ManEditFileName, "edit.bin");
  std::strcpy(ManImageFileName, "image.bin");
  std::strcpy(ManImageFileIdStr, "ID");
  // Two 3D files: a character and an effect.
  std::uint8_t table[44 + 2 * 108] = {'I', 'D'};
  table[40] = 2;
  std::memcpy(table + 44 + 8, "A.BWC", 6);
  std::memcpy(table + 44 + 108 + 8, "B.cfx", 6);
  HoldFuzzFile("image.bin", table, sizeof table);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int count = GetManEditRecordCount(data, static_cast<DWORD>(size));
  HoldFuzzFile("edit.bin", data, size);
  for (int n = 0; n <= count + 1 && n <= 16; ++n) {
    const BYTE* record = nullptr;
    DWORD recordSize = 0;
    if (FindManEditRecord(data, static_cast<DWORD>(size), n, &record, &recordSize) != ManEditReason::Ok ||
        ValidateManImageRecord(record, recordSize) != ManEditReason::Ok)
      continue;
    ManClass man;
    try {
      man.m_ManInfo.NowImageID = man.m_ManInfo.DefaultImageID = n;
      man.LoadManImage(n);
      for (int kind = 0; kind < 3; ++kind)
        for (int dir = 0; dir < 8; ++dir) man.SetManAction(dir, kind);
      for (int a = -1; a <= 12; ++a) {
        man.SetActionIndex(a, 0);
        for (int step = 0; step < 6; ++step) man.NextFrame(), man.CheckActionValid(), man.GetFrameNumber();
        man.TurnStep(a & 7);
        man.TurnStep(-1);
      }
      man.SetStandDir(n & 7);
    } catch (const ExitGameException&) {
    }
  }
  return 0;
}
