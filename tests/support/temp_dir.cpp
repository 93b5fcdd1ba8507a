#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

namespace wq7::test {

namespace {

// The live TempDirs' folders and the processes that made them. A death test's child that
// exits (by exit(), as the code under test does) never destroys the fixture that made its
// folder: the folders it made that still live then are removed on its way out, and none of its
// parent's (a forked child shares the parent's). Never destroyed, so that it outlives every
// TempDir.
struct LiveFolders {
  std::mutex mutex;
  std::map<std::filesystem::path, pid_t> owners;
};

LiveFolders& Live() {
  static LiveFolders* live = [] {
    auto* folders = new LiveFolders;
    std::atexit([] {
      LiveFolders& l = Live();
      std::lock_guard lock(l.mutex);
      std::error_code ec;
      for (const auto& [path, owner] : l.owners)
        if (owner == getpid()) std::filesystem::remove_all(path, ec);
    });
    return folders;
  }();
  return *live;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wq7-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
  m_path = pattern;
  m_owner = getpid();
  LiveFolders& live = Live();
  std::lock_guard lock(live.mutex);
  live.owners[m_path] = m_owner;
}

TempDir::~TempDir() {
  if (getpid() != m_owner) return;
  {
    LiveFolders& live = Live();
    std::lock_guard lock(live.mutex);
    live.owners.erase(m_path);
  }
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
