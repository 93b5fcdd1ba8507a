// Render options, visibility, opacity and the object's place in its scene's lists.
#include <cmath>

#include "engine/core/ks_material.h"
#include "engine/core/ks_material_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"

namespace {

constexpr DWORD kSourceBlendDefault = 5;

// Moves a visible object's node from one list of its render group to the head of another.
void MoveNode(KsObject* object, int fromAlpha, int toAlpha) {
  Ks3DScene* scene = object->GetScenePointer();
  KsListNode* node = object->GetSceneNode();
  if (!scene || !node || !object->IsVisible()) return;
  if (KsList<KsObject>* from = scene->GetPlacementList(object->GetRenderGroup(), 1, fromAlpha)) from->Remove(node);
  if (KsList<KsObject>* to = scene->GetPlacementList(object->GetRenderGroup(), 1, toAlpha)) to->PushFront(node, 1);
}

// Whether a geometry element's material holds a loaded texture with an alpha channel (and no
// colour key): such an object is drawn blended whatever its opacity.
bool HasBlendedTexture(const KsObject* object) {
  for (const KsGeometry* e = object->GetGeometryHead(); e; e = e->pNext)
    if (const KsMaterial* m = KSGetMaterial(e->Material); m && m->HasTexture() && KSHasAlphaTexture(m)) return true;
  return false;
}

}  // namespace

void KsObject::SetRenderOption(int code, int value) {
  const int wasAlpha = m_bAlpha;
  const auto word = static_cast<DWORD>(value);
  switch (code) {
    case 1: m_RenderOptions[KS_RO_Z_TEST] = m_RenderOptions[KS_RO_Z_WRITE] = word; break;
    case 2: m_RenderOptions[KS_RO_Z_WRITE] = word; break;
    case 3: m_bAlpha = value; break;
    case 4: m_RenderOptions[KS_RO_FOG] = word; break;
    case 5: m_RenderOptions[KS_RO_SPECULAR] = word; break;
    case 6: m_RenderOptions[KS_RO_LIGHTING] = word; break;
    case 7: m_RenderOptions[KS_RO_ANTIALIASING] = word; break;
    case 8:
      m_RenderOptions[KS_RO_SOURCE_BLEND] = word;
      m_bAlpha = 1;
      break;
    case 9:
      m_RenderOptions[KS_RO_DESTINATION_BLEND] = word;
      m_bAlpha = 1;
      break;
    case 10: m_RenderOptions[KS_RO_Z_BIAS] = word; break;
    case 11: m_RenderOptions[KS_RO_OPTION11] = word; break;
    case 12: SetViewingCheck(value); break;
    case 13: m_RenderOptions[KS_RO_ALPHA_TEST] = word; break;
    default: break;
  }
  if ((wasAlpha != 0) != (m_bAlpha != 0)) MoveNode(this, wasAlpha != 0, m_bAlpha != 0);
}

void KsObject::Show(int visible) {
  if (m_bVisible == visible || !m_pSceneNode || !m_pScene) return;
  if (KsList<KsObject>* from = m_pScene->GetPlacementList(m_nRenderGroup, m_bVisible, m_bAlpha))
    from->Remove(m_pSceneNode);
  m_bVisible = visible;
  if (KsList<KsObject>* to = m_pScene->GetPlacementList(m_nRenderGroup, m_bVisible, m_bAlpha))
    to->PushBack(m_pSceneNode, 1);
}

void KsObject::SetOpacity(float opacity) {
  if (std::fabs(m_fOpacity - opacity) < 0.001f) return;
  if (opacity < 1.0f) {
    // Turning opaque again gives back the Z-write word of before, not a forced 1.
    if (m_fOpacity >= 1.0f) m_nOpaqueZWrite = m_RenderOptions[KS_RO_Z_WRITE];
    if (!m_bAlpha) {
      m_bAlpha = 1;
      MoveNode(this, 0, 1);
    }
    SetRenderOption(2, 0);
  } else if (m_bAlpha) {
    // Blending of its own (a source blend, an alpha texture) keeps the object in the alpha list,
    // where it stays in its depth order.
    if (m_RenderOptions[KS_RO_SOURCE_BLEND] == kSourceBlendDefault && !HasBlendedTexture(this)) {
      m_bAlpha = 0;
      MoveNode(this, 1, 0);
      SetRenderOption(2, static_cast<int>(m_nOpaqueZWrite));
    }
  }
  m_fOpacity = opacity;
  KSSetGroupVertexAlpha(m_nDeviceBufferGroup, static_cast<int>(opacity * 255.0f));
}

void KsObject::SetRenderGroup(int group) {
  if (!m_pScene) return;
  if (m_pSceneNode) {
    if (KsList<KsObject>* list = m_pScene->GetPlacementList(m_nRenderGroup, m_bVisible, m_bAlpha))
      list->Remove(m_pSceneNode);
    KSDeleteListNode(m_pSceneNode);
    m_pSceneNode = nullptr;
  }
  m_nRenderGroup = m_pScene->FindRenderGroup(group) ? group : 0;
  KsListNode* node = KSNewListNode(this);
  if (KsList<KsObject>* list = m_pScene->GetPlacementList(m_nRenderGroup, m_bVisible, m_bAlpha))
    list->PushFront(node, 0);
  m_pSceneNode = node;
}

void KsObject::ChangeScene(Ks3DScene* scene, int unlink, int detach) {
  if (!m_pScene || !scene || m_pScene->GetWorldPointer() != scene->GetWorldPointer()) return;
  m_pScene->DetachObject(this, unlink, detach);
  scene->AttachMovedObject(this);
}
