// The object handle (ID class 7): moves, shows, fades, animates and queries a scene object of
// any kind (model, camera, light, terrain, particle system, force, sprite). Bad ID: 0 or null
// for value operations, 1.0 for GetOpacity, -1 for GetRenderGroup, AddMotionTrack and the
// element builders, -3 for the terrain moves, outputs untouched and no effect for the rest.
// Kinds (GetKind): 1 model, 2 camera, 3 light, 4 terrain, 6 particle system, 7 force, 8 sprite.
#pragma once

#include "engine/core/ks_handle.h"

class KsObjectHandle : public KsHandle {
 public:
  // Identity, hierarchy and display.
  KsID GetScene() const;
  int GetKind() const;
  const char* GetName() const;
  void SetName(const char* name) const;
  // Parent 0 detaches; non-zero when linked, 0 for a bad ID.
  int SetParent(KsID parent) const;
  KsID GetParent() const;
  void Show(int visible) const;
  int IsVisible() const;
  // A change below 0.001 is ignored.
  void SetOpacity(float opacity) const;
  float GetOpacity() const;
  void UseMaterialOpacity(int flag) const;
  void SetRenderOption(int code, int value) const;
  // The mode the renderer builds each element's device entry with; a change marks every
  // element for rebuilding.
  void SetGeometryMode(int mode) const;
  void MarkGeometryDirty(DWORD mask, int element) const;
  int ReleaseDeviceBuffers() const;
  // Only into a scene of the same world; a particle system's carrier object goes along.
  void ChangeScene(KsID scene) const;
  void SetRenderGroup(int number) const;
  int GetRenderGroup() const;
  // With the switch the copy gets copies of the materials, else it shares them.
  KsID Clone(int copyMaterials = 0) const;
  // Non-zero: the object-list and override-material passes draw the object once more right
  // after drawing it.
  void SetExtraPass(int value) const;
  // The object's mark word (0 for a bad ID); a marked object is drawn with its bounding box.
  void SetMark(int value) const;
  int GetMark() const;

  // Transform (mode 0 replace, 1 own axes, 2 parent's axes); moves update the children.
  void Translate(float x, float y, float z, int mode) const;
  void Rotate(int axis, float degrees, int mode) const;
  void SetQuaternion(float w, float x, float y, float z, int mode) const;
  void Scale(float x, float y, float z, int mode) const;
  // The local 3x4 matrix, or with the flag the world 4x4 matrix; null for a bad ID.
  const float* GetMatrix(int world) const;
  void SetMatrix(const float* m, int mode) const;
  void BakeTransform() const;
  void GetPosition(float* x, float* y, float* z) const;
  void SetPosition(float x, float y, float z) const;
  void GetDirection(float* face, float* up) const;
  void SetDirection(float* face, float* up) const;
  void GetWorldPosition(float* x, float* y, float* z) const;
  void SetWorldPosition(float x, float y, float z) const;
  void GetWorldDirection(float* face, float* up) const;
  void SetWorldDirection(float* face, float* up) const;
  void SetDirectionAxes(int face, int up) const;

  // Walking on a terrain.
  int PutOnTerrain(KsID terrain, int align, float heightNow, float frontProbe, float backProbe, float probeAngle,
                   float height) const;
  int GetTerrainTriangle() const;
  KsID GetTerrain() const;
  int MoveForward(float distance, int followTerrain, int align, float heightOffset, int collide) const;
  int MoveRight(float distance, int followTerrain, int align, float heightOffset, int collide) const;
  int TurnRight(float degrees) const;
  // The border edge of the current terrain triangle, turned to agree with the facing (against
  // it with forward 0), normalised into direction: 1, or 0 without a border edge (direction
  // untouched); -3 for a bad ID.
  int FollowTerrain(float* direction, int forward) const;

  // Files, detail levels and geometry.
  int Load(const char* file) const;
  void SaveText(const char* file) const;
  void SaveBinary(const char* file) const;
  void SetLODCount(int n) const;
  int LoadLOD(int level, const char* file, DWORD value, float distance) const;
  void UpdateLOD(const float* viewer) const;
  void SelectGeometry(int element) const;
  int GetGeometryCount() const;
  // Element builders: the new element's index among the object's elements, -1 for a bad ID.
  // A mesh of vertexCount vertices per frame (layout 0x100 positions, 0x200 with normals,
  // 0x300 with colours, each followed by the texture-coordinate sets) and 3 indices a triangle.
  int AddMesh(DWORD layout, int material, int frameCount, int vertexCount, int texSets, const int* setComponents,
              const float* vertices, int triangleCount, const WORD* indices, int updateBounds, int shown) const;
  int AddLines(int mode, int material, const float* points, int pointCount) const;
  int AddBillboard(DWORD mode, const float* position, const float* size, int material, const float* color) const;
  // A NURBS curve (kind 4) of count control points (x, y, z each), count + degree + 1 knots
  // and optional weights, drawn as segments lines.
  int AddGeometryKind4(int degree, const float* controlPoints, int count, const float* knots, const float* weights,
                       int material, int segments) const;
  // A NURBS surface (kind 5) of countU x countV control points, drawn as a segmentsU x
  // segmentsV grid.
  int AddGeometryKind5(int degreeU, int degreeV, const float* controlPoints, int countU, int countV,
                       const float* knotsU, const float* knotsV, const float* weights, int material,
                       int fourthValue, int segmentsU, int segmentsV) const;
  // A billboard at (x, y, z) in the object with a material of its own holding the texture (none
  // for a null name): one file for 0 or 1 frames, else frames 0..n-1 named with two digits
  // (frame digits 2) or four; a colour key turns the alpha test on. -1 for a bad ID.
  int AddBillboard(float x, float y, float z, float width, float height, const char* texture, int frames, float r,
                   float g, float b, int colorKey, BYTE keyR, BYTE keyG, BYTE keyB, DWORD elementWord,
                   int updateBounds, int frameDigits) const;
  // A value or field address of the selected element's mesh record (codes 0 to 7); 0 for no mesh.
  void* GetMeshData(int code) const;
  int GetPrimitiveCounts(int* primitives, int* vertices) const;
  void ConvertMeshesToNormalLayout() const;
  void AddTexCoordSets(int components, int copy) const;
  // Replaces the mesh elements by one mesh of that material whose corners within 0.001 on each
  // axis share a vertex (layout 768 then colours it white, 512 gives it normals).
  void BuildMergedGeometry(int material, DWORD layout) const;
  void GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const;
  // Frame 0's box of the mesh elements.
  void GetGeometryBounds(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const;

  // Animation and materials.
  int HasVertexAnimation() const;
  int PlayVertexAnimation(int step, int mode) const;
  void CreateMotion(int slotCount, int frameCount, const float* basePosition) const;
  int AddMotionTrack(int slot, DWORD kind, int keyCount, const int* keyFrames, const float* values) const;
  int GetMotionCount() const;
  // The motion frame the last PlayMotion set (not the motion's length); 0 without motion.
  float GetMotionLength() const;
  int PlayMotion(float frame) const;
  int GetMaterialCount() const;
  int GetMaterials(int* out) const;
  int PlayTextureAnimation(int ticks, int mode) const;
  int HasAnimatedTexture() const;
  void UpdateUVAnimation() const;
  int HasUVAnimation() const;
  int HasShader() const;
  // The first annotation whose first word is the keyword: its other words into out (maximum
  // characters plus the terminator); 0 when none or longer.
  int FindAnnotation(const char* keyword, char* out, int maximum) const;

  // The object's pre- and post-render callbacks (KsObject::RenderCallback); null for none.
  void SetPreRenderCallback(void (*callback)(KsID object)) const;
  void SetPostRenderCallback(void (*callback)(KsID object)) const;

  // Skin data: the influences of the object's mesh vertices, one entry a vertex, read as
  // floats bone, weight, bone, weight, ... (KsObject::GetSkinDataCount and the rest).
  // ResetSkinData drops the object's use of its record and starts a new empty one. The entry
  // readers answer 0 outside 0 .. count - 1; DeformSkinData moves vector (3 floats) as the skin
  // moves that entry's vertex, mode 0 a position, else a normal: 1 when moved.
  void ResetSkinData() const;
  int GetSkinDataCount() const;
  int GetSkinDataEntry(int entry, float* out0, float* out1, float* out2, float* out3) const;
  int CopySkinDataEntry(int entry, float* out, int n) const;
  int DeformSkinData(float* vector, int entry, int mode) const;

  // User data.
  void* SetUserData(int n) const;
  void* GetUserData() const;
  void FreeUserData() const;
  // Two words kept on the object for the game.
  void SetWord452(DWORD value) const;
  void SetWord456(DWORD value) const;
};
