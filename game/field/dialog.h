// Dialog: the player of scripted conversations. It loads the dialog file of a map
// (dialog_file.h), starts a numbered dialog of a story table, and runs its lines through the
// talk states of DialogBase: typing, turning pages, waiting on a typed line, and the choice menu
// when more than one successor line is allowed. A finished line sets and clears its story flags,
// chooses what follows, and then hands its field command to the owner. The field, the battle
// talk and the workshop each own one (owner kinds 0, 1, 3).
//
// Driver contract, every frame while a talk runs: GetNowTalkLength (-1 is an error of the
// driver's), GetNowTalkMan in state 0, DrawNowTalk when the length is positive, then
// ProcessDialog until it answers 0; window messages go to ProcessMessage. Ending moves game
// mode 5 to 6 and 8 to 9. Main thread only.
#pragma once

#include <memory>

#include "game/field/dialog_base.h"
#include "game/field/dialog_file.h"

class ManClass;
class PeopleClass;
class TalkOwner;

class Dialog : public DialogBase {
 public:
  // Owner kind 0; no tables. The field object's adapter is made and owned here.
  explicit Dialog(PeopleClass* pOwner);
  // Tests: an owner of their own (not owned; may be null).
  explicit Dialog(TalkOwner* pOwner);
  ~Dialog() override;

  // Releases the tables and loads the file of map nMap (below 1: fatal "Dialog MapID
  // error"). A missing file leaves no tables; a wrong ID text or a file whose parts do not fit
  // it ends the program with "%s file format error".
  void LoadMapDialog(int nMap);
  // Releases the tables; both display switches back to 1.
  void ResetTables();
  void SetOwnerKind(int nKind) { m_nOwnerKind = nKind; }
  int GetOwnerKind() const { return m_nOwnerKind; }
  // Dialog nNumber (1-based) of story table nTable; 1 started, 0 not.
  int StartTalk(int nNumber, int nTable);
  // The first dialog of the table whose id is the man id; 1 started, 0 not (table -1: 0).
  int StartTalkWithMan(int nManId, int nTable);
  int GetNowSpeaker() const;
  // -1 no block or line out of range, -2 the line's condition fails, else the text's length.
  int GetNowTalkLength() const;
  void GetNowTalkMan(int* pbHead, ManClass** ppMan, CQKSurface* pBubble);
  void DrawNowTalk(int bHead);
  // 1 while the talk runs, 0 once it has ended.
  int ProcessDialog(CQKSurface* pChoiceSurface, int nUnused);
  void SetFrameShown(int n) { m_bFrameShown = n; }
  void SetHeadShown(int n) { m_bHeadShown = n; }

  int GetTableCount() const { return m_File.GetTableCount(); }
  int GetDialogIndex() const { return m_nDialogIndex; }
  int GetLineIndex() const { return m_nLineIndex; }
  int GetSelected() const { return m_nSelected; }
  int GetChoiceCount() const { return m_nChoiceCount; }
  int GetChoice(int i) const { return i >= 0 && i < 4 ? m_nChoices[i] : 0; }

 private:
  const DialogEntry* CurrentDialog() const;
  const DialogLineRecord* CurrentLine() const;
  const char* CurrentText() const;
  void ReleaseTables();
  int StartDialog(int nTable, int nDialog);
  void FinishLine();
  void DrawChoices(CQKSurface* pSurface);
  void Choose(CQKSurface* pSurface);
  int ChoiceRowHeight() const;

  int m_nOwnerKind = 0;
  DialogFile m_File;
  std::unique_ptr<TalkOwner> m_pOwnedOwner;
  TalkOwner* m_pOwner = nullptr;
  int m_nTable = 0;
};

// Whether a two-flag condition holds: flag A given and clear, or flag B given and set, fail.
bool TalkConditionPasses(int nFlagA, int nFlagB);
