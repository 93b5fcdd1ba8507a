// The message box and debugger output of the Win32 stand-in, for the base library's files.
#pragma once

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"
