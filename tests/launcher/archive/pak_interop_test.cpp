// Standard-kind archives against independent ZIP tools: what the library writes passes
// `unzip -t` and Python's zipfile (with the password for encrypted entries), and what `zip`
// writes the library reads.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "launcher/archive/pak_compress.h"
#include "tests/launcher/archive/pak_test_fixture.h"

namespace wq7::test {
namespace {

// Runs a shell command in the current folder; its exit status, and its output in out.
int RunCommand(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const char* tool) {
  std::string out;
  return RunCommand(std::string("command -v ") + tool, out) == 0;
}

class PakInteropTest : public PakTest {
 protected:
  // Writes an entry whose encryption header carries the CRC as its check bytes, as ZIP tools
  // expect of traditionally encrypted entries.
  static bool WriteChecked(const std::string& name, const std::string& data, int flags) {
    const std::uint32_t crc = PakCrc32(0, data.data(), static_cast<int>(data.size()));
    const int entry = PakNewFileChecked(name.c_str(), flags, crc);
    if (entry < 0) return false;
    const bool ok = PakWriteFile(entry, data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
    return PakCloseFile(entry) == 0 && ok;
  }

  void MakeArchive(const char* path, const char* password) {
    ASSERT_EQ(PakCreateArchive(path, false), 1);
    const int archive = PakOpenArchive(path, PAK_MODE_READ_WRITE);
    ASSERT_NE(archive, 0);
    if (password) PakSetPassword(archive, password);
    ASSERT_TRUE(WriteChecked("TEXT.TXT", Text(300000), 0));
    ASSERT_TRUE(WriteChecked("NOISE.BIN", Noise(40000), PAK_FLAG_STORE));
    ASSERT_TRUE(WriteChecked("SMALL.TXT", "tiny", 0));
    // Replaced once, so the archive holds dead bytes that the directory skips.
    ASSERT_TRUE(WriteChecked("TEXT.TXT", Text(300000, 2), 0));
    ASSERT_EQ(PakCloseArchive(archive), 1);
  }
};

TEST_F(PakInteropTest, UnzipTestsTheStandardKindClean) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  MakeArchive("plain.zip", nullptr);
  MakeArchive("locked.zip", "s3cret");
  std::string out;
  EXPECT_EQ(RunCommand("unzip -t plain.zip", out), 0) << out;
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  EXPECT_EQ(RunCommand("unzip -t -P s3cret locked.zip", out), 0) << out;
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  EXPECT_NE(RunCommand("unzip -t -P wrong locked.zip", out), 0) << out;
  EXPECT_EQ(RunCommand("unzip -p plain.zip TEXT.TXT", out), 0);
  EXPECT_EQ(out, Text(300000, 2));
}

TEST_F(PakInteropTest, PythonZipfileReadsTheStandardKind) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  MakeArchive("plain.zip", nullptr);
  MakeArchive("locked.zip", "s3cret");
  m_Dir.Write("expect_text.bin", Text(300000, 2));
  m_Dir.Write("expect_noise.bin", Noise(40000));
  m_Dir.Write("check.py",
              "import sys, zipfile\n"
              "for path, pw in (('plain.zip', None), ('locked.zip', b's3cret')):\n"
              "    z = zipfile.ZipFile(path)\n"
              "    if pw: z.setpassword(pw)\n"
              "    assert z.testzip() is None, path\n"
              "    assert sorted(z.namelist()) == ['NOISE.BIN', 'SMALL.TXT', 'TEXT.TXT'], z.namelist()\n"
              "    assert z.read('TEXT.TXT') == open('expect_text.bin', 'rb').read()\n"
              "    assert z.read('NOISE.BIN') == open('expect_noise.bin', 'rb').read()\n"
              "    assert z.getinfo('NOISE.BIN').compress_type == 0\n"
              "    assert z.getinfo('TEXT.TXT').compress_type == 8\n"
              "    assert bool(z.getinfo('SMALL.TXT').flag_bits & 1) == bool(pw)\n"
              "print('ok')\n");
  std::string out;
  EXPECT_EQ(RunCommand("python3 check.py", out), 0) << out;
  EXPECT_EQ(out, "ok\n");
}

TEST_F(PakInteropTest, TheLibraryReadsWhatZipWrites) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
  m_Dir.Write("one.txt", Text(50000));
  m_Dir.Write("Dir/two.bin", Noise(3000));
  std::string out;
  // Without extra fields, which the format does not allow in local headers.
  ASSERT_EQ(RunCommand("zip -X -D -q made.zip one.txt Dir/two.bin", out), 0) << out;
  const int archive = PakOpenArchive("made.zip", PAK_MODE_READ);
  ASSERT_NE(archive, 0);
  PakSetCrcCheck(true);
  EXPECT_EQ(ReadEntry(archive, "ONE.TXT"), Text(50000));
  EXPECT_EQ(ReadEntry(archive, "dir\\two.bin"), Noise(3000));
}

}  // namespace
}  // namespace wq7::test
