// CAppWnd, the framework's window: a borderless top-level window whose client area the
// derived class paints with cairo. Every event reaches WindowProc first (so a derived window
// can take keys before the default handling), which routes it to the On... handlers. Without a
// display the window exists as this object only: handlers, timers and posted messages work,
// and PaintInto paints any cairo surface the way the display would.
// Main thread only, except PostMessage.
#pragma once

#include <cairo.h>

#include <map>
#include <string>

#include "platform/win32/win_message.h"
#include "platform/win32/win_types.h"

typedef struct _GtkWidget GtkWidget;

class CAppWnd {
 public:
  CAppWnd() = default;
  virtual ~CAppWnd();
  CAppWnd(const CAppWnd&) = delete;
  CAppWnd& operator=(const CAppWnd&) = delete;

  // Creates the window at (x, y) with the given client size and caption (Big5), then runs
  // OnCreate; when that answers -1 the window is destroyed again and the result is false.
  bool Create(const char* captionBig5, int x, int y, int width, int height);
  // Shows the window (with a display) and paints it.
  void ShowWindow();
  // Runs OnDestroy, kills every timer, drops queued messages and removes the window.
  void DestroyWindow();
  bool IsCreated() const { return m_bCreated; }

  void SetCaption(const char* big5);
  const std::string& GetCaption() const { return m_strCaption; }  // Big5
  void SetClientSize(int width, int height);
  void MoveTo(int x, int y);
  // Client size and screen position as last set.
  int GetClientWidth() const { return m_nWidth; }
  int GetClientHeight() const { return m_nHeight; }
  POINT GetPosition() const { return {m_nX, m_nY}; }

  // Asks for a repaint of the whole client area or of one rectangle (main thread).
  void Invalidate();
  void InvalidateRect(const RECT& rect);
  // Rectangles asked for since the last call (without a display nothing paints them).
  int TakeInvalidations();

  // Starts or restarts timer id (nonzero) every ms; returns the id, or 0 when not created.
  UINT_PTR SetTimer(UINT_PTR id, UINT ms);
  BOOL KillTimer(UINT_PTR id);
  bool HasTimer(UINT_PTR id) const { return m_Timers.count(id) != 0; }

  // Queues a message for this window (any thread).
  void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Paints the rectangle of the client area into cr as the display would.
  void PaintInto(cairo_t* cr, const RECT& paint);

  // Every event and posted message: WM_KEYDOWN (wParam = virtual key), WM_MOUSEMOVE and
  // WM_LBUTTONDOWN (lParam = client x, y), WM_TIMER (wParam = id), WM_CLOSE; the rest to
  // OnMessage.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual int OnCreate() { return 0; }
  virtual void OnPaint(cairo_t*, const RECT&) {}
  virtual void OnMouseMove(int, int) {}
  virtual void OnLButtonDown(int, int) {}
  virtual void OnTimer(UINT_PTR) {}
  virtual void OnKeyDown(UINT) {}
  // The user closed the window (window manager); the default destroys it and quits.
  virtual void OnClose();
  virtual void OnDestroy() {}
  virtual LRESULT OnMessage(UINT, WPARAM, LPARAM) { return 0; }

 private:
  static int OnTimerSource(void* data);
  void BuildWidget();

  bool m_bCreated = false;
  std::string m_strCaption;
  int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
  int m_nInvalidations = 0;
  std::map<UINT_PTR, unsigned> m_Timers;  // id -> GLib source
  GtkWidget* m_pWindow = nullptr;
  GtkWidget* m_pArea = nullptr;
  friend struct AppWndGtk;
};
