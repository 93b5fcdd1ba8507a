/*
 * Holds the one settings instance and restores its defaults.
 */
#include "launcher/update/update_settings.h"

hUpdateSettings g_UpdateSettings;

void ResetUpdateSettings() { g_UpdateSettings = hUpdateSettings{}; }
