// The screens that the GUI's message dispatcher hands each window message to, as this shell
// has them: InstallMessageRoutes gives the dispatcher the shell's screen objects (the title,
// the video player, the menus, the shop, the collection book, the field and the cursor).
#pragma once

// Called once the input objects exist (InitBaseGameClass).
void InstallMessageRoutes();
