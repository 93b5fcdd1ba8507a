/*
 * Lets window tests observe things that happen outside their own calls. A generated script leaves
 * its arguments in a file, which WaitForFile polls for, and a presenter installed by
 * MessageBoxRecorder puts message boxes into one list shared by the process. A mutex guards that
 * list because boxes may come from another thread. Constructing a recorder clears the list, so
 * recorders must not overlap.
 */
#include "tests/launcher/ui/ui_test_support.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/win32/win_dialog.h"

namespace wq7::test {
namespace {

std::mutex g_BoxMutex;
std::vector<std::string> g_Boxes;

int RecordBox(HWND, const char* text, const char* caption, UINT) {
  std::lock_guard<std::mutex> lock(g_BoxMutex);
  g_Boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

}  // namespace

void WriteRecordingProgram(const std::filesystem::path& path, const std::string& record) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " << record
                      << ".part\nmv " << record << ".part " << record << "\n";
  ::chmod(path.c_str(), 0755);
}

std::string WaitForFile(const std::filesystem::path& path, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= end) return "<missing>";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

MessageBoxRecorder::MessageBoxRecorder() {
  std::lock_guard<std::mutex> lock(g_BoxMutex);
  g_Boxes.clear();
  SetMessageBoxPresenter(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxPresenter(nullptr); }

std::vector<std::string> MessageBoxRecorder::Boxes() const {
  std::lock_guard<std::mutex> lock(g_BoxMutex);
  return g_Boxes;
}

}  // namespace wq7::test
