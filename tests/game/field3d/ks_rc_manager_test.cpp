// The engine resource manager on the started game's world: the four steps of every fetch, the
// use counts, the batch evictions of each cache, the search paths a load sets, and the
// uncached loaders. Resources are copies of the sample set's files under names of the test's
// own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/effects/ks_fx_ext.h"
#include "game/core/shell_globals.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_rc_manager.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// Effects handed out are tracked; the test deletes them as their callers do.
struct FxDeleter {
  void operator()(KsFXExt* effect) const {
    // The tracker lets go of the pointer first, while it still names a live effect; after the
    // delete the same address could already belong to another allocation.
    UntrackMemory(effect);
    delete effect;
  }
};
using FxPtr = std::unique_ptr<KsFXExt, FxDeleter>;

// Binary mode keeps the bytes as they are on disk. A file that does not open gives an empty
// string, because an iterator on a failed stream already equals the end iterator; SetUp uses that
// to notice an absent sample.
std::string SampleBytes(const char* relative) {
  std::ifstream in(SampleDataFolder() / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two lights: the smallest scene file.
constexpr char kTwoLightScene[] =
    "Scene lamps 1\nObject 2\nAmbientLight 0.5\nBeginObject 1 LIGHT\nName lamp1\nColor 1 1 1\nIntensity 1\n"
    "Right\nPosition 1 0 0 0 0 0 30\nBeginObject 2 LIGHT\nName lamp2\nColor 1 1 1\nIntensity 1\nRight\n"
    "Position 1 0 0 0 0 0 60\n";

// Each test makes a manager of its own on the world of one game started for the suite.
class RcManagerTest : public GameFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteGame(); }
  static void TearDownTestSuite() { EndSuiteGame(); }
  // A failed ASSERT returns from here at once. gtest then skips the test body but still runs
  // TearDown, which may meet null pointers; reset accepts them.
  void SetUp() override {
    ASSERT_TRUE(SuiteGameRunning());
    // The resource names are relative, so the test's folder has to be the current one before a
    // manager loads anything.
    m_pCd = std::make_unique<ScopedCurrentDir>(m_Files.path());
    const std::string figure = SampleBytes("Char/Figure.BWC"), disc = SampleBytes("Data/shadow/shadow/shadow.BW3");
    ASSERT_FALSE(figure.empty());
    ASSERT_FALSE(disc.empty());
    // Each kind gets one file more than its cache holds: 5 characters for a limit of 4, 33 models
    // for 32, and 3 scenes for 2. The last one of a kind is what forces an eviction.
    for (int i = 1; i <= 5; ++i) m_Files.Write("Chars/Hero/c" + std::to_string(i) + ".bwc", figure);
    for (int i = 1; i <= 33; ++i) m_Files.Write("Models/Props/m" + std::to_string(i) + ".bw3", disc);
    m_Files.Write("Fx/Sparks/bad.cfx", "not an effect at all\n\x01\x02");
    m_Files.Write("Fx/Sparks/torch.cfx", SampleBytes("Effect/Torch.cfx"));
    for (int i = 1; i <= 3; ++i) m_Files.Write("Scenes/Lamps/s" + std::to_string(i) + ".qvn", kTwoLightScene);
    m_pRc = std::make_unique<CKsRcManager>(g_WorldID);
    // Without a scene the manager answers character and model fetches with 0, so it is made before
    // any test body runs.
    m_pRc->CreateScene();
    ASSERT_NE(m_pRc->GetSceneID(), 0u);
  }
  // The manager ends while the current directory is still the test's folder. The directory is
  // given back next, before m_Files is destroyed with the fixture.
  void TearDown() override {
    m_pRc.reset();
    m_pCd.reset();
  }
  static std::string Model(int i) { return "Models\\Props\\m" + std::to_string(i) + ".bw3"; }
  static std::string Character(int i) { return "Chars\\Hero\\c" + std::to_string(i) + ".bwc"; }
  static std::string Scene(int i) { return "Scenes\\Lamps\\s" + std::to_string(i) + ".qvn"; }
  // -1 stands for a name without an entry, which keeps an evicted resource apart from one that is
  // cached with a low count.
  int UseCount(CKsRcManager::CacheKind kind, const std::string& name) const {
    const KsRcCacheEntry* entry = m_pRc->GetCache(kind).Find(name.c_str());
    return entry ? entry->nUseCount : -1;
  }

  TempDir m_Files;
  std::unique_ptr<ScopedCurrentDir> m_pCd;
  std::unique_ptr<CKsRcManager> m_pRc;
};

TEST_F(RcManagerTest, TheResourceListsGoWithTheManagerThatReadThem) {
  // The test's manager found the game's lists: its clear and its end leave them.
  const CKsObjectList* pGames = g_pKsObjectList;
  ASSERT_NE(pGames, nullptr);
  // Clearing gives up the scene as well as the entries: the scene id is 0 afterwards, while the
  // shared lists stay.
  m_pRc->ClearAll();
  EXPECT_EQ(m_pRc->GetSceneID(), 0u);
  m_pRc.reset();
  EXPECT_EQ(g_pKsObjectList, pGames);
  // A manager made without lists reads them (from the sample set) and drops them at its end;
  // a second manager meanwhile shares them.
  m_pCd = std::make_unique<ScopedCurrentDir>(SampleDataFolder());
  // With the global list gone, the next manager has to read the lists itself, and that makes it
  // the one that drops them.
  DestroyKsObjectList();
  {
    CKsRcManager owner(g_WorldID);
    ASSERT_NE(g_pKsObjectList, nullptr);
    const CKsObjectList* pRead = g_pKsObjectList;
    { CKsRcManager guest(g_WorldID); }
    // The guest has already ended here. The pointer is unchanged because the guest found lists in
    // place and so did not own them.
    EXPECT_EQ(g_pKsObjectList, pRead);
    EXPECT_STREQ(g_pKsObjectList->GetFxEntry(1), "Effect\\Torch.cfx");
  }
  EXPECT_EQ(g_pKsObjectList, nullptr);
  // The suite shares one game, so a null list left here would carry over into the tests that run
  // after this one.
  CreateKsObjectList();  // the game's lists again, as its start read them
}

TEST_F(RcManagerTest, NothingWithoutSceneNameOrKnownExtension) {
  CKsRcManager bare(g_WorldID);  // no scene yet
  EXPECT_EQ(bare.GetCharacter(Character(1).c_str()), 0u);
  EXPECT_EQ(bare.GetModel(Model(1).c_str()), 0u);
  EXPECT_EQ(m_pRc->GetCharacter(""), 0u);
  EXPECT_EQ(m_pRc->GetCharacter(nullptr), 0u);
  // An unknown extension is turned down before any load is tried. The m1.png below shows it: no
  // such file exists, yet the fetch quietly gives 0, whereas an absent .bw3 ends in a fatal
  // report.
  EXPECT_EQ(m_pRc->GetCharacter("Chars\\Hero\\c1.xyz"), 0u);
  EXPECT_EQ(m_pRc->GetModel("Models\\Props\\m1.png"), 0u);
  EXPECT_EQ(m_pRc->GetFx("Fx\\Sparks\\torch.txt"), nullptr);
  // 7 is only a marker: the 0 expected below proves that a refused fetch writes the count and does
  // not leave the caller's old value.
  int count = 7;
  EXPECT_EQ(m_pRc->GetScene("Scenes\\Lamps\\s1.abc", &count, 1), nullptr);
  EXPECT_EQ(count, 0);
  // A refused fetch must not leave an entry behind, or names that can never load would use up the
  // cache's places.
  for (auto kind : {CKsRcManager::kCharacterCache, CKsRcManager::kModelCache, CKsRcManager::kEffectCache,
                    CKsRcManager::kSceneCache})
    EXPECT_EQ(m_pRc->GetCache(kind).CountUsed(), 0);
}

TEST_F(RcManagerTest, LimitsAreFourThirtyTwoSixteenTwoThirtyTwo) {
  // Indexed by the value of CacheKind, so the order matters, and the array needs one number for
  // each kind up to kCacheCount.
  const int want[] = {4, 32, 16, 2, 32};
  for (int kind = 0; kind < CKsRcManager::kCacheCount; ++kind)
    EXPECT_EQ(m_pRc->GetLimit(static_cast<CKsRcManager::CacheKind>(kind)), want[kind]);
}

TEST_F(RcManagerTest, SameNameLoadsOnceGivesNewCopiesAndIgnoresCase) {
  const KsID a = m_pRc->GetModel(Model(1).c_str());
  const KsID b = m_pRc->GetModel(Model(1).c_str());
  // The same file in other letter case. A lookup that minded case would make a second entry, and
  // the count of used entries below would be 2.
  const KsID c = m_pRc->GetModel("MODELS\\props\\M1.BW3");
  ASSERT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kModelCache).CountUsed(), 1);
  // Finding the entry under the first spelling also shows that the fetch in capitals raised this
  // entry's count and no other.
  EXPECT_EQ(UseCount(CKsRcManager::kModelCache, Model(1)), 5);  // 2 stored, 3 fetches
  // The copies live in the manager's scene until their callers move them.
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(a).GetScene(), m_pRc->GetSceneID());
}

// The starting counts differ by kind and by route: one fetch leaves a character at 2 but a model,
// effect or scene at 3, while a preload alone leaves 1. Eviction of models goes by these numbers,
// so a change here changes which models survive.
TEST_F(RcManagerTest, UseCountsAfterTheFirstFetch) {
  ASSERT_NE(m_pRc->GetCharacter(Character(1).c_str()), 0u);
  ASSERT_NE(m_pRc->GetModel(Model(1).c_str()), 0u);
  FxPtr fx(m_pRc->GetFx("Fx\\Sparks\\torch.cfx"));
  ASSERT_NE(fx, nullptr);
  int count = 0;
  KsID* ids = m_pRc->GetScene(Scene(1).c_str(), &count, 1);
  ASSERT_NE(ids, nullptr);
  // The id array belongs to the caller, who returns it to the heap; the objects it names are not
  // touched by that.
  KSMemFreeBuffer(ids);
  ASSERT_EQ(m_pRc->PreloadModel(Model(2).c_str()), 1);
  // The preload reports 1 although the file is no effect: it is cached all the same. The second
  // preload finds the entry and raises its count from 1 to 2.
  ASSERT_EQ(m_pRc->PreloadFx("Fx\\Sparks\\bad.cfx"), 1);
  EXPECT_EQ(m_pRc->PreloadFx("Fx\\Sparks\\bad.cfx"), 1);  // already cached
  EXPECT_EQ(UseCount(CKsRcManager::kCharacterCache, Character(1)), 2);
  EXPECT_EQ(UseCount(CKsRcManager::kModelCache, Model(1)), 3);
  EXPECT_EQ(UseCount(CKsRcManager::kEffectCache, "Fx\\Sparks\\torch.cfx"), 3);
  EXPECT_EQ(UseCount(CKsRcManager::kSceneCache, Scene(1)), 3);
  EXPECT_EQ(UseCount(CKsRcManager::kModelCache, Model(2)), 1);
  EXPECT_EQ(UseCount(CKsRcManager::kEffectCache, "Fx\\Sparks\\bad.cfx"), 2);
}

TEST_F(RcManagerTest, FifthCharacterEvictsAllFour) {
  for (int i = 1; i <= 4; ++i) ASSERT_NE(m_pRc->GetCharacter(Character(i).c_str()), 0u);
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kCharacterCache).CountUsed(), 4);
  // The cache is full with 4, so this fetch first empties it and then stores its own entry. That
  // leaves 1 used entry, not 4.
  ASSERT_NE(m_pRc->GetCharacter(Character(5).c_str()), 0u);
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kCharacterCache).CountUsed(), 1);
  EXPECT_EQ(UseCount(CKsRcManager::kCharacterCache, Character(5)), 2);
  EXPECT_EQ(UseCount(CKsRcManager::kCharacterCache, Character(1)), -1);
}

TEST_F(RcManagerTest, ThirtyThirdModelEvictsTheFourLeastUsed) {
  for (int i = 1; i <= 32; ++i) ASSERT_NE(m_pRc->GetModel(Model(i).c_str()), 0u);
  // Spared means spared the second fetch. These four stay at 3 while the other 28 reach 4, so they
  // are the least used when room is needed. The condition in the loop below repeats the same
  // numbers and has to change with them.
  const int spared[] = {5, 10, 15, 20};  // fetched once, the others twice
  for (int i = 1; i <= 32; ++i)
    if (i != 5 && i != 10 && i != 15 && i != 20) m_pRc->GetModel(Model(i).c_str());
  ASSERT_NE(m_pRc->GetModel(Model(33).c_str()), 0u);
  // 32 entries less the 4 evicted, plus the new one: 32 - 4 + 1 = 29.
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kModelCache).CountUsed(), 29);
  for (int i : spared) EXPECT_EQ(UseCount(CKsRcManager::kModelCache, Model(i)), -1) << i;
  EXPECT_EQ(UseCount(CKsRcManager::kModelCache, Model(1)), 4);
  EXPECT_EQ(UseCount(CKsRcManager::kModelCache, Model(33)), 3);
}

TEST_F(RcManagerTest, ScenesHandOutMastersOrCopiesAndAThirdEvictsBoth) {
  int count = 0;
  // A last argument of 0 asks for the cached objects themselves, 1 for copies of them.
  KsID* masters = m_pRc->GetScene(Scene(1).c_str(), &count, 0);
  ASSERT_NE(masters, nullptr);
  ASSERT_EQ(count, 2);
  // The ids are the same as before but the array is a new one, which is why masters and again are
  // both freed further down.
  KsID* again = m_pRc->GetScene(Scene(1).c_str(), &count, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[0], masters[0]);
  EXPECT_EQ(again[1], masters[1]);
  // The entry remembers that its own objects went out to a caller; a fetch of copies does not need
  // this mark.
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kSceneCache).Find(Scene(1).c_str())->bMastersHandedOut, 1u);
  KsID* copies = m_pRc->GetScene(Scene(1).c_str(), &count, 1);
  ASSERT_NE(copies, nullptr);
  EXPECT_NE(copies[0], masters[0]);
  EXPECT_STREQ(Field3DHandle<KsObjectHandle>(copies[1]).GetName(), "lamp2");
  for (KsID* ids : {masters, again, copies}) KSMemFreeBuffer(ids);
  // Scene 2 fills the limit of two. Scene 3 then evicts both scenes before it is stored, so only
  // one entry is left.
  for (int i : {2, 3}) KSMemFreeBuffer(m_pRc->GetScene(Scene(i).c_str(), &count, 1));
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kSceneCache).CountUsed(), 1);
  EXPECT_EQ(UseCount(CKsRcManager::kSceneCache, Scene(3)), 3);
}

TEST_F(RcManagerTest, ASceneWhoseTableOutgrowsTheHeapsSizesGivesNothing) {
  // 4 bytes an entry: 1073741825 entries would wrap the heap's int size to 4 bytes.
  m_Files.Write("Scenes/Lamps/big.qvn", "Scene lamps 1\nObject 1073741825\nBeginObject 1 LIGHT\nName lamp1\n");
  // The product is 1073741825 x 4 = 4294967300, which is 4 more than 2^32. A table of 4 bytes
  // would hold a single id for a count of over a billion, so the fetch must fail before it fills
  // anything.
  int count = 7;
  EXPECT_EQ(m_pRc->GetScene("Scenes\\Lamps\\big.qvn", &count, 1), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kSceneCache).CountUsed(), 0);
}

TEST_F(RcManagerTest, AnEffectThatDoesNotParseStillGivesAnEmptyCopy) {
  // An unreadable effect file is no failure for the caller: it gets a real object with no parts,
  // which it owns and deletes like any other.
  FxPtr fx(m_pRc->GetFx("Fx\\Sparks\\bad.cfx"));
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->GetObjectCount(), 0);
  FxPtr torch(m_pRc->GetFx("Fx\\Sparks\\torch.cfx"));
  ASSERT_NE(torch, nullptr);
  EXPECT_EQ(torch->GetObjectCount(), 2);
  // Without an extension the finder tries cfx, then bfx; a name it cannot find gives nothing.
  FxPtr found(m_pRc->LoadFxUncached("Fx\\Sparks\\torch", 0));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetObjectCount(), 2);
  // A missing effect gives null without a fatal report, unlike a missing model.
  EXPECT_EQ(m_pRc->LoadFxUncached("Fx\\Sparks\\nothing", 0), nullptr);
}

TEST_F(RcManagerTest, ALoadSetsTheSearchPathsFromItsName) {
  const struct {
    const char* name;
    const char* texture;
    const char* model;
  } cases[] = {
      {"Data\\Man\\Hero\\Hero.qvc", "Data\\Man\\", "Data\\Man\\Hero\\"},
      {"A\\B\\C.qvc", "A\\", "A\\B\\"},
      // Under two separators the name's own folder serves both.
      {"Hero\\Hero.qvc", "Hero\\", "Hero\\"},
      {"Hero.qvc", "", ""},
  };
  for (const auto& c : cases) {
    char texture[260], model[260];
    SplitResourcePaths(c.name, texture, model);
    EXPECT_STREQ(texture, c.texture) << c.name;
    EXPECT_STREQ(model, c.model) << c.name;
  }
  ASSERT_NE(m_pRc->GetModel(Model(7).c_str()), 0u);
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(g_WorldID);
  EXPECT_STREQ(world.GetTexturePath(), "Models\\");
  EXPECT_STREQ(world.GetModelPath(), "Models\\Props\\");
}

TEST_F(RcManagerTest, FailuresOfModelsAreFatalAndOfCharactersLogged) {
  EXPECT_EQ(m_pRc->GetCharacter("Chars\\Hero\\absent.bwc"), 0u);
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kCharacterCache).CountUsed(), 0);
  // The uncached loader fails the same mild way, with 0; when it succeeds, as below, the character
  // cache still stays at 0 entries.
  EXPECT_EQ(m_pRc->LoadCharacterUncached("Chars\\Hero\\absent.bwc"), 0u);
  const KsID uncached = m_pRc->LoadCharacterUncached(Character(2).c_str());
  EXPECT_NE(uncached, 0u);
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kCharacterCache).CountUsed(), 0);
  // The catcher has to be in place before the fetch, so that the fatal report comes back as a
  // message and does not end the test program.
  ScopedFatalCatcher catcher;
  EXPECT_EQ(FatalMessageOf([&] { m_pRc->GetModel("Models\\Props\\absent.bw3"); }),
            "Failed when Load Model Models\\Props\\absent.bw3");
  EXPECT_EQ(m_pRc->GetCache(CKsRcManager::kModelCache).CountUsed(), 0);
  KSMemRestoreHeap();  // the report ended the fetch inside its heap switch
}

TEST_F(RcManagerTest, EntriesLiveInTheStaticHeapWhateverIsSelected) {
  // The battle heap is selected on purpose: an entry taken from whatever heap is selected would
  // land there and be lost at the reset below.
  KSMemSelectHeap(KS_HEAP_COMBAT);
  int count = 0;
  KSMemFreeBuffer(m_pRc->GetScene(Scene(1).c_str(), &count, 0));
  ASSERT_EQ(m_pRc->PreloadModel(Model(3).c_str()), 1);
  // The manager may switch heaps inside a call but has to give back the caller's selection.
  EXPECT_EQ(KSMemGetSelectedHeap(), KS_HEAP_COMBAT);
  KSMemSelectHeap(KS_HEAP_STATIC);
  // A battle's reset of its heap leaves the cached entries whole.
  KSMemResetHeap(KS_HEAP_COMBAT);
  // The id table and the name are read after the reset, since both are part of what the entry must
  // keep outside the battle heap.
  const KsRcCacheEntry* scene = m_pRc->GetCache(CKsRcManager::kSceneCache).Find(Scene(1).c_str());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->dwIDCount, 2u);
  EXPECT_STREQ(Field3DHandle<KsObjectHandle>(scene->pIDs[0]).GetName(), "lamp1");
  EXPECT_STREQ(m_pRc->GetCache(CKsRcManager::kModelCache).Find(Model(3).c_str())->szName, Model(3).c_str());
}

}  // namespace
}  // namespace wq7::test
