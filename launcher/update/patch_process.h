// The patch sequence: RunPatchSequence checks the patch server, replaces the launcher when a
// newer signed one exists, updates the game's files and shows the game version, all through
// the numbered commands of GameFile. CPatchProcess drives its two big steps and reports
// through CPatchStatus. Runs on the patch thread (patch_thread.h) or, in tests, directly.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/update/patch_status.h"

// Result codes of CPatchProcess.
enum : int {
  PATCH_FAILED = -1,
  PATCH_DONE = -2,
  PATCH_RESTART = -3,
  PATCH_ABANDONED = -4,
  PATCH_NO_INFO = -6,
};

class CPatchProcess {
 public:
  virtual ~CPatchProcess() = default;

  // Remembers the status for the callbacks and installs PatchAbortCheck.
  void SetStatus(CPatchStatus* status);
  // Downloads, verifies and installs the new launcher at installPath: 2 when it is in place,
  // 0 when it was not downloaded or was refused.
  int DownloadLoader(CPatchStatus* status, const char* downloadPath, const char* installPath);
  // The game update: 1 when files were updated, otherwise 0.
  int UpdateGame(CPatchStatus* status, const char* helpPath);

  int GetResult() const { return m_nResult; }

 private:
  int m_nResult = 0;
  std::string m_strVersionText;
};

// 0 stopped early, -2 done or restart started, -6 nothing updated.
int RunPatchSequence(CPatchWindow* window);

// The download progress callbacks of the sequence.
int PatchAbortCheck(const char* path, int index, int count, int received, int size);
int PatchProgressCallback(const char* path, int index, int count, int received, int size);

// The checksum of a whole file; -1 when it cannot be read or is empty.
std::int32_t ComputeFileChecksum(const char* fileName);
// Overlapping 32-bit little-endian words times a weight growing by 3, then the last three
// bytes once more; a non-zero seed is the starting sum and keeps the previous weight.
std::uint32_t BufferChecksum(const unsigned char* bytes, int size, std::uint32_t seed);

// The first IPv4 address of a host name or dotted address (a ":port" after it is ignored);
// false when it has none.
bool ResolveHost(const std::string& host, std::uint32_t* address);
// An address (network order) as "a.b.c.d".
std::string FormatDottedAddress(std::uint32_t address);

// Waits ms scaled by the settings, returning early when a stop is requested.
void PatchPause(int ms);
