// The launcher's three log files: "hSocketLog.txt" (network failures, kept open), "hStdioLog.txt"
// (utility failures, reopened per line) and the in-memory debug ring dumped to "hDbqLog.txt".
// Used by the network client and the update code on the patch thread; nothing here is locked.
// Each call formats printf-style, cut at 1024 characters; callers end their texts with "\r\n".
#pragma once

// Writes one text to "hSocketLog.txt" (emptied at the first call of a run, then kept open and
// flushed per line). Written as a text-mode stream would: each "\n" becomes "\r\n", so a
// caller's "\r\n" lands as "\r\r\n", as the existing log readers expect. A null format only opens.
void SocketLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes one text to "hStdioLog.txt" (emptied at the first call of a run, appended to after).
// Returns the result of closing the file, 0 when it cannot be opened.
int StdioLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends a non-empty text to the debug ring (at most 101 texts, oldest dropped). With dump,
// writes every held text as "%3d : %s" to "hDbqLog.txt" and empties the ring.
void DebugLog(bool dump, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The number of texts the debug ring holds.
int DebugLogCount();

// Closes the socket log and forgets that any log was used in this run (for tests).
void ResetLauncherLogs();
