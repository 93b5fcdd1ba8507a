/*
 * Reads Game3D.cfg line by line into g_Game3DConfig. LoadGame3DConfig hands each non-empty line to
 * ApplyGame3DLine, which looks it up in a table of keys, ranges and target members. A setting that
 * the file leaves out or gives wrongly keeps the value it had.
 */
#include "game/shell/game3d_config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/kestrel_text.h"
#include "game/shell/shell_services.h"

Game3DConfigStruct g_Game3DConfig;

namespace {

// Both bounds are inclusive. A value outside them is dropped, not clamped: SpFilter=3 changes
// nothing, as its range is 1 to 2.
struct Game3DKey {
  const char* pszKey;
  const char* pszPattern;
  int nMin;
  int nMax;
  int Game3DConfigStruct::*pValue;  // null: ToneWeight
};

// Tested in this order; the first key a line starts with decides the line.
const Game3DKey kGame3DKeys[] = {
    {"RT", "RT=%d", 0, 1, &Game3DConfigStruct::RT},
    {"NONPOW2", "NONPOW2=%d", 0, 2, &Game3DConfigStruct::NONPOW2},
    {"SpFilter", "SpFilter=%d", 1, 2, &Game3DConfigStruct::SpFilter},
    {"PreCreateSp", "PreCreateSp=%d", 0, 1, &Game3DConfigStruct::PreCreateSp},
    {"TexSize", "TexSize=%d", 0, 1, &Game3DConfigStruct::TexSize},
    {"AutoScale", "AutoScale=%d", 0, 2, &Game3DConfigStruct::AutoScale},
    {"LightMap", "LightMap=%d", 0, 1, &Game3DConfigStruct::LightMap},
    {"ShowHeadImage", "ShowHeadImage=%d", 0, 1, &Game3DConfigStruct::ShowHeadImage},
    {"Clip", "Clip=%d", 0, 1, &Game3DConfigStruct::Clip},
    {"ShowTopLayer", "ShowTopLayer=%d", 0, 1, &Game3DConfigStruct::ShowTopLayer},
    {"HighZ", "HighZ=%d", 0, 1, &Game3DConfigStruct::HighZ},
    {"FAA", "FAA=%d", 0, 2, &Game3DConfigStruct::FAA},
    {"SwapEffect", "SwapEffect=%d", 1, 3, &Game3DConfigStruct::SwapEffect},
    {"BlendTopLayer", "BlendTopLayer=%d", 0, 1, &Game3DConfigStruct::BlendTopLayer},
    {"MapMakeAllBock", "MapMakeAllBock=%d", 0, 1, &Game3DConfigStruct::MapMakeAllBock},
    {"ClearEveryTime", "ClearEveryTime=%d", 0, 1, &Game3DConfigStruct::ClearEveryTime},
    {"OutLine", "OutLine=%d", 0, 1, &Game3DConfigStruct::OutLine},
    {"ToneWeight", "ToneWeight=%d", 0, 100, nullptr},
};

void ApplyGame3DLine(const std::string& line) {
  for (const Game3DKey& key : kGame3DKeys) {
    // The match is case-sensitive and starts at the first character, so an indented line fits no
    // key.
    if (line.compare(0, std::strlen(key.pszKey), key.pszKey) != 0) continue;
    int value;
    // value is set only when sscanf returns 1, so that test must come first. A space before the
    // equals sign makes it fail.
    if (std::sscanf(line.c_str(), key.pszPattern, &value) == 1 && value >= key.nMin &&
        value <= key.nMax) {
      // ToneWeight is a float, out of reach of an int member pointer, and is stored as a fraction:
      // ToneWeight=50 gives 0.5.
      if (key.pValue)
        g_Game3DConfig.*key.pValue = value;
      else
        g_Game3DConfig.ToneWeight = static_cast<float>(value / 100.0);
    }
    return;
  }
}

}  // namespace

// Lines apply in file order, so a key given twice ends with its last valid value.
void LoadGame3DConfig() {
  FILE* pFile = ShellOpenFile("Game3D.cfg", "rt");
  if (!pFile) return;
  char line[kConfigLineLength];
  while (KSReadLine(pFile, line, sizeof(line)) >= 0)
    if (line[0]) ApplyGame3DLine(line);
  std::fclose(pFile);
}
