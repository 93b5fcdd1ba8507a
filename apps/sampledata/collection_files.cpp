// The collection book's files: the collection table "bin\WQ7ZV_Collection.bin" (all six pages,
// placed by an order number) and the carry-over table "Music\000music.bin" with a few marks.
#include <cstdio>

#include "apps/sampledata/collection_table_writer.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

using collection_sample::Page;

// Page contents shared by both tables; marks[p] lists the ids marked in the carry-over table
// (a mark of 2 is not carried over).
std::array<Page, 6> SampleCollectionPages(bool bCarryOver) {
  auto mark = [&](int value) { return bCarryOver ? value : 0; };
  std::array<Page, 6> pages;
  char title[32];
  for (int i = 1; i <= 10; ++i) {
    std::snprintf(title, sizeof title, "Video %d", i);
    collection_sample::AddMedia(pages[0], 0, i, 100 + i, title, mark(i <= 2 ? 1 : 0));
  }
  for (int id : {81, 82, 83, 84, 85, 86, 98}) {
    std::snprintf(title, sizeof title, "Picture %d", id);
    collection_sample::AddMedia(pages[1], 0, id, 0, title, mark(id == 81 ? 1 : 0));
  }
  for (int id = 12; id <= 23; ++id) collection_sample::AddEntry(pages[2], 0, id, mark(id == 12 ? 1 : id == 13 ? 2 : 0));
  for (int id : {9, 11, 36, 37, 38}) collection_sample::AddEntry(pages[3], 0, id, mark(id == 36 ? 1 : 0));
  for (int id = 1; id <= 5; ++id) collection_sample::AddEntry(pages[4], 0, id, mark(id == 1 ? 1 : 0));
  for (int i = 1; i <= 12; ++i) {
    std::snprintf(title, sizeof title, "Chapter %d", i);
    collection_sample::AddStory(pages[5], 0, i == 12 ? 1515 : 1500 + i, title, mark(i <= 2 ? 1 : 0));
  }
  return pages;
}

}  // namespace

void WriteCollectionFiles(SampleDataSet& set) {
  set.WriteFile("bin\\WQ7ZV_Collection.bin",
                collection_sample::BuildTable("WQ7ZVCollectTable 354021", SampleCollectionPages(false), 354021));
  // The collection file is written into "Save" and never makes the folder itself.
  set.MakeFolder("Save");
  set.WriteFile("Music\\000music.bin", collection_sample::BuildTable("WQ7CollectTable", SampleCollectionPages(true), 0));
}
