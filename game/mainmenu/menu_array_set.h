// MenuArraySet: page 2 of the main menu (the "ArraySet" group, opened by "Array"): the party's
// formation list, the 3x3 position grid of the shown formation with a doll per fighting member,
// the stand-by role and pet slots, and the help panels of a formation and of each position.
// Files: menu_array_set.cpp (open, close, list, grid, dolls, stand-by panels),
// menu_array_help.cpp (effect texts), menu_array_input.cpp (button callbacks and focus moves),
// menu_array_place.cpp (swaps, bringing in reserve roles and pets).
#pragma once

#include <cstdint>

#include "game/gui/panels/sub_menu_page.h"

class MenuGUIControl;
class RoleManGroupClass;

constexpr int kArraySetEntries = 30;
constexpr int kArraySetButtons = 9;
constexpr int kArraySetPositions = 9;
constexpr int kArraySetFormations = 30;
constexpr int kArraySetMembers = 100;
// Bytes of a help text and of the work buffers, terminating zero included.
constexpr int kArraySetHelpBytes = 260;

// One entry of the formation list: the default formation (art 0, level 0) or a learned
// formation art's formation with the art's level value.
struct ArraySetEntry {
  int nArrayId = 0;   // 1..30; 0 empty
  int nMartialId = 0;
  int nLevel = 0;
  int bLocked = 0;    // the party has fewer fighters than the formation needs
};

// An effect of a formation record: the whole formation's (record words 6..8) or a position
// slot's (slot words 2..4).
struct ArraySetEffect {
  int nKind = 0;
  int nA = 0;
  int nB = 0;
};

// The page edits the party formation table of the current role group in place and the reserve
// flags and position fields of the frame's roles and pets; it never frees the dialog, the lists
// or the table. Formation records come from the battle's formation table (through
// g_GameDataHooks.pfnGetArrayRecord); positions outside 1..9 in a record or in the party table
// count as no position. Open keeps the picked flag and the selected and target positions of the
// last visit. Main thread only; callbacks run inside the dialog's message dispatch.
class MenuArraySet : public SubMenuPage {
 public:
  explicit MenuArraySet(MenuGUI* pDialog);
  ~MenuArraySet() override = default;

  void Open(const SubMenuOpenArgs& args) override;
  // pnRoleCount / pnPetCount are read now (at most 9 roles, 5 pets).
  void OpenArraySet(MenuGUI* pTabRoot, int* pnRoleCount, RoleManClass** ppRoles, int* pnPetCount,
                    RoleManClass** ppPets, int bByMouse);
  // The standard close onto "Array": 0 moves the cursor there, 1 focuses only.
  void CloseArraySet(int nFlag) { Close(nFlag); }

  // ---- Views (menu_array_set.cpp) ----
  void BuildArrayList();
  void ShowArrayPosition();
  void ShowArrayDoll(int nArrayId);
  void ShowStandByRole();
  void ShowStandByPet();

  // ---- Help (menu_array_help.cpp) ----
  void ShowArrayHelp(int nEntry);
  void ShowPositionHelp(int nCell);
  // Appends the effect's lines to pszText (a buffer of kArraySetHelpBytes); a line that would
  // not fit is left out.
  static void MakeArrayEffectText(char* pszText, int nKind, int nA, int nB);
  // One line (without the "*") into pszLine (kArraySetHelpBytes); 0 when the name message is
  // missing or the value is 0 (the buffer is then left as it was).
  static int MakeEffectLine(char* pszLine, int nValue, int nMessageId);
  void ShowPositionEffect(int nLine, int nCell, int nValue, int nMessageId);

  // ---- Input (menu_array_input.cpp) ----
  void RegisterCallbacks();
  static void OnArrayButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnSetArrayButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnArrayTitle(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton4(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton5(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton6(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton7(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton8(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPositionButton9(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRoleButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPetButton(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  // The grid's arrow search from position nFrom (0 counts as 1) with key vk (37..40): the
  // next enabled position along the row or column, wrapping, three steps at most; 0 when none.
  int FindGridNeighbour(int nFrom, int vk);

  // ---- Placement (menu_array_place.cpp) ----
  void ExchangePosition();
  void ChangeFightRole(int nRoleId);
  void ChangeFightPet(RoleManClass* pPet);

  // ---- State, for the frame and tests ----
  int GetEntryCount() const { return m_nEntryCount; }
  const ArraySetEntry& GetEntry(int i) const { return m_Entries[i < 0 || i >= kArraySetEntries ? 0 : i]; }
  int GetDollId(int nCell) const { return nCell >= 0 && nCell < kArraySetPositions ? m_nDollIds[nCell] : 0; }
  int m_nSelPosition = 0;
  int m_nTargetPosition = 0;
  std::uint8_t m_bPicked = 0;
  int m_nShownEntry = -1;
  int m_nListCursor = -1;
  int m_nSetCursor = 1;
  int m_nPetCursor = 0;
  int m_nRoleCursor = 0;
  int m_nFightCount = 0;
  int m_bChooseMode = 0;
  int m_bRoleChosen = 0;
  int m_nChosenRole = 0;

 private:
  // The nine callbacks of the grid share this one.
  void OnPosition(int nPosition, UINT uMsg, WPARAM wParam);
  void OnArray(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnSetArray(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnTitle(UINT uMsg, WPARAM wParam);
  void OnRole(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnPet(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The index of the button of the group ("Array_%02d", ...) under the mouse point of lParam;
  // -1 when none.
  int ButtonIndexAt(LPARAM lParam, const char* const* ppszNames, int nCount);
  // The mouse 110 pixels below the button's centre, then the focus (the game places it so).
  void PlaceCursor(const char* pszButton);
  // The first (or, from the end, the last) enabled position button; 0 when none.
  int FirstEnabledPosition(bool bFromEnd);
  // The cursor onto the first enabled position, which becomes selected and target.
  void PlaceOnFirstPosition();
  // The back gesture of the list, set, role and pet buttons.
  void BackToTabs(UINT uMsg, WPARAM wParam);
  // The shown entry's formation made current (choose mode and the set buttons).
  void MakeCurrent(int nEntry);
  void SetPositionLock(int nPosition, int bLock);
  // The current role group, or null.
  static RoleManGroupClass* Group();
  // The shown entry's formation index (0..29) and record; -1 / null when there is none.
  int ShownFormation(const std::uint8_t** ppRecord) const;
  RoleManClass* FindListed(int nId, bool bPets) const;

  RoleManClass** m_ppRoles = nullptr;
  int m_nRoleCount = 0;
  RoleManClass** m_ppPets = nullptr;
  int m_nPetCount = 0;
  int m_nEntryCount = 0;
  ArraySetEntry m_Entries[kArraySetEntries];
  std::int32_t (*m_pFormations)[kArraySetMembers] = nullptr;
  int m_nDollIds[kArraySetPositions] = {};
};

// Formation record access for the page's views (menu_array_set.cpp): the record of a formation
// id and level, or null; its name (at most 16 bytes); its requirement, whole effect and the
// position and effect of slot 0..8.
const std::uint8_t* ArraySetRecord(int nArrayId, int nLevel);
void ArraySetRecordName(const std::uint8_t* pRecord, char (&szName)[17]);
int ArraySetRequirement(const std::uint8_t* pRecord);
ArraySetEffect ArraySetWholeEffect(const std::uint8_t* pRecord);
int ArraySetSlotPosition(const std::uint8_t* pRecord, int nSlot);
ArraySetEffect ArraySetSlotEffect(const std::uint8_t* pRecord, int nSlot);
// Bit p set for each position 1..9 that the record's first nine slots name.
unsigned ArraySetUsablePositions(const std::uint8_t* pRecord);
