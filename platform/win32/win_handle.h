// The table behind HANDLE values: every kernel object of the stand-in (open files, find
// searches, and later threads, events and processes) derives from Win32Object and is
// registered here; CloseHandle removes it. Used by the file functions and by any stand-in
// file that adds a new kind of handle.
#pragma once

#include "platform/win32/win_types.h"

#include <memory>

// A kernel object. Its destructor releases what it holds; it runs when the handle is closed
// and no call that looked the handle up is still using it.
class Win32Object {
 public:
  virtual ~Win32Object() = default;
};

// Registers an object and returns its new handle (a small multiple of 4, never 0 nor
// INVALID_HANDLE_VALUE). Thread-safe.
HANDLE RegisterWin32Object(std::shared_ptr<Win32Object> object);

// The object behind a handle, or nullptr when the handle is not open or holds another kind.
std::shared_ptr<Win32Object> FindWin32Object(HANDLE handle);
template <class T>
std::shared_ptr<T> FindWin32ObjectOf(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindWin32Object(handle));
}

// Closes any handle of the table; FALSE with ERROR_INVALID_HANDLE for one that is not open.
BOOL CloseHandle(HANDLE handle);
