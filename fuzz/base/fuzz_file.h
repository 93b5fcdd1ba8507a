// For fuzz targets whose reader takes a file: a private working folder, quiet message boxes,
// and the input served to the readers as a file held in memory (no write to disk per input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Moves into a fresh temporary folder, removed at the run's normal end, and silences message
// boxes; call once.
void SetUpFuzzFolder();
// Serves the input as the named file from memory (no write to disk, no copy) to every reader
// that opens it through the platform's file calls: Win32Fopen (the pack-aware lookups, the
// engine's readers), CreateFileA for reading, GetFileAttributesA. The bytes must stay valid
// while the readers run (libFuzzer's input does, for its run).
void SetFuzzMemoryFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// Serves a copy of the bytes as the named file from memory, as SetFuzzMemoryFile does; the
// copy lives until the name is held again (its buffer is reused), so the bytes may be a
// temporary.
void HoldFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);
void HoldFuzzFile(const std::string& name, const std::string& bytes);
// Forgets the held file of that name: the disk serves the name again (for a file the reader
// writes and then reads back).
void DropFuzzFile(const std::string& name);
// Holds the input as the named file behind a 40-byte ID text whose first bytes are "ID", so
// that readers checking a file ID get past the check.
void HoldFuzzFileWithId(const std::string& name, const std::uint8_t* data, std::size_t size);
// Writes the bytes as a file on disk in the working folder: only for what must be on disk
// (a folder tree that a writer walks), never for the input of a reader.
void WriteFuzzDiskFile(const std::string& name, const std::uint8_t* data, std::size_t size);
