// The extension handles: the bwc/bw3 search orders, annotation lines and their lookups, entity
// counts, bounding corners, the show switch, sprite texture rectangles and binary saves that
// cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/ks_annotation_reader.h"
#include "engine/core/ks_extension_files.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// The annotation texts of a model text file.
std::vector<std::string> AnnotationsOf(const std::string& text) {
  // fmemopen reads straight from the string's own buffer, so text must outlive the stream; it
  // does, because the stream is closed before returning. The cast is needed for the non-const
  // parameter, and the mode "rb" keeps the buffer from being written.
  FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  std::vector<std::string> out = KSReadAnnotationTexts(file);
  std::fclose(file);
  return out;
}

// Puts a default-built handle of type H on an ID. The ID is passed on unchecked, which lets a test
// put a handle on an ID of the wrong kind.
template <class H>
H ExHandleOn(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// The pointers borrow from texts, so that vector must stay alive and unchanged while the result is
// in use; a temporary passed here would leave them dangling.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<const char*> out;
  for (const std::string& t : texts) out.push_back(t.c_str());
  return out;
}

// The whole first word has to be the keyword, in either case. "#" and "Annotations" are different
// first words, so those lines drop out and three texts remain.
TEST(AnnotationReaderTest, KeepsAnnotationLinesOnlyAsJoinedWords) {
  const std::vector<std::string> texts = AnnotationsOf(
      "Object crate\n"
      "Annotation PoseFx  spark   3\n"
      "# Annotation Hidden 1\n"
      "\n"
      "Annotations PoseFx 9\n"  // a longer first word
      "  ANNOTATION posefx\tsmoke \"big\"\n"
      "Annotation\n");
  // A kept word is followed by one space, so a text with words ends in a space, runs of blanks and
  // tabs shrink to one, and the quotes around big vanish. A bare keyword still gives an entry, an
  // empty one.
  EXPECT_EQ(texts, (std::vector<std::string>{"PoseFx spark 3 ", "posefx smoke big ", ""}));
}

// One input runs into several limits: it has 142 annotation lines, the first over 2000 characters
// long and the second with 101 words after the keyword.
TEST(AnnotationReaderTest, LongLinesTextsAndCountsAreCut) {
  // The part of this line beyond the reader's limit must not come back as an annotation of its
  // own: the next text has to be the one that starts with Wide.
  std::string file = "Annotation Long " + std::string(2000, 'x') + " tail\n";
  std::string words;
  for (int i = 0; i < 100; ++i) words += " w" + std::to_string(i % 10);
  file += "Annotation Wide" + words + "\n";
  for (int i = 0; i < 140; ++i) file += "Annotation N " + std::to_string(i) + "\n";
  const std::vector<std::string> texts = AnnotationsOf(file);
  ASSERT_EQ(texts.size(), static_cast<size_t>(KS_ANNOTATION_MAX_PER_READ));
  EXPECT_EQ(texts[0], "Long ");  // the word past the line limit never fits a text
  EXPECT_LE(texts[1].size(), static_cast<size_t>(KS_ANNOTATION_TEXT_LENGTH));
  EXPECT_EQ(texts[1].substr(0, 12), "Wide w0 w1 w");
  // Long and Wide take entries 0 and 1, so "N i" sits at entry i + 2. The last one kept is N 125
  // at entry 127, which makes the limit 128 texts; the later lines are dropped, not the earlier
  // ones.
  EXPECT_EQ(texts.back(), "N 125 ");
}

// The name must equal the whole first word, so Pose finds nothing although PoseFx begins with it.
TEST(AnnotationReaderTest, LookupsMatchTheFirstWordWithoutCase) {
  const std::vector<std::string> texts = AnnotationsOf(
      "Annotation PoseFx spark 3\nAnnotation Sound step\nAnnotation POSEFX smoke  big\n");
  const std::vector<const char*> list = Pointers(texts);
  EXPECT_EQ(KSCountAnnotations(list, "PoseFx"), 2);
  EXPECT_EQ(KSCountAnnotations(list, "Pose"), 0);
  char out[32] = "untouched";
  // The last argument counts matches from 0 and skips other names, so match 1 is the third line,
  // not the Sound line. The size leaves out the terminating zero: 31 for a buffer of 32.
  EXPECT_EQ(KSGetAnnotation(list, "posefx", out, 31, 1), 1);
  EXPECT_STREQ(out, "smoke big ");
  EXPECT_EQ(KSGetAnnotation(list, "PoseFx", out, 31, 2), 0);
  // The buffer still holds the earlier answer. It gets a known text again to show that an
  // annotation over the limit is refused whole, not cut short.
  std::snprintf(out, sizeof out, "untouched");
  EXPECT_EQ(KSGetAnnotation(list, "PoseFx", out, 9, 1), 0);  // "smoke big " is 10 long
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(KSGetAnnotation(list, "PoseFx", out, 10, 1), 1);
  EXPECT_STREQ(out, "smoke big ");
}

// Gives the tests one scene, reached by ID for the handles and by pointer for direct set-up, and
// builders for characters. The character folder is Chr, so files written there are found by their
// bare name.
class ExtensionHandleTest : public TextureTest {
 protected:
  void SetUp() override {
    // Has to run first, because the lines below already use the world.
    TextureTest::SetUp();
    sceneID = m_pWorld->CreateScene(2);
    scene = KSGetScene(sceneID);
    m_pWorld->SetPath(KS_PATH_CHARACTER, "Chr");
  }
  // A character with a base object but no skin, bones or blend tree. The caller gets the
  // registered ID, which is what the handles take.
  KsID MakeCharacter() {
    KsCharacter* character = KsNewCharacter(scene);
    character->SetBaseObject(scene->CreateObject(0));
    scene->AppendCharacter(character);
    return KsRegisterCharacter(character);
  }
  // The object gets a 40-frame position track whose key f is (f + x, 0, 0).
  static void Animate(KsObject* object, float x) {
    const float pivot[3] = {0, 0, 0};
    object->CreateMotion(1, 40, pivot);
    std::vector<float> keys;
    // A key is three floats, so the track needs 120 of them; the number of keys has to match the
    // 40 frames given to CreateMotion. With x = 2, key 13 is (15, 0, 0).
    for (int f = 0; f < 40; ++f) keys.insert(keys.end(), {static_cast<float>(f) + x, 0, 0});
    object->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, keys.data());
  }
  // A registered figure: an animated base, "hip" below it and "leg" below the hip (animated
  // at +1 and +2), a sword on the leg, and pose 0 of frames 10 to 20.
  KsID MakeFigure() {
    KsCharacter* c = KsNewCharacter(scene);
    c->SetName("figure");
    const KsID base = scene->CreateObject(0);
    Animate(KsGetObject(base), 0);
    c->SetBaseObject(base);
    // The tree has to be in place before SetPose below reaches it through GetBlendTree.
    c->SetBlendTree(KsGetBlendTree(m_pWorld->CreateBlendTree()));
    KsID parent = base;
    for (const auto& [name, x] : {std::pair{"hip", 1.0f}, std::pair{"leg", 2.0f}}) {
      KsObject* bone = KsGetObject(scene->CreateObject(0));
      bone->SetName(name);
      bone->SetParent(parent);
      Animate(bone, x);
      // parent is reassigned inside the call, so the next pass hangs its bone under this one and
      // the chain becomes base, hip, leg.
      c->AddBoneSegment(-1, parent = KsGetObjectID(bone), 1);
    }
    // The leg is looked up by name, so the loop must have added it already.
    c->AddAttachment(KsGetObject(scene->CreateObject(0)), c->FindBoneIndex("leg"), 1);
    c->GetBlendTree()->SetPose(0, 10, 20, 20);
    scene->AppendCharacter(c);
    return KsRegisterCharacter(c);
  }
  // Element 9 of the local matrix is the x translation relative to the parent, so offsets do not
  // add up along the chain: at frame 13 the leg reads 13 + 2 = 15, whatever the hip has. The bone
  // must exist, since the lookup result is dereferenced directly.
  static float BoneX(KsID character, const char* bone) {
    return KsGetObject(KsGetCharacter(character)->GetBoneByName(bone))->GetLocalMatrix()[9];
  }
  // Cuts at either separator, since paths in these tests are written with both. A path without one
  // comes back whole.
  static std::string Tail(const char* path) {
    std::string p(path);
    const size_t cut = p.find_last_of("\\/");
    return cut == std::string::npos ? p : p.substr(cut + 1);
  }

  KsID sceneID = 0;
  Ks3DScene* scene = nullptr;
};

TEST_F(ExtensionHandleTest, CharacterFilesAreFoundAsBwcBeforeQvcBeforeLzc) {
  WriteFile("Chr/hero.qvc", "q");
  WriteFile("Chr/hero.lzc", "l");
  char path[KS_PATH_LENGTH];
  ASSERT_EQ(KSFindExtensionCharacter(m_pWorld, "hero", path), 1);
  EXPECT_EQ(Tail(path), "hero.qvc");
  WriteFile("Chr/hero.bwc", "b");
  // The same question gets a new answer once the bwc exists, so the search has to look at the disk
  // again on this call.
  ASSERT_EQ(KSFindExtensionCharacter(m_pWorld, "hero", path), 1);
  EXPECT_EQ(Tail(path), "hero.bwc");
  WriteFile("Own/hero.bwc", "b");
  ASSERT_EQ(KSFindExtensionCharacter(m_pWorld, "Own\\hero.bwc", path), 1);
  EXPECT_STREQ(path, "Own\\hero.bwc");  // exactly the named file
  // A name with a folder has no fallback: Own holds hero.bwc and Chr holds hero.qvc, yet neither
  // stands in for the missing file.
  EXPECT_EQ(KSFindExtensionCharacter(m_pWorld, "Own\\hero.qvc", path), 0);
  EXPECT_EQ(ExHandleOn<KsSceneExHandle>(sceneID).LoadCharacter("nobody", 0), 0u);
}

TEST_F(ExtensionHandleTest, ModelsAreFoundInTheCurrentFolderAsBw3BeforeQv3) {
  WriteFile("house.qv3", "q");
  char path[KS_PATH_LENGTH];
  // Unlike the character search this one takes no world, so no configured path can take part.
  ASSERT_EQ(KSFindExtensionModel("house", path), 1);
  EXPECT_EQ(Tail(path), "house.qv3");
  WriteFile("house.bw3", "b");
  ASSERT_EQ(KSFindExtensionModel("house", path), 1);
  EXPECT_EQ(Tail(path), "house.bw3");
  KsObjectExHandle object;
  object.SetID(scene->CreateObject(0));
  EXPECT_EQ(object.LoadModel("nothing"), 0);
}

// Makes one hidden and one half-transparent object among plain ones, plus one each of six other
// kinds. Codes 0 to 2 divide the scene's objects between them, and codes 3 to 8 each count one
// entity.
TEST_F(ExtensionHandleTest, CountEntitiesByCode) {
  scene->CreateObject(0);
  const KsID hidden = scene->CreateObject(0);
  KsGetObject(hidden)->Show(0);
  const KsID faded = scene->CreateObject(0);
  KsGetObject(faded)->SetOpacity(0.5f);
  scene->CreateCamera(0);
  scene->CreateLight(0);
  scene->CreateSprite(0);
  scene->CreateParticleSystem(0, 4);
  scene->CreateGroup(0, 2);
  MakeCharacter();
  const KsSceneExHandle handle = ExHandleOn<KsSceneExHandle>(sceneID);
  // The sum is compared with the scene's own count, so the base object that MakeCharacter adds
  // needs no counting by hand.
  EXPECT_EQ(handle.CountEntities(0) + handle.CountEntities(1) + handle.CountEntities(2),
            scene->CountObjects(1, 1, 1));
  EXPECT_EQ(handle.CountEntities(1), 1);
  const int expected[] = {3, 4, 5, 6, 7, 8};
  const int counts[] = {1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(handle.CountEntities(expected[i]), counts[i]) << expected[i];
  EXPECT_EQ(handle.CountEntities(9), 0);
  // The ID is live but of the wrong kind for a scene handle, and the answer is a plain 0.
  EXPECT_EQ(ExHandleOn<KsSceneExHandle>(KsGetObjectID(KsGetObject(hidden))).CountEntities(0), 0);  // an object ID
}

// The maxima start at -1e10 and the minima at 1e10, and skin vertices move them. With no skin the
// start values come out unchanged, so a maximum below its minimum marks an empty box.
TEST_F(ExtensionHandleTest, CornersOfACharacterWithoutSkinsAreInsideOut) {
  KsCharacterExHandle character;
  character.SetID(MakeCharacter());
  float corners[24];
  character.GetBoundingCorners(corners);
  EXPECT_EQ(corners[0], -1.0e10f);  // max x
  EXPECT_EQ(corners[2], 1.0e10f);   // min z
  EXPECT_EQ(corners[3], 1.0e10f);   // min x
  // A corner is three floats, so index 13 = 4 * 3 + 1 is the y of corner 4, counted from 0.
  EXPECT_EQ(corners[13], 1.0e10f);  // min y of the fifth corner
}

TEST_F(ExtensionHandleTest, CornersFollowTheSkinsVertices) {
  KsCharacterExHandle character;
  character.SetID(MakeCharacter());
  KsObject* skin = KsGetObject(scene->CreateObject(0));
  const float p[3] = {1, 2, 3}, size[2] = {1, 1};
  skin->AddBillboardElement(0, p, size, -1, nullptr, 1);  // no mesh: counts no vertices
  // The extremes are spread over the three vertices: x runs from -1 to 3, y from -2 to 5 and z
  // from -4 to 7.
  const float vertices[3 * 3] = {-1, 5, 2, 3, -2, 7, 0, 0, -4};
  const WORD triangle[3] = {0, 1, 2};
  const int sets[1] = {0};
  const DWORD flags[1] = {0};
  skin->AddMeshElement(0x100, -1, 1, 3, 0, sets, vertices, 1, triangle, 1, flags, 0, 1);
  ASSERT_EQ(character.AddSkin(KsGetObjectID(skin)), 0);
  float c[24];
  character.GetBoundingCorners(c);
  // The four corners at the largest y come first, then the four at the smallest. Both rings run
  // max x min z, min x min z, min x max z, max x max z, so the first corner is (3, 5, -4).
  const float expected[24] = {3, 5, -4, -1, 5, -4, -1, 5, 7, 3, 5, 7, 3, -2, -4, -1, -2, -4, -1, -2, 7, 3, -2, 7};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(c[i], expected[i]) << i;
}

TEST_F(ExtensionHandleTest, ShownStaysOffOnceOff) {
  KsCharacterExHandle character;
  character.SetID(MakeCharacter());
  EXPECT_EQ(character.IsShown(), 0);  // no skin with a shader: nothing shows
  character.SetShown(1);
  EXPECT_EQ(character.IsShown(), 0);
  KsCharacterExHandle stale;
  // This test registers no character under that ID. It is asked twice because the first answer
  // must not change the second.
  stale.SetID(KSMakeID(KSID_CHARACTER, 77));
  EXPECT_EQ(stale.IsShown(), 0);
  EXPECT_EQ(stale.IsShown(), 0);
}

TEST_F(ExtensionHandleTest, SpriteTextureRectGoesToTheCornerVertices) {
  const KsID sprite = scene->CreateSprite(0);
  const float white[3] = {1, 1, 1};
  ExHandleOn<KsSpriteHandle>(sprite).SetImage(nullptr, 16, 8, white, "NULL", 0, 0, 0, 0, 0, 0);
  ExHandleOn<KsSpriteExHandle>(sprite).SetTextureRect(0.1f, 0.2f, 0.3f, 0.4f);
  KsMeshHandle mesh(sprite, 0);
  ASSERT_EQ(mesh.GetVertexCount(), 4);
  // The rectangle was given as u0, v0, u1, v1. Vertices 0 and 1 take v1 = 0.4, vertices 2 and 3
  // take v0 = 0.2, and u goes 0.1, 0.3, 0.3, 0.1 around the quad.
  const float expected[4][2] = {{0.1f, 0.4f}, {0.3f, 0.4f}, {0.3f, 0.2f}, {0.1f, 0.2f}};
  for (int v = 0; v < 4; ++v) {
    float vertex[8];
    mesh.GetVertex(v, vertex, 1);
    // The texture coordinates follow six other floats of the vertex. An exact comparison works
    // because the numbers are stored, not computed.
    EXPECT_EQ(vertex[6], expected[v][0]) << v;
    EXPECT_EQ(vertex[7], expected[v][1]) << v;
  }
}

// Nothing here creates the folder Missing, so the files cannot be opened, and the three saves must
// report that through their return value.
TEST_F(ExtensionHandleTest, SavesIntoAFolderThatCannotBeWrittenReturnZero) {
  KsObjectExHandle object;
  object.SetID(scene->CreateObject(0));
  KsCharacterExHandle character;
  character.SetID(MakeCharacter());
  EXPECT_EQ(object.SaveBinary("Missing\\crate.bw3"), 0);
  EXPECT_EQ(ExHandleOn<KsSceneExHandle>(sceneID).SaveBinary("Missing\\village.bw3"), 0);
  EXPECT_EQ(character.SaveBinary("Missing\\hero.bwc"), 0);
}

// A model object with one three-vertex mesh (positions only).
KsID MakeMeshObject(Ks3DScene* scene, float x) {
  KsObject* object = KsGetObject(scene->CreateObject(0));
  // x goes into the first vertex alone, so reading that vertex back tells which object a file
  // held.
  const float vertices[3 * 3] = {x, 0, 0, 1, 1, 0, 0, 1, 1};
  const WORD triangle[3] = {0, 1, 2};
  const int sets[1] = {0};
  const DWORD flags[1] = {0};
  object->AddMeshElement(0x100, -1, 1, 3, 0, sets, vertices, 1, triangle, 1, flags, 0, 1);
  return KsGetObjectID(object);
}

TEST_F(ExtensionHandleTest, ModelsSavedAsBw3LoadBackBeforeTheirQv3) {
  const KsObjectExHandle source = ExHandleOn<KsObjectExHandle>(MakeMeshObject(scene, 5));
  ASSERT_EQ(source.SaveBinary("house.bw3"), 1);
  // This text holds no mesh, so a load that yields one geometry element with the saved vertex
  // shows that the bw3 was chosen.
  WriteFile("house.qv3", "not a model");
  const KsObjectExHandle target = ExHandleOn<KsObjectExHandle>(scene->CreateObject(0));
  EXPECT_EQ(target.LoadModel("house"), 1);
  ASSERT_EQ(target.GetGeometryCount(), 1);
  KsMeshHandle mesh(target.GetID(), 0);
  float v[3] = {};
  mesh.GetVertex(0, v, 1);
  EXPECT_EQ(v[0], 5.0f);
  EXPECT_EQ(ExHandleOn<KsObjectExHandle>(scene->CreateObject(0)).LoadBinary("nothing.bw3"), 0);
}

TEST_F(ExtensionHandleTest, CharactersSavedAsBwcLoadBackBeforeTheirQvcWithTheirMotions) {
  WriteFile("Chr/hero.qvc", "not a character");
  ASSERT_EQ(ExHandleOn<KsCharacterExHandle>(MakeFigure()).SaveBinary("Chr\\hero.bwc"), 1);
  const KsSceneExHandle handle = ExHandleOn<KsSceneExHandle>(sceneID);
  const KsID hero = handle.LoadCharacter("hero", 0);
  ASSERT_NE(hero, 0u);
  EXPECT_STREQ(KsGetCharacter(hero)->GetName(), "figure");  // the file's own name wins
  const KsCharacterExHandle loaded = ExHandleOn<KsCharacterExHandle>(hero);
  EXPECT_EQ(loaded.GetSceneID(), sceneID);
  EXPECT_EQ(loaded.HasPose(0), 1);
  EXPECT_EQ(loaded.GetPoseLength(0), 10);  // the writer lays poses out from frame 0
  // The action is made on the loaded character's own blend tree, not on the tree of the figure
  // that was saved.
  const KsID action = KsGetBlendTree(loaded.GetBlendTree())->CreatePoseAction(0);
  // The saved pose starts at frame 0 instead of 10, so 3 into the action is the former frame 13,
  // where the leg's key is 13 + 2 = 15.
  EXPECT_FLOAT_EQ(loaded.PlayAction(action, 3, 0, 0, 0, 0, 0, 0), 3.0f);
  EXPECT_FLOAT_EQ(BoneX(hero, "leg"), 15.0f);  // frame 13 of the leg's track came back

  EXPECT_EQ(handle.LoadCharacter("hero", hero), hero);  // a reload keeps the character
  // Any extension is read as a binary character: the bwc's bytes under a qvc name load.
  std::ifstream in(m_Dir.path() / "Chr" / "hero.bwc", std::ios::binary);
  WriteFile("Own/ally.qvc", std::string(std::istreambuf_iterator<char>(in), {}));
  const KsID ally = handle.LoadCharacter("Own\\ally.qvc", 0);
  ASSERT_NE(ally, 0u);
  EXPECT_NE(ally, hero);
  EXPECT_EQ(handle.LoadCharacter("Own\\hero.qvc", 0), 0u);  // a named folder is all that is searched
}

TEST_F(ExtensionHandleTest, CharactersPlayActionsAndPoseAtFramesThroughTheHandle) {
  const KsID figure = MakeFigure();
  const KsCharacterHandle character = ExHandleOn<KsCharacterHandle>(figure);
  EXPECT_EQ(character.GetCurrentAction(), 0u);
  const KsID action = KsGetBlendTree(character.GetBlendTree())->CreatePoseAction(0);
  // Pose 0 starts at frame 10, so 2 into it is frame 12, and the hip, at +1, reads 13.
  EXPECT_FLOAT_EQ(character.PlayAction(action, 2, 0, 0, 0, 0, 0, 0), 2.0f);
  EXPECT_EQ(character.GetCurrentAction(), action);
  EXPECT_FLOAT_EQ(BoneX(figure, "hip"), 13.0f);

  const float* base = KsGetObject(KsGetCharacter(figure)->GetBaseObjectID())->GetLocalMatrix();
  // The number is copied because base points at the live matrix, which the second PlayFrame below
  // changes in place.
  const float baseX = base[9];
  // PlayFrame takes a frame of the track, not an offset into a pose: 30 lies outside pose 0 and
  // still gives 31 and 32.
  character.PlayFrame(30, 0);
  EXPECT_FLOAT_EQ(BoneX(figure, "hip"), 31.0f);
  EXPECT_FLOAT_EQ(BoneX(figure, "leg"), 32.0f);
  EXPECT_EQ(base[9], baseX);  // the base stays without the flag
  character.PlayFrame(25, 1);
  EXPECT_FLOAT_EQ(base[9], 25.0f);
  EXPECT_FLOAT_EQ(BoneX(figure, "leg"), 27.0f);
}

TEST_F(ExtensionHandleTest, ScenesSaveHiddenObjectsOnlyThroughTheExtension) {
  MakeMeshObject(scene, 1);
  KsGetObject(MakeMeshObject(scene, 2))->Show(0);
  const KsSceneExHandle handle = ExHandleOn<KsSceneExHandle>(sceneID);
  ASSERT_EQ(handle.SaveBinary("all.bw3"), 1);
  ExHandleOn<KsSceneHandle>(sceneID).SaveBinary("drawn.bw3");
  EXPECT_EQ(handle.GetSavedObjectCount("all.bw3"), 2);
  EXPECT_EQ(handle.GetSavedObjectCount("drawn.bw3"), 1);  // the public save writes drawn objects only

  const KsID other = m_pWorld->CreateScene(1);
  // Receives the IDs of the loaded objects, so it needs room for as many as the file holds, here
  // 2.
  KsID ids[2] = {};
  EXPECT_EQ(ExHandleOn<KsSceneExHandle>(other).LoadBinary("all.bw3", ids, nullptr, nullptr), 1);
  EXPECT_EQ(KSGetScene(other)->CountObjects(1, 1, 0), 2);
  EXPECT_EQ(ExHandleOn<KsObjectHandle>(ids[0]).GetScene(), other);
}

TEST_F(ExtensionHandleTest, ModelAnnotationsAreReadAndLookedUp) {
  // The second line's first word is "#Annotation", so it does not count. That leaves PoseFx, Sound
  // and POSEFX, and match 1 of PoseFx is the last line.
  WriteFile("crate.qv3", "Annotation PoseFx spark 3\n#Annotation PoseFx hidden\nAnnotation Sound step\n"
                         "Annotation POSEFX smoke  big\n");
  const KsObjectExHandle object = ExHandleOn<KsObjectExHandle>(scene->CreateObject(0));
  KSReadObjectAnnotations(KsGetObject(object.GetID()), "crate");
  EXPECT_EQ(object.CountAnnotations("posefx"), 2);
  char out[32] = "";
  EXPECT_EQ(object.GetAnnotation("PoseFx", out, 31, 1), 1);
  EXPECT_STREQ(out, "smoke big ");
  EXPECT_EQ(object.GetAnnotation("PoseFx", out, 31, 2), 0);
  EXPECT_EQ(object.FindAnnotation("Sound", out, 31), 1);
  EXPECT_STREQ(out, "step ");
  // A model name without a file leaves the annotations read earlier in place instead of clearing
  // them.
  KSReadObjectAnnotations(KsGetObject(object.GetID()), "missing");
  EXPECT_EQ(object.CountAnnotations("PoseFx"), 2);
}

}  // namespace
}  // namespace wq7::test
