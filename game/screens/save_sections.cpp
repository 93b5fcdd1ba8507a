/*
 * Runs the save file's sections through one table of hooks, whose order is the file order. A save
 * calls the writers until one fails. A load first walks the checks over a copy of the cursor, then
 * calls the readers, using the checks again to find where each section ends. The shop stock and
 * notice log hooks pass the work to their global owner, or write an empty section of valid layout
 * when there is none.
 */
#include "game/screens/save_sections.h"

#include <cstring>

#include "base/core/error_log.h"
#include "game/data/item_class.h"
#include "game/field/field_save.h"
#include "game/gui/windows/bubble_manager.h"

namespace {

// Shop stock: {count, count x {shop index, goods index, item id, stock}}.
constexpr std::size_t kShopStockRecordSize = 16;

int WriteShopStock(SaveFileDataStruct* pSave) {
  if (g_pItemClass) return g_pItemClass->SaveItemBuyData(pSave);
  // No item table yet (tools and tests): an empty stock list keeps the layout.
  const std::int32_t zero = 0;
  if (!SaveWriteInts(pSave, &zero, 1)) return 0;
  AddSaveLength(pSave, 4);
  return 1;
}

// Moves the caller's cursor only on success; the count is read through a copy.
int CheckShopStock(SaveReadCursor* pCursor) {
  SaveReadCursor probe = *pCursor;
  std::int32_t count = 0;
  // Dividing the bytes left avoids an overflow in count * 16, and the sign test must precede the
  // cast. With 40 bytes left, 40 / 16 = 2, so a count of 3 is refused.
  if (!SaveReadInt(&probe, &count) || count < 0 ||
      SaveBytesLeft(&probe) / kShopStockRecordSize < static_cast<std::size_t>(count))
    return 0;
  pCursor->pPos = probe.pPos + kShopStockRecordSize * static_cast<std::size_t>(count);
  return 1;
}

void ReadShopStock(SaveReadCursor* pCursor) {
  if (g_pItemClass) g_pItemClass->LoadItemBuyData(pCursor);
}

int WriteNoticeLog(SaveFileDataStruct* pSave) {
  if (g_pBubbleManager) return g_pBubbleManager->SaveBlock(pSave);
  // The block has a fixed size, so even an empty log must fill it or CheckNoticeLog would refuse
  // the file.
  static const BYTE kEmpty[kBubbleBlockSize] = {};
  if (!pSave->pFile || std::fwrite(kEmpty, 1, sizeof kEmpty, pSave->pFile) != sizeof kEmpty) return 0;
  AddSaveLength(pSave, kBubbleBlockSize);
  return 1;
}

int CheckNoticeLog(SaveReadCursor* pCursor) {
  if (SaveBytesLeft(pCursor) < static_cast<std::size_t>(kBubbleBlockSize)) return 0;
  pCursor->pPos += kBubbleBlockSize;
  return 1;
}

void ReadNoticeLog(SaveReadCursor* pCursor) {
  if (g_pBubbleManager) g_pBubbleManager->LoadBlock(pCursor);
}

// The slot number is the index here, so entries must stay in SaveSectionSlot order. The field slot
// starts with its hooks too.
constexpr SaveSectionHooks kStartHooks[SAVE_SECTION_COUNT] = {
    {"field", WriteFieldSaveSection, CheckFieldSaveSection, ReadFieldSaveSection},
    {"shop stock", WriteShopStock, CheckShopStock, ReadShopStock},
    {"notice log", WriteNoticeLog, CheckNoticeLog, ReadNoticeLog},
};

SaveSectionHooks g_SaveSections[SAVE_SECTION_COUNT] = {kStartHooks[0], kStartHooks[1], kStartHooks[2]};

}  // namespace

void SetSaveSectionHooks(SaveSectionSlot eSlot, const SaveSectionHooks& hooks) {
  if (eSlot >= 0 && eSlot < SAVE_SECTION_COUNT) g_SaveSections[eSlot] = hooks;
}

const SaveSectionHooks& GetSaveSectionHooks(SaveSectionSlot eSlot) {
  // A slot out of range gives the first slot's hooks, so the reference is valid for any argument.
  return g_SaveSections[eSlot >= 0 && eSlot < SAVE_SECTION_COUNT ? eSlot : 0];
}

void ResetSaveSectionHooks() {
  for (int i = 0; i < SAVE_SECTION_COUNT; ++i) g_SaveSections[i] = kStartHooks[i];
}

int WriteSaveSections(SaveFileDataStruct* pSave) {
  for (const SaveSectionHooks& section : g_SaveSections)
    if (section.pfnWrite && !section.pfnWrite(pSave)) return 0;
  return 1;
}

int CheckSaveSections(const SaveReadCursor* pCursor, const char** ppszRefused) {
  SaveReadCursor probe = *pCursor;
  for (const SaveSectionHooks& section : g_SaveSections) {
    if (!section.pfnCheck) continue;
    const BYTE* pBefore = probe.pPos;
    // A check that reports success but moves the cursor backwards or past the end is refused as
    // well.
    if (!section.pfnCheck(&probe) || probe.pPos < pBefore || probe.pPos > probe.pEnd) {
      if (ppszRefused) *ppszRefused = section.pszName;
      return 0;
    }
  }
  // The writer's length always equals the file size: bytes after the last section mean a
  // section's counts were changed.
  if (probe.pPos != probe.pEnd) {
    if (ppszRefused) *ppszRefused = "end of file";
    return 0;
  }
  return 1;
}

void ReadSaveSections(SaveReadCursor* pCursor) {
  for (const SaveSectionHooks& section : g_SaveSections) {
    // Each section starts where its check found the previous one ending, whatever a reader
    // consumed.
    SaveReadCursor end = *pCursor;
    // A failed check here stops the load at this section; sections already read stay applied.
    if (section.pfnCheck && !section.pfnCheck(&end)) return;
    SaveReadCursor read = *pCursor;
    if (section.pfnRead) section.pfnRead(&read);
    // Without a check, the position the reader reached is the only known end of the section.
    pCursor->pPos = section.pfnCheck ? end.pPos : read.pPos;
  }
}
