// BFL resource index lists: a small binary index ("BFL@", a 40-byte ID, a signed count, 8-byte
// entries holding name offsets into the same file) that numbers the engine resources from 1.
// CKsObjectList holds the four lists of the resource manager (read when its caches are built,
// dropped when one is cleared); the map effect list and the battle lists read the same layout
// through ReadBflList. Lookups answer names inside the loaded file, valid while the list lives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

constexpr int kBflIdSize = 40;
constexpr int kBflHeaderSize = 48;  // magic, ID, count
constexpr int kBflEntrySize = 8;

// One entry of the table: the offset of the resource's zero-terminated name from the start of
// the file, and a second word that no reader uses.
struct BflEntry {
  std::uint32_t dwNameOffset;
  std::uint32_t dwSpare;
};
static_assert(sizeof(BflEntry) == kBflEntrySize);

// Why a list's bytes were refused.
enum class BflError {
  kNone,
  kWrongMagic,    // not exactly "BFL@" (also a file shorter than the magic)
  kWrongId,       // the ID field differs from the expected ID, or holds no zero
  kTableOutside,  // the header or the entry table runs past the file
};

// Checks the header against the expected ID and that the table lies inside the file; the
// count on success (a negative count reads as an empty table).
BflError ParseBflHeader(const BYTE* data, std::size_t size, const char* expectedId, int* count);
// Entry n (1-based) of a checked list: its name inside the data, or null for n outside 1..count,
// a name offset outside the file or a name without a zero before the file's end.
const char* LookupBflName(const BYTE* data, std::size_t size, int count, int n);

// A loaded list: the file (tracked block, owned), its entry table and count.
struct BflList {
  BYTE* pData = nullptr;
  DWORD dwSize = 0;
  const BYTE* pEntries = nullptr;
  int nCount = 0;

  const char* Lookup(int n) const { return pData && pEntries ? LookupBflName(pData, dwSize, nCount, n) : nullptr; }
  void Release();
};

// How ReadBflList ended.
enum class BflReadResult { kRead, kNoFile, kWrongMagic };
// The read-cursor reader of the lists outside the holder (map effects, battle lists): loads the
// file through the pack-aware loader (ZIP id 3) into the list (releasing what it held). A missing
// file or a wrong magic leaves the list empty and says which; an ID other than the expected
// one, or a table past the file, ends the program with "Combat Camera CombineIdStr ID error".
BflReadResult ReadBflList(const char* file, const char* expectedId, BflList* list);

// The holder of the engine's four resource lists: model, camera, scene and effect, read in that
// order. Every failure is fatal: a missing file (message: its name), a wrong magic ("BFL@"), a
// wrong ID or a table past the file ("ID error").
class CKsObjectList {
 public:
  CKsObjectList() { Load(); }
  ~CKsObjectList() { Release(); }
  CKsObjectList(const CKsObjectList&) = delete;
  CKsObjectList& operator=(const CKsObjectList&) = delete;

  void Load();
  void LoadList(const char* file, const char* expectedId, BflList* list);
  void Release();

  // The file name of resource number n (1-based) of that list, or null.
  const char* GetModelEntry(int n) const { return m_Model.Lookup(n); }
  const char* GetCameraEntry(int n) const { return m_Camera.Lookup(n); }
  const char* GetSceneEntry(int n) const { return m_Scene.Lookup(n); }
  const char* GetFxEntry(int n) const { return m_Fx.Lookup(n); }
  int GetModelCount() const { return m_Model.nCount; }
  int GetCameraCount() const { return m_Camera.nCount; }
  int GetSceneCount() const { return m_Scene.nCount; }
  int GetFxCount() const { return m_Fx.nCount; }

 private:
  BflList m_Model, m_Camera, m_Scene, m_Fx;
};

// The one holder: made by the first resource manager built while it is null, destroyed (and set
// to null) when that manager clears its caches or ends.
extern CKsObjectList* g_pKsObjectList;
// Creates the holder when there is none (fatal "Create CKsObjectList error" when it cannot).
void CreateKsObjectList();
void DestroyKsObjectList();

constexpr char kKsRcModelList[] = "Bin\\KestrelRc\\KestrelRcModel.BFL";
constexpr char kKsRcCameraList[] = "Bin\\KestrelRc\\KestrelRcCamera.BFL";
constexpr char kKsRcSceneList[] = "Bin\\KestrelRc\\KestrelRcScene.BFL";
constexpr char kKsRcFxList[] = "Bin\\KestrelRc\\KestrelFxList.BFL";
