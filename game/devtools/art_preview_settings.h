// The art preview settings files (".fmp"): text lines of "key value" that say how a martial art
// should look, read into the settings they name and applied to one martial-art edit record
// (effect file names become indices into the battle's effect list). The martial-art edit
// dialog's import button uses them; the reader takes bytes, so it is fuzzed alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CombatControlClass;
struct MartialArtEditRecord;

// Lines are read in chunks of at most 267 characters (a longer line goes on as the next chunk).
constexpr std::size_t kArtPreviewLineMax = 267;

struct ArtPreviewSettings {
  // Integer settings in file order: record word and value (a later one of a word wins).
  std::vector<std::pair<int, std::int32_t>> Ints;
  // The last fly and target effect file names, as written.
  bool bFly = false;
  std::string Fly;
  bool bTarget = false;
  std::string Target;
};

// Comment lines ("#" first) and empty ones are skipped; an integer key whose value does not
// read as a number sets nothing; unknown keys are ignored.
ArtPreviewSettings ParseArtPreviewSettings(const char* pData, std::size_t nSize);
ArtPreviewSettings ReadArtPreviewSettings(FILE* pFile);
// The 1-based index of the battle's effect list entry whose path equals pszPath without regard
// to case; 0 without a list, for an empty path or when none matches.
int FindEffectIndex(const CombatControlClass* pControl, const char* pszPath);
// Writes the settings into the record: integer words as read; the fly and target effects as
// the index of the name when a file of that name exists as written or inside the characters
// folder, else 0.
void ApplyArtPreviewSettings(const ArtPreviewSettings& s, const char* pszCharactersFolder,
                             const CombatControlClass* pControl, MartialArtEditRecord* pRecord);
