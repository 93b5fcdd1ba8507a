// A temporary folder for one test, removed with everything in it when the object dies in the
// process that made it, or when that process exits with the object alive (a death test's child
// that runs the test again); a forked child that exits leaves its parent's folders alone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wq7::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // The absolute path of a file inside the folder (relative, "/" separated).
  std::filesystem::path operator/(std::string_view relative) const { return m_path / relative; }

  // Writes a file (creating its folders) and returns its absolute path.
  std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;
  // Reads a whole file; fails the test when it cannot.
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path m_path;
  int m_owner = 0;  // the process that made the folder
};

// Changes the current directory for the lifetime of the object.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path m_previous;
};

}  // namespace wq7::test
