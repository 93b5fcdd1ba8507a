// Fakes for the in-map window tests: general-menu panels that record the pictures drawn and
// know the panel sizes a test gives them, and a field with a party of chosen man ids.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/gui/windows/window_services.h"

namespace wq7::test {

// Draws nothing and only records the calls. Sizes and positions come from maps that the test fills
// by panel number.
struct FakePanels : MenuPanels {
  struct Drawn {
    std::string name;
    RECT rc;
  };
  std::vector<Drawn> drawn;
  std::map<int, std::pair<int, int>> sizes;
  std::map<int, std::pair<int, int>> positions;
  std::vector<std::pair<int, POINT>> panelsAt;
  std::vector<std::pair<int, int>> panelsAlpha;
  int opaque = 1;

  void ShowImageFile(const RECT* pRect, const char* pszName, int, float, float) override {
    drawn.push_back({pszName, *pRect});
  }
  int ShowPanelAt(int x, int y, int nPanel, CQKSurface*) override {
    panelsAt.push_back({nPanel, POINT{x, y}});
    return 1;
  }
  void ShowPanelAlpha(int nPanel, CQKSurface*, int, int nValue) override { panelsAlpha.push_back({nPanel, nValue}); }
  // A panel the test has not described returns 0 and has no size, while an unknown position is -1,
  // -1.
  int GetPanelSize(int nPanel, int* w, int* h) override {
    auto it = sizes.find(nPanel);
    *w = it == sizes.end() ? 0 : it->second.first;
    *h = it == sizes.end() ? 0 : it->second.second;
    return it != sizes.end();
  }
  int GetPanelPosition(int nPanel, int* x, int* y) override {
    auto it = positions.find(nPanel);
    *x = it == positions.end() ? -1 : it->second.first;
    *y = it == positions.end() ? -1 : it->second.second;
    return it != positions.end();
  }
  // One answer for all pixels; a test sets opaque to change it.
  int IsPanelPixelOpaque(int, int, int) override { return opaque; }
  // The rectangle the last picture of that name was drawn into.
  const RECT* Last(const std::string& name) const {
    // Searches from the newest picture back. The pointer leads into the vector, so it holds only
    // until the next picture is recorded or the list is cleared.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
      if (it->name == name) return &it->rc;
    return nullptr;
  }
};

// Answers from plain members that a test sets, and counts or lists the calls that would change the
// game.
struct FakeToolBarField : MapToolBarField {
  std::vector<int> party;  // man ids
  int following = 0;
  int scene = 0;
  int petState = -1;
  int changes = 0;
  std::vector<int> chosen;
  int workshopEntries = 0;

  int IsInParty(int nManId) override {
    for (int id : party)
      if (id == nManId) return 1;
    return 0;
  }
  int CountPartyPets() override {
    int n = 0;
    // Ids 21 to 50, both included, count as companions; each comparison adds 0 or 1.
    for (int id : party) n += id >= 21 && id <= 50;
    return n;
  }
  // Neighbouring ids share an index: 21 and 22 give 1, 23 gives 2. Id 31 is set apart and gives 5
  // instead of 6.
  int GetBasePetIndex(int nManId) override { return nManId == 31 ? 5 : (nManId - 19) / 2; }
  const char* GetManName(int) override { return "\xA4\xFB\xA4\xFB\xA4\xFB\xA4\xFB"; }  // four Big5 characters
  int GetFollowingPetManId() override { return following; }
  int GetSceneCompanion() override { return scene; }
  int GetPetState() override { return petState; }
  void ChangePet() override { ++changes; }
  void ChoosePet(int nKind) override { chosen.push_back(nKind); }
  void EnterWorkingHouse(int) override { ++workshopEntries; }
};

}  // namespace wq7::test
