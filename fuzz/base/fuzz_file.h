// For fuzz targets whose reader takes a file: a private working folder, quiet message boxes,
// and the input written to a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Moves into a fresh temporary folder and silences message boxes; call once.
void SetUpFuzzFolder();
// Writes the input as the named file in the working folder.
void WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// Writes the input as the named file behind a 40-byte ID text whose first bytes are "ID", so
// that readers checking a file ID get past the check.
void WriteFuzzFileWithId(const std::string& name, const std::uint8_t* data, std::size_t size);
