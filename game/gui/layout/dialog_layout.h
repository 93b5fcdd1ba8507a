// How a screen gets its dialogs from its layout file: ReadDialogLayout makes a DialogXMLReader
// (dialog_xml_reader.h) on the shared menu scene, reads "<CFG folder><file>" (the 1280 file
// when the client area is exactly 1280 pixels wide), takes the first dialog and deletes the
// reader. The file is read from the file system (never from the pack archives), found through
// the path resolver without regard to case.
//
//   MenuGUI* pDialog = ReadDialogLayout(g_pMenuKestrel3D, kLayoutDialogINI, __FILE__, __LINE__);
//   for (MenuGUI* p = pDialog; p; p = p->GetNextDialog()) ...   // the whole chain, file order
//
// The caller owns the whole chain (delete each dialog, e.g. with GUIDelete, when the screen
// goes). Failures end the game through the fatal exit report with the caller's file and line:
// "Allocate DialogXMLReader Error" when the reader cannot be made, "Generate MenuGUI Failed"
// when the file is missing, not well-formed, or holds no "Dialog".
#pragma once

#include <string>

class DialogXMLReader;
class MenuGUI;
class MenuKestrel3D;

constexpr int kLayoutPathLength = 260;

// A screen's layout file and the one it reads on a client area 1280 wide.
struct DialogLayoutFile {
  const char* pszFile;
  const char* pszFile1280;
};

inline constexpr DialogLayoutFile kLayoutCombatMenu = {"CombatMenu.XML", "CombatMenu.XML"};
inline constexpr DialogLayoutFile kLayoutCombatLevelUp = {"CombatLevelUp.XML", "CombatLevelUp1280.XML"};
inline constexpr DialogLayoutFile kLayoutCombatVictory = {"CombatVictory.XML", "CombatVictory1280.XML"};
// The main menu's 1280 file has an underscore; the others have none.
inline constexpr DialogLayoutFile kLayoutDialogINI = {"DialogINI.XML", "DialogINI_1280.XML"};
inline constexpr DialogLayoutFile kLayoutStorySelect = {"StorySelectDialog.XML", "StorySelectDialog1280.XML"};
inline constexpr DialogLayoutFile kLayoutTradeMenu = {"TradeMenu.XML", "TradeMenu1280.XML"};
inline constexpr DialogLayoutFile kLayoutCollectionMenu = {"CollectionMenu.XML", "CollectionMenu1280.XML"};
// The workshop's path is passed as it stands, without the CFG folder (ReadDialogLayoutPath).
// The workshop names it "\CFG\WorkingHouse.XML": the leading "\" is the game folder, and the
// path resolver refuses rooted paths, so the path is given relative to the game folder.
inline constexpr const char* kLayoutWorkingHouse = "CFG\\WorkingHouse.XML";

// The file for the present client width: the 1280 file at exactly 1280, else the plain one.
const char* ChooseLayoutFile(const DialogLayoutFile& file);
// The same for a client area nWidth wide.
const char* ChooseLayoutFileFor(const DialogLayoutFile& file, int nWidth);
// "%s%s" of the CFG folder (szCFGFilePath) and the file, cut to the 260-character buffer.
void MakeLayoutPath(char (&szPath)[kLayoutPathLength], const char* pszFile);

// The calling order of every screen, on the chosen file under the CFG folder.
MenuGUI* ReadDialogLayout(MenuKestrel3D* pMenuKestrel3D, const DialogLayoutFile& file, const char* pszSrcFile,
                          int nSrcLine);
// The same on a path taken as it stands.
MenuGUI* ReadDialogLayoutPath(MenuKestrel3D* pMenuKestrel3D, const char* pszPath, const char* pszSrcFile,
                              int nSrcLine);

// A layout read in steps; the chain it gives is the one ReadDialogLayout gives for the file.
// The first Step hands the file to the parse-ahead worker (a new set: one begun before is
// ended); each later Step does nothing while the worker parses, then takes the document, then
// reads pieces (a dialog begun, or one of its controls: DialogXMLReader::ReadRootStep), one
// and more while the step's processor time stays under its budget. Finish does whatever is
// left at once, waiting for the worker, and hands the chain over with ReadDialogLayout's fatal
// ends. A build that goes unfinished frees the dialogs it read. Main thread only.
class DialogLayoutBuild {
 public:
  DialogLayoutBuild(MenuKestrel3D* pMenuKestrel3D, const DialogLayoutFile& file, const char* pszSrcFile,
                    int nSrcLine);
  // The same on a path taken as it stands (ReadDialogLayoutPath's).
  DialogLayoutBuild(MenuKestrel3D* pMenuKestrel3D, const char* pszPath, const char* pszSrcFile, int nSrcLine);
  ~DialogLayoutBuild();
  DialogLayoutBuild(const DialogLayoutBuild&) = delete;
  DialogLayoutBuild& operator=(const DialogLayoutBuild&) = delete;

  // One step of up to dBudgetMs of this thread's processor time (one piece at least); true once
  // the chain is read (Finish then only hands it over).
  bool Step(double dBudgetMs = 0);
  bool IsRead() const { return m_bRead; }
  MenuGUI* Finish();
  const std::string& GetPath() const { return m_sPath; }

 private:
  void Parse();

  std::string m_sPath;
  const char* m_pszSrcFile;
  int m_nSrcLine;
  DialogXMLReader* m_pReader = nullptr;
  bool m_bAhead = false;   // the parse-ahead set of the file was begun here and is not ended
  bool m_bParsed = false;
  bool m_bRead = false;
};
