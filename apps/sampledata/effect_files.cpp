// Sample effects: each is built in memory through the effect object API, in a scene of an engine
// world that is never started (objects and keys need no device), and written by the extended
// effect writer; the packed ones go into a pack archive of their own. Their textures are drawn
// here; their models are the sample models.
#include "apps/sampledata/effect_files.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"
#include "base/file/pak_format.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_cfx.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_light.h"
#include "engine/effects/ks_fx_model_ext.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sound.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "platform/win32/win_path.h"

namespace {

// The date the writer stamps into every sample effect, so that the set is the same on every run.
void SampleEffectDate(SYSTEMTIME* date) {
  *date = SYSTEMTIME{};
  date->wYear = 2026;
  date->wMonth = 12;
  date->wDay = 14;
  date->wDayOfWeek = 1;
}

// Engine heaps and one registered world with one scene, and the writer's date, for the length
// of the writing.
class EffectWorkshop {
 public:
  EffectWorkshop() {
    KSFXSetDateHook(SampleEffectDate);
    KSMemCreateHeap(KS_HEAP_STATIC, 1 << 22, 4096, "Static Heap");
    KSMemCreateHeap(KS_HEAP_COMBAT, 1 << 16, 1024, "Combat Heap");
    KSMemCreateHeap(KS_HEAP_BUFFER, 1 << 22, 1024, "Buffer Heap");
    KSMemCreateHeap(KS_HEAP_NAME, 1 << 16, 1024, "Name Heap");
    KSMemSelectHeap(0);
    KSMemRestoreHeap();
    m_pWorld = std::make_unique<KsWorld>();
    KSRegisterWorld(m_pWorld.get(), m_pWorld->GetSlotField());
    m_Scene = m_pWorld->CreateScene(8);
  }
  ~EffectWorkshop() {
    KSFXSetDateHook(nullptr);
    m_pWorld->DeleteScene(m_Scene);
    KSUnregisterWorld(m_pWorld.get(), m_pWorld->GetSlotField());
    m_pWorld.reset();
    KSResetAllIDTables();
    KSFreeTextBuffer();
    KSTraversalFree();
    KSMemDestroyAllHeaps();
    KSMemSelectHeap(0);
    KSMemRestoreHeap();
  }
  EffectWorkshop(const EffectWorkshop&) = delete;
  EffectWorkshop& operator=(const EffectWorkshop&) = delete;

  KsID Scene() const { return m_Scene; }

 private:
  std::unique_ptr<KsWorld> m_pWorld;
  KsID m_Scene = 0;
};

using Values = std::initializer_list<float>;

// A new object of the kind at the end of the effect's list, named.
template <class T>
T* Add(KsFXExt& fx, int kind, const char* name, int life) {
  auto* object = static_cast<T*>(fx.NewObject(-1, kind, 0, 1));
  object->SetName(name);
  object->SetLife(life);
  return object;
}

// A key of a common channel, of the kind's own channels and of a blend channel.
void CommonKey(KsFXObject* object, int code, int frame, Values values) {
  std::vector<float> v(values);
  object->KsFXObject::AddKey(code, frame, v.data(), static_cast<int>(v.size()));
}
template <class T>
void OwnKey(T* object, int code, int frame, Values values) {
  std::vector<float> v(values);
  object->AddKey(code, frame, v.data(), static_cast<int>(v.size()));
}
template <class T>
void BlendKey(T* object, int code, int frame, Values values) {
  object->AddBlendKey(code, frame, std::data(values), static_cast<int>(values.size()));
}

// The object hangs from another object of its effect, as a "Host" line makes it.
void Host(KsFXObject* object, KsFXObject* host) {
  object->SetParentLink(host->GetName());
  object->SetParent(host);
}

template <class T>
void SetBillboard(T* bb, float size, const char* texture, int blend, float opacity) {
  bb->SetSize(size, size);
  bb->SetTexture(0, texture, 1);
  bb->SetBlendMode(blend);
  bb->SetOpacity(opacity);
}

// The particle look every emitter of the samples shares: the round dot, added.
void SetDots(KsFXEmitter* emitter, int maxParticles, int initial, int perFrame, float size) {
  emitter->SetTexture(1, "fx_dot");
  emitter->SetBlendMode(KS_FX_BLEND_ADD);
  emitter->SetMaxParticles(maxParticles);
  emitter->SetInitialCount(initial);
  emitter->SetCountPerFrame(perFrame);
  emitter->SetParticleSize(size, size, 1);
  emitter->SetInitEmission(1);
  emitter->SetEmission(1);
}

// The shell's scene fader, played in an orthographic scene over the last frame: a black cover
// that fades in over 25 frames while a bright swirl grows from the centre and darkens away by
// frame 35 (an added billboard fades by its colour, not its opacity). Its
// textures are the shell's fade colours and a swirl in the fade folder "UI\FsFx\".
void BuildFader(KsFXExt& fx) {
  fx.SetLife(40);
  auto* shade = Add<KsFXBillboardExt>(fx, KS_FX_BILLBOARD, "Shade", 40);
  SetBillboard(shade, 4000, "FS_Black", KS_FX_BLEND_ALPHA, 0);
  shade->SetZMode(0);
  OwnKey(shade, KS_FX_OPACITY, 0, {0.04f});
  OwnKey(shade, KS_FX_OPACITY, 25, {0});

  auto* swirl = Add<KsFXBillboardExt>(fx, KS_FX_BILLBOARD, "Swirl", 40);
  SetBillboard(swirl, 40, "FD_Swirl", KS_FX_BLEND_ADD, 1);
  swirl->SetZMode(0);
  OwnKey(swirl, KS_FX_RESIZE, 0, {14, 14});
  OwnKey(swirl, KS_FX_UV_ROTATE, 0, {0.1f});
  OwnKey(swirl, KS_FX_VERTEX_COLOR, 15, {-0.05f, -0.05f, -0.05f});
  OwnKey(swirl, KS_FX_VERTEX_COLOR, 35, {0, 0, 0});
}

// A flare that grows, spins its texture and fades, with an animated, colour-keyed spark that
// hangs from it and circles it.
void BuildBillboards(KsFXExt& fx) {
  fx.SetLife(60);
  auto* flare = Add<KsFXBillboardExt>(fx, KS_FX_BILLBOARD, "Flare", 60);
  SetBillboard(flare, 40, "fx_flare", KS_FX_BLEND_ADD, 1);
  flare->SetParentName("Bip01_Hand");  // an outside attachment point, looked up by the game
  OwnKey(flare, KS_FX_RESIZE, 0, {1, 1});
  OwnKey(flare, KS_FX_RESIZE, 30, {-1, -1});
  OwnKey(flare, KS_FX_UV_ROTATE, 0, {0.05f});
  OwnKey(flare, KS_FX_OPACITY, 40, {-0.05f});

  auto* spark = Add<KsFXBillboardExt>(fx, KS_FX_BILLBOARD, "Spark", 55);
  Host(spark, flare);
  spark->SetSize(24, 24);
  spark->SetOffset(30, 0, 20);
  spark->SetTexture(4, "fx_spark", 4);
  spark->SetColorKeyEnable(1);
  const BYTE black[4] = {0, 0, 0, 255};
  spark->SetColorKey(black);
  spark->SetTextureStep(2);
  spark->SetBlendMode(KS_FX_BLEND_ALPHA);
  spark->SetNextTextureDelay(2);
  spark->SetRenderGroup(7);
  CommonKey(spark, KS_FX_GLOBAL_ROTATION, 0, {0, 0, 1, 6});
  CommonKey(spark, KS_FX_VISIBILITY, 50, {0});
}

// A fountain: dots thrown up with some spread, pulled down by gravity; it stops at frame 60.
// Particle speeds are units a second and forces units a second squared (30 frames a second).
void BuildParticles(KsFXExt& fx) {
  fx.SetLife(80);
  auto* fountain = Add<KsFXParticlesExt>(fx, KS_FX_PARTICLES, "Fountain", 80);
  SetDots(fountain, 200, 10, 3, 8);
  fountain->SetRolling(1, 2.0f);
  fountain->SetFade(10);
  fountain->SetPreRunFrames(5);
  fountain->SetFramesPerParticle(1);
  fountain->SetParticleMass(1, 0.2f);
  fountain->SetParticleLife(45, 10);
  const float velocity[3] = {0, 0, 110}, spread[3] = {25, 25, 15}, position[3] = {3, 3, 0};
  fountain->SetParticleVelocity(velocity, spread);
  fountain->SetParticlePosition(position);
  fountain->SetPosition(0, 0, -45);
  OwnKey(fountain, KS_FX_EMIT, 60, {0});

  auto* gravity = Add<KsFXForce>(fx, KS_FX_FORCE, "Gravity", 80);
  gravity->SetForceType(1);
  gravity->SetMagnitude(150);
}

// Forces: a vortex that drifts across a cloud of flat dots, slowed by a viscous drag.
void BuildForces(KsFXExt& fx) {
  fx.SetLife(90);
  auto* cloud = Add<KsFXParticlesExt>(fx, KS_FX_PARTICLES, "Cloud", 90);
  SetDots(cloud, 150, 60, 1, 6);
  cloud->SetParticleType(1);  // flat plates
  cloud->SetParticleLife(90, 0);
  const float still[3] = {0, 0, 0}, jitter[3] = {10, 10, 10}, box[3] = {50, 10, 40};
  cloud->SetParticleVelocity(still, jitter);
  cloud->SetParticlePosition(box);

  auto* vortex = Add<KsFXForce>(fx, KS_FX_FORCE, "Vortex", 90);
  vortex->SetForceType(5);
  vortex->SetMagnitude(80);
  vortex->SetPosition(-40, 0, 0);
  CommonKey(vortex, KS_FX_GLOBAL_TRANSLATION, 0, {1, 0, 0});
  CommonKey(vortex, KS_FX_GLOBAL_TRANSLATION, 80, {0, 0, 0});

  auto* drag = Add<KsFXForce>(fx, KS_FX_FORCE, "Drag", 90);
  drag->SetForceType(7);
  drag->SetMagnitude(0.5f);
}

// The sample crate turning on its own axis with a rune texture, leaving fading still images.
void BuildModel(KsFXExt& fx) {
  fx.SetLife(60);
  auto* crate = Add<KsFXModelExt>(fx, KS_FX_MODEL, "RuneCrate", 60);
  crate->SetSourceName("Model\\crate.qv3");
  crate->SetTexture(0, "fx_rune", 1);
  crate->SetBlendMode(KS_FX_BLEND_ALPHA);
  crate->SetPlayMode(2);
  crate->SetColor(1, 0.9f, 0.7f);
  crate->SetStillImageInterval(4);
  crate->SetStillImageLife(12);
  crate->SetStillImageOpacity(0.5f);
  crate->SetZMode(2);
  CommonKey(crate, KS_FX_LOCAL_SCALE, 0, {20, 20, 20});
  CommonKey(crate, KS_FX_LOCAL_SCALE, 1, {1, 1, 1});
  CommonKey(crate, KS_FX_LOCAL_ROTATION, 0, {1, 0.5f, 0, 6});
  CommonKey(crate, KS_FX_GLOBAL_TRANSLATION, 0, {1, 0, 0});
  OwnKey(crate, KS_FX_UV_TRANSLATE, 0, {0.01f, 0});
  OwnKey(crate, KS_FX_OPACITY, 45, {-0.06f});
}

// A lamp that circles a crate, with a glow that hangs from the lamp.
void BuildLight(KsFXExt& fx) {
  fx.SetLife(KS_FX_LONG_LIFE);
  auto* lamp = Add<KsFXLight>(fx, KS_FX_LIGHT, "Lamp", KS_FX_LONG_LIFE);
  lamp->SetPlayMode(2);
  lamp->SetPosition(60, 0, 20);
  CommonKey(lamp, KS_FX_GLOBAL_ROTATION, 0, {0, 0, 1, 4});

  auto* crate = Add<KsFXModelExt>(fx, KS_FX_MODEL, "LitCrate", KS_FX_LONG_LIFE);
  crate->SetSourceName("Model\\crate.qv3");
  crate->SetTexture(0, "fx_rune", 1);
  CommonKey(crate, KS_FX_LOCAL_SCALE, 0, {15, 15, 15});
  CommonKey(crate, KS_FX_LOCAL_SCALE, 1, {1, 1, 1});

  auto* glow = Add<KsFXBillboardExt>(fx, KS_FX_BILLBOARD, "LampGlow", KS_FX_LONG_LIFE);
  SetBillboard(glow, 30, "fx_flare", KS_FX_BLEND_ADD, 0.8f);
  Host(glow, lamp);
}

// A blade's trail between two markers that the game names, laid over the first 40 frames.
void BuildSword(KsFXExt& fx) {
  fx.SetLife(50);
  auto* trail = Add<KsFXSword>(fx, KS_FX_SWORD, "Trail", 50);
  trail->SetReference1Name(kSampleSwordHilt);
  trail->SetReference2Name(kSampleSwordTip);
  trail->SetSegmentCount(8);
  trail->SetColumns(4);
  trail->SetRows(3);
  trail->SetColor(1, 0.8f, 0.4f);
  trail->SetMotionRange(0, 40);
  trail->SetBlendMode(KS_FX_BLEND_ADD);
  trail->SetTexture("fx_trail");
  CommonKey(trail, KS_FX_VISIBILITY, 45, {0});
}

// Energy gathering into a point, turning from orange to blue; it stops emitting at frame 50.
void BuildSphere(KsFXExt& fx) {
  fx.SetLife(70);
  auto* gather = Add<KsFXSphereExt>(fx, KS_FX_SPHERE, "Gather", 70);
  SetDots(gather, 150, 60, 2, 6);
  gather->SetFade(5);
  gather->SetParticleMass(1, 0);
  gather->SetMagnitude(20);
  gather->SetSpeed(60, 10);
  gather->SetRange(50, 10);
  BlendKey(gather, KS_FX_VERTEX_COLOR_BLEND, 0, {1, 0.6f, 0.2f});
  BlendKey(gather, KS_FX_VERTEX_COLOR_BLEND, 40, {0.3f, 0.6f, 1});
  OwnKey(gather, KS_FX_EMIT, 50, {0});
}

// A swarm of green-yellow lights hovering about the centre.
void BuildFireFly(KsFXExt& fx) {
  fx.SetLife(KS_FX_LONG_LIFE);
  auto* swarm = Add<KsFXFireFlyExt>(fx, KS_FX_FIREFLY, "Swarm", KS_FX_LONG_LIFE);
  SetDots(swarm, 40, 30, 0, 5);
  swarm->SetParticleMass(1, 0);
  swarm->SetParticleLife(120, 20);
  swarm->SetSpeed(10, 5);
  swarm->SetMagnitude(30);
  swarm->SetRange(40, 20);
  swarm->SetRandomness(0.5f);
  BlendKey(swarm, KS_FX_VERTEX_COLOR_BLEND, 0, {0.6f, 1, 0.3f});
  BlendKey(swarm, KS_FX_VERTEX_COLOR_BLEND, 60, {1, 1, 0.5f});
}

// Sound keys and the blend channels: a chime at frames 10 and 40, a pulsing billboard, a mist
// whose particles change with their age, and a crate whose after-images stop at frame 30.
void BuildSoundBlend(KsFXExt& fx) {
  fx.SetLife(60);
  auto* chime = Add<KsFXSound>(fx, KS_FX_SOUND, "Chime", 60);
  chime->AddSoundKey(40, 12);
  chime->AddSoundKey(10, 5);

  auto* pulse = Add<KsFXBillboardExt>(fx, KS_FX_BILLBOARD, "Pulse", 60);
  SetBillboard(pulse, 40, "fx_flare", KS_FX_BLEND_ADD, 1);
  BlendKey(pulse, KS_FX_OPACITY_BLEND, 0, {0});
  BlendKey(pulse, KS_FX_OPACITY_BLEND, 15, {1});
  BlendKey(pulse, KS_FX_OPACITY_BLEND, 45, {0});
  BlendKey(pulse, KS_FX_RESIZE_BLEND, 0, {10, 10});
  BlendKey(pulse, KS_FX_RESIZE_BLEND, 30, {80, 80});
  BlendKey(pulse, KS_FX_ROLL_BLEND, 0, {0});
  BlendKey(pulse, KS_FX_ROLL_BLEND, 60, {360});
  BlendKey(pulse, KS_FX_VERTEX_COLOR_BLEND, 0, {1, 1, 1});
  BlendKey(pulse, KS_FX_VERTEX_COLOR_BLEND, 30, {1, 0.3f, 0.3f});

  auto* mist = Add<KsFXParticlesExt>(fx, KS_FX_PARTICLES, "Mist", 60);
  SetDots(mist, 100, 20, 2, 10);
  mist->SetParticleLife(30, 0);
  const float rise[3] = {0, 0, 30}, spread[3] = {10, 10, 5}, box[3] = {30, 30, 0};
  mist->SetParticleVelocity(rise, spread);
  mist->SetParticlePosition(box);
  BlendKey(mist, KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE, 0, {0.4f, 0.8f, 1});
  BlendKey(mist, KS_FX_VERTEX_COLOR_BLEND_BY_PARTICLE, 30, {1, 1, 1});
  BlendKey(mist, KS_FX_OPACITY_BLEND_BY_PARTICLE, 0, {1});
  BlendKey(mist, KS_FX_OPACITY_BLEND_BY_PARTICLE, 30, {0});
  BlendKey(mist, KS_FX_RESIZE_BLEND_BY_PARTICLE, 0, {4, 4});
  BlendKey(mist, KS_FX_RESIZE_BLEND_BY_PARTICLE, 30, {16, 16});
  BlendKey(mist, KS_FX_ROLL_BLEND, 0, {0});
  BlendKey(mist, KS_FX_ROLL_BLEND, 60, {180});

  auto* ghost = Add<KsFXModelExt>(fx, KS_FX_MODEL, "Ghost", 60);
  ghost->SetSourceName("Model\\crate.qv3");
  ghost->SetTexture(0, "fx_rune", 1);
  ghost->SetStillImageInterval(3);
  ghost->SetStillImageLife(9);
  CommonKey(ghost, KS_FX_LOCAL_SCALE, 0, {10, 10, 10});
  CommonKey(ghost, KS_FX_LOCAL_SCALE, 1, {1, 1, 1});
  CommonKey(ghost, KS_FX_GLOBAL_TRANSLATION, 0, {2, 0, 0});
  BlendKey(ghost, KS_FX_STILL_IMAGE_BLEND, 0, {1});
  BlendKey(ghost, KS_FX_STILL_IMAGE_BLEND, 30, {0});
  BlendKey(ghost, KS_FX_OPACITY_BLEND, 0, {1});
  BlendKey(ghost, KS_FX_OPACITY_BLEND, 60, {0.2f});
}

// The builders in the order of kSampleEffectFiles.
constexpr void (*kEffectBuilders[])(KsFXExt&) = {
    BuildFader, BuildBillboards, BuildParticles, BuildForces, BuildModel,
    BuildLight, BuildSword,      BuildSphere,    BuildFireFly, BuildSoundBlend,
};
static_assert(std::size(kEffectBuilders) == std::size(kSampleEffectFiles));

// The effect as the extended writer writes it (through a temporary file); empty on failure.
std::string WrittenEffect(KsFXExt& fx) {
  const std::string temp = Win32TempFolder() + "/wq7_sampledata_fx_" + std::to_string(getpid()) + ".cfx";
  std::string text;
  if (fx.Save(temp.c_str())) {
    std::ifstream in(temp, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(temp.c_str());
  return text;
}

// A folder of a pack archive: its files and sub-folders by name.
struct PakFolder {
  std::map<std::string, std::string> files;
  std::map<std::string, PakFolder> folders;
};

// The folder as an archive: header, the files' data, each sub-folder as a nested archive, and
// the directory; offsets count from this archive's header.
std::string PakBytes(const std::string& rootName, const PakFolder& folder) {
  std::string out(sizeof(PakHeader), '\0');
  std::vector<PakDirEntry> directory;
  const auto add = [&](const std::string& name, const std::string& bytes, std::uint8_t flags) {
    PakDirEntry entry{};
    std::snprintf(entry.szName, sizeof entry.szName, "%s", name.c_str());
    entry.dwOffset = static_cast<std::uint32_t>(out.size());
    entry.dwLength = static_cast<std::uint32_t>(bytes.size());
    entry.byFlags = flags;
    out += bytes;
    directory.push_back(entry);
  };
  for (const auto& [name, bytes] : folder.files) add(name, bytes, 0);
  for (const auto& [name, sub] : folder.folders) add(name, PakBytes(name, sub), kPakFolderFlag);
  PakHeader header{};
  std::memcpy(header.szMagic, "QK  ", 4);
  header.byVersion = 1;
  header.dwDirOffset = static_cast<std::uint32_t>(out.size());
  header.dwEntryCount = static_cast<std::uint32_t>(directory.size());
  std::snprintf(header.szRootName, sizeof header.szRootName, "%s", rootName.c_str());
  out.append(reinterpret_cast<const char*>(directory.data()), directory.size() * sizeof(PakDirEntry));
  header.dwTotalLength = static_cast<std::uint32_t>(out.size());
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

// Puts a file into the folder tree by its Windows path below the root folder.
void PutInPak(PakFolder& root, const std::string& pathBelowRoot, const std::string& bytes) {
  PakFolder* folder = &root;
  std::size_t start = 0;
  for (std::size_t slash; (slash = pathBelowRoot.find('\\', start)) != std::string::npos; start = slash + 1)
    folder = &folder->folders[pathBelowRoot.substr(start, slash - start)];
  folder->files[pathBelowRoot.substr(start)] = bytes;
}

uint32_t Rgba(float r, float g, float b, float a) {
  const auto byte = [](float v) { return static_cast<uint32_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// 1 at the centre of a size x size picture falling to 0 at its edge circle.
float Radial(int x, int y, int size) {
  const float c = static_cast<float>(size - 1) / 2.0f;
  const float dx = (static_cast<float>(x) - c) / c, dy = (static_cast<float>(y) - c) / c;
  const float d = 1.0f - std::sqrt(dx * dx + dy * dy);
  return d < 0 ? 0 : d;
}

void WriteEffectTextures(SampleDataSet& set) {
  // A soft round glow, white at the centre: billboards and the lamp.
  set.WriteFile("Data\\Fx\\fx_flare.tga", TgaImage(64, 64, [](int x, int y) {
                  const float v = Radial(x, y, 64);
                  return Rgba(v, v * 0.9f, v * 0.6f, v);
                }));
  // The particle dot (one frame with a four-digit number, as emitters name their frames).
  set.WriteFile("Data\\Fx\\fx_dot0000.tga", TgaImage(16, 16, [](int x, int y) {
                  const float v = std::min(1.0f, Radial(x, y, 16) * 2.0f);
                  return Rgba(v, v, v, v);
                }));
  // A four-pointed star in four frames of growing arms on black (the colour key).
  for (int frame = 0; frame < 4; ++frame) {
    char name[40];
    std::snprintf(name, sizeof name, "Data\\Fx\\fx_spark%04d.tga", frame);
    set.WriteFile(name, TgaImage(32, 32, [frame](int x, int y) {
                    const int dx = std::abs(x - 16), dy = std::abs(y - 16), arm = 6 + 3 * frame;
                    const bool lit = (dx <= 1 && dy <= arm) || (dy <= 1 && dx <= arm);
                    return lit ? 0xFFFFF0A0u : 0xFF000000u;
                  }));
  }
  // A ring of runes for the crate: bright ring marks on blue (DDS).
  set.WriteFile("Data\\Fx\\fx_rune.dds", DdsImage(64, 64, [](int x, int y) {
                  const float r = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
                  const bool mark = r > 18 && r < 26 && ((x / 4 + y / 4) % 3 == 0);
                  return mark ? 0xFF80E0FFu : 0xFF3060B0u;
                }));
  // The blade trail: bright along its length, fading across it.
  set.WriteFile("Data\\Fx\\fx_trail.tga", TgaImage(32, 32, [](int, int y) {
                  const float v = 1.0f - std::abs(static_cast<float>(y) - 15.5f) / 16.0f;
                  return Rgba(v, v, v, v);
                }));
  // The fader's swirl: four bright arms turning about the centre.
  set.WriteFile("UI\\FsFx\\FD_Swirl.tga", TgaImage(64, 64, [](int x, int y) {
                  const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
                  const float r = std::hypot(dx, dy) / 32.0f;
                  const float arms = 0.5f + 0.5f * std::cos(4.0f * std::atan2(dy, dx) + 6.0f * r);
                  const float v = r >= 1 ? 0 : arms * (1 - r);
                  return Rgba(v * 0.6f, v * 0.8f, v, v);
                }));
}

}  // namespace

void WriteEffectFiles(SampleDataSet& set) {
  WriteEffectTextures(set);
  EffectWorkshop workshop;
  PakFolder data;
  for (std::size_t i = 0; i < std::size(kSampleEffectFiles); ++i) {
    const SampleEffectFile& file = kSampleEffectFiles[i];
    KsFXExt fx(workshop.Scene());
    kEffectBuilders[i](fx);
    const std::string text = WrittenEffect(fx);
    if (text.empty()) {
      set.Fail(std::string("cannot write the effect ") + file.pszPath);
      return;
    }
    if (file.bPacked)
      PutInPak(data, std::string(file.pszPath).substr(std::strlen("Data\\")), text);
    else
      set.WriteFile(file.pszPath, text);
  }
  set.WriteFile(kSampleEffectPack, PakBytes("Data", data));
}
