// Small general-menu files built in code: a panel table and an image set of solid boxes
// (one 5-5-5 colour each, laid out left to right; the top-left pixel of every box is the
// colour key), written where the design table names them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/all_design_file.h"
#include "tests/support/le_writer.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

constexpr char kTestPanelId[] = "Test Panels";
constexpr char kTestMenuSetId[] = "Test Menu Set";
constexpr uint16_t kMenuKey555 = 0x03E0;

struct TestPanel {
  int32_t x, y, kind, frame, flags, alpha;
};

struct TestBox {
  int width, height;
  uint16_t colour;  // 5-5-5
};

inline std::string PanelTableBytes(const std::vector<TestPanel>& panels, const char* id = kTestPanelId) {
  LeWriter w;
  w.Fixed(id, 40).I32(static_cast<int32_t>(panels.size()));
  for (const TestPanel& p : panels) w.I32(p.x).I32(p.y).I32(p.kind).I32(p.frame).I32(p.flags).I32(p.alpha);
  return w.str();
}

inline std::string MenuSetBytes(const std::vector<TestBox>& boxes) {
  int width = 0, height = 0;
  for (const TestBox& b : boxes) width += b.width, height = std::max(height, b.height);
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, kMenuKey555);
  LeWriter body;
  body.I32(static_cast<int32_t>(boxes.size())).I32(width).I32(height);
  int left = 0;
  for (const TestBox& b : boxes) {
    body.I32(left).I32(0).I32(left + b.width).I32(b.height);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (x || y) pixels[static_cast<size_t>(y) * width + left + x] = b.colour;
    left += b.width;
  }
  for (uint16_t p : pixels) body.U16(p);
  LeWriter file;
  file.Fixed(kTestMenuSetId, 40).U32(static_cast<uint32_t>(body.size())).U32(static_cast<uint32_t>(body.size())).U32(0);
  return file.Bytes(body.str()).str();
}

// Points the design keys of the panel table and the image set at files of a temporary folder
// (the current folder while the object lives) and puts the keys back afterwards.
class GeneralMenuFiles {
 public:
  GeneralMenuFiles() {
    for (int i = 0; i < 4; ++i) std::memcpy(m_Saved[i], Key(i), kDesignTextSize);
    std::strcpy(MenuLoactionFileName, "Data\\Panels.dat");
    std::strcpy(MenuLoactionFileIdStr, kTestPanelId);
    std::strcpy(GeneralMenuFileName, "Data\\Menu.dat");
    std::strcpy(GeneralMenuFileIdStr, kTestMenuSetId);
  }
  ~GeneralMenuFiles() {
    for (int i = 0; i < 4; ++i) std::memcpy(Key(i), m_Saved[i], kDesignTextSize);
  }
  GeneralMenuFiles(const GeneralMenuFiles&) = delete;
  GeneralMenuFiles& operator=(const GeneralMenuFiles&) = delete;

  void Write(const std::vector<TestPanel>& panels, const std::vector<TestBox>& boxes) const {
    m_Dir.Write("Data/Panels.dat", PanelTableBytes(panels));
    m_Dir.Write("Data/Menu.dat", MenuSetBytes(boxes));
  }
  const TempDir& Dir() const { return m_Dir; }

 private:
  static char* Key(int i) {
    char* keys[4] = {MenuLoactionFileName, MenuLoactionFileIdStr, GeneralMenuFileName, GeneralMenuFileIdStr};
    return keys[i];
  }
  char m_Saved[4][kDesignTextSize];
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

}  // namespace wq7::test
