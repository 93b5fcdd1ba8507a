// The combat character control: creation with the role's item values, lookups, deletion, the
// update of all and the show and hide groups.
#include "game/battle/stage/combat_character_control.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/kestrel_text.h"
#include "game/battle/fight_man_data.h"
#include "game/data/item_class.h"

namespace {

constexpr const char* kCombatCharacterControlSource = "CombatCharacterControl";
constexpr int kCombatCharacterFirstEntries = 32;
constexpr int kCombatCharacterGrowEntries = 16;

}  // namespace

CombatCharacterControl::~CombatCharacterControl() {
  for (int i = 0; i < m_nCount; ++i) {
    if (!m_pCharacters[i]) continue;
    UntrackMemory(m_pCharacters[i]);
    delete m_pCharacters[i];
  }
  if (m_pCharacters) FreeMemory(m_pCharacters);
  m_pCharacters = nullptr;
  m_nCount = m_nCapacity = 0;
}

int CombatCharacterControl::Store(int nEditEntry, KsID scene, FightManStruct* pExtra) {
  if (!m_pCharacters || m_nCount + 1 >= m_nCapacity) {
    const int capacity = m_pCharacters ? m_nCapacity + kCombatCharacterGrowEntries : kCombatCharacterFirstEntries;
    auto** grown = static_cast<CombatCharacter**>(
        AllocateMemory(sizeof(CombatCharacter*), static_cast<size_t>(capacity), kCombatCharacterControlSource, __LINE__));
    if (!grown) ExitGameReport(kCombatCharacterControlSource, __LINE__, "", 0);
    for (int i = 0; i < capacity; ++i) grown[i] = i < m_nCount ? m_pCharacters[i] : nullptr;
    if (m_pCharacters) FreeMemory(m_pCharacters);
    m_pCharacters = grown;
    m_nCapacity = capacity;
  }
  auto* c = new (std::nothrow) CombatCharacter(scene, nEditEntry, pExtra);
  if (!c) ExitGameReport(kCombatCharacterControlSource, __LINE__, "", 0);
  TrackMemory(c, static_cast<int>(sizeof(CombatCharacter)), kCombatCharacterControlSource, __LINE__);
  m_pCharacters[m_nCount] = c;
  return m_nCount++;
}

int CombatCharacterControl::CreateCharacter(int nEditEntry, int nSide, KsID scene, const char* pszName,
                                            FightManStruct* pExtra) {
  const int nIndex = Store(nEditEntry, scene, pExtra);
  CombatCharacter* c = m_pCharacters[nIndex];
  if (pExtra && pExtra->pRoleData) {
    if (const ItemDataStruct* weapon = ItemRecord(pExtra->pRoleData->Equipment[0].nItemId))
      c->SetWeaponValue(weapon->nModel);
    if (const ItemDataStruct* bound = ItemRecord(pExtra->pRoleData->nSoulItemId))
      c->SetEffectItemValue(bound->nModel % 100000 % 1000);
  }
  c->SetName(pszName);
  c->SetSide(nSide);
  c->LoadActionTable();
  return nIndex;
}

int CombatCharacterControl::AddCharacter(int nSide, int nSlot) {
  const int nIndex = Store(0, 0, nullptr);
  m_pCharacters[nIndex]->SetSide(nSide);
  m_pCharacters[nIndex]->SetFormationSlot(nSlot);
  return nIndex;
}

CombatCharacter* CombatCharacterControl::GetCharacter(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCount ? m_pCharacters[nIndex] : nullptr;
}

CombatCharacter* CombatCharacterControl::FindCharacter(int nSlot, int nSide) const {
  if (nSlot < 1) return nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    CombatCharacter* c = m_pCharacters[i];
    if (c && !c->IsRemoved() && c->GetSide() == nSide && c->GetFormationSlot() == nSlot) return c;
  }
  return nullptr;
}

int CombatCharacterControl::DeleteCharacter(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nCount) return 0;
  if (!m_pCharacters[nIndex]) return 1;
  UntrackMemory(m_pCharacters[nIndex]);
  delete m_pCharacters[nIndex];
  m_pCharacters[nIndex] = nullptr;
  return 1;
}

void CombatCharacterControl::UpdateAll(float fStep) {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pCharacters[i]) {
      m_pCharacters[i]->Update(fStep);
      // The red glow of the battle menu's target pulses with every update while it is on.
      m_pCharacters[i]->StepGlow(fStep);
    }
}

void CombatCharacterControl::ShowSide(int nSide, int bHidden) {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pCharacters[i] && m_pCharacters[i]->GetSide() == nSide) m_pCharacters[i]->Show(bHidden, 1);
}

void CombatCharacterControl::ShowOthers(int bHidden, int nSlot) {
  for (int i = 0; i < m_nCount; ++i) {
    CombatCharacter* c = m_pCharacters[i];
    if (!c || c->IsFading()) continue;
    if ((c->GetSide() == 1 && c->GetState() != 0) || (c->GetSide() == 0 && c->GetFormationSlot() != nSlot))
      c->ShowModels(bHidden);
  }
}

void CombatCharacterControl::HideEditEntry(int nEditEntry) {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pCharacters[i] && m_pCharacters[i]->GetEditEntry() == nEditEntry) m_pCharacters[i]->Show(1, 1);
}

void CombatCharacterControl::HideByName(const char* pszName) {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pCharacters[i] && KSStringCompare(m_pCharacters[i]->GetName(), pszName, 1) == 1) m_pCharacters[i]->Show(1, 1);
}
