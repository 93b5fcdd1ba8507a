// The skin record of an object that a character's bones deform, and the object's skin data:
// its vertices' influences as one table that the object handle reads and deforms points with.
#pragma once

#include <vector>

#include "engine/objects/ks_geometry_element.h"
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

// Skin data: one entry per vertex of the object's mesh elements that have an influence table, in
// element order; entry e is Influences[Start[e]] .. Influences[Start[e + 1] - 1] (a negative bone
// marks an unused influence). Shared by an object and its clones through Users; the last user
// frees it.
struct KsSkinData {
  int Users = 1;
  std::vector<int> Start{0};
  std::vector<KsVertexWeight> Influences;
  int Count() const { return static_cast<int>(Start.size()) - 1; }
};
