// The game's drawing of the item notices (the item table's and the party's notices: item gains,
// the chest's treasure window, unite-skill notices): general-menu panels, messages of the main
// text table and the big item icons, on the 2D back surface. The shell installs it with the item
// table and takes it away before the table goes.
#pragma once

// Points the item notices at the game's drawing (g_pItemNoticeView).
void InstallItemNoticeView();
// Takes it away again (no notice is drawn afterwards).
void RemoveItemNoticeView();
