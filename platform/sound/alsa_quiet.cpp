#include "platform/sound/alsa_quiet.h"

#include <dlfcn.h>

namespace {

// snd_lib_error_handler_t; a null handler puts back the library's own, which prints.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SetHandler(void* library, AlsaErrorHandler handler) {
  if (!library) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(handler);
}

}  // namespace

// The same soname that SDL loads, so both share one library and its one handler.
QuietAlsaErrors::QuietAlsaErrors() : m_pLibrary(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
  SetHandler(m_pLibrary, &DropAlsaError);
}

QuietAlsaErrors::~QuietAlsaErrors() {
  SetHandler(m_pLibrary, nullptr);
  if (m_pLibrary) dlclose(m_pLibrary);
}
