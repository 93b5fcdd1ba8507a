// PSD reading (big-endian): header, sections, layer records, channel data (raw or PackBits),
// the merged picture, and the composition of the layer pictures.
#include "base/gfx/psd_reader.h"

#include <cstdio>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "platform/win32/win_dialog.h"

namespace {

// Parses a PSD held in memory into decoded channel planes, then builds 24-bit B,G,R canvas-size
// pictures from them, one for each layer that has an area, or a single one from the merged planes
// when there are no layers. Load brings in the file's bytes and LoadFromMemory runs the two
// stages, ReadFile and BuildImages; a failure in either clears the object. Planes and pictures are
// charged to one byte budget per load, so a small file cannot claim unlimited memory. The getters
// take 1-based indexes and work on what the last load left, some lending a buffer and others
// passing it to the caller.
constexpr const char* kPsdSource = "_qkpsd";
// "載入PSD檔案發生錯誤" (an error occurred loading the PSD file)
const char kLoadError[] = "\xb8\xfc\xa4\x4aPSD\xc0\xc9\xae\xd7\xb5\x6f\xa5\xcd\xbf\xf9\xbb\x7e";
// "第%d層Layer的範圍錯誤" (the bounds of layer %d are wrong)
const char kLayerRangeError[] = "\xb2\xc4%d\xbc\x68Layer\xaa\xba\xbd\x64\xb3\xf2\xbf\xf9\xbb\x7e";
// "記憶體配置失敗" (memory allocation failed)
const char kMemoryError[] = "\xb0\x4f\xbe\xd0\xc5\xe9\xb0\x74\xb8\x6d\xa5\xa2\xb1\xd1";

// Zero bytes are asked for as one, so a null result means failure and not an empty request, such
// as a layer without channels. The failure message is shown here, and callers just return.
BYTE* Allocate(size_t bytes, int line) {
  BYTE* block = static_cast<BYTE*>(AllocateMemory(bytes ? bytes : 1, 1, kPsdSource, line));
  if (!block) MessageBoxA(nullptr, kMemoryError, nullptr, MB_OK);
  return block;
}

// Planes start at zero because a run-length row may decode to fewer pixels than the width; the
// rest of such a row then reads as 0.
BYTE* Zeroed(size_t bytes, int line) {
  BYTE* block = Allocate(bytes, line);
  if (block) std::memset(block, 0, bytes ? bytes : 1);
  return block;
}

}  // namespace

// Big-endian reads that never pass the end of the file's bytes.
class PSDClass::Reader {
 public:
  // The bytes are borrowed and must outlive the reader. m_nPos never exceeds m_nSize, which keeps
  // the unsigned subtraction in the checks from wrapping. A failed read leaves both the position
  // and the output value as they were.
  Reader(const BYTE* data, size_t size) : m_pData(data), m_nSize(size) {}
  bool Skip(size_t n) {
    if (n > m_nSize - m_nPos) return false;
    m_nPos += n;
    return true;
  }
  bool U8(DWORD& v) {
    if (m_nSize - m_nPos < 1) return false;
    v = m_pData[m_nPos++];
    return true;
  }
  bool U16(DWORD& v) {
    if (m_nSize - m_nPos < 2) return false;
    v = static_cast<DWORD>(m_pData[m_nPos] << 8 | m_pData[m_nPos + 1]);
    m_nPos += 2;
    return true;
  }
  bool U32(DWORD& v) {
    if (m_nSize - m_nPos < 4) return false;
    v = static_cast<DWORD>(m_pData[m_nPos]) << 24 | static_cast<DWORD>(m_pData[m_nPos + 1]) << 16 |
        static_cast<DWORD>(m_pData[m_nPos + 2]) << 8 | m_pData[m_nPos + 3];
    m_nPos += 4;
    return true;
  }
  // Gives a raw pointer with no check of its own: callers compare the size they need with Left
  // first, then Skip what they used.
  const BYTE* Here() const { return m_pData + m_nPos; }
  size_t Left() const { return m_nSize - m_nPos; }
  size_t Pos() const { return m_nPos; }
  size_t Size() const { return m_nSize; }
  bool Seek(size_t pos) {
    if (pos > m_nSize) return false;
    m_nPos = pos;
    return true;
  }

 private:
  const BYTE* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

PSDClass::PSDClass() = default;

// The planes go first, because FreeImages empties m_Layers and the pointers to the layer planes
// would be lost with it.
PSDClass::~PSDClass() {
  FreePlanes();
  FreeImages();
}

void PSDClass::FreePlanes() {
  for (LayerRecord& layer : m_Layers) {
    FreeMemory(layer.pPlanes);
    layer.pPlanes = nullptr;
  }
  // These entries point into the layer blocks just freed and own nothing, so they are dropped, not
  // freed.
  m_ChannelPlanes.clear();
  // Slot 4 is left out: it holds the transparency that GetAlpha hands out for a file without
  // layers, so it is released with the pictures.
  for (int i = 0; i < 4; ++i) {
    FreeMemory(m_pMerged[i]);
    m_pMerged[i] = nullptr;
  }
}

void PSDClass::FreeImages() {
  for (ImageRecord& image : m_Images) {
    FreeMemory(image.pPicture);
    FreeMemory(image.pAlpha);
  }
  m_Images.clear();
  m_Layers.clear();
  FreeMemory(m_pMerged[4]);
  m_pMerged[4] = nullptr;
}

// Background colour and alpha threshold are not reset, so values set before a load apply to it and
// stay for later ones.
void PSDClass::Clear() {
  FreePlanes();
  FreeImages();
  m_nHeight = m_nWidth = m_nChannels = m_nTotalChannels = m_nLayerCount = 0;
  m_nTransparentLayers = m_nImageCount = m_nLoaded = m_nMergedAlpha = 0;
  m_nLoadBytes = 0;
}

// Adds to a running total that only Clear resets. Comparing with the remaining allowance, not with
// a sum, avoids overflow for a huge request, and a refused request leaves the total unchanged.
bool PSDClass::ReserveLoadBytes(size_t bytes) {
  if (bytes > kMaxPsdLoadBytes - m_nLoadBytes) return false;
  m_nLoadBytes += bytes;
  return true;
}

int PSDClass::Load(const char* fileName) {
  DWORD size = 0;
  BYTE* data = LoadWholeFileWithSize(fileName, &size);
  if (!data) {
    Clear();
    MessageBoxA(nullptr, kLoadError, nullptr, MB_OK);
    return 0;
  }
  int ok = LoadFromMemory(data, size);
  // The file's bytes can go at once, since the planes and pictures are copies and keep no pointer
  // into them.
  FreeMemory(data);
  return ok;
}

int PSDClass::LoadFromMemory(const BYTE* data, size_t size) {
  Clear();
  if (!data || !ReadFile(data, size)) {
    Clear();
    MessageBoxA(nullptr, kLoadError, nullptr, MB_OK);
    return 0;
  }
  // No general message here: the steps that fail inside BuildImages have already shown their own.
  if (!BuildImages()) {
    Clear();
    return 0;
  }
  m_nLoaded = 1;
  return 1;
}

bool PSDClass::ReadFile(const BYTE* data, size_t size) {
  Reader in(data, size);
  // 26 bytes is the full header, so the signature comparison and the header fields stay inside the
  // data.
  if (size < 26 || std::memcmp(data, "8BPS", 4) != 0) return false;
  DWORD channels, height, width, depth, mode;
  // Passes the signature (4 bytes), the version (2) and the reserved bytes (6) to reach the
  // channel count.
  in.Seek(12);
  if (!in.U16(channels) || !in.U32(height) || !in.U32(width) || !in.U16(depth) || !in.U16(mode)) return false;
  if (mode == 2 || mode == 8) return false;  // indexed and duotone
  // A canvas larger than the file could hold (its merged picture compresses at most 64 to 1,
  // counted generously) is refused before anything is allocated for it.
  if (height > 30000 || width > 30000 || static_cast<unsigned long long>(width) * height > 128ULL * size)
    return false;
  m_nChannels = static_cast<int>(channels);
  m_nHeight = static_cast<int>(height);
  m_nWidth = static_cast<int>(width);
  DWORD length;
  // The colour-mode data is empty for the modes read: its length is read and not skipped.
  if (!in.U32(length)) return false;
  if (!in.U32(length) || !in.Skip(length)) return false;  // image resources
  DWORD sectionLength;
  if (!in.U32(sectionLength)) return false;
  // Counted from just behind the length field. It is the point where the merged picture starts,
  // whatever the layer part in between used up.
  size_t sectionEnd = in.Pos() + sectionLength;
  if (sectionLength > 0) {
    if (sectionEnd > size) return false;
    DWORD layerInfoLength;
    if (!in.U32(layerInfoLength)) return false;
    // Records and channel data are two passes because the file stores all records first and then
    // the pixels of all layers in the same order. With a zero length the layer count stays 0 and
    // the merged picture is used instead.
    if (layerInfoLength > 0 && (!ReadLayerRecords(in) || !ReadLayerChannels(in))) return false;
    DWORD maskLength;
    if (!in.U32(maskLength) || !in.Skip(maskLength)) return false;
    // Whatever else the section holds is passed over by its length.
    if (in.Pos() < sectionEnd) in.Seek(sectionEnd);
  }
  return ReadMergedImage(in);
}

bool PSDClass::ReadLayerRecords(Reader& in) {
  DWORD raw;
  if (!in.U16(raw)) return false;
  // The count is signed: 0xFFFD is -3, meaning three layers and the merged-alpha flag, which moves
  // the slots used in ReadMergedImage.
  int count = static_cast<short>(raw);
  if (count < 0) {
    count = -count;
    m_nMergedAlpha = 1;
  }
  m_nLayerCount = count;
  m_Layers.assign(static_cast<size_t>(count), LayerRecord{});
  for (LayerRecord& layer : m_Layers) {
    DWORD top, left, bottom, right, channels;
    if (!in.U32(top) || !in.U32(left) || !in.U32(bottom) || !in.U32(right) || !in.U16(channels)) return false;
    layer.nTop = static_cast<int>(top);
    layer.nLeft = static_cast<int>(left);
    layer.nBottom = static_cast<int>(bottom);
    layer.nRight = static_cast<int>(right);
    // Bounds beyond any canvas (a side of at most 30000 pixels) are a broken file.
    for (int v : {layer.nTop, layer.nLeft, layer.nBottom, layer.nRight})
      if (v < -30000 || v > 60000) return false;
    // A channel entry takes 6 bytes (id 2, length 4), so the bytes left limit the count before the
    // vector grows: with 120 bytes left, 20 channels pass and 21 are refused.
    if (channels > in.Left() / 6) return false;
    layer.Channels.resize(channels);
    for (ChannelInfo& channel : layer.Channels) {
      DWORD id, length;
      if (!in.U16(id) || !in.U32(length)) return false;
      // Sign matters here: 0xFFFF must become -1, the id by which AlphaPlane finds the
      // transparency and ColourPlane skips it.
      channel.nId = static_cast<short>(id);
      channel.dwLength = length;
    }
    m_nTotalChannels += static_cast<int>(channels);
    // Blend signature and key (8 bytes), opacity, clipping, flags, filler.
    DWORD opacity;
    if (!in.Skip(8) || !in.U8(opacity) || !in.Skip(3)) return false;
    layer.nOpacity = static_cast<int>(opacity);
    if (!in.U32(layer.dwExtraLength) || !in.Skip(layer.dwExtraLength)) return false;
  }
  return true;
}

// Each row has a big-endian byte count in the table and is decoded within that count and the
// width. Example: the five bytes FE 41 01 10 20 give 41 three times (c = -2), then the literals 10
// and 20 (c = 1), five pixels in all. A run that would pass the row's bytes or its width ends the
// load.
bool PSDClass::DecodePackBitsRows(BYTE* plane, int width, Reader& in, const BYTE* counts, int rows) {
  for (int row = 0; row < rows; ++row) {
    size_t rowBytes = static_cast<size_t>(counts[row * 2] << 8 | counts[row * 2 + 1]);
    if (rowBytes > in.Left()) return false;
    const BYTE* p = in.Here();
    BYTE* out = plane + static_cast<size_t>(row) * width;
    size_t pos = 0;
    int x = 0;
    while (pos < rowBytes) {
      int c = static_cast<signed char>(p[pos]);
      if (c < 0) {
        // One byte repeated 1 - c times; -128 is not treated specially.
        if (pos + 2 > rowBytes) return false;
        int n = 1 - c;
        if (n > width - x) return false;
        std::memset(out + x, p[pos + 1], static_cast<size_t>(n));
        x += n;
        pos += 2;
      } else {
        int n = c + 1;
        if (pos + 1 + n > rowBytes || n > width - x) return false;
        std::memcpy(out + x, p + pos + 1, static_cast<size_t>(n));
        x += n;
        pos += 1 + n;
      }
    }
    // The reader moves only after the whole row, so p stays the row's start and pos counts from
    // it.
    in.Skip(rowBytes);
  }
  return true;
}

bool PSDClass::ReadLayerChannels(Reader& in) {
  for (LayerRecord& layer : m_Layers) {
    int width = layer.Width(), height = layer.Height();
    if (width < 0 || height < 0) return false;
    // A layer without area gives 0 here and is still walked, as its channels have compression
    // words in the file that must be consumed.
    size_t planeBytes = static_cast<size_t>(width) * height;
    size_t channels = layer.Channels.size();
    // Every channel's data must be in the file: refuse a layer whose planes could not be.
    if (channels && planeBytes > 128 * (in.Left() + 1)) return false;
    // A run-length row may be empty, so many channels of a large layer fit in a small file.
    if (!ReserveLoadBytes(channels * planeBytes)) return false;
    // One block holds all planes of the layer, plane c starting at c * planeBytes: for 10 x 4
    // pixels and four channels, 160 bytes with plane 2 at 80. ColourPlane and AlphaPlane rely on
    // this layout. The layer owns the block, so a later failure is cleaned up by Clear.
    layer.pPlanes = Zeroed(channels * planeBytes, __LINE__);
    if (!layer.pPlanes) return false;
    for (size_t c = 0; c < channels; ++c) {
      BYTE* plane = layer.pPlanes + c * planeBytes;
      DWORD compression;
      if (!in.U16(compression)) return false;
      m_ChannelPlanes.push_back(ChannelPlane{static_cast<WORD>(compression), plane});
      if (compression == 0) {
        if (planeBytes > in.Left()) return false;
        std::memcpy(plane, in.Here(), planeBytes);
        in.Skip(planeBytes);
      } else {
        size_t tableBytes = static_cast<size_t>(height) * 2;
        if (tableBytes > in.Left()) return false;
        const BYTE* counts = in.Here();
        in.Skip(tableBytes);
        if (!DecodePackBitsRows(plane, width, in, counts, height)) return false;
      }
    }
  }
  // Channel data is padded to an even position. With the pad byte left in place, the mask length
  // that ReadFile reads next would be off by one byte.
  if (in.Pos() & 1) in.Skip(1);
  return true;
}

bool PSDClass::ReadMergedImage(Reader& in) {
  if (m_nChannels < 1) return true;
  DWORD compression;
  if (!in.U16(compression)) return false;
  const size_t planeBytes = static_cast<size_t>(m_nWidth) * m_nHeight;
  const BYTE* counts = nullptr;
  // Unlike a layer, the merged picture has one compression word for all channels, and their row
  // tables stand together before the pixels. With height 100 and three channels the tables take
  // 600 bytes, and those of channel 2 begin at 400.
  if (compression != 0) {
    size_t tableBytes = static_cast<size_t>(m_nHeight) * 2 * m_nChannels;
    if (tableBytes > in.Left()) return false;
    counts = in.Here();
    in.Skip(tableBytes);
  }
  // Without layers the flag is never set, so channels fill slots 1, 2, 3 as red, green, blue and a
  // fourth goes to slot 4, just where ComposeMergedImage and the getters look. With the flag set,
  // filling begins at slot 0.
  int first = m_nMergedAlpha ? 0 : 1;
  // Only five slots exist; channels beyond them are left unread, which does no harm as nothing is
  // read after the merged picture.
  for (int c = 0; c < m_nChannels && first + c < 5; ++c) {
    BYTE*& plane = m_pMerged[first + c];
    if (!ReserveLoadBytes(planeBytes)) return false;
    plane = Zeroed(planeBytes, __LINE__);
    if (!plane) return false;
    if (compression == 0) {
      if (planeBytes > in.Left()) return false;
      std::memcpy(plane, in.Here(), planeBytes);
      in.Skip(planeBytes);
    } else if (!DecodePackBitsRows(plane, m_nWidth, in, counts + static_cast<size_t>(c) * m_nHeight * 2, m_nHeight)) {
      return false;
    }
  }
  return true;
}

// Checks bounds, then the budget, then allocates, so a file that is refused costs no picture
// memory. The bounds check is what lets ComposeLayerImages write to the canvas without clipping.
bool PSDClass::AllocImages() {
  m_nImageCount = m_nLayerCount > 0 ? m_nLayerCount : 1;
  m_Images.assign(static_cast<size_t>(m_nImageCount), ImageRecord{nullptr, nullptr});
  for (int i = 0; i < m_nLayerCount; ++i) {
    const LayerRecord& layer = m_Layers[i];
    if (layer.nRight > m_nWidth || layer.nBottom > m_nHeight || layer.nLeft < 0 || layer.nTop < 0) {
      char text[64];
      std::snprintf(text, sizeof text, kLayerRangeError, i + 1);
      MessageBoxA(nullptr, text, nullptr, MB_OK);
      return false;
    }
  }
  const size_t pictureBytes = static_cast<size_t>(m_nWidth) * m_nHeight * 3;
  for (int i = 0; i < m_nImageCount; ++i) {
    // The layer count is tested first because a file without layers still has one image record but
    // no entry in m_Layers. Layers without area get no picture, and GetImage returns null for
    // them.
    if (m_nLayerCount > 0 && (m_Layers[i].Width() <= 0 || m_Layers[i].Height() <= 0)) continue;
    // Each layer's picture and transparency plane are counted before any picture is made.
    if (!ReserveLoadBytes(pictureBytes) ||
        (m_nLayerCount > 0 && !ReserveLoadBytes(static_cast<size_t>(m_Layers[i].Width()) * m_Layers[i].Height()))) {
      MessageBoxA(nullptr, kMemoryError, nullptr, MB_OK);
      return false;
    }
  }
  for (int i = 0; i < m_nImageCount; ++i) {
    if (m_nLayerCount > 0 && (m_Layers[i].Width() <= 0 || m_Layers[i].Height() <= 0)) continue;
    m_Images[i].pPicture = Allocate(pictureBytes, __LINE__);
    if (!m_Images[i].pPicture) return false;
  }
  return true;
}

// Counts the channels other than -1 in file order, so n = 0, 1, 2 is red, green, blue even when
// the transparency plane is stored first. Null when the layer has too few channels.
const BYTE* PSDClass::ColourPlane(const LayerRecord& layer, int n) const {
  size_t planeBytes = static_cast<size_t>(layer.Width()) * layer.Height();
  int seen = 0;
  for (size_t c = 0; c < layer.Channels.size(); ++c) {
    if (layer.Channels[c].nId == -1) continue;
    if (seen++ == n) return layer.pPlanes + c * planeBytes;
  }
  return nullptr;
}

const BYTE* PSDClass::AlphaPlane(const LayerRecord& layer) const {
  size_t planeBytes = static_cast<size_t>(layer.Width()) * layer.Height();
  for (size_t c = 0; c < layer.Channels.size(); ++c)
    if (layer.Channels[c].nId == -1) return layer.pPlanes + c * planeBytes;
  return nullptr;
}

// Fills each canvas with the background and then writes the layer's pixels over it. Transparency
// is a hard cut and is not blended: at threshold 128, alpha 127 keeps the background and 128
// writes the full colour.
void PSDClass::ComposeLayerImages() {
  const size_t canvas = static_cast<size_t>(m_nWidth) * m_nHeight;
  for (int i = 0; i < m_nLayerCount; ++i) {
    BYTE* picture = m_Images[i].pPicture;
    if (!picture) continue;
    for (size_t p = 0; p < canvas; ++p) {
      // m_Background is stored R, G, B while pictures are B, G, R, hence the reversed indexes.
      picture[p * 3] = m_Background[2];
      picture[p * 3 + 1] = m_Background[1];
      picture[p * 3 + 2] = m_Background[0];
    }
    const LayerRecord& layer = m_Layers[i];
    const BYTE* colour[3] = {ColourPlane(layer, 0), ColourPlane(layer, 1), ColourPlane(layer, 2)};
    const BYTE* alpha = AlphaPlane(layer);
    const int w = layer.Width(), h = layer.Height();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t at = static_cast<size_t>(y) * w + x;
        if (alpha && alpha[at] < m_nAlphaThreshold) continue;
        // Shifts layer coordinates to the canvas: on a canvas 100 wide, a layer at left 10, top 5
        // puts its pixel (2, 1) at (6 * 100 + 12) * 3 = 1836.
        BYTE* out = picture + (static_cast<size_t>(layer.nTop + y) * m_nWidth + layer.nLeft + x) * 3;
        // A layer with fewer than three colour channels reads the missing ones as 0.
        out[0] = colour[2] ? colour[2][at] : 0;
        out[1] = colour[1] ? colour[1][at] : 0;
        out[2] = colour[0] ? colour[0][at] : 0;
      }
    // The copy has the layer's size, not the canvas size. Being separate from the plane, it can be
    // scaled by ApplyLayerOpacity or given to the caller without touching the decoded data.
    if (alpha) {
      size_t bytes = static_cast<size_t>(w) * h;
      m_Images[i].pAlpha = Allocate(bytes, __LINE__);
      if (m_Images[i].pAlpha) std::memcpy(m_Images[i].pAlpha, alpha, bytes);
      ++m_nTransparentLayers;
    }
  }
}

void PSDClass::ComposeMergedImage() {
  BYTE* picture = m_Images[0].pPicture;
  if (!picture) return;
  const size_t canvas = static_cast<size_t>(m_nWidth) * m_nHeight;
  for (size_t p = 0; p < canvas; ++p) {
    picture[p * 3] = m_pMerged[3] ? m_pMerged[3][p] : 0;
    picture[p * 3 + 1] = m_pMerged[2] ? m_pMerged[2][p] : 0;
    picture[p * 3 + 2] = m_pMerged[1] ? m_pMerged[1][p] : 0;
  }
}

// Scales the alpha copies by a whole percentage, both divisions rounding down: opacity 128 becomes
// 50 percent and alpha 200 becomes 100. A layer without a transparency plane is left alone, so its
// opacity has no effect on the result.
void PSDClass::ApplyLayerOpacity() {
  for (int i = 0; i < m_nLayerCount; ++i) {
    BYTE* alpha = m_Images[i].pAlpha;
    int opacity = m_Layers[i].nOpacity;
    if (!alpha || opacity == 255) continue;
    int percent = opacity * 100 / 255;
    size_t bytes = static_cast<size_t>(m_Layers[i].Width()) * m_Layers[i].Height();
    for (size_t p = 0; p < bytes; ++p) alpha[p] = static_cast<BYTE>(alpha[p] * percent / 100);
  }
}

bool PSDClass::BuildImages() {
  if (!AllocImages()) return false;
  if (m_nLayerCount > 0)
    ComposeLayerImages();
  else
    ComposeMergedImage();
  // Comes after composing, so the threshold there is compared with the alpha as stored in the
  // file, not with the alpha reduced by opacity.
  ApplyLayerOpacity();
  return true;
}

// Indexes start at 1, and the getters subtract 1 for the vectors. Before a successful load the
// count is 0, so any index is refused with a message.
bool PSDClass::CheckIndex(int index) const {
  if (index >= 1 && index <= m_nImageCount) return true;
  MessageBoxA(nullptr, "Error PSD Image Index", nullptr, MB_OK);
  return false;
}

// With handOver non-zero the caller owns the buffer and must free it; the slot is emptied, so a
// second call returns null and SplitImage fails for this index. Otherwise the object keeps it, and
// the pointer is valid only until the next load or destruction.
BYTE* PSDClass::GetImage(int index, int handOver) {
  if (!CheckIndex(index)) return nullptr;
  BYTE* picture = m_Images[index - 1].pPicture;
  if (handOver) m_Images[index - 1].pPicture = nullptr;
  return picture;
}

// Ownership works as in GetImage. The size differs: canvas size for a file without layers, the
// layer's own rectangle otherwise, so pair it with GetImageRect.
BYTE* PSDClass::GetAlpha(int index, int handOver) {
  if (!CheckIndex(index)) return nullptr;
  BYTE** slot = m_nLayerCount == 0 ? &m_pMerged[4] : &m_Images[index - 1].pAlpha;
  BYTE* alpha = *slot;
  if (handOver) *slot = nullptr;
  return alpha;
}

int PSDClass::GetImageRect(RECT* rect, int index) {
  if (!CheckIndex(index)) return 0;
  if (m_nLayerCount == 0) {
    *rect = RECT{0, 0, m_nWidth, m_nHeight};
  } else {
    const LayerRecord& layer = m_Layers[index - 1];
    *rect = RECT{layer.nLeft, layer.nTop, layer.nRight, layer.nBottom};
  }
  return 1;
}

// Returns a new canvas owned by the caller, 0 outside the rectangle. A null plane means solid, and
// the rectangle is filled with 255. Parts outside the canvas are clipped: with left = -3, canvas
// column 0 takes plane column 3.
BYTE* PSDClass::PlacePlaneOnCanvas(const BYTE* plane, int canvasWidth, int canvasHeight, int left, int top, int right,
                                   int bottom) {
  if (canvasWidth <= 0 || canvasHeight <= 0) return nullptr;
  BYTE* canvas = Zeroed(static_cast<size_t>(canvasWidth) * canvasHeight, __LINE__);
  if (!canvas) return nullptr;
  const int planeWidth = right - left;
  for (int y = top < 0 ? 0 : top; y < bottom && y < canvasHeight; ++y)
    for (int x = left < 0 ? 0 : left; x < right && x < canvasWidth; ++x)
      canvas[static_cast<size_t>(y) * canvasWidth + x] =
          plane ? plane[static_cast<size_t>(y - top) * planeWidth + (x - left)] : 255;
  return canvas;
}

BYTE* PSDClass::GetAlphaCanvas(int index) {
  if (!CheckIndex(index)) return nullptr;
  if (m_nLayerCount == 0) {
    // Without layers the plane is already canvas-size, so it is handed over and not copied: a
    // second call returns null. With layers, each call builds a new canvas.
    BYTE* plane = m_pMerged[4];
    m_pMerged[4] = nullptr;
    return plane;
  }
  const LayerRecord& layer = m_Layers[index - 1];
  return PlacePlaneOnCanvas(m_Images[index - 1].pAlpha, m_nWidth, m_nHeight, layer.nLeft, layer.nTop, layer.nRight,
                            layer.nBottom);
}

// Reads the decoded planes, not the composed picture, so background and threshold play no part.
// The result is a new buffer owned by the caller.
BYTE* PSDClass::ColourCanvas(int index, int n) {
  if (!CheckIndex(index)) return nullptr;
  if (m_nLayerCount == 0) {
    const BYTE* merged = m_pMerged[1 + n];
    if (!merged) return nullptr;
    size_t bytes = static_cast<size_t>(m_nWidth) * m_nHeight;
    BYTE* copy = Allocate(bytes, __LINE__);
    if (copy) std::memcpy(copy, merged, bytes);
    return copy;
  }
  const LayerRecord& layer = m_Layers[index - 1];
  const BYTE* plane = ColourPlane(layer, n);
  // Must be caught here, because PlacePlaneOnCanvas would take null as a solid plane and show a
  // missing channel as 255.
  if (!plane) return nullptr;
  return PlacePlaneOnCanvas(plane, m_nWidth, m_nHeight, layer.nLeft, layer.nTop, layer.nRight, layer.nBottom);
}

BYTE* PSDClass::GetRedCanvas(int index) { return ColourCanvas(index, 0); }
BYTE* PSDClass::GetGreenCanvas(int index) { return ColourCanvas(index, 1); }
BYTE* PSDClass::GetBlueCanvas(int index) { return ColourCanvas(index, 2); }

// Separates the composed picture, background included, into three canvas-size planes that the
// caller must free. On failure the output pointers are not written.
int PSDClass::SplitImage(int index, BYTE** red, BYTE** green, BYTE** blue) {
  if (!CheckIndex(index)) return 0;
  const BYTE* picture = m_Images[index - 1].pPicture;
  if (!picture) return 0;
  size_t bytes = static_cast<size_t>(m_nWidth) * m_nHeight;
  BYTE* r = Allocate(bytes, __LINE__);
  BYTE* g = Allocate(bytes, __LINE__);
  BYTE* b = Allocate(bytes, __LINE__);
  if (!r || !g || !b) {
    FreeMemory(r);
    FreeMemory(g);
    FreeMemory(b);
    return 0;
  }
  for (size_t p = 0; p < bytes; ++p) {
    b[p] = picture[p * 3];
    g[p] = picture[p * 3 + 1];
    r[p] = picture[p * 3 + 2];
  }
  *red = r;
  *green = g;
  *blue = b;
  return 1;
}

// Out-of-range values are clamped, so 300 becomes 255. Pictures are composed during loading, so a
// change shows only in the next load.
void PSDClass::SetBackgroundColor(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  m_Background[0] = clamp(r);
  m_Background[1] = clamp(g);
  m_Background[2] = clamp(b);
}

void PSDClass::GetBackgroundColor(int* r, int* g, int* b) const {
  *r = m_Background[0];
  *g = m_Background[1];
  *b = m_Background[2];
}

// Pixels with alpha below this value keep the background: 0 lets all of them through, 255 only the
// fully opaque ones. Like the background, it acts at load time.
void PSDClass::SetAlphaThreshold(int value) { m_nAlphaThreshold = value < 0 ? 0 : (value > 255 ? 255 : value); }
