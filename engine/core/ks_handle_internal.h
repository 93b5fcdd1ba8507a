// Shared by the handle sources only (never included by the game): the lookup-or-return step
// of every forwarding operation, and the log line of a row whose engine operation is not in
// this build yet.
#pragma once

#include "engine/core/ks_base_link.h"

// Resolves the handle's ID with the lookup into `var`; returns `bad` (nothing for void) when
// it resolves to nothing.
#define KS_RESOLVE(type, var, lookup, ...) \
  type* var = lookup(m_ID);                \
  if (!var) return __VA_ARGS__

// Logs once per row that its engine operation is still missing here.
#define KS_HANDLE_STAND_IN(row, waitsFor)                                              \
  do {                                                                                 \
    static bool logged = false;                                                        \
    if (!logged) KSBaseErrorLog("%s: stand-in until %s lands; does nothing", row, waitsFor); \
    logged = true;                                                                     \
  } while (0)
