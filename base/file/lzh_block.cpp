#include "base/file/lzh_block.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"

namespace {

constexpr int kLiteralSymbols = 510;   // 256 bytes + match lengths 3..256
constexpr int kLengthSymbols = 19;     // the code-length alphabet
constexpr int kPositionSymbols = 14;   // distances up to 8192
constexpr int kMatchBase = 253;        // symbol c >= 256 copies c - 253 bytes

// A canonical Huffman code: a direct table on the first tableBits bits, and a binary tree
// (nodes numbered from the alphabet size up) for longer codes. A code table that does not
// fill its code space exactly is refused and the previous one stays in use. The initial
// table decodes symbol 0 from zero bits.
template <int Symbols, int TableBits>
struct HuffmanTable {
  std::uint8_t len[Symbols] = {};
  std::uint16_t table[1 << TableBits] = {};
  std::uint16_t left[2 * Symbols] = {};
  std::uint16_t right[2 * Symbols] = {};

  // Every code is the same one symbol, read from zero bits.
  void SetSingle(int symbol) {
    std::memset(len, 0, sizeof len);
    for (auto& entry : table) entry = static_cast<std::uint16_t>(symbol);
  }

  // Builds from new lengths; false (and the table unchanged) when they do not form a
  // complete code of at most 16 bits.
  bool Build(const std::uint8_t* lengths) {
    std::uint32_t count[17] = {}, weight[17], start[18];
    for (int i = 0; i < Symbols; ++i) {
      if (lengths[i] > 16) return false;
      ++count[lengths[i]];
    }
    std::uint32_t total = 0;
    for (int i = 1; i <= 16; ++i) {
      weight[i] = 1u << (16 - i);
      start[i] = total;
      total += weight[i] * count[i];
    }
    if (total != 0x10000) return false;

    std::memcpy(len, lengths, sizeof len);
    constexpr int m = 16 - TableBits;
    for (int i = 1; i <= TableBits; ++i) {
      start[i] >>= m;
      weight[i] >>= m;
    }
    // Slots of the direct table that lead to longer codes start empty (0 is never a node).
    for (std::uint32_t i = start[TableBits + 1] >> m; i < (1u << TableBits); ++i) table[i] = 0;
    int avail = Symbols;
    for (int symbol = 0; symbol < Symbols; ++symbol) {
      const int k = len[symbol];
      if (k == 0) continue;
      const std::uint32_t next = start[k] + weight[k];
      if (k <= TableBits) {
        for (std::uint32_t i = start[k]; i < next; ++i) table[i] = static_cast<std::uint16_t>(symbol);
      } else {
        std::uint32_t code = start[k];
        std::uint16_t* p = &table[code >> m];
        code <<= TableBits;
        for (int n = k - TableBits; n > 0; --n) {
          if (*p == 0) {
            left[avail] = right[avail] = 0;
            *p = static_cast<std::uint16_t>(avail++);
          }
          p = (code & 0x8000) ? &right[*p] : &left[*p];
          code <<= 1;
        }
        *p = static_cast<std::uint16_t>(symbol);
      }
      start[k] = next;
    }
    return true;
  }
};

class Lh5Decoder {
 public:
  Lh5Decoder(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
      : m_pIn(in), m_pInEnd(in + inSize), m_pOut(out), m_nOutSize(outSize) {}

  bool Decode() {
    std::size_t pos = 0;
    std::uint32_t blockLeft = 0;
    while (pos < m_nOutSize) {
      if (blockLeft == 0) {
        blockLeft = GetBits(16);
        if (blockLeft == 0) blockLeft = 0x10000;  // the 16-bit count wraps
        if (!ReadLengthCodes(kLengthSymbols, 5, 3, m_LengthCode)) return false;
        if (!ReadLiteralLengths()) return false;
        if (!ReadLengthCodes(kPositionSymbols, 4, -1, m_PositionCode)) return false;
      }
      --blockLeft;
      Refill();
      const int c = Lookup(m_LiteralCode);
      if (c < 256) {
        if (RanOut()) return false;
        m_pOut[pos++] = static_cast<std::uint8_t>(c);
        continue;
      }
      std::size_t length = static_cast<std::size_t>(c - kMatchBase);
      int j = Lookup(m_PositionCode);
      std::size_t distance = 1;
      if (j != 0) distance = (std::size_t{1} << (j - 1)) + PeekConsume(j - 1) + 1;
      if (RanOut()) return false;
      // The output is the dictionary: nothing lies before its start.
      if (distance > pos) return false;
      if (length > m_nOutSize - pos) length = m_nOutSize - pos;
      std::uint8_t* dst = m_pOut + pos;
      const std::uint8_t* src = dst - distance;
      if (distance >= length) {
        std::memcpy(dst, src, length);
      } else {
        for (std::size_t i = 0; i < length; ++i) dst[i] = src[i];  // overlapping: repeats the pattern
      }
      pos += length;
    }
    return true;
  }

 private:
  // Bits are taken most significant first; past the packed data zero bytes are fed, so that
  // a lookahead at the end of the stream is harmless.
  void Refill() {
    while (m_nBits <= 56) {
      std::uint64_t byte = 0;
      if (m_pIn < m_pInEnd) {
        byte = *m_pIn++;
      } else {
        m_nPadBits += 8;
      }
      m_Bits = (m_Bits << 8) | byte;
      m_nBits += 8;
    }
  }
  // A symbol took bits of the padding: the stream ended before its declared size. Without this
  // the decoder would make zeros from nothing up to any size a header claims.
  bool RanOut() const { return m_nPadBits > m_nBits; }
  std::uint32_t Peek16() const { return static_cast<std::uint32_t>(m_Bits >> (m_nBits - 16)) & 0xFFFF; }
  void Consume(int n) { m_nBits -= n; }
  // Takes n (0..16) bits that Refill has already made available.
  std::uint32_t PeekConsume(int n) {
    if (n == 0) return 0;
    const auto value = static_cast<std::uint32_t>(m_Bits >> (m_nBits - n)) & ((1u << n) - 1);
    m_nBits -= n;
    return value;
  }
  std::uint32_t GetBits(int n) {
    Refill();
    return PeekConsume(n);
  }

  template <int Symbols, int TableBits>
  int Lookup(const HuffmanTable<Symbols, TableBits>& code) {
    const std::uint32_t peek = Peek16();
    int c = code.table[peek >> (16 - TableBits)];
    if (c >= Symbols) {
      std::uint32_t mask = 1u << (15 - TableBits);
      do {
        c = (peek & mask) ? code.right[c] : code.left[c];
        mask >>= 1;
      } while (c >= Symbols && mask);
      if (c >= Symbols) c = 0;  // cannot happen for a table that Build accepted
    }
    Consume(code.len[c]);
    return c;
  }

  // The code-length code (19 symbols, 5-bit count, special index 3) or the position code
  // (14 symbols, 4-bit count, no special index).
  template <int Symbols, int TableBits>
  bool ReadLengthCodes(int nn, int nbit, int special, HuffmanTable<Symbols, TableBits>& code) {
    const int n = static_cast<int>(GetBits(nbit));
    if (n == 0) {
      const int c = static_cast<int>(GetBits(nbit));
      if (c >= nn) return false;
      code.SetSingle(c);
      return true;
    }
    if (n > nn) return false;
    std::uint8_t lengths[Symbols] = {};
    int i = 0;
    while (i < n) {
      Refill();
      const std::uint32_t peek = Peek16();
      int c = static_cast<int>(peek >> 13);
      if (c == 7) {
        for (std::uint32_t mask = 1u << 12; mask & peek; mask >>= 1) ++c;
      }
      Consume(c < 7 ? 3 : c - 3);
      lengths[i++] = static_cast<std::uint8_t>(c > 255 ? 255 : c);
      if (i == special) {
        int zeros = static_cast<int>(GetBits(2));
        while (--zeros >= 0 && i < nn) lengths[i++] = 0;
      }
    }
    code.Build(lengths);
    return true;
  }

  bool ReadLiteralLengths() {
    const int n = static_cast<int>(GetBits(9));
    if (n == 0) {
      const int c = static_cast<int>(GetBits(9));
      if (c >= kLiteralSymbols) return false;
      m_LiteralCode.SetSingle(c);
      return true;
    }
    if (n > kLiteralSymbols) return false;
    std::uint8_t lengths[kLiteralSymbols] = {};
    int i = 0;
    while (i < n) {
      Refill();
      int c = Lookup(m_LengthCode);
      if (c <= 2) {
        int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(PeekConsume(4)) + 3 : static_cast<int>(PeekConsume(9)) + 20;
        while (--zeros >= 0 && i < kLiteralSymbols) lengths[i++] = 0;
      } else {
        lengths[i++] = static_cast<std::uint8_t>(c - 2);
      }
    }
    m_LiteralCode.Build(lengths);
    return true;
  }

  const std::uint8_t* m_pIn;
  const std::uint8_t* m_pInEnd;
  std::uint8_t* m_pOut;
  std::size_t m_nOutSize;
  std::uint64_t m_Bits = 0;
  int m_nBits = 0;
  int m_nPadBits = 0;  // zero bits fed past the end that are, or were, in m_Bits
  HuffmanTable<kLengthSymbols, 8> m_LengthCode;
  HuffmanTable<kLiteralSymbols, 12> m_LiteralCode;
  HuffmanTable<kPositionSymbols, 8> m_PositionCode;
};

bool ReadHeader(const void* block, DWORD blockSize, LzhBlockHeader& header) {
  if (!block || blockSize < sizeof(LzhBlockHeader)) return false;
  const auto* p = static_cast<const std::uint8_t*>(block);
  auto le32 = [p](int at) {
    return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
           static_cast<std::uint32_t>(p[at + 2]) << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
  };
  header.dwPackedSize = le32(0);
  header.dwUnpackedSize = le32(4);
  header.dwMethod = le32(8);
  // Stored data must lie inside the block whatever the packed size says.
  if (header.dwMethod == 0 && header.dwUnpackedSize > blockSize - sizeof(LzhBlockHeader)) return false;
  return true;
}

bool DecodeBody(const LzhBlockHeader& header, const void* block, DWORD blockSize, void* dest) {
  const auto* data = static_cast<const std::uint8_t*>(block) + sizeof(LzhBlockHeader);
  const std::size_t available = blockSize - sizeof(LzhBlockHeader);
  if (header.dwUnpackedSize == 0) return true;
  if (header.dwMethod == 0) {
    std::memcpy(dest, data, header.dwUnpackedSize);
    return true;
  }
  // A packed size past the block's end reads only what the block holds.
  const std::size_t packed = header.dwPackedSize < available ? header.dwPackedSize : available;
  Lh5Decoder decoder(data, packed, static_cast<std::uint8_t*>(dest), header.dwUnpackedSize);
  return decoder.Decode();
}

}  // namespace

BYTE* UnCompLZH(const void* block, DWORD blockSize, DWORD maxUnpacked) {
  LzhBlockHeader header;
  if (!ReadHeader(block, blockSize, header) || header.dwUnpackedSize > maxUnpacked) return nullptr;
  auto* out = static_cast<BYTE*>(AllocateMemory(1, header.dwUnpackedSize, ".\\Src\\LibSrc\\_qkuncomplzh", __LINE__));
  if (!out) {
    SetFileErrorMessage(FILE_ERROR_TEXT, "UnCompress memory failed!");
    return nullptr;
  }
  if (!DecodeBody(header, block, blockSize, out)) {
    FreeMemory(out);
    return nullptr;
  }
  return out;
}

int UnCompLZHTo(void* dest, DWORD destSize, const void* block, DWORD blockSize) {
  LzhBlockHeader header;
  if (!dest || !ReadHeader(block, blockSize, header) || header.dwUnpackedSize > destSize) return 0;
  return DecodeBody(header, block, blockSize, dest) ? 1 : 0;
}
