// MenuHeroData: the older 2D hero data page on the MenuWnd frame: one card per hero (panel
// 348, 132 pixels apart, with the hero's portrait and name, and a copy tinted towards black for
// the heroes not selected) and a status panel (panel 87) with the selected hero's description,
// level and attributes. Its input steps are empty. Run by an OldMenuHost.
#pragma once

#include "game/screens/menu_wnd.h"

class CQKSurface;
class RoleManClass;

constexpr int kHeroDataMaxHeroes = 7;
constexpr int kHeroDataCardStep = 132;

struct HeroDataRecord {
  const char* pszName = nullptr;
  int bRedraw = 0;
  int nManID = 0;
  int nCardX = 0, nCardY = 0;
  CQKSurface* pCard = nullptr;
  CQKSurface* pTintedCard = nullptr;
};

// The count and the role pointers belong to the creator. At most seven heroes are read; a hero
// whose man id lies outside the portrait table (0..6) gets no card. Surfaces are tracked and
// released by Close and the destructor.
class MenuHeroData : public MenuWnd {
 public:
  MenuHeroData(int* pnHeroCount, RoleManClass* const* ppHeroes);
  ~MenuHeroData() override;

  void Open() override;
  void Close() override;
  void Render() override;

  void Refresh();
  // Copies the cards onto the surface: the selected hero's plain card, the others tinted.
  void DrawCards(CQKSurface* pSurface);
  // Moves the mouse pointer to 3/4 of the selected card.
  void PlaceCursorOnCard();
  void SetSelected(int nHero) { m_nSelected = nHero; }

  int GetHeroCount() const;
  const HeroDataRecord& GetRecord(int i) const { return m_Records[i]; }
  CQKSurface* GetStatusSurface() const { return m_pStatus; }
  // The portrait frame of a man id, -1 outside the table.
  static int GetPortraitFrame(int nManID);

 private:
  void DrawCardSurfaces();
  void DrawStatus();
  void ReleaseCards();

  CQKSurface* m_pStatus = nullptr;
  int m_nSelected = 0;
  int* m_pnHeroCount;
  RoleManClass* m_pHeroes[kHeroDataMaxHeroes] = {};
  HeroDataRecord m_Records[kHeroDataMaxHeroes];
};
