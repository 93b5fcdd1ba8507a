/*
 * Appends words, byte blocks and check markers to an open save file, and reads words and markers
 * back through a bounded memory cursor. The counted writers do the plain write first and raise the
 * header's length only when it succeeded, so a failed write leaves the length as it was. Both
 * readers ask SaveBytesLeft before touching memory and move the cursor only on success.
 */
#include "game/data/save_section.h"

#include <cstring>

#include "base/core/error_log.h"
#include "game/data/data_table.h"

DWORD GetSaveLength(const SaveFileDataStruct* pSave) { return static_cast<DWORD>(pSave->Header.nLength); }

void AddSaveLength(SaveFileDataStruct* pSave, DWORD dwBytes) {
  pSave->Header.nLength = static_cast<std::int32_t>(GetSaveLength(pSave) + dwBytes);
}

int SaveWriteInts(SaveFileDataStruct* pSave, const std::int32_t* pValues, std::size_t nCount) {
  if (!pSave || !pSave->pFile) return 0;
  BYTE buffer[256];
  std::size_t done = 0;
  while (done < nCount) {
    // The buffer holds 64 words, so 100 words go out as 64 and then 36. Shifting fixes the byte
    // order whatever the host: 0x01020304 is stored as 04 03 02 01.
    std::size_t n = 0;
    for (; n < sizeof buffer / 4 && done + n < nCount; ++n) {
      const DWORD v = static_cast<DWORD>(pValues[done + n]);
      for (int i = 0; i < 4; ++i) buffer[4 * n + i] = static_cast<BYTE>(v >> (8 * i));
    }
    if (std::fwrite(buffer, 4, n, pSave->pFile) != n) return 0;
    done += n;
  }
  return 1;
}

int SaveWriteCounted(SaveFileDataStruct* pSave, const std::int32_t* pValues, std::size_t nCount) {
  if (!SaveWriteInts(pSave, pValues, nCount)) return 0;
  AddSaveLength(pSave, static_cast<DWORD>(4 * nCount));
  return 1;
}

int SaveWriteCountedBytes(SaveFileDataStruct* pSave, const void* pBytes, std::size_t nSize) {
  if (!pSave || !pSave->pFile || std::fwrite(pBytes, 1, nSize, pSave->pFile) != nSize) return 0;
  AddSaveLength(pSave, static_cast<DWORD>(nSize));
  return 1;
}

std::size_t SaveBytesLeft(const SaveReadCursor* pCursor) {
  // A null or reversed cursor counts as empty, so the readers' size test covers those cases too.
  if (!pCursor || !pCursor->pPos || pCursor->pEnd < pCursor->pPos) return 0;
  return static_cast<std::size_t>(pCursor->pEnd - pCursor->pPos);
}

int SaveReadInt(SaveReadCursor* pCursor, std::int32_t* pValue) {
  if (SaveBytesLeft(pCursor) < 4) return 0;
  *pValue = ReadTableInt(pCursor->pPos);
  pCursor->pPos += 4;
  return 1;
}

void SaveWriteCheckKey(SaveFileDataStruct* pSave, double dKey) {
  BYTE bytes[8];
  std::memcpy(bytes, &dKey, sizeof bytes);
  if (!pSave || !pSave->pFile || std::fwrite(bytes, 1, sizeof bytes, pSave->pFile) != sizeof bytes)
    ExitGameReport(__FILE__, __LINE__, "Save File Check Key Error", 0);
  AddSaveLength(pSave, sizeof bytes);
}

int SaveSkipCheckKey(SaveReadCursor* pCursor, double dKey) {
  if (SaveBytesLeft(pCursor) < 8) return 0;
  BYTE bytes[8];
  std::memcpy(bytes, &dKey, sizeof bytes);
  // Compares raw bytes, not numbers, so the key must be bit for bit the double that was written.
  if (std::memcmp(pCursor->pPos, bytes, sizeof bytes) != 0) return 0;
  pCursor->pPos += 8;
  return 1;
}
