// Renderer threads of the shared context: headless runs draw on the calling thread unless the
// user chose a thread count; windowed runs keep the renderer's own choice.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/d3d9/gl_context.h"
#include "platform/win32/win_window.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

constexpr const char* kRendererThreadsVar = "LP_NUM_THREADS";

// Puts the variable back as it was when the test ends.
class RendererThreadsEnvGuard {
 public:
  RendererThreadsEnvGuard() {
    if (const char* v = std::getenv(kRendererThreadsVar)) saved_ = v;
  }
  ~RendererThreadsEnvGuard() {
    if (saved_) setenv(kRendererThreadsVar, saved_->c_str(), 1);
    else unsetenv(kRendererThreadsVar);
  }

 private:
  std::optional<std::string> saved_;
};

struct RendererThreadsCase {
  const char* name;
  bool headless;
  const char* userValue;  // null: unset
  const char* expected;   // null: still unset
  bool expectedNoThreads;
};

const RendererThreadsCase kRendererThreadsCases[] = {
    {"headless, unset: no threads", true, nullptr, "0", true},
    {"headless, user's count stands", true, "4", "4", false},
    {"headless, user's zero stands", true, "0", "0", true},
    {"windowed, unset stays unset", false, nullptr, nullptr, false},
    {"windowed, user's count stands", false, "2", "2", false},
};

TEST(D3D9RendererThreads, HeadlessRunsChooseNoThreadsUnlessTheUserChose) {
  RendererThreadsEnvGuard guard;
  for (const RendererThreadsCase& c : kRendererThreadsCases) {
    SCOPED_TRACE(c.name);
    if (c.userValue) setenv(kRendererThreadsVar, c.userValue, 1);
    else unsetenv(kRendererThreadsVar);
    EXPECT_EQ(GlChooseRendererThreads(c.headless), c.expectedNoThreads);
    const char* now = std::getenv(kRendererThreadsVar);
    if (c.expected) {
      ASSERT_NE(now, nullptr);
      EXPECT_STREQ(now, c.expected);
    } else {
      EXPECT_EQ(now, nullptr);
    }
  }
}

// Names of the process's threads that belong to the software renderer.
int RendererThreadsRunning() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string name;
      if (std::getline(comm, name) && name.rfind("llvmpipe", 0) == 0) ++n;
    }
    closedir(dir);
  }
  return n;
}

// The whole way: a headless device draws and reads back with the renderer's threads never
// started. Only for the software renderer, and only when the user set no other count.
TEST(D3D9RendererThreads, HeadlessDeviceDrawsWithoutRendererThreads) {
  if (!IsHeadless()) GTEST_SKIP() << "windowed run";
  const char* user = std::getenv(kRendererThreadsVar);
  if (user && std::strcmp(user, "0") != 0) GTEST_SKIP() << "the user chose " << user << " renderer threads";
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 32, 32));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer || !std::strstr(renderer, "llvmpipe")) GTEST_SKIP() << "not the software renderer";
  ASSERT_EQ(t.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff2040c0, 1.f, 0), D3D_OK);
  const std::vector<DWORD> px = ReadPixels(t.device.get());
  ASSERT_EQ(px.size(), 32u * 32u);
  EXPECT_EQ(Blue(PixelAt(px, 32, 5, 5)), 0xc0);
  EXPECT_EQ(RendererThreadsRunning(), 0);
}

}  // namespace
