/*
 * Turns a layout file into a chain of dialogs, either in one call or spread over many short steps.
 * Both ways drive a DialogXMLReader, take the first dialog from it and delete the reader, leaving
 * the chain to the caller. In the stepped build m_pReader doubles as the ownership mark: while it
 * is set the build owns the reader and the dialogs read so far, and Finish clears it on handing
 * them over.
 */
#include "game/gui/layout/dialog_layout.h"

#include <cstdio>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "game/core/all_design_file.h"
#include "game/gui/layout/dialog_xml_reader.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/xml/xml_reader.h"
#include "platform/win32/win_path.h"

const char* ChooseLayoutFile(const DialogLayoutFile& file) { return ChooseLayoutFileFor(file, GetScreenWidth()); }

const char* ChooseLayoutFileFor(const DialogLayoutFile& file, int nWidth) {
  // A layout without a 1280 file falls back to the plain one at this width too.
  return nWidth == 1280 && file.pszFile1280 ? file.pszFile1280 : file.pszFile;
}

void MakeLayoutPath(char (&szPath)[kLayoutPathLength], const char* pszFile) {
  std::snprintf(szPath, sizeof szPath, "%s%s", szCFGFilePath, pszFile ? pszFile : "");
}

MenuGUI* ReadDialogLayout(MenuKestrel3D* pMenuKestrel3D, const DialogLayoutFile& file, const char* pszSrcFile,
                          int nSrcLine) {
  char szPath[kLayoutPathLength];
  MakeLayoutPath(szPath, ChooseLayoutFile(file));
  return ReadDialogLayoutPath(pMenuKestrel3D, szPath, pszSrcFile, nSrcLine);
}

MenuGUI* ReadDialogLayoutPath(MenuKestrel3D* pMenuKestrel3D, const char* pszPath, const char* pszSrcFile,
                              int nSrcLine) {
  // The layout's thousands of images are checked for and searched as one look-up run: reading
  // a layout writes no file.
  const Win32PathLookupRun run;
  DialogXMLReader* pReader = GUINew<DialogXMLReader>(__FILE__, __LINE__, pMenuKestrel3D);
  if (!pReader) ExitGameReport(pszSrcFile, nSrcLine, "Allocate DialogXMLReader Error", 0);
  pReader->ParseFile(pszPath);
  // The chain is fetched while the reader still exists; the dialogs outlive it.
  MenuGUI* pDialog = pReader->GetFirstDialog();
  GUIDelete(pReader);
  if (!pDialog) ExitGameReport(pszSrcFile, nSrcLine, "Generate MenuGUI Failed", 0);
  return pDialog;
}

namespace {

std::string LayoutPathOf(const DialogLayoutFile& file) {
  char szPath[kLayoutPathLength];
  MakeLayoutPath(szPath, ChooseLayoutFile(file));
  return szPath;
}

}  // namespace

DialogLayoutBuild::DialogLayoutBuild(MenuKestrel3D* pMenuKestrel3D, const DialogLayoutFile& file,
                                     const char* pszSrcFile, int nSrcLine)
    : DialogLayoutBuild(pMenuKestrel3D, LayoutPathOf(file).c_str(), pszSrcFile, nSrcLine) {}

DialogLayoutBuild::DialogLayoutBuild(MenuKestrel3D* pMenuKestrel3D, const char* pszPath, const char* pszSrcFile,
                                     int nSrcLine)
    : m_sPath(pszPath ? pszPath : ""), m_pszSrcFile(pszSrcFile), m_nSrcLine(nSrcLine) {
  m_pReader = GUINew<DialogXMLReader>(__FILE__, __LINE__, pMenuKestrel3D);
  if (!m_pReader) ExitGameReport(pszSrcFile, nSrcLine, "Allocate DialogXMLReader Error", 0);
  // Must come before ParseFile, so that the root is left for ReadRootStep to read piece by piece.
  m_pReader->DeferRoot();
}

DialogLayoutBuild::~DialogLayoutBuild() {
  if (m_bAhead) EndXMLParsesAhead();
  // After Finish the reader is null, so the chain the caller now owns is not freed here.
  if (!m_pReader) return;
  for (MenuGUI* p = m_pReader->GetFirstDialog(); p;) {
    // The link is read before the dialog that holds it is deleted.
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  GUIDelete(m_pReader);
}

void DialogLayoutBuild::Parse() {
  const Win32PathLookupRun run;
  m_pReader->ParseFile(m_sPath.c_str());
  m_bParsed = true;
  // The parse-ahead set is ended only after ParseFile has had the chance to take the worker's
  // document.
  if (m_bAhead) EndXMLParsesAhead();
  m_bAhead = false;
}

bool DialogLayoutBuild::Step(double dBudgetMs) {
  if (m_bRead || !m_pReader) return true;
  if (!m_bParsed) {
    if (!m_bAhead) {
      BeginXMLParsesAhead({m_sPath});
      m_bAhead = true;
      return false;
    }
    if (IsXMLParseAheadPending(m_sPath.c_str())) return false;
    Parse();
    // Parsing takes a step of its own; reading starts with the next call.
    return false;
  }
  const double dStartMs = ThreadCpuMs();
  const Win32PathLookupRun run;
  // The time is checked after each piece, so a budget of 0 still reads one. With a budget of 2 ms
  // and pieces of 0.8 ms, three are read: 1.6 ms allows another and 2.4 ms stops.
  do {
    m_bRead = m_pReader->ReadRootStep() != 0;
  } while (!m_bRead && ThreadCpuMs() - dStartMs < dBudgetMs);
  return m_bRead;
}

MenuGUI* DialogLayoutBuild::Finish() {
  if (!m_pReader) return nullptr;
  if (!m_bParsed) Parse();
  if (!m_bRead) {
    const Win32PathLookupRun run;
    while (!m_pReader->ReadRootStep()) {
    }
    m_bRead = true;
  }
  MenuGUI* pDialog = m_pReader->GetFirstDialog();
  GUIDelete(m_pReader);
  // From here Step returns true at once, and a second Finish returns null.
  m_pReader = nullptr;
  if (!pDialog) ExitGameReport(m_pszSrcFile, m_nSrcLine, "Generate MenuGUI Failed", 0);
  return pDialog;
}
