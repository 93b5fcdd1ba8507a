// Frames of the running game as pictures: the back buffer read into 0xRRGGBB rows (the test
// fixtures compare them), saved as PNG, and the frames the program was asked to save
// (WQ7_SAVE_FRAMES_DIR with WQ7_SAVE_FRAMES_AT), which the game loop offers after each frame.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win_types.h"

// The main world's back buffer as 0xRRGGBB rows, its size in *pWidth and *pHeight; with a
// path also saved there as PNG. Empty while there is no world or device.
std::vector<DWORD> ReadBackBuffer(UINT* pWidth, UINT* pHeight, const char* pszPngPath);

// Parses "n,m,..." (frame numbers from 1, in any order); false on anything else.
bool ParseFrameList(const char* pszList, std::vector<int>& frames);
// The frames to save and the folder they go to (none by default).
void SetFramesToSave(const std::string& folder, std::vector<int> frames);
// Called by the game loop after frame nFrame (from 1): saves it as folder/frame_NNNNNN.png
// when it was asked for.
void SaveFrameIfAsked(int nFrame);
