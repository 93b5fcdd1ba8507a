// PSDClass: reads Photoshop PSD files of 8-bit RGB pictures with layers and turns every layer
// into a canvas-sized 24-bit picture (B, G, R) with its transparency plane; also hands out the
// channels as canvas-sized byte planes for the planar blitters. Nothing in the game creates
// one; the reader is part of the library as shipped. Failures show a message box and return 0
// or null; a file whose planes and pictures would take more than kMaxPsdLoadBytes together
// is refused as one that cannot be allocated. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32/win_types.h"

// What one load may allocate for its planes and pictures (every layer's picture is canvas-sized,
// so a file of many layers multiplies the canvas).
constexpr size_t kMaxPsdLoadBytes = size_t{256} << 20;

class PSDClass {
 public:
  PSDClass();
  virtual ~PSDClass();
  PSDClass(const PSDClass&) = delete;
  PSDClass& operator=(const PSDClass&) = delete;

  // Reads the file and builds its images; 1, or 0 after a message box. A second load starts
  // afresh.
  int Load(const char* fileName);
  // The same on the file's bytes in memory.
  int LoadFromMemory(const BYTE* data, size_t size);

  // Image index 1..GetImageCount(): the 24-bit picture or the transparency plane (null when
  // the layer has none). With handOver the caller owns (FreeMemory) the buffer from then on.
  BYTE* GetImage(int index, int handOver);
  BYTE* GetAlpha(int index, int handOver);
  // The layer's bounds; the whole canvas for the merged picture of a file without layers.
  int GetImageRect(RECT* rect, int index);
  // New canvas-sized planes (FreeMemory): transparency, red, green, blue.
  BYTE* GetAlphaCanvas(int index);
  BYTE* GetRedCanvas(int index);
  BYTE* GetGreenCanvas(int index);
  BYTE* GetBlueCanvas(int index);
  // A new zeroed canvasWidth x canvasHeight plane with plane's rows at (left, top); a null
  // plane fills the rectangle with 255. The rectangle is cut to the canvas.
  static BYTE* PlacePlaneOnCanvas(const BYTE* plane, int canvasWidth, int canvasHeight, int left, int top,
                                  int right, int bottom);
  // Three new width x height planes from the picture's B, G, R bytes; 1 or 0.
  int SplitImage(int index, BYTE** red, BYTE** green, BYTE** blue);

  int GetHeight() const { return m_nHeight; }
  int GetWidth() const { return m_nWidth; }
  int GetImageCount() const { return m_nImageCount; }
  int GetTransparentLayerCount() const { return m_nTransparentLayers; }
  int HasMergedExtraPlane() const { return m_nMergedAlpha; }
  void SetBackgroundColor(int r, int g, int b);
  void GetBackgroundColor(int* r, int* g, int* b) const;
  void SetAlphaThreshold(int value);

 private:
  struct ChannelInfo {
    short nId;  // -1: transparency
    DWORD dwLength;
  };
  struct LayerRecord {
    int nTop, nLeft, nBottom, nRight;
    std::vector<ChannelInfo> Channels;
    DWORD dwExtraLength;
    BYTE* pPlanes;  // channel count x width x height bytes, channel after channel
    int nOpacity;
    int Width() const { return nRight - nLeft; }
    int Height() const { return nBottom - nTop; }
  };
  struct ChannelPlane {
    WORD wCompression;
    BYTE* pPlane;
  };
  struct ImageRecord {
    BYTE* pPicture;
    BYTE* pAlpha;
  };
  class Reader;

  void FreePlanes();
  void FreeImages();
  void Clear();
  bool ReadFile(const BYTE* data, size_t size);
  bool ReadLayerRecords(Reader& in);
  bool ReadLayerChannels(Reader& in);
  bool ReadMergedImage(Reader& in);
  static bool DecodePackBitsRows(BYTE* plane, int width, Reader& in, const BYTE* counts, int rows);
  bool BuildImages();
  bool AllocImages();
  void ComposeLayerImages();
  void ComposeMergedImage();
  void ApplyLayerOpacity();
  bool CheckIndex(int index) const;
  // Counts bytes that a load is about to allocate against its budget; false past it.
  bool ReserveLoadBytes(size_t bytes);
  // The plane of the layer's colour channel n (0, 1, 2: after the transparency channel), or
  // null.
  const BYTE* ColourPlane(const LayerRecord& layer, int n) const;
  const BYTE* AlphaPlane(const LayerRecord& layer) const;
  BYTE* ColourCanvas(int index, int n);

  int m_nHeight = 0;
  int m_nWidth = 0;
  int m_nChannels = 0;
  int m_nTotalChannels = 0;
  int m_nLayerCount = 0;
  int m_nTransparentLayers = 0;
  int m_nAlphaThreshold = 1;
  int m_nImageCount = 0;
  int m_nLoaded = 0;
  int m_nMergedAlpha = 0;
  size_t m_nLoadBytes = 0;  // allocated by the load under way (planes and pictures)
  BYTE m_Background[3] = {0, 255, 0};  // R, G, B: the transparent pure green
  std::vector<LayerRecord> m_Layers;
  std::vector<ChannelPlane> m_ChannelPlanes;
  BYTE* m_pMerged[5] = {};
  std::vector<ImageRecord> m_Images;
};
