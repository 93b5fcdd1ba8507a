// Feeds any bytes to the launcher's settings file reader.
#include <cstddef>
#include <cstdint>

#include "launcher/net/net_settings.h"
#include "launcher/ui/launcher_settings.h"
#include "launcher/update/update_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ApplyLauncherSettings(reinterpret_cast<const char*>(data), size);
  // The port must end within 1 to 65535 and the timeout at 1 ms or more.
  if (g_NetSettings.nHttpPort < 1 || g_NetSettings.nHttpPort > 65535 || g_LauncherSettings.nConnectTimeoutMs < 1)
    __builtin_trap();
  // These settings are globals, so without the resets one input's values would carry into the next
  // run.
  ResetLauncherSettings();
  ResetUpdateSettings();
  ResetNetSettings();
  return 0;
}
