#include "launcher/util/time_text.h"

#include <cstdio>
#include <ctime>

namespace {
char g_szTimeString[64];
}

const char* GetTimeString(int kind, int offsetSeconds) {
  g_szTimeString[0] = '\0';
  std::time_t when = std::time(nullptr) + offsetSeconds;
  std::tm local {};
  if (localtime_r(&when, &local) == nullptr) return g_szTimeString;
  const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
  const int hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
  switch (kind) {
    case 0:
      std::snprintf(g_szTimeString, sizeof g_szTimeString, "%02d:%02d:%02d", hour, minute, second);
      break;
    case 1:
      std::snprintf(g_szTimeString, sizeof g_szTimeString, "%d-%02d-%02d", year, month, day);
      break;
    case 2:
      std::snprintf(g_szTimeString, sizeof g_szTimeString, "%d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                    minute, second);
      break;
    case 3:
      std::snprintf(g_szTimeString, sizeof g_szTimeString, "%04d%02d%02d%02d%02d%02d", year, month, day, hour,
                    minute, second);
      break;
    default:
      break;
  }
  return g_szTimeString;
}
