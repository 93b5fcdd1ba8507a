// MenuGUIControl: the base of every control of the XML-built menu dialogs (menu_gui.h). It adds
// to the toolkit's CGUIControl a name and a parent, named elements (menu_gui_element.h), six
// display states with blended colours, one event callback, timed fade-in, fade-out and move
// motions, a shake, a scale, a lock, the player's text colours, clones and a 3D view with dolls
// (menu_gui_view.h, handed to g_pMenuKestrel3D). The dialog updates it once a frame, draws its
// texts and routes messages to it.
#pragma once

#include <cstdint>

#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu3d/menu_gui_view.h"
#include "game/gui/toolkit/gui_control.h"

class MenuGUI;

// Type codes of the menu controls; MENU_CONTROL_ANY only as a lookup argument.
enum MENU_CONTROL_TYPE {
  MENU_CONTROL_BUTTON = 0,
  MENU_CONTROL_STATIC = 1,
  MENU_CONTROL_CHECKBOX = 2,
  MENU_CONTROL_RADIOBUTTON = 3,
  MENU_CONTROL_SLIDER = 5,
  MENU_CONTROL_EDITBOX = 6,
  MENU_CONTROL_LISTBOX = 8,
  MENU_CONTROL_SCROLLBAR = 9,
  MENU_CONTROL_TREE = 10,
  MENU_CONTROL_ANY = 11,
};

// Display states: the element arrays are indexed by them.
enum MENU_STATE {
  MENU_STATE_NORMAL = 0,
  MENU_STATE_DISABLED = 1,
  MENU_STATE_MOUSEOVER = 2,
  MENU_STATE_PRESSED = 3,
  MENU_STATE_HIDDEN = 4,
  MENU_STATE_LOCKED = 5,
};

// Fade flags of the motion records.
enum MENU_FADE_FLAG {
  MENU_FADE_ALPHA = 1,
  MENU_FADE_LEFT = 2,
  MENU_FADE_RIGHT = 4,
  MENU_FADE_UP = 8,    // enter from below, leave upwards
  MENU_FADE_DOWN = 16, // enter from above, leave downwards
};

// A timed motion: fade-in (kind 0), fade-out (1) or move (2). Positions are in dialog
// coordinates, offsets in ms after the start time.
struct MenuGUIMotion {
  int32_t nKind;
  uint32_t dwFlags;
  int32_t nStartX, nStartY;
  float fStartAlpha;
  int32_t nStartOffset;
  int32_t nEndX, nEndY;
  float fEndAlpha;
  int32_t nEndOffset;
  int32_t nCurrentX, nCurrentY;
  float fCurrentAlpha;
  int32_t nElapsed;
  uint32_t dwStartTime;
};
static_assert(sizeof(MenuGUIMotion) == 60, "the layout reader copies 15 words");

// (message, wParam, lParam, user data); called only when both callback and user data are set.
using MenuGUICallback = void (*)(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
using MenuGUIHook = void (*)(uintptr_t nArgument);

enum MENU_HOOK {
  MENU_HOOK_LBUTTONDOWN = 0,
  MENU_HOOK_LBUTTONUP = 1,
  MENU_HOOK_RBUTTONDOWN = 2,
  MENU_HOOK_RBUTTONUP = 3,
  MENU_HOOK_MOUSEENTER = 4,
  MENU_HOOK_MOUSELEAVE = 5,
  MENU_HOOK_COUNT = 6,
};

// Owns its elements; the owner dialog owns the control. Deleting a control tells the dialog,
// which forgets it as focus, mouse-over, default control and clone source. Main thread only.
class MenuGUIControl : public CGUIControl {
 public:
  explicit MenuGUIControl(MenuGUI* pDialog);
  ~MenuGUIControl() override;

  bool MsgProc(UINT, WPARAM, LPARAM) override { return false; }
  bool HandleKeyboard(UINT, WPARAM, LPARAM) override { return false; }
  bool HandleMouse(UINT, POINT, WPARAM, LPARAM) override { return false; }
  BOOL ContainsPoint(POINT pt) override;

  // Per-frame update with the elapsed seconds and the colour blend rate.
  virtual void Update(float fElapsedTime, float fRate);
  virtual void ShowElements(int bShow);
  // Percent; the sprites follow in the next update, on top of their present matrix.
  virtual void SetScale(float fX, float fY);
  using CGUIControl::Render;
  // The text pass.
  virtual void Render();
  // Kind 0 fade-in, 1 fade-out, 2 move; other kinds are ignored.
  virtual void SetMotionParams(int nKind, const MenuGUIMotion* pMotion);
  virtual void Show();
  virtual void Hide();
  virtual void StartMove(int x, int y, int nDuration);
  virtual void RemoveClones() {}
  virtual void RefreshTextColors();
  // Mode 0 stops, 1 random offsets by kind (1..9), 2 alternates (x, y) and (-x, -y); a length
  // of n stops after n + 1 updates, 0 runs until stopped.
  virtual void SetShake(int nMode, int nLength, int nKind, int x, int y);

  // Elements (owned from AddElement on).
  HRESULT AddElement(MenuGUIElement* pElement);
  MenuGUIElement* GetElement(const char* pszName);
  int GetMenuElementCount() const { return m_MenuElements.GetSize(); }
  MenuGUIElement* GetMenuElement(int i) { return m_MenuElements.GetAt(i); }

  void SetCallback(MenuGUICallback pCallback, void* pUserData) { m_pCallback = pCallback, m_pUserData = pUserData; }
  // Index 0..5 only.
  void SetEventHook(int nIndex, MenuGUIHook pHook, uintptr_t nArgument);
  const char* GetName() const { return m_szName; }
  // Cut to 259 characters.
  void SetName(const char* pszName);
  int GetGroup() const { return m_nGroup; }
  void SetGroup(int nGroup) { m_nGroup = nGroup; }
  MenuGUIControl* GetParent() const { return m_pParent; }
  void SetParent(MenuGUIControl* pParent) { m_pParent = pParent; }
  int GetState() const { return m_nState; }
  void SetLock(int bLock) { m_bLocked = bLock; }
  int GetLock() const { return m_bLocked; }
  BYTE IsDefault() const { return m_bIsDefault; }
  void SetDefault(BYTE bDefault) { m_bIsDefault = bDefault; }
  void SetFollowCursor(int bFollow) { m_bFollowCursor = bFollow ? 1 : 0; }
  // OR-ed in; values outside -63..63 are ignored.
  void SetFitFlags(int nBits);
  int GetFitFlags() const { return m_nFitFlags; }
  void GetMotionParams(int nKind, MenuGUIMotion* pMotion) const;
  int IsFadeInDone() const { return !m_bFadeInActive; }
  int IsFadeOutDone() const { return !m_bFadeOutActive; }
  void SetColorSet(int nSet) { m_nColorSet = nSet; }
  int GetColorSet() const { return m_nColorSet; }
  void SetParallel(BYTE bParallel, float a, float b, float c);
  void SetSilentFlag(int bSilent) { m_bSilentFlag = bSilent; }
  MenuGUI* GetOwnerDialog() const { return m_pOwnerDialog; }
  float GetScaleX() const { return m_fScaleX; }
  float GetScaleY() const { return m_fScaleY; }
  int GetShakeX() const { return m_nShakeX; }
  int GetShakeY() const { return m_nShakeY; }
  int GetShakeMode() const { return m_nShakeMode; }
  int GetCloneCount() const { return m_nCloneCount; }
  BYTE IsClone() const { return m_bIsClone; }
  MenuGUIControl* GetCloneSource() const { return m_pCloneSource; }
  // The dialog forgets a deleted source through this.
  void ForgetCloneSource() { m_pCloneSource = nullptr; }
  // A clone of this control was deleted.
  void LowerCloneCount() { --m_nCloneCount; }

  // The per-element step of Update for one element and an explicit state (the check box's).
  void UpdateElement(MenuGUIElement* pElement, int nState, float fElapsedTime, float fRate);
  // Dialog position + motion, cursor or control position + shake.
  POINT GetBasePosition(bool bSprites) const;

  // 3D view (menu_gui_view.h): dolls and props go to g_pMenuKestrel3D.
  void RenderViewPort();
  void SetDollModel(const char* pszModel, int nSlot, int nAction);
  void ReleaseDoll(int nSlot);
  void SetPropModel(const char* pszModel, int nSlot);
  void ReleaseProp(int nSlot);
  void SetDollAvatar(int nValue, int nSlot);
  void SetDollAvatarItem(int nItemValue, int nSlot);
  // The camera of the control's 3D view (0 when the control has no view).
  KsID GetCameraID() const { return m_View.dwCameraID; }
  MenuGUIView& GetView() { return m_View; }
  // While set, the doll view's camera turns about z at every update of the dolls.
  void SetDollTurning(int bTurn) { m_nTurnFlag = bTurn; }
  int GetDollTurning() const { return m_nTurnFlag; }

 protected:
  // Calls the callback when both it and the user data are set.
  void Notify(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void FireHook(int nIndex);
  // Advances the first active motion (or only the fades); clears the running flags first.
  void AdvanceMotions(bool bWithMove);
  void StepShake();
  // Step 5 of the update for one element.
  void UpdateOneElement(MenuGUIElement* pElement, int nState, int nRectState, float fElapsedTime, float fRate,
                        POINT base);
  // Deletes every element with its sprite.
  void DeleteElements();
  bool DialogVisible() const;

  MenuGUI* m_pOwnerDialog;
  CGrowableArray<MenuGUIElement*> m_MenuElements;
  float m_fScaleX = 1.0f, m_fScaleY = 1.0f;
  float m_fAppliedScaleX = 1.0f, m_fAppliedScaleY = 1.0f;
  MenuGUIMotion m_FadeIn = {};
  MenuGUIMotion m_FadeOut = {};
  MenuGUIMotion m_Move = {};
  int m_nCloneCount = 0;
  BYTE m_bIsClone = 0;
  MenuGUIControl* m_pCloneSource = nullptr;
  MenuGUIView m_View;
  BYTE m_bParallel = 0;
  float m_fSlantA = 0.0f, m_fSlantB = 0.0f, m_fSlantC = 0.0f;
  int m_nColorSet = 0;
  int m_bSilentFlag = 0;  // 0 lets the hover and click sounds play
  char m_szName[MENU_NAME_LENGTH] = {};
  int m_nGroup = 0;
  MenuGUIControl* m_pParent = nullptr;
  int m_nState = MENU_STATE_NORMAL;
  BYTE m_bIsDefault = 0;
  MenuGUICallback m_pCallback = nullptr;
  void* m_pUserData = nullptr;
  MenuGUIHook m_pHooks[MENU_HOOK_COUNT] = {};
  uintptr_t m_nHookArguments[MENU_HOOK_COUNT] = {};
  BYTE m_bFadeInActive = 0, m_bFadeOutActive = 0, m_bMoveActive = 0;
  BYTE m_bFadeInRunning = 0, m_bFadeOutRunning = 0, m_bMoveRunning = 0;
  BYTE m_bFollowCursor = 0;
  int m_bLocked = 0;
  int m_nFitFlags = 0;
  int m_nShakeX = 0, m_nShakeY = 0;
  int m_nShakeKind = 0;
  int m_nShakeMode = 0;
  int m_nShakeLength = 0;
  int m_nShakeCount = 0;
  int m_nTurnFlag = 0;
};
