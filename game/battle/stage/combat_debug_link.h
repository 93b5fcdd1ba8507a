// The battle's way to its developer tools: the debug object that every battle control owns
// (m_pDebugObj), seen from the battle through this narrow interface. The developer tools make
// it through g_GameLinks.pfnCreateCombatDebug; without that link (a battle tested alone) the
// control has no debug object and every call site skips it.
#pragma once

#include "platform/win32/win_types.h"

class CombatDebugLink {
 public:
  virtual ~CombatDebugLink() = default;
  // The end of the control's frame step: input copy, status tables, F11.
  virtual void Process() = 0;
  // The trace and the console's prompt; the battle's frame steps call it every frame.
  virtual void Draw() = 0;
  // Every window message goes to both, in this order, before the control's own handling; a 1
  // from ProcessMessage ends the message there.
  virtual int ProcessCameraMouse(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual int ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The battle-debug start: boxes on the slots, axis lines, camera editing, a console that
  // stays open (one-shot 0).
  virtual void ShowCoordinatesBoxes() = 0;
  virtual void CreateAxisLines() = 0;
  virtual void SetCameraPositionMode(int bOn) = 0;
  virtual void OpenConsole(int bOneShot) = 0;
  // The console-open flag of the debug state block.
  virtual int IsConsoleOpen() const = 0;
};
