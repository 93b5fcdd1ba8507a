// The billboard definitions of the floating combat numbers: five small XML documents
// "CFG\FloatingNum\FT_BB0.xml" .. "FT_BB4.xml" (lost HP, gained HP, miss mark, MP, bounce mark)
// read into one table of five records. CFloatingNum loads the table when it is made; every
// BBTextClass copies its kind's record in Load and clears the whole table when destroyed.
#pragma once

#include <cstdint>

#include "game/gui/xml/key_value_reader.h"

constexpr int kBillboardKinds = 5;

// Key types (the track kinds of the billboard texts that play them).
constexpr int kBillboardKeyGlobalTranslation = 5;
constexpr int kBillboardKeyOpacity = 8;
constexpr int kBillboardKeyResize = 11;
constexpr int kBillboardKeyAcceleration = 15;
// More keys than this in one document are not read (a count from the file bounds an allocation).
constexpr int kBillboardMaxKeys = 256;

struct BillboardKey {
  std::int32_t nType;        // 0 none, 5, 8, 11 or 15
  std::int32_t nFrame;       // first play step at which the key applies
  std::int32_t nValueCount;  // 3, 1, 2 or 3 by type
  float fFixed[4];           // GlobalTranslation's three values
  float fSecond[4];          // second number of each [first, second] pair, in pair order
  float fFirst[4];           // first number of each pair
};

// Blend modes of a definition.
constexpr int kBillboardBlendAdd = 0;
constexpr int kBillboardBlendAlpha = 1;
constexpr int kBillboardBlendSubtract = 2;

struct BillboardDefinition {
  float fPosition[3];
  float fSize[2];
  float fColor[3];
  char szTextureName[64];
  char szTexturePath[64];
  std::int32_t nTextureCount;
  std::int32_t nBlendMode;
  char szName[32];
  std::int32_t bColorKey;  // 0 or 1
  std::uint8_t KeyColor[4];  // r, g, b, fill
  std::int32_t nLife;        // play steps; -2 never ends
  float fOpacity;
  float fVelocitySecond[3];  // x, y, z
  float fVelocityFirst[3];
  std::int32_t nKeyCount;
  BillboardKey* pKeys;  // nKeyCount keys, tracked; null when there are none
};

extern const char* const g_BillboardDefinitionFiles[kBillboardKinds];
extern KeyValueReader g_BillboardReaders[kBillboardKinds];
extern BillboardDefinition g_BillboardDefinitions[kBillboardKinds];

// Releases, then fills all five records from their files; a missing file ends the program
// through the fatal exit report with its path as the message.
void LoadBillboardDefinitions();
// Clears the readers' trees, frees every key array and zeroes all five records.
void ReleaseBillboardDefinitions();
// Reads every key of a loaded document into a zeroed record (the record's key array is
// allocated here and freed by FreeBillboardDefinition). Texts longer than their fields are cut;
// numbers that a Velocity or key text does not supply stay 0.
void ReadBillboardDefinition(const KeyValueReader& reader, BillboardDefinition* pDefinition);
// Frees the record's key array and zeroes the record.
void FreeBillboardDefinition(BillboardDefinition* pDefinition);
// a when a equals b, else KSRandom (a, b).
float RandomRange(float a, float b);
