// The battle debug console: key and character handling, the command history, the command
// table (tried in order, scanf-like patterns), the showcase actions, the status command and
// the automatic play-through.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/process_man_data.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/data/event_class.h"
#include "game/devtools/combat_debug.h"
#include "game/devtools/combat_dialogs.h"
#include "game/field3d/field3d_handle.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"

AutoPlayTable g_AutoPlayTable = {{}, 1, 0, 0, -1};

void ResetAutoPlayTable() { g_AutoPlayTable = AutoPlayTable{{}, 1, 0, 0, -1}; }

// ---- History ----

void CommandHistory::Add(const char* pszLine) {
  // A line already stored is not added again, and the cursor then stays where it was. After a new
  // line the cursor stands one past the end, so the next Prev returns the newest entry.
  if (!pszLine || Contains(pszLine)) return;
  m_Lines.emplace_back(pszLine);
  m_nCursor = static_cast<int>(m_Lines.size());
}

// The cursor names the line Next would return. Prev steps back before it reads and Next reads
// before it steps on, so the cursor stays between 0 and the number of lines.
const char* CommandHistory::Prev() {
  if (m_nCursor <= 0) return nullptr;
  --m_nCursor;
  return m_Lines[static_cast<std::size_t>(m_nCursor)].c_str();
}

const char* CommandHistory::Next() {
  if (m_nCursor < 0 || m_nCursor + 1 > static_cast<int>(m_Lines.size())) return nullptr;
  return m_Lines[static_cast<std::size_t>(m_nCursor++)].c_str();
}

int CommandHistory::Contains(const char* pszLine) const {
  for (const std::string& s : m_Lines)
    if (s == pszLine) return 1;
  return 0;
}

void CommandHistory::Clear() {
  m_Lines.clear();
  m_nCursor = 0;
}

// ---- Keys and characters ----

void CombatDebugClass::OpenConsole(int bOneShot) {
  // Opening empties the history, so the arrow keys recall only lines entered since then. The two
  // display flags are added to those already set.
  m_State.bConsoleOpen = 1;
  m_State.bOneShot = bOneShot;
  g_CombatDebugTrace.Clear();
  m_State.dwDisplayFlags |= kCombatShowFrameRate | kCombatShowBoxes;
}

int CombatDebugClass::ProcessMessage(UINT message, WPARAM wParam, LPARAM) {
  // While the console is closed, the one message it takes is Ctrl+Enter, which opens it for a
  // single line; everything else returns 0 as not handled.
  if (!m_State.bConsoleOpen) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0) {
      OpenConsole(1);
      return 1;
    }
    return 0;
  }
  if (message == WM_KEYDOWN) {
    const char* pszLine = nullptr;
    switch (wParam) {
      // These keys are reported as handled without changing the input. Backspace, Enter and blank
      // take effect through their WM_CHAR message in InputChar.
      case VK_BACK:
      case VK_RETURN:
      case VK_SPACE: return 1;
      case VK_UP: pszLine = g_CombatDebugTrace.Prev(); break;
      case VK_DOWN: pszLine = g_CombatDebugTrace.Next(); break;
      default: return 0;
    }
    if (!pszLine) return 0;
    std::snprintf(m_State.szInput, sizeof m_State.szInput, "%s", pszLine);
    // The length has to follow the recalled text, because InputChar appends and deletes at
    // nInputLength.
    m_State.nInputLength = static_cast<int>(std::strlen(m_State.szInput));
    return 1;
  }
  if (message == WM_CHAR) return InputChar(static_cast<int>(wParam & 0xFFFF));
  // Messages other than key-down and character ones drive the automatic play-through from here, as
  // long as the console is open.
  AutoPlayStep();
  return 0;
}

int CombatDebugClass::InputChar(int c) {
  if (c == 8) {
    if (m_State.nInputLength <= 0) return 0;
    m_State.szInput[--m_State.nInputLength] = 0;
    return 1;
  }
  if (c == 13) {
    // The command gets a copy of the input. The buffer is emptied afterwards whether or not a
    // command matched, and a one-shot console closes.
    char szLine[sizeof m_State.szInput];
    std::memcpy(szLine, m_State.szInput, sizeof szLine);
    ExecuteCommand(szLine);
    m_State.szInput[0] = 0;
    m_State.nInputLength = 0;
    if (m_State.bOneShot == 1) m_State.bConsoleOpen = 0;
    return 1;
  }
  const bool bTyped = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '\\' || c == '.' || c == '-' || c == ':' || c == '_';
  // At 127 characters further input is refused, which keeps the last of the 128 bytes for the
  // terminator.
  if (!bTyped || m_State.nInputLength >= kCombatDebugInputMax) return 0;
  m_State.szInput[m_State.nInputLength++] = static_cast<char>(c);
  m_State.szInput[m_State.nInputLength] = 0;
  return 1;
}

// ---- Commands ----

void CombatDebugClass::TrimCommandLine(char* pszLine) {
  if (!pszLine) return;
  // Quotes and tabs become blanks first, so the trimming below removes them at the ends too: a
  // quoted "AP 2 2" ends as AP 2 2 without its quotes.
  for (char* p = pszLine; *p; ++p)
    if (*p == '\t' || *p == '"') *p = ' ';
  std::size_t n = std::strlen(pszLine);
  while (n > 0 && pszLine[n - 1] == ' ') pszLine[--n] = 0;
  // The tail is cut first, so a line of blanks is already empty here and nLead stays 0. The
  // regions overlap, hence memmove, and the extra byte carries the terminator.
  std::size_t nLead = 0;
  while (pszLine[nLead] == ' ') ++nLead;
  std::memmove(pszLine, pszLine + nLead, n - nLead + 1);
}

// Turns a formation position into the 1-based entry of the team block, for side 0 (player) or 1
// (enemy). 0 means no such side, team or position, so callers test for it before they index with n
// - 1. If two entries share a position, the first wins.
int CombatDebugClass::FindCombatant(int nSide, int nPosition) const {
  const CombatOwnerRecord o = Roster();
  if (nSide == 0 && o.pPlayerTeam) {
    const PlayerTeamStruct& t = *o.pPlayerTeam;
    for (int i = 0; i < t.nCount && i < kFightTeamEntries; ++i)
      if (t.nPosition[i] == nPosition) return i + 1;
  } else if (nSide == 1 && o.pEnemyTeam) {
    const EnemyTeamStruct& t = *o.pEnemyTeam;
    for (int i = 0; i < t.nCount && i < kFightTeamEntries; ++i)
      if (t.nPosition[i] == nPosition) return i + 1;
  }
  return 0;
}

void CombatDebugClass::QueueShowcase(int nActorSide, int nActorPos, int nArt, int nTargetPos) {
  // The target is looked up on the side opposite the actor. "p2 u113 k1" gives actor side 0 at
  // position 2, art 113 and the enemy at position 1. The record receives the entry numbers found
  // here, not the typed positions.
  const int nActor = FindCombatant(nActorSide, nActorPos);
  const int nTarget = FindCombatant(1 - nActorSide, nTargetPos);
  if (!nActor || !nTarget || !m_pMartialArtControl) return;
  // The record is some 236 KB: on the heap.
  auto r = std::make_unique<CombatProgressData>();
  std::memset(static_cast<void*>(r.get()), 0, sizeof(CombatProgressData));
  r->Kind = kCombatKindSpecial;
  r->ActorSide = nActorSide;
  r->TargetSide = 1 - nActorSide;
  r->ActorCount = 1;
  r->ActorEntry[0] = nActor;
  r->TargetCount = 1;
  r->TargetEntry[0] = nTarget;
  r->UseId = nArt;
  // The record is freed when this method returns, so the pointer is good only for the length of
  // this call.
  m_pMartialArtControl->PushProgressData(r.get());
}

void CombatDebugClass::StatusCommand(const char* pszLine) {
  std::istringstream in(pszLine);
  std::string word;
  in >> word;  // "AS..."
  std::string side;
  if (!(in >> side)) return;
  // Only the first letter of the side word counts, and ExecuteCommand has already made it a
  // capital.
  const int nSide = side[0] == 'P' ? 0 : side[0] == 'E' ? 1 : -1;
  if (nSide < 0) return;
  // Numbers left out stay 0, and a word that is not a number also reads as 0. v[0] is the
  // formation position and v[1] the status, where -1 clears statuses 1 to 80.
  int v[12] = {};
  for (int i = 0; i < 12; ++i) {
    std::string w;
    if (!(in >> w)) break;
    v[i] = std::atoi(w.c_str());
  }
  const int n = FindCombatant(nSide, v[0]);
  if (!n || !g_pProcessManData) return;
  const CombatOwnerRecord o = Roster();
  // The team pointer needs no test of its own here, since FindCombatant returns an entry only when
  // that side's team exists.
  FightManStruct* pMan = nSide == 0 ? &o.pPlayerTeam->Man[n - 1] : &o.pEnemyTeam->Man[n - 1];
  if (!pMan->pRoleData) return;
  if (v[1] == -1) {
    for (int id = 1; id <= 80; ++id) g_pProcessManData->ClearStatus(pMan->pRoleData, id);
    return;
  }
  // The nine-word record {s1, s2, 0, s3, s4, s5, s6, s7, s8}; the request keeps its first
  // eight words (s8 has no place in it), s9 to s11 are read and not used.
  StatusRequestStruct r{};
  std::int32_t* w = &r.nStatusId;
  // "AS P 2 7 30 0 5" reads v = {2, 7, 30, 0, 5, ...}, so the words become {7, 30, 0, 0, 5, 0, 0,
  // 0}.
  const std::int32_t words[8] = {v[1], v[2], 0, v[3], v[4], v[5], v[6], v[7]};
  std::memcpy(w, words, sizeof words);
  g_pProcessManData->CanApplyStatus(pMan->pRoleData, &r);
}

void CombatDebugClass::AllAllAll() {
  static const std::int32_t kArts[5][10] = {
      {102, 103, 104, 110, 107, 108, 105, 221, 210, 0},
      {113, 114, 116, 117, 118, 119, 120, 121, 122, 200},
      {276, 132, 277, 134, 133, 128, 127, 129, 59, 60},
      {137, 138, 140, 143, 142, 141, 139, 144, 204, 210},
      {188, 189, 191, 195, 192, 190, 194, 73, 74, 75},
  };
  std::memset(g_AutoPlayTable.nArts, 0, sizeof g_AutoPlayTable.nArts);
  // These lines run through the normal command path, so they also enter the history. They add
  // players for positions 2 to 5 before the arts are filled in.
  for (const char* psz : {"ap 2 2", "ap 3 3", "ap 4 4", "ap 5 9"}) ExecuteCommand(psz);
  std::memcpy(g_AutoPlayTable.nArts, kArts, sizeof kArts);
  // Marks the first art as due, so the next AutoPlayStep issues it. Position and index are not
  // reset here; play goes on from where the table stands.
  g_AutoPlayTable.bDue = 1;
}

void CombatDebugClass::AutoPlayStep() {
  AutoPlayTable& t = g_AutoPlayTable;
  if (t.bDue) {
    // Position 2 with index 0 reads art 113 and runs "p2 u113 k1". A 0 entry, such as the last one
    // of row 1, issues nothing but still takes its turn and its wait.
    const int nArt = t.nArts[t.nPosition - 1][t.nIndex];
    if (nArt != 0) {
      char szLine[64];
      std::snprintf(szLine, sizeof szLine, "p%d u%d k1", t.nPosition, nArt);
      ExecuteCommand(szLine);
    }
    t.nStartTime = static_cast<std::int32_t>(timeGetTime());
    t.bDue = 0;
    // After index 9 the next position begins at index 0. After position 5 the table returns to
    // position 1 and the start time becomes -1, which ends the run.
    if (++t.nIndex > 9) {
      t.nIndex = 0;
      if (++t.nPosition > 5) {
        t.nPosition = 1;
        t.nStartTime = -1;
      }
    }
    return;
  }
  // More than 5000 ms must pass before the next art is due. The -1 of a stopped run fails the
  // first test, so nothing becomes due again until bDue is set.
  if (t.nStartTime > 0 && static_cast<DWORD>(timeGetTime() - static_cast<DWORD>(t.nStartTime)) > 5000) t.bDue = 1;
}

namespace {

// scanf-style matching: the whole pattern's conversions filled. The pattern's blanks match any
// run of blanks (also none), as scanf's do.
template <typename... T>
bool CombatConsoleScan(const char* pszLine, const char* pszPattern, int nFields, T*... pFields) {
  // sscanf returns the number of conversions it filled, so nFields must equal the pattern's
  // conversions. Text after the last one is ignored: "AP 2 2 X" still matches "AP %d %d".
  return std::sscanf(pszLine, pszPattern, pFields...) == nFields;
}

}  // namespace

// Works on its own trimmed copy, cut to 255 characters, and tries the patterns from top to bottom;
// the first match ends the method. A line that matches none has no effect beyond its place in the
// history.
void CombatDebugClass::ExecuteCommand(const char* pszLine) {
  if (!pszLine) return;
  char szLine[256];
  std::snprintf(szLine, sizeof szLine, "%s", pszLine);
  TrimCommandLine(szLine);
  if (!szLine[0]) return;
  // Stored before the change to capitals, so the arrow keys bring the line back in the case it was
  // typed.
  g_CombatDebugTrace.Add(szLine);
  for (char* p = szLine; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  const CombatOwnerRecord roster = Roster();
  CombatClass* pCombat = roster.pCombat;
  int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  char szName[256];
  if (CombatConsoleScan(szLine, "RESET %d", 1, &a)) return;
  if (std::strcmp(szLine, "SHOW EVENT") == 0) {
    m_State.bTraceVisible = !m_State.bTraceVisible;
    return;
  }
  if (CombatConsoleScan(szLine, "EVENT%d", 1, &a)) {
    char szText[64];
    const DWORD v = g_pGameEvent ? g_pGameEvent->GetEventFlag(a) : 0;
    std::snprintf(szText, sizeof szText, "Event%d = %d", a, static_cast<int>(v));
    MessageBoxA(nullptr, szText, "EVENT", MB_OK);
    return;
  }
  // The width 255 leaves room for the terminator in szName. %s stops at a blank, so only the first
  // word is used as the name.
  if (CombatConsoleScan(szLine, "FIND %255s", 1, szName)) {
    if (!m_pKestrel3D) return;
    const KsID id = Field3DHandle<KsSceneHandle>(m_pKestrel3D->GetSceneID()).GetObjectByName(szName);
    if (id) Field3DHandle<KsObjectHandle>(id).SetMark(1);
    return;
  }
  if (CombatConsoleScan(szLine, "STATE %d %d %d %d %d %d", 6, &a, &b, &c, &d, &e, &f)) {
    if (!roster.pPlayerTeam || !roster.pEnemyTeam) return;
    if (a != 0 && a != 1) return;
    const int n = FindCombatant(a, b);
    if (!n || !m_pFightDataProcess) return;
    StatusRequestStruct r{};
    // "STATE 1 3 12 5 100 0" means the enemy at position 3, status 12, duration 5, value 100 and
    // packed 0. ApplyStatus is given the team entry n, not the position.
    r.nStatusId = c, r.nDuration = d, r.nSource = 0, r.nValue = e, r.nPacked = f;
    m_pFightDataProcess->ApplyStatus(n, a, &r, -1);
    return;
  }
  if (CombatConsoleScan(szLine, "SP %d %d", 2, &a, &b)) {
    if ((a != 0 && a != 1) || !m_pCharacterControl || !m_pKestrel3D) return;
    CombatCharacter* ch = m_pCharacterControl->FindCharacter(b, a);
    if (!ch) return;
    const KsID id = ch->GetNowCharacterID();
    m_pKestrel3D->SetSoloCharacters(&id, 1);
    m_pKestrel3D->SetSoloMode(1, 1, 1);
    return;
  }
  if (std::strcmp(szLine, "HIDE") == 0) {
    if (m_pKestrel3D) m_pKestrel3D->SetSoloMode(0, 0, 0);
    return;
  }
  if (std::strcmp(szLine, "HELP") == 0) {
    RunCombatDialog(219, CombatHelpDlgProc);
    return;
  }
  if (CombatConsoleScan(szLine, "AF %d %d %d", 3, &a, &b, &c)) {
    if (!pCombat) return;
    // AF picks the side by its first number and passes 1 as the last argument, where AP and AE
    // below pass 0: "AF 1 5 2" calls JoinEnemy(5, 2, 1).
    if (a == 0) pCombat->JoinPlayer(b, c, 1);
    else if (a == 1) pCombat->JoinEnemy(b, c, 1);
    return;
  }
  if (CombatConsoleScan(szLine, "CS %d", 1, &a)) {
    if (m_pOwner) m_pOwner->LoadCombatScene(a);
    return;
  }
  if (std::strcmp(szLine, "SYSTEM") == 0) {
    // ShowCursor keeps a counter, so this call and the one after the dialog must stay paired.
    ShowCursor(TRUE);
    m_State.nCurrentRecord = 1;
    RunCombatDialog(218, SystemEditDlgProc);
    ShowCursor(FALSE);
    return;
  }
  if (CombatConsoleScan(szLine, "EDIT %d", 1, &a)) {
    // Record numbers start at 1, so 0 or a negative number opens no dialog.
    if (a < 1) return;
    m_State.nCurrentRecord = a;
    RunCombatDialog(217, MartialArtEditDlgProc);
    return;
  }
  if (std::strcmp(szLine, "EDIT") == 0) {
    m_State.nCurrentRecord = 1;
    RunCombatDialog(217, MartialArtEditDlgProc);
    return;
  }
  if (CombatConsoleScan(szLine, "SKIP %d", 1, &a)) {
    if (a >= 0 && m_pShared) m_pShared->fTimeStep = static_cast<float>(a);
    return;
  }
  if (CombatConsoleScan(szLine, "DELAY %d", 1, &a)) {
    // Unlike SKIP, which takes 0 and up, DELAY also accepts -1.
    if (a >= -1 && m_pShared) m_pShared->nInterval = a;
    return;
  }
  if (std::strcmp(szLine, "RC") == 0) return;
  if (std::strcmp(szLine, "SAVE MARTARTEDITSCRIPT") == 0) {
    SaveMartialArtEditScript(m_State.pEditRecords, m_State.nEditCount);
    return;
  }
  if (CombatConsoleScan(szLine, "AP %d %d", 2, &a, &b)) {
    if (pCombat) pCombat->JoinPlayer(a, b, 0);
    return;
  }
  if (CombatConsoleScan(szLine, "AE %d %d", 2, &a, &b)) {
    if (pCombat) pCombat->JoinEnemy(a, b, 0);
    return;
  }
  if (std::strcmp(szLine, "ART") == 0) return;
  if (CombatConsoleScan(szLine, "QVC %d", 1, &a)) return;
  if (CombatConsoleScan(szLine, "P%d U%d K%d", 3, &a, &b, &c)) {
    QueueShowcase(0, a, b, c);
    return;
  }
  if (std::strcmp(szLine, "ALLALLALL") == 0) {
    AllAllAll();
    return;
  }
  // A digit must follow the E, so EVENT and EDIT lines cannot match. The actor is an enemy here
  // and K names a player position.
  if (CombatConsoleScan(szLine, "E%d U%d K%d", 3, &a, &b, &c)) {
    QueueShowcase(1, a, b, c);
    return;
  }
  // Only the first two letters are compared, so any line starting with AS that no earlier pattern
  // took goes to StatusCommand.
  if (std::strncmp(szLine, "AS", 2) == 0) {
    StatusCommand(szLine);
    return;
  }
  if (std::strncmp(szLine, "COORD ON", 8) == 0) {
    ShowCoordinatesBoxes();
    return;
  }
  if (std::strncmp(szLine, "COORD OFF", 9) == 0) HideCoordinatesBoxes();
}
