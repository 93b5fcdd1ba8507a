// The battle status tables: one text page over the battle (team values, statuses with the
// battle's outcome switches, or the action queue), rebuilt from the roster every frame.
#include <cstdio>
#include <cstring>

#include "base/device/graphics.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/data/martial_art_table.h"
#include "game/devtools/combat_debug.h"

namespace {

constexpr std::uint32_t kCombatTableBlue = 0xFF0000FF;
constexpr std::uint32_t kCombatTableYellow = 0xFFFFFF00;
const int kCombatTableLine = CGraphics::GetDebugTextHeight(1);

// GetStatusTableTexts works out role 0, 1, 2 or 4 and never 3. The entry counts passed with these
// tables are written by hand, so adding or removing a text means changing its count too.
const char* const kCombatActionRoleTexts[] = {"\xb5\x4c", "\xa7\xf0\xc0\xbb\xa4\xe8", "\xa5\xd8\xbc\xd0\xa4\xe8", "\xba\x4d\xb0\x68", "Dead"};
const char* const kCombatActionStateTexts[] = {"\xa4\x40\xaf\xeb", "\xa5\x69\xa6\xe6\xb0\xca", "\xa4\xa3\xa5\x69\xa6\xe6\xb0\xca"};
// Character states -1..13; 14 and 15 have no text; 16.
const char* const kCombatCharacterStateTexts[] = {"\xb5\x4c", "\xab\xdd\xbe\xf7", "\xb8\xf5\xa6\x56\xab\x65", "\xa8\xec\xb9\x46\xa9\x77\xa6\xec", "\xac\x49\xa9\xdb\xa4\xa4", "\xac\x49\xa9\xdb\xab\xe1\xb5\xa5\xab\xdd", "\xb8\xf5\xa6\x56\xab\xe1", "\xba\x4d\xc2\xf7\xbe\xd4\xb3\xf5", "\xba\x4d\xc2\xf7\xbe\xd4\xb3\xf5\xb0\xca\xa7\x40\xb5\xb2\xa7\xf4", "\xb4\xb6\xb3\x71\xae\xc1\xa5\xb4", "\xad\xab\xc0\xbb\xae\xc1\xa5\xb4", "\xa5\xb4\xad\xb8", "\xa8\xbe\xbf\x6d\xa4\xa4", "\xbc\xb7\xa9\xf1\xb3\xd3\xa7\x51\xa4\xa4", "\xbc\xb7\xa9\xf1\xb3\xd3\xa7\x51\xb5\xb2\xa7\xf4"};
const char* const kCombatCharacterState16 = "\xa4\xe4\xb4\xa9\xa5\x58\xb3\xf5";
const char* const kCombatKindTexts[] = {"\xb0\xf2\xa5\xbb\xa7\xf0\xc0\xbb", "  \xa9\xdb\xa6\xa1  ", "  \xa8\xbe\xbf\x6d  ", "  \xb2\xe6\xb0\x6b  ", "\xa8\xcf\xa5\xce\xaa\xab\xab\x7e", "\xbd\x73\xbf\xe8\xae\x69\xa5\xdc"};
// Stages 0..12; 10 has none of its own.
const char* const kCombatStageTexts[] = {"\xc5\xe3\xa5\xdc\xa9\xdb\xa6\xa1\xa6\x57\xba\xd9\xa5\xbc\xb6\x7d\xa9\x6c\xa9\x6c", "\xc5\xe3\xa5\xdc\xa9\xdb\xa6\xa1\xa6\x57\xba\xd9", "\xa7\xf0\xc0\xbb\xb0\xca\xa7\x40\xa5\xbc\xb6\x7d\xa9\x6c", "\xb8\xf5\xa5\x58\xb3\xf5", "\xaa\xec\xa9\x6c\xa7\xf0\xc0\xbb\xaa\xcc\xb2\xbe\xb0\xca\xa8\xec\xa9\x77\xa6\xec", "\xa7\xf0\xc0\xbb\xaa\xcc\xb2\xbe\xb0\xca\xa8\xec\xa9\x77\xa6\xec", "\xaa\xec\xa9\x6c\xa7\xf0\xc0\xbb\xb8\xea\xae\xc6", "\xa7\xf0\xc0\xbb\xa4\xa4", "\xa7\xf0\xc0\xbb\xb0\xca\xa7\x40\xb5\xb2\xa7\xf4", "\xb8\xf5\xa4\x4a\xb3\xf5", nullptr, "\xa9\xdb\xa6\xa1\xbc\xb7\xa9\xf1\xb5\xb2\xa7\xf4\xb5\xb2\xa7\xf4", "\xb5\xb2\xa7\xf4"};
// Shown for stage 10, whose entry is null, and for a stage outside 0 to 12.
const char* const kCombatStageError = "\xbf\xf9\xbb\x7e";
const char* const kCombatSideTexts[] = {"\xaa\xb1\xae\x61", "\xbc\xc4\xa4\xe8", "\xaf\x53\xae\xed"};
const char* const kCombatValuesHeader = "   \xa6\x57\xba\xd9      \xae\xc9\xb6\xa1    Lv    HP   MP    \xa4\x4f\xb9\x44  \xa4\xba\xa4\x4f  \xb1\x6a\xa7\xa7  \xc5\x40\xab\x6c  \xb3\x74\xab\xd7  \xac\xdb\xb9\xef  \xa7\xf0\xc0\xbb      \xa6\xe6\xb0\xca      \xaa\xac\xba\x41  \xa5\x5b\xae\xc9\xaf\xdf";
const char* const kCombatStatusHeader = "   \xa6\x57\xba\xd9      Status";
// Each format takes exactly one int, and the order must match nValues in GetStatusTableTexts,
// which pairs text and value by index. The literal before CASE27 is split because a hex escape
// takes in every hex digit after it: joined, C and A would become part of the escape.
const char* const kCombatOutcomeTexts[] = {"\xbe\xd4\xb0\xab\xab\xac\xba\x41= %d", "\xab\xe1\xb4\xa9\xad\xd3\xbc\xc6= %d", "\xbe\xd4\xb0\xab\xb5\xb2\xa7\xf4\xba\x58\xbc\xd0= %d", "\xb9\x43\xc0\xb8\xb5\xb2\xa7\xf4\xba\x58\xbc\xd0= %d", "\xbe\xd4\xb0\xab\xaa\xbd\xb1\xb5\xb3\xd3\xa7\x51= %d", ("\xbe\xd4\xb0\xab\xb9\xef\xb8\xdc" "CASE27\xa9\xd2\xc4\xb2\xb5\x6f\xbe\xd4\xb0\xab\xa5\xa2\xb1\xd1= %d"), "\xa4\xa3\xa6\xdb\xb0\xca\xa7\x50\xa9\x77\xbe\xd4\xb0\xab(\xb3\xd3\xa7\x51/\xa5\xa2\xb1\xd1)\xba\x58\xbc\xd0= %d", "\xbe\xd4\xb0\xab\xb3\xd3\xad\x74\xa4\x77\xa9\x77\xa1\x41\xa4\xa3\xa6\x41\xa6\xe6\xb0\xca= %d"};
const char* const kCombatQueueCount = "\xa6\xee\xa6\x43\xa9\xdb\xa6\xa1\xad\xd3\xbc\xc6 %d";
const char* const kCombatQueueHeader = "\xbd\x73\xb8\xb9     \xa7\xf0\xc0\xbb\xab\xac\xa6\xa1     \xa7\xf0\xc0\xbb\xa4\xe8      \xa5\xd8\xbc\xd0\xa4\xe8      \xa5\xd8\xab\x65\xac\x79\xb5\x7b";

// Null for a number outside the table or for a null entry. CombatTablePage::Text then leaves the
// column blank, but a caller that formats the result with %s has to replace the null first;
// CombatStageText does so itself.
const char* CombatTableText(const char* const* pTable, int nCount, int v) {
  return v >= 0 && v < nCount ? pTable[v] : nullptr;
}
const char* CombatSideText(int v) { return CombatTableText(kCombatSideTexts, 3, v); }
const char* CombatStageText(int v) {
  const char* p = CombatTableText(kCombatStageTexts, 13, v);
  return p ? p : kCombatStageError;
}

// A write position over the caller's list, which it points to but does not own. Only y is kept:
// each text brings its own x, so a row is built column by column until Line() moves down.
struct CombatTablePage {
  std::vector<CombatDebugText>* pOut;
  int y = 0;
  void Line() { y += kCombatTableLine; }
  void Text(int x, const char* pszText, std::uint32_t dwColour) {
    if (pszText) pOut->push_back({x, y, pszText, dwColour});
  }
  void Number(int x, int v, std::uint32_t dwColour = kCombatTableBlue) {
    // Long enough for the widest 32-bit value, -2147483648: 11 characters and the NUL.
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", v);
    Text(x, sz, dwColour);
  }
};

// The name of a combatant (its man record), bounded.
std::string CombatTableName(const FightManStruct& m) {
  // A combatant with no man record gets an empty name. A name that fills its array may have no
  // NUL, so strnlen stops at the array's size.
  if (!m.pManInfo) return std::string();
  return std::string(m.pManInfo->Name, strnlen(m.pManInfo->Name, sizeof m.pManInfo->Name));
}

}  // namespace

const char* CombatActionRoleLabel(int v) { return CombatTableText(kCombatActionRoleTexts, 5, v); }
const char* CombatActionStateLabel(int v) { return CombatTableText(kCombatActionStateTexts, 3, v); }
const char* CombatCharacterStateLabel(int v) {
  if (v == 16) return kCombatCharacterState16;
  // States start at -1, so the index is one higher: -1 reads entry 0 and 13 reads entry 14. States
  // 14 and 15 fall past the 15 entries and give null.
  return CombatTableText(kCombatCharacterStateTexts, 15, v + 1);
}

// The display flags choose one page by precedence: queue, then team values, then statuses; a lower
// flag has no effect while a higher one is set. The list is empty when either team is absent or
// none of the three flags is set.
std::vector<CombatDebugText> CombatDebugClass::GetStatusTableTexts() const {
  std::vector<CombatDebugText> out;
  const CombatOwnerRecord roster = Roster();
  if (!roster.pPlayerTeam || !roster.pEnemyTeam) return out;
  PlayerTeamStruct& players = *roster.pPlayerTeam;
  EnemyTeamStruct& enemies = *roster.pEnemyTeam;
  const std::uint32_t f = m_State.dwDisplayFlags;
  CombatTablePage page{&out};
  CMartialArtControl* q = m_pMartialArtControl;
  if (f & kCombatShowActionQueue) {
    if (!q) return out;
    char sz[160];
    std::snprintf(sz, sizeof sz, kCombatQueueCount, q->GetBusyCount());
    page.y = 16;
    page.Text(0, sz, kCombatTableYellow);
    page.y = 32;
    for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
      const CombatProgressData* r = q->GetSlot(i);
      // Idle slots are skipped but the numbering still counts them: with slots 0 and 2 busy the
      // page shows 1. and 3. A busy slot takes four rows: header, summary, actors and targets.
      if (!r || !r->Busy) continue;
      page.Text(0, kCombatQueueHeader, kCombatTableYellow);
      page.Line();
      // Passing null to %s is undefined, so an unknown kind or side is printed as empty text.
      auto text = [](const char* p) { return p ? p : ""; };
      std::snprintf(sz, sizeof sz, "  %d.      %s         %s           %s           %s ", i + 1,
                    text(CombatTableText(kCombatKindTexts, 6, r->Kind)), text(CombatSideText(r->ActorSide)),
                    text(CombatSideText(r->TargetSide)), CombatStageText(r->Phase));
      page.Text(0, sz, kCombatTableBlue);
      page.Line();
      page.Text(0, "\xa7\xf0\xc0\xbb\xa4\xe8", kCombatTableBlue);
      // Entry numbers stand 12 apart from x = 54, so the third is at 78. kCombatMaxMembers caps
      // what is read, whatever ActorCount says.
      for (int k = 0; k < r->ActorCount && k < kCombatMaxMembers; ++k) page.Number(54 + 12 * k, r->ActorEntry[k], kCombatTableYellow);
      page.Line();
      page.Text(0, "\xa5\xd8\xbc\xd0\xa4\xe8", kCombatTableBlue);
      for (int k = 0; k < r->TargetCount && k < kCombatMaxMembers; ++k) page.Number(54 + 12 * k, r->TargetEntry[k], kCombatTableYellow);
      page.Line();
    }
    return out;
  }
  if (f & kCombatShowTeamValues) {
    page.Line();
    page.Text(0, kCombatValuesHeader, kCombatTableBlue);
    // Member numbers start at 1, as IsActor and IsInAction take them, while both arrays are read
    // at n - 1; pnActionState runs parallel to pMen.
    auto team = [&](FightManStruct* pMen, int* pnActionState, int nCount, int nSide) {
      for (int n = 1; n <= nCount && n <= kFightTeamEntries; ++n) {
        FightManStruct& m = pMen[n - 1];
        page.Line();
        char sz[16];
        std::snprintf(sz, sizeof sz, "%d.", n);
        page.Text(0, sz, kCombatTableBlue);
        page.Text(14, CombatTableName(m).c_str(), kCombatTableBlue);
        page.Number(74, m.nGauge);
        const RoleDataStruct* pRole = m.pRoleData;
        page.Number(114, pRole ? pRole->nLevel : 0);
        page.Number(144, pRole ? pRole->nHP : 0);
        page.Number(184, pRole ? pRole->nMP : 0);
        for (int a = 0; a < 5; ++a) page.Number(224 + 40 * a, pRole ? pRole->nAttr[a] : 0);
        page.Number(429, m.nSpeed);
        // The action role: in the queue as actor or target, or out of the battle.
        int nRole = 0;
        // The order of the tests decides: an actor gets 1 even if IsInAction also holds for that
        // member, and state 2 shows only for one with no part in the queue.
        if (q && q->IsActor(n, nSide)) nRole = 1;
        else if (q && q->IsInAction(n, nSide)) nRole = 2;
        else if (m.nState == 2) nRole = 4;
        page.Text(469, CombatActionRoleLabel(nRole), kCombatTableYellow);
        page.Text(529, CombatActionStateLabel(pnActionState[n - 1]), kCombatTableYellow);
        CombatCharacter* ch = m_pCharacterControl ? m_pCharacterControl->GetCharacter(m.nCharacter) : nullptr;
        if (ch) page.Text(589, CombatCharacterStateLabel(ch->GetState()), kCombatTableYellow);
        // The column shows the reverse of the field: nDelayed 0 prints TRUE, another value FALSE.
        if (m.nDelayed == 0) page.Text(639, "TRUE", kCombatTableYellow);
        else page.Text(639, "FALSE", kCombatTableBlue);
      }
    };
    team(players.Man, players.nActionState, players.nCount, 0);
    page.Line();
    team(enemies.Man, enemies.nActionState, enemies.nCount, 1);
    return out;
  }
  if (f & kCombatShowStatuses) {
    page.Line();
    page.Text(0, kCombatStatusHeader, kCombatTableBlue);
    // With no table the count is 0, so the loop in member does not run and its use of
    // g_pMartialArtTableClass needs no test of its own.
    const int nStatuses = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusCount() : 0;
    // Members of the two teams are looked up by entry and side. An extra (side 2) is looked up
    // through its record, so nEntry has no effect there.
    auto member = [&](FightManStruct& m, int nNumber, int nSide, int nEntry) {
      page.Line();
      char sz[16];
      std::snprintf(sz, sizeof sz, "%d.", nNumber);
      page.Text(0, sz, kCombatTableBlue);
      page.Text(14, CombatTableName(m).c_str(), kCombatTableBlue);
      int x = 74;
      for (int id = 1; id <= nStatuses; ++id) {
        const bool bHas = nSide == 2 ? (m_pFightDataProcess && m_pFightDataProcess->EntryHasStatus(&m, id))
                                     : (m_pFightDataProcess && m_pFightDataProcess->HasStatus(nEntry, nSide, id));
        if (!bHas) continue;
        const StatusDataStruct* s = g_pMartialArtTableClass->GetStatusData(id);
        if (s) page.Text(x, std::string(s->szName, strnlen(s->szName, sizeof s->szName)).c_str(), kCombatTableBlue);
        // x moves on only for a status the member has, so the names are packed from 74 rightwards:
        // the third is at 154. A held status without data leaves a gap of 40.
        x += 40;
      }
    };
    for (int n = 1; n <= players.nCount && n <= kFightTeamEntries; ++n) member(players.Man[n - 1], n, 0, n);
    page.Line();
    for (int n = 1; n <= enemies.nCount && n <= kFightTeamEntries; ++n) member(enemies.Man[n - 1], n, 1, n);
    page.Line();
    if (ExtraManStruct* pExtra = roster.pExtraTeam) {
      for (int n = 1; n <= kFightExtraEntries; ++n)
        if (pExtra[n - 1].bPresent) member(pExtra[n - 1].Man, n, 2, n);
    }
    CombatClass* pCombat = roster.pCombat;
    const CombatInfoStruct* pInfo = pCombat ? pCombat->GetCombatInfo() : nullptr;
    // The first two values come from the enemy team, the other six from the combat info; those six
    // are 0 when there is no battle object or no info.
    const int nValues[8] = {enemies.nEndKind, enemies.nRespawnCount, pInfo ? pInfo->bExit : 0, pInfo ? pInfo->bLost : 0,
                            pInfo ? pInfo->bForceVictory : 0, pInfo ? pInfo->bForceDefeat : 0,
                            pInfo ? pInfo->bHoldEnd : 0, pInfo ? pInfo->bDecided : 0};
    for (int k = 0; k < 8; ++k) {
      char sz[96];
      std::snprintf(sz, sizeof sz, kCombatOutcomeTexts[k], nValues[k]);
      page.Line();
      page.Text(0, sz, kCombatTableYellow);
    }
  }
  return out;
}

void CombatDebugClass::DrawStatusTables() {
  // Tested before the list is built, so without a text function the roster is not read.
  if (!g_pfnCombatDebugText) return;
  for (const CombatDebugText& t : GetStatusTableTexts()) g_pfnCombatDebugText(t.x, t.y, t.text.c_str(), t.colour);
}
