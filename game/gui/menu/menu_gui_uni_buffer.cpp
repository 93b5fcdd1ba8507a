#include "game/gui/menu/menu_gui_uni_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/core/memory_tracker.h"

namespace {

// The fallbacks: same arguments, none touched.
HRESULT FallbackApplyDigitSubstitution(const void*, SCRIPT_CONTROL*, SCRIPT_STATE*) { return E_NOTIMPL; }
HRESULT FallbackStringAnalyse(HDC, const void*, int, int, int, DWORD, int, SCRIPT_CONTROL*, SCRIPT_STATE*, const int*,
                              const void*, const BYTE*, SCRIPT_STRING_ANALYSIS*) {
  return E_NOTIMPL;
}
HRESULT FallbackStringCPtoX(SCRIPT_STRING_ANALYSIS, int, BOOL, int*) { return E_NOTIMPL; }
HRESULT FallbackStringXtoCP(SCRIPT_STRING_ANALYSIS, int, int*, int*) { return E_NOTIMPL; }
HRESULT FallbackStringFree(SCRIPT_STRING_ANALYSIS*) { return E_NOTIMPL; }
const SCRIPT_LOGATTR* FallbackString_pLogAttr(SCRIPT_STRING_ANALYSIS) { return nullptr; }
const int* FallbackString_pcOutChars(SCRIPT_STRING_ANALYSIS) { return nullptr; }

constexpr char kShapingLibrary[] = "\\usp10.dll";
constexpr int kSystemPathSize = MAX_PATH + 1;

// Takes the entry point of that name when the library has it.
template <class T>
void LookUpEntryPoint(HMODULE hDll, const char* pszName, T& pfn) {
  if (FARPROC p = GetProcAddress(hDll, pszName)) pfn = reinterpret_cast<T>(p);
}

}  // namespace

HMODULE MenuGUIUniBuffer::s_hDll = nullptr;
PFN_ScriptApplyDigitSubstitution MenuGUIUniBuffer::s_pfnScriptApplyDigitSubstitution = FallbackApplyDigitSubstitution;
PFN_ScriptStringAnalyse MenuGUIUniBuffer::s_pfnScriptStringAnalyse = FallbackStringAnalyse;
PFN_ScriptStringCPtoX MenuGUIUniBuffer::s_pfnScriptStringCPtoX = FallbackStringCPtoX;
PFN_ScriptStringXtoCP MenuGUIUniBuffer::s_pfnScriptStringXtoCP = FallbackStringXtoCP;
PFN_ScriptStringFree MenuGUIUniBuffer::s_pfnScriptStringFree = FallbackStringFree;
PFN_ScriptString_pLogAttr MenuGUIUniBuffer::s_pfnScriptString_pLogAttr = FallbackString_pLogAttr;
PFN_ScriptString_pcOutChars MenuGUIUniBuffer::s_pfnScriptString_pcOutChars = FallbackString_pcOutChars;

// ---- Lifetime and loading ----

void MenuGUIUniBuffer::Initialize() {
  if (s_hDll) return;
  char szPath[kSystemPathSize];
  const UINT nLength = GetSystemDirectoryA(szPath, sizeof szPath);
  if (nLength == 0 || nLength >= sizeof szPath) return;
  // Only the system folder's copy: never one from the current or the program's folder.
  if (nLength + std::strlen(kShapingLibrary) >= sizeof szPath) return;
  std::strcat(szPath, kShapingLibrary);
  s_hDll = LoadLibraryA(szPath);
  if (!s_hDll) return;
  LookUpEntryPoint(s_hDll, "ScriptApplyDigitSubstitution", s_pfnScriptApplyDigitSubstitution);
  LookUpEntryPoint(s_hDll, "ScriptStringAnalyse", s_pfnScriptStringAnalyse);
  LookUpEntryPoint(s_hDll, "ScriptStringCPtoX", s_pfnScriptStringCPtoX);
  LookUpEntryPoint(s_hDll, "ScriptStringXtoCP", s_pfnScriptStringXtoCP);
  LookUpEntryPoint(s_hDll, "ScriptStringFree", s_pfnScriptStringFree);
  LookUpEntryPoint(s_hDll, "ScriptString_pLogAttr", s_pfnScriptString_pLogAttr);
  LookUpEntryPoint(s_hDll, "ScriptString_pcOutChars", s_pfnScriptString_pcOutChars);
}

void MenuGUIUniBuffer::Uninitialize() {
  if (!s_hDll) return;
  s_pfnScriptApplyDigitSubstitution = FallbackApplyDigitSubstitution;
  s_pfnScriptStringAnalyse = FallbackStringAnalyse;
  s_pfnScriptStringCPtoX = FallbackStringCPtoX;
  s_pfnScriptStringXtoCP = FallbackStringXtoCP;
  s_pfnScriptStringFree = FallbackStringFree;
  s_pfnScriptString_pLogAttr = FallbackString_pLogAttr;
  s_pfnScriptString_pcOutChars = FallbackString_pcOutChars;
  FreeLibrary(s_hDll);
  s_hDll = nullptr;
}

MenuGUIUniBuffer::MenuGUIUniBuffer(int nInitialSize) {
  Initialize();
  if (nInitialSize > 0) SetBufferSize(nInitialSize);
}

MenuGUIUniBuffer::~MenuGUIUniBuffer() {
  FreeMemory(m_pszBuffer);
  if (m_Analysis) s_pfnScriptStringFree(&m_Analysis);
}

// ---- Text ----

int MenuGUIUniBuffer::GetTextSize() const {
  return m_pszBuffer ? static_cast<int>(strnlen(m_pszBuffer, static_cast<size_t>(m_nBufferSize))) : 0;
}

char& MenuGUIUniBuffer::operator[](int n) {
  m_bAnalyseRequired = TRUE;
  return m_pszBuffer[n];
}

bool MenuGUIUniBuffer::SetBufferSize(int nNewSize) {
  if (m_nBufferSize == MAX_BUFFER_SIZE) return false;
  int64_t nAllocate;
  if (nNewSize == -1 || nNewSize < m_nBufferSize * 2) nAllocate = m_nBufferSize ? m_nBufferSize * 2 : 256;
  else nAllocate = static_cast<int64_t>(nNewSize) * 2;
  nAllocate = std::min<int64_t>(nAllocate, MAX_BUFFER_SIZE);
  char* pNew = static_cast<char*>(AllocateZeroedMemory(static_cast<size_t>(nAllocate), 1, __FILE__, __LINE__));
  if (!pNew) return false;
  if (m_pszBuffer) {
    std::memcpy(pNew, m_pszBuffer, static_cast<size_t>(m_nBufferSize));
    FreeMemory(m_pszBuffer);
  }
  m_pszBuffer = pNew;
  m_nBufferSize = static_cast<int>(nAllocate);
  return true;
}

bool MenuGUIUniBuffer::InsertChar(int nIndex, char ch) {
  const int nLength = GetTextSize();
  if (nIndex < 0 || nIndex > nLength || nLength + 1 >= MAX_BUFFER_SIZE) return false;
  if (nLength + 1 >= m_nBufferSize && !SetBufferSize(-1)) return false;
  std::memmove(m_pszBuffer + nIndex + 1, m_pszBuffer + nIndex, static_cast<size_t>(nLength - nIndex + 1));
  m_pszBuffer[nIndex] = ch;
  m_bAnalyseRequired = TRUE;
  return true;
}

bool MenuGUIUniBuffer::RemoveChar(int nIndex) {
  const int nLength = GetTextSize();
  if (nLength == 0 || nIndex < 0 || nIndex >= nLength) return false;
  std::memmove(m_pszBuffer + nIndex, m_pszBuffer + nIndex + 1, static_cast<size_t>(nLength - nIndex));
  m_bAnalyseRequired = TRUE;
  return true;
}

bool MenuGUIUniBuffer::InsertString(int nIndex, const char* pszString, int nCount) {
  if (!pszString) return false;
  if (nCount == -1) nCount = static_cast<int>(strnlen(pszString, MAX_BUFFER_SIZE));
  const int nLength = GetTextSize();
  if (nCount < 0 || nIndex < 0 || nIndex > nLength || nLength + nCount >= MAX_BUFFER_SIZE) return false;
  if (nLength + nCount >= m_nBufferSize && !SetBufferSize(nLength + nCount + 1)) return false;
  std::memmove(m_pszBuffer + nIndex + nCount, m_pszBuffer + nIndex, static_cast<size_t>(nLength - nIndex + 1));
  std::memcpy(m_pszBuffer + nIndex, pszString, static_cast<size_t>(nCount));
  m_bAnalyseRequired = TRUE;
  return true;
}

bool MenuGUIUniBuffer::SetText(const char* pszText) {
  if (!pszText) return false;
  const int nLength = static_cast<int>(strnlen(pszText, MAX_BUFFER_SIZE));
  if (nLength + 1 >= MAX_BUFFER_SIZE) return false;
  while (m_nBufferSize < nLength + 1)
    if (!SetBufferSize(-1)) return false;
  std::memmove(m_pszBuffer, pszText, static_cast<size_t>(nLength));
  m_pszBuffer[nLength] = '\0';
  m_bAnalyseRequired = TRUE;
  return true;
}

void MenuGUIUniBuffer::Clear() {
  if (m_pszBuffer) m_pszBuffer[0] = '\0';
  m_bAnalyseRequired = TRUE;
}

// ---- Positions ----

HRESULT MenuGUIUniBuffer::Analyse() {
  if (m_Analysis) s_pfnScriptStringFree(&m_Analysis);
  m_Analysis = nullptr;
  SCRIPT_CONTROL control = {};
  SCRIPT_STATE state = {};
  s_pfnScriptApplyDigitSubstitution(nullptr, &control, &state);
  const int nLength = GetTextSize();
  const HRESULT hr = s_pfnScriptStringAnalyse(nullptr, GetBuffer(), nLength + 1, nLength * 3 / 2 + 16, -1,
                                              SSA_BREAK | SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0, &control, &state,
                                              nullptr, nullptr, nullptr, &m_Analysis);
  if (SUCCEEDED(hr)) m_bAnalyseRequired = FALSE;
  return hr;
}

HRESULT MenuGUIUniBuffer::CPtoX(int nCP, BOOL bTrail, int* pX) {
  *pX = 0;
  HRESULT hr = S_OK;
  if (m_bAnalyseRequired) hr = Analyse();
  if (SUCCEEDED(hr)) hr = s_pfnScriptStringCPtoX(m_Analysis, nCP, bTrail, pX);
  return hr;
}

HRESULT MenuGUIUniBuffer::XtoCP(int nX, int* pCP, int* pnTrail) {
  *pCP = 0;
  *pnTrail = 0;
  HRESULT hr = S_OK;
  if (m_bAnalyseRequired) hr = Analyse();
  if (SUCCEEDED(hr)) hr = s_pfnScriptStringXtoCP(m_Analysis, nX, pCP, pnTrail);
  if (*pCP == -1 && *pnTrail == 1) {
    *pCP = 0;
    *pnTrail = 0;
  } else if (*pCP > GetTextSize() && *pnTrail == 0) {
    *pCP = GetTextSize();
    *pnTrail = 1;
  }
  return hr;
}

void MenuGUIUniBuffer::GetPriorItemPos(int nCP, int* pPrior) {
  *pPrior = nCP;
  if (m_bAnalyseRequired && FAILED(Analyse())) return;
  const SCRIPT_LOGATTR* pAttr = s_pfnScriptString_pLogAttr(m_Analysis);
  const int* pnChars = s_pfnScriptString_pcOutChars(m_Analysis);
  if (!pAttr || !pnChars) return;
  const int n = *pnChars;
  // The walk starts on the last record at most (there are n of them).
  for (int i = std::min(n - 1, nCP - 1); i > 0; --i) {
    if ((pAttr[i].bBits & SCRIPT_LOGATTR_WORDSTOP) ||
        (!(pAttr[i].bBits & SCRIPT_LOGATTR_WHITESPACE) && (pAttr[i - 1].bBits & SCRIPT_LOGATTR_WHITESPACE))) {
      *pPrior = i;
      return;
    }
  }
  *pPrior = 0;
}

void MenuGUIUniBuffer::GetNextItemPos(int nCP, int* pNext) {
  *pNext = nCP;
  if (m_bAnalyseRequired && FAILED(Analyse())) return;
  const SCRIPT_LOGATTR* pAttr = s_pfnScriptString_pLogAttr(m_Analysis);
  const int* pnChars = s_pfnScriptString_pcOutChars(m_Analysis);
  if (!pAttr || !pnChars) return;
  const int n = *pnChars;
  for (int i = std::max(0, std::min(n, nCP + 1)); i < n - 1; ++i) {
    if (pAttr[i].bBits & SCRIPT_LOGATTR_WORDSTOP) {
      *pNext = i;
      return;
    }
    if ((pAttr[i].bBits & SCRIPT_LOGATTR_WHITESPACE) && !(pAttr[i + 1].bBits & SCRIPT_LOGATTR_WHITESPACE)) {
      *pNext = i + 1;
      return;
    }
  }
  *pNext = n - 1;
}
