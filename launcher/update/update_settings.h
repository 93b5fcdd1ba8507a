// Settings of the launcher's update engine: the patch server, the launcher's own program and
// the publisher key that a downloaded launcher must be signed with, the launcher version, and
// the pauses of the patch sequence. One process-wide instance; tests point it at local servers
// and shorten the pauses.
#pragma once

#include <string>

struct hUpdateSettings {
  // Host name of the patch server, optionally with ":port"; the server record's address is
  // "ftp://" + host + "/wq7_zv".
  std::string strPatchHost = "patch.invalid";  // never resolves: the real host is set at install
  // Version of this launcher; the server's LoaderVer must be newer to replace it.
  std::string strLauncherVersion = "1.1";
  // The installed launcher program (launcher folder), replaced by a verified download.
  std::string strLauncherProgram = "Prelude";
  // Ed25519 public key (64 hex digits) of the publisher; empty: no downloaded launcher is run.
  std::string strPublisherKey;
  // The file whose checksum change makes the sequence run again (none by default).
  std::string strWatchedFile;
  // Percentage applied to every pause of the patch sequence (tests use 0).
  int nPausePercent = 100;
};

extern hUpdateSettings g_UpdateSettings;

// Puts every setting back to its usual value.
void ResetUpdateSettings();
