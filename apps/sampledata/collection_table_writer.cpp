/*
 * Serializes six pages of records into one byte string. The Add functions append fixed-size
 * records to a page and raise its count; the Build functions write a 44-byte head, then share one
 * routine for the index and sections. Pages must be filled before building, because the index is
 * computed from their final counts and sizes.
 */
#include "apps/sampledata/collection_table_writer.h"

#include "apps/sampledata/le_append.h"

namespace collection_sample {

namespace {

// Cuts the text to field - 1 bytes before padding, so the last byte is NUL even for overlong text;
// field must be at least 1.
void PutText(std::string& out, const std::string& text, std::size_t field) {
  std::string t = text.substr(0, field - 1);
  t.resize(field, '\0');
  out += t;
}

// Takes decimal digit number page of order, units first: with order 543201, page 0 goes to slot 1
// and page 1 to slot 0.
int SlotOf(int order, int page) {
  if (order == 0) return page;
  int power = 1;
  for (int p = 0; p < page; ++p) power *= 10;
  return (order / power) % 10;
}

// Index and sections after a header: the pages' bytes in slot order.
std::string IndexAndSections(const std::array<std::string, 6>& bytes, const std::array<std::uint32_t, 6>& counts,
                             int order, std::uint32_t dataOffset) {
  std::array<int, 6> pageOfSlot{0, 1, 2, 3, 4, 5};
  // Inverts the page-to-slot mapping. The six digits must be a permutation of 0..5, as they index
  // this array.
  for (int p = 0; p < 6; ++p) pageOfSlot[SlotOf(order, p)] = p;
  std::string out;
  std::uint32_t offset = dataOffset;
  for (int s = 0; s < 6; ++s) {
    const int p = pageOfSlot[s];
    PutLe32(out, counts[p]);
    PutLe32(out, offset);
    PutLe32(out, static_cast<std::uint32_t>(bytes[p].size()));
    // Sections of 80 and 12 bytes starting at 116 get offsets 116 and 196; an empty one shares its
    // successor's offset.
    offset += static_cast<std::uint32_t>(bytes[p].size());
  }
  for (int s = 0; s < 6; ++s) out += bytes[pageOfSlot[s]];
  return out;
}

}  // namespace

void AddMedia(Page& page, std::int32_t group, std::int32_t id, std::int32_t dialogSet, const std::string& title,
              std::int32_t collected) {
  PutLe32(page.bytes, group);
  PutLe32(page.bytes, id);
  PutLe32(page.bytes, dialogSet);
  PutText(page.bytes, title, 24);
  PutLe32(page.bytes, collected);
  ++page.count;
}

void AddEntry(Page& page, std::int32_t group, std::int32_t id, std::int32_t collected) {
  PutLe32(page.bytes, group);
  PutLe32(page.bytes, id);
  PutLe32(page.bytes, collected);
  ++page.count;
}

void AddStory(Page& page, std::int32_t group, std::int32_t id, const std::string& title, std::int32_t collected) {
  PutLe32(page.bytes, group);
  PutLe32(page.bytes, id);
  PutText(page.bytes, title, 64);
  PutLe32(page.bytes, collected);
  ++page.count;
}

std::string BuildTable(const std::string& idText, const std::array<Page, 6>& pages, int order) {
  std::string out;
  PutText(out, idText, 40);
  PutLe32(out, 6);
  std::array<std::string, 6> bytes;
  std::array<std::uint32_t, 6> counts{};
  for (int p = 0; p < 6; ++p) bytes[p] = pages[p].bytes, counts[p] = pages[p].count;
  // Sections start at 116: 40 ID bytes, 4 for the count word, 6 index entries of 12.
  return out + IndexAndSections(bytes, counts, order, 116);
}

std::string BuildCollectionFile(const std::string& header, const std::array<std::vector<std::int32_t>, 6>& ids,
                                int order) {
  std::string out;
  // These 44 bytes match the table's ID plus count word, so 116 holds here too.
  PutText(out, header, 44);
  std::array<std::string, 6> bytes;
  std::array<std::uint32_t, 6> counts{};
  for (int p = 0; p < 6; ++p) {
    for (std::int32_t id : ids[p]) PutLe32(bytes[p], static_cast<std::uint32_t>(id));
    counts[p] = static_cast<std::uint32_t>(ids[p].size());
  }
  return out + IndexAndSections(bytes, counts, order, 116);
}

}  // namespace collection_sample
