// The object lines shared by the exported model (lz3/kkk) and exported character (lzc/kkc)
// readers: vertex kinds, vertices, polygons and materials collected until the object ends.
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

class KsObject;
class KsWorld;
class KsTextWords;

constexpr int KS_LZ3_MATERIAL_SLOTS = 64;

struct KsLz3Collection {
  KsLz3Collection();
  DWORD Layout = 0x200;  // position, normal, texture coordinates
  int Floats = 8;
  int TexSets = 1;
  int VertexSets = 1;
  int Smooth = 1;
  std::vector<float> Vertices;
  int VertexLines = 0;
  std::vector<short> Faces;
  std::vector<int> FacePolygon;  // the polygon each face was cut from
  std::vector<std::vector<int>> Polygons;
  int Material[KS_LZ3_MATERIAL_SLOTS];
  bool Used[KS_LZ3_MATERIAL_SLOTS];
};

// Takes a vertex-kind, "TextureCoordinates", "Morph", "v", "f" or "Material" line; false for
// any other line.
bool KSReadLz3Line(KsObject* object, KsWorld* world, KsLz3Collection& s, const KsTextWords& w);
// Builds the collected mesh into the object, releases the materials no polygon used when
// asked, and starts a new collection.
void KSFinishLz3Object(KsObject* object, KsWorld* world, KsLz3Collection& s, DWORD level, bool releaseUnused);
