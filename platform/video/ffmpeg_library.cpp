#include "platform/video/ffmpeg_library.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include <cstdio>
#include <future>
#include <iterator>
#include <mutex>
#include <string>

#include "platform/video/bink.h"

namespace ff {
#define FFMPEG_DEFINE(name) decltype(&::name) name = nullptr;
FFMPEG_FUNCTIONS(FFMPEG_DEFINE)
#undef FFMPEG_DEFINE
}  // namespace ff

namespace {

// The libraries by the names they are linked by (soname), each after those it depends on.
const char* const kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// Opens the libraries (kept open for the process's life) and fills ff; an empty string when every
// function was found, else what failed.
std::string LoadLibraries() {
  void* handles[std::size(kLibraries)] = {};
  for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
    handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* error = dlerror();
      return error ? error : kLibraries[i];
    }
  }
  auto find = [&handles](const char* name) -> void* {
    for (void* handle : handles)
      if (void* symbol = dlsym(handle, name)) return symbol;
    return nullptr;
  };
  std::string missing;
#define FFMPEG_FIND(name)                                          \
  ff::name = reinterpret_cast<decltype(ff::name)>(find(#name)); \
  if (!ff::name && missing.empty()) missing = "no function " #name;
  FFMPEG_FUNCTIONS(FFMPEG_FIND)
#undef FFMPEG_FIND
  return missing;
}

std::mutex g_LoadMutex;
std::shared_future<std::string> g_Load;  // waited for by its last holder, at exit at the latest

void StartLoad(std::launch policy) {
  const std::lock_guard<std::mutex> lock(g_LoadMutex);
  if (!g_Load.valid()) g_Load = std::async(policy, LoadLibraries).share();
}

}  // namespace

void LoadVideoLibrariesAhead() { StartLoad(std::launch::async); }

bool VideoLibrariesLoaded() {
  StartLoad(std::launch::deferred);  // nothing under way: loaded here, by the get below
  const std::string& failure = g_Load.get();
  static bool bReported = false;
  if (!failure.empty() && !bReported) {
    bReported = true;
    std::fprintf(stderr, "video: the FFmpeg libraries cannot be loaded (%s); videos are skipped\n", failure.c_str());
  }
  return failure.empty();
}
