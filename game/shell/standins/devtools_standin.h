// Stand-in for the developer tools: the console object, its debug message list, the frame
// overlay and the video-test words.
#pragma once

#include "game/shell/standins/standin_log.h"

class DevConsoleClass {
 public:
  virtual ~DevConsoleClass() = default;
};
inline DevConsoleClass* g_pDevConsole = nullptr;

inline bool g_bDebugMessageList = false;
inline void CreateDebugMessageList() {
  LogStandInMade("debug message list");
  g_bDebugMessageList = true;
}
inline void ReleaseDebugMessageList() { g_bDebugMessageList = false; }
inline void UpdateDebugOverlay() {}

// The video test: kind (1..3 play), next video number, mode to return to.
inline int g_VideoTestKind = 0;
inline int g_VideoTestNext = 0;
inline int g_VideoTestReturnMode = 0;

// The battle trace object and the five debug dialogs, made among the static objects.
class CombatDebugTrace {};
class CombatDebugDialog {};
