// Addresses and texts as the network logs write them: passwords never appear.
#include "launcher/net/net_settings.h"

#include <gtest/gtest.h>

TEST(SafeUrlText, ReplacesOnlyThePassword) {
  struct Case {
    const char* url;
    const char* logged;
  } cases[] = {
      {"ftp://wquser:plumbrakes@patch.example/wq7_zv/update.ini", "ftp://wquser:***@patch.example/wq7_zv/update.ini"},
      {"ftp://user:p:w@host:2121/a", "ftp://user:***@host:2121/a"},
      {"ftp://host/a/b.ini", "ftp://host/a/b.ini"},
      {"ftp://justuser@host/a", "ftp://justuser@host/a"},
      {"http://host/x", "http://host/x"},
      {"http://u:secret@host/x@y", "http://u:***@host/x@y"},
      {"no address", "no address"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeUrlText(c.url), c.logged) << c.url;
  EXPECT_EQ(SafeUrlText(nullptr), "(null)");
}

TEST(SafeUrlText, MasksTheCredentialsInsideALongerText) {
  const char* url = "http://u:secret@host/dir/file.bin";
  const std::string request = "GET /dir/file.bin HTTP/1.1\r\nReferer: http://u:secret@host/dir/\r\n";
  EXPECT_EQ(SafeTextForUrl(request, url), "GET /dir/file.bin HTTP/1.1\r\nReferer: http://u:***@host/dir/\r\n");
  EXPECT_EQ(SafeTextForUrl(request, "http://host/dir/file.bin"), request);
}

TEST(NetSettings, DefaultsAreTheUsualValues) {
  ResetNetSettings();
  EXPECT_EQ(g_NetSettings.nWaitTimeoutMs, 120000);
  EXPECT_EQ(g_NetSettings.nRecvLimitMs, 5000);
  EXPECT_EQ(g_NetSettings.nRecvBlockBytes, 262144);
  EXPECT_EQ(g_NetSettings.nSendMaxBytes, 50000);
  EXPECT_EQ(g_NetSettings.nFtpTries, 3);
  EXPECT_EQ(g_NetSettings.nHttpTries, 3);
  EXPECT_EQ(g_NetSettings.nListAttempts, 100);
  EXPECT_EQ(g_NetSettings.nHttpPort, 80);
}
