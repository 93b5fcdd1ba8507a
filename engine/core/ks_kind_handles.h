// Handles on objects of one kind: cameras (kind 2), lights (3), terrains (4), particle systems
// (6), forces (7) and sprites (8). Each is an object handle, so every object operation works
// through it too; a kind operation refuses an object of another kind exactly like a bad ID
// (the value in the comments, or no effect) and changes nothing.
#pragma once

#include "engine/core/ks_object_handle.h"

class KsCameraHandle : public KsObjectHandle {
 public:
  // 1 perspective, 2 orthogonal.
  void SetProjectionType(int type) const;
  void SetAspectRatio(float ratio) const;
  void SetLens(float millimetres) const;
  void SetAperture(float aperture) const;
  void SetFOV(float degrees) const;
  void SetNearPlane(float distance) const;
  void SetFarPlane(float distance) const;
  void SetOrthoScale(float scale) const;
  void SetScreenRange(float x, float y, float width, float height) const;
  // Copies the 4x4 projection matrix; 0 when refused.
  int GetProjectionMatrix(float* out) const;
  // Stores a whole 4x4 projection; the next lens or plane setter builds it anew.
  void SetProjectionMatrix(const float* m) const;
  void GetViewMatrix(float* out) const;
  int HasFovAnimation() const;
  int PlayFovAnimation(int frame) const;
  // Renders the camera's view through the viewport; 0 when either is refused.
  int RenderViewport(KsID viewport, int clearColor, int clearDepth) const;
};

class KsLightHandle : public KsObjectHandle {
 public:
  void SetLightType(int type) const;
  void SetColor(float r, float g, float b) const;
  void SetIntensity(float intensity) const;
  void SetRange(float range) const;
  // The spot light's attenuation between its cones: inner and outer cone angles in degrees and
  // the falloff.
  void SetAttenuation(float inner, float outer, float falloff) const;
  void SetShadowFlag(int flag) const;
  // 1 when the texture loaded into the light's own material.
  int LoadProjectedTexture(const char* file) const;
  void ComputeLightingCoefficients(const float* direction, int resolution) const;
};

class KsTerrainHandle : public KsObjectHandle {
 public:
  int BuildTriangleSets() const;
  // Null when refused.
  float* GetBorderEdges(float* out, int maximum, int* count) const;
  // -1 when refused, without a neighbour or out of range.
  int GetNeighbourTriangle(int triangle, int edge) const;
  // The triangles sharing a corner with the triangle (itself left out), at most maximum of them
  // into out: their count; -1 when refused or for an unknown triangle.
  int QueryTriangle(int triangle, int* out, int maximum) const;
};

class KsParticleSystemHandle : public KsObjectHandle {
 public:
  void SetMaxParticles(int n) const;
  void Reset() const;
  void SetParticleLife(float base, float spread) const;
  void SetParticleMass(float base, float spread) const;
  // Null vectors count as zero.
  void SetParticleVelocity(const float* base, const float* spread) const;
  void SetParticlePosition(float x, float y, float z) const;
  void SetParticleSize(float width, float height, float spread) const;
  void SetFade(int frames) const;
  void SetParticleRolling(int mode, float speed) const;
  // The particles' material index; -1 when refused.
  int SetParticleTexture(const char* name, int frames, const float* color, int colorKey, BYTE r, BYTE g, BYTE b,
                         int frameDigits) const;
  void SetBlendMode(int mode) const;
  // The pool's billboard type word for particles born later (0 camera-facing, 1 flat plates).
  void SetPoolValue(DWORD type) const;
  void SetParticleCallback1(int (*callback)(float*, float*, float*, void*, void*)) const;
  void SetParticleCallback2(void (*callback)(KsID, int, KsID, int, float, float*, void*)) const;
  KsID GetParticleObject() const;
  int GetParticleCapacity() const;
  // The indices of the live particles among the first n records; their count (0 when refused).
  int GetParticles(int* out, int n) const;
  // Address of one field of particle i; null outside the pool or when refused.
  void* GetParticleValue(int particle, int code) const;
  void SetParticleValue(int particle, int code, const void* value) const;
  // The material of particle i's billboard, the system's own material for a negative i; -1
  // when refused, for a free record or outside the records.
  int GetParticleState(int particle) const;
  // countPerPoint particles at each emitter point (in world axes with the flag); the number
  // born, -1 when refused.
  int EmitFromParent(int countPerPoint, int world) const;
  // One particle at the position (offset from the system's world position when relative) with
  // that velocity; 1 when it was born, 0 when the pool is full or refused.
  int EmitBetween(const float* position, const float* velocity, int relative) const;
  // steps evenly spaced places along the path of count points, a particle at each emitter
  // point there (until the pool is full); the number born, 0 when refused or for fewer than two
  // points.
  int EmitFromPoints(const float* points, int count, int steps) const;
  int EmitFromGeometry(KsID object, int countPerVertex) const;
  // Up to count particles (at most the pool's capacity) on a sphere of radius base + r x spread
  // about the system's world position, moving along the direction at speed base + r x spread
  // (towards the centre with inward 1), each living 300 frames: the first 6k^2 directions, k the
  // whole square root of count / 6, on a jittered grid over the cube's faces, the rest random.
  // The number born, 0 when refused.
  int EmitSphere(const float* radius, int count, const float* speed, int inward) const;
  void Play(int frame, int steps) const;
};

class KsForceHandle : public KsObjectHandle {
 public:
  // Modes 1 to 8.
  void SetForceType(int mode) const;
  void SetMagnitude(float strength) const;
  // The mode-8 function, called with the particle's force vector (three floats).
  void SetForceValue(void (*function)(float* force)) const;
};

class KsSpriteHandle : public KsObjectHandle {
 public:
  // "NULL" as the texture name for none.
  void SetImage(const int* anchor, int width, int height, const float* color, const char* texture, int frames,
                int colorKey, BYTE r, BYTE g, BYTE b, int filter) const;
  // The image from a pixel block (Direct3D format code), cut into power-of-two tiles.
  void SetLargeImage(const int* anchor, int width, int height, const float* color, const void* pixels,
                     int imageWidth, int imageHeight, int pixelFormat, int alpha, int colorKey, BYTE r, BYTE g, BYTE b,
                     int filter) const;
  void SetColor(float r, float g, float b) const;
  void SetPosition(int x, int y, int depth) const;
  void SetPositionF(float x, float y, float depth) const;
};
