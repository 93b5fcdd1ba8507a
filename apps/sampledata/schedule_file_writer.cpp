/*
 * Serialises schedule groups into one byte string: a 40-byte ID, the group count, a 16-byte index
 * record per group, then the group blocks in the same order. ScheduleFileBytes builds the blocks
 * first, because the index ahead of them needs their sizes. Numbers are 32-bit words in the host's
 * byte order.
 */
#include "apps/sampledata/schedule_file_writer.h"

#include <algorithm>
#include <cstring>

namespace sampledata {

namespace {

void ScheduleWriterPut(std::string& out, std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out.append(b, 4);
}

std::string ScheduleWriterBlock(const std::vector<ScheduleEntrySpec>& group) {
  std::string entries, scripts;
  for (const ScheduleEntrySpec& e : group) {
    // The last word is the byte offset of this entry's steps within the group's scripts, taken
    // before they are appended: after a first entry with two 64-byte steps, the second gets 128.
    for (std::int32_t v : {e.nId, e.nOnFlag, e.nOffFlag, e.nScriptFlags, static_cast<std::int32_t>(e.steps.size()), e.nKind,
                           static_cast<std::int32_t>(scripts.size())})
      ScheduleWriterPut(entries, v);
    for (const ScheduleStepSpec& s : e.steps)
      for (std::int32_t w : s) ScheduleWriterPut(scripts, w);
  }
  return entries + scripts;
}

}  // namespace

ScheduleStepSpec ScheduleStepAt(int x, int y, int nWaitMs) {
  ScheduleStepSpec s{};
  s[1] = x, s[2] = y, s[6] = nWaitMs;
  return s;
}

std::string ScheduleFileBytes(const char* pszId, const std::vector<std::vector<ScheduleEntrySpec>>& groups,
                              std::int32_t nIndexWord) {
  std::string out(40, '\0');
  // Stopping at 39 bytes keeps a terminating zero; a longer ID is cut.
  std::memcpy(out.data(), pszId, std::min<std::size_t>(std::strlen(pszId), 39));
  ScheduleWriterPut(out, static_cast<std::int32_t>(groups.size()));
  std::vector<std::string> blocks;
  for (const auto& g : groups) blocks.push_back(ScheduleWriterBlock(g));
  // Offsets count from the file's start: with two groups the first block lies at 44 + 32 = 76.
  std::int32_t offset = 44 + 16 * static_cast<std::int32_t>(groups.size());
  for (std::size_t n = 0; n < groups.size(); ++n) {
    ScheduleWriterPut(out, static_cast<std::int32_t>(groups[n].size()));
    ScheduleWriterPut(out, offset);
    ScheduleWriterPut(out, static_cast<std::int32_t>(blocks[n].size()));
    ScheduleWriterPut(out, nIndexWord);
    offset += static_cast<std::int32_t>(blocks[n].size());
  }
  for (const std::string& b : blocks) out += b;
  return out;
}

}  // namespace sampledata
