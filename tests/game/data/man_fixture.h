// Fixture of the field character tests: a data folder with the man edit and man image tables
// (written with the sample set's writers), a headless screen, the test clock, and a small fake
// field (map, field object, 3D people manager, controlled role) plugged into the game data's
// link table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/man_tables.h"
#include "base/gfx/color_mix.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "platform/win32/win_time.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {

// What the fake field answers and what it was asked.
struct ManFakeField {
  int nAreaFlags = 7;
  int nHalfSpeed = 0;
  int nViewX = 0, nViewY = 0;
  int nCentreMode = 0, nCentreX = 0, nCentreY = 0;
  int band[4] = {0, 0, 0, 0};
  int nEntryX = -1, nEntryY = -1;  // -1: a map without links
  int nCentredOnX = 0, nCentredOnY = 0;
  int nControlRole = 0;
  int nPetState = -1;
  // People manager.
  int nNextHandle = 1;
  std::vector<std::string> created;
  std::vector<int> released;
  std::map<int, int> values;
  float fPersonFrame = 0.0f;
  float fFxFrame = 0.0f;
  int nPersonPlays = 0;
  struct Draw {
    int handle, x, y;
    float scale;
  };
  std::vector<Draw> draws;
};

inline ManFakeField* g_pFakeField = nullptr;
// The fake map object the men stand on (never dereferenced: the hooks use g_pFakeField).
inline MapClass* FakeMap() { return reinterpret_cast<MapClass*>(&g_pFakeField); }

inline void InstallFakeField(ManFakeField* pField) {
  g_pFakeField = pField;
  GameDataHooks& h = g_GameDataHooks;
  h.pfnMapGetAreaCoverFlags = [](MapClass*, int, int, int, int) { return g_pFakeField->nAreaFlags; };
  h.pfnMapIsHalfSpeedMap = [](MapClass*) { return g_pFakeField->nHalfSpeed; };
  h.pfnMapGetViewOrigin = [](MapClass*, int* x, int* y) {
    *x = g_pFakeField->nViewX;
    *y = g_pFakeField->nViewY;
  };
  h.pfnMapGetCenterMode = [](MapClass*, int* x, int* y) {
    *x = g_pFakeField->nCentreX;
    *y = g_pFakeField->nCentreY;
    return g_pFakeField->nCentreMode;
  };
  h.pfnMapGetScaleBand = [](MapClass*, int* band) { std::memcpy(band, g_pFakeField->band, sizeof g_pFakeField->band); };
  h.pfnMapCenterView = [](MapClass*, int x, int y) {
    g_pFakeField->nCentredOnX = x;
    g_pFakeField->nCentredOnY = y;
  };
  h.pfnMapGetEntryPosition = [](MapClass*, int* x, int* y, int, int, int, int) {
    if (g_pFakeField->nEntryX < 0) return 0;
    *x = g_pFakeField->nEntryX;
    *y = g_pFakeField->nEntryY;
    return 1;
  };
  h.pfnGetPetState = [] { return g_pFakeField->nPetState; };
  h.pfnGetControlRoleIndex = [] { return g_pFakeField->nControlRole; };
  h.pfnCreatePerson = [](const char* file) {
    g_pFakeField->created.push_back(file);
    return g_pFakeField->nNextHandle++;
  };
  h.pfnCreateFxPerson = h.pfnCreatePerson;
  h.pfnCreateFxPersonByID = [](int id) {
    g_pFakeField->created.push_back("fx#" + std::to_string(id));
    return g_pFakeField->nNextHandle++;
  };
  h.pfnReleasePerson = [](int handle) { g_pFakeField->released.push_back(handle); };
  h.pfnReleaseFxPerson = h.pfnReleasePerson;
  h.pfnSetPersonValue = [](int handle, int v) { g_pFakeField->values[handle] = v; };
  h.pfnPlayPersonAction = [](int, float, int) { ++g_pFakeField->nPersonPlays; };
  h.pfnGetPersonFrame = [](int) { return g_pFakeField->fPersonFrame; };
  h.pfnPlayFxPerson = [](int, float, int) { return g_pFakeField->fFxFrame; };
  h.pfnDrawPerson = [](int handle, int x, int y, float s) { g_pFakeField->draws.push_back({handle, x, y, s}); };
  h.pfnDrawFxPerson = [](int handle, int x, int y, int, float s) { g_pFakeField->draws.push_back({handle, x, y, s}); };
}

// One frame of a 2D image: every pixel palette index 1 of the given colour {B, G, R} and the
// given alpha.
inline sampledata::Man2DFrameSpec SolidFrame(int w, int h, std::uint8_t alpha, std::uint8_t b, std::uint8_t g,
                                             std::uint8_t r) {
  sampledata::Man2DFrameSpec f;
  f.nWidth = w;
  f.nHeight = h;
  f.nOffsetX = -w / 2;
  f.nOffsetY = -h / 2;
  f.index.assign(static_cast<std::size_t>(w) * h, 1);
  f.alpha.assign(static_cast<std::size_t>(w) * h, alpha);
  f.palette.assign(768, 0);
  f.palette[3] = b;
  f.palette[4] = g;
  f.palette[5] = r;
  return f;
}

// A record of one action over the given frames.
inline std::string ObjectRecord(int nFrames, int nBox = 16) {
  sampledata::ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = nBox;
  spec.actions = {{0, nFrames, 100, 0, 0, 0}};
  for (int f = 1; f <= nFrames; ++f) spec.sequence.push_back(f);
  spec.sequence.push_back(0);
  return sampledata::MakeManImageRecord(spec);
}

class ManTest : public ScreenFixture, public DataFolder {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    BuildStaticMixTables();
    SetTestClock(100000);
    g_GameState = GameStateStruct{};
    std::strcpy(ManEditFileName, "ManEdit.dat");
    std::strcpy(ManEditFileName_2DDynamicObjects, "ManEdit2D.dat");
    std::strcpy(ManImageFileName, "ManImage.dat");
    std::strcpy(ManImageFileName_2DDynamicObjects, "ManImage2D.dat");
    std::strcpy(ManImageFileIdStr, "WQ7 ManImage");
    PutFile("ManImage.dat", sampledata::MakeManImageTable("WQ7 ManImage", {"Char\\Hero.BWC", "Fx\\Torch.cfx"}, 108));
    PutFile("ManImage2D.dat", sampledata::MakeManImageTable("WQ7 ManImage", {"Obj.img"}, 100));
    InstallFakeField(&m_Field);
  }
  void TearDown() override {
    ResetGameDataHooks();
    g_pFakeField = nullptr;
    ClearTestClock();
    ScreenFixture::TearDown();
  }

  // The 2D image file of record 1 of the 2D image table.
  void Put2DImage(const std::vector<sampledata::Man2DFrameSpec>& frames) {
    PutFile("Obj.img", sampledata::PackManImageBlock(sampledata::MakeMan2DImageData(frames)));
  }
  // A 2D man (image 5001: 2D record 1) standing at (x, y) on the fake map.
  std::unique_ptr<ManClass> Make2DMan(int nManID, int x, int y) {
    auto man = std::make_unique<ManClass>(FakeMap(), nullptr);
    man->m_ManInfo.ManID = nManID;
    man->m_ManInfo.DefaultImageID = man->m_ManInfo.NowImageID = 5001;
    EXPECT_EQ(man->LoadManImage(5001), 1);
    man->SetPosition(x, y);
    return man;
  }

  ManFakeField m_Field;
};

}  // namespace wq7::test
