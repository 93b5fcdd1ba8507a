// The extension handles: a second layer over the public handles for the game's resource layer,
// menus, combat scene and effect layer. Binary save and load of objects, cameras, scenes and
// characters (1 on success, 0 when the file could not be read or written), the bw3/bwc loaders
// (bwc before qvc before lzc, bw3 before qv3), annotation lookups of model objects, camera,
// light and sprite getters, sprite texture rectangles, material set-up, and operations that a
// character applies to all its skins. Bad ID or wrong kind: 0 or no effect unless stated.
#pragma once

#include <cstdio>

#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_material_handle.h"
#include "engine/core/ks_scene_handle.h"

class KsObjectExHandle : public KsObjectHandle {
 public:
  int SaveBinary(const char* file) const;
  int LoadBinary(const char* file) const;
  // A name without extension is looked for in the current folder as bw3, then qv3; bw3 is read
  // by the binary reader, qv3 by the text reader. 0 when nothing was found.
  int LoadModel(const char* file) const;
  int CountAnnotations(const char* keyword) const;
  // See KSGetAnnotation (ks_annotation_reader.h): out must hold maximum + 1 bytes.
  int GetAnnotation(const char* keyword, char* out, int maximum, int index) const;
  // Deletes every geometry element (releasing its material) and the device buffers.
  void RemoveGeometry() const;
  KsID GetParent() const;
  // Every distinct material of the object's elements gets the emissive colour.
  void SetEmissive(const float* rgb) const;
  int GetMotionFrameCount() const;
};

class KsCameraExHandle : public KsCameraHandle {
 public:
  // 0 for a bad ID or another kind; the float getters 0.0.
  int GetProjectionType() const;
  float GetAspectRatio() const;
  float GetLens() const;
  float GetNearPlane() const;
  float GetFarPlane() const;
  float GetFOV() const;
  float GetOrthoScale() const;
  // As the object operations, for any kind.
  int SaveBinary(const char* file) const;
  int LoadBinary(const char* file) const;
};

class KsLightExHandle : public KsLightHandle {
 public:
  // -1.0 for a bad ID or another kind.
  float GetIntensity() const;
  void GetColor(float* r, float* g, float* b) const;
};

class KsSpriteExHandle : public KsSpriteHandle {
 public:
  void GetPosition(int* x, int* y, int* depth) const;
  void GetSize(int* width, int* height) const;
  void BuildDeviceBuffers() const;
  // Texture coordinates of the corners: vertex 3 (left, top), 0 (left, bottom), 1 (right,
  // bottom), 2 (right, top).
  void SetTextureRect(float left, float top, float right, float bottom) const;
};

class KsSceneExHandle : public KsSceneHandle {
 public:
  // Hidden objects included.
  int SaveBinary(const char* file) const;
  // The reader's result.
  int LoadBinary(const char* file, KsID* objects, KsID* characters, FILE* stream) const;
  // A binary character file (bwc, qvc or lzc found in that order) into a new character, or
  // into the existing one; its ID or 0.
  KsID LoadCharacter(const char* file, KsID existing) const;
  int GetSavedObjectCount(const char* file) const;
  // 0 opaque, 1 alpha, 2 hidden objects of all render groups, 3 characters, 4 cameras,
  // 5 lights, 6 sprites, 7 groups, 8 particle systems; other codes 0.
  int CountEntities(int code) const;

 private:
  [[maybe_unused]] DWORD m_Spare = 1;  // set and never read, as the handle has always had it
};

class KsCharacterExHandle : public KsCharacterHandle {
 public:
  int SaveBinary(const char* file) const;
  int HasPose(int pose) const;
  int GetPoseLength(int pose) const;
  KsID GetSceneID() const;
  // Every skin's materials (attachments keep theirs).
  void SetEmissive(const float* rgb) const;
  // The extra-pass word of every skin (attachments keep theirs).
  void SetExtraPass(int value) const;
  // 8 corners of 3 floats of the skins' and attachments' stored vertices: (max x, max y, min z),
  // (min x, max y, min z), (min x, max y, max z), (max x, max y, max z), then the same at min y.
  // Without vertices the corners are made of 1.0e10 and -1.0e10.
  void GetBoundingCorners(float* out) const;
  // Sets the draw switch of the first material of every skin and attachment with a shader.
  void SetShown(int flag);
  // Once 0 it stays 0 until the next SetShown.
  int IsShown();
  // 1 when removed from the skins, 0 when not a skin, -1 for a bad character ID.
  int RemoveSkin(KsID object) const;
  // The first bone whose object has that name (without case); -1 when none or refused.
  int FindBone(const char* name) const;

 private:
  int m_bShown = 1;
};

class KsMaterialExHandle : public KsMaterialHandle {
 public:
  // Each given colour (null keeps it), then always the opacity.
  void SetColors(const float* ambient, const float* diffuse, const float* specular, const float* emissive,
                 float opacity) const;
  // The technique name of the material's shader into out (room for 33 characters); nothing is
  // written without a shader.
  void GetShaderTechniqueName(char* out) const;
  int GetDrawFlag() const;
  void LoadTextureWithAlphaMap(const char* file, const char* alphaMap) const;
};
