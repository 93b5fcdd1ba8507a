/*
 * Packs bytes into an -lh5- bit stream and wraps the result in one of two containers. EncodeLh5
 * finds literals and matches through hash chains and hands them over in blocks; BlockWriter counts
 * the symbols of a block, builds its Huffman tables and writes tables and codes through one shared
 * BitWriter. Bits run on from block to block, so the writer is finished once, after the last
 * block. Tables start afresh with each block, while matches may reach back into earlier ones.
 */
#include "apps/lh5pack/lh5_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>

namespace lh5 {
namespace {

// 256 byte values plus the match lengths 3 to 256, which take symbols 256 to 509.
constexpr int kLiteralSymbols = 510;
// Three symbols for runs of zeros, then the code lengths 1 to 16 as symbols 3 to 18.
constexpr int kLengthSymbols = 19;
// Bit counts 0 to 13: the largest stored distance, 8191, needs 13 bits.
constexpr int kPositionSymbols = 14;
constexpr int kWindow = 8192;
constexpr int kMaxMatch = 256;
constexpr int kMinMatch = 3;
// Has to fit the 16-bit symbol count that opens a block.
constexpr int kBlockSymbols = 16384;
// Caps the candidates tried per position, giving up some match length for speed on repetitive
// data.
constexpr int kChainLimit = 256;

class BitWriter {
 public:
  // Writes the low n bits of value, most significant first.
  void Put(int n, std::uint32_t value) {
    // n = 0 writes nothing, which the one-symbol tables rely on: their codes have length 0.
    for (int i = n - 1; i >= 0; --i) {
      m_nAcc = static_cast<std::uint8_t>((m_nAcc << 1) | ((value >> i) & 1));
      if (++m_nCount == 8) {
        m_Out.push_back(m_nAcc);
        m_nAcc = 0;
        m_nCount = 0;
      }
    }
  }
  std::vector<std::uint8_t> Finish() {
    // The last byte is filled up with zero bits. The buffer is then moved out, so this ends the
    // writer's use.
    if (m_nCount) Put(8 - m_nCount, 0);
    return std::move(m_Out);
  }

 private:
  std::vector<std::uint8_t> m_Out;
  std::uint8_t m_nAcc = 0;
  int m_nCount = 0;
};

// Huffman code lengths of at most maxLen bits; returns the number of symbols used. Too long
// codes are avoided by flattening the frequencies and building again.
int BuildLengths(const std::uint32_t* freq, int n, int maxLen, std::uint8_t* len) {
  std::vector<std::uint32_t> f(freq, freq + n);
  for (;;) {
    std::fill(len, len + n, 0);
    struct Node {
      std::uint64_t weight;
      int index;
    };
    // Ties go to the lower index, so equal counts give the same tree on every run.
    auto cmp = [](const Node& a, const Node& b) { return a.weight > b.weight || (a.weight == b.weight && a.index > b.index); };
    std::priority_queue<Node, std::vector<Node>, decltype(cmp)> heap(cmp);
    // Leaves are 0 to n - 1 and joined nodes follow from n, so 2n entries are enough. The root
    // keeps -1, which ends the depth walk below.
    std::vector<int> parent(2 * n, -1);
    int used = 0;
    for (int i = 0; i < n; ++i)
      if (f[i]) {
        heap.push({f[i], i});
        ++used;
      }
    // Fewer than two symbols make no tree: all lengths stay 0 and the caller writes the symbol
    // number itself.
    if (used < 2) return used;
    int next = n;
    while (heap.size() > 1) {
      const Node a = heap.top();
      heap.pop();
      const Node b = heap.top();
      heap.pop();
      parent[a.index] = next;
      parent[b.index] = next;
      heap.push({a.weight + b.weight, next++});
    }
    int longest = 0;
    for (int i = 0; i < n; ++i) {
      if (!f[i]) continue;
      int depth = 0;
      for (int p = parent[i]; p != -1; p = parent[p]) ++depth;
      len[i] = static_cast<std::uint8_t>(std::min(depth, 255));
      longest = std::max(longest, depth);
    }
    if (longest <= maxLen) return used;
    // Halving narrows the spread, and | 1 keeps used symbols above zero: 100 and 1 become 51 and
    // 1. Repeated, all counts reach 1 and the tree is balanced, at most 9 deep for 510 symbols, so
    // the loop ends.
    for (auto& v : f)
      if (v) v = (v >> 1) | 1;
  }
}

// Canonical codes: by length, and within one length by symbol.
void MakeCodes(int n, const std::uint8_t* len, std::uint16_t* code) {
  std::uint32_t count[18] = {}, start[18] = {};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  // Unused symbols have length 0 and must not shift the first codes.
  count[0] = 0;
  // Lengths 1, 2, 2 give start[2] = (0 + 1) << 1 = 2, hence the binary codes 0, 10 and 11.
  for (int i = 1; i <= 16; ++i) start[i + 1] = (start[i] + count[i]) << 1;
  for (int i = 0; i < n; ++i) code[i] = static_cast<std::uint16_t>(start[len[i]]++);
}

struct Symbol {
  std::uint16_t c;         // literal byte or 253 + match length
  std::uint16_t distance;  // match distance - 1
};

// Counts the bits of p: 0 gives 0, 1 gives 1, 5 gives 3.
int PositionSymbol(unsigned p) {
  int j = 0;
  while (p) {
    ++j;
    p >>= 1;
  }
  return j;
}

class BlockWriter {
 public:
  explicit BlockWriter(BitWriter& out) : m_Out(out) {}

  // Needs at least one symbol, since the one-symbol branch looks for a nonzero count. A reader
  // depends on the order: symbol count, table for the code lengths, literal table, position table,
  // codes.
  void Write(const std::vector<Symbol>& symbols) {
    std::uint32_t cFreq[kLiteralSymbols] = {}, pFreq[kPositionSymbols] = {};
    for (const Symbol& s : symbols) {
      ++cFreq[s.c];
      if (s.c >= 256) ++pFreq[PositionSymbol(s.distance)];
    }
    m_Out.Put(16, static_cast<std::uint32_t>(symbols.size()));

    const int cUsed = BuildLengths(cFreq, kLiteralSymbols, 16, m_cLen);
    if (cUsed >= 2) {
      MakeCodes(kLiteralSymbols, m_cLen, m_cCode);
      std::uint32_t tFreq[kLengthSymbols] = {};
      CountLengthFreq(tFreq);
      const int tUsed = BuildLengths(tFreq, kLengthSymbols, 16, m_tLen);
      if (tUsed >= 2) {
        MakeCodes(kLengthSymbols, m_tLen, m_tCode);
        WriteLengths(kLengthSymbols, m_tLen, 5, 3);
      } else {
        // Reached when all literal lengths are equal and without gaps. A block of only the bytes 0
        // and 1 has both at length 1, so root is 3 and the lengths after it take no bits.
        const int root = static_cast<int>(std::find_if(tFreq, tFreq + kLengthSymbols, [](auto v) { return v; }) - tFreq);
        std::fill(std::begin(m_tLen), std::end(m_tLen), 0);
        std::fill(std::begin(m_tCode), std::end(m_tCode), 0);
        m_Out.Put(5, 0);
        m_Out.Put(5, static_cast<std::uint32_t>(root));
      }
      WriteLiteralLengths();
    } else {
      const int root = static_cast<int>(std::find_if(cFreq, cFreq + kLiteralSymbols, [](auto v) { return v; }) - cFreq);
      std::fill(std::begin(m_cLen), std::end(m_cLen), 0);
      std::fill(std::begin(m_cCode), std::end(m_cCode), 0);
      // A count of 0 and then a symbol number stand for a table whose one symbol costs no bits.
      // The single byte 'A' thus packs to 16 + 28 + 8 = 52 bits, padded to 7 bytes.
      m_Out.Put(5, 0);
      m_Out.Put(5, 0);
      m_Out.Put(9, 0);
      m_Out.Put(9, static_cast<std::uint32_t>(root));
    }

    const int pUsed = BuildLengths(pFreq, kPositionSymbols, 16, m_pLen);
    if (pUsed >= 2) {
      MakeCodes(kPositionSymbols, m_pLen, m_pCode);
      WriteLengths(kPositionSymbols, m_pLen, 4, -1);
    } else {
      const auto* it = std::find_if(pFreq, pFreq + kPositionSymbols, [](auto v) { return v; });
      // A block without matches has no position symbol and writes 0 here.
      const int root = it == pFreq + kPositionSymbols ? 0 : static_cast<int>(it - pFreq);
      std::fill(std::begin(m_pLen), std::end(m_pLen), 0);
      std::fill(std::begin(m_pCode), std::end(m_pCode), 0);
      m_Out.Put(4, 0);
      m_Out.Put(4, static_cast<std::uint32_t>(root));
    }

    for (const Symbol& s : symbols) {
      m_Out.Put(m_cLen[s.c], m_cCode[s.c]);
      if (s.c < 256) continue;
      const int j = PositionSymbol(s.distance);
      m_Out.Put(m_pLen[j], m_pCode[j]);
      // The top bit follows from j and is left out: distance 300 is stored as 299, so j is 9 and
      // the low 8 bits are 43.
      if (j > 1) m_Out.Put(j - 1, s.distance & ((1u << (j - 1)) - 1));
    }
  }

 private:
  int TrimmedLiteralCount() const {
    int n = kLiteralSymbols;
    while (n > 0 && m_cLen[n - 1] == 0) --n;
    return n;
  }

  // Mirrors WriteLiteralLengths: runs of zero lengths become symbols 0..2, a length k is k+2.
  void CountLengthFreq(std::uint32_t* tFreq) const {
    // The counts must agree with the writer symbol for symbol: one left uncounted would get length
    // 0 and vanish from the stream.
    const int n = TrimmedLiteralCount();
    for (int i = 0; i < n;) {
      const int k = m_cLen[i++];
      if (k != 0) {
        ++tFreq[k + 2];
        continue;
      }
      int count = 1;
      while (i < n && m_cLen[i] == 0) ++i, ++count;
      if (count <= 2) tFreq[0] += static_cast<std::uint32_t>(count);
      else if (count <= 18) ++tFreq[1];
      else if (count == 19) ++tFreq[0], ++tFreq[1];
      else ++tFreq[2];
    }
  }

  void WriteLengths(int n, const std::uint8_t* len, int nbit, int special) {
    while (n > 0 && len[n - 1] == 0) --n;
    m_Out.Put(nbit, static_cast<std::uint32_t>(n));
    for (int i = 0; i < n;) {
      const int k = len[i++];
      // Lengths up to 6 take three bits; a longer one is k - 4 ones and a closing zero, so 7
      // becomes 1110.
      if (k <= 6) m_Out.Put(3, static_cast<std::uint32_t>(k));
      else m_Out.Put(k - 3, (0xFFFFu << 1) & ((1u << (k - 3)) - 1));
      // After the third length, two bits tell how many of the next three are zero and skipped. A
      // special of -1 matches no i and leaves the field out.
      if (i == special) {
        while (i < 6 && len[i] == 0) ++i;
        m_Out.Put(2, static_cast<std::uint32_t>((i - 3) & 3));
      }
    }
  }

  void WriteLiteralLengths() {
    const int n = TrimmedLiteralCount();
    m_Out.Put(9, static_cast<std::uint32_t>(n));
    for (int i = 0; i < n;) {
      const int k = m_cLen[i++];
      if (k != 0) {
        m_Out.Put(m_tLen[k + 2], m_tCode[k + 2]);
        continue;
      }
      int count = 1;
      while (i < n && m_cLen[i] == 0) ++i, ++count;
      if (count <= 2) {
        for (int z = 0; z < count; ++z) m_Out.Put(m_tLen[0], m_tCode[0]);
      } else if (count <= 18) {
        m_Out.Put(m_tLen[1], m_tCode[1]);
        m_Out.Put(4, static_cast<std::uint32_t>(count - 3));
      } else if (count == 19) {
        // A run of 19 fits neither field, as the 4-bit one ends at 18 and the 9-bit one starts at
        // 20, so it goes out as one zero and a run of 18.
        m_Out.Put(m_tLen[0], m_tCode[0]);
        m_Out.Put(m_tLen[1], m_tCode[1]);
        m_Out.Put(4, 15);
      } else {
        m_Out.Put(m_tLen[2], m_tCode[2]);
        m_Out.Put(9, static_cast<std::uint32_t>(count - 20));
      }
    }
  }

  BitWriter& m_Out;
  std::uint8_t m_cLen[kLiteralSymbols] = {};
  std::uint16_t m_cCode[kLiteralSymbols] = {};
  std::uint8_t m_tLen[kLengthSymbols] = {};
  std::uint16_t m_tCode[kLengthSymbols] = {};
  std::uint8_t m_pLen[kPositionSymbols] = {};
  std::uint16_t m_pCode[kPositionSymbols] = {};
};

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// CRC-16 with the reflected polynomial 0xA001 and a start value of 0, as LHA headers hold it.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

}  // namespace

std::vector<std::uint8_t> EncodeLh5(const std::uint8_t* data, std::size_t size) {
  BitWriter out;
  BlockWriter blocks(out);
  constexpr int kHashBits = 15;
  // head has the newest position for a hash and prev the one before each position; -1 ends a
  // chain.
  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> prev(size, -1);
  // Reads three bytes, so both callers first check that two more follow i.
  auto hash = [data](std::size_t i) {
    return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & ((1 << kHashBits) - 1);
  };
  auto insert = [&](std::size_t i) {
    if (i + kMinMatch > size) return;
    const int h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<int>(i);
  };

  std::vector<Symbol> symbols;
  symbols.reserve(kBlockSymbols);
  std::size_t pos = 0;
  while (pos < size) {
    int best = 0, bestDistance = 0;
    if (pos + kMinMatch <= size) {
      const int limit = static_cast<int>(std::min<std::size_t>(kMaxMatch, size - pos));
      int candidate = head[hash(pos)];
      for (int chain = kChainLimit; candidate >= 0 && chain > 0; --chain, candidate = prev[candidate]) {
        const int distance = static_cast<int>(pos) - candidate;
        // Chains run from the newest position to the oldest, so the remaining candidates are
        // farther away still.
        if (distance > kWindow) break;
        // A longer match must also agree at offset best, so one comparison rules out candidates
        // that cannot win.
        if (data[candidate + best] != data[pos + best] && best < limit) continue;
        // A match may run past pos into bytes it produces itself: of eight equal bytes the first
        // is a literal and the rest a match of length 7 at distance 1.
        int length = 0;
        while (length < limit && data[candidate + length] == data[pos + length]) ++length;
        // Among equal lengths the nearest match stays.
        if (length > best) {
          best = length;
          bestDistance = distance;
          if (best == limit) break;
        }
      }
    }
    if (best >= kMinMatch) {
      symbols.push_back({static_cast<std::uint16_t>(best + 253), static_cast<std::uint16_t>(bestDistance - 1)});
      // Positions inside the match are indexed too, so later matches can start there. Inserting
      // after the search keeps a position from finding itself.
      for (int i = 0; i < best; ++i) insert(pos + i);
      pos += best;
    } else {
      symbols.push_back({data[pos], 0});
      insert(pos);
      ++pos;
    }
    if (symbols.size() == kBlockSymbols) {
      blocks.Write(symbols);
      symbols.clear();
    }
  }
  // Empty input writes no block and gives an empty stream.
  if (!symbols.empty()) blocks.Write(symbols);
  return out.Finish();
}

std::vector<std::uint8_t> MakeLzhBlock(const std::uint8_t* data, std::size_t size, std::uint32_t method) {
  // Any method other than 0 packs, and the number goes into the header as given.
  std::vector<std::uint8_t> body = method == 0 ? std::vector<std::uint8_t>(data, data + size) : EncodeLh5(data, size);
  std::vector<std::uint8_t> block;
  PutLe32(block, static_cast<std::uint32_t>(body.size()));
  PutLe32(block, static_cast<std::uint32_t>(size));
  PutLe32(block, method);
  block.insert(block.end(), body.begin(), body.end());
  return block;
}

std::vector<std::uint8_t> MakeLhaArchive(const std::string& memberName, const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> body = EncodeLh5(data, size);
  // The size and checksum bytes are left out because neither covers itself or the other. The fixed
  // fields take 22 bytes, so the one-byte size leaves room for a name of at most 233.
  std::vector<std::uint8_t> h;  // header from its third byte on
  for (char c : std::string("-lh5-")) h.push_back(static_cast<std::uint8_t>(c));
  PutLe32(h, static_cast<std::uint32_t>(body.size()));
  PutLe32(h, static_cast<std::uint32_t>(size));
  PutLe32(h, 0x00210000);  // 1980-01-01 00:00 in DOS time
  h.push_back(0x20);       // archive attribute
  h.push_back(0);          // header level 0
  h.push_back(static_cast<std::uint8_t>(memberName.size()));
  for (char c : memberName) h.push_back(static_cast<std::uint8_t>(c));
  // Taken over the unpacked data, so a reader checks its decoded result with it.
  const std::uint16_t crc = Crc16(data, size);
  h.push_back(static_cast<std::uint8_t>(crc));
  h.push_back(static_cast<std::uint8_t>(crc >> 8));
  std::uint8_t sum = 0;
  for (auto b : h) sum = static_cast<std::uint8_t>(sum + b);

  std::vector<std::uint8_t> archive;
  archive.push_back(static_cast<std::uint8_t>(h.size()));
  archive.push_back(sum);
  archive.insert(archive.end(), h.begin(), h.end());
  archive.insert(archive.end(), body.begin(), body.end());
  archive.push_back(0);  // end of archive
  return archive;
}

}  // namespace lh5
