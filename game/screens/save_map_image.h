// The map thumbnails of the save list, "MergeImage\SaveMap.Img": a 44-byte head (ID text
// "WQ7SaveMap" in any case, entry count), one 16-byte entry per map id from 1 {width, height,
// data offset from the start of the file, packed size}, and the LZH blocks (lzh_block.h) that
// unpack to width x height pixels of 32-bit ARGB.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/win32/win_types.h"

constexpr char kSaveMapImageFileName[] = "MergeImage\\SaveMap.Img";
constexpr char kSaveMapImageIdText[] = "WQ7SaveMap";
constexpr int kSaveMapMaxSide = 1024;  // larger thumbnails are refused as damaged

#pragma pack(push, 1)
struct SaveMapImageHeader {
  char szID[40];
  std::int32_t nCount;
};
struct SaveMapImageEntry {
  std::int32_t nWidth, nHeight;
  std::uint32_t dwOffset, dwPackedSize;
};
#pragma pack(pop)
static_assert(sizeof(SaveMapImageHeader) == 44 && sizeof(SaveMapImageEntry) == 16);

enum class SaveMapImageStatus {
  kImage,    // pixels returned
  kNone,     // the map id has no entry: no thumbnail
  kDamaged,  // the file is short, has a wrong ID, or a block that does not unpack to its size
};

// A thumbnail: tracked pixels (FreeMemory) of width x height 32-bit ARGB values.
struct SaveMapImage {
  BYTE* pPixels = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nPackedSize = 0;
};

// The head of the file in a stream whose bytes dwStart .. dwStart + dwSize hold it: kImage when
// its ID text is right (the head is copied out), else kDamaged.
SaveMapImageStatus ReadSaveMapImageHeader(FILE* pFile, DWORD dwStart, DWORD dwSize, SaveMapImageHeader* pHeader);
// Map id nMapId's thumbnail from the same stream; ids outside 1..entry count give kNone. Every
// offset and size is checked against the file before it is read.
SaveMapImageStatus ReadSaveMapImage(FILE* pFile, DWORD dwStart, DWORD dwSize, int nMapId, SaveMapImage* pOut);
// Opens the thumbnail file from the image packs or as a loose file; null when missing.
FILE* OpenSaveMapImageFile(DWORD* pdwStart, DWORD* pdwSize);
