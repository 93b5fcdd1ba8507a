// The skill help panel "MartialHelp" of the study page and its two effect-line builders.
#include <cstdio>
#include <cstring>

#include "base/text/message_format.h"
#include "base/text/text_msg.h"
#include "game/battle/martial_art_cost.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/mainmenu/menu_study_martial.h"

namespace {

constexpr const char* kHelpPanel = "MartialHelp";
constexpr int kHelpSuffixSize = 16;
constexpr const char kHelpFullWidthColon[] = "\xa1\x47";  // full-width colon

// Null never leaves this helper: without a text table or message it gives "", so callers can pass
// the result straight to a formatter or a "%s".
const char* HelpText(int nMessage) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(nMessage) : nullptr;
  return psz ? psz : "";
}

// Message nMessage formatted with the arguments into a line buffer.
void HelpFormat(char* pszOut, size_t nSize, int nMessage, std::initializer_list<MsgArg> args) {
  FormatMessageText(pszOut, nSize, HelpText(nMessage), args);
}

// Appends message nMessage (776 or 777) formatted with the value, through a 16-byte buffer.
void HelpAppendSuffix(char* pszLine, int nMessage, int nValue) {
  char szSuffix[kHelpSuffixSize] = {};
  HelpFormat(szSuffix, sizeof szSuffix, nMessage, {MsgArg(nValue)});
  // The space left shrinks by what the line already holds and includes the terminator: after 250
  // bytes of 260, 10 remain, so at most 9 more characters are added and the rest is cut.
  const size_t nUsed = std::strlen(pszLine);
  std::snprintf(pszLine + nUsed, kStudyLineSize - nUsed, "%s", szSuffix);
}

void HelpAppendText(char* pszLine, const char* pszText) {
  const size_t nUsed = std::strlen(pszLine);
  std::snprintf(pszLine + nUsed, kStudyLineSize - nUsed, "%s", pszText ? pszText : "");
}

const char* HelpArtName(int nArt) {
  const char* psz = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtName(nArt) : nullptr;
  return psz ? psz : "";
}

const char* HelpAbilityName(int nAbility) {
  const char* psz = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetAbilityName(nAbility) : nullptr;
  return psz ? psz : "";
}

// The result lives in one static buffer that the next call overwrites, so use a name before asking
// for another. The callers here put one status name in each formatted line.
const char* HelpStatusName(int nStatus) {
  const StatusDataStruct* p = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(nStatus) : nullptr;
  if (!p) return "";
  // The name fills the record's first 8 bytes and may lack its terminator.
  static char szName[sizeof p->szName + 1];
  std::memcpy(szName, p->szName, sizeof p->szName);
  szName[sizeof p->szName] = 0;
  return szName;
}

// Skill ids put abilities first and martial arts after them, so an art number is shifted by
// kMaxAbilityCount before the lookup: with 100 abilities, art 5 is skill 105.
int HelpArtLevel(const RoleDataStruct* pData, int nArt) { return StudySkillLevel(pData, nArt + kMaxAbilityCount); }
int HelpAbilityLevel(const RoleDataStruct* pData, int nAbility) { return StudySkillLevel(pData, nAbility); }

}  // namespace

// Builds the effect lines from the record's kind and parameters, with the member's levels deciding
// whether a number follows the text. A null record is accepted and gives no effect, which
// ShowSkillHelp relies on for levels that have no record.
void MenuStudyMartial::GetAbilityEnhanceText(const RoleDataStruct* pData, int nAbility, const AbilityLevelStruct* pRecord,
                                             int* pbEffect, int* pnLines, char (*pszLines)[kStudyLineSize]) {
  *pbEffect = 0;
  *pnLines = 0;
  // Clearing the first byte is enough, because showLevel decides whether to show a line by that
  // byte.
  for (int i = 0; i < 3; ++i) pszLines[i][0] = 0;
  // The flag covers the whole range 101 to 122, but the switch has no case for 107, 109, 111, 114
  // and 119: those return flag 1 with no lines.
  if (!pRecord || pRecord->nEffectKind < 101 || pRecord->nEffectKind > 122) return;
  *pbEffect = 1;
  // f1 works as a switch for kinds 108 and 112 upward: when it is zero, the value is left out of
  // the text.
  const int f1 = pRecord->nUnread[1], f3 = pRecord->nValue;
  const int f5 = pRecord->nEffectParam[0], f6 = pRecord->nEffectParam[1], f7 = pRecord->nEffectParam[2];
  char* line = pszLines[0];
  const size_t n = kStudyLineSize;
  switch (pRecord->nEffectKind) {
    case 101:
      // Without a named art the flag stays 1 and the count 0, so the panel shows the effect title
      // with no line below it.
      if (f6 <= 0) break;
      HelpFormat(line, n, 781, {HelpArtName(f6)});
      // The number is added once the member has learned the art it applies to; until then the line
      // just names the art.
      if (HelpArtLevel(pData, f6)) HelpAppendSuffix(line, 776, f7);
      *pnLines = 1;
      break;
    case 102:
      HelpFormat(line, n, 782, {});
      // This kind depends on the ability being described, so the level checked is that of nAbility
      // and not of an art in the parameters.
      if (HelpAbilityLevel(pData, nAbility)) HelpAppendSuffix(line, 776, f6);
      *pnLines = 1;
      break;
    case 103:
      if (f6 <= 0) break;
      HelpFormat(line, n, 783, {HelpArtName(f6)});
      // The parameter is a percentage of the base value and the line shows the gain: 120 is
      // printed as 20.
      if (HelpArtLevel(pData, f6)) HelpAppendSuffix(line, 776, f7 - 100);
      *pnLines = 1;
      break;
    case 104:
    case 105:
    case 110: {
      const int nMessage = pRecord->nEffectKind == 104 ? 784 : pRecord->nEffectKind == 105 ? 785 : 799;
      for (int nArt : {f5, f6, f7}) {
        if (nArt <= 0) continue;
        char* out = pszLines[*pnLines];
        HelpFormat(out, n, nMessage, {HelpArtName(nArt)});
        if (HelpArtLevel(pData, nArt)) {
          if (pRecord->nEffectKind == 104) HelpAppendSuffix(out, 776, f3);
          if (pRecord->nEffectKind == 105) HelpAppendSuffix(out, 777, f3);
          // Kind 110 stores what remains, so the reduction is shown: 80 becomes 20.
          if (pRecord->nEffectKind == 110) HelpAppendSuffix(out, 776, 100 - f3);
        }
        ++*pnLines;
      }
      break;
    }
    case 106:
      if (f6 <= 0) break;
      HelpFormat(line, n, 786, {HelpArtName(f6)});
      // The text added here comes from the named art's own record at the member's level, not from
      // the ability record. Its fourth parameter selects one of the messages 385 to 454; a value
      // outside 0..69 adds nothing.
      if (const int nLevel = HelpArtLevel(pData, f6); nLevel && g_pMartialArtTableClass) {
        if (const MartialArtLevelStruct* pArt = g_pMartialArtTableClass->GetMartialArtData(f6, nLevel)) {
          const int k = pArt->nKindParam[3];
          if (k >= 0 && k < 70) HelpAppendText(line, HelpText(385 + k));
        }
      }
      *pnLines = 1;
      break;
    case 108:
    case 112:
    case 113:
    case 120: {
      if (f6 <= 0) break;
      const int nMessage = pRecord->nEffectKind == 108 ? 798 : pRecord->nEffectKind == 112 ? 800
                           : pRecord->nEffectKind == 113 ? 801 : 806;
      HelpFormat(line, n, nMessage, {});
      if (f1) HelpAppendSuffix(line, 776, f6);
      *pnLines = 1;
      break;
    }
    case 115:
    case 116:
    case 117:
    case 118:
    case 121: {
      if (f6 <= 0) break;
      const int nKind = pRecord->nEffectKind;
      const int nMessage = nKind == 115 ? 802 : nKind == 116 ? 803 : nKind == 117 ? 804 : nKind == 118 ? 805 : 807;
      HelpFormat(line, n, nMessage, {HelpStatusName(f5)});
      if (f1) {
        // Three ways to show f6: kind 116 gives the part taken off (70 becomes 30), kind 118 the
        // bare number without message 776, and the others f6 through message 776.
        if (nKind == 116)
          HelpAppendSuffix(line, 776, 100 - f6);
        else if (nKind == 118) {
          char sz[kHelpSuffixSize];
          std::snprintf(sz, sizeof sz, "%d", f6);
          HelpAppendText(line, sz);
        } else {
          HelpAppendSuffix(line, 776, f6);
        }
      }
      *pnLines = 1;
      break;
    }
    case 122:
      if (f6 <= 0) break;
      // Message 808 takes the value as its second argument, so it is formatted first instead of
      // being appended. With f1 zero the line stays empty although the count is 1, and showLevel
      // hides it because it looks at the text.
      if (f1) {
        char szValue[kHelpSuffixSize] = {};
        HelpFormat(szValue, sizeof szValue, 776, {MsgArg(f6)});
        HelpFormat(line, n, 808, {HelpStatusName(f5), szValue});
      }
      *pnLines = 1;
      break;
    default:
      break;
  }
}

// Kinds 70, 71 and 72 name an ability and take their number from that ability's record at the
// member's level, while kind 29 uses its own parameter. The flag and count are set before the
// parameters are checked, so a line can be counted and still be empty.
void MenuStudyMartial::GetMartialArtEnhanceText(const RoleDataStruct* pData, const MartialArtLevelStruct* pRecord,
                                                int* pbEffect, int* pnLines, char (*pszLines)[kStudyLineSize]) {
  *pbEffect = 0;
  *pnLines = 0;
  for (int i = 0; i < 3; ++i) pszLines[i][0] = 0;
  if (!pRecord) return;
  const int nKind = pRecord->nKind;
  if (nKind != 70 && nKind != 71 && nKind != 72 && nKind != 29) return;
  *pbEffect = 1;
  *pnLines = 1;
  char* line = pszLines[0];
  if (nKind == 29) {
    const int f8 = pRecord->nKindParam[3];
    if (f8 <= 0) return;
    HelpFormat(line, kStudyLineSize, 809, {});
    if (pRecord->nParam) HelpAppendSuffix(line, 776, f8);
    return;
  }
  const int f5 = pRecord->nKindParam[0];
  if (f5 <= 0) return;
  HelpFormat(line, kStudyLineSize, nKind == 70 ? 778 : nKind == 71 ? 779 : 780, {HelpAbilityName(f5)});
  // An ability not yet learned has no level to read a value from, so the line ends after its name.
  const int nLevel = HelpAbilityLevel(pData, f5);
  if (!nLevel || !g_pMartialArtTableClass) return;
  const AbilityLevelStruct* pAbility = g_pMartialArtTableClass->GetAbilityData(f5, nLevel);
  if (!pAbility) return;
  // The same field is read differently by kind: for 70, 130 is shown as 30; for 71 it is shown as
  // it is; for 72, 80 is shown as 20.
  if (nKind == 70) HelpAppendSuffix(line, 776, pAbility->nValue - 100);
  if (nKind == 71) HelpAppendSuffix(line, 777, pAbility->nValue);
  if (nKind == 72) HelpAppendSuffix(line, 776, 100 - pAbility->nValue);
}

// Gathers the data of the current and the next level first, then writes the panel from it.
// Elements keep their state between calls, so each one is either filled or hidden; otherwise text
// of the previously described cell would remain.
void MenuStudyMartial::ShowSkillHelp() {
  MenuGUIControl* pPanel = m_pDialog ? m_pDialog->FindControl(kHelpPanel, MENU_CONTROL_STATIC) : nullptr;
  int nSlot = -1;
  MenuGUITree* pTree = nullptr;
  if (!pPanel || !MemberTree(&nSlot, &pTree)) return;
  // CurrentCell counts from 1 and gives 0 for none, so "none" becomes -1 here and is caught by the
  // range check, together with cells that hold no skill.
  const int nCur = CurrentCell(pTree) - 1;
  if (nCur < 0 || nCur >= kStudyCells || CellSkills(nSlot)[nCur] == 0) {
    pPanel->SetVisible(false);
    return;
  }
  pPanel->SetVisible(true);
  const int s = CellSkills(nSlot)[nCur];
  RoleManClass* pMember = SelectedMember();
  const RoleDataStruct* pData = pMember->GetRoleData();
  MartialArtTableClass* pTable = g_pMartialArtTableClass;

  // The skill's data; 0 stands for "none".
  const char* pszName = nullptr;
  const char* pszHelp = nullptr;
  int nLevel = StudySkillLevel(pData, s), nMax = 0;
  int nNowCost = 0, nNextCost = 0, nNowCombo = 0, nNextCombo = 0;
  const char* pszNowArea = nullptr;
  const char* pszNextArea = nullptr;
  int bNowEffect = 0, bNextEffect = 0, nNowLines = 0, nNextLines = 0;
  char szNow[3][kStudyLineSize] = {}, szNext[3][kStudyLineSize] = {};
  char szHelpTitle[kStudyLineSize] = {};
  // The combined id is split here: with 100 abilities, skill 100 is still an ability and skill 101
  // is art 1.
  if (pTable && s <= kMaxAbilityCount) {
    pszName = pTable->GetAbilityName(s);
    pszHelp = pTable->GetAbilityHelp(s);
    if (const MartialArtIndexStruct* p = pTable->GetAbilityIndex(s)) nMax = p->nLevelCount;
    const AbilityLevelStruct* pNow = pTable->GetAbilityData(s, nLevel);
    const AbilityLevelStruct* pNext = pTable->GetAbilityData(s, nLevel + 1);
    // Abilities use one fixed area text, set when the level has a record. Their cost and combo
    // stay 0, which hides those two lines.
    if (pNow) pszNowArea = HelpText(454);
    if (pNext) pszNextArea = HelpText(454);
    GetAbilityEnhanceText(pData, s, pNow, &bNowEffect, &nNowLines, szNow);
    GetAbilityEnhanceText(pData, s, pNext, &bNextEffect, &nNextLines, szNext);
    std::snprintf(szHelpTitle, sizeof szHelpTitle, "%s%s", HelpText(96), HelpText(456));
  } else if (pTable) {
    const int a = s - kMaxAbilityCount;
    pszName = pTable->GetMartialArtName(a);
    pszHelp = pTable->GetMartialArtHelp(a);
    if (const MartialArtIndexStruct* p = pTable->GetMartialArtIndex(a)) nMax = p->nLevelCount;
    // The table hands out one working record: each is read before the next is asked for.
    if (const MartialArtLevelStruct* pNow = pTable->GetMartialArtData(a, nLevel)) {
      nNowCost = GetMartialArtUseMP(pMember, pNow);
      // Categories 0 to 69 map to messages 385 to 454; any other value leaves the area null and
      // its line hidden.
      if (pNow->nCategory >= 0 && pNow->nCategory < 70) pszNowArea = HelpText(385 + pNow->nCategory);
      nNowCombo = pNow->nShownValue;
      GetMartialArtEnhanceText(pData, pNow, &bNowEffect, &nNowLines, szNow);
    }
    if (const MartialArtLevelStruct* pNext = pTable->GetMartialArtData(a, nLevel + 1)) {
      nNextCost = GetMartialArtUseMP(pMember, pNext);
      if (pNext->nCategory >= 0 && pNext->nCategory < 70) pszNextArea = HelpText(385 + pNext->nCategory);
      nNextCombo = pNext->nShownValue;
      GetMartialArtEnhanceText(pData, pNext, &bNextEffect, &nNextLines, szNext);
    }
    std::snprintf(szHelpTitle, sizeof szHelpTitle, "%s", HelpText(133));
  }

  // Requirements of the next level, from the member's tree records.
  int nCount = 0;
  const SkillTreeDataStruct* pRecords = MemberRecords(&nCount);
  if (!pRecords) return;
  const SkillTreeDataStruct* pNeed = nullptr;
  // Requirements are stored per target level: at level 3 the record for level 4 is wanted, and for
  // an unlearned skill the one for level 1. If none matches, the limit lines stay hidden.
  for (int i = 0; i < nCount && !pNeed; ++i)
    if (pRecords[i].nSkillId == s && pRecords[i].nSkillLevel == nLevel + 1) pNeed = &pRecords[i];

  MenuGUI* d = m_pDialog;
  const UINT kStatic = MENU_CONTROL_STATIC;
  // The panel was made visible earlier, so a skill without a name has to hide it again.
  if (!pszName) {
    pPanel->SetVisible(false);
    return;
  }
  char sz[kStudyLineSize];
  d->ShowElement(kHelpPanel, kStatic, "Title", 1);
  d->SetElementText(kHelpPanel, kStatic, "Title", pszName);
  if (nLevel == 0) {
    d->ShowElement(kHelpPanel, kStatic, "NowLevel", 0);
  } else {
    HelpFormat(sz, sizeof sz, 627, {MsgArg(nLevel), MsgArg(nMax)});
    d->ShowElement(kHelpPanel, kStatic, "NowLevel", 1);
    d->SetElementText(kHelpPanel, kStatic, "NowLevel", sz);
  }
  // Combo, area, cost and effect lines of one level ("Now" or "Next").
  auto showLevel = [&](const char* pszCombo, const char* pszArea, const char* pszCost, const char* pszTitle,
                       const char* const* ppLines, int nCombo, const char* pszAreaText, int nCost, int bEffect,
                       char (*pLines)[kStudyLineSize]) {
    auto showValue = [&](const char* pszElement, bool bShow, int nMessage, MsgArg arg) {
      d->ShowElement(kHelpPanel, kStatic, pszElement, bShow ? 1 : 0);
      if (!bShow) return;
      HelpFormat(sz, sizeof sz, nMessage, {arg});
      d->SetElementText(kHelpPanel, kStatic, pszElement, sz);
    };
    showValue(pszCombo, nCombo != 0, 758, MsgArg(nCombo));
    // The argument is built before showValue tests the flag, so a null area is replaced by "" even
    // though the line will be hidden.
    showValue(pszArea, pszAreaText && *pszAreaText, 628, MsgArg(pszAreaText ? pszAreaText : ""));
    showValue(pszCost, nCost != 0, 629, MsgArg(nCost));
    if (!bEffect) {
      d->SetElementText(kHelpPanel, kStatic, pszTitle, HelpText(759));
      d->ShowElement(kHelpPanel, kStatic, pszTitle, 0);
      for (int i = 0; i < 3; ++i) d->ShowElement(kHelpPanel, kStatic, ppLines[i], 0);
      return;
    }
    d->ShowElement(kHelpPanel, kStatic, pszTitle, 1);
    d->SetElementText(kHelpPanel, kStatic, pszTitle, HelpText(759));
    for (int i = 0; i < 3; ++i) {
      // The line's text decides, not the builder's count, so a counted but empty line is hidden.
      const bool bLine = pLines[i][0] != 0;
      d->ShowElement(kHelpPanel, kStatic, ppLines[i], bLine ? 1 : 0);
      if (bLine) d->SetElementText(kHelpPanel, kStatic, ppLines[i], pLines[i]);
    }
  };
  static constexpr const char* kNowLines[3] = {"NowEnhance_01", "NowEnhance_02", "NowEnhance_03"};
  static constexpr const char* kNextLines[3] = {"NextEnhance_01", "NextEnhance_02", "NextEnhance_03"};
  showLevel("NowCombo", "NowArea", "NowCost", "NowEnhanceTitle", kNowLines, nNowCombo, pszNowArea, nNowCost,
            bNowEffect, szNow);

  static constexpr const char* kLimitTitles[4] = {"LimitTitle01", "LimitTitle02", "LimitTitle03", "LimitTitle04"};
  static constexpr const char* kLimitCosts[4] = {"LimitCost01", "LimitCost02", "LimitCost03", "LimitCost04"};
  d->SetElementText(kHelpPanel, kStatic, "NextLevel", HelpText(761));
  d->ShowElement(kHelpPanel, kStatic, "NextLevel", 0);
  // All four requirement rows are hidden first, since addLine turns on just the ones this skill
  // needs.
  for (int i = 0; i < 4; ++i) {
    d->ShowElement(kHelpPanel, kStatic, kLimitTitles[i], 0);
    d->ShowElement(kHelpPanel, kStatic, kLimitCosts[i], 0);
  }
  if (pNeed) {
    int nLine = 0;
    // Fills the next free row, so unused needs leave no gaps. The limit of four matches the
    // element name arrays; one role level and three skill needs fill them exactly. The cost uses
    // text id 221 when the requirement is met and 222 when it isn't.
    auto addLine = [&](const char* pszTitleText, int nRequired, bool bMet) {
      if (nLine >= 4) return;
      d->ShowElement(kHelpPanel, kStatic, kLimitTitles[nLine], 1);
      d->SetElementText(kHelpPanel, kStatic, kLimitTitles[nLine], pszTitleText);
      HelpFormat(sz, sizeof sz, 543, {MsgArg(nRequired)});
      d->ShowElement(kHelpPanel, kStatic, kLimitCosts[nLine], 1);
      d->SetElementText(kHelpPanel, kStatic, kLimitCosts[nLine], sz);
      d->SetElementTextID(kHelpPanel, kStatic, kLimitCosts[nLine], 0, bMet ? 221 : 222);
      ++nLine;
    };
    const bool bAny = pNeed->nRoleLevel != 0 || pNeed->Needs[0].nSkillId || pNeed->Needs[1].nSkillId ||
                      pNeed->Needs[2].nSkillId;
    if (bAny) d->ShowElement(kHelpPanel, kStatic, "NextLevel", 1);
    if (pNeed->nRoleLevel != 0) {
      char szTitle[kStudyLineSize];
      std::snprintf(szTitle, sizeof szTitle, "%s%s", HelpText(765), kHelpFullWidthColon);
      // This compares the member's own level, not the level of the skill being described.
      addLine(szTitle, pNeed->nRoleLevel, pData->nLevel >= pNeed->nRoleLevel);
    }
    for (const SkillGrantStruct& need : pNeed->Needs) {
      if (need.nSkillId == 0) continue;
      // Needs use the same combined skill ids as the cells, so ids above kMaxAbilityCount are
      // shifted back to an art number for the name, while StudySkillLevel takes the id unshifted.
      const char* pszNeedName = need.nSkillId <= kMaxAbilityCount ? HelpAbilityName(need.nSkillId)
                                                                  : HelpArtName(need.nSkillId - kMaxAbilityCount);
      char szTitle[kStudyLineSize];
      HelpFormat(szTitle, sizeof szTitle, 760, {pszNeedName});
      addLine(szTitle, need.nLevel, StudySkillLevel(pData, need.nSkillId) >= need.nLevel);
    }
  }
  // With no record for the next level, the values are still zero or null, so this call hides all
  // the "Next" lines.
  showLevel("NextCombo", "NextArea", "NextCost", "NextEnhanceTitle", kNextLines, nNextCombo, pszNextArea, nNextCost,
            bNextEffect, szNext);
  d->SetElementText(kHelpPanel, kStatic, "HelpTitle", szHelpTitle);
  const bool bHelp = pszHelp && *pszHelp;
  d->ShowElement(kHelpPanel, kStatic, "Help", bHelp ? 1 : 0);
  if (bHelp) d->SetElementText(kHelpPanel, kStatic, "Help", pszHelp);
}
