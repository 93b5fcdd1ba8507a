// Opening the audio device: without a device the open fails with a reason and prints nothing of
// the ALSA library's own, whose error printing is back afterwards; with a device (SDL's dummy
// driver) it opens as before.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sound/mss.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable for the scope, putting back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_strName(name) {
    if (const char* old = std::getenv(name)) m_strOld = old, m_bHad = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_bHad) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
    else unsetenv(m_strName.c_str());
  }

 private:
  std::string m_strName, m_strOld;
  bool m_bHad = false;
};

TEST(AudioDevice, WithoutADeviceTheOpenFailsQuietlyAndAlsaPrintsAgainAfterwards) {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) GTEST_SKIP() << "no ALSA library on this system";
  // The library's current error handler (a variable of its own).
  auto* handler = static_cast<void**>(dlsym(alsa, "snd_lib_error"));
  ASSERT_NE(handler, nullptr);
  void* const before = *handler;
  wq7::test::TempDir dir;
  dir.Write("asound.conf", "");  // no card, no default device
  {
    ScopedEnv config("ALSA_CONFIG_PATH", (dir / "asound.conf").string());
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    testing::internal::CaptureStderr();
    HDIGDRIVER opened = AIL_open_digital_driver(22050, 16, 2, 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, nullptr);
    EXPECT_NE(std::string(AIL_last_error()), "");
    EXPECT_EQ(printed, "");
  }
  EXPECT_EQ(*handler, before);
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    HDIGDRIVER opened = AIL_open_digital_driver(22050, 16, 2, 0);
    EXPECT_NE(opened, nullptr);
    if (opened) AIL_close_digital_driver(opened);
  }
  EXPECT_EQ(*handler, before);
  dlclose(alsa);
}

}  // namespace
