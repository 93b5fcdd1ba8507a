// MenuGUIUniBuffer: the text store of the menu edit box (menu_gui_edit_box.h): a growable,
// zero-terminated byte string (Big5; one position per byte) with the text-shaping analysis
// that turns positions into pixel offsets and back and finds word boundaries. The shaping
// library is not linked: the first buffer loads "usp10.dll" from the system folder through
// the Win32 stand-in (platform/win32/win_module.h) and looks its seven entry points up by name;
// each one that is missing is served by a fallback that does nothing, so without the library
// every offset is 0 and there is no word movement.
#pragma once

#include "platform/win32/win_module.h"
#include "platform/win32/win_types.h"

// Our declarations of the shaping library's records, as far as the buffer uses them.
using SCRIPT_STRING_ANALYSIS = void*;
struct SCRIPT_CONTROL {
  DWORD dwBits;
};
struct SCRIPT_STATE {
  WORD wBits;
};
// One record per analysed character.
struct SCRIPT_LOGATTR {
  BYTE bBits;
};
constexpr BYTE SCRIPT_LOGATTR_WHITESPACE = 0x02;
constexpr BYTE SCRIPT_LOGATTR_WORDSTOP = 0x08;

#define SSA_FALLBACK 0x00000020
#define SSA_BREAK 0x00000040
#define SSA_GLYPHS 0x00000080
#define SSA_LINK 0x00001000

// The entry points. The string handed to ScriptStringAnalyse is the buffer's bytes and its
// count is in bytes, terminator included: an analysis reads no further than that.
using PFN_ScriptApplyDigitSubstitution = HRESULT (*)(const void* psds, SCRIPT_CONTROL* psc, SCRIPT_STATE* pss);
using PFN_ScriptStringAnalyse = HRESULT (*)(HDC hdc, const void* pString, int cString, int cGlyphs, int iCharset,
                                            DWORD dwFlags, int iReqWidth, SCRIPT_CONTROL* psControl,
                                            SCRIPT_STATE* psState, const int* piDx, const void* pTabdef,
                                            const BYTE* pbInClass, SCRIPT_STRING_ANALYSIS* pssa);
using PFN_ScriptStringCPtoX = HRESULT (*)(SCRIPT_STRING_ANALYSIS ssa, int icp, BOOL fTrailing, int* pX);
using PFN_ScriptStringXtoCP = HRESULT (*)(SCRIPT_STRING_ANALYSIS ssa, int iX, int* piCh, int* piTrailing);
using PFN_ScriptStringFree = HRESULT (*)(SCRIPT_STRING_ANALYSIS* pssa);
using PFN_ScriptString_pLogAttr = const SCRIPT_LOGATTR* (*)(SCRIPT_STRING_ANALYSIS ssa);
using PFN_ScriptString_pcOutChars = const int* (*)(SCRIPT_STRING_ANALYSIS ssa);

// Positions are byte indices; the text holds at most 65534 bytes before its terminator. The
// library, once loaded, stays loaded for the process (Uninitialize puts the fallbacks back).
// Main thread only.
class MenuGUIUniBuffer {
 public:
  static constexpr int MAX_BUFFER_SIZE = 0xFFFF;

  explicit MenuGUIUniBuffer(int nInitialSize = 1);
  ~MenuGUIUniBuffer();
  MenuGUIUniBuffer(const MenuGUIUniBuffer&) = delete;
  MenuGUIUniBuffer& operator=(const MenuGUIUniBuffer&) = delete;

  // Loads the library and its entry points once per process.
  static void Initialize();
  static void Uninitialize();

  int GetBufferSize() const { return m_nBufferSize; }
  // Length up to the terminator.
  int GetTextSize() const;
  // The text ("" before the first block).
  const char* GetBuffer() const { return m_pszBuffer ? m_pszBuffer : ""; }
  // Writable byte n (0 <= n < buffer size); marks the analysis as required.
  char& operator[](int n);

  // -1 or below twice the size: twice the size (256 from 0); else twice nNewSize; capped at
  // 65535. False at 65535 already or when the allocation fails (the text stays).
  bool SetBufferSize(int nNewSize);
  bool InsertChar(int nIndex, char ch);
  bool RemoveChar(int nIndex);
  // nCount -1: the whole string.
  bool InsertString(int nIndex, const char* pszString, int nCount = -1);
  bool SetText(const char* pszText);
  void Clear();

  // The pixel offset of a position's leading or trailing edge; x 0 when no analysis.
  HRESULT CPtoX(int nCP, BOOL bTrail, int* pX);
  // The position and edge at a pixel offset; left of the text gives 0, leading edge; past its
  // end the length, trailing edge. Both 0 when no analysis.
  HRESULT XtoCP(int nX, int* pCP, int* pnTrail);
  // Word movement; the position itself when no analysis.
  void GetPriorItemPos(int nCP, int* pPrior);
  void GetNextItemPos(int nCP, int* pNext);

 private:
  HRESULT Analyse();

  char* m_pszBuffer = nullptr;
  int m_nBufferSize = 0;
  BOOL m_bAnalyseRequired = TRUE;
  SCRIPT_STRING_ANALYSIS m_Analysis = nullptr;

  static HMODULE s_hDll;
  static PFN_ScriptApplyDigitSubstitution s_pfnScriptApplyDigitSubstitution;
  static PFN_ScriptStringAnalyse s_pfnScriptStringAnalyse;
  static PFN_ScriptStringCPtoX s_pfnScriptStringCPtoX;
  static PFN_ScriptStringXtoCP s_pfnScriptStringXtoCP;
  static PFN_ScriptStringFree s_pfnScriptStringFree;
  static PFN_ScriptString_pLogAttr s_pfnScriptString_pLogAttr;
  static PFN_ScriptString_pcOutChars s_pfnScriptString_pcOutChars;
};
