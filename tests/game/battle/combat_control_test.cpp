// The 3D battle control: its four lists read per edition (and refused), the formation tables,
// the stand-position pools, the combatant creation, the input from window messages and the
// per-frame stepping, on the stand-in scene, characters and camera.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/battle/martial_art_edit_sample.h"
#include "tests/game/battle/martial_art_queue_probe.h"
#include "base/core/memory_tracker.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/game/battle/floating_num_sample.h"

namespace {

using wq7::test::FatalMessageOf;
using wq7::test::LeWriter;
using wq7::test::ScopedCurrentDir;
using wq7::test::ScopedFatalCatcher;
using wq7::test::TempDir;

// Builds a list file: a 48-byte head of magic, id and count, then 8 bytes for each name with its
// offset from the file start, then the names with a closing zero. With two names the first starts
// at 48 + 16 = 64, and after the 9 letters of Man\a.bw3 the second starts at 74.
std::string CombatControlBfl(std::string_view id, const std::vector<std::string>& names,
                             std::string_view magic = "BFL@") {
  LeWriter w;
  w.Bytes(magic).Fixed(id, 40).I32(static_cast<std::int32_t>(names.size()));
  std::uint32_t at = 48 + 8 * static_cast<std::uint32_t>(names.size());
  for (const std::string& name : names) {
    w.U32(at).U32(0);
    // The extra 1 is the zero byte written after each name below. The two must agree or each later
    // offset is off.
    at += static_cast<std::uint32_t>(name.size() + 1);
  }
  for (const std::string& name : names) w.Bytes(name).Zeros(1);
  return w.str();
}

// A combatant edit table of records {first, second, data} laid out after the record table.
struct CombatControlEdit {
  std::uint32_t dwFirst, dwSecond;
  std::string data;
};
// The head takes 44 bytes and each record 16, so with two records the data begins at 76. A first
// block of 3 bytes puts the second at 79.
std::string CombatControlEditTable(const std::vector<CombatControlEdit>& records) {
  LeWriter w;
  w.Fixed("FightManEdit", 40).U32(static_cast<std::uint32_t>(records.size()));
  std::uint32_t at = 44 + 16 * static_cast<std::uint32_t>(records.size());
  for (const auto& r : records) {
    w.U32(r.dwFirst).U32(r.dwSecond).U32(static_cast<std::uint32_t>(r.data.size())).U32(at);
    at += static_cast<std::uint32_t>(r.data.size());
  }
  for (const auto& r : records) w.Bytes(r.data);
  return w.str();
}

// Names are numbered from 1 like the list entries, so Fx17 is entry 17 and a lookup can be checked
// against its own name.
std::vector<std::string> CombatControlNames(int n, const char* prefix) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

int g_nCombatControlBoxes = 0;
std::string g_CombatControlBoxCaption;
// Stands in for the message box, so a warning is counted and the test does not wait for a click. A
// null caption is recorded as its own text, which keeps it apart from an empty one.
int CombatControlBoxPresenter(HWND, const char*, const char* caption, UINT) {
  ++g_nCombatControlBoxes;
  g_CombatControlBoxCaption = caption ? caption : "<null>";
  return IDOK;
}

// A debug object that takes every message and notes the order of the calls.
std::vector<std::string> g_CombatControlDebugCalls;
class CombatControlEatingDebug : public CombatDebugLink {
 public:
  void Process() override {}
  void Draw() override {}
  // Returning 0 lets the message go on to ProcessMessage, which returns 1 and so ends its
  // handling.
  int ProcessCameraMouse(UINT, WPARAM, LPARAM) override { return g_CombatControlDebugCalls.push_back("mouse"), 0; }
  int ProcessMessage(UINT, WPARAM, LPARAM) override { return g_CombatControlDebugCalls.push_back("message"), 1; }
  void ShowCoordinatesBoxes() override {}
  void CreateAxisLines() override {}
  void SetCameraPositionMode(int) override {}
  void OpenConsole(int) override {}
  int IsConsoleOpen() const override { return 0; }
};

// Works in a temporary folder that is also the current directory, since the control reads its
// lists by relative path. Fatal reports and message boxes are caught, so a refused file or a
// warning becomes a value the test can check.
class CombatControlTest : public ::testing::Test {
 protected:
  CombatControlTest() {
    // Resetting the game state also resets the edition, which selects the folder the lists are
    // read from.
    g_GameState = GameStateStruct{};
    CombatControlClass::ResetRunState();
    CFloatingNum::ResetLayoutState();
    SetTestClock(50000);
    WriteLists("Bin/Combat/", 3);
    wq7::test::WriteFloatingNumSampleFiles();
    g_nCombatControlBoxes = 0;
    SetMessageBoxPresenter(CombatControlBoxPresenter);
  }
  // The control is destroyed before the scene and the number object, which it uses but leaves
  // alive for the next battle. The fixture therefore has to delete those two itself.
  ~CombatControlTest() override {
    m_Control.reset();
    DeleteShared(g_pCombatKestrel3D);
    DeleteShared(g_pFloatingNum);
    SetMessageBoxPresenter(nullptr);
    ClearTestClock();
    g_GameState = GameStateStruct{};
  }
  template <class T>
  static void DeleteShared(T*& p) {
    // A test may end without having made a control, and then there is nothing to delete.
    if (!p) return;
    // The memory tracker has to drop the entry before the object is deleted. The pointer is
    // cleared last so that the next control creates a new object.
    UntrackMemory(p);
    delete p;
    p = nullptr;
  }

  // The two edition-named lists and the edit table under a folder; the scene list always.
  void WriteLists(const std::string& folder, int nEffects) {
    m_Dir.Write(folder + "CombatManCombine.BFL", CombatControlBfl("WQ7CombatMan", {"Man\\a.bw3", "Man\\b.bw3"}));
    m_Dir.Write(folder + "EffectCombine.BFL", CombatControlBfl("WQ7Effect", CombatControlNames(nEffects, "Fx")));
    m_Dir.Write(folder + "FightManEdit.FAI", CombatControlEditTable({{7, 8, "abc"}, {9, 10, "\x01\x02"}}));
    // The second entry has an empty name on purpose: it is in the list but cannot be loaded. The
    // path is fixed whatever folder was passed in.
    m_Dir.Write("Bin/Combat/CombatScene.BFL", CombatControlBfl("WQ7CombatScene", {"Scene\\village.qvn", ""}));
  }
  // Destroys the old control before the new one is constructed, which a plain assignment would do
  // the other way round. The constructor reads the lists, so a test writes changed files before
  // calling this. References from an earlier call are invalid afterwards.
  CombatControlClass& Make() {
    m_Control.reset();
    wq7::test::WriteMartialArtEditFile();
    m_Control = std::make_unique<CombatControlClass>(nullptr);
    return *m_Control;
  }

  // The order of these members matters: m_Cd is initialised from m_Dir, and in destruction it
  // leaves the folder before m_Dir goes.
  TempDir m_Dir;
  ScopedCurrentDir m_Cd{m_Dir.path()};
  ScopedFatalCatcher m_Fatal;
  std::unique_ptr<CombatControlClass> m_Control;
};

// The null check ends only this helper, which is enough to keep the three reads below from using a
// null pointer.
void ExpectCombatVector(const float* v, float x, float y, float z, const char* what) {
  ASSERT_NE(v, nullptr) << what;
  EXPECT_NEAR(v[0], x, 0.001f) << what;
  EXPECT_NEAR(v[1], y, 0.001f) << what;
  EXPECT_NEAR(v[2], z, 0.001f) << what;
}

// ---- Formation tables ----

TEST_F(CombatControlTest, EnemiesFaceThePlayersCentreAndUnlistedSlotsStayZero) {
  Make();
  ExpectCombatVector(CombatControlClass::GetFormationDirection(1, 3), -0.263f, -0.965f, 0, "enemy 3 facing");
  // Every aimed facing is a unit vector; slot 16 on is not aimed.
  for (int slot = 1; slot <= 15; ++slot) {
    const float* d = CombatControlClass::GetFormationDirection(1, slot);
    // The squared length is compared with 1, for example 0.263 squared plus 0.965 squared for
    // enemy 3, about 0.069 + 0.931.
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-4f) << slot;
  }
  ExpectCombatVector(CombatControlClass::GetFormationDirection(1, 16), 0, 0, 0, "enemy 16 facing");
  // Up vectors are filled for fewer enemy slots than facings: slot 5 has one, while slot 6 stays
  // zero although its facing is aimed.
  ExpectCombatVector(CombatControlClass::GetFormationUpVector(1, 5), 0, 0, 1, "enemy 5 up");
  ExpectCombatVector(CombatControlClass::GetFormationUpVector(1, 6), 0, 0, 0, "enemy 6 up");
  ExpectCombatVector(CombatControlClass::GetFormationPosition(0, 10), 0, 0, 0, "player 10");
  ExpectCombatVector(CombatControlClass::GetFormationPosition(2, 2), 0, 600, 200, "actor 2");
  ExpectCombatVector(CombatControlClass::GetFormationDirection(2, 4), 0, -1, 0, "actor 4 facing");
  // Valid sides are 0 to 2 and slots count from 1. An unlisted slot within the table gives a zero
  // vector, whereas one outside it gives a null pointer.
  for (auto [side, slot] : std::initializer_list<std::pair<int, int>>{{-1, 1}, {3, 1}, {0, 0}, {1, 26}})
    EXPECT_EQ(CombatControlClass::GetFormationPosition(side, slot), nullptr) << side << " " << slot;
  // The battle object's copy of a bad slot is zero.
  EXPECT_EQ(m_Control->GetFormationPosition(1, 30, 0), CVector3());
}

// ---- Pools ----

TEST_F(CombatControlTest, PoolsHandOutSixPositionsAroundTheSlot) {
  CombatControlClass& c = Make();
  CVector3 v;
  // The return value is the index taken in the pool, and the position goes to the vector. The
  // caller needs the index later to release the place.
  EXPECT_EQ(c.GetEnemyAhead(&v, 0, 4), 0);
  EXPECT_EQ(c.GetEnemyAhead(&v, 0, 4), 1);
  // The point lies 80 units from the centre, since 69.282 squared plus 40 squared is 6400, and is
  // turned 60 degrees away from the negative y axis.
  ExpectCombatVector(v, -69.282f, -40, 0, "ahead 1, flag 0");
  EXPECT_EQ(c.GetEnemyBody(&v, 1, 4), 0);
  ExpectCombatVector(v, 0, 170, 0, "body 0, flag 1");
  // Takes the remaining five places. Index 5 lies opposite index 0, so the y value turns from 170
  // to -170.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(c.GetEnemyBody(&v, 1, 4), i);
  ExpectCombatVector(v, 0, -170, 0, "body 5 at 180 degrees");
  EXPECT_EQ(c.GetEnemyBody(&v, 1, 4), -1);  // the seventh
  EXPECT_EQ(c.GetEnemyBody(&v, 0, 4), 0);   // another side flag, another pool
  // A side flag other than 0 or 1 returns -1 just like a full pool, without a fatal report.
  EXPECT_EQ(c.GetEnemyBody(&v, 2, 4), -1);
  // A freed index is the next one taken.
  c.ReleaseEnemyBody(3, 1, 4);
  EXPECT_EQ(c.GetEnemyBody(&v, 1, 4), 3);
  // A slot outside the table, or a place index of 6, ends in a fatal report that carries the
  // method's name. Valid place indices are 0 to 5.
  EXPECT_EQ(FatalMessageOf([&] { c.GetEnemyBody(&v, 1, 26); }), "CombatControlClass::GetEnemyBody");
  EXPECT_EQ(FatalMessageOf([&] { c.GetEnemyAhead(&v, 1, 0); }), "CombatControlClass::GetEnemyAhead");
  EXPECT_EQ(FatalMessageOf([&] { c.ReleaseEnemyAhead(6, 1, 1); }), "CombatControlClass::ReleaseEnemyAhead");
  EXPECT_EQ(FatalMessageOf([&] { c.ReleaseEnemyBody(0, 1, 0); }), "CombatControlClass::ReleaseEnemyBody");
}

TEST_F(CombatControlTest, OverReleasedPoolWarnsAndKeepsCountingFromZero) {
  CombatControlClass& c = Make();
  CVector3 v;
  ASSERT_EQ(c.GetEnemyAhead(&v, 1, 2), 0);
  c.ReleaseEnemyAhead(0, 1, 2);
  EXPECT_EQ(g_nCombatControlBoxes, 0);
  // The place is already free, so this release brings up one warning box. The count stays at 0,
  // because a negative count would upset the next request.
  c.ReleaseEnemyAhead(0, 1, 2);
  EXPECT_EQ(g_nCombatControlBoxes, 1);
  EXPECT_EQ(g_CombatControlBoxCaption, "");
  // The first argument selects the pool kind, and 0 is the one GetEnemyAhead fills. The side flag
  // and the slot follow.
  EXPECT_EQ(c.GetPool(0, 1, 2)->nCount, 0);
  EXPECT_EQ(c.GetEnemyAhead(&v, 1, 2), 0);
  EXPECT_EQ(c.GetPool(0, 1, 2)->nCount, 1);
  // A new battle start empties every pool.
  c.StartCombat(1);
  EXPECT_EQ(c.GetPool(0, 1, 2)->nCount, 0);
}

// ---- Lists ----

TEST_F(CombatControlTest, DefaultEffectIsEntry200WhenTheListHasIt) {
  WriteLists("Bin/Combat/", 200);
  CombatControlClass& c = Make();
  int id = 0;
  // With id 0 and the second argument set, the call falls back to entry 200 and writes that number
  // into id. With the second argument 0 it returns null instead.
  EXPECT_STREQ(c.GetEffectName(&id, 1), "Fx200");
  EXPECT_EQ(id, 200);
  id = 0;
  EXPECT_EQ(c.GetEffectName(&id, 0), nullptr);
  id = 17;
  EXPECT_STREQ(c.GetEffectName(&id, 1), "Fx17");
  EXPECT_EQ(c.FindEffectId("Fx17"), 17);
  // The search compares upper and lower case exactly, and 0 means not found, since entries count
  // from 1.
  EXPECT_EQ(c.FindEffectId("fx17"), 0);
  EXPECT_EQ(c.FindEffectId(""), 0);

  std::vector<std::string> names = CombatControlNames(200, "Fx");
  // The fallback needs a name as well as an entry. With entry 200 empty the call returns null and
  // id stays 0.
  names[199].clear();
  m_Dir.Write("Bin/Combat/EffectCombine.BFL", CombatControlBfl("WQ7Effect", names));
  Make();
  id = 0;
  EXPECT_EQ(m_Control->GetEffectName(&id, 1), nullptr) << "entry 200 empty";
  EXPECT_EQ(id, 0);

  // With 150 entries the fallback number lies past the end of the list, so it fails in the same
  // way.
  WriteLists("Bin/Combat/", 150);
  Make();
  EXPECT_EQ(m_Control->GetEffectName(&id, 1), nullptr) << "150 entries";
  EXPECT_EQ(id, 0);
  // The first number past the end returns null.
  id = 151;
  EXPECT_EQ(m_Control->GetEffectName(&id, 0), nullptr);
}

TEST_F(CombatControlTest, ListsFollowTheEdition) {
  WriteLists("ZV/Bin/Combat/", 5);
  // Replaces the list just written by one with a different name, so the check can tell which
  // folder was read. The effect lists differ by their count, 5 here and 3 in the default folder.
  m_Dir.Write("ZV/Bin/Combat/CombatManCombine.BFL", CombatControlBfl("WQ7CombatMan", {"Zv\\man.bw3"}));
  g_GameState.Edition = 1;
  Make();
  EXPECT_STREQ(m_Control->GetManCombineName(1), "Zv\\man.bw3");
  EXPECT_EQ(m_Control->GetEffectCount(), 5);
  // The scene list is found in the common folder whatever the edition is.
  EXPECT_STREQ(m_Control->GetSceneName(1), "Scene\\village.qvn");
  g_GameState.Edition = 2;  // names no file but the scene list's
  Make();
  EXPECT_EQ(m_Control->GetManCombineName(1), nullptr);
  EXPECT_EQ(m_Control->GetEffectCount(), 0);
  EXPECT_EQ(m_Control->GetFightManEditCount(), 0);
  EXPECT_STREQ(m_Control->GetSceneName(1), "Scene\\village.qvn");
}

TEST_F(CombatControlTest, WrongMagicEmptiesTheListAndAWrongIdEndsTheGame) {
  // A wrong magic is tolerated and leaves an empty list, while a wrong id or a cut-off file ends
  // in a fatal report, as the cases below show.
  m_Dir.Write("Bin/Combat/EffectCombine.BFL", CombatControlBfl("WQ7Effect", {"a"}, "BFL!"));
  Make();
  EXPECT_EQ(m_Control->GetEffectCount(), 0);
  int id = 1;
  EXPECT_EQ(m_Control->GetEffectName(&id, 0), nullptr);
  EXPECT_STREQ(m_Control->GetManCombineName(2), "Man\\b.bw3");  // the others read
  // The control must be gone before the loop constructs others, so that only one exists at a time.
  m_Control.reset();

  // The cut lengths are chosen to end inside a structure. A list with one name has 48 bytes of
  // head and 8 of entry, so 52 stops halfway through the entry. An edit table with one record has
  // 44 + 16 bytes before its 4 data bytes, so 62 keeps only two of them.
  const struct {
    const char* file;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"Bin/Combat/CombatScene.BFL", CombatControlBfl("WQ7Effect", {}), "Combat Camera CombineIdStr ID error"},
      {"Bin/Combat/CombatManCombine.BFL", CombatControlBfl("WQ7CombatMan", {"x"}).substr(0, 52),
       "Combat Camera CombineIdStr ID error"},
      // "初始化戰鬥人物編輯 錯誤。"
      {"Bin/Combat/FightManEdit.FAI", CombatControlEditTable({}).replace(0, 5, "Fxght"),
       "\xAA\xEC\xA9\x6C\xA4\xC6\xBE\xD4\xB0\xAB\xA4\x48\xAA\xAB\xBD\x73\xBF\xE8\x20\xBF\xF9\xBB\x7E\xA1\x43"},
      {"Bin/Combat/FightManEdit.FAI", CombatControlEditTable({{1, 2, "abcd"}}).substr(0, 62),
       "\xAA\xEC\xA9\x6C\xA4\xC6\xBE\xD4\xB0\xAB\xA4\x48\xAA\xAB\xBD\x73\xBF\xE8\x20\xBF\xF9\xBB\x7E\xA1\x43"},
  };
  for (const auto& c : cases) {
    // Restores all lists first, so that exactly one file is bad in each case.
    WriteLists("Bin/Combat/", 3);
    m_Dir.Write(c.file, c.bytes);
    EXPECT_EQ(FatalMessageOf([] { CombatControlClass control(nullptr); }), c.message) << c.file;
  }
}

TEST_F(CombatControlTest, EditDataIsACopyWithItsTwoValues) {
  CombatControlClass& c = Make();
  BYTE* p = nullptr;
  DWORD a = 0, b = 0;
  c.GetFightManEditData(2, &p, &a, &b);
  ASSERT_NE(p, nullptr);
  // The length is given explicitly because the data is raw bytes without a closing zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 2), "\x01\x02");
  EXPECT_EQ(a, 9u);
  EXPECT_EQ(b, 10u);
  // The caller owns the copy and has to release it with FreeMemory.
  FreeMemory(p);
  p = nullptr;
  // Entry 3 does not exist, so none of the outputs is written: p stays null and a keeps the 9 from
  // the call before.
  c.GetFightManEditData(3, &p, &a, &b);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(a, 9u);
}

TEST_F(CombatControlTest, SecondBattleKeepsTheSharedObjectsAndRereadsTheLists) {
  Make();
  // Both objects are created with the first control and shared by later ones, so their addresses
  // must be the same after the second Make.
  CombatKestrel3D* scene = g_pCombatKestrel3D;
  CFloatingNum* numbers = g_pFloatingNum;
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(m_Control->GetKestrel3D(), scene);
  EXPECT_EQ(g_pCombatControl, m_Control.get());
  m_Control->StartCombat(1);
  ASSERT_NE(scene->GetRecord(1), nullptr);
  m_Control->EndCombat();
  EXPECT_EQ(scene->GetRecord(1), nullptr);  // the scene record went with the battle
  EXPECT_EQ(m_Control->GetKestrel3D(), nullptr);
  // The file changes between the two controls. The new name can appear only if the second one
  // reads the list again.
  m_Dir.Write("Bin/Combat/CombatManCombine.BFL", CombatControlBfl("WQ7CombatMan", {"Man\\new.bw3"}));
  Make();
  EXPECT_EQ(g_pCombatKestrel3D, scene);
  EXPECT_EQ(g_pFloatingNum, numbers);
  EXPECT_STREQ(m_Control->GetManCombineName(1), "Man\\new.bw3");
}

TEST_F(CombatControlTest, BattleStartMakesTheSceneAndLoadsOnlyNamedScenes) {
  CombatControlClass& c = Make();
  EXPECT_EQ(c.StartCombat(1), 1);
  EXPECT_EQ(g_pCombatKestrel3D->GetCurrentScene(), 1);
  EXPECT_NE(g_pCombatKestrel3D->GetRecord(1), nullptr);
  // The numbers are drawn in the battle's own scene, so starting a battle has to hand its id to
  // the number object.
  EXPECT_EQ(g_pFloatingNum->GetScene(), static_cast<KsID>(g_pCombatKestrel3D->GetSceneID()));
  EXPECT_EQ(c.LoadCombatScene(2), 0);  // an empty name
  // The list has two entries, so 3 is past its end and is refused like the empty name.
  EXPECT_EQ(c.LoadCombatScene(3), 0);
  EXPECT_EQ(c.LoadCombatScene(1), 1);
}

TEST_F(CombatControlTest, CombatantsNeedAnEditEntry) {
  CombatControlClass& c = Make();
  // The edit table has two records counted from 1, so 0 and 3 have none and return -1.
  EXPECT_EQ(c.LoadCombatCharacter(0, "a", 0, nullptr), -1);
  EXPECT_EQ(c.LoadCombatCharacter(3, "a", 0, nullptr), -1);
  // The arguments used here are record 2, side 1 and slot 4. The result is an index into the
  // character control, where 0 is a valid character and only -1 means failure.
  const int first = c.LoadCombatCharacter(2, "Hero", 1, nullptr, 4);
  ASSERT_EQ(first, 0) << "indices count from 0";
  EXPECT_EQ(c.GetCharacterControl()->GetCharacter(first)->GetSide(), 1);
  EXPECT_EQ(c.GetCharacterControl()->GetCharacter(first)->GetFormationSlot(), 4);
}

// ---- Input and frames ----

TEST_F(CombatControlTest, MessagesRecordTheirKeyCodes) {
  CombatControlClass& c = Make();
  const struct {
    UINT message;
    WPARAM w;
    int key;
  } cases[] = {
      {WM_KEYDOWN, VK_TAB, 15},      {WM_KEYDOWN, VK_RETURN, 28}, {WM_KEYDOWN, VK_ESCAPE, 1},
      {WM_KEYDOWN, VK_SPACE, 57},    {WM_KEYDOWN, VK_PRIOR, 201}, {WM_KEYDOWN, VK_NEXT, 209},
      {WM_KEYDOWN, VK_LEFT, 203},    {WM_KEYDOWN, VK_UP, 200},    {WM_KEYDOWN, VK_RIGHT, 205},
      {WM_KEYDOWN, VK_DOWN, 208},    {WM_KEYDOWN, VK_F9, 67},     {WM_KEYDOWN, VK_F10, 68},
      {WM_KEYDOWN, VK_F11, 87},      {WM_CHAR, '0', 11},          {WM_CHAR, '1', 2},
      {WM_CHAR, '9', 10},            {WM_CHAR, 'a', 30},          {WM_CHAR, 'D', 32},
      {WM_CHAR, 'f', 33},            {WM_CHAR, 'I', 23},          {WM_CHAR, 'r', 19},
      {WM_CHAR, 'S', 31},            {WM_CHAR, 'u', 22},          {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), -100},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), -101},
  };
  for (const auto& t : cases) {
    // The value -1 stands for no key. Setting it before each message keeps a code left by the
    // previous case from passing the check.
    c.GetInput()->nKey = -1;
    EXPECT_EQ(c.MsgProc(t.message, t.w, 0), 0);
    EXPECT_EQ(c.GetInput()->nKey, t.key) << t.message << " " << t.w;
  }
  c.GetInput()->nKey = -1;
  // A letter and a function key without a code of their own leave the field untouched.
  c.MsgProc(WM_CHAR, 'b', 0);
  c.MsgProc(WM_KEYDOWN, VK_F8, 0);
  EXPECT_EQ(c.GetInput()->nKey, -1);
  // A message the console takes records nothing; the camera mouse sees it first.
  g_CombatControlDebugCalls.clear();
  // The control asks this link for its debug object while it is being constructed. The link is
  // taken back right after Make, so later controls get none.
  g_GameLinks.pfnCreateCombatDebug = [](CombatControlClass*) -> CombatDebugLink* { return new CombatControlEatingDebug; };
  // This Make destroys the control that c refers to, so c must not be used from here on.
  CombatControlClass& eaten = Make();
  g_GameLinks.pfnCreateCombatDebug = nullptr;
  ASSERT_NE(eaten.GetDebugObj(), nullptr);
  // A return of 1 tells the caller that the message was taken. The input record then keeps no key
  // and no held button.
  EXPECT_EQ(eaten.MsgProc(WM_KEYDOWN, VK_TAB, 0), 1);
  EXPECT_EQ(eaten.MsgProc(WM_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(eaten.GetInput()->nKey, -1);
  EXPECT_EQ(eaten.GetInput()->bLeftHeld, 0);
  EXPECT_EQ(g_CombatControlDebugCalls, (std::vector<std::string>{"mouse", "message", "mouse", "message"}));
}

TEST_F(CombatControlTest, ClicksNeedAPressAndFramesKeepHeldButtons) {
  CombatControlClass& c = Make();
  // A release without a press before it, for example one begun outside the window, does not count
  // as a click.
  c.MsgProc(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(c.GetInput()->bLeftClick, 0);
  c.MsgProc(WM_LBUTTONDOWN, 0, 0);
  c.MsgProc(WM_RBUTTONDOWN, 0, 0);
  c.MsgProc(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(c.GetInput()->bLeftClick, 1);
  EXPECT_EQ(c.GetInput()->bLeftHeld, 0);
  c.MsgProc(WM_CHAR, 'a', 0);
  // A frame uses up clicks and the key code, which last for one frame only. Held buttons stay
  // until their release, so the right button pressed before this frame can still become a click
  // after it.
  c.FrameMove();
  EXPECT_EQ(c.GetInput()->bLeftClick, 0);
  EXPECT_EQ(c.GetInput()->nKey, -1);
  EXPECT_EQ(c.GetInput()->bRightHeld, 1);
  c.MsgProc(WM_RBUTTONUP, 0, 0);
  EXPECT_EQ(c.GetInput()->bRightClick, 1);
}

// Two rates are checked side by side: the layout clock of the numbers shows the 30 ms object step,
// and the queued action's watch word shows whether the frame itself ran.
TEST_F(CombatControlTest, ObjectsStepEvery30MsWhileTheFrameRunsEveryTime) {
  CombatControlClass& c = Make();
  CMartialArtControl& arts = *c.GetMartialArtControl();
  const int nSlot = wq7::test::QueueMemberAction(arts, 9, 0);
  ASSERT_GE(nSlot, 0);
  CombatProgressData& queued = *arts.GetSlot(nSlot);
  // A performance run copies the record's phase into its watch word.
  int nRuns = 0;
  // The watch word is set to -1 before the frame. If it equals the phase afterwards, the
  // performance run has taken place and is counted.
  auto frame = [&] {
    queued.WatchPhase = -1;
    c.FrameMove();
    nRuns += queued.WatchPhase == queued.Phase;
  };
  frame();  // the first update runs at once
  EXPECT_EQ(CFloatingNum::GetLastLayoutTime(), 50000) << "the numbers' update ran the layout clock";
  // At 29 ms the objects wait, so the layout time stays at 50000, and one millisecond later it
  // moves to 50030. The performance still ran in all three frames.
  AdvanceTestClock(29);
  frame();
  EXPECT_EQ(CFloatingNum::GetLastLayoutTime(), 50000);
  AdvanceTestClock(1);
  frame();
  EXPECT_EQ(CFloatingNum::GetLastLayoutTime(), 50030);
  EXPECT_EQ(nRuns, 3);
  EXPECT_FLOAT_EQ(c.GetSharedBlock()->fTimeStep, 1.05f);

  // With a frame interval the whole frame waits for it.
  c.GetSharedBlock()->nInterval = 100;
  frame();
  EXPECT_EQ(nRuns, 4);
  AdvanceTestClock(50);
  frame();
  EXPECT_EQ(nRuns, 4);
  AdvanceTestClock(50);
  frame();
  EXPECT_EQ(nRuns, 5);
}

}  // namespace
