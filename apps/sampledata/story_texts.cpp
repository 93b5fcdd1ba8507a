// The story's texts and the animation script table: the main text table's records of the
// party's reward and joint-art notices (37 to 44, their messages at 1090 to 1096 and the stat
// reward lines at messages 40 to 49) and of the six subtitle styles (816 to 821), and
// "Data\AnimScript.dat" with a script for the sample video 1 (music, a sound, a subtitle, a talk).
#include <cstdint>
#include <string>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

struct StoryMessage {
  int nIndex;
  const char* pszText;  // Big5
};

// Words of our own; each comment gives the meaning.
const StoryMessage kStoryMessages[] = {
    {40, "%s \xA5\xCD\xA9R\xA6^\xB4_ %d"},                         // %s: life restored by %d
    {41, "%s \xA4\xBA\xA4O\xA6^\xB4_ %d"},                         // %s: inner strength restored by %d
    {42, "%s \xA5\xCD\xA9R\xA4W\xAD\xAD\xBCW\xA5[ %d"},            // %s: maximum life +%d
    {43, "%s \xA4\xBA\xA4O\xA4W\xAD\xAD\xBCW\xA5[ %d"},            // %s: maximum inner strength +%d
    {44, "%s \xAE\xF0\xB6\xD5\xA4W\xA4\xC9 %d"},                   // %s: spirit gauge +%d
    {45, "%s \xB3t\xAB\xD7\xBCW\xA5[ %d"},                         // %s: speed +%d
    {46, "%s \xA7\xF0\xC0\xBB\xBCW\xA5[ %d"},                      // %s: attack +%d
    {47, "%s \xA8\xBE\xBFm\xBCW\xA5[ %d"},                         // %s: defence +%d
    {48, "%s \xA4\xBA\xABl\xBCW\xA5[ %d"},                         // %s: inner force +%d
    {49, "%s \xC5\xE9\xBEz\xBCW\xA5[ %d"},                         // %s: strength +%d
    {1090, "%s \xB1o\xA8\xEC %d \xA8\xE2\xBB\xC8\xA4l"},           // %s receives %d silver
    {1091, "%s \xC0\xF2\xB1o\xB8g\xC5\xE7\xAD\xC8 %d"},            // %s gains %d experience
    {1092, "%s \xAA\xBA\xB8g\xC5\xE7\xAD\xC8\xC2k\xB9s"},          // %s's experience returns to zero
    {1093, "%s \xC0\xF2\xB1o\xA7\xDE\xAF\xE0\xC2I %d"},            // %s gains %d skill points
    {1094, "%s \xBE\xC7\xB7| %s \xB2\xC4 %d \xAD\xAB"},            // %s learns %s, stage %d
    {1095, "%s \xBB\xE2\xAE\xA9\xA6X\xC0\xBB\xA7\xDE %s \xB2\xC4 %d \xAD\xAB"},  // %s grasps the joint art %s, stage %d
    {1096, "%s"},                                                   // the line of a stat reward
};

// Notice records: the message each shows, at (24, 28) inside the notice panel.
const int kNoticeRecords[][2] = {{37, 1090}, {38, 1091}, {39, 1092}, {40, 1093}, {41, 1094}, {42, 1095}, {44, 1096}};

// Subtitle records 816..821: top band (y 30) or bottom band (y 550), centred on x 400.
struct SubtitleLook {
  int nRecord, nY, r, g, b;
};
const SubtitleLook kSubtitleLooks[] = {
    {816, 30, 255, 230, 120}, {817, 30, 150, 210, 255}, {818, 30, 255, 255, 255},
    {819, 550, 255, 230, 120}, {820, 550, 150, 210, 255}, {821, 550, 255, 255, 255},
};
constexpr std::int32_t kShadowCentred = 0x1 | 0x4;

}  // namespace

bool SampleStoryTextRecord(int n, std::int32_t* pnWords) {
  for (const auto& [record, message] : kNoticeRecords)
    if (record == n) {
      const std::int32_t words[12] = {1, 24, 28, 0, 255, 255, 255, 0, 0, 0, 1, message};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  for (const SubtitleLook& s : kSubtitleLooks)
    if (s.nRecord == n) {
      const std::int32_t words[12] = {1, 400, s.nY, 1, s.r, s.g, s.b, 0, 0, 0, kShadowCentred, n};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  return false;
}

const char* SampleStoryMessage(int n) {
  for (const StoryMessage& m : kStoryMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

void WriteAnimScriptTable(SampleDataSet& set) {
  // Script 1 plays over the sample video (45 frames): the field music from the first frame,
  // sound 5 on frame 4, and a subtitle (default message 841) from frame 6 to frame 40 in
  // bottom style 5; on frame 21 talk 1 of table 1 of the video's auto dialog file (default data
  // 91) holds the picture until it ends.
  struct Row {
    std::int32_t nFrame, nCommand, nValue, nTextId, nStyle;
  };
  const Row rows[] = {{0, 1, 2, 0, 0}, {3, 2, 5, 0, 0}, {5, 4, 40, 841, 5}, {20, 3, 1, 0, 0}};
  std::string f("WQ7 AnimScript");
  f.resize(40, '\0');
  PutLe32(f, 1);
  PutLe32(f, 0);
  PutLe32(f, static_cast<std::int32_t>(std::size(rows)));
  for (const Row& r : rows) {
    for (std::int32_t v : {r.nFrame, r.nCommand, r.nValue, r.nTextId, r.nStyle, 0, 0, 0}) PutLe32(f, v);
  }
  set.WriteFile("Data\\AnimScript.dat", f);
}
