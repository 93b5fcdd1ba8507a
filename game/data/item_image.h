// Icon strips (ItemImageClass): the small animated icons of the item catalogue and the
// martial-art tables, read from merged image files. A file holds every frame of every icon of
// a strip, each frame an LZH block of W x H 16-bit pixels in the screen's format. Screens draw
// icons through display slots: a slot holds one icon's frames (read from the file on first
// use) and steps them every 200 ms; one W x H surface serves all slots of a strip. Also the
// texture table (TextureTableClass) that releases a set of Direct3D textures together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/win32/win_types.h"

class CQKSurface;
struct IDirect3DTexture9;

// How a strip finds its file: fixed data of the program, one per strip.
struct ItemImageDescStruct {
  std::int32_t nFromPack;  // 1: looked up in the image packs (then loose); 0: a loose file
  char szIdStr[40];        // the ID text the file must carry
  char szPath[260];
  std::int32_t nExtra[2];  // not used by the strip
};
static_assert(sizeof(ItemImageDescStruct) == 312, "strip description is 312 bytes");

// A description from its texts (cut to their fields).
constexpr ItemImageDescStruct MakeItemImageDesc(int nFromPack, const char* pszIdStr, const char* pszPath, int nExtra0 = 0,
                                                int nExtra1 = 0) {
  ItemImageDescStruct d{};
  d.nFromPack = nFromPack;
  for (std::size_t i = 0; i + 1 < sizeof d.szIdStr && pszIdStr[i]; ++i) d.szIdStr[i] = pszIdStr[i];
  for (std::size_t i = 0; i + 1 < sizeof d.szPath && pszPath[i]; ++i) d.szPath[i] = pszPath[i];
  d.nExtra[0] = nExtra0;
  d.nExtra[1] = nExtra1;
  return d;
}

// The merged image file: this header, N icon entries, the frame entries, the packed frames.
struct ItemImageHeaderStruct {
  char szIdStr[40];
  std::int32_t nIconCount;  // icon ids 1..N
  std::int32_t nWidth;      // W
  std::int32_t nHeight;     // H
};
static_assert(sizeof(ItemImageHeaderStruct) == 52, "merged image header is 52 bytes");

// Icon k's entry at 52 + 12 (k - 1).
struct ItemImageIconEntry {
  std::int32_t nFirstFrame;  // F: index of its first frame entry
  std::int32_t nFrameCount;  // n
  std::int32_t nDataSize;    // D: bytes of its packed frames, stored one after another
};
static_assert(sizeof(ItemImageIconEntry) == 12);

// Frame entry j at 52 + 12 N + 8 j.
struct ItemImageFrameEntry {
  std::uint32_t dwOffset;  // of the frame's LZH block, from the start of the file
  std::uint32_t dwSpare;
};
static_assert(sizeof(ItemImageFrameEntry) == 8);

// A display slot.
struct ItemImageSlotStruct {
  std::int32_t nIconId;     // 0 empty
  std::int32_t nFrameCount;
  std::int32_t nFrame;      // current frame, 0-based
  DWORD dwLastTime;         // ms of the last frame change, 0 never
};
static_assert(sizeof(ItemImageSlotStruct) == 16);

constexpr int kItemImageFrameMs = 200;
// The largest frame side a strip accepts (icons are a few dozen pixels).
constexpr int kItemImageMaxSide = 4096;

// The file is required: a wrong ID text ("%s file format error"), a missing loose file ("%s
// file open failed"), a short read ("%s file read failed"), entries or frames that do not fit
// the file or W x H ("%s file format error") and a failed allocation ("... memory failed") end
// the program through the fatal exit report, each with the path. Icon ids outside 1..N and
// slots outside 1..S draw nothing and give null. Main thread only.
class ItemImageClass {
 public:
  // Copies the description and reads and checks the header; no slots yet.
  explicit ItemImageClass(const ItemImageDescStruct* pDesc);
  ~ItemImageClass();
  ItemImageClass(const ItemImageClass&) = delete;
  ItemImageClass& operator=(const ItemImageClass&) = delete;

  // Frees any slots, then makes the shared surface (screen colour key) and nSlots empty slots.
  void InitItemImageSlot(int nSlots);
  // Releases the surface and every slot; S becomes 0.
  void FreeItemImage();
  // Draws the icon's current frame at (x, y) on the target, stepping it every 200 ms; the
  // picture is cut at the screen's edges.
  void DrawItemImage(int x, int y, int nSlot, int nIconId, CQKSurface* pTarget);
  // The slot's current frame as W x H pixels of 4 bytes (B, G, R, 255), bottom row first, in a
  // new tracked buffer the caller frees (FreeMemory); null for a bad icon or slot.
  BYTE* GetItemImageBits(int nIconId, int nSlot);
  void GetItemImageSize(int* pnWidth, int* pnHeight) const;
  // After a lost device: takes the surface back; the next draw unpacks its frame again.
  void RestoreItemImage();

  int GetIconCount() const { return m_Header.nIconCount; }
  int GetSlotCount() const { return m_nSlotCount; }
  const ItemImageDescStruct& GetDescription() const { return m_Desc; }
  // Frames unpacked since creation (the work the shared surface costs; for diagnostics).
  int GetUnpackCount() const { return m_nUnpackCount; }

 private:
  void ReadHeader();
  // Reads icon k's frames into slot s (1-based); false when a pack has no such member.
  bool LoadItemImage(int nIconId, int nSlot);
  void FreeSlotData(int nSlot);
  // Unpacks the slot's current frame into the decode buffer.
  void UnpackFrame(int nSlot);
  bool IsSlotUsable(int nIconId, int nSlot) const;
  [[noreturn]] void Fail(std::FILE* pFile, int nCode, int nLine);

  ItemImageDescStruct m_Desc{};
  ItemImageHeaderStruct m_Header{};
  int m_nLastSlot = 0;
  CQKSurface* m_pSurface = nullptr;
  // One block: the decode buffer, then per slot its state, its frame table, its packed data
  // and the data's size.
  BYTE* m_pBlock = nullptr;
  WORD* m_pDecode = nullptr;
  ItemImageSlotStruct* m_pSlots = nullptr;
  ItemImageFrameEntry** m_ppFrames = nullptr;
  BYTE** m_ppData = nullptr;
  DWORD* m_pDataSizes = nullptr;
  int m_nSlotCount = 0;
  int m_nUnpackCount = 0;
};

constexpr int kTextureTableSize = 625;

// A table of Direct3D textures released together: the destructor releases every texture it
// holds and clears its entry. Owners fill m_pTextures themselves.
class TextureTableClass {
 public:
  TextureTableClass() = default;
  ~TextureTableClass();
  TextureTableClass(const TextureTableClass&) = delete;
  TextureTableClass& operator=(const TextureTableClass&) = delete;

  IDirect3DTexture9* m_pTextures[kTextureTableSize] = {};
};
