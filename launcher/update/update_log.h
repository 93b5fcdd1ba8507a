// The update log "hUpdateLog.txt": one formatted line per call (at most 1024 characters, the
// caller ends it with "\r\n"), emptied at the first line of a launcher run, then kept open and
// flushed per line. Written by the update commands and the file application (patch thread).
#pragma once

void UpdateLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes the log and forgets that it was used (for tests).
void ResetUpdateLog();
