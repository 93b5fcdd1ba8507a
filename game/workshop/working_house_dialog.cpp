// The keeper's talk: starting dialog 1 of table 52, one step per frame, the end.
#include "game/workshop/working_house_dialog.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/text/fonts.h"
#include "game/data/man_class.h"
#include "game/field/dialog.h"
#include "game/field/people_class.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_actor.h"

namespace {
// The talk's speakers are never shown at a map position.
constexpr int kWorkingHouseOwnerKind = 3;
}  // namespace

// The state stays WHT_IDLE, so Poll does nothing until Start is called.
CWorkingHouseDialog::CWorkingHouseDialog(CWorkingHouse* pOwner) : m_pOwner(pOwner) {
  // The nothrow form returns null on failure, which lets the next line report it.
  m_pDialog = new (std::nothrow) Dialog(g_pPeople);
  if (!m_pDialog) ExitGameReport(__FILE__, __LINE__, "CombatDialog Class Init error", 0);
  TrackMemory(m_pDialog, static_cast<int>(sizeof(Dialog)), __FILE__, __LINE__);
}

CWorkingHouseDialog::~CWorkingHouseDialog() {
  if (!m_pDialog) return;
  UntrackMemory(m_pDialog);
  delete m_pDialog;
}

int CWorkingHouseDialog::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_pDialog ? m_pDialog->ProcessMessage(message, wParam, lParam) : 0;
}

// Each call handles one state. A finished talk is seen as 0 one call after Run ends it, when End
// clears the texts.
int CWorkingHouseDialog::Poll() {
  switch (m_nState) {
    case WHT_STARTING: Begin(); return 1;
    case WHT_RUNNING: Run(); return 1;
    case WHT_ENDING: End(); return 0;
    default: return 0;
  }
}

void CWorkingHouseDialog::Begin() {
  m_pDialog->LoadMapDialog(kWorkingHouseDialogTable);
  // A talk that will not start goes to WHT_ENDING, so it closes through End like any other.
  if (m_pDialog->StartTalk(kWorkingHouseDialogNumber, 0)) {
    m_pDialog->SetOwnerKind(kWorkingHouseOwnerKind);
    m_nState = WHT_RUNNING;
  } else {
    m_nState = WHT_ENDING;
  }
}

void CWorkingHouseDialog::Run() {
  bool bEnded = false;
  const int nLength = m_pDialog->GetNowTalkLength();
  if (nLength == -1) {
    // No line to show: the talk ends instead of reading past its lines.
    WriteErrorLog("TalkInfo.NowTalkIndex Error %s at %d", __FILE__, __LINE__);
    bEnded = true;
  } else {
    // A length of 0 draws nothing, but ProcessDialog below still advances the talk.
    if (nLength >= 1) {
      ManClass* pMan = g_pPeople ? g_pPeople->GetManData(m_pDialog->GetNowSpeaker(), 1) : nullptr;
      int bHead = 0;
      // While the line is being prepared, the player may replace both the speaker and the head
      // flag.
      if (m_pDialog->GetTalkState() == kTalkPrepare) m_pDialog->GetNowTalkMan(&bHead, &pMan, nullptr);
      // The old line's texts must go before DrawNowTalk puts up the new ones.
      if (m_pDialog->GetRedrawFlag() && g_pFonts) g_pFonts->ClearTextGroup(kWorkingHouseTextGroup);
      // For a speaker who is not on the map, state 1 of the man decides the head flag, overriding
      // the value from above.
      if (pMan && !m_pDialog->IsSpeakerOnMap()) bHead = pMan->IsState(1) ? 1 : 0;
      m_pDialog->DrawNowTalk(bHead);
    }
    if (m_pDialog->ProcessDialog(nullptr, 0) <= 0) bEnded = true;
  }
  if (!bEnded) return;
  // The actor leaves talk mode here; End does not touch it.
  if (CWorkingHouseActor* pActor = m_pOwner ? m_pOwner->GetActor() : nullptr) pActor->SetTalkMode(0);
  m_nState = WHT_ENDING;
}

// Does not look at the current state, so it can cut off a running talk as well as finish one from
// Poll.
void CWorkingHouseDialog::End() {
  if (g_pFonts) {
    g_pFonts->SetTextGroup(0);
    g_pFonts->ClearTextGroup(kWorkingHouseTextGroup);
    g_pFonts->ClearTextGroup(kWorkingHouseTextGroup2);
  }
  m_nState = WHT_IDLE;
}
