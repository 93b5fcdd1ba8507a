// The field debug console's page loop and its one-line text input: every developer page (option
// pages, editors, tests) draws one pass at a time and takes the key-down messages of the queue
// through these helpers. The loops are nested in the field's frame on the main thread: while one
// runs, no game frame runs and every message it takes is consumed without being dispatched.
// Each poll of a page begins an input frame, as the main loop's pass does: a replayed run plays
// its recorded input into the queue there, and a recorded run keeps what was typed on a page in
// frames of its own. A replay that has run out sends no more keys: the pages then end as on Esc.
#pragma once

#include "platform/win32/win_types.h"

// The longest entry DebugInputText keeps in its 256-byte buffer (the NUL is the 256th byte).
constexpr int kDebugInputMax = 255;

// One pass of a page: the back buffer cleared to colour 0 and the main text table's target set
// to the work surface (BeginDebugPage), then the frame ended (EndDebugPage).
void BeginDebugPage();
void EndDebugPage();
// A page line through the main text table at (x, y) with the text record (3 on most pages).
void DrawDebugLine(int x, int y, const char* pszText, int nRecord = 3);
// Begins an input frame and takes the next waiting message off the queue. Returns 1 and its key
// code when it is a WM_KEYDOWN, WM_SYSKEYDOWN or WM_SYSCHAR; other messages are dropped (0).
// Returns 0 when no message waits. A WM_QUIT is put back and reported as Esc so that every page
// unwinds; so is a replay that has run out.
int TakeDebugKey(int* pnKey);

// The console's text input. pszText is a buffer of at least 256 bytes holding the starting value;
// at most nMax characters are kept (and never more than 255). Returns 1 when Enter confirms a
// non-empty entry, 0 on Esc; the buffer keeps what was typed either way.
int DebugInputText(const char* pszPrompt, char* pszText, int nMax, int nRecord);
// The same with the lines shown in columns above the entry (prompt at y = 562), redrawn only
// after a change.
int DebugInputTextWithList(const char* pszPrompt, char* pszText, int nMax, int nRecord, const char* const* ppLines,
                           int nLines);

// For tests: called each time a page finds no message waiting (null: the page just loops).
void SetDebugConsoleIdleHook(void (*pfnIdle)());
// A page with a loop of its own begins an input frame each pass (BeginInputFrame) and calls this
// when it finds no message waiting; false when a replay has run out and the page should end.
bool DebugConsoleIdle();
