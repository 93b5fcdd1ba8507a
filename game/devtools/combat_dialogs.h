// The battle developer tools' dialog resources (218 system edit, 219 help, 217 martial-art
// edit) as tables for the dialog toolkit, and the one way the tools run them: modally over the
// game's main window on the game's device.
#pragma once

#include "platform/dialog/win_dialog_box.h"

// Registers 217, 218 and 219 (again: harmless).
void RegisterCombatDialogs();
// Defined with the martial-art edit dialog.
void RegisterMartialArtEditDialog();
// What the procedure ended the dialog with; -1 for an unknown resource.
INT_PTR RunCombatDialog(int nResource, DLGPROC pProc);
