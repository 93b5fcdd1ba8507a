// Layouts that the game's start leaves for later: a screen made with its layout to come
// registers here, the shell's frames read the registered layouts one step a frame after the
// title shows (StepLaterLayouts, in registration order, one layout at a time), and the screen
// itself finishes its layout at once wherever it is used first. Main thread only.
#pragma once

// A screen whose layout is still to be read. LayoutStep reads one step (the first one hands
// the file to the parse-ahead worker: DialogLayoutBuild) and says whether the layout is there;
// FinishLayout reads the rest at once. The owner leaves the queue (ForgetLaterLayout) once its
// layout is there or when it goes.
class LaterLayoutOwner {
 public:
  virtual ~LaterLayoutOwner() = default;
  virtual bool LayoutStep() = 0;
  virtual void FinishLayout() = 0;
};

void QueueLaterLayout(LaterLayoutOwner* pOwner);
void ForgetLaterLayout(LaterLayoutOwner* pOwner);
// One step of the first queued layout; false when none is queued.
bool StepLaterLayouts();
// Reads every queued layout at once (before the shared menu scene goes).
void FinishLaterLayouts();
// How many layouts wait (for tests).
int LaterLayoutCount();
