// The equipment page's sample files: the soul stone frames "UI\ZVMenu\G_SoulStone.tga" (512 x
// 512: each frame rectangle of the item cells' frame table lies in a band coloured by its frame
// style), the dolls of the man ids the story selection does not write, and the page's texts
// (the list's first rows and the delta formats 892 and 922 with their colours; the detail's row
// titles and help title are the shop's texts).
#include <cstdint>
#include <string>

#include "apps/sampledata/character_files.h"
#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/texture_files.h"

namespace {

struct EquipmentMessage {
  int nIndex;
  const char* pszText;
};
constexpr EquipmentMessage kEquipmentMessages[] = {
    {285, "\xa8\xf8\xa4\x55"},          // "take off"
    {286, "\xa8\xfa\xa5\x58"},          // "take out"
    {892, "%s"},                        // a positive delta, as signed text
    {922, "%d"},                        // a negative delta, as a number
};

// The colour bands of the frame styles, by the texel row (the frame table's v runs 98..510).
std::uint32_t SoulStonePixel(int x, int y) {
  constexpr std::uint32_t kBands[5] = {0xFFE04040u, 0xFF40A0E0u, 0xFF40C060u, 0xFFE0C040u, 0xFFC060E0u};
  const int band = (y / 52) % 5;
  const bool bEdge = (x % 8) == 0 || (y % 8) == 0;
  return bEdge ? 0xFFFFFFFFu : kBands[band];
}

}  // namespace

const char* SampleEquipmentMessage(int n) {
  for (const EquipmentMessage& m : kEquipmentMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}

bool SampleEquipmentTextRecord(int n, std::int32_t* pnWords) {
  // Positive deltas green, negative red.
  if (n != 892 && n != 922) return false;
  pnWords[4] = n == 892 ? 96 : 255;
  pnWords[5] = n == 892 ? 255 : 96;
  pnWords[6] = 96;
  return true;
}

void WriteEquipmentFiles(SampleDataSet& set) {
  set.WriteFile("UI\\ZVMenu\\G_SoulStone.tga", TgaImage(512, 512, SoulStonePixel));
  std::vector<SampleFigurePose> poses = SampleFigurePoses();
  const std::vector<SampleFigurePose> own = poses;
  poses.resize(12, SampleFigurePose{-1, -1});
  poses[11] = own[0];  // the doll's standing pose
  const std::string doll = SampleFigureBinary(poses);
  for (const char* path : {"Data\\Characters\\lead_npc\\r0008\\combat\\r0008_combat.BWC",
                           "Data\\Characters\\lead_npc\\r0003\\combat\\r0003_combat.BWC",
                           "Data\\Characters\\lead_npc\\r0005\\combat\\r0005_combat.BWC",
                           "Data\\zv_Characters\\Lead_npc\\r0006\\combat\\r0006_combat.BWC",
                           "Data\\zv_Characters\\Lead_npc\\r0007\\combat\\r0007_combat.BWC",
                           "Data\\zv_Characters\\Lead_npc\\r0004\\combat\\r0004_combat.BWC"})
    set.WriteFile(path, doll);
}
