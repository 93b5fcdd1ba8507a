// The billboard definition documents and their table.
#include "game/battle/stage/billboard_definition.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_geometry.h"
#include "platform/win32/win_file.h"

// Fills a table of five billboard records from XML files, where one index ties together a path
// here, its reader and its record. LoadBillboardDefinitions releases the old contents, then loads
// each file into its reader and hands that to ReadBillboardDefinition, which copies the plain
// fields and allocates the key array. ReadBillboardKey then parses one numbered key element at a
// time into that array. Each record owns its keys until FreeBillboardDefinition frees them and
// zeroes the record.
const char* const g_BillboardDefinitionFiles[kBillboardKinds] = {
    "CFG\\FloatingNum\\FT_BB0.xml", "CFG\\FloatingNum\\FT_BB1.xml", "CFG\\FloatingNum\\FT_BB2.xml",
    "CFG\\FloatingNum\\FT_BB3.xml", "CFG\\FloatingNum\\FT_BB4.xml",
};
KeyValueReader g_BillboardReaders[kBillboardKinds];
BillboardDefinition g_BillboardDefinitions[kBillboardKinds] = {};

namespace {

constexpr const char* kBillboardDefinitionSource = "billboard_definition";

// Copies at most the field's size - 1 bytes (longer texts are cut).
template <std::size_t N>
void BillboardCopyText(char (&field)[N], const std::string& text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

float BillboardFloat(const KeyValueReader& r, const char* key) {
  float v = 0;
  r.GetFloat(key, &v, 0.0f);
  return v;
}

std::int32_t BillboardInt(const KeyValueReader& r, const char* key) {
  std::int32_t v = 0;
  r.GetInt(key, &v, 0);
  return v;
}

std::string BillboardText(const KeyValueReader& r, const char* key) {
  std::string v;
  r.GetString(key, &v, std::string());
  return v;
}

// One key element: the first of the four attributes that is present with a text.
void ReadBillboardKey(const KeyValueReader& r, int n, BillboardKey* k) {
  // Key elements are numbered from 1 in the document and stored from 0, so Key1 fills pKeys[0].
  const std::string element = "Billboard:Key:Key" + std::to_string(n) + ":";
  std::string text;
  // Leaves the attribute's text in the shared variable text, so each sscanf must follow its own
  // successful test. An attribute that is present but empty counts as absent and the next one is
  // tried.
  auto has = [&](const char* attribute) { return r.GetString((element + attribute).c_str(), &text, "") && !text.empty(); };
  float p[6] = {};
  int frame = 0;
  if (has("GlobalTranslation")) {
    k->nType = kBillboardKeyGlobalTranslation, k->nValueCount = 3;
    std::sscanf(text.c_str(), "%d, %f, %f, %f", &frame, &k->fFixed[0], &k->fFixed[1], &k->fFixed[2]);
    k->nFrame = frame;
    return;
  }
  if (has("Opacity")) {
    k->nType = kBillboardKeyOpacity, k->nValueCount = 1;
    std::sscanf(text.c_str(), "%d, [%f,%f]", &frame, &p[0], &p[1]);
  } else if (has("Resize")) {
    k->nType = kBillboardKeyResize, k->nValueCount = 2;
    std::sscanf(text.c_str(), "%d, [%f,%f], [%f,%f]", &frame, &p[0], &p[1], &p[2], &p[3]);
  } else if (has("Acceleration")) {
    k->nType = kBillboardKeyAcceleration, k->nValueCount = 3;
    std::sscanf(text.c_str(), "%d, [%f,%f], [%f,%f], [%f,%f]", &frame, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
  } else {
    return;  // none of the four: a key of type 0
  }
  k->nFrame = frame;
  // The pairs lie flat in p: a Resize text of "10, [1,2], [3,4]" gives p = 1, 2, 3, 4, so fFirst
  // is 1, 3 and fSecond is 2, 4, at frame 10.
  for (int j = 0; j < k->nValueCount; ++j) k->fFirst[j] = p[2 * j], k->fSecond[j] = p[2 * j + 1];
}

}  // namespace

// Equal bounds skip KSRandom, so a fixed value in a document comes back exactly and uses up no
// random number.
float RandomRange(float a, float b) { return a == b ? a : KSRandom(a, b); }

void ReadBillboardDefinition(const KeyValueReader& r, BillboardDefinition* d) {
  const std::string name = BillboardText(r, "Billboard:Name");
  if (!name.empty()) BillboardCopyText(d->szName, name);
  d->fPosition[0] = BillboardFloat(r, "Billboard:Position:X");
  d->fPosition[1] = BillboardFloat(r, "Billboard:Position:Y");
  d->fPosition[2] = BillboardFloat(r, "Billboard:Position:Z");
  d->fSize[0] = BillboardFloat(r, "Billboard:Size:W");
  d->fSize[1] = BillboardFloat(r, "Billboard:Size:H");
  d->fColor[0] = BillboardFloat(r, "Billboard:Color:R");
  d->fColor[1] = BillboardFloat(r, "Billboard:Color:G");
  d->fColor[2] = BillboardFloat(r, "Billboard:Color:B");
  const std::string blend = BillboardText(r, "Billboard:BlendMode");
  // The match is exact and case-sensitive. Any other text leaves nBlendMode as it was, which in a
  // zeroed record means ADD.
  if (blend == "ADD") d->nBlendMode = kBillboardBlendAdd;
  else if (blend == "ALPHA") d->nBlendMode = kBillboardBlendAlpha;
  else if (blend == "SUBTRACT") d->nBlendMode = kBillboardBlendSubtract;
  BillboardCopyText(d->szTextureName, BillboardText(r, "Billboard:Texture:Name"));
  BillboardCopyText(d->szTexturePath, BillboardText(r, "Billboard:Texture:Path"));
  d->nTextureCount = BillboardInt(r, "Billboard:Texture:Count");
  if (BillboardInt(r, "Billboard:Texture:Key") != 0) d->bColorKey = 1;
  // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
  d->KeyColor[0] = static_cast<std::uint8_t>(BillboardInt(r, "Billboard:Texture:R") & 0xFF);
  d->KeyColor[1] = static_cast<std::uint8_t>(BillboardInt(r, "Billboard:Texture:G") & 0xFF);
  d->KeyColor[2] = static_cast<std::uint8_t>(BillboardInt(r, "Billboard:Texture:B") & 0xFF);
  d->nLife = BillboardInt(r, "Billboard:Life");
  d->nKeyCount = BillboardInt(r, "Billboard:Key:Count");
  d->fOpacity = BillboardFloat(r, "Billboard:Opacity");
  float v[6] = {};
  std::sscanf(BillboardText(r, "Billboard:Velocity").c_str(), "[%f, %f], [%f, %f], [%f, %f]", &v[0], &v[1], &v[2],
              &v[3], &v[4], &v[5]);
  for (int a = 0; a < 3; ++a) d->fVelocityFirst[a] = v[2 * a], d->fVelocitySecond[a] = v[2 * a + 1];
  // The count comes from the file: a negative one reads no key, a huge one is cut.
  if (d->nKeyCount < 0) d->nKeyCount = 0;
  if (d->nKeyCount > kBillboardMaxKeys) d->nKeyCount = kBillboardMaxKeys;
  // Overwritten without being freed, so the record must not hold keys on entry;
  // LoadBillboardDefinitions meets this by releasing the table first.
  d->pKeys = nullptr;
  if (d->nKeyCount == 0) return;
  // The zeroed memory matters: ReadBillboardKey writes nothing for an element without a known
  // attribute, which then stays a key of type 0 with no values.
  d->pKeys = static_cast<BillboardKey*>(
      AllocateZeroedMemory(static_cast<size_t>(d->nKeyCount), sizeof(BillboardKey), kBillboardDefinitionSource, __LINE__));
  if (!d->pKeys) ExitGameReport(kBillboardDefinitionSource, __LINE__, "LoadBillboardDefinitions", 0);
  for (int i = 1; i <= d->nKeyCount; ++i) ReadBillboardKey(r, i, &d->pKeys[i - 1]);
}

void FreeBillboardDefinition(BillboardDefinition* d) {
  if (d->pKeys) FreeMemory(d->pKeys);
  // Zeroing also clears pKeys, so a second call on the same record frees nothing.
  std::memset(d, 0, sizeof *d);
}

void ReleaseBillboardDefinitions() {
  for (int k = 0; k < kBillboardKinds; ++k) {
    g_BillboardReaders[k].GetTree().Clear();
    FreeBillboardDefinition(&g_BillboardDefinitions[k]);
  }
}

void LoadBillboardDefinitions() {
  ReleaseBillboardDefinitions();
  for (int k = 0; k < kBillboardKinds; ++k) {
    const char* path = g_BillboardDefinitionFiles[k];
    // The path is relative and so depends on the process's current directory.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) ExitGameReport(kBillboardDefinitionSource, __LINE__, path, 0);
    g_BillboardReaders[k].LoadFile(path);
    ReadBillboardDefinition(g_BillboardReaders[k], &g_BillboardDefinitions[k]);
  }
}
