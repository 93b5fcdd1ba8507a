/*
 * Gives a field person or an effect person its own scene, viewport and camera, loads its model or
 * effect there, then steps and renders it. The constructors do the loading, so a person whose
 * character did not load still exists, and its Play and SetAction return at once. SetAction picks
 * the inputs of one cross-fade action, the pose effect and the shown parts; Play advances them and
 * decides at an action's end what follows; Draw places the camera and renders. Both kinds share a
 * camera placement that projects the scene's origin, so models and effects must stand there.
 * Persons also share g_bLightShadow, which creating one can switch off.
 */
#include "game/field3d/ks_person.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_object.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "game/field3d/avatar.h"
#include "game/field3d/facial_data.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"

namespace {
constexpr int kPersonRenderGroups = 8;
constexpr int kTransitionFrames = 5;
// Upper limit on the correction steps per axis in PlacePersonCamera, so a position that never
// settles still ends the loop.
constexpr int kPlaceSteps = 129;
// Play takes this result of PlayAction as the end of the action. It is not a frame, so SetAction
// must not start a cross-fade from it.
constexpr float kActionEnd = -2.0f;
constexpr float kMainIntensity = 0.75f;
constexpr float kMainColor = 192.0f / 255.0f;
constexpr float kAmbientColor = 127.0f / 255.0f;
// The part of the ambient light that goes into the scene's ambient term while light shadows are
// off.
constexpr float kAmbientShare = 0.4f;
// Characters drawn without a shadow.
constexpr const char* kNoShadowNames[] = {"r0005", "r0215", "r0327", "r0302", "r0169"};

struct DirectionPreset {
  float x, y;
};
// Facing vectors in the ground plane, going clockwise seen from +z. They are not unit length, and
// presets 3 to 5 are off the exact axes: preset 4, (-0.9, 0.1), points about 6 degrees away from
// -x.
constexpr DirectionPreset kDirectionPresets[8] = {{1.0f, 0.0f},   {1.0f, -1.0f}, {0.0f, -1.0f}, {-1.1f, -0.9f},
                                                  {-0.9f, 0.1f},  {-1.1f, 0.9f}, {0.0f, 1.0f},  {1.0f, 1.0f}};

// Looks the name up first, so a scene that already holds a light of that name keeps it and gets no
// second one.
KsID FindOrCreateLight(const KsSceneHandle& scene, const char* name) {
  KsID id = scene.GetObjectByName(name);
  if (!id) {
    id = scene.CreateLight(0);
    Field3DHandle<KsObjectHandle>(id).SetName(name);
  }
  return id;
}

void PlaceLight(KsID id, float intensity, float color) {
  const KsLightHandle light = Field3DHandle<KsLightHandle>(id);
  light.SetPosition(155.0f, -114.0f, 128.0f);
  light.SetIntensity(intensity);
  light.SetColor(color, color, color);
}

// The blank-separated words of a value cleaned like an engine text line, within the limit.
std::vector<std::string> CleanWords(const char* value, int limit) {
  // The buffer has one byte more than the limit, so snprintf keeps up to limit characters and the
  // terminator; a longer value is cut, possibly inside a word. A null value gives no words.
  std::vector<std::string> words;
  if (!value) return words;
  std::vector<char> line(static_cast<std::size_t>(limit) + 1, 0);
  std::snprintf(line.data(), line.size(), "%s", value);
  KSCleanLine(line.data());
  const char* p = line.data();
  while (*p) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    // Trailing blanks leave an empty stretch at the end of the line; the test keeps it from
    // becoming a word.
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

bool NameHas(const char* text, const char* part) {
  return text && std::strstr(text, part) != nullptr;
}

void RenderPersonView(KsID viewport, KsID camera) { Field3DHandle<KsViewportHandle>(viewport).Render(camera, 0, 1); }
}  // namespace

// ---- Parsers ----

int ParsePoseFxValue(const char* value, KsPoseFxSlot* slots, int* count) {
  // Reads pairs of action and file name and appends them from *count on, so calls for several
  // annotations fill one array. The words 12, fire, 30, smoke, 7 give {12, "fire.cfx"} and {30,
  // "smoke.cfx"}; the lone 7 is dropped. Pairs beyond kPoseFxSlots are ignored, and the result is
  // the number added by this call.
  const std::vector<std::string> words = CleanWords(value, kPoseFxValueSize);
  int taken = 0;
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    if (*count >= kPoseFxSlots) break;
    KsPoseFxSlot& slot = slots[*count];
    // atoi gives 0 for a word that is no number, so such a pair belongs to action 0.
    slot.nAction = std::atoi(words[i].c_str());
    // The name and ".cfx", cut to the field.
    std::snprintf(slot.szFile, sizeof slot.szFile, "%.*s.cfx", kPoseFxNameSize - 5, words[i + 1].c_str());
    ++*count;
    ++taken;
  }
  return taken;
}

// The first word names the object, the rest are the actions that show it. A lone name is accepted
// with an empty action list, and ApplyShowParts then hides that object for whatever action is set.
// A value without words returns false and leaves the group as it was.
bool ParseShowPartValue(const char* value, KsShowPartGroup* group) {
  const std::vector<std::string> words = CleanWords(value, kShowPartValueSize);
  if (words.empty()) return false;
  group->Name = words[0];
  group->Actions.clear();
  for (std::size_t i = 1; i < words.size(); ++i) group->Actions.push_back(std::atoi(words[i].c_str()));
  return true;
}

// ---- Camera ----

bool GetDirectionPreset(int preset, float* face) {
  // Cleared before the range test, so after a false result the caller holds a zero vector and must
  // not turn anything by it.
  face[0] = face[1] = face[2] = 0.0f;
  if (preset < 0 || preset > 7) return false;
  face[0] = kDirectionPresets[preset].x;
  face[1] = kDirectionPresets[preset].y;
  return true;
}

float PersonBaseOrthoScale() { return static_cast<float>(GetScreenWidth()) * kPersonOrthoFactor; }

// Sets the camera's starting state. PlacePersonCamera later changes the ortho scale and elements 9
// and 10 of the local matrix, so the rotation and element 11 stay as they are made here.
void SetupPersonCamera(KsID id) {
  const KsCameraHandle camera = Field3DHandle<KsCameraHandle>(id);
  const int width = GetScreenWidth(), height = GetScreenHeight();
  camera.SetProjectionType(2);
  // A height of 0 falls back to a square aspect instead of dividing by zero.
  camera.SetAspectRatio(height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
  camera.SetOrthoScale(PersonBaseOrthoScale());
  camera.SetNearPlane(100.0f);
  camera.SetFarPlane(10000.0f);
  camera.Translate(0.0f, -300.0f, 500.0f, 0);
  camera.Rotate(0, 90.0f, 1);
  camera.Rotate(0, -23.0f, 1);
}

// Moves the camera so that the scene's origin projects to (x, y), within one pixel per axis if the
// steps suffice. A formula gives the first guess, then the error measured by ProjectPoint corrects
// it. The size divides the ortho scale, so it must not be 0; a size of 2 halves the scale and
// draws the figure twice as large.
void PlacePersonCamera(KsID id, KsID viewport, int x, int y, float size) {
  const KsCameraHandle camera = Field3DHandle<KsCameraHandle>(id);
  const float base = PersonBaseOrthoScale();
  const float ortho = base / size;
  camera.SetOrthoScale(ortho);
  const float* local = camera.GetMatrix(0);
  if (!local) return;
  float m[12];
  // Works on a copy of the 12 floats, because two elements change several times and each change
  // goes back through SetMatrix.
  std::memcpy(m, local, sizeof m);
  const float tx = static_cast<float>(x), ty = static_cast<float>(y);
  // A larger x lowers the camera's element 9: the camera moves the opposite way to the figure on
  // screen.
  m[9] = 0.5f * base - kPersonOrthoFactor * tx;
  m[10] = 1.33f * ty - 1692.245f;
  camera.SetMatrix(m, 0);
  const KsViewportHandle view = Field3DHandle<KsViewportHandle>(viewport);
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  float projected[3] = {};
  // Each step adds half the remaining error to the aimed position. With x at 400 and the origin
  // projected at 380, the error is 20 and the next aim is 410. If the steps run out, the last
  // matrix stays.
  float accumulator = tx;
  for (int i = 0; i < kPlaceSteps; ++i) {
    view.ProjectPoint(id, origin, projected, 2, 0);
    const float error = tx - projected[0];
    if (std::fabs(error) <= 1.0f) break;
    accumulator += 0.5f * error;
    m[9] = 0.5f * ortho - kPersonOrthoFactor * accumulator;
    camera.SetMatrix(m, 0);
  }
  // The y pass starts from the matrix with x already settled and changes element 10 alone. Its
  // first correction replaces the offset of the first guess, -1692.245, by -1060, and the later
  // steps correct from there.
  accumulator = ty;
  for (int i = 0; i < kPlaceSteps; ++i) {
    view.ProjectPoint(id, origin, projected, 2, 0);
    const float error = ty - projected[1];
    if (std::fabs(error) <= 1.0f) break;
    accumulator += 0.5f * error;
    m[10] = 1.33f * accumulator - 1060.0f;
    camera.SetMatrix(m, 0);
  }
}

// ---- Effect holder ----

void KsFxHolder::Load(const char* name) {
  // The test looks for the extension anywhere in the name and minds case. A name with neither
  // extension loads nothing and leaves the effect as it was.
  if (!pEffect || !name) return;
  if (std::strstr(name, ".bfx"))
    pEffect->LoadBinary(name);
  else if (std::strstr(name, ".cfx"))
    pEffect->Load(name);
}

// Ties a loaded effect to the character by the names stored in its objects. It needs dwCharacterID
// set and the effect's file loaded, since it walks the objects that exist at the time of the call.
void KsFxHolder::BindToCharacter() {
  if (!pEffect) return;
  const KsCharacterExHandle character = Field3DHandle<KsCharacterExHandle>(dwCharacterID);
  // The character object of a name: bone (any case), skin or attachment.
  auto find = [&](const char* name) -> KsID {
    // An absent or empty name gives 0 like a name that is not found, and the callers below treat
    // both alike. Bones win over skins, and skins over attachments, when names coincide.
    if (!name || !*name) return 0;
    if (const KsID bone = character.GetBoneByName(name)) return bone;
    for (int i = 0; i < character.GetSkinCount(); ++i) {
      const KsID skin = character.GetSkin(i);
      // KSStringCompare is non-zero on a match, the reverse of strcmp.
      if (KSStringCompare(Field3DHandle<KsObjectHandle>(skin).GetName(), name, 1)) return skin;
    }
    for (int i = 0; i < character.GetAttachmentCount(); ++i) {
      const KsID attachment = character.GetAttachment(i);
      if (KSStringCompare(Field3DHandle<KsObjectHandle>(attachment).GetName(), name, 1)) return attachment;
    }
    return 0;
  };
  Field3DHandle<KsObjectHandle>(pEffect->GetRootObjectID()).SetPosition(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < pEffect->GetObjectCount(); ++i) {
    KsFXObject* object = pEffect->GetObject(i);
    if (!object) continue;
    const KsID host = find(object->GetParentName());
    // Without a host the object keeps the parent it has within the effect.
    if (host) object->SetHostObject(host);
    if (object->GetKind() == KS_FX_SWORD) {
      auto* sword = static_cast<KsFXSword*>(object);
      // Both references are set before the trail geometry is built; a name that finds nothing sets
      // its reference to 0.
      sword->SetReference1(find(sword->GetReference1Name()));
      sword->SetReference2(find(sword->GetReference2Name()));
      sword->BuildTrailGeometry();
    } else if (object->GetKind() == KS_FX_SPHERE) {
      auto* sphere = static_cast<KsFXSphereExt*>(object);
      float at[3];
      // The sphere and its emitter both go back to the initial position before the host is set
      // again. A character host takes precedence over the parent inside the effect.
      sphere->GetInitPosition(at);
      sphere->SetPosition(at[0], at[1], at[2]);
      sphere->SetEmitterPosition(at[0], at[1], at[2]);
      if (host) sphere->SetHostObject(host);
      else if (object->GetParent()) sphere->SetParent(object->GetParent());
    } else if (object->GetKind() == KS_FX_PARTICLES) {
      // An emitter marked for a skin bears its particles from the first skin of its source name.
      auto* particles = static_cast<KsFXParticlesExt*>(object);
      if (!particles->GetEmitterSourceMark()) continue;
      for (int s = 0; s < character.GetSkinCount(); ++s) {
        const KsID skin = character.GetSkin(s);
        if (KSStringCompare(Field3DHandle<KsObjectHandle>(skin).GetName(), particles->GetEmitterSourceName(), 1)) {
          particles->SetEmitterSource(skin);
          break;
        }
      }
    }
  }
  // Comes last, so the effect starts over with its hosts, references and positions in place.
  pEffect->Reset();
}

// Rewinds the effect to frame 0. A long-life effect does not get its own Reset: its objects are
// set to frame 0 one by one instead.
void KsFxHolder::Reset() {
  if (!pEffect) return;
  if (pEffect->GetLife() == KS_FX_LONG_LIFE) {
    for (int i = 0; i < pEffect->GetObjectCount(); ++i)
      if (KsFXObject* object = pEffect->GetObject(i)) object->SetFrame(0.0f);
  } else {
    pEffect->Reset();
  }
  pEffect->SetFrame(0.0f);
}

// Deletes the effect but not the holder, which its owner deletes. The cleared pointer makes a
// second call do nothing.
void KsFxHolder::Destroy() {
  if (!pEffect) return;
  UntrackMemory(pEffect);
  delete pEffect;
  pEffect = nullptr;
}

// ---- Person ----

KsPerson::KsPerson(KsID world, const char* name, const KsPersonTargets& targets)
    : m_Targets(targets), m_dwWorldID(world) {
  // The order matters from here on: the camera and the character need the scene, the actions and
  // parts need the character, and the shadow follows the root bone that CollectParts finds. A name
  // too long for the field is cut, and a null name becomes empty.
  std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
  CreateScene();
  m_dwViewport = Field3DHandle<KsWorldHandle>(m_dwWorldID).CreateViewport(0, 0, GetScreenWidth(), GetScreenHeight(), 0);
  m_dwCamera = Field3DHandle<KsSceneHandle>(m_dwSceneID).CreateCamera(0);
  SetupPersonCamera(m_dwCamera);
  LoadCharacter();
  if (!m_dwCharacterID) return;
  BuildActions();
  CollectParts();
  LoadShadow();
}

void KsPerson::CreateScene() {
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  m_dwSceneID = world.CreateScene(kPersonRenderGroups);
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(m_dwSceneID);
  if (!m_dwSceneID) return;
  m_dwMainLight = FindOrCreateLight(scene, "MainLight");
  PlaceLight(m_dwMainLight, kMainIntensity, kMainColor);
  m_dwAmbientLight = FindOrCreateLight(scene, "Ambient");
  PlaceLight(m_dwAmbientLight, 1.0f, kAmbientColor);
  // Without light shadows, or with pixel shaders below version 2, the ambient light is replaced by
  // a flat scene level of 0.4 * 127 / 255, about 0.2. Clearing g_bLightShadow affects all persons,
  // those made earlier too, because Draw reads it each time.
  if (!g_bLightShadow || world.GetPixelShaderVersion() < 2) {
    Field3DHandle<KsLightHandle>(m_dwAmbientLight).SetShadowFlag(0);
    const float level = kAmbientShare * kAmbientColor;
    scene.SetAmbientLight(level, level, level);
    g_bLightShadow = 0;
  }
}

void KsPerson::LoadCharacter() {
  if (!g_pKsRcManager || !m_dwSceneID) return;
  m_dwCharacterID = g_pKsRcManager->LoadCharacterUncached(m_szName);
  if (!m_dwCharacterID) return;
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_dwCharacterID);
  character.SetUpdateMode(0, 1);
  // Brings the character into this person's own scene. The destructor has no separate call to
  // delete the character; it deletes this scene.
  character.ChangeScene(m_dwSceneID);
  auto block = std::make_unique<FacialDataBlock>();
  // Facial data is optional. The slot is registered under the character's ID, by which the
  // destructor releases it, and Play updates the face for a slot of 0 or more.
  if (LoadFacialData(m_szName, block.get(), sizeof(FacialDataBlock), 1)) {
    m_nFacialSlot = RegisterFacialData(m_dwCharacterID);
    SetFacialData(m_nFacialSlot, block.get(), sizeof(FacialDataBlock), 1);
  }
  LoadPoseFx();
  LoadShowParts();
}

// Works in two passes: first the annotations of all skins fill the slots, then each filled slot
// gets its effect. One annotation can hold several pairs, so both this loop and the parser watch
// the slot limit: with two slots left, a value of three pairs gives two.
void KsPerson::LoadPoseFx() {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_dwCharacterID);
  char value[kPoseFxValueSize + 1];
  for (int s = 0; s < character.GetSkinCount(); ++s) {
    const KsObjectExHandle skin = Field3DHandle<KsObjectExHandle>(character.GetSkin(s));
    const int n = skin.CountAnnotations("PoseFx");
    for (int i = 0; i < n && m_nPoseFxCount < kPoseFxSlots; ++i) {
      value[0] = 0;
      if (skin.GetAnnotation("PoseFx", value, kPoseFxValueSize, i)) ParsePoseFxValue(value, m_PoseFx, &m_nPoseFxCount);
    }
  }
  for (int i = 0; i < m_nPoseFxCount; ++i) {
    // The slot owns the holder and the holder its effect. Both are tracked here and must be
    // untracked when deleted, as the destructor does.
    auto* holder = new KsFxHolder;
    TrackMemory(holder, sizeof(KsFxHolder), __FILE__, __LINE__);
    holder->dwSceneID = m_dwSceneID;
    holder->dwCharacterID = m_dwCharacterID;
    holder->pEffect = new KsFXExt(m_dwSceneID);
    TrackMemory(holder->pEffect, sizeof(KsFXExt), __FILE__, __LINE__);
    m_PoseFx[i].pHolder = holder;
    holder->Load(m_PoseFx[i].szFile);
    // A file that did not load leaves the empty effect in its slot.
    if (holder->pEffect->GetObjectCount() > 0) holder->BindToCharacter();
  }
}

// Takes at most one group from a skin. The group's first word need not name that skin: it is
// looked up among bones, skins and attachments when an action is set.
void KsPerson::LoadShowParts() {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_dwCharacterID);
  char value[kShowPartValueSize + 1];
  for (int s = 0; s < character.GetSkinCount(); ++s) {
    const KsObjectHandle skin = Field3DHandle<KsObjectHandle>(character.GetSkin(s));
    value[0] = 0;
    if (!skin.FindAnnotation("ShowPart", value, kShowPartValueSize)) continue;
    KsShowPartGroup group;
    if (ParseShowPartValue(value, &group)) m_ShowParts.push_back(std::move(group));
  }
}

// Makes one action per pose the character has, keyed by pose number, plus a single cross-fade
// action that is the one played from then on. Changing the animation means changing that action's
// two inputs.
void KsPerson::BuildActions() {
  const KsCharacterExHandle character = Field3DHandle<KsCharacterExHandle>(m_dwCharacterID);
  const KsBlendTreeHandle tree = Field3DHandle<KsBlendTreeHandle>(character.GetBlendTree());
  const int count = tree.GetPoseCount();
  for (int pose = 0; pose < count; ++pose)
    if (character.HasPose(pose)) m_Actions[pose] = tree.CreatePoseAction(pose);
  // -1 stands for no action yet, and GetAction gives 0 for it. SetAction refuses negative numbers,
  // so it cannot be asked for.
  m_Actions[-1] = 0;
  m_dwTransitionAction = tree.CreateCrossFadeAction(0, 0, kTransitionFrames);
  PlayTransition(0.0f);
}

// Here the value is a starting frame and the third argument is 0; Play passes 1 there and a step
// to advance by.
void KsPerson::PlayTransition(float start) {
  Field3DHandle<KsCharacterHandle>(m_dwCharacterID).PlayAction(m_dwTransitionAction, start, 0, 0, 0, 0, 0, 0);
}

KsID KsPerson::GetAction(int action) const {
  const auto it = m_Actions.find(action);
  return it == m_Actions.end() ? 0 : it->second;
}

// Refills the first record without an object before appending. Growing moves the records, so no
// pointer to one may be held across a call.
void KsPerson::AddPart(const KsPersonPart& part) {
  for (KsPersonPart& record : m_Parts)
    if (!record.dwObject) {
      record = part;
      return;
    }
  // Grows by 32 one record early: with a capacity of 32, the add that finds 31 records already
  // reserves 64.
  if (m_Parts.size() + 1 >= m_Parts.capacity()) m_Parts.reserve(m_Parts.capacity() + 32);
  m_Parts.push_back(part);
}

// Lists what Play must step and ScreenBox must measure. Bones are recorded without motion or
// vertex animation, skins may have vertex animation, and attachments may have both. The records
// are filled by position, so the order of the fields in KsPersonPart matters here and in
// LoadShadow.
void KsPerson::CollectParts() {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_dwCharacterID);
  auto record = [&](KsID id) {
    const KsObjectHandle object = Field3DHandle<KsObjectHandle>(id);
    return KsPersonPart{m_dwCharacterID, id, 0, 0, 0, object.HasAnimatedTexture(), object.HasUVAnimation(), 3,
                        nullptr};
  };
  for (int i = 0; i < character.GetBoneCount(); ++i)
    if (const KsID bone = character.GetBone(i)) AddPart(record(bone));
  for (int i = 0; i < character.GetSkinCount(); ++i)
    if (const KsID skin = character.GetSkin(i)) {
      KsPersonPart part = record(skin);
      part.bVertexAnimation = Field3DHandle<KsObjectHandle>(skin).HasVertexAnimation();
      AddPart(part);
    }
  for (int i = 0; i < character.GetAttachmentCount(); ++i)
    if (const KsID attachment = character.GetAttachment(i)) {
      KsPersonPart part = record(attachment);
      const KsObjectHandle object = Field3DHandle<KsObjectHandle>(attachment);
      part.bVertexAnimation = object.HasVertexAnimation();
      part.nMotion = object.GetMotionCount();
      AddPart(part);
    }
  // Play lays the shadow under this object; a skeleton without the named bone uses the character's
  // base object.
  m_dwRootBone = character.GetBoneByName("BIP01");
  if (!m_dwRootBone) m_dwRootBone = character.GetBaseObject();
}

void KsPerson::LoadShadow() {
  // Matches the listed names anywhere in the person's name. Leaving here keeps m_dwShadow at 0,
  // which the other shadow code tests.
  for (const char* name : kNoShadowNames)
    if (NameHas(m_szName, name)) return;
  if (!g_pKsRcManager) return;
  m_dwShadow = g_pKsRcManager->GetModel(kPersonShadowModel);
  if (!m_dwShadow) return;
  const KsObjectHandle shadow = Field3DHandle<KsObjectHandle>(m_dwShadow);
  shadow.ChangeScene(m_dwSceneID);
  // As a part, the shadow is animated by Play and counts towards the box in ScreenBox.
  AddPart(KsPersonPart{m_dwCharacterID, m_dwShadow, 0, shadow.GetMotionCount(), shadow.HasVertexAnimation(),
                       shadow.HasAnimatedTexture(), shadow.HasUVAnimation(), 6, nullptr});
  shadow.Show(1);
}

// Facial data, effects and avatar go first, while the character and the scene they refer to still
// exist; the scene and viewport follow.
KsPerson::~KsPerson() {
  for (KsPersonPart& part : m_Parts) FreeMemory(part.pBuffer);
  m_Parts.clear();
  if (m_dwCharacterID) ReleaseFacialData(m_dwCharacterID);
  for (KsPoseFxSlot& slot : m_PoseFx) {
    if (!slot.pHolder) continue;
    slot.pHolder->Destroy();
    UntrackMemory(slot.pHolder);
    delete slot.pHolder;
    slot = KsPoseFxSlot{};
  }
  m_pCurrentPoseFx = nullptr;
  m_ShowParts.clear();
  if (g_pAvatar && m_dwAvatarID) g_pAvatar->DeleteAvatar(m_dwAvatarID);
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  if (m_dwSceneID) world.DeleteScene(m_dwSceneID);
  if (m_dwViewport) world.DeleteViewport(m_dwViewport);
  m_Actions.clear();
}

// Searches in the same order as the effect binding, but compares skin and attachment names with
// strcmp, so case counts there.
KsID KsPerson::FindPartObject(const char* name) const {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_dwCharacterID);
  if (!name) return 0;
  if (const KsID bone = character.GetBoneByName(name)) return bone;
  for (int i = 0; i < character.GetSkinCount(); ++i) {
    const KsID skin = character.GetSkin(i);
    const char* skinName = Field3DHandle<KsObjectHandle>(skin).GetName();
    if (skinName && std::strcmp(skinName, name) == 0) return skin;
  }
  for (int i = 0; i < character.GetAttachmentCount(); ++i) {
    const KsID attachment = character.GetAttachment(i);
    const char* attachmentName = Field3DHandle<KsObjectHandle>(attachment).GetName();
    if (attachmentName && std::strcmp(attachmentName, name) == 0) return attachment;
  }
  return 0;
}

// Shows the first effect of the action at the character's position and restarts it; the others are
// hidden and moved far away. With slots for actions 5, 7 and 5, action 5 shows the first slot and
// hides the other two. Without a match no effect is current, which Play and ScreenBox test for.
void KsPerson::SelectPoseFx(int action) {
  m_pCurrentPoseFx = nullptr;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  Field3DHandle<KsCharacterHandle>(m_dwCharacterID).GetPosition(&x, &y, &z);
  for (int i = 0; i < m_nPoseFxCount; ++i) {
    KsFxHolder* holder = m_PoseFx[i].pHolder;
    if (!holder || !holder->pEffect) continue;
    const KsObjectHandle root = Field3DHandle<KsObjectHandle>(holder->pEffect->GetRootObjectID());
    if (m_PoseFx[i].nAction == action && !m_pCurrentPoseFx) {
      m_pCurrentPoseFx = holder;
      root.SetPosition(x, y, z);
      holder->pEffect->Show(1);
      holder->Reset();
    } else {
      root.SetPosition(10000.0f, 10000.0f, 10000.0f);
      holder->pEffect->Show(0);
    }
  }
}

// Objects named in no group are left alone. A group with actions 3 and 7 shows its object for
// action 7 and hides it for action 8.
void KsPerson::ApplyShowParts(int action) {
  for (const KsShowPartGroup& group : m_ShowParts) {
    const KsID object = FindPartObject(group.Name.c_str());
    if (!object) continue;
    bool shown = false;
    for (int a : group.Actions) shown = shown || a == action;
    Field3DHandle<KsObjectHandle>(object).Show(shown ? 1 : 0);
  }
}

// Starts an action at once, or cross-fades to it from the current one. With action 3 current, a
// request for 5 with a cross-fade plays inputs 3 and 5 while 3 stays current. At the end Play
// makes 5 current if chain was set, else it goes back to 3. A request for an action that is
// unknown, current or already next changes nothing.
void KsPerson::SetAction(int action, int chain, int crossFade) {
  if (!m_dwCharacterID || action == m_nCurrentAction || action == m_nNextAction) return;
  if (action < 0 || m_Actions.find(action) == m_Actions.end()) return;
  // Effects and parts switch to the new action right away, even while the old one is still fading
  // out.
  SelectPoseFx(action);
  ApplyShowParts(action);
  m_bChain = chain;
  const KsActionHandle transition = Field3DHandle<KsActionHandle>(m_dwTransitionAction);
  float start = 0.0f;
  if (crossFade == 0 || m_nCurrentAction == -1) {
    m_nCurrentAction = action;
    m_nNextAction = 0;
    transition.SetInputA(GetAction(action));
    transition.SetInputB(GetAction(0));
  } else {
    m_nNextAction = action;
    transition.SetInputA(GetAction(m_nCurrentAction));
    transition.SetInputB(GetAction(action));
    transition.SetCrossFade(crossFade);
    // -1 and the end mark are no frames, so the fade then starts at 0; otherwise it goes on from
    // the frame reached.
    start = m_fCurrentFrame == -1.0f || m_fCurrentFrame == kActionEnd ? 0.0f : m_fCurrentFrame;
  }
  PlayTransition(start);
}

// Advances face, effect, body, parts and shadow by one step. The face and the effect are given the
// frame from before this step, since m_fCurrentFrame changes only at the PlayAction call after
// them.
void KsPerson::Play(float step, int endFlag) {
  if (!m_dwCharacterID) return;
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_dwCharacterID);
  if (m_nFacialSlot >= 0)
    UpdateFacial(m_nFacialSlot, m_nCurrentAction, static_cast<int>(m_fCurrentFrame), step);
  if (m_pCurrentPoseFx && m_pCurrentPoseFx->pEffect) m_pCurrentPoseFx->pEffect->PlayFrom(step, m_fCurrentFrame);
  m_fCurrentFrame = character.PlayAction(m_dwTransitionAction, step, 1, 0, 0, 0, 0, 0);
  // With endFlag 0 nothing is restarted at the end. Otherwise a chained request makes the next
  // action current once and clears the chain, so later ends repeat that action. After an uncut
  // start the next action is 0, so a chained action plays through and then gives way to action 0.
  if (endFlag && std::fabs(m_fCurrentFrame - kActionEnd) <= 0.000001f) {
    if (m_bChain) {
      m_nCurrentAction = m_nNextAction;
      m_bChain = 0;
    }
    m_nNextAction = 0;
    const KsActionHandle transition = Field3DHandle<KsActionHandle>(m_dwTransitionAction);
    transition.SetInputA(GetAction(m_nCurrentAction));
    transition.SetInputB(GetAction(0));
    // Takes back any distance the action moved the character, so it again stands at the origin by
    // which the camera is placed.
    character.SetPosition(0.0f, 0.0f, 0.0f);
    PlayTransition(0.0f);
    if (m_pCurrentPoseFx) m_pCurrentPoseFx->Reset();
  }
  for (const KsPersonPart& part : m_Parts) {
    const KsObjectHandle object = Field3DHandle<KsObjectHandle>(part.dwObject);
    // When PlayMotion returns 0, the motion starts again from 0.
    if (part.nMotion && !object.PlayMotion(object.GetMotionLength() + step)) object.PlayMotion(0.0f);
    // The step is cut to a whole number here: 1.9 passes 1 and 0.5 passes 0.
    if (part.bVertexAnimation) object.PlayVertexAnimation(static_cast<int>(step), 2);
  }
  // Runs after the body has moved, so the shadow lies under the new pose. Its height is fixed at
  // 1, so a jump does not lift it.
  if (m_dwShadow) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Field3DHandle<KsObjectHandle>(m_dwRootBone).GetWorldPosition(&x, &y, &z);
    Field3DHandle<KsObjectHandle>(m_dwShadow).SetPosition(x, y, 1.0f);
  }
  if (g_pAvatar && m_dwAvatarID) g_pAvatar->UpdateAvatar(m_dwAvatarID, 1.0f);
}

// Gives the pixel rectangle that the person may cover, for Draw to limit its clear. It projects
// through m_dwCamera, so the camera must already be placed. The box can reach outside the screen;
// on false its contents must not be used.
bool KsPerson::ScreenBox(int* box) const {
  // Effects and avatar pieces have no bounds to go by.
  if ((m_pCurrentPoseFx && m_pCurrentPoseFx->pEffect) || (g_pAvatar && m_dwAvatarID)) return false;
  const KsViewportHandle view = Field3DHandle<KsViewportHandle>(m_dwViewport);
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool any = false;
  auto take = [&](const float* point) {
    // Starts as NAN, so a projection that writes nothing is noticed. One such point makes the
    // whole box fail, since leaving it out could make the box too small.
    float screen[3] = {NAN, NAN, 0.0f};
    view.ProjectPoint(m_dwCamera, point, screen, 2, 0);  // also gives points off the screen
    if (!std::isfinite(screen[0]) || !std::isfinite(screen[1])) return false;
    left = any ? std::fmin(left, screen[0]) : screen[0];
    right = any ? std::fmax(right, screen[0]) : screen[0];
    top = any ? std::fmin(top, screen[1]) : screen[1];
    bottom = any ? std::fmax(bottom, screen[1]) : screen[1];
    any = true;
    return true;
  };
  for (const KsPersonPart& part : m_Parts) {
    const KsObjectHandle object = Field3DHandle<KsObjectHandle>(part.dwObject);
    if (object.GetGeometryCount() > 0) {
      // The bounds are those of the mesh as made (a skin's rest pose); the bones below cover
      // where an action moves it.
      float b[6] = {};
      object.GetBoundingBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
      const float* m = object.GetMatrix(1);
      if (!m) return false;
      for (int c = 0; c < 8; ++c) {
        // The bounds are stored as low and high per axis, and the three bits of c choose between
        // them: c = 5 takes b[1], b[2] and b[5].
        const float p[3] = {b[(c & 1) ? 1 : 0], b[(c & 2) ? 3 : 2], b[(c & 4) ? 5 : 4]};
        float w[3];
        for (int a = 0; a < 3; ++a) w[a] = p[0] * m[a] + p[1] * m[4 + a] + p[2] * m[8 + a] + m[12 + a];
        if (!take(w)) return false;
      }
    } else {
      float w[3] = {};
      object.GetWorldPosition(&w[0], &w[1], &w[2]);
      if (!take(w)) return false;
    }
  }
  if (!any) return false;
  // Skin reaches past its bones and a moved limb past the rest pose's box: a quarter of the
  // box's larger side and 8 pixels more on every side.
  const float margin = 0.25f * std::fmax(right - left, bottom - top) + 8.0f;
  // Limits how far the edges may reach outwards before they become int, as converting a float
  // beyond int's range is undefined.
  const float limit = 1e6f;
  // Edges round outwards. Points spanning 50 to 150 across and 100 to 300 down have a margin of
  // 0.25 * 200 + 8 = 58, so the box is -8, 42, 208, 358.
  box[0] = static_cast<int>(std::floor(std::fmax(left - margin, -limit)));
  box[1] = static_cast<int>(std::floor(std::fmax(top - margin, -limit)));
  box[2] = static_cast<int>(std::ceil(std::fmin(right + margin, limit)));
  box[3] = static_cast<int>(std::ceil(std::fmin(bottom + margin, limit)));
  return true;
}

// Places the camera first, because ScreenBox projects through it. The ambient setup is repeated on
// each draw, since g_bLightShadow may have changed since the person was made.
void KsPerson::Draw(int x, int y, float size) {
  PlacePersonCamera(m_dwCamera, m_dwViewport, x, y, size);
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(m_dwSceneID);
  const KsLightExHandle ambient = Field3DHandle<KsLightExHandle>(m_dwAmbientLight);
  if (g_bLightShadow) {
    ambient.SetShadowFlag(1);
    scene.SetAmbientLight(0.0f, 0.0f, 0.0f);
  } else {
    ambient.SetShadowFlag(0);
    const float intensity = ambient.GetIntensity();
    float c[3] = {};
    ambient.GetColor(&c[0], &c[1], &c[2]);
    // Folds the light's intensity and colour into the scene's ambient level, capped at 1. The
    // light itself is only read, so repeated draws do not darken it.
    for (float& v : c) v = std::fmin(intensity * v * kAmbientShare, 1.0f);
    scene.SetAmbientLight(c[0], c[1], c[2]);
  }
  // A full-screen depth clear for every person cost more than the rest of the field's frame.
  const KsViewportHandle view = Field3DHandle<KsViewportHandle>(m_dwViewport);
  int box[4];
  // When there is no box, null goes in instead of the unfilled array.
  view.SetClearBox(ScreenBox(box) ? box : nullptr);
  RenderPersonView(m_dwViewport, m_dwCamera);
}

void KsPerson::SetDirection(int preset) {
  float face[3], up[3] = {0.0f, 0.0f, 1.0f};
  // The preset is stored before the test, so m_nDirection also takes a number that turns nothing.
  m_nDirection = preset;
  // A preset outside 0..7 would give a zero facing vector (a degenerate turn): nothing turns.
  if (!GetDirectionPreset(preset, face)) return;
  Field3DHandle<KsCharacterHandle>(m_dwCharacterID).SetDirection(face, up);
  if (m_pCurrentPoseFx && m_pCurrentPoseFx->pEffect)
    Field3DHandle<KsObjectHandle>(m_pCurrentPoseFx->pEffect->GetRootObjectID()).SetDirection(face, up);
}

// Intensity comes first here, while the manager's SetPersonLight takes it last; all four are int,
// so a mix-up compiles. Values of 0 to 255 map to 0 to 1, larger ones are not capped, and a
// negative one keeps the present setting. (128, -1, 64, -1) sets the intensity to about 0.5 and
// green to about 0.25, and keeps red and blue.
void KsPerson::SetLight(int intensity, int red, int green, int blue) {
  const KsLightExHandle light = Field3DHandle<KsLightExHandle>(m_dwMainLight);
  float c[3] = {};
  light.GetColor(&c[0], &c[1], &c[2]);
  // The red value takes no part in the test for the defaults: callers rely on it.
  if (intensity < 0 && green < 0 && blue < 0) {
    if (light.GetIntensity() != kMainIntensity) light.SetIntensity(kMainIntensity);
    if (c[0] != kMainColor || c[1] != kMainColor || c[2] != kMainColor)
      light.SetColor(kMainColor, kMainColor, kMainColor);
    return;
  }
  if (intensity >= 0) {
    const float value = static_cast<float>(intensity) / 255.0f;
    if (light.GetIntensity() != value) light.SetIntensity(value);
  }
  const int values[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    if (values[i] >= 0) c[i] = static_cast<float>(values[i]) / 255.0f;
  light.SetColor(c[0], c[1], c[2]);
}

void KsPerson::ShowShadow(int flag) {
  if (m_dwShadow) Field3DHandle<KsObjectHandle>(m_dwShadow).Show(flag);
}

void KsPerson::SetOpacity(float opacity) { Field3DHandle<KsCharacterHandle>(m_dwCharacterID).SetOpacity(opacity); }

// Creates the avatar on the first attachment and reuses it afterwards. g_pAvatar must exist. From
// then on ScreenBox gives no box for this person.
int KsPerson::AttachAvatarFx(int entry) {
  if (!m_dwAvatarID) m_dwAvatarID = g_pAvatar->CreateAvatar(m_dwCharacterID);
  return g_pAvatar->AttachFx(m_dwAvatarID, entry);
}

// ---- Effect person ----

KsFxPerson::KsFxPerson(KsID world, const char* name) : m_dwWorldID(world) {
  std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
  const KsWorldHandle handle = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  m_dwSceneID = handle.CreateScene(1);
  m_dwViewport = handle.CreateViewport(0, 0, GetScreenWidth(), GetScreenHeight(), 0);
  Field3DHandle<KsViewportHandle>(m_dwViewport).SetBackgroundColor(0.5f, 0.5f, 0.5f, 0.0f);
  m_dwCamera = Field3DHandle<KsSceneHandle>(m_dwSceneID).CreateCamera(0);
  SetupPersonCamera(m_dwCamera);
  // Leaving here or below keeps the person without an effect; Play, Draw and SetDirection test for
  // that.
  if (!g_pKsRcManager || !m_dwSceneID) return;
  m_pEffect = g_pKsRcManager->LoadFxUncached(m_szName, m_dwSceneID);
  if (!m_pEffect) return;
  m_pEffect->Reset();
  Field3DHandle<KsObjectHandle>(m_pEffect->GetRootObjectID()).SetPosition(0.0f, 0.0f, 0.0f);
  // Gives the objects the parent they already report, once more after the reset and the move of
  // the root.
  for (int i = 0; i < m_pEffect->GetObjectCount(); ++i)
    if (KsFXObject* object = m_pEffect->GetObject(i))
      if (KsFXObject* parent = object->GetParent()) object->SetParent(parent);
}

// The effect was loaded into this scene, so it is deleted before the scene.
KsFxPerson::~KsFxPerson() {
  if (m_pEffect) {
    UntrackMemory(m_pEffect);
    delete m_pEffect;
    m_pEffect = nullptr;
  }
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  if (m_dwSceneID) world.DeleteScene(m_dwSceneID);
  if (m_dwViewport) world.DeleteViewport(m_dwViewport);
}

void KsFxPerson::Reset() {
  // A temporary holder lends its rewinding rules for long-life and other effects. It only borrows
  // the effect, so Destroy must not be called on it. Without an effect its Reset does nothing.
  KsFxHolder holder{m_dwSceneID, m_pEffect, 0};
  holder.Reset();
}

// Returns the whole frame, 0 without an effect, or -1 once the frame has passed a life that is not
// negative. With a life of 30, frame 12.7 gives 12, frame 30 gives 30 and frame 31 gives -1.
int KsFxPerson::Play(float step, int restart) {
  if (!m_pEffect) return 0;
  const int playing = m_pEffect->PlayFrom(step, KS_FX_KEEP_FRAME);
  if (!playing && m_pEffect->GetLife() != KS_FX_LONG_LIFE && restart) Reset();
  // Read after the possible restart, so an effect that has just been restarted reports frame 0
  // rather than -1.
  const int life = m_pEffect->GetLife();
  const float frame = m_pEffect->GetFrame();
  if (life >= 0 && static_cast<float>(life) < frame) return -1;
  return static_cast<int>(frame);
}

void KsFxPerson::Draw(int x, int y, float size) {
  if (!m_pEffect) return;
  PlacePersonCamera(m_dwCamera, m_dwViewport, x, y, size);
  RenderPersonView(m_dwViewport, m_dwCamera);
  // Puts the unscaled ortho scale back, so the size of this draw does not stay in the camera.
  Field3DHandle<KsCameraHandle>(m_dwCamera).SetOrthoScale(PersonBaseOrthoScale());
}

void KsFxPerson::SetDirection(int preset) {
  float face[3], up[3] = {0.0f, 0.0f, 1.0f};
  m_nDirection = preset;
  // The preset is kept even when there is no effect or the number is out of range; only the turn
  // is skipped.
  if (!m_pEffect || !GetDirectionPreset(preset, face)) return;
  Field3DHandle<KsObjectHandle>(m_pEffect->GetRootObjectID()).SetDirection(face, up);
}
