/*
 * Builds four kinds of binary file in memory, each returned as a string that starts with a 40-byte
 * id and counts. Where an index precedes data of unknown length, zeros are reserved and PatchLe32
 * fills them once the growing string's size gives the position. Those file-level offsets count
 * from the file's start, while offsets inside dialog tables count from nearer bases.
 */
#include "apps/sampledata/talk_file_writer.h"

#include <cstring>

#include <zlib.h>

#include "apps/sampledata/le_append.h"

namespace {

// Cuts the id to 39 bytes so that the last of the 40 is always zero.
std::string IdField(std::string_view id) {
  std::string f(id.substr(0, 39));
  f.resize(40, '\0');
  return f;
}

// Overwrites bytes that must already exist, since indexing does not grow the string.
void PatchLe32(std::string& s, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// All 12-byte entries come first, then the bodies, whose offsets count from the end of the
// entries. A line record is 21 values, 84 bytes, so a first dialog with texts "ab" and "c" takes
// 168 + 5 bytes and the second starts at 173.
std::string DialogBlock(const std::vector<TalkDialogSpec>& dialogs) {
  std::string entries, body;
  for (const TalkDialogSpec& d : dialogs) {
    PutLe32(entries, static_cast<std::uint32_t>(d.nId));
    PutLe32(entries, static_cast<std::uint32_t>(d.lines.size()));
    PutLe32(entries, static_cast<std::uint32_t>(body.size()));
    std::string texts;
    for (const TalkLineSpec& l : d.lines) {
      // texts.size() is read before this line's text is added, which makes it the text's start
      // within this dialog's texts: 0, then 3 after "ab" and its terminator.
      for (int v : {l.nSpeaker, l.nHead, l.nFlagA, l.nFlagB, static_cast<int>(texts.size()), l.nOnMap})
        PutLe32(body, static_cast<std::uint32_t>(v));
      for (int n : l.nNext) PutLe32(body, static_cast<std::uint32_t>(n));
      for (int v : {l.nSetFlag, l.nClearFlag, l.nCommand, l.nArg1, l.nArg2}) PutLe32(body, static_cast<std::uint32_t>(v));
      texts += l.text;
      texts.push_back('\0');
    }
    body += texts;
  }
  return entries + body;
}

std::string AutoTable(const std::vector<AutoDialogSpec>& dialogs) {
  std::string headers, blocks;
  // Eleven four-byte values per header; a field added below must change the 44 too, or the block
  // offsets go wrong. With two dialogs the first block is at 88 from the table's start.
  const size_t headerBytes = 44 * dialogs.size();
  for (const AutoDialogSpec& d : dialogs) {
    std::string records, texts;
    for (const AutoLineSpec& l : d.lines) {
      for (int v : {l.nSpeaker, l.nHead, l.nOnMap, static_cast<int>(texts.size())})
        PutLe32(records, static_cast<std::uint32_t>(v));
      texts += l.text;
      texts.push_back('\0');
    }
    const std::string block = records + texts;
    for (int v : {0, static_cast<int>(d.lines.size()), d.nFlagA, d.nFlagB, d.nSetFlag, d.nClearFlag, d.nCommand, d.nArg1,
                  d.nArg2, static_cast<int>(block.size()), static_cast<int>(headerBytes + blocks.size())})
      PutLe32(headers, static_cast<std::uint32_t>(v));
    blocks += block;
  }
  return headers + blocks;
}

}  // namespace

std::string DialogFileBytes(std::string_view id, const std::vector<std::vector<TalkDialogSpec>>& tables) {
  std::string f = IdField(id);
  PutLe32(f, static_cast<std::uint32_t>(tables.size()));
  const size_t index = f.size();
  f.append(12 * tables.size(), '\0');
  for (size_t i = 0; i < tables.size(); ++i) {
    // The reserved zeros already form an empty table's entry.
    if (tables[i].empty()) continue;
    const std::string block = DialogBlock(tables[i]);
    PatchLe32(f, index + 12 * i, static_cast<std::uint32_t>(tables[i].size()));
    PatchLe32(f, index + 12 * i + 4, static_cast<std::uint32_t>(f.size()));
    PatchLe32(f, index + 12 * i + 8, static_cast<std::uint32_t>(block.size()));
    f += block;
  }
  return f;
}

std::string AutoDialogFileBytes(std::string_view id, const std::vector<std::vector<AutoDialogSpec>>& tables) {
  std::string f = IdField(id);
  PutLe32(f, static_cast<std::uint32_t>(tables.size()));
  const size_t index = f.size();
  f.append(12 * tables.size(), '\0');
  for (size_t i = 0; i < tables.size(); ++i) {
    // An empty table is not skipped here: it gets count 0 and the current end of the file as
    // offset. The third word stays zero.
    PatchLe32(f, index + 12 * i, static_cast<std::uint32_t>(tables[i].size()));
    PatchLe32(f, index + 12 * i + 4, static_cast<std::uint32_t>(f.size()));
    f += AutoTable(tables[i]);
  }
  return f;
}

std::string NarrateFileBytes(std::string_view id, const std::vector<NarrateSpec>& narrations) {
  std::string f = IdField(id);
  int nLines = 0;
  for (const NarrateSpec& n : narrations) nLines += static_cast<int>(n.lines.size());
  PutLe32(f, static_cast<std::uint32_t>(narrations.size()));
  PutLe32(f, static_cast<std::uint32_t>(nLines));
  int first = 0;
  for (const NarrateSpec& n : narrations) {
    for (int v : {n.nStyle, static_cast<int>(n.lines.size()), n.nBackground, n.nDelay, first})
      PutLe32(f, static_cast<std::uint32_t>(v));
    first += static_cast<int>(n.lines.size());
  }
  const size_t offsets = f.size();
  // One narration with two lines puts this table at 68 and the line records at 76, so the first
  // text starts at 132.
  f.append(4 * static_cast<size_t>(nLines), '\0');
  int text = 0;
  for (const NarrateSpec& n : narrations)
    for (const NarrateLineSpec& l : n.lines) {
      // Text numbers in the records start at 1, but the offset table fills from slot 0; both loops
      // must walk the lines in the same order.
      ++text;
      for (int v : {l.x, l.y, l.nColumns, l.nRowGap, text, 0, 0}) PutLe32(f, static_cast<std::uint32_t>(v));
    }
  text = 0;
  for (const NarrateSpec& n : narrations)
    for (const NarrateLineSpec& l : n.lines) {
      PatchLe32(f, offsets + 4 * static_cast<size_t>(text++), static_cast<std::uint32_t>(f.size()));
      f += l.text;
      f.push_back('\0');
    }
  return f;
}

std::string HeadFileBytes(int nWidth, int nHeight, const std::vector<HeadImageSpec>& heads) {
  std::string f = IdField("WQ7DialogHeadImage");
  for (int v : {static_cast<int>(heads.size()), nWidth, nHeight}) PutLe32(f, static_cast<std::uint32_t>(v));
  const size_t index = f.size();
  f.append(8 * heads.size(), '\0');
  for (size_t i = 0; i < heads.size(); ++i) {
    std::string raw;
    for (std::uint16_t p : heads[i].pixels) PutLe16(raw, p);
    raw.append(reinterpret_cast<const char*>(heads[i].alpha.data()), heads[i].alpha.size());
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    std::string block;
    PutLe32(block, static_cast<std::uint32_t>(raw.size()));
    // compress2 has replaced the worst-case bound in packedSize with the packed length, so the
    // spare bytes are left out.
    PutLe32(block, static_cast<std::uint32_t>(packedSize));
    block.append(packed.data(), packedSize);
    PatchLe32(f, index + 8 * i, static_cast<std::uint32_t>(f.size()));
    // Includes the two size words, so it is packedSize + 8.
    PatchLe32(f, index + 8 * i + 4, static_cast<std::uint32_t>(block.size()));
    f += block;
  }
  return f;
}
