// GameFile, the launcher's update module: plain functions over one module state, reached by
// the patch sequence through the numbered commands of GameFile::RunCommand. It knows the patch
// server record ("patch.hat"), "update.ini", "filelist.ini", the version file
// "zvhUpdateVersion.ini", the work folder "hTemp\" and the update log, keeps the list of files
// to update and the switch hosts that redirect server addresses. Patch thread only, except the
// stop request, which any thread may set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UpdateVerFile;

// The download progress callback (file path, file index from 0, file count, bytes received,
// file size): 0 asks the running download to stop, 1 goes on.
using GameFileProgress = int (*)(const char* path, int index, int count, int received, int size);

// Commands of GameFile::RunCommand.
enum : int {
  GF_CMD_BEGIN = 1,
  GF_CMD_END = 2,
  GF_CMD_DEFAULT_RECORD = 3,
  GF_CMD_GET_UPDATE_INI = 4,
  GF_CMD_LOADER_VERSION = 7,
  GF_CMD_GET_LOADER = 8,
  GF_CMD_GET_HELP = 9,
  GF_CMD_READ_VERSION = 10,
  GF_CMD_INSTALLED_VERSION = 11,
  GF_CMD_GET_FILE_LIST = 12,
  GF_CMD_UPDATE_FILES = 13,
  GF_CMD_WRITE_VERSION = 15,
  GF_CMD_LATEST_VERSION = 16,
  GF_CMD_FILE_COUNT = 17,
  GF_CMD_SERVER_URL = 19,
};

// Switch host types.
enum : int { GF_SWITCH_RECORD = 3, GF_SWITCH_UPDATE_INI = 4, GF_SWITCH_FILE_LIST = 13 };

namespace GameFile {

// Runs one command; 1 success, 0 failure (or not possible yet), unless the command says
// otherwise. textIn and textOut as each command needs them; the third argument is not read.
int RunCommand(int command, const char* textIn, void* unused, std::string* textOut);

bool SetSwitchServer(int type, const char* host);
void SetDefaultPatchInfo();
bool ParsePatchHat(const unsigned char* bytes, int length);
bool ParseUpdateIni(const char* file);
void ReadVersionIni();
bool WriteVersionIni();
bool InitFileList(const char* file, const char* entryName);
bool ParseFileList(bool takeAll);
bool SetNewVersion(const char* version);

// The address with its host replaced by host (an explicit ":port" of the old address is kept
// unless host names its own); false when the address has no "//".
bool RewriteHost(const std::string& address, const std::string& host, std::string& out);

int GetFileCount();
UpdateVerFile* GetFile(int index);
int GetDoneCount();
bool AllFilesDone();
// True when the last file list was refused because a name would leave the game folder.
bool FileListRefused();

void SetProgressCallback(GameFileProgress callback);
GameFileProgress GetProgressCallback();
// The cooperative stop: every download asks for it at each progress report.
void RequestStop(bool stop);
bool IsStopRequested();

int GetUpdateResult();
void SetUpdateResult(int result);

// Read access for the sequence and tests.
const std::string& GetInstalledVersion();
const std::string& GetNewVersion();
const std::string& GetServerUrl();

// Forgets every piece of module state (for tests).
void Reset();

}  // namespace GameFile
