// Handles on one geometry element of a scene object (object ID and element position): the
// public way to read and edit meshes, billboards and line sets, used by the effect system, the
// 3D battle scene and the object's whole-mesh conversions. Every call resolves the object and
// the element again; for a stale object, a missing element or an element of another kind a
// getter answers 0 (outputs untouched) and a setter does nothing. A handle owns nothing.
//
// Frame selectors of the vertex writers: -1 the current (drawn) frame, -2 frame 0, k >= 0
// frame k; where a call says "negative: current", any negative value is the drawn frame.
// Writes mark the element for upload (KsObject::MarkGeometryDirty).
#pragma once

#include <cstdio>

#include "engine/core/ks_id.h"
#include "platform/win32/win_types.h"

struct KsGeometry;
struct KsMeshData;
class KsObject;

class KsGeometryHandle {
 public:
  KsGeometryHandle() = default;
  KsGeometryHandle(KsID object, int element) : m_Object(object), m_nElement(element) {}
  void Set(KsID object, int element) {
    m_Object = object;
    m_nElement = element;
  }

  int GetMaterial() const;
  // The new material gains a use; the old loses one (through its world with the release flag).
  void SetMaterial(int material, int release);
  void Show(int visible);
  int GetKind() const;

 protected:
  KsObject* Object() const;
  KsGeometry* Element(int kind = 0) const;
  void Mark(DWORD mask, int bounds) const;

  KsID m_Object = 0;
  int m_nElement = 0;
};

class KsMeshHandle : public KsGeometryHandle {
 public:
  using KsGeometryHandle::KsGeometryHandle;

  int GetStride() const;
  int GetVertexCount() const;
  int GetMorphFrameCount() const;
  int GetTriangleCount() const;
  int GetTexCoordSetCount() const;
  int GetTexCoordSetSize(int set) const;
  int GetVertexLayout() const;
  void GetVertex(int vertex, float* out, int current) const;
  // Floats first..last (clamped into the vertex) of the selected frame, and of the working copy.
  void SetVertexFloats(int vertex, const float* values, int first, int last, int frame);
  void SetVertexPosition(int vertex, float x, float y, float z, float w, int bounds, int frame);
  void SetVertexNormal(int vertex, float x, float y, float z, int frame);
  void SetVertexColor(int vertex, float r, float g, float b, int frame);
  void SetTexCoord(int vertex, const float* values, int set, int frame);
  void GetTriangle(int triangle, int* out) const;
  void SetTriangle(int triangle, const int* corners);
  // Layout 512: pushes every vertex along its normal by factor - 1; 1, or 0 for other meshes.
  int Inflate(float factor);
  int GetSkinWeightCount() const;
  int GetSkinWeights(int vertex, int* bones, float* weights) const;
  int NextTextureFrame(int ticks, int mode);
  // Layout conversions: 512 or 256 to 768 with the colour, 768 or 256 to 512 with new normals.
  void ConvertToColorLayout(float r, float g, float b);
  void ConvertToNormalLayout();
  // One more set of n (1 to 4) floats, copied from the previous set when asked and possible.
  void AddTexCoordSet(int n, int copy, DWORD word);
  void SetTexCoordSetValue(int set, DWORD word);
  void BuildFaceNormals(int reset);
  int GetFaceNormal(int triangle, float* out, int withFourth) const;

  // Writers (ks_geometry_writer.cpp): a chunk-25 element in the binary model format, or a
  // model of the text format; into a file of their own at path, or appended to an open file.
  void SaveBinary(const char* path, FILE* file) const;
  void ExportText(const char* path, FILE* file) const;

 private:
  KsMeshData* Mesh() const;
  // The start of the selected frame; null for a frame beyond the mesh.
  float* FrameData(KsMeshData* mesh, int frame) const;
  // Rebuilds every frame with n floats inserted at float `at` of each vertex by fill(vertex
  // out, old vertex); the current frame becomes 0 and the working copy holds frame 0.
  template <class Fill>
  void Restride(KsMeshData* mesh, int at, int n, Fill fill);
};

class KsBillboardHandle : public KsGeometryHandle {
 public:
  using KsGeometryHandle::KsGeometryHandle;

  void GetSize(float* width, float* height) const;
  // Negative values become 0.
  void SetSize(float width, float height);
  void SetRotation(float degrees);
  float GetRotation() const;
  void SetOpacity(float opacity);
  void SetColor(float r, float g, float b);
  void GetColor(float* r, float* g, float* b) const;
  void GetPosition(float* x, float* y, float* z) const;
  void SetPosition(float x, float y, float z);
  int NextTextureFrame(int ticks, int mode);
};

class KsLinesHandle : public KsGeometryHandle {
 public:
  using KsGeometryHandle::KsGeometryHandle;

  int GetFloatsPerVertex() const;
  int GetVertexCount() const;
  int GetLineType() const;
  void SetVertex(int vertex, const float* values, int first, int last);
  void GetVertex(int vertex, float* out) const;
};
