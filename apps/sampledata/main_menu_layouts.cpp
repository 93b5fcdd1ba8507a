// The main menu's layout "DialogINI.XML" (and "DialogINI_1280.XML"): the root dialog with the
// tab bar and its page buttons, the role status page "RoleData", the save/load page "SaveLoad",
// and the shared dialogs "InputDialog", "MessageDialog", "Question" and "Drop".
// Pictures are the sample set's UI\ZVMenu\ images: MG_Panel and MG_Grid (menu_gui_images.cpp),
// the digit strip MM_Digit0000..0009 (digit 0..9), the portraits MM_Face0000..0015 (man ids 1..8,
// then the expansion's 1..8), the portrait frame MM_Frame, and per man id the name plates
// MM_Name, full bodies MM_Body and equipment panels MM_EquipPanel, and the bars MM_Bar
// (main_menu_images.cpp).
#include <string>

#include "apps/sampledata/sample_layouts.h"

namespace sampledata {

namespace {

constexpr int kMenuScreenHeight = 768;
constexpr int kMenuFont = 1;

// Big5 captions of the tab bar.
constexpr std::string_view kCapTeam = "\xb6\xa4\xa5\xee";      // "team"
constexpr std::string_view kCapItem = "\xaa\xab\xab\x7e";      // "items"
constexpr std::string_view kCapMartial = "\xaa\x5a\xbe\xc7";   // "martial arts"
constexpr std::string_view kCapPet = "\xc3\x64\xaa\xab";       // "pets"
constexpr std::string_view kCapSystem = "\xa8\x74\xb2\xce";    // "system"
constexpr std::string_view kCapMission = "\xa5\xf4\xb0\xc8";   // "missions"
constexpr std::string_view kCapClose = "\xc3\xf6\xb3\xac";     // "close"
constexpr std::string_view kCapStatus = "\xaa\xac\xba\x41";    // "status"
constexpr std::string_view kCapArray = "\xb0\x7d\xaa\x6b";     // "formation"
constexpr std::string_view kCapEditTeam = "\xbd\x73\xb6\xa4";  // "edit team"
constexpr std::string_view kCapUse = "\xa8\xcf\xa5\xce";       // "use"
constexpr std::string_view kCapEquip = "\xb8\xcb\xb3\xc6";     // "equip"
constexpr std::string_view kCapRefine = "\xb7\xd2\xa4\xc6";    // "refine"
constexpr std::string_view kCapStudy = "\xad\xd7\xbd\x6d";     // "study"
constexpr std::string_view kCapHotkey = "\xa7\xd6\xb1\xb6";    // "hot keys"
constexpr std::string_view kCapGrow = "\xa6\xa8\xaa\xf8";      // "growth"
constexpr std::string_view kCapSave = "\xa6\x73\xc0\xc9";      // "save"
constexpr std::string_view kCapLoad = "\xc5\xaa\xc0\xc9";      // "load"
constexpr std::string_view kCapSetup = "\xb3\x5d\xa9\x77";     // "settings"
constexpr std::string_view kCapExit = "\xc2\xf7\xb6\x7d";      // "leave"
constexpr std::string_view kCapAuto = "\xa6\xdb\xb0\xca";      // "automatic"
constexpr std::string_view kCapSaveLoad = "\xa6\x73\xc5\xaa\xb6\x69\xab\xd7";  // "save and load progress"

// Text records of the answer labels: "yes" and "no".
constexpr int kTextYes = 68;
constexpr int kTextNo = 69;

constexpr std::string_view kMenuStates[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

// A text element at (x, y) of its control, light on a black shadow, in every state.
// With a text record, the record's message is shown in the normal state.
LayoutElement& MenuLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y,
                         int textRecord = -1) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kMenuStates) {
    LayoutState& state = e.State(word).Pos(x, y);
    if (textRecord >= 0 && word == kStateNormal) state.TextID(textRecord);
    state.TextAttribute(kMenuFont, 1, 0).FGColor(255, 240, 200).BGColor(0, 0, 0);
  }
  return e;
}

// A button's face: MG_Grid's grey cell, gold under the mouse, red pressed, dark when disabled or
// locked (the current tab and page button are drawn locked).
void MenuButtonFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  const int cells[] = {0, 3, 1, 2, 3};
  for (int i = 0; i < 5; ++i) face.State(kMenuStates[i]).UV(cells[i] * 0.25, 0.0, (cells[i] + 1) * 0.25, 1.0);
}

// A row's face: the blue inside of MG_Panel, lighter under the mouse and while pressed.
void RowFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Panel").Size(width, height);
  face.State(kStateNormal).UV(0.0, 0.0, 1.0, 1.0).Color(255, 255, 255, 255);
  face.State(kStateDisable).UV(0.0, 0.0, 1.0, 1.0).Color(128, 128, 128, 255);
  face.State(kStateOver).UV(0.0, 0.0, 1.0, 1.0).Color(255, 224, 128, 255);
  face.State(kStatePress).UV(0.0, 0.0, 1.0, 1.0).Color(255, 160, 96, 255);
  face.State(kStateLock).UV(0.0, 0.0, 1.0, 1.0).Color(255, 224, 128, 255);
}

// A picture element of one file or of numbered frame files at (x, y) of its control, showing the
// picture's inner part from `inset` (a fraction of each side).
LayoutElement& MenuPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames, int x,
                           int y, int width, int height, double insetX = 0.0, double insetY = 0.0) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  e.State(kStateNormal).Pos(x, y).UV(insetX, insetY, 1.0 - insetX, 1.0 - insetY);
  return e;
}

// The same picture in every display state: an element of a button, which is drawn in its
// locked, pressed and hover states too.
LayoutElement& ButtonPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames, int x,
                             int y, int width, int height, double v0 = 0.0, double v1 = 1.0) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  for (std::string_view word : kMenuStates) e.State(word).Pos(x, y).UV(0.0, v0, 1.0, v1);
  return e;
}

struct TabButton {
  std::string_view name, caption;
};
struct TabGroup {
  TabButton tab;
  TabButton pages[5];
};

// The tab bar: seven tabs, each with its page buttons (the tab's group) on the row below.
void RootDialog(LayoutFile& file, int screenWidth) {
  const int width = screenWidth - 32;
  LayoutDialog& dialog = file.Dialog("MainMenu").Area(16, 16, width, 96);
  static constexpr TabGroup kTabs[] = {
      {{"Team", kCapTeam}, {{"Status", kCapStatus}, {"Array", kCapArray}, {"EditTeam", kCapEditTeam}}},
      {{"Item", kCapItem}, {{"ItemUse", kCapUse}, {"ItemEquip", kCapEquip}, {"MagicBag", kCapRefine}}},
      {{"Martial", kCapMartial},
       {{"MartialUse", kCapUse}, {"MartialStudy", kCapStudy}, {"MartialHotkey", kCapHotkey}}},
      {{"Pet", kCapPet}, {{"PetStatus", kCapStatus}, {"PetGrow", kCapGrow}, {"PetHotkey", kCapHotkey}}},
      {{"System", kCapSystem},
       {{"SystemSave", kCapSave},
        {"SystemLoad", kCapLoad},
        {"SystemSetup", kCapSetup},
        {"SystemExit", kCapExit},
        {"SystemAuto", kCapAuto}}},
      {{"Mission", kCapMission}, {}},
  };
  int i = 0;
  for (const TabGroup& group : kTabs) {
    LayoutControl& tab = dialog.Control("Button", group.tab.name).Position(16 + i++ * 104, 8).Size(96, 32).Group(1);
    if (group.tab.name == "Team") tab.Default(1);
    MenuButtonFace(tab, 96, 32);
    MenuLabel(tab, "Caption", group.tab.caption, 32, 8);
  }
  LayoutControl& close = dialog.Control("Button", "CLOSE").Position(width - 112, 8).Size(96, 32).Group(1);
  MenuButtonFace(close, 96, 32);
  MenuLabel(close, "Caption", kCapClose, 32, 8);
  for (const TabGroup& group : kTabs) {
    int j = 0;
    for (const TabButton& page : group.pages) {
      if (page.name.empty()) break;
      LayoutControl& button = dialog.Control("Button", page.name).Position(16 + j++ * 112, 52).Size(104, 28).Group(1);
      button.Parent(group.tab.name);
      MenuButtonFace(button, 104, 28);
      MenuLabel(button, "Caption", page.caption, 36, 6);
    }
  }
  LayoutControl& back = dialog.Control("Static", "MenuBack").Position(0, 0).Size(width, 96);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, width, 96);
}

// A vertical scroll bar `height` high and 16 wide.
void MenuScrollBarParts(LayoutControl& bar, int height) {
  MenuButtonFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  MenuButtonFace(bar.Part("Button", "DownArrow").Position(0, height - 16).Size(16, 16).Group(2), 16, 16);
  LayoutControl& thumb = bar.Part("Button", "Thumb").Position(0, 16).Size(16, 32).Group(3);
  MenuButtonFace(thumb, 16, 32);
  LayoutControl& track = bar.Part("Static", "Track").Position(0, 16).Size(16, height - 32).Group(1);
  track.Element("Back").Image("MG_Grid").Size(16, height - 32).State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0);
}

// The save/load page: four rows of a slot each. The row buttons come first, so that a click on
// a row reaches its button through the panels drawn over it.
void SaveLoadDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 800, kHeight = 576, kRowTop = 48, kRowStep = 128, kRowHeight = 120;
  LayoutDialog& dialog = file.Dialog("SaveLoad").Area((screenWidth - kWidth) / 2, 128, kWidth, kHeight);
  for (int r = 0; r < 4; ++r) {
    const std::string name = "File" + std::to_string(r + 1);
    LayoutControl& row = dialog.Control("Button", name).Position(16, kRowTop + r * kRowStep).Size(744, kRowHeight);
    row.Group(1);
    if (r == 0) row.Default(1);
    RowFace(row, 744, kRowHeight);
  }
  LayoutControl& bar = dialog.Control("ScrollBar", "FileScrollBar").Position(768, kRowTop).Size(16, 4 * kRowStep - 8);
  bar.Group(1);
  MenuScrollBarParts(bar, 4 * kRowStep - 8);

  LayoutControl& back = dialog.Control("Static", "SaveBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, kWidth, kHeight, 0.0625, 0.125);
  MenuLabel(back, "Title", kCapSaveLoad, 24, 14);

  for (int r = 0; r < 4; ++r) {
    const int top = kRowTop + r * kRowStep;
    const std::string row = std::to_string(r + 1);
    for (int k = 0; k < 6; ++k) {
      LayoutControl& frame = dialog.Control("Static", "Data" + row + "_Frame" + std::to_string(k + 1));
      frame.Position(120 + k * 52, top + 64).Size(48, 48).Group(2);
      MenuPicture(frame, "Frame", "MM_Frame", 0, 0, 0, 48, 48);
    }
    LayoutControl& number = dialog.Control("Static", "Data" + row + "_NO").Position(28, top + 12).Size(80, 32).Group(3);
    MenuLabel(number, "FileTitle", "", 0, 4);
    MenuPicture(number, "FileNo100", "MM_Digit", 10, 0, 0, 16, 24);
    MenuPicture(number, "FileNo10", "MM_Digit", 10, 18, 0, 16, 24);
    MenuPicture(number, "FileNo1", "MM_Digit", 10, 36, 0, 16, 24);

    LayoutControl& data = dialog.Control("Static", "Data" + row).Position(120, top + 8).Size(624, 108).Group(3);
    MenuLabel(data, "Place", "", 0, 0);
    MenuLabel(data, "Map", "", 72, 0);
    MenuLabel(data, "Time", "", 0, 28);
    MenuLabel(data, "Date", "%04d/%02d/%02d %02d:%02d", 72, 28);
    // Filled from the map thumbnail file at run time; only the place and size come from here.
    data.Element("MapImage").Size(128, 96).State(kStateNormal).Pos(480, 4).UV(0.0, 0.0, 1.0, 1.0);
    for (int k = 0; k < 6; ++k)
      MenuPicture(data, "Role" + std::to_string(k + 1), "MM_Face", 16, 4 + k * 52, 60, 40, 40).Order(0.2);

    LayoutControl& empty = dialog.Control("Static", "NoFile" + row).Position(120, top + 8).Size(624, 108).Group(3);
    MenuLabel(empty, "Time", "", 0, 40);
  }
}

// The question dialog shared by the menus: a text and two answers. The answer buttons come first
// (a click reaches them through the labels); the labels carry the records of "yes" and "no".
void QuestionDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 480, kHeight = 168;
  LayoutDialog& dialog = file.Dialog("Question").Area((screenWidth - kWidth) / 2, 300, kWidth, kHeight);
  const int answerX[2] = {80, 280};
  for (int i = 0; i < 2; ++i) {
    LayoutControl& button = dialog.Control("Button", "AnsButton" + std::to_string(i + 1));
    button.Position(answerX[i], 112).Size(120, 36).Group(1);
    if (i == 0) button.Default(1);
    MenuButtonFace(button, 120, 36);
  }
  LayoutControl& panel = dialog.Control("Static", "Pannel").Position(0, 0).Size(kWidth, kHeight);
  panel.Add("Group");
  MenuPicture(panel, "Back", "MG_Panel", 0, 0, 0, kWidth, kHeight);
  MenuLabel(panel, "Question", "", 24, 24).MultiLine(26, 4);
  const int texts[2] = {kTextYes, kTextNo};
  for (int i = 0; i < 2; ++i) {
    const std::string name = "Ans" + std::to_string(i + 1);
    LayoutControl& label = dialog.Control("Static", name).Position(answerX[i], 112).Size(120, 36).Group(2);
    MenuLabel(label, name, "", 40, 10, texts[i]);
  }
}

// A gauge: MM_Bar's row of the colour (0 HP red, 1 MP blue, 2 experience green), scaled by the
// page from its left edge.
void MenuBar(LayoutControl& control, std::string_view name, int row, int x, int y, int width, int height) {
  ButtonPicture(control, name, "MM_Bar", 0, x, y, width, height, row / 3.0, (row + 1) / 3.0).Order(0.2);
}

// The role status page: six role buttons on the left, the selected role's basic data and
// attributes in the middle, its full body over the equipment panel with the five slots on the
// right, the money below the buttons.
void RoleDataDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("RoleData").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  for (int k = 0; k < 6; ++k) {
    LayoutControl& role = dialog.Control("Button", "Role" + std::to_string(k + 1));
    role.Position(16, 16 + k * 92).Size(304, 84).Group(1);
    if (k == 0) role.Default(1);
    RowFace(role, 304, 84);
    ButtonPicture(role, "SmallHead", "MM_Face", 16, 10, 10, 40, 40).Order(0.2);
    ButtonPicture(role, "Name", "MM_Name", 16, 60, 8, 128, 24).Order(0.2);
    MenuLabel(role, "LvTitle", "", 212, 10);
    MenuLabel(role, "Lv", "", 248, 10);
    MenuBar(role, "SmallHP", 0, 60, 42, 224, 12);
    MenuBar(role, "SmallMP", 1, 60, 60, 224, 12);
  }
  LayoutControl& back = dialog.Control("Static", "RoleBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, kWidth, kHeight, 0.0625, 0.125);

  LayoutControl& basic = dialog.Control("Static", "BasicData").Position(336, 16).Size(320, 232).Group(2);
  MenuPicture(basic, "Name", "MM_Name", 16, 8, 8, 192, 32);
  MenuLabel(basic, "LvTitle", "", 216, 14);
  MenuPicture(basic, "Lv10", "MM_Digit", 10, 264, 10, 16, 24);
  MenuPicture(basic, "Lv1", "MM_Digit", 10, 282, 10, 16, 24);
  const char* const kRows[3][3] = {{"HpTitle", "Hp", "HpBar"}, {"MpTitle", "Mp", "MpBar"}, {"ExpTitle", "Exp", "ExpBar"}};
  for (int r = 0; r < 3; ++r) {
    const int top = 56 + r * 58;
    MenuLabel(basic, kRows[r][0], "", 8, top);
    MenuLabel(basic, kRows[r][1], "", 120, top);
    MenuBar(basic, kRows[r][2], r, 8, top + 28, 296, 14);
  }
  const char* const kAttributes[5] = {"Power", "IForce", "Strong", "Defend", "Speed"};
  for (int a = 0; a < 5; ++a) {
    LayoutControl& attribute = dialog.Control("Static", kAttributes[a]).Position(336, 264 + a * 40).Size(320, 36);
    attribute.Group(2);
    MenuButtonFace(attribute, 320, 36);
    MenuLabel(attribute, "Title", "", 12, 10);
    MenuLabel(attribute, "Value", "", 200, 10);
  }

  LayoutControl& body = dialog.Control("Static", "FullBody").Position(672, 16).Size(304, 300).Group(2);
  MenuPicture(body, "Body", "MM_Body", 16, 72, 0, 160, 300);
  LayoutControl& panel = dialog.Control("Static", "EquipPannel").Position(672, 324).Size(304, 232).Group(2);
  MenuPicture(panel, "Panel", "MM_EquipPanel", 16, 0, 0, 304, 232);
  const char* const kSlots[5] = {"Weapon", "Head", "Armor", "Boot", "Wear"};
  for (int s = 0; s < 5; ++s) {
    LayoutControl& slot = dialog.Control("Static", kSlots[s]).Position(680, 332 + s * 44).Size(288, 40).Group(3);
    MenuPicture(slot, "EmptyIcon", "MM_Frame", 0, 4, 4, 32, 32);
    // Filled from the item's big icon at run time; only the place and size come from here.
    slot.Element("Icon").Size(32, 32).State(kStateNormal).Pos(4, 4).UV(0.0, 0.0, 1.0, 1.0);
    MenuLabel(slot, "Equip", "", 48, 12);
  }

  LayoutControl& money = dialog.Control("Static", "Monney").Position(16, 576).Size(304, 40).Group(2);
  MenuButtonFace(money, 304, 40);
  const char* const kPlaces[6] = {"100000", "10000", "1000", "100", "10", "1"};
  for (int d = 0; d < 6; ++d) MenuPicture(money, kPlaces[d], "MM_Digit", 10, 160 + d * 20, 8, 16, 24).Order(0.2);
}

// The pet status page: the role page's shape without the equipment panel; five pet buttons.
// Pets use the portrait, name and body strips by their picture frame 1..6.
void PetStatusDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("PetStatus").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  for (int k = 0; k < 5; ++k) {
    LayoutControl& pet = dialog.Control("Button", "Pet" + std::to_string(k + 1));
    pet.Position(16, 16 + k * 92).Size(304, 84).Group(1);
    if (k == 0) pet.Default(1);
    RowFace(pet, 304, 84);
    ButtonPicture(pet, "SmallHead", "MM_Face", 16, 10, 10, 40, 40).Order(0.2);
    ButtonPicture(pet, "Name", "MM_Name", 16, 60, 8, 128, 24).Order(0.2);
    MenuLabel(pet, "LvTitle", "", 212, 10);
    MenuLabel(pet, "Lv", "", 248, 10);
    MenuBar(pet, "SmallHP", 0, 60, 42, 224, 12);
    MenuBar(pet, "SmallMP", 1, 60, 60, 224, 12);
  }
  LayoutControl& back = dialog.Control("Static", "PetBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, kWidth, kHeight, 0.0625, 0.125);

  LayoutControl& basic = dialog.Control("Static", "BasicData").Position(336, 16).Size(320, 232).Group(2);
  MenuPicture(basic, "Name", "MM_Name", 16, 8, 8, 192, 32);
  MenuLabel(basic, "LvTitle", "", 216, 14);
  MenuPicture(basic, "Lv10", "MM_Digit", 10, 264, 10, 16, 24);
  MenuPicture(basic, "Lv1", "MM_Digit", 10, 282, 10, 16, 24);
  const char* const kRows[3][3] = {{"HpTitle", "Hp", "HpBar"}, {"MpTitle", "Mp", "MpBar"}, {"ExpTitle", "Exp", "ExpBar"}};
  for (int r = 0; r < 3; ++r) {
    const int top = 56 + r * 58;
    MenuLabel(basic, kRows[r][0], "", 8, top);
    MenuLabel(basic, kRows[r][1], "", 120, top);
    MenuBar(basic, kRows[r][2], r, 8, top + 28, 296, 14);
  }
  const char* const kAttributes[5] = {"Power", "IForce", "Strong", "Defend", "Speed"};
  for (int a = 0; a < 5; ++a) {
    LayoutControl& attribute = dialog.Control("Static", kAttributes[a]).Position(336, 264 + a * 40).Size(320, 36);
    attribute.Group(2);
    MenuButtonFace(attribute, 320, 36);
    MenuLabel(attribute, "Title", "", 12, 10);
    MenuLabel(attribute, "Value", "", 200, 10);
  }
  LayoutControl& body = dialog.Control("Static", "FullBody").Position(672, 16).Size(304, 300).Group(2);
  MenuPicture(body, "Body", "MM_Body", 16, 72, 0, 160, 300);
  LayoutControl& money = dialog.Control("Static", "Monney").Position(16, 576).Size(304, 40).Group(2);
  MenuButtonFace(money, 304, 40);
  const char* const kPlaces[6] = {"100000", "10000", "1000", "100", "10", "1"};
  for (int d = 0; d < 6; ++d) MenuPicture(money, kPlaces[d], "MM_Digit", 10, 160 + d * 20, 8, 16, 24).Order(0.2);
}

// The mission log: the two view buttons, the two tabs of each view (radio group 1), the list of
// the listed missions, and the two cover panels that slide right when their view is shown.
void MissionDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  constexpr std::string_view kCapNotFinish = "\xa5\xbc\xa7\xb9\xa6\xa8";  // "unfinished"
  constexpr std::string_view kCapFinish = "\xa4\x77\xa7\xb9\xa6\xa8";     // "finished"
  LayoutDialog& dialog = file.Dialog("Mission").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  const std::string_view views[2][2] = {{"NotFinish", kCapNotFinish}, {"Finish", kCapFinish}};
  for (int v = 0; v < 2; ++v) {
    LayoutControl& button = dialog.Control("Button", views[v][0]).Position(16 + v * 136, 16).Size(128, 36).Group(1);
    if (v == 0) button.Default(1);
    MenuButtonFace(button, 128, 36);
    MenuLabel(button, "Title", views[v][1], 28, 10);
  }
  const char* const kTabs[4] = {"NotFinishMain", "NotFinishSecondary", "FinishMain", "FinishSecondary"};
  for (int t = 0; t < 4; ++t) {
    LayoutControl& radio = dialog.Control("RadioButton", kTabs[t]).Position(16 + (t % 2) * 104, 64).Size(96, 32);
    radio.Group(1).ButtonGroup(1);
    MenuButtonFace(radio, 96, 32);
    MenuLabel(radio, "Title", "", 28, 8);
  }
  for (int c = 0; c < 2; ++c) {
    LayoutControl& cover = dialog.Control("Static", c == 0 ? "HidePannel1" : "HidePannel2");
    cover.Position(16, 104).Size(208, 8).Group(1);
    MenuPicture(cover, "Bar", "MM_Bar", 0, 0, 0, 208, 8, 0.0, c == 0 ? 0.0 : 0.34);
  }
  const int listW = 640, listH = 480;
  LayoutControl& list = dialog.Control("ListBox", "MissionList").Position(16, 128).Size(listW, listH).Group(1);
  MenuPicture(list, "Back", "MG_Panel", 0, 0, 0, listW, listH, 0.0625, 0.125);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(listW - 28, 28).Group(2);
  MenuLabel(row, "Name", "", 8, 6);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 4).Size(listW - 28, 28).Group(3);
  MenuPicture(mark, "Mark", "MG_Grid", 0, 0, 0, listW - 28, 26).State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(255, 255, 255, 110);
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(listW - 20, 0).Size(16, listH);
  MenuButtonFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  MenuButtonFace(bar.Part("Button", "DownArrow").Position(0, listH - 16).Size(16, 16).Group(2), 16, 16);
  MenuButtonFace(bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(3), 16, 24);
  MenuPicture(bar.Part("Static", "Track").Position(0, 16).Size(16, listH - 32).Group(1), "Back", "MG_Panel", 0, 0, 0, 16,
              listH - 32);
}

// The team edit page (built by the game only in developer debug): eight role and five pet
// buttons with heads and the "in group" mark, the selected member's body, name and values, and
// the fighting group's dolls in a row (slots 0..4 roles, 5 the pet).
void EditTeamDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("EditTeam").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  for (int k = 0; k < 13; ++k) {
    const bool bPet = k >= 8;
    const std::string name = bPet ? "Pet" + std::to_string(k - 7) : "Role" + std::to_string(k + 1);
    LayoutControl& button = dialog.Control("Button", name).Position(16 + (bPet ? k - 8 : k) * 76, bPet ? 100 : 16);
    button.Size(72, 72).Group(1);
    if (k == 0) button.Default(1);
    RowFace(button, 72, 72);
    ButtonPicture(button, "Head", "MM_Face", 16, 12, 12, 48, 48).Order(0.2);
    ButtonPicture(button, "InGroup", "MM_Bar", 0, 4, 62, 64, 6, 2 / 3.0, 1.0).Order(0.3);
  }
  LayoutControl& back = dialog.Control("Static", "EditBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, kWidth, kHeight, 0.0625, 0.125);
  for (const char* body : {"RoleFullBody", "PetFullBody"}) {
    LayoutControl& c = dialog.Control("Static", body).Position(672, 16).Size(304, 300).Group(2);
    MenuPicture(c, "Body", "MM_Body", 16, 72, 0, 160, 300);
  }
  for (const char* plate : {"RoleName", "PetName"}) {
    LayoutControl& c = dialog.Control("Static", plate).Position(672, 324).Size(304, 40).Group(2);
    MenuPicture(c, "Name", "MM_Name", 16, 56, 4, 192, 32);
  }
  LayoutControl& name = dialog.Control("Static", "Name").Position(672, 368).Size(304, 32).Group(2);
  MenuLabel(name, "Name", "", 64, 6);
  const char* const kValues[6] = {"Lv", "Power", "IForce", "Strong", "Defend", "Speed"};
  for (int v = 0; v < 6; ++v) {
    LayoutControl& c = dialog.Control("Static", kValues[v]).Position(672 + (v % 2) * 152, 408 + (v / 2) * 40);
    c.Size(148, 36).Group(2);
    MenuButtonFace(c, 148, 36);
    MenuLabel(c, "Value", "", 60, 10);
  }
  // The figure (2 units tall along y) seen from the front as on the story selection, from twice
  // as far (tan(89) x 0.4 = 23 units); six places 1.5 units apart.
  LayoutControl& doll = dialog.Control("Static", "3DDoll").Position(16, 184).Size(640, 432).Group(2);
  LayoutViewPort& view = doll.ViewPort();
  view.Attribute("Name", "EditTeamDoll");
  view.Camera(0.0, 0.4, 0.0).Face(-89.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0);
  for (int slot = 0; slot < 6; ++slot) view.CharPos(slot + 1, -3.75 + slot * 1.5, 0.0, 0.0);
}

// A small framed dialog in the middle of the screen: the count input and the message box of the
// item pages, both kept hidden by the frame until a page shows them.
void FramedDialog(LayoutFile& file, std::string_view name, int screenWidth) {
  constexpr int kWidth = 400, kHeight = 160;
  LayoutDialog& dialog = file.Dialog(name).Area((screenWidth - kWidth) / 2, 304, kWidth, kHeight);
  LayoutControl& back = dialog.Control("Static", "Pannel").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Back", "MG_Panel", 0, 0, 0, kWidth, kHeight);
  MenuLabel(back, "Text", "", 24, 24);
}

// The layer in which pages draw what the player carries: the whole screen, no controls of its own.
void DropDialog(LayoutFile& file, int screenWidth) { file.Dialog("Drop").Area(0, 0, screenWidth, kMenuScreenHeight); }

}  // namespace

LayoutFile MainMenuLayout(int screenWidth) {
  LayoutFile file("DialogINI", screenWidth, kMenuScreenHeight);
  RootDialog(file, screenWidth);
  RoleDataDialog(file, screenWidth);
  PetStatusDialog(file, screenWidth);
  MissionDialog(file, screenWidth);
  EditTeamDialog(file, screenWidth);
  SaveLoadDialog(file, screenWidth);
  FramedDialog(file, "InputDialog", screenWidth);
  FramedDialog(file, "MessageDialog", screenWidth);
  QuestionDialog(file, screenWidth);
  DropDialog(file, screenWidth);
  return file;
}

}  // namespace sampledata
