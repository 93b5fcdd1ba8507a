/*
 * Shakes the map's view by adding a step to its origin each frame. SetFieldQuake saves the origin
 * and decodes the code; StepFieldQuake then moves the view until the length runs out and restores
 * that origin. With a null map the record still advances.
 */
#include "game/field/field_quake.h"

#include "base/core/clock.h"
#include "game/field/map_class.h"

namespace {

// The random span of a pattern's row: 1..3 small, 4..6 middle, 7..9 large (pattern - 1) % 3.
int QuakeRandomStep(int nRow) {
  static const int kHalf[3] = {6, 12, 20};
  return GetRandom(2 * kHalf[nRow] + 1) - kHalf[nRow];
}

void QuakeRestoreView(FieldQuakeStruct* q, MapBaseClass* pMap) {
  if (pMap) pMap->SetViewOrigin(q->nSavedX, q->nSavedY);
}

}  // namespace

void SetFieldQuake(FieldQuakeStruct* q, MapBaseClass* pMap, int nMode, int nCode) {
  const bool bRunning = q->nMode != 0;
  q->nCode = nCode;
  if (nMode == 0) {
    // The origin saved when the running quake started, not the shaken one of this frame.
    if (bRunning) QuakeRestoreView(q, pMap);
    q->nMode = 0;
    return;
  }
  // Saved only from rest: a quake replacing a running one keeps the first origin, since the
  // current one is already shaken.
  if (!bRunning && pMap) pMap->GetViewOrigin(&q->nSavedX, &q->nSavedY);
  q->nMode = nMode;
  q->nFrame = 0;
  if (nMode == 1) {
    q->nLength = nCode / 10;
  } else if (nMode == 2) {
    // Code 300512 gives length 30, step x 5, step y 12.
    q->nStepX = (nCode / 100) % 100;
    q->nStepY = nCode % 100;
    q->nLength = nCode / 10000;
  }
}

void StepFieldQuake(FieldQuakeStruct* q, MapBaseClass* pMap) {
  if (q->nMode == 0) return;
  // Length 30 moves the view on 31 calls (frames 0 to 30); the 32nd restores it.
  if (q->nLength != 0 && q->nFrame > q->nLength) {
    q->nMode = 0;
    QuakeRestoreView(q, pMap);
    return;
  }
  if (q->nMode == 1) {
    // Code 305 gives pattern 5: vertical only, half-span 12.
    const int p = q->nCode % 10;
    q->nStepX = q->nStepY = 0;
    if (p >= 1 && p <= 3) q->nStepX = QuakeRandomStep(p - 1);
    if (p >= 4 && p <= 6) q->nStepY = QuakeRandomStep(p - 4);
    if (p >= 7 && p <= 9) {
      q->nStepX = QuakeRandomStep(p - 7);
      q->nStepY = QuakeRandomStep(p - 7);
    }
  } else if (q->nMode == 2) {
    // Flipped before use, so the first move runs opposite to the decoded step.
    q->nStepX = -q->nStepX;
    q->nStepY = -q->nStepY;
  }
  if (pMap) {
    int x = 0, y = 0;
    pMap->GetViewOrigin(&x, &y);
    pMap->SetViewOrigin(x + q->nStepX, y + q->nStepY);
  }
  ++q->nFrame;
}
