/*
 * Loads BFL index files whole, checks their header and table once, and answers resource names as
 * pointers into the loaded bytes. ReadBflList reports a missing file or wrong magic to its caller,
 * while CKsObjectList ends the program on every failure. Names stay valid until the list that gave
 * them is released or loaded again.
 */
#include "game/field3d/ks_object_list.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"

CKsObjectList* g_pKsObjectList = nullptr;

namespace {
constexpr char kBflMagic[] = "BFL@";
constexpr int kBflZipId = 3;
constexpr char kCursorIdError[] = "Combat Camera CombineIdStr ID error";

std::uint32_t ReadLe32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

BflError ParseBflHeader(const BYTE* data, std::size_t size, const char* expectedId, int* count) {
  if (count) *count = 0;
  // The magic is compared with its terminator: exactly these four characters.
  char magic[5] = {};
  if (!data || size < 4) return BflError::kWrongMagic;
  std::memcpy(magic, data, 4);
  if (std::memcmp(magic, kBflMagic, 5) != 0) return BflError::kWrongMagic;
  if (size < static_cast<std::size_t>(kBflHeaderSize)) return BflError::kTableOutside;
  // An ID field without a zero never equals a string: it is refused rather than read past.
  const BYTE* id = data + 4;
  if (!std::memchr(id, 0, kBflIdSize)) return BflError::kWrongId;
  if (!expectedId || std::strcmp(reinterpret_cast<const char*>(id), expectedId) != 0) return BflError::kWrongId;
  const int n = static_cast<int>(ReadLe32(data + 44));
  // Dividing the room left avoids a product that could overflow: a 100-byte file has (100 - 48) /
  // 8 = 6 entries at most. A negative count needs no room and is passed on; LookupBflName then
  // finds every n outside.
  const std::size_t entries = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (entries > (size - kBflHeaderSize) / kBflEntrySize) return BflError::kTableOutside;
  if (count) *count = n;
  return BflError::kNone;
}

const char* LookupBflName(const BYTE* data, std::size_t size, int count, int n) {
  if (!data) return nullptr;
  const int i = n - 1;
  if (i < 0 || i >= count) return nullptr;
  // Entry 1 starts at byte 48, entry 3 at 48 + 2 * 8 = 64.
  const std::size_t at = kBflHeaderSize + static_cast<std::size_t>(i) * kBflEntrySize;
  if (at + kBflEntrySize > size) return nullptr;
  const std::uint32_t offset = ReadLe32(data + at);
  // A name outside the file, or one that runs to its end without a zero, is no name.
  if (offset >= size || !std::memchr(data + offset, 0, size - offset)) return nullptr;
  return reinterpret_cast<const char*>(data + offset);
}

// Entries and looked-up names lie inside the block, so the pointers and the count are cleared with
// it. An empty list may be released again.
void BflList::Release() {
  if (pData) FreeMemory(pData);
  pData = nullptr;
  dwSize = 0;
  pEntries = nullptr;
  nCount = 0;
}

BflReadResult ReadBflList(const char* file, const char* expectedId, BflList* list) {
  list->Release();
  DWORD size = 0;
  BYTE* data = LoadPackFile(file, kBflZipId, &size);
  if (!data) return BflReadResult::kNoFile;
  int count = 0;
  const BflError error = ParseBflHeader(data, size, expectedId, &count);
  if (error == BflError::kWrongMagic) {
    FreeMemory(data);
    return BflReadResult::kWrongMagic;
  }
  if (error != BflError::kNone) {
    // Freed first because control does not come back from ExitGame, and the list does not own the
    // bytes yet.
    FreeMemory(data);
    ExitGame(__FILE__, __LINE__, kCursorIdError);
  }
  list->pData = data;
  list->dwSize = size;
  list->pEntries = data + kBflHeaderSize;
  list->nCount = count;
  return BflReadResult::kRead;
}

// Runs in the constructor too. If a report thrown out of there is caught, the destructor does not
// run, and BflList has none; that is why LoadList drops all four lists before it reports.
void CKsObjectList::Load() {
  Release();
  LoadList(kKsRcModelList, "KestrelRcModel", &m_Model);
  LoadList(kKsRcCameraList, "KestrelRcCamera", &m_Camera);
  LoadList(kKsRcSceneList, "KestrelRcScene", &m_Scene);
  LoadList(kKsRcFxList, "KestrelFxList", &m_Fx);
}

void CKsObjectList::LoadList(const char* file, const char* expectedId, BflList* list) {
  list->Release();
  DWORD size = 0;
  BYTE* data = LoadPackFile(file, kBflZipId, &size);
  if (!data) {
    Release();  // the lists read before go too: the report may be caught
    ExitGame(__FILE__, __LINE__, file);
  }
  int count = 0;
  const BflError error = ParseBflHeader(data, size, expectedId, &count);
  if (error != BflError::kNone) {
    FreeMemory(data);
    Release();
    // A table past the file counts as the list's ID error.
    ExitGame(__FILE__, __LINE__, error == BflError::kWrongMagic ? "BFL@" : "ID error");
  }
  list->pData = data;
  list->dwSize = size;
  list->pEntries = data + kBflHeaderSize;
  list->nCount = count;
}

void CKsObjectList::Release() {
  m_Model.Release();
  m_Camera.Release();
  m_Scene.Release();
  m_Fx.Release();
}

void CreateKsObjectList() {
  if (g_pKsObjectList) return;
  auto* list = new (std::nothrow) CKsObjectList;
  if (!list) ExitGame(__FILE__, __LINE__, "Create CKsObjectList error");
  TrackMemory(list, sizeof(CKsObjectList), __FILE__, __LINE__);
  // The pointer is set after the constructor has read all four lists, so no half-loaded holder can
  // be reached through it.
  g_pKsObjectList = list;
}

void DestroyKsObjectList() {
  if (!g_pKsObjectList) return;
  // The entry leaves the tracker before the memory goes; the null below lets CreateKsObjectList
  // build a new holder.
  UntrackMemory(g_pKsObjectList);
  delete g_pKsObjectList;
  g_pKsObjectList = nullptr;
}
