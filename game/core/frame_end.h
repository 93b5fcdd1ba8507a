// The end of every frame: the debug overlay, the frame's 2D parts and texts, a pending
// screenshot of the 2D work surface (written before the present, so it shows this frame), and
// the present. Every frame handler and every screen that draws outside the frame loop call it.
#pragma once

// Always 1.
int ShowGameFrame();
// The same as ShowGameFrame.
int FlipScreen();
