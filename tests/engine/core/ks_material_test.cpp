// Materials: defaults, effect values, names, the material table, use counts, cloning; texture
// frames and slots (search, sharing, the "s_" files, made textures, pieces, splitting, saving);
// stage keywords, coordinate transforms and frame animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/render/ks_texture_record.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// Colours are packed as alpha, red, green, blue from the top byte down, so both are fully opaque.
constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Fixture for the tests below. Its helpers go through the world, which registers the materials and
// deletes them with itself; tests that need an unregistered material construct a KsMaterial
// directly.
class MaterialTest : public TextureTest {
 protected:
  // The null colours leave the defaults in place. The result is the material's index in the table,
  // not a pointer.
  int Create() { return m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0); }
  KsMaterial* New() { return KSGetMaterial(Create()); }
  // Loads without a colour key or alpha map. The result is the device index of the texture record,
  // or -1 when nothing was loaded.
  int Load(KsMaterial* m, const char* name, int frame = 0, int stage = 0) {
    return m->LoadTexture(frame, stage, name, 0, 0, 0, 0, 1, 0, 0, nullptr);
  }
  // A blank system-memory texture of that size in (frame, stage).
  int Blank(KsMaterial* m, int width, int height, int frame = 0, int stage = 0) {
    return m->CreateRenderTarget(frame, stage, width, height, "blank", 1, 0, 0, 0, 0);
  }
  // Counts the frames of all materials in the world, since they share one list. Frames of clones
  // are not in it.
  int ListedFrames() const {
    int n = 0;
    for (KsListNode* node = m_pWorld->GetTextureFrameList().GetHead(); node; node = node->pNext) ++n;
    return n;
  }
};

// Materials.

TEST_F(MaterialTest, NewMaterialHasTheDefaults) {
  // Constructed directly instead of through CreateMaterial, so it has no place in the table and
  // both indices stay at -1.
  KsMaterial m(m_pWorld);
  EXPECT_EQ(m.GetIndex(), -1);
  EXPECT_EQ(m.GetDeviceIndex(), -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(m.GetAmbient()[i], 0.3f);
    EXPECT_FLOAT_EQ(m.GetDiffuse()[i], 0.7f);
    EXPECT_EQ(m.GetSpecular()[i], 0.0f);
    EXPECT_EQ(m.GetEmissive()[i], 0.0f);
  }
  EXPECT_EQ(m.GetPower(), 20.0f);
  for (int s = 0; s < KS_MATERIAL_STAGES; ++s) {
    EXPECT_EQ(m.GetFilter(s), 2);
    EXPECT_EQ(m.GetAddressMode(s), 0);
    const float* uv = m.GetUVMatrix(s);
    // The matrix is read as rows of three: elements 0 and 4 hold the scale, 6 and 7 the
    // translation. The default is an identity.
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[4], 1.0f);
    EXPECT_EQ(uv[6], 0.0f);
  }
  // Without frames the position is -1, which names no frame, so GetCurrentFrame gives null.
  EXPECT_EQ(m.GetFramePosition(), -1.0f);
  EXPECT_EQ(m.GetFrameSpeed(), 1.0f);
  EXPECT_EQ(m.GetFrameDigits(), 1);
  EXPECT_EQ(m.GetDrawFlag(), 1);
  EXPECT_EQ(m.GetStageCount(), 0);
  EXPECT_EQ(m.GetCurrentFrame(), nullptr);
}

TEST_F(MaterialTest, EffectValuesGrowZeroFilledAndReadZeroOutOfRange) {
  KsMaterial m(m_pWorld);
  EXPECT_EQ(m.GetEffectData(0), 0.0f);
  m.SetEffectData(10, 2.5f);
  // Writing past the end grows the array to index + 1, so index 10 gives 11 values, and the ten
  // skipped ones must read as zero.
  EXPECT_EQ(m.GetEffectDataCount(), 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m.GetEffectData(i), 0.0f);
  EXPECT_EQ(m.GetEffectData(10), 2.5f);
  EXPECT_EQ(m.GetEffectData(-1), 0.0f);
  EXPECT_EQ(m.GetEffectData(11), 0.0f);
  EXPECT_EQ(m.GetEffectDataPointer(11), nullptr);
  // A negative index is dropped without growing or writing anything.
  m.SetEffectData(-1, 9.0f);
  EXPECT_EQ(m.GetEffectDataCount(), 11);
  m.SetEffectData(12, 1.0f);
  EXPECT_EQ(m.GetEffectDataCount(), 13);
  EXPECT_EQ(m.GetEffectData(11), 0.0f);
  EXPECT_EQ(m.ReserveEffectData(5), 13);  // never shrinks

  KsMaterial small(m_pWorld);
  small.SetEffectData(1, 1.0f);
  // A write makes room for at least four values, so index 1 gives 4 rather than 2.
  // ReserveEffectData below has no such minimum and gives exactly 3.
  EXPECT_EQ(small.GetEffectDataCount(), 4);
  KsMaterial reserved(m_pWorld);
  EXPECT_EQ(reserved.ReserveEffectData(3), 3);
  EXPECT_EQ(reserved.GetEffectData(2), 0.0f);
}

TEST_F(MaterialTest, AnEmptyNameKeepsTheOldOne) {
  KsMaterial m(m_pWorld);
  m.SetName("stone");
  m.SetName("");
  m.SetName(nullptr);
  EXPECT_STREQ(m.GetName(), "stone");
  m.SetName("wood");
  EXPECT_STREQ(m.GetName(), "wood");
}

TEST_F(MaterialTest, TableHandsOutIndicesAndIsFreedWithTheLastMaterial) {
  const int first = Create();
  const int second = Create();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  KsMaterial* m = KSGetMaterial(second);
  EXPECT_EQ(KSGetMaterialIndex(m), 1);
  EXPECT_EQ(KSGetMaterialDeviceIndex(second), m->GetDeviceIndex());
  // An index outside the table gives device index 0 here, whereas a material without a device
  // record reports -1.
  EXPECT_EQ(KSGetMaterialDeviceIndex(5000), 0);
  m_pWorld->ReleaseMaterial(first);
  EXPECT_EQ(KSGetMaterial(first), nullptr);
  EXPECT_TRUE(g_MaterialIDTable.HasTable());
  m_pWorld->ReleaseMaterial(second);
  EXPECT_FALSE(g_MaterialIDTable.HasTable());
  EXPECT_EQ(KSGetMaterialIndex(m), -1);
  // The table was freed with its last material, so the next one creates a new table and numbering
  // starts again at 0.
  EXPECT_EQ(Create(), 0);
  KsMaterial loose(m_pWorld);
  KSUnregisterMaterial(&loose);  // not in the table: nothing changes
  EXPECT_NE(KSGetMaterial(0), nullptr);
}

TEST_F(MaterialTest, ReleaseTakesOneUseAndDeletesBelowOne) {
  const int index = Create();
  KsMaterial* m = KSGetMaterial(index);
  m->AddReference();
  m->AddReference();
  // Uses start at 0, so two references make 2. This release leaves 1 and the material lives; the
  // next leaves 0 and deletes it. A material nobody referenced goes at its first release.
  m_pWorld->ReleaseMaterial(index);
  EXPECT_EQ(m->GetReferenceCount(), 1);
  m_pWorld->ReleaseMaterial(index);
  EXPECT_EQ(KSGetMaterial(index), nullptr);
  m_pWorld->ReleaseMaterial(index);  // a stale index does nothing
  EXPECT_EQ(m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 1, nullptr, 1, 0) >= 0, true);
  // A world that was merely constructed refuses to create materials and answers -1.
  KsWorld stopped;
  EXPECT_EQ(stopped.CreateMaterial(nullptr, nullptr, nullptr, 1, nullptr, 1, 0), -1);
}

TEST_F(MaterialTest, CreationSetsTheGivenColoursAndKeepsDefaultsForNull) {
  const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
  // The arguments are ambient, diffuse, specular, power, emissive, opacity and the spare word. The
  // null diffuse is what should leave 0.7 in place.
  KsMaterial* m = KSGetMaterial(m_pWorld->CreateMaterial(red, nullptr, blue, 5.0f, red, 0.5f, 77));
  EXPECT_EQ(m->GetAmbient()[0], 1.0f);
  EXPECT_FLOAT_EQ(m->GetDiffuse()[0], 0.7f);
  EXPECT_EQ(m->GetSpecular()[2], 1.0f);
  EXPECT_EQ(m->GetEmissive()[0], 1.0f);
  EXPECT_EQ(m->GetPower(), 5.0f);
  EXPECT_EQ(m->GetOpacity(), 0.5f);
  EXPECT_EQ(m->GetSpare(), 77u);
  // Creating a material does not count as a use; the holder has to call AddReference.
  EXPECT_EQ(m->GetReferenceCount(), 0);
}

TEST_F(MaterialTest, CloneSharesEveryRecordAndGivesThemBack) {
  KsMaterial* m = New();
  m->CreateTextureFrames(2, 3);
  // Six separate records, one per slot, so a copy that mixed up frames and stages would show in
  // the pointer comparison below.
  for (int f = 0; f < 2; ++f)
    for (int s = 0; s < 3; ++s) ASSERT_GE(Blank(m, 8, 8, f, s), 0);
  const float speed = 0.25f;
  m->SetFrameSpeed(speed);
  m->SetFilter(1, 5);
  m->SetName("orig");
  m->SetFrameDigits(4);
  m->SetEffectData(2, 7.0f);
  m->RotateUV(0, 45, 0);
  const int listed = ListedFrames();
  // Frames of a material given up just before: the copy's frames may take their memory.
  KsMaterial* gone = New();
  gone->CreateTextureFrames(2, 3);
  // Both of its frames must leave the list here. An entry left behind would point to freed memory,
  // which the clone's unlisted frames might then occupy and be taken for listed ones.
  m_pWorld->ReleaseMaterial(gone->GetIndex());
  ASSERT_EQ(ListedFrames(), listed);

  const int copyIndex = m->Clone();
  KsMaterial* copy = KSGetMaterial(copyIndex);
  ASSERT_NE(copy, nullptr);
  for (int f = 0; f < 2; ++f)
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(copy->GetTexture(f, s), m->GetTexture(f, s));
      // One use belongs to the original's slot and one to the copy's; no texture is duplicated.
      EXPECT_EQ(m->GetTexture(f, s)->RefCount, 2);
    }
  EXPECT_EQ(ListedFrames(), listed);  // cloned frames are not listed
  EXPECT_EQ(copy->GetFrameSpeed(), speed);
  EXPECT_EQ(copy->GetFramePosition(), 0.0f);
  EXPECT_EQ(copy->GetFilter(1), 5);
  EXPECT_EQ(copy->GetEffectData(2), 7.0f);
  // The clone takes over speed, filters and effect values, but not the name, the digit count or
  // the coordinate matrix, which start from their defaults.
  EXPECT_EQ(copy->GetName(), nullptr);
  EXPECT_EQ(copy->GetFrameDigits(), 1);
  // This stays 0 although the copy's slots are filled, so it cannot be used to tell whether a
  // clone holds textures.
  EXPECT_EQ(copy->HasTexture(), 0);
  EXPECT_EQ(copy->GetUVMatrix(0)[1], 0.0f);
  EXPECT_NE(copy->GetDeviceIndex(), m->GetDeviceIndex());

  m_pWorld->ReleaseMaterial(copyIndex);
  EXPECT_EQ(ListedFrames(), listed);  // the original's frames stay listed
  for (int f = 0; f < 2; ++f)
    for (int s = 0; s < 3; ++s) {
      // Deleting the copy takes back one use per slot. Falling to 0 would unload records the
      // original still shows.
      EXPECT_EQ(m->GetTexture(f, s)->RefCount, 1);
      EXPECT_NE(KSGetTextureRecord(m->GetTexture(f, s)->DeviceIndex), nullptr);
    }
}

TEST_F(MaterialTest, DeletingTheWorldReleasesItsMaterialsAndTextures) {
  WriteFile("Tex/wall.tga", TgaImage(4, 4, kRed));
  KsMaterial* m = New();
  ASSERT_GE(Load(m, "wall"), 0);
  ASSERT_GE(Blank(m, 4, 4, 0, 1), 0);
  // Adds a material without frames and a clone of it, so the deletion also has to cope with
  // materials that have nothing to release.
  New()->Clone();
  KSDeleteWorld(m_World);
  EXPECT_FALSE(g_MaterialIDTable.HasTable());
  EXPECT_EQ(g_TextureRecordTable.GetCapacity(), 0);
  EXPECT_EQ(g_MaterialRecordTable.GetCapacity(), 0);
}

// Textures.

TEST_F(MaterialTest, TwoMaterialsLoadingOneFileShareItsRecord) {
  WriteFile("Tex/wall.tga", TgaImage(4, 4, kRed));
  KsMaterial* a = New();
  KsMaterial* b = New();
  const int index = Load(a, "wall");
  ASSERT_GE(index, 0);
  // Names are compared without case, so this finds the record already loaded and hands back the
  // same device index.
  EXPECT_EQ(Load(b, "WALL"), index);
  KsStageTexture* t = a->GetTexture(0, 0);
  EXPECT_EQ(b->GetTexture(0, 0), t);
  EXPECT_EQ(t->RefCount, 2);
  EXPECT_STREQ(t->Directory, "Tex");
  EXPECT_STREQ(t->Name, "wall");
  EXPECT_EQ(a->HasTexture(), 1);
  EXPECT_EQ(a->GetStageCount(), 1);
  // Default blending of stage 0.
  EXPECT_EQ(t->ColorOp, D3DTOP_MODULATE);
  EXPECT_EQ(t->AlphaOp, D3DTOP_MODULATE);
  EXPECT_EQ(t->AlphaArg2, D3DTA_DIFFUSE);

  // Releasing a slot drops one use. The record survives because b still holds it, and only when
  // that use goes too, further down, is it unloaded.
  EXPECT_EQ(a->ReleaseTexture(0, 0), 1);
  EXPECT_EQ(t->RefCount, 1);
  EXPECT_NE(KSGetTextureRecord(index), nullptr);
  // The file is gone, but the record is still known by name.
  std::filesystem::remove(m_Dir / "Tex/wall.tga");
  EXPECT_EQ(Load(a, "wall"), index);
  EXPECT_EQ(t->RefCount, 2);
  a->ReleaseTexture(0, 0);
  b->ReleaseTexture(0, 0);
  EXPECT_EQ(KSGetTextureRecord(index), nullptr);
  // With the last use gone the record is no longer known by name, so the load has to go to the
  // disk, where the file no longer exists.
  EXPECT_EQ(Load(a, "wall"), -1);
}

TEST_F(MaterialTest, SearchOrderOfFoldersExtensionsAndSmallFiles) {
  // Files that compete for one name differ in size, so the width alone tells which was picked: for
  // "rock", 8 is the dds, 4 the tga and 2 the small file.
  WriteFile("Tex/rock.tga", TgaImage(4, 4, kRed));
  WriteFile("Tex/rock.dds", DdsImage(8, 8, kBlue));
  WriteFile("Tex/s_rock.tga", TgaImage(2, 2, kRed));
  WriteFile("Extra/moss.tga", TgaImage(16, 16, kRed));
  WriteFile("Tex/moss.tga", TgaImage(4, 4, kRed));
  WriteFile("Own/leaf.tga", TgaImage(4, 4, kRed));
  WriteFile("Tex/bark.tga", TgaImage(4, 4, kRed));
  struct Case {
    int small;
    const char* name;
    const char* wantName;
    int wantWidth;
  } cases[] = {{0, "rock", "rock", 8},        // dds before tga
               {0, "rock.tga", "rock", 4},    // an extension is kept
               {1, "rock", "s_rock", 2},      // the small file first
               {1, "bark", "bark", 4},        // no small file: the file itself
               {0, "moss", "moss", 16},       // the extra path before the texture path
               {0, "Own\\leaf", "leaf", 4}};  // a folder is searched alone
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KSSetSmallTextures(c.small);
    KsMaterial* m = New();
    ASSERT_GE(Load(m, c.name), 0);
    const KsStageTexture* t = m->GetTexture(0, 0);
    EXPECT_STREQ(t->Name, c.wantName);
    EXPECT_EQ(t->Width, c.wantWidth);
    // Unloads the record before the next case. Otherwise a later load of the same name could be
    // answered from memory and the folder search would not run.
    m_pWorld->ReleaseMaterial(m->GetIndex());
  }
}

TEST_F(MaterialTest, NullNamesAndFailedLoadsLeaveTheSlotAndStageCount) {
  WriteFile("Tex/wall.tga", TgaImage(4, 4, kRed));
  KsMaterial* m = New();
  const int index = Load(m, "wall");
  // The word "null" in either case means no texture: the load gives -1, keeps what the slot holds
  // and does not extend the stage count, even for stage 5.
  EXPECT_EQ(Load(m, "null"), -1);
  EXPECT_EQ(Load(m, "Null", 0, 5), -1);
  EXPECT_EQ(m->GetTexture(0, 0)->DeviceIndex, index);
  EXPECT_EQ(m->GetFrame(0)->StageCount, 1);

  ASSERT_GE(Load(m, "wall", 0, 3), 0);
  // The stage count is the highest filled stage + 1, so loading into stage 3 makes it 4 while
  // stages 1 and 2 remain empty.
  EXPECT_EQ(m->GetFrame(0)->StageCount, 4);
  EXPECT_EQ(m->GetTexture(0, 1), nullptr);
  EXPECT_EQ(m->GetTexture(0, 2), nullptr);
  EXPECT_EQ(m->GetTexture(0, 3)->AlphaOp, D3DTOP_MODULATE);  // shared: blending of its first stage

  EXPECT_EQ(Load(m, "absent", 0, 6), -1);
  // A failed load at stage 6 must not raise the count to 7, or the frame would claim stages that
  // were not filled.
  EXPECT_EQ(m->GetFrame(0)->StageCount, 4);
  // Loading does not add a second frame by itself; frame 1 has to exist through
  // CreateTextureFrames first.
  EXPECT_EQ(Load(m, "wall", 1, 0), -1);  // no such frame
  EXPECT_EQ(Load(m, "wall", 0, -1), -1);
}

TEST_F(MaterialTest, NewRecordsInLaterStagesPassAlphaOn) {
  WriteFile("Tex/light.tga", TgaImage(4, 4, kRed));
  KsMaterial* m = New();
  ASSERT_GE(Load(m, "light", 0, 1), 0);
  const KsStageTexture* t = m->GetTexture(0, 1);
  // Selecting argument 2, the current value, hands on the alpha of the stage before and ignores
  // this texture's own. Stage 0 modulates instead, having no stage before it.
  EXPECT_EQ(t->AlphaOp, D3DTOP_SELECTARG2);
  EXPECT_EQ(t->AlphaArg1, D3DTA_TEXTURE);
  EXPECT_EQ(t->AlphaArg2, D3DTA_CURRENT);
}

TEST_F(MaterialTest, ColourKeyedLoadCarriesAlphaAndAnAlphaMapIsFoundAlongThePaths) {
  // One magenta pixel that matches the key 255, 0, 255 and one red pixel that does not.
  WriteFile("Tex/key.tga", TgaImage(2, 1, {0xFFFF00FF, kRed}));
  WriteFile("Tex/mask.bmp", "");  // unreadable: found, but gives no alpha map
  WriteFile("Tex/fade.tga", TgaImage(2, 1, 0xFF000000));
  KsMaterial* m = New();
  ASSERT_GE(m->LoadTexture(0, 0, "key", 1, 255, 0, 255, 1, 0, 0, "mask"), 0);
  const KsStageTexture* t = m->GetTexture(0, 0);
  EXPECT_EQ(t->Alpha, 1);
  EXPECT_EQ(t->ColorKey[3], 255);
  // The map's name is kept even though the file gave no alpha, so the name does not prove that a
  // map was applied.
  EXPECT_STREQ(t->AlphaMapName, "mask");
  EXPECT_EQ(KSGetTextureRecord(t->DeviceIndex)->Alpha, 1);

  WriteFile("Tex/glow.tga", TgaImage(2, 1, kRed));
  const int glow = m->LoadTexture(0, 1, "glow", 0, 0, 0, 0, 1, 0, 0, "fade.tga");
  ASSERT_GE(glow, 0);
  EXPECT_STREQ(m->GetTexture(0, 1)->AlphaMapName, "fade.tga");
  EXPECT_EQ(m->GetTexture(0, 1)->Alpha, 1);
  // The map is plain black and the texture opaque red, so a zero top byte in each pixel shows that
  // the map's darkness has become the texture's alpha.
  for (DWORD c : ReadTexture(m_pRecord->pDevice, KSGetTextureRecord(glow)->pSystemTexture)) EXPECT_EQ(c >> 24, 0u);
}

TEST_F(MaterialTest, MadeTexturesAndRenderTargets) {
  KsMaterial* m = New();
  // Two by two pixels of four bytes make 16 bytes, which is what the 32-bit format below reads.
  const BYTE pixels[4 * 4] = {};
  const int made = m->CreateTextureFromPixels(0, 0, 2, 2, "made", pixels, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0);
  ASSERT_GE(made, 0);
  const KsStageTexture* t = m->GetTexture(0, 0);
  EXPECT_EQ(t->MapKind, 1);
  // FormatWord means different things by origin: for a texture made from pixels it is the Direct3D
  // format, for a render target it is the kind passed in, 10 below.
  EXPECT_EQ(t->FormatWord, D3DFMT_A8R8G8B8);
  EXPECT_EQ(t->Width, 2);
  EXPECT_EQ(KSGetTextureRecord(made)->Alpha, 1);

  const int target = m->CreateRenderTarget(0, 1, 16, 16, "rt", 10, 0, 0, 1, 1);
  ASSERT_GE(target, 0);
  const KsStageTexture* rt = m->GetTexture(0, 1);
  EXPECT_EQ(rt->Alpha, 1);  // kind 10 forces alpha
  EXPECT_EQ(rt->FormatWord, 10);
  EXPECT_EQ(rt->RenderTarget, 1);
  EXPECT_EQ(rt->ColorKey[0], 255);
  EXPECT_EQ(KSGetTextureRecord(target)->TargetClass, KS_TARGET_WITH_DEPTH);
  // A name search never finds a made texture's folder.
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "RT"), rt);
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "Tex", "rt"), nullptr);
  EXPECT_EQ(KSFindTextureByDeviceIndex(m_pWorld, target), rt);
}

TEST_F(MaterialTest, ShareTextureMovesReferencesWithoutUnloading) {
  KsMaterial* a = New();
  KsMaterial* b = New();
  const int first = Blank(a, 4, 4);
  const int second = Blank(b, 8, 8);
  // Returns the device index of the record pushed out of the slot, which stays loaded and is left
  // to the caller. Refusals give -1, but so does sharing into an empty slot, so -1 alone does not
  // mean failure.
  EXPECT_EQ(a->ShareTexture(0, 0, second), first);
  EXPECT_EQ(a->GetTexture(0, 0), b->GetTexture(0, 0));
  EXPECT_EQ(b->GetTexture(0, 0)->RefCount, 2);
  EXPECT_NE(KSGetTextureRecord(first), nullptr);  // not unloaded
  // Sharing does not extend the stage count as loading does, so the slot has to exist already.
  EXPECT_EQ(a->ShareTexture(0, 1, second), -1);   // past the stage count
  EXPECT_EQ(a->ShareTexture(1, 0, second), -1);
  EXPECT_EQ(a->ShareTexture(0, 0, 999), -1);
  // An unknown device index still empties the slot before giving up, so a failed share is not
  // without effect.
  EXPECT_EQ(a->GetTexture(0, 0), nullptr);
  EXPECT_EQ(b->GetTexture(0, 0)->RefCount, 2);  // the cleared slot keeps its reference
}

// A name search answers as a walk of the texture frame list would after every change of what
// its slots hold: a record put in an earlier slot, one taken out, one shared in, a frame deleted.
TEST_F(MaterialTest, NameSearchFollowsEverySlotChange) {
  // Makes a texture under the given name and returns its record, so the searches can be compared
  // by pointer.
  auto made = [](KsMaterial* m, const char* name, int frame, int stage) {
    m->CreateRenderTarget(frame, stage, 4, 4, name, 1, 0, 0, 0, 0);
    return m->GetTexture(frame, stage);
  };
  KsMaterial* early = New();  // its frames come first in the list
  early->CreateTextureFrames(2, 2);
  KsMaterial* late = New();
  // Asked before the name exists, so that an answer of "not found" that was remembered would show
  // up in the next search.
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "Same"), nullptr);  // asked before there is one
  KsStageTexture* lateSame = made(late, "same", 0, 0);
  ASSERT_NE(lateSame, nullptr);
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "SAME"), lateSame);
  KsStageTexture* earlySame = made(early, "same", 1, 1);
  ASSERT_NE(earlySame, nullptr);
  // The record made later wins because its slot comes earlier in the frame list. List position
  // decides, not the order of creation.
  EXPECT_EQ(KSFindTextureByName(m_pWorld, nullptr, "same"), earlySame);
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "Tex", "same"), nullptr);  // made textures have no folder
  EXPECT_EQ(early->ReleaseTexture(1, 1), 1);
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "same"), lateSame);
  // Shared into an earlier slot, the record is found there once its own frame has gone, and
  // not at all once the last slot lets it go.
  EXPECT_EQ(early->ShareTexture(0, 0, lateSame->DeviceIndex), -1);
  // Takes away the record's own slot. The use held by early's slot keeps it loaded, so the search
  // has to find it there.
  late->DeleteFrame(0);
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "same"), lateSame);
  EXPECT_EQ(early->ReleaseTexture(0, 0), 1);
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "same"), nullptr);
}

// A search for a name the world does not hold costs the same however many slots are listed:
// a start asks for some hundreds of new names with thousands of slots listed. Timed as the best
// of three runs of 1,000 new names each, against 10 and 50,001 listed slots of one record.
TEST_F(MaterialTest, ASearchForANewNameDoesNotWalkTheListedSlots) {
  KsMaterial* source = New();
  const int device = Blank(source, 4, 4);
  ASSERT_GE(device, 0);
  // The fastest of three rounds is kept, which evens out interruptions by other processes. The run
  // number goes into the names, so the second timing does not repeat names from the first.
  auto best = [&](int run) {
    double fastest = 1e9;
    for (int round = 0; round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "blank_%d_%d_%d", run, round, i);  // shares the record's first letters
        EXPECT_EQ(KSFindTextureByName(m_pWorld, "", name), nullptr);
      }
      fastest = std::min(fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
  };
  auto share = [&](int frames) {
    KsMaterial* m = New();
    m->CreateTextureFrames(frames, 1);
    // The check needs a lambda that returns nothing, since ASSERT macros return without a value.
    // The slots are empty before sharing, hence the -1.
    for (int f = 0; f < frames; ++f) ASSERT_EQ(m->ShareTexture(f, 0, device), -1);
  };
  // Nine shares and the source's own slot make the 10 of the first timing.
  share(9);
  const double few = best(0);
  // Five times 9,998 is 49,990; with the 9 before and the 1 below that makes 50,000 shares.
  for (int k = 0; k < 5; ++k) share(9998);
  share(1);
  ASSERT_EQ(source->GetTexture(0, 0)->RefCount, 50001);  // its own slot and 50,000 shares
  const double many = best(1);
  // Allows ten times the short time plus 20 ms against timer noise: 0.5 ms with 10 slots permits
  // 25 ms. Walking the list would mean about 5,000 times as many slots and go far past that.
  EXPECT_LT(many, 10 * few + 20.0) << few << " ms with 10 slots, " << many << " ms with 50,001";
  EXPECT_EQ(KSFindTextureByName(m_pWorld, "", "BLANK"), source->GetTexture(0, 0));
}

TEST_F(MaterialTest, PiecesCopyTheSourceRecordsSettings) {
  WriteFile("Tex/wall.tga", TgaImage(4, 4, kRed));
  KsMaterial* source = New();
  Load(source, "wall");
  // Set away from the stage 0 default, so that a piece with ADD can only have copied the source's
  // settings.
  source->SetAlphaOperation(0, 0, D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEXTURE);
  KsMaterial* piece = New();
  const int index = piece->CopyTexturePiece(0, 0, "part", source->GetIndex(), 0, 0, KsRect{1, 1, 2, 2});
  ASSERT_GE(index, 0);
  const KsStageTexture* t = piece->GetTexture(0, 0);
  EXPECT_EQ(t->Width, 2);
  EXPECT_EQ(t->MapKind, 1);
  EXPECT_EQ(t->AlphaOp, D3DTOP_ADD);
  EXPECT_EQ(piece->CopyTexturePiece(0, 0, "part", 999, 0, 0, KsRect{0, 0, 1, 1}), -1);
  // Stage 3 of the source holds no record, so there is nothing to cut from; an unknown source
  // index, as above, is refused the same way.
  EXPECT_EQ(piece->CopyTexturePiece(0, 0, "part", source->GetIndex(), 0, 3, KsRect{0, 0, 1, 1}), -1);
}

TEST_F(MaterialTest, SplittingCutsPowerOfTwoPieces) {
  KsMaterial* m = New();
  ASSERT_GE(Blank(m, 640, 480), 0);
  int materials[63 * 63];
  KsRect rects[63 * 63];
  // Each side is cut into falling powers of two: 640 is 512 + 128, and 480 is 256 + 128 + 64 + 32.
  // Two columns by four rows give 8 pieces, listed row by row.
  ASSERT_EQ(KSSplitMaterial(m->GetIndex(), materials, rects, 512, 16), 8);
  const KsRect want[8] = {{0, 0, 512, 256},   {512, 0, 128, 256},   {0, 256, 512, 128},   {512, 256, 128, 128},
                          {0, 384, 512, 64},  {512, 384, 128, 64},  {0, 448, 512, 32},    {512, 448, 128, 32}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rects[k].x, want[k].x);
    EXPECT_EQ(rects[k].y, want[k].y);
    EXPECT_EQ(rects[k].width, want[k].width);
    EXPECT_EQ(rects[k].height, want[k].height);
    const KsMaterial* piece = KSGetMaterial(materials[k]);
    ASSERT_NE(piece, nullptr);
    int width = 0, height = 0;
    ASSERT_EQ(piece->GetTextureSize(0, 0, &width, &height), 1);
    EXPECT_EQ(width, want[k].width);
    EXPECT_EQ(height, want[k].height);
    // Pieces do not inherit the source's power of 20; they are created with 1.
    EXPECT_EQ(piece->GetPower(), 1.0f);
  }
  // The pieces are named after the source texture with their number appended.
  EXPECT_STREQ(KSGetMaterial(materials[3])->GetTexture(0, 0)->Name, "blank3");

  KsMaterial* square = New();
  Blank(square, 256, 128);
  materials[0] = -7;
  // Both sides are powers of two already, so nothing is cut. The result is 0 and the output arrays
  // are left alone, as the -7 shows.
  EXPECT_EQ(KSSplitMaterial(square->GetIndex(), materials, rects, 512, 16), 0);
  EXPECT_EQ(materials[0], -7);
  // Frames of another size refuse the split.
  KsMaterial* mixed = New();
  mixed->CreateTextureFrames(2, 1);
  Blank(mixed, 640, 480, 0);
  Blank(mixed, 320, 480, 1);
  EXPECT_EQ(KSSplitMaterial(mixed->GetIndex(), materials, rects, 512, 16), 0);
}

TEST_F(MaterialTest, SplitSizesUseTheCallersSmallestPieceForTheRest) {
  KsMaterial* m = New();
  Blank(m, 100, 64);
  int materials[63 * 63];
  KsRect rects[63 * 63];
  // Columns 64, 32 and a rest of 4 filled by the smallest piece 16; one row of 64; 300 and 20
  // are not powers of two and become 512 and 16.
  ASSERT_EQ(KSSplitMaterial(m->GetIndex(), materials, rects, 300, 20), 3);
  EXPECT_EQ(rects[2].x, 96);
  // The rest of 4 is below the smallest piece, so a full 16 is used from x = 96. It reaches to
  // 112, past the texture's width of 100, so a piece's rectangle may extend beyond its source.
  EXPECT_EQ(rects[2].width, 16);
  KsMaterial* thin = New();
  Blank(thin, 48, 16);
  // Columns 32 and 16, one row: two pieces.
  EXPECT_EQ(KSSplitMaterial(thin->GetIndex(), materials, rects, 512, 16), 2);
  // 6 wide: the largest piece falls to 4, then the rest of 2 takes a whole smallest piece.
  KsMaterial* tiny = New();
  Blank(tiny, 6, 16);
  ASSERT_EQ(KSSplitMaterial(tiny->GetIndex(), materials, rects, 512, 16), 2);
  // No power of two above 4 fits into 6, so the smallest piece of 16 does not limit the first cut,
  // only what fills the rest.
  EXPECT_EQ(rects[0].width, 4);
  EXPECT_EQ(rects[1].x, 4);
  EXPECT_EQ(rects[1].width, 16);
}

TEST_F(MaterialTest, SavingCompletesBareNamesInTheTexturePath) {
  KsMaterial* m = New();
  Blank(m, 4, 4);
  std::filesystem::create_directories(m_Dir / "Tex");
  std::filesystem::create_directories(m_Dir / "Shots");
  // A bare name gets the texture folder in front and an extension from the format code: 3 gives
  // png, and 5 gives hdr further down.
  m->SaveTexture("shot", 0, 0, 3);
  EXPECT_TRUE(std::filesystem::exists(m_Dir / "Tex/shot.png"));
  m->SaveTexture("Shots\\one.bmp", 0, 0, 3);  // folder and extension as given
  EXPECT_TRUE(std::filesystem::exists(m_Dir / "Shots/one.bmp"));
  m->SaveTexture("Shots\\two", 0, 0, 5);
  EXPECT_TRUE(std::filesystem::exists(m_Dir / "Shots/two.hdr"));
  // Code 6 writes no file, and neither does the empty stage in the next call. Both simply return.
  m->SaveTexture("none", 0, 0, 6);
  m->SaveTexture("none", 0, 1, 3);
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Tex/none"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Tex/none.png"));
}

TEST_F(MaterialTest, LockAndFillReachOnlyPlainTextures) {
  KsMaterial* m = New();
  Blank(m, 4, 4);
  m->CreateRenderTarget(0, 1, 4, 4, "cube", 1, 0, KS_TEXTURE_CUBE, 0, 0);
  int pitch = 0;
  auto* bits = static_cast<DWORD*>(m->LockTexture(0, 0, &pitch));
  ASSERT_NE(bits, nullptr);
  // Four pixels of four bytes each. Callers should step rows by the returned pitch.
  EXPECT_EQ(pitch, 16);
  bits[0] = kBlue;
  m->UnlockTexture(0, 0);
  const KSTextureRecord* t = KSGetTextureRecord(m->GetTexture(0, 0)->DeviceIndex);
  // Reading the system copy back shows that the locked memory belonged to the record and was not a
  // scratch buffer.
  EXPECT_EQ(ReadTexture(m_pRecord->pDevice, t->pSystemTexture)[0], kBlue);
  // A cube texture has no single surface to lock and gives null, as does stage 2, which holds no
  // record.
  EXPECT_EQ(m->LockTexture(0, 1, &pitch), nullptr);
  EXPECT_EQ(m->LockTexture(0, 2, &pitch), nullptr);
}

TEST_F(MaterialTest, ReleaseDeviceTexturesDropsEveryDeviceCopy) {
  KsMaterial* m = New();
  m->CreateTextureFrames(2, 1);
  Blank(m, 4, 4, 0);
  Blank(m, 4, 4, 1);
  for (int f = 0; f < 2; ++f)
    ASSERT_EQ(KSRealizeDeviceTexture(m_pRecord, KSGetTextureRecord(m->GetTexture(f, 0)->DeviceIndex)), 1);
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 1), 2);
  m->ReleaseDeviceTextures();
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 1), 0);
  // The second argument chooses what is counted: 1 counts records with a device copy, 0 counts the
  // records themselves. Those must outlive the release so the copies can be made again.
  EXPECT_EQ(KSCountDeviceTextures(m_nDevice, 0), 2);
}

TEST_F(MaterialTest, DeleteFrameUnlistsItAndReleasesItsSlots) {
  KsMaterial* m = New();
  m->CreateTextureFrames(3, 1);
  const int index = Blank(m, 4, 4, 1);
  // Frames are listed when they are created, even though two of these three hold no texture.
  EXPECT_EQ(ListedFrames(), 3);
  const KsTextureFrame* first = m->GetFrame(0);
  const KsTextureFrame* last = m->GetFrame(2);
  m->DeleteFrame(1);
  ASSERT_EQ(ListedFrames(), 2);
  EXPECT_EQ(m_pWorld->GetTextureFrameList().GetHead()->pData, first);
  EXPECT_EQ(m_pWorld->GetTextureFrameList().GetTail()->pData, last);
  // Deleting leaves a gap and does not renumber: frame 2 keeps its index, and index 1 gives null
  // from here on.
  EXPECT_EQ(m->GetFrame(1), nullptr);
  EXPECT_EQ(KSGetTextureRecord(index), nullptr);
  EXPECT_EQ(m->GetTexture(1, 0), nullptr);
  EXPECT_EQ(Blank(m, 4, 4, 1), -1);  // a missing frame refuses slots
  // The result tells whether the frame exists, not whether something was released: 0 for the
  // missing frame, 1 for an empty slot in a live one.
  EXPECT_EQ(m->ReleaseTexture(1, 0), 0);
  EXPECT_EQ(m->ReleaseTexture(0, 0), 1);  // an empty slot
}

// Stage states and animation.

TEST_F(MaterialTest, KeywordsGiveCodesWithoutCase) {
  struct Case {
    const char* word;
    // Each word goes through both parsers. One that a parser does not know gives its default, 2
    // for filters and 0 for addressing, which is why "clamp" yields filter 2.
    int filter, address;
  } cases[] = {{"gaussian", 5, 0}, {"CLAMP", 2, 2}, {"Sharp", 2, 0}, {"mirroronce", 2, 4},
               {"none", 0, 0},     {"Point", 1, 0}, {"border", 2, 3}, {nullptr, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(KSParseFilterKeyword(c.word), c.filter) << (c.word ? c.word : "null");
    EXPECT_EQ(KSParseAddressKeyword(c.word), c.address) << (c.word ? c.word : "null");
  }
  KsMaterial m(m_pWorld);
  // Valid stages run from 0 to 7. Writes outside are dropped, and reads outside return the
  // defaults.
  m.SetFilter(8, 0);
  m.SetAddressMode(-1, 3);
  EXPECT_EQ(m.GetFilter(8), 2);
  EXPECT_EQ(m.GetAddressMode(-1), 0);
  m.SetFilter(7, 4);
  EXPECT_EQ(m.GetFilter(7), 4);
}

// Mode 0 sets the position to ticks times speed, whatever it was; outside the frames it becomes 0
// with result 0. Mode 1 advances and holds at the last frame, or restarts at 0 when ticks is 0.
// Mode 2 advances and loops.
TEST_F(MaterialTest, FrameSteppingInItsThreeModes) {
  struct Case {
    float position, speed;
    int ticks, mode;
    float wantPosition;
    int wantResult;
  } cases[] = {{3, 1, 1, 1, 3, 0},     {3, 1, 1, 2, 0, 1},   {0, 0.5f, 3, 1, 1.5f, 1}, {0, 1, 7, 0, 0, 0},
               {1, 1, 2, 0, 2, 1},     {2, 1, 0, 1, 0, 1},   {0, 1, 6, 2, 1, 1},       {1, 1, 1, 3, 1, 0},
               {0, 1, -1, 0, 0, 0},    {0, 1e-4f, 1000000, 2, -1, 1}};
  KsMaterial* m = New();
  m->CreateTextureFrames(4, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.speed << " " << c.ticks << " " << c.mode);
    m->SetFramePosition(c.position);
    m->SetFrameSpeed(c.speed);
    EXPECT_EQ(m->NextFrame(c.ticks, c.mode), c.wantResult);
    // A negative expected position means it is not compared. For 1,000,000 ticks at 0.0001 the
    // step is 100 frames, and what matters is that the looping ends and reports success.
    if (c.wantPosition >= 0) {
      EXPECT_FLOAT_EQ(m->GetFramePosition(), c.wantPosition);
    }
  }
  m->SetFramePosition(0);
  m->SetFrameSpeed(0.5f);
  m->NextFrame(3, 1);
  // The position is cut down to a whole number to choose the frame, so 3 ticks at 0.5 give 1.5 and
  // show frame 1.
  EXPECT_EQ(m->GetCurrentFrame(), m->GetFrame(1));
  m->SetFramePosition(4);
  EXPECT_EQ(m->GetCurrentFrame(), nullptr);
  EXPECT_EQ(m->NextFrame(1, 2), 0);  // no current frame: refused
  KsMaterial bare(m_pWorld);
  EXPECT_EQ(bare.NextFrame(1, 1), 0);
}

TEST_F(MaterialTest, CoordinateTransforms) {
  KsMaterial m(m_pWorld);
  m.RotateUV(0, 90, 0);
  const float* r = m.GetUVMatrix(0);
  // The rotation uses 3.14159, so cos is not exactly 0.
  EXPECT_FLOAT_EQ(r[0], std::cos(1.5707950f));
  // Half of 3.14159 falls short of a right angle by about 0.0000013, and the cosine is about that
  // large.
  EXPECT_GT(r[0], 1e-6f);
  EXPECT_FLOAT_EQ(r[1], std::sin(1.5707950f));
  EXPECT_FLOAT_EQ(r[3], -r[1]);

  KsMaterial along(m_pWorld), after(m_pWorld);
  along.ScaleUV(1, 2, 2, 0);
  after.ScaleUV(1, 2, 2, 0);
  along.TranslateUV(1, 0.25f, 0.5f, 1);
  after.TranslateUV(1, 0.25f, 0.5f, 2);
  // Mode 1 puts the translation before the existing scale, so it is scaled too: 0.25 and 0.5
  // become 0.5 and 1. Mode 2 puts it after, and 0.25 stays as given.
  EXPECT_EQ(along.GetUVMatrix(1)[6], 0.5f);
  EXPECT_EQ(along.GetUVMatrix(1)[7], 1.0f);
  EXPECT_EQ(after.GetUVMatrix(1)[6], 0.25f);

  // Scale before (mode 1) or after (mode 2) a translation.
  KsMaterial first(m_pWorld), last(m_pWorld);
  for (KsMaterial* x : {&first, &last}) x->TranslateUV(2, 1, 1, 0);
  first.ScaleUV(2, 3, 3, 1);
  last.ScaleUV(2, 3, 3, 2);
  // Scaling before the translation leaves the offset at 1; scaling after it multiplies the offset
  // as well, giving 3.
  EXPECT_EQ(first.GetUVMatrix(2)[6], 1.0f);
  EXPECT_EQ(last.GetUVMatrix(2)[6], 3.0f);
  last.ScaleUV(2, 9, 9, 4);  // other modes do nothing
  EXPECT_EQ(last.GetUVMatrix(2)[0], 3.0f);

  // The array is a temporary that ends with this statement, so the test relies on SetUVScroll
  // taking the values before it returns.
  m.SetUVScroll(3, std::array<float, 2>{0.1f, 0.2f}.data());
  m.ApplyUVScroll();
  m.ApplyUVScroll();
  // Each ApplyUVScroll adds the scroll once to the translation: two calls give 0.2 and 0.4, and
  // the third below gives 0.3.
  EXPECT_FLOAT_EQ(m.GetUVMatrix(3)[6], 0.2f);
  EXPECT_FLOAT_EQ(m.GetUVMatrix(3)[7], 0.4f);
  m.SetUVScroll(9, std::array<float, 2>{1, 1}.data());  // ignored
  m.ApplyUVScroll();
  EXPECT_FLOAT_EQ(m.GetUVMatrix(3)[6], 0.3f);
}

TEST_F(MaterialTest, StageOperationsAndMapKinds) {
  KsMaterial* m = New();
  Blank(m, 4, 4);
  m->SetColorOperation(0, 0, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, 2);
  const KsStageTexture* t = m->GetTexture(0, 0);
  EXPECT_EQ(t->ColorOp, D3DTOP_ADD);
  EXPECT_EQ(t->ColorArg2, D3DTA_CURRENT);
  EXPECT_EQ(t->TexCoordSet, 2);
  // For kind 4 the last two arguments are a scale and an angle in degrees, and they rebuild the
  // stage's matrix.
  m->SetMapKind(0, 0, 4, 2.0f, 90.0f);
  EXPECT_EQ(m->GetMapKind(0, 0), 4);
  // A stage without a record reports kind 0.
  EXPECT_EQ(m->GetMapKind(0, 5), 0);
  // Scale 2, then the rotation after it: r0 = 2 (cos, sin).
  EXPECT_FLOAT_EQ(m->GetUVMatrix(0)[0], 2 * std::cos(1.5707950f));
  EXPECT_FLOAT_EQ(m->GetUVMatrix(0)[1], 2 * std::sin(1.5707950f));
  m->SetMapKind(0, 0, 2, 5.0f, 0.0f);
  EXPECT_FLOAT_EQ(m->GetUVMatrix(0)[0], 2 * std::cos(1.5707950f));  // only kind 4 moves the matrix
  m->SetColorOperation(0, 4, D3DTOP_ADD, 0, 0, 0);  // no record: nothing
}

}  // namespace
}  // namespace wq7::test
