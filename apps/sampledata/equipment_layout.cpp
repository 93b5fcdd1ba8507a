// The main menu's equipment page, the layout group "Equipment": on the left the role's name
// plate, its doll view with the role arrows and the Start and Stop buttons, and the attribute
// panel; in the middle the five slot buttons, each with its socket button and socket panel (eight
// cells of 10 x 12 pixels in one row, 9 pixels apart, and eight stone pieces over them); on the
// right the list "ItemList" with its row template, the item detail "ItemData", the help
// "ItemHelp" and the detail's socket panel "ItemSoul". Pictures: MG_Panel, MG_Grid, MM_Name and
// the soul stone frames G_SoulStone.
#include <string>

#include "apps/sampledata/sample_layouts.h"

namespace sampledata {

namespace {

constexpr int kEquipFont = 1;
constexpr std::string_view kEquipStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

// A text element at (x, y), light on a black shadow, in every state; empty until the page sets it
// unless the layout gives its text.
LayoutElement& EquipLabel(LayoutControl& control, std::string_view name, int x, int y, std::string_view text = "") {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kEquipStates)
    e.State(word).Pos(x, y).TextAttribute(kEquipFont, 1, 0).FGColor(255, 240, 200).BGColor(0, 0, 0);
  return e;
}

// A button's face: MG_Grid's grey cell, gold under the mouse, red pressed, dark when locked.
void EquipButtonFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  const int cells[] = {0, 3, 1, 2, 3};
  for (int i = 0; i < 5; ++i) face.State(kEquipStates[i]).UV(cells[i] * 0.25, 0.0, (cells[i] + 1) * 0.25, 1.0);
}

// A picture without a file, made at run time (an item icon), in every state.
void EquipRuntimePicture(LayoutControl& control, std::string_view name, int x, int y, int width, int height) {
  LayoutElement& e = control.Element(name).Size(width, height).Order(0.2);
  for (std::string_view word : kEquipStates) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
}

void EquipBack(LayoutControl& control, int width, int height) {
  control.Element("Back").Image("MG_Panel").Size(width, height).State(kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);
}

// Eight cells and eight stone pieces in one row.
void EquipSocketCells(LayoutControl& panel) {
  for (int n = 1; n <= 8; ++n) {
    const int x = 4 + (n - 1) * 9;
    LayoutElement& cell = panel.Element("Image" + std::to_string(n)).Image("MG_Grid").Size(10, 12).Order(0.3);
    cell.State(kStateNormal).Pos(x, 4).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 255);
  }
  for (int n = 1; n <= 8; ++n) {
    const int x = 4 + (n - 1) * 9;
    LayoutElement& stone = panel.Element("Stone" + std::to_string(n)).Image("G_SoulStone").Size(10, 12).Order(0.2);
    stone.State(kStateNormal).Pos(x, 4).UV(0.0, 0.0, 1.0, 1.0).Color(255, 255, 255, 255);
  }
}

LayoutControl& EquipButton(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& button = dialog.Control("Button", name).Position(x, y).Size(width, height).Group(1);
  EquipButtonFace(button, width, height);
  return button;
}

}  // namespace

void EquipmentDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("Equipment").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  // Buttons first, so that a click reaches them through the panels drawn over them.
  const char* const kSlots[5] = {"Weapon", "Head", "Armor", "Boot", "Wear"};
  for (int s = 0; s < 5; ++s) {
    const int y = 16 + s * 76;
    LayoutControl& slot = EquipButton(dialog, kSlots[s], 336, y, 208, 44);
    if (s == 0) slot.Default(1);
    EquipRuntimePicture(slot, "Icon", 6, 6, 32, 32);
    EquipLabel(slot, "Name", 48, 14);
    EquipButton(dialog, std::string(kSlots[s]) + "SoulStone", 552, y, 104, 44);
  }
  // The role arrows and the doll's turn and stop buttons, each with its caption.
  EquipLabel(EquipButton(dialog, "LeftArrow", 16, 444, 48, 28), "Caption", 16, 6, "\xA1\xF6");    // "←"
  EquipLabel(EquipButton(dialog, "Start", 128, 444, 80, 28), "Caption", 24, 6, "\xC2\xE0\xB0\xCA");  // "turn"
  EquipLabel(EquipButton(dialog, "Stop", 128, 444, 80, 28), "Caption", 24, 6, "\xB0\xB1\xA4\xEE");   // "stop"
  EquipLabel(EquipButton(dialog, "RightArrow", 272, 444, 48, 28), "Caption", 16, 6, "\xA1\xF7");   // "→"

  LayoutControl& back = dialog.Control("Static", "EquipBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  back.Element("Panel").Image("MG_Panel").Size(kWidth, kHeight).State(kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);

  for (int s = 0; s < 5; ++s) {
    LayoutControl& panel = dialog.Control("Static", std::string(kSlots[s]) + "Soul");
    panel.Position(564, 30 + s * 76).Size(80, 20).Group(2);
    EquipSocketCells(panel);
  }

  LayoutControl& title = dialog.Control("Static", "PaperDollTitle").Position(16, 16).Size(304, 32).Group(2);
  title.Element("Name").Image("MM_Name", 16).Size(192, 32).State(kStateNormal).Pos(56, 0).UV(0.0, 0.0, 1.0, 1.0);
  // The doll: the figure (2 units tall along y) seen from the front, as on the story selection.
  LayoutControl& doll = dialog.Control("Static", "PaperDollPannel").Position(16, 56).Size(304, 380).Group(2);
  LayoutViewPort& view = doll.ViewPort();
  view.Attribute("Name", "EquipDoll");
  view.Camera(0.0, 0.2, 0.0).Face(-89.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0).CharPos(1, 0.0, 0.0, 0.0);

  LayoutControl& attribute = dialog.Control("Static", "Attribute").Position(16, 480).Size(304, 144).Group(2);
  EquipBack(attribute, 304, 144);
  const char* const kAttributes[7] = {"HP", "MP", "Power", "IForce", "Strong", "Defend", "Speed"};
  for (int k = 0; k < 7; ++k) {
    const int y = 2 + k * 20;
    EquipLabel(attribute, kAttributes[k], 8, y);
    EquipLabel(attribute, std::string(kAttributes[k]) + "_V", 120, y);
    EquipLabel(attribute, std::string(kAttributes[k]) + "_+-", 200, y);
  }

  constexpr int kListW = 304, kListH = 216, kRowH = 26;
  LayoutControl& list = dialog.Control("ListBox", "ItemList").Position(672, 16).Size(kListW, kListH).Group(1);
  list.Element("Back").Image("MG_Panel").Size(kListW, kListH).State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(kListW - 28, kRowH).Group(2);
  LayoutElement& rowBack = row.Element("Row").Image("MG_Grid").Size(kListW - 28, kRowH - 2);
  rowBack.State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 160);
  rowBack.State(kStateLock).UV(0.5, 0.0, 0.75, 1.0).Color(255, 255, 255, 160);
  EquipLabel(row, "ItemTitle", 8, 4);
  EquipLabel(row, "ItemCount", 220, 4);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 4).Size(kListW - 28, kRowH).Group(3);
  mark.Element("Mark").Image("MG_Grid").Size(kListW - 28, kRowH - 2).State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(
      255, 255, 255, 110);
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(kListW - 20, 0).Size(16, kListH);
  EquipButtonFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  EquipButtonFace(bar.Part("Button", "DownArrow").Position(0, kListH - 16).Size(16, 16).Group(2), 16, 16);
  EquipButtonFace(bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(3), 16, 24);
  LayoutControl& track = bar.Part("Static", "Track").Position(0, 16).Size(16, kListH - 32).Group(1);
  track.Element("Back").Image("MG_Panel").Size(16, kListH - 32).State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0);

  LayoutControl& data = dialog.Control("Static", "ItemData").Position(672, 244).Size(304, 200).Group(2);
  EquipBack(data, 304, 200);
  EquipRuntimePicture(data, "ItemIcon", 8, 8, 32, 32);
  EquipLabel(data, "Title", 48, 14);
  for (int r = 1; r <= 7; ++r) {
    const std::string number = (r < 10 ? "0" : "") + std::to_string(r);
    EquipLabel(data, "Eff" + number + "_Title", 16, 28 + r * 22);
    EquipLabel(data, "Eff" + number + "_Value", 160, 28 + r * 22);
  }
  LayoutControl& help = dialog.Control("Static", "ItemHelp").Position(672, 452).Size(304, 64).Group(2);
  EquipBack(help, 304, 64);
  EquipLabel(help, "Title", 8, 6);
  EquipLabel(help, "Help", 8, 32);
  LayoutControl& soul = dialog.Control("Static", "ItemSoul").Position(672, 524).Size(304, 24).Group(2);
  EquipSocketCells(soul);
}

}  // namespace sampledata
