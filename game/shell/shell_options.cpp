#include "game/shell/shell_options.h"

std::uint32_t g_OptionFlags;
int g_MemoryTier;
int g_CDDriveIndex;
int g_FontSet;
