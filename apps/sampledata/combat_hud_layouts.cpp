// The battle HUD's elements of the battle menu layout: each role panel's head pictures, name,
// HP and MP figures and bars and the gauge picture; the energy ball's count.
#include "apps/sampledata/sample_layouts.h"

namespace sampledata {
namespace {

constexpr std::string_view kCombatHudStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

LayoutElement& CombatHudLabel(LayoutControl& control, std::string_view name, int x, int y) {
  LayoutElement& e = control.Element(name).Text("").Order(0.6);
  for (std::string_view word : kCombatHudStates)
    e.State(word).Pos(x, y).TextAttribute(1, 1, 0).FGColor(255, 255, 230).BGColor(0, 0, 0);
  return e;
}

LayoutElement& CombatHudPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames,
                                int x, int y, int width, int height) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height).Order(0.55);
  for (std::string_view word : kCombatHudStates) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

}  // namespace

void CombatHudRolePanelElements(LayoutControl& role) {
  // Heads: frame n is party man n (1..20), pets two ids a frame (1..40).
  CombatHudPicture(role, "Head", "CB_RoleHead", 20, 4, 4, 52, 52);
  CombatHudPicture(role, "PetHead", "CB_PetHead", 40, 4, 4, 52, 52);
  CombatHudLabel(role, "Name", 62, 2);
  CombatHudLabel(role, "Hp", 62, 20);
  CombatHudLabel(role, "Mp", 62, 38);
  CombatHudPicture(role, "HPBar", "CB_HPBar", 0, 126, 26, 60, 6);
  CombatHudPicture(role, "MPBar", "CB_MPBar", 0, 126, 44, 60, 6);
  // The layout files spell the gauge element this way.
  CombatHudPicture(role, "Engery", "CB_Engery", 13, 126, 4, 60, 12);
}

void CombatHudEnergyBallElements(LayoutControl& ball) { CombatHudLabel(ball, "Count", 14, 22); }

}  // namespace sampledata
