// Helpers of the launcher window tests: fake programs that record how they were started, a
// message box recorder, and waiting for files that another process writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wq7::test {

// Writes an executable shell script at path that, when run, writes its argument count and each
// argument on a line of its own into <its current folder>/<record> (atomically, through a
// rename) and exits with status 0.
void WriteRecordingProgram(const std::filesystem::path& path, const std::string& record);

// Waits up to timeoutMs for the file; its text, or "<missing>".
std::string WaitForFile(const std::filesystem::path& path, int timeoutMs = 5000);

// Records every message box as "caption|text" (UTF-8) while it lives; each answers IDOK.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  std::vector<std::string> Boxes() const;
};

}  // namespace wq7::test
