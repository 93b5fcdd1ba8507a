// The kind handles: the object of the ID, refused unless it is of the handle's kind.
#include "engine/core/ks_kind_handles.h"

#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/objects/ks_sprite.h"
#include "engine/objects/ks_terrain.h"

// Gives the game typed access to cameras, lights, terrains, particle systems, forces and sprites
// through handles that hold only an ID. Each method looks the ID up anew with KindOf, which yields
// null unless the object exists and has the handle's kind, and then calls the matching engine
// method. Most of the work is done by that object; a few methods here also convert a number, fill
// in missing vectors, look up a second entity or turn a result into 0 or 1. A method name here and
// the engine method it calls do not always agree, so read the call to learn the effect.
#define KS_CAMERA_OR(...) KS_RESOLVE(KsCamera, camera, (KindOf<KsCamera, KS_OBJECT_CAMERA>), __VA_ARGS__)
// The lookup is wrapped in parentheses because the comma between its template arguments would
// otherwise split it into two macro arguments.
#define KS_LIGHT_OR(...) KS_RESOLVE(KsLight, light, (KindOf<KsLight, KS_OBJECT_LIGHT>), __VA_ARGS__)
#define KS_TERRAIN_OR(...) KS_RESOLVE(KsTerrain, terrain, (KindOf<KsTerrain, KS_OBJECT_TERRAIN>), __VA_ARGS__)
#define KS_SYSTEM_OR(...) \
  KS_RESOLVE(KsParticleSystem, system, (KindOf<KsParticleSystem, KS_OBJECT_PARTICLE_SYSTEM>), __VA_ARGS__)
#define KS_FORCE_OR(...) KS_RESOLVE(KsParticleForce, force, (KindOf<KsParticleForce, KS_OBJECT_FORCE>), __VA_ARGS__)
#define KS_SPRITE_OR(...) KS_RESOLVE(KsSprite, sprite, (KindOf<KsSprite, KS_OBJECT_SPRITE>), __VA_ARGS__)

void KsCameraHandle::SetProjectionType(int type) const {
  KS_CAMERA_OR();
  camera->SetProjectionType(type);
}
void KsCameraHandle::SetAspectRatio(float ratio) const {
  KS_CAMERA_OR();
  camera->SetAspectRatio(ratio);
}
void KsCameraHandle::SetLens(float millimetres) const {
  KS_CAMERA_OR();
  camera->SetLens(millimetres);
}
void KsCameraHandle::SetAperture(float aperture) const {
  KS_CAMERA_OR();
  camera->SetAperture(aperture);
}
void KsCameraHandle::SetFOV(float degrees) const {
  KS_CAMERA_OR();
  camera->SetFOV(degrees);
}
void KsCameraHandle::SetNearPlane(float distance) const {
  KS_CAMERA_OR();
  camera->SetNearPlane(distance);
}
void KsCameraHandle::SetFarPlane(float distance) const {
  KS_CAMERA_OR();
  camera->SetFarPlane(distance);
}
void KsCameraHandle::SetOrthoScale(float scale) const {
  KS_CAMERA_OR();
  camera->SetOrthoScale(scale);
}
void KsCameraHandle::SetScreenRange(float x, float y, float width, float height) const {
  KS_CAMERA_OR();
  camera->SetScreenRange(x, y, width, height);
}
int KsCameraHandle::GetProjectionMatrix(float* out) const {
  KS_CAMERA_OR(0);
  // Copies the whole matrix, so `out` must have room for 16 floats and the caller never holds a
  // pointer into the camera. On a bad ID nothing is written and the result is 0.
  for (int i = 0; i < 16; ++i) out[i] = camera->GetProjectionMatrix()[i];
  return 1;
}
void KsCameraHandle::SetProjectionMatrix(const float* m) const {
  KS_CAMERA_OR();
  camera->SetProjectionMatrix(m);
}
void KsCameraHandle::GetViewMatrix(float* out) const {
  KS_CAMERA_OR();
  camera->GetViewMatrix(out);
}
int KsCameraHandle::HasFovAnimation() const {
  KS_CAMERA_OR(0);
  // One key is enough to count as an animation.
  return camera->GetFovKeyCount() > 0 ? 1 : 0;
}
int KsCameraHandle::PlayFovAnimation(int frame) const {
  KS_CAMERA_OR(0);
  // The handle takes whole frames, while the camera works with a float frame, so fractional
  // positions cannot be reached from here.
  return camera->PlayFovAnimation(static_cast<float>(frame));
}
int KsCameraHandle::RenderViewport(KsID viewportID, int clearColor, int clearDepth) const {
  KS_CAMERA_OR(0);
  // Two IDs must resolve: the camera is checked first, then the viewport, and either failure gives
  // 0 with nothing rendered.
  KsViewport* viewport = KSGetViewport(viewportID);
  if (!viewport) return 0;
  // The viewport receives the camera's ID, not the pointer resolved above. That lookup only makes
  // sure that the ID names a camera before rendering starts. The 1 returned afterwards says that
  // both IDs were good; it does not carry a result from Render.
  viewport->Render(m_ID, clearColor, clearDepth);
  return 1;
}

void KsLightHandle::SetLightType(int type) const {
  KS_LIGHT_OR();
  light->SetType(type);
}
void KsLightHandle::SetColor(float r, float g, float b) const {
  KS_LIGHT_OR();
  light->SetColor(r, g, b);
}
void KsLightHandle::SetIntensity(float intensity) const {
  KS_LIGHT_OR();
  light->SetIntensity(intensity);
}
void KsLightHandle::SetRange(float range) const {
  KS_LIGHT_OR();
  light->SetRange(range);
}
void KsLightHandle::SetAttenuation(float inner, float outer, float falloff) const {
  KS_LIGHT_OR();
  // Despite the method's name, the values go to the light's cone angles and falloff. The distance
  // limit is set separately through SetRange.
  light->SetConeAngles(inner, outer, falloff);
}
void KsLightHandle::SetShadowFlag(int flag) const {
  KS_LIGHT_OR();
  light->SetShadowFlag(flag);
}
int KsLightHandle::LoadProjectedTexture(const char* file) const {
  KS_LIGHT_OR(0);
  // The result of the load is reduced to 1 or 0, so a failed load and a bad ID look the same to
  // the caller.
  return light->LoadTexture(file) ? 1 : 0;
}
void KsLightHandle::ComputeLightingCoefficients(const float* direction, int resolution) const {
  KS_LIGHT_OR();
  light->ComputeLightingCoefficients(direction, resolution);
}

int KsTerrainHandle::BuildTriangleSets() const {
  KS_TERRAIN_OR(0);
  return terrain->BuildTriangleSets();
}
float* KsTerrainHandle::GetBorderEdges(float* out, int maximum, int* count) const {
  // The null for a bad ID comes back before `out` and `count` are touched, so the caller should
  // test the returned pointer before reading either.
  KS_TERRAIN_OR(nullptr);
  return terrain->GetBorderEdges(out, maximum, count);
}
int KsTerrainHandle::GetNeighbourTriangle(int triangle, int edge) const {
  // -1 is the bad-ID result because 0 would be a valid triangle index.
  KS_TERRAIN_OR(-1);
  return terrain->GetNeighbourTriangle(triangle, edge);
}
int KsTerrainHandle::QueryTriangle(int triangle, int* out, int maximum) const {
  KS_TERRAIN_OR(-1);
  // The query collects the triangles around the given one into `out`; `maximum` is passed along as
  // the limit for that array.
  return terrain->GetTrianglesAroundTriangle(triangle, out, maximum);
}

void KsParticleSystemHandle::SetMaxParticles(int n) const {
  KS_SYSTEM_OR();
  system->SetMaxParticles(n);
}
void KsParticleSystemHandle::Reset() const {
  KS_SYSTEM_OR();
  system->Reset();
}
void KsParticleSystemHandle::SetParticleLife(float base, float spread) const {
  KS_SYSTEM_OR();
  system->SetParticleLife(base, spread);
}
void KsParticleSystemHandle::SetParticleMass(float base, float spread) const {
  KS_SYSTEM_OR();
  system->SetParticleMass(base, spread);
}
void KsParticleSystemHandle::SetParticleVelocity(const float* base, const float* spread) const {
  KS_SYSTEM_OR();
  // A missing vector means zero, so callers may give only one of the two. With base {0, 5, 0} and
  // a null spread, the system gets 0, 5, 0, 0, 0, 0. Any vector that is given must hold three
  // floats.
  static const float kZero[3] = {};
  if (!base) base = kZero;
  if (!spread) spread = kZero;
  system->SetParticleVelocity(base[0], base[1], base[2], spread[0], spread[1], spread[2]);
}
void KsParticleSystemHandle::SetParticlePosition(float x, float y, float z) const {
  KS_SYSTEM_OR();
  // The three values set the spread of the start positions, not one fixed position for the
  // particles.
  system->SetPositionSpread(x, y, z);
}
void KsParticleSystemHandle::SetParticleSize(float width, float height, float spread) const {
  KS_SYSTEM_OR();
  system->SetParticleSize(width, height, spread);
}
void KsParticleSystemHandle::SetFade(int frames) const {
  KS_SYSTEM_OR();
  system->SetFade(frames);
}
void KsParticleSystemHandle::SetParticleRolling(int mode, float speed) const {
  KS_SYSTEM_OR();
  system->SetRolling(mode, speed);
}
int KsParticleSystemHandle::SetParticleTexture(const char* name, int frames, const float* color, int colorKey, BYTE r,
                                               BYTE g, BYTE b, int frameDigits) const {
  // -1 marks a bad ID here, while the emit methods below are split between -1 and 0, so check each
  // method before testing its result.
  KS_SYSTEM_OR(-1);
  return system->SetTexture(name, frames, color, colorKey, r, g, b, frameDigits);
}
void KsParticleSystemHandle::SetBlendMode(int mode) const {
  KS_SYSTEM_OR();
  system->SetBlendMode(mode);
}
void KsParticleSystemHandle::SetPoolValue(DWORD type) const {
  KS_SYSTEM_OR();
  // The value selects the system's billboard type.
  system->SetBillboardType(type);
}
void KsParticleSystemHandle::SetParticleCallback1(int (*callback)(float*, float*, float*, void*, void*)) const {
  KS_SYSTEM_OR();
  // The function pointer is handed to the system as it is. Its signature must match exactly, and
  // it has no link to this handle, which may be gone before the system is.
  system->SetParticleCallback1(callback);
}
void KsParticleSystemHandle::SetParticleCallback2(void (*callback)(KsID, int, KsID, int, float, float*, void*)) const {
  KS_SYSTEM_OR();
  system->SetParticleCallback2(callback);
}
KsID KsParticleSystemHandle::GetParticleObject() const {
  KS_SYSTEM_OR(0);
  return system->GetParticleObjectID();
}
int KsParticleSystemHandle::GetParticleCapacity() const {
  KS_SYSTEM_OR(0);
  return system->GetMaxParticles();
}
int KsParticleSystemHandle::GetParticles(int* out, int n) const {
  KS_SYSTEM_OR(0);
  // `out` receives the indices of live particles and `n` is the limit passed for it. These
  // indices, not engine IDs, are what the per-particle methods below take.
  return system->GetLiveIndices(out, n);
}
void* KsParticleSystemHandle::GetParticleValue(int particle, int code) const {
  KS_SYSTEM_OR(nullptr);
  // The result is an untyped pointer, so the caller must know from `code` which type to read;
  // SetParticleValue has the same condition for the value it is given.
  return system->GetParticleValue(particle, code);
}
void KsParticleSystemHandle::SetParticleValue(int particle, int code, const void* value) const {
  KS_SYSTEM_OR();
  system->SetParticleValue(particle, code, value);
}
int KsParticleSystemHandle::GetParticleState(int particle) const {
  KS_SYSTEM_OR(-1);
  // The number returned is the particle's material, with -1 for a bad ID.
  return system->GetParticleMaterial(particle);
}
int KsParticleSystemHandle::EmitFromParent(int countPerPoint, int world) const {
  KS_SYSTEM_OR(-1);
  // Particles start at the system's emitter points, and the first argument is a count for each
  // point, so the total grows with the number of points.
  return system->EmitAtEmitterPoints(countPerPoint, world);
}
int KsParticleSystemHandle::EmitBetween(const float* position, const float* velocity, int relative) const {
  KS_SYSTEM_OR(0);
  // This emits a single particle from a position and a velocity; the two vectors are not the ends
  // of a range.
  return system->EmitParticle(position, velocity, relative);
}
int KsParticleSystemHandle::EmitFromGeometry(KsID object, int countPerVertex) const {
  KS_SYSTEM_OR(-1);
  // The object is passed on as an ID and is not checked here; only the particle system's own ID
  // is.
  return system->EmitFromGeometry(object, countPerVertex);
}
int KsParticleSystemHandle::EmitFromPoints(const float* points, int count, int steps) const {
  KS_SYSTEM_OR(0);
  // The points are treated as a path to emit along, with `steps` passed on beside their count.
  return system->EmitAlongPath(points, count, steps);
}
int KsParticleSystemHandle::EmitSphere(const float* radius, int count, const float* speed, int inward) const {
  KS_SYSTEM_OR(0);
  // Both arguments are pairs, read as [0] and [1] below, so a null is turned away before it is
  // read. With radius {1, 3} and speed {2, 5}, the system is called with 1, 3, count, 2, 5,
  // inward. The 0 for a null is also the bad-ID result.
  if (!radius || !speed) return 0;
  return system->EmitSphere(radius[0], radius[1], count, speed[0], speed[1], inward);
}
void KsParticleSystemHandle::Play(int frame, int steps) const {
  KS_SYSTEM_OR();
  // The frame becomes a float for the system, while the step count stays a whole number.
  system->Play(static_cast<float>(frame), steps);
}

void KsForceHandle::SetForceType(int mode) const {
  KS_FORCE_OR();
  force->SetForceType(mode);
}
void KsForceHandle::SetMagnitude(float strength) const {
  KS_FORCE_OR();
  force->SetStrength(strength);
}
void KsForceHandle::SetForceValue(void (*function)(float* force)) const {
  KS_FORCE_OR();
  // The handle passes on a plain function that receives only the force vector, so any other data
  // it needs must be reachable without a context argument.
  force->SetUserFunction(function);
}

void KsSpriteHandle::SetImage(const int* anchor, int width, int height, const float* color, const char* texture,
                              int frames, int colorKey, BYTE r, BYTE g, BYTE b, int filter) const {
  KS_SPRITE_OR();
  // No argument is checked or changed on the way, so the rules for null pointers and for the
  // anchor are those of the sprite itself.
  sprite->SetImage(anchor, width, height, color, texture, frames, colorKey, r, g, b, filter);
}
void KsSpriteHandle::SetLargeImage(const int* anchor, int width, int height, const float* color, const void* pixels,
                                   int imageWidth, int imageHeight, int pixelFormat, int alpha, int colorKey, BYTE r,
                                   BYTE g, BYTE b, int filter) const {
  KS_SPRITE_OR();
  // Unlike SetImage, the picture comes from memory, so its size and pixel format must describe the
  // `pixels` buffer correctly. `width` and `height` are separate from `imageWidth` and
  // `imageHeight`, and the two pairs must not be swapped.
  sprite->SetLargeImage(anchor, width, height, color, pixels, imageWidth, imageHeight, pixelFormat, alpha, colorKey, r,
                        g, b, filter);
}
void KsSpriteHandle::SetColor(float r, float g, float b) const {
  KS_SPRITE_OR();
  sprite->SetColor(r, g, b);
}
void KsSpriteHandle::SetPosition(int x, int y, int depth) const {
  KS_SPRITE_OR();
  sprite->SetPosition(x, y, depth);
}
void KsSpriteHandle::SetPositionF(float x, float y, float depth) const {
  KS_SPRITE_OR();
  // This is a separate sprite method from the one for whole numbers, so fractions in the position
  // and the depth are passed on without rounding here.
  sprite->SetPositionF(x, y, depth);
}
