// The launcher's application loop: one GLib main loop on the main thread that delivers posted
// window messages, timers and (with a display) GTK events. Messages may be posted from any
// thread; they are delivered in order on the main loop, and those of a destroyed window are
// dropped. Without a display (AppInit false) everything but real windows still works, so the
// window logic runs in tests with no X server; AppPump and AppRunUntil drive the loop there.
#pragma once

#include <functional>

#include "platform/win32/win_types.h"

class CAppWnd;
typedef struct _GtkWidget GtkWidget;

// Opens the display through GTK when there is one; false means headless (no windows shown,
// message boxes go to the presenter or stderr). Safe to call more than once.
bool AppInit();
bool AppHasDisplay();

// Runs the main loop until a quit message is delivered; returns its exit code.
int AppRun();
// Posts the quit message (any thread). It is delivered after the messages posted before it.
void AppPostQuitMessage(int exitCode);
// Set once a quit message was posted (until AppResetQuit).
bool AppIsQuitPosted();
void AppResetQuit();

// Queues a message for wnd (any thread); delivered through wnd->WindowProc on the main loop.
void AppPostMessage(CAppWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Drops every queued message of wnd (the window is going away).
void AppForgetWindow(CAppWnd* wnd);

// Runs every pending event, message and due timer without waiting (tests).
void AppPump();
// Runs the loop until done() is true or timeoutMs passed; returns done() (tests).
bool AppRunUntil(const std::function<bool()>& done, int timeoutMs);

// Runs a modal GTK dialog (a message box, a property sheet) until it answers and returns the
// answer. It opens over its owner, centred on it as a Windows dialog is on its owner window: the
// dialog still open below it, else the window set by AppSetDialogOwner, else the screen.
int AppRunModalDialog(GtkWidget* dialog);
// The window that dialogs open over when no other dialog is open (the main window, set when it
// is shown); null to clear it.
void AppSetDialogOwner(GtkWidget* window);
GtkWidget* AppGetDialogOwner();

// The primary monitor: its whole size and its work area (without panels), in screen pixels.
// Without a display: the values set by AppSetScreenForTests (default 1024 x 768, whole).
void AppGetPrimaryScreenSize(int* width, int* height);
RECT AppGetPrimaryWorkArea();
void AppSetScreenForTests(int width, int height, const RECT& workArea);
