// lh5pack IN OUT [stored]: writes IN as one LZH block (packed with -lh5-, or stored).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "apps/lh5pack/lh5_encoder.h"

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a file that cannot be read or written with 1.
  if (argc < 3) {
    std::fprintf(stderr, "usage: lh5pack IN OUT [stored]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lh5pack: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the exact word selects method 0; any other third argument still packs.
  const bool stored = argc > 3 && std::strcmp(argv[3], "stored") == 0;
  const auto block = lh5::MakeLzhBlock(data.data(), data.size(), stored ? 0 : 5);
  // The block is complete before trunc empties OUT, so an IN that cannot be opened leaves an
  // existing OUT untouched.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  if (!out) {
    std::fprintf(stderr, "lh5pack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
