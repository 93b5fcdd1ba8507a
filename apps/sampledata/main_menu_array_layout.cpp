// The main menu's formation page "ArraySet" (a group of "DialogINI.XML"): the formation list
// "Array_00".."Array_08" with the set buttons "SetArray_00".."SetArray_08", the grid
// "Position1".."Position9" under the doll view "3DDoll", the current formation "ArrayTitle", the
// stand-by panels "RoleStandByPannel" (slots "Role1".."Role3") and "PetPannel" ("Pet1".."Pet5"),
// and the help statics "ArrayHelp", "ArrayEffectHelp" and "EffectHelp1".."EffectHelp9".
#include <string>

#include "apps/sampledata/sample_layouts.h"

namespace sampledata {

namespace {

constexpr int kArrayFont = 1;
constexpr std::string_view kArrayStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};
constexpr std::string_view kCapArraySet = "\xb3\x5d\xa9\x77";  // "set"

LayoutElement& ArrayLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kArrayStates)
    e.State(word).Pos(x, y).TextAttribute(kArrayFont, 1, 0).FGColor(255, 240, 200).BGColor(0, 0, 0);
  return e;
}

// MG_Grid's cells: grey, gold under the mouse, red pressed, dark when disabled or locked.
void ArrayFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  const int cells[] = {0, 3, 1, 2, 3};
  for (int i = 0; i < 5; ++i) face.State(kArrayStates[i]).UV(cells[i] * 0.25, 0.0, (cells[i] + 1) * 0.25, 1.0);
}

void ArrayPanel(LayoutControl& control, int width, int height) {
  control.Element("Panel").Image("MG_Panel").Size(width, height).State(kStateNormal).Pos(0, 0).UV(0.0, 0.0, 1.0, 1.0);
}

void ArrayHead(LayoutControl& button, int size) {
  LayoutElement& e = button.Element("Head").Image("MM_Face", 16).Size(size - 8, size - 8).Order(0.2);
  for (std::string_view word : kArrayStates) e.State(word).Pos(4, 4).UV(0.0, 0.0, 1.0, 1.0);
}

}  // namespace

// The dialog stands 110 pixels down the screen: the page places the mouse 110 pixels below a
// button's centre in the button's own coordinates, which then is the button's centre on screen.
void ArraySetMenuDialog(LayoutFile& file, [[maybe_unused]] int screenWidth) {
  constexpr int kWidth = 1024, kHeight = 640;
  LayoutDialog& dialog = file.Dialog("ArraySet").Area(0, 110, kWidth, kHeight);
  LayoutControl& back = dialog.Control("Static", "ArrayBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  ArrayPanel(back, kWidth, kHeight);

  for (int k = 0; k < 9; ++k) {
    const std::string n = "0" + std::to_string(k);
    LayoutControl& list = dialog.Control("Button", "Array_" + n).Position(16, 12 + k * 56).Size(200, 48).Group(1);
    if (k == 0) list.Default(1);
    ArrayFace(list, 200, 48);
    ArrayLabel(list, "Title", "", 16, 14);
    LayoutControl& set = dialog.Control("Button", "SetArray_" + n).Position(224, 12 + k * 56).Size(56, 48).Group(1);
    ArrayFace(set, 56, 48);
    ArrayLabel(set, "Set", kCapArraySet, 12, 14);
  }

  for (int p = 1; p <= 9; ++p) {
    const int r = (p - 1) / 3, c = (p - 1) % 3;
    LayoutControl& cell = dialog.Control("Button", "Position" + std::to_string(p));
    cell.Position(300 + c * 112, 64 + r * 112).Size(104, 104).Group(1);
    ArrayFace(cell, 104, 104);
  }
  // The dolls stand on the cells: the camera looks down z at the grid from the front, about 37
  // pixels a unit; slot s (position s) stands one cell pitch (3.03 units) apart in x by column
  // and in y by row, its feet near its cell's bottom (the figures are 2 units tall along y).
  LayoutControl& dolls = dialog.Control("Static", "3DDoll").Position(300, 64).Size(328, 328).Group(2);
  LayoutViewPort& view = dolls.ViewPort();
  view.Attribute("Name", "ArrayDolls");
  view.Camera(0.0, 0.35, 0.0).Face(-89.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0);
  for (int s = 1; s <= 9; ++s) {
    const int r = (s - 1) / 3, c = (s - 1) % 3;
    view.CharPos(s, (c - 1) * 3.03, (1 - r) * 3.03 - 0.45, 0.0);
  }

  LayoutControl& title = dialog.Control("Button", "ArrayTitle").Position(300, 12).Size(328, 44).Group(1);
  ArrayFace(title, 328, 44);
  ArrayLabel(title, "NowArrayTitle", "", 12, 12);
  ArrayLabel(title, "NowArray", "", 140, 12);

  LayoutControl& roles = dialog.Control("Static", "RoleStandByPannel").Position(300, 404).Size(328, 88).Group(1);
  ArrayPanel(roles, 328, 88);
  for (int k = 0; k < 3; ++k) {
    LayoutControl& slot = dialog.Control("Button", "Role" + std::to_string(k + 1));
    slot.Position(308 + k * 76, 412).Size(72, 72).Group(2);
    ArrayFace(slot, 72, 72);
    ArrayHead(slot, 72);
  }
  LayoutControl& pets = dialog.Control("Static", "PetPannel").Position(300, 500).Size(328, 80).Group(1);
  ArrayPanel(pets, 328, 80);
  for (int k = 0; k < 5; ++k) {
    LayoutControl& slot = dialog.Control("Button", "Pet" + std::to_string(k + 1));
    slot.Position(306 + k * 64, 508).Size(60, 60).Group(2);
    ArrayFace(slot, 60, 60);
    ArrayHead(slot, 60);
  }

  LayoutControl& help = dialog.Control("Static", "ArrayHelp").Position(648, 12).Size(360, 150).Group(1);
  ArrayPanel(help, 360, 150);
  ArrayLabel(help, "Title", "", 12, 10);
  ArrayLabel(help, "Help", "", 12, 40).MultiLine(40, 4);
  LayoutControl& effect = dialog.Control("Static", "ArrayEffectHelp").Position(648, 172).Size(360, 170).Group(1);
  ArrayPanel(effect, 360, 170);
  ArrayLabel(effect, "Title", "", 12, 10);
  ArrayLabel(effect, "Help", "", 12, 40).MultiLine(40, 4);
  for (int p = 1; p <= 9; ++p) {
    LayoutControl& panel = dialog.Control("Static", "EffectHelp" + std::to_string(p));
    panel.Position(648, 352).Size(360, 180).Group(1);
    ArrayPanel(panel, 360, 180);
    for (int k = 1; k <= 5; ++k) {
      const std::string n = "0" + std::to_string(k);
      ArrayLabel(panel, "Effect_" + n, "", 16, 12 + (k - 1) * 32);
      ArrayLabel(panel, "Effect_V_" + n, "", 220, 12 + (k - 1) * 32);
    }
  }
}

}  // namespace sampledata
