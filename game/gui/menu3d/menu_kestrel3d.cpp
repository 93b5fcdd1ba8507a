/*
 * Makes menu scenes and viewports in one engine world and keeps a growing table of animated
 * objects. Engine objects are passed around as ids, and each method binds an id to a handle just
 * for the calls it makes. A caller first creates a scene, then renders it through a viewport. The
 * object table stands apart from that path: AddObject fills it, UpdateObjects plays what the
 * entries switch on, and the destructor frees it. Without a world id the creating methods return
 * early.
 */
#include "game/gui/menu3d/menu_kestrel3d.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/kestrel_dx.h"
#include "game/gui/menu3d/menu_handle.h"
#include "platform/d3d9/d3d9.h"

MenuKestrel3D* g_pMenuKestrel3D = nullptr;

namespace {

constexpr char kMenu3DSource[] = ".\\Src\\7RMenuKestrel3D";
constexpr int kObjectTableStep = 32;

// The screen camera's distance of a dialog scene.
constexpr int kDialogSceneDepth = 1000;
// Background of every menu viewport (the colour shows only where nothing is drawn).
constexpr float kMenuBackground[3] = {1.667f, 0.627f, 0.627f};

// The scene's light of that name, or a new one, placed and coloured.
KsLightHandle PlaceMenuLight(const KsSceneHandle& scene, const char* pszName, float fIntensity, float fColor) {
  KsID id = scene.GetObjectByName(pszName);
  if (!id) id = scene.CreateLight(0);
  const KsLightHandle light = MenuHandle<KsLightHandle>(id);
  light.SetPosition(155.0f, -114.0f, 128.0f);
  light.SetName(pszName);
  light.SetIntensity(fIntensity);
  light.SetColor(fColor, fColor, fColor);
  return light;
}

// A cleared entry has object id 0, which AddObject takes as free, and no animation switch set, so
// UpdateObjects plays nothing for it. The owner starts at -1.
void ClearObjectEntries(MenuObjectEntry* pFirst, int nCount) {
  for (int i = 0; i < nCount; ++i) pFirst[i] = MenuObjectEntry{0, 0, 0, 0, 0, 0, 0, -1, nullptr};
}

}  // namespace

MenuKestrel3D::MenuKestrel3D(KsID dwWorldID) : m_dwWorldID(dwWorldID) { m_szMessage[0] = '\0'; }

// Frees table memory alone: the data of the entries in use, then the table itself. The objects and
// clones behind the ids are not deleted here.
MenuKestrel3D::~MenuKestrel3D() {
  for (int i = 0; i < m_nObjectCount; ++i) FreeMemory(m_pObjects[i].pData);
  FreeMemory(m_pObjects);
}

void MenuKestrel3D::CreateDialogScene(KsID* pSceneID, KsID* pViewportID) {
  if (!m_dwWorldID) return;
  const KsWorldHandle world = MenuHandle<KsWorldHandle>(m_dwWorldID);
  *pSceneID = world.CreateScene(1);
  *pViewportID = 0;
  // The viewport id is already 0 here, so a caller that gets no scene does not keep an old
  // viewport id. If only the viewport fails, the scene still stays with the caller.
  if (!*pSceneID) return;
  MenuHandle<KsSceneHandle>(*pSceneID).SetupScreenCamera(GetScreenWidth(), GetScreenHeight(), kDialogSceneDepth);
  *pViewportID = world.CreateViewport(0, 0, GetScreenWidth(), GetScreenHeight(), 0);
  if (*pViewportID)
    MenuHandle<KsViewportHandle>(*pViewportID)
        .SetBackgroundColor(kMenuBackground[0], kMenuBackground[1], kMenuBackground[2], 1.0f);
}

KsID MenuKestrel3D::CreateViewScene() {
  if (!m_dwWorldID) return 0;
  const KsWorldHandle world = MenuHandle<KsWorldHandle>(m_dwWorldID);
  const KsID id = world.CreateScene(1);
  if (!id) return 0;
  const KsSceneHandle scene = MenuHandle<KsSceneHandle>(id);
  PlaceMenuLight(scene, "MainLight", 0.75f, 192.0f / 255.0f);
  const KsLightHandle ambient = PlaceMenuLight(scene, "Ambient", 1.0f, 127.0f / 255.0f);
  // Without pixel shader 2 the shadows go for good, and the scene takes a dim ambient light.
  if (!g_bLightShadow || world.GetPixelShaderVersion() < 2) {
    // The ambient level is 0.4 * 127 / 255, about 0.2 per channel. Clearing the global flag sends
    // every later call straight into this branch, without asking for the shader version again.
    ambient.SetShadowFlag(0);
    const float level = 0.4f * (127.0f / 255.0f);
    scene.SetAmbientLight(level, level, level);
    g_bLightShadow = 0;
  }
  return id;
}

void MenuKestrel3D::RenderView(KsID dwSceneID, KsID dwViewportID, int bClearColor, int bClearDepth) {
  MenuHandle<KsViewportHandle>(dwViewportID).RenderScene(dwSceneID, bClearColor, bClearDepth);
}

void MenuKestrel3D::RenderMainView(KsID dwCameraID) {
  MenuHandle<KsViewportHandle>(m_dwMainViewportID).Render(dwCameraID, 0, 1);
  CWQGraphics* pGraphics = GetWQGraphics();
  // The device state is set directly, with the full depth range 0 to 1, so drawing that follows is
  // not confined to the main viewport's area. Without a graphics object or device this step is
  // skipped.
  if (IDirect3DDevice9* pDevice = pGraphics ? pGraphics->GetDevice() : nullptr) {
    const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(GetScreenWidth()), static_cast<DWORD>(GetScreenHeight()),
                                   0.0f, 1.0f};
    pDevice->SetViewport(&viewport);
  }
}

// Only the scene goes; a viewport made along with it is not touched here. The result is 1 whatever
// the engine did.
int MenuKestrel3D::DeleteScene(KsID* pSceneID) {
  MenuHandle<KsWorldHandle>(m_dwWorldID).DeleteScene(*pSceneID);
  *pSceneID = 0;
  m_dwSpare2 = 0;
  return 1;
}

IDirect3DDevice9* MenuKestrel3D::GetD3DDevice() const { return KSGetWorldDevice(m_dwWorldID); }

int MenuKestrel3D::AddObject(KsID dwObjectID, int nKind, int nOwner, int bClone) {
  if (!m_pObjects) {
    m_pObjects = static_cast<MenuObjectEntry*>(
        AllocateMemory(kObjectTableStep, sizeof(MenuObjectEntry), __FILE__, __LINE__));
    if (!m_pObjects) return -1;
    ClearObjectEntries(m_pObjects, kObjectTableStep);
    m_nObjectCapacity = kObjectTableStep;
    m_nObjectCount = 0;
  }
  int index = 0;
  while (index < m_nObjectCount && m_pObjects[index].dwObjectID != 0) ++index;
  if (index == m_nObjectCount) {
    // One slot is kept spare: with capacity 32, adding the 32nd entry (count 31) already grows the
    // table to 64. If growing fails, the members still describe the old table and the count is
    // unchanged.
    if (m_nObjectCount + 1 >= m_nObjectCapacity) {
      const int capacity = m_nObjectCapacity + kObjectTableStep;
      auto* grown = static_cast<MenuObjectEntry*>(
          ReallocateMemory(m_pObjects, static_cast<size_t>(capacity), sizeof(MenuObjectEntry), __FILE__, __LINE__));
      if (!grown) return -1;
      ClearObjectEntries(grown + m_nObjectCapacity, kObjectTableStep);
      m_pObjects = grown;
      m_nObjectCapacity = capacity;
    }
    ++m_nObjectCount;
  }
  // A reference into the table lasts only until the next growth, which may move the memory;
  // callers keep the index instead. A reused entry keeps its old switches, clone id and data,
  // since just the fields set below change.
  MenuObjectEntry& entry = m_pObjects[index];
  entry.nKind = nKind;
  entry.dwObjectID = dwObjectID;
  entry.nOwner = nOwner;
  if (bClone) {
    const KsObjectHandle clone = MenuHandle<KsObjectHandle>(MenuHandle<KsObjectHandle>(m_dwTemplateObjectID).Clone());
    clone.SetParent(dwObjectID);
    clone.Show(0);
    entry.dwCloneID = clone.GetID();
  }
  return index;
}

KsID MenuKestrel3D::GetObjectID(int nIndex) const {
  return m_pObjects && nIndex >= 0 && nIndex < m_nObjectCount ? m_pObjects[nIndex].dwObjectID : 0;
}

int MenuKestrel3D::FindObject(KsID dwObjectID) const {
  for (int i = 0; i < m_nObjectCount; ++i)
    if (m_pObjects[i].dwObjectID == dwObjectID) return i;
  return -1;
}

void MenuKestrel3D::UpdateObjects(float fStep) {
  // Vertex and texture animation take whole ticks, so the fraction is dropped on each call: a step
  // of 1.9 gives 1, and 0.5 gives 0. Motion uses the unrounded step.
  const int ticks = static_cast<int>(std::trunc(fStep));
  for (int i = 0; i < m_nObjectCount; ++i) {
    const MenuObjectEntry& entry = m_pObjects[i];
    const KsObjectHandle object = MenuHandle<KsObjectHandle>(entry.dwObjectID);
    // A motion that cannot be played at the advanced time starts again from 0, which makes it
    // loop.
    if (entry.bMotion && !object.PlayMotion(object.GetMotionLength() + fStep))
      object.PlayMotion(0.0f);
    if (entry.bVertexAnimation) object.PlayVertexAnimation(ticks, 2);
    if (entry.bTextureAnimation) object.PlayTextureAnimation(ticks, 2);
    if (entry.bUVAnimation) object.UpdateUVAnimation();
  }
}

KsID MenuKestrel3D::LoadCamera(KsID dwSceneID, const char* pszFile) {
  if (!m_dwWorldID || !pszFile) return 0;
  // No part of the name is longer than the name itself, so a buffer of its length plus the
  // terminator holds any extension.
  std::string extension(std::strlen(pszFile) + 1, '\0');
  KSGetFileType(pszFile, nullptr, nullptr, extension.data());
  const bool binary = KSStringCompare(extension.c_str(), "BWM", 1);
  // The extension is checked before the camera is made, so a refused file leaves no unused camera
  // in the scene. A name without an extension passes and is loaded as text.
  if (!binary && extension[0] && !KSStringCompare(extension.c_str(), "qv3", 1)) return 0;
  const KsCameraExHandle camera = MenuHandle<KsCameraExHandle>(MenuHandle<KsSceneHandle>(dwSceneID).CreateCamera(0));
  if (!(binary ? camera.LoadBinary(pszFile) : camera.Load(pszFile))) {
    std::snprintf(m_szMessage, sizeof m_szMessage, "Load %s Failed", pszFile);
    ExitGameReport(kMenu3DSource, __LINE__, m_szMessage, 0);
  }
  return camera.GetID();
}
