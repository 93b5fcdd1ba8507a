// The handle table.
#include "platform/win32/win_handle.h"

#include <mutex>
#include <unordered_map>

namespace {

// Maps numeric handles to shared objects under one mutex: registering inserts, finding returns a
// shared reference, and closing drops only the table's own, so a caller that has already looked an
// object up can keep using it.
std::mutex g_handleMutex;
std::unordered_map<UINT_PTR, std::shared_ptr<Win32Object>> g_handles;
UINT_PTR g_nextHandle = 4;

}  // namespace

HANDLE RegisterWin32Object(std::shared_ptr<Win32Object> object) {
  std::lock_guard lock(g_handleMutex);
  UINT_PTR value = g_nextHandle;
  while (value == 0 || g_handles.count(value)) value += 4;  // multiples of 4: never INVALID_HANDLE_VALUE
  // Counting on from here keeps a closed handle's number from being given out again soon, so a
  // stale handle fails its lookup.
  g_nextHandle = value + 4;
  g_handles.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Win32Object> FindWin32Object(HANDLE handle) {
  std::lock_guard lock(g_handleMutex);
  const auto it = g_handles.find(reinterpret_cast<UINT_PTR>(handle));
  return it == g_handles.end() ? nullptr : it->second;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<Win32Object> object;  // released after the lock, so its destructor may lock too
  {
    std::lock_guard lock(g_handleMutex);
    const auto it = g_handles.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == g_handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    g_handles.erase(it);
  }
  return TRUE;
}
