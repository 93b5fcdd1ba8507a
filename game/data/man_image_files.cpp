/*
 * Finds and checks records in the man edit table, the image name table and unpacked 2D image data,
 * working only on memory blocks that the caller owns. Lookups hand back pointers into those
 * blocks, so a block must outlive what was found in it. Results are written only on success, and
 * failures come back as reason codes. For a 2D image, ParseMan2DImage checks the header and fills
 * a view, GetMan2DFrame uses that view to check one frame, and DecodeMan2DStream then unpacks a
 * stream of it.
 */
#include "game/data/man_image_files.h"

#include <cstring>

#include "base/gfx/rlx_codec.h"
#include "game/data/data_table.h"

namespace {

// Makes no bounds check, so the block size has to be tested before the call.
std::int32_t WordAt(const BYTE* p, DWORD dwOffset) { return ReadTableInt(p + dwOffset); }

// 1 when [offset, offset + size) lies inside [0, limit).
bool SpanInside(std::int64_t nOffset, std::int64_t nSize, std::int64_t nLimit) {
  // Subtracting instead of adding offset and size keeps the test free of overflow. With limit 100,
  // offset 90 takes size 10 but not 11, and an empty span at 100 passes.
  return nOffset >= 0 && nSize >= 0 && nOffset <= nLimit && nSize <= nLimit - nOffset;
}

}  // namespace

// Returns -1 for a block that is too short or a count whose index entries do not fit.
// FindManEditRecord relies on this when it reads an entry without another check.
int GetManEditRecordCount(const BYTE* pBlock, DWORD dwSize) {
  if (!pBlock || dwSize < kDataTableDataOffset) return -1;
  const std::int32_t nCount = WordAt(pBlock, kDataTableCountOffset);
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, nCount, kManEditIndexEntrySize)) return -1;
  return nCount;
}

ManEditReason FindManEditRecord(const BYTE* pBlock, DWORD dwSize, int n, const BYTE** ppRecord, DWORD* pdwSize) {
  if (!pBlock || dwSize < kDataTableDataOffset) return ManEditReason::ShortHead;
  const int nCount = GetManEditRecordCount(pBlock, dwSize);
  if (nCount < 0) return ManEditReason::BadCount;
  if (n < 0 || n > nCount) return ManEditReason::IndexOutOfRange;
  if (n == 0) n = 1;  // index 0 reads the first record
  // In an empty table index 0 passes the range test and becomes 1, so this stops a read of an
  // entry that does not exist.
  if (nCount == 0) return ManEditReason::IndexOutOfRange;
  // Entry n (1-based) lies at 36 + 8n.
  const DWORD dwEntry = kDataTableDataOffset + static_cast<DWORD>(n - 1) * kManEditIndexEntrySize;
  // Each entry holds an offset and then a size: for n = 3 they are at bytes 60 and 64. A negative
  // offset turns into a huge unsigned one, which the span check refuses.
  const DWORD dwOffset = static_cast<DWORD>(WordAt(pBlock, dwEntry));
  const DWORD dwRecordSize = static_cast<DWORD>(WordAt(pBlock, dwEntry + 4));
  if (!SpanInside(dwOffset, dwRecordSize, dwSize)) return ManEditReason::RecordOutside;
  *ppRecord = pBlock + dwOffset;
  *pdwSize = dwRecordSize;
  return ManEditReason::Ok;
}

// The length is not stored but worked out from what follows the head and actions: 42 bytes left
// give 10 entries, and the odd 2 are ignored. The record must hold at least a full head.
int GetManSequenceLength(const BYTE* pRecord, DWORD dwSize) {
  const std::int64_t nActions = WordAt(pRecord, offsetof(ManImageRecordHead, nActionCount));
  const std::int64_t nBytes = static_cast<std::int64_t>(dwSize) - static_cast<std::int64_t>(sizeof(ManImageRecordHead)) -
                              nActions * static_cast<std::int64_t>(sizeof(ManActionStruct));
  return nBytes > 0 ? static_cast<int>(nBytes / 4) : 0;
}

ManEditReason ValidateManImageRecord(const BYTE* pRecord, DWORD dwSize) {
  if (!pRecord || dwSize < sizeof(ManImageRecordHead)) return ManEditReason::ShortRecord;
  ManImageRecordHead head;
  std::memcpy(&head, pRecord, sizeof head);
  if (head.nBoxWidth < 0 || head.nBoxHeight < 0 || head.nBoxWidth > kManMaxBoxSide || head.nBoxHeight > kManMaxBoxSide)
    return ManEditReason::BadBox;
  // A negative action count gives a negative size, which SpanInside refuses, so the loop below
  // stays inside the record.
  if (!SpanInside(sizeof head, static_cast<std::int64_t>(head.nActionCount) * sizeof(ManActionStruct), dwSize))
    return ManEditReason::BadActions;
  const int nSequence = GetManSequenceLength(pRecord, dwSize);
  // The last position must be a real entry, so a record with an empty sequence is always refused.
  if (head.nLastSeqPos < 0 || head.nLastSeqPos >= nSequence) return ManEditReason::BadSequence;
  for (int a = 0; a < head.nActionCount; ++a) {
    ManActionStruct action;
    std::memcpy(&action, pRecord + sizeof head + static_cast<std::size_t>(a) * sizeof action, sizeof action);
    // An action may start at the last position but not after it.
    if (action.nFirstSeqPos < 0 || action.nFirstSeqPos > head.nLastSeqPos) return ManEditReason::BadSequence;
  }
  return ManEditReason::Ok;
}

ManImageTableReason FindManImageFileName(const BYTE* pBlock, DWORD dwSize, const char* pszIdStr, int n,
                                         int nRecordSize, const char** ppName) {
  if (!pBlock || dwSize < kDataTableDataOffset) return ManImageTableReason::ShortHead;
  const std::int32_t nCount = WordAt(pBlock, kDataTableCountOffset);
  // The index is checked before the ID, as the game reports them.
  if (n < 1 || n > nCount) return ManImageTableReason::IndexOutOfRange;
  // A null pszIdStr skips the ID check.
  if (pszIdStr && !DataTableIdMatches(pBlock, dwSize, pszIdStr)) return ManImageTableReason::BadId;
  const std::int64_t nRecord = kDataTableDataOffset + static_cast<std::int64_t>(n - 1) * nRecordSize;
  // The count in the head is not compared with the block size, so the record itself must be shown
  // to fit.
  if (!SpanInside(nRecord, nRecordSize, dwSize)) return ManImageTableReason::IndexOutOfRange;
  // The name fills the last 100 bytes of a record. With 120-byte records, record 2 starts 120
  // bytes into the data and its name at 140.
  const char* pName = reinterpret_cast<const char*>(pBlock + nRecord + nRecordSize - 100);
  // A terminator within the field keeps string reads inside the record, and limits the name to 99
  // characters.
  if (!std::memchr(pName, 0, 100)) return ManImageTableReason::NoName;
  *ppName = pName;
  return ManImageTableReason::Ok;
}

Man2DImageReason ParseMan2DImage(const BYTE* pData, DWORD dwSize, Man2DImageView* pView) {
  if (!pData || dwSize < 40) return Man2DImageReason::ShortHead;
  Man2DImageView view;
  view.nFrameCount = WordAt(pData, 12);
  if (view.nFrameCount < 0) return Man2DImageReason::BadFrameCount;
  const std::int32_t offsets[4] = {WordAt(pData, 24), WordAt(pData, 28), WordAt(pData, 32), WordAt(pData, 36)};
  // An offset equal to the data size is accepted and means an empty area.
  for (std::int32_t o : offsets)
    if (o < 0 || static_cast<DWORD>(o) > dwSize) return Man2DImageReason::AreaOutside;
  view.dwPixelArea = static_cast<DWORD>(offsets[0]);
  view.dwFrameTable = static_cast<DWORD>(offsets[1]);
  view.dwPaletteArea = static_cast<DWORD>(offsets[2]);
  view.dwAlphaArea = static_cast<DWORD>(offsets[3]);
  // Frame entries and palettes come one per frame, so both must fit completely. Pixel and alpha
  // streams vary in size and are checked frame by frame in GetMan2DFrame.
  if (!SpanInside(view.dwFrameTable, static_cast<std::int64_t>(view.nFrameCount) * sizeof(Man2DFrameStruct), dwSize) ||
      !SpanInside(view.dwPaletteArea, static_cast<std::int64_t>(view.nFrameCount) * kManPaletteSize, dwSize))
    return Man2DImageReason::FramesOutside;
  *pView = view;
  return Man2DImageReason::Ok;
}

// The view must come from ParseMan2DImage on the same data, as the frame table is read here with
// only f checked.
Man2DImageReason GetMan2DFrame(const BYTE* pData, DWORD dwSize, const Man2DImageView& view, int f,
                               Man2DFrameStruct* pFrame) {
  if (f < 0 || f >= view.nFrameCount) return Man2DImageReason::BadFrameCount;
  Man2DFrameStruct frame;
  std::memcpy(&frame, pData + view.dwFrameTable + static_cast<std::size_t>(f) * sizeof frame, sizeof frame);
  if (frame.nWidth < 0 || frame.nHeight < 0 || frame.nWidth > kMan2DFrameMaxSide || frame.nHeight > kMan2DFrameMaxSide ||
      frame.nOffsetX < -kMan2DFrameMaxOffset || frame.nOffsetX > kMan2DFrameMaxOffset ||
      frame.nOffsetY < -kMan2DFrameMaxOffset || frame.nOffsetY > kMan2DFrameMaxOffset)
    return Man2DImageReason::BadFrameSize;
  // A frame with no width or height passes with its stream offsets unchecked, so they must not be
  // used.
  if (frame.nWidth > 0 && frame.nHeight > 0) {
    // Each stream lies in its area, which runs to the end of the data.
    if (!SpanInside(frame.nPixelOffset, frame.nPixelSize, static_cast<std::int64_t>(dwSize) - view.dwPixelArea) ||
        !SpanInside(frame.nAlphaOffset, frame.nAlphaSize, static_cast<std::int64_t>(dwSize) - view.dwAlphaArea))
      return Man2DImageReason::StreamOutside;
    // DecodeMan2DStream skips the first byte, so a stream needs at least one.
    if (frame.nPixelSize < 1 || frame.nAlphaSize < 1) return Man2DImageReason::ShortStream;
  }
  *pFrame = frame;
  return Man2DImageReason::Ok;
}

// The first byte is not passed to the decoder: a 10-byte stream hands it 9 bytes. An empty stream
// returns 0 and leaves the destination untouched.
int DecodeMan2DStream(const BYTE* pStream, int nSize, BYTE* pDestination, int nWidth, int nHeight) {
  if (nSize < 1) return 0;
  return UnCompKeyFrame_8(pStream + 1, pDestination, nWidth, nHeight, nSize - 1);
}
