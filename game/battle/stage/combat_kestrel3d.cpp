// The battle's stage on the engine: scene records and their object tables, the viewports,
// scene effects, the 30 ms animation step and the per-frame render.
#include "game/battle/stage/combat_kestrel3d.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/stage/combat_fx.h"
#include "game/core/game3d_config.h"
#include "game/core/shell_options.h"
#include "game/field3d/ks_rc_manager.h"

CombatKestrel3D* g_pCombatKestrel3D = nullptr;
int g_bCombatAmbientSwitch = 1;

namespace {

constexpr const char* kCombatSceneSource = "CombatKestrel3D";
constexpr int kCombatSceneFirstEntries = 128;
constexpr int kCombatSceneEntryStep = 512;
constexpr int kCombatSceneRecordStep = 32;
constexpr int kCombatSceneRenderGroups = 10;
constexpr int kCombatSceneHeap = 1;  // the Combat Heap
constexpr int kCombatSceneFogOption = 4;
constexpr float kCombatSceneBackground[4] = {0.667f, 0.667f, 0.667f, 1.0f};

// Wraps an engine ID in a typed handle for the length of a call or block. The records and entries
// store bare IDs and handles are rebuilt from them where needed. The ID is not checked here, so
// callers test for 0 where that can happen.
template <class H>
H CombatSceneHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// Names longer than 263 characters are cut to fit szName with its terminator, and a null name
// becomes an empty one. The cast to unsigned char matters for names with bytes above 127, since
// toupper is undefined for negative values other than EOF.
void CombatSceneCopyName(CombatModelEntry* e, const char* pszName, int bUpper) {
  std::snprintf(e->szName, sizeof e->szName, "%s", pszName ? pszName : "");
  if (bUpper)
    for (char* p = e->szName; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

// Gives raw table memory its free state. The kind has to be set separately, because a
// value-initialised entry has nKind 0, which is kCombatModelPlain and not kCombatModelFree.
void CombatSceneClearEntries(CombatModelEntry* p, int n) {
  for (int i = 0; i < n; ++i) {
    p[i] = CombatModelEntry{};
    p[i].nKind = kCombatModelFree;
  }
}

}  // namespace

CombatKestrel3D::CombatKestrel3D(KsID world) : m_dwWorld(world) {}

// Scene effects are deleted first, while their scenes still exist. With m_nSceneFx at 0, the
// DropSceneFxOf call inside FreeRecord then finds nothing to delete twice. Records go next, each
// with its engine scene, and the viewports last. The world itself is left alone.
CombatKestrel3D::~CombatKestrel3D() {
  for (int i = 0; i < m_nSceneFx; ++i) {
    UntrackMemory(m_pSceneFx[i]);
    delete m_pSceneFx[i];
    m_pSceneFx[i] = nullptr;
  }
  m_nSceneFx = 0;
  for (int n = 0; n < m_nRecordCount; ++n) FreeRecord(n);
  FreeMemory(m_ppRecords);
  m_ppRecords = nullptr;
  const KsWorldHandle world = CombatSceneHandle<KsWorldHandle>(m_dwWorld);
  if (m_dwViewport) world.DeleteViewport(m_dwViewport);
  if (m_dwPortraitViewport) world.DeleteViewport(m_dwPortraitViewport);
}

// ---- Records ----

CombatSceneRecord* CombatKestrel3D::EnsureRecord(int n) {
  if (n < 1) return nullptr;
  if (n >= m_nRecordCapacity) {
    const int capacity = n + kCombatSceneRecordStep;
    auto** grown = static_cast<CombatSceneRecord**>(
        ReallocateMemory(m_ppRecords, static_cast<size_t>(capacity), sizeof(CombatSceneRecord*), __FILE__, __LINE__));
    // On failure the old table and its capacity stay in force, so the records already made are
    // still reachable.
    if (!grown) return nullptr;
    for (int i = m_nRecordCapacity; i < capacity; ++i) grown[i] = nullptr;
    m_ppRecords = grown;
    m_nRecordCapacity = capacity;
  }
  if (n >= m_nRecordCount) m_nRecordCount = n + 1;
  if (!m_ppRecords[n]) {
    m_ppRecords[n] = new (std::nothrow) CombatSceneRecord;
    if (m_ppRecords[n]) TrackMemory(m_ppRecords[n], sizeof(CombatSceneRecord), kCombatSceneSource, __LINE__);
  }
  return m_ppRecords[n];
}

const CombatSceneRecord* CombatKestrel3D::GetRecord(int n) const {
  return n >= 1 && n < m_nRecordCount ? m_ppRecords[n] : nullptr;
}

// Returns null before the first CreateCombatScene and again after ReleaseCombatScene, which
// empties the slot but leaves m_nCurrent as it was. The loaders and the frame methods rely on this
// test to do nothing when there is no stage.
CombatSceneRecord* CombatKestrel3D::Current() const {
  return m_nCurrent >= 1 && m_nCurrent < m_nRecordCount ? m_ppRecords[m_nCurrent] : nullptr;
}

void CombatKestrel3D::FreeRecord(int n) {
  if (n < 1 || n >= m_nRecordCount || !m_ppRecords[n]) return;
  // Order matters: the effects are deleted and the material colours put back while the engine
  // scene exists, because DeleteScene then destroys whatever is still in it. A null slot has
  // returned above, so freeing a record twice does nothing.
  DropSceneFxOf(n);
  CombatSceneRecord* r = m_ppRecords[n];
  RestoreMaterials(r);
  FreeMemory(r->pEntries);
  if (r->dwScene) CombatSceneHandle<KsWorldHandle>(m_dwWorld).DeleteScene(r->dwScene);
  UntrackMemory(r);
  delete r;
  m_ppRecords[n] = nullptr;
}

// Keeps two lists in step: the record's own list of material indices, and m_Whitened with the
// earlier colour and the number of records holding each material. RestoreMaterials undoes exactly
// what is noted here.
void CombatKestrel3D::WhitenMaterials(KsID object) {
  CombatSceneRecord* r = Current();
  const KsObjectHandle h = CombatSceneHandle<KsObjectHandle>(object);
  const int count = h.GetMaterialCount();
  if (!r || count <= 0) return;
  std::vector<int> materials(static_cast<size_t>(count), -1);
  // The list is cut to the number of indices the engine reports, held between 0 and count, so a
  // negative result leaves an empty list and unfilled places are never looked up.
  materials.resize(static_cast<size_t>(std::clamp(h.GetMaterials(materials.data()), 0, count)));
  for (int index : materials) {
    KsMaterial* material = KSGetMaterial(index);
    if (!material) continue;
    // A record counts as one holder of a material however many of its models share it. Without
    // this test two models with the same material would raise nHolders twice.
    if (std::find(r->whitened.begin(), r->whitened.end(), index) == r->whitened.end()) {
      auto kept = std::find_if(m_Whitened.begin(), m_Whitened.end(),
                               [index](const CombatWhitenedMaterial& w) { return w.nMaterial == index; });
      // The colour is read only when no record holds the material yet. Later it is already white,
      // and reading it again would lose the real colour.
      if (kept == m_Whitened.end()) {
        CombatWhitenedMaterial w;
        w.nMaterial = index;
        std::copy_n(material->GetEmissive(), 3, w.fEmissive);
        kept = m_Whitened.insert(m_Whitened.end(), w);
      }
      ++kept->nHolders;
      r->whitened.push_back(index);
    }
    const float white[3] = {1, 1, 1};
    material->SetEmissive(white);
  }
}

// Runs while the record's models still hold their materials, so the indices are still theirs.
void CombatKestrel3D::RestoreMaterials(CombatSceneRecord* r) {
  for (int index : r->whitened) {
    auto kept = std::find_if(m_Whitened.begin(), m_Whitened.end(),
                             [index](const CombatWhitenedMaterial& w) { return w.nMaterial == index; });
    // The condition also does the counting down. With a material held by two records, freeing the
    // first takes nHolders from 2 to 1 and leaves it white; freeing the second reaches 0, puts the
    // colour back and drops the note.
    if (kept == m_Whitened.end() || --kept->nHolders > 0) continue;
    if (KsMaterial* material = KSGetMaterial(index)) material->SetEmissive(kept->fEmissive);
    m_Whitened.erase(kept);
  }
  r->whitened.clear();
}

// The returned pointer is good only until the next AddEntry, because growing the table can move
// it. Callers fill in the flags and the name straight away. Those fields start at 0 here, so a
// caller that sets no animation flag gets an entry that Update leaves still.
CombatModelEntry* CombatKestrel3D::AddEntry(KsID object, KsID parent, int nKind) {
  CombatSceneRecord* r = Current();
  if (!r) return nullptr;
  if (!r->pEntries) {
    r->pEntries = static_cast<CombatModelEntry*>(
        AllocateMemory(kCombatSceneFirstEntries, sizeof(CombatModelEntry), __FILE__, __LINE__));
    if (!r->pEntries) return nullptr;
    CombatSceneClearEntries(r->pEntries, kCombatSceneFirstEntries);
    r->nCapacity = kCombatSceneFirstEntries;
    r->nUsed = 0;
  }
  // The first freed slot below the high-water mark is reused before the table is extended. Only
  // dwObject decides whether a slot is free.
  int i = 0;
  while (i < r->nUsed && r->pEntries[i].dwObject != 0) ++i;
  if (i == r->nUsed) {
    // Grows one entry early, so a table of 128 is enlarged to 640 when 127 entries are in use and
    // none is free.
    if (r->nUsed + 1 >= r->nCapacity) {
      const int capacity = r->nCapacity + kCombatSceneEntryStep;
      auto* grown = static_cast<CombatModelEntry*>(
          ReallocateMemory(r->pEntries, static_cast<size_t>(capacity), sizeof(CombatModelEntry), __FILE__, __LINE__));
      if (!grown) return nullptr;
      CombatSceneClearEntries(grown + r->nCapacity, kCombatSceneEntryStep);
      r->pEntries = grown;
      r->nCapacity = capacity;
    }
    ++r->nUsed;
  }
  CombatModelEntry* e = &r->pEntries[i];
  *e = CombatModelEntry{};
  e->dwParent = parent;
  e->dwObject = object;
  e->nKind = nKind;
  return e;
}

// Matches only entries without a parent, so a character's part cannot be cleared by its own ID,
// and clearing a character leaves the entries of its parts in place. nUsed is not lowered;
// AddEntry fills the gap later.
void CombatKestrel3D::ClearModelEntry(KsID object) {
  CombatSceneRecord* r = Current();
  if (!r || !object) return;
  for (int i = 0; i < r->nUsed; ++i) {
    CombatModelEntry& e = r->pEntries[i];
    if (e.dwObject != object || e.dwParent != 0) continue;
    e = CombatModelEntry{};
    e.nKind = kCombatModelFree;
    return;
  }
}

// ---- Scene creation and release ----

int CombatKestrel3D::CreateCombatScene(int n) {
  m_bTrueColor = 1;
  m_nMipmaps = 1;
  std::copy(kCombatSceneBackground, kCombatSceneBackground + 4, m_fBackground);
  KSSetStencilDepth(g_Game3DConfig.HighZ);
  KSSetTrueColorTextures(m_bTrueColor);
  KSSetDefaultMipmapLevels(m_nMipmaps);
  m_nCurrent = n;
  // Null here means a number below 1 or a failed allocation. The code below uses r without another
  // test, so it depends on the report ending the game.
  CombatSceneRecord* r = EnsureRecord(n);
  if (!r) ExitGameReport(kCombatSceneSource, __LINE__, "CreateCombatScene", 0);
  const KsWorldHandle world = CombatSceneHandle<KsWorldHandle>(m_dwWorld);
  const int w = GetScreenWidth(), h = GetScreenHeight();
  // Both viewports are shared by every record and take their size from the screen at the first
  // call. Calling again for another scene number reuses them. For a screen height of 768 the
  // portrait viewport starts at y = 508.
  if (!m_dwViewport) {
    m_dwViewport = world.CreateViewport(0, 0, w, h, 0);
    CombatSceneHandle<KsViewportHandle>(m_dwViewport)
        .SetBackgroundColor(m_fBackground[0], m_fBackground[1], m_fBackground[2], m_fBackground[3]);
    if (g_BattlePostEffect.nMode == 1) RecreateBloom();
  }
  if (!m_dwPortraitViewport) {
    m_dwPortraitViewport = world.CreateViewport(6, h - 260, 113, 114, 0);
    CombatSceneHandle<KsViewportHandle>(m_dwPortraitViewport)
        .SetBackgroundColor(m_fBackground[0], m_fBackground[1], m_fBackground[2], m_fBackground[3]);
  }
  // An existing engine scene is kept, so returning to an earlier scene number only makes its
  // record current again, with its objects and camera.
  if (!r->dwScene) {
    r->dwScene = world.CreateScene(kCombatSceneRenderGroups);
    const KsSceneHandle scene = CombatSceneHandle<KsSceneHandle>(r->dwScene);
    scene.SetAmbientLight(0, 0, 0);
    // The axis object: three 10-unit lines, x red, y green, z blue, hidden.
    r->dwAxis = scene.CreateObject(0);
    if (r->dwAxis) {
      const KsObjectHandle axis = CombatSceneHandle<KsObjectHandle>(r->dwAxis);
      const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int a = 0; a < 3; ++a) {
        const int material = world.CreateMaterial(colours[a], colours[a], nullptr, 0.0f, colours[a], 1.0f, 0);
        float points[6] = {};
        // The first three floats are the start at the origin and the last three the end. For a = 1
        // this sets points[4], which gives a line from (0, 0, 0) to (0, 10, 0).
        points[3 + a] = 10.0f;
        axis.AddLines(1, material, points, 2);
      }
      axis.Show(0);
    }
    const KsCameraHandle camera = CombatSceneHandle<KsCameraHandle>(scene.CreateCamera(0));
    camera.SetPosition(-203.0f, -52.07f, 112.608f);
    float face[3] = {0, -1, 0}, up[3] = {0, 0, 1};
    camera.SetDirection(face, up);
    camera.Rotate(0, -15.0f, 1);
    camera.SetAspectRatio(1.66666f);
    camera.SetNearPlane(10.0f);
    camera.SetFarPlane(10000.0f);
    camera.SetScreenRange(-0.5947f, -1.0f, 1.1894f, 2.0f);
    // One member serves all records, so the camera of the engine scene made last replaces the one
    // before it.
    m_dwPortraitCamera = camera.GetID();
  }
  CombatSceneHandle<KsViewportHandle>(m_dwViewport).Render(0, 1, 1);
  return 1;
}

int CombatKestrel3D::ReleaseCombatScene() {
  CombatSceneRecord* r = Current();
  if (!r) return 0;
  const KsID holding = g_pKsRcManager ? g_pKsRcManager->GetSceneID() : 0;
  // Objects from the scene file must leave before FreeRecord, since deleting the engine scene
  // would destroy them along with the models and characters. Without a resource manager or a
  // holding scene they are not moved and go with the scene.
  for (int i = 0; i < r->nUsed; ++i) {
    const CombatModelEntry& e = r->pEntries[i];
    if (e.dwObject && e.nKind == kCombatModelSceneObject && holding)
      CombatSceneHandle<KsObjectHandle>(e.dwObject).ChangeScene(holding);
  }
  // Forgets the portrait camera only if it lives in the scene being deleted, so RenderPortrait
  // does not use a dead ID and a camera in another record's scene stays in use.
  if (m_dwPortraitCamera && CombatSceneHandle<KsObjectHandle>(m_dwPortraitCamera).GetScene() == r->dwScene)
    m_dwPortraitCamera = 0;
  FreeRecord(m_nCurrent);
  return 1;
}

// ---- Loaders ----

void CombatKestrel3D::LoadScene(const char* pszName) {
  CombatSceneRecord* r = Current();
  if (!r || r->bLoaded || !g_pKsRcManager || !pszName || !*pszName) return;
  int count = 0;
  KsID* ids = g_pKsRcManager->GetScene(pszName, &count, 0);
  if (!ids) return;
  const KsID scene = r->dwScene;
  // An object whose entry could not be made is still moved into the scene and drawn; it is merely
  // missing from the table, so Update does not animate it and release does not send it back.
  for (int i = count - 1; i >= 0; --i) {
    const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(ids[i]);
    CombatModelEntry* e = AddEntry(ids[i], 0, kCombatModelSceneObject);
    object.ChangeScene(scene);
    if (e) {
      e->nMotion = object.GetMotionCount() > 0 ? 1 : 0;
      e->bVertexAnimation = object.HasVertexAnimation();
      e->bTextureAnimation = object.HasAnimatedTexture();
      e->bUVAnimation = object.HasUVAnimation();
      CombatSceneCopyName(e, object.GetName(), 1);
    }
    const char* pszObject = object.GetName();
    // The prefix test is case-sensitive and uses the object's own name, not the upper-case copy in
    // the entry.
    if (pszObject && std::strncmp(pszObject, "fx_", 3) == 0) AddSceneFx(ids[i], pszObject);
    // Scene objects are kept in render groups 0 to 3 and character parts in 4 and 5, so the two
    // never share a group. A scene object in group 7 goes to 3, and a character part in group 2
    // goes to 4.
    object.SetRenderGroup(std::clamp(object.GetRenderGroup(), 0, 3));
    object.SetRenderOption(kCombatSceneFogOption, 1);
  }
  KSMemFreeBuffer(ids);
  // Set only after a successful load, so a name that yields nothing leaves the record open for
  // another try.
  r->bLoaded = 1;
}

// A marker "fx_<word><3 characters>" plays "Data\Fx\Scene_effect\<word>.cfx" where it stands.
void CombatKestrel3D::AddSceneFx(KsID marker, const char* pszObjectName) {
  const std::size_t length = std::strlen(pszObjectName);
  // A marker too short to hold a word and its suffix names no effect.
  if (length < 7 || m_nSceneFx >= kCombatSceneFxPlaces) return;
  char file[300];
  // Six characters are not part of the word: the three of "fx_" and the last three. "fx_fire_01"
  // has 10, so 4 are copied from position 3 and the file is "Data\Fx\Scene_effect\fire.cfx".
  std::snprintf(file, sizeof file, "Data\\Fx\\Scene_effect\\%.*s.cfx", static_cast<int>(length - 6), pszObjectName + 3);
  const CombatSceneRecord* r = Current();
  auto* fx = new (std::nothrow) CombatFx(r->dwScene, 0, file);
  if (!fx) return;
  TrackMemory(fx, sizeof(CombatFx), kCombatSceneSource, __LINE__);
  // An effect that did not load takes no place in the table, and its marker stays visible because
  // it is hidden only further down.
  if (!fx->GetFx()) {
    UntrackMemory(fx);
    delete fx;
    return;
  }
  m_pSceneFx[m_nSceneFx] = fx;
  m_nSceneFxRecord[m_nSceneFx] = m_nCurrent;
  ++m_nSceneFx;
  const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(marker);
  object.Show(0);
  fx->AttachToObject(marker);
  const KsObjectHandle root = CombatSceneHandle<KsObjectHandle>(fx->GetFx()->GetRootObjectID());
  float x = 0, y = 0, z = 0, face[3] = {}, up[3] = {};
  object.GetWorldPosition(&x, &y, &z);
  object.GetWorldDirection(face, up);
  root.SetPosition(x, y, z);
  root.SetDirection(face, up);
  fx->Reset();
}

// The effects of a released record go with it: their engine objects went with its scene.
void CombatKestrel3D::DropSceneFxOf(int nRecord) {
  int kept = 0;
  for (int i = 0; i < m_nSceneFx; ++i) {
    if (m_nSceneFxRecord[i] == nRecord) {
      UntrackMemory(m_pSceneFx[i]);
      delete m_pSceneFx[i];
      continue;
    }
    m_pSceneFx[kept] = m_pSceneFx[i];
    m_nSceneFxRecord[kept] = m_nSceneFxRecord[i];
    ++kept;
  }
  for (int i = kept; i < m_nSceneFx; ++i) m_pSceneFx[i] = nullptr, m_nSceneFxRecord[i] = 0;
  m_nSceneFx = kept;
}

KsID CombatKestrel3D::LoadModel(const char* pszName, int nKind) {
  const CombatSceneRecord* r = Current();
  if (!g_pKsRcManager || !r || !pszName || !*pszName) return 0;
  const KsID id = g_pKsRcManager->GetModel(pszName);
  if (!id) return 0;
  const KsObjectExHandle object = CombatSceneHandle<KsObjectExHandle>(id);
  object.ChangeScene(r->dwScene);
  WhitenMaterials(id);
  object.SetRenderOption(kCombatSceneFogOption, 1);
  if (CombatModelEntry* e = AddEntry(id, 0, nKind)) {
    e->nMotion = object.GetMotionCount() > 0 ? 1 : 0;
    e->bVertexAnimation = object.HasVertexAnimation();
    e->bTextureAnimation = object.HasAnimatedTexture();
    e->bUVAnimation = object.HasUVAnimation();
    CombatSceneCopyName(e, pszName, 0);
  }
  return id;
}

KsID CombatKestrel3D::LoadCharacter(const char* pszName) {
  const CombatSceneRecord* r = Current();
  if (!g_pKsRcManager || !r || !pszName || !*pszName) return 0;
  // The heap selection covers just the character's loading and is restored before the test of the
  // result, so a failed load does not leave the Combat Heap selected.
  KSMemSelectHeap(kCombatSceneHeap);
  const KsID id = g_pKsRcManager->GetCharacter(pszName, 0);
  KSMemRestoreHeap();
  if (!id) return 0;
  const KsCharacterHandle character = CombatSceneHandle<KsCharacterHandle>(id);
  character.ChangeScene(r->dwScene);
  character.Show(0, 0, 0, 0);
  character.SetOpacity(1.0f);
  if (CombatModelEntry* e = AddEntry(id, 0, kCombatModelCharacter)) CombatSceneCopyName(e, pszName, 0);
  auto addPart = [&](KsID part, int bAttachment) {
    const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(part);
    // The part's entry names the character as parent, which HideOutsideSolo uses to tell whose
    // part it is. The texture animation flag is not set, so Update plays no texture animation on
    // parts.
    if (CombatModelEntry* e = AddEntry(part, id, kCombatModelCharacterPart)) {
      e->nMotion = bAttachment ? object.GetMotionCount() : 0;
      e->bVertexAnimation = object.HasVertexAnimation();
      e->bUVAnimation = object.HasUVAnimation();
      CombatSceneCopyName(e, object.GetName(), 0);
    }
    object.SetRenderGroup(std::clamp(object.GetRenderGroup(), 4, 5));
    object.SetRenderOption(kCombatSceneFogOption, 0);
  };
  for (int i = 0; i < character.GetSkinCount(); ++i)
    if (const KsID skin = character.GetSkin(i)) addPart(skin, 0);
  for (int i = 0; i < character.GetAttachmentCount(); ++i)
    if (const KsID attachment = character.GetAttachment(i)) addPart(attachment, 1);
  return id;
}

KsID CombatKestrel3D::LoadCamera(const char* pszName) {
  const CombatSceneRecord* r = Current();
  if (!g_pKsRcManager || !r || !pszName || !*pszName) return 0;
  const KsID id = g_pKsRcManager->GetModel(pszName);
  if (!id) return 0;
  const KsCameraHandle camera = CombatSceneHandle<KsCameraHandle>(id);
  camera.ChangeScene(r->dwScene);
  camera.SetAspectRatio(1.666666f);
  const int w = GetScreenWidth(), h = GetScreenHeight();
  if (!(w == 1280 && h == 768))
    camera.SetScreenRange(-w / 1280.0f, -h / 768.0f, 2.0f * w / 1280.0f, 2.0f * h / 768.0f);
  if (CombatModelEntry* e = AddEntry(id, 0, kCombatModelCamera)) CombatSceneCopyName(e, pszName, 0);
  return id;
}

// The camera is kept per record, so changing the current scene also changes the view. Render draws
// nothing for a record until one has been set.
void CombatKestrel3D::SetCamera(KsID camera) {
  if (CombatSceneRecord* r = Current()) r->dwCamera = camera;
}

KsID CombatKestrel3D::GetSceneID() const {
  const CombatSceneRecord* r = Current();
  return r ? r->dwScene : 0;
}

KsID CombatKestrel3D::GetCameraID() const {
  const CombatSceneRecord* r = Current();
  return r ? r->dwCamera : 0;
}

IDirect3DDevice9* CombatKestrel3D::GetDevice() const { return KSGetWorldDevice(m_dwWorld); }

// ---- Frame ----

void CombatKestrel3D::Update(float fTimeStep) {
  const CombatSceneRecord* r = Current();
  if (!r) return;
  // Vertex and texture animations advance by whole frames and the fraction is dropped, while
  // motions get the full step. A step of 1.5 moves the first two by 1 frame.
  const int frames = static_cast<int>(fTimeStep);
  for (int i = 0; i < r->nUsed; ++i) {
    const CombatModelEntry& e = r->pEntries[i];
    if (!e.dwObject) continue;
    const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(e.dwObject);
    // A zero result from PlayMotion restarts the motion at 0, which is what makes it loop.
    if (e.nMotion && !object.PlayMotion(object.GetMotionLength() + fTimeStep)) object.PlayMotion(0.0f);
    if (e.bVertexAnimation) object.PlayVertexAnimation(frames, 2);
    if (e.bTextureAnimation) object.PlayTextureAnimation(frames, 2);
    if (e.bUVAnimation) object.UpdateUVAnimation();
  }
}

void CombatKestrel3D::Render() {
  const CombatSceneRecord* r = Current();
  if (!m_dwViewport || !r || !r->dwCamera) return;
  const KsViewportHandle viewport = CombatSceneHandle<KsViewportHandle>(m_dwViewport);
  const std::vector<KsID> hidden = HideOutsideSolo();
  if (g_BattlePostEffect.nMode == 1)
    viewport.RenderBloom(r->dwCamera, 1, 1, g_BattlePostEffect.nLevels);
  else
    viewport.Render(r->dwCamera, 1, 1);
  // The list holds only objects that were visible before hiding, so parts hidden for other reasons
  // do not appear after the frame.
  for (KsID id : hidden) CombatSceneHandle<KsObjectHandle>(id).Show(1);
  DrawOverlays(r->dwCamera);
  // Runs after the drawing, so a change of the switch or of the light shows in the ambient of the
  // next frame.
  ApplyAmbientRule(r->dwScene);
}

std::vector<KsID> CombatKestrel3D::HideOutsideSolo() const {
  std::vector<KsID> hidden;
  const CombatSceneRecord* r = Current();
  // With the first switch on and an empty list, every character counts as outside and all
  // character parts are hidden.
  if (!m_nSoloMode[0] || !r) return hidden;
  std::vector<KsID> parts;  // the bones and parts of the characters outside the list, shown or not
  for (int i = 0; i < r->nUsed; ++i) {
    const CombatModelEntry& e = r->pEntries[i];
    if (e.nKind == kCombatModelCharacter && e.dwObject && std::find(m_Solo, m_Solo + m_nSolo, e.dwObject) == m_Solo + m_nSolo) {
      const KsCharacterHandle character = CombatSceneHandle<KsCharacterHandle>(e.dwObject);
      for (int b = 0; b < character.GetBoneCount(); ++b)
        if (const KsID bone = character.GetBone(b)) parts.push_back(bone);
    }
    if (e.nKind != kCombatModelCharacterPart || !e.dwObject) continue;
    if (std::find(m_Solo, m_Solo + m_nSolo, e.dwParent) != m_Solo + m_nSolo) continue;
    // Noted before the visibility test, so models hung on a part that is already hidden are found
    // below as well.
    parts.push_back(e.dwObject);
    const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(e.dwObject);
    if (!object.IsVisible()) continue;
    object.Show(0);
    hidden.push_back(e.dwObject);
  }
  if (parts.empty()) return hidden;
  // Models hung on such a character's bones (the avatar's weapons) are objects of their own that
  // hiding its parts leaves drawn: hide them too, so the chosen character is drawn alone.
  const KsSceneHandle scene = CombatSceneHandle<KsSceneHandle>(r->dwScene);
  std::vector<KsID> drawn(static_cast<size_t>(std::max(scene.CountObjects(1, 0, 0), 0)));
  drawn.resize(static_cast<size_t>(std::max(scene.GetObjectIDs(drawn.data(), 1, 0, static_cast<int>(drawn.size()), 0), 0)));
  // Sorted once because isPart searches by halves, and it is asked for every drawn object and
  // again for each step up its parent chain.
  std::sort(parts.begin(), parts.end());
  auto isPart = [&](KsID id) { return std::binary_search(parts.begin(), parts.end(), id); };
  constexpr int kMaxDepth = 64;  // a parent chain longer than this is taken as a loop
  for (KsID id : drawn) {
    const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(id);
    if (isPart(id) || !object.IsVisible()) continue;
    bool bHung = false;
    KsID parent = object.GetParent();
    for (int depth = 0; parent && depth < kMaxDepth && !bHung; ++depth) {
      bHung = isPart(parent);
      parent = CombatSceneHandle<KsObjectHandle>(parent).GetParent();
    }
    if (!bHung) continue;
    object.Show(0);
    hidden.push_back(id);
  }
  return hidden;
}

void CombatKestrel3D::ApplyAmbientRule(KsID sceneID) const {
  const KsSceneHandle scene = CombatSceneHandle<KsSceneHandle>(sceneID);
  const KsLightExHandle light = CombatSceneHandle<KsLightExHandle>(scene.GetObjectByName("Ambient"));
  if (!light.GetID()) return;
  if (g_bCombatAmbientSwitch == 0) {
    light.SetShadowFlag(0);
    float c[3] = {};
    light.GetColor(&c[0], &c[1], &c[2]);
    // The light's colour is scaled by 0.4 times its intensity, and each channel is capped at 1.
    // Colour (1, 0.5, 0) gives (0.4, 0.2, 0) at intensity 1, and (1, 1, 0) at intensity 5.
    const float k = 0.4f * light.GetIntensity();
    scene.SetAmbientLight(std::min(c[0] * k, 1.0f), std::min(c[1] * k, 1.0f), std::min(c[2] * k, 1.0f));
  } else {
    light.SetShadowFlag(1);
    scene.SetAmbientLight(0, 0, 0);
  }
}

void CombatKestrel3D::DrawOverlays(KsID camera) const {
  if (!m_bBoneOverlay && !m_bAttachmentOverlay) return;
  const KsViewportHandle viewport = CombatSceneHandle<KsViewportHandle>(m_dwViewport);
  const KsWorldHandle world = CombatSceneHandle<KsWorldHandle>(m_dwWorld);
  // Writes a part's name at its projected screen position, red for bones and green for
  // attachments. Parts that cannot be projected are left out.
  auto label = [&](KsID part, BYTE red, BYTE green) {
    const KsObjectHandle object = CombatSceneHandle<KsObjectHandle>(part);
    float p[3] = {}, s[3] = {};
    object.GetWorldPosition(&p[0], &p[1], &p[2]);
    if (!viewport.ProjectPoint(camera, p, s, 2, 0)) return;  // pixels
    const char* name = object.GetName();
    world.DrawDebugText(static_cast<int>(s[0]), static_cast<int>(s[1]), name ? name : "", red, green, 0, 255);
  };
  world.BeginScene();  // debug text draws only inside its own scene on the device
  for (int i = 0; i < m_nOverlay; ++i) {
    const KsCharacterHandle character = CombatSceneHandle<KsCharacterHandle>(m_Overlay[i]);
    if (m_bBoneOverlay)
      for (int b = 0; b < character.GetBoneCount(); ++b) label(character.GetBone(b), 255, 0);
    if (m_bAttachmentOverlay)
      for (int a = 0; a < character.GetAttachmentCount(); ++a) label(character.GetAttachment(a), 0, 255);
  }
  world.EndScene();
}

void CombatKestrel3D::RenderPortrait() {
  if (m_dwPortraitViewport && m_dwPortraitCamera)
    CombatSceneHandle<KsViewportHandle>(m_dwPortraitViewport).Render(m_dwPortraitCamera, 1, 1);
}

// Copies the buffer size and both values to the viewport. Render passes on only nLevels, so
// changes to the others need another call here. It does nothing before the viewport exists, which
// is why CreateCombatScene calls it just after making one.
void CombatKestrel3D::RecreateBloom() {
  if (!m_dwViewport || g_BattlePostEffect.nMode != 1) return;
  const KsViewportHandle viewport = CombatSceneHandle<KsViewportHandle>(m_dwViewport);
  viewport.CreateBloom(g_BattlePostEffect.nBufferWidth, g_BattlePostEffect.nBufferHeight);
  viewport.SetPostEffectValue1(g_BattlePostEffect.fValue1);
  viewport.SetPostEffectValue2(g_BattlePostEffect.fValue2);
}

// ---- Fog tints and overlays ----

int CombatKestrel3D::AddFogTint(float r, float g, float b, float fStrength) {
  if (fStrength == 0.0f) return 0;
  for (int i = 0; i < kCombatFogTints; ++i) {
    if (m_FogTints[i].bUsed) continue;
    m_FogTints[i] = {1, r, g, b, fStrength};
    return i + 1;
  }
  return 0;
}

void CombatKestrel3D::RemoveFogTint(int nHandle) {
  if (nHandle >= 1 && nHandle <= kCombatFogTints) m_FogTints[nHandle - 1] = {};
}

void CombatKestrel3D::SetDebugOverlays(int bBones, int bAttachments) {
  m_bBoneOverlay = bBones;
  m_bAttachmentOverlay = bAttachments;
}

// The IDs are copied, so the caller's array may go away afterwards. A null array or a count below
// 1 empties the list, and anything past 50 is dropped.
void CombatKestrel3D::SetDebugCharacters(const KsID* pIDs, int n) {
  m_nOverlay = pIDs ? std::clamp(n, 0, kCombatOverlayCharacters) : 0;
  for (int i = 0; i < m_nOverlay; ++i) m_Overlay[i] = pIDs[i];
}

KsID FindCharacterPart(KsID character, const char* pszName) {
  if (!pszName) return 0;
  const KsCharacterHandle c = CombatSceneHandle<KsCharacterHandle>(character);
  // A part with ID 0 or without a name never matches, so the search simply moves on to the next
  // one.
  auto named = [&](KsID id) {
    const char* p = CombatSceneHandle<KsObjectHandle>(id).GetName();
    return id && p && strcasecmp(p, pszName) == 0;
  };
  for (int i = 0; i < c.GetAttachmentCount(); ++i)
    if (named(c.GetAttachment(i))) return c.GetAttachment(i);
  for (int i = 0; i < c.GetSkinCount(); ++i)
    if (named(c.GetSkin(i))) return c.GetSkin(i);
  return c.GetBoneByName(pszName);
}
