// Worlds: creation that unwinds, deletion in order, queries, the device-layer switches and
// the traversal stack.
#include <gtest/gtest.h>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_font.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

class WorldTest : public RenderTest {};

TEST_F(WorldTest, ANewWorldHasItsDeviceAndDefaults) {
  const KsID id = MakeWorld(800, 600);
  // The first world takes slot 0. The assertion stops the test on failure because the following
  // lines use the world pointer.
  ASSERT_EQ(id, KSMakeID(KSID_WORLD, 0));
  KsWorld* world = KSGetWorld(id);
  EXPECT_EQ(world->IsRunning(), 1);
  EXPECT_EQ(world->GetWidth(), 800);
  EXPECT_EQ(world->GetRenderMode(), 1);
  EXPECT_EQ(world->GetRenderTargetKind(), 2);  // 16-bit display
  EXPECT_STREQ(world->GetExtraPath(), ".");
  world->SetPath(KS_PATH_SHADER, ".\\Data\\Shader");
  EXPECT_STREQ(world->GetShaderPath(), ".\\Data\\Shader");
  // An index outside the known paths gives null, not an empty string.
  EXPECT_EQ(world->GetPath(9), nullptr);
  EXPECT_EQ(KSIsEngineRunning(), 1);
  EXPECT_NE(RecordOf(id), nullptr);
}

TEST_F(WorldTest, AFailedCreationLeavesNoEntry) {
  KSDeviceRecord taken{};
  KSSetDeviceRecord(0, &taken);  // slot 0's device exists: creation is refused
  EXPECT_EQ(MakeWorld(), 0u);
  // The record is a local variable, so it must leave the table before the test ends; slot 0 also
  // has to be free for the last creation below.
  KSSetDeviceRecord(0, nullptr);
  EXPECT_EQ(KSGetWorld(KSMakeID(KSID_WORLD, 0)), nullptr);
  EXPECT_EQ(KSIsEngineRunning(), 0);
  EXPECT_NE(MakeWorld(), 0u);
}

TEST_F(WorldTest, ANinthWorldIsRefused) {
  int fakes[8];
  // Eight addresses of plain ints fill the registry. They are only stored, never used as worlds,
  // and the Reset below drops them before anything could treat them as such.
  for (int& f : fakes) KSRegisterWorld(reinterpret_cast<KsWorld*>(&f));
  EXPECT_EQ(MakeWorld(), 0u);
  g_WorldIDTable.Reset();
}

TEST_F(WorldTest, DeletingTheLastWorldFreesTheCharacterRegistryAndTextBuffer) {
  const KsID first = MakeWorld();
  const KsID second = MakeWorld();
  int character = 0;
  // Any non-null pointer will do, as the entry is only there to make the registry allocate its
  // table.
  g_CharacterIDTable.Register(&character);
  KSSetTextBuffer("line\n", 5);
  KSDeleteWorld(first);
  EXPECT_FALSE(g_CharacterIDTable.HasTable());  // every deletion frees it
  char line[16];
  // The result is the length of the line without its newline, 4 for "line". That read uses up the
  // only line, so the buffer is filled again before the last world goes.
  EXPECT_EQ(KSReadTextLine(nullptr, line, sizeof line), 4);  // a world is left
  KSSetTextBuffer("line\n", 5);
  KSDeleteWorld(second);
  EXPECT_EQ(KSReadTextLine(nullptr, line, sizeof line), -1);
  EXPECT_EQ(KSIsEngineRunning(), 0);
  KSDeleteWorld(second);  // nothing for an ID of no world
}

TEST_F(WorldTest, DeletionReleasesFontsAndTheDevice) {
  // Taken before the world exists, so the comparison at the end shows any Direct3D object the
  // world fails to release.
  const LONG live = D3D9LiveObjectCount();
  const KsID id = MakeWorld();
  KsWorld* world = KSGetWorld(id);
  const KsID font = world->CreateFont("Terminal", 16, 0, 0);
  ASSERT_NE(KSGetFont(font), nullptr);
  KSTraversalReset();
  KSDeleteWorld(id);
  EXPECT_EQ(KSGetFont(font), nullptr);
  EXPECT_EQ(g_FontRecordTable.GetCapacity(), 0);
  EXPECT_EQ(KSGetDeviceRecord(0), nullptr);
  EXPECT_EQ(KSTraversalPop(), nullptr);  // the stack went with the world
  EXPECT_EQ(D3D9LiveObjectCount(), live);
}

TEST_F(WorldTest, Queries) {
  const KsID id = MakeWorld();
  KsWorld* world = KSGetWorld(id);
  EXPECT_EQ(world->Query(4), static_cast<int>(RecordOf(id)->Caps.MaxTextureWidth));
  EXPECT_GT(world->Query(3), 0);
  EXPECT_EQ(world->Query(6), 0);
  EXPECT_EQ(world->Query(2), 0);
  EXPECT_EQ(world->Query(8), 0);
  // Starting at -1 proves that the 0 below was written by the call.
  int primitives = -1, vertices = -1;
  world->GetRenderCounters(&primitives, &vertices);
  EXPECT_EQ(primitives, 0);
  world->SetTextureStageLimit(1);
  EXPECT_EQ(RecordOf(id)->TextureBlendStages, 1);
  // A limit above what the device offers is cut to its capability, while the 1 above was taken as
  // given.
  world->SetTextureStageLimit(99);
  EXPECT_EQ(RecordOf(id)->TextureBlendStages, static_cast<int>(RecordOf(id)->Caps.MaxTextureBlendStages));
}

TEST_F(WorldTest, AtlasOptionsAndSwitches) {
  // Sizes out of range are adjusted, not refused: after -1 and 600 the getters give 256 and 512,
  // and after 1024 and -5 the piece size is 512.
  KSSetAtlasOptions(1, -1, 600);
  EXPECT_EQ(KSGetAtlasMaximum(), 512);
  EXPECT_EQ(KSGetAtlasPieceSize(), 256);
  EXPECT_EQ(KSGetNon2NTextures(), 1);
  KSSetAtlasOptions(0, 1024, -5);
  EXPECT_EQ(KSGetAtlasPieceSize(), 512);
  EXPECT_EQ(KSGetNon2NTextures(), 0);
  KSSetStencilDepth(1);
  EXPECT_EQ(KSGetDeviceStencilDepth(), 1);
  KSSetTrueColorTextures(1);
  EXPECT_EQ(KSGetDeviceTrueColorTextures(), 1);
}

TEST_F(WorldTest, TraversalStackGrowsAndEndsAtTheBottomEntry) {
  EXPECT_EQ(KSTraversalPop(), nullptr);
  KSTraversalReset();
  int items[30];
  for (int& item : items) KSTraversalPush(&item);
  // Entries come back newest first, from items[29] down to items[0]. The reset's own bottom entry
  // then reads as null, which ends a loop that pops until null.
  for (int i = 29; i >= 0; --i) EXPECT_EQ(KSTraversalPop(), &items[i]);
  EXPECT_EQ(KSTraversalPop(), nullptr);  // the bottom entry
  EXPECT_EQ(KSTraversalPop(), nullptr);  // empty
}

}  // namespace
}  // namespace wq7::test
