/*
 * Writes the expansion and base ending files and carries them into a new game. Both writers share
 * one routine that fills a temporary file and renames it over the target; both carry-overs share
 * one loader that checks the whole image before the bag, event flags or spirit value change. The
 * running game is reached through the event and party globals, so its party must exist before a
 * carry-over, or the item step is skipped while the call still returns 1.
 */
#include "game/screens/ending_save.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "game/core/shell_services.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/data/role_group_control.h"
#include "game/screens/save_file.h"
#include "platform/win32/win_file.h"

namespace {

// The offsets derive from sizeof(ItemBagStruct), 112004 bytes after the 88-byte header. A changed
// bag layout therefore stops the build instead of silently moving the fields of existing files.
static_assert(kEndingNumberOffset == 112092 && kEndingSectionsOffset == 112096);

// Items that a carry-over of the expansion ending hands into the new game besides those of
// type 11.
constexpr int kCarriedItemIds[] = {51, 153, 249, 357, 451, 557, 687, 989, 1047, 1185, 1186, 1222, 1223, 1381};
constexpr int kCarriedItemType = 11;

// What the base ending gives: {item id, count}.
constexpr int kBaseEndingGifts[][2] = {{1155, 5}, {1145, 3}, {1381, 1}};
constexpr int kBaseEndingSpirit = 200;

// Null without a control or a current group. The bag belongs to the group, so callers do not free
// it.
ItemBagStruct* CurrentPartyBag() {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  return pGroup ? pGroup->GetPlayerGroupItem() : nullptr;
}

// Does not touch the running length, so the header can be written twice but counted once.
int WriteEndingBytes(SaveFileDataStruct* pSave, const void* pBytes, std::size_t nSize) {
  return std::fwrite(pBytes, 1, nSize, pSave->pFile) == nSize;
}

// Everything after the open of the temporary file; 1 when every byte reached the disk.
int WriteEndingBody(SaveFileDataStruct* pSave, const char* pszIdText) {
  ItemBagStruct* pBag = CurrentPartyBag();
  // Every source is tested before the first byte goes out; a 0 makes the caller delete the
  // temporary file.
  if (!pBag || !g_pGameEvent || !g_pRoleManGroupControl) return 0;
  SaveFileHeader& header = pSave->Header;
  std::memcpy(header.szID, pszIdText, std::strlen(pszIdText));
  std::memcpy(header.szVersion, kSaveFileVersion, sizeof kSaveFileVersion);
  header.nOne = 1;
  // This first header only reserves the place: the counted writes below still raise its length.
  if (!WriteEndingBytes(pSave, &header, sizeof header)) return 0;
  AddSaveLength(pSave, sizeof header);
  if (!SaveWriteCountedBytes(pSave, pBag, sizeof *pBag)) return 0;
  // One 32-bit word, which puts the sections at kEndingSectionsOffset.
  const std::int32_t nNumber = GetEndingNumber();
  if (!SaveWriteCounted(pSave, &nNumber, 1)) return 0;
  // Story flags come before the party, the order in which the reader's cursor walks them.
  if (!g_pGameEvent->SaveFileData(pSave) || !g_pRoleManGroupControl->SaveFileData(pSave)) return 0;
  // Rewrites the header with the final length. fflush must precede fsync, which does not see bytes
  // still in the stdio buffer.
  return std::fseek(pSave->pFile, 0, SEEK_SET) == 0 && WriteEndingBytes(pSave, &header, sizeof header) &&
         std::fflush(pSave->pFile) == 0 && fsync(fileno(pSave->pFile)) == 0;
}

int WriteEndingFile(const char* pszFileName, const char* pszIdText) {
  SaveFileHook();
  if (!MakeSaveTargetWritable(pszFileName)) return 0;
  CreateSaveFolders(kEndingTempFileName);
  SaveFileDataStruct save;
  save.pFile = ShellOpenFile(kEndingTempFileName, "wb");
  if (!save.pFile) return 0;
  const int bWritten = WriteEndingBody(&save, pszIdText);
  // Closed even when the body failed, and the result counts because fclose can report a late write
  // error.
  const int bClosed = std::fclose(save.pFile) == 0;
  // The ending file changes only by the rename of a complete file.
  if (bWritten && bClosed && MoveFileExA(kEndingTempFileName, pszFileName, MOVEFILE_REPLACE_EXISTING)) return 1;
  // Reached after a failed write, close or rename, so no partial temporary file is left behind.
  DeleteFileA(kEndingTempFileName);
  WriteErrorLog("Ending file %s not written", pszFileName);
  return 0;
}

// Reads only the header and the size, so a file with a damaged bag or section can pass here and
// still be refused by the carry-over.
int HasValidEndingHeader(const char* pszFileName, const char* pszIdText) {
  FILE* pFile = OpenLooseFile(pszFileName);
  if (!pFile) return 0;
  SaveFileHeader header;
  const bool bRead = std::fread(&header, 1, sizeof header, pFile) == sizeof header;
  const bool bSized = std::fseek(pFile, 0, SEEK_END) == 0;
  // A failed seek or ftell gives -1, which the range test below rejects before the cast to DWORD.
  const long nSize = bSized ? std::ftell(pFile) : -1;
  std::fclose(pFile);
  return bRead && nSize >= 0 && nSize <= 0x7FFFFFFF &&
         CheckSaveFileHeader(&header, static_cast<DWORD>(nSize), pszIdText);
}

// The whole ending file checked, or null (with a line in the error log). FreeMemory it.
BYTE* LoadCheckedEndingFile(const char* pszFileName, const char* pszIdText, EndingFileContent* pContent) {
  DWORD dwSize = 0;
  BYTE* pImage = LoadWholeFileWithSize(pszFileName, &dwSize);
  if (!pImage) return nullptr;
  // pContent->pBag points into this block, so the caller must finish with the bag before freeing
  // it.
  if (ReadEndingFileImage(pImage, dwSize, pszIdText, pContent)) return pImage;
  WriteErrorLog("Ending file %s refused: damaged", pszFileName);
  FreeMemory(pImage);
  return nullptr;
}

void SetEndingFlags(int nNumber) {
  if (!g_pGameEvent) return;
  // Number 3 sets flags 9951 to 9953, after which GetEndingNumber gives at least 4. Number 11 is
  // capped at the ten flags; zero or a negative number sets none.
  for (int i = 0; i < std::min(nNumber, kEndingFlagCount); ++i) g_pGameEvent->SetEventFlag(kEndingFirstFlag + i);
}

// Without g_pItemClass only the fixed list counts.
bool IsCarriedItem(int nItemId) {
  return std::find(std::begin(kCarriedItemIds), std::end(kCarriedItemIds), nItemId) != std::end(kCarriedItemIds) ||
         (g_pItemClass && g_pItemClass->GetItemType(nItemId) == kCarriedItemType);
}

}  // namespace

int GetEndingNumber() {
  int nNumber = 1;
  // The loop runs on after a hit, so the highest set flag wins and gaps do not matter: 9953 alone
  // gives i = 2 and number 4.
  for (int i = 0; i < kEndingFlagCount; ++i)
    if (g_pGameEvent && g_pGameEvent->GetEventFlag(kEndingFirstFlag + i)) nNumber = i + 2;
  return nNumber;
}

int SaveEndingFile() { return WriteEndingFile(kEndingFileName, kEndingFileIdText); }
int SaveBaseEndingFile() { return WriteEndingFile(kBaseEndingFileName, kBaseEndingFileIdText); }

int HasEndingSave() { return HasValidEndingHeader(kEndingFileName, kEndingFileIdText); }
int HasBaseEndingSave() { return HasValidEndingHeader(kBaseEndingFileName, kBaseEndingFileIdText); }

int ReadEndingFileImage(const BYTE* pImage, std::size_t nSize, const char* pszIdText, EndingFileContent* pOut) {
  // The minimum size covers the header, the bag and the number word, so the fixed-offset reads
  // below stay inside the image.
  if (!pImage || nSize < kEndingSectionsOffset || nSize > 0x7FFFFFFF) return 0;
  SaveFileHeader header;
  std::memcpy(&header, pImage, sizeof header);
  if (!CheckSaveFileHeader(&header, static_cast<DWORD>(nSize), pszIdText)) return 0;
  // The bag is read in place; the image comes from a tracked block, aligned for its words.
  const auto* pBag = reinterpret_cast<const ItemBagStruct*>(pImage + kEndingBagOffset);
  // The stack count is bounded before it is used as an index limit.
  if (pBag->nCount < 0 || pBag->nCount > kItemBagMaxStacks) return 0;
  for (int i = 0; i < pBag->nCount; ++i)
    if (pBag->Stacks[i].nCount < 0 || pBag->Stacks[i].nCount > kItemStackMaxCount) return 0;
  SaveReadCursor cursor{pImage + kEndingSectionsOffset, pImage + nSize};
  // Each check moves the shared cursor past its section, so their order is fixed, and bytes left
  // over refuse the file.
  if (!EventClass::CheckFileData(&cursor) || RoleManGroupControlClass::CheckFileData(&cursor) != PartySaveError::kNone ||
      SaveBytesLeft(&cursor) != 0)
    return 0;
  // The role import passes null because it needs only the verdict.
  if (pOut) {
    pOut->pBag = pBag;
    // Read as signed: a byte of 0xFF becomes -1 and sets no flags.
    pOut->nEndingNumber = static_cast<std::int8_t>(pImage[kEndingNumberOffset]);
  }
  return 1;
}

int LoadEndingFile() {
  EndingFileContent content;
  BYTE* pImage = LoadCheckedEndingFile(kEndingFileName, kEndingFileIdText, &content);
  if (!pImage) return 0;
  FixLoadedEventFlags();
  if (ItemBagStruct* pBag = CurrentPartyBag()) {
    for (int i = 0; i < content.pBag->nCount; ++i) {
      ItemStackStruct stack = content.pBag->Stacks[i];
      // Each saved stack is first taken out of the new bag, and only carried items are then added,
      // so stock already there in that count is not doubled.
      ItemBagLossItem(pBag, stack.nItemId, stack.nCount);
      if (IsCarriedItem(stack.nItemId)) ItemBagAddItem(pBag, &stack);
    }
  }
  SetEndingFlags(content.nEndingNumber);
  // Freed only now because the loop reads the bag inside the image.
  FreeMemory(pImage);
  return 1;
}

int LoadBaseEndingFile() {
  EndingFileContent content;
  BYTE* pImage = LoadCheckedEndingFile(kBaseEndingFileName, kBaseEndingFileIdText, &content);
  if (!pImage) return 0;
  const int nNumber = content.nEndingNumber;
  FixLoadedEventFlags();
  // Only the number is used from a base ending, not its bag, so the image can go before the gifts
  // are handed out.
  FreeMemory(pImage);
  if (ItemBagStruct* pBag = CurrentPartyBag()) {
    for (const auto& gift : kBaseEndingGifts) {
      ItemBagLossItem(pBag, gift[0], gift[1]);
      ItemStackStruct stack{};
      stack.nItemId = gift[0];
      stack.nCount = gift[1];
      ItemBagAddItem(pBag, &stack);
    }
  }
  // Each change is clamped: a value below 200 becomes 200, a larger one stays.
  if (RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr) {
    // For example 50 drops to 0 and rises to 200, while 300 drops to 100 and returns to 300.
    pGroup->AddSpiritValue(-kBaseEndingSpirit);
    pGroup->AddSpiritValue(kBaseEndingSpirit);
  }
  SetEndingFlags(nNumber);
  return 1;
}

int ImportRoleFromSaveFile(const char* pszFileName) {
  DWORD dwSize = 0;
  BYTE* pImage = LoadWholeFileWithSize(pszFileName, &dwSize);
  if (!pImage) return 0;
  // Assumes a slot file first. The minimum keeps the start inside a short image, leaving an empty
  // range; the loop below moves the start when the image passes as an ending file.
  SaveReadCursor cursor{pImage + std::min<std::size_t>(dwSize, kSlotStoryFlagsOffset), pImage + dwSize};
  // An ending file holds its story flags right after the ending number.
  for (const char* pszIdText : {kEndingFileIdText, kBaseEndingFileIdText})
    if (ReadEndingFileImage(pImage, dwSize, pszIdText, nullptr)) cursor.pPos = pImage + kEndingSectionsOffset;
  int nResult = 0;
  // The check also moves the cursor past the story flags to the party section, where the role is
  // read, so it must run first.
  if (EventClass::CheckFileData(&cursor) && g_pRoleManGroupControl)
    nResult = g_pRoleManGroupControl->LoadRoleFromFileData(&cursor, DefaultData(394));
  if (!nResult) WriteErrorLog("Role import from %s failed", pszFileName);
  // The cursor points into the image, so it is freed after the import.
  FreeMemory(pImage);
  return nResult;
}
