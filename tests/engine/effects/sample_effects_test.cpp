// The sample effects of the sample data set, read through the extended effect reader from the
// loose files and the pack archive: each one read, saved and read again keeps its objects,
// fields and keys, and a second save writes the same bytes; played on a running headless world
// they draw, sound and end as built. WQ7_SAVE_FRAMES_DIR=<folder> also saves frames as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/sampledata/effect_files.h"
#include "base/file/pack_file.h"
#include "base/file/pack_manager.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_light.h"
#include "engine/effects/ks_fx_model_ext.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sound.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_object.h"
#include "tests/engine/render/texture_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

// Turns effects into comparable text and plays them step by step on a headless world, checking
// pixels, sounds and the step at which they end. LoadSample reads an effect into the fixture's
// scene, StartSampleEffect brings it to its first frame, repeated PlayFrom calls advance it, and
// Frame renders the viewport and hands back the pixels. EffectDescription works apart from
// playback: it walks a loaded effect and builds the text and key codes that the file tests
// compare. The sound hooks and the pack manager are shared by the whole process, so TearDown
// resets them after each test.
constexpr int kSampleFxWidth = 320, kSampleFxHeight = 240;

// Everything an effect holds that its file carries, one line per object, for comparison.
class EffectDescription {
 public:
  // Objects are written in index order, so two effects holding the same objects in a different
  // order give different texts.
  explicit EffectDescription(const KsFX& fx) {
    Add("life", fx.GetLife());
    for (int i = 0; i < fx.GetObjectCount(); ++i) Object(*fx.GetObject(i));
  }
  const std::string& Text() const { return m_Text; }
  // The channel codes of every key seen.
  const std::set<int>& Codes() const { return m_Codes; }

 private:
  // The other overloads end here, which gives each entry the form " field=value". The line breaks
  // come from Object.
  void Add(const char* field, const std::string& value) { m_Text += std::string(" ") + field + "=" + value; }
  void Add(const char* field, int value) { Add(field, std::to_string(value)); }
  // Numbers are rounded to four decimals, so {1, 0.25} becomes "1.0000,0.2500" and smaller
  // differences do not show in the text. Integers passed through this list are cast to float,
  // which is exact up to 16777216.
  void Add(const char* field, std::initializer_list<float> values) {
    std::string text;
    for (float v : values) {
      char number[32];
      std::snprintf(number, sizeof number, "%s%.4f", text.empty() ? "" : ",", static_cast<double>(v));
      text += number;
    }
    Add(field, text);
  }
  void Add(const char* field, const float* values, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      char number[32];
      std::snprintf(number, sizeof number, "%s%.4f", i ? "," : "", static_cast<double>(values[i]));
      text += number;
    }
    Add(field, text);
  }
  // Every key of an enumeration: code@frame values.
  template <class Enumerate>
  void Keys(const char* field, int count, Enumerate enumerate) {
    // The enumerator fills in code, frame, values and value count for index i. All are reset for
    // each key, so nothing carries over from the key before, and a count left at 0 gives an empty
    // "v=".
    for (int i = 0; i < count; ++i) {
      int code = 0, frame = 0, n = 0;
      float values[KS_FX_KEY_VALUES] = {};
      enumerate(i, &code, &frame, values, &n);
      // Codes are also gathered in a set, which lets a test ask which channels occur without
      // searching the text.
      m_Codes.insert(code);
      Add(field, std::to_string(code) + "@" + std::to_string(frame));
      Add("v", values, n);
    }
  }
  template <class T>
  void OwnKeys(const T& o) {
    // The qualified call counts only the keys of the base class, so the difference is what the
    // derived type adds. With 7 keys in total and 5 in the base, the derived enumeration is asked
    // for indexes 0 and 1. T has to be the derived type, or the difference is not its own count.
    Keys("own", o.GetTotalKeyCount() - o.KsFXObject::GetTotalKeyCount(),
         [&](int i, int* c, int* f, float* v, int* n) { o.GetKeyByIndex(i, c, f, v, n); });
  }
  // Shared by the particle, sphere and firefly cases, which add their own fields after it.
  void Emitter(const KsFXEmitter& e) {
    float a = 0, b = 0, size[3];
    e.GetParticleMass(&a, &b);
    e.GetParticleSize(size);
    Add("emitter", {static_cast<float>(e.GetMaxParticles()), a, b, static_cast<float>(e.GetFade())});
    Add("size", size, 3);
    Add("counts", {static_cast<float>(e.GetInitialCount()), static_cast<float>(e.GetCountPerFrame()),
                   static_cast<float>(e.GetInitEmission()), static_cast<float>(e.GetTextureStep())});
    Add("texture", std::to_string(e.GetFrameCount()) + ":" + e.GetTextureName());
    // The key bytes are read only when the key is enabled, so bytes left behind under a disabled
    // key do not count as a difference.
    Add("key", e.GetColorKeyEnable() ? ColorKey(e.GetColorKey()) : "off");
    Add("blend", e.GetBlendMode());
  }
  static std::string ColorKey(const BYTE* k) {
    return std::to_string(k[0]) + "," + std::to_string(k[1]) + "," + std::to_string(k[2]) + "," + std::to_string(k[3]);
  }
  // Writes the fields common to all kinds first, then those of the kind. The casts below are
  // unchecked: GetKind has to name the real class, and the billboard, particle, model, sphere and
  // firefly cases need the extended types, so the effect must come from a reader that builds them.
  void Object(const KsFXObject& o) {
    // The break comes before the object, which leaves the effect's own life alone on the first
    // line.
    m_Text += "\n";
    Add("kind", o.GetKind());
    Add("name", o.GetName());
    Add("life", o.GetLife());
    Add("left", o.GetRemainingLife());
    Add("group", o.GetRenderGroup());
    Add("z", o.GetZMode());
    Add("enable", o.GetInitEnable());
    Add("visible", o.GetInitVisible());
    // One array takes three vectors: position in 0 to 2, face direction in 3 to 5, up direction in
    // 6 to 8.
    float place[9];
    o.GetInitPosition(place);
    o.GetInitFaceDirection(place + 3);
    o.GetInitUpDirection(place + 6);
    Add("place", place, 9);
    Add("parentName", o.GetParentName());
    Add("parentLink", o.GetParentLink());
    // The linked parent is written by name because its address differs between two loads of the
    // same effect. Together with the stored name above, this shows whether the link was made again
    // after reading; "-" means no parent.
    Add("parent", o.GetParent() ? o.GetParent()->GetName() : "-");
    // The braces choose the float overload. A bare float would convert to int, and a delay of 0.5
    // would be written as 0.
    Add("delay", {o.GetNextTextureDelay()});
    // The qualified calls go past any override in the derived class, so this lists the base keys
    // alone. The keys a kind adds follow from OwnKeys in its case, and without this split they
    // could be listed twice.
    Keys("common", o.KsFXObject::GetTotalKeyCount(),
         [&](int i, int* c, int* f, float* v, int* n) { o.KsFXObject::GetKeyByIndex(i, c, f, v, n); });
    switch (o.GetKind()) {
      case KS_FX_BILLBOARD: {
        const auto& b = static_cast<const KsFXBillboardExt&>(o);
        float offset[3], w = 0, h = 0, color[3];
        b.GetOffset(offset);
        b.GetSize(&w, &h);
        b.GetColor(color);
        Add("offset", offset, 3);
        // The cast is required, as a braced list of floats refuses an int that would be narrowed.
        Add("bb", {w, h, b.GetOpacity(), static_cast<float>(b.GetTextureStep())});
        Add("color", color, 3);
        Add("texture", std::to_string(b.GetFrameCount()) + ":" + b.GetTextureName() + ":" +
                           std::to_string(b.GetTextureKind()));
        Add("key", b.GetColorKeyEnable() ? ColorKey(b.GetColorKey()) : "off");
        Add("blend", b.GetBlendMode());
        OwnKeys(b);
        break;
      }
      case KS_FX_PARTICLES: {
        const auto& p = static_cast<const KsFXParticlesExt&>(o);
        Emitter(p);
        float life[2], velocity[6], position[3];
        p.GetParticleLife(&life[0], &life[1]);
        // Two vectors are written into one array of six, the second starting at index 3.
        p.GetParticleVelocity(velocity, velocity + 3);
        p.GetParticlePosition(position);
        Add("life", life, 2);
        Add("velocity", velocity, 6);
        Add("position", position, 3);
        Add("type", p.GetParticleType());
        Add("rolling", {static_cast<float>(p.GetRollingMode()), p.GetRollingSpeed()});
        Add("source", p.GetEmitterSourceName());
        Add("ext", {static_cast<float>(p.GetPreRunFrames()), static_cast<float>(p.GetFramesPerParticle()),
                    static_cast<float>(p.GetEmitterSourceMark())});
        OwnKeys(p);
        break;
      }
      case KS_FX_FORCE: {
        const auto& f = static_cast<const KsFXForce&>(o);
        Add("force", {static_cast<float>(f.GetForceType()), f.GetMagnitude()});
        break;
      }
      case KS_FX_MODEL: {
        const auto& m = static_cast<const KsFXModelExt&>(o);
        float color[3];
        m.GetColor(color);
        Add("source", m.GetSourceName());
        Add("model", {m.GetOpacity(), static_cast<float>(m.GetTextureStep()), static_cast<float>(m.GetUseAnimation()),
                      static_cast<float>(m.GetPlayMode()), static_cast<float>(m.GetBlendMode())});
        Add("color", color, 3);
        Add("texture", std::to_string(m.GetFrameCount()) + ":" + m.GetTextureName() + ":" +
                           std::to_string(m.GetTextureKind()));
        Add("key", m.GetColorKeyEnable() ? ColorKey(m.GetColorKey()) : "off");
        Add("still", {static_cast<float>(m.GetStillImageInterval()), static_cast<float>(m.GetStillImageLife()),
                      m.GetStillImageOpacity()});
        OwnKeys(m);
        break;
      }
      case KS_FX_LIGHT:
        Add("play", static_cast<const KsFXLight&>(o).GetPlayMode());
        break;
      case KS_FX_SWORD: {
        const auto& s = static_cast<const KsFXSword&>(o);
        float color[3];
        int first = 0, last = 0;
        s.GetColor(color);
        s.GetMotionRange(&first, &last);
        Add("refs", std::string(s.GetReference1Name()) + "," + s.GetReference2Name());
        // The requested column count stands beside the actual one, so a save that kept only one of
        // them would show.
        Add("grid", {static_cast<float>(s.GetSegmentCount()), static_cast<float>(s.GetRequestedColumns()),
                     static_cast<float>(s.GetColumns()), static_cast<float>(s.GetRows())});
        Add("color", color, 3);
        Add("texture", s.GetTexture());
        Add("range", {static_cast<float>(first), static_cast<float>(last)});
        Add("blend", s.GetBlendMode());
        break;
      }
      case KS_FX_SPHERE: {
        const auto& s = static_cast<const KsFXSphereExt&>(o);
        Emitter(s);
        float range[2], speed[2];
        s.GetRange(&range[0], &range[1]);
        s.GetSpeed(&speed[0], &speed[1]);
        Add("sphere", {s.GetMagnitude(), range[0], range[1], speed[0], speed[1]});
        OwnKeys(s);
        break;
      }
      case KS_FX_FIREFLY: {
        const auto& f = static_cast<const KsFXFireFlyExt&>(o);
        Emitter(f);
        float life[2], speed[2];
        f.GetParticleLife(&life[0], &life[1]);
        f.GetSpeed(&speed[0], &speed[1]);
        Add("firefly", {life[0], life[1], speed[0], speed[1], f.GetOuterRange(), f.GetInnerRange(), f.GetMagnitude(),
                        f.GetRandomness()});
        OwnKeys(f);
        break;
      }
      case KS_FX_SOUND: {
        const auto& s = static_cast<const KsFXSound&>(o);
        // Sound keys are written as frame:sound and do not pass through Keys, so they never appear
        // in Codes. The test that needs their number counts them on the objects.
        for (int i = 0; i < s.GetSoundKeyCount(); ++i)
          Add("sound", std::to_string(s.GetSoundKey(i)->nFrame) + ":" + std::to_string(s.GetSoundKey(i)->nSound));
        break;
      }
      // A kind without a case is still described by its common fields and keys.
      default:
        break;
    }
  }

  std::string m_Text;
  std::set<int> m_Codes;
};

// Binary mode keeps line-end bytes as they are on disk. A file that cannot be opened gives an
// empty string, so callers assert that the save succeeded before comparing.
std::string SampleFxFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample data set as the current folder of a running headless world, with the pack
// archives open, a scene of eight render groups and a camera 300 in front of the origin
// looking along -y with z up (world x to the right, z up the frame).
class SampleEffectsTest : public TextureTest {
 protected:
  // The base set-up comes first because it provides the world and the folder used here. The data
  // set is copied before the pack manager starts, so the archives are already in place, and the
  // texture path is set before any effect is loaded.
  void SetUp() override {
    TextureTest::SetUp();
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    InitXfPackManager();
    m_pWorld->SetPath(KS_PATH_TEXTURE, kSampleEffectTexturePath);
    sceneID = m_pWorld->CreateScene(8);
    Ks3DScene* scene = KSGetScene(sceneID);
    camera = scene->CreateCamera(0);
    KsObjectHandle h;
    h.SetID(camera);
    h.SetPosition(0, 300, 0);
    // From y = 300 the face direction (0, -1, 0) points back at the origin, where LoadSample puts
    // each effect's root.
    float face[3] = {0, -1, 0}, up[3] = {0, 0, 1};
    h.SetDirection(face, up);
    viewport = KSGetViewport(m_pWorld->CreateViewport(0, 0, kSampleFxWidth, kSampleFxHeight));
  }
  // The hooks are cleared for every test, though only one sets them, so that no later effect calls
  // into a test that is over. The rest is undone in the reverse order of SetUp.
  void TearDown() override {
    KSFXSetSoundHooks(nullptr, nullptr);
    ReleaseXfPackManager();
    TextureTest::TearDown();
  }

  // The effect read from the set through the extended reader, its root at the origin.
  std::unique_ptr<KsFXExt> LoadSample(const char* path) {
    auto fx = std::make_unique<KsFXExt>(sceneID);
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // only recorded and the effect is returned all the same. Several callers therefore assert that
    // it has objects before they play or save it.
    EXPECT_EQ(fx->Load(path), 1) << path;
    KsObjectHandle root;
    root.SetID(fx->GetRootObjectID());
    root.SetPosition(0, 0, 0);
    return fx;
  }

  // The frame as 0xAARRGGBB, also saved as <name>.png under WQ7_SAVE_FRAMES_DIR.
  std::vector<DWORD> Frame(KsID cameraID, const std::string& name) {
    // Rendering comes first, as both the returned pixels and the PNG are taken from the back
    // buffer it fills. The effect is not advanced here, so drawing a frame does not change the
    // step count.
    viewport->Render(cameraID, 1, 1);
    const std::vector<DWORD> pixels = ReadBackBuffer(m_pRecord, nullptr);
    // An unset and an empty variable both mean that no file is written.
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      SavePng(std::string(folder) + "/" + name + ".png");
    return pixels;
  }
  // Failure to make the surface, copy the frame or write the file is passed over in silence, so
  // the optional pictures never decide a test's result.
  void SavePng(const std::string& file) {
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format as the back
    // buffer, which ties these arguments to the viewport constants.
    if (FAILED(m_pRecord->pDevice->CreateOffscreenPlainSurface(kSampleFxWidth, kSampleFxHeight, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_SYSTEMMEM, &copy, nullptr)))
      return;
    if (SUCCEEDED(m_pRecord->pDevice->GetRenderTargetData(m_pRecord->pBackBuffer, copy)))
      D3DXSaveSurfaceToFileA(file.c_str(), D3DXIFF_PNG, copy, nullptr, nullptr);
    // The surface is released whether or not the copy succeeded; only the early return above has
    // nothing to release.
    copy->Release();
  }
  // A pixel counts as lit when at least one colour channel is above 24: 0x00181818 is not lit,
  // 0x00190000 is. Alpha is ignored.
  static int LitPixels(const std::vector<DWORD>& frame) {
    return static_cast<int>(std::count_if(frame.begin(), frame.end(), [](DWORD c) {
      return ((c >> 16) & 0xFF) > 24 || ((c >> 8) & 0xFF) > 24 || (c & 0xFF) > 24;
    }));
  }

  KsID sceneID = 0;
  KsID camera = 0;
  KsViewport* viewport = nullptr;
};

TEST_F(SampleEffectsTest, EveryEffectReadSavedAndReadAgainKeepsItsObjectsAndSavesTheSameBytes) {
  for (const SampleEffectFile& file : kSampleEffectFiles) {
    SCOPED_TRACE(file.pszPath);
    const std::unique_ptr<KsFXExt> first = LoadSample(file.pszPath);
    ASSERT_GT(first->GetObjectCount(), 0);
    ASSERT_EQ(first->Save("first.cfx"), 1);
    auto second = std::make_unique<KsFXExt>(sceneID);
    ASSERT_EQ(second->Load("first.cfx"), 1);
    // This finds described fields lost on the way through the first save and the read. Comparing
    // the two saves alone would miss a field that both leave out.
    EXPECT_EQ(EffectDescription(*second).Text(), EffectDescription(*first).Text());
    ASSERT_EQ(second->Save("second.cfx"), 1);
    // Saves go by relative name and are read back through m_Dir, which agree because the sample
    // folder is the current one. The bytes also show differences finer than the four decimals of
    // the text.
    EXPECT_EQ(SampleFxFileBytes(m_Dir / "second.cfx"), SampleFxFileBytes(m_Dir / "first.cfx"));
  }
}

TEST_F(SampleEffectsTest, TheSetHoldsEveryKindSoundKeysAndBlendChannelsPackedAndLoose) {
  std::set<int> kinds, codes;
  int packed = 0, soundKeys = 0;
  for (const SampleEffectFile& file : kSampleEffectFiles) {
    SCOPED_TRACE(file.pszPath);
    // A packed effect has no loose file: the reader finds it in the pack.
    std::string loose = file.pszPath;
    // The table writes paths with backslashes, which std::filesystem takes as separators only on
    // Windows. The check uses the changed copy, while the reader still gets the path as the table
    // has it.
    std::replace(loose.begin(), loose.end(), '\\', '/');
    EXPECT_EQ(std::filesystem::exists(m_Dir / loose), !file.bPacked);
    packed += file.bPacked;
    const std::unique_ptr<KsFXExt> fx = LoadSample(file.pszPath);
    for (int i = 0; i < fx->GetObjectCount(); ++i) {
      kinds.insert(fx->GetObject(i)->GetKind());
      if (fx->GetObject(i)->GetKind() == KS_FX_SOUND)
        soundKeys += static_cast<const KsFXSound*>(fx->GetObject(i))->GetSoundKeyCount();
    }
    // The set is copied because Codes returns a reference into a temporary that is gone after this
    // line.
    const std::set<int> seen = EffectDescription(*fx).Codes();
    codes.insert(seen.begin(), seen.end());
  }
  EXPECT_EQ(soundKeys, 2);
  for (int code : std::initializer_list<int>{KS_FX_EMIT, KS_FX_VERTEX_COLOR_BLEND, KS_FX_OPACITY_BLEND,
                                             KS_FX_RESIZE_BLEND, KS_FX_ROLL_BLEND, KS_FX_STILL_IMAGE_BLEND,
                                             KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE, KS_FX_OPACITY_BLEND_BY_PARTICLE,
                                             KS_FX_RESIZE_BLEND_BY_PARTICLE})
    EXPECT_EQ(codes.count(code), 1u) << code;
  EXPECT_GT(packed, 0);
  // The sets must be equal, so a sample with a kind not listed here fails as surely as a missing
  // kind.
  EXPECT_EQ(kinds, (std::set<int>{KS_FX_BILLBOARD, KS_FX_PARTICLES, KS_FX_FORCE, KS_FX_MODEL, KS_FX_LIGHT, KS_FX_SWORD,
                                  KS_FX_SPHERE, KS_FX_FIREFLY, KS_FX_SOUND}));
}

// Started as the game starts an effect: reset, frame 0, shown.
void StartSampleEffect(KsFXExt& fx) {
  // The test places the effect, and any objects it follows, before calling this, and steps it with
  // PlayFrom afterwards.
  fx.Reset();
  fx.SetFrame(0);
  fx.Show(1);
}

struct SamplePlayCase {
  const char* pszPath;
  int nFrames;    // played before the frame is drawn
  int nMinLit;    // lit pixels that frame shows at least
  int nLife;      // steps until the effect ends; -2 endless
};

TEST_F(SampleEffectsTest, EachEffectDrawsWhileItPlaysAndEndsAfterItsLife) {
  // The sword sample is not listed, since its trail needs two moving markers and has a test of its
  // own.
  const SamplePlayCase cases[] = {
      {"Data\\Fx\\fx_Billboard.cfx", 20, 300, 60}, {"Data\\Fx\\fx_Particles.cfx", 20, 100, 80},
      {"Data\\Fx\\fx_Force.cfx", 20, 100, 90},     {"Data\\Fx\\fx_Model.cfx", 20, 300, 60},
      {"Data\\Fx\\fx_Light.cfx", 20, 300, -2},     {"Data\\Fx\\fx_Sphere.cfx", 10, 50, 70},
      {"Data\\Fx\\fx_FireFly.cfx", 20, 30, -2},    {"Data\\Fx\\fx_SoundBlend.cfx", 20, 300, 60},
  };
  for (const SamplePlayCase& c : cases) {
    SCOPED_TRACE(c.pszPath);
    const std::unique_ptr<KsFXExt> fx = LoadSample(c.pszPath);
    ASSERT_GT(fx->GetObjectCount(), 0);
    StartSampleEffect(*fx);
    // Each step has to report that the effect is still running, so the frame drawn next is never
    // one from after its end.
    for (int i = 0; i < c.nFrames; ++i) ASSERT_EQ(fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME), 1) << i;
    // "Data\Fx\" is 8 characters long, so cutting them leaves "fx_Billboard.cfx" and the picture
    // is named sample_fx_Billboard. The prefix is cut by length because a backslash does not
    // separate folders on every platform.
    std::string name = std::filesystem::path(std::string(c.pszPath).substr(8)).stem().string();
    EXPECT_GE(LitPixels(Frame(camera, "sample_" + name)), c.nMinLit);
    // Counting goes on from the steps already played. The billboard starts at 20, 40 more calls
    // return 1 and the next one does not, which leaves 60. An endless effect runs into the limit
    // of 300, and that is the number expected for it.
    int steps = c.nFrames;
    while (steps < 300 && fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME) == 1) ++steps;
    EXPECT_EQ(steps, c.nLife < 0 ? 300 : c.nLife);
  }
}

TEST_F(SampleEffectsTest, TheSwordTrailIsLaidBetweenTheMarkersItNames) {
  const std::unique_ptr<KsFXExt> fx = LoadSample("Data\\Fx\\fx_Sword.cfx");
  // A null result stays null through the cast, so the assertion below also covers a missing
  // "Trail" object.
  auto* trail = static_cast<KsFXSword*>(fx->GetObjectByName("Trail"));
  ASSERT_NE(trail, nullptr);
  EXPECT_STREQ(trail->GetReference1Name(), kSampleSwordHilt);
  EXPECT_STREQ(trail->GetReference2Name(), kSampleSwordTip);
  Ks3DScene* scene = KSGetScene(sceneID);
  // Two plain objects take the part of the markers, and they are attached by ID before the trail
  // geometry is built.
  const KsID hilt = scene->CreateObject(0), tip = scene->CreateObject(0);
  trail->SetReference1(hilt);
  trail->SetReference2(tip);
  trail->BuildTrailGeometry();
  // Moves both markers 12 units along x per step, from -60 at step 0 to 36 at step 8, with z fixed
  // at -30 and 30. The strip they sweep is 96 wide and 60 high and faces the camera squarely.
  const auto swing = [&](int step) {
    KsObjectHandle h;
    const float x = -60.0f + 12.0f * static_cast<float>(step);
    h.SetID(hilt);
    h.SetPosition(x, 0, -30);
    h.SetID(tip);
    h.SetPosition(x, 0, 30);
  };
  // The markers get their starting place before the reset, so the trail does not begin from where
  // the objects were created.
  swing(0);
  StartSampleEffect(*fx);
  for (int step = 1; step <= 8; ++step) {
    // The markers move before the effect is stepped, so each step finds them in a new place.
    swing(step);
    ASSERT_EQ(fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME), 1);
  }
  EXPECT_GE(LitPixels(Frame(camera, "sample_fx_Sword")), 1000);
}

// The hook lambda captures nothing and can reach only a global. The contents outlive a test, so
// the list is cleared before the hooks are set.
std::vector<int> g_SampleEffectSounds;

TEST_F(SampleEffectsTest, TheSoundKeysSoundOnceEachInFrameOrder) {
  g_SampleEffectSounds.clear();
  KSFXSetSoundHooks([](int sound, int) { g_SampleEffectSounds.push_back(sound); }, [] {});
  const std::unique_ptr<KsFXExt> fx = LoadSample("Data\\Fx\\fx_SoundBlend.cfx");
  StartSampleEffect(*fx);
  for (int i = 0; i < 25; ++i) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  // After 25 steps only the first key may have sounded. A key that came early or sounded twice
  // would add an entry here or in the final list.
  EXPECT_EQ(g_SampleEffectSounds, std::vector<int>{5});
  // This loop has no limit and relies on the effect ending, which the play cases above put at 60
  // steps.
  while (fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME) == 1) {
  }
  EXPECT_EQ(g_SampleEffectSounds, (std::vector<int>{5, 12}));
}

// The shell's fader scene: an orthographic camera looking down at the origin from the front;
// the grey background stands for the last frame of the game that the fader plays over.
TEST_F(SampleEffectsTest, TheShellsFaderTurnsTheLastFrameBlackByItsEnd) {
  m_pWorld->SetPath(KS_PATH_TEXTURE, "UI\\FsFx\\");
  // The fader gets its own scene and camera, and the effect is loaded into that scene directly
  // because LoadSample always uses the fixture's.
  const KsID fadeScene = m_pWorld->CreateScene(8);
  KsCameraHandle fadeCamera;
  fadeCamera.SetID(KSGetScene(fadeScene)->CreateCamera(0));
  fadeCamera.SetProjectionType(2);
  fadeCamera.SetAspectRatio(static_cast<float>(kSampleFxWidth / kSampleFxHeight));
  fadeCamera.SetOrthoScale(static_cast<float>(kSampleFxWidth) * 0.5298f);
  fadeCamera.SetNearPlane(100.0f);
  fadeCamera.SetLens(10000.0f);
  fadeCamera.Translate(0.0f, -600.0f, 250.0f, 0);
  fadeCamera.Rotate(0, 90.0f, 1);
  fadeCamera.Rotate(0, -23.0f, 1);
  // A background of 0.5 comes out as about 128 of 255, the value the first frame is held against.
  viewport->SetBackgroundColor(0.5f, 0.5f, 0.5f, 1);

  auto fx = std::make_unique<KsFXExt>(fadeScene);
  ASSERT_EQ(fx->Load("Data\\fx\\SceneFader\\an_Fader01.cfx"), 1);  // as the shell names it
  KsObjectHandle root;
  root.SetID(fx->GetRootObjectID());
  root.SetPosition(0, 0, 0);
  fx->Reset();
  // Green alone is enough to measure brightness here, as the three channels of a grey pixel are
  // equal.
  const auto grey = [](DWORD c) { return static_cast<int>((c >> 8) & 0xFF); };
  // Pixels are stored row by row, so (4, 4) is at 4 * 320 + 4 = 1284.
  const auto at = [](const std::vector<DWORD>& f, int x, int y) {
    return f[static_cast<size_t>(y) * kSampleFxWidth + static_cast<size_t>(x)];
  };

  ASSERT_EQ(fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME), 1);
  const std::vector<DWORD> start = Frame(fadeCamera.GetID(), "sample_fader_start");
  EXPECT_NEAR(grey(at(start, 4, 4)), 128, 16);
  // Starts at 1 for the step already played, so the loop makes 11 calls and the middle frame is
  // drawn after step 12.
  int steps = 1;
  for (; steps < 12; ++steps) fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  const std::vector<DWORD> middle = Frame(fadeCamera.GetID(), "sample_fader_middle");
  EXPECT_LT(grey(at(middle, 4, 4)), grey(at(start, 4, 4)) - 20);  // the cover darkens the corners
  // This is the less-than order that max_element expects: it is true when a is darker than b, so
  // the element found is the brightest.
  const auto brighter = [&](DWORD a, DWORD b) { return grey(a) < grey(b); };
  EXPECT_GT(grey(*std::max_element(middle.begin(), middle.end(), brighter)), grey(at(middle, 4, 4)) + 20);  // the swirl
  // The last frame it plays is black all over.
  std::vector<DWORD> last;
  // A frame is drawn only after a step that returned 1, so last ends up holding the final frame
  // played. Counting goes on from 12, and 28 more successful steps give the 40 expected below.
  for (; steps < 100 && fx->PlayFrom(1.0f, KS_FX_KEEP_FRAME) == 1; ++steps)
    last = Frame(fadeCamera.GetID(), "sample_fader_end");
  EXPECT_EQ(steps, 40);
  // Without any frame, max_element would return the end iterator, which must not be dereferenced.
  ASSERT_FALSE(last.empty());
  EXPECT_LE(grey(*std::max_element(last.begin(), last.end(), brighter)), 8);
}

}  // namespace
}  // namespace wq7::test
