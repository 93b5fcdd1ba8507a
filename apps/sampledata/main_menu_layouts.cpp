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
  // Inside a row's frame (24 pixels at the sides): the number or the autosave's title from 44,
  // the slot's panels from kDataX.
  constexpr int kDataX = 132;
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
      frame.Position(kDataX + k * 52, top + 64).Size(48, 48).Group(2);
      MenuPicture(frame, "Frame", "MM_Frame", 0, 0, 0, 48, 48);
    }
    LayoutControl& number = dialog.Control("Static", "Data" + row + "_NO").Position(44, top + 12).Size(80, 32).Group(3);
    MenuLabel(number, "FileTitle", "", 0, 4);
    MenuPicture(number, "FileNo100", "MM_Digit", 10, 0, 0, 16, 24);
    MenuPicture(number, "FileNo10", "MM_Digit", 10, 18, 0, 16, 24);
    MenuPicture(number, "FileNo1", "MM_Digit", 10, 36, 0, 16, 24);

    LayoutControl& data = dialog.Control("Static", "Data" + row).Position(kDataX, top + 8).Size(604, 108).Group(3);
    MenuLabel(data, "Place", "", 0, 0);
    MenuLabel(data, "Map", "", 72, 0);
    MenuLabel(data, "Time", "", 0, 28);
    MenuLabel(data, "Date", "%04d/%02d/%02d %02d:%02d", 72, 28);
    // Filled from the map thumbnail file at run time; only the place and size come from here.
    data.Element("MapImage").Size(128, 96).State(kStateNormal).Pos(468, 4).UV(0.0, 0.0, 1.0, 1.0);
    for (int k = 0; k < 6; ++k)
      MenuPicture(data, "Role" + std::to_string(k + 1), "MM_Face", 16, 4 + k * 52, 60, 40, 40).Order(0.2);

    LayoutControl& empty = dialog.Control("Static", "NoFile" + row).Position(kDataX, top + 8).Size(604, 108).Group(3);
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

// The layer in which pages draw what the player carries: the whole screen, no controls of its own.
void DropDialog(LayoutFile& file, int screenWidth) { file.Dialog("Drop").Area(0, 0, screenWidth, kMenuScreenHeight); }

// ---- The skill-tree study page "MartialStudy" ----

// Six role buttons and five pet buttons on the left (the page shows one set), the tree of 6 x 5
// cells in the middle, the skill points over it and the help panel on the right.
void MartialStudyDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 600;
  LayoutDialog& dialog = file.Dialog("MartialStudy").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  for (int set = 0; set < 2; ++set) {
    const int count = set == 0 ? 6 : 5;
    for (int k = 0; k < count; ++k) {
      LayoutControl& member = dialog.Control("Button", (set == 0 ? "Role" : "Pet") + std::to_string(k + 1));
      member.Position(16, 16 + k * 92).Size(240, 84).Group(1);
      RowFace(member, 240, 84);
      ButtonPicture(member, "SmallHead", "MM_Face", 16, 10, 10, 40, 40).Order(0.2);
      ButtonPicture(member, "Name", "MM_Name", 16, 60, 8, 128, 24).Order(0.2);
      MenuLabel(member, "LvTitle", "", 150, 40);
      MenuLabel(member, "Lv", "", 190, 40);
      MenuBar(member, "SmallHP", 0, 60, 60, 80, 8);
      MenuBar(member, "SmallMP", 1, 60, 70, 80, 8);
    }
  }
  // The cells 56 apart; a cell is a button with the skill icon, its level frame and level.
  LayoutControl& tree = dialog.Control("Tree", "MartialTree").Position(272, 64).Size(336, 280).Group(1);
  tree.TreeSize(6, 5).Interval(56, 56);
  LayoutControl& cell = tree.Part("Button", "Cell").Position(8, 8).Size(40, 40).Group(2);
  MenuButtonFace(cell, 40, 40);
  // Filled from the skill's big icon at run time; only the place and size come from here.
  LayoutElement& icon = cell.Element("Icon").Size(32, 32).Order(0.2);
  for (std::string_view word : kMenuStates) icon.State(word).Pos(4, 4).UV(0.0, 0.0, 1.0, 1.0);
  ButtonPicture(cell, "LevelFrame", "MG_Frame", 3, 26, 26, 14, 14).Order(0.3);
  MenuLabel(cell, "Level", "", 28, 24).Order(0.4);
  LayoutControl& line = tree.Part("Static", "Line").Size(8, 8).Group(1);
  LayoutElement& piece = line.Element("Line").Image("MS_LINE_0009").Size(8, 8);
  for (std::string_view word : kMenuStates) piece.State(word).UV(0.0, 0.0, 1.0, 1.0);

  LayoutControl& points = dialog.Control("Static", "SkillPoint").Position(272, 16).Size(336, 36).Group(2);
  MenuButtonFace(points, 336, 36);
  MenuLabel(points, "Value", "", 160, 10);

  LayoutControl& help = dialog.Control("Static", "MartialHelp").Position(624, 16).Size(352, 568).Group(2);
  MenuPicture(help, "Back", "MG_Panel", 0, 0, 0, 352, 568, 0.0625, 0.125);
  const char* const kLines[] = {"Title",          "NowLevel",       "NowCombo",       "NowArea",
                                "NowCost",        "NowEnhanceTitle", "NowEnhance_01", "NowEnhance_02",
                                "NowEnhance_03",  "NextLevel",      "LimitTitle01",   "LimitTitle02",
                                "LimitTitle03",   "LimitTitle04",   "NextCombo",      "NextArea",
                                "NextCost",       "NextEnhanceTitle", "NextEnhance_01", "NextEnhance_02",
                                "NextEnhance_03", "HelpTitle",      "Help"};
  int y = 12;
  for (const char* name : kLines) {
    MenuLabel(help, name, "", 16, y);
    y += 23;
  }
  for (int i = 0; i < 4; ++i) MenuLabel(help, "LimitCost0" + std::to_string(i + 1), "", 240, 12 + (10 + i) * 23);
  LayoutControl& back = dialog.Control("Static", "StudyBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, kWidth, kHeight, 0.0625, 0.125);
}

// ---- The system setup page "SystemSetup" ----

// A caption button of the setup page with a "Title" text (the page sets most captions; the step
// buttons keep the layout's).
LayoutControl& SetupButton(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height,
                           std::string_view caption = "") {
  LayoutControl& button = dialog.Control("Button", name).Position(x, y).Size(width, height).Group(1);
  MenuButtonFace(button, width, height);
  MenuLabel(button, "Title", caption, 8, height / 2 - 8);
  return button;
}


LayoutControl& SetupSlider(LayoutDialog& dialog, std::string_view name, int x, int y) {
  LayoutControl& slider = dialog.Control("Slider", name).Position(x, y).Size(200, 8).Group(1);
  LayoutElement& track = slider.Element("Track").Image("MG_Grid").Size(200, 8);
  for (std::string_view word : kMenuStates) track.State(word).UV(0.75, 0.0, 1.0, 1.0);
  LayoutControl& thumb = slider.Part("Button", "Thumb").Position(0, -6).Size(12, 20).Group(2);
  MenuButtonFace(thumb, 12, 20);
  return slider;
}

LayoutControl& SetupStatic(LayoutDialog& dialog, std::string_view name, std::string_view element, int x, int y,
                           std::string_view text = "") {
  LayoutControl& label = dialog.Control("Static", name).Position(x, y).Size(96, 24).Group(2);
  MenuLabel(label, element, text, 0, 4);
  return label;
}

// The step buttons' captions: "-" and "+" (full width).
constexpr std::string_view kCapStepDown = "\xa1\xd0";
constexpr std::string_view kCapStepUp = "\xa1\xcf";

// A value row of the setup page: its caption static, a step-down button, the slider and a step-up
// button.
void SetupValueRow(LayoutDialog& dialog, const char* const names[4], int y, std::string_view caption = "") {
  SetupStatic(dialog, names[0], "Title", 16, y + 4, caption);
  SetupButton(dialog, names[1], 120, y, 32, 28, kCapStepDown);
  SetupSlider(dialog, names[2], 164, y + 10);
  SetupButton(dialog, names[3], 376, y, 32, 28, kCapStepUp);
}

// Three tabs with their pages on the upper half (the page shows one), the radio rows below,
// each row between its two frames (frame 2 marks the row under the keys).
void SystemSetupDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 720, kHeight = 560;
  LayoutDialog& dialog = file.Dialog("SystemSetup").Area((screenWidth - kWidth) / 2, 140, kWidth, kHeight);
  const char* const kTabs[3] = {"Voice", "Speed", "Color"};
  // "sound", "speed", "colour"
  const std::string_view kTabCaptions[3] = {"\xc1\x6e\xad\xb5", "\xb3\x74\xab\xd7", "\xc3\x43\xa6\xe2"};
  for (int t = 0; t < 3; ++t) {
    LayoutControl& tab = dialog.Control("Button", kTabs[t]).Position(16 + t * 112, 16).Size(104, 32).Group(1);
    MenuButtonFace(tab, 104, 32);
    MenuLabel(tab, "Caption", kTabCaptions[t], 36, 8);
  }
  // Voice page.
  static const char* const kMusic[4] = {"Music", "MusicDown", "MusicSlider", "MusicUp"};
  static const char* const kSound[4] = {"Sound", "SoundDown", "SoundSlider", "SoundUp"};
  SetupValueRow(dialog, kMusic, 64);
  SetupValueRow(dialog, kSound, 104);
  SetupStatic(dialog, "TalkSound", "Title", 16, 148);
  SetupButton(dialog, "TalkSoundOpen", 120, 144, 96, 28);
  SetupButton(dialog, "TalkSoundClose", 224, 144, 96, 28);
  // Speed page.
  static const char* const kDialog[4] = {"Dialog", "DialogDown", "DialogSlider", "DialogUp"};
  static const char* const kCombat[4] = {"Combat", "CombatDown", "CombatSlider", "CombatUp"};
  SetupValueRow(dialog, kDialog, 64);
  SetupValueRow(dialog, kCombat, 104);
  // Colour page: the presets, the edited colour's choice and its three channels.
  LayoutControl& presets = SetupStatic(dialog, "DafaultColor", "Title", 16, 68, "\xb9\x77\xb3\x5d");  // "preset"
  // A sample of text colour 1 (the light digit 8 tinted by it).
  MenuPicture(presets, "Swatch", "MM_Digit", 10, 70, 0, 24, 24).Customize(1).Order(0.2);
  for (int i = 0; i < 3; ++i) SetupButton(dialog, "DafaultColor" + std::to_string(i + 1), 120 + i * 104, 64, 96, 28);
  SetupButton(dialog, "BackGround", 432, 64, 112, 28);
  SetupButton(dialog, "Frame", 552, 64, 112, 28);
  static const char* const kChannels[3][4] = {{"Red", "RDown", "RSlider", "RUp"},
                                              {"Green", "GDown", "GSlider", "GUp"},
                                              {"Blue", "BDown", "BSlider", "BUp"}};
  const char* const kValues[3] = {"RedValue", "GreenValue", "BlueValue"};
  // "red", "green", "blue"
  const std::string_view kChannelCaptions[3] = {"\xac\xf5", "\xba\xf1", "\xc2\xc5"};
  for (int c = 0; c < 3; ++c) {
    const int y = 108 + c * 40;
    SetupValueRow(dialog, kChannels[c], y, kChannelCaptions[c]);
    SetupStatic(dialog, kValues[c], "Value", 424, y + 4);
  }
  // Radio rows, each behind a caption plate: its two frames (frame 2 marks the row under the keys)
  // or, for the battle mode, which the keys never reach, one plate of its own.
  struct RadioRow {
    const char* buttons[3];
    const char* frames;
    std::string_view caption;
  };
  const RadioRow kRows[5] = {
      {{"CombatBout", "CombatHalfTimely"}, nullptr, "\xbe\xd4\xb0\xab\xbc\xd2\xa6\xa1"},  // "battle mode"
      {{"DifficultEasy", "DifficultNormal", "DifficultHard"}, "Difficult", "\xc3\xf8\xab\xd7"},  // "difficulty"
      {{"TourClose", "TourOpen"}, "Tour", "\xb4\xa3\xa5\xdc"},  // "hints"
      {{"EffectClose", "EffectOpen"}, "Effect", "\xaf\x53\xae\xc4"},  // "effects"
      {{"Font1", "Font2"}, "FontType", "\xa6\x72\xab\xac"}};  // "font"
  for (int r = 0; r < 5; ++r) {
    const int y = 256 + r * 56;
    for (int b = 0; b < 3 && kRows[r].buttons[b]; ++b) {
      LayoutControl& radio = dialog.Control("RadioButton", kRows[r].buttons[b]).Position(168 + b * 180, y + 12).Size(24, 24);
      radio.Group(1).ButtonGroup(10 + r);
      LayoutElement& box = radio.Element("Box").Image("MG_Grid").Size(24, 24).Order(0.2);
      for (std::string_view word : kMenuStates) box.State(word).UV(0.0, 0.0, 0.25, 1.0);
      ButtonPicture(radio, "Check", "MG_Radio", 0, 4, 4, 16, 16).Order(0.5);
      MenuLabel(radio, "Title", "", 32, 4);
    }
    // Dark normally, gold while the row is highlighted.
    auto plate = [&](const std::string& name, bool bLit) {
      LayoutControl& frame = dialog.Control("Static", name).Position(16, y).Size(136, 48).Group(3);
      LayoutElement& face = frame.Element("Face").Image("MG_Grid").Size(136, 48).Order(0.9);
      face.State(kStateNormal).UV(bLit ? 0.25 : 0.75, 0.0, bLit ? 0.5 : 1.0, 1.0);
      MenuLabel(frame, "Caption", kRows[r].caption, 16, 16);
    };
    if (!kRows[r].frames) {
      plate("CombatModeCaption", false);
      continue;
    }
    for (int f = 1; f <= 2; ++f) plate(std::string(kRows[r].frames) + "Frame" + std::to_string(f), f == 2);
  }
  LayoutControl& back = dialog.Control("Static", "SetupBack").Position(0, 0).Size(kWidth, kHeight);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, kWidth, kHeight, 0.0625, 0.125);
}

// ---- The carrying pages: item use, martial-art use and hot keys ----

constexpr std::string_view kCapCarryUse = "\xa5\x69\xa5\xce";      // "usable"
constexpr std::string_view kCapCarryStory = "\xbc\x40\xb1\xa1";    // "story"
constexpr std::string_view kCapCarryTrash = "\xa5\xe1\xb1\xf3";    // "throw away"
constexpr std::string_view kCapCarryMartial = "\xaa\x5a\xbe\xc7";  // "martial arts"
constexpr std::string_view kCapCarryItem = "\xaa\xab\xab\x7e";     // "items"
constexpr std::string_view kCapCarryDark = "\xb7\x74\xbe\xb9";     // "dark items"

// Six member buttons on the left: portrait and name plate of a role (by man id) or of a pet
// (by base pet position), level, HP and MP bars.
void CarryMemberButtons(LayoutDialog& dialog, std::string_view prefix, int count, int top) {
  for (int k = 0; k < count; ++k) {
    LayoutControl& role = dialog.Control("Button", std::string(prefix) + std::to_string(k + 1));
    role.Position(16, top + k * 92).Size(304, 84).Group(1);
    if (k == 0) role.Default(1);
    RowFace(role, 304, 84);
    ButtonPicture(role, "SmallHead", "MM_Face", 16, 10, 10, 40, 40).Order(0.2);
    ButtonPicture(role, "PetSmallHead", "MM_Face", 16, 10, 10, 40, 40).Order(0.2);
    ButtonPicture(role, "Name", "MM_Name", 16, 60, 8, 128, 24).Order(0.2);
    ButtonPicture(role, "PetName", "MM_Name", 16, 60, 8, 128, 24).Order(0.2);
    MenuLabel(role, "LvTitle", "", 212, 10);
    MenuLabel(role, "Lv", "", 248, 10);
    MenuBar(role, "SmallHP", 0, 60, 42, 224, 12);
    MenuBar(role, "SmallMP", 1, 60, 60, 224, 12);
  }
}

// A picture filled at run time (an icon or a socket piece): only its place and size, in every
// display state (a button draws its hover, pressed and locked states too).
void CarryRuntimePicture(LayoutControl& control, std::string_view name, int x, int y, int width, int height) {
  LayoutElement& e = control.Element(name).Size(width, height).Order(0.3);
  for (std::string_view word : kMenuStates) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
}

// A list of `rows` rows of `rowHeight` with its row template (the reader takes the part
// named "ItemData" as the template), marker and scroll bar; the row template's face is drawn
// brighter in its Lock state.
LayoutControl& CarryList(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int rows,
                         int rowHeight, LayoutControl** ppRow) {
  const int height = rows * rowHeight;
  LayoutControl& list = dialog.Control("ListBox", name).Position(x, y).Size(width, height).Group(1);
  MenuPicture(list, "Back", "MG_Panel", 0, 0, 0, width, height, 0.0625, 0.125);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 0).Size(width - 24, rowHeight).Group(2);
  LayoutElement& face = row.Element("Row").Image("MG_Grid").Size(width - 24, rowHeight - 2);
  face.State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 120);
  face.State(kStateDisable).UV(0.75, 0.0, 1.0, 1.0).Color(96, 96, 96, 200);
  face.State(kStateLock).UV(0.5, 0.0, 0.75, 1.0).Color(255, 160, 96, 200);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 0).Size(width - 24, rowHeight).Group(3);
  mark.Element("Mark").Image("MG_Grid").Size(width - 24, rowHeight - 2).State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(
      255, 255, 255, 110);
  MenuScrollBarParts(list.Part("ScrollBar", "Bar").Position(width - 18, 0).Size(16, height), height);
  *ppRow = &row;
  return list;
}

// A framed static whose elements the page fills.
LayoutControl& CarryBox(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& box = dialog.Control("Static", name).Position(x, y).Size(width, height).Group(2);
  MenuPicture(box, "Frame", "MG_Panel", 0, 0, 0, width, height, 0.0625, 0.125);
  return box;
}

void CarryBack(LayoutDialog& dialog, std::string_view name, int width, int height) {
  LayoutControl& back = dialog.Control("Static", name).Position(0, 0).Size(width, height);
  back.Add("Group");
  MenuPicture(back, "Panel", "MG_Panel", 0, 0, 0, width, height, 0.0625, 0.125);
}

// The item-use page: members on the left, the two tabs and the list in the middle with the
// trash can below, the item's data, help and sockets on the right.
void ItemUseDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("ItemUse").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  CarryMemberButtons(dialog, "Role", 6, 16);
  const std::string_view tabs[2][2] = {{"Type_Use", kCapCarryUse}, {"Type_Story", kCapCarryStory}};
  for (int t = 0; t < 2; ++t) {
    LayoutControl& tab = dialog.Control("Button", tabs[t][0]).Position(336 + t * 104, 16).Size(96, 32).Group(1);
    MenuButtonFace(tab, 96, 32);
    MenuLabel(tab, "Caption", tabs[t][1], 32, 8);
  }
  LayoutControl* row = nullptr;
  CarryList(dialog, "ItemList", 336, 56, 320, 16, 28, &row);
  MenuLabel(*row, "ItemTitle", "", 8, 6);
  MenuLabel(*row, "ItemCount", "", 260, 6);
  LayoutControl& trash = dialog.Control("Button", "TrashCan").Position(336, 520).Size(320, 40).Group(1);
  MenuButtonFace(trash, 320, 40);
  MenuLabel(trash, "Caption", kCapCarryTrash, 140, 12);
  CarryBack(dialog, "ItemUseBack", kWidth, kHeight);

  LayoutControl& data = CarryBox(dialog, "ItemData", 672, 16, 304, 232);
  CarryRuntimePicture(data, "Icon", 12, 12, 32, 32);
  MenuLabel(data, "Title", "", 56, 12);
  MenuLabel(data, "Name", "", 56, 30);
  MenuLabel(data, "ItemName", "", 56, 30);
  for (int l = 1; l <= 7; ++l) {
    const std::string n = "0" + std::to_string(l);
    MenuLabel(data, "Eff" + n + "_Title", "", 12, 56 + (l - 1) * 24);
    MenuLabel(data, "Eff" + n + "_Value", "", 200, 56 + (l - 1) * 24);
  }
  LayoutControl& help = CarryBox(dialog, "ItemHelp", 672, 256, 304, 160);
  MenuLabel(help, "HelpTitle", "", 12, 12);
  MenuLabel(help, "Help", "", 12, 40).MultiLine(24, 4);
  LayoutControl& soul = CarryBox(dialog, "ItemSoul", 672, 424, 304, 96);
  for (int k = 0; k < 8; ++k) CarryRuntimePicture(soul, "Image" + std::to_string(k + 1), 16 + (k / 2) * 20, 24 + (k % 2) * 20, 16, 16);
}

// The martial-art use page: members on the left, the caster's arts in the middle, the chosen
// art's data and help on the right.
void MartialUseDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("MartialUse").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  CarryMemberButtons(dialog, "Role", 6, 16);
  LayoutControl* row = nullptr;
  LayoutControl& list = CarryList(dialog, "MartialList", 336, 56, 320, 18, 28, &row);
  MenuLabel(list, "MartialTitle", "", 8, -30);
  MenuLabel(list, "MartialCost", "", 200, -30);
  MenuLabel(list, "MartialLV", "", 260, -30);
  // The row's element names are spelt this way in the game's layouts.
  MenuLabel(*row, "MartiaTitle", "", 8, 6);
  MenuLabel(*row, "MartiaCost", "", 200, 6);
  MenuLabel(*row, "MartiaLV", "", 260, 6);
  CarryBack(dialog, "MartialUseBack", kWidth, kHeight);

  LayoutControl& data = CarryBox(dialog, "MartialData", 672, 16, 304, 200);
  CarryRuntimePicture(data, "Icon", 12, 12, 32, 32);
  MenuLabel(data, "Name", "", 56, 20);
  MenuLabel(data, "Level", "", 12, 60);
  MenuLabel(data, "Combo", "", 12, 90);
  MenuLabel(data, "Area", "", 12, 120);
  MenuLabel(data, "Cost", "", 12, 150);
  LayoutControl& help = CarryBox(dialog, "MartialHelp", 672, 224, 304, 200);
  MenuLabel(help, "HelpTitle", "", 12, 12);
  MenuLabel(help, "Title", "", 12, 36);
  MenuLabel(help, "Help", "", 12, 64).MultiLine(24, 4);
}

// The hot-key page: members (roles or pets) on the left, the eight slots in the middle, the
// tabs and the list on the right with the help below.
void MartialHotKeyDialog(LayoutFile& file, int screenWidth) {
  constexpr int kWidth = 992, kHeight = 632;
  LayoutDialog& dialog = file.Dialog("MartialHotKey").Area((screenWidth - kWidth) / 2, 120, kWidth, kHeight);
  CarryMemberButtons(dialog, "Role", 6, 16);
  CarryMemberButtons(dialog, "Pet", 5, 16);
  for (int k = 0; k < 8; ++k) {
    LayoutControl& slot = dialog.Control("Button", "HotKey" + std::to_string(k + 1));
    slot.Position(336, 16 + k * 60).Size(304, 52).Group(1);
    RowFace(slot, 304, 52);
    MenuLabel(slot, "HotKeyTitle", "", 16, 16);  // inside the slot's frame
    CarryRuntimePicture(slot, "Icon", 88, 10, 32, 32);
    MenuLabel(slot, "Name", "", 128, 16);
    MenuLabel(slot, "Count", "", 250, 16);
  }
  const std::string_view tabs[3][2] = {
      {"Type_Martial", kCapCarryMartial}, {"Type_Item", kCapCarryItem}, {"Type_Dark", kCapCarryDark}};
  for (int t = 0; t < 3; ++t) {
    LayoutControl& tab = dialog.Control("Button", tabs[t][0]).Position(656 + t * 104, 16).Size(96, 32).Group(1);
    MenuButtonFace(tab, 96, 32);
    MenuLabel(tab, "Caption", tabs[t][1], 28, 8);
  }
  LayoutControl* row = nullptr;
  CarryList(dialog, "HotKeyList", 656, 56, 320, 10, 36, &row);
  CarryRuntimePicture(*row, "Icon", 6, 2, 32, 32);
  MenuLabel(*row, "Name", "", 48, 10);
  MenuLabel(*row, "Count", "", 250, 10);
  CarryBack(dialog, "HotKeyBack", kWidth, kHeight);

  LayoutControl& help = CarryBox(dialog, "HotKeyHelp", 656, 424, 320, 192);
  CarryRuntimePicture(help, "Icon", 12, 12, 32, 32);
  MenuLabel(help, "Title", "", 56, 20);
  MenuLabel(help, "MartialHelpTitle", "", 12, 52);
  MenuLabel(help, "Level", "", 12, 76);
  MenuLabel(help, "Combo", "", 164, 76);
  MenuLabel(help, "Area", "", 12, 100);
  MenuLabel(help, "Cost", "", 164, 100);
  MenuLabel(help, "MartialHelp", "", 12, 128).MultiLine(24, 2);
  MenuLabel(help, "ItemHelpTitle", "", 12, 52);
  MenuLabel(help, "ItemHelp", "", 12, 80).MultiLine(24, 4);
}

}  // namespace

LayoutFile MainMenuLayout(int screenWidth) {
  LayoutFile file("DialogINI", screenWidth, kMenuScreenHeight);
  RootDialog(file, screenWidth);
  RoleDataDialog(file, screenWidth);
  ArraySetMenuDialog(file, screenWidth);
  PetStatusDialog(file, screenWidth);
  MissionDialog(file, screenWidth);
  EditTeamDialog(file, screenWidth);
  SaveLoadDialog(file, screenWidth);
  MartialStudyDialog(file, screenWidth);
  SystemSetupDialog(file, screenWidth);
  ItemUseDialog(file, screenWidth);
  MartialUseDialog(file, screenWidth);
  MartialHotKeyDialog(file, screenWidth);
  EquipmentDialog(file, screenWidth);
  MagicBagDialog(file, screenWidth);
  CountInputDialog(file, screenWidth);
  GainMessageDialog(file, screenWidth);
  QuestionDialog(file, screenWidth);
  DropDialog(file, screenWidth);
  return file;
}

}  // namespace sampledata
