// MenuHeroData: the older 2D hero data page on the MenuWnd frame: one card per hero (panel
// 348, 132 pixels apart, with the hero's portrait and name, darkened for the heroes not
// selected) and a status panel (panel 87) with the selected hero's description, level and
// attributes. Its input steps are empty. Run by an OldMenuHost.
#pragma once

#include "game/screens/menu_wnd.h"

class CQKSurface;
class RoleManClass;

constexpr int kHeroDataMaxHeroes = 7;
constexpr int kHeroDataCardStep = 132;

// One hero's card: filled by Refresh, drawn each frame. bCard is 0 for a hero the page has no
// card for (no role, or a man id outside the portrait table).
struct HeroDataRecord {
  const char* pszName = nullptr;
  int bRedraw = 0;
  int nManID = 0;
  int nCardX = 0, nCardY = 0;
  int bCard = 0;
};

// The count and the role pointers belong to the creator. At most seven heroes are read; a hero
// whose man id lies outside the portrait table (0..6) gets no card.
//
// Drawing: the general menu draws its panels through its own scene straight onto the screen
// whatever surface it is handed, so nothing is composed on surfaces of the page's own. The
// render step draws the status panel and the cards at their screen places every frame; a panel
// or text said to lie on the status panel (or on a card) has its stored position counted from
// panel 87's place (or the card's). The status surface stays as the page's backing under panel
// 87.
class MenuHeroData : public MenuWnd {
 public:
  MenuHeroData(int* pnHeroCount, RoleManClass* const* ppHeroes);
  ~MenuHeroData() override;

  void Open() override;
  void Close() override;
  // The status surface at panel 87's place, the status panel over it, then the cards.
  void Render() override;

  // Takes every hero's name, man id and card place afresh.
  void Refresh();
  // Draws the cards onto the surface at their places: the selected hero's plain card, the others
  // darkened.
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
  void PlaceCards();
  void DrawStatus(CQKSurface* pTarget, int x, int y);

  CQKSurface* m_pStatus = nullptr;
  int m_nSelected = 0;
  int* m_pnHeroCount;
  RoleManClass* m_pHeroes[kHeroDataMaxHeroes] = {};
  HeroDataRecord m_Records[kHeroDataMaxHeroes];
};
