// The files behind a field character's image: the two man edit tables (an index of image
// records: box, actions, frame sequence), the two man image tables (file names of the 2D
// images and of the 3D characters and effects) and the unpacked 2D image data (frame table,
// palettes, RLX pixel and alpha streams). ManClass loads through these readers; each core
// takes a span of bytes and says why it refused, so bad files never reach the drawing code.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

// Image record head (40 bytes), then the action table and the frame sequence.
struct ManImageRecordHead {
  std::int32_t nSurfaceWidth;   // not used
  std::int32_t nSurfaceHeight;  // not used
  std::int32_t nBoxWidth;
  std::int32_t nBoxHeight;
  std::int32_t nImageFileIndex;  // record of the man image table of the mode
  std::int32_t nLastSeqPos;      // last valid position of the frame sequence
  std::int32_t nActionCount;
  std::int32_t nStandDirs;  // 8, else 4
  std::int32_t nWalkDirs;   // 0: the standing actions; 8, else 4
  std::int32_t nRunDirs;    // 0: the walking actions; 8, else 4
};
static_assert(sizeof(ManImageRecordHead) == 40, "image record head is 40 bytes");

struct ManActionStruct {
  std::int32_t nFirstSeqPos;
  std::int32_t nFrameCount;
  std::int32_t nFrameTime;   // ms
  std::int32_t nStepLength;  // pixels
  std::int32_t nDir;         // 0..7
  std::int32_t n3DActionID;  // engine action of a 3D character
};
static_assert(sizeof(ManActionStruct) == 24, "action entry is 24 bytes");

// A frame entry of the 2D image data.
struct Man2DFrameStruct {
  std::int32_t nOffsetX;
  std::int32_t nOffsetY;
  std::int32_t nWidth;
  std::int32_t nHeight;
  std::int32_t nPixelSize;
  std::int32_t nAlphaSize;
  std::int32_t nPixelOffset;  // in the pixel area
  std::int32_t nAlphaOffset;  // in the alpha area
};
static_assert(sizeof(Man2DFrameStruct) == 32, "frame entry is 32 bytes");

constexpr int kManEditIndexEntrySize = 8;
constexpr int kMan2DImageRecordSize = 100;
constexpr int kMan3DImageRecordSize = 108;
constexpr int kManPaletteSize = 768;
// Frames larger than this on either side are refused (a man's frame is a few hundred pixels).
constexpr int kMan2DFrameMaxSide = 4096;
// Frame offsets and box sides beyond these are refused: no map is that large, and the
// position arithmetic stays inside 32 bits.
constexpr int kMan2DFrameMaxOffset = 1 << 16;
constexpr int kManMaxBoxSide = 1 << 16;
// Unpacked 2D image data larger than this is refused before it is allocated.
constexpr DWORD kMan2DImageMaxBytes = 64u << 20;

enum class ManEditReason {
  Ok,
  ShortHead,        // no room for the ID field and the count
  BadCount,         // negative count, or an index that does not fit the file
  IndexOutOfRange,  // record number outside 0..count
  RecordOutside,    // the entry's offset and size leave the file
  ShortRecord,      // smaller than its head
  BadBox,           // a box side negative or too large
  BadActions,       // action count negative or actions past the record
  BadSequence,      // last position outside the sequence, or an action starting outside it
};

// Finds record n (0 reads 1) of a man edit table; on success *ppRecord and *pdwSize give it
// inside the block (the record itself is not checked: ValidateManImageRecord does that).
ManEditReason FindManEditRecord(const BYTE* pBlock, DWORD dwSize, int n, const BYTE** ppRecord, DWORD* pdwSize);
// The record count of a man edit table, or -1 when the head or the index does not fit.
int GetManEditRecordCount(const BYTE* pBlock, DWORD dwSize);
// Checks an image record: head, action table and sequence inside the record, every action's
// first position and the last valid position inside the sequence.
ManEditReason ValidateManImageRecord(const BYTE* pRecord, DWORD dwSize);
// Words of the frame sequence a checked record holds.
int GetManSequenceLength(const BYTE* pRecord, DWORD dwSize);

enum class ManImageTableReason { Ok, ShortHead, BadId, IndexOutOfRange, NoName };
// The file name of record n (1-based) of a man image table whose records are recordSize bytes
// (100 for 2D images, 108 for 3D files, the name at byte recordSize - 100). The ID text is
// compared with pszIdStr (no comparison when null). The name must end with a NUL inside its
// 100 bytes.
ManImageTableReason FindManImageFileName(const BYTE* pBlock, DWORD dwSize, const char* pszIdStr, int n,
                                         int nRecordSize, const char** ppName);

// The unpacked 2D image data: where its four areas lie, all checked against the data size.
struct Man2DImageView {
  int nFrameCount = 0;
  DWORD dwPixelArea = 0;
  DWORD dwFrameTable = 0;
  DWORD dwPaletteArea = 0;
  DWORD dwAlphaArea = 0;
};
enum class Man2DImageReason {
  Ok,
  ShortHead,
  BadFrameCount,
  AreaOutside,    // an area offset past the data
  FramesOutside,  // the frame table or the palettes do not fit
  BadFrameSize,   // width or height negative or too large
  StreamOutside,  // a stream's offset or size leaves its area
  ShortStream,    // a stream without its leading byte
};
// Checks the head of the data: frame count, the four area offsets, frame table and palettes.
Man2DImageReason ParseMan2DImage(const BYTE* pData, DWORD dwSize, Man2DImageView* pView);
// Frame f (0-based) of checked data, its entry checked (size and both streams inside their
// areas; an empty frame is accepted and draws nothing).
Man2DImageReason GetMan2DFrame(const BYTE* pData, DWORD dwSize, const Man2DImageView& view, int f,
                               Man2DFrameStruct* pFrame);
// Decodes one stream of a checked frame (the leading byte skipped, the rest RLX) into
// width x height bytes; 1, or 0 for a bad stream.
int DecodeMan2DStream(const BYTE* pStream, int nSize, BYTE* pDestination, int nWidth, int nHeight);
