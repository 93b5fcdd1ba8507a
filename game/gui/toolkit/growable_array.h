// CGrowableArray: the dialog toolkit's list of 32-bit values (pointers or indices). Every list
// of the toolkit is one: the resource manager's font and texture nodes, a control's elements, a
// dialog's texture and font slots, controls and default elements, a list box's items. The menu
// layer and the battle toolkit use the same class.
#pragma once

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/win32/win_types.h"

// Holds values, never owns what they point to. Capacity grows to 16 on the first growth and
// then doubles (or to the size asked for when that is larger). A failed growth returns
// E_OUTOFMEMORY and leaves the storage, count and capacity as they were. GetAt with a bad
// index answers the array's zero word, so a caller reads a null element and nothing outside
// the storage is touched. Not thread-safe.
template <typename TYPE>
class CGrowableArray {
  static_assert(std::is_trivially_copyable_v<TYPE>, "values are moved with memmove");

 public:
  CGrowableArray() = default;
  CGrowableArray(const CGrowableArray&) = delete;
  CGrowableArray& operator=(const CGrowableArray&) = delete;
  ~CGrowableArray() { RemoveAll(); }

  int GetSize() const { return m_nSize; }
  // Storage room, for the tests of the growth rule.
  int GetMaxSize() const { return m_nMaxSize; }

  // The element, or the always-zero word for an index outside 0..count - 1. The word is
  // cleared again on every miss, so a caller that wrote through the reference cannot make
  // a later miss read anything but zero.
  TYPE& GetAt(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) {
      m_Zero = TYPE{};
      return m_Zero;
    }
    return m_pData[nIndex];
  }

  HRESULT Add(const TYPE& value) {
    HRESULT hr = SetSizeInternal(m_nSize + 1);
    if (FAILED(hr)) return hr;
    m_pData[m_nSize++] = value;
    return S_OK;
  }

  // Index 0..count; count appends.
  HRESULT Insert(int nIndex, const TYPE& value) {
    if (nIndex < 0 || nIndex > m_nSize) return E_INVALIDARG;
    HRESULT hr = SetSizeInternal(m_nSize + 1);
    if (FAILED(hr)) return hr;
    std::memmove(&m_pData[nIndex + 1], &m_pData[nIndex], sizeof(TYPE) * static_cast<size_t>(m_nSize - nIndex));
    m_pData[nIndex] = value;
    ++m_nSize;
    return S_OK;
  }

  HRESULT SetAt(int nIndex, const TYPE& value) {
    if (nIndex < 0 || nIndex >= m_nSize) return E_INVALIDARG;
    m_pData[nIndex] = value;
    return S_OK;
  }

  HRESULT Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) return E_INVALIDARG;
    std::memmove(&m_pData[nIndex], &m_pData[nIndex + 1], sizeof(TYPE) * static_cast<size_t>(m_nSize - nIndex - 1));
    --m_nSize;
    return S_OK;
  }

  void RemoveAll() {
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
  }

  // 0 empties the array; a larger n only makes room (the count stays); below 0 is refused.
  HRESULT SetSize(int nNewMaxSize) {
    if (nNewMaxSize < 0) return E_INVALIDARG;
    if (nNewMaxSize == 0) {
      RemoveAll();
      return S_OK;
    }
    return SetSizeInternal(nNewMaxSize);
  }

 private:
  HRESULT SetSizeInternal(int nNewMaxSize) {
    if (nNewMaxSize < 0) return E_INVALIDARG;  // the count overflowed
    if (m_pData && nNewMaxSize <= m_nMaxSize) return S_OK;
    long long grown = static_cast<long long>(m_nMaxSize) + (m_nMaxSize ? m_nMaxSize : 16);
    long long capacity = grown > nNewMaxSize ? grown : nNewMaxSize;
    if (capacity > INT_MAX / static_cast<long long>(sizeof(TYPE))) return E_OUTOFMEMORY;
    void* data = std::realloc(m_pData, sizeof(TYPE) * static_cast<size_t>(capacity));
    if (!data) return E_OUTOFMEMORY;
    m_pData = static_cast<TYPE*>(data);
    m_nMaxSize = static_cast<int>(capacity);
    return S_OK;
  }

  TYPE m_Zero{};            // the word a bad index reads
  TYPE* m_pData = nullptr;  // element storage
  int m_nSize = 0;          // count
  int m_nMaxSize = 0;       // capacity
};
