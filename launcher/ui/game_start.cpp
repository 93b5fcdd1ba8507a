#include "launcher/ui/game_start.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/appframe/app_loop.h"
#include "platform/appframe/app_process.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_path.h"

namespace {

constexpr const char* kGameModeFile = "GameModeZV.cfg";

// Reads "<key>=%d" at the very start of the line into value when it lies in 0..max.
void ReadKey(const char* line, const char* key, int max, int& value) {
  const size_t length = std::strlen(key);
  if (std::strncmp(line, key, length) != 0 || line[length] != '=') return;
  const std::string format = std::string(key) + "=%d";
  int number = 0;
  if (std::sscanf(line, format.c_str(), &number) == 1 && number >= 0 && number <= max) value = number;
}

}  // namespace

int ReadConfigLine(FILE* file, char* line) {
  int length = 0;
  bool any = false, continued = false;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    any = true;
    if (c == '\n' || c == '\0') {
      if (continued) {
        continued = false;
        continue;
      }
      break;
    }
    if (c == '\\') {
      continued = true;
      continue;
    }
    if (c == '\t') c = ' ';
    if (c == '/') c = '\\';
    // A longer line is cut; the rest of it is read and dropped.
    if (length < kConfigLineSize - 1) line[length++] = static_cast<char>(c);
  }
  line[length] = '\0';
  return !any ? -1 : length;
}

void ApplyGameModeLine(const char* line, GameModeConfig& config) {
  ReadKey(line, "GameMode", 1, config.nGameMode);
  ReadKey(line, "Auto", 1, config.nAuto);
  ReadKey(line, "Resolution", 2, config.nResolution);
}

bool ReadGameModeFile(const char* winPath, GameModeConfig& config) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(Win32Fopen(winPath, "r"), std::fclose);
  if (!file) return false;
  char line[kConfigLineSize];
  while (ReadConfigLine(file.get(), line) != -1) ApplyGameModeLine(line, config);
  return true;
}

bool WriteGameModeFile(const char* winPath, const GameModeConfig& config) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(Win32Fopen(winPath, "w"), std::fclose);
  if (!file) return false;
  std::fprintf(file.get(), "%s=%d\n", "GameMode", config.nGameMode);
  std::fprintf(file.get(), "%s=%d\n", "Auto", config.nAuto);
  std::fprintf(file.get(), "%s=%d\n", "Resolution", config.nResolution);
  return std::fflush(file.get()) == 0;
}

int ChooseGameWidth(const GameModeConfig& config, int screenWidth, int screenHeight) {
  if (config.nAuto != 1) return config.nResolution == 0 ? 1024 : 1280;
  if (config.nGameMode == 1) return screenWidth >= 1280 ? 1280 : 1024;
  const float aspect = screenWidth == 0 ? 0.75f : static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
  return aspect >= 0.5625f && aspect <= 0.625f ? 1280 : 1024;
}

std::string BuildGameCommandLine(const char* gameFile, const GameModeConfig& config, int width) {
  std::string line = std::string(gameFile ? gameFile : "") + " MAP=0";
  if (config.nGameMode == 1) line += " /w";
  line += width == 1280 ? " /sWidth=1280" : " /sWidth=1024";
  // The height is 768 whatever the width; the game fits its picture itself.
  line += " /sHeight=768";
  return line;
}

void StartGame(const char* gameFile) {
  int width = 0, height = 0;
  AppGetPrimaryScreenSize(&width, &height);
  GameModeConfig config;
  if (!ReadGameModeFile(kGameModeFile, config)) WriteGameModeFile(kGameModeFile, GameModeConfig{});
  RunCommandLine(BuildGameCommandLine(gameFile, config, ChooseGameWidth(config, width, height)).c_str());
}

int RunCommandLine(const char* commandLine) {
  std::vector<std::string> argv;
  for (const char* p = commandLine ? commandLine : ""; *p != '\0';) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (p > start) argv.emplace_back(start, p);
  }
  bool started = false;
  if (!argv.empty()) {
    std::string program = argv[0];
    if (program.size() > 4 && strcasecmp(program.c_str() + program.size() - 4, ".exe") == 0)
      program.resize(program.size() - 4);
    std::string local;
    // Only a program of the current folder (or below it) is started, never one found on PATH.
    if (ResolveWin32Path(program.c_str(), local)) {
      if (local.find('/') == std::string::npos) local = "./" + local;
      argv[0] = local;
      started = AppStartProcess(argv);
    }
  }
  if (!started) {
    MessageBoxA(nullptr, "CreateProcess failed.", nullptr, MB_OK);
    return 0;
  }
  return 1;
}
