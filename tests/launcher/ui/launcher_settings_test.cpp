// The settings file and the web links: keys reaching the update and network settings, the
// file's tolerance, host and port of addresses, the connection check against a local server,
// and pages opened in the browser with the address as one argument.
#include "launcher/ui/launcher_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "launcher/net/net_settings.h"
#include "launcher/ui/web_page.h"
#include "launcher/update/update_settings.h"
#include "tests/launcher/net/net_test_servers.h"
#include "tests/launcher/ui/ui_test_support.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

class LauncherSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetLauncherSettings();
    ResetUpdateSettings();
    ResetNetSettings();
  }
};

TEST_F(LauncherSettingsTest, KeysReachTheirSettings) {
  const std::string text =
      "# launcher settings\r\n"
      "PatchHost = patch.example.net:2121\r\n"
      "PublisherKey=00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n"
      "HttpPort=8080\n"
      "HomePage=http://home.example/a?b=c\n"
      "JobPage=https://jobs.example/\n"
      "ConnectTimeoutMs=250\n"
      "; Unknown=1\n"
      "Unknown=2\n"
      "no equals sign\n"
      "HttpPort=99999\n"  // out of range: the earlier value stays
      "ConnectTimeoutMs=-5\n";
  ApplyLauncherSettings(text.data(), text.size());
  EXPECT_EQ(g_UpdateSettings.strPatchHost, "patch.example.net:2121");
  EXPECT_EQ(g_UpdateSettings.strPublisherKey, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  EXPECT_EQ(g_NetSettings.nHttpPort, 8080);
  EXPECT_EQ(g_LauncherSettings.strHomePage, "http://home.example/a?b=c");
  EXPECT_EQ(g_LauncherSettings.strJobPage, "https://jobs.example/");
  EXPECT_EQ(g_LauncherSettings.nConnectTimeoutMs, 250);
}

TEST_F(LauncherSettingsTest, AMissingFileKeepsTheUsualValues) {
  TempDir dir;
  ScopedCurrentDir here(dir.path());
  EXPECT_FALSE(LoadLauncherSettings(kLauncherSettingsFile));
  EXPECT_EQ(g_UpdateSettings.strPatchHost, hUpdateSettings{}.strPatchHost);
  EXPECT_EQ(g_NetSettings.nHttpPort, hNetSettings{}.nHttpPort);
  dir.Write("prelude.CFG", "PatchHost=127.0.0.1:21");
  EXPECT_TRUE(LoadLauncherSettings(kLauncherSettingsFile));
  EXPECT_EQ(g_UpdateSettings.strPatchHost, "127.0.0.1:21");
}

TEST(WebPage, HostAndPortOfAddresses) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"http://www.example.com/", true, "www.example.com", 80},
      {"https://www.example.com", true, "www.example.com", 443},
      {"ftp://user:pw@host:2121/wq7_zv", true, "host", 2121},
      {"http://127.0.0.1:8080/a:b", true, "127.0.0.1", 8080},
      {"http://a@b@host/", true, "host", 80},
      {"http://host:0/", false, "", 0},
      {"http://host:65536/", false, "", 0},
      {"http://host:/", false, "", 0},
      {"http://host:8x/", false, "", 0},
      {"http:///path", false, "", 0},
      {"www.example.com", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    int port = 0;
    EXPECT_EQ(SplitHostPort(c.url, host, port), c.ok) << c.url;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.url;
      EXPECT_EQ(port, c.port) << c.url;
    }
  }
  std::string host;
  int port = 0;
  EXPECT_FALSE(SplitHostPort(nullptr, host, port));
}

TEST(WebPage, ConnectionCheckOpensATcpConnectionWithinTheLimit) {
  ScriptedServer server([](int, int) {});
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/index.html";
  EXPECT_TRUE(InternetCheckConnection(url.c_str(), 2000));
  EXPECT_EQ(server.WaitForConnections(1), 1);
  // A closed port, no host, an unknown host, a bad address: not connected, and quickly.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(InternetCheckConnection("http://127.0.0.1:1/", 2000));
  EXPECT_FALSE(InternetCheckConnection("http:///", 2000));
  EXPECT_FALSE(InternetCheckConnection("http://host.invalid/", 2000));
  EXPECT_FALSE(InternetCheckConnection("", 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(WebPage, PagesOpenInTheBrowserWithTheAddressAsOneArgument) {
  TempDir dir;
  ScopedCurrentDir here(dir.path());
  WriteRecordingProgram(dir / "bin/xdg-open", "opened.txt");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((dir / "bin").string() + ":" + path).c_str(), 1);
  const char* url = "http://example.com/a b?x=1;y=$(touch pwned)&z='q'";
  const bool opened = OpenWebPage(url);
  const std::string record = WaitForFile(dir / "opened.txt");
  // Anything but a web address is refused before the opener sees it.
  const bool refused = !OpenWebPage("file:///etc/passwd") && !OpenWebPage("--help") && !OpenWebPage("javascript:x") &&
                       !OpenWebPage(nullptr) && !OpenWebPage("/usr/bin/xterm");
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(opened);
  EXPECT_EQ(record, std::string("1\n") + url + "\n");
  EXPECT_TRUE(refused);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

}  // namespace
}  // namespace wq7::test
