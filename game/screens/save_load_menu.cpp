/*
 * Runs the page that lists save files four rows at a time and saves into or loads from the chosen
 * one. Opening it allocates the rows, scans the files, puts the newest in view and fills the
 * dialog's controls; row callbacks then lead through ChooseSlot to ExecuteFileAction, with the
 * question dialog in between when a used slot would be overwritten. The summaries and dates, the
 * first slot shown and the chosen row are shared by nearly all of this. Rows must exist before
 * they are shown and are freed when a save or load ends the page.
 */
#include "game/screens/save_load_menu.h"

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "base/sound/qk_sound.h"
#include "base/text/message_format.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/core/shell_utility.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_scroll_bar.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/wnd_manager.h"
#include "game/screens/ending_save.h"
#include "game/screens/save_file.h"
#include "platform/d3d9/d3d9_types.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {

constexpr char kSaveLoadSource[] = ".\\Src\\7RMenuSaveLoadFile";
// The slot list shows its last page from slot 96 on.
constexpr int kLastPageFirstSlot = kSaveSlotCount - kSaveLoadRows;
// What the question dialog says after a failed save ("存檔失敗", save failed).
constexpr char kSaveFailedText[] = "\xA6\x73\xC0\xC9\xA5\xA2\xB1\xD1";
// LoadFromSelectedSlot requires this file before it loads a save of edition 1.
constexpr char kExpansionPackName[] = "Pack\\ZV_WQ7MergeImage.pak";
// Stands in where the layout has no "Date" element or an empty one.
constexpr char kDefaultDateFormat[] = "%04d/%02d/%02d %02d:%02d";

// Callers compare wParam with VK_ codes for all three messages. For Enter, Space and Esc the
// character code of WM_CHAR equals the key code (13, 32, 27).
bool IsActivateKey(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }

// A control the layout does not have is passed over silently.
void SetSaveLoadControlVisible(MenuGUI* pDialog, const char* pszName, UINT nType, bool bVisible) {
  if (MenuGUIControl* pControl = pDialog->FindControl(pszName, nType)) pControl->SetVisible(bVisible);
}

// The text of a text id shown in an element (the element's own text is emptied so that the
// message of the id shows).
void SetElementMessage(MenuGUI* pDialog, const char* pszControl, const char* pszElement, int nTextID) {
  // The reverse, own text instead of a message, needs the text id -1; ShowQuestion does that for
  // the failed save.
  pDialog->SetElementTextID(pszControl, MENU_CONTROL_STATIC, pszElement, 0, nTextID);
  pDialog->SetElementText(pszControl, MENU_CONTROL_STATIC, pszElement, "");
}

void SetElementFrame(MenuGUI* pDialog, const char* pszControl, const char* pszElement, int nFrame) {
  if (MenuGUIElement* pElement = pDialog->GetElement(pszControl, MENU_CONTROL_STATIC, pszElement))
    pElement->SetImageFrame(nFrame);
}

// The last write of a file as local time; false when the file has none.
bool GetFileLocalDate(const char* pszFileName, FILETIME* pTime, SaveFileDate* pDate) {
  // pTime receives the unconverted write time, which the scan uses to compare files; pDate
  // receives the local time for display. Both are written only when every conversion succeeded, so
  // on false the caller's values stay as they were.
  HANDLE hFile = CreateFileA(pszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  FILETIME written{}, local{};
  const BOOL bTime = GetFileTime(hFile, nullptr, nullptr, &written);
  CloseHandle(hFile);
  SYSTEMTIME st{};
  if (!bTime || !FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &st)) return false;
  *pTime = written;
  *pDate = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute};
  return true;
}

}  // namespace

MenuSaveLoadFileClass::MenuSaveLoadFileClass(MenuGUI* pDialog) : SubMenuPage(pDialog, "SystemSave") {
  // Each row's "Date" element holds its date format as its own text; the list overwrites that
  // text, so the format is kept here.
  for (int r = 0; r < kSaveLoadRows; ++r) {
    char szData[16];
    std::snprintf(szData, sizeof szData, "Data%d", r + 1);
    const MenuGUIElement* pDate = pDialog ? pDialog->GetElement(szData, MENU_CONTROL_STATIC, "Date") : nullptr;
    const char* pszFormat = pDate && pDate->m_szText[0] ? pDate->m_szText : kDefaultDateFormat;
    // A format too long for the field is cut, leaving one byte for the terminator.
    const std::size_t nLength = strnlen(pszFormat, sizeof m_szDateFormat[r] - 1);
    std::memcpy(m_szDateFormat[r], pszFormat, nLength);
    m_szDateFormat[r][nLength] = '\0';
  }
  ReadMapImageHeader();
}

// The main and question dialogs are handed in by OpenSaveLoadMenu and are only forgotten here, not
// deleted; the rows are the page's own.
MenuSaveLoadFileClass::~MenuSaveLoadFileClass() {
  FreeRows();
  m_pMainDialog = nullptr;
  m_pQuestionDialog = nullptr;
}

// Summaries and dates are one allocation that starts at m_pSummaries, so m_pDates is just reset
// and must never be freed itself. With the count at 0, GetSummary and GetDate return null until
// InitFileSystemData runs again; a second call does nothing.
void MenuSaveLoadFileClass::FreeRows() {
  if (m_pSummaries) FreeMemory(m_pSummaries);
  m_pSummaries = nullptr;
  m_pDates = nullptr;
  m_nCount = 0;
}

// Null covers both a slot outside the list and a list whose rows are freed, so callers can test
// one pointer.
const SaveFileSummary* MenuSaveLoadFileClass::GetSummary(int nSlot) const {
  return m_pSummaries && nSlot >= 0 && nSlot < m_nCount ? &m_pSummaries[nSlot] : nullptr;
}

const SaveFileDate* MenuSaveLoadFileClass::GetDate(int nSlot) const {
  return m_pDates && nSlot >= 0 && nSlot < m_nCount ? &m_pDates[nSlot] : nullptr;
}

// Sets m_nMapImageState: -1 when there is no picture file, 1 when its header was read.
// LoadMapImage works only with a value above 0. A file that is there but gives no valid header
// ends in ExitGameReport.
void MenuSaveLoadFileClass::ReadMapImageHeader() {
  DWORD dwStart = 0, dwSize = 0;
  FILE* pFile = OpenSaveMapImageFile(&dwStart, &dwSize);
  if (!pFile) {
    // No thumbnail file: every row goes without a picture.
    m_nMapImageState = -1;
    return;
  }
  const SaveMapImageStatus eStatus = ReadSaveMapImageHeader(pFile, dwStart, dwSize, &m_MapImageHeader);
  std::fclose(pFile);
  if (eStatus != SaveMapImageStatus::kImage) ExitGameReport(kSaveLoadSource, __LINE__, kSaveMapImageFileName, 0);
  m_nMapImageState = 1;
}

// The page and the main dialog are switched together. ShowQuestion turns them off so that only the
// question dialog takes keys and clicks, and HideQuestion turns them back on.
void MenuSaveLoadFileClass::EnablePageInput(int bEnable) {
  m_pDialog->EnableKeyboardInput(bEnable);
  m_pDialog->EnableMouseInput(bEnable);
  if (m_pMainDialog) {
    m_pMainDialog->EnableKeyboardInput(bEnable);
    m_pMainDialog->EnableMouseInput(bEnable);
  }
}

void MenuSaveLoadFileClass::OpenSaveLoadMenu(MenuGUI* pParent, int nMode, PeopleClass* pPeople, MenuGUI* pQuestion,
                                             int bByMouse) {
  m_pMainDialog = pParent;
  m_pQuestionDialog = pQuestion;
  if (pQuestion) {
    SetElementMessage(pQuestion, "Pannel", "Question", kTextOverwriteQuestion);
    // Emptied so that the message of the element's text id shows, as in SetElementMessage; the ids
    // set in the layout are kept.
    pQuestion->SetElementText("Ans1", MENU_CONTROL_STATIC, "Ans1", "");
    pQuestion->SetElementText("Ans2", MENU_CONTROL_STATIC, "Ans2", "");
  }
  // Any mode other than load counts as save.
  m_eMode = nMode == FILESAVELOAD_LOAD ? FILESAVELOAD_LOAD : FILESAVELOAD_SAVE;
  m_bCloseRequest = 0;
  m_pDialog->SetVisible(true);  // shown again after a close hid it
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  // Must precede InitFileSystemData: the scan sets the row of the newest file for the slot list
  // but leaves it alone for the autosave list, which therefore opens on row 0.
  m_nChosenRow = 0;
  InitFileSystemData(m_eMode, pPeople);
  // The focus goes to the row of the newest file, so that Enter takes the chosen row.
  char szRow[16];
  std::snprintf(szRow, sizeof szRow, "File%d", m_nChosenRow + 1);
  if (bByMouse)
    m_pDialog->SetFocus(szRow, MENU_CONTROL_BUTTON);
  else
    m_pDialog->SetFocusWithCursor(szRow, MENU_CONTROL_BUTTON);
  // Comes after the scan, which has filled the rows and moved the scroll bar that the refresh
  // reads its first slot from.
  RefreshSlotList();
  RegisterCallbacks();
}

void MenuSaveLoadFileClass::Open(const SubMenuOpenArgs& args) {
  OpenSaveLoadMenu(args.pMainDialog, args.nMode, args.pPeople, args.pQuestionDialog, args.bByMouse);
}

void MenuSaveLoadFileClass::InitFileSystemData(FILESAVELOAD_TYPE eMode, PeopleClass* pPeople) {
  m_pPeople = pPeople;
  m_eMode = eMode;
  FreeRows();
  const int nCount = m_bAutoSaveList ? kAutoSaveCount : kSaveSlotCount;
  // One zeroed block holds all summaries followed by all dates. With 100 slots and 536-byte
  // summaries the dates begin at byte 53600; with the 4 autosaves, at byte 2144.
  void* pBlock = AllocateZeroedMemory(static_cast<size_t>(nCount), sizeof(SaveFileSummary) + sizeof(SaveFileDate),
                                      kSaveLoadSource, __LINE__);
  if (!pBlock) ExitGameReport(kSaveLoadSource, __LINE__, "Init File System", 0);
  m_pSummaries = static_cast<SaveFileSummary*>(pBlock);
  m_pDates = reinterpret_cast<SaveFileDate*>(m_pSummaries + nCount);
  m_nCount = nCount;

  m_pszPattern = kSaveSlotFilePattern;
  m_pszIdText = kSaveFileIdText;
  // Role import is tested first and so wins over the autosave list. Outside load mode neither
  // changes the pattern or the ID text.
  if (eMode == FILESAVELOAD_LOAD && m_bRoleImport) {
    m_pszPattern = kBaseEndingFileName;  // one fixed name for every row
    m_pszIdText = kBaseEndingFileIdText;
  } else if (eMode == FILESAVELOAD_LOAD && m_bAutoSaveList) {
    m_pszPattern = kAutoSaveFilePattern;
  }
  // The range has to be set before ScanSaveFiles, which places the bar at the newest file. The
  // four autosaves fit the four rows, so their bar is hidden.
  if (auto* pBar = static_cast<MenuGUIScrollBar*>(m_pDialog->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR))) {
    pBar->SetVisible(!m_bAutoSaveList);
    pBar->SetPageSize(kSaveLoadRows);
    pBar->SetTrackRange(0, nCount);
  }
  ScanSaveFiles();
}

void MenuSaveLoadFileClass::FormatSlotFileName(char* pszOut, std::size_t nSize, int nSlot) const {
  // Slots count from 0 and file numbers from 1: slot 0 is "Qk_ZVWQ01.sav", slot 99 is
  // "Qk_ZVWQ100.sav". A pattern without a number gives the same name for each slot.
  FormatSaveFileName(pszOut, nSize, m_pszPattern, nSlot + 1);
}

// Reads only the header and summary of each file, enough to list it; sections are not checked
// until a load. Slots without a usable file keep the zeros from the memset, and an empty map name
// is what the other methods take as "no file". Also decides which slot is newest and, for the slot
// list, scrolls to it, so a call may move both the view and the chosen row.
void MenuSaveLoadFileClass::ScanSaveFiles() {
  if (!m_pSummaries) return;
  std::memset(m_pSummaries, 0, static_cast<size_t>(m_nCount) * (sizeof(SaveFileSummary) + sizeof(SaveFileDate)));
  // "Save" has to come first, since CreateDirectoryA makes just the last folder of a path.
  CreateDirectoryA("Save", nullptr);
  CreateDirectoryA("Save\\ZV", nullptr);
  CreateDirectoryA("Save\\EndSave", nullptr);

  int nNewest = -1;
  FILETIME newest{};
  for (int s = 0; s < m_nCount; ++s) {
    char szName[MAX_PATH];
    FormatSlotFileName(szName, sizeof szName, s);
    FILE* pFile = OpenLooseFile(szName);
    if (!pFile) continue;
    SaveFileHeader header;
    bool bRead = false;
    if (std::fread(&header, 1, sizeof header, pFile) == sizeof header) {
      // The file position is now just behind the header, where the summary starts. Finding the
      // size moves it to the end, so it is kept here and restored before the summary is read.
      const long nHere = std::ftell(pFile);
      const bool bSized = std::fseek(pFile, 0, SEEK_END) == 0;
      const long nSize = bSized ? std::ftell(pFile) : -1;
      if (nSize >= 0 && nSize <= 0x7FFFFFFF && CheckSaveFileHeader(&header, static_cast<DWORD>(nSize), m_pszIdText) &&
          std::fseek(pFile, nHere, SEEK_SET) == 0) {
        // A summary read only in part is cleared, so that the row does not show half a record.
        if (std::fread(&m_pSummaries[s], 1, sizeof(SaveFileSummary), pFile) != sizeof(SaveFileSummary))
          m_pSummaries[s] = SaveFileSummary{};
        bRead = true;
      }
    }
    std::fclose(pFile);
    if (!bRead) continue;
    // The shown name is a C string whatever the file holds.
    m_pSummaries[s].szMapName[sizeof m_pSummaries[s].szMapName - 1] = '\0';
    FILETIME written{};
    // A file without a readable date keeps its summary but cannot become the newest.
    if (!GetFileLocalDate(szName, &written, &m_pDates[s])) continue;
    // Strictly later wins, so of two files with the same time the lower slot is kept.
    if (nNewest < 0 || CompareFileTime(&written, &newest) > 0) {
      nNewest = s;
      newest = written;
    }
  }
  // With no file at all the list starts at the first slot.
  if (nNewest < 0) nNewest = 0;
  if (!m_bAutoSaveList) {
    // The newest file goes to the top row unless that would run past the end. Newest slot 10 gives
    // first slot 10 and row 0; newest slot 98 gives first slot 96 and row 2.
    const int nFirst = nNewest <= kLastPageFirstSlot ? nNewest : kLastPageFirstSlot;
    m_nFirstShown = nFirst;
    m_nChosenRow = nNewest - nFirst;
    if (auto* pBar = static_cast<MenuGUIScrollBar*>(m_pDialog->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR)))
      pBar->SetTrackPos(nFirst);
  } else {
    m_nFirstShown = 0;
  }
}

// Rebuilds all four rows from the stored summaries without reading save files. For the slot list
// the scroll bar is the authority on the position, and m_nFirstShown is only a copy taken here;
// whoever wants to scroll moves the bar and then calls this. The autosave list ignores the bar.
void MenuSaveLoadFileClass::RefreshSlotList() {
  if (auto* pBar = static_cast<MenuGUIScrollBar*>(m_pDialog->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR));
      pBar && !m_bAutoSaveList)
    m_nFirstShown = pBar->GetTrackPos();
  char szName[64];
  for (int r = 1; r <= kSaveLoadRows; ++r)
    for (int k = 1; k <= kSaveLoadPortraits; ++k) {
      std::snprintf(szName, sizeof szName, "Data%d_Frame%d", r, k);
      // All portrait frames are hidden first; the rows below turn on just those they need, so
      // nothing remains from the slot a row showed before.
      SetSaveLoadControlVisible(m_pDialog, szName, MENU_CONTROL_STATIC, false);
    }
  // After FreeRows there is nothing to show, and the rows keep their last texts.
  if (!m_pSummaries) return;

  for (int r = 0; r < kSaveLoadRows; ++r) {
    const int s = m_nFirstShown + r;
    char szData[16], szNoFile[16], szNumber[16];
    std::snprintf(szData, sizeof szData, "Data%d", r + 1);
    std::snprintf(szNoFile, sizeof szNoFile, "NoFile%d", r + 1);
    std::snprintf(szNumber, sizeof szNumber, "Data%d_NO", r + 1);
    if (m_bAutoSaveList) {
      m_pDialog->ShowElement(szNumber, MENU_CONTROL_STATIC, "FileTitle", 1);
      SetElementMessage(m_pDialog, szNumber, "FileTitle", kAutoSaveTitleTexts[r]);
      for (const char* pszDigit : {"FileNo1", "FileNo10", "FileNo100"})
        m_pDialog->ShowElement(szNumber, MENU_CONTROL_STATIC, pszDigit, 0);
    } else {
      m_pDialog->ShowElement(szNumber, MENU_CONTROL_STATIC, "FileTitle", 0);
      const int nFile = s + 1;
      // Frame 1 holds the digit 0, hence the + 1. File 57 gives frames 8, 6 and 1 for units, tens
      // and hundreds; file 100 gives 1, 1 and 2.
      const int nDigits[3] = {nFile % 10 + 1, nFile % 100 / 10 + 1, nFile / 100 + 1};
      const char* pszDigits[3] = {"FileNo1", "FileNo10", "FileNo100"};
      for (int d = 0; d < 3; ++d) {
        m_pDialog->ShowElement(szNumber, MENU_CONTROL_STATIC, pszDigits[d], 1);
        SetElementFrame(m_pDialog, szNumber, pszDigits[d], nDigits[d]);
      }
    }

    const SaveFileSummary* pSummary = GetSummary(s);
    // An unused slot shows its "NoFile" control in place of its "Data" control. The two share a
    // spot per row, so each branch must switch both.
    if (!pSummary || pSummary->szMapName[0] == '\0') {
      SetSaveLoadControlVisible(m_pDialog, szNoFile, MENU_CONTROL_STATIC, true);
      SetSaveLoadControlVisible(m_pDialog, szData, MENU_CONTROL_STATIC, false);
      SetElementMessage(m_pDialog, szNoFile, "Time", kTextNoFile);
      continue;
    }
    SetSaveLoadControlVisible(m_pDialog, szNoFile, MENU_CONTROL_STATIC, false);
    SetSaveLoadControlVisible(m_pDialog, szData, MENU_CONTROL_STATIC, true);
    SetElementMessage(m_pDialog, szData, "Place", kTextPlace);
    m_pDialog->SetElementText(szData, MENU_CONTROL_STATIC, "Map", pSummary->szMapName);
    SetElementMessage(m_pDialog, szData, "Time", kTextTime);
    // The layout's format goes through the validating formatter: it takes only these five numbers.
    if (MenuGUIElement* pDate = m_pDialog->GetElement(szData, MENU_CONTROL_STATIC, "Date")) {
      // Indexing m_pDates directly is covered by GetSummary above: a summary that is not null
      // proves that s is within the rows.
      const SaveFileDate& date = m_pDates[s];
      char szDate[128];
      FormatMessageText(szDate, sizeof szDate, m_szDateFormat[r],
                        {date.nYear, date.nMonth, date.nDay, date.nHour, date.nMinute});
      pDate->SetText(szDate);
    }
    for (int k = 1; k <= kSaveLoadPortraits; ++k) {
      char szRole[16];
      std::snprintf(szRole, sizeof szRole, "Role%d", k);
      // Back to frame 0, because a row with fewer roles than the last one would otherwise keep old
      // portraits.
      SetElementFrame(m_pDialog, szData, szRole, 0);
    }
    int nShown = 0;
    // Used roles move up to close gaps: nShown counts portraits placed, not entries read. Ids 3,
    // 0, 5 fill Role1 and Role2 with frames 3 and 5, or with 11 and 13 in edition 1, whose
    // portraits lie 8 frames further on.
    for (int i = 0; i < kSavePreviewCount && nShown < kSaveLoadPortraits; ++i) {
      const int nManId = pSummary->Roles[i].nManID;
      if (nManId != 0 && nManId != 9) {
        std::snprintf(szName, sizeof szName, "Data%d_Frame%d", r + 1, nShown + 1);
        SetSaveLoadControlVisible(m_pDialog, szName, MENU_CONTROL_STATIC, true);
      }
      const int nPortrait = nManId >= 9 ? 0 : nManId;
      if (nPortrait == 0) continue;
      ++nShown;
      char szRole[16];
      std::snprintf(szRole, sizeof szRole, "Role%d", nShown);
      SetElementFrame(m_pDialog, szData, szRole, pSummary->nEdition == 1 ? nPortrait + 8 : nPortrait);
    }
  }
  RefreshMapImages();
}

void MenuSaveLoadFileClass::RefreshMapImages() {
  for (int r = 0; r < kSaveLoadRows; ++r) {
    char szData[16];
    std::snprintf(szData, sizeof szData, "Data%d", r + 1);
    const SaveFileSummary* pSummary = GetSummary(m_nFirstShown + r);
    BYTE* pPixels = nullptr;
    int nWidth = 0, nHeight = 0, nPacked = 0;
    // Map id 0 means no picture, and the picture file is not opened for it.
    if (pSummary && pSummary->szMapName[0] && pSummary->nMapID != 0)
      pPixels = LoadMapImage(pSummary->nMapID, &nWidth, &nHeight, &nPacked);
    MenuGUIElement* pImage = m_pDialog->GetElement(szData, MENU_CONTROL_STATIC, "MapImage");
    if (!pImage) {
      // LoadMapImage hands over its pixel buffer, so it has to be freed on this path too, where no
      // element takes the picture.
      if (pPixels) FreeMemory(pPixels);
      continue;
    }
    // Hiding the element also keeps the sprite of an earlier slot from showing in a row without a
    // picture.
    pImage->SetVisible(pPixels != nullptr);
    if (!pPixels) continue;
    pImage->BuildSprite(0, pPixels, nWidth, nHeight, D3DFMT_A8R8G8B8);
    FreeMemory(pPixels);
  }
}

// Opens the picture file anew for each call and closes it before looking at the result. Null means
// no picture, which is normal; a damaged file ends in ExitGameReport. The outputs are written only
// with a picture, and the caller must free the pixels.
BYTE* MenuSaveLoadFileClass::LoadMapImage(int nMapId, int* pnWidth, int* pnHeight, int* pnPackedSize) {
  if (m_nMapImageState <= 0) return nullptr;
  DWORD dwStart = 0, dwSize = 0;
  FILE* pFile = OpenSaveMapImageFile(&dwStart, &dwSize);
  if (!pFile) return nullptr;
  SaveMapImage image;
  const SaveMapImageStatus eStatus = ReadSaveMapImage(pFile, dwStart, dwSize, nMapId, &image);
  std::fclose(pFile);
  if (eStatus == SaveMapImageStatus::kDamaged) ExitGameReport(kSaveLoadSource, __LINE__, kSaveMapImageFileName, 0);
  if (eStatus == SaveMapImageStatus::kNone) return nullptr;
  *pnWidth = image.nWidth;
  *pnHeight = image.nHeight;
  *pnPackedSize = image.nPackedSize;
  return image.pPixels;
}

void MenuSaveLoadFileClass::ShowQuestion(int nState) {
  // Remembers what the open dialog is about; OnAnswerYes reads it to tell an overwrite from a mere
  // notice. It is stored even when there is no dialog to show.
  m_nQuestion[5] = nState;
  if (!m_pQuestionDialog) return;
  if (nState == kSaveLoadSaveFailed) {
    // Text id -1 takes the message away so that the element's own text shows. The other branch
    // sets the id again, as the same element serves both cases.
    m_pQuestionDialog->SetElementTextID("Pannel", MENU_CONTROL_STATIC, "Question", 0, -1);
    m_pQuestionDialog->SetElementText("Pannel", MENU_CONTROL_STATIC, "Question", kSaveFailedText);
  } else {
    SetElementMessage(m_pQuestionDialog, "Pannel", "Question", kTextOverwriteQuestion);
  }
  m_pQuestionDialog->SetVisible(true);
  m_pQuestionDialog->EnableKeyboardInput(true);
  m_pQuestionDialog->EnableMouseInput(true);
  m_pQuestionDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  EnablePageInput(0);
  RefreshSlotList();
}

// When saving, an empty slot is written at once and a used one asks first; without a question
// dialog a used slot is not overwritten. When loading, an empty slot does nothing.
void MenuSaveLoadFileClass::ChooseSlot() {
  const SaveFileSummary* pSummary = GetSummary(GetSelectedSlot());
  const bool bUsed = pSummary && pSummary->szMapName[0];
  if (m_eMode == FILESAVELOAD_SAVE) {
    if (!bUsed)
      ExecuteFileAction();
    else
      ShowQuestion(kSaveLoadOverwriteQuestion);
  } else if (bUsed) {
    ExecuteFileAction();
  }
}

// Does not reset m_nQuestion[5]. ShowQuestion sets it anew each time the dialog opens, so a value
// left by Esc or "no" has no effect.
void MenuSaveLoadFileClass::HideQuestion() {
  EnablePageInput(1);
  if (m_pQuestionDialog) {
    m_pQuestionDialog->SetVisible(false);
    m_pQuestionDialog->EnableKeyboardInput(false);
    m_pQuestionDialog->EnableMouseInput(false);
  }
  RefreshSlotList();
}

// Carries out the save, role import or load for the selected slot, either directly from ChooseSlot
// or after a "yes". A failed save still returns 1 and keeps the page open; a refused load returns
// 0.
int MenuSaveLoadFileClass::ExecuteFileAction() {
  if (m_eMode == FILESAVELOAD_SAVE) {
    // SaveGameFile zeroes the row's summary when it fails, though the old file is still on disk.
    // The rescan in this branch brings the row back.
    if (!SaveToSelectedSlot()) {
      // The row shows what is on disk, and the player learns that nothing was saved.
      ScanSaveFiles();
      WriteErrorLog("Save into slot %d failed", GetSelectedSlot() + 1);
      if (m_pQuestionDialog) {
        // Hiding first gives both ways here the same start: from the overwrite question, which is
        // open, and from an empty slot, where no dialog was.
        HideQuestion();
        ShowQuestion(kSaveLoadSaveFailed);
      } else {
        m_nQuestion[5] = kSaveLoadNoQuestion;
        RefreshSlotList();
      }
      return 1;
    }
    m_nQuestion[5] = kSaveLoadNoQuestion;
    // Refreshes the list, so it must run before FreeRows below.
    HideQuestion();
    if (!m_bStayOpen) {
      m_bCloseRequest = 1;
      FreeRows();
    } else {
      RefreshSlotList();
    }
    PlaySampleSound(kSaveLoadSoundSaved, 0);
    return 1;
  }
  if (m_bRoleImport) {
    StartGameWithImportedRole();
    return 0;
  }
  if (!LoadFromSelectedSlot()) return 0;
  // The load has already freed the rows; calling it again is harmless because FreeRows checks its
  // pointer.
  FreeRows();
  m_bCloseRequest = 1;
  // From now on Close goes back to the main menu's button instead of taking the title screen's
  // path.
  m_bOpenedFromTitle = 0;
  if (m_pMainDialog) m_pMainDialog->SetVisible(true);
  return 1;
}

int MenuSaveLoadFileClass::SaveToSelectedSlot() {
  char szName[MAX_PATH];
  FormatSlotFileName(szName, sizeof szName, GetSelectedSlot());
  // Tested before the collection is saved, so a slot that stays read-only changes nothing at all.
  if (!MakeSaveTargetWritable(szName)) return 0;
  if (g_GameLinks.pfnSaveCollection) g_GameLinks.pfnSaveCollection();
  // SaveGameFile fills the row itself, so the list shows the new map, time and roles without a
  // rescan.
  SaveFileSummary* pRow = m_pSummaries ? &m_pSummaries[GetSelectedSlot()] : nullptr;
  return SaveGameFile(szName, m_pszIdText, pRow);
}

// Works in two halves. The first reads and checks the file and can refuse while the running game
// is still whole. The second stops the music, clears the field and events and then calls
// LoadGameFile, which reads and checks the file again. A new reason to refuse belongs in the first
// half.
int MenuSaveLoadFileClass::LoadFromSelectedSlot() {
  char szName[MAX_PATH];
  FormatSlotFileName(szName, sizeof szName, GetSelectedSlot());
  DWORD dwSize = 0;
  BYTE* pImage = LoadWholeFileWithSize(szName, &dwSize);
  if (!pImage) return 0;
  // The whole file is checked before anything of the running game goes.
  const char* pszSection = "";
  const SaveFileRefusal eRefusal = CheckSaveFileImage(pImage, dwSize, &pszSection);
  int nEdition = 0;
  // Reads the edition straight from the image, at the game-state offset plus the field's own
  // offset. It may be read only after the check, which guarantees that the block is there and the
  // value is 0 or 1.
  if (eRefusal == SaveFileRefusal::kNone)
    std::memcpy(&nEdition, pImage + kGameStateSaveOffset + offsetof(GameStateStruct, Edition), sizeof nEdition);
  FreeMemory(pImage);
  if (eRefusal != SaveFileRefusal::kNone) {
    WriteErrorLog("Load %s refused: damaged file (%s)", szName, pszSection ? pszSection : "");
    return 0;
  }
  // A save of edition 1 needs the expansion pack; this is the last refusal before the running game
  // is taken down.
  if (nEdition == 1 && GetFileAttributesA(kExpansionPackName) == INVALID_FILE_ATTRIBUTES) return 0;

  StopMusicTrack();
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(0);
  SetWaitState();
  if (g_pBubbleManager) g_pBubbleManager->ClearAll();
  // szName was formatted above and is a local copy, so the rows are no longer needed.
  FreeRows();
  if (m_pPeople) m_pPeople->ClearFieldSession();
  if (g_pGameEvent) {
    g_pGameEvent->ReleaseEventData();
    g_pGameEvent->ClearAllEventFlags();
  }
  if (m_pPeople) m_pPeople->CloseMapBink();

  if (!LoadGameFile(szName)) return 0;
  if (g_pWndManager) g_pWndManager->HideWindow(0);
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
  return 1;
}

// Starts a new game and then puts the role of the selected file into it. The order matters: flags,
// field state and play time are reset first, then InitStartNewGame sets up the game, and
// ImportRoleFromSave comes last so that the setup cannot overwrite the imported role.
int MenuSaveLoadFileClass::StartGameWithImportedRole() {
  if (g_GameLinks.pfnLeaveTitle) g_GameLinks.pfnLeaveTitle();
  g_GameState.FieldTimers = 1;
  if (g_pMouseCursor) {
    g_pMouseCursor->SetCursorType(17);
    g_pMouseCursor->ShowMouseCursor(0);
  }
  StopMusicTrack();
  if (g_pGameEvent) {
    g_pGameEvent->ClearAllEventFlags();
    g_pGameEvent->InitEventProcessData();
  }
  if (m_pPeople) {
    m_pPeople->CloseMapBink();
    m_pPeople->ResetGameState();
  }
  g_GameState.PlayRefHour = g_GameState.PlayRefMinute = g_GameState.PlayHours = g_GameState.PlayMinutes = 0;
  // Follows the zeroing of the hours and minutes, so that the clock and the counters start
  // together.
  ResetPlayTimeClock();
  if (m_pPeople) m_pPeople->InitStartNewGame(m_pPeople->m_pMap, DefaultData(394), nullptr);
  ImportRoleFromSave();
  g_CursorHidden = 0;
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
  // timeGetTime counts milliseconds in 32 unsigned bits; stored as signed, high values read as
  // negative.
  g_GameState.StartTime = static_cast<std::int32_t>(timeGetTime());
  FreeRows();
  m_nQuestion[5] = kSaveLoadNoQuestion;
  return 1;
}

int MenuSaveLoadFileClass::ImportRoleFromSave() {
  char szName[MAX_PATH];
  FormatSlotFileName(szName, sizeof szName, GetSelectedSlot());
  // If the selected file is missing, the same file number is tried under the base pattern. The
  // fixed ending-file name has no number and so no such second try.
  if (std::strcmp(m_pszPattern, kBaseEndingFileName) != 0 && GetFileAttributesA(szName) == INVALID_FILE_ATTRIBUTES)
    FormatSaveFileName(szName, sizeof szName, kBaseSaveSlotFilePattern, GetSelectedSlot() + 1);
  return ImportRoleFromSaveFile(szName);
}

// Moves the bar only; the refresh then takes the new position from it. In the autosave list the
// position is not read, so the rows stay.
void MenuSaveLoadFileClass::Scroll(int nDelta) {
  if (auto* pBar = static_cast<MenuGUIScrollBar*>(m_pDialog->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR)))
    pBar->Scroll(nDelta);
  RefreshSlotList();
}

// Handles mouse and keys for row nRow, 0 to 3. Moving the focus does not choose a row:
// m_nChosenRow changes only on a click, Enter or Space, just before ChooseSlot uses it.
void MenuSaveLoadFileClass::HandleFileButton(int nRow, UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_LBUTTONUP) {
    m_nChosenRow = nRow;
    ChooseSlot();
    return;
  }
  if (uMsg == WM_RBUTTONUP) {
    Close(1);
    return;
  }
  if (uMsg == WM_MOUSEWHEEL) {
    // The wheel distance is the signed high word. Turning back gives 0xFF88, which the cast to
    // short makes -120, so the list moves down by one; without the cast it would count as
    // positive.
    Scroll(static_cast<short>(HIWORD(wParam)) >= 0 ? -1 : 1);
    return;
  }
  if (!IsActivateKey(uMsg)) return;
  char szName[16];
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      m_nChosenRow = nRow;
      ChooseSlot();
      break;
    case VK_ESCAPE: Close(0); break;
    case VK_PRIOR: Scroll(-kSaveLoadRows); break;
    case VK_NEXT: Scroll(kSaveLoadRows); break;
    case VK_UP:
      // At the top row the list scrolls and the focus stays. Otherwise the control names, which
      // count from 1, give the row above: from row 2 the name is "File2", which is row 1.
      if (nRow == 0) {
        Scroll(-1);
      } else {
        std::snprintf(szName, sizeof szName, "File%d", nRow);
        m_pDialog->SetFocusWithCursor(szName, MENU_CONTROL_BUTTON);
      }
      break;
    case VK_DOWN:
      if (nRow == kSaveLoadRows - 1) {
        Scroll(1);
      } else {
        // The row below, again with names from 1: from row 1 this gives "File3", which is row 2.
        std::snprintf(szName, sizeof szName, "File%d", nRow + 2);
        m_pDialog->SetFocusWithCursor(szName, MENU_CONTROL_BUTTON);
      }
      break;
    default: break;
  }
}

// The callbacks are plain functions without an object, so RegisterCallbacks passes the page as
// pUserData. There is one per row because the message does not tell which button it came from; the
// constant is the row.
void MenuSaveLoadFileClass::OnFileButton1(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuSaveLoadFileClass*>(pUserData)->HandleFileButton(0, uMsg, wParam);
}
void MenuSaveLoadFileClass::OnFileButton2(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuSaveLoadFileClass*>(pUserData)->HandleFileButton(1, uMsg, wParam);
}
void MenuSaveLoadFileClass::OnFileButton3(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuSaveLoadFileClass*>(pUserData)->HandleFileButton(2, uMsg, wParam);
}
void MenuSaveLoadFileClass::OnFileButton4(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  if (pUserData) static_cast<MenuSaveLoadFileClass*>(pUserData)->HandleFileButton(3, uMsg, wParam);
}

void MenuSaveLoadFileClass::OnScrollButton(UINT uMsg, WPARAM, LPARAM, void* pUserData) {
  // Mouse movement is included so that the rows follow while the bar is dragged.
  if (pUserData && (uMsg == WM_LBUTTONUP || uMsg == WM_MOUSEMOVE))
    static_cast<MenuSaveLoadFileClass*>(pUserData)->RefreshSlotList();
}

void MenuSaveLoadFileClass::OnAnswerYes(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pThis = static_cast<MenuSaveLoadFileClass*>(pUserData);
  if (!pThis) return;
  // Only the left button answers yes here; on the "no" button the right one counts as well.
  const bool bActivate = uMsg == WM_LBUTTONUP || (IsActivateKey(uMsg) && (wParam == VK_RETURN || wParam == VK_SPACE));
  if (bActivate) {
    // After a failed save the dialog only tells; its answer closes it.
    if (pThis->m_nQuestion[5] == kSaveLoadSaveFailed) {
      pThis->m_nQuestion[5] = kSaveLoadNoQuestion;
      pThis->HideQuestion();
    } else {
      pThis->ExecuteFileAction();
    }
  } else if (IsActivateKey(uMsg) && wParam == VK_ESCAPE) {
    // Esc on the "yes" button closes the question without acting.
    pThis->HideQuestion();
  } else if (IsActivateKey(uMsg) && (wParam == VK_LEFT || wParam == VK_RIGHT) && pThis->m_pQuestionDialog) {
    // With two buttons, left and right both lead to the other one.
    pThis->m_pQuestionDialog->SetFocusWithCursor("AnsButton2", MENU_CONTROL_BUTTON);
  }
}

void MenuSaveLoadFileClass::OnAnswerNo(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* pThis = static_cast<MenuSaveLoadFileClass*>(pUserData);
  if (!pThis) return;
  if (uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP ||
      (IsActivateKey(uMsg) && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE))) {
    pThis->HideQuestion();
  } else if (IsActivateKey(uMsg) && (wParam == VK_LEFT || wParam == VK_RIGHT) && pThis->m_pQuestionDialog) {
    pThis->m_pQuestionDialog->SetFocusWithCursor("AnsButton1", MENU_CONTROL_BUTTON);
  }
}

// The array index, the row number and the button name must stay in step: entry 0 belongs to
// "File1" and reports row 0. Runs at each opening, since the question dialog is passed in anew and
// its buttons must point to this page.
void MenuSaveLoadFileClass::RegisterCallbacks() {
  const MenuGUICallback pfnRows[kSaveLoadRows] = {OnFileButton1, OnFileButton2, OnFileButton3, OnFileButton4};
  for (int r = 0; r < kSaveLoadRows; ++r) {
    char szName[16];
    std::snprintf(szName, sizeof szName, "File%d", r + 1);
    if (MenuGUIControl* pRow = m_pDialog->FindControl(szName, MENU_CONTROL_BUTTON)) pRow->SetCallback(pfnRows[r], this);
  }
  if (auto* pBar = static_cast<MenuGUIScrollBar*>(m_pDialog->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR)))
    for (int nWhich = 0; nWhich < 3; ++nWhich) pBar->SetButtonCallback(nWhich, OnScrollButton, this);
  if (!m_pQuestionDialog) return;
  if (MenuGUIControl* pYes = m_pQuestionDialog->FindControl("AnsButton1", MENU_CONTROL_BUTTON))
    pYes->SetCallback(OnAnswerYes, this);
  if (MenuGUIControl* pNo = m_pQuestionDialog->FindControl("AnsButton2", MENU_CONTROL_BUTTON))
    pNo->SetCallback(OnAnswerNo, this);
}

void MenuSaveLoadFileClass::Update() {
  // Taken before the dialog updates, because that update may move the scroll bar; a difference
  // afterwards means the rows must be rebuilt.
  const int nFirst = m_nFirstShown;
  m_pDialog->Update(30.0f);
  if (auto* pBar = static_cast<MenuGUIScrollBar*>(m_pDialog->FindControl("FileScrollBar", MENU_CONTROL_SCROLLBAR));
      pBar && !m_bAutoSaveList && pBar->GetTrackPos() != nFirst)
    RefreshSlotList();
  if (m_pQuestionDialog) m_pQuestionDialog->Update(30.0f);
  // The flag is read here but not cleared. SaveGameFile sets it too, so the colours are also
  // refreshed after a save.
  if (g_GameState.MenuRefresh == 1)
    for (int i = 0; i < m_pDialog->GetControlCount(); ++i) m_pDialog->GetControl(i)->RefreshTextColors();
}

void MenuSaveLoadFileClass::Render() { m_pDialog->Render(); }

void MenuSaveLoadFileClass::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The page gets the message first. If that led to a close request, the question dialog is not
  // given the same message.
  SubMenuPage::MsgProc(hWnd, uMsg, wParam, lParam);
  if (!m_bCloseRequest && m_pQuestionDialog) m_pQuestionDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

void MenuSaveLoadFileClass::Close(int bByMouse) {
  // Opened from the title screen, there is no main menu button to return to: the page only asks to
  // be closed and drops the autosave choice, so that the next opening shows the slot list.
  if (m_bOpenedFromTitle) {
    m_pDialog->EnableKeyboardInput(false);
    m_bCloseRequest = 1;
    m_bAutoSaveList = 0;
    return;
  }
  // Names the button that opened this list and has to be set before SubMenuPage::Close runs.
  m_pszMainButton = m_eMode == FILESAVELOAD_SAVE ? "SystemSave" : m_bAutoSaveList ? "SystemAuto" : "SystemLoad";
  SubMenuPage::Close(bByMouse);
  // A list left (Esc, a right click beside it) is gone; choosing its button again shows it.
  m_pDialog->SetVisible(false);
}

void MenuSaveLoadFileClass::WriteAutoSave(PeopleClass* pPeople, int nSlot) { AutoSaveGame(pPeople, nSlot); }
