// MenuPetUpgrade: the older pet upgrade sequence. For each listed party member with an upgrade
// type it freezes the screen with a notice (panel 78 and text record 43) for 8000 ms, then
// turns the role into the new pet type and moves it in the party's role table. An owner starts
// it and steps it once a frame until it reports the end. The frozen screen is a snapshot taken
// as each notice starts; the notice is drawn over it every frame.
#pragma once

class CQKSurface;
class RoleManClass;

constexpr int kPetUpgradeEntries = 5;
constexpr int kPetUpgradeListWords = 12;
constexpr unsigned kPetUpgradeNoticeMs = 8000;

// The list: role numbers (role id + 1) in words 0..4, the new type ids named by the notices in
// 5..9, the count in 10 (at most five are read), a spare word in 11. Main thread.
class MenuPetUpgrade {
 public:
  MenuPetUpgrade() = default;

  // 1 when a listed role has an upgrade type (its notice starts), 0 for nothing to play.
  int Start(const int* pnList);
  // From the current entry on, the first party role with an upgrade type; 0 past the list.
  int NextUpgrade();
  // One frame; 1 when the sequence is over.
  int Process();
  // Panel 78 onto the work surface, and the notice's text (record 43, its place counted from
  // the panel's) with the role's name and the new type's name.
  void DrawUpgradePanel();
  // Frees the full-screen snapshot that every sequence shares.
  static void ReleaseSnapshot();

  RoleManClass* GetCurrentRole() const { return m_pRole; }
  int GetCurrentRoleId() const { return m_nRoleId; }
  int GetIndex() const { return m_nIndex; }
  int GetUpgradeType() const { return m_nUpgradeType; }
  // Notices started since Start (ours: tests count them).
  int GetNoticeCount() const { return m_nNotices; }

 private:
  void ApplyUpgrade();

  RoleManClass* m_pRole = nullptr;
  int m_nRoleNumbers[kPetUpgradeEntries] = {};
  int m_nTypeIds[kPetUpgradeEntries] = {};
  int m_nCount = 0;
  int m_nSpare = 0;
  int m_nRoleId = 0;
  int m_nIndex = 0;
  int m_nUpgradeType = 0;
  unsigned m_dwStart = 0;
  int m_bRedraw = 0;
  int m_nNotices = 0;
};
