// Narrow hooks through which the 2D device wrapper calls up into higher layers: the engine's
// shared device reset, the game's queued-text drawing, the GUI's trace report, and the wait
// step of the lost-device loop. The engine and the game set them at start-up; tests set fakes.
#pragma once

#include "platform/win32/win_types.h"

// The engine's shared reset of the main world's device (runs the fonts' and effects' lost and
// reset hooks around the reset); returns 1 on success. Null: the wrapper resets the device
// itself with its kept present parameters.
using ResetMainWorldDeviceHook = int (*)(int);
void SetResetMainWorldDeviceHook(ResetMainWorldDeviceHook hook);
ResetMainWorldDeviceHook GetResetMainWorldDeviceHook();

// Draws the text queue of the game's font object once per frame. Null draws nothing.
using DrawGlobalFontTextHook = void (*)();
void SetDrawGlobalFontTextHook(DrawGlobalFontTextHook hook);
void CallDrawGlobalFontText();

// The GUI's trace report (file, line, result, text, message box wanted). Null writes the
// report to the error log.
using GraphicsTraceHook = void (*)(const char*, int, HRESULT, const char*, int);
void SetGraphicsTraceHook(GraphicsTraceHook hook);
void GraphicsTrace(const char* file, int line, HRESULT result, const char* text, int messageBox);

// One wait step of the lost-device loop. The default serves the thread's waiting window
// messages and yields the processor (Sleep(1)); it returns 0 once WM_QUIT was seen (the quit
// message is posted again), which ends the wait.
using DeviceWaitHook = int (*)();
void SetDeviceWaitHook(DeviceWaitHook hook);
int WaitForDeviceStep();
