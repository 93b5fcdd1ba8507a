// The whole Win32 core stand-in in one include: types, paths, files, time, text and message
// boxes. Game and launcher files that were written against <windows.h> include this.
#pragma once

#include "platform/win32/win_types.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_handle.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_text.h"
#include "platform/win32/win_dialog.h"
