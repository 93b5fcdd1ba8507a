#include "launcher/util/cls_url.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/util/launcher_log.h"
#include "tests/support/expect_helpers.h"
#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

using wq7::test::StrOrNull;

TEST(ClsUrl, PartsOfWellFormedAddresses) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* user;
    const char* password;
    const char* path;
  } cases[] = {
      {"ftp://patch.example.com/zv/update.ini", "patch.example.com", 21, "anonymous", "anonymous",
       "/zv/update.ini"},
      {"ftp://bob:secret@10.0.0.5:2121/dir/a b.dat", "10.0.0.5", 2121, "bob", "secret", "/dir/a b.dat"},
      {"ftp://bob@host/x", "host", 21, "anonymous", "anonymous", "/x"},
      {"http://www.example.com/patch/list.ini", "www.example.com", 80, "anonymous", "anonymous",
       "/patch/list.ini"},
      {"http://www.example.com", "www.example.com", 80, "anonymous", "anonymous", "<null>"},
      {"HTTP://Host/A", "Host", 80, "anonymous", "anonymous", "/A"},
      {"gopher://host/x", "host", 0, "anonymous", "anonymous", "/x"},
      {"ftp://host:21", "host", 21, "anonymous", "anonymous", "<null>"},
      {"ftp://host:/p", "host", 0, "anonymous", "anonymous", "/p"},
      // An "@" in the path still ends the credentials.
      {"http://host/a@b/c", "b", 80, "anonymous", "anonymous", "/c"},
      {"http://u:p@host/a@b/c", "host", 80, "u", "p", "/a@b/c"},
  };
  for (const Case& c : cases) {
    hClsUrl url(c.url);
    EXPECT_EQ(StrOrNull(url.GetUrl()), c.url);
    EXPECT_EQ(StrOrNull(url.GetHost()), c.host) << c.url;
    EXPECT_EQ(url.GetPort(), c.port) << c.url;
    EXPECT_EQ(StrOrNull(url.GetUser()), c.user) << c.url;
    EXPECT_EQ(StrOrNull(url.GetPassword()), c.password) << c.url;
    EXPECT_EQ(StrOrNull(url.GetPath()), c.path) << c.url;
  }
}

TEST(ClsUrl, SchemeComparesIgnoringCaseButKeepsItsSpelling) {
  hClsUrl url("FtP://host/x");
  EXPECT_TRUE(url.IsFtp());
  EXPECT_FALSE(url.IsHttp());
  EXPECT_EQ(StrOrNull(url.GetScheme()), "FtP");
  EXPECT_TRUE(IsHttpUrl("Http://a"));
  EXPECT_TRUE(IsFtpUrl("ftp:x"));
  EXPECT_FALSE(IsFtpUrl("ftps://a"));
  EXPECT_FALSE(IsHttpUrl("http"));
  EXPECT_FALSE(IsHttpUrl(nullptr));
}

class ClsUrlLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLauncherLogs(); }
  void TearDown() override { ResetLauncherLogs(); }
  TempDir m_Dir;
  ScopedCurrentDir m_Cd{m_Dir.path()};
};

TEST_F(ClsUrlLogTest, PortOnAnHttpAddressIsLoggedAndLeavesNoHost) {
  hClsUrl url("http://host:8080/a");
  EXPECT_EQ(url.GetHost(), nullptr);
  EXPECT_EQ(url.GetPath(), nullptr);
  EXPECT_EQ(StrOrNull(url.GetScheme()), "http");
  // A ":" inside an HTTP path counts as a port separator too.
  hClsUrl pathColon("http://host/a:b");
  EXPECT_EQ(pathColon.GetHost(), nullptr);
  EXPECT_EQ(m_Dir.Read("hSocketLog.txt"),
            "hClsUrl::SetUrl() : Set Port, but No FTP Standard URL!\r\r\n"
            "hClsUrl::SetUrl() : Set Port, but No FTP Standard URL!\r\r\n");
}

TEST_F(ClsUrlLogTest, AddressWithoutColonIsLoggedAndMissingSlashesStopSilently) {
  hClsUrl none("no-scheme");
  EXPECT_EQ(none.GetScheme(), nullptr);
  EXPECT_EQ(StrOrNull(none.GetUrl()), "no-scheme");
  hClsUrl noSlashes("http:host/x");
  EXPECT_EQ(StrOrNull(noSlashes.GetScheme()), "http");
  EXPECT_EQ(noSlashes.GetHost(), nullptr);
  EXPECT_EQ(noSlashes.GetUser(), nullptr);
  EXPECT_EQ(m_Dir.Read("hSocketLog.txt"), "hClsUrl::SetUrl(no-scheme) error!\r\r\n");
  hClsUrl empty(nullptr);
  EXPECT_EQ(empty.GetUrl(), nullptr);
}

}  // namespace
