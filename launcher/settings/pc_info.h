// The computer report "PCInfo.txt" that the General settings page writes for the player to send
// to support: a dated title, then the computer, hardware, operating system and disk sections,
// with CR LF line ends. The facts come from the system queries of platform/win32
// (win_system_info.h), so tests point them at fixture files.
#pragma once

#include <cstddef>
#include <cstdint>

struct SYSTEMTIME;

// Deletes an old file of that name, then writes the report with the current UTC time. 1, or 0
// when the file cannot be created (nothing is written then).
int WritePCInfo(const char* fileName);
// The same at a given UTC time.
int WritePCInfoAt(const char* fileName, const SYSTEMTIME& time);

// The number as unsigned decimal text without separators. Buffers under 64 bytes are refused
// (false, nothing written).
bool UInt64ToDecimal(uint64_t value, char* buffer, size_t size);
