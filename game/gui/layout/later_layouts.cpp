#include "game/gui/layout/later_layouts.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<LaterLayoutOwner*>& Queue() {
  static std::vector<LaterLayoutOwner*> queue;
  return queue;
}

}  // namespace

void QueueLaterLayout(LaterLayoutOwner* pOwner) {
  std::vector<LaterLayoutOwner*>& queue = Queue();
  if (pOwner && std::find(queue.begin(), queue.end(), pOwner) == queue.end()) queue.push_back(pOwner);
}

void ForgetLaterLayout(LaterLayoutOwner* pOwner) {
  std::vector<LaterLayoutOwner*>& queue = Queue();
  queue.erase(std::remove(queue.begin(), queue.end(), pOwner), queue.end());
}

bool StepLaterLayouts() {
  std::vector<LaterLayoutOwner*>& queue = Queue();
  if (queue.empty()) return false;
  LaterLayoutOwner* pOwner = queue.front();
  if (pOwner->LayoutStep()) ForgetLaterLayout(pOwner);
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

bool LaterStepFits(double dFrameCpuMs, int nSkipped) {
  return dFrameCpuMs <= kLaterStepBudgetMs || nSkipped >= kLaterStepMaxSkips;
}

int LaterLayoutCount() { return static_cast<int>(Queue().size()); }
