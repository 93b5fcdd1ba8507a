// Fixture of the field characters' movement tests: the character fixture plus a small fake
// field behind the movement entries of the link table (a scripted route finder that records
// each request, a ground map, a collision test over a list of men, encounters, commands),
// a walker image with standing, walking and running actions in eight directions, story flags,
// default data and the seeded generator.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/shell/game_managers.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "tests/game/data/man_fixture.h"

namespace wq7::test {

struct MovementFake {
  // Route finder: -1 fails; else the steps it hands out (a fresh engine-heap copy each time).
  int nRouteAnswer = 0;
  std::vector<ManRouteStepStruct> route;
  std::vector<RouteRequestStruct> requests;
  std::vector<std::vector<RECT>> obstacles;
  BYTE grid[4] = {}, layer[4] = {};
  int nMapWidth = 1000, nMapHeight = 800;
  // Ground kind by point (default plain ground).
  std::function<int(int, int)> ground = [](int, int) { return 2; };
  // Men the collision test looks at.
  std::vector<ManClass*> men;
  std::vector<std::array<int, 2>> randomPoints;  // handed out in turn by the map
  std::size_t nNextPoint = 0;
  // Party and field answers.
  ManClass* pLead = nullptr;
  int nHP = 100, nMaxHP = 100;
  int nMapStarted = 1, nMapMarker = 0, nEncounterFree = 0;
  int nEncounterAnswer = 0, nRunEncounterAnswer = 0;
  std::vector<int> encounterCycles, runEncounters;
  int nRegenerate = 0, nSecondCycle = 0, nEleventhCycle = 0;
  std::vector<ManClass*> touched, talked;
  std::vector<std::array<int, 4>> helpers, commands;  // code, a1, a2, (context)
  std::vector<int> contexts, arrived, petStates;
  int nPetsInTeam[2] = {0, 0};  // pets present
  int nMarkerHidden = 0;
};

inline MovementFake* g_pMovementFake = nullptr;
inline PeopleClass* FakeScene() { return reinterpret_cast<PeopleClass*>(&g_pMovementFake); }

inline bool MovementBoxesTouch(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline void InstallMovementFake(MovementFake* pFake) {
  g_pMovementFake = pFake;
  ManMovementHooks& h = g_GameDataHooks.Movement;
  h.pfnMapGetGrids = [](MapClass*, const BYTE** ppGrid, const BYTE** ppLayer, int* w, int* hgt) {
    *ppGrid = g_pMovementFake->grid;
    *ppLayer = g_pMovementFake->layer;
    *w = g_pMovementFake->nMapWidth;
    *hgt = g_pMovementFake->nMapHeight;
  };
  h.pfnMapCheckStopArea = [](MapClass*, int x, int y, int, int) { return g_pMovementFake->ground(x, y); };
  h.pfnMapGetRandomPoint = [](MapClass*, int* x, int* y, const RECT*) {
    MovementFake& f = *g_pMovementFake;
    if (f.randomPoints.empty()) return 0;
    const auto& p = f.randomPoints[f.nNextPoint++ % f.randomPoints.size()];
    *x = p[0];
    *y = p[1];
    return 1;
  };
  h.pfnEstablishRoute = [](RouteRequestStruct* r) {
    MovementFake& f = *g_pMovementFake;
    f.requests.push_back(*r);
    f.obstacles.emplace_back(r->pObstacles ? r->pObstacles : nullptr,
                             r->pObstacles ? r->pObstacles + r->nObstacleCount : nullptr);
    if (f.nRouteAnswer == -1) return -1;
    r->nStepCount = static_cast<std::int32_t>(f.route.size());
    if (!f.route.empty()) {
      const int n = static_cast<int>(f.route.size() * sizeof(ManRouteStepStruct));
      r->pSteps = static_cast<ManRouteStepStruct*>(KSMemAlloc(n, __FILE__, __LINE__));
      std::copy(f.route.begin(), f.route.end(), r->pSteps);
    }
    return r->nStepCount;
  };
  h.pfnCheckManCollision = [](PeopleClass*, ManClass* self, int l, int t, int r, int b, ManClass** ppOther) {
    for (ManClass* m : g_pMovementFake->men) {
      if (m == self || !m->IsEnable()) continue;
      RECT rc;
      m->GetRect(&rc);
      if (MovementBoxesTouch(rc, RECT{l, t, r, b})) {
        *ppOther = m;
        return 1;
      }
    }
    return 0;
  };
  h.pfnTouchMan = [](PeopleClass*, ManClass* m) { g_pMovementFake->touched.push_back(m); };
  h.pfnStartManTalk = [](PeopleClass*, ManClass* m) { g_pMovementFake->talked.push_back(m); };
  h.pfnCheckEncounter = [](PeopleClass*, int n) {
    g_pMovementFake->encounterCycles.push_back(n);
    return g_pMovementFake->nEncounterAnswer;
  };
  h.pfnRunEncounter = [](PeopleClass*, int area, int) {
    g_pMovementFake->runEncounters.push_back(area);
    return g_pMovementFake->nRunEncounterAnswer;
  };
  h.pfnRegenerateTeam = [](PeopleClass*) { ++g_pMovementFake->nRegenerate; };
  h.pfnTeamSecondCycle = [](PeopleClass*) { ++g_pMovementFake->nSecondCycle; };
  h.pfnTeamEleventhCycle = [](PeopleClass*) { ++g_pMovementFake->nEleventhCycle; };
  h.pfnGetMapID = [](PeopleClass*) { return 77; };
  h.pfnSetCommandContext = [](PeopleClass*, int c) { g_pMovementFake->contexts.push_back(c); };
  h.pfnRunCommand = [](PeopleClass*, int code, int a1, int a2, int c) {
    g_pMovementFake->commands.push_back({code, a1, a2, c});
  };
  h.pfnRunStepHelper = [](PeopleClass*, ManClass*, int code, int a1, int a2) {
    g_pMovementFake->helpers.push_back({code, a1, a2, 0});
  };
  h.pfnSwitchControlRole = [](int code, int a1, ManClass*) { g_pMovementFake->helpers.push_back({code, a1, 0, 0}); };
  h.pfnSetPetState = [](int s) {
    g_pMovementFake->petStates.push_back(s);
    g_pFakeField->nPetState = s;
  };
  h.pfnClearPetState = [] {
    g_pMovementFake->petStates.push_back(-1);
    g_pFakeField->nPetState = -1;
  };
  h.pfnHideMoveMarker = [] { ++g_pMovementFake->nMarkerHidden; };
  h.pfnTeamHasPet = [](int pet) {
    return (pet == 23 && g_pMovementFake->nPetsInTeam[0]) || (pet == 25 && g_pMovementFake->nPetsInTeam[1]) ? 1 : 0;
  };
  h.pfnGetControlRoleHealth = [](int* hp, int* maxHp) {
    *hp = g_pMovementFake->nHP;
    *maxHp = g_pMovementFake->nMaxHP;
    return 1;
  };
  h.pfnIsControlRoleEncounterFree = [] { return g_pMovementFake->nEncounterFree; };
  h.pfnGetControlRoleMapMarker = [] { return g_pMovementFake->nMapMarker; };
  h.pfnRoleArrived = [](int id) { g_pMovementFake->arrived.push_back(id); };
  g_GameDataHooks.pfnIsMapStarted = [](PeopleClass*) { return g_pMovementFake->nMapStarted; };
  g_GameDataHooks.pfnGetControlRoleMan = [] { return g_pMovementFake->pLead; };
}

// A walker's image record: 8 standing actions (1..8), 8 walking (9..16: step 4, a cycle of 8
// sequence positions) and 8 running (17..24: step 8, a cycle of 4); action 25 is a two-frame
// action and 26 a three-frame one, for schedules and objects.
inline std::string WalkerRecord() {
  sampledata::ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = 20;
  spec.nStandDirs = spec.nWalkDirs = spec.nRunDirs = 8;
  spec.sequence = {1, 0};
  for (int d = 0; d < 8; ++d) spec.actions.push_back({0, 1, 100, 0, d, 0});
  for (int d = 0; d < 8; ++d) {
    spec.actions.push_back({static_cast<int>(spec.sequence.size()), 8, 50, 4, d, 0});
    for (int f = 1; f <= 8; ++f) spec.sequence.push_back(f);
    spec.sequence.push_back(0);
  }
  for (int d = 0; d < 8; ++d) {
    spec.actions.push_back({static_cast<int>(spec.sequence.size()), 4, 40, 8, d, 0});
    for (int f = 1; f <= 4; ++f) spec.sequence.push_back(f);
    spec.sequence.push_back(0);
  }
  spec.actions.push_back({static_cast<int>(spec.sequence.size()), 2, 100, 0, 3, 0});
  spec.sequence.insert(spec.sequence.end(), {1, 2, 0});
  spec.actions.push_back({static_cast<int>(spec.sequence.size()), 3, 100, 0, 1, 0});
  spec.sequence.insert(spec.sequence.end(), {1, 2, 3, 0});
  return sampledata::MakeManImageRecord(spec);
}

class ManMovementTest : public ManTest {
 protected:
  void SetUp() override {
    ManTest::SetUp();
    ResetRandomSeed(12345);
    g_DebugFlags = 0;
    // Images 1..4 are walkers (3D records of the man edit table).
    PutFile("ManEdit.dat", sampledata::MakeManEditTable({WalkerRecord(), WalkerRecord(), WalkerRecord(), WalkerRecord()}));
    // Image 5001 is a 2D walker whose frames 1..8 exist.
    PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({WalkerRecord()}));
    std::vector<sampledata::Man2DFrameSpec> frames;
    for (int f = 1; f <= 8; ++f) frames.push_back(SolidFrame(f + 1, 2, 255, 0, 0, 0));
    Put2DImage(frames);
    InstallMovementFake(&m_Fake);
    m_pEvents = std::make_unique<EventClass>(kGameEventCapacity);
    g_pGameEvent = m_pEvents.get();
  }
  void TearDown() override {
    g_pGameEvent = nullptr;
    g_pDefaultData = nullptr;
    ResetSourceLibrary();
    g_DebugFlags = 0;
    g_pMovementFake = nullptr;
    ManTest::TearDown();
  }

  // Default data values for the outside data library.
  void PutDefaultData(const std::vector<std::array<int, 2>>& values) {
    std::string text;
    for (const auto& v : values) text += "DATA " + std::to_string(v[0]) + " " + std::to_string(v[1]) + "\n";
    PutFile("Cfg_ZV\\Source.txt", text);
    ResetSourceLibrary();
    g_pDefaultData = &m_DefaultData;
  }

  // A walker of image 1 standing at (x, y) facing south, on the fake map and field.
  std::unique_ptr<ManClass> MakeWalker(int nManID, int x, int y, int nState = kManStateScheduled, int nImage = 1) {
    auto man = std::make_unique<ManClass>(FakeMap(), FakeScene());
    man->m_ManInfo.ManID = nManID;
    man->m_ManInfo.State = nState;
    man->m_ManInfo.DefaultImageID = man->m_ManInfo.NowImageID = nImage;
    EXPECT_EQ(man->LoadManImage(nImage), 1);
    man->SetPosition(x, y);
    m_Fake.men.push_back(man.get());
    return man;
  }
  // The controlled role (man id 1) at (x, y).
  std::unique_ptr<ManClass> MakeLead(int x, int y) {
    auto lead = MakeWalker(1, x, y, kManStateRole);
    m_Field.nControlRole = 1;
    m_Fake.pLead = lead.get();
    return lead;
  }
  void Advance(DWORD ms) { SetTestClock(GetNowTime() + ms); }

  // A schedule record over steps kept by the fixture.
  struct TestSchedule {
    ScheduleDataStruct rec{};
    std::vector<ScheduleStepStruct> steps;
  };
  // A step at (x, y) with a wait, standing in action nStand; other words 0.
  static ScheduleStepStruct SchedStep(int x, int y, int nWait, int nStand = 1) {
    ScheduleStepStruct step{};
    step.Words[1] = x;
    step.Words[2] = y;
    step.Words[6] = nWait;
    step.Words[7] = nStand;
    return step;
  }
  const ScheduleDataStruct* MakeSchedule(int nFlags, std::vector<ScheduleStepStruct> steps, int nKindBits = 0) {
    auto& s = m_Schedules.emplace_back(std::make_unique<TestSchedule>());
    s->steps = std::move(steps);
    s->rec.nId = 42;
    s->rec.nFlags = nFlags;
    s->rec.nStepCount = static_cast<std::int32_t>(s->steps.size());
    s->rec.nKindBits = nKindBits;
    s->rec.pSteps = s->steps.data();
    return &s->rec;
  }

  MovementFake m_Fake;
  std::unique_ptr<EventClass> m_pEvents;
  DefaultDataClass m_DefaultData;
  std::vector<std::unique_ptr<TestSchedule>> m_Schedules;
};

}  // namespace wq7::test
