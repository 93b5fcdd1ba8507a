// The launcher's time texts: the local time of now plus an offset, in one of four layouts.
// Used by the update code for its log lines and version stamps; the result is a process-wide
// text that the next call replaces.
#pragma once

// kind 0 "hh:mm:ss", 1 "y-mm-dd", 2 "y-mm-dd hh:mm:ss", 3 "yyyymmddhhmmss"; any other kind,
// or a time that cannot be converted, gives "".
const char* GetTimeString(int kind, int offsetSeconds);
