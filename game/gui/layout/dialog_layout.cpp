#include "game/gui/layout/dialog_layout.h"

#include <cstdio>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "game/core/all_design_file.h"
#include "game/gui/layout/dialog_xml_reader.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_path.h"

const char* ChooseLayoutFile(const DialogLayoutFile& file) { return ChooseLayoutFileFor(file, GetScreenWidth()); }

const char* ChooseLayoutFileFor(const DialogLayoutFile& file, int nWidth) {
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
  MenuGUI* pDialog = pReader->GetFirstDialog();
  GUIDelete(pReader);
  if (!pDialog) ExitGameReport(pszSrcFile, nSrcLine, "Generate MenuGUI Failed", 0);
  return pDialog;
}
