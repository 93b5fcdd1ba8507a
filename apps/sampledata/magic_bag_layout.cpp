// The main menu's item bag page "MagicBag": the seven type buttons over the list "ItemList" of
// nine rows (item, owner, count, destroy yield, compound cost, each column under its header) with the nine destroy and nine
// compound buttons beside it, the spirit value "MagicSand" below; on the right the help panel
// "ItemHelp" with its socket panel "ItemSoul" and the result panel "CompoundItemHelp" with
// "CompoundItemSoul". Also the count dialog "InputDialog" and the message dialog
// "MessageDialog" with the gain panel "Message", which the frame hands to the page.
// Pictures: MG_Panel, MG_Grid and the soul stone frames G_SoulStone.
#include <string>

#include "apps/sampledata/sample_layouts.h"

namespace sampledata {

namespace {

constexpr int kBagFont = 1;
constexpr std::string_view kBagStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

// Big5 captions.
constexpr std::string_view kBagCapWeapon = "\xaa\x5a\xbe\xb9";   // "weapons"
constexpr std::string_view kBagCapHead = "\xc0\x59\xb9\xa2";     // "head"
constexpr std::string_view kBagCapArmor = "\xa6\xe7\xaa\x41";    // "clothes"
constexpr std::string_view kBagCapBoot = "\xbe\x63\xa4\x6c";     // "boots"
constexpr std::string_view kBagCapWear = "\xb0\x74\xab\x7e";     // "ornaments"
constexpr std::string_view kBagCapSoul = "\xbb\xee\xa5\xdb";     // "soul stones", as every page names them
constexpr std::string_view kBagCapItem = "\xb9\x44\xa8\xe3";     // "items"
constexpr std::string_view kBagCapDestroy = "\xa4\xc0\xb8\xd1";  // "break down"
constexpr std::string_view kBagCapCompound = "\xa6\x58\xa6\xa8"; // "compound"
constexpr std::string_view kBagCapUp = "+";
constexpr std::string_view kBagCapDown = "-";
constexpr std::string_view kBagCapMax = "MAX";
constexpr std::string_view kBagCapMin = "MIN";
constexpr std::string_view kBagCapYes = "\xbd\x54\xa9\x77";  // "confirm"
constexpr std::string_view kBagCapNo = "\xa8\xfa\xae\xf8";   // "cancel"
// The list's column headers.
constexpr std::string_view kBagHeadName = "\xa6\x57\xba\xd9";              // "name"
constexpr std::string_view kBagHeadUser = "\xb8\xcb\xb3\xc6\xaa\xcc";      // "worn by"
constexpr std::string_view kBagHeadCount = "\xbc\xc6\xb6\x71";             // "count"
constexpr std::string_view kBagHeadDestroy = "\xa4\xc0\xb8\xd1\xc6\x46\xac\xe2";  // "spirit from breaking down"
constexpr std::string_view kBagHeadCombine = "\xa6\x58\xa6\xa8\xc6\x46\xac\xe2";  // "spirit for compounding"

// A text element at (x, y), light on a black shadow, in every state.
LayoutElement& BagLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y,
                        int textRecord = -1) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kBagStates) {
    LayoutState& state = e.State(word).Pos(x, y);
    if (textRecord >= 0 && word == kStateNormal) state.TextID(textRecord);
    state.TextAttribute(kBagFont, 1, 0).FGColor(255, 240, 200).BGColor(0, 0, 0);
  }
  return e;
}

// MG_Grid's grey cell, gold under the mouse, red pressed, dark when disabled or locked.
LayoutControl& BagButton(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& button = dialog.Control("Button", name).Position(x, y).Size(width, height).Group(1);
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  const int cells[] = {0, 3, 1, 2, 3};
  for (int i = 0; i < 5; ++i) face.State(kBagStates[i]).UV(cells[i] * 0.25, 0.0, (cells[i] + 1) * 0.25, 1.0);
  return button;
}

LayoutControl& BagBox(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& box = dialog.Control("Static", name).Position(x, y).Size(width, height).Group(2);
  box.Element("Frame").Image("MG_Panel").Size(width, height).State(kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);
  return box;
}

// Icon, titles, seven bonus lines and the help text of one help panel.
void BagHelpPanel(LayoutDialog& dialog, std::string_view name, int x, int y) {
  LayoutControl& help = BagBox(dialog, name, x, y, 224, 252);
  LayoutElement& icon = help.Element("Icon").Size(32, 32).Order(0.2);
  icon.State(kStateNormal).Pos(8, 8).UV(0.0, 0.0, 1.0, 1.0);
  BagLabel(help, "Title", "", 48, 6);
  BagLabel(help, "Name", "", 48, 24);
  BagLabel(help, "ItemName", "", 48, 24);
  for (int l = 1; l <= 7; ++l) {
    const std::string n = "0" + std::to_string(l);
    BagLabel(help, "Eff" + n + "_Title", "", 12, 46 + (l - 1) * 20);
    BagLabel(help, "Eff" + n + "_Value", "", 150, 46 + (l - 1) * 20);
  }
  BagLabel(help, "Help", "", 12, 190).MultiLine(16, 3);
}

// Eight socket cells in a row and eight stone frames over them.
void BagSocketPanel(LayoutDialog& dialog, std::string_view name, int x, int y) {
  LayoutControl& panel = BagBox(dialog, name, x, y, 224, 32);
  for (int n = 1; n <= 8; ++n) {
    LayoutElement& cell = panel.Element("Image" + std::to_string(n)).Image("MG_Grid").Size(20, 20).Order(0.3);
    cell.State(kStateNormal).Pos(12 + (n - 1) * 25, 6).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 255);
  }
  for (int n = 1; n <= 8; ++n) {
    LayoutElement& stone = panel.Element("Stone" + std::to_string(n)).Image("G_SoulStone").Size(20, 20).Order(0.2);
    stone.State(kStateNormal).Pos(12 + (n - 1) * 25, 6).UV(0.0, 0.0, 1.0, 1.0).Color(255, 255, 255, 255);
  }
}

// A small framed dialog in the middle of the screen, kept hidden by the frame.
LayoutDialog& BagFramedDialog(LayoutFile& file, std::string_view name, int screenWidth, int height) {
  constexpr int kWidth = 400;
  return file.Dialog(name).Area((screenWidth - kWidth) / 2, 304, kWidth, height);
}

}  // namespace

void MagicBagDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  constexpr int kListX = 16, kListY = 80, kListW = 576, kRowH = 40, kRows = 9;
  LayoutDialog& dialog = file.Dialog("MagicBag").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  // Buttons first, so that a click reaches them through the panels drawn over them.
  const std::string_view types[7][2] = {{"Type_Weapon", kBagCapWeapon}, {"Type_Head", kBagCapHead},
                                        {"Type_Armor", kBagCapArmor},   {"Type_Boot", kBagCapBoot},
                                        {"Type_Wear", kBagCapWear},     {"Type_Soul", kBagCapSoul},
                                        {"Type_Item", kBagCapItem}};
  for (int t = 0; t < 7; ++t) {
    LayoutControl& tab = BagButton(dialog, types[t][0], kListX + t * 104, 16, 96, 32);
    BagLabel(tab, "Caption", types[t][1], 32, 8);
  }
  for (int k = 0; k < kRows; ++k) {
    const int y = kListY + k * kRowH + 2;
    BagLabel(BagButton(dialog, "Destroy" + std::to_string(k + 1), 600, y, 68, 36), "Caption", kBagCapDestroy, 18, 10);
    BagLabel(BagButton(dialog, "Compound" + std::to_string(k + 1), 676, y, 68, 36), "Caption", kBagCapCompound, 18,
             10);
  }

  const int listH = kRows * kRowH;
  LayoutControl& list = dialog.Control("ListBox", "ItemList").Position(kListX, kListY).Size(kListW, listH).Group(1);
  list.Element("Back").Image("MG_Panel").Size(kListW, listH).State(kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 0).Size(kListW - 24, kRowH).Group(2);
  LayoutElement& face = row.Element("Row").Image("MG_Grid").Size(kListW - 24, kRowH - 2);
  face.State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 120);
  face.State(kStateDisable).UV(0.75, 0.0, 1.0, 1.0).Color(96, 96, 96, 200);
  // The row's columns, and their headers over the list.
  const struct {
    std::string_view element, header;
    int x;
  } columns[5] = {{"ItemTitle", kBagHeadName, 8},
                  {"ItemUser", kBagHeadUser, 170},
                  {"ItemCount", kBagHeadCount, 300},
                  {"Destroy", kBagHeadDestroy, 380},
                  {"Combine", kBagHeadCombine, 470}};
  LayoutControl& heads = dialog.Control("Static", "ListHeader").Position(kListX + 4, kListY - 24).Size(kListW - 24, 20);
  heads.Group(2);
  for (const auto& c : columns) {
    BagLabel(row, c.element, "", c.x, 12);
    BagLabel(heads, std::string(c.element) + "Head", c.header, c.x, 2);
  }
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 0).Size(kListW - 24, kRowH).Group(3);
  mark.Element("Mark").Image("MG_Grid").Size(kListW - 24, kRowH - 2).State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(
      255, 255, 255, 110);
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(kListW - 18, 0).Size(16, listH);
  for (const char* part : {"UpArrow", "DownArrow"}) {
    LayoutControl& arrow = bar.Part("Button", part).Position(0, part[0] == 'U' ? 0 : listH - 16).Size(16, 16).Group(2);
    arrow.Element("Face").Image("MG_Grid").Size(16, 16).State(kStateNormal).UV(0.0, 0.0, 0.25, 1.0);
  }
  LayoutControl& thumb = bar.Part("Button", "Thumb").Position(0, 16).Size(16, 32).Group(3);
  thumb.Element("Face").Image("MG_Grid").Size(16, 32).State(kStateNormal).UV(0.0, 0.0, 0.25, 1.0);
  LayoutControl& track = bar.Part("Static", "Track").Position(0, 16).Size(16, listH - 32).Group(1);
  track.Element("Back").Image("MG_Panel").Size(16, listH - 32).State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0);

  LayoutControl& back = dialog.Control("Static", "MagicBagBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  back.Element("Panel").Image("MG_Panel").Size(kWidth, kHeight).State(kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);

  LayoutControl& sand = BagBox(dialog, "MagicSand", kListX, kListY + listH + 12, 304, 40);
  BagLabel(sand, "Title", "", 12, 12);
  BagLabel(sand, "Count", "", 180, 12);
  BagBox(dialog, "Recipe", kListX + 320, kListY + listH + 12, 256, 40);

  BagHelpPanel(dialog, "ItemHelp", 752, 16);
  BagSocketPanel(dialog, "ItemSoul", 752, 272);
  BagHelpPanel(dialog, "CompoundItemHelp", 752, 324);
  BagSocketPanel(dialog, "CompoundItemSoul", 752, 580);
}

void CountInputDialog(LayoutFile& file, int screenWidth) {
  LayoutDialog& dialog = BagFramedDialog(file, "InputDialog", screenWidth, 200);
  // The count field and the buttons first, so that clicks reach them through the panel.
  LayoutControl& input = BagButton(dialog, "Input", 150, 64, 100, 32);
  BagLabel(input, "Text", "", 12, 8);
  BagLabel(input, "Cursor", "_", 80, 8);
  const struct {
    std::string_view name, caption;
    int x;
  } counts[4] = {{"CountDown", kBagCapDown, 40}, {"MIN", kBagCapMin, 90}, {"MAX", kBagCapMax, 262}, {"CountUp", kBagCapUp, 316}};
  for (const auto& c : counts) BagLabel(BagButton(dialog, c.name, c.x, 64, 48, 32), "Caption", c.caption, 8, 8);
  LayoutControl& yes = BagButton(dialog, "AnsButton1", 80, 140, 100, 36);
  BagLabel(yes, "Caption", kBagCapYes, 34, 10);
  LayoutControl& no = BagButton(dialog, "AnsButton2", 220, 140, 100, 36);
  BagLabel(no, "Caption", kBagCapNo, 34, 10);
  LayoutControl& panel = dialog.Control("Static", "Pannel").Position(0, 0).Size(400, 200);
  panel.Add("Group");
  panel.Element("Back").Image("MG_Panel").Size(400, 200).State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0);
  BagLabel(panel, "Title", "", 24, 12);
  BagLabel(panel, "Question", "", 24, 36);
}

void GainMessageDialog(LayoutFile& file, int screenWidth) {
  LayoutDialog& dialog = BagFramedDialog(file, "MessageDialog", screenWidth, 160);
  LayoutControl& back = dialog.Control("Static", "Pannel").Position(0, 0).Size(400, 160);
  back.Add("Group");
  back.Element("Back").Image("MG_Panel").Size(400, 160).State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0);
  BagLabel(back, "Text", "", 24, 24);
  LayoutControl& message = dialog.Control("Static", "Message").Position(40, 40).Size(320, 80);
  // "Gain" heads the panel; under it what was gained and how much ("X7").
  BagLabel(message, "Gain", "", 16, 4);
  BagLabel(message, "Item", "", 16, 40);
  BagLabel(message, "ItemCount", "", 160, 40);
}

}  // namespace sampledata
