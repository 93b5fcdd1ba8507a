// Starting the game from the launcher: the display mode file "GameModeZV.cfg" (read, or
// created with defaults), the game's width chosen from it and the primary screen, the game's
// command line, and RunCommandLine, which starts a program from a command line without a
// shell. ReadConfigLine is the logical-line reader of the launcher's text configuration files.
#pragma once

#include <cstdio>
#include <string>

// The display mode file's values; defaults when absent or out of range.
struct GameModeConfig {
  int nGameMode = 0;    // 0 full screen, 1 windowed
  int nAuto = 1;        // 1 width chosen from the screen, 0 from nResolution
  int nResolution = 0;  // 0 the 4:3 mode (1024 wide), 1 the 16:9 mode (1280), 2 none chosen (as 1)
};

constexpr int kConfigLineSize = 256;

// The next logical line into line (kConfigLineSize bytes): a tab is stored as a blank, "/" as
// "\", a "\" is dropped and joins the next line to this one; a line feed or NUL ends the line.
// Longer lines are cut at kConfigLineSize - 1 characters. Returns the stored length, 0 for an
// empty line, -1 at the end of the file with nothing read.
int ReadConfigLine(FILE* file, char* line);

// Applies one line of the display mode file ("GameMode=", "Auto=" or "Resolution=" at its very
// start); lines that are not one of these, or whose number is unreadable or out of range, are
// ignored.
void ApplyGameModeLine(const char* line, GameModeConfig& config);
// Reads the whole display mode file; false when it cannot be opened (config untouched).
bool ReadGameModeFile(const char* winPath, GameModeConfig& config);
// Writes the three keys with "%s=%d\n"; false on failure.
bool WriteGameModeFile(const char* winPath, const GameModeConfig& config);

// 1024 or 1280 for the mode and the primary screen's size in pixels.
int ChooseGameWidth(const GameModeConfig& config, int screenWidth, int screenHeight);
// "<game> MAP=0 [/w] /sWidth=<width> /sHeight=768".
std::string BuildGameCommandLine(const char* gameFile, const GameModeConfig& config, int width);

// Reads or creates "GameModeZV.cfg" in the current folder, builds the command line for the
// primary screen and starts the game through RunCommandLine.
void StartGame(const char* gameFile);

// Starts a program from a command line split at blanks, with the parts as its arguments
// unchanged and no shell. The program is looked for in the current folder (a Windows program
// name "X.exe" names the program "X"). Failure: message box "CreateProcess failed.", result 0;
// success: 1.
int RunCommandLine(const char* commandLine);
