// The story selection's files: its pictures under "UI\ZVMenu\" (TGA) and the two paper dolls.
// Story 1 is drawn in crimson, story 2 in teal; the title and name pictures carry one or two
// light bars so that the two frames tell apart at a glance. The dolls are the sample figure as
// binary characters with its own poses 0..4, pose 11 (the idle stance the screen loads the doll
// with) and action 26 (the attack, played when the player confirms).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/sampledata/character_files.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

constexpr uint32_t kStoryColours[2] = {0xFFA02030u, 0xFF208890u};
constexpr uint32_t kStoryLight = 0xFFF0E8C8u;
constexpr uint32_t kStoryClear = 0x00000000u;

bool OnStoryBorder(int x, int y, int width, int height, int border) {
  return x < border || y < border || x >= width - border || y >= height - border;
}

// Story n's banner: its colour in a light frame, with n light bars in the middle.
ImagePainter StoryBanner(int story, int width, int height) {
  return [story, width, height](int x, int y) {
    if (OnStoryBorder(x, y, width, height, 2)) return kStoryLight;
    const int barWidth = width / 16, gap = barWidth;
    const int barsWidth = story * barWidth + (story - 1) * gap, left = (width - barsWidth) / 2;
    const int inBars = x - left;
    const bool bBar = inBars >= 0 && inBars < barsWidth && inBars % (barWidth + gap) < barWidth &&
                      y >= height / 4 && y < height - height / 4;
    return bBar ? kStoryLight : kStoryColours[story - 1];
  };
}

// Story n's hero: a head and shoulders in the light colour over the story's colour, darker
// towards the bottom, in a light frame.
ImagePainter StoryPortrait(int story, int width, int height) {
  return [story, width, height](int x, int y) -> uint32_t {
    if (OnStoryBorder(x, y, width, height, 2)) return kStoryLight;
    const int cx = width / 2, headY = height * 3 / 10, headR = width / 5;
    const int dx = x - cx, dy = y - headY;
    const bool bHead = dx * dx + dy * dy <= headR * headR;
    const int shoulderTop = headY + headR + height / 20;
    const bool bBody = y >= shoulderTop && std::abs(dx) <= width / 4 + (y - shoulderTop) / 2;
    if (bHead || bBody) return kStoryLight;
    const uint32_t c = kStoryColours[story - 1];
    const int shade = 255 - 160 * y / height;
    auto channel = [c, shade](int shift) { return ((c >> shift) & 0xFFu) * static_cast<uint32_t>(shade) / 255u; };
    return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
  };
}

// A light triangle pointing left (or right) on a clear ground.
ImagePainter StoryArrow(bool bLeft, int width, int height) {
  return [bLeft, width, height](int x, int y) {
    const int along = bLeft ? width - 1 - x : x;  // 0 at the wide end
    const int half = (width - 1 - along) * height / (2 * width);
    return std::abs(2 * y - height + 1) <= 2 * half ? kStoryLight : kStoryClear;
  };
}

// The figure's poses with the two the story selection plays.
std::vector<SampleFigurePose> StoryDollPoses() {
  std::vector<SampleFigurePose> poses = SampleFigurePoses();
  const std::vector<SampleFigurePose> own = poses;
  poses.resize(27, SampleFigurePose{-1, -1});
  poses[11] = own[0];  // idle
  poses[26] = own[2];  // attack
  return poses;
}

}  // namespace

void WriteStorySelectFiles(SampleDataSet& set) {
  set.WriteFile("UI\\ZVMenu\\SS_Back.tga", TgaImage(8, 8, [](int, int) { return 0xFF101828u; }));
  for (int story = 1; story <= 2; ++story) {
    const std::string frame = "000" + std::to_string(story - 1);
    set.WriteFile("UI\\ZVMenu\\SS_Title" + frame + ".tga", TgaImage(192, 32, StoryBanner(story, 192, 32)));
    set.WriteFile("UI\\ZVMenu\\SS_Name" + frame + ".tga", TgaImage(112, 28, StoryBanner(story, 112, 28)));
  }
  set.WriteFile("UI\\ZVMenu\\SS_RuZiro.tga", TgaImage(80, 120, StoryPortrait(1, 80, 120)));
  set.WriteFile("UI\\ZVMenu\\SS_ZeZur.tga", TgaImage(80, 120, StoryPortrait(2, 80, 120)));
  set.WriteFile("UI\\ZVMenu\\SS_ArrowL.tga", TgaImage(24, 20, StoryArrow(true, 24, 20)));
  set.WriteFile("UI\\ZVMenu\\SS_ArrowR.tga", TgaImage(24, 20, StoryArrow(false, 24, 20)));
  set.WriteFile("UI\\ZVMenu\\SS_Close.tga", TgaImage(24, 24, [](int x, int y) {
    if (OnStoryBorder(x, y, 24, 24, 1)) return kStoryLight;
    return std::abs(x - y) <= 1 || std::abs(x + y - 23) <= 1 ? kStoryLight : 0xFF402020u;
  }));
  const std::string doll = SampleFigureBinary(StoryDollPoses());
  set.WriteFile("Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\r0001_combat.BWC", doll);
  set.WriteFile("Data\\Characters\\lead_npc\\r0002zezur\\combat\\r0002_combat.BWC", doll);
  // The formation page's dolls of the pet kinds 1..5 (the heroes' lie in their own folders).
  for (const char* pszFile : {"r0021_combat", "r0023_combat", "r0025_combat", "r0029_combat", "0027_combat"})
    set.WriteFile(std::string("Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\") + pszFile + ".BWC", doll);
  // The team edit page's dolls: the map figure of each lead role and of the two pets with one.
  const std::string mapDoll = SampleFigureBinary(SampleFigurePoses());
  for (const char* path : {"lead_npc\\r0001RUZIRO\\map\\r0001_map.BWC", "lead_npc\\r0008GINHU\\map\\r0008_map.BWC",
                           "lead_npc\\r0003hawk\\map\\r0003_map.BWC", "lead_npc\\r0005longsheng\\map\\r0005_map.BWC",
                           "lead_npc\\r0002zezur\\map\\r0002_map.BWC", "lead_npc\\r0006susho\\map\\r0006_map.BWC",
                           "lead_npc\\r0007sakura\\map\\r0007_map.BWC", "lead_npc\\r0004YU\\map\\r0004_map.BWC",
                           "Pet_npc\\r0021_xunchi\\map\\r0021_map.BWC", "Pet_npc\\r0023_tayte\\map\\r0023_map.BWC"})
    set.WriteFile(std::string("Data\\Characters\\") + path, mapDoll);
}
