// The title screen's files: its three videos in the second stage container (the attract video
// 110, the looping title background 108 and the idle video 109, each of its own size so that a
// test can tell which plays; every other entry keeps the common sample video), and the main
// text's records and messages of the seven choices and of the carry-over question. The title
// music is track 1 of the music list (default datum 0).
#include <cstdint>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/sample_video.h"

namespace {

struct TitleVideo {
  int nId, nWidth, nHeight, nFrames, nToneHz;
};
const TitleVideo kTitleVideos[] = {
    {108, 1024, 768, 30, 523},  // the title background, looped behind the choices
    {109, 800, 480, 12, 659},   // played after 89 s without input
    {110, 960, 576, 12, 784},   // played at start-up
};

// The container of ids 1..199 with one payload per entry.
std::string MakeMixedContainer(const char* pszId, const std::vector<const std::string*>& entries) {
  std::string file(40, '\0');
  file.replace(0, std::string(pszId).size(), pszId);
  auto put32 = [&file](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put32(static_cast<std::uint32_t>(entries.size()));
  std::vector<const std::string*> payloads;
  std::vector<std::uint32_t> offsets;
  std::uint32_t offset = static_cast<std::uint32_t>(44 + 8 * entries.size());
  for (const std::string* p : entries) {
    std::size_t i = 0;
    while (i < payloads.size() && payloads[i] != p) ++i;
    if (i == payloads.size()) {
      payloads.push_back(p);
      offsets.push_back(offset);
      offset += static_cast<std::uint32_t>(p->size());
    }
    put32(offsets[i]);
    put32(static_cast<std::uint32_t>(p->size()));
  }
  for (const std::string* p : payloads) file += *p;
  return file;
}

// Choice texts (messages of our own numbers) and their records: normal, hover, pressed.
struct TitleChoice {
  int nNormal, nHover, nPressed, nMessage;
  const char* pszText;  // Big5
};
const TitleChoice kChoices[] = {
    {46, 51, 56, 1060, "\xB7\x73\xB9\x43\xC0\xB8"},                          // new game
    {47, 52, 57, 1061, "\xC5\xAA\xA8\xFA\xB6\x69\xAB\xD7"},                  // load a save
    {931, 932, 933, 1062, "\xC5\xAA\xA8\xFA\xA6\xDB\xB0\xCA\xA6\x73\xC0\xC9"},  // load an autosave
    {48, 53, 58, 1063, "\xA8\x74\xB2\xCE\xB3\x5D\xA9\x77"},                  // system setup
    {875, 876, 877, 1064, "\xA6\xAC\xC2\xC3\xA5\x55"},                       // collection book
    {49, 54, 59, 1065, "\xC2\xF7\xB6\x7D\xB9\x43\xC0\xB8"},                  // leave the game
    {937, 938, 939, 1066, "\xB8\xEA\xAE\xC6\xA4\xF9"},                       // expansion
};

// The carry-over question: message 76 shows its value, 207 is the question, 68 and 69 the
// answers.
struct TitleMessage {
  int nIndex;
  const char* pszText;
};
const TitleMessage kQuestionMessages[] = {
    {76, "%s"},
    {207, "\xAC\x4F\xA7\x5F\xB1\x61\xA4\x4A\xB3\x71\xC3\xF6\xA6\x73\xC0\xC9\xAA\xBA\xAA\xAB\xAB\x7E\xA1\x48"},  // carry the ending's items over?
    {68, "\xAC\x4F"},  // yes
    {69, "\xA7\x5F"},  // no
};

// Choice rows from y 300, 36 apart, centred on the title area's x 312 (flag bit 2).
constexpr int kFirstRowY = 300;
constexpr int kRowStep = 36;
constexpr std::int32_t kCentredShadow = 0x1 | 0x4;

}  // namespace

bool SampleTitleTextRecord(int n, std::int32_t* pnWords) {
  for (int i = 0; i < static_cast<int>(std::size(kChoices)); ++i) {
    const TitleChoice& c = kChoices[i];
    // Normal light grey, hover gold, pressed orange.
    int rgb[3];
    if (n == c.nNormal) rgb[0] = 200, rgb[1] = 200, rgb[2] = 200;
    else if (n == c.nHover) rgb[0] = 255, rgb[1] = 216, rgb[2] = 64;
    else if (n == c.nPressed) rgb[0] = 255, rgb[1] = 112, rgb[2] = 32;
    else continue;
    const std::int32_t words[12] = {1, 0, kFirstRowY + i * kRowStep, 0, rgb[0], rgb[1], rgb[2], 0, 0, 0,
                                    kCentredShadow, c.nMessage};
    for (int k = 0; k < 12; ++k) pnWords[k] = words[k];
    return true;
  }
  return false;
}

const char* SampleTitleMessage(int n) {
  for (const TitleChoice& c : kChoices)
    if (c.nMessage == n) return c.pszText;
  for (const TitleMessage& m : kQuestionMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

void WriteTitleFiles(SampleDataSet& set) {
  // The common sample video as the video files write it, for every other id.
  sampledata::SampleVideoSpec common;
  common.nFrames = 45;
  const std::string commonVideo = sampledata::EncodeSampleVideo(common);
  if (commonVideo.empty()) return set.Fail("the sample video cannot be encoded (no MPEG-4 encoder)");
  std::vector<std::string> titleVideos;
  titleVideos.reserve(std::size(kTitleVideos));
  for (const TitleVideo& v : kTitleVideos) {
    sampledata::SampleVideoSpec spec;
    spec.nWidth = v.nWidth;
    spec.nHeight = v.nHeight;
    spec.nFrames = v.nFrames;
    spec.nToneHz = v.nToneHz;
    titleVideos.push_back(sampledata::EncodeSampleVideo(spec));
    if (titleVideos.back().empty()) return set.Fail("a title video cannot be encoded");
  }
  std::vector<const std::string*> entries(199, &commonVideo);
  for (std::size_t i = 0; i < std::size(kTitleVideos); ++i)
    entries[static_cast<std::size_t>(kTitleVideos[i].nId - 1)] = &titleVideos[i];
  set.WriteFile("Video\\Stage2.vdc", MakeMixedContainer("WQ7 Stage Video 2", entries));
}
