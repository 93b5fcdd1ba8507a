// Applies downloaded update files: takes a file out of its per-file archive or out of the
// cumulative pack and writes it as an entry of a target archive (kept open in a cache until
// the run ends) or as a loose file in the game folder. Loose files are written beside and
// renamed into place, with the old file kept in "hTemp\" until the run ends, so that a failed
// run can put every changed file back. Used by the update commands; patch thread only.
#pragma once

#include <string>
#include <vector>

#include "launcher/net/download_list.h"

class UpdateVerFile;

// Application error: 0 none, 1 a target archive or loose file could not be opened, 2 an
// entry was missing from the pack or read short, 3 writing failed, 4 a target archive or
// loose file lies outside the game folder (through a symbolic link). The first error stays.
void RecordApplyError(int error);
int GetApplyError();
void ResetApplyError();
// The update result of an application error: -7, -8, -9, -10 for 1 to 4; 0 for none.
int UpdateResultOf(int applyError);

// The whole entry of an archive file (either form); false when the archive or entry cannot
// be read or the entry is read short.
bool ExtractEntry(const char* archivePath, const char* entryName, std::vector<unsigned char>& bytes);

// The cached handle of a target archive, or the archive opened for reading and writing in the
// variant form and cached; 0 (application error 1) when it cannot be.
int OpenPakForUpdate(const char* targetPak);
// Writes one entry (replacing one of the same name); true only when every byte was written
// and the entry closed.
bool WriteArchiveEntry(int archive, const char* entryName, const unsigned char* bytes, int size);
// Closes every cached archive in name order (committing or, after PakDiscardChanges,
// restoring it) and compacts it; empties the cache. False when any close failed.
bool CloseUpdatedPaks();

// Writes a loose file inside the game folder: whole bytes to a new file beside it, flushed,
// then renamed over the old one. False for a path outside the game folder (application error
// 4) or any failure.
bool WriteLooseFile(const char* path, const unsigned char* bytes, int size);
// Failed run: every loose file written in this run gets its old content back (or is removed
// when it did not exist). Successful run: the kept old contents are dropped.
void RestoreLooseFiles();
void ForgetLooseFiles();

// The per-file function of the download list: applies the file just downloaded. A failure
// stops the remaining downloads and records the update result.
void OnUpdateFileDownloaded(int what, int reserved, hDlProgress* record);

// Applies every listed file from the cumulative pack; reports (name, k, n, 0, 0) to progress
// before each file, which may ask to stop by returning 0. True when every file was applied.
using ApplyProgressFunction = int (*)(const char* path, int index, int count, int received, int size);
bool ApplyUpdatePack(const char* packPath, const std::vector<UpdateVerFile*>& files, ApplyProgressFunction progress);
