// The workshop's scene: cloning scene list entry 1 into a scene of its own with its markers,
// the parts made with the scene, the object table, the animation step and the release.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_actor.h"
#include "game/workshop/working_house_camera.h"
#include "game/workshop/working_house_dialog.h"
#include "game/workshop/working_house_fx.h"
#include "game/workshop/working_house_menu.h"

namespace {

constexpr int kWorkingHouseSceneEntry = 1;
constexpr int kWorkingHouseRenderGroups = 8;
constexpr int kWorkingHouseTableGrowth = 32;
// The six markers: the first four are the stations' pick targets, the last two only hidden.
constexpr const char* kWorkingHouseMarkers[6] = {"sel_left",    "sel_middle",  "sel_right",
                                                 "sel_range_M", "sel_range_R", "sel_range_L"};

KsObjectHandle WorkingHouseObject(KsID id) {
  KsObjectHandle h;
  h.SetID(id);
  return h;
}

template <class T, class... A>
T* WorkingHouseMake(const char* pszFailure, A... args) {
  T* p = new (std::nothrow) T(args...);
  if (!p) ExitGameReport(__FILE__, __LINE__, pszFailure, 0);
  TrackMemory(p, static_cast<int>(sizeof(T)), __FILE__, __LINE__);
  return p;
}

template <class T>
void WorkingHouseRelease(T*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

}  // namespace

const WorkingHouseSceneObject* CWorkingHouse::GetSceneObject(int i) const {
  return i >= 0 && i < m_nSceneObjectCount ? &m_pSceneObjects[i] : nullptr;
}

void CWorkingHouse::LoadScene() {
  if (m_dwSceneID == 0) {
    KsWorldHandle world;
    world.SetID(m_dwWorldID);
    m_dwSceneID = world.CreateScene(kWorkingHouseRenderGroups);
    m_dwViewportID = world.CreateViewport(0, 0, GetScreenWidth(), GetScreenHeight(), 0);
    const char* pszEntry = g_pKsObjectList ? g_pKsObjectList->GetSceneEntry(kWorkingHouseSceneEntry) : nullptr;
    int nCount = 0;
    KsID* pIDs = pszEntry && g_pKsRcManager ? g_pKsRcManager->GetScene(pszEntry, &nCount, 1) : nullptr;
    if (!pIDs) ExitGameReport(__FILE__, __LINE__, "Failed to Load Working House Scene", 0);
    for (int i = nCount - 1; i >= 0; --i) {
      if (!pIDs[i]) continue;
      const int n = AddSceneObject(pIDs[i], 0, 0);
      const KsObjectHandle object = WorkingHouseObject(pIDs[i]);
      const char* pszName = object.GetName();
      if (!pszName) continue;
      object.ChangeScene(m_dwSceneID);
      WorkingHouseSceneObject& record = m_pSceneObjects[n];
      record.bMotion = object.GetMotionCount() > 0 ? 1 : 0;
      record.bVertexAnimation = object.HasVertexAnimation();
      record.bTextureAnimation = object.HasAnimatedTexture();
      record.bUVAnimation = object.HasUVAnimation();
      if (!*pszName) continue;
      std::free(record.pszName);
      record.pszName = strdup(pszName);
      for (char* c = record.pszName; c && *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
      for (int m = 0; m < 6; ++m) {
        if (strcasecmp(pszName, kWorkingHouseMarkers[m]) != 0) continue;
        if (m < 4) m_dwMarkers[m] = pIDs[i];
        object.Show(0);
      }
    }
    KSMemFree(pIDs);
  }
  if (!m_pFx) m_pFx = WorkingHouseMake<CWorkingHouseFx>("Create CWorkingHouseFx Failed", m_dwSceneID);
  if (!m_pCameraCtrl)
    m_pCameraCtrl = WorkingHouseMake<CWorkingHouseCameraCtrl>("Create CWorkingHouseCameraCtrl Failed", m_dwSceneID);
  if (!m_pMenu)
    m_pMenu = WorkingHouseMake<CWorkingHouseMenu>("Create Working House Menu Failed", m_dwWorldID, m_dwSceneID, m_pMenu3D);
  m_pMenu->SetSaveBlock(&m_Block);
  if (!m_pDialog) m_pDialog = WorkingHouseMake<CWorkingHouseDialog>("Create Working House Dialog Failed", this);
  if (!m_pActor)
    m_pActor = WorkingHouseMake<CWorkingHouseActor>("Create Working House Actor Failed", m_dwSceneID, this);
}

void CWorkingHouse::ReleaseScene() {
  WorkingHouseRelease(m_pFx);
  WorkingHouseRelease(m_pCameraCtrl);
  WorkingHouseRelease(m_pActor);
  KsWorldHandle world;
  world.SetID(m_dwWorldID);
  if (m_dwSceneID) world.DeleteScene(m_dwSceneID);
  if (m_dwViewportID) world.DeleteViewport(m_dwViewportID);
  m_dwSceneID = m_dwViewportID = 0;
  for (KsID& marker : m_dwMarkers) marker = 0;
  FreeSceneObjects();
}

void CWorkingHouse::FreeSceneObjects() {
  for (int i = 0; m_pSceneObjects && i < m_nSceneObjectCapacity; ++i) std::free(m_pSceneObjects[i].pszName);
  if (m_pSceneObjects) FreeMemory(m_pSceneObjects);
  m_pSceneObjects = nullptr;
  m_nSceneObjectCount = m_nSceneObjectCapacity = 0;
}

int CWorkingHouse::AddSceneObject(KsID dwObject, int nKind, int nUser) {
  if (!m_pSceneObjects) {
    m_pSceneObjects = static_cast<WorkingHouseSceneObject*>(
        AllocateMemory(kWorkingHouseTableGrowth, sizeof(WorkingHouseSceneObject), __FILE__, __LINE__));
    if (!m_pSceneObjects) ExitGameReport(__FILE__, __LINE__, "Working House Scene Object Error", 0);
    std::memset(m_pSceneObjects, 0, kWorkingHouseTableGrowth * sizeof(WorkingHouseSceneObject));
    m_nSceneObjectCapacity = kWorkingHouseTableGrowth;
  }
  int n = 0;
  while (n < m_nSceneObjectCount && m_pSceneObjects[n].dwObject != 0) ++n;
  if (n == m_nSceneObjectCount) ++m_nSceneObjectCount;
  if (m_nSceneObjectCount + 1 >= m_nSceneObjectCapacity) {
    const int nGrown = m_nSceneObjectCapacity + kWorkingHouseTableGrowth;
    void* p = m_pSceneObjects;
    if (!ReallocateMemoryTo(&p, static_cast<size_t>(nGrown) * sizeof(WorkingHouseSceneObject), __FILE__, __LINE__))
      ExitGameReport(__FILE__, __LINE__, "Working House Scene Object Error", 0);
    m_pSceneObjects = static_cast<WorkingHouseSceneObject*>(p);
    std::memset(m_pSceneObjects + m_nSceneObjectCapacity, 0, kWorkingHouseTableGrowth * sizeof(WorkingHouseSceneObject));
    m_nSceneObjectCapacity = nGrown;
  }
  WorkingHouseSceneObject& record = m_pSceneObjects[n];
  record.nKind = nKind;
  record.dwObject = dwObject;
  record.nUser = nUser;
  return n;
}

void CWorkingHouse::UpdateScene(float fStep) {
  if (!TimeToUpdateScene()) return;
  if (m_pFx) m_pFx->Update(fStep);
  if (m_pCameraCtrl) m_pCameraCtrl->Update(fStep);
  if (m_pActor) m_pActor->Update(fStep);
  for (int i = 0; i < m_nSceneObjectCount; ++i) {
    const WorkingHouseSceneObject& record = m_pSceneObjects[i];
    const KsObjectHandle object = WorkingHouseObject(record.dwObject);
    if (record.bMotion && !object.PlayMotion(object.GetMotionLength() + fStep)) object.PlayMotion(0.0f);
    if (record.bVertexAnimation) object.PlayVertexAnimation(static_cast<int>(fStep), 2);
    if (record.bTextureAnimation) object.PlayTextureAnimation(static_cast<int>(fStep), 2);
    if (record.bUVAnimation) object.UpdateUVAnimation();
  }
}
