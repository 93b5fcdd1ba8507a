/*
 * Keeps one global function pointer per hook, read anew at each call, so a later set call takes
 * effect at once and replaces the earlier hook. Setting null brings back the built-in behaviour.
 */
#include "base/device/device_hooks.h"

#include "base/core/error_log.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {
ResetMainWorldDeviceHook g_pfnReset = nullptr;
DrawGlobalFontTextHook g_pfnDrawText = nullptr;
GraphicsTraceHook g_pfnTrace = nullptr;
DeviceWaitHook g_pfnWait = nullptr;
}  // namespace

void SetResetMainWorldDeviceHook(ResetMainWorldDeviceHook hook) { g_pfnReset = hook; }
ResetMainWorldDeviceHook GetResetMainWorldDeviceHook() { return g_pfnReset; }
void SetDrawGlobalFontTextHook(DrawGlobalFontTextHook hook) { g_pfnDrawText = hook; }
void CallDrawGlobalFontText() {
  if (g_pfnDrawText) g_pfnDrawText();
}
void SetGraphicsTraceHook(GraphicsTraceHook hook) { g_pfnTrace = hook; }
void GraphicsTrace(const char* file, int line, HRESULT result, const char* text, int messageBox) {
  if (g_pfnTrace) {
    g_pfnTrace(file, line, result, text, messageBox);
    return;
  }
  WriteErrorLog("%s(%d): 0x%08X %s", file, line, static_cast<unsigned>(result), text);
}
void SetDeviceWaitHook(DeviceWaitHook hook) { g_pfnWait = hook; }

int WaitForDeviceStep() {
  if (g_pfnWait) return g_pfnWait();
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has taken WM_QUIT off the queue, so it is posted again with its exit code;
      // otherwise the thread's outer message loop would never see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return 0;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Sleep(1);
  return 1;
}
