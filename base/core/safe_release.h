// Releases a COM interface and clears the pointer; a null pointer is left as it is.
#pragma once

template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}
