// Checks on the names the patch server hands the update (file list fields, entry names, loose
// file paths) and the numeric version order. The update trusts the server with data, never
// with where data goes: every name that becomes a path must stay inside the game folder.
#pragma once

// A relative name without "..", a root, a drive letter or any ":", control characters or an
// empty text. "\" and "/" both separate (a Big5 trail byte 0x5C counts too, which only makes
// the check stricter).
bool IsSafeUpdatePath(const char* name);

// The path resolves to a place inside the current (game) folder, following every symbolic
// link of the part that exists already.
bool IsInsideGameFolder(const char* path);

// Orders two version texts part by part ("." separated): the leading digits of a part compare
// as numbers, what follows them as text, and a missing part counts as "0". So 1.0.10 is newer
// than 1.0.9 and 1.1.0 equals 1.1. <0, 0, >0 as a is older, equal or newer.
int CompareVersions(const char* a, const char* b);
