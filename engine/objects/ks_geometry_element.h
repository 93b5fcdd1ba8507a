// KsGeometry: one geometry element of an object (a mesh, billboard, line set or NURBS curve
// or surface) with its material, level, shown flag, change mask and bounds, and the data
// records of each kind. Objects own their elements in a list (ks_object.h); the builders and
// model readers fill them, the geometry handles write vertices through them and the render
// back end uploads what the change mask names.
//
// Data records are shared between elements by their user count (Users, 1 when made); an
// element releases its record with ReleaseData and the last user frees it. Mesh frames are
// one block: frame f starts at float f x (vertex count x stride + 9), and after a frame's
// vertices come its nine bound floats (min x, max x, min y, max y, min z, max z, centre).
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

enum KsGeometryKind {
  KS_GEOMETRY_MESH = 1,
  KS_GEOMETRY_BILLBOARD = 2,
  KS_GEOMETRY_LINES = 3,
  KS_GEOMETRY_NURBS_CURVE = 4,
  KS_GEOMETRY_NURBS_SURFACE = 5,
};

// Vertex layouts: base floats in brackets, then the texture-coordinate sets.
enum KsVertexLayout : DWORD {
  KS_LAYOUT_POSITION = 256,         // position [3]
  KS_LAYOUT_NORMAL = 512,           // position, normal [6]
  KS_LAYOUT_COLOR = 768,            // position, colour r, g, b [6]
  KS_LAYOUT_SCREEN = 1024,          // screen x, y, z, w, colour [7]
  KS_LAYOUT_FOUR = 1280,            // four floats, position first
  KS_LAYOUT_FIVE = 1536,            // five floats, position first
};

// Element change-mask bits (what the back end uploads next).
constexpr DWORD KS_CHANGE_NORMALS = 0x100;
constexpr DWORD KS_CHANGE_POSITIONS = 0x200;
constexpr DWORD KS_CHANGE_TEXCOORDS = 0x400;
constexpr DWORD KS_CHANGE_COLORS = 0x800;
constexpr DWORD KS_CHANGE_BILLBOARD_SIZE = 0x2000;
constexpr DWORD KS_CHANGE_REBUILD = 0x1000000;

constexpr int KS_BOUND_FLOATS = 9;
constexpr int KS_MAX_TEXTURE_SETS = 8;

// Floats of a layout before its texture-coordinate sets; 0 for an unknown code.
int KsLayoutBaseFloats(DWORD layout);

struct KsGeometryData {
  virtual ~KsGeometryData() = default;
  int Users = 1;
};

struct KsVertexWeight {
  DWORD Bone;
  float Weight;
};

struct KsMeshData : KsGeometryData {
  DWORD Layout = KS_LAYOUT_POSITION;
  int VertexCount = 0;
  int TriangleCount = 0;
  int Stride = 0;
  int TexSetCount = 0;
  int ComponentTotal = 0;
  std::vector<int> SetComponents;
  std::vector<DWORD> SetFlags;
  DWORD ElementWord = 0;
  float* DrawnVertices = nullptr;  // a frame of Frames, or Deformed.data()
  std::vector<float> Deformed;     // one frame block written by skin deformation
  std::vector<WORD> Triangles;     // 3 per triangle
  int FrameCount = 1;
  int CurrentFrame = 0;
  std::vector<float> Frames;
  int WeightCount = 0;
  std::vector<KsVertexWeight> Weights;
  std::vector<float> FacePlanes;  // ray-test cache: 4 floats a triangle for every frame
  int TangentMode = 0;

  int FrameFloats() const { return VertexCount * Stride + KS_BOUND_FLOATS; }
  float* Frame(int f) { return Frames.data() + static_cast<size_t>(f) * static_cast<size_t>(FrameFloats()); }
  const float* Frame(int f) const {
    return Frames.data() + static_cast<size_t>(f) * static_cast<size_t>(FrameFloats());
  }
  float* FrameBounds(int f) { return Frame(f) + VertexCount * Stride; }
};

struct KsBillboardData : KsGeometryData {
  DWORD Type = 0;  // a top byte of 1 uploads a position change as a billboard change
  float Position[3] = {0, 0, 0};
  float Size[2] = {10, 10};
  float Color[3] = {1, 1, 1};
  float Rotation = 0;  // radians
  float FloatWord = 1.0f;
  int Changed = 1;
};

struct KsLinesData : KsGeometryData {
  int Mode = 0;  // 1 list, 2 strip, other loop
  std::vector<float> Points;
  int PointCount() const { return static_cast<int>(Points.size() / 3); }
};

struct KsNurbsCurveData : KsGeometryData {
  int Degree = 0;
  int ControlPointCount = 0;
  std::vector<float> Knots;           // control points + degree + 1
  std::vector<float> ControlPoints;   // x, y, z
  std::vector<float> Weights;
  std::vector<float> WeightedPoints;  // x w, y w, z w
  int Segments = 0;
};

struct KsNurbsSurfaceData : KsGeometryData {
  int FourthValue = 0;
  int DegreeU = 0, DegreeV = 0;
  int CountU = 0, CountV = 0;
  std::vector<float> KnotsU, KnotsV;
  std::vector<float> ControlPoints;  // CountU x CountV points, x, y, z
  std::vector<float> Weights;
  std::vector<float> WeightedPoints;
  int SegmentsU = 0, SegmentsV = 0;
};

struct KsGeometry {
  int Index = 0;
  int Kind = KS_GEOMETRY_MESH;
  int Shown = 1;
  DWORD ChangeMask = KS_CHANGE_REBUILD;
  DWORD LODLevel = 0;
  int Material = -1;
  KsGeometryData* pData = nullptr;
  float Box[6] = {1e10f, -1e10f, 1e10f, -1e10f, 1e10f, -1e10f};
  float Centre[3] = {0, 0, 0};
  float Radius = 0;
  KsGeometry* pNext = nullptr;
  KsGeometry* pPrev = nullptr;

  KsMeshData* Mesh() const { return Kind == KS_GEOMETRY_MESH ? static_cast<KsMeshData*>(pData) : nullptr; }
  KsBillboardData* Billboard() const {
    return Kind == KS_GEOMETRY_BILLBOARD ? static_cast<KsBillboardData*>(pData) : nullptr;
  }
  KsLinesData* Lines() const { return Kind == KS_GEOMETRY_LINES ? static_cast<KsLinesData*>(pData) : nullptr; }
  KsNurbsCurveData* Curve() const {
    return Kind == KS_GEOMETRY_NURBS_CURVE ? static_cast<KsNurbsCurveData*>(pData) : nullptr;
  }
  KsNurbsSurfaceData* Surface() const {
    return Kind == KS_GEOMETRY_NURBS_SURFACE ? static_cast<KsNurbsSurfaceData*>(pData) : nullptr;
  }

  // Box, centre and radius from the data: a mesh from that frame (start values 1e6, written
  // into the frame's bound floats too), a billboard from its position and half diagonal,
  // lines and NURBS from their points (start values 1e10).
  void ComputeBounds(int frame);
  // One user less; the last frees the record. The data pointer becomes null.
  void ReleaseData();
};

// Box and centre of count points (3 floats, stride floats apart) with the given start values;
// an empty set keeps the start box and centre 0. Writes 9 floats.
void KsComputePointBounds(float* out9, const float* points, int count, int stride, float start);
// Half the largest extent of a six-float box.
float KsBoxRadius(const float* box);

// Vertex normals of a layout-512 mesh in every frame: plain (each vertex's faces) or welded
// (vertices within 0.001 in frame 0 share their faces). Normalised; no face gives (0, 0, 1).
void KsMeshComputeNormals(KsGeometry* element);
void KsMeshComputeWeldedNormals(KsGeometry* element);
