// For fuzz targets whose reader takes a file: a private working folder, quiet message boxes,
// and the input written to a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Moves into a fresh temporary folder and silences message boxes; call once.
void SetUpFuzzFolder();
// Serves the input as the named file from memory (no write to disk) to every reader that
// opens it through Win32Fopen: the pack-aware lookups, the engine's readers. The bytes must
// stay valid while the readers run (libFuzzer's input does, for its run).
void SetFuzzMemoryFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// Writes the input as the named file in the working folder (for readers that open files by
// other means than Win32Fopen).
void WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// Writes the input as the named file behind a 40-byte ID text whose first bytes are "ID", so
// that readers checking a file ID get past the check.
void WriteFuzzFileWithId(const std::string& name, const std::uint8_t* data, std::size_t size);
