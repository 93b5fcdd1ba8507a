// The self-update: a newer launcher on the server replaces the installed one only with a valid
// detached Ed25519 signature by the publisher key of the settings; otherwise the installed
// launcher stays, untouched, and the message area says why.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "launcher/update/launcher_install.h"
#include "launcher/update/patch_process.h"
#include "launcher/update/update_settings.h"
#include "tests/launcher/update/update_test_fixture.h"
#include "tests/support/big5.h"

namespace wq7::test {
namespace {

const std::string kOldLauncher = "#!/bin/sh\n# installed launcher\n";
// Running it leaves started.txt in its current folder, which the last test uses as proof that it
// was started.
const std::string kNewLauncher = "#!/bin/sh\necho started > started.txt\n";

// Makes a new random pair for each object, so two objects stand for two unrelated signers. The
// constructor uses libsodium, so sodium_init must have run before.
struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  KeyPair() { crypto_sign_keypair(pk, sk); }
  std::string PublicHex() const {
    // Two hex digits per byte plus the closing zero that sodium_bin2hex writes: 65 characters for
    // a key of 32 bytes.
    char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, pk, sizeof pk);
    return hex;
  }
  std::string Sign(const std::string& bytes) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk);
    // The length is given because the signature is binary and may contain zero bytes, which would
    // otherwise cut it short.
    return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
  }
};

std::string Hex(const std::string& bytes) {
  // One character longer than the digits, for the closing zero; pop_back removes it afterwards. A
  // signature of 64 bytes becomes 128 digits and a line end, so the reader must accept that line
  // end.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  hex.pop_back();
  return hex + "\n";
}

// The first five must leave the installed launcher in place. The last two are the same valid
// signature in its two accepted forms, binary and hex.
enum class Signature { None, Garbage, OtherKey, OtherBytes, NoPublisherKey, GoodRaw, GoodHex };

struct SelfUpdateCase {
  const char* label;
  Signature signature;
  bool installed;
};

class SelfUpdateTest : public UpdateTest, public ::testing::WithParamInterface<SelfUpdateCase> {};

TEST_P(SelfUpdateTest, NewLauncherNeedsAValidPublisherSignature) {
  // sodium_init returns 1 when the library is already set up, which is the case after the first
  // parameter, so 0 or more counts as success.
  ASSERT_GE(sodium_init(), 0);
  const SelfUpdateCase& c = GetParam();
  StartServers();
  WriteInstalledVersion("1.0.9");
  std::ofstream(m_Game / "Prelude", std::ios::binary) << kOldLauncher;
  // The game version equals the installed one, and just the launcher version 1.2 is newer. The run
  // is therefore about the launcher alone.
  WriteUpdateIni("1.0.9", "1.2");
  m_Server.Write("wq7_zv/WQ7ZVLoader", kNewLauncher);
  const KeyPair publisher, stranger;
  // Without a key in the settings even a correct signature must not lead to an installation; a
  // missing key does not switch the check off.
  g_UpdateSettings.strPublisherKey = c.signature == Signature::NoPublisherKey ? "" : publisher.PublicHex();
  switch (c.signature) {
    case Signature::None: break;
    // 64 bytes is the length of a raw signature, so this one has to fail by its content and not by
    // its size.
    case Signature::Garbage: m_Server.Write("wq7_zv/WQ7ZVLoader.sig", std::string(64, '\x5a')); break;
    case Signature::OtherKey: m_Server.Write("wq7_zv/WQ7ZVLoader.sig", stranger.Sign(kNewLauncher)); break;
    // Signed with the right key but over the old launcher's bytes, so the signature must be
    // checked against the file that was downloaded.
    case Signature::OtherBytes: m_Server.Write("wq7_zv/WQ7ZVLoader.sig", publisher.Sign(kOldLauncher)); break;
    case Signature::NoPublisherKey: m_Server.Write("wq7_zv/WQ7ZVLoader.sig", publisher.Sign(kNewLauncher)); break;
    case Signature::GoodRaw: m_Server.Write("wq7_zv/WQ7ZVLoader.sig", publisher.Sign(kNewLauncher)); break;
    case Signature::GoodHex: m_Server.Write("wq7_zv/WQ7ZVLoader.sig", Hex(publisher.Sign(kNewLauncher))); break;
  }

  const int result = RunPatchSequence(&m_Window);

  if (c.installed) {
    // -2 is the result of a run that ends in a restart with the new launcher.
    EXPECT_EQ(result, -2);
    EXPECT_EQ(GameFile("Prelude"), kNewLauncher);
    struct stat st {};
    ASSERT_EQ(::stat((m_Game / "Prelude").c_str(), &st), 0);
    // The new file has to be executable by its owner, or the restart could not run it.
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    EXPECT_EQ(m_Window.RestartPath(), "Prelude");
    EXPECT_EQ(m_Window.GetMessageText(), Big5("新版本前導程式下載成功,即將重新啟動."));
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GameFile("Prelude"), kOldLauncher);
    EXPECT_EQ(m_Window.RestartPath(), "");
    EXPECT_EQ(m_Window.GetMessageText(), Big5("新版本前導程式簽章無效，繼續使用目前的前導程式 !"));
  }
  // Holds for both outcomes: the staged copy is either moved into place or removed.
  EXPECT_FALSE(GameFileExists("Prelude.hNew"));
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// which the labels must keep to.
INSTANTIATE_TEST_SUITE_P(
    Signatures, SelfUpdateTest,
    ::testing::Values(SelfUpdateCase{"missing", Signature::None, false},
                      SelfUpdateCase{"garbage", Signature::Garbage, false},
                      SelfUpdateCase{"otherKey", Signature::OtherKey, false},
                      SelfUpdateCase{"otherBytes", Signature::OtherBytes, false},
                      SelfUpdateCase{"noPublisherKey", Signature::NoPublisherKey, false},
                      SelfUpdateCase{"goodRaw", Signature::GoodRaw, true},
                      SelfUpdateCase{"goodHex", Signature::GoodHex, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A verified launcher that cannot be started (its interpreter is missing): the window says so
// instead of announcing the restart, and this launcher goes on (no restart began).
TEST_F(UpdateTest, ANewLauncherThatDoesNotStartIsReportedAndTheCurrentOneKeepsRunning) {
  ASSERT_GE(sodium_init(), 0);
  // The script is signed correctly and passes the check. It fails later, when the system cannot
  // find the interpreter named in its first line.
  const std::string kUnstartable = "#!/nonexistent/interpreter\n";
  StartServers();
  WriteInstalledVersion("1.0.9");
  std::ofstream(m_Game / "Prelude", std::ios::binary) << kOldLauncher;
  WriteUpdateIni("1.0.9", "1.2");
  m_Server.Write("wq7_zv/WQ7ZVLoader", kUnstartable);
  const KeyPair publisher;
  g_UpdateSettings.strPublisherKey = publisher.PublicHex();
  m_Server.Write("wq7_zv/WQ7ZVLoader.sig", publisher.Sign(kUnstartable));
  m_Window.StartForReal(true);

  // The start fails, so the result is 0 and not the -2 of a restart.
  EXPECT_EQ(RunPatchSequence(&m_Window), 0);

  // The path shows that the start was attempted; IsRestarting shows that it did not succeed. Both
  // are needed to tell this case from a launcher that was refused.
  EXPECT_EQ(m_Window.RestartPath(), "Prelude");
  EXPECT_FALSE(m_Window.IsRestarting());
  EXPECT_EQ(m_Window.GetMessageText(), Big5("新版本前導程式啟動失敗 !"));
}

TEST_F(UpdateTest, SameOrOlderLauncherVersionIsNotDownloaded) {
  StartServers();
  WriteInstalledVersion("1.0.9");
  // 1.1.0 does not count as newer than the running launcher, so the run passes over the
  // self-update and ends with the usual version message.
  WriteUpdateIni("1.0.9", "1.1.0");
  EXPECT_EQ(RunPatchSequence(&m_Window), PATCH_NO_INFO);
  EXPECT_FALSE(GameFileExists("hTEMP/WQ7ZVLoader.exe"));
  EXPECT_EQ(m_Window.GetMessageText(), VersionMessage("1.0.9"));
}

TEST_F(UpdateTest, InstalledLauncherIsStarted) {
  std::ofstream(m_Game / "Prelude", std::ios::binary) << kNewLauncher;
  ::chmod((m_Game / "Prelude").c_str(), 0755);
  // Returns without waiting for the program to finish, so the file it writes has to be waited for
  // below.
  ASSERT_TRUE(StartLauncherProgram("Prelude"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!GameFileExists("started.txt") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(GameFileExists("started.txt"));
  // A program that does not exist must be reported to the caller as a failed start.
  EXPECT_FALSE(StartLauncherProgram("NoSuchProgram"));
}

}  // namespace
}  // namespace wq7::test
