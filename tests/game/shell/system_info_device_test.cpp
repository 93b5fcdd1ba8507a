// The Direct3D section of the system information report on the real headless device, written
// as the game main writes it right after the initialisation (so the suite is the start-up's).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "game/shell/system_info_report.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using GameInitTest = GameFixture;

TEST_F(GameInitTest, SystemReportShowsTheOpenedDeviceAndItsMode) {
  ASSERT_EQ(StartGame("MAP=0 /w"), 1);
  ASSERT_EQ(WriteSystemInfoReport(), 1);
  std::ifstream file("WQ7Info.txt", std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::regex_search(report, std::regex("\r\n-Adapter Infrmation \r\n Driver Name: [^\r\n]+\r\n Description: "
                                                   "[^\r\n]+\r\n CanDo3DHAL:  1\r\n DeviceType: HAL\r\n-DisplayMode\r\n"
                                                   " Backbuffer-Format: D3DFMT_R5G6B5\r\n DepthStencil-Format: "
                                                   "D3DFMT_D[A-Z0-9_]+\r\n Width\\*Height=[0-9]+\\*[0-9]+\r\n")))
      << report;
  EXPECT_NE(report.find("\r\n Maximum texture width = "), std::string::npos);
  EXPECT_NE(report.find("  D3DPRASTERCAPS_ZTEST = 1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace wq7::test
