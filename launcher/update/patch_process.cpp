/*
 * Walks an update run from the server record to the final version text, sending numbered commands
 * to GameFile and choosing the next step from their results. RunPatchSequence owns the loop and
 * the CPatchStatus; each pass creates a CPatchProcess, which may replace the launcher and then
 * update the game. Downloads report through PatchAbortCheck or PatchProgressCallback, which reach
 * the status through g_pStatus. That pointer and the display variables are unguarded globals, so
 * only one sequence may run at a time. GF_CMD_BEGIN opens each pass and GF_CMD_END comes before
 * each way out of it.
 */
#include "launcher/update/patch_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "launcher/update/game_file.h"
#include "launcher/update/launcher_install.h"
#include "launcher/update/update_log.h"
#include "launcher/update/update_path.h"
#include "launcher/update/update_settings.h"
#include "launcher/util/text_util.h"
#include "platform/net/winsock.h"
#include "platform/win32/win_time.h"

namespace {

// The texts of the message area.
constexpr const char* kMsgChecking = "\xC0\xCB\xAC" "d\xA7\xF3\xB7s\xA4\xA4...";  // 檢查更新中...
// The texts are Big5 bytes. A literal is split where a plain letter such as "e" or "C" follows an
// escape, because a hex escape would otherwise swallow it as another digit.
constexpr const char* kMsgNoRecord =
    "\xB5L\xAAk\xA4\xC0\xAAR\xA7\xF3\xB7s\xB3]\xA9w\xC0\xC9\xAE\xD7 ...";  // 無法分析更新設定檔案 ...
constexpr const char* kMsgLoaderDownloading =
    "\xA4U\xB8\xFC\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xA4\xA4\xA1" "A\xBD\xD0\xB5y\xAB\xE1 ...";  // 下載新版本前導程式中，請稍後 ...
// The \x5C in this text is the second byte of a Big5 character that happens to equal a backslash;
// it must stay an escape.
constexpr const char* kMsgLoaderDone =
    "\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xA4U\xB8\xFC\xA6\xA8\xA5\x5C,\xA7Y\xB1N\xAD\xAB\xB7s\xB1\xD2\xB0\xCA.";  // 新版本前導程式下載成功,即將重新啟動.
constexpr const char* kMsgLoaderRetry =
    "\xA4U\xB8\xFC\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xA5\xA2\xB1\xD1\xA1" "A\xAD\xAB\xB8\xD5\xA4\xA4 ...";  // 下載新版本前導程式失敗，重試中 ...
constexpr const char* kMsgLoaderFailed =
    "\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xA4U\xB8\xFC\xA5\xA2\xB1\xD1 !";  // 新版本前導程式下載失敗 !
constexpr const char* kMsgLoaderUnsigned =
    "\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xC3\xB1\xB3\xB9\xB5L\xAE\xC4\xA1" "A\xC4~\xC4\xF2\xA8\xCF\xA5\xCE\xA5\xD8\xAB" "e\xAA\xBA\xAB" "e\xBE\xC9\xB5{\xA6\xA1 !";  // 新版本前導程式簽章無效，繼續使用目前的前導程式 !
constexpr const char* kMsgLoaderStartFailed =
    "\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xB1\xD2\xB0\xCA\xA5\xA2\xB1\xD1 !";  // 新版本前導程式啟動失敗 !
constexpr const char* kMsgLoaderNotInstalled =
    "\xB7s\xAA\xA9\xA5\xBB\xAB" "e\xBE\xC9\xB5{\xA6\xA1\xA6w\xB8\xCB\xA5\xA2\xB1\xD1 !";  // 新版本前導程式安裝失敗 !
constexpr const char* kMsgGameVersion = "\xB9" "C\xC0\xB8\xAA\xA9\xA5\xBB";  // 遊戲版本
constexpr const char* kMsgStartDownload = "\xB6}\xA9l\xA7\xF3\xB7s\xA4U\xB8\xFC ...";  // 開始更新下載 ...
constexpr const char* kMsgGetList = "\xA4U\xB8\xFC\xA7\xF3\xB7s\xA6" "C\xAA\xED ...";  // 下載更新列表 ...
constexpr const char* kMsgListRetry =
    "\xAD\xAB\xB8\xD5\xA4U\xB8\xFC\xA7\xF3\xB7s\xB8\xEA\xB0T\xA4\xA4 ...";  // 重試下載更新資訊中 ...
constexpr const char* kMsgListUnsafe =
    "\xA7\xF3\xB7s\xA6" "C\xAA\xED\xA7t\xA6\xB3\xA4\xA3\xA6w\xA5\xFE\xAA\xBA\xC0\xC9\xAE\xD7\xB8\xF4\xAE|\xA1" "A\xA4w\xA9\xDA\xB5\xB4\xA7\xF3\xB7s !";  // 更新列表含有不安全的檔案路徑，已拒絕更新 !
constexpr const char* kMsgStartUpdate = "\xB6}\xA9l\xA7\xF3\xB7s ...";  // 開始更新 ...
constexpr const char* kMsgAllDone =
    "\xA7\xF3\xB7s\xC0\xC9\xA4w\xA5\xFE\xB3\xA1\xA4U\xB8\xFC\xA7\xB9\xA6\xA8";  // 更新檔已全部下載完成
constexpr const char* kMsgInterrupted = "\xA4\xA4\xC2_\xA4U\xB8\xFC\xB5{\xA7\xC7...";  // 中斷下載程序...
constexpr const char* kMsgDownloadFailed = "\xA7\xF3\xB7s\xC0\xC9\xA4U\xB8\xFC\xA5\xA2\xB1\xD1";  // 更新檔下載失敗
constexpr const char* kMsgCloseGame =
    "\xB5L\xAAk\xA7\xF3\xB7s\xB9" "C\xC0\xB8\xC0\xC9\xAE\xD7, \xBD\xD0\xA5\xFD\xC3\xF6\xB3\xAC\xB9" "C\xC0\xB8\xA6" "A\xA7\xF3\xB7s\xA1I\xA6p\xAAG\xC1\xD9\xACO\xB5L\xAAk\xA7\xF3\xB7s\xA1" "A\xBD\xD0\xAD\xAB\xB7s\xA6w\xB8\xCB\xB8\xD5\xB8\xD5 !";  // 無法更新遊戲檔案, 請先關閉遊戲再更新！如果還是無法更新，請重新安裝試試 !
constexpr const char* kMsgEntryMissing =
    "\xA7\xF3\xB7sPak\xC0\xC9\xA4\xA4\xA7\xE4\xA4\xA3\xA8\xEC\xC0\xC9\xAE\xD7\xA1I";  // 更新Pak檔中找不到檔案！
constexpr const char* kMsgWriteFailed = "\xB5L\xAAk\xBCg\xA4J\xA7\xF3\xB7s\xB8\xEA\xAE\xC6\xA1I";  // 無法寫入更新資料！
// Used as a printf format: the arguments are file index, file count, bytes received, file size and
// name, in that order. Second bytes in Big5 start at 0x40, so none can be mistaken for a percent
// sign.
constexpr const char* kMsgProgress =
    "\xA4U\xB8\xFC\xA4\xA4... (%d/%d), \xA5\xD8\xAB" "e\xC0\xC9\xAE\xD7\xA4j\xA4p %d/%d  %s";  // 下載中... (%d/%d), 目前檔案大小 %d/%d  %s

constexpr const char* kLoaderDownloadPath = "hTEMP\\WQ7ZVLoader.exe";
constexpr const char* kHelpPath = "hTEMP\\UpdateHelp.txt";

// Progress display state of the patch thread.
CPatchStatus* g_pStatus = nullptr;
// Tick count of the last display; 0 means that the next report is shown at once.
DWORD g_dwLastDisplay = 0;
int g_nShownIndex = 0;
std::string g_strDisplayName;
// The dotted address of the last successful resolution.
std::string g_strDottedAddress;

// Drops the unused third argument and lets callers omit the texts a command does not need.
int RunCommand(int command, const char* textIn = nullptr, std::string* textOut = nullptr) {
  return GameFile::RunCommand(command, textIn, nullptr, textOut);
}

}  // namespace

// Sleeps in steps of 10 ms so that a stop request is noticed quickly. With nPausePercent at 50, a
// pause of 2000 ms lasts 1000; at 0 it returns immediately.
void PatchPause(int ms) {
  const long total = static_cast<long>(ms) * g_UpdateSettings.nPausePercent / 100;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(total);
  while (std::chrono::steady_clock::now() < end && !GameFile::IsStopRequested())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The status is not owned and must outlive the downloads that report to it. This also puts
// PatchAbortCheck back at the start of a further pass, after UpdateGame installed the other
// callback.
void CPatchProcess::SetStatus(CPatchStatus* status) {
  g_pStatus = status;
  GameFile::SetProgressCallback(PatchAbortCheck);
}

// Used for the small downloads before the game files: it passes on progress and the stop but
// leaves the message text alone. Without a status the download goes on, whereas
// PatchProgressCallback stops it.
int PatchAbortCheck(const char* /*path*/, int /*index*/, int /*count*/, int received, int size) {
  if (g_pStatus == nullptr) return 1;
  if (g_pStatus->IsClosing()) return 0;
  g_pStatus->SetProgress(size, received);
  return 1;
}

int PatchProgressCallback(const char* path, int index, int count, int received, int size) {
  if (g_pStatus == nullptr) return 0;
  // A stop is honoured at every report; the display changes at most every 800 ms.
  if (g_pStatus->IsClosing()) return 0;
  const DWORD now = GetTickCount();
  // The display is due when now is at least 800 ms away from the last one in both directions. Last
  // 5000 and now 5500 gives 500, so nothing changes; now 5800 gives 800 and the text is renewed.
  // Unsigned subtraction keeps this right when the tick count wraps.
  if (static_cast<DWORD>(now - g_dwLastDisplay) >= 800 && static_cast<DWORD>(g_dwLastDisplay - now) >= 800)
    g_dwLastDisplay = 0;
  if (g_dwLastDisplay != 0) return 1;
  // A tick count of 0 is stored as 1, since 0 is reserved for "display due".
  g_dwLastDisplay = now == 0 ? 1 : now;
  if (index != g_nShownIndex && path != nullptr) {
    // "map01.bmp.pak" shows as "map01.bmp".
    std::string name = GetFileName(path);
    // The name is cut only at a second dot, so "map01.pak" with a single dot stays whole.
    const size_t first = name.find('.');
    const size_t second = first == std::string::npos ? std::string::npos : name.find('.', first + 1);
    if (second != std::string::npos) name.erase(second);
    g_strDisplayName = name;
  }
  char text[600];
  std::snprintf(text, sizeof text, kMsgProgress, index, count, received, size, g_strDisplayName.c_str());
  g_pStatus->SetMessage(text);
  g_pStatus->SetProgress(size, received);
  return 1;
}

// Only the download is tried up to three times. Once it succeeds, a refused signature or a failed
// installation ends the method at once. The return value steers RunPatchSequence, while m_nResult
// keeps the finer reason for GetResult.
int CPatchProcess::DownloadLoader(CPatchStatus* status, const char* downloadPath, const char* installPath) {
  status->SetMessage(kMsgLoaderDownloading);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (RunCommand(GF_CMD_GET_LOADER, downloadPath) != 0) {
      // The signature is expected beside the program, under the same name with ".sig" appended.
      const std::string signature = std::string(downloadPath) + ".sig";
      const LauncherInstall installed =
          InstallSignedLauncher(downloadPath, signature.c_str(), g_UpdateSettings.strPublisherKey, installPath);
      if (installed != LauncherInstall::Installed) {
        // The installed launcher stays and keeps running.
        status->SetMessage(installed == LauncherInstall::BadSignature ? kMsgLoaderUnsigned : kMsgLoaderNotInstalled);
        m_nResult = PATCH_FAILED;
        PatchPause(1500);
        return 0;
      }
      status->SetMessage(kMsgLoaderDone);
      m_nResult = PATCH_RESTART;
      PatchPause(500);
      return 2;
    }
    if (attempt < 3 && !status->IsClosing()) {
      status->SetMessage(kMsgLoaderRetry);
      continue;
    }
    break;
  }
  status->SetMessage(kMsgLoaderFailed);
  m_nResult = PATCH_FAILED;
  PatchPause(1500);
  return 0;
}

// Compares the installed version with the server's and downloads the listed files when the
// server's is newer. A return of 0 covers failure as well as "already up to date"; m_nResult tells
// them apart. The version file is not written here: the caller does that after a return of 1.
int CPatchProcess::UpdateGame(CPatchStatus* status, const char* helpPath) {
  m_nResult = PATCH_DONE;
  g_pStatus = status;
  m_strVersionText = kMsgGameVersion;
  std::string installed, latest;
  // Must precede the query for the installed version, which reports what this command has read.
  RunCommand(GF_CMD_READ_VERSION);
  const bool haveInstalled = RunCommand(GF_CMD_INSTALLED_VERSION, nullptr, &installed) != 0;
  int returned = 0;
  const bool haveLatest = RunCommand(GF_CMD_LATEST_VERSION, nullptr, &latest) != 0;
  // Common ending for the paths that show a version. It captures by reference, so returned and
  // m_strVersionText are read as they stand when it is called.
  auto finish = [&]() {
    status->ShowHelp(helpPath);
    status->SetMessage(m_strVersionText);
    status->SetProgress(100, 100);
    return returned;
  };
  // Without a version from the server the installed one is shown, if known, and m_nResult stays
  // PATCH_DONE.
  if (!haveLatest) {
    latest = haveInstalled ? installed : "";
    if (haveInstalled) m_strVersionText += latest;
    return finish();
  }
  // Fetched before the versions are compared, so the help text is requested even when the game is
  // up to date. Its failure does not stop the update.
  RunCommand(GF_CMD_GET_HELP, helpPath);
  status->ShowHelp(helpPath);
  if (!haveInstalled || latest.empty()) {
    if (haveInstalled) m_strVersionText += installed;
    m_nResult = PATCH_NO_INFO;
    return finish();
  }
  // Versions order part by part as numbers: 1.0.10 is newer than 1.0.9.
  if (CompareVersions(latest.c_str(), installed.c_str()) <= 0) {
    // This also covers a server version older than the installed one: 1.0.9 against 1.0.10
    // downloads nothing.
    m_nResult = PATCH_DONE;
    m_strVersionText += latest;
    return finish();
  }
  status->SetMessage(kMsgStartDownload);
  status->SetMessage(kMsgGetList);
  bool listed = false;
  for (int attempt = 1; attempt <= 3 && !listed; ++attempt) {
    if (status->IsClosing()) break;
    listed = RunCommand(GF_CMD_GET_FILE_LIST) != 0;
    if (listed) break;
    if (GameFile::FileListRefused()) {
      // A list that names places outside the game folder is refused, not retried.
      status->SetMessage(kMsgListUnsafe);
      m_nResult = PATCH_FAILED;
      PatchPause(2000);
      return 0;
    }
    if (attempt < 3 && !status->IsClosing()) status->SetMessage(kMsgListRetry);
  }
  // Reached after three failed attempts or a stop during them; the text then shows the version
  // still installed.
  if (!listed) {
    m_nResult = PATCH_NO_INFO;
    m_strVersionText += installed;
    return finish();
  }
  status->SetMessage(kMsgStartUpdate);
  // Clears what an earlier pass left behind, so that the first report of this download is
  // displayed at once.
  g_dwLastDisplay = 0;
  g_nShownIndex = 0;
  g_strDisplayName.clear();
  GameFile::SetProgressCallback(PatchProgressCallback);
  // The command itself only tells success from failure; after a failure GetUpdateResult supplies
  // the code that selects the message.
  const int outcome = RunCommand(GF_CMD_UPDATE_FILES) != 0 ? 1 : GameFile::GetUpdateResult();
  const char* message = nullptr;
  int pause = 2000;
  switch (outcome) {
    case 1:
      m_nResult = PATCH_DONE;
      status->SetMessage(kMsgAllDone);
      PatchPause(1500);
      m_strVersionText += latest;
      // Must be set before finish, which returns this variable.
      returned = 1;
      return finish();
    case -7: message = kMsgCloseGame; break;
    case -8: message = kMsgEntryMissing; break;
    case -9: message = kMsgWriteFailed; break;
    case -10: message = kMsgListUnsafe; break;  // a target reached through a link out of the folder
    default:
      // A stop is considered only here, so the specific codes above keep their own message even
      // while the window is closing.
      if (status->IsClosing()) {
        m_nResult = PATCH_ABANDONED;
        status->SetMessage(kMsgInterrupted);
        PatchPause(1000);
        return 0;
      }
      message = kMsgDownloadFailed;
      break;
  }
  m_nResult = PATCH_FAILED;
  status->SetMessage(message);
  PatchPause(pause);
  return 0;
}

// Cuts the name at the first colon, so "host:8080" resolves "host" and ":8080" fails as empty. The
// output is written only on success.
bool ResolveHost(const std::string& host, std::uint32_t* address) {
  const std::string name = host.substr(0, host.find(':'));
  in_addr resolved{};
  if (name.empty() || address == nullptr || !winsock::ResolveIPv4(name.c_str(), &resolved)) return false;
  *address = resolved.s_addr;
  return true;
}

std::string FormatDottedAddress(std::uint32_t address) {
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.", b[0], b[1]);
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%d.%d", b[2], b[3]);
  return text;
}

// Runs passes until one ends without changing the watched file. After a pass that changed it, the
// whole sequence starts again from the server record.
int RunPatchSequence(CPatchWindow* window) {
  CPatchStatus status(window);
  // Allows ten repeats, so at most eleven passes; if the file changes in the last one too, the
  // result is PATCH_NO_INFO.
  int budget = 10;
  for (;;) {
    CPatchProcess process;
    status.SetMessage(kMsgChecking);
    RunCommand(GF_CMD_BEGIN);
    // Stops between steps end the run with the archives restored.
    auto stopped = [&]() {
      if (!status.IsClosing()) return false;
      RunCommand(GF_CMD_END);
      return true;
    };
    std::uint32_t address = 0;
    // A failed lookup keeps the address found by an earlier pass or run, which the switch below
    // then uses.
    if (ResolveHost(g_UpdateSettings.strPatchHost, &address)) g_strDottedAddress = FormatDottedAddress(address);
    if (RunCommand(GF_CMD_DEFAULT_RECORD, "patch.hat") == 0) {
      status.SetMessage(kMsgNoRecord);
      PatchPause(2000);
      PatchPause(2000);
      RunCommand(GF_CMD_END);
      return 0;
    }
    process.SetStatus(&status);
    // Without any resolution there is no address to switch to; the addresses stay as given.
    if (!g_strDottedAddress.empty()) GameFile::SetSwitchServer(GF_SWITCH_UPDATE_INI, g_strDottedAddress.c_str());
    if (stopped()) return 0;
    std::string loaderVersion;
    // The launcher version is asked for only after update.ini has been fetched, as || stops at the
    // first failure.
    if (RunCommand(GF_CMD_GET_UPDATE_INI) == 0 || RunCommand(GF_CMD_LOADER_VERSION, nullptr, &loaderVersion) == 0) {
      PatchPause(2000);
      RunCommand(GF_CMD_END);
      return 0;
    }
    if (stopped()) return 0;
    // An empty version or "0" means that no launcher is offered.
    if (!loaderVersion.empty() && loaderVersion != "0" &&
        CompareVersions(loaderVersion.c_str(), g_UpdateSettings.strLauncherVersion.c_str()) > 0) {
      status.SetMessage(kMsgLoaderDownloading);
      const char* program = g_UpdateSettings.strLauncherProgram.c_str();
      const int loaded = process.DownloadLoader(&status, kLoaderDownloadPath, program);
      // A new launcher that could not be fetched or installed ends the run, so the game files are
      // not updated by the old one.
      if (loaded == 0) {
        RunCommand(GF_CMD_END);
        return 0;
      }
      if (loaded == 2) {
        PatchPause(1000);
        RunCommand(GF_CMD_END);
        // Without a window nothing is started, yet the run still reports -2 because the new
        // launcher is in place.
        if (window == nullptr || window->RestartLauncher(program)) return -2;
        // The new launcher did not start: this one keeps running and says so.
        status.SetMessage(kMsgLoaderStartFailed);
        PatchPause(1500);
        return 0;
      }
    }
    if (stopped()) return 0;
    // Taken before the update so that the second checksum can show whether this pass replaced the
    // file.
    const std::int32_t before = ComputeFileChecksum(g_UpdateSettings.strWatchedFile.c_str());
    int result = PATCH_NO_INFO;
    if (process.UpdateGame(&status, kHelpPath) != 0) {
      result = PATCH_DONE;
      if (RunCommand(GF_CMD_WRITE_VERSION) == 0) {
        // The files are in but the version file could not say so.
        status.SetMessage(kMsgWriteFailed);
        result = PATCH_NO_INFO;
      }
    }
    RunCommand(GF_CMD_END);
    if (result == PATCH_DONE) {
      const std::int32_t after = ComputeFileChecksum(g_UpdateSettings.strWatchedFile.c_str());
      // A file that could not be read before or after does not count as changed, so a missing one
      // cannot cause repeats.
      if (before != -1 && after != -1 && before != after) {
        if (--budget >= 0) continue;
        result = PATCH_NO_INFO;
      }
    }
    return result;
  }
}

std::uint32_t BufferChecksum(const unsigned char* bytes, int size, std::uint32_t seed) {
  // The weight outlives the call so that a later block can continue the sequence; this shared
  // state makes the function unfit for concurrent use.
  static std::uint32_t s_dwWeight = 1;
  std::uint32_t sum = seed;
  if (seed == 0) s_dwWeight = 1;
  auto word = [&](int at) {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(at + i < size && at + i >= 0 ? bytes[at + i] : 0) << (8 * i);
    return w;
  };
  // For 01 02 03 04 05 the words are 0x04030201 times 1 and 0x05040302 times 4; the tail 0x050403
  // is then multiplied by 7, giving 0x18362A1E. Sums wrap at 32 bits.
  for (int p = 0; p + 4 <= size; ++p) {
    sum += word(p) * s_dwWeight;
    s_dwWeight += 3;
  }
  // The last three bytes (fewer in a short buffer), padded with a zero byte.
  std::uint32_t tail = 0;
  const int start = size >= 3 ? size - 3 : 0;
  for (int i = start, shift = 0; i < size; ++i, shift += 8) tail |= static_cast<std::uint32_t>(bytes[i]) << shift;
  sum += tail * s_dwWeight;
  return sum;
}

std::int32_t ComputeFileChecksum(const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0') return -1;
  int size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadWholeFile(fileName, &size));
  if (!bytes || size <= 0) return -1;
  // Seed 0 resets the weight, which makes the checksums of two separate calls comparable.
  return static_cast<std::int32_t>(BufferChecksum(bytes.get(), size, 0));
}
