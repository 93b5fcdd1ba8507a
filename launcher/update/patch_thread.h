// The patch thread: the one worker thread of the launcher, which runs RunPatchSequence once
// per start while the window stays responsive. It is stopped cooperatively: a stop request is
// seen between the sequence's steps and at every download progress report, and the caller
// waits for the thread to end (so archives are always closed or restored). Called by the main
// window on the main thread; the state here is safe to read from any thread.
#pragma once

class CPatchWindow;

// Stops a running patch thread (request and wait), then starts a new one on window.
bool StartPatchThread(CPatchWindow* window);
// Requests a stop and waits until the patch thread has ended; nothing when none runs.
void StopPatchThread();
bool IsPatchThreadRunning();
// Set when a patch thread ended, whatever its outcome; never cleared.
bool IsPatchDone();
// The result of the last finished sequence.
int GetPatchThreadResult();

// The thread's body: "StartGame" is disabled while the sequence runs.
void PatchThreadProc(CPatchWindow* window);
