// AutoDialog: short scripted talks without choices, from the per-map auto dialog file
// (auto_dialog_file.h). A started talk types its lines one after another through DialogBase;
// each typed line stays for a time that grows with its length (800 + L x 29200 / 120 ms under
// 120 bytes, else 30000) or until confirm or Ctrl. After the last line its end flags are set and
// cleared; the field then fetches its end command (GetEndCommand). The field owns one (owner
// kind 0); the animation script owns its own (owner kind 2), whose state word is cleared when
// a talk ends.
//
// Failures: a missing file, a table out of range or a failed condition start nothing, quietly;
// a bad talk number is logged. Every start makes a new head object. Main thread only.
#pragma once

#include "game/field/auto_dialog_file.h"
#include "game/field/dialog_base.h"

class ManClass;
class PeopleClass;
class PlayAnimScript;
class TalkOwner;

class AutoDialog : public DialogBase {
 public:
  // Owner null: no owner (the animation script's).
  explicit AutoDialog(PeopleClass* pOwner);
  explicit AutoDialog(TalkOwner* pOwner);
  ~AutoDialog() override;

  // Loads file number n (below 1: fatal "AutoDialog MapID error"); missing: no file. A wrong
  // ID text or parts outside the file end the program with "%s file format error".
  void LoadMapAutoDialog(int n);
  // Auto dialog k of table t (both 1-based); 1 started, 0 not.
  int StartAutoDialog(int t, int k);
  // 1 while running, 0 when over.
  int ProcessAutoDialog(CQKSurface* pWords, CQKSurface* pBubble);
  int GetNowSpeaker() const;
  // -1 without a current line, else its text's length.
  int GetNowTalkLength() const;
  void GetNowTalkMan(int* pbHead, ManClass** ppMan, CQKSurface* pBubble);
  void DrawNowTalk(int bHead, CQKSurface* pTarget, int bPlaceText);
  // The end command code and arguments into words 1..3 of a field command record.
  void GetEndCommand(int* pnCommand) const;
  void SetFrameShown(int n) { m_bFrameShown = n; }
  void SetHeadShown(int n) { m_bHeadShown = n; }
  void ResetDisplay();
  void ReleaseTalk();
  void SetOwnerKind(int nKind) { m_nOwnerKind = nKind; }
  void SetOwnerScript(PlayAnimScript* pScript) { m_pOwnerScript = pScript; }

  int GetOwnerKind() const { return m_nOwnerKind; }
  // The head flag GetNowTalkMan decided for the current line.
  int GetNowHeadFlag() const { return m_bNowHead; }
  int GetLineIndex() const { return m_nLineIndex; }
  DWORD GetLineTime() const { return m_dwLineTime; }
  int HasFile() const { return m_pFile != nullptr; }
  const AutoDialogHeader& GetHeader() const { return m_Header; }

 private:
  const AutoDialogLine* CurrentLine() const;
  const char* CurrentText() const;
  void NextLine();

  int m_nOwnerKind = 0;
  BYTE* m_pFile = nullptr;
  DWORD m_dwFileSize = 0;
  DWORD m_dwLineTime = kTalkPageTime;
  PlayAnimScript* m_pOwnerScript = nullptr;
  AutoDialogHeader m_Header{};
  BYTE* m_pLineBlock = nullptr;  // the running talk's copy of its line block
  std::unique_ptr<TalkOwner> m_pOwnedOwner;
  TalkOwner* m_pOwner = nullptr;
  int m_nTableCount = 0;
  int m_bNowHead = 0;
};
