// The save/load page of the main menu (sub-menu 19 saves, 20 loads; also the title's load
// page): the 100 numbered slots or the four autosave files, four rows at a time with a scroll
// bar; each used row shows the map name, its thumbnail, the party's portraits and the file's
// date. A used slot asks before it is overwritten; a load checks the whole file before the
// running game is torn down; a failed save tells the player. The main menu builds one object on
// the "SaveLoad" group of its layout and drives it through the page operations (SubMenuPage).
#pragma once

#include <cstdint>

#include "game/data/save_section.h"
#include "game/gui/panels/sub_menu_page.h"
#include "game/screens/save_map_image.h"
#include "platform/win32/win_types.h"

class MenuGUI;
class PeopleClass;

enum FILESAVELOAD_TYPE { FILESAVELOAD_SAVE = 0, FILESAVELOAD_LOAD = 1 };

// The question state (word 6 of the page's question words).
enum SaveLoadQuestionState {
  kSaveLoadNoQuestion = 0,
  kSaveLoadOverwriteQuestion = 1,
  kSaveLoadSaveFailed = 6,  // the question dialog tells the player that the save failed
};

constexpr int kSaveLoadRows = 4;
constexpr int kSaveLoadPortraits = 6;
constexpr int kSaveLoadSoundSaved = 751;
// Text ids of the page.
constexpr int kTextOverwriteQuestion = 80;
constexpr int kTextNoFile = 226;
constexpr int kTextPlace = 227;
constexpr int kTextTime = 228;
constexpr int kAutoSaveTitleTexts[kSaveLoadRows] = {793, 791, 667, 792};

// The local time of a slot file's last write.
struct SaveFileDate {
  std::int32_t nYear, nMonth, nDay, nHour, nMinute;
};
static_assert(sizeof(SaveFileDate) == 20);

class MenuSaveLoadFileClass : public SubMenuPage {
 public:
  explicit MenuSaveLoadFileClass(MenuGUI* pDialog);
  ~MenuSaveLoadFileClass() override;
  MenuSaveLoadFileClass(const MenuSaveLoadFileClass&) = delete;
  MenuSaveLoadFileClass& operator=(const MenuSaveLoadFileClass&) = delete;

  // The page's Open: parent (main) dialog, FILESAVELOAD_TYPE mode, field object, the shared
  // "Question" dialog (may be null), 1 when chosen with the mouse.
  void OpenSaveLoadMenu(MenuGUI* pParent, int nMode, PeopleClass* pPeople, MenuGUI* pQuestion, int bByMouse);
  // The page protocol's open: the main dialog, the mode (0 save, 1 load), the field object, the
  // question dialog and the by-mouse flag of the arguments.
  void Open(const SubMenuOpenArgs& args) override;
  // From the title: the finished flag, the autosave list cleared; else the standard close onto
  // "SystemSave", "SystemLoad" or (the autosave list) "SystemAuto", and the list hidden: the
  // next open shows it again.
  void Close(int bByMouse) override;
  void CloseSaveLoadMenu(int bByMouse) { Close(bByMouse); }
  // The standard step, then the question dialog while the page has not finished.
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void Update() override;
  void Render() override;
  void RenderViewPorts() override {}
  void RegisterCallbacks();

  void InitFileSystemData(FILESAVELOAD_TYPE eMode, PeopleClass* pPeople);
  void SetAutoSaveList(int bOn) { m_bAutoSaveList = bOn; }
  void SetStayOpen(int bOn) { m_bStayOpen = bOn; }
  void SetStayAfterSave(int bOn) { SetStayOpen(bOn); }
  void SetRoleImport() { m_bRoleImport = 1; }
  // The field's autosave into file number nSlot + 1.
  static void WriteAutoSave(PeopleClass* pPeople, int nSlot);

  void ScanSaveFiles();
  void RefreshSlotList();
  void RefreshMapImages();
  // The unpacked thumbnail of a map id (FreeMemory it), or null for no thumbnail.
  BYTE* LoadMapImage(int nMapId, int* pnWidth, int* pnHeight, int* pnPackedSize);
  void ChooseSlot();
  int ExecuteFileAction();
  int SaveToSelectedSlot();
  int LoadFromSelectedSlot();
  int StartGameWithImportedRole();
  int ImportRoleFromSave();
  void HideQuestion();

  // What the main menu and the title read.
  int IsCloseRequested() const { return m_bCloseRequest; }
  int GetQuestionState() const { return m_nQuestion[5]; }
  int GetSelectedSlot() const { return m_nFirstShown + m_nChosenRow; }
  int GetFirstShownSlot() const { return m_nFirstShown; }
  int GetChosenRow() const { return m_nChosenRow; }
  int GetRowCount() const { return m_nCount; }
  const SaveFileSummary* GetSummary(int nSlot) const;
  const SaveFileDate* GetDate(int nSlot) const;

  MenuGUI* m_pQuestionDialog = nullptr;

 private:
  static void OnFileButton1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFileButton2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFileButton3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFileButton4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnScrollButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnAnswerYes(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnAnswerNo(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  void HandleFileButton(int nRow, UINT uMsg, WPARAM wParam);
  void Scroll(int nDelta);
  void FreeRows();
  void ReadMapImageHeader();
  void ShowQuestion(int nState);
  void EnablePageInput(int bEnable);
  void FormatSlotFileName(char* pszOut, std::size_t nSize, int nSlot) const;

  PeopleClass* m_pPeople = nullptr;
  FILESAVELOAD_TYPE m_eMode = FILESAVELOAD_SAVE;
  const char* m_pszPattern = nullptr;
  const char* m_pszIdText = nullptr;
  int m_nFirstShown = 0;
  int m_nChosenRow = 0;
  int m_nQuestion[14] = {};
  SaveFileSummary* m_pSummaries = nullptr;  // m_nCount summaries, then m_nCount dates
  SaveFileDate* m_pDates = nullptr;
  int m_nCount = 0;
  int m_bStayOpen = 0;
  int m_bRoleImport = 0;
  int m_bAutoSaveList = 0;
  SaveMapImageHeader m_MapImageHeader = {};
  char m_szDateFormat[kSaveLoadRows][64] = {};
  int m_nMapImageState = 0;  // 0 not read, 1 read, -1 missing
};
