// MenuArraySet: who stands where: swapping two grid positions, bringing a stand-by role onto a
// position and a stand-by pet into the fight, written into the party formation table and the
// members' reserve flags and position fields.
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/menu_array_set.h"

namespace {

// Role ids 1..9 and member ids up to 50 index a formation row at id - 1. A row holds the position
// of each member, not the member at each position.
constexpr int kPlaceLastRole = 9;
constexpr int kPlaceLastMember = 50;
constexpr int kPlaceMaxRoles = 5;

// A row value of 0 stands for a member without a place.
bool IsPlacePosition(int p) { return p >= 1 && p <= kArraySetPositions; }

}  // namespace

// Swaps two positions in the shown formation by rewriting the row values of whoever stands on
// them. If one of them is empty, the swap is simply a move.
void MenuArraySet::ExchangePosition() {
  if (m_nListCursor < 0) return;
  const std::uint8_t* pRecord = nullptr;
  const int f = ShownFormation(&pRecord);
  // Only grid positions swap: a target of 0 would pull every unplaced member onto the grid.
  if (f < 0 || !pRecord || !m_pFormations || !IsPlacePosition(m_nSelPosition) ||
      !IsPlacePosition(m_nTargetPosition)) {
    m_nTargetPosition = 0;
    return;
  }
  const int a = m_nSelPosition, b = m_nTargetPosition;
  const unsigned usable = ArraySetUsablePositions(pRecord);
  // Bit p of the mask is position p: positions 1 and 5 test bits 2 and 32. The first formation,
  // index 0, skips this test.
  if (f == 0 || ((usable & (1u << a)) && (usable & (1u << b)))) {
    std::int32_t* row = m_pFormations[f];
    // One pass with else-if, so a member just moved to b is not moved back. For a = 2 and b = 5, a
    // row value of 2 becomes 5 and 5 becomes 2.
    for (int id = 1; id <= kPlaceLastMember; ++id) {
      if (row[id - 1] == a)
        row[id - 1] = b;
      else if (row[id - 1] == b)
        row[id - 1] = a;
    }
  }
  // The pick ends here even when the mask refused the swap.
  SetPositionLock(a, 0);
  m_bRoleChosen = 0;
  m_bPicked = 0;
  m_nTargetPosition = 0;
}

void MenuArraySet::ChangeFightRole(int nRoleId) {
  if (nRoleId < 1 || nRoleId > kPlaceLastRole) return;
  const std::uint8_t* pRecord = nullptr;
  const int f = ShownFormation(&pRecord);
  if (f < 0 || !pRecord || !m_pFormations || !IsPlacePosition(m_nSelPosition)) {
    m_nSelPosition = 0;
    return;
  }
  int nOld = 0;
  // Only role ids are searched, so a position held by a pet counts as having nobody to replace.
  for (int id = 1; id <= kPlaceLastRole && !nOld; ++id)
    if (m_pFormations[f][id - 1] == m_nSelPosition) nOld = id;
  // An empty position, role 9 as the one to leave, or the same role again cancels the exchange
  // without touching the table.
  if (!nOld || nOld == kPlaceLastRole || nOld == nRoleId) {
    m_nSelPosition = 0;
    m_bPicked = 0;
    m_bRoleChosen = 0;
    return;
  }
  int nField = 0;
  if (RoleManClass* pOld = FindListed(nOld, false)) {
    pOld->SetReserveFlag();
    // Read before it is cleared, since the incoming role takes it over.
    nField = pOld->GetArrayPosition();
    pOld->SetArrayPosition(0);
  }
  if (RoleManClass* pNew = FindListed(nRoleId, false)) {
    pNew->ClearReserveFlag();
    pNew->SetArrayPosition(nField);
  }
  // The new role inherits the old one's place in each formation, not only the shown one: if role 3
  // had position 5, role 7 now has 5 and role 3 has 0.
  for (int k = 0; k < kArraySetFormations; ++k) {
    m_pFormations[k][nRoleId - 1] = m_pFormations[k][nOld - 1];
    m_pFormations[k][nOld - 1] = 0;
  }
  SetPositionLock(m_nSelPosition, 0);
  m_nSelPosition = 0;
  m_bPicked = 0;
  m_bRoleChosen = 0;
}

void MenuArraySet::ChangeFightPet(RoleManClass* pPet) {
  if (!pPet) return;
  const int n = pPet->GetManID();
  if (n < 1 || n > kArraySetMembers) return;
  int nOld = 0;
  // Stops at the first fighting pet found, which goes into reserve; its id is kept to hand over
  // its places.
  for (int i = 0; i < m_nPetCount && !nOld; ++i) {
    RoleManClass* p = m_ppPets[i];
    if (!p || !p->IsFightMember()) continue;
    nOld = p->GetManID();
    p->SetReserveFlag();
    p->SetArrayPosition(0);
  }
  pPet->ClearReserveFlag();
  RoleManGroupClass* pGroup = Group();
  if (!pGroup || !m_pFormations) return;
  const int now = pGroup->GetNowArrayIndex();
  if (now < 0 || now >= kArraySetFormations) return;
  if (nOld >= 1 && nOld <= kArraySetMembers) {
    // The member's own position field follows the party's current formation, which may differ from
    // the shown one.
    pPet->SetArrayPosition(m_pFormations[now][nOld - 1]);
    for (int k = 0; k < kArraySetFormations; ++k) {
      m_pFormations[k][n - 1] = m_pFormations[k][nOld - 1];
      m_pFormations[k][nOld - 1] = 0;
    }
  }
  // An inherited place in the current formation is enough. The search below is for a pet that took
  // over no such place.
  if (IsPlacePosition(m_pFormations[now][n - 1])) return;
  // Goes through the listed formations, not only the current one, so the pet also has a place
  // after a change of formation.
  for (const ArraySetEntry& entry : m_Entries) {
    const std::uint8_t* pRecord = ArraySetRecord(entry.nArrayId, entry.nLevel);
    const int f = entry.nArrayId - 1;
    if (!pRecord || f < 0 || f >= kArraySetFormations) continue;
    const unsigned usable = ArraySetUsablePositions(pRecord);
    std::int32_t* row = m_pFormations[f];
    unsigned taken = 0;
    int nPlaced = 0;
    for (int id = 1; id <= kPlaceLastRole; ++id) {
      if (!IsPlacePosition(row[id - 1])) continue;
      // Places are counted in id order; a role beyond the fifth loses its place and goes into
      // reserve, leaving room for the pet.
      if (++nPlaced > kPlaceMaxRoles) {
        row[id - 1] = 0;
        if (RoleManClass* pRole = FindListed(id, false)) {
          pRole->SetArrayPosition(0);
          pRole->SetReserveFlag();
        }
        continue;
      }
      taken |= 1u << row[id - 1];
    }
    // Takes the lowest usable free position: with 1, 2, 3 and 5 usable and 1 and 2 taken, that is
    // 3. If none is free the row is left as it is.
    for (int p = 1; p <= kArraySetPositions; ++p)
      if ((usable & (1u << p)) && !(taken & (1u << p))) {
        row[n - 1] = p;
        break;
      }
  }
  pPet->SetArrayPosition(m_pFormations[now][n - 1]);
  pPet->ClearReserveFlag();
}
