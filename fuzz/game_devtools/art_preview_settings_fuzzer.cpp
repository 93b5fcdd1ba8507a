// Feeds art preview settings files to their reader and applies what it read to one record:
// lines are read in bounded chunks, and only record words that the keys name are written.
#include <cstdint>
#include <cstring>

#include "game/battle/stage/martial_art_edit.h"
#include "game/devtools/art_preview_settings.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ArtPreviewSettings s = ParseArtPreviewSettings(reinterpret_cast<const char*>(data), size);
  MartialArtEditRecord r{};
  // No effect list and a folder that holds nothing: effects come out 0.
  ApplyArtPreviewSettings(s, "fuzz-no-folder", nullptr, &r);
  if ((s.bFly && r.nFlyEffect != 0) || (s.bTarget && r.nTargetEffect != 0)) __builtin_trap();
  return 0;
}
