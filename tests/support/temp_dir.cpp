#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace wq7::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wq7-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
  m_path = pattern;
  m_owner = getpid();
}

TempDir::~TempDir() {
  if (getpid() != m_owner) return;
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view bytes) const {
  const auto file = m_path / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file;
}

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(m_path / relative, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << (m_path / relative);
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ec;
  std::filesystem::current_path(m_previous, ec);
}

}  // namespace wq7::test
