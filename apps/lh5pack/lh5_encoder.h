// An -lh5- encoder (LZSS over an 8 KB window with static Huffman codes per block) that writes
// the LZH blocks the base library decodes: the sample data set and the tests use it. The
// stream is the one LHA archives hold for that method, so an LHA tool can read it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lh5 {

// The bare -lh5- stream for the data.
std::vector<std::uint8_t> EncodeLh5(const std::uint8_t* data, std::size_t size);
// An LZH block: {packed size, unpacked size, method} and the data; method 0 stores the bytes
// as they are, method 5 packs them with EncodeLh5.
std::vector<std::uint8_t> MakeLzhBlock(const std::uint8_t* data, std::size_t size, std::uint32_t method = 5);
// A one-member LHA archive (level 0 header, "-lh5-") of the data, for outside LHA tools.
std::vector<std::uint8_t> MakeLhaArchive(const std::string& memberName, const std::uint8_t* data, std::size_t size);

}  // namespace lh5
