#include "platform/zip/zip_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

const std::string kItem = std::string(3000, 'i') + "item table";

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v zip >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "zip or python3 is not installed";
    m_Dir.Write("src/Data/Item.bin", kItem);
    m_Dir.Write("src/Data/Sub/Man.qv4", "man");
  }
  // Runs a shell command in the test folder.
  void Run(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + m_Dir.path().string() + "' && " + command).c_str()), 0) << command;
  }
  std::string ReadMember(CZipArchive& zip, const char* name) {
    const int index = zip.FindFile(name);
    CZipFileHeader header;
    if (index == ZIP_FILE_NOT_FOUND || !zip.GetFileInfo(index, header)) return "<none>";
    if (!zip.OpenFile(index)) return "<open failed>";
    std::string data(header.m_uUncomprSize, '\0');
    const DWORD got = zip.ReadFile(data.data(), header.m_uUncomprSize);
    zip.CloseFile();
    return got == header.m_uUncomprSize ? data : "<read failed>";
  }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

TEST_F(ZipArchiveTest, PasswordMembersAreFoundWithoutRegardToCaseAndRead) {
  Run("cd src && zip -q -r -P wq ../Pack.dat Data");
  CZipArchive zip;
  ASSERT_TRUE(zip.Open("PACK.dat"));
  zip.SetPassword("wq");
  zip.EnableFindFast();
  EXPECT_EQ(ReadMember(zip, "data\\ITEM.BIN"), kItem);
  EXPECT_EQ(ReadMember(zip, "Data/Sub/Man.qv4"), "man");
  EXPECT_EQ(ReadMember(zip, "Item.bin"), "<none>");  // full paths, not file names
  EXPECT_GE(zip.FindFile("Man.qv4", false, true), 0);
  EXPECT_EQ(zip.FindFile("data\\item.bin", true), ZIP_FILE_NOT_FOUND);
  EXPECT_GE(zip.FindFile("Data\\Item.bin", true), 0);
}

TEST_F(ZipArchiveTest, WrongOrMissingPasswordReadsNothing) {
  Run("cd src && zip -q -r -P wq ../Pack.dat Data");
  for (const char* password : {"xx", ""}) {
    CZipArchive zip;
    ASSERT_TRUE(zip.Open("Pack.dat"));
    zip.SetPassword(password);
    const std::string got = ReadMember(zip, "Data\\Item.bin");
    EXPECT_TRUE(got == "<open failed>" || got == "<read failed>") << password << ": " << got.substr(0, 20);
  }
}

TEST_F(ZipArchiveTest, PlainArchivesNeedNoPassword) {
  Run("cd src && zip -q -r ../Plain.zip Data");
  CZipArchive zip;
  ASSERT_TRUE(zip.Open("Plain.zip"));
  EXPECT_EQ(ReadMember(zip, "Data\\Item.bin"), kItem);
}

TEST_F(ZipArchiveTest, MissingOrBrokenArchivesDoNotOpen) {
  m_Dir.Write("junk.dat", "not a zip archive at all");
  CZipArchive zip;
  EXPECT_FALSE(zip.Open("missing.dat"));
  EXPECT_FALSE(zip.Open("junk.dat"));
  EXPECT_EQ(zip.FindFile("a"), ZIP_FILE_NOT_FOUND);
  EXPECT_FALSE(zip.OpenFile(0));
}

TEST_F(ZipArchiveTest, DamagedMemberDataFailsTheRead) {
  Run("cd src && zip -q -r ../Plain.zip Data");
  std::string bytes = m_Dir.Read("Plain.zip");
  // The deflated item table follows its local header {..., u16 name length at 26, u16 extra
  // length at 28}, its name and its extra field.
  const std::size_t header = bytes.find("Data/Item.bin") - 30;
  ASSERT_EQ(bytes.substr(header, 4), "PK\x03\x04");
  auto le16 = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8; };
  const std::size_t data = header + 30 + le16(header + 26) + le16(header + 28);
  for (std::size_t i = 0; i < 6; ++i) bytes[data + 2 + i] = static_cast<char>(bytes[data + 2 + i] ^ 0xA5);
  m_Dir.Write("Damaged.zip", bytes);
  CZipArchive zip;
  ASSERT_TRUE(zip.Open("Damaged.zip"));
  const std::string got = ReadMember(zip, "Data\\Item.bin");
  EXPECT_NE(got, kItem);
  EXPECT_TRUE(got == "<open failed>" || got == "<read failed>");
}

// Readers allocate a member's unpacked size before they read it: sizes that its packed bytes
// cannot give are refused with the member's header.
TEST_F(ZipArchiveTest, SizesThePackedBytesCannotGiveAreRefused) {
  Run("cd src && zip -q -r ../Plain.zip Data && zip -q -0 -r ../Stored.zip Data");
  auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  auto get32 = [](const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
  };
  // The item table's entry in the central directory: {..., u32 packed size at 20, u32 unpacked
  // size at 24, ...} then its name at 46; its local header holds the same two at 18 and 22.
  struct Case {
    const char* what;
    const char* archive;
    std::int64_t packedChange, unpackedChange;  // added to the sizes; a value over 2^32 sets
    bool refused;
  };
  const std::int64_t kSet = std::int64_t{1} << 32;
  const Case cases[] = {
      {"a deflated member as stored", "Plain.zip", 0, 0, false},
      {"a stored member as stored", "Stored.zip", 0, 0, false},
      {"a deflated member claiming 2 GB", "Plain.zip", 0, kSet + 0x7FFF0000, true},
      {"a stored member one byte longer than its data", "Stored.zip", 0, 1, true},
      {"packed bytes past the archive's end", "Plain.zip", kSet + 0x7FFF0000, kSet + 0x7FFF0000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = m_Dir.Read(c.archive);
    const std::size_t local = bytes.find("Data/Item.bin") - 30;
    const std::size_t central = bytes.find("Data/Item.bin", bytes.find("PK\x01\x02")) - 46;
    ASSERT_EQ(bytes.substr(local, 4), "PK\x03\x04");
    ASSERT_EQ(bytes.substr(central, 4), "PK\x01\x02");
    for (const std::size_t packed : {local + 18, central + 20})
      for (const auto& [field, change] : {std::pair{packed, c.packedChange}, std::pair{packed + 4, c.unpackedChange}})
        put32(bytes, field,
              change >= kSet ? static_cast<std::uint32_t>(change - kSet)
                             : get32(bytes, field) + static_cast<std::uint32_t>(change));
    m_Dir.Write("Changed.zip", bytes);
    CZipArchive zip;
    CZipFileHeader header;
    const bool listed = zip.Open("Changed.zip") && zip.GetFileInfo(zip.FindFile("Data\\Item.bin"), header);
    EXPECT_EQ(listed, !c.refused);
    if (!c.refused) EXPECT_EQ(ReadMember(zip, "Data\\Item.bin"), kItem);
  }
}

// A member of a method libzip cannot undo does not open (libzip would leak what it set up for
// it: the ZIP fuzz target's leak check sees that), and the others still read.
TEST_F(ZipArchiveTest, MembersOfAnUnknownMethodDoNotOpen) {
  Run("cd src && zip -q -r ../Plain.zip Data");
  std::string bytes = m_Dir.Read("Plain.zip");
  // The method word: at 8 in the local header, at 10 in the central directory entry.
  const std::size_t local = bytes.find("Data/Item.bin") - 30;
  const std::size_t central = bytes.find("Data/Item.bin", bytes.find("PK\x01\x02")) - 46;
  ASSERT_EQ(bytes.substr(local, 4), "PK\x03\x04");
  ASSERT_EQ(bytes.substr(central, 4), "PK\x01\x02");
  // 0xFFF7 names no method (99 would ask for an AES field the member lacks).
  bytes[local + 8] = bytes[central + 10] = '\xF7';
  bytes[local + 9] = bytes[central + 11] = '\xFF';
  m_Dir.Write("Unknown.zip", bytes);
  CZipArchive zip;
  ASSERT_TRUE(zip.Open("Unknown.zip"));
  EXPECT_FALSE(zip.OpenFile(zip.FindFile("Data\\Item.bin")));
  EXPECT_EQ(ReadMember(zip, "Data\\Sub\\Man.qv4"), "man");
}

TEST_F(ZipArchiveTest, ExtractionKeepsFoldersAndStaysInsideTheTarget) {
  Run("python3 -c \"import zipfile; z = zipfile.ZipFile('Evil.zip', 'w'); "
      "z.writestr('Data/Ok.txt', 'ok'); z.writestr('../up.txt', 'x'); z.writestr('/abs.txt', 'x'); "
      "z.writestr('Data/../../up2.txt', 'x'); z.writestr('C:/drive.txt', 'x'); z.close()\"");
  CZipArchive zip;
  ASSERT_TRUE(zip.Open("Evil.zip"));
  ASSERT_EQ(zip.GetCount(), 5);
  EXPECT_TRUE(zip.ExtractFile(0, "TEMP"));
  EXPECT_EQ(m_Dir.Read("TEMP/Data/Ok.txt"), "ok");
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(zip.ExtractFile(i, "TEMP")) << i;
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "up.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "up2.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "TEMP/up2.txt"));
}

}  // namespace
