// The game page's story-flag tools: the flag editor page (C), the flag listing written to and
// read from "Save\" (G, H) and the treasure listing of every map (P). They run inside the game
// page with display bit 0 set; the flags change through EventClass's ordinary operations.
#pragma once

constexpr int kEventFlagPageSize = 250;

// The editor: 250 flags a page from the first flag; PageUp/PageDown move a page, Enter toggles
// a typed flag, Esc leaves.
void EventFlagEditor();
void DrawEventFlagPage(int nFirst, int nPageSize, int nCapacity);
// The first flag of the page after PageUp / PageDown from nFirst.
int EventFlagPageUp(int nFirst);
int EventFlagPageDown(int nFirst, int nCapacity);
// G, H and P: a file name under "Save\" asked (with the default name), then the work.
void SaveEventFlagsAs();
void LoadEventFlagsFrom();
void SaveTreasureListAs();
