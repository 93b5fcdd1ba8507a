// The replacement start: a launcher that runs from a folder whose last component holds "hTEMP"
// is a fresh copy that must take the place of the launcher in the parent folder. It writes its
// own bytes beside that launcher and renames them over it in one step (a running program's
// file is never written into, and no process is looked for or ended), then starts it there.
#pragma once

#include <string>

// True when the text "hTEMP" (exact case) occurs in the folder's last component.
bool IsReplacementFolder(const std::string& folder);

// Puts the bytes of sourcePath at targetPath through a rename, trying `tries` times pauseMs
// apart; after that many failures shows "前導程式拷貝失敗 !" and answers false. On success
// changes the current folder to the target's folder and starts the target there.
bool ReplaceLauncherProgram(const std::string& sourcePath, const std::string& targetPath, int tries, int pauseMs);
