// The skin record of an object that a character's bones deform.
#pragma once

#include "platform/win32/win_types.h"

class KsCharacter;

// The most distinct bones a skin's bone list holds.
constexpr int KS_MAX_SKIN_BONES = 256;

struct KsSkinRecord {
  DWORD bDeformPending;  // set at attachment and by the character's bone updates
  KsCharacter* pCharacter;
  int nBoneCount;
  int* pBones;  // distinct bone indices in order of first appearance
};
