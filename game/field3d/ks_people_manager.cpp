/*
 * Keeps persons and effect persons in two slot tables and gives them to callers as integer IDs,
 * with a tag in the top byte and the slot below it. Calls turn the ID back into a record and pass
 * the work to it. The manager also has a scene with three image layers and a hidden model of axes
 * for debugging. Init creates the engine objects after construction, Release takes effect once,
 * and SetDataHooks lets the game data reach the manager through plain function pointers.
 */
#include "game/field3d/ks_people_manager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/game3d_config.h"
#include "game/data/game_data_hooks.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"

int g_iMapOffsetX = 0;
int g_iMapOffsetY = 0;
CKsPeopleManager* g_pKsPeopleManager = nullptr;

namespace {
constexpr int kPeopleFirstSlots = 256;
constexpr int kPeopleGrowSlots = 128;
constexpr DWORD kIdTagMask = 0xFF000000;
constexpr DWORD kIdSlotMask = 0x00FFFFFF;
constexpr int kLayerRenderGroups = 8;
constexpr int kLayerCameraDepth = 1000;
constexpr int kLayerDepths[3] = {100, 200, 300};
constexpr const char* kLayerNames[3] = {"BottomLayer", "MiddleLayer", "TopLayer"};
constexpr int kAtlasLimit = 512;
constexpr int kAtlasPiece = 128;
constexpr float kAxesLength = 10.0f;
// The alpha of the render targets' background: a setting that stays 0.
float g_fTargetAlpha = 0.0f;

// The slot of an ID of the tag, -1 for another tag.
int SlotOf(int id, DWORD tag) {
  // The unsigned copy lets the masks work on the bits as they are, even if the tag makes the int
  // negative. An ID of tag + 5 gives slot 5.
  const DWORD value = static_cast<DWORD>(id);
  return (value & kIdTagMask) == tag ? static_cast<int>(value & kIdSlotMask) : -1;
}

CKsPeopleManager* Manager() { return g_pKsPeopleManager; }
}  // namespace

// ---- Slot table ----

template <class Record>
int KsPeopleTable<Record>::Add(Record* record) {
  // The table is allocated with its first record. A result of -1 leaves the record with the
  // caller, who then has to untrack and delete it.
  if (!m_ppSlots) {
    m_ppSlots = static_cast<Record**>(AllocateZeroedMemory(kPeopleFirstSlots, sizeof(Record*), __FILE__, __LINE__));
    if (!m_ppSlots) return -1;
    m_nCapacity = kPeopleFirstSlots;
    m_nCount = 0;
  }
  for (int i = 0; i < m_nCount; ++i)
    if (!m_ppSlots[i]) {
      m_ppSlots[i] = record;
      return i;
    }
  // One entry stays spare: at a count of 255 the 256 entries grow to 384. The members change only
  // after the call has succeeded, so a failure leaves them as they were.
  if (m_nCount + 1 >= m_nCapacity) {
    auto** slots = static_cast<Record**>(
        ReallocateMemory(m_ppSlots, static_cast<size_t>(m_nCapacity + kPeopleGrowSlots), sizeof(Record*), __FILE__,
                         __LINE__));
    if (!slots) return -1;
    std::memset(slots + m_nCapacity, 0, kPeopleGrowSlots * sizeof(Record*));
    m_ppSlots = slots;
    m_nCapacity += kPeopleGrowSlots;
  }
  m_ppSlots[m_nCount] = record;
  return m_nCount++;
}

// Deletes the record in the slot and, when it was the last one, the table as well, so numbering
// starts at 0 again. The other records keep their slots, since their IDs contain them. A freed
// slot is reused, so an old ID may later name another record.
template <class Record>
void KsPeopleTable<Record>::Remove(int slot) {
  Record* record = Get(slot);
  if (!record) return;
  m_ppSlots[slot] = nullptr;
  UntrackMemory(record);
  delete record;
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i]) return;
  FreeMemory(m_ppSlots);
  m_ppSlots = nullptr;
  m_nCount = m_nCapacity = 0;
}

template <class Record>
void KsPeopleTable<Record>::Clear() {
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppSlots[i]) {
      UntrackMemory(m_ppSlots[i]);
      delete m_ppSlots[i];
      m_ppSlots[i] = nullptr;
    }
  FreeMemory(m_ppSlots);
  m_ppSlots = nullptr;
  m_nCount = m_nCapacity = 0;
}

// The member functions are defined in this source file, so the record types that others use must
// be instantiated here; a third type needs its own line.
template class KsPeopleTable<KsPerson>;
template class KsPeopleTable<KsFxPerson>;

// ---- Life ----

CKsPeopleManager::CKsPeopleManager(KsID world) : m_dwWorldID(world) {
  MapFxInitCombine();
  // The entries lead to the game's manager; the one that set them clears them, so another
  // manager's end leaves them working.
  m_bOwnsDataHooks = g_GameDataHooks.pfnCreatePerson == nullptr;
  if (m_bOwnsDataHooks) SetDataHooks(true);
}

CKsPeopleManager::~CKsPeopleManager() { Release(); }

void CKsPeopleManager::MapFxInitCombine() {
  m_MapFx.Release();
  // A wrong magic leaves the list empty; a wrong ID ends the program in the reader.
  if (ReadBflList(kMapFxList, "WQ7MapFx", &m_MapFx) == BflReadResult::kNoFile)
    ExitGame(__FILE__, __LINE__, "MapFxInitCombine");
}

// Fills m_Targets, which CreatePerson hands to new persons, and creates the scene that the layer
// calls need, so it has to come before both. Without RT only viewport 0 is created.
void CKsPeopleManager::Init() {
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  KSSetStencilDepth(g_Game3DConfig.HighZ);
  KSSetTrueColorTextures(1);
  KSSetDefaultMipmapLevels(1);
  m_dwSceneID = world.CreateScene(1);
  Field3DHandle<KsSceneHandle>(m_dwSceneID).SetAmbientLight(0.0f, 0.0f, 0.0f);
  if (g_Game3DConfig.RT) {
    for (int i = 0; i < kPersonTargetCount; ++i) {
      const PersonTargetSize size = kPersonTargetSizes[i];
      m_Targets.dwViewports[i] = world.CreateViewport(0, 0, size.nWidth, size.nHeight, 1);
      const KsViewportHandle viewport = Field3DHandle<KsViewportHandle>(m_Targets.dwViewports[i]);
      viewport.SetBackgroundColor(0.5f, 0.5f, 0.5f, g_fTargetAlpha);
      // Viewport i draws into material i: the material gets a render target tied to the viewport,
      // then the viewport is pointed at the material.
      m_Targets.nMaterials[i] = world.CreateMaterial(nullptr, nullptr, nullptr, 10.0f, nullptr, 1.0f, 0);
      char name[16];
      // Five characters, up to ten digits and the zero just fit the 16 bytes.
      std::snprintf(name, sizeof name, "__RT_%d", i);
      KsMaterialHandle target;
      target.SetID(m_Targets.nMaterials[i]);
      target.CreateViewportRenderTarget(0, 0, name, 1, m_Targets.dwViewports[i], 0);
      viewport.SetRenderTarget(m_Targets.nMaterials[i], 0, 0, 0);
    }
  } else {
    m_Targets.dwViewports[0] = world.CreateViewport(0, 0, 800, 600, 0);
  }
  CreateAxesModel();
  if (g_Game3DConfig.RT)
    for (int i = 0; i < kPersonTargetCount; ++i)
      m_Targets.pTextures[i] = KsMaterialTargetTexture(m_dwWorldID, m_Targets.nMaterials[i]);
  m_dwLayerSceneID = world.CreateScene(kLayerRenderGroups);
  m_dwLayerViewport = world.CreateViewport(0, 0, GetScreenWidth(), GetScreenHeight(), 0);
  Field3DHandle<KsSceneHandle>(m_dwLayerSceneID).SetupScreenCamera(GetScreenWidth(), GetScreenHeight(),
                                                                     kLayerCameraDepth);
}

// Builds one hidden model that AttachAxes clones: three lines from the origin in red, green and
// blue along x, y and z. If the object cannot be created, the ID stays 0 and AttachAxes gives 0.
void CKsPeopleManager::CreateAxesModel() {
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  m_dwAxesModel = Field3DHandle<KsSceneHandle>(m_dwSceneID).CreateObject(0);
  if (!m_dwAxesModel) return;
  const KsObjectHandle axes = Field3DHandle<KsObjectHandle>(m_dwAxesModel);
  axes.SetName("Axes");
  const float colors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (int a = 0; a < 3; ++a) {
    const int material = world.CreateMaterial(colors[a], colors[a], nullptr, 0.0f, colors[a], 1.0f, 0);
    float points[6] = {};
    // The array holds two ends of three numbers each. For a = 1, points[4] becomes 10, which gives
    // a line from (0, 0, 0) to (0, 10, 0).
    points[3 + a] = kAxesLength;
    axes.AddLines(1, material, points, 2);
  }
  axes.Show(0);
}

// The records go first, then the scenes, then the hooks if this manager set them. The flag is not
// reset, so the destructor's call does nothing after an earlier one.
void CKsPeopleManager::Release() {
  if (m_bReleased) return;
  m_bReleased = true;
  ReleaseAll();
  Shutdown();
  if (m_bOwnsDataHooks) SetDataHooks(false);
  m_bOwnsDataHooks = false;
}

void CKsPeopleManager::ReleaseAll() {
  for (KsPersonPart& part : m_AxesParts) FreeMemory(part.pBuffer);
  m_AxesParts.clear();
  m_Persons.Clear();
  m_FxPersons.Clear();
  m_MapFx.Release();
}

// The sprites are not deleted one by one: they were created in the layer scene, which is deleted
// here. The zeroed IDs make later layer calls return early and a second Shutdown delete nothing.
void CKsPeopleManager::Shutdown() {
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  if (m_dwSceneID) world.DeleteScene(m_dwSceneID);
  if (m_dwLayerSceneID) world.DeleteScene(m_dwLayerSceneID);
  if (m_dwLayerViewport) world.DeleteViewport(m_dwLayerViewport);
  m_dwSceneID = m_dwLayerSceneID = m_dwLayerViewport = m_dwAxesModel = 0;
  for (KsID& sprite : m_dwLayerSprites) sprite = 0;
}

// ---- Persons ----

KsPerson* CKsPeopleManager::GetPerson(int id) const { return m_Persons.Get(SlotOf(id, kPersonIdTag)); }
KsFxPerson* CKsPeopleManager::GetFxPerson(int id) const { return m_FxPersons.Get(SlotOf(id, kFxPersonIdTag)); }

int CKsPeopleManager::CreatePerson(const char* name) {
  auto* person = new (std::nothrow) KsPerson(m_dwWorldID, name, m_Targets);
  if (!person) return 0;
  TrackMemory(person, sizeof(KsPerson), __FILE__, __LINE__);
  // A person that did not load is dropped before it gets a slot, so 0 stands for failed memory,
  // failed loading and a failed table alike.
  if (!person->IsLoaded()) {
    UntrackMemory(person);
    delete person;
    return 0;
  }
  const int slot = m_Persons.Add(person);
  if (slot < 0) {
    UntrackMemory(person);
    delete person;
    return 0;
  }
  return static_cast<int>(kPersonIdTag + static_cast<DWORD>(slot));
}

int CKsPeopleManager::DeletePerson(int id) {
  // The 2D graphics object keeps no textures of persons here: nothing to drop.
  m_Persons.Remove(SlotOf(id, kPersonIdTag));
  return 0;
}

void CKsPeopleManager::PlayPersonAction(int id, float step, int endFlag) {
  if (KsPerson* person = GetPerson(id)) person->Play(step, endFlag);
}
void CKsPeopleManager::SetPersonAction(int id, int action, int chain, int crossFade) {
  if (KsPerson* person = GetPerson(id)) person->SetAction(action, chain, crossFade);
}
float CKsPeopleManager::GetPersonFrame(int id) {
  const KsPerson* person = GetPerson(id);
  return person ? person->GetFrame() : 0.0f;
}
void CKsPeopleManager::DrawPerson(int id, int x, int y, float size) {
  if (KsPerson* person = GetPerson(id)) person->Draw(x, y, size);
}
void CKsPeopleManager::SetPersonDirection(int id, int preset) {
  if (KsPerson* person = GetPerson(id)) person->SetDirection(preset);
}
int CKsPeopleManager::GetPersonDirection(int id) {
  const KsPerson* person = GetPerson(id);
  return person ? person->GetDirection() : 0;
}
void CKsPeopleManager::SetPersonOpacity(int id, float opacity) {
  if (KsPerson* person = GetPerson(id)) person->SetOpacity(opacity);
}
// KsPerson::SetLight takes the intensity first, so the arguments change places here.
void CKsPeopleManager::SetPersonLight(int id, int red, int green, int blue, int intensity) {
  if (KsPerson* person = GetPerson(id)) person->SetLight(intensity, red, green, blue);
}
void CKsPeopleManager::ShowPersonShadow(int id, int flag) {
  if (KsPerson* person = GetPerson(id)) person->ShowShadow(flag);
}
void CKsPeopleManager::SetPersonValue(int id, DWORD value) {
  if (KsPerson* person = GetPerson(id)) person->m_dwValue = value;
}
DWORD CKsPeopleManager::GetPersonValue(int id) {
  const KsPerson* person = GetPerson(id);
  return person ? person->m_dwValue : 0;
}
int CKsPeopleManager::GetPersonAvatar(int id, int entry) {
  KsPerson* person = GetPerson(id);
  if (!person || !g_pAvatar) {
    // Without a person or an avatar builder nothing is attached: a person's ID gives its slot
    // while the table exists, and any other ID comes back unchanged. Tag + 3 thus gives 3.
    const int slot = SlotOf(id, kPersonIdTag);
    return slot >= 0 && m_Persons.GetCapacity() ? slot : id;
  }
  return person->AttachAvatarFx(entry);
}

// ---- Effect persons ----

int CKsPeopleManager::CreateFxPerson(const char* name) {
  // No load check follows, unlike for persons: 0 tells only of failed memory or a failed table.
  auto* person = new (std::nothrow) KsFxPerson(m_dwWorldID, name);
  if (!person) return 0;
  TrackMemory(person, sizeof(KsFxPerson), __FILE__, __LINE__);
  const int slot = m_FxPersons.Add(person);
  if (slot < 0) {
    UntrackMemory(person);
    delete person;
    return 0;
  }
  return static_cast<int>(kFxPersonIdTag + static_cast<DWORD>(slot));
}

// Numbers in the map effect list start at 1. A number without a name gives -1, while a failure in
// CreateFxPerson gives 0, so callers meet two failure values.
int CKsPeopleManager::CreateMapFxPerson(int n) {
  const char* name = m_MapFx.Lookup(n);
  return name ? CreateFxPerson(name) : -1;
}

int CKsPeopleManager::DeleteFxPerson(int id) {
  m_FxPersons.Remove(SlotOf(id, kFxPersonIdTag));
  return 1;
}
int CKsPeopleManager::PlayFxPerson(int id, float step, int restart) {
  KsFxPerson* person = GetFxPerson(id);
  return person ? person->Play(step, restart) : -1;
}
void CKsPeopleManager::ResetFxPerson(int id) {
  if (KsFxPerson* person = GetFxPerson(id)) person->Reset();
}
void CKsPeopleManager::SetFxPersonDirection(int id, int preset) {
  if (KsFxPerson* person = GetFxPerson(id)) person->SetDirection(preset);
}
void CKsPeopleManager::DrawFxPerson(int id, int x, int y, int, float size) {
  if (KsFxPerson* person = GetFxPerson(id)) person->Draw(x, y, size);
}

// ---- Layers ----

void CKsPeopleManager::SetLayerImage(int layer, const void* pixels, int y, int width, int height, int imageWidth,
                                     int imageHeight, int pixelFormat, int alpha, int colorKey, BYTE red, BYTE green,
                                     BYTE blue, int filter) {
  if (!m_dwLayerSceneID || layer < 0 || layer > 2) return;
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(m_dwLayerSceneID);
  // A new image replaces the whole sprite, so a colour or opacity set with SetLayerColor goes with
  // the old one and has to be set again.
  if (m_dwLayerSprites[layer]) scene.DeleteSprite(m_dwLayerSprites[layer]);
  m_dwLayerSprites[layer] = scene.CreateSprite(0);
  const KsSpriteHandle sprite = Field3DHandle<KsSpriteHandle>(m_dwLayerSprites[layer]);
  sprite.SetName(kLayerNames[layer]);
  // The atlas options are not tied to one sprite, so the old mode is kept and put back once this
  // image is made.
  const int saved = KSGetNon2NTextures();
  const int mode = g_Game3DConfig.NONPOW2;
  bool restore = true;
  if (mode == 0 || mode == 1) {
    KSSetAtlasOptions(mode, kAtlasLimit, kAtlasPiece);
  } else if (mode == 2) {
    const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
    // Mode 2 decides for each image: 1 when both sides are below the world's limits, else 0. The
    // comparison is strict, so with a limit of 2048 a width of 2048 gives 0.
    const bool fits = imageWidth < world.Query(4) && imageHeight < world.Query(5);
    KSSetAtlasOptions(fits ? 1 : 0, kAtlasLimit, kAtlasPiece);
  } else {
    restore = false;
  }
  const int anchor[2] = {0, 0};
  const float white[3] = {1.0f, 1.0f, 1.0f};
  sprite.SetLargeImage(anchor, width, height, white, pixels, imageWidth, imageHeight, pixelFormat, alpha, colorKey,
                       red, green, blue, filter);
  if (restore) KSSetAtlasOptions(saved, kAtlasLimit, kAtlasPiece);
  // With map offsets 40 and 10 and y = 600 the sprite goes to (-40, 610); a larger x offset moves
  // the image left.
  sprite.SetPosition(-g_iMapOffsetX, g_iMapOffsetY + y, kLayerDepths[layer]);
  sprite.SetRenderOption(1, 0);
  sprite.SetRenderOption(4, 0);
  sprite.Show(1);
}

void CKsPeopleManager::SetLayerPosition(int layer, int x, int y) {
  if (layer < 0 || layer > 2 || !m_dwLayerSprites[layer]) return;
  // Here y counts from the screen's height: x = 40 and y = -10 on a screen 600 high give (-40,
  // 590). The map offsets are not read.
  Field3DHandle<KsSpriteHandle>(m_dwLayerSprites[layer]).SetPosition(-x, GetScreenHeight() + y, kLayerDepths[layer]);
}

void CKsPeopleManager::RenderLayer(int layer) {
  // The three sprites share one scene, so the others are hidden before drawing. A layer outside 0
  // to 2 hides them all and draws nothing.
  for (int i = 0; i < 3; ++i)
    if (m_dwLayerSprites[i]) Field3DHandle<KsObjectHandle>(m_dwLayerSprites[i]).Show(i == layer ? 1 : 0);
  if (layer < 0 || layer > 2 || !m_dwLayerSceneID) return;
  Field3DHandle<KsViewportHandle>(m_dwLayerViewport).RenderScene(m_dwLayerSceneID, 0, 1);
}

void CKsPeopleManager::SetLayerColor(int layer, int red, int green, int blue, int alpha) {
  if (layer < 0 || layer > 2 || !m_dwLayerSprites[layer]) return;
  const KsSpriteHandle sprite = Field3DHandle<KsSpriteHandle>(m_dwLayerSprites[layer]);
  // Scales 0 to 255 down to 0 to 1, for example 51 to 0.2; values outside that range are not
  // clamped.
  sprite.SetColor(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                  static_cast<float>(blue) / 255.0f);
  sprite.SetOpacity(static_cast<float>(alpha) / 255.0f);
}

// ---- Debug ----

void CKsPeopleManager::SetTargetBackgrounds(float red, float green, float blue, float alpha) {
  // Entries of 0 are skipped; without RT, Init creates only the first viewport.
  for (KsID viewport : m_Targets.dwViewports)
    if (viewport) Field3DHandle<KsViewportHandle>(viewport).SetBackgroundColor(red, green, blue, alpha);
}

// Gives the object a hidden copy of the axes model and notes the pair; showing the copy is up to
// the caller. The copy changes to the object's scene before it is attached, since the model was
// created in the manager's own scene.
KsID CKsPeopleManager::AttachAxes(KsID object) {
  if (!m_dwAxesModel || !object) return 0;
  const KsID copy = Field3DHandle<KsObjectHandle>(m_dwAxesModel).Clone();
  if (!copy) return 0;
  const KsObjectHandle axes = Field3DHandle<KsObjectHandle>(copy);
  axes.ChangeScene(Field3DHandle<KsObjectHandle>(object).GetScene());
  axes.SetParent(object);
  axes.Show(0);
  KsPersonPart part{0, object, copy, 0, 0, 0, 0, -1, nullptr};
  for (KsPersonPart& record : m_AxesParts)
    if (!record.dwObject) {
      record = part;
      return copy;
    }
  m_AxesParts.push_back(part);
  return copy;
}

// The test of object keeps 0 from matching a free record, whose dwObject is 0 too. The first match
// wins if an object was given axes twice.
int CKsPeopleManager::FindAxes(KsID object) const {
  for (std::size_t i = 0; i < m_AxesParts.size(); ++i)
    if (object && m_AxesParts[i].dwObject == object) return static_cast<int>(i);
  return -1;
}

KsID CKsPeopleManager::GetAxesObject(KsID object) const {
  const int i = FindAxes(object);
  return i < 0 ? 0 : m_AxesParts[static_cast<std::size_t>(i)].dwCopy;
}

// ---- The game data's people entries ----

void CKsPeopleManager::SetDataHooks(bool on) {
  // The entries are lambdas without captures, which convert to plain function pointers and reach
  // the manager through the global. Setting and clearing cover the same entries; a new one belongs
  // in both lists, or it would stay set after the manager's end.
  GameDataHooks& h = g_GameDataHooks;
  if (!on) {
    h.pfnCreatePerson = nullptr;
    h.pfnCreateFxPerson = nullptr;
    h.pfnCreateFxPersonByID = nullptr;
    h.pfnReleasePerson = nullptr;
    h.pfnReleaseFxPerson = nullptr;
    h.pfnSetPersonAction = nullptr;
    h.pfnSetPersonDirection = nullptr;
    h.pfnSetFxDirection = nullptr;
    h.pfnPlayPersonAction = nullptr;
    h.pfnGetPersonFrame = nullptr;
    h.pfnPlayFxPerson = nullptr;
    h.pfnSetPersonValue = nullptr;
    h.pfnSetPersonOpacity = nullptr;
    h.pfnShowPersonObject = nullptr;
    h.pfnDrawPerson = nullptr;
    h.pfnDrawFxPerson = nullptr;
    h.pfnGetPersonAvatar = nullptr;
    h.Movement.pfnResetFxPerson = nullptr;
    return;
  }
  // While there is no manager, an entry does nothing or gives a fixed value. This first entry also
  // tells the constructor whether the hooks are already set.
  h.pfnCreatePerson = [](const char* file) { return Manager() ? Manager()->CreatePerson(file) : 0; };
  h.pfnCreateFxPerson = [](const char* file) { return Manager() ? Manager()->CreateFxPerson(file) : 0; };
  h.Movement.pfnResetFxPerson = [](int id) {
    if (Manager()) Manager()->ResetFxPerson(id);
  };
  h.pfnCreateFxPersonByID = [](int n) { return Manager() ? Manager()->CreateMapFxPerson(n) : -1; };
  h.pfnReleasePerson = [](int id) {
    if (Manager()) Manager()->DeletePerson(id);
  };
  h.pfnReleaseFxPerson = [](int id) {
    if (Manager()) Manager()->DeleteFxPerson(id);
  };
  h.pfnSetPersonAction = [](int id, int action, int chain, int fade) {
    if (Manager()) Manager()->SetPersonAction(id, action, chain, fade);
  };
  h.pfnSetPersonDirection = [](int id, int preset) {
    if (Manager()) Manager()->SetPersonDirection(id, preset);
  };
  h.pfnSetFxDirection = [](int id, int preset) {
    if (Manager()) Manager()->SetFxPersonDirection(id, preset);
  };
  h.pfnPlayPersonAction = [](int id, float step, int end) {
    if (Manager()) Manager()->PlayPersonAction(id, step, end);
  };
  h.pfnGetPersonFrame = [](int id) { return Manager() ? Manager()->GetPersonFrame(id) : 0.0f; };
  h.pfnPlayFxPerson = [](int id, float step, int restart) {
    return Manager() ? static_cast<float>(Manager()->PlayFxPerson(id, step, restart)) : -1.0f;
  };
  h.pfnSetPersonValue = [](int id, int value) {
    if (Manager()) Manager()->SetPersonValue(id, static_cast<DWORD>(value));
  };
  h.pfnSetPersonOpacity = [](int id, float opacity) {
    if (Manager()) Manager()->SetPersonOpacity(id, opacity);
  };
  // Leads to ShowPersonShadow, not to a call that shows the person itself.
  h.pfnShowPersonObject = [](int id, int show) {
    if (Manager()) Manager()->ShowPersonShadow(id, show);
  };
  h.pfnDrawPerson = [](int id, int x, int y, float size) {
    if (Manager()) Manager()->DrawPerson(id, x, y, size);
  };
  h.pfnDrawFxPerson = [](int id, int x, int y, int unused, float size) {
    if (Manager()) Manager()->DrawFxPerson(id, x, y, unused, size);
  };
  h.pfnGetPersonAvatar = [](int id, int entry) {
    if (Manager()) Manager()->GetPersonAvatar(id, entry);
  };
}
