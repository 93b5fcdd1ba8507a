// The collection book's layouts "CollectionMenu.XML" (1024 wide) and "CollectionMenu1280.XML": the
// root dialog "CollectionMain" (the six page tabs, "CLOSE" and "CompletePercent") and one dialog
// per page: the video grid "BinkCollection" (3 x 4) and the picture grid "PictureCollection"
// (3 x 3), each with "ScrollBar"; the list pages "DollCollection", "SoulStoneCollection" and
// "EnemyCollection" with their filter buttons, "List" and data panels; "StoryCollection" with
// "List". Pictures: MG_Grid and MG_Panel of the gallery, TM_Back of the shop and the book's own
// CM_* thumbnail sheets and placeholder (collection_files.cpp).
#include "apps/sampledata/sample_layouts.h"

namespace sampledata {
namespace {

constexpr int kBookScreenHeight = 768;
constexpr int kBookFont = 1;
constexpr int kBookPageTop = 100;
// Labels of a framed box start this far in: past the panel picture's frame, which widens with
// the box.
constexpr int kBookInset = 32;

constexpr std::string_view kBookTabNames[6] = {"Type_Bink",      "Type_Picture", "Type_Doll",
                                               "Type_SoulStone", "Type_Enemy",   "Type_Story"};
constexpr std::string_view kBookTabTexts[6] = {
    "\xBC\x76\xB9\xB3",  // "videos"
    "\xB9\xCF\xA4\xF9",  // "pictures"
    "\xAA\x5A\xBE\xB9",  // "weapons"
    "\xBB\xEE\xA5\xDB",  // "soul stones"
    "\xBC\xC4\xA4\x48",  // "enemies"
    "\xBC\x40\xB1\xA1",  // "story"
};
constexpr std::string_view kBookTextClose = "\xC2\xF7\xB6\x7D";  // "leave"

constexpr std::string_view kBookEveryState[] = {kStateNormal, kStateDisable, kStateOver, kStatePress, kStateLock};

LayoutElement& BookLabel(LayoutControl& control, std::string_view name, std::string_view text, int x, int y) {
  LayoutElement& e = control.Element(name).Text(text).Order(0.1);
  for (std::string_view word : kBookEveryState) {
    const int level = word == kStateDisable ? 120 : 255;
    e.State(word).Pos(x, y).TextAttribute(kBookFont, 1, 0).FGColor(level, level, level * 7 / 8).BGColor(0, 0, 0);
  }
  return e;
}

// A picture of the whole image in every state, at a depth over its control's group when given
// (a larger depth draws nearer: the thumbnails over the button face).
LayoutElement& BookPicture(LayoutControl& control, std::string_view name, std::string_view image, int frames, int x,
                           int y, int width, int height, double depth = -1.0) {
  LayoutElement& e = control.Element(name).Image(image, frames).Size(width, height);
  if (depth >= 0.0) e.Order(depth);
  for (std::string_view word : kBookEveryState) e.State(word).Pos(x, y).UV(0.0, 0.0, 1.0, 1.0);
  return e;
}

// A button face of MG_Grid: grey, gold under the mouse, red pressed, dark disabled, gold locked.
void BookButtonFace(LayoutControl& button, int width, int height) {
  LayoutElement& face = button.Element("Face").Image("MG_Grid").Size(width, height);
  const struct {
    std::string_view word;
    int cell;
  } kCells[] = {{kStateNormal, 0}, {kStateOver, 1}, {kStatePress, 2}, {kStateDisable, 3}, {kStateLock, 1}};
  face.Order(0.2);
  for (const auto& c : kCells) face.State(c.word).UV(c.cell * 0.25, 0.0, (c.cell + 1) * 0.25, 1.0);
}

LayoutControl& BookButton(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height,
                          std::string_view text) {
  LayoutControl& b = dialog.Control("Button", name).Position(x, y).Size(width, height).Group(1);
  BookButtonFace(b, width, height);
  if (!text.empty()) BookLabel(b, "Title", text, 8, (height - 16) / 2);
  return b;
}

LayoutControl& BookBox(LayoutDialog& dialog, std::string_view name, int x, int y, int width, int height) {
  LayoutControl& s = dialog.Control("Static", name).Position(x, y).Size(width, height).Group(1);
  BookPicture(s, "Back", "MG_Panel", 0, 0, 0, width, height);
  return s;
}

// A scroll bar of MG_Grid arrows and thumb on an MG_Panel track.
void BookScrollBar(LayoutControl& bar, int height) {
  BookButtonFace(bar.Part("Button", "UpArrow").Position(0, 0).Size(16, 16).Group(2), 16, 16);
  BookButtonFace(bar.Part("Button", "DownArrow").Position(0, height - 16).Size(16, 16).Group(2), 16, 16);
  BookButtonFace(bar.Part("Button", "Thumb").Position(0, 16).Size(16, 24).Group(3), 16, 24);
  BookPicture(bar.Part("Static", "Track").Position(0, 16).Size(16, height - 32).Group(1), "Back", "MG_Panel", 0, 0, 0,
              16, height - 32);
}

// A list box of rows of the template "ItemData" (the name the reader takes for rows) with the
// elements "Name" and, when bIcon, "Icon".
void BookList(LayoutDialog& dialog, int x, int y, int width, int height, bool bIcon) {
  LayoutControl& list = dialog.Control("ListBox", "List").Position(x, y).Size(width, height).Group(1);
  // The panel's middle alone: its frame, stretched over a tall list, would lie under the rows.
  LayoutElement& back = list.Element("Back").Image("MG_Panel").Size(width, height);
  for (std::string_view word : kBookEveryState)
    back.State(word).UV(1.0 / 16, 1.0 / 8, 15.0 / 16, 7.0 / 8).Color(150, 150, 170, 255);
  LayoutControl& row = list.Part("Static", "ItemData").Position(4, 4).Size(width - 28, 26).Group(2);
  LayoutElement& rowBack = row.Element("Line").Image("MG_Grid").Size(width - 28, 24);
  rowBack.State(kStateNormal).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 150);
  rowBack.State(kStateDisable).UV(0.75, 0.0, 1.0, 1.0).Color(255, 255, 255, 70);
  // A chosen story chapter stays marked.
  rowBack.State(kStateLock).UV(0.25, 0.0, 0.5, 1.0).Color(255, 255, 255, 200);
  if (bIcon) BookPicture(row, "Icon", "MG_Panel", 0, 2, 1, 22, 22, 0.3);
  BookLabel(row, "Name", "", bIcon ? 30 : 8, 4);
  LayoutControl& mark = list.Part("Static", "Select").Position(4, 4).Size(width - 28, 26).Group(3);
  mark.Element("Mark").Image("MG_Grid").Size(width - 28, 24).State(kStateNormal).UV(0.25, 0.0, 0.5, 1.0).Color(255, 255,
                                                                                                          255, 110);
  BookScrollBar(list.Part("ScrollBar", "Bar").Position(width - 20, 0).Size(16, height), height);
}

// The seven value rows of a data panel from (x, y), 20 apart.
void BookValueRows(LayoutControl& control, int x, int y, int valueX) {
  for (int l = 1; l <= 7; ++l) {
    const std::string n = "0" + std::to_string(l);
    BookLabel(control, "Eff" + n + "_Title", "", x, y + (l - 1) * 20);
    BookLabel(control, "Eff" + n + "_Value", "", valueX, y + (l - 1) * 20);
  }
}

LayoutDialog& BookPage(LayoutFile& file, std::string_view name, int w) {
  return file.Dialog(name).Area(0, 0, w, kBookScreenHeight);
}

void BookRootDialog(LayoutFile& file, int w) {
  LayoutDialog& dialog = file.Dialog("CollectionMain").Area(0, 0, w, kBookScreenHeight);
  LayoutControl& back = dialog.Control("Static", "Back").Position(0, 0).Size(w, kBookScreenHeight);
  back.Add("Group");
  BookPicture(back, "Back", "TM_Back", 0, 0, 0, w, kBookScreenHeight, 0.95);
  for (int t = 0; t < 6; ++t) BookButton(dialog, kBookTabNames[t], 16 + t * 100, 16, 92, 32, kBookTabTexts[t]);
  BookButton(dialog, "CLOSE", w - 112, 16, 96, 32, kBookTextClose);
  LayoutControl& percent = BookBox(dialog, "CompletePercent", w - 300, 56, 284, 32);
  BookLabel(percent, "Title", "", 12, 8);
  BookLabel(percent, "Complete", "", 140, 8);
  BookLabel(percent, "Percent", "", 180, 8);
}

// A grid page: rows x columns buttons "<prefix>_r_c" of cell size, thumbnails of the sheet image.
void BookGridPage(LayoutFile& file, int w, std::string_view dialogName, std::string_view prefix, int columns,
                  std::string_view sheet, int sheetFrames) {
  LayoutDialog& dialog = BookPage(file, dialogName, w);
  const int cellW = (w - 80) / columns - 8, cellH = 200;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= columns; ++c) {
      const std::string name = std::string(prefix) + "_" + std::to_string(r) + "_" + std::to_string(c);
      LayoutControl& cell =
          BookButton(dialog, name, 24 + (c - 1) * (cellW + 8), kBookPageTop + (r - 1) * (cellH + 8), cellW, cellH, "");
      // The hovered cell's pictures grow to 110 % from their corner: sized so that they then
      // still end inside their button, clear of the caption.
      const int pictureW = (cellW - 16) * 10 / 11, pictureH = (cellH - 48) * 10 / 11;
      BookPicture(cell, "Preview", sheet, sheetFrames, 8, 8, pictureW, pictureH, 0.3);
      BookPicture(cell, "UnKnown", "CM_UnKnown", 0, 8, 8, pictureW, pictureH, 0.3);
      BookLabel(cell, "Title", "", 12, cellH - 32);
    }
  }
  LayoutControl& bar = dialog.Control("ScrollBar", "ScrollBar").Position(w - 40, kBookPageTop).Size(16, 3 * 208);
  BookScrollBar(bar, 3 * 208);
}

// The 3D panel: a view port with its own camera; the book places the camera for each doll.
void BookPanel3D(LayoutDialog& dialog, int x, int y, int width, int height) {
  LayoutControl& panel = dialog.Control("Static", "3DPannel").Position(x, y).Size(width, height).Group(2);
  LayoutViewPort& view = panel.ViewPort();
  view.Attribute("Name", "CollectionDoll");
  view.Camera(-15.0, -355.0, 35.0).Face(0.0, 0.0, 0.0).Up(0.0, 0.0, 1.0);
  view.Skip(0.5).Color(1.0, 1.0, 1.0, 1.0).CharPos(1, 0.0, 0.0, 0.0);
}

// A page's filter button: its name and Big5 caption.
struct BookFilter {
  std::string_view name, text;
};

void BookItemPage(LayoutFile& file, int w, std::string_view dialogName, const std::vector<BookFilter>& filters) {
  LayoutDialog& dialog = BookPage(file, dialogName, w);
  for (std::size_t f = 0; f < filters.size(); ++f)
    BookButton(dialog, filters[f].name, 16 + static_cast<int>(f) * 100, kBookPageTop, 92, 28, filters[f].text);
  BookList(dialog, 16, kBookPageTop + 40, 400, 600, true);
  LayoutControl& data = BookBox(dialog, "ItemData", 440, kBookPageTop + 40, w - 456, 200);
  BookLabel(data, "ItemName", "", kBookInset, 16);
  BookValueRows(data, kBookInset, 40, 220);
  LayoutControl& soul = BookBox(dialog, "ItemSoul", 440, kBookPageTop + 250, w - 456, 60);
  for (int k = 1; k <= 8; ++k) {
    BookPicture(soul, "Image" + std::to_string(k), "MG_Panel", 0, kBookInset + (k - 1) * 20, 20, 16, 16, 0.5);
    BookPicture(soul, "Stone" + std::to_string(k), "MG_Grid", 0, kBookInset + (k - 1) * 20, 20, 16, 16, 0.4);
  }
  LayoutControl& help = BookBox(dialog, "ItemHelp", 440, kBookPageTop + 320, w - 456, 120);
  BookLabel(help, "Title", "", kBookInset, 14);
  BookLabel(help, "Help", "", kBookInset, 40);
  BookPanel3D(dialog, 440, kBookPageTop + 450, w - 456, 190);
}

void BookEnemyPage(LayoutFile& file, int w) {
  LayoutDialog& dialog = BookPage(file, "EnemyCollection", w);
  BookButton(dialog, "Type_Normal", 16, kBookPageTop, 92, 28, "\xA4\x40\xAF\xEB");  // "common"
  BookButton(dialog, "Type_Boss", 116, kBookPageTop, 92, 28, "\xC0\x59\xA5\xD8");    // "chief"
  BookList(dialog, 16, kBookPageTop + 40, 400, 600, false);
  LayoutControl& data = BookBox(dialog, "EnemyData", 440, kBookPageTop + 40, w - 456, 200);
  BookLabel(data, "Name", "", kBookInset, 16);
  BookValueRows(data, kBookInset, 40, 220);
  BookPanel3D(dialog, 440, kBookPageTop + 250, w - 456, 390);
}

void BookStoryPage(LayoutFile& file, int w) {
  LayoutDialog& dialog = BookPage(file, "StoryCollection", w);
  BookList(dialog, 16, kBookPageTop, w - 32, 620, false);
}

}  // namespace

LayoutFile CollectionMenuLayout(int screenWidth) {
  LayoutFile file("CollectionMenu", screenWidth, kBookScreenHeight);
  BookRootDialog(file, screenWidth);
  BookGridPage(file, screenWidth, "BinkCollection", "Bink", 4, "CM_BinkSheet", 2);
  BookGridPage(file, screenWidth, "PictureCollection", "Picture", 3, "CM_PictureSheet", 2);
  // Filter f lists the weapons of item type f: the sample's sword, blade, darts, fan, spear and
  // staff.
  BookItemPage(file, screenWidth, "DollCollection",
               {{"Type_Sword", "\xBC\x43"}, {"Type_Lute", "\xA4\x4D"}, {"Type_Fan", "\xC3\xF0"},
                {"Type_Bow", "\xAE\xB0"}, {"Type_Pen", "\xBA\x6A"}, {"Type_Ball", "\xB4\xD2"}});
  // The slots a stone goes into, named as the shop's tabs name them.
  BookItemPage(file, screenWidth, "SoulStoneCollection",
               {{"Type_Weapon", "\xAA\x5A\xBE\xB9"}, {"Type_Head", "\xC0\x59\xB3\xA1"},
                {"Type_Armor", "\xC5\x40\xA5\xD2"}, {"Type_Boot", "\xBE\x63\xA4\x6C"},
                {"Type_Wear", "\xA6\xE7\xAA\x41"}});
  BookEnemyPage(file, screenWidth);
  BookStoryPage(file, screenWidth);
  return file;
}

}  // namespace sampledata
