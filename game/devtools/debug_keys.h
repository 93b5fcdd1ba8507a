// The field's debug mode: the two code prompts of the title screen, the translation of the
// debug keys in the field's message handler (TranslateDebugKey), their dispatch in the field's
// input step (ProcessDebugKey), the two queries (F5 story flag, F6 item count) and the
// toon-shading and viewport-background switches. The flag words live with the shell's globals
// (g_DebugFlags, g_DebugShowFlags); the field reaches this file through the game links.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

// g_DebugFlags bits of the developer tools (bits 0..3 are named with the shell's globals).
constexpr std::uint32_t kDebugNoWalkLimits = 0x10;
constexpr std::uint32_t kDebugAllLinks = 0x20;
constexpr std::uint32_t kDebugAllJumps = 0x40;
constexpr std::uint32_t kDebugFreeLeave = 0x80;
constexpr std::uint32_t kDebugTestMan = 0x200;
constexpr std::uint32_t kDebugParticles = 0x400;
constexpr std::uint32_t kDebugFastWalk = 0x1000;
// g_DebugShowFlags bits.
constexpr std::uint32_t kShowDebugPageOpen = 0x1;
constexpr std::uint32_t kShowDebugMessages = 0x80;

// The pending debug key code: -1 when none (its start value).
int GetDebugKey();
void ClearDebugKey();
// 1 when the message is a debug key (F1..F7, F9..F11 and keypad plus on key down, F10 on system
// key down); it is recorded as the pending code (keypad plus also toggles toon shading, always).
// Digits 1..9 as characters are recorded (code 2..10) but left to the field (0).
int TranslateDebugKey(UINT message, WPARAM wParam);
// Acts on the pending code by the debug bits; 1 when it acted.
int ProcessDebugKey();

// The prompts the title screen opens. Wrong codes change nothing and say nothing.
void PromptDebugCode();
void PromptDeveloperCode();
// The two codes are settings; they are held only in their shifted forms (the level-one code up
// to 8 characters, the developer code up to 8; null keeps a code). The defaults of the program
// are put back by ResetDebugPromptCodes.
void SetDebugPromptCodes(const char* pszLevelOne, const char* pszDeveloper);
void ResetDebugPromptCodes();

// F5 and F6.
void ShowEventFlag();
void ShowItemCount();

// The viewport background switch (the digit 9): 0 at start.
extern int g_DebugViewportBackground;

// The field's, the title's and the frame end's links to this layer.
void InstallDevtoolsLinks();
// Pending key, switches, message list and overlay back to their start state (tests, the reset).
void ResetDevtoolsState();
