// The victory window's layouts "CombatVictory.XML" and "CombatVictory1280.XML" (the reward list
// "GetItemList", the money digits "Monney", six role panels "RolePannel_01" .. "RolePannel_06"
// with portrait, name, level digits and experience bar, "CLOSE" and the dimming layer
// "Filter"), and the level-up window's "CombatLevelUp.XML" and "CombatLevelUp1280.XML" (the
// figures panel "UpLevelPannel", the role panel "RolePannel" and the five attribute buttons).
// Pictures: MG_Panel and MG_Grid of the gallery, the main menu's MM_Digit, MM_Face, MM_Name,
// MM_PetName and MM_Bar strips.
#include <string>

#include "apps/sampledata/sample_layouts.h"

namespace sampledata {
namespace {

constexpr int kVictoryLayoutFont = 1;
constexpr std::string_view kVictoryLayoutStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

LayoutElement& VictoryLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.3);
  for (std::string_view word : kVictoryLayoutStates)
    e.State(word).Pos(x, y).TextAttribute(kVictoryLayoutFont, 1, 0).FGColor(255, 255, 224).BGColor(0, 0, 0);
  return e;
}

LayoutElement& VictoryPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames, int x,
                              int y, int width, int height, double depth) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height).Order(depth);
  for (std::string_view word : kVictoryLayoutStates) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

void VictoryBack(LayoutControl& control, int width, int height) {
  LayoutElement& e = control.Element("Back").Image("MG_Panel").Size(width, height).Order(0.05);
  for (std::string_view word : kVictoryLayoutStates) e.State(word).Pos(0, 0).UV(0.0, 0.0, 1.0, 1.0);
}

void VictoryFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height).Order(0.2);
  const struct {
    std::string_view word;
    int cell;
  } kCells[] = {{kStateNormal, 0}, {kStateOver, 1}, {kStatePress, 2}, {kStateDisable, 3}, {kStateLock, 1}};
  for (const auto& c : kCells) face.State(c.word).UV(c.cell * 0.25, 0.0, (c.cell + 1) * 0.25, 1.0);
}

// Portrait, name plates, "Lv" caption and two level digits of a role panel. A party role shows
// "Name" at its man id, a pet "PetName" at its place among the base pets (1 for pets 21 and 22).
void VictoryRoleFaces(LayoutControl& panel, std::string_view head) {
  VictoryPicture(panel, head, "MM_Face", 16, 8, 8, 40, 40, 0.2);
  VictoryPicture(panel, "Name", "MM_Name", 16, 56, 4, 128, 24, 0.2);
  VictoryPicture(panel, "PetName", "MM_PetName", 5, 56, 4, 128, 24, 0.2);
  VictoryLabel(panel, "LvTitle", "", 56, 30);
  VictoryPicture(panel, "Lv10", "MM_Digit", 10, 96, 28, 16, 24, 0.2);
  VictoryPicture(panel, "Lv1", "MM_Digit", 10, 112, 28, 16, 24, 0.2);
}

}  // namespace

LayoutFile CombatVictoryLayout(int screenWidth) {
  const int ox = (screenWidth - 1024) / 2;
  LayoutFile file("CombatVictory", screenWidth, 768);
  LayoutDialog& dialog = file.Dialog("CombatVictory").Area(0, 0, screenWidth, 768);

  LayoutControl& back = dialog.Control("Static", "VictoryPannel").Position(ox + 112, 84).Size(800, 600).Group(1);
  VictoryBack(back, 800, 600);

  // The reward list: rows of name and count, below the panel's top frame (stretched to 800 x 600,
  // the picture's frame is 25 pixels wide at the sides and 37 high at the top and the bottom).
  const int listX = ox + 132, listY = 128, listW = 360, listH = 260;
  LayoutControl& list = dialog.Control("ListBox", "GetItemList").Position(listX, listY).Size(listW, listH).Group(1);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(listW - 28, 26).Group(2);
  VictoryLabel(row, "Name", "", 8, 4);
  VictoryLabel(row, "Count", "", 220, 4);
  // The scroll bar: arrows on a dark track (the thumb shows only when the rows do not fit). Its
  // parts stay in the window's group, below the dimming layer (a part's group is its depth).
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(listW - 20, 0).Size(16, listH);
  VictoryFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(1), 16, 16);
  VictoryFace(bar.Part("Button", "DownArrow").Position(0, listH - 16).Size(16, 16).Group(1), 16, 16);
  VictoryFace(bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(1), 16, 24);
  LayoutElement& groove = bar.Part("Static", "Track").Position(0, 16).Size(16, listH - 32).Group(1).Element("Groove");
  groove.Image("MG_Grid").Size(16, listH - 32).Order(0.15);
  for (std::string_view word : kVictoryLayoutStates) groove.State(word).Pos(0, 0).UV(0.75, 0.0, 1.0, 1.0);

  // The money: six digits, the highest place first.
  LayoutControl& money = dialog.Control("Static", "Monney").Position(ox + 560, 128).Size(112, 32).Group(1);
  const char* kPlaces[6] = {"100000", "10000", "1000", "100", "10", "1"};
  for (int k = 0; k < 6; ++k) VictoryPicture(money, kPlaces[k], "MM_Digit", 10, 8 + k * 16, 4, 16, 24, 0.2);

  // Six role panels, two columns of three.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "RolePannel_0" + std::to_string(i + 1);
    LayoutControl& panel =
        dialog.Control("Static", name).Position(ox + 132 + (i % 2) * 380, 400 + (i / 2) * 84).Size(360, 76).Group(1);
    VictoryRoleFaces(panel, "HeadPannel");
    LayoutElement& track = panel.Element("ExpBack").Image("MG_Grid").Size(200, 10).Order(0.15);
    for (std::string_view word : kVictoryLayoutStates) track.State(word).Pos(140, 36).UV(0.75, 0.0, 1.0, 1.0);
    LayoutElement& gauge = panel.Element("ExpBar").Image("MM_Bar").Size(200, 10).Order(0.2);
    for (std::string_view word : kVictoryLayoutStates) gauge.State(word).Pos(140, 36).UV(0.0, 0.67, 1.0, 1.0);
  }

  LayoutControl& close = dialog.Control("Button", "CLOSE").Position(ox + 800, 640).Size(96, 32).Group(1);
  VictoryFace(close, 96, 32);
  VictoryLabel(close, "Title", "\xBD\x54\xA9\x77", 32, 7);  // "確定" (confirm)

  // The dimming layer over the window while the level-up window runs.
  LayoutControl& filter = dialog.Control("Static", "Filter").Position(0, 0).Size(screenWidth, 768).Group(1);
  LayoutElement& dim = filter.Element("Dim").Image("MG_Panel").Size(screenWidth, 768).Order(0.9);
  for (std::string_view word : kVictoryLayoutStates) dim.State(word).Pos(0, 0).UV(0.0, 0.0, 1.0, 1.0).Color(0, 0, 0, 160);
  return file;
}

LayoutFile CombatLevelUpLayout(int screenWidth) {
  const int ox = (screenWidth - 1024) / 2;
  LayoutFile file("CombatLevelUp", screenWidth, 768);
  LayoutDialog& dialog = file.Dialog("CombatLevelUp").Area(0, 0, screenWidth, 768);

  LayoutControl& role = dialog.Control("Static", "RolePannel").Position(ox + 262, 150).Size(500, 60).Group(1);
  VictoryBack(role, 500, 60);
  VictoryRoleFaces(role, "Head");

  LayoutControl& panel = dialog.Control("Static", "UpLevelPannel").Position(ox + 262, 220).Size(500, 360).Group(1);
  VictoryBack(panel, 500, 360);
  struct Row {
    const char* pszTitle;
    const char* pszNow;
    const char* pszUp;
  };
  const Row kRows[3] = {{"LV_Title", "LV_NOW", "LV_UP"}, {"HP_Title", "HP_NOW", "HP_UP"}, {"MP_Title", "MP_NOW", "MP_UP"}};
  // The rows keep clear of the panel's edge: stretched to 500 x 360, the picture's frame is some
  // 16 pixels wide at the sides and 22 high at the top and the bottom.
  for (int r = 0; r < 3; ++r) {
    VictoryLabel(panel, kRows[r].pszTitle, "", 24, 32 + r * 30);
    VictoryLabel(panel, kRows[r].pszNow, "%d", 180, 32 + r * 30);
    VictoryLabel(panel, "Arrow" + std::to_string(r), "->", 280, 32 + r * 30);
    VictoryLabel(panel, kRows[r].pszUp, "%d", 340, 32 + r * 30);
  }
  const char* kTitles[5] = {"POWER_Title", "IFORCE_Title", "STRONG_Title", "DEFEND_Title", "SPEED_Title"};
  const char* kNow[5] = {"POWER_NOW", "IFORCE_NOW", "STRONG_NOW", "DEFEND_NOW", "SPEED_NOW"};
  for (int k = 0; k < 5; ++k) {
    VictoryLabel(panel, kTitles[k], "", 24, 130 + k * 34);
    VictoryLabel(panel, kNow[k], "%d", 180, 130 + k * 34);
  }
  VictoryLabel(panel, "Add_Point_T", "", 24, 304);
  VictoryLabel(panel, "Add_Point", "%d", 180, 304);

  const char* kButtons[5] = {"Power_Add", "IForce_Add", "Strong_Add", "Defend_Add", "Speed_Add"};
  for (int k = 0; k < 5; ++k) {
    LayoutControl& b = dialog.Control("Button", kButtons[k]).Position(ox + 542, 220 + 126 + k * 34).Size(48, 28).Group(1);
    VictoryFace(b, 48, 28);
    VictoryLabel(b, "Title", "+", 18, 5);
    if (k == 0) b.Default(1);
  }
  return file;
}

}  // namespace sampledata
