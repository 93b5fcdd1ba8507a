// The .pak archive format: a 128-byte header ("QK  ", version 1), the members' data, every
// sub-folder as a complete nested archive, and a directory of 128-byte entries at the end.
// Offsets count from the header of the archive that holds the entry. Read by XFileSystem.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct PakHeader {
  char szMagic[4];              // "QK  "
  std::uint8_t byVersion;       // 1
  std::uint8_t byZero;          // 0
  std::uint32_t dwTotalLength;  // from this header to the end of the directory
  std::uint32_t dwDirOffset;    // from this header
  std::uint32_t dwEntryCount;
  char szRootName[64];          // the folder's name, zero-terminated
  std::uint8_t byReserved[46];
};

struct PakDirEntry {
  char szName[64];         // member name without folders, zero-terminated
  std::uint32_t dwOffset;  // from the header of the archive that holds the entry
  std::uint32_t dwLength;
  std::uint8_t byFlags;    // bit 0: a sub-folder stored as a nested archive
  std::uint8_t byReserved[55];
};
#pragma pack(pop)
static_assert(sizeof(PakHeader) == 128);
static_assert(sizeof(PakDirEntry) == 128);

constexpr std::uint8_t kPakFolderFlag = 0x01;
constexpr int kPakNameSize = 64;  // names of 64 characters or more have no room
