// The battle menu's layout "CombatMenu.XML" (one file for every screen width): the command
// panel "ControlPannel" with the five command buttons in a cross (Martial above Attack, Escape
// below, Auto left, Item right; Attack is the default control), six role panels "Role_01" ..
// "Role_06", the list page "CombatList" with its headers and row template, the help box "Help"
// and the energy ball "EnergyBall". Pictures: the gallery's MG_Panel and MG_Grid.
#include "apps/sampledata/sample_layouts.h"

namespace sampledata {
namespace {

constexpr int kCombatLayoutFont = 1;
constexpr std::string_view kCombatLayoutStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

// A text element at (x, y) in every state: light on a black shadow, greyed when disabled.
LayoutElement& CombatLayoutLabel(LayoutControl& control, std::string_view name, int x, int y) {
  LayoutElement& e = control.Element(name).Text("").Order(0.1);
  for (std::string_view word : kCombatLayoutStates) {
    const int level = word == kStateDisable ? 120 : 255;
    e.State(word).Pos(x, y).TextAttribute(kCombatLayoutFont, 1, 0).FGColor(level, level, level * 7 / 8).BGColor(0, 0, 0);
  }
  return e;
}

// A panel picture; it lies under the faces of the same group (a higher order is drawn on top).
LayoutElement& CombatLayoutPanel(LayoutControl& control, std::string_view name, int width, int height) {
  LayoutElement& e = control.Element(name).Image("MG_Panel").Size(width, height).Order(0.05);
  for (std::string_view word : kCombatLayoutStates) e.State(word).Pos(0, 0).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

// A button face of MG_Grid: grey, gold under the mouse and focused, red pressed, dark disabled.
void CombatLayoutFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height).Order(0.5);
  const struct {
    std::string_view word;
    int cell;
  } kCells[] = {{kStateNormal, 0}, {kStateOver, 1}, {kStatePress, 2}, {kStateDisable, 3}, {kStateLock, 1}};
  for (const auto& c : kCells) face.State(c.word).UV(c.cell * 0.25, 0.0, (c.cell + 1) * 0.25, 1.0);
}

LayoutControl& CombatLayoutButton(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& b = dialog.Control("Button", name).Position(x, y).Size(width, height).Group(1);
  CombatLayoutFace(b, width, height);
  CombatLayoutLabel(b, "Title", 12, (height - 18) / 2);
  return b;
}

}  // namespace

LayoutFile CombatMenuLayout() {
  LayoutFile file("CombatMenu", 1024, 768);
  LayoutDialog& dialog = file.Dialog("CombatMenu").Area(0, 0, 1024, 768);

  // The game draws the hot-key bar at a fixed place, x 176..432 and y 635..699 on this screen
  // (its keys' mouse band y 641..672), and the acting role's portrait at x 6..119, y 508..622,
  // beside the party's front row: the role panels stand right of the bar, the command panel
  // above them at the right, so that none of them lies over the bar, the portrait or the party.
  // The command cross, centred on Attack, over its panel.
  const int cx = 854, cy = 540, w = 96, h = 32;
  LayoutControl& panel = dialog.Control("Static", "ControlPannel").Position(cx - 160, cy - 60).Size(320, 120).Group(1);
  CombatLayoutPanel(panel, "Back", 320, 120);
  CombatLayoutButton(dialog, "Attack", cx - w / 2, cy - h / 2, w, h).Default(1);
  CombatLayoutButton(dialog, "Martial", cx - w / 2, cy - h / 2 - 38, w, h);
  CombatLayoutButton(dialog, "Escape", cx - w / 2, cy - h / 2 + 38, w, h);
  CombatLayoutButton(dialog, "Auto", cx - w / 2 - 102, cy - h / 2, w, h);
  CombatLayoutButton(dialog, "Item", cx - w / 2 + 102, cy - h / 2, w, h);

  // Role panels of player entries 1..6, three across.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Role_0" + std::to_string(i + 1);
    LayoutControl& role = dialog.Control("Button", name).Position(440 + (i % 3) * 192, 610 + (i / 3) * 70).Size(190, 60).Group(1);
    CombatLayoutFace(role, 190, 60);
    CombatHudRolePanelElements(role);
  }

  // The list page: headers above, rows of the template below each other.
  const int listX = 340, listY = 300, listW = 360, listH = 240;
  LayoutControl& list = dialog.Control("ListBox", "CombatList").Position(listX, listY).Size(listW, listH).Group(1);
  CombatLayoutPanel(list, "Back", listW, listH);
  CombatLayoutLabel(list, "ItemTitle", 8, -22);
  CombatLayoutLabel(list, "ItemCount", 260, -22);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(listW - 28, 24).Group(2);
  LayoutElement& line = row.Element("Line").Image("MG_Grid").Size(listW - 28, 22);
  line.State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 150);
  line.State(kStateDisable).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 60);
  CombatLayoutLabel(row, "Title", 8, 2);
  CombatLayoutLabel(row, "Count", 270, 2);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 4).Size(listW - 28, 24).Group(3);
  mark.Element("Mark").Image("MG_Grid").Size(listW - 28, 22).State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(255, 255,
                                                                                                           255, 110);
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(listW - 20, 0).Size(16, listH);
  CombatLayoutFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  CombatLayoutFace(bar.Part("Button", "DownArrow").Position(0, listH - 16).Size(16, 16).Group(2), 16, 16);
  CombatLayoutFace(bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(3), 16, 24);

  // The help box: one hundred per cent of its panel is one double-byte character, and the panel
  // is two characters wider than its text; the text starts one character in, clear of the
  // panel's frame (which widens as the panel stretches) on both sides.
  LayoutControl& help = dialog.Control("Static", "Help").Position(listX, listY - 60).Size(16, 28).Group(1);
  CombatLayoutPanel(help, "Pannel", 16, 28);
  CombatLayoutLabel(help, "Title", 16, 5);

  LayoutControl& ball = dialog.Control("Static", "EnergyBall").Position(940, 20).Size(64, 64).Group(1);
  CombatLayoutPanel(ball, "Ball", 64, 64);
  CombatHudEnergyBallElements(ball);
  return file;
}

}  // namespace sampledata
