// The real game for the wiring tests: started on the sample data set under the test clock
// with every link and hook of the product emptied first (so only the game's own installs fill
// them; they get their earlier values back at the end), then driven from the title into a new
// game of story 1 on the base edition, one frame at a time, as a player would.
#pragma once

#include "platform/win32/win_types.h"

class ManClass;
class RoleManGroupClass;

namespace wq7::test {

// The sample game's heroes (the lead of story 1 and the one who joins in the village) and the
// villager who gives the herbs.
constexpr int kLeadHero = 2, kSecondHero = 1, kGiver = 37;

// Empties the hooks, starts the game and enters a new game; true once the field runs (mode 2).
bool StartWiredGame();
// Ends the game and puts the shell and the hooks back.
void EndWiredGame();
// From the title: new game, first story; true once the field runs.
bool NewGameFromTitle();
// From the field: Esc, the main menu's System tab, its exit and the question's yes; true once
// the title shows (mode 0).
bool LeaveToTitleByMenu();
// The party's group; the scheduled man of the id on the map (null when none).
RoleManGroupClass& WiredGroup();
ManClass* WiredFindMan(int nId);
// One frame; n frames; frames until done() or n frames (answers done()).
void WiredFrame();
void WiredFrames(int n);
template <class Fn>
bool WiredFramesUntil(Fn done, int n) {
  for (int i = 0; i < n && !done(); ++i) WiredFrame();
  return done();
}
// A key pressed and released over two frames.
void WiredKey(int vk);
// A left click at a point of the main window's client area over three frames.
void WiredClick(int x, int y);

}  // namespace wq7::test
