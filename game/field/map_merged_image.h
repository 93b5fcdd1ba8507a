// The reader of the map's merged image files: "MergeImage\BottomLayer.Img" (the bottom and top
// layers) and "MergeImage\PreviewMap.Img" (one preview picture a small map). A 44-byte header
// {ID text in 40 bytes, image count}, 16-byte entries {width, height, offset, packed size} for
// images 1..count, and LZH-packed images of width x height bottom-up BGRA pixels. The map reads
// the headers when it is made and one image at a time through LoadMergedMapImage; the checks
// on bytes are split out so that the fuzz target reaches them without files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
// The head of a merged image file: ID text and image count.
struct MergeImageHeaderStruct {
  char szId[40];
  std::int32_t nCount;
};
#pragma pack(pop)
static_assert(sizeof(MergeImageHeaderStruct) == 44);

inline constexpr const char* kBottomLayerImageFile = "MergeImage\\BottomLayer.Img";
inline constexpr const char* kBottomLayerImageId = "WQ7MapBottomLayer";
inline constexpr const char* kPreviewMapImageFile = "MergeImage\\PreviewMap.Img";
inline constexpr const char* kPreviewMapImageId = "WQ7PreviewMap";

// Why an image of a merged file was refused.
enum class MergedImageFault {
  kNone = 0,
  kBadIndex,      // outside 1..count
  kShortEntry,    // the entry runs past the file
  kBadSize,       // width or height below 1 or above 16384
  kBadPlace,      // the packed image lies outside the file
  kBadUnpack,     // the block does not unpack to width x height x 4 bytes
};

struct MergedImageEntry {
  std::uint32_t dwWidth, dwHeight, dwOffset, dwPacked;
};

constexpr std::uint32_t kMergedImageMaxSide = 16384;
constexpr std::size_t kMergedImageEntryBytes = 16;
constexpr std::size_t kMergedImageHeaderBytes = 44;

// Checks an entry read from a file of nFileSize bytes.
MergedImageFault CheckMergedImageEntry(const MergedImageEntry& entry, std::uint64_t nFileSize);
// Unpacks an entry's packed bytes into a new tracked buffer of width x height x 4 bytes.
MergedImageFault UnpackMergedImage(const MergedImageEntry& entry, const BYTE* pPacked, std::size_t nPacked,
                                   BYTE** ppPixels);
// Image nIndex of a whole file in memory whose header says nCount images (the fuzz target's
// way in; the loader reads the same pieces from a stream).
MergedImageFault ReadMergedImageFromMemory(const BYTE* pFile, std::size_t nSize, int nIndex, MergedImageEntry* pEntry,
                                           BYTE** ppPixels);

// Reads the header of a merged file through the pack-aware image reader; a file that is
// missing or whose ID text differs ends the program ("%s file format error").
void ReadMergedImageHeader(const char* pszFile, const char* pszId, MergeImageHeaderStruct* pHeader);

// Image nIndex (1..header count) of a merged file: the new tracked BGRA pixels (rows
// bottom-up) and the size, or null when the file cannot be opened. An index outside the header's
// count ends the program ("Load Image Index error"); a short entry or image, a misplaced entry
// or a block that does not unpack to its size end it too (read failed, unpack failed).
BYTE* LoadMergedMapImage(const char* pszFile, const MergeImageHeaderStruct& header, int nIndex, int* pnWidth,
                         int* pnHeight);
