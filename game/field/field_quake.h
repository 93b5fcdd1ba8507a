// The screen quake of the field: a field command starts a random shake or a swing of the map's
// view, and the field's frame prologue steps it until its length runs out. The field object
// holds the record (PeopleClass::m_Quake).
#pragma once

class MapBaseClass;

// Step x, step y (pixels), the view origin saved at the start, code, mode (0 off, 1 random,
// 2 swing), length in frames (0 endless), frame counter.
struct FieldQuakeStruct {
  int nStepX, nStepY;
  int nSavedX, nSavedY;
  int nCode, nMode, nLength, nFrame;
};

// Starts (mode 1 or 2) or stops (mode 0) the quake. Stopping a running quake puts the view back
// where it was when the quake started.
void SetFieldQuake(FieldQuakeStruct* pQuake, MapBaseClass* pMap, int nMode, int nCode);
// One frame of a running quake: the view moved by new steps, or put back once the length is over.
void StepFieldQuake(FieldQuakeStruct* pQuake, MapBaseClass* pMap);
