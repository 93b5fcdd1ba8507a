// The save files of slots and autosaves: their names, the writer (SaveGameFile), the loader
// (LoadGameFile), the header check that decides which files the slot list offers, the
// autosave and the story-flag fix-up after a load. A file is the 88-byte header, the 536-byte
// summary, the 456-byte game-state block at 624 and the sections of save_sections.h from 1080.
// The save/load page, the field's autosave and the title screen call these; single thread.
#pragma once

#include <cstddef>

#include "game/data/save_section.h"

class PeopleClass;

constexpr char kSaveFileIdText[] = "QkWQ7ZVSaveFile";
constexpr char kSaveFileVersion[] = "1.0.0.5";
// Patterns of the file names; "%02d" is the file number, the slot or autosave index plus 1.
constexpr char kSaveSlotFilePattern[] = "Save\\ZV\\Qk_ZVWQ%02d.sav";
constexpr char kAutoSaveFilePattern[] = "Save\\ZV\\Qk_AutoWQ%02d.sav";
constexpr char kSaveTempFileName[] = "Save\\Tmp.sav";
constexpr int kSaveSlotCount = 100;
constexpr int kAutoSaveCount = 4;
constexpr std::size_t kSaveSummaryOffset = 88;
constexpr std::size_t kSaveSectionsOffset = 1080;

// The name of file number n (1..100) of a pattern above.
void FormatSaveFileName(char* pszOut, std::size_t nSize, const char* pszPattern, int nFileNumber);

// Writes the running game into the file: everything goes into "Save\Tmp.sav", which is flushed
// to disk and then renamed over the file, so that a failure or a crash at any point leaves the
// previous file whole. A read-only target is made writable first; when that fails nothing is
// written. 1 on success; 0 on failure, with the summary all zero. The summary (optional)
// receives what was written at offset 88. Refuses (0) while another save runs.
int SaveGameFile(const char* pszFileName, const char* pszIdText, SaveFileSummary* pSummary);

// Why a save file image was refused.
enum class SaveFileRefusal { kNone, kShort, kHeader, kGameState, kSection };
// Checks a whole slot or autosave file in memory: its size, its header against the slot ID
// text, the game-state block's edition (0 or 1) and every section's check. Changes nothing.
// ppszSection receives the name of a refused section.
SaveFileRefusal CheckSaveFileImage(const BYTE* pImage, std::size_t nSize, const char** ppszSection);

// Loads a slot or autosave file into the running game: the game-state block (switching the
// edition first when the file's differs, rebuilding fonts when the font choice differs), then
// the sections in order, then the story-flag fix-up. 1 when loaded. 0 when the file cannot be
// read (the file service sets the report message) or fails CheckSaveFileImage ("%s file
// format error", and a line in the error log): then nothing of the running game has changed.
int LoadGameFile(const char* pszFileName);

// 1 when the running length equals the file size and the ID text equals pszIdText byte for
// byte (within its 40-byte field), else 0.
int CheckSaveFileHeader(const SaveFileHeader* pHeader, DWORD dwFileSize, const char* pszIdText);

// Writes autosave index 0..3 as file number index + 1 unless the file stays read-only; the
// field object is not used.
void AutoSaveGame(PeopleClass* pPeople, int nIndex);

// After every load: story flag 51 is cleared on map 106, flags 2724 and 6128 always.
void FixLoadedEventFlags();

// 1 when the file is missing or could be made writable (through the hook below).
int MakeSaveTargetWritable(const char* pszFileName);
// Creates the missing folders of a Windows file path.
void CreateSaveFolders(const char* pszFileName);

// Called at the start of every write; does nothing.
void SaveFileHook();

// 1 while SaveGameFile runs.
extern int g_nSaveFileBusy;

// How a save makes an existing file writable (SetFileAttributesA); tests make it fail as for
// a file of another user. Null puts the real one back.
using ClearReadOnlyHook = BOOL (*)(const char* pszFileName);
void SetClearReadOnlyHook(ClearReadOnlyHook hook);
