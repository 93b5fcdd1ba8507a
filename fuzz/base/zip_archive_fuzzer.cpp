// Feeds ZIP archives to the ZIP manager as the character archive ("Pack\WQ7Man.dat"): every
// member's header, a whole-member load (whose buffer is the size the header declares) and the
// extraction of the first member, which must stay inside its target folder. libzip opens
// archives by path, so the input is written to disk.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/zip_manager.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/zip/zip_archive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::filesystem::create_directories("Pack");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzDiskFile("Pack/WQ7Man.dat", data, size);
  InitZipManager();
  if (CZipArchive* archive = GetZipArchive(1)) {
    // A damaged directory may claim any count; a few members show every path.
    const int count = archive->GetCount() < 16 ? archive->GetCount() : 16;
    for (int i = 0; i < count; ++i) {
      CZipFileHeader header;
      if (!archive->GetFileInfo(i, header)) continue;
      DWORD got = 0;
      if (BYTE* member = LoadZipFile(1, header.m_FileName.c_str(), &got)) FreeMemory(member);
      ZipFileExists(1, header.m_FileName.c_str());
      if (i == 0)
        if (const int fd = ExtractZipFile(1, header.m_FileName.c_str())) close(fd);
    }
  }
  ReleaseZipManager();
  std::error_code ec;
  std::filesystem::remove_all("TEMP", ec);
  return 0;
}
