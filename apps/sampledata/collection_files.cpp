// The collection book's files: the collection table "bin\WQ7ZV_Collection.bin" (all six pages,
// placed by an order number), the carry-over table "Music\000music.bin" with a few marks, the
// enemies' doll that the combat character list names (the list is the battle's, written with
// its lists), the thumbnail sheets "UI\ZVMenu\CM_BinkSheet" (two frames of 2 x 4 cells) and "CM_PictureSheet"
// (two frames of 2 x 3), the placeholder "CM_UnKnown", the weapon page's six weapon-type dolls
// "Data\weapon_bone\<type>\<type>.BWC" (the sample figure's blade) and the enemies' doll (the
// sample figure at the game's scale), both standing in pose 11, and the main texts the book names.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/sampledata/collection_table_writer.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

using collection_sample::Page;

// Big5 numerals one to twelve, for the entries' captions.
constexpr const char* kCollectionNumerals[12] = {
    "\xA4\x40", "\xA4\x47", "\xA4\x54", "\xA5\x7C",                  // one, two, three, four
    "\xA4\xAD", "\xA4\xBB", "\xA4\x43", "\xA4\x4B",                  // five, six, seven, eight
    "\xA4\x45", "\xA4\x51", "\xA4\x51\xA4\x40", "\xA4\x51\xA4\x47",  // nine, ten, eleven, twelve
};
constexpr char kCollectionVideo[] = "\xBC\x76\xA4\xF9";    // "video"
constexpr char kCollectionPicture[] = "\xB9\xCF\xA4\xF9";  // "picture"
constexpr char kCollectionChapter[] = "\xB2\xC4";           // "chapter" (before the numeral)
constexpr char kCollectionChapterEnd[] = "\xB3\xB9";        // (after it)

// Page contents shared by both tables; marks[p] lists the ids marked in the carry-over table
// (a mark of 2 is not carried over). Captions: "video one", "picture one", "chapter one" in Big5.
std::array<Page, 6> SampleCollectionPages(bool bCarryOver) {
  auto mark = [&](int value) { return bCarryOver ? value : 0; };
  std::array<Page, 6> pages;
  for (int i = 1; i <= 10; ++i)
    collection_sample::AddMedia(pages[0], 0, i, 100 + i, std::string(kCollectionVideo) + kCollectionNumerals[i - 1],
                                mark(i <= 2 ? 1 : 0));
  int nPicture = 0;
  for (int id : {81, 82, 83, 84, 85, 86, 98})
    collection_sample::AddMedia(pages[1], 0, id, 0, std::string(kCollectionPicture) + kCollectionNumerals[nPicture++],
                                mark(id == 81 ? 1 : 0));
  for (int id = 12; id <= 23; ++id) collection_sample::AddEntry(pages[2], 0, id, mark(id == 12 ? 1 : id == 13 ? 2 : 0));
  for (int id : {9, 11, 36, 37, 38}) collection_sample::AddEntry(pages[3], 0, id, mark(id == 36 ? 1 : 0));
  for (int id = 1; id <= 5; ++id) collection_sample::AddEntry(pages[4], 0, id, mark(id == 1 ? 1 : 0));
  for (int i = 1; i <= 12; ++i)
    collection_sample::AddStory(pages[5], 0, i == 12 ? 1515 : 1500 + i,
                                std::string(kCollectionChapter) + kCollectionNumerals[i - 1] + kCollectionChapterEnd,
                                mark(i <= 2 ? 1 : 0));
  return pages;
}

// A sheet of columns x rows cells, each a colour of its own with a light frame; frame f tints
// the whole sheet so the two frames tell apart.
std::string CollectionSheet(int columns, int rows, int frame) {
  constexpr int kCell = 32;
  return TgaImage(columns * kCell, rows * kCell, [=](int x, int y) {
    const int cell = (y / kCell) * columns + x / kCell;
    if (x % kCell == 0 || y % kCell == 0) return 0xFFF0F0F0u;
    const std::uint32_t r = 40 + 25 * static_cast<std::uint32_t>(cell), g = frame ? 200u : 60u, b = 220u - 20u * cell;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
  });
}

struct CollectionMessage {
  int nIndex;
  const char* pszText;
};

const CollectionMessage kCollectionMessages[] = {
    {462, "\xA1\x48\xA1\x48"},          // "??" of an entry not yet collected
    // "degree of collection": its third character ends the completion caption, after the first
    // two of message 368 ("complete the deal"): "completion".
    {639, "\xA6\xAC\xB6\xB0\xAB\xD7"},
};

}  // namespace

const char* SampleCollectionMessage(int n) {
  for (const CollectionMessage& m : kCollectionMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

void WriteCollectionFiles(SampleDataSet& set) {
  set.WriteFile("bin\\WQ7ZV_Collection.bin",
                collection_sample::BuildTable("WQ7ZVCollectTable 354021", SampleCollectionPages(false), 354021));
  for (int f = 0; f < 2; ++f) {
    char name[48];
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\CM_BinkSheet%04d.tga", f);
    set.WriteFile(name, CollectionSheet(2, 4, f));
    std::snprintf(name, sizeof name, "UI\\ZVMenu\\CM_PictureSheet%04d.tga", f);
    set.WriteFile(name, CollectionSheet(2, 3, f));
  }
  set.WriteFile("UI\\ZVMenu\\CM_UnKnown.tga", TgaImage(8, 8, [](int x, int y) {
    return (x + y) % 4 < 2 ? 0xFF404040u : 0xFF808080u;
  }));
  // The collection file is written into "Save" and never makes the folder itself.
  set.MakeFolder("Save");
  // The combat character list's entries 1..6 (the kinds' character numbers) name the sample
  // figure at the game's scale, standing in the book's doll pose 11.
  set.WriteFile(kSampleEnemyDollModel, SampleStandingFigure(11));
  set.WriteFile("Music\\000music.bin", collection_sample::BuildTable("WQ7CollectTable", SampleCollectionPages(true), 0));
  // The weapon page's dolls by weapon type: the figure's blade alone.
  const std::string weapon = SampleWeaponDoll(11);
  for (const char* pszType : {"sword", "piano", "dancer", "archer", "pen", "ball"})
    set.WriteFile(std::string("Data\\weapon_bone\\") + pszType + "\\" + pszType + ".BWC", weapon);
}
