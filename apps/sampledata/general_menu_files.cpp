// The general menu's files: the panel table "Data\MenuLoaction.dat" (ID "WQ7 MenuLoaction",
// 900 records of 24 bytes, numbered panels at the places the screens use) and its image set
// "Data\GeneralMenu.dat" (menu image set "WQ7 GeneralMenu", stored LZH block, no alpha plane):
// framed boxes in plain colours on a key-green background.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

constexpr uint16_t Rgb555(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3); }
constexpr uint16_t kKey555 = 0x03E0;

// One item: a box of a fill colour inside a 2-pixel border (no border when it is the fill).
struct MenuItem {
  int width, height;
  uint16_t fill, border;
};

// Items by frame number (frames count from 0; the set numbers its items from 1).
const MenuItem kMenuItems[] = {
    {256, 128, Rgb555(24, 40, 96), Rgb555(232, 200, 120)},    // 0 large panel (question, message, notice)
    {60, 20, Rgb555(96, 96, 104), Rgb555(200, 200, 208)},     // 1 button
    {60, 20, Rgb555(200, 152, 40), Rgb555(255, 232, 160)},    // 2 selected button
    {120, 24, Rgb555(16, 16, 24), Rgb555(232, 200, 120)},     // 3 small strip (clock, number, tool tip)
    {8, 16, Rgb555(40, 32, 24), Rgb555(232, 200, 120)},       // 4 name tag, left end
    {8, 16, Rgb555(40, 32, 24), Rgb555(40, 32, 24)},          // 5 name tag, middle
    {8, 16, Rgb555(40, 32, 24), Rgb555(232, 200, 120)},       // 6 name tag, right end
    {16, 16, Rgb555(240, 240, 232), Rgb555(240, 240, 232)},   // 7 talk-bubble tail
    {96, 96, Rgb555(32, 48, 32), Rgb555(160, 200, 160)},      // 8 corner box
    {240, 100, Rgb555(56, 24, 24), Rgb555(232, 200, 120)},    // 9 confirmation window
    {80, 24, Rgb555(96, 96, 104), Rgb555(200, 200, 208)},     // 10 its button
    {80, 24, Rgb555(200, 152, 40), Rgb555(255, 232, 160)},    // 11 its button held
    {176, 136, kKey555, Rgb555(232, 200, 120)},               // 12 preview map frame (open inside)
    {176, 136, Rgb555(16, 24, 16), Rgb555(16, 24, 16)},       // 13 preview map background
    {160, 28, Rgb555(40, 32, 24), Rgb555(232, 200, 120)},     // 14 map name panel
    {5, 5, Rgb555(255, 255, 0), Rgb555(255, 255, 0)},         // 15 open link on the preview map
};

// The socket pictures of the item help panels: an empty socket cell (the frame after the boxes
// above), then one stone piece per socket style 0..8 and neighbour code 1..22, coloured by
// style and shaded by code. Counted from the list so that a box added above moves them along.
constexpr int kEmptySocketFrame = static_cast<int>(std::size(kMenuItems));
constexpr int kStonePieceFrame = kEmptySocketFrame + 1;
constexpr int kStonePieceCount = 9 * 22;

// The older soul stone page's boxes, after the stone pieces (frames kSoulPageFrame + n).
const MenuItem kSoulPageItems[] = {
    {680, 440, Rgb555(20, 28, 48), Rgb555(232, 200, 120)},    // 0 the page (panel 87)
    {300, 60, Rgb555(36, 44, 72), Rgb555(120, 130, 170)},     // 1 an equipment row
    {180, 52, kKey555, Rgb555(200, 200, 208)},                // 2 a hovered row's name frame (open inside)
    {180, 52, Rgb555(72, 56, 24), Rgb555(255, 232, 160)},     // 3 the chosen row's name frame
    {344, 420, Rgb555(28, 36, 60), Rgb555(120, 130, 170)},    // 4 the list
    {332, 24, Rgb555(60, 48, 32), Rgb555(232, 200, 120)},     // 5 the list's title strip
    {310, 22, Rgb555(40, 48, 80), Rgb555(64, 76, 120)},       // 6 a list row
    {310, 22, Rgb555(96, 72, 24), Rgb555(255, 232, 160)},     // 7 the focused list row
    {14, 14, Rgb555(96, 96, 104), Rgb555(200, 200, 208)},     // 8 a scroll arrow
    {14, 14, Rgb555(200, 152, 40), Rgb555(255, 232, 160)},    // 9 a scroll arrow held
    {14, 300, Rgb555(24, 24, 32), Rgb555(80, 80, 96)},        // 10 the scroll track
    {14, 30, Rgb555(160, 160, 176), Rgb555(232, 232, 240)},   // 11 the scroll thumb
    {300, 80, Rgb555(36, 44, 72), Rgb555(120, 130, 170)},     // 12 the focused stone's details
    {42, 40, Rgb555(16, 16, 24), Rgb555(200, 200, 208)},      // 13 its icon frame
    {84, 44, Rgb555(16, 16, 24), Rgb555(120, 130, 170)},      // 14 its shape frame
    {12, 8, Rgb555(240, 240, 232), Rgb555(240, 240, 232)},    // 15 the tip's arrow
    {8, 20, Rgb555(240, 240, 232), Rgb555(120, 100, 60)},     // 16 the tip's ends
    {16, 20, Rgb555(240, 240, 232), Rgb555(240, 240, 232)},   // 17 the tip's middle
};
constexpr int kSoulPageFrame = kStonePieceFrame + kStonePieceCount;

// The older hero data and pet growth pages' boxes, after the soul stone page's (frames
// kOldPageFrame + n).
const MenuItem kOldPageItems[] = {
    {656, 28, Rgb555(60, 48, 32), Rgb555(232, 200, 120)},     // 0 the status title strip
    {656, 100, Rgb555(28, 36, 60), Rgb555(120, 130, 170)},    // 1 the description box
    {320, 176, Rgb555(28, 36, 60), Rgb555(120, 130, 170)},    // 2 the attribute box
    {304, 26, Rgb555(40, 48, 80), Rgb555(64, 76, 120)},       // 3 an attribute row
    {680, 440, Rgb555(24, 44, 36), Rgb555(200, 232, 160)},    // 4 the growth panel
    {400, 60, Rgb555(32, 60, 48), Rgb555(160, 200, 160)},     // 5 the growth title box
    {656, 120, Rgb555(32, 60, 48), Rgb555(160, 200, 160)},    // 6 the growth text box
    {96, 96, Rgb555(48, 72, 40), Rgb555(200, 232, 160)},      // 7 a growth card
    {20, 20, Rgb555(232, 64, 48), Rgb555(255, 232, 160)},     // 8 the card's mark
    {100, 30, Rgb555(96, 96, 104), Rgb555(200, 200, 208)},    // 9 the growth button
};
constexpr int kOldPageFrame = kSoulPageFrame + static_cast<int>(std::size(kSoulPageItems));

std::vector<MenuItem> AllMenuItems() {
  std::vector<MenuItem> items(std::begin(kMenuItems), std::end(kMenuItems));
  items.push_back({12, 12, Rgb555(24, 24, 32), Rgb555(160, 160, 176)});
  for (int piece = 0; piece < kStonePieceCount; ++piece) {
    const int style = piece / 22, code = piece % 22;
    const int r = 80 + style * 20, g = 40 + code * 8, b = 200 - style * 16;
    items.push_back({12, 12, Rgb555(r, g, b), Rgb555(255, 255, 255)});
  }
  items.insert(items.end(), std::begin(kSoulPageItems), std::end(kSoulPageItems));
  items.insert(items.end(), std::begin(kOldPageItems), std::end(kOldPageItems));
  return items;
}

struct Panel {
  int number, x, y, kind, frame, flags, alpha;
};

// Panel 0 holds the screen size the layouts were made for; the others are framed boxes.
const Panel kPanels[] = {
    {0, 800, 600, -1, 0, 0, 0},
    {41, 400, 30, 0, 3, 2, 0},     // count-down clock, centred at the top
    {42, 0, 0, 0, 3, 0, 0},        // tool tip (its height)
    {70, 0, 0, 0, 7, 0, 0},        {71, 0, 0, 0, 7, 0, 0},  // talk-bubble tails
    {72, 0, 0, 0, 4, 0, 0},        {73, 0, 0, 0, 5, 0, 0},  {74, 0, 0, 0, 6, 0, 0},  // name tag
    {76, 0, 0, 0, 0, 0, 0},        // message panel (placed by its user)
    {78, 0, 0, 0, 0, 1, 224},      // notice panel, slightly see-through
    {84, 0, 0, 0, 12, 0, 0},       // frame of the preview map (its size is the corner box)
    {85, 0, 0, 0, 13, 0, 0},       // background of the preview map
    {39, 8, 142, 0, 14, 0, 0},     // map name panel, under the preview map in either corner
    // Only measured: its width is the corner's (the preview frame's), by which the field moves
    // panel 39 to the top-right corner, keeping the left side's 8 pixels from the screen's edge.
    {40, 0, 0, 0, 12, 0, 0},
    {817, -2, -2, 0, 15, 0, 0},    // open link on the preview map, centred on its point
    {87, 60, 150, 0, kSoulPageFrame, 0, 0},  // the older pages' status panel and page
    {493, 0, 0, 0, 0, 0, 0},       // question panel (placed by its user)
    {497, 50, 90, 0, 2, 0, 0},     {498, 146, 90, 0, 2, 0, 0},  // its selected buttons
    {499, 68, 50, 0, 3, 0, 0},     // number field
    {741, 0, 0, 0, 9, 0, 0},       // confirmation window
    {776, 80, 66, 0, 10, 0, 0},    {778, 80, 66, 0, 11, 0, 0},
    // The older hero data page: the first hero card (the others 132 pixels apart) and the
    // portrait's place on it.
    {348, 16, 40, 0, 8, 0, 0},     {350, 24, 88, 0, 1, 0, 0},
    // The talk box at the bottom: heads 52 and 53, boxes 54 to 56; its pictures carry the frame,
    // so the frame panels 50 and 51 have no image.
    {50, 0, 0, -1, 0, 0, 0},       {51, 0, 0, -1, 0, 0, 0},
    {52, 80, 448, -1, 0, 0, 0},    {53, 80, 448, -1, 0, 0, 0},
    {54, 66, 432, -1, 0, 0, 0},    {55, 66, 432, -1, 0, 0, 0},  {56, 51, 432, -1, 0, 0, 0},
    {163, 0, 0, 0, kEmptySocketFrame, 0, 0},  // empty socket cell of the item help panels
    {199, 0, 0, 0, kStonePieceFrame, 0, 0},   // stone pieces: frame + style x 22 + code - 1
    // The older soul stone page: role cards (the first; the others 132 pixels apart), equipment
    // rows 67 apart with their name frames and cells (20 apart), the stone list with its rows
    // 24 apart (the remove row above row 0) and scroll bar, the focused stone's details and the
    // tip under the focused cell.
    {88, 16, 40, 0, 8, 0, 0},
    {174, 72, 162, 0, kSoulPageFrame + 1, 0, 0},   {175, 76, 166, 0, kSoulPageFrame + 2, 0, 0},
    {176, 76, 166, 0, kSoulPageFrame + 3, 0, 0},   {177, 268, 172, -1, 0, 0, 0},
    {166, 384, 162, 0, kSoulPageFrame + 4, 0, 0},  {168, 390, 166, 0, kSoulPageFrame + 5, 0, 0},
    {167, 392, 194, 0, kSoulPageFrame + 6, 0, 0},  {182, 392, 194, 0, kSoulPageFrame + 7, 0, 0},
    {183, 392, 218, 0, kSoulPageFrame + 7, 0, 0},
    {184, 708, 194, 0, kSoulPageFrame + 8, 0, 0},  {185, 708, 514, 0, kSoulPageFrame + 8, 0, 0},
    {186, 708, 194, 0, kSoulPageFrame + 9, 0, 0},  {187, 708, 514, 0, kSoulPageFrame + 9, 0, 0},
    {188, 708, 210, 0, kSoulPageFrame + 10, 0, 0}, {189, 708, 210, 0, kSoulPageFrame + 11, 0, 0},
    {160, 72, 500, 0, kSoulPageFrame + 12, 0, 0},  {161, 80, 508, 0, kSoulPageFrame + 13, 0, 0},
    {198, 130, 506, 0, kSoulPageFrame + 14, 0, 0},
    {181, 272, 214, 0, kSoulPageFrame + 15, 0, 0}, {178, 256, 222, 0, kSoulPageFrame + 16, 0, 0},
    {180, 264, 222, 0, kSoulPageFrame + 17, 0, 0}, {179, 264, 222, 0, kSoulPageFrame + 16, 0, 0},
    // The older hero data page's status panel (places counted from panel 87's): title strip,
    // description box, attribute box and its five rows (148 counted from 146's place, 30 apart).
    {818, 12, 12, 0, kOldPageFrame + 0, 0, 0},     {147, 12, 48, 0, kOldPageFrame + 1, 0, 0},
    {146, 12, 156, 0, kOldPageFrame + 2, 0, 0},    {148, 8, 12, 0, kOldPageFrame + 3, 0, 0},
    // The older pet growth page: the growth panel in place of panel 87, its boxes (counted from
    // its place), the growth card, the mark on a card (counted from the card's place) and the
    // growth button (counted from the status panel's place).
    {353, 60, 150, 0, kOldPageFrame + 4, 0, 0},    {354, 12, 12, 0, kOldPageFrame + 5, 0, 0},
    {355, 12, 84, 0, kOldPageFrame + 6, 0, 0},     {352, 16, 40, 0, kOldPageFrame + 7, 0, 0},
    {351, 70, 6, 0, kOldPageFrame + 8, 0, 0},      {410, 560, 396, 0, kOldPageFrame + 9, 0, 0},
};
constexpr int kPanelCount = 900;

std::string ImageSet() {
  constexpr int kWidth = 1024;  // the widest box (the soul stone page) fits a row
  // Items packed in rows, left to right.
  const std::vector<MenuItem> items = AllMenuItems();
  std::vector<int> left, top;
  int x = 0, y = 0, rowHeight = 0;
  for (const MenuItem& item : items) {
    if (x + item.width > kWidth) x = 0, y += rowHeight, rowHeight = 0;
    left.push_back(x), top.push_back(y);
    x += item.width;
    if (item.height > rowHeight) rowHeight = item.height;
  }
  const int height = y + rowHeight;
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * height, kKey555);
  std::string body;
  PutLe32(body, static_cast<int32_t>(items.size()));
  PutLe32(body, kWidth);
  PutLe32(body, height);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    PutLe32(body, left[i]), PutLe32(body, top[i]), PutLe32(body, left[i] + item.width), PutLe32(body, top[i] + item.height);
    for (int py = 0; py < item.height; ++py)
      for (int px = 0; px < item.width; ++px) {
        const bool edge = px < 2 || py < 2 || px >= item.width - 2 || py >= item.height - 2;
        pixels[static_cast<size_t>(top[i] + py) * kWidth + static_cast<size_t>(left[i] + px)] =
            edge ? item.border : item.fill;
      }
  }
  for (uint16_t p : pixels) body.push_back(static_cast<char>(p & 255)), body.push_back(static_cast<char>(p >> 8));
  std::string file("WQ7 GeneralMenu");
  file.resize(40, '\0');
  PutLe32(file, static_cast<int32_t>(body.size()));
  PutLe32(file, static_cast<int32_t>(body.size()));
  PutLe32(file, 0);  // stored
  return file + body;
}

std::string PanelTable() {
  std::vector<Panel> records(kPanelCount);
  for (int i = 0; i < kPanelCount; ++i) records[static_cast<size_t>(i)] = {i, 0, 0, -1, 0, 0, 0};
  for (const Panel& p : kPanels) records[static_cast<size_t>(p.number)] = p;
  std::string file("WQ7 MenuLoaction");
  file.resize(40, '\0');
  PutLe32(file, kPanelCount);
  for (const Panel& p : records) {
    PutLe32(file, p.x), PutLe32(file, p.y), PutLe32(file, p.kind);
    PutLe32(file, p.frame), PutLe32(file, p.flags), PutLe32(file, p.alpha);
  }
  return file;
}

}  // namespace

void WriteGeneralMenuFiles(SampleDataSet& set) {
  set.WriteFile("Data\\MenuLoaction.dat", PanelTable());
  set.WriteFile("Data\\GeneralMenu.dat", ImageSet());
}
