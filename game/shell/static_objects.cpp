#include "game/shell/static_objects.h"

#include "game/devtools/combat_debug_statics.h"

namespace {
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}
// Records the construction of the static object declared right after it.
struct Made {
  explicit Made(const char* pszName) { Order().push_back(pszName); }
};
}  // namespace

void KeepStaticObjects() {}

const std::vector<std::string>& GetStaticObjectOrder() { return Order(); }

// In construction order; destruction runs in reverse.
static Made s_CrashReporterMade("crash reporter");
CrashReporter g_CrashReporter;
static Made s_TraceMade("battle trace");
CombatDebugTrace g_CombatDebugTrace;
static Made s_DialogsMade("debug dialogs");
CombatDebugDialog g_CombatDebugDialog[5];
static Made s_StyleMade("battle menu text style");
TextStyleRecord g_CombatMenuTextStyle;
static Made s_WindowListMade("GUI window list");
std::vector<void*> g_GuiWindowList;
