// The cfx effect file: the text utilities, the base reader and writer (KsFX::Load, KsFX::Save),
// the extended reader and writer (KsFXExt::Load through the pack-aware opener, KsFXExt::Save),
// the bounds on bad input, and round trips. Fixtures are effect files written line by line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/file/pack_manager.h"
#include "base/file/xfile_system.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_cfx.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_light.h"
#include "engine/effects/ks_fx_model_ext.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sound.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "tests/engine/effects/fx_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Lines joined by line feeds, the last one ended too.
std::string CfxLines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\n");
  return text;
}

// A stream over the text (closed by the caller).
FILE* CfxStream(const std::string& text) {
  // The temporary file disappears when the caller closes it. The text is written by its size, so a
  // NUL inside it reaches the file, and the rewind is needed before a stream just written may be
  // read.
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

// ---- Utilities.

TEST(FXFileUtilityTest, NumberTestsAcceptDigitsASignAndOnePoint) {
  // A 1 does not prove that a digit is there: the empty text and a lone "-" pass both tests.
  // Blanks around the number are allowed but not inside it, and a carriage return ends the text,
  // so the "x" in "3\rx" is not looked at.
  struct Case {
    const char* text;
    int number, integer;
  } cases[] = {{"-12.5", 1, 0}, {"1.2.3", 0, 0}, {"12a", 0, 0}, {"", 1, 1},   {"+42", 1, 1},
               {"4.2", 1, 0},   {"-", 1, 1},     {" 7\t", 1, 1}, {"3\rx", 1, 1}, {"1 2", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(KSIsNumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(KSIsInteger(c.text), c.integer) << '"' << c.text << '"';
  }
}

// Floats takes tokens from where Next stopped and returns how many it filled. "word" uses up a
// place and gives 0, so the next token is "4".
TEST(FXFileUtilityTest, TokenFloatsGoOnInTheLineAndReadAWordAsZero) {
  char line[] = "Key 1.5 2 word 4";
  KsFXTokens tokens(line);
  ASSERT_STREQ(tokens.Next(), "Key");
  float v[3] = {-1, -1, -1};
  EXPECT_EQ(tokens.Floats(v, 3), 3);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1.5f, 2.0f, 0.0f}));
  EXPECT_STREQ(tokens.Next(), "4");

  // With fewer tokens than asked for, the return value says how many entries were filled. The two
  // blanks make no empty token.
  char single[] = "Key  7";
  KsFXTokens rest(single);
  rest.Next();
  EXPECT_EQ(rest.Floats(v, 3), 1);
  EXPECT_EQ(v[0], 7.0f);
}

TEST(FXFileUtilityTest, ForwardSlashesReplaceEveryBackslashOnly) {
  char out[32];
  KSToForwardSlashes(out, "Data\\Fx\\a b.cfx");
  EXPECT_STREQ(out, "Data/Fx/a b.cfx");
}

// The result is the line's length, so an empty line gives 0 and the end of the stream -1. A loop
// over lines must test for a negative value, or it would stop at the first empty line.
TEST(FXFileUtilityTest, TheLineReaderTurnsSlashesAndTabsAndEndsAtLineFeedNulOrTheEnd) {
  FILE* file = CfxStream(std::string("a/b\tc\n\nx\\y\n") + std::string("n", 1) + '\0' + "last");
  char line[KS_FX_LINE_LENGTH];
  EXPECT_EQ(KSReadFXLine(file, line), 5);
  EXPECT_STREQ(line, "a\\b c");
  EXPECT_EQ(KSReadFXLine(file, line), 0);
  EXPECT_EQ(KSReadFXLine(file, line), 3);
  EXPECT_STREQ(line, "x\\y");  // no continuation
  EXPECT_EQ(KSReadFXLine(file, line), 1);
  EXPECT_EQ(KSReadFXLine(file, line), 4);  // no line feed at the end
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(KSReadFXLine(file, line), -1);
  EXPECT_STREQ(line, "");
  std::fclose(file);
}

// With 1 as the third argument a backslash at the end of a line is dropped and the next line
// joined on: "Name ab" and "cd" make nine characters. The following call goes on after the joined
// line.
TEST(FXFileUtilityTest, TheBaseFormDropsABackslashAndJoinsTheNextLine) {
  FILE* file = CfxStream("Name ab\\\ncd\nnext\n");
  char line[KS_FX_LINE_LENGTH];
  EXPECT_EQ(KSFXReadLine(file, line, 1), 9);
  EXPECT_STREQ(line, "Name abcd");
  EXPECT_EQ(KSFXReadLine(file, line, 1), 4);
  std::fclose(file);
}

TEST(FXFileUtilityTest, ALongLineIsCutAt255CharactersAndTheRestSkipped) {
  FILE* file = CfxStream(std::string(300, 'q') + "\nnext\n");
  // Longer than the reader's buffer, so that a write past the end lands on a "#" that can be
  // checked.
  char guard[KS_FX_LINE_LENGTH + 16];
  std::memset(guard, '#', sizeof guard);
  EXPECT_EQ(KSReadFXLine(file, guard), 255);
  EXPECT_EQ(std::string(guard), std::string(255, 'q'));
  EXPECT_EQ(guard[KS_FX_LINE_LENGTH], '#');  // nothing written past the buffer
  // The 45 characters that did not fit were consumed with their line; otherwise this call would
  // return them instead of "next".
  EXPECT_EQ(KSReadFXLine(file, guard), 4);
  EXPECT_STREQ(guard, "next");
  std::fclose(file);
}

// Comments and empty lines may stand before the header, case is ignored and "object" does as well
// as "Objects". The header needs a version of at least 0: with -1, with none, or without a header
// line the count is 0.
TEST(FXFileUtilityTest, ObjectCountComesAfterAValidHeaderLine) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"FX v 1\nObjects 12\n", 12},
      {"# comment\n\nfx v 0\nobject 3\n", 3},
      {"FX v -1\nObjects 12\n", 0},
      {"FX v\nObjects 12\n", 0},
      {"Objects 12\nBeginObject 1 Light\n", 0},
      {"FX v 1\nObjects\n", 0},
  };
  for (const Case& c : cases) {
    dir.Write("count.cfx", c.text);
    EXPECT_EQ(KSReadFXObjectCount("count.cfx"), c.count) << c.text;
  }
  // A file that cannot be opened also gives 0, so callers cannot tell it from a file with no
  // count.
  EXPECT_EQ(KSReadFXObjectCount("missing.cfx"), 0);
}

TEST(FXFileUtilityTest, ChunksHaveAHeaderOfTypeIndexAndSizeThenTheData) {
  TempDir dir;
  const std::string path = (dir / "chunk.bin").string();
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // The arguments are type, data, size, index, but the header is written as type, index, size.
  // This call gives the integers 7, 2 and 3, then "abc".
  EXPECT_EQ(KSWriteChunk(fd, 7, "abc", 3, 2), 1);
  EXPECT_EQ(KSWriteChunk(fd, 0, "de", 2, 9), 1);  // no header without a type
  // Null data is fine with size 0: the chunk is its header alone, 12 bytes.
  EXPECT_EQ(KSWriteChunk(fd, 5, nullptr, 0, 1), 1);
  ::close(fd);
  // The lengths are given because the bytes contain NULs, at which a plain literal would end: 12
  // header bytes and 3 of data make 15.
  const std::string expected = std::string("\7\0\0\0\2\0\0\0\3\0\0\0abc", 15) + "de" +
                               std::string("\5\0\0\0\1\0\0\0\0\0\0\0", 12);
  EXPECT_EQ(dir.Read("chunk.bin"), expected);
  EXPECT_EQ(KSWriteChunk(-1, 7, "abc", 3, 2), 0);
}

// The call creates the file as well as naming it, so whoever asks for a name must also remove the
// file.
TEST(FXFileUtilityTest, ATemporaryFileNameNamesANewFileWithThePrefix) {
  char name[260] = {};
  ASSERT_EQ(KSMakeTempFileName(name), 1);
  EXPECT_NE(std::strstr(name, "Tep"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(name));
  std::filesystem::remove(name);
}

// ---- Effect files on a scene.

class FXFileTest : public FXSceneTest {
 protected:
  // The date hook and the pack manager outlive a test. Left in place, they would date the files or
  // serve the packed entries of a later one. The release also comes before the members go, while
  // the temporary folder still exists.
  void TearDown() override {
    KSFXSetDateHook(nullptr);
    ReleaseXfPackManager();
    FXSceneTest::TearDown();
  }

  // Writes the file ("\" separated path) and reads it with the base reader.
  int LoadBase(KsFX* fx, const std::string& text, const char* name = "fx.cfx") {
    m_Dir.Write(ToSlashes(name), text);
    return fx->Load(name);
  }
  // Like LoadBase, but the name goes to the extended reader, which is given the extension too.
  int LoadExt(KsFXExt* fx, const std::string& text, const char* name = "fx.cfx") {
    m_Dir.Write(ToSlashes(name), text);
    return fx->Load(name);
  }
  // The engine's paths use "\", which is an ordinary character in a file name on this platform, so
  // the test writes and reads its files under the "/" form.
  static std::string ToSlashes(std::string name) {
    for (char& c : name)
      if (c == '\\') c = '/';
    return name;
  }
  // The objects of an effect with their identifiers.
  static std::vector<int> Ids(const KsFX& fx) {
    std::vector<int> ids;
    for (const KsFXNode* node = fx.GetFirstNode(); node; node = node->pNext) ids.push_back(node->nIndex);
    return ids;
  }
  // The object at a list position, counted from 0; this is not its identifier. The result is null
  // when the object is of another class, which makes the lookup a check of the kind as well.
  template <class T>
  static T* At(const KsFX& fx, int position) {
    return dynamic_cast<T*>(fx.GetObject(position));
  }
  std::string Saved(KsFX* fx, const char* name = "out.cfx") {
    EXPECT_EQ(fx->Save(name), 1);
    return m_Dir.Read(ToSlashes(name));
  }
  // A .pak under "Pack\" of the files (first path component the archive's root).
  void MakePak(const std::string& pakName, const std::vector<std::pair<std::string, std::string>>& files) {
    // Each archive gets a staging folder of its own, so files staged for an earlier one cannot get
    // into it.
    const std::string stage = "stage" + std::to_string(m_nStage++);
    for (const auto& [path, bytes] : files) m_Dir.Write(stage + "/" + path, bytes);
    std::filesystem::create_directories(m_Dir / "Pack");
    // The archive is made from inside the staging folder, so that the root is a plain relative
    // name and the result goes to "..\Pack".
    ScopedCurrentDir cwd(m_Dir / stage);
    XFileSystem writer("x.pak");
    // The root comes from the first file alone: "Fx/loose.cfx" gives "Fx". The other files must
    // lie under the same folder to be packed.
    const std::string root = files.front().first.substr(0, files.front().first.find('/'));
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(writer.XF_CreateArchive(root.c_str(), ("..\\Pack\\" + pakName).c_str()));
  }

  // Declared before m_Cwd, which is built from its path and is destroyed before it.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  int m_nStage = 0;
};

TEST_F(FXFileTest, TheBinaryFormLoadsNothing) {
  KsFXExt fx(scene);
  EXPECT_EQ(fx.LoadBinary("fx.bfx"), 0);
  EXPECT_EQ(fx.GetObjectCount(), 0);
}

// 50 percent sets blue to 0.5, while red and green go to 0 whatever they were.
TEST_F(FXFileTest, TintingABillboardMakesItBlueByThePercentage) {
  KsFXExt fx(scene);
  KsFXBillboard* bb = Billboard(&fx);
  KSTintBillboard(nullptr, bb->GetObjectID(), 0, 50.0f);
  EXPECT_EQ(ColorOf(bb), (std::vector<float>{0.0f, 0.0f, 0.5f}));
}

// ---- The base format.

TEST_F(FXFileTest, BaseNamesFindTheFileInTheEffectFolderOrAsGiven) {
  const std::string file = CfxLines({"BeginObject 1 Light", "Name found", "EndObject"});
  m_Dir.Write("Fx/Fire/ring.cfx", file);
  m_Dir.Write("Other/ring.dat", file);
  KsFX fx(scene);
  fx.SetFolder("Fx\\Fire");
  // A bare name gets the effect's folder and the ".cfx" extension: Fx/Fire/ring.cfx.
  EXPECT_EQ(fx.Load("ring"), 1);
  EXPECT_EQ(fx.Load("Other\\ring.dat"), 1);
  // A second Load adds to the effect instead of replacing what it holds. The failed loads below
  // leave the list as it was.
  EXPECT_EQ(fx.GetObjectCount(), 2);
  const std::vector<int> before = Ids(fx);
  EXPECT_EQ(fx.Load("ring.dat"), 0);  // not in the effect's folder
  EXPECT_EQ(fx.Load("missing"), 0);
  EXPECT_EQ(Ids(fx), before);
}

TEST_F(FXFileTest, BaseSwitchesNeedMoreThan099) {
  for (const auto& [value, shown] : std::vector<std::pair<const char*, int>>{{"0.99", 0}, {"0.991", 1}, {"1", 1}}) {
    KsFX fx(scene);
    // The temporary strings live until the end of the whole statement, and CfxLines copies them
    // before that, so handing over their c_str() is sound here.
    ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 BillBoard", (std::string("Init Visibility ") + value).c_str(),
                                      (std::string("Init Enable ") + value).c_str(), "EndObject"})),
              1);
    EXPECT_EQ(fx.GetObject(0)->GetVisible(), shown) << value;
    EXPECT_EQ(fx.GetObject(0)->GetInitEnable(), shown) << value;
  }
}

// "Key 2" counts the two key lines only; the comment and the empty line between them do not use it
// up. A key line is channel, frame, values, and further words such as "extra" are dropped. "Name
// after" is then read as a line of the block again.
TEST_F(FXFileTest, KeyBlocksSkipCommentsAndEmptyLinesAndKeepTheirValues) {
  KsFX fx(scene);
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Light", "Key 2", "# a comment", "", "  LocalRotation 10 0 0 2 90",
                                    "Visibility 4 0  extra", "Name after", "EndObject"})),
            1);
  const KsFXObject* light = fx.GetObject(0);
  ASSERT_EQ(light->GetTotalKeyCount(), 2);
  float v[KS_FX_KEY_VALUES];
  int frame = 0;
  ASSERT_EQ(light->GetKey(KS_FX_LOCAL_ROTATION, 0, v, &frame), 4);
  EXPECT_EQ(frame, 10);
  // The axis 0 0 2 is stored with unit length as 0 0 1; the angle stays as written.
  EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0, 0, 1, 90}));
  ASSERT_EQ(light->GetKey(KS_FX_VISIBILITY, 0, v, &frame), 1);
  EXPECT_EQ(frame, 4);
  EXPECT_STREQ(light->GetName(), "after");
}

TEST_F(FXFileTest, KeyLinesThatDoNotFitAreVoidButCount) {
  KsFX fx(scene);
  // Each of the first six lines uses up one of the announced keys even when it gives none: two
  // values where three are needed, a channel a light does not take, an unknown word, no frame.
  // Only GlobalScale and the first full LocalScale become keys.
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Light", "Key 6", "LocalTranslation 1 5 5", "Opacity 2 0.5",
                                    "Unknown 3 1", "LocalScale", "GlobalScale 4 2 2 2", "LocalScale 5 3 3 3",
                                    "LocalScale 5 4 4 4", "EndObject"})),
            1);
  const KsFXObject* light = fx.GetObject(0);
  EXPECT_EQ(light->GetKeyCount(KS_FX_LOCAL_TRANSLATION), 0);  // too few values
  EXPECT_EQ(light->GetKeyCount(KS_FX_GLOBAL_SCALE), 1);
  EXPECT_EQ(light->GetKeyCount(KS_FX_LOCAL_SCALE), 1);  // the sixth key line
  float v[KS_FX_KEY_VALUES];
  int frame = 0;
  light->GetKey(KS_FX_LOCAL_SCALE, 0, v, &frame);
  EXPECT_EQ(v[0], 3.0f);
  // The seventh was no key line: as a line its keyword is unknown.
}

TEST_F(FXFileTest, BaseKindLinesReadAsTheFormatSays) {
  KsFX fx(scene);
  ASSERT_EQ(LoadBase(&fx, CfxLines({
                              "BeginObject 1 Particles", "ParticleRolling 12 2.5", "ParticleType z_plate",
                              "Particle Size 3 4", "Emit 0.5", "EndObject",                                    //
                              "BeginObject 2 Sword", "MotionRange -5 20", "Segment 6 14 9", "EndObject",       //
                              "BeginObject 3 Billboard", "Texture glow 9", "Color 0.5 0.25 1", "EndObject",    //
                              "BeginObject 4 Billboard", "TextureA2 8 ring 9 8", "EndObject",                  //
                              "BeginObject 5 Force", "Type User_Defined", "Magnitude 3", "EndObject",          //
                              "BeginObject 6 force", "Type vortex_2d", "EndObject",                            //
                              "BeginObject 7 Light", "PlayMode 7", "EndObject",                                //
                              "BeginObject 8 FireFly", "Range 40", "Speed 3", "EndObject",                      //
                              "BeginObject 9 Sword", "Segment 100000 4", "EndObject",                          //
                          })),
            1);
  auto* particles = At<KsFXParticles>(fx, 0);
  // Values outside what a setting knows do not fail the load: rolling mode 12 reads as 0. Names
  // such as "z_plate" match in any case.
  EXPECT_EQ(particles->GetRollingMode(), 0);
  EXPECT_EQ(particles->GetRollingSpeed(), 2.5f);
  EXPECT_EQ(particles->GetParticleType(), 1);
  float size[3];
  particles->GetParticleSize(size);
  // A number left out of the line reads as 0.
  EXPECT_EQ(std::vector<float>(size, size + 3), (std::vector<float>{3, 4, 0}));
  // "Emit" is a switch, and 0.5 does not turn it on.
  EXPECT_EQ(particles->GetInitEmission(), 0);

  auto* sword = At<KsFXSword>(fx, 1);
  int first = -1, last = -1;
  sword->GetMotionRange(&first, &last);
  // A negative start of the range is raised to 0.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 20);
  // The sword remembers the 14 columns asked for but works with 10.
  EXPECT_EQ(sword->GetRequestedColumns(), 14);
  EXPECT_EQ(sword->GetColumns(), 10);
  EXPECT_EQ(sword->GetRows(), 3);  // the base reader has no third number

  auto* glow = At<KsFXBillboard>(fx, 2);
  EXPECT_EQ(glow->GetColorKeyEnable(), 1);
  // One number stands for all three components of the colour key. With two, as in "9 8" below, the
  // second is repeated for the third. The fourth is 255.
  EXPECT_EQ(std::vector<int>(glow->GetColorKey(), glow->GetColorKey() + 4), (std::vector<int>{9, 9, 9, 255}));
  float color[3];
  glow->GetColor(color);
  EXPECT_EQ(std::vector<float>(color, color + 3), (std::vector<float>{0.5f, 0.25f, 1}));
  EXPECT_EQ(ColorOf(glow), (std::vector<float>{0.5f, 0.25f, 1}));
  auto* ring = At<KsFXBillboard>(fx, 3);
  EXPECT_EQ(std::vector<int>(ring->GetColorKey(), ring->GetColorKey() + 3), (std::vector<int>{9, 8, 8}));
  EXPECT_EQ(ring->GetFrameCount(), 8);
  EXPECT_EQ(ring->GetTextureKind(), 2);

  EXPECT_EQ(At<KsFXForce>(fx, 4)->GetForceType(), 1);
  EXPECT_EQ(At<KsFXForce>(fx, 4)->GetMagnitude(), 3.0f);
  EXPECT_EQ(At<KsFXForce>(fx, 5)->GetForceType(), 6);
  // The light reads 7 as play mode 2.
  EXPECT_EQ(At<KsFXLight>(fx, 6)->GetPlayMode(), 2);
  auto* firefly = At<KsFXFireFly>(fx, 7);
  // A single number sets the outer range and leaves the inner one 0, just as a single speed has no
  // spread.
  EXPECT_EQ(firefly->GetOuterRange(), 40.0f);
  EXPECT_EQ(firefly->GetInnerRange(), 0.0f);
  float base, spread;
  firefly->GetSpeed(&base, &spread);
  EXPECT_EQ(base, 3.0f);
  EXPECT_EQ(spread, 0.0f);
  EXPECT_EQ(At<KsFXSword>(fx, 8)->GetSegmentCount(), 6);  // a count past the bound is refused
}

// Frame files carry at most four digits: a frame count past them is refused with its line
// before any frame table is made (a count near 2^31 wrapped the table's int size).
TEST_F(FXFileTest, TextureFrameCountsPastFourDigitNamesAreRefused) {
  // Frame files count from 0, so 10000 frames would still end at 9999, and 10001 is the first
  // count that needs a fifth digit. A refused line leaves the frame count 0, but the block still
  // makes its billboard and the load succeeds.
  const struct {
    const char* line;
    int frames;
  } cases[] = {{"TextureA4 3 ring", 3}, {"TextureA4 10001 ring", 0}, {"TextureA4 2147483647 ring", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    KsFX fx(scene);
    ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Billboard", c.line, "EndObject"})), 1);
    auto* billboard = At<KsFXBillboard>(fx, 0);
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->GetFrameCount(), c.frames);
  }
}

TEST_F(FXFileTest, BlockSettingsAreClearedAtEveryEndObject) {
  KsFX fx(scene);
  // The second block has no lines of its own, so a texture or size left over from the first would
  // show up in it.
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Billboard", "Texture glow", "Size 8 6", "EndObject",
                                    "BeginObject 2 Billboard", "EndObject", "BeginObject 3 Billboard",
                                    "Texture NULL 1 2 3", "EndObject"})),
            1);
  EXPECT_STREQ(At<KsFXBillboard>(fx, 0)->GetTextureName(), "glow");
  EXPECT_EQ(SizeOf(fx.GetObject(0)), (std::vector<float>{8, 6}));
  EXPECT_STREQ(At<KsFXBillboard>(fx, 1)->GetTextureName(), "");
  // Without "Size" the element is 40 by 40 while the record keeps 10 by 10.
  EXPECT_EQ(SizeOf(fx.GetObject(1)), (std::vector<float>{40, 40}));
  float w, h;
  At<KsFXBillboard>(fx, 1)->GetSize(&w, &h);
  EXPECT_EQ(w, 10.0f);
  auto* none = At<KsFXBillboard>(fx, 2);
  // The name "NULL" is kept as text, but it makes no frames, and the numbers after it do not turn
  // on the colour key.
  EXPECT_STREQ(none->GetTextureName(), "NULL");
  EXPECT_EQ(none->GetFrameCount(), 0);
  EXPECT_EQ(none->GetColorKeyEnable(), 0);
}

// The block number is added to the identifier the last object had before the read: 3 + 1 and 3 +
// 2. Taken anew for each block, the second would be 4 + 2 = 6.
TEST_F(FXFileTest, BaseIdentifiersFollowTheEffectsLastObject) {
  KsFX fx(scene);
  fx.NewObject(3, KS_FX_LIGHT, 0, 1);
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Light", "EndObject", "BeginObject 2 Force", "EndObject"})), 1);
  EXPECT_EQ(Ids(fx), (std::vector<int>{3, 4, 5}));
}

TEST_F(FXFileTest, BaseHostsLinkAfterTheFileToTheFirstMatchingBlock) {
  KsFX fx(scene);
  // Links are made by name, in any case, once the whole file is read; that is how "Host C" finds
  // the later block "c". An object is never its own host, and a name nobody has leaves the object
  // without one.
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Light", "Name a", "Host C", "EndObject",      //
                                    "BeginObject 3 Light", "Name c", "EndObject",                //
                                    "BeginObject 4 Light", "Name twin", "Host a", "EndObject",   //
                                    "BeginObject 5 Light", "Name twin", "EndObject",             //
                                    "BeginObject 6 Light", "Name x", "Host twin", "EndObject",   //
                                    "BeginObject 7 Light", "Name self", "Host self", "EndObject",  //
                                    "BeginObject 8 Light", "Name lost", "Host nobody", "EndObject"})),
            1);
  EXPECT_EQ(fx.GetObject(0)->GetParent(), fx.GetObject(1));  // a later block
  EXPECT_EQ(fx.GetObject(2)->GetParent(), fx.GetObject(0));
  EXPECT_EQ(fx.GetObject(4)->GetParent(), fx.GetObject(2));  // the lower slot of two alike
  EXPECT_EQ(fx.GetObject(5)->GetParent(), nullptr);
  EXPECT_EQ(fx.GetObject(6)->GetParent(), nullptr);
  // The link reaches the engine objects too, not just the effect's own records.
  EXPECT_EQ(Handle(fx.GetObject(0)->GetObjectID()).GetParent(), fx.GetObject(1)->GetObjectID());
}

// A life of 0 counts as none given, so the longest object life is used. "LONG_LIFE" takes no part
// in that comparison: 30 and 80 give 80. "long" and -2 both set -2.
TEST_F(FXFileTest, EffectLifeComesFromFXLifeOrTheLongestObjectLife) {
  const char* objects[] = {"BeginObject 1 Light", "Life 30", "EndObject", "BeginObject 2 Light", "Life 80",
                           "EndObject", "BeginObject 3 Light", "Life LONG_LIFE", "EndObject"};
  struct Case {
    const char* life;
    int expected;
  } cases[] = {{nullptr, 80}, {"FXLife 0", 80}, {"FXLife long", -2}, {"FXLife -2", -2}, {"FXLife 45", 45}};
  for (const Case& c : cases) {
    std::string text;
    if (c.life) text = CfxLines({c.life});
    for (const char* line : objects) text.append(line).append("\n");
    KsFX fx(scene);
    ASSERT_EQ(LoadBase(&fx, text), 1);
    EXPECT_EQ(fx.GetLife(), c.expected) << (c.life ? c.life : "no FXLife");
  }
}

TEST_F(FXFileTest, BasePathLinesSetTheWorldsSearchPathsAtOnce) {
  KsFX fx(scene);
  fx.SetFolder("Fx");
  m_Dir.Write("Fx/p.cfx", CfxLines({"texturepath tex/fire", "ModelPath models"}));
  ASSERT_EQ(fx.Load("p"), 1);
  // The effect keeps the path as the line has it, with its slash turned, while the world gets it
  // behind the effect's folder.
  EXPECT_STREQ(fx.GetTexturePath(), "tex\\fire");
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Fx\\tex\\fire");
  EXPECT_STREQ(m_pWorld->GetModelPath(), "Fx\\models");
}

// The comment after a parent's name is the one the writer itself adds, so the reader has to drop
// it for a saved file to give the same name again. "null" keeps its spelling.
TEST_F(FXFileTest, BaseParentLinesKeepTheNameWithoutItsComment) {
  KsFX fx(scene);
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Light", "Name lamp  # note", "Parent Bip01  # for reference only",
                                    "EndObject", "BeginObject 2 Light", "Parent null", "EndObject"})),
            1);
  EXPECT_STREQ(fx.GetObject(0)->GetName(), "lamp");
  EXPECT_STREQ(fx.GetObject(0)->GetParentName(), "Bip01");
  EXPECT_STREQ(fx.GetObject(1)->GetParentName(), "null");
}

// ---- Bad input.

TEST_F(FXFileTest, BlockNumbersBelowOneAreVoidAndFrom1024TheReadEnds) {
  KsFX fx(scene);
  // Blocks 0 and -3 are skipped and the read goes on, but 1024 ends it: block 5 and "FXLife 99"
  // are never reached. Linking and the effect's life still follow, so the life is the 12 of
  // "keeper".
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 0 Light", "EndObject", "BeginObject -3 Light", "EndObject",
                                    "BeginObject 2 Light", "Name kept", "Host keeper", "EndObject",  //
                                    "BeginObject 1 Light", "Name keeper", "Life 12", "EndObject",  //
                                    "BeginObject 1024 Light", "EndObject", "BeginObject 5 Light", "EndObject",
                                    "FXLife 99"})),
            1);
  ASSERT_EQ(fx.GetObjectCount(), 2);
  EXPECT_EQ(Ids(fx), (std::vector<int>{2, 1}));
  EXPECT_EQ(fx.GetObject(0)->GetParent(), fx.GetObject(1));  // linked though the read ended early
  EXPECT_EQ(fx.GetLife(), 12);

  // The limit holds for the number after the shift: 1020 + 3 = 1023 still fits, 1020 + 4 = 1024
  // does not.
  KsFX offset(scene);
  offset.NewObject(1020, KS_FX_LIGHT, 0, 1);
  ASSERT_EQ(LoadBase(&offset, CfxLines({"BeginObject 3 Light", "EndObject", "BeginObject 4 Light", "EndObject"})), 1);
  EXPECT_EQ(Ids(offset), (std::vector<int>{1020, 1023}));
}

// The two limits differ. A line that is too long is cut and its beginning is used, so the life is
// 7. A name or parent that is too long is dropped whole, so the earlier name and the default
// "NULL" stay.
TEST_F(FXFileTest, OverlongLinesAndNamesAreCutOrVoidWithoutHarm) {
  KsFX fx(scene);
  const std::string longName = "Name " + std::string(64, 'n');
  const std::string longLine = "Life 7" + std::string(400, ' ') + "tail";
  ASSERT_EQ(LoadBase(&fx, CfxLines({"BeginObject 1 Light", "Name short", longName.c_str(), longLine.c_str(),
                                    ("Parent " + std::string(70, 'p')).c_str(), "EndObject"})),
            1);
  EXPECT_STREQ(fx.GetObject(0)->GetName(), "short");
  EXPECT_EQ(fx.GetObject(0)->GetLife(), 7);
  EXPECT_STREQ(fx.GetObject(0)->GetParentName(), "NULL");
}

// The count is only an upper bound: the read ends with the file after two key lines. The object is
// kept although neither its last line feed nor "EndObject" is there.
TEST_F(FXFileTest, AKeyCountBeyondTheFileKeepsTheKeysRead) {
  for (int extended : {0, 1}) {
    KsFXExt fx(scene);
    const std::string text = "BeginObject 1 Light\nKey 1000000\nLocalScale 1 2 2 2\nLocalScale 2 3 3 3";
    m_Dir.Write("k.cfx", text);
    // The qualified call picks the base reader on the same extended effect, so that both readers
    // are tried on one text.
    ASSERT_EQ(extended ? fx.Load("k.cfx") : fx.KsFX::Load("k.cfx"), 1);
    ASSERT_EQ(fx.GetObjectCount(), 1);
    EXPECT_EQ(fx.GetObject(0)->GetKeyCount(KS_FX_LOCAL_SCALE), 2) << extended;
  }
}

// A loose "Key 1" starts nothing, the unknown kind "Cloud" makes no object, and a "BeginObject"
// without number and kind is passed over. Had any of these lines been held for later, the lamp
// would show another name or a key.
TEST_F(FXFileTest, LinesOutsideABlockOrInABlockOfNoKindAreIgnored) {
  KsFXExt fx(scene);
  ASSERT_EQ(LoadExt(&fx, CfxLines({"Name loose", "Key 1", "LocalScale 1 2 2 2", "EndObject", "BeginObject 1 Cloud",
                                   "Name cloud", "Sound 0 1 2", "EndObject", "BeginObject", "BeginObject 2 Light",
                                   "Name lamp", "EndObject"})),
            1);
  ASSERT_EQ(fx.GetObjectCount(), 1);
  EXPECT_STREQ(fx.GetObject(0)->GetName(), "lamp");
  EXPECT_EQ(fx.GetObject(0)->GetTotalKeyCount(), 0);
}

// ---- The extended format.

TEST_F(FXFileTest, RenderGroupAndZModeActOnTheirBlockOnly) {
  KsFXExt fx(scene);
  // The second block states neither setting, so it shows the defaults: render group 6 and Z mode
  // 1, which tests depth without writing it. The first block's 3 and 0 must not reach it.
  ASSERT_EQ(LoadExt(&fx, CfxLines({"BeginObject 1 Billboard", "RenderGroup 3", "ZMode 0", "EndObject",
                                   "BeginObject 2 Billboard", "EndObject", "BeginObject 3 Billboard", "BlendMode Add",
                                   "ZMode 2", "EndObject"})),
            1);
  EXPECT_EQ(fx.GetObject(0)->GetRenderGroup(), 3);
  EXPECT_EQ(fx.GetObject(0)->GetZMode(), 0);
  EXPECT_EQ(Engine(fx.GetObject(0))->GetRenderOptions()[KS_RO_Z_TEST], 0u);  // depth test off
  EXPECT_EQ(fx.GetObject(1)->GetRenderGroup(), 6);
  EXPECT_EQ(fx.GetObject(1)->GetZMode(), 1);
  EXPECT_EQ(Engine(fx.GetObject(1))->GetRenderOptions()[KS_RO_Z_TEST], 1u);
  EXPECT_EQ(Engine(fx.GetObject(1))->GetRenderOptions()[KS_RO_Z_WRITE], 0u);
  EXPECT_EQ(Engine(fx.GetObject(2))->GetRenderOptions()[KS_RO_Z_WRITE], 1u);  // Z mode 2 after the blend line
}

TEST_F(FXFileTest, ExtendedKindLinesReadAsTheExtendedFormatSays) {
  KsFXExt fx(scene);
  ASSERT_EQ(LoadExt(&fx, CfxLines({
                             "BeginObject 1 Model", "StillImage 4", "NextTextureDelay 2.5", "EndObject",       //
                             "BeginObject 2 Billboard", "StillImage 4", "Color 0.5 0.5 0.5", "EndObject",     //
                             "BeginObject 3 Sphere", "Magnitude 0", "Range 20 30", "EndObject",               //
                             "BeginObject 4 Sphere", "Range 20 20", "EndObject",                              //
                             "BeginObject 5 Particles", "TextureA2 0 spark", "EmitterSource Bip01",
                             "PreRunFrames 7", "FramesPerParticle 3", "Init Enable 1", "EndObject",           //
                             "BeginObject 6 Sword", "Segment 5 4 2", "BlendMode Alpha", "EndObject",          //
                         })),
            1);
  auto* model = At<KsFXModelExt>(fx, 0);
  // With the interval alone, the other two still image settings take their defaults: life 0 and
  // opacity 1.
  EXPECT_EQ(model->GetStillImageInterval(), 4);
  EXPECT_EQ(model->GetStillImageLife(), 0);
  EXPECT_EQ(model->GetStillImageOpacity(), 1.0f);
  EXPECT_EQ(model->GetNextTextureDelay(), 2.5f);
  float color[3];
  At<KsFXBillboard>(fx, 1)->GetColor(color);
  EXPECT_EQ(color[0], 1.0f);  // the colour reaches the element only
  EXPECT_EQ(ColorOf(fx.GetObject(1)), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  auto* sphere = At<KsFXSphereExt>(fx, 2);
  float base, spread;
  sphere->GetRange(&base, &spread);
  // A magnitude of 0 is not taken over: the sphere has 5.
  EXPECT_EQ(sphere->GetMagnitude(), 5.0f);
  // A second number above the first is read as the far end, so 20 30 gives a spread of 30 - 20 =
  // 10. Otherwise it is the spread itself, as 20 20 shows below.
  EXPECT_EQ(std::vector<float>({base, spread}), (std::vector<float>{20, 10}));
  At<KsFXSphereExt>(fx, 3)->GetRange(&base, &spread);
  EXPECT_EQ(std::vector<float>({base, spread}), (std::vector<float>{20, 20}));
  auto* particles = At<KsFXParticlesExt>(fx, 4);
  // A frame count of 0 is raised to 1.
  EXPECT_EQ(particles->GetFrameCount(), 1);
  EXPECT_EQ(particles->GetEmitterSourceMark(), 1);
  EXPECT_EQ(particles->GetPreRunFrames(), 7);
  EXPECT_EQ(particles->GetFramesPerParticle(), 3);
  auto* sword = At<KsFXSword>(fx, 5);
  // Unlike the base reader, this one takes the third number of "Segment" as the rows.
  EXPECT_EQ(sword->GetRows(), 2);
  EXPECT_EQ(sword->GetBlendMode(), 0);
}

// The numbers are a position, a frame and a sound. The position does not decide the order, and a
// second line for frame 30 replaces the sound of the first: 12 becomes 15. Without a sound number
// the sound is 0; without a frame there is no key. The same line in the light's block does
// nothing.
TEST_F(FXFileTest, SoundLinesAddKeysInTheSoundBlockOnly) {
  KsFXExt fx(scene);
  fx.NewObject(-1, KS_FX_LIGHT, 0, 1);
  ASSERT_EQ(LoadExt(&fx, CfxLines({"BeginObject 5 Sound", "Name bang", "Sound 7 30 12", "Sound 0 30 15", "Sound 2 40",
                                   "Sound 3", "EndObject", "BeginObject 6 Light", "Sound 0 50 1", "EndObject"})),
            1);
  EXPECT_EQ(Ids(fx), (std::vector<int>{0, 5, 6}));  // block numbers as written
  auto* sound = At<KsFXSound>(fx, 1);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->GetSoundKeyCount(), 2);
  EXPECT_EQ(sound->GetSoundKey(0)->nFrame, 30);
  EXPECT_EQ(sound->GetSoundKey(0)->nSound, 15);
  EXPECT_EQ(sound->GetSoundKey(1)->nFrame, 40);
  EXPECT_EQ(sound->GetSoundKey(1)->nSound, 0);
}

TEST_F(FXFileTest, BlendKeyLinesGoToTheKindsThatHoldThem) {
  const std::string text = CfxLines({"BeginObject 1 FireFly", "Key 2", "VertexColorBlend 10 1 0 0", "OpacityBlend 10 0.5",
                                     "EndObject", "BeginObject 2 Billboard", "Key 1", "ResizeBlend 10 4", "EndObject",
                                     "BeginObject 3 Particles", "Key 3", "LocalRotation 5 0 0 1 45",
                                     "OpacityBlend 10 0.5", "ResizeBlendByParticle 20 2 3", "EndObject"});
  KsFXExt fx(scene);
  ASSERT_EQ(LoadExt(&fx, text), 1);
  const KsFXBlendSet& firefly = At<KsFXFireFlyExt>(fx, 0)->GetBlendSet();
  EXPECT_TRUE(firefly.HasKeyAt(KS_FX_VERTEX_COLOR_BLEND, 10));
  EXPECT_EQ(firefly.GetTotalKeyCount(), 2);  // with its frame-0 key; OpacityBlend is not a firefly's
  // "ResizeBlend" needs two values, and a refused key does not leave a frame-0 key behind either.
  EXPECT_EQ(At<KsFXBillboardExt>(fx, 1)->GetBlendSet().GetTotalKeyCount(), 0);  // one value is too few
  auto* particles = At<KsFXParticlesExt>(fx, 2);
  // Ordinary channels go to the object's common keys and blend channels to the blend set, though
  // they share one "Key" block.
  EXPECT_EQ(particles->KsFXObject::GetKeyCount(KS_FX_LOCAL_ROTATION), 1);
  EXPECT_TRUE(particles->GetBlendSet().HasKeyAt(KS_FX_OPACITY_BLEND, 10));
  EXPECT_TRUE(particles->GetBlendSet().HasKeyAt(KS_FX_RESIZE_BLEND_BY_PARTICLE, 20));

  // The base reader knows no blend channels but counts their lines.
  KsFX base(scene);
  ASSERT_EQ(LoadBase(&base, text), 1);
  // All three lines were used up by "Key 3", so only the rotation became a key and the block still
  // ended where it should.
  EXPECT_EQ(base.GetObject(2)->GetTotalKeyCount(), 1);
  EXPECT_EQ(base.GetObjectCount(), 3);
}

// This differs from the base reader in two ways. Objects that were in the effect before the load
// are linked too, and of two objects with the same name the later one is the host.
TEST_F(FXFileTest, ExtendedHostsLinkOverTheWholeEffectAndTheLastMatchWins) {
  KsFXExt fx(scene);
  KsFXObject* old = fx.NewObject(-1, KS_FX_LIGHT, 0, 1);
  old->SetName("old");
  // Only a name is stored here; it waits for the load below to bring an object called "twin".
  old->SetParentLink("twin");
  ASSERT_EQ(LoadExt(&fx, CfxLines({"BeginObject 1 Light", "Name twin", "EndObject",                          //
                                   "BeginObject 2 Light", "Name twin", "EndObject",                          //
                                   "BeginObject 3 Light", "Name me", "Host ME", "EndObject",                 //
                                   "BeginObject 4 Light", "Name kid", "Host twin", "Parent Bip01", "EndObject",
                                   "BeginObject 5 Light", "Name orphan", "Parent Bip01", "Host nobody", "EndObject"})),
            1);
  EXPECT_EQ(old->GetParent(), fx.GetObject(2));
  EXPECT_EQ(fx.GetObject(3)->GetParent(), nullptr);
  // An object that names itself loses the link text as well as the link.
  EXPECT_STREQ(fx.GetObject(3)->GetParentLink(), "NULL");
  EXPECT_EQ(fx.GetObject(4)->GetParent(), fx.GetObject(2));
  EXPECT_STREQ(fx.GetObject(4)->GetParentName(), "NULL");  // the parent line came after a host
  EXPECT_STREQ(fx.GetObject(5)->GetParentName(), "Bip01");
  // A host that was not found stays on record by name, just as "old" kept its name until a later
  // load brought the host.
  EXPECT_STREQ(fx.GetObject(5)->GetParentLink(), "nobody");
  EXPECT_EQ(fx.GetObject(5)->GetParent(), nullptr);
}

// The path lines change neither the world nor the effect, in contrast to the base reader. A
// backslash at the end of a line is part of the name, so "b" is a line of its own that means
// nothing.
TEST_F(FXFileTest, ExtendedReaderLeavesPathsAloneAndKeepsBackslashes) {
  KsFXExt fx(scene);
  m_pWorld->SetPath(KS_PATH_TEXTURE, "Textures");
  ASSERT_EQ(LoadExt(&fx, CfxLines({"TexturePath fx/tex", "ModelPath fx", "BeginObject 1 Light", "Name a\\", "b",
                                   "EndObject"}),
                    "Data\\Fx\\p.cfx"),
            1);
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Textures");
  EXPECT_STREQ(fx.GetTexturePath(), ".");
  EXPECT_STREQ(fx.GetObject(0)->GetName(), "a\\");
}

// No model file exists here. The block still loads and keeps its source name, and the world's
// texture path is back in place although the model could not be read.
TEST_F(FXFileTest, AModelSourceRestoresTheTexturePathAfterItsLoad) {
  KsFXExt fx(scene);
  m_pWorld->SetPath(KS_PATH_TEXTURE, "Textures");
  ASSERT_EQ(LoadExt(&fx, CfxLines({"BeginObject 1 Model", "Source Models\\Ring\\ring", "EndObject"})), 1);
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Textures");
  EXPECT_STREQ(At<KsFXModel>(fx, 0)->GetSourceName(), "Models\\Ring\\ring");
}

TEST_F(FXFileTest, ALooseFileWinsOverAPackedEntryAndPackedEntriesEndWithTheirBytes) {
  // The second entry ends without a line feed, and the third begins with one followed by a name. A
  // reader that ran past the entry's bytes into those would call the second light "intruder".
  MakePak("ZV_Patch.pak", {{"Fx/loose.cfx", CfxLines({"BeginObject 1 Light", "Name packed", "EndObject"})},
                           {"Fx/packed.cfx", "BeginObject 1 Light\nName first\nEndObject\nBeginObject 2 Light"},
                           {"Fx/z.cfx", "\nName intruder\nEndObject\n"}});
  m_Dir.Write("Fx/loose.cfx", CfxLines({"BeginObject 1 Light", "Name loose", "EndObject"}));
  InitXfPackManager();

  KsFXExt loose(scene);
  ASSERT_EQ(loose.Load("Fx\\loose.cfx"), 1);
  EXPECT_STREQ(loose.GetObject(0)->GetName(), "loose");

  KsFXExt packed(scene);
  ASSERT_EQ(packed.Load("Fx\\packed.cfx"), 1);
  ASSERT_EQ(packed.GetObjectCount(), 2);  // the last line without a line feed is read
  // The light was given no name, so it has the one new lights start with.
  EXPECT_STREQ(packed.GetObject(1)->GetName(), "NewLightFX");
  EXPECT_EQ(packed.Load("Fx\\missing.cfx"), 0);
}

TEST_F(FXFileTest, TheReadStopsAtTheEndOfTheFilesBytesInALongerStream) {
  const std::string file = "BeginObject 1 Light\nName mine\nEndObject\nBeginObject 2 Light\nName cut";
  FILE* stream = CfxStream("junk" + file + "\nName other\nEndObject\n");
  // The stream is placed at the file's first byte and the same offset is passed on, so the end
  // lies at 4 plus the size. The four bytes before it stand for whatever else the stream holds.
  std::fseek(stream, 4, SEEK_SET);
  KsFXExt fx(scene);
  KSFXReadEffect(&fx, stream, 4, static_cast<long>(file.size()), 1);
  std::fclose(stream);
  ASSERT_EQ(fx.GetObjectCount(), 2);
  // The last line runs on past the file's end and is not read.
  EXPECT_STREQ(fx.GetObject(1)->GetName(), "NewLightFX");
}

// ---- Writing.

TEST_F(FXFileTest, TheHeaderCarriesTheDateAndTheEffectSettingsWithCrLf) {
  // A fixed date makes the header predictable. It is written as month and day of two digits each,
  // then the year, so 11 and 23 give "1123, 2026".
  KSFXSetDateHook([](SYSTEMTIME* date) {
    *date = SYSTEMTIME{};
    date->wYear = 2026, date->wMonth = 11, date->wDay = 23;
  });
  KsFX fx(scene);
  fx.SetLife(-2);
  fx.SetTexturePath("tex\\fire");
  // An effect without objects is its header and settings alone. Paths are written with "/", which
  // the readers turn back.
  EXPECT_EQ(Saved(&fx),
            "# Kestrel FX file, designed by WQ7\r\n# Date : 1123, 2026\r\n#\r\n\r\nFX v 1\r\n\r\n"
            "FXLife -2\r\nTexturePath tex/fire\r\nModelPath .\r\n");
}

TEST_F(FXFileTest, BaseBlocksAreNumberedByListEntryAndWrittenInTheirOrder) {
  // The third member is the day of the week, so this is 9 February 2005, and the zeros are filled
  // in: "0209".
  KSFXSetDateHook([](SYSTEMTIME* date) { *date = SYSTEMTIME{2005, 2, 0, 9, 0, 0, 0, 0}; });
  KsFX fx(scene);
  KsFXObject* light = fx.NewObject(-1, KS_FX_LIGHT, 0, 1);
  light->SetName("lamp");
  static_cast<KsFXLight*>(light)->SetPlayMode(2);
  KsFXObject* force = fx.NewObject(-1, KS_FX_FORCE, 0, 1);
  static_cast<KsFXForce*>(force)->SetForceType(8);
  force->SetParentName("Bip01");
  // This life is written as the word "DEAD_LIFE".
  force->SetLife(-7);
  // The enable key is written as a switch: 0.9 is not above 0.99, so the file gets "Enable 2 0".
  float scale[3] = {2, 2, 2}, on[1] = {0.9f};
  force->AddKey(KS_FX_LOCAL_SCALE, 4, scale, 3);
  force->AddKey(KS_FX_ENABLE, 2, on, 1);
  force->SetParent(light);
  const std::string text = Saved(&fx);
  EXPECT_NE(text.find("# Date : 0209, 2005\r\n"), std::string::npos);
  // Takes everything from the second block to the end, so the comparison also proves that nothing
  // follows the last "EndObject". The objects' own identifiers are not used: blocks count from 1
  // along the list.
  const std::string forceBlock = text.substr(text.find("BeginObject 2"));
  EXPECT_EQ(forceBlock,
            "BeginObject 2 Force\r\n   Name NewForce\r\n   Host lamp\r\n   Parent Bip01  # for reference only\r\n"
            "   Type User_Defined\r\n   Magnitude 1.000000\r\n   Life DEAD_LIFE\r\n   Init Visibility 0\r\n"
            "   Init Enable 1\r\n   Init Position  0.000  0.000  0.000\r\n"
            "   Init FaceDirection  0.000 -1.000  0.000\r\n   Init UpDirection  0.000  0.000  1.000\r\n"
            "   Key 2\r\n      LocalScale 4  2.000  2.000  2.000\r\n      Enable 2 0\r\nEndObject\r\n");
  // Play mode 2 appears in the file as 1 and is read back as 2.
  EXPECT_NE(text.find("\r\nBeginObject 1 Light\r\n   Name lamp\r\n   Parent NULL  # for reference only\r\n"
                      "   PlayMode 1\r\n"),
            std::string::npos);

  KsFX back(scene);
  ASSERT_EQ(back.Load("out.cfx"), 1);
  EXPECT_EQ(Ids(back), (std::vector<int>{1, 2}));
  EXPECT_EQ(At<KsFXLight>(back, 0)->GetPlayMode(), 2);
  EXPECT_EQ(back.GetObject(1)->GetParent(), back.GetObject(0));
  EXPECT_EQ(back.GetObject(1)->GetTotalKeyCount(), 2);
}

TEST_F(FXFileTest, ExtendedSavingWritesSoundKeysInFrameOrderAndChangesNothingInMemory) {
  KsFXExt fx(scene);
  auto* sound = static_cast<KsFXSound*>(fx.NewObject(-1, KS_FX_SOUND, 0, 1));
  sound->SetName("bang");
  sound->AddSoundKey(40, 3);
  sound->AddSoundKey(10, 4);
  sound->SetRenderGroup(2);
  sound->SetZMode(0);
  sound->SetLife(50);
  KsFXObject* host = fx.NewObject(-1, KS_FX_LIGHT, 0, 1);
  host->SetName("host");
  KsFXObject* billboard = fx.NewObject(-1, KS_FX_BILLBOARD, 1, 1);
  // Billboard and firefly both have a parent name and a host, but the file treats them
  // differently: the billboard's parent is written as NULL, while the firefly's stays "Bip02".
  billboard->SetParentName("Bip01");
  billboard->SetParent(host);
  KsFXObject* firefly = fx.NewObject(-1, KS_FX_FIREFLY, 1, 1);
  firefly->SetParentName("Bip02");
  firefly->SetParent(host);

  // This is here to create the folder "Fx", because saving into a folder that does not exist
  // fails.
  m_Dir.Write("Fx/other.cfx", "");
  const std::string text = Saved(&fx, "Fx\\out.cfx");
  EXPECT_NE(text.find("BeginObject 1 Sound\r\n   Name bang\r\n   Sound 0 10 4\r\n   Sound 1 40 3\r\n   Life 50\r\n"
                      "   RenderGroup 2\r\n   ZMode 0\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("   Host host\r\n   Parent NULL  # for reference only\r\n   Offset"), std::string::npos);
  EXPECT_NE(text.find("   Host host\r\n   Parent Bip02  # for reference only\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Init Visibility"), std::string::npos);
  // The NULL is for the file only; the object in memory must keep its name after a save.
  EXPECT_STREQ(billboard->GetParentName(), "Bip01");
  // The text is written under this temporary name first, and a finished save must not leave it
  // behind.
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Fx/out.cfx.tmp"));

  KsFXExt back(scene);
  ASSERT_EQ(back.Load("Fx\\out.cfx"), 1);
  auto* read = At<KsFXSound>(back, 0);
  ASSERT_EQ(read->GetSoundKeyCount(), 2);
  EXPECT_EQ(read->GetSoundKey(0)->nFrame, 10);
  EXPECT_EQ(read->GetSoundKey(1)->nSound, 3);
  EXPECT_STREQ(read->GetName(), "bang");
  EXPECT_EQ(read->GetLife(), 50);
  EXPECT_EQ(read->GetRenderGroup(), 2);
  EXPECT_EQ(read->GetZMode(), 0);
  EXPECT_EQ(back.GetObject(2)->GetParent(), back.GetObject(1));
}

TEST_F(FXFileTest, AFailedSaveKeepsTheOldFile) {
  m_Dir.Write("keep.cfx", "old");
  // A folder occupies the temporary name, so the writer fails before it touches the old file. That
  // is what keeps "old" readable.
  std::filesystem::create_directories(m_Dir / "keep.cfx.tmp");  // nothing can be written beside it
  KsFXExt fx(scene);
  EXPECT_EQ(fx.Save("keep.cfx"), 0);
  EXPECT_EQ(m_Dir.Read("keep.cfx"), "old");
  EXPECT_EQ(fx.Save("No\\Such\\Folder\\x.cfx"), 0);
}

// ---- Round trips.

// One effect file with every kind, keys in common, own and blend channels, hosts and sound.
std::string CfxEveryKind() {
  // Number 3 is left out on purpose: the saved file numbers its blocks without gaps, so reading it
  // back must show the later blocks moved down by one.
  return CfxLines({
      "FXLife 120",
      "BeginObject 1 Billboard", "Name glow", "Offset 1 2 3", "Size 8 6", "Texture NULL", "TextureInc 2",
      "BlendMode Subtract", "Opacity 0.75", "NextTextureDelay 3", "Life 90", "RenderGroup 4", "ZMode 2",
      "Init Enable 1", "Init Position 1 2 3", "Key 4", "LocalTranslation 0 1 0 0", "UV_Rotate 5 0.5",
      "VertexColorBlend 10 1 0.5 0", "Visibility 3 1", "EndObject",
      "BeginObject 2 Particles", "Name sparks", "Host glow", "Parent Bip01", "EmitterSource Bip01",
      "ParticleType Z_Plate", "ParticleRolling 3 1.5", "TextureA4 4 spark 1 2 3", "Fade 7", "Emit 0",
      "MaxParticles 50", "InitBorn 4", "PreRunFrames 2", "BornPerFrame 3", "FramesPerParticle 2",
      "Particle Mass 2 1", "Particle Life 30 5", "Particle Velocity 1 2 3 4 5 6", "Particle Position 1 1 1",
      "Particle Size 4 5 6", "Key 3", "Emit 4 1", "OpacityBlend 8 0.5", "ResizeBlendByParticle 20 2 3", "EndObject",
      "BeginObject 4 Force", "Name pull", "Type Vortex", "Magnitude 2.5", "Key 1", "GlobalRotation 3 0 1 0 30",
      "EndObject",
      "BeginObject 5 Model", "Source ring", "Name ring", "PlayMode 1", "Opacity 0.5", "UseAnimation 1",
      "Color 1 0.5 0.25", "StillImage 3 9 0.5", "Key 2", "Opacity 6 -0.1", "StillImageBlend 6 1", "EndObject",
      "BeginObject 6 Light", "Name lamp", "PlayMode 1", "Life LONG_LIFE", "EndObject",
      "BeginObject 7 Sword", "Name blade", "Reference Bip01 Bip02", "Segment 8 12 2", "Color 1 0 0",
      "MotionRange 5 40", "BlendMode Alpha", "Texture trail", "Key 1", "Enable 30 0", "EndObject",
      "BeginObject 8 Sphere", "Name gather", "TextureA4 3 orb", "Fade 3", "MaxParticles 40", "InitBorn 6",
      "BornPerFrame 2", "Particle Mass 1 0.5", "Particle Size 2 2 1", "Magnitude 8", "Speed 4 1", "Range 30 5",
      "Emit 1", "Key 1", "VertexColorBlend 0 1 1 0", "EndObject",
      "BeginObject 9 FireFly", "Name flies", "Host lamp", "Texture NULL", "Particle Life 50 10",
      "Speed 2 1", "Magnitude 4", "Range 60 20", "Random 0.25", "EndObject",
      "BeginObject 10 Sound", "Name bang", "Sound 0 40 2", "Sound 1 10 5", "Life 60", "EndObject",
  });
}

// Two saves are compared with each other, not with the input, since the writer has its own line
// ends, numbers and order. The object checks below are needed as well: a setting lost in the first
// read would be missing from both saves and leave them equal.
TEST_F(FXFileTest, AnExtendedEffectReadSavedAndReadAgainIsTheSameAndSavesTheSameBytes) {
  KsFXExt first(scene);
  ASSERT_EQ(LoadExt(&first, CfxEveryKind()), 1);
  ASSERT_EQ(first.GetObjectCount(), 9);
  const std::string saved = Saved(&first, "a.cfx");
  KsFXExt second(scene);
  ASSERT_EQ(second.Load("a.cfx"), 1);
  EXPECT_EQ(Saved(&second, "b.cfx"), saved);

  // Blocks are numbered by list entry when written.
  EXPECT_EQ(Ids(first), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Ids(second), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(second.GetLife(), 120);
  for (int i = 0; i < first.GetObjectCount(); ++i) {
    const KsFXObject* a = first.GetObject(i);
    const KsFXObject* b = second.GetObject(i);
    EXPECT_STREQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetLife(), b->GetLife()) << a->GetName();
    EXPECT_EQ(a->GetRenderGroup(), b->GetRenderGroup()) << a->GetName();
    EXPECT_EQ(a->GetKind(), b->GetKind());
  }
  // Positions count from 0 in file order: "sparks" hangs from "glow", and below it "flies" (7)
  // hangs from "lamp" (4).
  EXPECT_EQ(second.GetObject(1)->GetParent(), second.GetObject(0));
  EXPECT_EQ(second.GetObject(7)->GetParent(), second.GetObject(4));
  EXPECT_STREQ(second.GetObject(1)->GetParentName(), "NULL");   // written as NULL under a host
  auto* particles = At<KsFXParticlesExt>(second, 1);
  EXPECT_EQ(particles->GetTotalKeyCount(), 1 + 2 + 2);  // Emit, two blend keys and their frame-0 keys
  EXPECT_EQ(particles->GetFramesPerParticle(), 2);
  EXPECT_EQ(std::vector<int>(particles->GetColorKey(), particles->GetColorKey() + 3), (std::vector<int>{1, 2, 3}));
  auto* sword = At<KsFXSword>(second, 5);
  EXPECT_EQ(sword->GetRows(), 2);
  EXPECT_STREQ(sword->GetTexture(), "trail");
  EXPECT_EQ(sword->GetTotalKeyCount(), 1);
  auto* model = At<KsFXModelExt>(second, 3);
  EXPECT_EQ(model->GetStillImageLife(), 9);
  // One still image blend key was written, and its key at frame 0 comes with it. That key must not
  // double when the file is read again.
  EXPECT_EQ(model->GetBlendSet().GetTotalKeyCount(), 2);
  // The sound keys were given as frame 40, then frame 10. Sorted by frame, the first is the one at
  // 10, with sound 5.
  EXPECT_EQ(At<KsFXSound>(second, 8)->GetSoundKey(0)->nSound, 5);
}

// The text is the same as for the extended reader. Lines the base reader does not know are skipped
// without harm to their blocks, and what it does understand has to survive its own writer
// unchanged.
TEST_F(FXFileTest, ABaseEffectReadSavedAndReadAgainSavesTheSameBytes) {
  KsFX first(scene);
  ASSERT_EQ(LoadBase(&first, CfxEveryKind()), 1);
  ASSERT_EQ(first.GetObjectCount(), 8);  // the sound block makes no object
  const std::string saved = Saved(&first, "a.cfx");
  KsFX second(scene);
  ASSERT_EQ(second.Load("a.cfx"), 1);
  EXPECT_EQ(Saved(&second, "b.cfx"), saved);
  float color[3];
  At<KsFXSword>(second, 5)->GetColor(color);
  EXPECT_EQ(color[0], 1.0f);
  EXPECT_EQ(second.GetObject(1)->GetParent(), second.GetObject(0));
  // The prefix, frame count, name and three key numbers are written as one line again, so the
  // four-digit form of the frame files is not lost.
  EXPECT_NE(saved.find("   TextureA4 4 spark 1 2 3\r\n"), std::string::npos);
}

}  // namespace
}  // namespace wq7::test
