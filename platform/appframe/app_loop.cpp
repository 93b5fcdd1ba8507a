/*
 * Queues window messages from any thread and hands them to their windows on the GLib main context,
 * next to the helpers for modal dialogs and screen size. Posting appends to a queue guarded by a
 * mutex and schedules one idle pass, DeliverPosted, which empties the queue through each window's
 * WindowProc. A queue entry without a window is the quit message: it stores the exit code and ends
 * the loop that AppRun started. AppInit has to come first where a display is wanted, since the
 * dialog and screen code depend on its result.
 */
#include "platform/appframe/app_loop.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/appframe/app_window.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_message.h"

namespace {

// Entries don't own pWnd, so a window must call AppForgetWindow before it goes away.
struct PostedMessage {
  CAppWnd* pWnd;  // null for the quit message
  UINT nMessage;
  WPARAM wParam;
  LPARAM lParam;
};

std::mutex g_QueueMutex;
std::deque<PostedMessage> g_Queue;
// Set when the quit is posted, not when it is delivered, and it stays set until AppResetQuit.
std::atomic<bool> g_bQuitPosted{false};
std::atomic<bool> g_bDeliveryScheduled{false};  // one delivery pass pending at most
GMainLoop* g_pLoop = nullptr;
int g_nExitCode = 0;
bool g_bInitDone = false;
bool g_bDisplay = false;

GtkWidget* g_pDialogOwner = nullptr;
std::vector<GtkWidget*> g_OpenDialogs;  // modal dialogs running, the innermost last

int g_nTestScreenWidth = 1024, g_nTestScreenHeight = 768;
RECT g_TestWorkArea = {0, 0, 1024, 768};

gboolean DeliverPosted(gpointer);

void ScheduleDelivery() {
  // The exchange lets just one of several posting threads add the idle source; the others rely on
  // the pass already pending.
  if (!g_bDeliveryScheduled.exchange(true)) g_idle_add(DeliverPosted, nullptr);
}

// Delivers everything queued so far, in order; a quit message ends the running loop.
gboolean DeliverPosted(gpointer) {
  // Cleared before the queue is read: a message posted during this pass then schedules another
  // one. Cleared at the end, a message arriving after the last empty check would wait with no pass
  // to deliver it.
  g_bDeliveryScheduled.store(false);
  for (;;) {
    PostedMessage m;
    {
      // The lock covers only the pop. WindowProc runs without it because a handler may post a
      // message or destroy a window, and both take this same non-recursive mutex.
      std::lock_guard<std::mutex> lock(g_QueueMutex);
      if (g_Queue.empty()) break;
      m = g_Queue.front();
      g_Queue.pop_front();
    }
    if (m.pWnd == nullptr) {
      // The loop ends here; what was posted after the quit waits for a later pass.
      g_nExitCode = static_cast<int>(m.wParam);
      if (g_pLoop != nullptr) g_main_loop_quit(g_pLoop);
      std::lock_guard<std::mutex> lock(g_QueueMutex);
      if (!g_Queue.empty()) ScheduleDelivery();
      break;
    }
    m.pWnd->WindowProc(m.nMessage, m.wParam, m.lParam);
  }
  return G_SOURCE_REMOVE;
}

void Enqueue(const PostedMessage& m) {
  {
    std::lock_guard<std::mutex> lock(g_QueueMutex);
    g_Queue.push_back(m);
  }
  ScheduleDelivery();
}

// Message boxes on the desktop: a modal GTK box with the text already in UTF-8.
int PresentGtkBox(HWND, const char* text, const char* caption, UINT type) {
  const UINT buttons = type & MB_TYPEMASK;
  const UINT icon = type & MB_ICONMASK;
  GtkMessageType kind = icon == MB_ICONERROR         ? GTK_MESSAGE_ERROR
                        : icon == MB_ICONWARNING     ? GTK_MESSAGE_WARNING
                        : icon == MB_ICONQUESTION    ? GTK_MESSAGE_QUESTION
                                                     : GTK_MESSAGE_INFO;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind,
                                          buttons == MB_OKCANCEL ? GTK_BUTTONS_OK_CANCEL
                                          : buttons == MB_YESNO  ? GTK_BUTTONS_YES_NO
                                                                 : GTK_BUTTONS_OK,
                                          "%s", text);
  gtk_window_set_title(GTK_WINDOW(box), caption);
  const int answer = AppRunModalDialog(box);
  gtk_widget_destroy(box);
  switch (answer) {
    case GTK_RESPONSE_OK: return IDOK;
    case GTK_RESPONSE_YES: return IDYES;
    case GTK_RESPONSE_NO: return IDNO;
    // Reached when the box is closed without a button. A box with only OK still answers IDOK; a
    // Yes/No box answers IDCANCEL, so its callers can see a third result.
    default: return buttons == MB_OK ? IDOK : IDCANCEL;
  }
}

}  // namespace

bool AppInit() {
  // Only the first call tries the display; later calls return that first result.
  if (!g_bInitDone) {
    g_bInitDone = true;
    // A display that cannot be opened leaves the program headless rather than ending it.
    g_bDisplay = gtk_init_check(nullptr, nullptr);
    if (g_bDisplay) SetMessageBoxPresenter(PresentGtkBox);
  }
  return g_bDisplay;
}

bool AppHasDisplay() { return g_bDisplay; }

int AppRunModalDialog(GtkWidget* dialog) {
  // The owner is picked before the dialog joins the list, or the dialog would become its own
  // owner.
  GtkWidget* owner = g_OpenDialogs.empty() ? g_pDialogOwner : g_OpenDialogs.back();
  if (owner != nullptr) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(owner));
  gtk_window_set_position(GTK_WINDOW(dialog), owner != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  // gtk_dialog_run spins a nested main loop, so a handler can open another dialog meanwhile; it
  // finds this one at the back of the list. The calls nest, so pop_back removes the right entry.
  // The caller still has to destroy the dialog.
  g_OpenDialogs.push_back(dialog);
  const int answer = gtk_dialog_run(GTK_DIALOG(dialog));
  g_OpenDialogs.pop_back();
  return answer;
}

void AppSetDialogOwner(GtkWidget* window) { g_pDialogOwner = window; }
GtkWidget* AppGetDialogOwner() { return g_pDialogOwner; }

int AppRun() {
  g_pLoop = g_main_loop_new(nullptr, FALSE);
  // A quit posted before the loop started still ends it at once.
  ScheduleDelivery();
  g_main_loop_run(g_pLoop);
  g_main_loop_unref(g_pLoop);
  g_pLoop = nullptr;
  return g_nExitCode;
}

void AppPostQuitMessage(int exitCode) {
  g_bQuitPosted.store(true);
  Enqueue({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

bool AppIsQuitPosted() { return g_bQuitPosted.load(); }
void AppResetQuit() {
  g_bQuitPosted.store(false);
  g_nExitCode = 0;
}

void AppPostMessage(CAppWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window marks the quit message in the queue, so a message without a window must not get
  // in.
  if (wnd != nullptr) Enqueue({wnd, message, wParam, lParam});
}

void AppForgetWindow(CAppWnd* wnd) {
  std::lock_guard<std::mutex> lock(g_QueueMutex);
  // Quit entries hold null and stay, as windows pass themselves here.
  std::erase_if(g_Queue, [wnd](const PostedMessage& m) { return m.pWnd == wnd; });
}

void AppPump() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool AppRunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the deadline, so it wins when both come true together. With
  // timeoutMs 0 it is tested once and no event runs.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void AppGetPrimaryScreenSize(int* width, int* height) {
  int w = g_nTestScreenWidth, h = g_nTestScreenHeight;
  if (g_bDisplay) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A desktop may name no primary monitor; the first one stands in. With no monitor at all the
    // test values remain.
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor != nullptr) {
      GdkRectangle r;
      gdk_monitor_get_geometry(monitor, &r);
      w = r.width, h = r.height;
    }
  }
  if (width) *width = w;
  if (height) *height = h;
}

RECT AppGetPrimaryWorkArea() {
  if (g_bDisplay) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor != nullptr) {
      GdkRectangle r;
      gdk_monitor_get_workarea(monitor, &r);
      // GDK gives a size, RECT wants edges: y 30 with height 738 becomes top 30, bottom 768.
      return {r.x, r.y, r.x + r.width, r.y + r.height};
    }
  }
  return g_TestWorkArea;
}

void AppSetScreenForTests(int width, int height, const RECT& workArea) {
  g_nTestScreenWidth = width;
  g_nTestScreenHeight = height;
  g_TestWorkArea = workArea;
}
