#include "launcher/ui/launcher_settings.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include "launcher/net/net_settings.h"
#include "launcher/update/update_settings.h"
#include "platform/win32/win_path.h"

hLauncherSettings g_LauncherSettings;

namespace {

constexpr long kMaxSettingsBytes = 65536;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The whole value as a decimal number in min..max; fallback otherwise.
int Number(const std::string& value, int min, int max, int fallback) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return error == std::errc() && end == value.data() + value.size() && number >= min && number <= max ? number
                                                                                                      : fallback;
}

void ApplySetting(std::string_view key, const std::string& value) {
  if (key == "PatchHost") g_UpdateSettings.strPatchHost = value;
  else if (key == "PublisherKey") g_UpdateSettings.strPublisherKey = value;
  else if (key == "HttpPort") g_NetSettings.nHttpPort = Number(value, 1, 65535, g_NetSettings.nHttpPort);
  else if (key == "HomePage") g_LauncherSettings.strHomePage = value;
  else if (key == "JobPage") g_LauncherSettings.strJobPage = value;
  else if (key == "ConnectTimeoutMs")
    g_LauncherSettings.nConnectTimeoutMs = Number(value, 1, 600000, g_LauncherSettings.nConnectTimeoutMs);
}

}  // namespace

void ResetLauncherSettings() { g_LauncherSettings = hLauncherSettings{}; }

void ApplyLauncherSettings(const char* text, std::size_t size) {
  std::string_view rest(text, text ? size : 0);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    ApplySetting(Trim(line.substr(0, equals)), std::string(Trim(line.substr(equals + 1))));
  }
}

bool LoadLauncherSettings(const char* winPath) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(Win32Fopen(winPath, "rb"), std::fclose);
  if (!file) return false;
  std::string text(kMaxSettingsBytes, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  ApplyLauncherSettings(text.data(), text.size());
  return true;
}
