// The workshop's files: its layout "CFG\WorkingHouse.XML" (the four station dialogs, each with
// the controls its menu fills and a "CLOSE" button, and the input, question and get dialogs), the
// compound and recycle tables (levels 6 to 9, recipes on all seven tabs, give-back rows by item
// and by type), the main texts of the station menus,
// the room scene (scene list entry 1: floor, walls, three station tables, an animated house
// model, the six markers) under "Data\Scene\workshop\", its seven cameras (camera list entries
// 21..27, binary cameras with their moves), the keeper's character (the field figure), the
// looping scene effect and dialog table 52 (dialog 1, whose last line gives field command 950).
// The room stands in the field's axes: z up, the floor at z = -100, the keeper at y = 500.
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "apps/sampledata/chunk_bytes.h"
#include "apps/sampledata/layout_writer.h"
#include "apps/sampledata/model_files.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/talk_file_writer.h"
#include "apps/sampledata/texture_files.h"

namespace {

using sampledata::LayoutControl;
using sampledata::LayoutDialog;
using sampledata::LayoutElement;
using sampledata::LayoutFile;
using sampledata::LayoutState;
using sampledata::LayoutViewPort;

// ---- Layout.

constexpr int kWorkshopFont = 1;
constexpr std::string_view kWorkshopStates[] = {sampledata::kStateNormal, sampledata::kStateDisable,
                                                sampledata::kStateOver, sampledata::kStatePress,
                                                sampledata::kStateLock};
// Big5 titles of the dialogs.
constexpr std::string_view kWorkshopTitles[6] = {
    "\xA6\x5E\xA6\xAC",          // "recycle"
    "\xA6\x58\xA6\xA8",          // "compound"
    "\xA4\xC9\xAF\xC5",          // "level up"
    "\xA4\xA3\xA6\xBA",          // "immortal"
    "\xBD\x54\xA9\x77",          // "confirm"
    "\xC0\xF2\xB1\x6F",          // "received"
};
constexpr std::string_view kWorkshopDialogNames[7] = {"Recycle",     "Compound",       "LevelUp",  "Immortal",
                                                      "InputDialog", "QuestionDialog", "GetDialog"};
constexpr std::string_view kWorkshopCloseText = "\xC2\xF7\xB6\x7D";  // "leave"
constexpr std::string_view kWorkshopRedStoneText = "\xAC\xF5\xA5\xDB";  // "red stones"
constexpr std::string_view kWorkshopOkText = "\xBD\x54\xA9\x77";     // "confirm"

LayoutElement& WorkshopLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kWorkshopStates) {
    // A disabled control greys its texts: the need controls show what is short this way.
    const int level = word == sampledata::kStateDisable ? 120 : 255;
    e.State(word).Pos(x, y).TextAttribute(kWorkshopFont, 1, 0).FGColor(level, level * 15 / 16, level * 3 / 4).BGColor(0, 0, 0);
  }
  return e;
}

// A label whose text is the main text record (the menus set it "with an empty text").
LayoutElement& WorkshopTitle(LayoutControl& control, std::string_view name, int record, int x, int y) {
  LayoutElement& e = control.Element(name).Order(0.1);
  for (std::string_view word : kWorkshopStates) {
    const int level = word == sampledata::kStateDisable ? 120 : 255;
    LayoutState& state = e.State(word);
    state.Pos(x, y).TextID(record);
    state.TextAttribute(kWorkshopFont, 1, 0).FGColor(level, level, level * 3 / 4).BGColor(0, 0, 0);
  }
  return e;
}

LayoutElement& WorkshopPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames, int x,
                               int y, int w, int h) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(w, h);
  for (std::string_view word : kWorkshopStates) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

void WorkshopFades(LayoutControl& c) {
  c.FadeIn().Type("Fade").Start(0).End(300);
  c.FadeOut().Type("Fade").Start(0).End(200);
}

// A button with a face of MG_Grid and a label: the text given, or with a record the main text.
LayoutControl& WorkshopButton(LayoutDialog& dialog, std::string_view name, int x, int y, int w, int h,
                              std::string_view text, std::string_view title = "Title", int record = 0) {
  LayoutControl& b = dialog.Control("Button", name).Position(x, y).Size(w, h).Group(1);
  LayoutElement& face = b.Element("Face").Image("MG_Grid").Size(w, h).Order(0.2);
  const struct {
    std::string_view word;
    int cell;
  } kCells[] = {{sampledata::kStateNormal, 0}, {sampledata::kStateOver, 1}, {sampledata::kStatePress, 2},
                {sampledata::kStateDisable, 3}, {sampledata::kStateLock, 1}};
  for (const auto& c : kCells) face.State(c.word).UV(c.cell * 0.25, 0.0, (c.cell + 1) * 0.25, 1.0);
  if (record)
    WorkshopTitle(b, title, record, 10, (h - 16) / 2);
  else
    WorkshopLabel(b, title, text, 10, (h - 16) / 2);
  WorkshopFades(b);
  return b;
}

// A static with the panel picture behind.
LayoutControl& WorkshopBox(LayoutDialog& dialog, std::string_view name, int x, int y, int w, int h, int group = 1) {
  LayoutControl& s = dialog.Control("Static", name).Position(x, y).Size(w, h).Group(group);
  WorkshopPicture(s, "Back", "MG_Panel", 0, 0, 0, w, h).Order(0.05);
  return s;
}

// The dialog's own panel, faded in and out, behind every other control, with a title label
// unless the title is empty. A station's panel fills the screen and leaves the texture's frame
// out; a popup's keeps it, so that the popup stands apart from the station dialog under it.
LayoutControl& WorkshopPanel(LayoutDialog& dialog, std::string_view title, int w, int h, bool bPopup = false) {
  // Group 0: sprites lie nearer with a higher group and order, so the panel stays behind.
  LayoutControl& panel =
      bPopup ? WorkshopBox(dialog, "Pannel", 0, 0, w, h, 0)
             : dialog.Control("Static", "Pannel").Position(0, 0).Size(w, h).Group(0);
  if (!bPopup)
    panel.Element("Back").Image("MG_Panel").Size(w, h).Order(0.1).State(sampledata::kStateNormal).UV(0.0625, 0.125, 0.9375, 0.875);
  // A popup's title below its frame's top edge.
  if (!title.empty()) WorkshopLabel(panel, "Title", title, bPopup ? 20 : 16, bPopup ? 18 : 12);
  WorkshopFades(panel);
  return panel;
}

// Main text records of the layout's titles (workshop_files.cpp's SampleWorkshopMessage).
enum WorkshopText {
  kWTLevel = 1040, kWTPoints, kWTRedStone, kWTRedSand, kWTPointsNeeded, kWTLevelNeeded, kWTMaterials, kWTLuckBalls,
  kWTTopLevel, kWTRecycling, kWTLevelUp, kWTHowMany, kWTValue, kWTMakeIt, kWTGot, kWTCount, kWTUnit, kWTCompounding,
};

// A list box with its headers, a row template "ItemData" of the named columns, a selection
// marker and a scroll bar.
LayoutControl& WorkshopList(LayoutDialog& dialog, int x, int y, int w, int h,
                            const std::vector<std::pair<std::string, int>>& columns) {
  LayoutControl& list = dialog.Control("ListBox", "ItemList").Position(x, y).Size(w, h).Group(1);
  // The panel's middle alone: its frame, stretched over a tall list, would lie under the rows.
  LayoutElement& back = list.Element("Back").Image("MG_Panel").Size(w, h).Order(0.05);
  for (std::string_view word : kWorkshopStates)
    back.State(word).UV(1.0 / 16, 1.0 / 8, 15.0 / 16, 7.0 / 8).Color(150, 150, 170, 255);
  for (const auto& c : columns) WorkshopLabel(list, c.first, "", c.second, -22);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(w - 28, 24).Group(2);
  LayoutElement& rowBack = row.Element("Row").Image("MG_Grid").Size(w - 28, 22);
  rowBack.State(sampledata::kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 160);
  rowBack.State(sampledata::kStateDisable).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 60);
  for (const auto& c : columns) WorkshopLabel(row, c.first, "", c.second, 3);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 4).Size(w - 28, 24).Group(3);
  mark.Element("Mark").Image("MG_Grid").Size(w - 28, 22).State(sampledata::kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(
      255, 255, 255, 110);
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(w - 20, 0).Size(16, h);
  for (const auto& [part, py, ph] : {std::tuple<const char*, int, int>{"UpArrow", 0, 16}, {"DownArrow", h - 16, 16},
                                     {"Thumb", 16, 24}}) {
    LayoutControl& b = bar.Part("Button", part).Position(0, py).Size(16, ph).Group(std::string_view(part) == "Thumb" ? 3 : 2);
    b.Element("Face").Image("MG_Grid").Size(16, ph).State(sampledata::kStateNormal).UV(0.0, 0.0, 0.25, 1.0);
  }
  LayoutControl& track = bar.Part("Static", "Track").Position(0, 16).Size(16, h - 32).Group(1);
  WorkshopPicture(track, "Back", "MG_Panel", 0, 0, 0, 16, h - 32);
  return list;
}

// The seven type tabs along a row.
void WorkshopTabs(LayoutDialog& dialog, int x, int y) {
  constexpr std::string_view kTabs[7] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot",
                                         "Type_Wear",   "Type_Soul", "Type_Other"};
  for (int t = 0; t < 7; ++t) WorkshopButton(dialog, kTabs[t], x + t * 92, y, 88, 28, "", "Type_Title");
}

// An item panel (name, broken rate, seven bonus lines, help) and its cell panel (eight cells of
// a 4 x 2 grid, cell i in row i / 2 and column i % 2).
void WorkshopItemPanels(LayoutDialog& dialog, std::string_view panel, std::string_view cells, int x, int y, int w,
                        int h, int cy) {
  // Every label inside the panel picture's frame.
  LayoutControl& p = WorkshopBox(dialog, panel, x, y, w, h);
  WorkshopLabel(p, "ItemName", "", 20, 16);
  WorkshopLabel(p, "BrokenRate", "", w - 80, 16);
  for (int l = 1; l <= 7; ++l) {
    const std::string n = "0" + std::to_string(l);
    WorkshopLabel(p, "Eff" + n + "_Title", "", 20, 38 + (l - 1) * 18);
    WorkshopLabel(p, "Eff" + n + "_Value", "", 150, 38 + (l - 1) * 18);
  }
  WorkshopLabel(p, "Help", "", 20, h - 36);
  LayoutControl& c = WorkshopBox(dialog, cells, x, cy, w, 72);
  for (int i = 0; i < 8; ++i) {
    LayoutElement& e = c.Element("Image" + std::to_string(i + 1)).Size(14, 14).Order(0.5);
    e.State(sampledata::kStateNormal).Pos(16 + (i % 2) * 14, 8 + (i / 2) * 14).UV(0.0, 0.0, 1.0, 1.0);
  }
}

void WorkshopRecycleDialog(LayoutFile& file) {
  LayoutDialog& d = file.Dialog("Recycle").Area(24, 24, 976, 720);
  LayoutControl& panel = WorkshopPanel(d, kWorkshopTitles[0], 976, 720);
  WorkshopTitle(panel, "LevelTitle", kWTLevel, 24, 46);
  WorkshopLabel(panel, "Level", "", 110, 46);
  WorkshopTitle(panel, "ActivePointTitle", kWTPoints, 200, 46);
  WorkshopLabel(panel, "ActivePoint", "", 320, 46);
  WorkshopTabs(d, 24, 80);
  WorkshopList(d, 24, 150, 520, 480, {{"ItemTitle", 8}, {"ItemValue", 300}, {"ItemCount", 420}});
  WorkshopItemPanels(d, "ItemHelp", "ItemSoul", 568, 150, 384, 210, 370);
  WorkshopButton(d, "CLOSE", 976 - 120, 720 - 52, 96, 36, kWorkshopCloseText);
}

void WorkshopCompoundDialog(LayoutFile& file) {
  LayoutDialog& d = file.Dialog("Compound").Area(24, 24, 976, 720);
  LayoutControl& panel = WorkshopPanel(d, kWorkshopTitles[1], 976, 720);
  WorkshopTitle(panel, "LevelTitle", kWTLevel, 24, 46);
  WorkshopLabel(panel, "Level", "", 110, 46);
  WorkshopTitle(panel, "ActivePointTitle", kWTPoints, 160, 46);
  WorkshopLabel(panel, "ActivePoint", "", 280, 46);
  WorkshopTitle(panel, "RedStoneCountTitle", kWTRedStone, 360, 46);
  WorkshopLabel(panel, "RedStoneCount", "", 460, 46);
  WorkshopTitle(panel, "RedSandCountTitle", kWTRedSand, 520, 46);
  WorkshopLabel(panel, "RedSandCount", "", 620, 46);
  WorkshopTitle(panel, "ActivePointRequestTitle", kWTPointsNeeded, 404, 150);
  WorkshopTitle(panel, "LevelRequestTitle", kWTLevelNeeded, 404, 176);
  WorkshopTitle(panel, "ItemRequestTitle", kWTMaterials, 404, 228);
  WorkshopTabs(d, 24, 80);
  WorkshopList(d, 24, 150, 360, 480, {{"ItemTitle", 8}});
  const struct {
    const char* name;
    int y;
  } kNeeds[] = {{"NeedActivePoint", 146}, {"NeedLevel", 172}, {"NeedRedStone", 198}};
  for (const auto& n : kNeeds) {
    LayoutControl& c = d.Control("Static", n.name).Position(540, n.y).Size(120, 24).Group(1);
    WorkshopLabel(c, "Value", "", 4, 4);
    // The red stones held have no title of the panel's: the row carries its own, in line with
    // the panel's titles of the rows above.
    if (std::string_view(n.name) == "NeedRedStone") WorkshopLabel(c, "Title", kWorkshopRedStoneText, 404 - 540, 4);
  }
  for (int k = 0; k < 3; ++k) {
    LayoutControl& c = d.Control("Static", "Stuff_" + std::to_string(k + 1)).Position(404, 252 + k * 26).Size(280, 24).Group(1);
    WorkshopLabel(c, "Item_Name", "", 4, 4);
    WorkshopLabel(c, "Item_Count", "", 180, 4);
  }
  WorkshopItemPanels(d, "NewItem", "NewItemSoul", 404, 340, 272, 210, 560);
  WorkshopItemPanels(d, "OldItem", "OldItemSoul", 690, 140, 262, 210, 360);
  WorkshopButton(d, "CLOSE", 976 - 120, 720 - 52, 96, 36, kWorkshopCloseText);
}

void WorkshopLevelUpDialog(LayoutFile& file) {
  LayoutDialog& d = file.Dialog("LevelUp").Area(24, 80, 976, 560);
  LayoutControl& panel = WorkshopPanel(d, kWorkshopTitles[2], 976, 560);
  WorkshopTitle(panel, "LevelTitle", kWTLevel, 24, 46);
  WorkshopLabel(panel, "Level", "", 110, 46);
  WorkshopTitle(panel, "ActivePointTitle", kWTPoints, 24, 46);
  WorkshopLabel(panel, "ActivePoint", "", 150, 46);
  const struct {
    const char* prefix;
    int x, name;
  } kColumns[] = {{"Recycle", 24, kWTRecycling}, {"Compound", 500, kWTCompounding}};
  for (const auto& col : kColumns) {
    const std::string p = col.prefix;
    LayoutControl& c = WorkshopBox(d, p + "Pannel", col.x, 80, 452, 400);
    WorkshopTitle(c, "Name", col.name, 20, 28);
    WorkshopLabel(c, "Level", "", 200, 28);
    WorkshopTitle(c, "ItemNeed", kWTMaterials, 16, 86);
    WorkshopLabel(c, "FuncHelp", "", 16, 220);
    WorkshopTitle(c, "MaxLevel", kWTTopLevel, 16, 60);
    LayoutControl& need = d.Control("Static", p + "NeedActivePoint").Position(col.x + 16, 140).Size(420, 24).Group(1);
    WorkshopTitle(need, "ActivePtNeed", kWTPointsNeeded, 0, 4);
    WorkshopLabel(need, "ActivePt_V", "", 200, 4);
    for (int k = 1; k <= 2; ++k) {
      LayoutControl& slot =
          d.Control("Static", p + "NeedItem" + std::to_string(k)).Position(col.x + 32, 190 + (k - 1) * 24).Size(400, 24).Group(1);
      WorkshopLabel(slot, "ItemNeed_Name", "", 0, 4);
      WorkshopLabel(slot, "ItemNeed_Count", "", 200, 4);
    }
    WorkshopButton(d, p + "LVUP", col.x + 16, 340, 200, 36, "", "Title", kWTLevelUp);
  }
  WorkshopButton(d, "CLOSE", 976 - 120, 560 - 52, 96, 36, kWorkshopCloseText);
}

void WorkshopImmortalDialog(LayoutFile& file) {
  LayoutDialog& d = file.Dialog("Immortal").Area(24, 24, 976, 720);
  LayoutControl& panel = WorkshopPanel(d, kWorkshopTitles[3], 976, 720);
  WorkshopTitle(panel, "LevelTitle", kWTLevel, 24, 46);
  WorkshopLabel(panel, "Level", "", 110, 46);
  WorkshopTitle(panel, "LuckBallTitle", kWTLuckBalls, 500, 46);
  WorkshopLabel(panel, "LuckBallCount", "", 620, 46);
  panel.Element("Icon").Size(48, 48).Order(0.5).State(sampledata::kStateNormal).Pos(500, 500).UV(0.0, 0.0, 1.0, 1.0);
  WorkshopLabel(panel, "Help", "", 560, 516);
  for (int n = 1; n <= 4; ++n) {
    WorkshopButton(d, "Role" + std::to_string(n), 24 + (n - 1) * 116, 80, 108, 28, "");
    LayoutControl& data = WorkshopBox(d, "RoleData" + std::to_string(n), 24 + (n - 1) * 116, 112, 108, 52);
    WorkshopPicture(data, "SmallHead", "TM_Head", 9, 6, 10, 32, 32).Order(0.5);
    // The bars: the gold and the red cell of the button grid.
    for (int bar = 0; bar < 2; ++bar) {
      LayoutElement& e = data.Element(bar == 0 ? "SmallHP" : "SmallMP").Image("MG_Grid").Size(56, 6).Order(0.5);
      for (std::string_view word : kWorkshopStates)
        e.State(word).Pos(44, 16 + 14 * bar).UV(0.25 * (bar + 1) + 0.02, 0.2, 0.25 * (bar + 2) - 0.02, 0.8);
    }
  }
  LayoutControl& doll = WorkshopBox(d, "PaperDollPannel", 24, 176, 460, 460);
  LayoutViewPort& view = doll.ViewPort();
  view.Attribute("Name", "CharmDoll");
  // The field figure stands about a hundred units tall along z: seen from the front.
  view.Camera(0.0, -355.0, 35.0).Face(0.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0).CharPos(1, 0.0, 0.0, 0.0);
  WorkshopList(d, 500, 100, 452, 380, {{"ItemTitle", 8}, {"ItemCount", 320}});
  LayoutControl& help = WorkshopBox(d, "EquipHelp", 500, 580, 452, 72);
  WorkshopLabel(help, "YouBorrow", "", 20, 12);
  WorkshopLabel(help, "ItemHelp", "", 20, 40);
  WorkshopButton(d, "CLOSE", 976 - 120, 720 - 52, 96, 36, kWorkshopCloseText);
}

void WorkshopInputDialog(LayoutFile& file) {
  // Centred on the screen, below the compound dialog's need labels.
  LayoutDialog& d = file.Dialog("InputDialog").Area(312, 274, 400, 220);
  // The menu empties the title: it shows its text record.
  LayoutControl& panel = WorkshopPanel(d, "", 400, 220, true);
  WorkshopTitle(panel, "Title", kWTHowMany, 20, 18);
  WorkshopLabel(panel, "ItemName", "", 24, 48);
  WorkshopLabel(panel, "ItemCount", "", 250, 84);
  WorkshopTitle(panel, "ItemValueTitle", kWTValue, 24, 120);
  WorkshopLabel(panel, "ItemValue", "", 250, 120);
  WorkshopButton(d, "Minus", 180, 78, 48, 28, "-");
  WorkshopButton(d, "Plus", 300, 78, 48, 28, "+");
  WorkshopButton(d, "Sure", 400 - 224, 220 - 52, 96, 36, "");
  WorkshopButton(d, "Cancel", 400 - 120, 220 - 52, 96, 36, "");
}

void WorkshopQuestionDialog(LayoutFile& file) {
  LayoutDialog& d = file.Dialog("QuestionDialog").Area(312, 280, 400, 180);
  LayoutControl& panel = WorkshopPanel(d, kWorkshopTitles[4], 400, 180, true);
  WorkshopTitle(panel, "Question", kWTMakeIt, 24, 48);
  WorkshopLabel(panel, "ItemName", "", 24, 80);
  WorkshopButton(d, "Yes", 400 - 224, 180 - 52, 96, 36, "");
  WorkshopButton(d, "No", 400 - 120, 180 - 52, 96, 36, "");
}

void WorkshopGetDialog(LayoutFile& file) {
  LayoutDialog& d = file.Dialog("GetDialog").Area(312, 220, 400, 300);
  LayoutControl& back = WorkshopBox(d, "Back", 0, 0, 400, 300);
  WorkshopLabel(back, "Title", kWorkshopTitles[5], 20, 22);
  WorkshopFades(back);
  LayoutControl& row = d.Control("Static", "Message").Position(16, 44).Size(368, 30).Group(1);
  LayoutElement& rowBack = row.Element("Pannel").Image("MG_Grid").Size(368, 28).Order(0.3);
  for (std::string_view word : kWorkshopStates) rowBack.State(word).UV(0.75, 0.0, 1.0, 1.0);
  WorkshopTitle(row, "GetItem", kWTGot, 8, 6);
  WorkshopLabel(row, "ItemName", "", 80, 6);
  WorkshopTitle(row, "ItemCount", kWTCount, 260, 6);
  WorkshopTitle(row, "Unit", kWTUnit, 320, 6);
  WorkshopButton(d, "Pannel", 400 - 120, 300 - 56, 96, 36, kWorkshopOkText);
}

LayoutFile WorkshopLayout() {
  LayoutFile file("WorkingHouse", 1024, 768);
  WorkshopRecycleDialog(file);
  WorkshopCompoundDialog(file);
  WorkshopLevelUpDialog(file);
  WorkshopImmortalDialog(file);
  WorkshopInputDialog(file);
  WorkshopQuestionDialog(file);
  WorkshopGetDialog(file);
  return file;
}

// ---- Tables.

void PutId(ChunkBytes& b, const std::string& id) {
  std::string field = id;
  field.resize(40, '\0');
  b.Raw(field);
}

using Words = std::vector<int32_t>;

// The table layout: ID, a count word, the index of sections {count, offset, 0}, the records.
std::string WorkshopTable(const std::string& id, const std::vector<std::vector<Words>>& sections) {
  ChunkBytes b;
  PutId(b, id);
  b.I32(static_cast<int>(sections.size()));
  uint32_t offset = 44 + 12 * static_cast<uint32_t>(sections.size());
  for (const auto& s : sections) {
    b.I32(static_cast<int>(s.size())).U32(offset).U32(0);
    for (const Words& r : s) offset += 4 * static_cast<uint32_t>(r.size());
  }
  for (const auto& s : sections)
    for (const Words& r : s)
      for (int32_t w : r) b.I32(w);
  return b.str();
}

// Sample item ids: herb 7, sword 12, helmet 24, soul stone 36.
constexpr int kWorkshopHerb = 7, kWorkshopSword = 12, kWorkshopHelmet = 24, kWorkshopStone = 36;

// Level records: level, points, first material (id, count), second (id, count), bonus, give-back.
std::vector<Words> WorkshopLevels(bool bRecycle) {
  return {{6, 100, kWorkshopHerb, 1, 0, 0, bRecycle ? 10 : 0, bRecycle ? 1 : 0},
          {7, 300, kWorkshopHerb, 2, kWorkshopStone, 1, bRecycle ? 20 : 0, bRecycle ? 1 : 0},
          {8, 900, 0, 0, kWorkshopStone, 2, bRecycle ? 30 : 0, bRecycle ? 1 : 0},
          // The top level: nothing more to pay; recycling there gives nothing back (the switch off).
          {9, 0, 0, 0, 0, 0, bRecycle ? 50 : 0, 0}};
}

// A recipe: name, tab 1..7, up to three (material, count) pairs, cost, level, product; the
// flag condition (must be set, must be clear) and the flags set and cleared when it is made.
struct WorkshopRecipeSpec {
  const char* name;
  int tab;
  int materials[3][2];
  int cost, level, product;
  int flagSet = 0, flagClear = 0, makeSets = 0, makeClears = 0;
};

Words WorkshopRecipe(const WorkshopRecipeSpec& r) {
  Words w(29, 0);
  std::string text(r.name);
  text.resize(32, '\0');
  for (int i = 0; i < 8; ++i)
    w[1 + i] = static_cast<int32_t>(static_cast<uint8_t>(text[4 * i]) | static_cast<uint8_t>(text[4 * i + 1]) << 8 |
                                    static_cast<uint8_t>(text[4 * i + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(text[4 * i + 3])) << 24);
  w[9] = r.tab;
  w[10] = -1;
  for (int k = 0; k < 3; ++k) {
    w[11 + 2 * k] = r.materials[k][0];
    w[12 + 2 * k] = r.materials[k][1];
  }
  w[17] = r.cost;
  w[18] = r.level;
  w[19] = r.flagSet;
  w[20] = r.flagClear;
  w[25] = r.product;
  w[26] = 1;
  w[27] = r.makeSets;
  w[28] = r.makeClears;
  return w;
}

// Red stone 9, red sand 10, jade 6, armour 25 (the only material one can wear), the flags of
// the flag recipe 3021 (needed) and 3022 (set when made).
constexpr int kWorkshopRedStone = 9, kWorkshopRedSand = 10, kWorkshopJade = 6, kWorkshopArmour = 25;

std::string CompoundTable() {
  // Each recipe carries its product's name.
  const WorkshopRecipeSpec specs[] = {
      {"\xAB\x43\xBE\x57\xBC\x43", 1, {{kWorkshopHerb, 2}}, 50, 6, kWorkshopSword},     // 1 a sword of two herbs
      {"\xA5\xAC\xB4\x55", 2, {{kWorkshopStone, 1}}, 120, 7, kWorkshopHelmet},           // 2 a hat of a soul stone
      // 3 a blade of red stone only, on a weapon tab: never listed
      {"\xB4\x48\xA4\xEB\xA4\x4D", 1, {{kWorkshopRedStone, 1}}, 0, 6, 13},
      // 4 a sachet of red stone on the wear tab, listed once a red stone is held
      {"\xAD\xBB\xC5\x6E", 5, {{kWorkshopRedStone, 1}}, 10, 6, 27},
      // 5 chain mail recast from an armour one may be wearing
      {"\xC2\xEA\xA4\x6C\xA5\xD2", 3, {{kWorkshopArmour, 1}, {kWorkshopRedSand, 1}}, 30, 6, 29},
      // 6 the breath pill: one herb, no points
      {"\xA6\x5E\xAE\xF0\xA4\xA6", 7, {{kWorkshopHerb, 1}}, 0, 6, 48},
      // 7 cloth shoes behind flag 3021, which making them clears (and sets 3022)
      {"\xA5\xAC\xBE\x63", 4, {{kWorkshopHerb, 1}}, 20, 6, 26, 3021, 0, 3022, 3021},
      // 8 a soul stone of a jade for 25 points
      {"\xAB\x43\xBB\xEE\xA5\xDB", 6, {{kWorkshopJade, 1}}, 25, 6, 37},
      // 9 the clear-heart powder of two red sand and a herb
      {"\xB2\x4D\xA4\xDF\xB4\xB2", 7, {{kWorkshopRedSand, 2}, {kWorkshopHerb, 1}}, 10, 7, 50},
  };
  std::vector<Words> recipes;
  for (const WorkshopRecipeSpec& r : specs) recipes.push_back(WorkshopRecipe(r));
  return WorkshopTable("WQ7 Compound", {WorkshopLevels(false), recipes});
}

std::string RecycleTable() {
  // The herb's own row: a sword at 25, a helmet at 15, a stone at 10 percent. By type: swords
  // (type 1) give a herb at 50 percent; herbs (type 20) a stone every time, a row the herb's own
  // row always overrides.
  const std::vector<Words> byItem = {{kWorkshopHerb, kWorkshopSword, 25, kWorkshopHelmet, 15, kWorkshopStone, 10,
                                      0, 0, 0, 0, 0, 0}};
  const std::vector<Words> byType = {{1, kWorkshopHerb, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                     {20, kWorkshopStone, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  return WorkshopTable("WQ7 Recycle", {WorkshopLevels(true), byItem, byType});
}

// ---- Scene.

std::string WorkshopF(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  return text;
}

// An unlit box of vertex colour (r, g, b) between the corners, in the text model format.
std::string WorkshopBox(const std::string& name, const float* lo, const float* hi, const char* colour) {
  std::string t = "# " + name + "\nBeginObject obj " + name + "\nLite_Vertex\nMaterial 0 NULL DIFFUSE 1 1 1\n";
  const float c[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                         {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  // Each face darkens a little by its direction so the edges read.
  const float shade[6] = {0.6f, 1.0f, 0.9f, 0.8f, 0.75f, 0.7f};
  int n = 0;
  std::string f;
  float rgb[3];
  std::sscanf(colour, "%f %f %f", &rgb[0], &rgb[1], &rgb[2]);
  for (int k = 0; k < 6; ++k) {
    for (int v : faces[k])
      t += "v " + WorkshopF(c[v][0]) + " " + WorkshopF(c[v][1]) + " " + WorkshopF(c[v][2]) + " vc " +
           WorkshopF(rgb[0] * shade[k]) + " " + WorkshopF(rgb[1] * shade[k]) + " " + WorkshopF(rgb[2] * shade[k]) +
           " vt 0 0\n";
    f += "f 3 0 " + std::to_string(n) + " " + std::to_string(n + 1) + " " + std::to_string(n + 2) + "\n";
    f += "f 3 0 " + std::to_string(n) + " " + std::to_string(n + 2) + " " + std::to_string(n + 3) + "\n";
    n += 4;
  }
  return t + f + "EndObject\n";
}

struct WorkshopPart {
  const char* name;
  float lo[3], hi[3];
  const char* colour;
};
// clang-format off
const WorkshopPart kWorkshopParts[] = {
    {"wh_floor",     {-420, 0, -110},   {420, 960, -100},  "0.55 0.42 0.30"},
    {"wh_backwall",  {-420, 940, -100}, {420, 960, 300},   "0.45 0.40 0.36"},
    {"wh_leftwall",  {-440, 0, -100},   {-420, 960, 300},  "0.40 0.36 0.33"},
    {"wh_rightwall", {420, 0, -100},    {440, 960, 300},   "0.40 0.36 0.33"},
    {"wh_table_l",   {-320, 600, -100}, {-180, 700, -50},  "0.50 0.30 0.15"},
    {"wh_table_m",   {-70, 740, -100},  {70, 840, -50},    "0.50 0.30 0.15"},
    {"wh_table_r",   {180, 600, -100},  {320, 700, -50},   "0.50 0.30 0.15"},
    {"sel_left",     {-320, 600, -100}, {-180, 700, 20},   "1 0 0"},
    {"sel_middle",   {-70, 740, -100},  {70, 840, 20},     "0 1 0"},
    {"sel_right",    {180, 600, -100},  {320, 700, 20},    "0 0 1"},
    {"sel_range_M",  {-240, 470, -100}, {240, 560, -10},   "1 1 0"},
    {"sel_range_R",  {260, 300, -100},  {400, 560, -10},   "1 0 1"},
    {"sel_range_L",  {-400, 300, -100}, {-260, 560, -10},  "0 1 1"},
};
// clang-format on

constexpr char kWorkshopSceneFolder[] = "Data\\Scene\\workshop\\";

std::string WorkshopSceneText() {
  const int n = static_cast<int>(sizeof kWorkshopParts / sizeof kWorkshopParts[0]);
  std::string t = "# The workshop: a room, three station tables, an animated lantern house and six markers\n"
                  "Scene workshop 1\nObject " + std::to_string(n + 1) + "\nAmbientLight 0.6\n";
  int number = 1;
  for (const WorkshopPart& p : kWorkshopParts)
    t += "ObjectFile " + std::to_string(number++) + " " + p.name + ".lz3 1 0 0 0 0 0 0\n";
  // The sample house as a lantern bobbing on the middle table (its motion places it).
  // Models are named bare: the scene's own folder is the model path.
  t += "ObjectFile " + std::to_string(number) + " wh_lantern.qv4 1 0 0 0 0 0 0\n";
  return t;
}

// ---- Cameras.

struct WorkshopPose {
  float eye[3], at[3];
};

// The rotation rows (right, up, back) of a camera at the eye looking at the point, z up; the
// camera looks along its -z.
void WorkshopCameraRows(const WorkshopPose& p, float* m) {
  float f[3] = {p.at[0] - p.eye[0], p.at[1] - p.eye[1], p.at[2] - p.eye[2]};
  const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (float& v : f) v /= fl;
  float r[3] = {f[1], -f[0], 0};
  const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1]);
  for (float& v : r) v /= rl;
  const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  const float rows[9] = {r[0], r[1], r[2], u[0], u[1], u[2], -f[0], -f[1], -f[2]};
  for (int i = 0; i < 9; ++i) m[i] = rows[i];
}

// The engine's quaternion (w, x, y, z) of rotation rows m.
void WorkshopRowsToQuaternion(const float* m, float* q) {
  const float w = std::sqrt(std::fmax(0.0f, 1.0f + m[0] + m[4] + m[8])) / 2;
  q[0] = w;
  q[1] = (m[5] - m[7]) / (4 * w);
  q[2] = (m[6] - m[2]) / (4 * w);
  q[3] = (m[1] - m[3]) / (4 * w);
}

WorkshopPose WorkshopLerp(const WorkshopPose& a, const WorkshopPose& b, float t) {
  const float s = t * t * (3 - 2 * t);
  WorkshopPose p;
  for (int i = 0; i < 3; ++i) {
    p.eye[i] = a.eye[i] + (b.eye[i] - a.eye[i]) * s;
    p.at[i] = a.at[i] + (b.at[i] - a.at[i]) * s;
  }
  return p;
}

// A binary camera moving from pose a to pose b over the frames (its record at pose a).
std::string WorkshopCamera(const std::string& name, const WorkshopPose& a, const WorkshopPose& b, int frames) {
  ChunkBytes record, matrix, motion, rotation, position, file;
  record.Raw(ObjectRecordHead(name, 0).str()).I32(1);
  for (float v : {1.3333f, 35.0f, 1.0f, 50.0f, 5.0f, 5000.0f, -1.0f, -1.0f, 2.0f, 2.0f, 1.0f}) record.F32(v);
  float m[9];
  WorkshopCameraRows(a, m);
  for (float v : m) matrix.F32(v);
  for (float v : a.eye) matrix.F32(v);
  motion.U32(2).U32(static_cast<uint32_t>(frames)).F32(0).F32(0).F32(0);
  rotation.U32(3).U32(0).U32(0).U32(4);
  position.U32(1).U32(0).U32(0).U32(3);
  for (int f = 0; f < frames; ++f) {
    const WorkshopPose p = WorkshopLerp(a, b, frames > 1 ? static_cast<float>(f) / static_cast<float>(frames - 1) : 0);
    float rows[9], q[4];
    WorkshopCameraRows(p, rows);
    WorkshopRowsToQuaternion(rows, q);
    for (float v : q) rotation.F32(v);
    for (float v : p.eye) position.F32(v);
  }
  file.Chunk(12, 0, record).Chunk(22, 0, matrix).Chunk(3, 0, motion).Chunk(4, 0, rotation).Chunk(4, 1, position);
  return file.End().str();
}

// ---- The scene effect: a small glow over the lantern that swells and shrinks, 60 frames.
constexpr char kWorkshopEffect[] =
    "# Kestrel FX file, designed by WQ7\n#\n\nFX v 1\n\nFXLife 60\nTexturePath .\nModelPath .\n\n"
    "BeginObject 1 Billboard\n   Name Glow\n   Parent NULL\n   Offset 0.000 790.000 -22.000\n   Size 14.000 14.000\n"
    "   Texture wh_glow\n   TextureInc 1\n   BlendMode Add\n   Opacity 0.600\n   NextTextureDelay 1.000\n"
    "   Life 60\n   RenderGroup 6\n   ZMode 1\n   Init Enable 1\n   Init Position 0.000 0.000 0.000\n"
    "   Init FaceDirection 0.000 -1.000 0.000\n   Init UpDirection 0.000 0.000 1.000\n   Key 2\n"
    "      Resize 0 0.100 0.100\n      Resize 30 -0.100 -0.100\nEndObject\n";

// Main texts of the station menus: the titles, tab names, bonus formats and the layout's own
// title records (1040..1057).
struct WorkshopMessage {
  int nIndex;
  const char* pszText;
};
constexpr WorkshopMessage kWorkshopMessages[] = {
    {124, "\xBB\xEE\xA5\xDB"},  // soul stones
    {125, "\xA8\xE4\xA5\x4C"},  // others
    {148, "\xBC\xC6\xB6\x71"},  // count
    {198, "\xAC\x4F"},  // yes
    {199, "\xA7\x5F"},  // no
    {474, "\xA8\xF8\xA4\x55\xC5\x40\xA8\xAD\xB2\xC5"},  // take the charm off
    {748, "\xAC\xA1\xA4\x4F"},  // points
    {770, "\xBA\xD6\xB2\x79"},  // luck balls
    {789, "\xC5\x40\xA8\xAD\xB2\xC5"},  // charm
    {795, "\xA4\x55\xA4\x40\xAF\xC5\xA6\x5E\xA6\xAC\xA5\x5B\xA6\xA8 %d%%"},  // next level's recycle bonus
    {929, "+%s"},  // a percentage gain
    {930, "%s"},  // a percentage loss
    {1040, "\xB5\xA5\xAF\xC5"},  // level
    {1041, "\xAC\xA1\xA4\x4F\xC2\x49\xBC\xC6"},  // active points
    {1042, "\xAC\xF5\xA5\xDB"},  // red stones
    {1043, "\xAC\xF5\xAC\xE2"},  // red sand
    {1044, "\xBB\xDD\xAD\x6E\xAC\xA1\xA4\x4F"},  // points needed
    {1045, "\xBB\xDD\xAD\x6E\xB5\xA5\xAF\xC5"},  // level needed
    {1046, "\xBB\xDD\xAD\x6E\xA7\xF7\xAE\xC6"},  // materials needed
    {1047, "\xBA\xD6\xB2\x79"},  // luck balls
    {1048, "\xA4\x77\xB9\x46\xB3\xCC\xB0\xAA\xB5\xA5\xAF\xC5"},  // highest level reached
    {1049, "\xA6\x5E\xA6\xAC"},  // recycling
    {1050, "\xA4\xC9\xAF\xC5"},  // level up
    {1051, "\xAD\x6E\xB4\x58\xAD\xD3\xA1\x48"},  // how many? (the compound and the recycle ask it)
    {1052, "\xAC\xA1\xA4\x4F"},  // points
    {1053, "\xBD\x54\xA9\x77\xAD\x6E\xA6\x58\xA6\xA8\xB6\xDC\xA1\x48"},  // make it?
    {1054, "\xC0\xF2\xB1\x6F"},  // received
    {1055, "\xA3\x41%d"},  // times n
    {1056, "\xAD\xD3"},  // pieces
    {1057, "\xA6\x58\xA6\xA8"},  // compounding
};

}  // namespace

const char* SampleWorkshopMessage(int n) {
  for (const WorkshopMessage& m : kWorkshopMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

void WriteWorkshopFiles(SampleDataSet& set) {
  set.WriteFile("CFG\\WorkingHouse.XML", WorkshopLayout().ToXml());
  set.WriteFile("Data\\Compound.dat", CompoundTable());
  set.WriteFile("Data\\Recycle.dat", RecycleTable());
  for (const WorkshopPart& p : kWorkshopParts)
    set.WriteFile(std::string(kWorkshopSceneFolder) + p.name + ".lz3", WorkshopBox(p.name, p.lo, p.hi, p.colour));
  set.WriteFile(std::string(kWorkshopSceneFolder) + "workshop.qvn", WorkshopSceneText());
  const float upright[4] = {0.7071f, 0.7071f, 0, 0}, low[3] = {0, 790, -50}, high[3] = {0, 790, -46};
  set.WriteFile(std::string(kWorkshopSceneFolder) + "wh_lantern.qv4", SampleHouseModelBytes(upright, low, high));
  // Camera 0 is the start view; 1/2, 3/4, 5/6 go to and come back from the left (Compound),
  // middle (Recycle) and right (LevelUp) stations.
  const WorkshopPose start{{0, 40, 60}, {0, 600, -70}};
  const WorkshopPose left{{-150, 330, 40}, {-250, 650, -70}};
  const WorkshopPose middle{{0, 420, 60}, {0, 790, -60}};
  const WorkshopPose right{{150, 330, 40}, {250, 650, -70}};
  const std::string cameras[7] = {
      WorkshopCamera("wh_start", start, start, 2),   WorkshopCamera("wh_to_left", start, left, 24),
      WorkshopCamera("wh_from_left", left, start, 24), WorkshopCamera("wh_to_middle", start, middle, 24),
      WorkshopCamera("wh_from_middle", middle, start, 24), WorkshopCamera("wh_to_right", start, right, 24),
      WorkshopCamera("wh_from_right", right, start, 24)};
  for (int i = 0; i < 7; ++i)
    set.WriteFile("Data\\Camera\\workshop_cam" + std::to_string(21 + i) + ".bwm", cameras[i]);
  set.WriteFile("Data\\Characters\\Important_npc\\r0612guwanoldman\\r0612_1_map\\r0612_1_map.BWC",
                SampleFieldFigureBytes());
  // The Immortal menu's paper dolls of roles 1..9: the field figure under each role's name.
  for (const char* role : {"r0501", "r0502", "r0503", "r0504", "r0505", "r0506", "r0507", "r0508", "r0509"})
    set.WriteFile(std::string("Data\\Characters\\lead_npc\\") + role + "\\map\\" + role + "_map.BWC",
                  SampleFieldFigureBytes());
  set.WriteFile("Data\\Fx\\Scene_effect\\working_house.cfx", kWorkshopEffect);
  // The effect names its texture alone: it is found in the scene's texture folder.
  const std::string glow = TgaImage(32, 32, [](int x, int y) {
    const float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
    const float d = std::fmin(1.0f, std::sqrt(dx * dx + dy * dy));
    const auto level = [&](float peak) { return static_cast<uint32_t>(peak * (1 - d)) & 0xFF; };
    return 0xFF000000u | level(255) << 16 | level(220) << 8 | level(120);
  });
  set.WriteFile("Data\\Scene\\wh_glow.tga", glow);
  // Dialog table 52: the keeper's greeting, then a line that opens the Immortal menu (950).
  // The speaker is named by its record (the storyteller's): the workshop's talk places its text
  // by the speaker's own record, without the field's mapping of speakers 1..9.
  TalkLineSpec greet;
  greet.nSpeaker = 904;
  // The place is named as its door on the village map names it.
  greet.text = "\xC5\x77\xAA\xEF\xA5\xFA\xC1\x7B\xA4\x75\xA7\x7B\xA1\x43";  // Welcome to the workshop.
  greet.nNext[0] = 2;
  TalkLineSpec charm;
  charm.nSpeaker = 904;
  charm.text = "\xA8\xD3\xAC\xDD\xAC\xDD\xC5\x40\xA8\xAD\xB2\xC5\xA7\x61\xA1\x43";  // Come and see the charms.
  charm.nCommand = 950;
  const std::string talk = DialogFileBytes("WQ7 Dialog", {{TalkDialogSpec{1, {greet, charm}}}});
  for (const char* edition : {"", "ZV\\"}) set.WriteFile(std::string(edition) + "Bin\\Dialog\\Dia052.bin", talk);
}
