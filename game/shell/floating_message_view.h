// The game's drawing of the floating messages (g_pFloatingMessageView of MessageClass): each
// message is a text record of the main text table, written at the place the pool gives, on the
// surface the pool's drawing pass names. The shell installs it with the message pool and takes
// it away before the pool goes.
#pragma once

// Points the floating messages at the main text table.
void InstallFloatingMessageView();
// Takes it away again (the messages are kept and expire, but nothing is drawn).
void RemoveFloatingMessageView();
