// The shade the older 2D pages (hero data, pet growth) lay over the cards not selected: the
// general menu draws its panels straight onto the screen, so a card cannot be tinted as a
// copy; instead the screen under the card panel's opaque pixels is darkened towards black.
#pragma once

// Darkens the screen under panel nPanel's picture placed at (x, y) by level 0..255 (0 leaves
// it, 255 black), sparing the picture's transparent pixels. Nothing without a general menu or
// a picture for the panel. Main thread.
void ShadeOldPagePanel(int x, int y, int nPanel, int nLevel);
