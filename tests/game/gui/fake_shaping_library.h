// A fake "usp10.dll" for the edit box and text buffer tests, registered with the Win32
// stand-in's library loader: every byte is 8 pixels wide, blanks are white space and ',' is a
// word stop. It counts analyses made and freed, so a test sees when the buffer re-analyses.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "game/gui/menu/menu_gui_uni_buffer.h"
#include "platform/win32/win_module.h"

namespace wq7::test {

struct FakeShapingAnalysis {
  std::vector<SCRIPT_LOGATTR> attrs;
  int nChars = 0;
};

struct FakeShapingCounters {
  int nAnalysed = 0;
  int nFreed = 0;
  int nLastCount = 0;  // the count handed to the last analysis
};

inline FakeShapingCounters& FakeShaping() {
  static FakeShapingCounters counters;
  return counters;
}

constexpr int kFakeGlyphWidth = 8;

inline HRESULT FakeApplyDigitSubstitution(const void*, SCRIPT_CONTROL*, SCRIPT_STATE*) { return S_OK; }
inline HRESULT FakeStringAnalyse(HDC, const void* pString, int cString, int, int, DWORD, int, SCRIPT_CONTROL*,
                                 SCRIPT_STATE*, const int*, const void*, const BYTE*, SCRIPT_STRING_ANALYSIS* pssa) {
  auto* p = new FakeShapingAnalysis;
  const char* s = static_cast<const char*>(pString);
  for (int i = 0; i < cString; ++i) {
    BYTE bBits = 0;
    if (s[i] == ' ') bBits |= SCRIPT_LOGATTR_WHITESPACE;
    if (s[i] == ',') bBits |= SCRIPT_LOGATTR_WORDSTOP;
    p->attrs.push_back({bBits});
  }
  p->nChars = cString;
  ++FakeShaping().nAnalysed;
  FakeShaping().nLastCount = cString;
  *pssa = p;
  return S_OK;
}
inline HRESULT FakeStringCPtoX(SCRIPT_STRING_ANALYSIS, int icp, BOOL fTrailing, int* pX) {
  *pX = (icp + (fTrailing ? 1 : 0)) * kFakeGlyphWidth;
  return S_OK;
}
inline HRESULT FakeStringXtoCP(SCRIPT_STRING_ANALYSIS ssa, int iX, int* piCh, int* piTrailing) {
  const int n = static_cast<FakeShapingAnalysis*>(ssa)->nChars;
  if (iX < 0) {
    *piCh = -1, *piTrailing = 1;
  } else if (iX / kFakeGlyphWidth >= n) {
    *piCh = n, *piTrailing = 0;
  } else {
    *piCh = iX / kFakeGlyphWidth, *piTrailing = iX % kFakeGlyphWidth >= kFakeGlyphWidth / 2;
  }
  return S_OK;
}
inline HRESULT FakeStringFree(SCRIPT_STRING_ANALYSIS* pssa) {
  delete static_cast<FakeShapingAnalysis*>(*pssa);
  *pssa = nullptr;
  ++FakeShaping().nFreed;
  return S_OK;
}
inline const SCRIPT_LOGATTR* FakeString_pLogAttr(SCRIPT_STRING_ANALYSIS ssa) {
  return static_cast<FakeShapingAnalysis*>(ssa)->attrs.data();
}
inline const int* FakeString_pcOutChars(SCRIPT_STRING_ANALYSIS ssa) {
  return &static_cast<FakeShapingAnalysis*>(ssa)->nChars;
}

inline FARPROC ResolveFakeShaping(const char* pszName) {
  struct Entry {
    const char* pszName;
    FARPROC pfn;
  };
  static const Entry kEntries[] = {
      {"ScriptApplyDigitSubstitution", reinterpret_cast<FARPROC>(FakeApplyDigitSubstitution)},
      {"ScriptStringAnalyse", reinterpret_cast<FARPROC>(FakeStringAnalyse)},
      {"ScriptStringCPtoX", reinterpret_cast<FARPROC>(FakeStringCPtoX)},
      {"ScriptStringXtoCP", reinterpret_cast<FARPROC>(FakeStringXtoCP)},
      {"ScriptStringFree", reinterpret_cast<FARPROC>(FakeStringFree)},
      {"ScriptString_pLogAttr", reinterpret_cast<FARPROC>(FakeString_pLogAttr)},
      {"ScriptString_pcOutChars", reinterpret_cast<FARPROC>(FakeString_pcOutChars)},
  };
  for (const Entry& e : kEntries)
    if (std::strcmp(e.pszName, pszName) == 0) return e.pfn;
  return nullptr;
}

// Installs the fake (or, with false, takes every library away) and reloads the buffer's table.
inline void UseFakeShapingLibrary(bool bInstalled) {
  MenuGUIUniBuffer::Uninitialize();
  win32_detail::RegisterModule("usp10.dll", bInstalled ? ResolveFakeShaping : nullptr);
  FakeShaping() = {};
  MenuGUIUniBuffer::Initialize();
}

}  // namespace wq7::test
