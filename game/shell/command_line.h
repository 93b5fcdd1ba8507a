// The game's command line: blank-separated tokens, each tried against 17 tests in a fixed
// order (the first that matches acts, a token matching none is ignored). InitGame reads it
// once before the window exists; it sets the shell options, the screen size and the debug
// flags, switches the data edition at once for "/ZV=n", and hands back the window mode and
// the direct-start map and role.
#pragma once

#include <cstddef>

// What the command line asks of the initialisation itself.
struct CommandLineOptions {
  int nFullScreen = 1;  // 0 with "/W..."
  int nStartMap = 0;    // "MAP=n"; 0 opens the title screen
  int nStartRole = 0;   // "ROLE=n"; 0 keeps the party's role
  // The edition switch of "/ZV=n" (ChangeEdition with no reload); tests and the fuzzer
  // replace it.
  void (*pfnChangeEdition)(int nEdition, int bReload) = nullptr;
};

// The developer access code: an 11-character token starting with it (compared without regard
// to case) sets debug flags 1 and 2. A setting; its default is the code the launcher's
// developers used ("TinCanWest5").
constexpr std::size_t kDebugAccessCodeSize = 64;
extern char g_DebugAccessCode[kDebugAccessCodeSize];
// Sets the access code (cut to the buffer); null or "" disables it.
void SetDebugAccessCode(const char* pszCode);
// The default access code back.
void ResetDebugAccessCode();

// Reads the whole command line (null reads as empty).
void ReadCommandLine(const char* pszCommandLine, CommandLineOptions* pOptions);
