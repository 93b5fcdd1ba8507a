// Builders of the collection book's files for the sample data set and the tests: the records of
// the six pages, a table file in the common layout with a six-section index placed by an order
// number, and a collection file. Byte strings, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace collection_sample {

// One page's records, already laid out; the count is the number of records.
struct Page {
  std::string bytes;
  std::uint32_t count = 0;
};

// A video or picture record (40 bytes), an item or enemy record (12), a story record (76).
void AddMedia(Page& page, std::int32_t group, std::int32_t id, std::int32_t dialogSet, const std::string& title,
              std::int32_t collected);
void AddEntry(Page& page, std::int32_t group, std::int32_t id, std::int32_t collected);
void AddStory(Page& page, std::int32_t group, std::int32_t id, const std::string& title, std::int32_t collected);

// The table file: the ID text (40 bytes with its NUL), a count word, the index and the pages in
// slot order; page p goes to slot digit p of the order number (units first), page p when 0.
std::string BuildTable(const std::string& idText, const std::array<Page, 6>& pages, int order);
// A collection file: the 44-byte header text, the index and page p's ids in slot digit p.
std::string BuildCollectionFile(const std::string& header, const std::array<std::vector<std::int32_t>, 6>& ids,
                                int order);

}  // namespace collection_sample
