// The launcher's settings file "Prelude.cfg" in the launcher folder: one "Key=Value" per line
// (blanks around key and value are dropped, lines starting with "#" or ";" and unknown keys are
// ignored, the last line of a key wins). A missing file or key keeps the usual value.
//
//   PatchHost=host[:port]      patch server (its FTP record is ftp://host/wq7_zv)
//   PublisherKey=<64 hex>      Ed25519 key a downloaded launcher must be signed with
//   HttpPort=<1..65535>        port of the HTTP servers the update lists name
//   HomePage=, JobPage=        addresses opened by "GameStation" and "Job"
//   ConnectTimeoutMs=<1..600000>  how long the start-up connection check waits
//
// A number that is not a whole decimal number in its range is ignored.
//
// Read once at start-up on the main thread, before the patch thread exists.
#pragma once

#include <cstddef>
#include <string>

struct hLauncherSettings {
  std::string strHomePage = "https://www.example.com/";
  std::string strJobPage = "https://www.example.com/jobs/";
  int nConnectTimeoutMs = 3000;
  // The replacement start's copy: tries and the pause between two.
  int nCopyTries = 20;
  int nCopyRetryMs = 500;
};

extern hLauncherSettings g_LauncherSettings;

constexpr const char* kLauncherSettingsFile = "Prelude.cfg";

void ResetLauncherSettings();
// Applies the settings text to the launcher, update and network settings.
void ApplyLauncherSettings(const char* text, std::size_t size);
// Reads the settings file (Windows path); false when it is missing.
bool LoadLauncherSettings(const char* winPath);
