// The game window's procedure GameWndProc (class "Kestrel_V1") and the game's shut-down, which
// runs inside the window's destruction: "info.log", the device hooks, the managers and base
// objects, the engine layer, the heaps, the debug services and the exit report, in that fixed
// order (OnDestroy). The fatal exit report reaches it by destroying the window through the
// hook that InstallExitGameWindowHook sets. Main thread only.
#pragma once

#include "platform/win32/win_message.h"
#include "platform/win32/win_types.h"

LRESULT GameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// g_ClientRect := the main window's client rectangle in screen coordinates.
void UpdateClientRect();

void OnDestroy();
void OnActivateApp(WPARAM wParam);
void OnKeyDown(WPARAM wParam);
LRESULT OnMouseWheel(HWND hWnd, WPARAM wParam, LPARAM lParam, int nDelta);

void WriteInfoLog();
void ShowExitReport();
void ReleaseGameObjects();
void ReleaseBaseGameClass();
void ReleaseFullScreenEffect();
void ShutdownEngineLayer();

// Makes the fatal exit report destroy the main window, so that a fatal error runs the whole
// shut-down before the process ends.
void InstallExitGameWindowHook();

// Each shut-down step reports its name here (tests).
using ShutdownTraceHook = void (*)(const char* pszStep);
void SetShutdownTraceHook(ShutdownTraceHook hook);
