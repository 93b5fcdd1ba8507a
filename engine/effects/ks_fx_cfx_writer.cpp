// The cfx writers: KsFX::Save (base dialect) and KsFXExt::Save (extended dialect), one writer
// with the dialect as a switch. The text is formed in memory and written with CR LF line ends
// beside the target, then renamed over it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/effects/ks_fx.h"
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
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"

namespace {

// Indexed by the force type, 0 to 8. Force checks the range before indexing and uses entry 0 for a
// type outside it, so a new type needs both a word here and a wider check there.
constexpr const char* kFXForceTypeNames[] = {"NO_Defined", "Gravity",   "Parallel",  "Sink",        "Sphere",
                                             "Vortex",     "Vortex_2D", "Viscosity", "User_Defined"};
// BlendMode indexes this with 0, 1 or 2, after folding every other mode into 2.
constexpr const char* kFXBlendWords[] = {"Alpha", "Add", "Subtract"};

// Forms the text of one effect. Write runs the header and then one block per object, and all of
// them append to m_Text through Printf, so the order of calls is the order of lines in the file.
// The effect is held by reference and has to outlive the writer.
class KsFXFileWriter {
 public:
  KsFXFileWriter(const KsFX& fx, int extended) : m_FX(fx), m_bExtended(extended) {}

  // Good for one call per writer, because the text is moved out at the end.
  std::string Write() {
    Header();
    // The number counts list nodes, not written blocks. It advances past a node without an object
    // and past a kind that Block leaves out, so if the second of three nodes is empty the file
    // holds blocks 1 and 3.
    int block = 1;
    for (const KsFXNode* node = m_FX.GetFirstNode(); node; node = node->pNext, ++block)
      if (node->pObject) Block(*node->pObject, block);
    // A member is not moved implicitly on return, so without the std::move the whole text would be
    // copied.
    return std::move(m_Text);
  }

 private:
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // One call adds at most 511 characters. vsnprintf returns the length the full text would have
    // had, so a result of 600 must be clamped to 511 before appending, and a negative result adds
    // nothing.
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) m_Text.append(buffer, static_cast<size_t>(n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1));
  }
  // The path must not be null, since its length is taken first. The string is given that same
  // length up front, and the conversion writes straight into its storage.
  void Path(const char* keyword, const char* path) {
    std::string slashed(std::strlen(path), '\0');
    KSToForwardSlashes(slashed.data(), path);
    Printf("%s %s\n", keyword, slashed.c_str());
  }

  void Header() {
    SYSTEMTIME date{};
    KSFXGetDate(&date);
    Printf("# Kestrel FX file, designed by %s\n", "WQ7");
    // Month and day are zero-padded and run together: month 3 and day 7 come out as 0307, then a
    // comma and the year.
    Printf("# Date : %02d%02d, %d\n#\n\n", date.wMonth, date.wDay, date.wYear);
    Printf("FX v 1\n\n");
    Printf("FXLife %d\n", m_FX.GetLife());
    Path("TexturePath", m_FX.GetTexturePath());
    Path("ModelPath", m_FX.GetModelPath());
  }

  // The kind alone decides the static_cast, with no check at run time, so GetKind has to agree
  // with the real class of the object. A kind without a case writes nothing.
  void Block(const KsFXObject& object, int block) {
    switch (object.GetKind()) {
      case KS_FX_BILLBOARD: Billboard(static_cast<const KsFXBillboard&>(object), block); break;
      case KS_FX_PARTICLES: Particles(static_cast<const KsFXParticles&>(object), block); break;
      case KS_FX_FORCE: Force(static_cast<const KsFXForce&>(object), block); break;
      case KS_FX_MODEL: Model(static_cast<const KsFXModel&>(object), block); break;
      case KS_FX_LIGHT: Light(static_cast<const KsFXLight&>(object), block); break;
      case KS_FX_SWORD: Sword(static_cast<const KsFXSword&>(object), block); break;
      case KS_FX_SPHERE: Sphere(static_cast<const KsFXSphere&>(object), block); break;
      case KS_FX_FIREFLY: FireFly(static_cast<const KsFXFireFly&>(object), block); break;
      case KS_FX_SOUND:
        // The base dialect has no sound block: the object is dropped from the file while its block
        // number stays used up.
        if (m_bExtended) Sound(static_cast<const KsFXSound&>(object), block);
        break;
      default: break;
    }
  }

  // ---- Pieces of a block.
  void Begin(int block, const char* word) { Printf("\nBeginObject %d %s\n", block, word); }
  void Name(const KsFXObject& object) { Printf("   Name %s\n", object.GetName()); }
  // "Host" and "Parent": the extended writer gives a hosted object (a firefly excepted) the
  // parent name NULL in the file; the object itself keeps its name.
  void HostAndParent(const KsFXObject& object, int parentLine) {
    const KsFXObject* host = object.GetParent();
    if (host) Printf("   Host %s\n", host->GetName());
    // Only Sword passes 0, so its block can have a Host line but no Parent line.
    if (!parentLine) return;
    const bool cleared = m_bExtended && host && object.GetKind() != KS_FX_FIREFLY;
    Printf("   Parent %s  # for reference only\n", cleared ? "NULL" : object.GetParentName());
  }
  // Reads three floats from v. The width of 6 is a minimum and three decimals are kept: 1 becomes
  // " 1.000", 0.0004 becomes " 0.000", and 12345.5 simply takes more room.
  void Vector3(const char* keyword, const float* v) { Printf("   %s %6.3f %6.3f %6.3f\n", keyword, v[0], v[1], v[2]); }
  // Builds one line in pieces: the newline is held back so that the colour key can follow on the
  // same line, even after NULL. An unknown kind with a name returns before anything is printed, so
  // no half line is left. Kinds 2 and 4 put the frame count before the name.
  void TextureLine(int kind, int frames, const char* name, int keyed, const BYTE* key) {
    if (!name[0])
      Printf("   Texture NULL");
    else if (kind == 1)
      Printf("   Texture %s", name);
    else if (kind == 2)
      Printf("   TextureA2 %d %s", frames, name);
    else if (kind == 4)
      Printf("   TextureA4 %d %s", frames, name);
    else
      return;
    // Three of the key's bytes go into the file; the fourth one that emitters store is left out.
    if (keyed) Printf(" %d %d %d", key[0], key[1], key[2]);
    Printf("\n");
  }
  // Mode 0 gives Alpha, 1 gives Add and anything else, negative values included, gives Subtract,
  // so the index stays inside the table.
  void BlendMode(int mode) { Printf("   BlendMode %s\n", kFXBlendWords[mode == 0 ? 0 : mode == 1 ? 1 : 2]); }
  // The caller supplies the texture kind, as KsFXEmitter has a frame count but no kind field. With
  // kind 4, no frames and the name spark, the line reads "TextureA4 0 spark".
  void EmitterLines(const KsFXEmitter& emitter, int textureKind) {
    TextureLine(textureKind, emitter.GetFrameCount(), emitter.GetTextureName(), emitter.GetColorKeyEnable(),
                emitter.GetColorKey());
    Printf("   TextureInc %d\n", emitter.GetTextureStep());
    BlendMode(emitter.GetBlendMode());
    Printf("   Fade %d\n", emitter.GetFade());
  }
  void ParticleMassAndSize(const KsFXEmitter& emitter) {
    float base, spread, size[3];
    emitter.GetParticleMass(&base, &spread);
    Printf("   Particle Mass %6.3f %6.3f\n", base, spread);
    emitter.GetParticleSize(size);
    Printf("   Particle Size %6.3f %6.3f %6.3f\n", size[0], size[1], size[2]);
  }

  // The common tail: life, placement and the keys; the extended writer adds the render group
  // and Z mode and leaves the visibility out.
  template <class Kind>
  void Tail(const Kind& object, int visibilityLine, int ownKeys) {
    // Negative values stand for states, not frame counts, and are written as words:
    // KS_FX_LONG_LIFE has its own, every other negative value becomes DEAD_LIFE.
    const int life = object.GetRemainingLife();
    if (life >= 0)
      Printf("   Life %d\n", life);
    else
      Printf("   Life %s\n", life == KS_FX_LONG_LIFE ? "LONG_LIFE" : "DEAD_LIFE");
    if (m_bExtended) {
      Printf("   RenderGroup %d\n", object.GetRenderGroup());
      Printf("   ZMode %d\n", object.GetZMode());
    } else if (visibilityLine) {
      // Particles, Sphere and FireFly pass 0 for visibilityLine, so their blocks lack this line in
      // the base dialect too.
      Printf("   Init Visibility %d\n", object.GetVisible());
    }
    Printf("   Init Enable %d\n", object.GetInitEnable());
    float v[3];
    object.GetInitPosition(v);
    Vector3("Init Position", v);
    object.GetInitFaceDirection(v);
    Vector3("Init FaceDirection", v);
    object.GetInitUpDirection(v);
    Vector3("Init UpDirection", v);

    // The qualified call reaches the common keys, while the plain call below goes to the version
    // Kind sees, which for emitters counts common and Emit keys together. With 3 common keys and a
    // total of 5, own is 2.
    const int common = object.KsFXObject::GetTotalKeyCount();
    // Force, Light, Sword and Sound pass 0 for ownKeys and write just the common keys.
    const int own = ownKeys ? object.GetTotalKeyCount() - common : 0;
    // This count comes before the keys and must equal the number of key lines the two loops write.
    Printf("   Key %d\n", common + own);
    int code, frame, count;
    float values[KS_FX_KEY_VALUES];
    for (int n = 0; n < common; ++n) {
      object.KsFXObject::GetKeyByIndex(n, &code, &frame, values, &count);
      KeyLine(code, frame, values, count);
    }
    // The index starts again at 0 because the kind's GetKeyByIndex numbers its own keys
    // separately; in an emitter it goes straight to the Emit channel set.
    for (int n = 0; n < own; ++n) {
      object.GetKeyByIndex(n, &code, &frame, values, &count);
      KeyLine(code, frame, values, count);
    }
    Printf("EndObject\n");
  }
  void KeyLine(int code, int frame, const float* values, int count) {
    Printf("      %s %d", KSFXChannelName(code), frame);
    // Keys hold floats throughout, but these three channels are switches and are written as whole
    // numbers, so a value of 1.0 appears as 1 rather than 1.000.
    const bool integer = code == KS_FX_VISIBILITY || code == KS_FX_ENABLE || code == KS_FX_EMIT;
    for (int i = 0; i < count; ++i)
      if (integer)
        Printf(" %d", KSFXTruncate(values[i]));
      else
        Printf(" %6.3f", values[i]);
    Printf("\n");
  }

  // ---- The kinds.
  void Billboard(const KsFXBillboard& billboard, int block) {
    Begin(block, "Billboard");
    Name(billboard);
    HostAndParent(billboard, 1);
    float v[3];
    billboard.GetOffset(v);
    Vector3("Offset", v);
    // Reuses the first two floats of v for width and height.
    billboard.GetSize(&v[0], &v[1]);
    Printf("   Size %6.3f %6.3f\n", v[0], v[1]);
    // The dialects differ in two lines here: Color is written in the base one, NextTextureDelay
    // further down in the extended one.
    if (!m_bExtended) {
      billboard.GetColor(v);
      Vector3("Color", v);
    }
    TextureLine(billboard.GetTextureKind(), billboard.GetFrameCount(), billboard.GetTextureName(),
                billboard.GetColorKeyEnable(), billboard.GetColorKey());
    Printf("   TextureInc %d\n", billboard.GetTextureStep());
    BlendMode(billboard.GetBlendMode());
    Printf("   Opacity %6.3f\n", billboard.GetOpacity());
    if (m_bExtended) Printf("   NextTextureDelay %6.3f\n", billboard.GetNextTextureDelay());
    // Tail is a template, so the static type passed in selects the key methods it calls. The cast
    // hands it the extended class where the object is one; otherwise the plain class is used, even
    // in the extended dialect.
    if (const auto* ext = m_bExtended ? dynamic_cast<const KsFXBillboardExt*>(&billboard) : nullptr)
      Tail(*ext, 1, 1);
    else
      Tail(billboard, 1, 1);
  }
  void Particles(const KsFXParticles& particles, int block) {
    // Null in the base dialect and also for a plain emitter in an extended file. PreRunFrames and
    // FramesPerParticle depend on this pointer, whereas NextTextureDelay depends on the dialect
    // alone.
    const auto* ext = m_bExtended ? dynamic_cast<const KsFXParticlesExt*>(&particles) : nullptr;
    Begin(block, "Particles");
    Name(particles);
    HostAndParent(particles, 1);
    Printf("   EmitterSource %s\n", particles.GetEmitterSourceName());
    Printf("   ParticleType %s\n", particles.GetParticleType() == 1 ? "Z_Plate" : "Billboard");
    Printf("   ParticleRolling %d %f\n", particles.GetRollingMode(), particles.GetRollingSpeed());
    EmitterLines(particles, m_bExtended ? 2 : 4);
    // Saves the initial switch, not the current one, which an Emit key may have changed during
    // play. Saving in the middle of playback therefore does not alter what is stored.
    Printf("   Emit %d\n", particles.GetInitEmission());
    Printf("   MaxParticles %d\n", particles.GetMaxParticles());
    Printf("   InitBorn %d\n", particles.GetInitialCount());
    if (ext) Printf("   PreRunFrames %d\n", ext->GetPreRunFrames());
    Printf("   BornPerFrame %d\n", particles.GetCountPerFrame());
    if (ext) Printf("   FramesPerParticle %d\n", ext->GetFramesPerParticle());
    // v has six floats because the velocity fills two triples, the second starting at v + 3.
    float base, spread, v[6];
    particles.GetParticleMass(&base, &spread);
    // Mass is written here and not through ParticleMassAndSize, since life, velocity and position
    // come between mass and size in this block.
    Printf("   Particle Mass %6.3f %6.3f\n", base, spread);
    particles.GetParticleLife(&base, &spread);
    Printf("   Particle Life %6.3f %6.3f\n", base, spread);
    particles.GetParticleVelocity(v, v + 3);
    Printf("   Particle Velocity %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f\n", v[0], v[1], v[2], v[3], v[4], v[5]);
    particles.GetParticlePosition(v);
    Vector3("Particle Position", v);
    particles.GetParticleSize(v);
    Vector3("Particle Size", v);
    if (m_bExtended) Printf("   NextTextureDelay %6.3f\n", particles.GetNextTextureDelay());
    if (ext)
      Tail(*ext, 0, 1);
    else
      Tail(particles, 0, 1);
  }
  void Force(const KsFXForce& force, int block) {
    Begin(block, "Force");
    Name(force);
    HostAndParent(force, 1);
    const int type = force.GetForceType();
    // A type of 9 or -1 is written as NO_Defined instead of reading past the table.
    Printf("   Type %s\n", kFXForceTypeNames[type >= 0 && type <= 8 ? type : 0]);
    Printf("   Magnitude %f\n", force.GetMagnitude());
    Tail(force, 1, 0);
  }
  void Model(const KsFXModel& model, int block) {
    const auto* ext = m_bExtended ? dynamic_cast<const KsFXModelExt*>(&model) : nullptr;
    Begin(block, "Model");
    // Source comes ahead of Name, unlike in the other blocks, where Name directly follows
    // BeginObject.
    Printf("   Source %s\n", model.GetSourceName());
    Name(model);
    HostAndParent(model, 1);
    TextureLine(model.GetTextureKind(), model.GetFrameCount(), model.GetTextureName(), model.GetColorKeyEnable(),
                model.GetColorKey());
    Printf("   TextureInc %d\n", model.GetTextureStep());
    BlendMode(model.GetBlendMode());
    // The file value is the reverse of a flag: mode 1 is written as 0 and every other mode as 1.
    // Light does the same.
    Printf("   PlayMode %d\n", model.GetPlayMode() == 1 ? 0 : 1);
    Printf("   Opacity %f\n", model.GetOpacity());
    Printf("   UseAnimation %d\n", model.GetUseAnimation());
    float v[3];
    model.GetColor(v);
    Vector3("Color", v);
    if (m_bExtended) Printf("   NextTextureDelay %6.3f\n", model.GetNextTextureDelay());
    // The still image values exist only in the extended class, so a plain model in an extended
    // file goes without the line.
    if (ext) {
      Printf("   StillImage %d %d %6.3f \n", ext->GetStillImageInterval(), ext->GetStillImageLife(),
             ext->GetStillImageOpacity());
      Tail(*ext, 1, 1);
    } else {
      Tail(model, 1, 1);
    }
  }
  void Light(const KsFXLight& light, int block) {
    Begin(block, "Light");
    Name(light);
    HostAndParent(light, 1);
    Printf("   PlayMode %d\n", light.GetPlayMode() == 1 ? 0 : 1);
    Tail(light, 1, 0);
  }
  void Sword(const KsFXSword& sword, int block) {
    Begin(block, "Sword");
    Name(sword);
    HostAndParent(sword, 0);
    Printf("   Reference %s %s\n", sword.GetReference1Name(), sword.GetReference2Name());
    // The extended dialect adds the row count as a third number.
    if (m_bExtended)
      Printf("   Segment %d %d %d\n", sword.GetSegmentCount(), sword.GetRequestedColumns(), sword.GetRows());
    else
      Printf("   Segment %d %d\n", sword.GetSegmentCount(), sword.GetRequestedColumns());
    float v[3];
    sword.GetColor(v);
    Vector3("Color", v);
    int first, last;
    sword.GetMotionRange(&first, &last);
    Printf("   MotionRange %d %d\n", first, last);
    const int mode = sword.GetBlendMode();
    // BlendMode would turn an out-of-range mode into Subtract, so such a mode is kept away from it
    // and the line is omitted.
    if (m_bExtended && mode >= 0 && mode <= 2) BlendMode(mode);
    // An empty texture leaves the line out, where TextureLine would have written NULL.
    if (sword.GetTexture()[0]) Printf("   Texture %s\n", sword.GetTexture());
    Tail(sword, 1, 0);
  }
  void Sphere(const KsFXSphere& sphere, int block) {
    const auto* ext = m_bExtended ? dynamic_cast<const KsFXSphereExt*>(&sphere) : nullptr;
    Begin(block, "Sphere");
    Name(sphere);
    HostAndParent(sphere, 1);
    EmitterLines(sphere, 4);
    Printf("   MaxParticles %d\n", sphere.GetMaxParticles());
    Printf("   InitBorn %d\n", sphere.GetInitialCount());
    Printf("   BornPerFrame %d\n", sphere.GetCountPerFrame());
    ParticleMassAndSize(sphere);
    Printf("   Magnitude %f\n", sphere.GetMagnitude());
    float base, spread;
    sphere.GetSpeed(&base, &spread);
    Printf("   Speed %f %f\n", base, spread);
    // Takes over the two variables of the speed, which has already been printed.
    sphere.GetRange(&base, &spread);
    Printf("   Range %f %f\n", base, spread);
    Printf("   Emit %d\n", sphere.GetInitEmission());
    if (ext)
      Tail(*ext, 0, 1);
    else
      Tail(sphere, 0, 1);
  }
  void FireFly(const KsFXFireFly& firefly, int block) {
    const auto* ext = m_bExtended ? dynamic_cast<const KsFXFireFlyExt*>(&firefly) : nullptr;
    Begin(block, "FireFly");
    Name(firefly);
    HostAndParent(firefly, 1);
    EmitterLines(firefly, 4);
    Printf("   MaxParticles %d\n", firefly.GetMaxParticles());
    Printf("   InitBorn %d\n", firefly.GetInitialCount());
    Printf("   BornPerFrame %d\n", firefly.GetCountPerFrame());
    ParticleMassAndSize(firefly);
    float base, spread;
    firefly.GetParticleLife(&base, &spread);
    Printf("   Particle Life %6.3f %6.3f\n", base, spread);
    firefly.GetSpeed(&base, &spread);
    Printf("   Speed %f %f\n", base, spread);
    Printf("   Emit %d\n", firefly.GetInitEmission());
    Printf("   Magnitude %f\n", firefly.GetMagnitude());
    // The outer range goes first, the inner one second.
    Printf("   Range %f %f\n", firefly.GetOuterRange(), firefly.GetInnerRange());
    Printf("   Random %f\n", firefly.GetRandomness());
    if (ext)
      Tail(*ext, 0, 1);
    else
      Tail(firefly, 0, 1);
  }
  // Reached in the extended dialect only. The block has no Host or Parent line, and each sound key
  // is written as its list position, its frame and its sound number.
  void Sound(const KsFXSound& sound, int block) {
    Begin(block, "Sound");
    Name(sound);
    for (int i = 0; i < sound.GetSoundKeyCount(); ++i)
      Printf("   Sound %d %d %d\n", i, sound.GetSoundKey(i)->nFrame, sound.GetSoundKey(i)->nSound);
    Tail(sound, 1, 0);
  }

  const KsFX& m_FX;
  int m_bExtended;
  std::string m_Text;
};

// Writes the text with CR LF line ends beside the target and renames it over the target.
int KSFXWriteFile(const char* name, const std::string& text) {
  // Returns 1 only once the new file is in place. On 0 the target has not been replaced.
  if (!name || !name[0]) return 0;
  // Appending to the full name keeps the temporary in the target's directory, so the move is a
  // rename within one volume.
  const std::string temporary = std::string(name) + ".tmp";
  // Binary mode, because text mode would expand each line feed a second time and give CR CR LF.
  FILE* file = Win32Fopen(temporary.c_str(), "wb");
  if (!file) return 0;
  std::string out;
  // Room for one added CR per 16 characters, 1700 for a text of 1600. It is only an estimate; the
  // string grows if the lines are shorter.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // Closed in a statement of its own so that the handle is released even after a short write, and
  // before the rename, which an open handle could block. Buffered data may reach the disk only
  // here, so the result counts as much as that of fwrite.
  const bool closed = std::fclose(file) == 0;
  if (written && closed && MoveFileExA(temporary.c_str(), name, MOVEFILE_REPLACE_EXISTING)) return 1;
  // Any failed step ends here, and the temporary file is removed.
  DeleteFileA(temporary.c_str());
  return 0;
}

}  // namespace

int KsFX::Save(const char* name) { return KSFXWriteFile(name, KsFXFileWriter(*this, 0).Write()); }

// The effect is passed as a plain KsFX; the extended values come from the objects, which the
// writer casts one by one.
int KsFXExt::Save(const char* name) { return KSFXWriteFile(name, KsFXFileWriter(*this, 1).Write()); }
