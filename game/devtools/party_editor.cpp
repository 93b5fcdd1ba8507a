/*
 * Runs two console pages over live game data: the party page, and the role data page it opens for
 * one role. Each page loops the same way: draw, take a key, hand it to the key function, and leave
 * when that returns false. An action asks for its numbers through PartyAsk or DebugInputText and
 * writes straight into the group or role, so nothing is held back for a later save. Letters, row
 * positions and key tests are fixed by hand in the draw and key functions and must be changed
 * together.
 */
#include "game/devtools/party_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text/text_msg.h"
#include "game/core/shell_globals.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/devtools/debug_console.h"
#include "platform/win32/win_input.h"

namespace {

// The letters A to G belong to the page's own actions, so roles start after them: list index 0 is
// H, index 2 is J.
constexpr int kPartyRoleKeyBase = 72;  // H chooses the first role
constexpr int kPartyMoneyCap = 999999;
constexpr int kPartyItemTypeAffection = 22;
// Hero ids end at 20 and pet ids start here; PartyInsert derives both of its ranges from this one
// value.
constexpr int kPartyPetFirst = 21;
// Serves both as the length of the group's role array and as the highest id the member prompts
// accept.
constexpr int kPartyRoleSlots = 100;

RoleManGroupClass* PartyGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}
bool PartyDeveloper() { return (g_DebugFlags & kDebugDeveloper) != 0; }

// The entry read as a number; false when it is not one.
bool PartyNumber(const char* pszText, int* pnValue) {
  char* pEnd = nullptr;
  // Text after the digits is ignored, so "12ab" gives 12, while an empty entry consumes nothing
  // and is refused. The clamp below keeps a huge entry inside int before the cast.
  const long n = std::strtol(pszText, &pEnd, 10);
  // Leaves *pnValue as it was. RoleEditSkills depends on this: its id stays 0 and then stands for
  // every entry.
  if (pEnd == pszText) return false;
  *pnValue = static_cast<int>(std::clamp<long>(n, -2147483647L, 2147483647L));
  return true;
}

// A prompt in a fresh empty entry; false when cancelled or not a number.
bool PartyAsk(const char* pszPrompt, int nMax, int nRecord, int* pnValue) {
  // A cancelled prompt is never parsed, so the caller's variable keeps its starting value.
  char szText[256] = {};
  return DebugInputText(pszPrompt, szText, nMax, nRecord) && PartyNumber(szText, pnValue);
}

// Gives an empty string instead of null because the result is printed through %s.
const char* PartyMainText(int n) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return psz ? psz : "";
}

// ---- Party editor actions ----

void PartyPosition(RoleManGroupClass* pGroup) {
  RoleManClass* pLead = pGroup->GetNowRoleMan();
  int x = 0, y = 0;
  // Both coordinates are asked for and checked before the role moves, so cancelling at Y leaves it
  // where it stood.
  if (!pLead || !PartyAsk("X = ", 4, 3, &x) || x < 0 || !PartyAsk("Y = ", 4, 4, &y) || y < 0) return;
  pLead->SetPosition(x, y);
}

void PartyMoney(RoleManGroupClass* pGroup) {
  int n = 0;
  if (!PartyAsk("Money = ", 7, 4, &n) || n < 0) return;
  std::int32_t& money = pGroup->GetPlayerMoney();
  // The entry is added to the purse, not stored in its place. The sum is made in 64 bits so it
  // cannot overflow before the cap: 999000 plus 5000 is 1004000 and is stored as 999999.
  money = static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(money) + n, kPartyMoneyCap));
}

void PartyAddItem(RoleManGroupClass* pGroup) {
  if (!g_pItemClass) return;
  char szText[256] = {};
  int nId = 0, nCount = 0;
  if (!DebugInputText("ItemNo = ", szText, 4, 4) || !PartyNumber(szText, &nId) || nId < 1 ||
      nId > g_pItemClass->GetItemCount())
    return;
  // The count is asked in the same entry, which still holds the id.
  if (!DebugInputText("Count = ", szText, 4, 4) || !PartyNumber(szText, &nCount) || nCount < 1 || nCount > 99) return;
  // Zeroed first, so any field other than id and count goes into the bag as 0.
  ItemStackStruct stack{};
  stack.nItemId = nId;
  stack.nCount = nCount;
  ItemBagAddItem(pGroup->GetPlayerGroupItem(), &stack);
}

void PartyLoseItem(RoleManGroupClass* pGroup) {
  int nId = 0;
  if (!g_pItemClass || !PartyAsk("ItemNo = ", 4, 4, &nId) || nId < 1 || nId > g_pItemClass->GetItemCount()) return;
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  // Takes the whole holding: the amount to lose is the count the bag reports for that id.
  ItemBagLossItem(pBag, nId, ItemBagGetItemCount(pBag, nId));
}

void PartyAllItems(RoleManGroupClass* pGroup) {
  if (!g_pItemClass) return;
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  int nFailed = 0;
  for (int id = 1; id <= g_pItemClass->GetItemCount(); ++id) {
    const char* pszName = g_pItemClass->GetItemName(id);
    // Compared byte for byte with the placeholder name; such ids are passed over and do not count
    // as failures.
    if (pszName && std::strcmp(pszName, "\xABO\xAF\x64") == 0) continue;  // "reserved"
    ItemStackStruct stack{};
    stack.nItemId = id;
    stack.nCount = 1;
    // A refused item counts only while the bag is at its stack limit, because the message below
    // speaks of that limit. A refusal for another reason is passed over silently.
    if (ItemBagAddItem(pBag, &stack) == 0 && pBag->nCount >= kItemBagMaxStacks) ++nFailed;
  }
  if (nFailed == 0) return;
  // "the last %d items pass the limit and cannot be made, take note"
  char szPrompt[128];
  std::snprintf(szPrompt, sizeof szPrompt,
                "\xAA\xAB\xAB~\xB3\xCC\xAB\xE1%d\xAD\xD3\xB6W\xB9L\xA4W\xAD\xAD\xAD\xD3\xBC\xC6\xA1\x41\xB5L\xAAk\xB2\xA3"
                "\xA5\xCD\xA1\x41\xBD\xD0\xAA`\xB7N",
                nFailed);
  char szAnswer[256] = {};
  // Used only to show the message and wait; the answer is thrown away.
  DebugInputText(szPrompt, szAnswer, 1, 4);
}

void PartySpirit(RoleManGroupClass* pGroup) {
  int n = 0;
  // Raises the present value by the entry and does not replace it; negative entries are ignored.
  if (PartyAsk("\xC6\x46\xAE\xF0\xAD\xC8 = ", 7, 4, &n) && n >= 0) pGroup->AddSpiritValue(n);  // "spirit value = "
}

void PartyAffectionItems(RoleManGroupClass* pGroup) {
  for (;;) {
    BeginDebugPage();
    DrawDebugLine(10, 0, "\xA9\xD2\xA6\xB3\xB7P\xB1\xA1\xAD\xC8\xAA\xAB\xAB~:");  // "every affection item:"
    const ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
    int y = 20;
    // Bounded by the bag's own count and by the array size, so a count beyond the array cannot
    // read past Stacks.
    for (int i = 0; pBag && i < pBag->nCount && i < kItemBagMaxStacks; ++i) {
      const ItemStackStruct& s = pBag->Stacks[i];
      const ItemDataStruct* pItem = g_pItemClass ? g_pItemClass->GetItemData(s.nItemId) : nullptr;
      // Skipped stacks do not advance y, so the listed rows have no gaps.
      if (s.nCount <= 0 || !pItem || pItem->nType != kPartyItemTypeAffection) continue;
      char szLine[64];
      std::snprintf(szLine, sizeof szLine, "%20.15s:%6d", pItem->szName, s.nCount);
      DrawDebugLine(10, y, szLine);
      y += 20;
    }
    EndDebugPage();
    int nKey = 0;
    if (TakeDebugKey(&nKey) && nKey == VK_ESCAPE) return;
  }
}

void PartyInsert(RoleManGroupClass* pGroup) {
  int nKind = 0, nId = 0;
  if (!PartyAsk("1.\xA5\x44\xA8\xA4 2.\xC3\x64\xAA\xAB", 1, 4, &nKind) || (nKind != 1 && nKind != 2)) return;  // 1.hero 2.pet
  // The kind chosen fixes the range that is both shown in the prompt and enforced below: 1 to 20
  // for a hero, from 21 up for a pet. This keeps a pet id from reaching JoinRoleMan and a hero id
  // from reaching JoinPetMan.
  const int lo = nKind == 1 ? 1 : kPartyPetFirst, hi = nKind == 1 ? kPartyPetFirst - 1 : kPartyRoleSlots;
  char szPrompt[32];
  std::snprintf(szPrompt, sizeof szPrompt, "%d-%d=", lo, hi);
  if (!PartyAsk(szPrompt, 2, 4, &nId) || nId < lo || nId > hi) return;
  if (nKind == 1)
    pGroup->JoinRoleMan(nId, 0);
  else
    pGroup->JoinPetMan(nId, 0);
}

void PartyDelete(RoleManGroupClass* pGroup) {
  int nId = 0;
  // Starts at 2, so the role with id 1 cannot be removed from here.
  if (PartyAsk("2-100=", 2, 4, &nId) && nId >= 2 && nId <= kPartyRoleSlots) pGroup->LeaveRoleMan(nId, true);
}

// ---- Role data editor ----

// The value lines B..K: the field (its maximum for B..H), its cap and its label.
struct RoleValueLine {
  char cKey;
  int nLabel;
  // Larger entries are lowered to this value, not refused.
  int nCap;
};
// Drives both the drawing and the editing. A new line needs a case in RoleValueFields and a letter
// inside the B to K test of RoleDataKey, and L is already taken by the heart methods. The ten rows
// also fill y 40 to 220, right up to the fixed row at 240.
const RoleValueLine kRoleValueLines[] = {
    {'B', 562, 9999}, {'C', 563, 999}, {'D', 564, 999}, {'E', 567, 999}, {'F', 565, 999},
    {'G', 568, 999},  {'H', 566, 999}, {'I', 269, 999999}, {'J', 270, 9999}, {'K', 278, 99},
};

// The maximum / current pair of a letter B..H, or the single field of I, J, K.
void RoleValueFields(RoleDataStruct& r, char cKey, std::int32_t** ppMax, std::int32_t** ppCur) {
  *ppMax = *ppCur = nullptr;
  // The letters do not follow the attribute order: D, F, H, E, G are attributes 0, 1, 2, 3, 4. I,
  // J and K have no current value, so *ppCur stays null and callers must test it.
  switch (cKey) {
    case 'B': *ppMax = &r.nMaxHP, *ppCur = &r.nHP; break;
    case 'C': *ppMax = &r.nMaxMP, *ppCur = &r.nMP; break;
    case 'D': *ppMax = &r.nBaseAttr[0], *ppCur = &r.nAttr[0]; break;
    case 'F': *ppMax = &r.nBaseAttr[1], *ppCur = &r.nAttr[1]; break;
    case 'H': *ppMax = &r.nBaseAttr[2], *ppCur = &r.nAttr[2]; break;
    case 'E': *ppMax = &r.nBaseAttr[3], *ppCur = &r.nAttr[3]; break;
    case 'G': *ppMax = &r.nBaseAttr[4], *ppCur = &r.nAttr[4]; break;
    case 'I': *ppMax = &r.nExperience; break;
    case 'J': *ppMax = &r.nSkillPoints; break;
    case 'K': *ppMax = &r.nGrowthPoints; break;
    default: break;
  }
}

// Copies each maximum or base value over its current one. Level, experience, points and skills are
// left alone.
void RoleReset(RoleDataStruct& r) {
  r.nHP = r.nMaxHP;
  r.nMP = r.nMaxMP;
  r.nExtra = r.nMaxExtra;
  for (int i = 0; i < kRoleAttributes; ++i) r.nAttr[i] = r.nBaseAttr[i];
}

void RoleEditValue(RoleManClass* pRole, char cKey) {
  int n = 0;
  if (!PartyAsk("Input = ", 5, 4, &n) || n < 0) return;
  RoleDataStruct& r = *pRole->GetRoleData();
  if (cKey == 'Q') {
    const int nLevel = std::min(n, 99);
    // Levels can only be raised, because AddLevels receives the difference: at level 10 an entry
    // of 15 adds 5, and an entry of 8 does nothing. Entries above 99 count as 99.
    if (nLevel > r.nLevel) pRole->AddLevels(nLevel - r.nLevel, true);
    return;
  }
  for (const RoleValueLine& line : kRoleValueLines) {
    if (line.cKey != cKey) continue;
    std::int32_t *pMax = nullptr, *pCur = nullptr;
    RoleValueFields(r, cKey, &pMax, &pCur);
    // Maximum and current value get the same number, so an edited role is also refilled: 12000 for
    // B stores 9999 in both nMaxHP and nHP.
    const int v = std::min(n, line.nCap);
    if (pMax) *pMax = v;
    if (pCur) *pCur = v;
  }
}

// Abilities (bMartial false) or martial arts: one, or all with the entry 0 / not a number.
void RoleEditSkills(RoleManClass* pRole, bool bMartial) {
  if (!g_pMartialArtTableClass) return;
  const int nLimit = bMartial ? kRoleMartialArtCount : kRoleAbilityCount;
  SkillEntryStruct* pEntries = bMartial ? pRole->GetRoleData()->MartialArts : pRole->GetRoleData()->Abilities;
  char szText[256] = "0";
  // "martial art=" / "heart method="
  if (!DebugInputText(bMartial ? "\xA9\xDB\xA6\xA1=" : "\xA4\xDF\xAAk=", szText, 3, 4)) return;
  int nId = 0;
  // False for 0, a negative number or text, and each of these selects all entries.
  const bool bOne = PartyNumber(szText, &nId) && nId >= 1;
  if (bOne && nId > nLimit) return;
  // Marks all martial arts as learned before the level is asked, so cancelling the level prompt
  // still leaves them learned.
  if (!bOne && bMartial && nId == 0)
    for (int i = 0; i < nLimit; ++i) pEntries[i].nLearned = 1;
  szText[0] = '0';
  if (!DebugInputText("Level=", szText, 2, 4)) return;
  int nLevel = 0;
  // Level 0 means "learn only": apply then sets nLearned and leaves the level and points as they
  // are.
  if (!PartyNumber(szText, &nLevel) || nLevel < 1) nLevel = 0;
  auto apply = [&](int id, bool bClampLevel) {
    // Ids count from 1 and the entries from 0.
    SkillEntryStruct& e = pEntries[id - 1];
    e.nLearned = 1;
    const MartialArtIndexStruct* pIndex = bMartial ? g_pMartialArtTableClass->GetMartialArtIndex(id)
                                                   : g_pMartialArtTableClass->GetAbilityIndex(id);
    if (!pIndex || nLevel < 1) return;
    int nUse = nLevel;
    if (nUse > pIndex->nLevelCount) {
      // A level beyond the skill's own count is refused for a single skill but lowered when all
      // are edited. With 7 levels and an entry of 10, the single edit keeps the old level, though
      // the skill is now learned, and the edit of all gives level 7.
      if (!bClampLevel) return;
      nUse = pIndex->nLevelCount;
    }
    // Reached with 0 when the skill has no levels at all; there is then no row to look up.
    if (nUse < 1) return;
    int nPoints = 0;
    if (bMartial) {
      const MartialArtLevelStruct* p = g_pMartialArtTableClass->GetMartialArtData(id, nUse);
      if (p) nPoints = p->nPoints;
    } else if (const AbilityLevelStruct* p = g_pMartialArtTableClass->GetAbilityData(id, nUse)) {
      nPoints = p->nPoints;
    }
    e.nLevel = nUse;
    // The role stores ten times the table's points: a row with 35 gives 350, and a missing row
    // gives 0.
    e.nPoints = 10 * nPoints;
  };
  if (bOne) {
    apply(nId, false);
  } else {
    for (int id = 1; id <= nLimit; ++id) apply(id, true);
  }
}

void RoleEditDrugs(RoleManClass* pRole) {
  RoleDataStruct& r = *pRole->GetRoleData();
  char szText[256] = {};
  std::snprintf(szText, sizeof szText, "%d", r.nDrugLevel);
  if (!DebugInputText("Level=", szText, 2, 4)) return;
  int n = 0;
  // Takes effect at once, so cancelling the recipe prompt does not undo the level.
  if (PartyNumber(szText, &n) && n > 0) r.nDrugLevel = n;
  szText[0] = '0';
  char szPrompt[32];
  std::snprintf(szPrompt, sizeof szPrompt, "Number 1-%d = ", kDrugRecipeCount);
  if (!DebugInputText(szPrompt, szText, 2, 4)) return;
  int nRecipe = 0;
  if (!PartyNumber(szText, &nRecipe) || nRecipe < 1) nRecipe = 0;
  // The drug level belongs to the role, but the recipe marks belong to the group, so unlocking one
  // here is not limited to the edited role.
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup || nRecipe > kDrugRecipeCount) return;
  std::int32_t* pRecipes = pGroup->NowBackgroundID();
  if (!pRecipes) return;
  // 0 or an entry that is not a number unlocks every recipe; otherwise recipe n is mark n - 1.
  if (nRecipe == 0)
    for (int i = 0; i < kDrugRecipeCount; ++i) pRecipes[i] = 1;
  else
    pRecipes[nRecipe - 1] = 1;
}

void RoleEditEquipped(RoleManClass* pRole) {
  char szText[256] = "0";
  int n = 0;
  // "equipped heart method number="
  if (!DebugInputText("\xB8\xCB\xB3\xC6\xA4\xDF\xAAk\xBDs\xB8\xB9=", szText, 2, 4) || !PartyNumber(szText, &n)) return;
  // Cleared before the range test, so 0 or an unknown number simply unequips. A cancelled or
  // non-numeric entry returned earlier and changes nothing.
  pRole->ClearEquippedAbility();
  if (n >= 1 && n <= kRoleAbilityCount) pRole->SetEquippedAbility(n);
}

void RoleMastersPage(RoleManClass* pRole) {
  static const char* const kMasterPrompts[4] = {
      "1.\xBD\xD0\xBF\xEF\xBE\xDC\xAEv\xA4\xF7 : ", "2.\xBD\xD0\xBF\xEF\xBE\xDC\xAEv\xA4\xF7 : ",
      "3.\xBD\xD0\xBF\xEF\xBE\xDC\xAEv\xA4\xF7 : ", "4.\xAB\xF4\xAEv\xB3\xCC\xA4j\xBC\xC6 : "};  // choose master 1..3, most masters
  for (;;) {
    RoleDataStruct& r = *pRole->GetRoleData();
    BeginDebugPage();
    DrawDebugLine(60, 20, "\xA5\xD8\xAB\x65\xAEv\xA9\xD3", 657);  // "present masters"
    for (int slot = 1; slot <= 3; ++slot) {
      // Slots are numbered 1 to 3 on screen and 0 to 2 in nMasterIds.
      const char* pszName = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMasterName(r.nMasterIds[slot - 1]) : nullptr;
      char szLine[64];
      std::snprintf(szLine, sizeof szLine, "%d. %s", slot, pszName ? pszName : "");
      DrawDebugLine(10, 40 + 20 * slot, szLine);
    }
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "4.\xA5\xD8\xAB\x65\xAB\xF4\xAEv\xB3\xCC\xA4j\xBC\xC6 = %d", r.nMasterSlotCount);
    DrawDebugLine(10, 120, szLine);
    DrawDebugLine(10, 475, "\xBD\xD0\xBF\xEF\xBE\xDC:");  // "please choose:"
    EndDebugPage();
    int nKey = 0;
    if (!TakeDebugKey(&nKey)) continue;
    if (nKey == VK_ESCAPE) return;
    if (nKey < '1' || nKey > '4') continue;
    char szText[256] = "0";
    // Cancelling leaves the whole page, while an entry that is not a number only returns to the
    // list.
    if (!DebugInputText(kMasterPrompts[nKey - '1'], szText, 2, 4)) return;
    int n = 0;
    if (!PartyNumber(szText, &n)) continue;
    if (nKey == '4') {
      // Held to 3, the number of master slots the page shows.
      if (n >= 0) r.nMasterSlotCount = std::min(n, 3);
    } else if (g_pMartialArtTableClass && n >= 0 && n < g_pMartialArtTableClass->GetMasterCount()) {
      // The key digit is the slot, 1 to 3. Master 0 is accepted, as the ids run from 0 to the
      // count minus one.
      pRole->SetMaster(nKey - '0', n);
    }
  }
}

}  // namespace

std::vector<RoleManClass*> BuildDebugRoleList() {
  std::vector<RoleManClass*> roles;
  RoleManGroupClass* pGroup = PartyGroup();
  RoleManClass** ppRoles = pGroup ? pGroup->GetRoleManArray() : nullptr;
  // Empty slots are dropped, so a position in the list is not a slot number. The pointers stay the
  // group's property.
  for (int i = 0; ppRoles && i < kPartyRoleSlots; ++i)
    if (ppRoles[i]) roles.push_back(ppRoles[i]);
  return roles;
}

void DrawPartyEditorPage(const std::vector<RoleManClass*>& roles) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (!pGroup) return;
  if (PartyDeveloper()) {
    char szLine[128];
    RoleManClass* pLead = pGroup->GetNowRoleMan();
    int x = 0, y = 0;
    if (pLead) pLead->GetPosition(&x, &y);
    std::snprintf(szLine, sizeof szLine, "A. %s (%d,%d)", pLead ? pLead->GetName() : "", x, y);
    DrawDebugLine(10, 0, szLine);
    const char* const lines[] = {
        "B. Get Money", "C. Get Item", "D. Loss Item", "E. Get All Item",
        // F. invincible = on / off
        (g_DebugFlags & kDebugInvincible) ? "F. \xB5L\xBC\xC4\xBC\xD2\xA6\xA1 = \xB6}" : "F. \xB5L\xBC\xC4\xBC\xD2\xA6\xA1 = \xC3\xF6",
        "G. \xBCW\xA5[\xC6\x46\xAE\xF0\xAD\xC8",                                     // G. add spirit value
        "Insert. \xA5[\xA4J\xB6\xA4\xAD\xFB",                                         // Insert. add a member
        "Delete. \xA7R\xB0\xA3\xB6\xA4\xAD\xFB",                                      // Delete. remove a member
        "Home. \xC5\xE3\xA5\xDC\xB7P\xB1\xA1\xAD\xC8\xAA\xAB\xAB~\xBC\xC6\xB6q",     // Home. affection items
    };
    // The 9 must match the entries of lines.
    for (int i = 0; i < 9; ++i) DrawDebugLine(10, 20 + 20 * i, lines[i]);
  }
  // The developer rows end at 20 + 20 * 8 = 180, so the roles start on the next row.
  int y = 200;
  for (size_t i = 0; i < roles.size(); ++i) {
    RoleManClass* pRole = roles[i];
    char szLine[128];
    // The letter comes from the list position, not the drawn row, because PartyEditorKey subtracts
    // the same base to find the role. If the second role is not in the team, the page shows H and
    // then J.
    const char cKey = static_cast<char>(kPartyRoleKeyBase + static_cast<int>(i));
    if (pRole->IsState(kManStateFollower) && pRole->CheckInTeam(2))
      std::snprintf(szLine, sizeof szLine, "%c. %s Fight NPC InTeam", cKey, pRole->GetName());
    else if (pRole->CheckInTeam(0))
      std::snprintf(szLine, sizeof szLine, "%c. %s  InTeam", cKey, pRole->GetName());
    else
      continue;
    DrawDebugLine(10, y, szLine);
    y += 20;
  }
}

bool PartyEditorKey(int nKey, const std::vector<RoleManClass*>& roles) {
  RoleManGroupClass* pGroup = PartyGroup();
  if (nKey == VK_ESCAPE || !pGroup) return false;
  // Tested before the developer check, so plain debug mode can still open a role.
  if (!roles.empty() && nKey >= kPartyRoleKeyBase && nKey < kPartyRoleKeyBase + static_cast<int>(roles.size())) {
    RoleDataEditor(roles[static_cast<size_t>(nKey - kPartyRoleKeyBase)]);
    return true;
  }
  // Returns true so that an ignored key does not close the page.
  if (!PartyDeveloper()) return true;
  switch (nKey) {
    case 'A': PartyPosition(pGroup); break;
    case 'B': PartyMoney(pGroup); break;
    case 'C': PartyAddItem(pGroup); break;
    case 'D': PartyLoseItem(pGroup); break;
    case 'E': PartyAllItems(pGroup); break;
    case 'F': g_DebugFlags ^= kDebugInvincible; break;
    case 'G': PartySpirit(pGroup); break;
    case VK_HOME: PartyAffectionItems(pGroup); break;
    case VK_INSERT: PartyInsert(pGroup); break;
    case VK_DELETE: PartyDelete(pGroup); break;
    default: break;
  }
  return true;
}

void PartyEditor() {
  if (!PartyGroup()) return;
  // Taken once, and the same list goes to the drawing and to the key handler, so a letter shown is
  // the role it opens.
  const std::vector<RoleManClass*> roles = BuildDebugRoleList();
  for (;;) {
    BeginDebugPage();
    DrawPartyEditorPage(roles);
    EndDebugPage();
    int nKey = 0;
    if (TakeDebugKey(&nKey) && !PartyEditorKey(nKey, roles)) return;
  }
}

void DrawRoleDataPage(RoleManClass* pRole) {
  RoleDataStruct& r = *pRole->GetRoleData();
  char szLine[300];
  DrawDebugLine(10, 0, pRole->GetName());
  DrawDebugLine(10, 20, "A. Reset All Data");
  // Ten value rows from here end at 220; the developer rows below use fixed places from 240.
  int y = 40;
  for (const RoleValueLine& line : kRoleValueLines) {
    std::int32_t *pMax = nullptr, *pCur = nullptr;
    RoleValueFields(r, line.cKey, &pMax, &pCur);
    std::snprintf(szLine, sizeof szLine, "%c. %s = %d", line.cKey, PartyMainText(line.nLabel), pMax ? *pMax : 0);
    DrawDebugLine(10, y, szLine);
    y += 20;
  }
  if (PartyDeveloper()) {
    DrawDebugLine(10, 240, "L. \xA4\xDF\xAAk");  // L. heart methods
    DrawDebugLine(10, 260, "M. \xA9\xDB\xA6\xA1");  // M. martial arts
    DrawDebugLine(10, 280, "N. \xC3\xC4\xBE\xAF");  // N. drugs
    // Id 0 means nothing is equipped; that and a name that cannot be found both give the "none"
    // text.
    const char* pszEquipped = r.nEquippedAbility > 0 && g_pMartialArtTableClass
                                  ? g_pMartialArtTableClass->GetAbilityName(r.nEquippedAbility)
                                  : nullptr;
    if (pszEquipped)
      std::snprintf(szLine, sizeof szLine, "O. \xB8\xCB\xB3\xC6\xA4\xDF\xAAk = %s", pszEquipped);
    else
      std::snprintf(szLine, sizeof szLine, "O. \xB8\xCB\xB3\xC6\xA4\xDF\xAAk = \xB5L\xB8\xCB\xB3\xC6\xA4\xDF\xAAk");
    DrawDebugLine(10, 300, szLine);
    DrawDebugLine(10, 320, "P. \xAEv\xA4\xF7");  // P. masters
  }
  std::snprintf(szLine, sizeof szLine, "Q. %s = %d", PartyMainText(262), r.nLevel);
  // Drawn outside the developer block because Q works without it; the fixed place leaves a gap
  // when L to P are hidden.
  DrawDebugLine(10, 340, szLine);
}

bool RoleDataKey(int nKey, RoleManClass* pRole) {
  if (nKey == VK_ESCAPE) return false;
  if (nKey == 'A') RoleReset(*pRole->GetRoleData());
  // These keys and A act before the developer check; the switch below holds only the developer
  // keys, so no key acts twice.
  if ((nKey >= 'B' && nKey <= 'K') || nKey == 'Q') RoleEditValue(pRole, static_cast<char>(nKey));
  if (!PartyDeveloper()) return true;
  switch (nKey) {
    case 'L': RoleEditSkills(pRole, false); break;
    case 'M': RoleEditSkills(pRole, true); break;
    case 'N': RoleEditDrugs(pRole); break;
    case 'O': RoleEditEquipped(pRole); break;
    case 'P': RoleMastersPage(pRole); break;
    default: break;
  }
  return true;
}

void RoleDataEditor(RoleManClass* pRole) {
  if (!pRole) return;
  for (;;) {
    BeginDebugPage();
    DrawRoleDataPage(pRole);
    EndDebugPage();
    int nKey = 0;
    if (TakeDebugKey(&nKey) && !RoleDataKey(nKey, pRole)) return;
  }
}
