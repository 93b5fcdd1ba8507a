/*
 * Copies passive controls, cleans their copies up and sets up the camera of a 3D view. A clone
 * takes its look and geometry from its source, points back to it and is counted there. The source
 * finds its clones again by searching the dialog's control list for that pointer, and a deleted
 * clone lowers the count itself. CreateViewPort stands apart from this and works on the ids and
 * angles in m_View.
 */
#include "game/gui/menu/menu_gui_static.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/toolkit/gui_alloc.h"

namespace {
// The view's angles turn into radians with this pi, as the layouts were made with it.
constexpr float kViewPi = 3.14159f;
// Background of a control's view: the red shows nowhere (alpha 0).
constexpr float kViewBackground[4] = {1.667f, 0.627f, 0.627f, 0.0f};
}  // namespace

MenuGUIStatic::MenuGUIStatic(MenuGUI* pDialog) : MenuGUIControl(pDialog) { m_Type = MENU_CONTROL_STATIC; }

MenuGUIStatic::~MenuGUIStatic() {
  // Clones go first, because their destructors still call back into this control.
  RemoveClonesOfType(MENU_CONTROL_STATIC);
  DeleteElements();
  if (m_bIsClone && m_pCloneSource) m_pCloneSource->LowerCloneCount();
}

void MenuGUIStatic::Update(float fElapsedTime, float) {
  // The lock is tested first, so a locked control shows the locked state even when it is hidden.
  m_nState = m_bLocked ? MENU_STATE_LOCKED
             : !m_bVisible ? MENU_STATE_HIDDEN
             : m_bEnabled  ? MENU_STATE_NORMAL
                           : MENU_STATE_DISABLED;
  MenuGUIControl::Update(fElapsedTime, 0.5f);
}

void MenuGUIStatic::RemoveClones() { RemoveClonesOfType(MENU_CONTROL_STATIC); }

void MenuGUIStatic::RemoveClonesOfType(UINT nType) {
  while (m_nCloneCount >= 1) {
    int nFound = -1;
    for (int i = 0; m_pOwnerDialog && i < m_pOwnerDialog->GetControlCount(); ++i) {
      const MenuGUIControl* p = m_pOwnerDialog->GetControl(i);
      if (p && p != this && p->IsClone() && p->GetType() == nType && p->GetCloneSource() == this) {
        nFound = i;
        break;
      }
    }
    // A counted clone may not be in the dialog's list, for example one never added to it.
    // Resetting the count ends a loop that would otherwise search forever.
    if (nFound < 0) {
      m_nCloneCount = 0;
      return;
    }
    // A static's destructor leaves the dialog's list alone, so the entry is removed here.
    GUIDelete(m_pOwnerDialog->GetControl(nFound));
    m_pOwnerDialog->RemoveControlAt(nFound);
  }
}

bool MenuGUIStatic::CopyInto(MenuGUIStatic* pClone, bool bMove, bool bLock) {
  // Count and back pointer are set before anything can fail. When Clone deletes a half-filled
  // copy, the copy's destructor takes the count back down.
  ++m_nCloneCount;
  pClone->m_bIsClone = 1;
  pClone->m_pCloneSource = this;
  pClone->m_FadeIn = m_FadeIn;
  pClone->m_FadeOut = m_FadeOut;
  if (bMove) pClone->m_Move = m_Move;
  // The clone number keeps its digits: a long source name is cut to make room for them.
  char szDigits[16];
  const int nDigits = std::snprintf(szDigits, sizeof szDigits, "%03d", m_nCloneCount);
  std::snprintf(pClone->m_szName, sizeof pClone->m_szName, "%.*s%s", MENU_NAME_LENGTH - 1 - nDigits, m_szName,
                szDigits);
  pClone->SetEnabled(m_bEnabled);
  pClone->SetLocation(m_x, m_y);
  pClone->SetGroup(m_nGroup);
  pClone->SetParent(m_pParent);
  // The members hold factors and SetScale takes percent: 1.5 is passed as 150.
  pClone->SetScale(m_fScaleX * 100.0f, m_fScaleY * 100.0f);
  pClone->SetSize(m_width, m_height);
  pClone->SetVisible(m_bVisible);
  if (bLock) pClone->SetLock(m_bLocked);
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    MenuGUIElement* pElement = CloneMenuElement(pClone, *m_MenuElements.GetAt(i));
    if (!pElement || FAILED(pClone->AddElement(pElement))) {
      // An element that was not added has no owner yet, so it is deleted here; Clone deletes the
      // rest.
      GUIDelete(pElement);
      return false;
    }
  }
  return true;
}

MenuGUIStatic* MenuGUIStatic::Clone() {
  MenuGUIStatic* pClone = GUINew<MenuGUIStatic>(__FILE__, __LINE__, m_pOwnerDialog);
  if (!pClone) return nullptr;
  if (!CopyInto(pClone, false, true)) {
    GUIDelete(pClone);
    return nullptr;
  }
  return pClone;
}

void MenuGUIStatic::CreateViewPort() {
  if (!m_View.dwWorldID || !m_View.dwSceneID) return;
  const KsSceneHandle scene = MenuHandle<KsSceneHandle>(m_View.dwSceneID);
  scene.SetAmbientLight(0.0f, 0.0f, 0.0f);
  POINT pt = {0, 0};
  if (m_pOwnerDialog) m_pOwnerDialog->GetLocation(pt);
  // The control's position is relative to the dialog, so the dialog's is added. A control of 210
  // by 105 at (20, 30) in a dialog at (100, 100) gets a view of 200 by 100 at (130, 135).
  m_View.dwViewportID = MenuHandle<KsWorldHandle>(m_View.dwWorldID)
                            .CreateViewport(pt.x + m_x + 10, pt.y + m_y + 5, m_width - 10, m_height - 5, 0);
  if (!m_View.dwViewportID) return;
  MenuHandle<KsViewportHandle>(m_View.dwViewportID)
      .SetBackgroundColor(kViewBackground[0], kViewBackground[1], kViewBackground[2], kViewBackground[3]);
  m_View.dwCameraID = scene.CreateCamera(0);
  const KsCameraHandle camera = MenuHandle<KsCameraHandle>(m_View.dwCameraID);
  if (m_height != 0) camera.SetAspectRatio(static_cast<float>(m_width) / static_cast<float>(m_height));
  float face[3] = {0.0f, 1.0f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f};
  camera.SetDirection(face, up);
  // Points into m_View, so the shifts below remain in the stored camera position.
  float* p = m_View.fCamera;
  const float* angle = m_View.fFace;
  if (angle[0] != 0.0f) {
    // Must precede the sideways turn, which changes p[1]. At 45 degrees and a distance of 100 the
    // camera drops by about 100.
    p[2] -= std::tan(angle[0] * kViewPi / 180.0f) * std::fabs(p[1]);
    camera.Rotate(0, angle[0], 1);
  }
  if (angle[1] != 0.0f) {
    const float fDistance = std::fabs(p[1]);
    // Moves the camera along a circle: from (0, -100), 90 degrees lead to about (100, 0).
    p[0] += std::sin(angle[1] * kViewPi / 180.0f) * fDistance;
    p[1] += (1.0f - std::cos(angle[1] * kViewPi / 180.0f)) * fDistance;
    camera.Rotate(1, angle[1], 1);
  }
  if (angle[2] != 0.0f) camera.Rotate(2, angle[2], 1);
  camera.SetPosition(p[0], p[1], p[2]);
}
