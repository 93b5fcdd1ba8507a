// The links through which the animation script player (game data) runs its talks on an
// AutoDialog of its own: made with a file number, released, a talk started (owner kind 2, the
// player as owner script, display reset), one step drawn and processed, and window messages.
// The shell installs them at start-up.
#pragma once

void InstallAutoDialogLinks();
