// Stand-in for the developer tools: the console object, its debug message list, the frame
// overlay and the video-test words.
#pragma once

#include "game/core/standin_log.h"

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

// The two developer prompts the title screen opens with its Ctrl key combinations. Each asks
// for a developer code and compares it with the code of the settings; none is built in.
inline int g_DeveloperPromptsOpened = 0;
inline void DeveloperPrompt1() {
  LogStandInMade("DeveloperPrompt1");
  ++g_DeveloperPromptsOpened;
}
inline void DeveloperPrompt2() {
  LogStandInMade("DeveloperPrompt2");
  ++g_DeveloperPromptsOpened;
}

// The developer step after the field's main layer (debug flag 0x200): counted.
inline int g_nFieldDebugSteps = 0;
inline void FieldDebugStep() {
  LogStandInMade("FieldDebugStep");
  ++g_nFieldDebugSteps;
}
