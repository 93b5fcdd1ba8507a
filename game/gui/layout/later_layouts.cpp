/*
 * Spreads layout reading over many calls through one shared queue of owners, each holding an
 * unfinished build. ReadLayoutLater stores the build and queues its owner; StepLaterLayouts
 * advances the front owner, and FinishLayout ends the build and hands its first dialog to
 * LayoutRead. The queue holds plain pointers, so an owner's destructor takes it out.
 */
#include "game/gui/layout/later_layouts.h"

#include <algorithm>
#include <vector>

#include "base/core/error_log.h"
#include "game/gui/layout/dialog_layout.h"

namespace {

std::vector<LaterLayoutOwner*>& Queue() {
  static std::vector<LaterLayoutOwner*> queue;
  return queue;
}

}  // namespace

LaterLayoutOwner::~LaterLayoutOwner() { DropLaterLayout(); }

bool LaterLayoutOwner::LayoutStep(double dBudgetMs) {
  if (!m_pBuild) return true;
  if (!m_pBuild->Step(dBudgetMs)) return false;
  FinishLayout();
  return true;
}

void LaterLayoutOwner::FinishLayout() {
  if (!m_pBuild) return;
  ForgetLaterLayout(this);
  MenuGUI* pFirstDialog = m_pBuild->Finish();
  // m_pBuild is cleared before LayoutRead, so a LayoutStep or FinishLayout called from there finds
  // nothing to do.
  delete m_pBuild;
  m_pBuild = nullptr;
  LayoutRead(pFirstDialog);
}

void LaterLayoutOwner::ReadLayoutLater(DialogLayoutBuild* pBuild, const char* pszSrcFile, int nSrcLine) {
  if (!pBuild) ExitGameReport(pszSrcFile, nSrcLine, "Allocate DialogXMLReader Error", 0);
  // An earlier unfinished build is deleted without LayoutRead being called for it.
  DropLaterLayout();
  m_pBuild = pBuild;
  QueueLaterLayout(this);
}

void LaterLayoutOwner::DropLaterLayout() {
  ForgetLaterLayout(this);
  delete m_pBuild;
  m_pBuild = nullptr;
}

void QueueLaterLayout(LaterLayoutOwner* pOwner) {
  std::vector<LaterLayoutOwner*>& queue = Queue();
  if (pOwner && std::find(queue.begin(), queue.end(), pOwner) == queue.end()) queue.push_back(pOwner);
}

void ForgetLaterLayout(LaterLayoutOwner* pOwner) {
  std::vector<LaterLayoutOwner*>& queue = Queue();
  queue.erase(std::remove(queue.begin(), queue.end(), pOwner), queue.end());
}

bool StepLaterLayouts(double dBudgetMs) {
  std::vector<LaterLayoutOwner*>& queue = Queue();
  if (queue.empty()) return false;
  LaterLayoutOwner* pOwner = queue.front();
  if (pOwner->LayoutStep(dBudgetMs)) ForgetLaterLayout(pOwner);
  return true;
}

void FinishLaterLayouts() {
  // Each finish takes its owner out of the queue.
  while (!Queue().empty()) {
    LaterLayoutOwner* pOwner = Queue().front();
    pOwner->FinishLayout();
    ForgetLaterLayout(pOwner);
  }
}

double LaterStepBudgetMs(double dFrameCpuMs, int nSkipped) {
  // Enough room gives the rest of the frame target; otherwise the answer is -1 until nSkipped
  // reaches its limit, then 0.
  if (dFrameCpuMs <= kLaterFrameTargetMs - kLaterStepLeastMs) return kLaterFrameTargetMs - dFrameCpuMs;
  return nSkipped >= kLaterStepMaxSkips ? 0 : -1;
}

int LaterLayoutCount() { return static_cast<int>(Queue().size()); }
