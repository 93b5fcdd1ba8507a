// The self-update's last steps: a downloaded launcher is checked against its detached Ed25519
// signature (libsodium) by the publisher key of the update settings, then written beside the
// installed launcher and renamed over it in one step, and started. Used by the patch sequence
// and the main window; a launcher that fails the check is never written or run.
#pragma once

#include <string>

enum class LauncherInstall {
  Installed,     // verified, in place, executable
  BadSignature,  // no key set, no signature, or a signature that does not match
  Failed,        // verified, but it could not be put in place (the old launcher is unchanged)
};

// Reads the downloaded program and its signature (64 bytes, raw or as 128 hex digits), checks
// them against publicKeyHex (64 hex digits) and, when valid, installs exactly the bytes that
// were checked at targetPath.
LauncherInstall InstallSignedLauncher(const char* downloadedPath, const char* signaturePath,
                                      const std::string& publicKeyHex, const char* targetPath);

// Starts the program at path with no arguments, in the current folder; true when it started.
bool StartLauncherProgram(const char* path);
