// The workshop's scene effect: loading it into the scene, the looping play, the release.
#include "game/workshop/working_house_fx.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_object_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_object.h"
#include "game/field3d/ks_rc_manager.h"

namespace {
constexpr int kWorkingHouseFxEndless = -2;
}  // namespace

CWorkingHouseFx::CWorkingHouseFx(KsID dwSceneID) {
  Release();
  m_pHolder = new (std::nothrow) WorkingHouseFxHolder;
  if (!m_pHolder) ExitGameReport(__FILE__, __LINE__, "", 0);
  TrackMemory(m_pHolder, static_cast<int>(sizeof(WorkingHouseFxHolder)), __FILE__, __LINE__);
  m_pHolder->dwSceneID = dwSceneID;
  KsFXExt* pFx = g_pKsRcManager ? g_pKsRcManager->GetFx(kWorkingHouseFxFile) : nullptr;
  m_pHolder->pFx = pFx;
  if (!pFx) return;
  pFx->ChangeScene(dwSceneID);
  KsObjectHandle root;
  root.SetID(pFx->GetRootObjectID());
  root.SetPosition(0.0f, 0.0f, 0.0f);
  // Objects that hang from another object of the effect are hung again in the new scene.
  for (int i = 0; i < pFx->GetObjectCount(); ++i)
    if (KsFXObject* pObject = pFx->GetObject(i); pObject && pObject->GetParent()) pObject->SetParent(pObject->GetParent());
  pFx->Reset();
}

CWorkingHouseFx::~CWorkingHouseFx() { Release(); }

void CWorkingHouseFx::Release() {
  if (!m_pHolder) return;
  if (m_pHolder->pFx) {
    UntrackMemory(m_pHolder->pFx);  // the resource manager hands effects out tracked
    delete m_pHolder->pFx;
  }
  UntrackMemory(m_pHolder);
  delete m_pHolder;
  m_pHolder = nullptr;
}

void CWorkingHouseFx::Update(float fStep) {
  KsFXExt* pFx = GetFx();
  if (!pFx) return;
  if (pFx->PlayFrom(fStep, KS_FX_KEEP_FRAME)) return;
  // Ended: it starts again from frame 0 for as long as the scene exists.
  if (pFx->GetLife() != kWorkingHouseFxEndless) pFx->Reset();
  pFx->SetFrame(0.0f);
}
