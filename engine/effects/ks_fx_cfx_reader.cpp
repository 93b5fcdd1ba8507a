// The cfx readers: KsFX::Load (base dialect, a plain file) and KsFXExt::Load (extended dialect,
// through the pack-aware opener), one reader with the dialect as a switch.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file/member_stream.h"
#include "base/file/pack_file.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_cfx.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_light.h"
#include "engine/effects/ks_fx_model_ext.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sound.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "platform/win32/win_path.h"

namespace {

// What a block's lines set aside for its EndObject; cleared after every block.
struct KsFXBlockSettings {
  char szTexture[KS_FX_NAME_LENGTH] = {};
  int nTextureKind = 1;
  int nFrames = 0;
  int bColorKey = 0;
  BYTE ColorKey[4] = {0, 0, 0, 255};
  int nTextureStep = 1;
  float fOffset[3] = {0, 0, 0};
  float fSize[2] = {40, 40};
  float fColor[3] = {1, 1, 1};
  int nRenderGroup = 6;
  int nZMode = 1;
};

// Object kinds of the block words, ASCII case ignored.
struct KsFXKindWord {
  const char* pszWord;
  int nKind;
  int bExtendedOnly;
};
constexpr KsFXKindWord kFXKindWords[] = {
    {"BillBoard", KS_FX_BILLBOARD, 0}, {"Particles", KS_FX_PARTICLES, 0}, {"Force", KS_FX_FORCE, 0},
    {"Model", KS_FX_MODEL, 0},         {"Light", KS_FX_LIGHT, 0},         {"Sword", KS_FX_SWORD, 0},
    {"Sphere", KS_FX_SPHERE, 0},       {"FireFly", KS_FX_FIREFLY, 0},     {"Sound", KS_FX_SOUND, 1},
};

// Force types by name; any other word is Gravity.
constexpr const char* kFXForceTypeWords[] = {"Gravity", "Parallel", "Sink", "Sphere", "Vortex", "Vortex_2D",
                                             "Viscosity"};

constexpr int kFXMaxSwordSegments = 256;

int KSFXIs(const char* token, const char* word) { return token && KSStringCompare(token, word, 1); }

// 1 when the token is a real above 0.99 (the files' switches).
int KSFXSwitch(const char* token) { return std::atof(token) > 0.99 ? 1 : 0; }

// A name token that fits a field of size bytes (a longer one makes its line void).
const char* KSFXFits(const char* token, int size) {
  return token && static_cast<int>(std::strlen(token)) < size ? token : nullptr;
}

class KsFXFileReader {
 public:
  KsFXFileReader(KsFX* fx, int extended) : m_pFX(fx), m_bExtended(extended) {
    if (!extended) {
      m_Slots.resize(KS_FX_MAX_OBJECTS);
      // New identifiers follow the last object the effect holds.
      for (const KsFXNode* node = fx->GetFirstNode(); node; node = node->pNext)
        if (node->pObject) m_nIdBase = node->nIndex > 0 ? node->nIndex : 0;
    }
  }

  void Read(FILE* stream, long start, long length) {
    m_pStream = stream;
    m_nEnd = length < 0 ? -1 : start + length;
    char line[KS_FX_LINE_LENGTH];
    while (NextLine(line, !m_bExtended) && Act(line)) {
    }
    if (m_bExtended)
      LinkExtendedHosts();
    else
      LinkBaseHosts();
    if (m_nLife != 0)
      m_pFX->SetLife(m_nLife);
    else
      m_pFX->LifeFromObjects();
  }

 private:
  struct Slot {
    KsFXObject* pObject = nullptr;
    std::string Host;
  };
  using Handler = void (KsFXFileReader::*)(KsFXTokens&);
  struct Keyword {
    const char* pszWord;
    Handler pHandler;
  };
  static const Keyword kKeywords[];

  // The next cleaned line that is neither empty nor a comment; 0 at the end of the stream or
  // of the file's bytes.
  int NextLine(char* line, int continuation) {
    for (;;) {
      const int length = continuation ? KSFXReadLine(m_pStream, line, 1) : KSReadFXLine(m_pStream, line);
      if (length < 0) return 0;
      if (m_nEnd >= 0 && std::ftell(m_pStream) > m_nEnd) return 0;
      KSCleanLine(line);
      if (line[0] && line[0] != '#') return 1;
    }
  }

  // Acts on one line; 0 ends the read.
  int Act(char* line);

  // ---- Typed views of the current object (null for another kind).
  template <class T>
  T* As(int kind) const {
    return m_pObject && m_nKind == kind ? static_cast<T*>(m_pObject) : nullptr;
  }
  KsFXEmitter* Emitter() const {
    const bool emits = m_nKind == KS_FX_PARTICLES || m_nKind == KS_FX_SPHERE || m_nKind == KS_FX_FIREFLY;
    return m_pObject && emits ? static_cast<KsFXEmitter*>(m_pObject) : nullptr;
  }
  // The extended class of the current object, when it is one.
  template <class T>
  T* Ext() const {
    return m_bExtended ? dynamic_cast<T*>(m_pObject) : nullptr;
  }
  // The engine object that the blend lines set.
  KsID DrawObject() const {
    if (const KsFXEmitter* emitter = Emitter()) return emitter->GetParticleObject();
    return m_pObject->GetObjectID();
  }

  // ---- Effect-level lines.
  void FXLife(KsFXTokens& t) {
    if (const char* value = t.Next()) m_nLife = value[0] == 'L' || value[0] == 'l' ? KS_FX_LONG_LIFE : KSFXAtoi(value);
  }
  void TexturePath(KsFXTokens& t) {
    if (const char* path = t.Next(); path && !m_bExtended) m_pFX->SetTexturePath(path);
  }
  void ModelPath(KsFXTokens& t) {
    if (const char* path = t.Next(); path && !m_bExtended) m_pFX->SetModelPath(path);
  }

  // ---- Blocks.
  int BeginObject(KsFXTokens& t) {
    const char* number = t.Next();
    if (!number) return 1;
    const long long n = KSFXAtoi(number);
    // A number below 1 names no slot: the line is void.
    if (n < 1) return 1;
    const long long id = m_bExtended ? n : n + m_nIdBase;
    if (id >= KS_FX_MAX_OBJECTS) return 0;
    m_nLastSlot = static_cast<int>(id - 1);
    if (m_nLastSlot > m_nTopSlot) m_nTopSlot = m_nLastSlot;
    m_pObject = nullptr;
    m_nKind = 0;
    const char* word = t.Next();
    for (const KsFXKindWord& entry : kFXKindWords)
      if (KSFXIs(word, entry.pszWord) && (m_bExtended || !entry.bExtendedOnly)) {
        m_pObject = m_pFX->NewObject(static_cast<int>(id), entry.nKind, 0, 1);
        m_nKind = m_pObject ? entry.nKind : 0;
        break;
      }
    return 1;
  }

  void EndObject(KsFXTokens&) {
    if (m_pObject) {
      const KsSceneHandle scene = FXSceneHandle(m_pFX->GetScene());
      const int group = scene.GetCurrentRenderGroup();
      Finish();
      if (m_bExtended) {
        scene.SetCurrentRenderGroup(group);
        m_pObject->SetRenderGroup(m_Block.nRenderGroup);
        m_pObject->SetZMode(m_Block.nZMode);
        m_pObject->ApplyZMode();
      } else {
        m_Slots[static_cast<size_t>(m_nLastSlot)].pObject = m_pObject;
      }
    }
    m_Block = KsFXBlockSettings{};
    m_pObject = nullptr;
    m_nKind = 0;
  }

  // ---- Lines every kind shares.
  void Name(KsFXTokens& t) {
    if (const char* name = KSFXFits(t.Next(), KS_FX_NAME_LENGTH); name && m_pObject) m_pObject->SetName(name);
  }
  void Host(KsFXTokens& t) {
    const char* name = KSFXFits(t.Next(), KS_FX_NAME_LENGTH);
    if (!name || !m_pObject) return;
    if (!m_bExtended)
      m_Slots[static_cast<size_t>(m_nLastSlot)].Host = name;
    else if (!KSStringCompare(name, m_pObject->GetName(), 1))
      m_pObject->SetParentLink(name);
  }
  void Parent(KsFXTokens& t) {
    const char* name = KSFXFits(t.Next(), KS_FX_NAME_LENGTH);
    if (!name || !m_pObject) return;
    // In the extended dialect a "Host" line before it in the block wins.
    if (m_bExtended && !KSStringCompare(m_pObject->GetParentLink(), "NULL", 1)) return;
    m_pObject->SetParentName(name);
  }
  void Life(KsFXTokens& t) {
    const char* value = t.Next();
    if (!value || !m_pObject) return;
    if (KSFXIs(value, "LONG_LIFE"))
      m_pObject->SetLife(KS_FX_LONG_LIFE);
    else if (KSFXIs(value, "DEAD_LIFE"))
      m_pObject->SetLife(KS_FX_DEAD_LIFE);
    else
      m_pObject->SetLife(KSFXAtoi(value));
  }
  void Init(KsFXTokens& t) {
    const char* what = t.Next();
    if (!what || !m_pObject) return;
    float v[3];
    if (KSFXIs(what, "Visibility") || KSFXIs(what, "Enable")) {
      const char* value = t.Next();
      if (!value) return;
      const int on = KSFXSwitch(value);
      if (KSFXIs(what, "Enable")) {
        m_pObject->SetInitEnable(on);
        m_pObject->SetEnable(on);
        if (m_bExtended && on && Emitter()) m_pObject->SetVisible(1);
      } else {
        m_pObject->SetVisible(on);
        if (m_bExtended) m_pObject->SetInitVisible(on);
      }
    } else if (t.Floats(v, 3) == 3) {
      if (KSFXIs(what, "Position"))
        m_pObject->SetPosition(v[0], v[1], v[2]);
      else if (KSFXIs(what, "FaceDirection"))
        m_pObject->SetFaceDirection(v[0], v[1], v[2]);
      else if (KSFXIs(what, "UpDirection"))
        m_pObject->SetUpDirection(v[0], v[1], v[2]);
    }
  }
  void RenderGroup(KsFXTokens& t) {
    if (const char* value = t.Next(); value && m_bExtended) m_Block.nRenderGroup = KSFXAtoi(value);
  }
  void ZMode(KsFXTokens& t) {
    if (const char* value = t.Next(); value && m_bExtended) m_Block.nZMode = KSFXAtoi(value);
  }
  void NextTextureDelay(KsFXTokens& t) {
    float delay;
    if (m_bExtended && m_pObject && t.Floats(&delay, 1) == 1) m_pObject->SetNextTextureDelay(delay);
  }

  // ---- Keys.
  void Key(KsFXTokens& t) {
    const char* count = t.Next();
    if (!count) return;
    char line[KS_FX_LINE_LENGTH];
    // A count beyond the lines left ends with the file, keeping the keys read.
    for (int i = KSFXAtoi(count); i > 0 && NextLine(line, 1); --i) AddKeyLine(line);
  }
  void AddKeyLine(char* line) {
    KsFXTokens t(line);
    const char* name = t.Next();
    const char* frameToken = t.Next();
    if (!frameToken || !m_pObject) return;
    int count = 0;
    const int code = KSFXChannelCode(name, m_bExtended, &count);
    float v[KS_FX_KEY_VALUES] = {};
    if (!code || t.Floats(v, count) < count) return;
    const int frame = KSFXAtoi(frameToken);
    switch (code) {
      case KS_FX_LOCAL_ROTATION:
      case KS_FX_LOCAL_TRANSLATION:
      case KS_FX_LOCAL_SCALE:
      case KS_FX_GLOBAL_ROTATION:
      case KS_FX_GLOBAL_TRANSLATION:
      case KS_FX_GLOBAL_SCALE:
      case KS_FX_VISIBILITY:
      case KS_FX_ENABLE: m_pObject->AddKey(code, frame, v, count); return;
      case KS_FX_EMIT:
        if (KsFXEmitter* emitter = Emitter()) emitter->AddKey(code, frame, v, count);
        return;
      case KS_FX_RESIZE:
        if (auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD)) billboard->AddKey(code, frame, v, count);
        return;
      case KS_FX_VERTEX_COLOR:
      case KS_FX_OPACITY:
      case KS_FX_UV_TRANSLATE:
      case KS_FX_UV_ROTATE:
      case KS_FX_UV_SCALE:
        if (auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD)) billboard->AddKey(code, frame, v, count);
        if (auto* model = As<KsFXModel>(KS_FX_MODEL)) model->AddKey(code, frame, v, count);
        return;
      default: AddBlendKey(code, frame, v, count); return;
    }
  }
  // Each extended kind's blend set takes the codes it holds and ignores the others.
  void AddBlendKey(int code, int frame, const float* v, int count) const {
    if (auto* billboard = Ext<KsFXBillboardExt>()) billboard->AddBlendKey(code, frame, v, count);
    if (auto* particles = Ext<KsFXParticlesExt>()) particles->AddBlendKey(code, frame, v, count);
    if (auto* model = Ext<KsFXModelExt>()) model->AddBlendKey(code, frame, v, count);
    if (auto* sphere = Ext<KsFXSphereExt>()) sphere->AddBlendKey(code, frame, v, count);
    if (auto* firefly = Ext<KsFXFireFlyExt>()) firefly->AddBlendKey(code, frame, v, count);
  }

  // ---- Textures and blending (block settings, applied at EndObject).
  void Texture(KsFXTokens& t) { TextureLine(t, 1, 0); }
  void TextureA2(KsFXTokens& t) { TextureLine(t, 2, 1); }
  void TextureA4(KsFXTokens& t) { TextureLine(t, 4, 1); }
  void TextureLine(KsFXTokens& t, int kind, int counted) {
    if (!m_pObject) return;
    int frames = 0;
    if (counted) {
      const char* count = t.Next();
      if (!count) return;
      frames = KSFXAtoi(count);
      if (m_bExtended && frames <= 0) frames = 1;
      // Frame files carry at most four digits; a larger count would ask for a frame table
      // of gigabytes and load each missing file in turn.
      if (frames > KS_MAX_TEXTURE_FRAMES) return;
    }
    const char* name = KSFXFits(t.Next(), KS_FX_NAME_LENGTH);
    if (!name) return;
    std::strcpy(m_Block.szTexture, name);
    m_Block.nTextureKind = kind;
    m_Block.nFrames = frames;
    int key[3];
    if (const int n = t.Integers(key, 3); n > 0) {
      m_Block.bColorKey = 1;
      m_Block.ColorKey[0] = static_cast<BYTE>(key[0]);
      m_Block.ColorKey[1] = static_cast<BYTE>(key[n > 1 ? 1 : 0]);
      m_Block.ColorKey[2] = static_cast<BYTE>(key[n - 1]);
    }
    // The extended reader takes an exact "NULL" as no texture line at all.
    m_bTextureLine = !(m_bExtended && std::strcmp(name, "NULL") == 0);
  }
  void TextureInc(KsFXTokens& t) {
    if (const char* value = t.Next(); value && m_pObject) m_Block.nTextureStep = KSFXAtoi(value);
  }
  void BlendMode(KsFXTokens& t) {
    if (!m_pObject) return;
    const char* word = t.Next();
    const int mode = KSFXIs(word, "Alpha") ? KS_FX_BLEND_ALPHA
                     : KSFXIs(word, "Add") ? KS_FX_BLEND_ADD
                     : KSFXIs(word, "Subtract") ? KS_FX_BLEND_SUBTRACT
                                                : -1;
    // The extended reader turns depth writing off after every blend line but a firefly's;
    // otherwise the emitting kinds lose it with a known word.
    const bool always = m_bExtended && m_nKind != KS_FX_FIREFLY;
    const bool depthOff = always || Emitter() != nullptr;
    switch (m_nKind) {
      case KS_FX_BILLBOARD:
      case KS_FX_MODEL:
      case KS_FX_PARTICLES:
      case KS_FX_SPHERE:
      case KS_FX_FIREFLY: break;
      case KS_FX_SWORD:
        if (m_bExtended) break;
        return;
      default: return;
    }
    const KsID draw = DrawObject();
    if (mode >= 0) {
      KSFXApplyBlendMode(draw, mode, depthOff);
      if (auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD)) billboard->SetBlendMode(mode);
      if (auto* model = As<KsFXModel>(KS_FX_MODEL)) model->SetBlendMode(mode);
      if (auto* sword = As<KsFXSword>(KS_FX_SWORD)) sword->SetBlendMode(mode);
      if (KsFXEmitter* emitter = Emitter()) emitter->SetBlendMode(mode);
    } else if (always) {
      FXObjectHandle(draw).SetRenderOption(2, 0);
    }
  }

  // ---- Kind lines.
  void Offset(KsFXTokens& t) {
    float v[3];
    auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD);
    if (!billboard || t.Floats(v, 3) < 3) return;
    billboard->SetOffset(v[0], v[1], v[2]);
    std::memcpy(m_Block.fOffset, v, sizeof v);
  }
  void Size(KsFXTokens& t) {
    float v[2];
    auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD);
    if (!billboard || t.Floats(v, 2) < 2) return;
    billboard->SetSize(v[0], v[1]);
    std::memcpy(m_Block.fSize, v, sizeof v);
  }
  void Color(KsFXTokens& t) {
    float v[3];
    if (!m_pObject || t.Floats(v, 3) < 3) return;
    std::memcpy(m_Block.fColor, v, sizeof v);
    // The extended billboard keeps its colour field: the colour reaches its element only.
    if (auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD); billboard && !m_bExtended)
      billboard->SetColor(v[0], v[1], v[2]);
    if (auto* model = As<KsFXModel>(KS_FX_MODEL)) model->SetColor(v[0], v[1], v[2]);
    if (auto* sword = As<KsFXSword>(KS_FX_SWORD)) sword->SetColor(v[0], v[1], v[2]);
  }
  void Opacity(KsFXTokens& t) {
    float v;
    if (!m_pObject || t.Floats(&v, 1) < 1) return;
    if (auto* billboard = As<KsFXBillboard>(KS_FX_BILLBOARD)) billboard->SetOpacity(v);
    if (auto* model = As<KsFXModel>(KS_FX_MODEL)) model->SetOpacity(v);
  }
  void PlayMode(KsFXTokens& t) {
    const char* value = t.Next();
    if (!value) return;
    const int mode = KSFXAtoi(value) == 0 ? 1 : 2;
    if (auto* model = As<KsFXModel>(KS_FX_MODEL)) model->SetPlayMode(mode);
    if (auto* light = As<KsFXLight>(KS_FX_LIGHT)) light->SetPlayMode(mode);
  }
  void EmitterSource(KsFXTokens& t) {
    const char* name = KSFXFits(t.Next(), KS_FX_NAME_LENGTH);
    auto* particles = As<KsFXParticles>(KS_FX_PARTICLES);
    if (!name || !particles) return;
    particles->SetEmitterSourceName(name);
    if (auto* ext = Ext<KsFXParticlesExt>(); ext && !KSStringCompare(name, "(null)", 1)) ext->SetEmitterSourceMark(1);
  }
  void ParticleType(KsFXTokens& t) {
    const char* word = t.Next();
    if (auto* particles = As<KsFXParticles>(KS_FX_PARTICLES); particles && word)
      particles->SetParticleType(KSFXIs(word, "Z_Plate") ? 1 : 0);
  }
  void ParticleRolling(KsFXTokens& t) {
    const char* mode = t.Next();
    const char* speed = t.Next();
    auto* particles = As<KsFXParticles>(KS_FX_PARTICLES);
    if (!particles || !speed) return;
    const int m = KSFXAtoi(mode);
    particles->SetRolling(m < 0 || m > 10 ? 0 : m, static_cast<float>(std::atof(speed)));
  }
  void Fade(KsFXTokens& t) {
    if (const char* value = t.Next(); value && Emitter()) Emitter()->SetFade(KSFXAtoi(value));
  }
  void Emit(KsFXTokens& t) {
    const char* value = t.Next();
    KsFXEmitter* emitter = Emitter();
    if (!value || !emitter) return;
    emitter->SetInitEmission(KSFXSwitch(value));
    emitter->SetEmission(KSFXSwitch(value));
  }
  void MaxParticles(KsFXTokens& t) {
    if (const char* value = t.Next(); value && Emitter()) Emitter()->SetMaxParticles(KSFXAtoi(value));
  }
  void InitBorn(KsFXTokens& t) {
    if (const char* value = t.Next(); value && Emitter()) Emitter()->SetInitialCount(KSFXAtoi(value));
  }
  void BornPerFrame(KsFXTokens& t) {
    if (const char* value = t.Next(); value && Emitter()) Emitter()->SetCountPerFrame(KSFXAtoi(value));
  }
  void PreRunFrames(KsFXTokens& t) {
    if (const char* value = t.Next(); value && Ext<KsFXParticlesExt>())
      Ext<KsFXParticlesExt>()->SetPreRunFrames(KSFXAtoi(value));
  }
  void FramesPerParticle(KsFXTokens& t) {
    if (const char* value = t.Next(); value && Ext<KsFXParticlesExt>())
      Ext<KsFXParticlesExt>()->SetFramesPerParticle(KSFXAtoi(value));
  }
  void Particle(KsFXTokens& t) {
    const char* what = t.Next();
    KsFXEmitter* emitter = Emitter();
    if (!what || !emitter) return;
    auto* particles = As<KsFXParticles>(KS_FX_PARTICLES);
    auto* firefly = As<KsFXFireFly>(KS_FX_FIREFLY);
    float v[6];
    const int n = t.Floats(v, 6);
    if (KSFXIs(what, "Mass")) {
      if (n >= 2) emitter->SetParticleMass(v[0], v[1]);
    } else if (KSFXIs(what, "Size")) {
      if (n >= 2) emitter->SetParticleSize(v[0], v[1], n >= 3 ? v[2] : 0.0f);
    } else if (KSFXIs(what, "Life")) {
      if (n < 2) return;
      if (particles) particles->SetParticleLife(v[0], v[1]);
      if (firefly) firefly->SetParticleLife(v[0], v[1]);
    } else if (KSFXIs(what, "Velocity")) {
      if (particles && n >= 6) particles->SetParticleVelocity(v, v + 3);
    } else if (KSFXIs(what, "Position")) {
      if (particles && n >= 3) particles->SetParticlePosition(v);
    }
  }
  void Type(KsFXTokens& t) {
    const char* word = t.Next();
    auto* force = As<KsFXForce>(KS_FX_FORCE);
    if (!word || !force) return;
    int type = 1;
    for (int i = 0; i < 7; ++i)
      if (KSFXIs(word, kFXForceTypeWords[i])) type = i + 1;
    force->SetForceType(type);
  }
  void Magnitude(KsFXTokens& t) {
    float v;
    if (!m_pObject || t.Floats(&v, 1) < 1) return;
    if (auto* force = As<KsFXForce>(KS_FX_FORCE)) force->SetMagnitude(v);
    if (auto* sphere = As<KsFXSphere>(KS_FX_SPHERE)) sphere->SetMagnitude(m_bExtended && v <= 0.0f ? 5.0f : v);
    if (auto* firefly = As<KsFXFireFly>(KS_FX_FIREFLY)) firefly->SetMagnitude(v);
  }
  void Speed(KsFXTokens& t) {
    float v[2] = {0, 0};
    if (!m_pObject || t.Floats(v, 2) < 1) return;
    if (auto* sphere = As<KsFXSphere>(KS_FX_SPHERE)) sphere->SetSpeed(v[0], v[1]);
    if (auto* firefly = As<KsFXFireFly>(KS_FX_FIREFLY)) firefly->SetSpeed(v[0], v[1]);
  }
  void Range(KsFXTokens& t) {
    float v[2] = {0, 0};
    if (!m_pObject || t.Floats(v, 2) < 1) return;
    if (auto* sphere = As<KsFXSphere>(KS_FX_SPHERE)) {
      if (m_bExtended && v[1] > v[0]) v[1] = v[0] / 2.0f;
      sphere->SetRange(v[0], v[1]);
    }
    if (auto* firefly = As<KsFXFireFly>(KS_FX_FIREFLY)) firefly->SetRange(v[0], v[1]);
  }
  void Random(KsFXTokens& t) {
    float v;
    if (auto* firefly = As<KsFXFireFly>(KS_FX_FIREFLY); firefly && t.Floats(&v, 1) == 1) firefly->SetRandomness(v);
  }
  void UseAnimation(KsFXTokens& t) {
    if (const char* value = t.Next(); value && As<KsFXModel>(KS_FX_MODEL))
      As<KsFXModel>(KS_FX_MODEL)->SetUseAnimation(KSFXAtoi(value) != 0 ? 1 : 0);
  }
  void StillImage(KsFXTokens& t) {
    auto* model = Ext<KsFXModelExt>();
    if (!model) return;
    const char* interval = t.Next();
    const char* life = interval ? t.Next() : nullptr;
    const char* factor = life ? t.Next() : nullptr;
    if (interval) model->SetStillImageInterval(KSFXAtoi(interval));
    if (life) model->SetStillImageLife(KSFXAtoi(life));
    if (factor) model->SetStillImageOpacity(static_cast<float>(std::atof(factor)));
  }
  void Sound(KsFXTokens& t) {
    int v[3] = {0, 0, 0};
    auto* sound = Ext<KsFXSound>();
    // The first number is the writer's position and is not used.
    if (sound && t.Integers(v, 3) >= 2) sound->AddSoundKey(v[1], v[2]);
  }
  void Reference(KsFXTokens& t) {
    const char* first = KSFXFits(t.Next(), KS_FX_NAME_LENGTH);
    const char* second = KSFXFits(t.Next(), KS_FX_NAME_LENGTH);
    auto* sword = As<KsFXSword>(KS_FX_SWORD);
    if (!sword || !first || !second) return;
    sword->SetReference1Name(first);
    sword->SetReference2Name(second);
  }
  void Segment(KsFXTokens& t) {
    int v[3];
    auto* sword = As<KsFXSword>(KS_FX_SWORD);
    const int n = t.Integers(v, 3);
    // Every segment is a mesh element of its own: a count past the bound is refused, so a
    // file cannot make the trail take all memory.
    if (!sword || n < 2 || v[0] > kFXMaxSwordSegments) return;
    sword->SetSegmentCount(v[0]);
    sword->SetColumns(v[1]);
    if (m_bExtended && n >= 3) sword->SetRows(v[2]);
  }
  void MotionRange(KsFXTokens& t) {
    int v[2];
    auto* sword = As<KsFXSword>(KS_FX_SWORD);
    if (sword && t.Integers(v, 2) == 2) sword->SetMotionRange(v[0] < 0 ? 0 : v[0], v[1] < 0 ? 0 : v[1]);
  }
  void Source(KsFXTokens& t) {
    const char* name = KSFXFits(t.Next(), KS_FX_SOURCE_LENGTH);
    auto* model = As<KsFXModel>(KS_FX_MODEL);
    if (!name || !model) return;
    if (m_bExtended) {
      // The model's textures are found in the model file's folder.
      KsWorldHandle world;
      world.SetID(FXSceneHandle(m_pFX->GetScene()).GetWorld());
      const char* current = world.GetTexturePath();
      const std::string remembered = current ? current : "";
      const char* slash = std::strrchr(name, '\\');
      world.SetTexturePath(slash ? std::string(name, static_cast<size_t>(slash - name + 1)).c_str() : name);
      KsObjectExHandle engine;
      engine.SetID(model->GetObjectID());
      engine.LoadModel(name);
      world.SetTexturePath(remembered.c_str());
    } else {
      FXObjectHandle(model->GetObjectID()).Load(name);
    }
    TakeModelFile(model, name);
    m_bModelSource = 1;
  }
  // What a model takes from its loaded file: source name, animation switch, vertex-layout
  // mark and the texture record of its first material.
  static void TakeModelFile(KsFXModel* model, const char* name) {
    const KsID id = model->GetObjectID();
    model->SetSourceName(name);
    model->SetUseAnimation(FXObjectHandle(id).GetMotionCount() > 0 ? 1 : 0);
    KsMeshHandle mesh(id, 0);
    const int layout = mesh.GetVertexLayout();
    model->SetVertexLayoutMark(layout == 768 || layout == 1024 ? 1 : 0);
    static const BYTE kNoKey[4] = {0, 0, 0, 255};
    const std::vector<int> materials = KSFXObjectMaterials(id);
    if (materials.empty()) {
      model->SetTexture(0, "", 1);
      model->SetColorKeyEnable(0);
      model->SetColorKey(kNoKey);
      return;
    }
    KsMaterialHandle material;
    material.SetID(materials[0]);
    char texture[KS_TEXTURE_NAME_LENGTH + 1] = {};
    int digits = 1, keyed = 0;
    BYTE key[4] = {0, 0, 0, 255};
    const int frames = material.GetTextureInfo(texture, &digits, &keyed, key);
    if (frames > 0 || texture[0]) {
      model->SetTexture(frames, texture, digits == 2 || digits == 4 ? digits : 1);
      model->SetColorKeyEnable(keyed);
      model->SetColorKey(key);
    }
  }

  // ---- EndObject: the kind's picture from the block settings.
  void Finish() {
    switch (m_nKind) {
      case KS_FX_BILLBOARD: FinishBillboard(static_cast<KsFXBillboard*>(m_pObject)); break;
      case KS_FX_PARTICLES:
      case KS_FX_SPHERE:
      case KS_FX_FIREFLY: FinishEmitter(static_cast<KsFXEmitter*>(m_pObject)); break;
      case KS_FX_MODEL: FinishModel(static_cast<KsFXModel*>(m_pObject)); break;
      case KS_FX_SWORD: {
        auto* sword = static_cast<KsFXSword*>(m_pObject);
        if (m_bTextureLine) sword->SetTexture(m_Block.szTexture);
        // The trail's mesh follows what the block set.
        sword->BuildTrailGeometry();
        break;
      }
      default: break;
    }
  }
  bool BlockTextureIsNull() const { return KSStringCompare(m_Block.szTexture, "NULL", 1); }
  void FinishBillboard(KsFXBillboard* billboard) const {
    const KsFXBlockSettings& b = m_Block;
    const bool none = BlockTextureIsNull();
    const int frames = none ? 0 : b.nFrames;
    const int keyed = none ? 0 : b.bColorKey;
    FXObjectHandle(billboard->GetObjectID())
        .AddBillboard(b.fOffset[0], b.fOffset[1], b.fOffset[2], b.fSize[0], b.fSize[1],
                      none || !b.szTexture[0] ? nullptr : b.szTexture, frames, b.fColor[0], b.fColor[1], b.fColor[2],
                      keyed, b.ColorKey[0], b.ColorKey[1], b.ColorKey[2], 0, 1, b.nTextureKind);
    billboard->SetTexture(frames, b.szTexture, b.nTextureKind);
    billboard->SetColorKeyEnable(keyed);
    billboard->SetColorKey(b.ColorKey);
    billboard->SetTextureStep(b.nTextureStep);
  }
  void FinishEmitter(KsFXEmitter* emitter) const {
    const KsFXBlockSettings& b = m_Block;
    const bool none = BlockTextureIsNull();
    const int frames = none ? 0 : b.nFrames;
    const int keyed = none ? 0 : b.bColorKey;
    // The extended particle emitter always numbers its frame files with four digits.
    const int digits = m_bExtended && m_nKind == KS_FX_PARTICLES ? 4 : b.nTextureKind;
    FXSystemHandle(emitter->GetParticleSystem())
        .SetParticleTexture(none || !b.szTexture[0] ? nullptr : b.szTexture, frames, b.fColor, keyed, b.ColorKey[0],
                            b.ColorKey[1], b.ColorKey[2], digits);
    emitter->SetTexture(frames, b.szTexture);
    emitter->SetColorKeyEnable(keyed);
    emitter->SetColorKey(b.ColorKey);
    emitter->SetTextureStep(b.nTextureStep);
  }
  void FinishModel(KsFXModel* model) const {
    const KsFXBlockSettings& b = m_Block;
    const bool apply = m_bExtended ? !m_bModelSource || m_bTextureLine : !m_bModelSource && m_bTextureLine;
    if (apply) {
      const KsID id = model->GetObjectID();
      KsMaterialHandle material;
      KsWorldHandle world;
      world.SetID(FXSceneHandle(m_pFX->GetScene()).GetWorld());
      if (m_bExtended) {
        // The material's default colours, shininess 20, opaque.
        material.SetID(world.CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0));
      } else {
        const std::vector<int> materials = KSFXObjectMaterials(id);
        material.SetID(materials.empty() ? -1 : materials[0]);
      }
      model->SetColorKeyEnable(b.bColorKey);
      model->SetColorKey(b.ColorKey);
      if (b.nTextureKind == 1) {
        material.LoadTexture(0, 0, b.szTexture, -1, b.bColorKey, b.ColorKey[0], b.ColorKey[1], b.ColorKey[2]);
        model->SetTexture(0, b.szTexture, 1);
      } else {
        material.CreateTextureFrames(b.nFrames, 1);
        char frameName[KS_FX_NAME_LENGTH + 8];
        for (int i = 0; i < b.nFrames; ++i) {
          std::snprintf(frameName, sizeof frameName, b.nTextureKind == 2 ? "%s%02d" : "%s%04d", b.szTexture, i);
          material.LoadTexture(i, 0, frameName, -1, b.bColorKey, b.ColorKey[0], b.ColorKey[1], b.ColorKey[2]);
        }
        model->SetTexture(b.nFrames, b.szTexture, b.nTextureKind);
      }
      if (m_bExtended && material.GetID() >= 0) {
        // The new material replaces the one of the first element; without one it goes again.
        if (FXObjectHandle(id).GetGeometryCount() > 0)
          KsGeometryHandle(id, 0).SetMaterial(material.GetID(), 1);
        else
          world.ReleaseMaterial(material.GetID());
      }
    }
    model->SetTextureStep(b.nTextureStep);
  }

  // ---- Hosts, after the last line.
  void LinkBaseHosts() {
    for (int i = 0; i <= m_nTopSlot; ++i) {
      const Slot& slot = m_Slots[static_cast<size_t>(i)];
      if (!slot.pObject || slot.Host.empty()) continue;
      for (int j = 0; j <= m_nTopSlot; ++j) {
        KsFXObject* host = m_Slots[static_cast<size_t>(j)].pObject;
        if (host && KSStringCompare(host->GetName(), slot.Host.c_str(), 1)) {
          // An object named as its own host gets none.
          if (j != i) slot.pObject->SetParent(host);
          break;
        }
      }
    }
  }
  void LinkExtendedHosts() const {
    for (const KsFXNode* node = m_pFX->GetFirstNode(); node; node = node->pNext) {
      KsFXObject* object = node->pObject;
      if (!object || KSStringCompare(object->GetParentLink(), "NULL", 1)) continue;
      // The last match in list order is the one that stays.
      for (const KsFXNode* other = m_pFX->GetFirstNode(); other; other = other->pNext)
        if (other->pObject && other->pObject != object &&
            KSStringCompare(other->pObject->GetName(), object->GetParentLink(), 1))
          object->SetParent(other->pObject);
    }
  }

  KsFX* m_pFX;
  int m_bExtended;
  FILE* m_pStream = nullptr;
  long m_nEnd = -1;
  KsFXObject* m_pObject = nullptr;
  int m_nKind = 0;
  KsFXBlockSettings m_Block;
  // Read-wide marks, never cleared at EndObject.
  int m_bTextureLine = 0;
  int m_bModelSource = 0;
  int m_nLife = 0;
  std::vector<Slot> m_Slots;  // base dialect: block slots by identifier - 1
  int m_nIdBase = 0;
  int m_nLastSlot = 0;
  int m_nTopSlot = 0;  // the highest slot used: falling block numbers are linked too
};

const KsFXFileReader::Keyword KsFXFileReader::kKeywords[] = {
    {"EndObject", &KsFXFileReader::EndObject},
    {"FXLife", &KsFXFileReader::FXLife},
    {"TexturePath", &KsFXFileReader::TexturePath},
    {"ModelPath", &KsFXFileReader::ModelPath},
    {"Name", &KsFXFileReader::Name},
    {"Host", &KsFXFileReader::Host},
    {"Parent", &KsFXFileReader::Parent},
    {"Life", &KsFXFileReader::Life},
    {"Init", &KsFXFileReader::Init},
    {"Key", &KsFXFileReader::Key},
    {"RenderGroup", &KsFXFileReader::RenderGroup},
    {"ZMode", &KsFXFileReader::ZMode},
    {"NextTextureDelay", &KsFXFileReader::NextTextureDelay},
    {"Texture", &KsFXFileReader::Texture},
    {"TextureA2", &KsFXFileReader::TextureA2},
    {"TextureA4", &KsFXFileReader::TextureA4},
    {"TextureInc", &KsFXFileReader::TextureInc},
    {"BlendMode", &KsFXFileReader::BlendMode},
    {"Offset", &KsFXFileReader::Offset},
    {"Size", &KsFXFileReader::Size},
    {"Color", &KsFXFileReader::Color},
    {"Opacity", &KsFXFileReader::Opacity},
    {"PlayMode", &KsFXFileReader::PlayMode},
    {"EmitterSource", &KsFXFileReader::EmitterSource},
    {"ParticleType", &KsFXFileReader::ParticleType},
    {"ParticleRolling", &KsFXFileReader::ParticleRolling},
    {"Fade", &KsFXFileReader::Fade},
    {"Emit", &KsFXFileReader::Emit},
    {"MaxParticles", &KsFXFileReader::MaxParticles},
    {"InitBorn", &KsFXFileReader::InitBorn},
    {"BornPerFrame", &KsFXFileReader::BornPerFrame},
    {"PreRunFrames", &KsFXFileReader::PreRunFrames},
    {"FramesPerParticle", &KsFXFileReader::FramesPerParticle},
    {"Particle", &KsFXFileReader::Particle},
    {"Type", &KsFXFileReader::Type},
    {"Magnitude", &KsFXFileReader::Magnitude},
    {"Speed", &KsFXFileReader::Speed},
    {"Range", &KsFXFileReader::Range},
    {"Random", &KsFXFileReader::Random},
    {"UseAnimation", &KsFXFileReader::UseAnimation},
    {"StillImage", &KsFXFileReader::StillImage},
    {"Sound", &KsFXFileReader::Sound},
    {"Reference", &KsFXFileReader::Reference},
    {"Segment", &KsFXFileReader::Segment},
    {"MotionRange", &KsFXFileReader::MotionRange},
    {"Source", &KsFXFileReader::Source},
};

int KsFXFileReader::Act(char* line) {
  KsFXTokens tokens(line);
  const char* keyword = tokens.Next();
  if (KSFXIs(keyword, "BeginObject")) return BeginObject(tokens);
  for (const Keyword& entry : kKeywords)
    if (KSFXIs(keyword, entry.pszWord)) {
      (this->*entry.pHandler)(tokens);
      break;
    }
  return 1;
}

}  // namespace

void KSFXReadEffect(KsFX* fx, FILE* stream, long start, long length, int extended) {
  KsFXFileReader(fx, extended).Read(stream, start, length);
}

int KsFX::Load(const char* name) {
  if (!name) return 0;
  // Folder up to the last backslash, base name up to the first dot after it, extension.
  const char* leaf = std::strrchr(name, '\\');
  const std::string folder = leaf ? std::string(name, static_cast<size_t>(leaf - name)) : m_szFolder;
  const std::string file = leaf ? leaf + 1 : name;
  const size_t dot = file.find('.');
  const std::string base = file.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "cfx" : file.substr(dot + 1);
  if (folder.size() > 127 || base.size() > 127 || extension.size() > 63) return 0;
  const std::string path = folder + "\\" + base + "." + extension;
  if (path.size() > 255) return 0;
  FILE* stream = OpenTextModeStream(Win32Fopen(path.c_str(), "rb"));
  if (!stream) return 0;
  KSFXReadEffect(this, stream, 0, -1, 0);
  std::fclose(stream);
  return 1;
}

int KsFXExt::Load(const char* name) {
  DWORD length = 0;
  FILE* stream = name ? OpenPackFile(name, &length, 1) : nullptr;
  if (!stream) return 0;
  KSFXReadEffect(this, stream, std::ftell(stream), static_cast<long>(length), 1);
  std::fclose(stream);
  return 1;
}

int KsFXExt::LoadBinary(const char* /*name*/) { return 0; }
