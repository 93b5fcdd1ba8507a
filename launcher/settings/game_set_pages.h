// The launcher's settings sheet, opened by the skin button "Joystick": the General page edits
// the display mode file "GameModeZV.cfg" that the game start reads and writes the computer
// report; the 3D page edits the game's "Game3D.cfg" and opens the advanced sheet for the
// options it does not show itself. The pages read their files when they are built and write
// them only when the sheet closes with OK, or when the player presses the 3D page's save
// button. Main thread only; the sheet is modal.
#pragma once

#include "launcher/settings/settings_file.h"
#include "platform/appframe/property_sheet.h"

class CPreludeWnd;

constexpr const char* kGameModeFileName = "GameModeZV.cfg";
constexpr const char* kGame3DFileName = "Game3D.cfg";
constexpr const char* kPCInfoFileName = "PCInfo.txt";

// Key indexes of the General page's table.
enum { GENERAL_GAMEMODE, GENERAL_AUTO, GENERAL_RESOLUTION, GENERAL_KEY_COUNT };
constexpr int GENERAL_TABLE_SIZE = 10;

// Key indexes of the 3D page's table.
enum {
  GAME3D_TEXSIZE,
  GAME3D_AUTOSCALE,
  GAME3D_SHOWHEADIMAGE,
  GAME3D_LIGHTMAP,
  GAME3D_SHOWTOPLAYER,
  GAME3D_NONPOW2,
  GAME3D_CLIP,
  GAME3D_HIGHZ,
  GAME3D_SWAPEFFECT,
  GAME3D_OUTLINE,
  GAME3D_TONEWEIGHT,
  GAME3D_KEY_COUNT
};
constexpr int GAME3D_TABLE_SIZE = 50;

// The keys of each file, in table order, with their ranges and defaults.
extern const GameSetKey g_GeneralKeys[GENERAL_KEY_COUNT];
extern const GameSetKey g_Game3DKeys[GAME3D_KEY_COUNT];

// Display mode: full screen or windowed, and the width chosen automatically or by hand. A
// missing file is created with the page's defaults as soon as the page is built.
class CGameSetPageGeneral : public CPropertyPage {
 public:
  CGameSetPageGeneral();
  // Writes "GameModeZV.cfg"; a failure shows its message box. False on failure.
  bool Save();

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;

 private:
  void ReadRadioGroups();
  void UpdateControls();

  GameSetTable m_Table;
};

// The 3D options: texture detail, portraits and swap effect on the page, presets, defaults,
// save and reload buttons, and the advanced sheet.
class CGameSetPage3D : public CPropertyPage {
 public:
  CGameSetPage3D();
  // Writes "Game3D.cfg"; a failure shows its message box. False on failure.
  bool Save();

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;

 private:
  void UpdateControls();
  void OnAdvanced();

  GameSetTable m_Table;
};

// The advanced options: one slot per 3D table index from LightMap to ToneWeight, filled from
// the 3D table when the page fills its controls and copied back (all but SwapEffect, which it
// has no control for) only on OK. The track bar counts only when it releases the mouse.
class CGameSetPage3DExt : public CPropertyPage {
 public:
  explicit CGameSetPage3DExt(GameSetTable& table);

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnTrackRelease(int id, int pos) override;
  void OnOK() override;

 private:
  GameSetTable& m_Table;
  int m_nSlots[GAME3D_KEY_COUNT] = {};
};

// The "Joystick" button's sheet: General then 3D; OK saves "Game3D.cfg", then
// "GameModeZV.cfg"; Cancel saves nothing.
void OpenGameSettingsSheet(CPreludeWnd* window);
