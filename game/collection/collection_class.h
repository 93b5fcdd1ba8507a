// The collection table: what the player has seen and gathered in all games on this machine, in
// six pages (0 videos, 1 pictures, 2 weapons, 3 soul stones, 4 enemies, 5 story chapters), and
// the collection file "Save\Collection.sav" that carries its flags between runs. One object,
// g_pCollectionClass, made by the shell's create list; the item bag, the story flags and the
// battle mark entries through SetCollected; the collection book reads the counts and records.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

constexpr int kCollectionPageCount = 6;
enum CollectionPage {
  COLLECTION_PAGE_BINK = 0,
  COLLECTION_PAGE_PICTURE = 1,
  COLLECTION_PAGE_WEAPON = 2,
  COLLECTION_PAGE_SOULSTONE = 3,
  COLLECTION_PAGE_ENEMY = 4,
  COLLECTION_PAGE_STORY = 5,
};

// Records as the table file stores them (little-endian, Big5 texts NUL-terminated in place).
struct CollectionMediaEntry {  // pages 0 and 1
  std::int32_t nGroup;
  std::int32_t nId;         // the video number
  std::int32_t nDialogSet;  // the dialog set of the video's spoken lines on a replay
  char szTitle[24];
  std::int32_t nCollected;
};
static_assert(sizeof(CollectionMediaEntry) == 40);

struct CollectionEntry {  // pages 2, 3 (item ids) and 4 (enemy data ids)
  std::int32_t nGroup;
  std::int32_t nId;
  std::int32_t nCollected;
};
static_assert(sizeof(CollectionEntry) == 12);

struct CollectionStoryEntry {  // page 5 (story flag numbers)
  std::int32_t nGroup;
  std::int32_t nId;
  char szTitle[64];
  std::int32_t nCollected;
};
static_assert(sizeof(CollectionStoryEntry) == 76);

// One entry of the six-entry section index of the table file and of the collection file.
struct CollectionIndexEntry {
  std::uint32_t nCount;
  std::uint32_t nOffset;
  std::uint32_t nSize;
};
static_assert(sizeof(CollectionIndexEntry) == 12);

constexpr DWORD kCollectionIdSize = 40;
constexpr DWORD kCollectionIndexOffset = 44;
constexpr DWORD kCollectionDataOffset = kCollectionIndexOffset + kCollectionPageCount * sizeof(CollectionIndexEntry);

constexpr char kCollectionTableName[] = "bin\\WQ7ZV_Collection.bin";
constexpr char kCollectionTableId[] = "WQ7ZVCollectTable";
constexpr char kCarryOverTableName[] = "Music\\000music.bin";
constexpr char kCarryOverTableId[] = "WQ7CollectTable";
constexpr char kCollectionFileName[] = "Save\\Collection.sav";
constexpr char kCollectionTempFileName[] = "Save\\Tmp.sav";

// A loaded table: its block (tracked memory) and, per page, its index entry and first record
// inside the block; all null when the table's ID did not match or its index does not fit.
struct CollectionTableView {
  CollectionTableView() = default;
  // Frees the block (also when the owner's constructor ends through a fatal report in tests).
  ~CollectionTableView();
  CollectionTableView(const CollectionTableView&) = delete;
  CollectionTableView& operator=(const CollectionTableView&) = delete;
  BYTE* pBlock = nullptr;
  DWORD dwSize = 0;
  const CollectionIndexEntry* pIndex[kCollectionPageCount] = {};
  BYTE* pRecords[kCollectionPageCount] = {};
};

// Why a table or collection file image was refused.
enum class CollectionRefusal { kNone, kShort, kId, kOrder, kIndex };

// The ID word and order number at the start of an image ("%s %d" within nField bytes): 1 when
// the word equals pszId without regard to case, the order number (0 when absent) in *pnOrder.
int ReadCollectionIdText(const BYTE* pImage, DWORD dwSize, DWORD nField, const char* pszId, int* pnOrder);
// The six index slots of an order number (digit p, units first, is page p's slot); without a
// number, page p is slot p. 0 when a digit names no slot of the six or two pages share one.
int CollectionOrderDigits(int nOrder, int (&nDigits)[kCollectionPageCount]);
// Fills a view of a table image the caller owns: ID, order, and every page's records inside the
// image (counts and offsets checked, records 4-byte aligned). The view is left empty on refusal.
CollectionRefusal ParseCollectionTable(BYTE* pImage, DWORD dwSize, const char* pszId, CollectionTableView* pView);
// Checks a collection file image and lists page p's ids through pfnMark(p, id); nothing is
// listed unless the whole image fits.
CollectionRefusal ParseCollectionFile(const BYTE* pImage, DWORD dwSize, const char* pszId,
                                      void (*pfnMark)(void* pContext, int nPage, int nId), void* pContext);

// Owns the table block for the whole run; the collected flags are the records' own fields in it
// and only ever go from 0 to 1. Pages out of 0..5, unknown ids and bad indexes read as 0 or null.
// Main thread only.
class CollectionClass {
 public:
  // Loads the table and the collection file (or the carry-over table); a missing table ends the
  // program ("CollectionTable Failed").
  CollectionClass();
  ~CollectionClass();
  CollectionClass(const CollectionClass&) = delete;
  CollectionClass& operator=(const CollectionClass&) = delete;

  void Init();
  void Release();

  // Marks the first entry of the page with the id.
  void SetCollected(int nPage, int nId);
  int GetEntryCount(int nPage, int nGroup) const;
  int GetCollectedCount(int nPage, int nGroup) const;
  int GetBinkCount(int nGroup) const { return GetEntryCount(COLLECTION_PAGE_BINK, nGroup); }
  int GetPictureCount(int nGroup) const { return GetEntryCount(COLLECTION_PAGE_PICTURE, nGroup); }
  int GetWeaponCount(int nGroup) const { return GetEntryCount(COLLECTION_PAGE_WEAPON, nGroup); }
  int GetSoulStoneCount(int nGroup) const { return GetEntryCount(COLLECTION_PAGE_SOULSTONE, nGroup); }
  int GetEnemyCount(int nGroup) const { return GetEntryCount(COLLECTION_PAGE_ENEMY, nGroup); }
  int GetStoryCount(int nGroup) const { return GetEntryCount(COLLECTION_PAGE_STORY, nGroup); }
  int GetBinkCollectedCount(int nGroup) const { return GetCollectedCount(COLLECTION_PAGE_BINK, nGroup); }
  int GetPictureCollectedCount(int nGroup) const { return GetCollectedCount(COLLECTION_PAGE_PICTURE, nGroup); }
  int GetWeaponCollectedCount(int nGroup) const { return GetCollectedCount(COLLECTION_PAGE_WEAPON, nGroup); }
  int GetSoulStoneCollectedCount(int nGroup) const { return GetCollectedCount(COLLECTION_PAGE_SOULSTONE, nGroup); }
  int GetEnemyCollectedCount(int nGroup) const { return GetCollectedCount(COLLECTION_PAGE_ENEMY, nGroup); }
  int GetStoryCollectedCount(int nGroup) const { return GetCollectedCount(COLLECTION_PAGE_STORY, nGroup); }

  const CollectionMediaEntry* GetBinkData(int nIndex) const;
  const CollectionMediaEntry* GetPictureData(int nIndex) const;
  const CollectionEntry* GetWeaponData(int nIndex) const;
  const CollectionEntry* GetSoulStoneData(int nIndex) const;
  const CollectionEntry* GetEnemyData(int nIndex) const;
  const CollectionStoryEntry* GetStoryData(int nIndex) const;

  // Loads a table file (pack-aware, ZIP archive 3) into a view the caller frees with
  // ReleaseCollectTable. 1 when the ID matched and the index fits; 0 with the block still held
  // otherwise; a missing file ends the program ("CollectionTable Failed").
  int LoadCollectTable(const char* pszFileName, const char* pszIdStr, CollectionTableView* pView);
  static void ReleaseCollectTable(CollectionTableView* pView);

  // The collection file. LoadCollectionFile reads a loose file and marks its ids: 1 when read
  // and its ID matched, 0 when missing, foreign or damaged (then nothing is marked).
  int LoadCollectionFile(const char* pszFileName, const char* pszIdStr);
  // Writes "Save\Tmp.sav" and renames it over "Save\Collection.sav": 1 when replaced, 0 on any
  // failure with the old file untouched. The six sections go in an order drawn at each write.
  int SaveCollectionFile();
  int MakeSectionOrder();
  // SaveCollectionFile, its outcome ignored.
  void SaveCollection() { SaveCollectionFile(); }

  const CollectionTableView& GetTable() const { return m_Table; }

 private:
  int RecordSize(int nPage) const;
  const BYTE* Record(int nPage, int nIndex) const;
  int PageCount(int nPage) const;

  CollectionTableView m_Table;
};

extern CollectionClass* g_pCollectionClass;
// The size of page p's records in the table (40, 12 or 76 bytes).
int CollectionRecordSize(int nPage);
