// MenuArraySet: the help panels of a formation and of each grid position, with the effect
// texts unpacked from a formation record.
#include <cstdio>
#include <cstring>

#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/martial_art_table.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/menu_array_set.h"
#include "platform/datalib/default_message.h"

namespace {

// The message numbers here belong to two tables. 990 and 988 are looked up in g_pDefaultMessage,
// like the value names below, while 283, 608, 745 and 746 are looked up in g_pMainText. 180 and
// 181 are passed to SetElementTextID as they are. A number moved between the groups would fetch an
// unrelated text.
constexpr int kArrayUnitMessage = 990;
constexpr int kArrayDurationMessage = 988;
constexpr int kArrayNoNumberText = 283;
constexpr int kArrayNoNumberText2 = 608;
constexpr int kArrayKind4Before = 745;
constexpr int kArrayKind4After = 746;
constexpr int kArrayPlusTextId = 180;
constexpr int kArrayMinusTextId = 181;
// Sizes the unpacked value array and also counts the "Effect_01" to "Effect_05" element pairs of a
// position panel, so one panel can hold all the values of an effect.
constexpr int kArrayEffectLines = 5;

// Names of the five unpacked values of kinds 1 and 2.
constexpr int kArrayValueNames[2][kArrayEffectLines] = {{980, 981, 982, 983, 991}, {984, 985, 986, 987, 982}};

// A default message; null when the library has none (it answers "" for a missing one).
const char* ArrayDefaultMessage(int n) {
  const char* psz = g_pDefaultMessage ? g_pDefaultMessage->GetString(n) : nullptr;
  return psz && *psz ? psz : nullptr;
}
// Never returns null, so the result can go straight to a "%s". Where a missing text must suppress
// the line, ArrayDefaultMessage is used instead.
const char* ArrayDefaultText(int n) {
  const char* psz = ArrayDefaultMessage(n);
  return psz ? psz : "";
}
const char* ArrayHelpMainText(int n) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return psz ? psz : "";
}

// The five values of kinds 1 and 2.
void UnpackArrayEffect(int nKind, int nA, int nB, int (&v)[kArrayEffectLines]) {
  // Each value is a three-digit field stored around 100. nA = 110095 gives v[0] = 110 - 100 = 10;
  // its low field 95 gives v[1] = 5 for kind 1, which counts downwards, and -5 for kind 2. nB =
  // 100120090 gives v[2] = 0, v[3] = 20 and v[4] = 10 or -10. A field of 100 therefore means no
  // change, while a field of 0 is a full 100 away from it.
  v[0] = nA / 1000 - 100;
  v[1] = nKind == 1 ? 100 - nA % 1000 : nA % 1000 - 100;
  v[2] = nB / 1000000 - 100;
  v[3] = nB / 1000 % 1000 - 100;
  v[4] = nKind == 1 ? 100 - nB % 1000 : nB % 1000 - 100;
}

// Appends pszLine and "*" when both fit with the terminating zero; else leaves the text.
void AppendArrayLine(char* pszText, const char* pszLine, bool bEndMark) {
  const std::size_t have = strnlen(pszText, kArraySetHelpBytes);
  const std::size_t add = std::strlen(pszLine) + (bEndMark ? 1 : 0);
  // A line that does not fit is dropped whole, so the text never ends in half a "@@" mark. The
  // text must already be terminated, because its length is measured to find the place to append.
  if (have + add + 1 > static_cast<std::size_t>(kArraySetHelpBytes)) return;
  std::memcpy(pszText + have, pszLine, std::strlen(pszLine));
  if (bEndMark) pszText[have + add - 1] = '*';
  pszText[have + add] = '\0';
}

const char* StatusName(int nId, char (&szName)[9]) {
  StatusDataStruct* pStatus = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(nId) : nullptr;
  if (!pStatus) return nullptr;
  // The length is bounded by the field, so a name that fills it without a zero is still read
  // correctly. The terminator is added in the caller's buffer, whose nine bytes leave room for a
  // field of at most eight.
  const std::size_t n = strnlen(pStatus->szName, sizeof pStatus->szName);
  std::memcpy(szName, pStatus->szName, n);
  szName[n] = '\0';
  return szName;
}

}  // namespace

// Writes one line of the whole-formation text and returns 1, or returns 0 with pszLine untouched
// when the value is zero or its name is missing. pszLine must have room for kArraySetHelpBytes.
int MenuArraySet::MakeEffectLine(char* pszLine, int nValue, int nMessageId) {
  const char* pszName = ArrayDefaultMessage(nMessageId);
  if (!pszName || nValue == 0) return 0;
  const char* pszUnit = ArrayDefaultText(kArrayUnitMessage);
  // On difficulty 0 a negative value is replaced by two fixed texts, so the player sees that the
  // effect exists but not its size. This test must precede the nValue < 1 branch, which would
  // print the number.
  if (g_GameState.Difficulty == 0 && nValue < 0)
    std::snprintf(pszLine, kArraySetHelpBytes, "@@W(6)@@%s %s%s@@RW@@", pszName, ArrayHelpMainText(kArrayNoNumberText),
                  ArrayHelpMainText(kArrayNoNumberText2));
  else if (nValue < 1)
    std::snprintf(pszLine, kArraySetHelpBytes, "@@W(1)@@%s%d%s@@RW@@", pszName, nValue, pszUnit);
  else
    std::snprintf(pszLine, kArraySetHelpBytes, "@@W(6)@@%s+%d%s@@RW@@", pszName, nValue, pszUnit);
  return 1;
}

// Appends to pszText without clearing it, so the caller passes an initialised string. nB matters
// only to kinds 1 and 2; the others read nA directly as an amount or, for kind 5, as a status id.
void MenuArraySet::MakeArrayEffectText(char* pszText, int nKind, int nA, int nB) {
  char szLine[kArraySetHelpBytes];
  switch (nKind) {
    case 1:
    case 2: {
      int v[kArrayEffectLines];
      UnpackArrayEffect(nKind, nA, nB, v);
      for (int i = 0; i < kArrayEffectLines; ++i)
        if (MakeEffectLine(szLine, v[i], kArrayValueNames[nKind - 1][i])) AppendArrayLine(pszText, szLine, true);
      break;
    }
    case 3: {
      const char* pszName = ArrayDefaultText(kArrayDurationMessage);
      const char* pszUnit = ArrayDefaultText(kArrayUnitMessage);
      // 99 is a special amount that shows the name alone. The other amounts are printed as they
      // are, without the offset of 100 that kinds 1 and 2 use.
      if (nA == 99)
        std::snprintf(szLine, sizeof szLine, "@@W(6)@@%s@@RW@@", pszName);
      else if (nA < 1)
        std::snprintf(szLine, sizeof szLine, "@@W(1)@@%s%d%s@@RW@@", pszName, nA, pszUnit);
      else
        std::snprintf(szLine, sizeof szLine, "@@W(6)@@%s+%d%s@@RW@@", pszName, nA, pszUnit);
      AppendArrayLine(pszText, szLine, true);
      break;
    }
    case 4:
      if (nA <= 0) break;
      std::snprintf(szLine, sizeof szLine, "@@W(6)@@%s%d%s%s@@RW@@", ArrayHelpMainText(kArrayKind4Before), nA,
                    ArrayDefaultText(kArrayUnitMessage), ArrayHelpMainText(kArrayKind4After));
      AppendArrayLine(pszText, szLine, true);
      break;
    case 5: {
      char szStatus[9];
      if (!StatusName(nA, szStatus)) break;
      std::snprintf(szLine, sizeof szLine, "@@W(6)@@%s@@RW@@", szStatus);
      AppendArrayLine(pszText, szLine, true);
      break;
    }
    default:
      break;
  }
}

void MenuArraySet::ShowArrayHelp(int nEntry) {
  MenuGUI* d = m_pDialog;
  MenuGUIControl* pHelp = d->FindControl("ArrayHelp", MENU_CONTROL_STATIC);
  if (!pHelp) return;
  MenuGUIControl* pEffect = d->FindControl("ArrayEffectHelp", MENU_CONTROL_STATIC);
  auto hideBoth = [&] {
    pHelp->SetVisible(false);
    if (pEffect) pEffect->SetVisible(false);
  };
  // Checked before m_Entries is indexed; an entry out of range, such as -1, clears both panels.
  if (nEntry < 0 || nEntry >= kArraySetEntries) {
    hideBoth();
    return;
  }
  const ArraySetEntry& entry = m_Entries[nEntry];
  const std::uint8_t* pRecord = ArraySetRecord(entry.nArrayId, entry.nLevel);
  if (entry.nMartialId == 0) {
    hideBoth();
    return;
  }
  pHelp->SetVisible(true);
  const char* pszName = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtName(entry.nMartialId) : nullptr;
  if (!pszName) {
    d->ShowElement("ArrayHelp", MENU_CONTROL_STATIC, "Help", 0);
    return;
  }
  // The table pointer needs no second test, since a non-null name can only have come from it.
  const char* pszHelp = g_pMartialArtTableClass->GetMartialArtHelp(entry.nMartialId);
  d->ShowElement("ArrayHelp", MENU_CONTROL_STATIC, "Help", pszHelp ? 1 : 0);
  if (pszHelp) d->SetElementText("ArrayHelp", MENU_CONTROL_STATIC, "Help", pszHelp);
  if (!pEffect) return;
  // Must start empty: the append measures the existing text, and the first byte later tells
  // whether any effect line was made.
  char szText[kArraySetHelpBytes] = {};
  // Without a record the formation grants nothing to show.
  if (pRecord) {
    const ArraySetEffect e = ArraySetWholeEffect(pRecord);
    MakeArrayEffectText(szText, e.nKind, e.nA, e.nB);
  }
  if (!szText[0]) {
    pEffect->SetVisible(false);
    return;
  }
  pEffect->SetVisible(true);
  d->SetElementText("ArrayEffectHelp", MENU_CONTROL_STATIC, "Help", szText);
}

// Shows the panel of one grid cell and fills it from the formation slot placed there. nCell counts
// from 0, the panel names from 1.
void MenuArraySet::ShowPositionHelp(int nCell) {
  MenuGUI* d = m_pDialog;
  char szPanel[32];
  // Runs before the range check, so a cell out of range hides every position panel.
  for (int c = 0; c < kArraySetPositions; ++c) {
    std::snprintf(szPanel, sizeof szPanel, "EffectHelp%d", c + 1);
    if (MenuGUIControl* p = d->FindControl(szPanel, MENU_CONTROL_STATIC)) p->SetVisible(c == nCell);
  }
  if (nCell < 0 || nCell >= kArraySetPositions) return;
  std::snprintf(szPanel, sizeof szPanel, "EffectHelp%d", nCell + 1);
  MenuGUIControl* pPanel = d->FindControl(szPanel, MENU_CONTROL_STATIC);
  if (!pPanel) return;
  const std::uint8_t* pRecord = nullptr;
  const int f = ShownFormation(&pRecord);
  // The f < 0 test comes first so that m_Entries is not indexed when no formation is shown.
  if (f < 0 || m_Entries[m_nShownEntry].nMartialId == 0 || !pRecord) {
    pPanel->SetVisible(false);
    return;
  }
  char szName[32];
  // Blanks all five title and value pairs first, because the cases below write only the lines they
  // need and texts of the previous formation would otherwise remain.
  for (int k = 1; k <= kArrayEffectLines; ++k) {
    std::snprintf(szName, sizeof szName, "Effect_%02d", k);
    d->SetElementText(szPanel, MENU_CONTROL_STATIC, szName, "");
    std::snprintf(szName, sizeof szName, "Effect_V_%02d", k);
    d->SetElementText(szPanel, MENU_CONTROL_STATIC, szName, "");
  }
  int nSlot = -1;
  // The record is ordered by slot, not by cell, and its positions count from 1. For cell 4 the
  // loop takes the first slot whose position is 5.
  for (int s = 0; s < kArraySetPositions && nSlot < 0; ++s)
    if (ArraySetSlotPosition(pRecord, s) == nCell + 1) nSlot = s;
  if (nSlot < 0) return;
  const ArraySetEffect e = ArraySetSlotEffect(pRecord, nSlot);
  int n = 0;
  char szText[kArraySetHelpBytes];
  switch (e.nKind) {
    case 1:
    case 2: {
      int v[kArrayEffectLines];
      UnpackArrayEffect(e.nKind, e.nA, e.nB, v);
      for (int i = 0; i < kArrayEffectLines; ++i) {
        if (v[i] == 0) continue;
        ShowPositionEffect(n, nCell, v[i], kArrayValueNames[e.nKind - 1][i]);
        if (g_GameState.Difficulty != 0 || v[i] > 0) ++n;
      }
      break;
    }
    case 3:
      d->ShowElement(szPanel, MENU_CONTROL_STATIC, "Effect_01", 1);
      d->ShowElement(szPanel, MENU_CONTROL_STATIC, "Effect_V_01", 1);
      d->SetElementText(szPanel, MENU_CONTROL_STATIC, "Effect_01", ArrayDefaultText(kArrayDurationMessage));
      // Only the plus is written by the format, as "%d" prints a minus itself. Zero falls on the
      // minus side: it has no sign but takes the minus text id.
      std::snprintf(szText, sizeof szText, e.nA >= 1 ? "+%d%s" : "%d%s", e.nA, ArrayDefaultText(kArrayUnitMessage));
      d->SetElementTextID(szPanel, MENU_CONTROL_STATIC, "Effect_V_01", MENU_STATE_NORMAL,
                          e.nA >= 1 ? kArrayPlusTextId : kArrayMinusTextId);
      d->SetElementText(szPanel, MENU_CONTROL_STATIC, "Effect_V_01", szText);
      n = 1;
      break;
    case 4:
      if (e.nA <= 0) break;
      std::snprintf(szText, sizeof szText, "%s%d%s%s", ArrayHelpMainText(kArrayKind4Before), e.nA,
                    ArrayDefaultText(kArrayUnitMessage), ArrayHelpMainText(kArrayKind4After));
      d->SetElementText(szPanel, MENU_CONTROL_STATIC, "Effect_01", szText);
      d->ShowElement(szPanel, MENU_CONTROL_STATIC, "Effect_01", 1);
      // The sentence holds its own number, so the separate value element is hidden.
      d->ShowElement(szPanel, MENU_CONTROL_STATIC, "Effect_V_01", 0);
      n = 1;
      break;
    case 5: {
      char szStatus[9];
      if (!StatusName(e.nA, szStatus)) break;
      d->SetElementText(szPanel, MENU_CONTROL_STATIC, "Effect_01", szStatus);
      d->ShowElement(szPanel, MENU_CONTROL_STATIC, "Effect_01", 1);
      d->ShowElement(szPanel, MENU_CONTROL_STATIC, "Effect_V_01", 0);
      n = 1;
      break;
    }
    default:
      break;
  }
  // n stays 0 when the kind is unknown, the amount or status gives nothing, or all values were
  // skipped; the panel is then hidden instead of standing empty.
  if (n == 0) pPanel->SetVisible(false);
}

void MenuArraySet::ShowPositionEffect(int nLine, int nCell, int nValue, int nMessageId) {
  // Negative values are left out entirely on difficulty 0, unlike the whole-formation text, which
  // still names them.
  if (g_GameState.Difficulty == 0 && nValue < 0) return;
  if (nLine < 0 || nLine >= kArrayEffectLines || nCell < 0 || nCell >= kArraySetPositions) return;
  char szPanel[32], szTitle[32], szValue[32], szText[kArraySetHelpBytes];
  std::snprintf(szPanel, sizeof szPanel, "EffectHelp%d", nCell + 1);
  std::snprintf(szTitle, sizeof szTitle, "Effect_%02d", nLine + 1);
  std::snprintf(szValue, sizeof szValue, "Effect_V_%02d", nLine + 1);
  MenuGUI* d = m_pDialog;
  d->ShowElement(szPanel, MENU_CONTROL_STATIC, szTitle, 1);
  d->ShowElement(szPanel, MENU_CONTROL_STATIC, szValue, 1);
  d->SetElementText(szPanel, MENU_CONTROL_STATIC, szTitle, ArrayDefaultText(nMessageId));
  const bool bPlus = nValue >= 1;
  d->SetElementTextID(szPanel, MENU_CONTROL_STATIC, szValue, MENU_STATE_NORMAL, bPlus ? kArrayPlusTextId : kArrayMinusTextId);
  std::snprintf(szText, sizeof szText, bPlus ? "+%d%s" : "%d%s", nValue, ArrayDefaultText(kArrayUnitMessage));
  d->SetElementText(szPanel, MENU_CONTROL_STATIC, szValue, szText);
}
