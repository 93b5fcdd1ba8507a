// Feeds arbitrary bytes to the general menu's panel table: the reader alone (a table it accepts
// must hold every record its count promises), then a general menu made from the bytes as its
// panel file, beside a small image set of three items, whose every panel is asked for its
// position, size and picture. A refused table ends in the fatal exit report (thrown here).
// Panels come from the file with any values: no query may read outside the table or the set
// or overflow its arithmetic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/gui/panels/general_menu.h"

// Any undefined behaviour ends the run, so that a wrapped position is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

// A stored image set ("FuzzSet") of three items: 2 x 2, 3 x 1 and 1 x 3 over a 6 x 3 picture.
std::string FuzzImageSet() {
  std::string body;
  auto put = [&body](int32_t v) {
    for (int i = 0; i < 4; ++i) body += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  for (int32_t v : {3, 6, 3, 0, 0, 2, 2, 2, 0, 5, 1, 5, 0, 6, 3}) put(v);
  body.append(6 * 3 * 2, '\x1F');
  std::string file("FuzzSet");
  file.resize(40, '\0');
  const auto size = static_cast<uint32_t>(body.size());
  for (uint32_t v : {size, size, 0u})
    for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>((v >> shift) & 0xFF);
  return file + body;
}

void QueryPanels(GeneralMenu& menu) {
  for (int panel = -1; panel <= menu.GetPanelCount(); ++panel) {
    int x = 0, y = 0, w = 0, h = 0, frame = 0;
    menu.GetPanelPosition(panel, &x, &y);
    menu.GetPanelSize(panel, &w, &h);
    menu.GetPanelFrame(panel, &frame);
    menu.GetFrameSize(frame, panel, &w, &h);
    menu.IsPanelPointOpaque(panel, x, y);
    for (int offset : {0, 1, -1}) FreeMemory(menu.GetPanelImage(panel, offset));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  const std::string set = FuzzImageSet();
  HoldFuzzFile("FuzzSet.dat", reinterpret_cast<const uint8_t*>(set.data()), set.size());
  std::strcpy(MenuLoactionFileName, "FuzzPanels.dat");
  std::strcpy(MenuLoactionFileIdStr, "WQ7 MenuLoaction");
  std::strcpy(GeneralMenuFileName, "FuzzSet.dat");
  std::strcpy(GeneralMenuFileIdStr, "FuzzSet");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  // An exact copy, so that any read past the end is outside the allocation.
  const std::vector<BYTE> bytes(data, data + size);
  const MenuPanelRecord* records = nullptr;
  int count = -1;
  const PanelTableError error = ParsePanelTable(bytes.data(), bytes.size(), "WQ7 MenuLoaction", &records, &count);
  if (error != PanelTableError::kNone) {
    if (records || count != 0) std::abort();
  } else if (count < 0 || 44 + static_cast<size_t>(count) * sizeof(MenuPanelRecord) > size) {
    std::abort();
  }
  HoldFuzzFile("FuzzPanels.dat", data, size);
  try {
    GeneralMenu menu;
    if (error != PanelTableError::kNone || menu.GetPanelCount() != count) std::abort();
    QueryPanels(menu);
  } catch (const ExitGameException&) {
    if (error == PanelTableError::kNone) std::abort();
  }
  return 0;
}
