// The shell's links to services of lower layers that its readers need: the fatal exit
// report and opening a game file by its Windows path. Every file and fatal path of the
// design table and configuration readers goes through here.
#pragma once

#include <cstdio>

// Ends the game through the fatal exit report (ExitGameReport: source file, line, message,
// report code). Never returns; in tests the report throws ExitGameException.
[[noreturn]] void ShellExitReport(const char* pszFile, int nLine, const char* pszMsg, int nCode);

// The player's quit through the exit report without file and message: the whole shut-down
// through the window's destruction, then the process ends with status 0 (a fatal report ends
// with 1). Never returns.
[[noreturn]] void ExitGameByPlayer();

// Opens a game file named by a Windows path ("Cfg_ZV\AllDesignFile.ini") with a C mode.
FILE* ShellOpenFile(const char* pszWinPath, const char* pszMode);
// The line buffer of the configuration readers (read with the engine's KSReadLine).
constexpr int kConfigLineLength = 1024;

// A start-up failure before the window exists: shows the text in a box with the caption and
// ends the process with the exit code. Never returns.
[[noreturn]] void ShellFailAndExit(const char* pszText, const char* pszCaption, int nExitCode);
