/*
 * Runs the patch sequence on one background thread and publishes its state through atomics that
 * can be read without the lock.
 */
#include "launcher/update/patch_thread.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "launcher/update/game_file.h"
#include "launcher/update/patch_process.h"
#include "launcher/update/patch_status.h"

namespace {

std::mutex g_ThreadMutex;  // guards g_PatchThread (start and stop come from the main thread)
std::thread g_PatchThread;
std::atomic<bool> g_bRunning{false};
std::atomic<bool> g_bPatchDone{false};
std::atomic<int> g_nResult{0};

}  // namespace

void PatchThreadProc(CPatchWindow* window) {
  if (window != nullptr) window->SetButtonEnabled("StartGame", false);
  g_nResult.store(RunPatchSequence(window));
  // The result is stored before the done flag, so whoever sees the flag finds a result already
  // there.
  g_bPatchDone.store(true);
  g_bRunning.store(false);
  if (window != nullptr) window->SetButtonEnabled("StartGame", true);
}

void StopPatchThread() {
  std::lock_guard<std::mutex> lock(g_ThreadMutex);
  // A thread that has finished by itself is still joinable and must be joined before its variable
  // is reused. Calling this from the patch thread would make it wait for itself.
  if (!g_PatchThread.joinable()) return;
  GameFile::RequestStop(true);
  g_PatchThread.join();
  GameFile::RequestStop(false);
}

bool StartPatchThread(CPatchWindow* window) {
  // Called before the lock is taken, because it locks the same non-recursive mutex.
  StopPatchThread();
  std::lock_guard<std::mutex> lock(g_ThreadMutex);
  GameFile::RequestStop(false);
  // Set before the thread exists; set afterwards, it could overwrite the false of a run that ended
  // quickly.
  g_bRunning.store(true);
  g_PatchThread = std::thread(PatchThreadProc, window);
  return true;
}

bool IsPatchThreadRunning() { return g_bRunning.load(); }
bool IsPatchDone() { return g_bPatchDone.load(); }
int GetPatchThreadResult() { return g_nResult.load(); }
