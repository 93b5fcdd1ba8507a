// Narrate: the narration screens of the field. A narration shows its lines one after another on
// a black, white or tinted screen, each typed character by character (or shown whole with delay
// 0) at a place on a centred reference screen, and held for the hold time the field gives. The
// end is signalled by game mode 12. Clicks change nothing; only the hold time (or Ctrl in
// developer debug mode) moves on. The field object owns one; the narration file is read at
// construction and stays (a missing file means no narrations). Main thread only.
#pragma once

#include "base/text/fonts.h"
#include "game/field/narrate_file.h"
#include "platform/win32/win_types.h"

constexpr int kNarrateEndMode = 12;

class Narrate {
 public:
  Narrate();
  ~Narrate() = default;
  Narrate(const Narrate&) = delete;
  Narrate& operator=(const Narrate&) = delete;

  // Reads the file named by NarrateFileName; a wrong ID text or parts outside the file end the
  // program with "%s file format error".
  void LoadNarrateFile();
  // Narration n (1-based) with the hold time; 1 started, 0 for an unknown number or style.
  int StartNarrate(int n, DWORD dwHoldTime);
  void DrawBackground();
  void ProcessNarrate();
  // Left-button messages: 1 (recorded, and otherwise ignored).
  int ProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

  int GetState() const { return m_nState; }
  int GetLineIndex() const { return m_nLineIndex; }
  int GetLineX() const { return m_nLineX; }
  int GetLineY() const { return m_nLineY; }
  int GetPenX() const { return m_nPenX; }
  int GetPenY() const { return m_nPenY; }
  int GetRedrawFlag() const { return m_bRedraw; }
  const NarrateFile& GetFile() const { return m_File; }

 private:
  void PrepareLine();
  void TypeStep();
  void Hold();
  void ReadStyleCodes();

  NarrateFile m_File;
  int m_nCurrent = 0;  // 1-based narration
  int m_nState = 0;
  int m_nLineX = 0, m_nLineY = 0;
  int m_nColumns = 0, m_nRowGap = 0;
  int m_nLineIndex = 0;
  int m_nPenX = 0, m_nPenY = 0;
  const char* m_pText = nullptr;
  DWORD m_dwStepTime = 0;
  StyleCodeResult m_Style{};
  int m_bRedraw = 1;
  int m_nVoice = 0;
  int m_nRowPixels = 0;
  DWORD m_dwHoldTime = 0;
  int m_bLeftPending = 0, m_bLeftClick = 0, m_bCtrl = 0;
};
