// MenuPetGrow: the older 2D pet growth page on the MenuWnd frame: up to five pets as cards
// (panel 348 in pet-data mode 0, panel 352 in growth mode 1, 132 pixels apart, darkened for
// the pets not selected) with a status panel; mode 1 shows them over a copy of the screen
// frozen at the refresh. Its key and mouse steps and its skill lists are empty, so it shows
// its cards and reacts to nothing. Also the skill-table questions it offers.
#pragma once

#include "game/screens/menu_wnd.h"

class CQKSurface;
class RoleManClass;
struct RoleDataStruct;

constexpr int kPetGrowMaxPets = 5;

// One pet's card: filled by Refresh, drawn each frame. bCard is 0 for a pet the page has no
// card for (no role, or a man id outside the portrait table); bMarked is the battle data's mark
// on the pet's first entry, taken at the refresh.
struct PetGrowRecord {
  const char* pszName = nullptr;
  int bRedraw = 0;
  int nManID = 0;
  int nCardX = 0, nCardY = 0;
  int bCard = 0;
  int bMarked = 0;
};

// The count and the role pointers belong to the creator; at most five pets are read and a pet
// whose man id lies outside the portrait table (21..38) gets no card. Surfaces are tracked and
// released by Close and the destructor. Main thread.
//
// Drawing: the general menu draws its panels through its own scene straight onto the screen
// whatever surface it is handed, so the render step draws the status panel (panel 87 in mode
// 0, panel 353 in mode 1) and the cards at their screen places every frame; a panel or text
// said to lie on the status panel (or on a card) has its stored position counted from the
// status panel's place (or the card's). The growth surface holds the frozen screen of mode 1;
// the status surface stays as the page's backing under the status panel.
class MenuPetGrow : public MenuWnd {
 public:
  MenuPetGrow(int* pnPetCount, RoleManClass* const* ppPets);
  ~MenuPetGrow() override;

  void Open() override;
  void Close() override;
  // Mode 1: the frozen screen first. Then the status surface and panel at the status panel's
  // place, the cards, and the status texts.
  void Render() override;
  // The frame's pass; an activation in page state 0 sets state 1.
  bool ProcessInput() override;
  // The second pass (nothing calls it): an activation in page state 0 sets state 2.
  bool ProcessInput2();

  // Takes the cards afresh for the mode (0 pet data, else growth); mode 1 freezes a copy of the
  // screen as it is now behind the page.
  void Refresh(int nMode);
  void PlaceCursor() override;

  // 1 when the skill table has data for the role's level of the ability and for the next.
  static int CanAbilityGrow(const RoleDataStruct* pData, int nAbility);
  // 1 when the table has data for the role's level of the martial art but none for the next.
  static int IsMartialArtAtTop(const RoleDataStruct* pData, int nMartialArt);
  // Walks the six groups of sizes 1, 2, 1, 1, 2, 4 from the start group with a running number
  // from 1: true with the group number (from 1) and the index in it (from 0), false past the
  // sixth group.
  static bool FindGroupEntry(int nNumber, int nStartGroup, int* pnGroup, int* pnIndex);
  // The portrait frame of a pet id, -1 outside 21..38.
  static int GetPortraitFrame(int nManID);

  int GetPetCount() const;
  int GetPageState() const { return m_nPageState; }
  int GetMode() const { return m_nMode; }
  void SetSelected(int nPet) { m_nSelected = nPet; }
  void SetGrowthButtonFlag(int bFlag) { m_bGrowthButton = static_cast<unsigned char>(bFlag ? 1 : 0); }
  const PetGrowRecord& GetRecord(int i) const { return m_Records[i]; }
  CQKSurface* GetGrowthSurface() const { return m_pGrowth; }

 private:
  void DrawStatus(CQKSurface* pTarget, int x, int y);
  void DrawCards(CQKSurface* pTarget);
  void Activate() override;

  void* m_pDialog = nullptr;  // a field dialog this page would own; never made here
  CQKSurface* m_pStatus = nullptr;
  CQKSurface* m_pGrowth = nullptr;
  int m_nSelected = 0;
  int* m_pnPetCount;
  RoleManClass* m_pPets[kPetGrowMaxPets] = {};
  PetGrowRecord m_Records[kPetGrowMaxPets];
  int m_nPageState = 0;
  int m_nSkillKind = 0;
  int m_nSkillEntry = 0;
  unsigned char m_nMode = 0;
  unsigned char m_bGrowthButton = 0;
  int m_nActivateState = 1;
};
