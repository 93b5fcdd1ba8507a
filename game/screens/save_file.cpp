/*
 * Writes the running game into a save file and reads one back. A save builds the file in a
 * temporary one, in the order header, summary, game-state block, sections, and returns to the
 * start once length and summary are known. A load takes the whole file into memory and checks it
 * before the first byte of g_GameState changes, then applies the block, the sections and the flag
 * fix-up in that order. Both directions share g_GameState and the fixed offsets.
 */
#include "game/screens/save_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "game/core/all_design_file.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_sound.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/core/shell_services.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/screens/save_sections.h"
#include "platform/win32/win_file.h"

int g_nSaveFileBusy = 0;

namespace {

// CheckSaveFileImage and LoadGameFile copy from these offsets while the writer just writes the
// structs one after another. If a struct changes size, the build stops here instead of producing
// files whose blocks are read from the wrong place.
static_assert(kSaveSummaryOffset == sizeof(SaveFileHeader));
static_assert(kGameStateSaveOffset == kSaveSummaryOffset + sizeof(SaveFileSummary));
static_assert(kSaveSectionsOffset == kGameStateSaveOffset + sizeof(GameStateStruct));

// Only the read-only bit is dropped; hidden, archive and other attributes are written back as they
// were.
BOOL ClearReadOnlyAttribute(const char* pszFileName) {
  const DWORD dwAttributes = GetFileAttributesA(pszFileName);
  return dwAttributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesA(pszFileName, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
}

ClearReadOnlyHook g_pfnClearReadOnly = ClearReadOnlyAttribute;

// The item size is 1, so fwrite returns a byte count and a partial write compares unequal.
int WriteSaveBytes(SaveFileDataStruct* pSave, const void* pBytes, std::size_t nSize) {
  return std::fwrite(pBytes, 1, nSize, pSave->pFile) == nSize;
}

// Steps 4 to 8 of a save into the open temporary file; 1 when every byte reached the disk.
int WriteSaveFileBody(SaveFileDataStruct* pSave, const char* pszIdText) {
  // A reference, not a copy: the second write of the header at the end must see the length that
  // AddSaveLength has summed up meanwhile.
  SaveFileHeader& header = pSave->Header;
  // At most 39 of the 40 bytes are filled, so the text cannot take the field's last byte.
  // CheckSaveFileHeader compares the terminator too.
  std::memcpy(header.szID, pszIdText, strnlen(pszIdText, sizeof header.szID - 1));
  std::memcpy(header.szVersion, kSaveFileVersion, sizeof kSaveFileVersion);
  header.nOne = 1;
  if (!WriteSaveBytes(pSave, &header, sizeof header)) return 0;
  AddSaveLength(pSave, sizeof header);

  // Brings the play time up to date before it is copied; the summary and the game-state block
  // below then carry the same hours and minutes.
  AddPlayTime();
  pSave->Summary.nPlayHours = g_GameState.PlayHours;
  pSave->Summary.nPlayMinutes = g_GameState.PlayMinutes;
  pSave->Summary.nEdition = g_GameState.Edition;
  if (!WriteSaveBytes(pSave, &pSave->Summary, sizeof pSave->Summary)) return 0;
  AddSaveLength(pSave, sizeof pSave->Summary);

  // Changes the running game as well as the file: a 0 becomes 4 before the block goes out, and
  // LoadGameFile later hands this number to SetMapID.
  if (g_GameState.CDMusicSet == 0) g_GameState.CDMusicSet = 4;
  if (!WriteSaveBytes(pSave, &g_GameState, sizeof g_GameState)) return 0;
  AddSaveLength(pSave, sizeof g_GameState);

  if (!WriteSaveSections(pSave)) return 0;

  // The header now holds the final length and the summary what the sections filled in.
  return std::fseek(pSave->pFile, 0, SEEK_SET) == 0 && WriteSaveBytes(pSave, &header, sizeof header) &&
         WriteSaveBytes(pSave, &pSave->Summary, sizeof pSave->Summary) && std::fflush(pSave->pFile) == 0 &&
         fsync(fileno(pSave->pFile)) == 0;
}

const char* RefusalText(SaveFileRefusal eRefusal) {
  switch (eRefusal) {
    case SaveFileRefusal::kShort: return "shorter than its fixed part";
    case SaveFileRefusal::kHeader: return "header";
    case SaveFileRefusal::kGameState: return "game-state block";
    case SaveFileRefusal::kSection: return "section";
    case SaveFileRefusal::kNone: break;
  }
  return "";
}

}  // namespace

// 1 when the file is missing or could be made writable.
int MakeSaveTargetWritable(const char* pszFileName) {
  // For a missing file the first test already answers 1, so the hook runs only for files that
  // exist.
  return GetFileAttributesA(pszFileName) == INVALID_FILE_ATTRIBUTES || g_pfnClearReadOnly(pszFileName);
}

// Creates the folders of a Windows path that are missing (an autosave may come before the slot
// list has ever made "Save\ZV\").
void CreateSaveFolders(const char* pszFileName) {
  // For "Save\ZV\Qk_ZVWQ01.sav" this creates "Save", then "Save\ZV"; the part after the last
  // backslash is never made a folder. Results are ignored because a folder that exists already
  // makes CreateDirectoryA fail too.
  char szFolder[MAX_PATH];
  for (std::size_t i = 0; pszFileName[i] && i < sizeof szFolder; ++i) {
    if (pszFileName[i] != '\\') continue;
    std::memcpy(szFolder, pszFileName, i);
    szFolder[i] = '\0';
    CreateDirectoryA(szFolder, nullptr);
  }
}

// "%02d" pads to two digits but does not cut: 7 gives "07" and 100 gives "100". A longer name than
// nSize allows is truncated and still terminated.
void FormatSaveFileName(char* pszOut, std::size_t nSize, const char* pszPattern, int nFileNumber) {
  std::snprintf(pszOut, nSize, pszPattern, nFileNumber);
}

void SaveFileHook() {}

void SetClearReadOnlyHook(ClearReadOnlyHook hook) { g_pfnClearReadOnly = hook ? hook : ClearReadOnlyAttribute; }

int SaveGameFile(const char* pszFileName, const char* pszIdText, SaveFileSummary* pSummary) {
  if (g_nSaveFileBusy) return 0;
  g_nSaveFileBusy = 1;
  g_GameState.MenuRefresh = 1;  // the saved block carries it: a load refreshes the menus' colours
  SaveFileHook();

  int nResult = 0;
  SaveFileDataStruct save;
  // When the target stays read-only, pFile is never set, so the writing below is skipped and the
  // result stays 0.
  if (MakeSaveTargetWritable(pszFileName)) {
    CreateSaveFolders(kSaveTempFileName);
    CreateSaveFolders(pszFileName);
    save.pFile = ShellOpenFile(kSaveTempFileName, "wb");
  }
  if (save.pFile) {
    const int bWritten = WriteSaveFileBody(&save, pszIdText);
    // Closed in a statement of its own so that the file is closed after a failed write as well; a
    // failing close also prevents the rename.
    const int bClosed = std::fclose(save.pFile) == 0;
    // The slot changes only by the rename of a complete file: a crash before it leaves the
    // previous file whole.
    nResult = bWritten && bClosed && MoveFileExA(kSaveTempFileName, pszFileName, MOVEFILE_REPLACE_EXISTING);
  }
  if (pSummary) *pSummary = nResult ? save.Summary : SaveFileSummary{};
  g_nSaveFileBusy = 0;
  return nResult;
}

// Comparing nLength + 1 bytes includes the terminator, so a longer ID that merely begins with
// pszIdText does not match. The length test rejects files cut short or grown since they were
// written.
int CheckSaveFileHeader(const SaveFileHeader* pHeader, DWORD dwFileSize, const char* pszIdText) {
  if (!pHeader || !pszIdText || static_cast<DWORD>(pHeader->nLength) != dwFileSize) return 0;
  const std::size_t nLength = std::strlen(pszIdText);
  return nLength < sizeof pHeader->szID && std::memcmp(pHeader->szID, pszIdText, nLength + 1) == 0;
}

SaveFileRefusal CheckSaveFileImage(const BYTE* pImage, std::size_t nSize, const char** ppszSection) {
  if (!pImage || nSize < kSaveSectionsOffset) return SaveFileRefusal::kShort;
  SaveFileHeader header;
  std::memcpy(&header, pImage, sizeof header);
  // The size test comes before the cast: a size above 32 bits would otherwise lose its high part
  // and might match the stored length.
  if (nSize > 0xFFFFFFFFu || !CheckSaveFileHeader(&header, static_cast<DWORD>(nSize), kSaveFileIdText))
    return SaveFileRefusal::kHeader;
  // Only the two editions exist; switching to another would end the game.
  GameStateStruct state;
  std::memcpy(&state, pImage + kGameStateSaveOffset, sizeof state);
  if (state.Edition != 0 && state.Edition != 1) return SaveFileRefusal::kGameState;
  const SaveReadCursor cursor{pImage + kSaveSectionsOffset, pImage + nSize};
  return CheckSaveSections(&cursor, ppszSection) ? SaveFileRefusal::kNone : SaveFileRefusal::kSection;
}

int LoadGameFile(const char* pszFileName) {
  DWORD dwSize = 0;
  BYTE* pImage = LoadWholeFileWithSize(pszFileName, &dwSize);
  if (!pImage) return 0;
  const char* pszSection = "";
  const SaveFileRefusal eRefusal = CheckSaveFileImage(pImage, dwSize, &pszSection);
  if (eRefusal != SaveFileRefusal::kNone) {
    WriteErrorLog("Load %s refused: %s %s", pszFileName, RefusalText(eRefusal),
                  eRefusal == SaveFileRefusal::kSection ? pszSection : "");
    SetFileErrorMessage(FILE_ERROR_FORMAT, pszFileName);
    FreeMemory(pImage);
    return 0;
  }

  // Kept from before the copy, because the block overwrites both values and the comparisons below
  // need the old ones.
  const int nEdition = g_GameState.Edition;
  const int nFontChoice = g_GameState.FontChoice;
  std::memcpy(&g_GameState, pImage + kGameStateSaveOffset, sizeof g_GameState);
  const int nLoadedEdition = g_GameState.Edition;
  if (nLoadedEdition != nEdition) {
    // The switch compares with the block's edition and stores the new one itself.
    g_GameState.Edition = nEdition;
    ChangeEdition(nLoadedEdition, 1);
    if (g_pPeople) g_pPeople->ResetCombatMenuGUI(g_pMenuKestrel3D);
  }
  if (g_GameState.FontChoice != nFontChoice) if (g_GameLinks.pfnReloadFontClass) g_GameLinks.pfnReloadFontClass();
  if (g_pCDManage) g_pCDManage->SetMapID(g_GameState.CDMusicSet);
  ResetPlayTimeClock();

  // The cursor points into pImage, so the image may be freed only after ReadSaveSections.
  SaveReadCursor cursor{pImage + kSaveSectionsOffset, pImage + dwSize};
  ReadSaveSections(&cursor);
  FixLoadedEventFlags();
  FreeMemory(pImage);
  return 1;
}

void FixLoadedEventFlags() {
  if (!g_pGameEvent) return;
  if (g_pPeople && g_pPeople->m_pMap && g_pPeople->m_nMap == 106) g_pGameEvent->ClearEventFlag(51);
  g_pGameEvent->ClearEventFlag(2724);
  g_pGameEvent->ClearEventFlag(6128);
}

void AutoSaveGame(PeopleClass* /*pPeople*/, int nIndex) {
  if (nIndex < 0 || nIndex >= kAutoSaveCount) return;
  char szName[64];
  FormatSaveFileName(szName, sizeof szName, kAutoSaveFilePattern, nIndex + 1);
  // Tested here although SaveGameFile tests again: returning now leaves the busy flag and
  // MenuRefresh untouched.
  if (!MakeSaveTargetWritable(szName)) return;
  SaveFileSummary summary{};
  SaveGameFile(szName, kSaveFileIdText, &summary);
}
