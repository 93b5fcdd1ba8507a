// The combat characters of one battle, CombatCharacterControl: made by the 3D battle control
// (CombatControlClass::LoadCombatCharacter), updated in its 30 ms steps and reached by the
// battle object, the martial-art code and the menu by index or by side and formation slot.
// Indices are handed out in creation order from 0 and never reused; a deleted character
// leaves an empty entry, so an index the battle keeps stays valid for the whole battle.
#pragma once

#include "engine/core/ks_id.h"
#include "game/battle/stage/combat_character.h"

struct FightManStruct;

class CombatCharacterControl {
 public:
  CombatCharacterControl() = default;
  ~CombatCharacterControl();
  CombatCharacterControl(const CombatCharacterControl&) = delete;
  CombatCharacterControl& operator=(const CombatCharacterControl&) = delete;

  // The new character's index. Its weapon and bound-item values come from the role's items.
  int CreateCharacter(int nEditEntry, int nSide, KsID scene, const char* pszName, FightManStruct* pExtra);
  // A character without a scene, name or action table on a side and slot (tests, tools); its index.
  int AddCharacter(int nSide, int nSlot);
  // Null for an empty entry or an index outside 0..count-1.
  CombatCharacter* GetCharacter(int nIndex) const;
  int GetCharacterCount() const { return m_nCount; }
  // The first character (lowest index) not removed on that side and slot; null for slot < 1.
  CombatCharacter* FindCharacter(int nSlot, int nSide) const;
  // 0 outside 0..count-1, else 1 (also for an empty entry). The count does not change.
  int DeleteCharacter(int nIndex);
  void UpdateAll(float fStep);
  void ShowSide(int nSide, int bHidden);
  // Hides or shows (models only) the busy enemies and the players off the slot that are not
  // fading out; special actors are left alone.
  void ShowOthers(int bHidden, int nSlot);
  void HideEditEntry(int nEditEntry);
  void HideByName(const char* pszName);

 private:
  // Makes and stores a character; its index.
  int Store(int nEditEntry, KsID scene, FightManStruct* pExtra);

  int m_nCount = 0;
  int m_nCapacity = 0;
  CombatCharacter** m_pCharacters = nullptr;
};
