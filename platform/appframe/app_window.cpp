/*
 * Turns GTK events, timers and posted messages into calls of CAppWnd::WindowProc, which hands them
 * to the virtual handlers. Create builds the widgets only when there is a display; the null checks
 * on m_pWindow and m_pArea let the same code run without one. The GTK signals and timer sources
 * carry a bare pointer to the window, so DestroyWindow or the destructor removes them before the
 * object is gone.
 */
#include "platform/appframe/app_window.h"

#include <gtk/gtk.h>

#include "platform/appframe/app_loop.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_text.h"

namespace {

// Allocated by SetTimer and owned by the GLib source, which frees it through its destroy callback.
struct TimerData {
  CAppWnd* pWnd;
  UINT_PTR nId;
};

// The virtual key of a GDK key; 0 for keys the launcher has no use for.
UINT VirtualKeyOf(guint keyval) {
  if (keyval == GDK_KEY_Escape) return VK_ESCAPE;
  if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) return VK_RETURN;
  if (keyval == GDK_KEY_space) return VK_SPACE;
  if (keyval == GDK_KEY_Tab) return VK_TAB;
  // GDK and Windows number the arrows in the same order, left, up, right, down, so the offset
  // carries over: GDK_KEY_Right is 2 past GDK_KEY_Left and gives VK_LEFT + 2, which is VK_RIGHT.
  if (keyval >= GDK_KEY_Left && keyval <= GDK_KEY_Down) return VK_LEFT + (keyval - GDK_KEY_Left);
  // Virtual keys of letters are the capital ASCII codes, so "a" and "A" both give 'A'.
  const guint upper = gdk_keyval_to_upper(keyval);
  if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) return upper;
  return 0;
}

}  // namespace

// The GTK signal handlers, which turn events into window messages.
struct AppWndGtk {
  static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Rounds outwards so that partly covered pixels are painted too: a clip from 10.4 to 20.2
    // becomes 10 to 21.
    const RECT paint = {static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2 + 0.999),
                        static_cast<LONG>(y2 + 0.999)};
    static_cast<CAppWnd*>(data)->PaintInto(cr, paint);
    return TRUE;
  }
  static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    static_cast<CAppWnd*>(data)->WindowProc(
        WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<int>(event->x), static_cast<int>(event->y)));
    return TRUE;
  }
  static gboolean Button(GtkWidget*, GdkEventButton* event, gpointer data) {
    // GDK reports a double click as two plain presses plus a GDK_2BUTTON_PRESS event; the type
    // test drops the extra one, leaving two WM_LBUTTONDOWN messages.
    if (event->type == GDK_BUTTON_PRESS && event->button == 1)
      static_cast<CAppWnd*>(data)->WindowProc(
          WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<int>(event->x), static_cast<int>(event->y)));
    return TRUE;
  }
  static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data) {
    const UINT vk = VirtualKeyOf(event->keyval);
    if (vk != 0) static_cast<CAppWnd*>(data)->WindowProc(WM_KEYDOWN, vk, 0);
    // TRUE also for keys without a virtual key, which keeps GTK's own key handling, such as moving
    // the focus, out of the window.
    return TRUE;
  }
  static gboolean Delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<CAppWnd*>(data)->WindowProc(WM_CLOSE, 0, 0);
    // TRUE stops GTK from destroying the window itself; whether it goes is up to the WM_CLOSE
    // handling.
    return TRUE;
  }
};

// OnDestroy is not called here: in a base destructor the call would reach the empty base version,
// so a derived class that needs it must call DestroyWindow earlier.
CAppWnd::~CAppWnd() {
  if (m_bCreated) {
    // A derived window has already run its own destroy; here only the framework's part remains.
    for (auto& [id, source] : m_Timers) g_source_remove(source);
    m_Timers.clear();
    if (AppGetDialogOwner() == m_pWindow) AppSetDialogOwner(nullptr);
    if (m_pWindow != nullptr) gtk_widget_destroy(m_pWindow);
    m_pWindow = m_pArea = nullptr;
    m_bCreated = false;
  }
  // Outside the test because PostMessage also accepts messages for a window that was not created.
  AppForgetWindow(this);
}

void CAppWnd::BuildWidget() {
  m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(m_pWindow), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(m_pWindow), FALSE);
  m_pArea = gtk_drawing_area_new();
  gtk_widget_set_size_request(m_pArea, m_nWidth, m_nHeight);
  // A drawing area doesn't get pointer motion or button presses unless it asks for them.
  gtk_widget_add_events(m_pArea, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(m_pWindow), m_pArea);
  g_signal_connect(m_pArea, "draw", G_CALLBACK(AppWndGtk::Draw), this);
  g_signal_connect(m_pArea, "motion-notify-event", G_CALLBACK(AppWndGtk::Motion), this);
  g_signal_connect(m_pArea, "button-press-event", G_CALLBACK(AppWndGtk::Button), this);
  g_signal_connect(m_pWindow, "key-press-event", G_CALLBACK(AppWndGtk::Key), this);
  g_signal_connect(m_pWindow, "delete-event", G_CALLBACK(AppWndGtk::Delete), this);
  gtk_window_move(GTK_WINDOW(m_pWindow), m_nX, m_nY);
}

bool CAppWnd::Create(const char* captionBig5, int x, int y, int width, int height) {
  if (m_bCreated) return false;
  m_nX = x, m_nY = y, m_nWidth = width, m_nHeight = height;
  if (AppHasDisplay()) BuildWidget();
  // Set before OnCreate so that OnCreate can start timers, which SetTimer refuses otherwise, and
  // so that DestroyWindow does its work when OnCreate answers -1. OnDestroy therefore runs after a
  // failed OnCreate as well.
  m_bCreated = true;
  SetCaption(captionBig5);
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  return true;
}

void CAppWnd::ShowWindow() {
  if (m_pWindow != nullptr) {
    gtk_widget_show_all(m_pWindow);
    AppSetDialogOwner(m_pWindow);
  }
  Invalidate();
}

void CAppWnd::DestroyWindow() {
  if (!m_bCreated) return;
  // Runs while the widgets and timers still exist. m_bCreated is still true here, so OnDestroy
  // must not call DestroyWindow again.
  OnDestroy();
  for (auto& [id, source] : m_Timers) g_source_remove(source);
  m_Timers.clear();
  if (AppGetDialogOwner() == m_pWindow) AppSetDialogOwner(nullptr);
  if (m_pWindow != nullptr) gtk_widget_destroy(m_pWindow);
  m_pWindow = m_pArea = nullptr;
  m_bCreated = false;
  // Comes last so that messages posted by OnDestroy are dropped too.
  AppForgetWindow(this);
}

void CAppWnd::SetCaption(const char* big5) {
  m_strCaption = big5 ? big5 : "";
  if (m_pWindow != nullptr) gtk_window_set_title(GTK_WINDOW(m_pWindow), Win32Big5ToUtf8(m_strCaption).c_str());
}

void CAppWnd::SetClientSize(int width, int height) {
  m_nWidth = width, m_nHeight = height;
  if (m_pArea != nullptr) {
    gtk_widget_set_size_request(m_pArea, width, height);
    // GTK accepts only sizes above zero, so 0 is passed as 1 while the stored client size stays as
    // given.
    gtk_window_resize(GTK_WINDOW(m_pWindow), width > 0 ? width : 1, height > 0 ? height : 1);
  }
}

void CAppWnd::MoveTo(int x, int y) {
  m_nX = x, m_nY = y;
  if (m_pWindow != nullptr) gtk_window_move(GTK_WINDOW(m_pWindow), x, y);
}

void CAppWnd::Invalidate() { InvalidateRect({0, 0, m_nWidth, m_nHeight}); }

void CAppWnd::InvalidateRect(const RECT& rect) {
  // Counts each request, even an empty rectangle or one without a display.
  ++m_nInvalidations;
  if (m_pArea != nullptr && rect.right > rect.left && rect.bottom > rect.top)
    gtk_widget_queue_draw_area(m_pArea, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int CAppWnd::TakeInvalidations() {
  const int count = m_nInvalidations;
  m_nInvalidations = 0;
  return count;
}

int CAppWnd::OnTimerSource(void* data) {
  const auto* timer = static_cast<const TimerData*>(data);
  timer->pWnd->WindowProc(WM_TIMER, timer->nId, 0);
  return G_SOURCE_CONTINUE;
}

UINT_PTR CAppWnd::SetTimer(UINT_PTR id, UINT ms) {
  if (!m_bCreated || id == 0) return 0;
  // Removes the old source first; otherwise it would keep firing with its id lost from m_Timers.
  KillTimer(id);
  auto* data = new TimerData{this, id};
  m_Timers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, OnTimerSource, data,
                                    [](gpointer p) { delete static_cast<TimerData*>(p); });
  return id;
}

BOOL CAppWnd::KillTimer(UINT_PTR id) {
  const auto it = m_Timers.find(id);
  if (it == m_Timers.end()) return FALSE;
  g_source_remove(it->second);
  m_Timers.erase(it);
  return TRUE;
}

void CAppWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  AppPostMessage(this, message, wParam, lParam);
}

void CAppWnd::PaintInto(cairo_t* cr, const RECT& paint) {
  cairo_save(cr);
  cairo_rectangle(cr, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top);
  cairo_clip(cr);
  OnPaint(cr, paint);
  cairo_restore(cr);
}

void CAppWnd::OnClose() {
  DestroyWindow();
  // The quit message belongs to no window, so dropping this window's messages doesn't touch it.
  AppPostQuitMessage(0);
}

LRESULT CAppWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_CLOSE: OnClose(); return 0;
    default: return OnMessage(message, wParam, lParam);
  }
}
