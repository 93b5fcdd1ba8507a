// CWorkingHouseDialog: the talk with the workshop's keeper: dialog 1 of dialog table 52 run
// through the field's talk player (Dialog, owner kind 3). The workshop starts it, passes it the
// window messages and joystick keys of its talk state, and polls it after each rendered frame;
// a line's field command 950 ends it at once (CWorkingHouse::EndTalkToImmortal).
#pragma once

#include "platform/win32/win_types.h"

class CWorkingHouse;
class Dialog;

constexpr int kWorkingHouseDialogTable = 52;
constexpr int kWorkingHouseDialogNumber = 1;
// The text groups of the talk box in the font object's text queue.
constexpr int kWorkingHouseTextGroup = 666;
constexpr int kWorkingHouseTextGroup2 = 999;

enum WorkingHouseTalkState { WHT_IDLE = -1, WHT_STARTING = 0, WHT_RUNNING = 1, WHT_ENDING = 2 };

class CWorkingHouseDialog {
 public:
  // Makes the field's talk player over the field object (fatal "CombatDialog Class Init error").
  explicit CWorkingHouseDialog(CWorkingHouse* pOwner);
  ~CWorkingHouseDialog();
  CWorkingHouseDialog(const CWorkingHouseDialog&) = delete;
  CWorkingHouseDialog& operator=(const CWorkingHouseDialog&) = delete;

  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
  void Start() { m_nState = WHT_STARTING; }
  // One step: 1 while the talk runs, 0 when it is idle or has just ended.
  int Poll();
  // Ends the talk at once: the talk texts cleared, idle.
  void End();
  int GetTalkState() const { return m_nState; }
  Dialog* GetDialog() const { return m_pDialog; }

 private:
  void Begin();
  void Run();

  CWorkingHouse* m_pOwner = nullptr;
  int m_nState = WHT_IDLE;
  Dialog* m_pDialog = nullptr;
};
