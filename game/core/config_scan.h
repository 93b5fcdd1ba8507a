// Number fields of the configuration readers (Game3D.cfg, the system configuration): read
// like the "%d" fields of a scanf pattern such as "VOLUME=%d,%d,%d", except that a number
// that does not fit in 32 bits is not read, so a huge value never wraps into a valid range.
#pragma once

// Reads one number at p: white space skipped, an optional sign, decimal digits. On success
// stores it, moves p past it and returns true; false (p unchanged) when there are no digits
// or the number does not fit in a 32-bit int.
bool ScanConfigInt(const char*& p, int& value);

// Matches pszPrefix exactly at the start of the line, then reads up to nMax numbers, each
// after the first preceded directly by cSeparator. Returns how many were read (0 when the
// prefix does not match); reading stops at the first field that cannot be read. When ppEnd
// is given it receives the position after the last number read.
int ScanConfigInts(const char* pszLine, const char* pszPrefix, char cSeparator, int* pValues,
                   int nMax, const char** ppEnd = nullptr);
