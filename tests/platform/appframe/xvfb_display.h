// An X server of the test's own: Xvfb on a free display number (-displayfd), started and
// stopped within bounded time, and a runner for helper programs that need it. Tests that need a
// display run their GTK work in such a helper, so the test program itself never opens one.
#pragma once

#include <string>
#include <vector>

namespace wq7::test {

class XvfbDisplay {
 public:
  // A server with one screen of the given size and depth ("WxHxD").
  explicit XvfbDisplay(const char* screen = "800x600x24");
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // False when Xvfb is missing or did not come up within 10 s.
  bool ok() const { return !m_strName.empty(); }
  const std::string& name() const { return m_strName; }  // ":N"

  // Runs argv with DISPLAY set to this server; its exit status, or -1 when it had to be killed
  // after timeoutMs or could not start.
  int Run(const std::vector<std::string>& argv, int timeoutMs) const;
  // Starts argv in the folder `dir` (empty: here) with DISPLAY set to this server and the
  // environment less the names in `unset`, plus `extra` ("NAME=value"); its pid, or -1.
  int Start(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& extra = {},
            const std::vector<std::string>& unset = {}) const;
  // Waits up to timeoutMs for a program of Start: its exit status, 128 + the signal that ended
  // it, or -1 when it had to be killed.
  static int Wait(int pid, int timeoutMs);

 private:
  int m_Pid = -1;
  std::string m_strName;
};

}  // namespace wq7::test
