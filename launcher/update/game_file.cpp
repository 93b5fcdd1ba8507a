/*
 * Carries out a game update as a series of commands sharing one state, g_State. The usual path
 * through RunCommand is begin, patch record, update.ini, installed version, file list, file
 * update, version file, end; a command whose input has not been read yet returns 0. Update files
 * come as one pack made for the installed version or, failing that, one by one. Archives are
 * committed before the version file is written, and the end command rolls back an unfinished run.
 * The stop flag is consulted before and during downloads.
 */
#include "launcher/update/game_file.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "launcher/archive/pak_library.h"
#include "launcher/net/download_list.h"
#include "launcher/net/net_settings.h"
#include "launcher/update/update_apply.h"
#include "launcher/update/update_file.h"
#include "launcher/update/update_log.h"
#include "launcher/update/update_settings.h"
#include "launcher/util/local_file.h"
#include "launcher/util/text_util.h"
#include "platform/win32/win_dialog.h"

namespace GameFile {
namespace {

// The patch server record; its file form is "patch.hat". Its user and password are not sent:
// every download logs in with the credentials written in its address, or anonymously.
struct PatchRecord {
  std::string strFileName;
  std::string strServerUrl;
  std::string strPassword;
  std::string strUser;
  std::int32_t nPort = 0;
  std::int32_t nReserved = 0;
  // The update.ini and server address commands return 0 until this is set.
  bool bValid = false;
};

// What "update.ini" says.
struct UpdateRecord {
  std::string strVersion;    // 32-byte field
  std::string strIniUrl;     // 256-byte fields
  std::string strMsgUrl;
  std::string strLoaderVer;  // 32-byte field
  std::string strLoaderUrl;
  std::vector<std::pair<std::string, std::string>> LastSources;  // (LastVer, LastSource)
  // Set only when all five single-valued keys were stored; the commands that use this record test
  // it first.
  bool bParsed = false;
};

struct ModuleState {
  // Replacement hosts for the addresses in the patch record, update.ini and the file list; unset
  // means the address stays as read. The begin and end commands clear them, so they have to be set
  // after begin.
  std::optional<std::string> SwitchRecord, SwitchUpdateIni, SwitchFileList;
  PatchRecord Record;
  UpdateRecord Update;
  std::string strInstalledVersion;
  bool bVersionKnown = false;
  std::string strNewVersion;
  // The list text with a closing zero, kept whole because ParseFileList may need a second pass
  // over it.
  std::vector<char> FileListText;
  // Owns the entries. Pointers from GetFile die when the list is parsed again, at the end command
  // and on Reset.
  std::vector<std::unique_ptr<UpdateVerFile>> Files;
  bool bListLoaded = false;
  // Tells a list refused for a file name from one that failed for another reason; bListLoaded is
  // false in both cases.
  bool bListRefused = false;
  int nUpdateResult = 0;
  GameFileProgress pfnProgress = nullptr;
};

ModuleState g_State;
// Atomic so that another thread may request a stop during a download. It stays outside ModuleState
// because an atomic member would make the whole-state assignment in Reset impossible.
std::atomic<bool> g_bStop{false};

constexpr const char* kVersionFile = "zvhUpdateVersion.ini";
constexpr const char* kSeparator = " =================================================";

void ErrorBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_ICONERROR); }

// The download list's progress function: hands the numbers to the progress callback and asks
// the download to stop when that says so or a stop was requested.
void ForwardProgress(int /*what*/, int /*reserved*/, hDlProgress* record) {
  if (record == nullptr) return;
  // A requested stop is tested first, so the callback is not called again once the flag is set.
  if (g_bStop.load()) {
    record->bStop = 1;
    return;
  }
  if (g_State.pfnProgress != nullptr &&
      g_State.pfnProgress(record->szFile, record->nIndex, record->nCount, record->nReceived, record->nTotal) == 0) {
    record->bStop = 1;
  }
}

// The same bridge for applying a pack: 0 asks to stop, and having no callback means carry on.
int ForwardApplyProgress(const char* path, int index, int count, int received, int size) {
  if (g_bStop.load()) return 0;
  if (g_State.pfnProgress != nullptr) return g_State.pfnProgress(path, index, count, received, size);
  return 1;
}

bool DownloadOne(const std::string& url, const char* localFile) {
  // A stop requested between two downloads keeps the next one from starting.
  if (g_bStop.load()) return false;
  DlList list;
  list.Add(url.c_str(), localFile);
  return Downloads(list, ForwardProgress, nullptr);
}

void DeleteLocal(const char* path) {
  std::string local;
  if (LauncherLocalPath(path, local)) ::unlink(local.c_str());
}

// Copies a value into a fixed field of max - 1 characters; a longer value is refused.
bool StoreField(std::string& field, const char* value, size_t max, const char* key) {
  // max counts the closing zero, so a 32-byte field takes up to 31 characters. A refused value
  // leaves the earlier one in place.
  if (std::strlen(value) > max - 1) {
    UpdateLog("update.ini %s too long, ignored!\r\n", key);
    return false;
  }
  field = value;
  return true;
}

void RewriteField(std::string& field, const std::string& host, const char* text, const char* caption) {
  std::string rewritten;
  // An address without "//" stays as it is, with no message; one that grows to 255 characters or
  // more also stays, but shows the box.
  if (!RewriteHost(field, host, rewritten)) return;
  if (rewritten.size() >= 255) {
    ErrorBox(text, caption);
    return;
  }
  field = rewritten;
}

// Writes bytes to path through a new file beside it and an atomic rename.
bool WriteFileAtomically(const char* path, const std::string& bytes) {
  std::string local;
  if (!LauncherLocalPath(path, local)) return false;
  // The new file lies in the same folder, hence on the same file system, which rename needs to
  // replace the old file in one step.
  const std::string fresh = local + ".hNew";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The data is forced to disk before the rename, so a crash cannot leave the final name on
  // unwritten contents. A short write counts as a failure.
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when the write
  // failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(fresh.c_str(), local.c_str()) == 0;
  if (!ok) ::unlink(fresh.c_str());
  return ok;
}

// Tries the pack for the installed version first, then single files. A pack that cannot be
// downloaded leads to the single files; one that arrives but fails to apply ends the update, with
// the reason in nUpdateResult.
bool RunUpdateFiles() {
  ResetApplyError();
  g_State.nUpdateResult = 0;
  std::vector<UpdateVerFile*> files;
  for (const auto& file : g_State.Files) files.push_back(file.get());

  bool applied = false;
  bool viaPack = false;
  for (const auto& [lastVer, source] : g_State.Update.LastSources) {
    if (strcasecmp(lastVer.c_str(), g_State.strInstalledVersion.c_str()) != 0) continue;
    // The temporary pack keeps the name the launcher always gave it.
    const char* packPath = "hTemp\\LastSouece.dat";
    if (DownloadOne(source, packPath)) {
      // Set before applying, because from here on the single-file path must not run, whatever
      // ApplyUpdatePack returns.
      viaPack = true;
      applied = ApplyUpdatePack(packPath, files, ForwardApplyProgress);
      if (!applied) {
        g_State.nUpdateResult = UpdateResultOf(GetApplyError());
      }
      DeleteLocal(packPath);
    }
    // Only the first entry for the installed version is tried, even when its download fails.
    break;
  }
  if (!viaPack) {
    DlList list;
    for (size_t i = 0; i < files.size(); ++i) {
      list.Add(files[i]->GetDownloadUrl().c_str(),
               (std::string("hTemp\\") + GetFileName(files[i]->GetLocalPath().c_str())).c_str());
    }
    // A finished download list is not enough: every entry must also be marked done. With an empty
    // file list AllFilesDone holds by itself.
    applied = Downloads(list, ForwardProgress, OnUpdateFileDownloaded) && AllFilesDone();
  }
  if (!applied) return false;
  // Every file is in: commit the archives now, before the version file can name the new
  // version, so that an interrupted run is never taken for a finished one.
  if (!CloseUpdatedPaks()) {
    // Unmarking the files makes the end command choose its rollback branch and WriteVersionIni
    // keep the installed version.
    for (UpdateVerFile* file : files) file->SetDone(false);
    g_State.nUpdateResult = -9;
    return false;
  }
  ForgetLooseFiles();
  return true;
}

}  // namespace

// Swaps the host and keeps scheme and path. "//u:p@old:2121/dir" with host "new" becomes
// "//new:2121/dir": the credentials go and the port stays. With host "new:21" the result is
// "//new:21/dir". Without "//" it returns false and leaves out untouched.
bool RewriteHost(const std::string& address, const std::string& host, std::string& out) {
  const size_t scheme = address.find("//");
  if (scheme == std::string::npos) return false;
  const size_t hostStart = scheme + 2;
  const size_t slash = address.find('/', hostStart);
  const std::string hostPart = address.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
  // An explicit port of the old address stays with the new host.
  std::string port;
  // The credentials are cut off before the search for a colon, or the one in "u:p@" would be taken
  // for the start of a port.
  const size_t at = hostPart.rfind('@');
  const std::string hostAndPort = at == std::string::npos ? hostPart : hostPart.substr(at + 1);
  const size_t colon = hostAndPort.find(':');
  if (colon != std::string::npos && host.find(':') == std::string::npos) port = hostAndPort.substr(colon);
  out = address.substr(0, hostStart) + host + port + (slash == std::string::npos ? "" : address.substr(slash));
  return true;
}

// Only stores the host. It takes effect when ParsePatchHat, ParseUpdateIni or ParseFileList next
// runs, so it must be set before the matching parse.
bool SetSwitchServer(int type, const char* host) {
  if (host == nullptr) return false;
  switch (type) {
    case GF_SWITCH_RECORD: g_State.SwitchRecord = host; return true;
    case GF_SWITCH_UPDATE_INI: g_State.SwitchUpdateIni = host; return true;
    case GF_SWITCH_FILE_LIST: g_State.SwitchFileList = host; return true;
    default: ErrorBox("Set Switch server error!\r\ncommon found.", "SetSwitchServer"); return false;
  }
}

void SetDefaultPatchInfo() {
  PatchRecord& record = g_State.Record;
  record = PatchRecord{};
  record.strServerUrl = "ftp://" + g_UpdateSettings.strPatchHost + "/wq7_zv";
  record.strFileName = "update.ini";
  record.nPort = 21;
  record.bValid = true;
}

bool ParsePatchHat(const unsigned char* bytes, int length) {
  // The record has a fixed layout: address at 0, file name at 256, port at 512, user at 516,
  // password at 580. The last four bytes, 644 to 647, are not read.
  if (bytes == nullptr || length != 648) {
    ErrorBox("patch.hat", "assay patch.hat error!");
    g_State.Record.bValid = false;
    return false;
  }
  // Each text must end inside its field; one that does not refuses the record.
  auto field = [&](int offset, int size, std::string& out) {
    const void* end = std::memchr(bytes + offset, 0, static_cast<size_t>(size));
    if (end == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(bytes + offset));
    return true;
  };
  // Filled apart from g_State, so that a half-read record never replaces the stored one; a failure
  // only clears the stored bValid.
  PatchRecord record;
  if (!field(0, 256, record.strServerUrl) || !field(256, 256, record.strFileName) ||
      !field(516, 64, record.strUser) || !field(580, 64, record.strPassword)) {
    ErrorBox("patch.hat", "assay patch.hat error!");
    g_State.Record.bValid = false;
    return false;
  }
  // The port is stored low byte first: 21, 0, 0, 0 gives 21. The top byte is widened to unsigned
  // so that its shift cannot overflow a signed int.
  record.nPort = static_cast<std::int32_t>(bytes[512] | (bytes[513] << 8) | (bytes[514] << 16) |
                                           (static_cast<std::uint32_t>(bytes[515]) << 24));
  if (g_State.SwitchRecord) {
    std::string rewritten;
    // When the switch fails or the result is too long, a box appears but the record keeps its own
    // address and is still accepted.
    if (!RewriteHost(record.strServerUrl, *g_State.SwitchRecord, rewritten)) {
      ErrorBox("hat server error!", "protocol found");
    } else if (rewritten.size() >= 255) {
      ErrorBox("hat server error!", "size > 255");
    } else {
      record.strServerUrl = rewritten;
    }
  }
  record.bValid = true;
  g_State.Record = record;
  return true;
}

bool ParseUpdateIni(const char* file) {
  int size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadWholeFile(file, &size));
  // An unreadable file returns before the reset below, so an earlier record stays in force.
  if (!bytes) return false;
  UpdateRecord& update = g_State.Update;
  update = UpdateRecord{};
  std::string lastVer;
  // One flag per required key. The "|| seen" below keeps a flag set when a later duplicate is too
  // long: a good Version followed by one of 40 characters still counts, with the first value.
  bool seen[5] = {};
  char* cursor = reinterpret_cast<char*>(bytes.get());
  char line[1024];
  while (NextLine(&cursor, line, sizeof line)) {
    const char* value;
    if ((value = ValueOf(line, "Version")) != nullptr) {
      seen[0] = StoreField(update.strVersion, value, 32, "Version") || seen[0];
    } else if ((value = ValueOf(line, "INIURL")) != nullptr) {
      seen[1] = StoreField(update.strIniUrl, value, 256, "INIURL") || seen[1];
    } else if ((value = ValueOf(line, "MSGURL")) != nullptr) {
      seen[2] = StoreField(update.strMsgUrl, value, 256, "MSGURL") || seen[2];
    } else if ((value = ValueOf(line, "LoaderVer")) != nullptr) {
      seen[3] = StoreField(update.strLoaderVer, value, 32, "LoaderVer") || seen[3];
    } else if ((value = ValueOf(line, "LoaderURL")) != nullptr) {
      seen[4] = StoreField(update.strLoaderUrl, value, 256, "LoaderURL") || seen[4];
    } else if ((value = ValueOf(line, "LastVer")) != nullptr) {
      // Holds for the LastSource lines that follow, until the next LastVer. A LastSource before
      // any LastVer is stored with an empty version.
      lastVer = value;
    } else if ((value = ValueOf(line, "LastSource")) != nullptr) {
      update.LastSources.emplace_back(lastVer, value);
    }
  }
  // LastVer and LastSource are optional; without them RunUpdateFiles goes straight to single
  // files.
  update.bParsed = seen[0] && seen[1] && seen[2] && seen[3] && seen[4];
  if (update.bParsed && g_State.SwitchUpdateIni) {
    const std::string& host = *g_State.SwitchUpdateIni;
    RewriteField(update.strIniUrl, host, "update.ini switch server error!", "size > 255");
    RewriteField(update.strMsgUrl, host, "update.ini switch server error!", "size > 255");
    RewriteField(update.strLoaderUrl, host, "update.ini switch server error!", "size > 255");
    // Pack addresses have no fixed field, so they are rewritten without a length check.
    for (auto& pair : update.LastSources) {
      std::string rewritten;
      if (RewriteHost(pair.second, host, rewritten)) pair.second = rewritten;
    }
  }
  return update.bParsed;
}

void ReadVersionIni() {
  g_State.strInstalledVersion = "0.0.0.0";
  g_State.bVersionKnown = true;
  int size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadWholeFile(kVersionFile, &size));
  if (!bytes) return;
  const char* text = reinterpret_cast<const char*>(bytes.get());
  const char* open = std::strchr(text, '[');
  if (open == nullptr) return;
  const char* close = std::strchr(open + 1, ']');
  if (close == nullptr || close - open - 1 > 30) return;
  g_State.strInstalledVersion.assign(open + 1, close);
}

bool WriteVersionIni() {
  // An empty list counts as all done, so it is excluded here; otherwise a run that took no files
  // could write a new version that was never set.
  const bool complete = !g_State.Files.empty() && AllFilesDone();
  const std::string& version = complete ? g_State.strNewVersion : g_State.strInstalledVersion;
  char text[512];
  std::snprintf(text, sizeof text,
                "%s\r\nhVersionINI : [%s]\r\n%s\r\nUpdate File Count : %d\r\nupdate File ok Count : %d\r\n", kSeparator,
                version.c_str(), kSeparator, GetFileCount(), GetDoneCount());
  // Replaced whole, so that a crash never leaves a version file naming nothing.
  return WriteFileAtomically(kVersionFile, text);
}

bool SetNewVersion(const char* version) {
  // The limit of 31 characters matches the 32-byte version fields of update.ini.
  if (version == nullptr || std::strlen(version) > 31) return false;
  g_State.strNewVersion = version;
  return true;
}

bool InitFileList(const char* file, const char* entryName) {
  FileBuffer buffer;
  if (!buffer.LoadFile(file, entryName, true)) return false;
  g_State.FileListText.assign(buffer.GetBytes(), buffer.GetBytes() + buffer.GetSize());
  // ParseFileList scans the text as a C string, so it needs the closing zero.
  g_State.FileListText.push_back('\0');
  return ParseFileList(false);
}

bool ParseFileList(bool takeAll) {
  g_State.Files.clear();
  g_State.bListLoaded = false;
  g_State.bListRefused = false;
  if (g_State.FileListText.empty()) return false;
  // The scan runs on a copy, so the stored text stays whole for the second pass.
  std::vector<char> text = g_State.FileListText;
  char* cursor = text.data();
  char line[1024];
  bool inInfo = false, inVersion = false;
  std::string server, version, path;
  int timeMark = 0;
  bool taking = takeAll;
  const std::string& installed = g_State.strInstalledVersion;
  while (NextLine(&cursor, line, sizeof line)) {
    const char* start = line;
    while (*start == ' ' || *start == '\t') ++start;
    if (*start == '[') {
      const char* section = SectionOf(start);
      if (section != nullptr && strcasecmp(section, "[INFO]") == 0) {
        inInfo = true;
      } else if (section != nullptr && strcasecmp(section, "[VERSION]") == 0) {
        // From here on Server and Time_Mark lines are ignored, so they must come in [INFO], before
        // the versions.
        inInfo = false;
        inVersion = true;
      }
      // Other section names change nothing; the lines after them are read as part of the current
      // section.
      continue;
    }
    const char* keyText = KeyOf(line);
    if (keyText == nullptr) continue;
    const std::string key = keyText;
    const std::string value = ValueOf(line, nullptr);
    if (inInfo && key == "Server") {
      server = value;
      if (g_State.SwitchFileList) {
        // Only checked when a switch host is set: a server text without any slash fails the whole
        // list.
        if (server.find('/') == std::string::npos) {
          ErrorBox("file list server error!", "filelist");
          g_State.Files.clear();
          return false;
        }
        std::string rewritten;
        if (RewriteHost(server, *g_State.SwitchFileList, rewritten)) server = rewritten;
      }
    } else if (inInfo && key == "Time_Mark") {
      timeMark = std::atoi(value.c_str());
    } else if (inVersion && key == "Ver") {
      version = value;
      if (version == installed) {
        // Taking starts at the installed version, but its own files are skipped by the version
        // test on the File lines.
        taking = true;
      } else if (taking && !SetNewVersion(version.c_str())) {
        // SetNewVersion runs for every version taken, so the last one in the list remains; a
        // version text over 31 characters fails the list.
        ErrorBox("filelist new Game ver Set error!", "filelist");
        g_State.Files.clear();
        return false;
      }
    } else if (inVersion && key == "Path") {
      // Stays in force for the File lines that follow, until the next Path.
      path = value;
    } else if (inVersion && key == "File" && taking && version != installed) {
      // The entry gets the server, path, version and time mark read so far, so those lines have to
      // stand above the File line.
      auto file = std::make_unique<UpdateVerFile>(server.c_str(), path.c_str(), version.c_str(), timeMark != 0);
      file->SetFileLine(line);
      if (file->IsRefused()) {
        // One name that would leave the game folder refuses the whole list.
        g_State.Files.clear();
        g_State.bListRefused = true;
        return false;
      }
      g_State.Files.push_back(std::move(file));
    }
  }
  // The installed version is not in the list, so everything is taken. The second pass starts with
  // taking set and cannot come back here.
  if (!taking) return ParseFileList(true);
  // Also set when no files were taken, as when the installed version is the last in the list; the
  // update then has nothing to fetch.
  g_State.bListLoaded = true;
  return true;
}

int GetFileCount() { return static_cast<int>(g_State.Files.size()); }

UpdateVerFile* GetFile(int index) {
  if (index < 0 || index >= GetFileCount()) return nullptr;
  return g_State.Files[static_cast<size_t>(index)].get();
}

int GetDoneCount() {
  int count = 0;
  for (const auto& file : g_State.Files) count += file->IsDone() ? 1 : 0;
  return count;
}

// True for an empty list; callers for whom that matters must test for it themselves, as
// WriteVersionIni does.
bool AllFilesDone() { return GetDoneCount() == GetFileCount(); }
bool FileListRefused() { return g_State.bListRefused; }

void SetProgressCallback(GameFileProgress callback) { g_State.pfnProgress = callback; }
GameFileProgress GetProgressCallback() { return g_State.pfnProgress; }
// The flag stays set until it is cleared here or by Reset; the begin command does not clear it, so
// a run after a stop has to.
void RequestStop(bool stop) { g_bStop.store(stop); }
bool IsStopRequested() { return g_bStop.load(); }
int GetUpdateResult() { return g_State.nUpdateResult; }
void SetUpdateResult(int result) { g_State.nUpdateResult = result; }
const std::string& GetInstalledVersion() { return g_State.strInstalledVersion; }
const std::string& GetNewVersion() { return g_State.strNewVersion; }
const std::string& GetServerUrl() { return g_State.Record.strServerUrl; }

void Reset() {
  // Clears the progress callback along with everything else, so it must be set again afterwards.
  g_State = ModuleState{};
  g_bStop.store(false);
  ResetApplyError();
}

// Gives 1 for success and 0 for failure, except the file count command, which returns the number;
// there 0 can mean an empty list or none loaded. Text results go to textOut, and textIn names the
// local file to write.
int RunCommand(int command, const char* textIn, void* /*unused*/, std::string* textOut) {
  ModuleState& s = g_State;
  switch (command) {
    case GF_CMD_BEGIN:
      s.SwitchRecord.reset();
      s.SwitchUpdateIni.reset();
      s.SwitchFileList.reset();
      LauncherMakeFolder("hTemp");
      hSocketStartup();
      return 1;
    case GF_CMD_END:
      hSocketCleanup();
      // Must be tested before the list is cleared below, because an empty list counts as done and
      // would skip the rollback.
      if (!AllFilesDone()) {
        // A failed run puts back every archive and loose file it changed.
        PakDiscardChanges();
        RestoreLooseFiles();
      } else {
        ForgetLooseFiles();
      }
      s.SwitchRecord.reset();
      s.SwitchUpdateIni.reset();
      s.SwitchFileList.reset();
      // Closing commits archive changes, so it has to follow the discard above.
      CloseUpdatedPaks();
      s.Files.clear();
      s.FileListText.clear();
      s.bListLoaded = false;
      return 1;
    case GF_CMD_DEFAULT_RECORD:
      SetDefaultPatchInfo();
      return 1;
    case GF_CMD_GET_UPDATE_INI: {
      if (!s.Record.bValid) {
        ErrorBox("patch.hat", "patch.hat info error!");
        return 0;
      }
      // Server address and file name alone make up the address; the record's port number takes no
      // part.
      const std::string url = s.Record.strServerUrl + "/" + s.Record.strFileName;
      if (!DownloadOne(url, "hTemp\\update.ini")) {
        UpdateLog("Get %s error!\r\n", SafeUrlText(url.c_str()).c_str());
        return 0;
      }
      if (!ParseUpdateIni("hTemp\\update.ini")) {
        UpdateLog("(%s)assay update.ini error!\r\n", "hTemp\\update.ini");
        return 0;
      }
      DeleteLocal("hTemp\\update.ini");
      return 1;
    }
    case GF_CMD_LOADER_VERSION:
      if (!s.Update.bParsed || textOut == nullptr) return 0;
      *textOut = s.Update.strLoaderVer;
      return 1;
    case GF_CMD_GET_LOADER: {
      if (!s.Update.bParsed || textIn == nullptr) return 0;
      // The detached signature comes from beside the launcher; a stale one never counts.
      const std::string signature = std::string(textIn) + ".sig";
      DeleteLocal(signature.c_str());
      if (!DownloadOne(s.Update.strLoaderUrl, textIn)) return 0;
      // A missing signature is only logged and the command still returns 1, so that result does
      // not tell whether one arrived. The file's absence does, as the old one was deleted first.
      if (!DownloadOne(s.Update.strLoaderUrl + ".sig", signature.c_str()))
        UpdateLog("Get %s.sig error!\r\n", SafeUrlText(s.Update.strLoaderUrl.c_str()).c_str());
      return 1;
    }
    case GF_CMD_GET_HELP:
      if (!s.Update.bParsed || textIn == nullptr) return 0;
      return DownloadOne(s.Update.strMsgUrl, textIn) ? 1 : 0;
    case GF_CMD_READ_VERSION:
      ReadVersionIni();
      return 1;
    case GF_CMD_INSTALLED_VERSION:
      if (!s.bVersionKnown || textOut == nullptr) return 0;
      *textOut = s.strInstalledVersion;
      return 1;
    case GF_CMD_GET_FILE_LIST:
      // The address comes from update.ini and the parse compares against the installed version, so
      // both must have been read.
      if (!s.bVersionKnown || !s.Update.bParsed) return 0;
      if (!DownloadOne(s.Update.strIniUrl, "hTemp\\filelist.ini")) return 0;
      if (!InitFileList("hTemp\\filelist.ini", "filelist.ini")) {
        UpdateLog("GameFile::InitFileList error!\r\n");
        return 0;
      }
      DeleteLocal("hTemp\\filelist.ini");
      return 1;
    case GF_CMD_UPDATE_FILES:
      if (!s.bListLoaded) return 0;
      return RunUpdateFiles() ? 1 : 0;
    case GF_CMD_WRITE_VERSION:
      // Runs after a failed update too: WriteVersionIni then writes the old version again, with
      // the counts of files reached.
      if (!s.bListLoaded || !s.bVersionKnown) return 0;
      return WriteVersionIni() ? 1 : 0;
    case GF_CMD_LATEST_VERSION:
      if (!s.Update.bParsed || textOut == nullptr) return 0;
      *textOut = s.Update.strVersion;
      return 1;
    case GF_CMD_FILE_COUNT:
      if (!s.bListLoaded) return 0;
      return GetFileCount();
    case GF_CMD_SERVER_URL:
      if (!s.Record.bValid || textOut == nullptr) return 0;
      *textOut = s.Record.strServerUrl;
      return 1;
    default: {
      char caption[64];
      std::snprintf(caption, sizeof caption, "(%d)com not appui", command);
      ErrorBox("run command not appui!", caption);
      UpdateLog("not appui command(%d) run!\r\n", command);
      return 0;
    }
  }
}

}  // namespace GameFile
