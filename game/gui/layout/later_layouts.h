// Layouts that the game's start leaves for later: a screen made with its layout to come
// registers here, the shell's frames read the registered layouts one step a frame after the
// title shows (StepLaterLayouts, in registration order, one layout at a time), and the screen
// itself finishes its layout at once wherever it is used first. Main thread only.
#pragma once

class DialogLayoutBuild;
class MenuGUI;

// A screen whose layout may be read later: ReadLayoutLater queues the owner with its read to
// come. LayoutStep reads one step of up to a budget of processor time (the first one hands the
// file to the parse-ahead worker: DialogLayoutBuild) and says whether the layout is there; FinishLayout reads the rest at once.
// Either hands the read layout's first dialog to LayoutRead. The owner leaves the queue once its
// layout is there, or when it drops the read (DropLaterLayout) or goes.
class LaterLayoutOwner {
 public:
  virtual ~LaterLayoutOwner();
  bool IsLayoutRead() const { return m_pBuild == nullptr; }
  virtual bool LayoutStep(double dBudgetMs);
  virtual void FinishLayout();

 protected:
  // Takes pBuild (made with new (std::nothrow): null is fatal, "Allocate DialogXMLReader
  // Error" reported as from pszSrcFile and nSrcLine) and queues the owner.
  void ReadLayoutLater(DialogLayoutBuild* pBuild, const char* pszSrcFile, int nSrcLine);
  // Drops a read still to come, with the dialogs it made so far (before the scene they live in
  // goes), and leaves the queue.
  void DropLaterLayout();
  virtual void LayoutRead(MenuGUI* pFirstDialog) = 0;

 private:
  DialogLayoutBuild* m_pBuild = nullptr;
};

void QueueLaterLayout(LaterLayoutOwner* pOwner);
void ForgetLaterLayout(LaterLayoutOwner* pOwner);
// One step of the first queued layout, of up to dBudgetMs; false when none is queued.
bool StepLaterLayouts(double dBudgetMs = 0);
// Reads every queued layout at once (before the shared menu scene goes).
void FinishLaterLayouts();
// How long a frame whose own work so far took dFrameCpuMs of the game thread's CPU may read
// the layouts left for later (the main menu's and the queue's), after nSkipped frames in a row
// that left them alone: up to kLaterFrameTargetMs for the whole frame where that leaves at least
// kLaterStepLeastMs, so that the reads go to light frames and keep them light; else one piece
// (0) after kLaterStepMaxSkips frames without a read, so that the reads go on under any load;
// else none (a negative value).
inline constexpr double kLaterFrameTargetMs = 6.0;
inline constexpr double kLaterStepLeastMs = 1.0;
inline constexpr int kLaterStepMaxSkips = 8;
double LaterStepBudgetMs(double dFrameCpuMs, int nSkipped);
// How many layouts wait (for tests).
int LaterLayoutCount();
