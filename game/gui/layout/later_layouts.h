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
// Whether a frame whose own work so far took dFrameCpuMs of the game thread's CPU steps the
// layouts left for later (the main menu's and the queue's), after nSkipped frames in a row that
// left them alone: when the frame is within kLaterStepBudgetMs, so that a step goes to a light
// frame rather than on top of a heavy one, or after kLaterStepMaxSkips frames over it, so that
// the reads go on under any load.
inline constexpr double kLaterStepBudgetMs = 3.0;
inline constexpr int kLaterStepMaxSkips = 8;
bool LaterStepFits(double dFrameCpuMs, int nSkipped);
// How many layouts wait (for tests).
int LaterLayoutCount();
