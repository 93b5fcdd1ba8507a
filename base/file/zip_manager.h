// The ZIP manager: the password-protected ZIP archives (.dat) of the game by id, opened once
// at start-up and kept for the whole run. Id 0 the update archive, 1 the character data
// (must exist), 3 the expansion binaries; ids 2 and 6 have names but are never opened. The
// passwords are settings: the shell may set them from its configuration before
// InitZipManager; the defaults are the values the archives are made with. Single thread.
#pragma once

#include "platform/win32/win_types.h"

class CZipArchive;

constexpr int kZipArchiveSlots = 7;
// The default password of the update archive (id 0).
constexpr const char* kDefaultUpdateZipPassword = "MoveKiteLab3";
// The default shared password of ids 1, 2, 3 and 6.
constexpr const char* kDefaultSharedZipPassword = "wq";

// Sets the passwords (null keeps one); InitZipManager uses them.
void SetZipPasswords(const char* updatePassword, const char* sharedPassword);
// Opens ids 3, 1 and 0 in this order. A missing "Pack\WQ7Man.dat" ends the program (its name
// with " file open failed"); missing ids 0 and 3 write "%s can't be found" to the error log.
void InitZipManager();
// Closes every open archive.
void ReleaseZipManager();
// The file name and password of ids 0, 1, 2, 3 and 6 (buffers of MAX_PATH); other ids leave
// the outputs unchanged.
void GetZipArchiveInfo(int id, char* nameOut, char* passwordOut);
// The open archive of an id, or null.
CZipArchive* GetZipArchive(int id);
// The member's whole content in a new tracked block (FreeMemory) and its length; null on any
// failure (no archive, not found, wrong password, damaged or short data), without a message.
BYTE* LoadZipFile(int id, const char* memberName, DWORD* sizeOut);
// 1 when the member is found, opens and its header reads.
int ZipFileExists(int id, const char* memberName);
// Extracts the member into "TEMP\" keeping its folders and returns a descriptor of the
// extracted file opened for binary reading; 0 on failure.
int ExtractZipFile(int id, const char* memberName);
