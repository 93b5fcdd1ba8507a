// The battle's developer tools: CombatDebugClass, the debug object every battle control owns
// (made through g_GameLinks.pfnCreateCombatDebug). It keeps the story-flag trace, the console
// (combat_debug_console.cpp), the alignment boxes and axis lines, the mouse camera editing,
// the system edit dialog 218, the martial-art edit dialog 217 (martial_art_edit_dialog.cpp)
// and the status tables (combat_debug_tables.cpp). Main thread only; at most one instance
// (the current one) exists at a time, and TraceEventFlag and the dialogs reach it through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ks_handle.h"
#include "game/battle/stage/combat_debug_link.h"
#include "game/battle/stage/martial_art_edit.h"
#include "game/devtools/combat_debug_statics.h"
#include "platform/win32/win_types.h"

class CombatClass;
class CombatControlClass;
class CombatKestrel3D;
class CombatCharacterControl;
class CombatCameraControl;
class CMartialArtControl;
class FightDataProcess;
struct CombatOwnerRecord;
struct CombatTimingBlock;

// Display flags (check boxes of dialog 218).
constexpr std::uint32_t kCombatShowTeamValues = 1;    // 1183
constexpr std::uint32_t kCombatShowStatuses = 2;      // 1187
constexpr std::uint32_t kCombatShowActionQueue = 4;   // 1191
constexpr std::uint32_t kCombatShowBoxes = 16;        // 1184
constexpr std::uint32_t kCombatShowFrameRate = 32;    // 1185
constexpr std::uint32_t kCombatShowInvincible = 64;   // 1190
// Edit flags.
constexpr std::uint32_t kCombatEditSkip = 1;          // 1186 (recorded only)
constexpr std::uint32_t kCombatEditCameraPosition = 2;  // 1188
constexpr std::uint32_t kCombatEditCameraDepth = 4;     // 1189

constexpr int kCombatDebugBoxes = 52;
constexpr int kCombatDebugInputMax = 127;

struct CombatDebugState {
  std::int32_t bConsoleOpen;
  std::int32_t bOneShot;  // 1 closes the console after each executed line
  std::int32_t nInputLength;
  char szInput[kCombatDebugInputMax + 1];
  HWND hEditDialog;                      // the open martial-art edit dialog
  MartialArtEditRecord* pEditRecords;    // not owned: the battle's loaded table
  std::int32_t nEditCount;
  std::int32_t nCurrentRecord;   // 1-based
  std::int32_t nCurrentConnect;  // 1-based
  std::uint32_t dwDisplayFlags;
  std::uint32_t dwEditFlags;
  std::int32_t bTraceVisible;
};

// One text the debug object draws: position and Big5 text (and its ARGB colour for the tables).
struct CombatDebugText {
  int x;
  int y;
  std::string text;
  std::uint32_t colour;
  bool operator==(const CombatDebugText&) const = default;
};


// The automatic play-through that "ALLALLALL" fills: row r belongs to formation position r + 1.
struct AutoPlayTable {
  std::int32_t nArts[5][10];
  std::int32_t nPosition;   // 1..5
  std::int32_t nIndex;      // 0..9
  std::int32_t bDue;
  std::int32_t nStartTime;  // ms of timeGetTime, -1 stopped
};
extern AutoPlayTable g_AutoPlayTable;
// Stopped, empty, position 1 (the program's start state; tests).
void ResetAutoPlayTable();

class CombatDebugClass : public CombatDebugLink {
 public:
  explicit CombatDebugClass(CombatControlClass* pOwner);
  ~CombatDebugClass() override;
  CombatDebugClass(const CombatDebugClass&) = delete;
  CombatDebugClass& operator=(const CombatDebugClass&) = delete;

  // The current instance (null outside a battle control's life).
  static CombatDebugClass* GetInstance();

  void Init();
  void Process() override;
  void Draw() override;
  int ProcessCameraMouse(UINT message, WPARAM wParam, LPARAM lParam) override;
  int ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowCoordinatesBoxes() override;
  void CreateAxisLines() override;
  void SetCameraPositionMode(int bOn) override;
  void OpenConsole(int bOneShot) override;
  int IsConsoleOpen() const override { return m_State.bConsoleOpen; }

  void LoadCoordinatesBoxes();
  void HideCoordinatesBoxes();
  void SetCameraDepthMode(int bOn);
  void SetSkipMode(int bOn);
  CombatDebugState* GetDebugState() { return &m_State; }

  // The trace.
  void AddFlagTrace(int bOn, int nFirst, int nLast);
  const std::vector<std::string>& GetTraceLines() const { return m_TraceLines; }
  // What Draw shows this frame, in drawing order (main-text record 3).
  std::vector<CombatDebugText> GetDrawTexts() const;

  // The console (combat_debug_console.cpp).
  int InputChar(int c);
  void ExecuteCommand(const char* pszLine);
  static void TrimCommandLine(char* pszLine);
  int FindCombatant(int nSide, int nPosition) const;
  void AutoPlayStep();

  // The status tables (combat_debug_tables.cpp): the texts of the page the display flags
  // choose, and their drawing through the 2D graphics' debug text queue.
  std::vector<CombatDebugText> GetStatusTableTexts() const;
  void DrawStatusTables();

  // The martial-art edit dialog's steps (martial_art_edit_dialog.cpp).
  void FillEditChoices();
  void ShowEditRecord();
  void StoreEditControls();
  void ResetEditRecord();
  void ShowConnectSummary();
  void SetEditStatusText(const char* pszText);
  // 1 when the table file was written (temporary file, then renamed over it).
  int ExportMartialArtEdit();
  int SaveMartialArtEditScript(const MartialArtEditRecord* pRecords, int nCount);
  // 1 when the table file was built from the key/value document.
  int ConvertMartialArtEditXml();
  void LoadArtPreviewSettings();

  const char* GetMessageText() const { return m_szMessage; }
  KsID GetBoxID(int n) const { return n >= 1 && n <= kCombatDebugBoxes ? m_Boxes[n - 1] : 0; }
  KsID GetAxisObject() const { return m_dwAxis; }
  CombatControlClass* GetOwner() const { return m_pOwner; }
  CombatKestrel3D* GetScene3D() const { return m_pKestrel3D; }
  const std::int32_t* GetInputRecord() const { return m_nInput; }

  // The mouse drag state shared by all battles: any, left, middle, right.
  static int s_bDragAny, s_bDragLeft, s_bDragMiddle, s_bDragRight;

 private:
  // The owner record with the battle's current team blocks (the battle object fills them
  // after its control, and so after this object, is made).
  CombatOwnerRecord Roster() const;
  void RunSystemDialog();
  void QueueShowcase(int nActorSide, int nActorPos, int nArt, int nTargetPos);
  void StatusCommand(const char* pszLine);
  void AllAllAll();

  char m_szMessage[260] = {};
  std::int32_t m_nInput[9] = {-1, 0, 0, 0, 0, 0, 0, 0, 0};
  KsID m_dwAxis = 0;
  KsID m_Boxes[kCombatDebugBoxes] = {};
  CombatDebugState m_State = {};
  std::vector<std::string> m_TraceLines;
  CombatControlClass* m_pOwner = nullptr;
  CombatOwnerRecord* m_pOwnerRecord = nullptr;
  CombatTimingBlock* m_pShared = nullptr;
  CombatKestrel3D* m_pKestrel3D = nullptr;
  CombatCharacterControl* m_pCharacterControl = nullptr;
  CombatCameraControl* m_pCameraControl = nullptr;
  CMartialArtControl* m_pMartialArtControl = nullptr;
  FightDataProcess* m_pFightDataProcess = nullptr;
};

// The status tables' labels (Big5), null for a value without one.
const char* CombatActionRoleLabel(int nValue);
const char* CombatActionStateLabel(int nValue);
const char* CombatCharacterStateLabel(int nValue);

// The story-flag operations' trace (g_GameDataHooks.pfnTraceEventFlag): nLast -1 for one flag.
void TraceEventFlag(int bOn, int nFirst, int nLast);
// The link the developer tools install: a new debug object for the control.
CombatDebugLink* CreateCombatDebug(CombatControlClass* pOwner);

// Dialog procedures of resources 218 (system edit), 217 (martial-art edit) and 219 (help).
INT_PTR SystemEditDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MartialArtEditDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CombatHelpDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Where the status tables' texts go (the 2D graphics' debug text queue unless a test sets it).
extern void (*g_pfnCombatDebugText)(int x, int y, const char* pszText, std::uint32_t dwColour);
