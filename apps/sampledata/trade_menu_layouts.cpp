// The shop's layouts "TradeMenu.XML" (1024 wide) and "TradeMenu1280.XML": three dialogs in the
// order the screen takes them. "TradeMain" holds the buy and sell buttons, the eight type tabs,
// the list "ItemList" with its row template, the money digits, the bag-full notice, six role
// panels and the three detail panels; "TradeDeal" the amount, cost and remainder of one deal
// with its buttons; "TradeRole" the six role buttons of the role choice. Pictures: MG_Grid and
// MG_Panel of the gallery and the shop's own TM_* images (trade_menu_files.cpp).
#include "apps/sampledata/sample_layouts.h"

namespace sampledata {
namespace {

constexpr int kTradeScreenHeight = 768;
constexpr int kTradeFont = 1;

// Big5 texts of the layout.
constexpr std::string_view kTradeTabTexts[8] = {
    "\xAA\x5A\xBE\xB9",  // "weapons"
    "\xC0\x59\xB3\xA1",  // "head"
    "\xC5\x40\xA5\xD2",  // "armour"
    "\xBE\x63\xA4\x6C",  // "boots"
    "\xA6\xE7\xAA\x41",  // "wear"
    "\xBB\xEE\xA5\xDB",  // "soul stones"
    "\xA8\xCF\xA5\xCE",  // "use"
    "\xB7\x74\xBE\xB9",  // "hidden arms"
};
constexpr std::string_view kTradeTabNames[8] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot",
                                                "Type_Wear",   "Type_Soul", "Type_Use",   "Type_Dark"};
constexpr std::string_view kTradeTextBuy = "\xC1\xCA\xB6\x52";    // "buy"
constexpr std::string_view kTradeTextSell = "\xB3\x63\xBD\xE6";   // "sell"
constexpr std::string_view kTradeTextClose = "\xC2\xF7\xB6\x7D";  // "leave"
constexpr std::string_view kTradeTextStock = "\xAE\x77\xA6\x73";  // "stock"
constexpr std::string_view kTradeTextHeld = "\xAB\xF9\xA6\xB3";   // "held"

constexpr std::string_view kTradeEveryState[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

// A text element at (x, y) of its control in every state: light text on a black shadow, greyed
// when disabled.
LayoutElement& TradeLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kTradeEveryState) {
    const int level = word == kStateDisable ? 130 : 255;
    e.State(word).Pos(x, y).TextAttribute(kTradeFont, 1, 0).FGColor(level, level * 15 / 16, level * 3 / 4).BGColor(0, 0, 0);
  }
  return e;
}

// A picture of the whole image in every state.
LayoutElement& TradePicture(LayoutControl& control, std::string_view name, std::string_view image, int frames, int x,
                            int y, int width, int height) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  for (std::string_view word : kTradeEveryState) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

// A button face of MG_Grid: grey, gold under the mouse, red pressed, dark disabled and locked.
void TradeButtonFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  const struct {
    std::string_view word;
    int cell;
  } kCells[] = {{kStateNormal, 0}, {kStateOver, 1}, {kStatePress, 2}, {kStateDisable, 3}, {kStateLock, 1}};
  face.Order(0.2);
  for (const auto& c : kCells) face.State(c.word).UV(c.cell * 0.25, 0.0, (c.cell + 1) * 0.25, 1.0);
}

LayoutControl& TradeButton(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height,
                           std::string_view text) {
  LayoutControl& b = dialog.Control("Button", name).Position(x, y).Size(width, height).Group(1);
  TradeButtonFace(b, width, height);
  if (!text.empty()) TradeLabel(b, "Title", text, 8, (height - 16) / 2);
  return b;
}

LayoutControl& TradeBox(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& s = dialog.Control("Static", name).Position(x, y).Size(width, height).Group(1);
  TradePicture(s, "Back", "MG_Panel", 0, 0, 0, width, height);
  return s;
}

// The seven attribute lines from (x, y), a line's pitch apart.
void TradeAttributeLines(LayoutControl& control, int x, int y, int valueX, int pitch) {
  for (int l = 1; l <= 7; ++l) {
    const std::string n = "0" + std::to_string(l);
    TradeLabel(control, "Eff" + n + "_Title", "", x, y + (l - 1) * pitch);
    TradeLabel(control, "Eff" + n + "_Value", "", valueX, y + (l - 1) * pitch);
  }
}

void TradeMainDialog(LayoutFile& file, int w) {
  LayoutDialog& dialog = file.Dialog("TradeMain").Area(0, 0, w, kTradeScreenHeight);
  LayoutControl& back = dialog.Control("Static", "Back").Position(0, 0).Size(w, kTradeScreenHeight);
  back.Add("Group");
  TradePicture(back, "Back", "TM_Back", 0, 0, 0, w, kTradeScreenHeight).Order(0.95);

  TradeButton(dialog, "Buy", 16, 16, 96, 32, kTradeTextBuy);
  TradeButton(dialog, "Sell", 120, 16, 96, 32, kTradeTextSell);
  TradeButton(dialog, "CLOSE", w - 112, 16, 96, 32, kTradeTextClose);
  for (int t = 0; t < 8; ++t) TradeButton(dialog, kTradeTabNames[t], 16 + t * 62, 60, 58, 28, kTradeTabTexts[t]);

  // The list: headers above, rows of the template "ItemData" below each other.
  const int listW = 480, listH = 384;
  LayoutControl& list = dialog.Control("ListBox", "ItemList").Position(16, 124).Size(listW, listH).Group(1);
  // The panel's middle alone: its frame, stretched over a tall list, would lie under the rows.
  LayoutElement& listBack = list.Element("Back").Image("MG_Panel").Size(listW, listH);
  for (std::string_view word : kTradeEveryState)
    listBack.State(word).UV(1.0 / 16, 1.0 / 8, 15.0 / 16, 7.0 / 8).Color(150, 150, 170, 255);
  TradeLabel(list, "ItemTitle", "", 8, -22);
  TradeLabel(list, "ItemPrice", "", 260, -22);
  TradeLabel(list, "ItemCount", "", 360, -22);
  TradeLabel(list, "BuyCount", kTradeTextStock, 400, -22);
  TradeLabel(list, "SellCount", kTradeTextHeld, 400, -22);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(listW - 28, 24).Group(2);
  LayoutElement& rowBack = row.Element("Row").Image("MG_Grid").Size(listW - 28, 22);
  rowBack.State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 160);
  rowBack.State(kStateDisable).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 90);
  TradeLabel(row, "ItemTitle", "", 8, 3);
  TradeLabel(row, "ItemPrice", "", 260, 3);
  TradeLabel(row, "ItemCount", "", 380, 3);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 4).Size(listW - 28, 24).Group(3);
  LayoutElement& markBack = mark.Element("Mark").Image("MG_Grid").Size(listW - 28, 22);
  markBack.State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(255, 255, 255, 110);
  LayoutControl& bar = list.Part("ScrollBar", "Bar").Position(listW - 20, 0).Size(16, listH);
  TradeButtonFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  TradeButtonFace(bar.Part("Button", "DownArrow").Position(0, listH - 16).Size(16, 16).Group(2), 16, 16);
  LayoutControl& thumb = bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(3);
  TradeButtonFace(thumb, 16, 24);
  LayoutControl& track = bar.Part("Static", "Track").Position(0, 16).Size(16, listH - 32).Group(1);
  TradePicture(track, "Back", "MG_Panel", 0, 0, 0, 16, listH - 32);

  // The money: six digit pictures, frame 1..10 for 0..9, most significant on the left.
  LayoutControl& money = dialog.Control("Static", "Monney").Position(w - 176, 56).Size(6 * 24, 32).Group(1);
  const std::string_view kPlaces[6] = {"100000", "10000", "1000", "100", "10", "1"};
  for (int i = 0; i < 6; ++i) TradePicture(money, kPlaces[i], "TM_Digit", 10, i * 24, 0, 22, 32);

  // The role panels, two across; the head, the name and seven lines inside the panel's frame.
  const int panelX = w - 512;
  for (int i = 0; i < 6; ++i) {
    LayoutControl& role = dialog.Control("Static", "Role" + std::to_string(i + 1))
                              .Position(panelX + (i % 2) * 248, 124 + (i / 2) * 160)
                              .Size(240, 156)
                              .Group(1);
    TradePicture(role, "Pannel", "TM_Pannel", 0, 0, 0, 240, 156);
    TradePicture(role, "SmallHead", "TM_Head", 9, 16, 12, 32, 32).Order(0.5);
    TradePicture(role, "Name", "TM_Name", 9, 56, 18, 96, 20).Order(0.5);
    TradeLabel(role, "Equipment", "", 160, 18);
    TradeAttributeLines(role, 20, 46, 150, 14);
  }

  LayoutControl& data = TradeBox(dialog, "ItemData", 16, 520, 300, 232);
  data.Element("Icon").Size(32, 32).Order(0.5).State(kStateNormal).Pos(12, 18).UV(0.0, 0.0, 1.0, 1.0);
  TradeLabel(data, "Title", "", 52, 26);
  TradeLabel(data, "ItemName", "", 52, 26);
  TradeAttributeLines(data, 12, 56, 180, 16);

  LayoutControl& help = TradeBox(dialog, "ItemHelp", 324, 520, 172, 150);
  TradeLabel(help, "Title", "", 12, 14);
  TradeLabel(help, "Help", "", 12, 36);

  // The sockets: cells 0..7 in four columns of two, the stones over them.
  LayoutControl& soul = TradeBox(dialog, "ItemSoul", 324, 680, 172, 72);
  for (int k = 0; k < 8; ++k) {
    const int x = 16 + (k / 2) * 12, y = 16 + (k % 2) * 12;
    TradePicture(soul, "Image" + std::to_string(k + 1), "TM_Cell", 0, x, y, 12, 12).Order(0.5);
    LayoutElement& stone = soul.Element("Stone" + std::to_string(k + 1)).Image("TM_Stone").Size(10, 12).Order(0.7);
    stone.State(kStateNormal).Pos(x + 1, y).UV(0.0, 0.0, 10.0 / 512.0, 12.0 / 512.0);
  }

  // The notice fades out once shown.
  LayoutControl& full = TradeBox(dialog, "BagFull", w / 2 - 120, 340, 240, 48);
  TradeLabel(full, "Message", "", 24, 16);
  full.FadeOut().Type("Fade").Start(0).End(1500);
}

void TradeDealDialog(LayoutFile& file, int w) {
  const int x = w / 2 - 200, y = 200;
  LayoutDialog& dialog = file.Dialog("TradeDeal").Area(x, y, 400, 300);
  LayoutControl& panel = TradeBox(dialog, "Pannel", 0, 0, 400, 300);
  // The title row below the frame's top edge.
  TradeLabel(panel, "TradeMode", "", 20, 22);
  TradeLabel(panel, "ItemName", "", 84, 22);
  TradeLabel(panel, "ItemPrice", "", 260, 22);
  TradeLabel(panel, "MoneyUnit", "", 340, 22);
  LayoutControl& trading = dialog.Control("Static", "Trading").Position(0, 40).Size(400, 200).Group(1);
  TradeLabel(trading, "AmountTitle", "", 16, 8);
  TradePicture(trading, "AmountCursor", "TM_Cursor", 0, 164, 6, 4, 20).Order(0.5);
  TradeLabel(trading, "CostTitle", "", 16, 80);
  TradeLabel(trading, "CostValue", "", 140, 80);
  TradeLabel(trading, "CostUnit", "", 240, 80);
  TradeLabel(trading, "RemainTitle", "", 16, 104);
  TradeLabel(trading, "RemainValue", "", 140, 104);
  TradeLabel(trading, "RemainUnit", "", 240, 104);
  TradeLabel(trading, "BagNumTitle", "", 16, 128);
  TradeLabel(trading, "BagNumValue", "", 140, 128);
  TradeLabel(trading, "EquipNumTitle", "", 16, 152);
  TradeLabel(trading, "EquipNumValue", "", 140, 152);
  TradeLabel(trading, "TradeMode", "", 300, 8);
  LayoutControl& input = TradeButton(dialog, "Input", 180, 42, 64, 28, "");
  TradeLabel(input, "Text", "", 12, 6);
  TradePicture(input, "Cursor", "TM_Cursor", 0, 52, 4, 4, 20).Order(0.5);
  TradeButton(dialog, "MIN", 120, 80, 48, 24, "\xB3\xCC\xA4\xD6");  // "fewest"
  TradeButton(dialog, "CountDown", 172, 80, 36, 24, "<");
  TradeButton(dialog, "CountUp", 212, 80, 36, 24, ">");
  TradeButton(dialog, "MAX", 252, 80, 48, 24, "\xB3\xCC\xA6\x68");  // "most"
  TradeButton(dialog, "Deal", 16, 240, 112, 36, "-");
  TradeButton(dialog, "DealnEquip", 140, 240, 128, 36, "-");
  TradeButton(dialog, "Cancel", 280, 240, 104, 36, "-");
}

void TradeRoleDialog(LayoutFile& file, int w) {
  LayoutDialog& dialog = file.Dialog("TradeRole").Area(w / 2 - 220, 220, 440, 240);
  LayoutControl& panel = TradeBox(dialog, "Pannel", 0, 0, 440, 240);
  TradeLabel(panel, "Title", "", 20, 18);
  LayoutControl& changing = dialog.Control("Static", "Changing").Position(16, 40).Size(200, 24).Group(1);
  TradeLabel(changing, "SubTitle1", "", 0, 0);
  TradeLabel(changing, "SubTitle2", "", 80, 0);
  LayoutControl& data = dialog.Control("Static", "ItemData").Position(220, 40).Size(200, 24).Group(1);
  TradeLabel(data, "ItemName", "", 0, 0);
  TradeLabel(data, "CountTitle", "", 100, 0);
  TradeLabel(data, "ItemCount", "", 160, 0);
  for (int i = 0; i < 6; ++i) {
    LayoutControl& role =
        TradeButton(dialog, "Role" + std::to_string(i + 1), 16 + i * 70, 80, 64, 80, "");
    TradePicture(role, "Head", "TM_Head", 9, 8, 8, 48, 48).Order(0.5);
  }
  TradeButton(dialog, "ChangeOK", 80, 190, 120, 36, "-");
  TradeButton(dialog, "ChangeCancel", 240, 190, 120, 36, "-");
}

}  // namespace

LayoutFile TradeMenuLayout(int screenWidth) {
  LayoutFile file("TradeMenu", screenWidth, kTradeScreenHeight);
  TradeMainDialog(file, screenWidth);
  TradeDealDialog(file, screenWidth);
  TradeRoleDialog(file, screenWidth);
  return file;
}

}  // namespace sampledata
