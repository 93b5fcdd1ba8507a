/*
 * Runs the shared frame logic of the menu controls: timed motions, shaking, colour blending and
 * placing of the element sprites. Show, Hide, StartMove, SetShake and SetScale just record what is
 * wanted; Update carries it out once a frame by advancing one motion, stepping the shake, working
 * out a base position and passing every element through UpdateOneElement. Render draws the texts
 * later from the same motion and shake state, so it relies on Update having run first. Input and
 * text colours go through small helpers, and 3D models are handed to g_pMenuKestrel3D together
 * with the control's own view record.
 */
#include "game/gui/menu/menu_gui_control.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_time.h"

namespace {

// Offsets of the nine shake kinds: the random range of x and of y (0: no shake on that axis).
constexpr int kShakeRange[10][2] = {{0, 0},   {13, 0},  {25, 0},  {41, 0},  {0, 13},
                                    {0, 25},  {0, 41},  {13, 13}, {25, 25}, {41, 41}};

// Taking off half the range centres the offsets on zero: with a range of 13 a draw of 0 gives -6
// and a draw of 12 gives 6.
int ShakeOffset(int nRange) { return nRange ? GetRandom(nRange) - nRange / 2 : 0; }

}  // namespace

// The fade flags stay 0 here, so Show and Hide act at once until SetMotionParams supplies a record
// with flags.
MenuGUIControl::MenuGUIControl(MenuGUI* pDialog) : CGUIControl(nullptr), m_pOwnerDialog(pDialog) {
  m_FadeIn.nKind = 0;
  m_FadeIn.fStartAlpha = m_FadeIn.fEndAlpha = 1.0f;
  m_FadeOut.nKind = 1;
  m_FadeOut.fStartAlpha = 1.0f;
  m_FadeOut.fEndAlpha = 0.0f;
  m_Move.nKind = 2;
  m_Move.fStartAlpha = m_Move.fEndAlpha = 1.0f;
  m_View.dwWorldID = g_WorldID;
}

// The dialog is told last and may be null; the elements and dolls are released while the view
// record still exists.
MenuGUIControl::~MenuGUIControl() {
  DeleteElements();
  ReleaseDoll(-1);
  if (m_pOwnerDialog) m_pOwnerDialog->OnControlDeleted(this);
}

// Emptying the list after the deletes lets a derived destructor call this first and the base
// destructor call it again without deleting twice.
void MenuGUIControl::DeleteElements() {
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) GUIDelete(m_MenuElements.GetAt(i));
  m_MenuElements.RemoveAll();
}

// A control without a dialog counts as not visible, so Update keeps its sprites hidden.
bool MenuGUIControl::DialogVisible() const { return m_pOwnerDialog && m_pOwnerDialog->IsVisible(); }

HRESULT MenuGUIControl::AddElement(MenuGUIElement* pElement) {
  if (!pElement) return E_INVALIDARG;
  return m_MenuElements.Add(pElement);
}

// The comparison is case-sensitive and the first match wins, so a second element of the same name
// can't be reached by name.
MenuGUIElement* MenuGUIControl::GetElement(const char* pszName) {
  if (!pszName) return nullptr;
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    MenuGUIElement* pElement = m_MenuElements.GetAt(i);
    if (pElement && std::strcmp(pElement->GetName(), pszName) == 0) return pElement;
  }
  return nullptr;
}

void MenuGUIControl::SetEventHook(int nIndex, MenuGUIHook pHook, uintptr_t nArgument) {
  if (nIndex < 0 || nIndex >= MENU_HOOK_COUNT) return;
  m_pHooks[nIndex] = pHook;
  m_nHookArguments[nIndex] = nArgument;
}

void MenuGUIControl::SetName(const char* pszName) { std::snprintf(m_szName, sizeof m_szName, "%s", pszName ? pszName : ""); }

// Bits add up over calls: 1 and then 4 leave 5.
void MenuGUIControl::SetFitFlags(int nBits) {
  if (nBits < -63 || nBits > 63) return;
  m_nFitFlags |= nBits;
}

void MenuGUIControl::SetParallel(BYTE bParallel, float a, float b, float c) {
  m_bParallel = bParallel;
  m_fSlantA = a, m_fSlantB = b, m_fSlantC = c;
}

// The whole record is copied, with its start time and current values, while the active flags stay
// as they are: this sets up a motion but doesn't start it.
void MenuGUIControl::SetMotionParams(int nKind, const MenuGUIMotion* pMotion) {
  if (!pMotion) return;
  if (nKind == 0) m_FadeIn = *pMotion;
  else if (nKind == 1) m_FadeOut = *pMotion;
  else if (nKind == 2) m_Move = *pMotion;
}

void MenuGUIControl::GetMotionParams(int nKind, MenuGUIMotion* pMotion) const {
  if (!pMotion) return;
  if (nKind == 0) *pMotion = m_FadeIn;
  else if (nKind == 1) *pMotion = m_FadeOut;
  else if (nKind == 2) *pMotion = m_Move;
}

void MenuGUIControl::Notify(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pCallback && m_pUserData) m_pCallback(uMsg, wParam, lParam, m_pUserData);
}

// The index is not checked here; callers pass a MENU_HOOK constant below MENU_HOOK_COUNT.
void MenuGUIControl::FireHook(int nIndex) {
  if (m_pHooks[nIndex]) m_pHooks[nIndex](m_nHookArguments[nIndex]);
}

// With the slant on, the hit area is a parallelogram with corners (a, 0), (0, b), (c - a, 2b) and
// (c, b), measured from the box's top left. For a = 10, b = 5, c = 20 this is a diamond: its
// centre (10, 5) gives u = 0 and v = 20, inside -10..10 and 10..30, while (0, 0) gives v = 0 and
// misses. A zero b would divide by zero and falls back to the rectangle.
BOOL MenuGUIControl::ContainsPoint(POINT pt) {
  if (m_bParallel == 1 && m_fSlantB != 0.0f) {
    const float dx = static_cast<float>(pt.x - m_rcBoundingBox.left);
    const float dy = static_cast<float>(pt.y - m_rcBoundingBox.top);
    const float a = m_fSlantA, b = m_fSlantB, c = m_fSlantC;
    const float u = dx + dy * (a - c) / b, v = dx + dy * a / b;
    return (a - c) <= u && u <= a && a <= v && v <= a + c;
  }
  return PtInRect(&m_rcBoundingBox, pt);
}

void MenuGUIControl::ShowElements(int bShow) {
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) m_MenuElements.GetAt(i)->SetVisible(bShow);
}

// 150 percent becomes the factor 1.5; Update notices that it differs from the applied factor and
// scales the sprites then.
void MenuGUIControl::SetScale(float fX, float fY) {
  m_fScaleX = fX / 100.0f;
  m_fScaleY = fY / 100.0f;
}

// ---- Motions ----

void MenuGUIControl::Show() {
  if (m_FadeIn.dwFlags == 0) {
    SetVisible(true);
    return;
  }
  // The control must be visible from the first frame of the fade, because Update drops the fades
  // of an invisible control.
  m_bVisible = true;
  m_bFadeInActive = 1;
  MenuGUIMotion& m = m_FadeIn;
  m.dwStartTime = timeGetTime();
  const int W = GetScreenWidth(), H = GetScreenHeight();
  auto set = [&m, this](int sx, int sy, float sa, float ea) {
    m.nStartX = sx, m.nStartY = sy, m.nEndX = m_x, m.nEndY = m_y;
    m.fStartAlpha = sa, m.fEndAlpha = ea;
  };
  // Later flags override earlier ones; 4 only without 2, 16 only without 8.
  if (m.dwFlags & MENU_FADE_ALPHA) set(m_x, m_y, 0.0f, 1.0f);
  // Each set call replaces all the values before it, so alpha together with left gives a slide at
  // full opacity, and left together with up moves vertically only.
  if (m.dwFlags & MENU_FADE_LEFT) set(-m_width, m_y, 1.0f, 1.0f);
  else if (m.dwFlags & MENU_FADE_RIGHT) set(W + m_width, m_y, 1.0f, 1.0f);
  if (m.dwFlags & MENU_FADE_UP) set(m_x, H + m_height, 1.0f, 1.0f);
  else if (m.dwFlags & MENU_FADE_DOWN) set(m_x, -m_height, 1.0f, 1.0f);
  m.nCurrentX = m.nStartX, m.nCurrentY = m.nStartY;
  m.fCurrentAlpha = m.fStartAlpha;
}

void MenuGUIControl::Hide() {
  // An invisible control has nothing to fade, and Update would not advance its motion, so it is
  // hidden directly.
  if (m_FadeOut.dwFlags == 0 || !m_bVisible) {
    SetVisible(false);
    return;
  }
  // m_bVisible stays true while the fade-out runs; AdvanceMotions clears it at the end.
  m_bFadeOutActive = 1;
  MenuGUIMotion& m = m_FadeOut;
  m.dwStartTime = timeGetTime();
  const int W = GetScreenWidth(), H = GetScreenHeight();
  auto set = [&m, this](int ex, int ey, float sa, float ea) {
    m.nStartX = m_x, m.nStartY = m_y, m.nEndX = ex, m.nEndY = ey;
    m.fStartAlpha = sa, m.fEndAlpha = ea;
  };
  if (m.dwFlags & MENU_FADE_ALPHA) set(m_x, m_y, 1.0f, 0.0f);
  if (m.dwFlags & MENU_FADE_LEFT) set(-m_width, m_y, 1.0f, 1.0f);
  else if (m.dwFlags & MENU_FADE_RIGHT) set(W + m_width, m_y, 1.0f, 1.0f);
  if (m.dwFlags & MENU_FADE_UP) set(m_x, -m_height, 1.0f, 1.0f);
  else if (m.dwFlags & MENU_FADE_DOWN) set(m_x, H + m_height, 1.0f, 1.0f);
  m.nCurrentX = m.nStartX, m.nCurrentY = m.nStartY;
  m.fCurrentAlpha = m.fStartAlpha;
}

// m_x and m_y keep the old place until the move ends. A duration of 0 puts the control at its
// target in the next update that reaches the move.
void MenuGUIControl::StartMove(int x, int y, int nDuration) {
  m_bMoveActive = 1;
  m_Move.dwStartTime = timeGetTime();
  m_Move.nStartX = m_x, m_Move.nStartY = m_y;
  m_Move.nStartOffset = 0;
  m_Move.nEndX = x, m_Move.nEndY = y;
  m_Move.nEndOffset = nDuration;
  m_Move.nCurrentX = m_x, m_Move.nCurrentY = m_y;
}

// At most one motion advances per call: fade-in before fade-out before move. A move that has to
// wait keeps its start time, so it resumes at the place its clock has reached by then.
void MenuGUIControl::AdvanceMotions(bool bWithMove) {
  m_bFadeInRunning = m_bFadeOutRunning = 0;
  if (bWithMove) m_bMoveRunning = 0;
  MenuGUIMotion* m = nullptr;
  BYTE* pActive = nullptr;
  BYTE* pRunning = nullptr;
  if (m_bFadeInActive) m = &m_FadeIn, pActive = &m_bFadeInActive, pRunning = &m_bFadeInRunning;
  else if (m_bFadeOutActive) m = &m_FadeOut, pActive = &m_bFadeOutActive, pRunning = &m_bFadeOutRunning;
  else if (bWithMove && m_bMoveActive) m = &m_Move, pActive = &m_bMoveActive, pRunning = &m_bMoveRunning;
  if (!m) return;
  // The unsigned subtraction gives the right elapsed time even if the millisecond timer wraps
  // around in between.
  const int e = static_cast<int>(timeGetTime() - m->dwStartTime);
  m->nElapsed = e;
  // During the start delay the motion counts as running, which holds the control at the start
  // position instead of m_x, m_y.
  if (e < m->nStartOffset) {
    *pRunning = 1;
  } else if (e < m->nEndOffset) {
    const float f = static_cast<float>(e - m->nStartOffset);
    // The span can't be 0 here, since this branch needs start offset <= e < end offset. With
    // offsets 100 and 300, e = 200 gives f = 100 of 200, so x from -200 to 0 stands at -100 and
    // alpha from 0 to 1 at 0.5.
    const float span = static_cast<float>(m->nEndOffset - m->nStartOffset);
    m->fCurrentAlpha = m->fStartAlpha + (m->fEndAlpha - m->fStartAlpha) / span * f;
    m->nCurrentX = static_cast<int>(static_cast<float>(m->nStartX) + static_cast<float>(m->nEndX - m->nStartX) / span * f);
    m->nCurrentY = static_cast<int>(static_cast<float>(m->nStartY) + static_cast<float>(m->nEndY - m->nStartY) / span * f);
    *pRunning = 1;
  } else {
    *pRunning = 0;
    *pActive = 0;
    // The fade never touched m_x and m_y, so a later Show finds the control's own place again.
    if (m == &m_FadeOut) m_bVisible = false;
    // The move alone changes the real position, and the rectangles must follow it or hit tests
    // would still use the old place.
    if (m == &m_Move) m_x = m_Move.nEndX, m_y = m_Move.nEndY, UpdateRects();
  }
}

void MenuGUIControl::SetShake(int nMode, int nLength, int nKind, int x, int y) {
  m_nShakeMode = nMode;
  m_nShakeLength = nLength;
  m_nShakeKind = nKind;
  m_nShakeCount = 0;
  if (nMode == 0) m_nShakeX = m_nShakeY = 0;
  if (nMode == 2) m_nShakeX = x, m_nShakeY = y;
}

void MenuGUIControl::StepShake() {
  if (m_nShakeMode == 0) return;
  // The count is compared before it is raised: a length of 2 shakes at counts 0, 1 and 2, and the
  // fourth call stops and zeroes the offsets.
  if (m_nShakeLength != 0 && m_nShakeCount > m_nShakeLength) {
    m_nShakeMode = 0;
    m_nShakeX = m_nShakeY = 0;
    return;
  }
  if (m_nShakeMode == 1) {
    // The check keeps the kind inside the table; an unknown kind gives no offset.
    const bool bKnown = m_nShakeKind >= 1 && m_nShakeKind <= 9;
    m_nShakeX = bKnown ? ShakeOffset(kShakeRange[m_nShakeKind][0]) : 0;
    m_nShakeY = bKnown ? ShakeOffset(kShakeRange[m_nShakeKind][1]) : 0;
  } else if (m_nShakeMode == 2) {
    // The sign flips before the first use, so a shake set to (5, 0) shows -5, 5, -5 and so on.
    m_nShakeX = -m_nShakeX;
    m_nShakeY = -m_nShakeY;
  }
  ++m_nShakeCount;
}

// A running motion takes precedence over following the cursor. The cursor position replaces the
// dialog's location instead of adding to it, as it is not relative to the dialog.
POINT MenuGUIControl::GetBasePosition(bool bSprites) const {
  POINT pt = {0, 0};
  if (m_pOwnerDialog) m_pOwnerDialog->GetLocation(pt);
  if (m_bFadeInRunning) pt.x += m_FadeIn.nCurrentX, pt.y += m_FadeIn.nCurrentY;
  else if (m_bFadeOutRunning) pt.x += m_FadeOut.nCurrentX, pt.y += m_FadeOut.nCurrentY;
  else if (m_bMoveRunning) pt.x += m_Move.nCurrentX, pt.y += m_Move.nCurrentY;
  else if (m_bFollowCursor && g_pGuiMouse) pt = {g_pGuiMouse->GetX(), g_pGuiMouse->GetY()};
  else pt.x += m_x, pt.y += m_y;
  // Sprites test the kind and texts the mode. A kind left over after a stop has no effect, because
  // stopping zeroes both offsets.
  if (bSprites ? m_nShakeKind != 0 : m_nShakeMode != 0) pt.x += m_nShakeX, pt.y += m_nShakeY;
  return pt;
}

// ---- Update ----

void MenuGUIControl::UpdateOneElement(MenuGUIElement* e, int nState, int nRectState, float fElapsedTime, float fRate,
                                      POINT base) {
  // The colours blend before the sprite test below, so elements that have text and no image still
  // change colour.
  e->m_ImageColor.Blend(static_cast<UINT>(nState), fElapsedTime, fRate);
  e->m_TextColor.Blend(static_cast<UINT>(nState), fElapsedTime, fRate);
  e->m_ShadowColor.Blend(static_cast<UINT>(nState), fElapsedTime, fRate);
  // Images load on first need; while there is no sprite, the load is tried again at each update.
  if (e->m_szImage[0] && !e->m_dwSprite) e->LoadImageForState(nState);
  if (!e->m_dwSprite) return;
  const KsSpriteExHandle sprite = MenuHandle<KsSpriteExHandle>(e->m_dwSprite);
  const D3DCOLOR c = MenuColorToARGB(e->m_ImageColor.Current);
  if (e->SpriteColorDiffers(c))
    sprite.SetColor(static_cast<float>((c >> 16) & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
                    static_cast<float>(c & 255) / 255.0f);
  // Scaling works on top of the sprite's present matrix, so it must run once per change and not
  // once per frame.
  if (m_fScaleX != m_fAppliedScaleX || m_fScaleY != m_fAppliedScaleY) sprite.Scale(m_fScaleX, m_fScaleY, 1.0f, 1);
  e->PlaceSprite(base, nState);
  if (e->m_bAnimated)
    e->Animate(nState);
  else if (e->m_nAppliedState != nRectState)
    e->ApplyStateRect(nRectState);
  sprite.BuildDeviceBuffers();
  if (nState != MENU_STATE_HIDDEN && e->m_bVisible) {
    sprite.Show(1);
    // Fades scale the colour's own alpha: an alpha of 204 halfway through a fade gives 204 * 0.5 /
    // 255 = 0.4. A move leaves the opacity alone.
    const float fFactor = m_bFadeInRunning ? m_FadeIn.fCurrentAlpha : m_bFadeOutRunning ? m_FadeOut.fCurrentAlpha : 1.0f;
    const float fOpacity = static_cast<float>(c >> 24) * fFactor / 255.0f;
    if (fOpacity != sprite.GetOpacity()) sprite.SetOpacity(fOpacity);
  } else {
    sprite.Show(0);
  }
}

void MenuGUIControl::Update(float fElapsedTime, float fRate) {
  if (!DialogVisible() || !m_bVisible) {
    // Hidden sprites are scaled too, so marking the scale as applied below holds for them when
    // they appear again.
    const bool bRescale = m_fScaleX != m_fAppliedScaleX || m_fScaleY != m_fAppliedScaleY;
    for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
      const KsObjectHandle sprite = MenuHandle<KsObjectHandle>(m_MenuElements.GetAt(i)->m_dwSprite);
      sprite.Show(0);
      if (bRescale) sprite.Scale(m_fScaleX, m_fScaleY, 1.0f, 1);
    }
    m_fAppliedScaleX = m_fScaleX, m_fAppliedScaleY = m_fScaleY;
    // Pending fades are dropped while hidden, but a move stays active and its clock runs on.
    m_bFadeInActive = m_bFadeOutActive = 0;
    return;
  }
  // The motion and the shake must step before the base position is taken, since it is built from
  // their results.
  AdvanceMotions(true);
  StepShake();
  const POINT base = GetBasePosition(true);
  for (int i = 0; i < m_MenuElements.GetSize(); ++i)
    UpdateOneElement(m_MenuElements.GetAt(i), m_nState, m_nState, fElapsedTime, fRate, base);
  // This waits until every element is done; set earlier, it would leave the remaining elements
  // unscaled.
  m_fAppliedScaleX = m_fScaleX, m_fAppliedScaleY = m_fScaleY;
  if (g_pMenuKestrel3D) g_pMenuKestrel3D->UpdateDolls(&m_View, m_View.fSkip, 1, m_nTurnFlag);
}

void MenuGUIControl::UpdateElement(MenuGUIElement* pElement, int nState, float fElapsedTime, float fRate) {
  // The state indexes the elements' colour arrays, so values out of range are refused. Motions and
  // shake do not advance here; the values of the last Update are used.
  if (!pElement || nState < 0 || nState >= MENU_STATE_COUNT) return;
  if (!DialogVisible()) {
    MenuHandle<KsObjectHandle>(pElement->m_dwSprite).Show(0);
    return;
  }
  UpdateOneElement(pElement, nState, m_nState, fElapsedTime, fRate, GetBasePosition(true));
}

void MenuGUIControl::Render() {
  if (!m_bVisible || m_nState == MENU_STATE_HIDDEN) return;
  const POINT base = GetBasePosition(false);
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    MenuGUIElement* pElement = m_MenuElements.GetAt(i);
    if (pElement->GetVisible()) pElement->DrawText(base, m_nState);
  }
}

void MenuGUIControl::RefreshTextColors() {
  auto apply = [](MenuGUIElement* e, int nSet) {
    // The low byte is passed first: 0x332211 gives 0x11, 0x22 and 0x33.
    const int32_t c = nSet == 1 ? g_GameState.TextColor1 : g_GameState.TextColor2;
    e->SetImageColor(c & 255, (c >> 8) & 255, (c >> 16) & 255, -1, MENU_STATE_ALL);
  };
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    MenuGUIElement* e = m_MenuElements.GetAt(i);
    // The control's own colour set overrides those of its elements; an element's set counts when
    // the control has neither 1 nor 2.
    if (m_nColorSet == 1 || m_nColorSet == 2)
      apply(e, m_nColorSet);
    else if (e->m_nColorSet == 1 || e->m_nColorSet == 2)
      apply(e, e->m_nColorSet);
  }
}

// ---- 3D view ----

void MenuGUIControl::RenderViewPort() {
  if (!m_bVisible || !m_View.dwViewportID || !m_View.dwCameraID) return;
  MenuHandle<KsViewportHandle>(m_View.dwViewportID).Render(m_View.dwCameraID, 0, 1);
  CWQGraphics* pGraphics = GetWQGraphics();
  if (IDirect3DDevice9* pDevice = pGraphics ? pGraphics->GetDevice() : nullptr) {
    // The device viewport goes back to the full screen, so that drawing after the 3D view is not
    // confined to the view's area.
    const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(GetScreenWidth()), static_cast<DWORD>(GetScreenHeight()),
                                   0.0f, 1.0f};
    pDevice->SetViewport(&viewport);
  }
}

void MenuGUIControl::SetDollModel(const char* pszModel, int nSlot, int nAction) {
  if (!pszModel || !*pszModel || nSlot < -1 || nSlot >= kMenuDollSlots || !g_pMenuKestrel3D) return;
  // A given slot is emptied before it is loaded again; -1 names no slot to empty.
  if (nSlot >= 0) g_pMenuKestrel3D->ReleaseDolls(&m_View, nSlot);
  // The slot goes in by address, so the pose below is set on whatever slot LoadDoll leaves in it.
  g_pMenuKestrel3D->LoadDoll(pszModel, &m_View, &nSlot);
  g_pMenuKestrel3D->SetDollPose(&m_View, nSlot, nAction, 1, 0);
}

void MenuGUIControl::ReleaseDoll(int nSlot) {
  if (nSlot < -1 || nSlot >= kMenuDollSlots || !g_pMenuKestrel3D) return;
  g_pMenuKestrel3D->ReleaseDolls(&m_View, nSlot);
}

void MenuGUIControl::SetPropModel(const char* pszModel, int nSlot) {
  if (!pszModel || !*pszModel || nSlot < -1 || nSlot >= kMenuDollSlots || !g_pMenuKestrel3D) return;
  if (nSlot >= 0) g_pMenuKestrel3D->ReleaseProps(&m_View, nSlot);
  g_pMenuKestrel3D->LoadProp(pszModel, &m_View, &nSlot);
}

void MenuGUIControl::ReleaseProp(int nSlot) {
  if (nSlot < -1 || nSlot >= kMenuDollSlots || !g_pMenuKestrel3D) return;
  g_pMenuKestrel3D->ReleaseProps(&m_View, nSlot);
}

void MenuGUIControl::SetDollAvatar(int nValue, int nSlot) {
  if (g_pMenuKestrel3D) g_pMenuKestrel3D->SetDollAvatar(&m_View, nSlot, nValue);
}

void MenuGUIControl::SetDollAvatarItem(int nItemValue, int nSlot) {
  if (g_pMenuKestrel3D) g_pMenuKestrel3D->AttachDollFx(&m_View, nSlot, nItemValue);
}
