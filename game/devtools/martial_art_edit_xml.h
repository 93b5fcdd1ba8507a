// The martial-art edit table file's writer, and the converter that builds the table from the
// key/value document "Bin\Combat\MartialArtEdit.xml" (keys "MartialArtEdit:FILEKEY",
// "MartialArtEdit:OutputFile", "MartialArtEdit:COUNT", and per record i
// "MartialArtEdit:INDEX=<i>:<field>", connections "...:EffectConnect_key<j>" as "stage,frame,effect":
// an attribute name cannot hold the "=" of "EffectConnect_key=<j>").
// The dialog's export and the converter call them; the document reader is fuzzed alone.
#pragma once

#include <string>
#include <vector>

#include "game/battle/stage/martial_art_edit.h"

class KeyValueReader;

constexpr std::size_t kMartialArtFileKeyMax = 40;
// The most records a document may ask for (the converter refuses more before allocating).
constexpr int kMartialArtXmlMaxCount = 4096;

enum class MartialArtXmlError {
  kNone,
  kNoFileKey,     // FILEKEY missing or empty
  kLongFileKey,   // over 40 characters
  kNoOutputFile,
  kBadCount,      // missing, 0 or negative
  kTooManyRecords,
};

struct MartialArtEditDocument {
  std::string FileKey;
  std::string OutputFile;
  std::vector<MartialArtEditRecord> Records;
};

// Reads the document's header and records; absent field keys give 0.
MartialArtXmlError ReadMartialArtEditDocument(const KeyValueReader& doc, MartialArtEditDocument* pOut);
// The table file: the 40-byte key, the count, the records. Written to "<path>.tmp" and renamed
// over the path, so a failed write leaves the old file; 1 when written.
int WriteMartialArtEditFile(const char* pszPath, const char* pszFileKey, const MartialArtEditRecord* pRecords,
                            int nCount);
// Loads the document and writes its table file; 1 when written. A table file that cannot be
// created ends the program (fatal exit report naming it).
int ConvertMartialArtEditDocument(const char* pszXmlPath);
