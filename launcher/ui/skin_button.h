// The launcher window's skin buttons: CSkinButton (a rectangle with one bitmap per state and a
// command name), CSkinButtonList (the window's buttons in skin-file order, with the hover and
// press passes of the mouse) and DrawSkinButton. Every state change a pass or an enable call
// makes is posted to the button's owner window as message WM_SKINBUTTON (wParam the new
// state, lParam the button), where the down state becomes a command. Main thread only: the
// patch thread reaches the buttons through messages to the window.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

class CAppWnd;

// The message a button posts to its owner on every change of state.
constexpr UINT WM_SKINBUTTON = 1034;

enum : int { SKIN_NORMAL = 0, SKIN_FOCUS = 1, SKIN_DOWN = 2, SKIN_DISABLE = 3 };
enum : int { SKIN_IMAGE_RESOURCE = 0, SKIN_IMAGE_FILE = 1 };

class CSkinButton {
 public:
  // A button over resource bitmaps, known by its numeric id.
  CSkinButton(CAppWnd* owner, const RECT& rect, int id);
  // A button from the skin, known by its command name; numeric id -1.
  CSkinButton(CAppWnd* owner, const RECT& rect, const char* nameId);
  virtual ~CSkinButton() = default;

  // The four state bitmaps as files (Normal, Focus, Down, Disable); image kind 1.
  void SetImageFiles(const char* normal, const char* focus, const char* down, const char* disable);
  // The four state bitmaps as resource ids; image kind 0.
  void SetImageIds(int normal, int focus, int down, int disable);
  // One state's file; states outside 0..3 are ignored.
  void SetImageFile(int state, const char* name);
  void SetText(const char* text) { m_strText = text ? text : ""; }

  CAppWnd* GetOwner() const { return m_pOwner; }
  const RECT& GetRect() const { return m_rcButton; }
  int GetID() const { return m_nID; }
  const std::string& GetNameID() const { return m_strNameID; }
  int GetImageKind() const { return m_nImageKind; }
  int GetState() const { return m_nState; }
  void SetState(int state) { m_nState = state; }
  const std::string& GetImageFile(int state) const { return m_strImage[state & 3]; }
  int GetImageId(int state) const { return m_nImageID[state & 3]; }
  const std::string& GetText() const { return m_strText; }

  // Left and top edges inside, right and bottom outside.
  bool Contains(int x, int y) const;

 private:
  CAppWnd* m_pOwner;
  RECT m_rcButton;
  int m_nID;
  std::string m_strNameID;
  int m_nImageKind = SKIN_IMAGE_RESOURCE;
  int m_nState = SKIN_NORMAL;
  std::string m_strImage[4];
  int m_nImageID[4] = {0, 0, 0, 0};
  std::string m_strText;
};

class CSkinButtonList {
 public:
  virtual ~CSkinButtonList() = default;

  // Appends a button; the list owns it.
  void AddButton(CSkinButton* button);
  void RemoveAll();

  // The first button of that command name (exact case) or numeric id: enabling turns only a
  // disabled button normal, disabling turns any other state disabled; with notify, a real
  // change posts WM_SKINBUTTON with 0 or 3. False when no button matched.
  bool EnableButton(const char* nameId, bool enable, bool notify);
  bool EnableButtonById(int id, bool enable, bool notify);
  // Every button to disabled (or normal), each posting WM_SKINBUTTON.
  void DisableAll();
  void EnableAll();

  int GetCount() const { return static_cast<int>(m_Buttons.size()); }
  CSkinButton* GetButton(int index) const;
  CSkinButton* FindButton(const char* nameId) const;

  // Hover pass: every enabled button becomes focus (under the point, newly) or normal, and
  // posts its state, on every move.
  void OnMouseMove(int x, int y);
  // Press pass: the first enabled button under the point goes down and posts 2.
  void OnLButtonDown(int x, int y);

 private:
  static void ChangeEnabled(CSkinButton* button, bool enable, bool notify);

  std::vector<std::unique_ptr<CSkinButton>> m_Buttons;
  CSkinButton* m_pHover = nullptr;
};

// Draws the bitmap of the button's state unscaled from its top-left corner into the button's
// rectangle; nothing for a state outside 0..3, a missing bitmap, or resource bitmaps (the
// launcher has no resources).
void DrawSkinButton(cairo_t* cr, const CSkinButton* button);
