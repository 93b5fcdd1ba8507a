// Opening the audio device: without a device the open fails with a reason and prints nothing of
// the ALSA library's own, whose error printing is back afterwards; with a device (SDL's dummy
// driver) it opens as before. Headless runs with no driver named mix at a device's pace without
// one.
#include <SDL.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/sound/mss.h"
#include "platform/sound/pcm_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets (or, without a value, unsets) an environment variable for the scope, putting back what
// was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : m_strName(name) {
    if (const char* old = std::getenv(name)) m_strOld = old, m_bHad = true;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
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

// The mixer's output is taken without SDL at the pace of a device of the asked rate: neither
// stalled nor run flat out.
TEST(AudioDevice, HeadlessWithoutANamedDriverMixesAtADevicesPaceWithoutSDL) {
  ScopedEnv headless("WQ7_HEADLESS", "1");
  ScopedEnv driver("SDL_AUDIODRIVER", std::nullopt);
  static std::atomic<long> s_nFrames;
  s_nFrames = 0;
  SetMixTap([](const std::int16_t*, int count, void*) { s_nFrames += count; }, nullptr);
  const auto opened_at = std::chrono::steady_clock::now();
  HDIGDRIVER opened = AIL_open_digital_driver(22050, 16, 2, 0);
  ASSERT_NE(opened, nullptr) << AIL_last_error();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long frames = s_nFrames;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_at).count();
  AIL_close_digital_driver(opened);
  SetMixTap(nullptr, nullptr);
  EXPECT_GE(frames, 512);                                     // a buffer at least
  EXPECT_LE(frames, static_cast<long>(22050 * seconds) + 512);  // never ahead of the clock
}

}  // namespace
