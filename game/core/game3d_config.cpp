/*
 * Turns lines of text into fields of one global struct, driven by a table that gives each key its
 * range and its target member. LoadGame3DConfig passes each non-empty line to ApplyGame3DLine,
 * which finds the key, scans one number and stores it if it is in range. Fields are overwritten as
 * lines arrive, so the last valid line for a key wins.
 */
#include "game/core/game3d_config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/kestrel_text.h"
#include "game/core/config_scan.h"
#include "game/core/shell_services.h"

Game3DConfigStruct g_Game3DConfig;

namespace {

struct Game3DKey {
  const char* pszKey;
  const char* pszPrefix;  // the key and "=", then one number
  int nMin;
  int nMax;
  // This pointer type can name int members only, so the float member needs the null mark and its
  // own branch.
  int Game3DConfigStruct::*pValue;  // null: ToneWeight
};

// Tested in this order; the first key a line starts with decides the line.
const Game3DKey kGame3DKeys[] = {
    {"RT", "RT=", 0, 1, &Game3DConfigStruct::RT},
    {"NONPOW2", "NONPOW2=", 0, 2, &Game3DConfigStruct::NONPOW2},
    {"SpFilter", "SpFilter=", 1, 2, &Game3DConfigStruct::SpFilter},
    {"PreCreateSp", "PreCreateSp=", 0, 1, &Game3DConfigStruct::PreCreateSp},
    {"TexSize", "TexSize=", 0, 1, &Game3DConfigStruct::TexSize},
    {"AutoScale", "AutoScale=", 0, 2, &Game3DConfigStruct::AutoScale},
    {"LightMap", "LightMap=", 0, 1, &Game3DConfigStruct::LightMap},
    {"ShowHeadImage", "ShowHeadImage=", 0, 1, &Game3DConfigStruct::ShowHeadImage},
    {"Clip", "Clip=", 0, 1, &Game3DConfigStruct::Clip},
    {"ShowTopLayer", "ShowTopLayer=", 0, 1, &Game3DConfigStruct::ShowTopLayer},
    {"HighZ", "HighZ=", 0, 1, &Game3DConfigStruct::HighZ},
    {"FAA", "FAA=", 0, 2, &Game3DConfigStruct::FAA},
    {"SwapEffect", "SwapEffect=", 1, 3, &Game3DConfigStruct::SwapEffect},
    {"BlendTopLayer", "BlendTopLayer=", 0, 1, &Game3DConfigStruct::BlendTopLayer},
    {"MapMakeAllBock", "MapMakeAllBock=", 0, 1, &Game3DConfigStruct::MapMakeAllBock},
    {"ClearEveryTime", "ClearEveryTime=", 0, 1, &Game3DConfigStruct::ClearEveryTime},
    {"OutLine", "OutLine=", 0, 1, &Game3DConfigStruct::OutLine},
    {"ToneWeight", "ToneWeight=", 0, 100, nullptr},
};

void ApplyGame3DLine(const std::string& line) {
  for (const Game3DKey& key : kGame3DKeys) {
    // The key is compared without its "=". A line "RTX=1" therefore stops at RT, fails the "RT="
    // prefix below and changes nothing.
    if (line.compare(0, std::strlen(key.pszKey), key.pszKey) != 0) continue;
    int value;
    // The count is tested first because value stays unset when no number was read.
    if (ScanConfigInts(line.c_str(), key.pszPrefix, ',', &value, 1) == 1 && value >= key.nMin &&
        value <= key.nMax) {
      if (key.pValue)
        g_Game3DConfig.*key.pValue = value;
      else
        g_Game3DConfig.ToneWeight = static_cast<float>(value / 100.0);
    }
    return;
  }
}

}  // namespace

void LoadGame3DConfig() {
  FILE* pFile = ShellOpenFile("Game3D.cfg", "rt");
  if (!pFile) return;
  char line[kConfigLineLength];
  while (KSReadLine(pFile, line, sizeof(line)) >= 0)
    if (line[0]) ApplyGame3DLine(line);
  std::fclose(pFile);
}
