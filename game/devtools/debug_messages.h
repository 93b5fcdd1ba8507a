// The debug message list (story-flag changes, dialogs, inserted characters, battle exceptions)
// and the overlay drawn at the end of every frame (frame rate with engine figures, heap figures,
// map coordinates). The story flags and the field report through AddDebugMessage (the game
// data's link); ShowGameFrame calls ShowDebugOverlay; the shell creates and frees the list.
#pragma once

constexpr int kDebugMessageSlots = 25;
constexpr int kDebugMessageLineSize = 128;  // 127 characters and the NUL

// Adds a line of the kind (0 flag set, 1 flag cleared, 2 automatic dialog, 3 dialog, 4 inserted
// character, 6 battle exception, others an empty line); nothing unless display bit 7 is set and
// the list exists. A line equal to the last one added is dropped; after 25 lines the next starts
// the list again at its top. Kinds 0 and 1 of one flag and kind 6 also go to the error log.
void AddDebugMessage(int nKind, int a, int b, int c, const char* pszName);
// Creates the list when display bit 7 is set (fatal "Init Debug Message" when it cannot).
void InitDebugMessageList();
void ReleaseDebugMessageList();
void ShowDebugMessageList();
// The list's state for the pages and tests: whether it exists, its line count, slot 1..count.
bool HasDebugMessageList();
int GetDebugMessageCount();
const char* GetDebugMessageLine(int nSlot);

// Once per frame before the frame is composed: measures the frame rate in windows of 1000 ms
// (15 until the first window ends) and draws the overlay unless display bit 0 is set.
void ShowDebugOverlay();
// The frame rate the overlay prints (15.0 before the first window has ended).
double GetDebugFrameRate();
// Back to the start state (frame rate -1, no window yet) and the list freed; for the debug-state
// reset and tests. The last line added is forgotten too.
void ResetDebugOverlay();
