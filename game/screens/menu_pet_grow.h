// MenuPetGrow: the older 2D pet growth page on the MenuWnd frame: up to five pets as cards
// (panel 348 in pet-data mode 0, panel 352 in growth mode 1, 132 pixels apart, tinted copies
// for the pets not selected) with a status panel; mode 1 shows them over a copy of the screen
// frozen at the refresh. Its key and mouse steps and its skill lists are empty, so it shows
// its cards and reacts to nothing. Also the skill-table questions it offers.
#pragma once

#include "game/screens/menu_wnd.h"

class CQKSurface;
class RoleManClass;
struct RoleDataStruct;

constexpr int kPetGrowMaxPets = 5;

struct PetGrowRecord {
  const char* pszName = nullptr;
  int bRedraw = 0;
  int nManID = 0;
  int nCardX = 0, nCardY = 0;
  CQKSurface* pCard = nullptr;
  CQKSurface* pTintedCard = nullptr;
};

// The count and the role pointers belong to the creator; at most five pets are read and a pet
// whose man id lies outside the portrait table (21..38) gets no card. Surfaces are tracked and
// released by Close and the destructor. Main thread.
class MenuPetGrow : public MenuWnd {
 public:
  MenuPetGrow(int* pnPetCount, RoleManClass* const* ppPets);
  ~MenuPetGrow() override;

  void Open() override;
  void Close() override;
  void Render() override;
  // The frame's pass; an activation in page state 0 sets state 1.
  bool ProcessInput() override;
  // The second pass (nothing calls it): an activation in page state 0 sets state 2.
  bool ProcessInput2();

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

 private:
  void ReleaseCards();
  void DrawCards();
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
