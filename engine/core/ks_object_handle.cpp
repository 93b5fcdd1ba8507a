// The object handle.
#include "engine/core/ks_object_handle.h"

#include "engine/core/ks_extension_files.h"
#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_particle_system.h"

// Turns calls made on an object ID into calls on the KsObject it names. Each method starts with
// this macro, which looks the ID up and declares the local pointer object that the rest of the
// body uses; when the lookup fails, the method returns at once with the macro's argument, left
// empty in void methods. No pointer is kept between calls, so an ID is looked up afresh each time.
// Most of the remaining work is adapting arguments: packing scalars into arrays, turning elements
// into indices and supplying fixed values.
#define KS_OBJECT_OR(...) KS_RESOLVE(KsObject, object, KsGetObject, __VA_ARGS__)

KsID KsObjectHandle::GetScene() const {
  KS_OBJECT_OR(0);
  // The object knows its scene by pointer, while callers work with IDs, so the pointer is
  // translated back here.
  return KSGetSceneID(object->GetScenePointer());
}
int KsObjectHandle::GetKind() const {
  KS_OBJECT_OR(0);
  return object->GetKind();
}
const char* KsObjectHandle::GetName() const {
  KS_OBJECT_OR(nullptr);
  return object->GetName();
}
void KsObjectHandle::SetName(const char* name) const {
  KS_OBJECT_OR();
  object->SetName(name);
}
int KsObjectHandle::SetParent(KsID parent) const {
  KS_OBJECT_OR(0);
  object->SetParent(parent);
  // The 1 says only that this object was found. SetParent's own outcome is not passed on, so
  // detaching with parent 0 also answers 1.
  return 1;
}
KsID KsObjectHandle::GetParent() const {
  KS_OBJECT_OR(0);
  return object->GetParentID();
}
void KsObjectHandle::Show(int visible) const {
  KS_OBJECT_OR();
  object->Show(visible);
}
int KsObjectHandle::IsVisible() const {
  KS_OBJECT_OR(0);
  return object->IsVisible();
}
void KsObjectHandle::SetOpacity(float opacity) const {
  KS_OBJECT_OR();
  object->SetOpacity(opacity);
}
float KsObjectHandle::GetOpacity() const {
  KS_OBJECT_OR(1.0f);
  return object->GetOpacity();
}
void KsObjectHandle::UseMaterialOpacity(int flag) const {
  KS_OBJECT_OR();
  object->SetMaterialOpacityColours(flag);
}
void KsObjectHandle::SetRenderOption(int code, int value) const {
  KS_OBJECT_OR();
  object->SetRenderOption(code, value);
}
void KsObjectHandle::SetGeometryMode(int mode) const {
  KS_OBJECT_OR();
  object->SetDeviceEntryMode(mode);
}
void KsObjectHandle::MarkGeometryDirty(DWORD mask, int element) const {
  KS_OBJECT_OR();
  object->MarkGeometryDirty(mask, element, 0);
}
int KsObjectHandle::ReleaseDeviceBuffers() const {
  KS_OBJECT_OR(0);
  object->ReleaseDeviceBuffers();
  // Again 1 means that the object was found, not that it had any buffers to release.
  return 1;
}
void KsObjectHandle::ChangeScene(KsID sceneID) const {
  KS_OBJECT_OR();
  Ks3DScene* scene = KSGetScene(sceneID);
  // The order of the tests matters: each pointer is checked before the last test reads a world
  // through it. An object that is in no scene therefore stays where it is, even if the target
  // scene exists.
  if (!scene || !object->GetScenePointer() || scene->GetWorldPointer() != object->GetScenePointer()->GetWorldPointer())
    return;
  // The cast below relies on this kind test. The carrier is an object of its own, known to the
  // system by ID, so it needs its own ChangeScene call; if the ID finds nothing, the system still
  // moves alone.
  if (object->GetKind() == KS_OBJECT_PARTICLE_SYSTEM)
    if (KsObject* carrier = KsGetObject(static_cast<KsParticleSystem*>(object)->GetParticleObjectID()))
      carrier->ChangeScene(scene, 1, 1);
  object->ChangeScene(scene, 1, 1);
}
void KsObjectHandle::SetRenderGroup(int number) const {
  KS_OBJECT_OR();
  object->SetRenderGroup(number);
}
int KsObjectHandle::GetRenderGroup() const {
  KS_OBJECT_OR(-1);
  return object->GetRenderGroup();
}
KsID KsObjectHandle::Clone(int copyMaterials) const {
  KS_OBJECT_OR(0);
  return object->Clone(copyMaterials);
}
void KsObjectHandle::SetExtraPass(int value) const {
  KS_OBJECT_OR();
  object->SetExtraPass(value);
}

void KsObjectHandle::SetMark(int value) const {
  KS_OBJECT_OR();
  object->SetMark(value);
}
int KsObjectHandle::GetMark() const {
  KS_OBJECT_OR(0);
  return object->GetMark();
}

void KsObjectHandle::Translate(float x, float y, float z, int mode) const {
  KS_OBJECT_OR();
  // The final 1 is the same in the five setters that take a mode (Translate, Rotate,
  // SetQuaternion, Scale and SetMatrix), so callers of the handle cannot vary it.
  object->Translate(x, y, z, mode, 1);
}
void KsObjectHandle::Rotate(int axis, float degrees, int mode) const {
  KS_OBJECT_OR();
  object->Rotate(axis, degrees, mode, 1);
}
// The scalar part comes first, the order in which KSQuaternionToMatrix reads its array, so a
// quaternion q from those functions is passed as q[0], q[1], q[2], q[3].
void KsObjectHandle::SetQuaternion(float w, float x, float y, float z, int mode) const {
  KS_OBJECT_OR();
  object->SetQuaternion(w, x, y, z, mode, 1);
}
void KsObjectHandle::Scale(float x, float y, float z, int mode) const {
  KS_OBJECT_OR();
  object->Scale(x, y, z, mode, 1);
}
const float* KsObjectHandle::GetMatrix(int world) const {
  KS_OBJECT_OR(nullptr);
  // The two results differ in size: 12 floats for the local matrix, 16 for the world one. Code
  // that reads 16 floats after passing 0 runs past the end. The object's pointer is handed on
  // without a copy being made here.
  return world ? object->GetWorldMatrix() : object->GetLocalMatrix();
}
void KsObjectHandle::SetMatrix(const float* m, int mode) const {
  KS_OBJECT_OR();
  object->SetMatrix(m, mode, 1);
}
void KsObjectHandle::BakeTransform() const {
  KS_OBJECT_OR();
  object->FreezeTransform();
}
// All three pointers are written without a null test, so each must be valid. A bad ID returns
// before the writes, so set the variables beforehand if the ID may be stale.
void KsObjectHandle::GetPosition(float* x, float* y, float* z) const {
  KS_OBJECT_OR();
  float p[3];
  object->GetPosition(p);
  *x = p[0], *y = p[1], *z = p[2];
}
void KsObjectHandle::SetPosition(float x, float y, float z) const {
  KS_OBJECT_OR();
  const float p[3] = {x, y, z};
  object->SetPosition(p);
}
void KsObjectHandle::GetDirection(float* face, float* up) const {
  KS_OBJECT_OR();
  object->GetDirection(face, up);
}
// Both vectors are passed on as non-const pointers, so the signature does not promise that they
// come back unchanged.
void KsObjectHandle::SetDirection(float* face, float* up) const {
  KS_OBJECT_OR();
  object->SetDirection(face, up);
}
void KsObjectHandle::GetWorldPosition(float* x, float* y, float* z) const {
  KS_OBJECT_OR();
  float p[3];
  object->GetWorldPosition(p);
  *x = p[0], *y = p[1], *z = p[2];
}
void KsObjectHandle::SetWorldPosition(float x, float y, float z) const {
  KS_OBJECT_OR();
  const float p[3] = {x, y, z};
  object->SetWorldPosition(p);
}
void KsObjectHandle::GetWorldDirection(float* face, float* up) const {
  KS_OBJECT_OR();
  object->GetWorldDirection(face, up);
}
void KsObjectHandle::SetWorldDirection(float* face, float* up) const {
  KS_OBJECT_OR();
  object->SetWorldDirection(face, up);
}
void KsObjectHandle::SetDirectionAxes(int face, int up) const {
  KS_OBJECT_OR();
  object->SetAxisCodes(face, up);
}

int KsObjectHandle::PutOnTerrain(KsID terrain, int align, float heightNow, float frontProbe, float backProbe,
                                 float probeAngle, float height) const {
  // The terrain moves use -3 for a bad ID because 0 is an ordinary answer among them, as in
  // TurnRight and in a MoveForward of no length.
  KS_OBJECT_OR(-3);
  return object->PutOnTerrain(terrain, align, heightNow, frontProbe, backProbe, probeAngle, height);
}
int KsObjectHandle::GetTerrainTriangle() const {
  KS_OBJECT_OR(-3);
  return object->GetTerrainFace();
}
KsID KsObjectHandle::GetTerrain() const {
  KS_OBJECT_OR(0);
  return object->GetTerrainID();
}
int KsObjectHandle::MoveForward(float distance, int followTerrain, int align, float heightOffset, int collide) const {
  KS_OBJECT_OR(-3);
  // Distances strictly between -0.000001 and 0.000001 count as no move and return before the
  // object is asked to do anything. MoveForward(0, ...) thus neither follows the terrain nor
  // applies heightOffset, align or collide, whatever those arguments say.
  if (distance > -0.000001f && distance < 0.000001f) return 0;
  return object->MoveForward(distance, followTerrain, align, heightOffset, collide);
}
int KsObjectHandle::MoveRight(float distance, int followTerrain, int align, float heightOffset, int collide) const {
  KS_OBJECT_OR(-3);
  // The same dead zone as in MoveForward. It comes after the ID lookup, so a bad ID answers -3
  // even for distance 0.
  if (distance > -0.000001f && distance < 0.000001f) return 0;
  return object->MoveSideways(distance, followTerrain, align, heightOffset, collide);
}
int KsObjectHandle::TurnRight(float degrees) const {
  KS_OBJECT_OR(-3);
  // The sign is flipped because the object's turn counts the other way: TurnRight(90) asks for -90
  // degrees about the up axis. The 0 returned below means success here, unlike the 1 of SetParent.
  object->TurnAboutUpAxis(-degrees);
  return 0;
}
int KsObjectHandle::FollowTerrain(float* direction, int forward) const {
  KS_OBJECT_OR(-3);
  // Compare the result with 1 rather than testing for non-zero, since the -3 of a bad ID is
  // non-zero too and leaves direction unset.
  return object->GetTerrainEdgeDirection(direction, forward);
}

int KsObjectHandle::Load(const char* file) const {
  KS_OBJECT_OR(0);
  return object->LoadModel(file, 0, 1);
}
void KsObjectHandle::SaveText(const char* file) const {
  KS_OBJECT_OR();
  // The format follows from the method called, not from the file name: this one uses the QV3
  // writer and SaveBinary the QV4 writer, and neither adds an extension here.
  object->WriteQV3(file);
}
void KsObjectHandle::SaveBinary(const char* file) const {
  KS_OBJECT_OR();
  object->WriteQV4(file, nullptr, 1);
}
void KsObjectHandle::SetLODCount(int n) const {
  KS_OBJECT_OR();
  object->CreateLODTable(n);
}
int KsObjectHandle::LoadLOD(int level, const char* file, DWORD value, float distance) const {
  KS_OBJECT_OR(0);
  return object->LoadLODModel(level, file, value, distance);
}
void KsObjectHandle::UpdateLOD(const float* viewer) const {
  KS_OBJECT_OR();
  object->SelectLOD(viewer);
}
void KsObjectHandle::SelectGeometry(int element) const {
  KS_OBJECT_OR();
  // With 3 elements the valid indices are 0 to 2, so 3 and 9 both select 0. An object without
  // elements still gets the call with 0, and a negative element fails this test and is passed on
  // as given.
  if (element >= object->GetGeometryCount(-1)) element = 0;  // past the list: the first element
  object->SetCurrentGeometry(element);
}
int KsObjectHandle::GetGeometryCount() const {
  KS_OBJECT_OR(0);
  return object->GetGeometryCount(-1);
}
int KsObjectHandle::AddMesh(DWORD layout, int material, int frameCount, int vertexCount, int texSets,
                            const int* setComponents, const float* vertices, int triangleCount, const WORD* indices,
                            int updateBounds, int shown) const {
  KS_OBJECT_OR(-1);
  // AddMeshElement yields the element itself, which GetGeometryIndex turns into the index callers
  // use. Indices are WORDs, so a triangle can refer to vertices 0 to 65535 only. The cast keeps
  // the bits of shown: -1 arrives as 0xFFFFFFFF.
  return object->GetGeometryIndex(object->AddMeshElement(layout, material, frameCount, vertexCount, texSets,
                                                         setComponents, vertices, triangleCount, indices,
                                                         updateBounds, nullptr, 0, static_cast<DWORD>(shown)));
}
int KsObjectHandle::AddLines(int mode, int material, const float* points, int pointCount) const {
  KS_OBJECT_OR(-1);
  return object->GetGeometryIndex(object->AddLinesElement(mode, material, points, pointCount, 1));
}
int KsObjectHandle::AddBillboard(DWORD mode, const float* position, const float* size, int material,
                                 const float* color) const {
  KS_OBJECT_OR(-1);
  // This builder already answers with an int, so no GetGeometryIndex step is needed as in AddMesh
  // and AddLines.
  return object->AddBillboardElement(mode, position, size, material, color, 1);
}
// The arrays carry no lengths and nothing is checked here, so the sizes must agree. Degree 3 with
// 4 control points needs 4 x 3 = 12 floats of points and 4 + 3 + 1 = 8 knots.
int KsObjectHandle::AddGeometryKind4(int degree, const float* controlPoints, int count, const float* knots,
                                     const float* weights, int material, int segments) const {
  KS_OBJECT_OR(-1);
  return object->GetGeometryIndex(
      object->AddNurbsCurveElement(degree, controlPoints, count, knots, weights, material, 1, segments));
}
// The knot rule of the curve holds in each direction. Degrees 2 and 3 over 4 x 5 control points
// mean 20 points, 4 + 2 + 1 = 7 knots in knotsU and 5 + 3 + 1 = 9 in knotsV.
int KsObjectHandle::AddGeometryKind5(int degreeU, int degreeV, const float* controlPoints, int countU, int countV,
                                     const float* knotsU, const float* knotsV, const float* weights, int material,
                                     int fourthValue, int segmentsU, int segmentsV) const {
  KS_OBJECT_OR(-1);
  return object->GetGeometryIndex(object->AddNurbsSurfaceElement(degreeU, degreeV, controlPoints, countU, countV,
                                                                 knotsU, knotsV, weights, material, fourthValue, 1,
                                                                 segmentsU, segmentsV));
}
int KsObjectHandle::AddBillboard(float x, float y, float z, float width, float height, const char* texture,
                                 int frames, float r, float g, float b, int colorKey, BYTE keyR, BYTE keyG, BYTE keyB,
                                 DWORD elementWord, int updateBounds, int frameDigits) const {
  KS_OBJECT_OR(-1);
  const float position[3] = {x, y, z};
  const float size[2] = {width, height};
  const float color[3] = {r, g, b};
  // elementWord moves to the end here, behind updateBounds and frameDigits. All three are
  // integers, so passing them in this method's own order would compile without complaint and mix
  // them up.
  return object->AddTexturedBillboard(position, size, texture, frames, color, colorKey, keyR, keyG, keyB,
                                      updateBounds, frameDigits, elementWord);
}
void* KsObjectHandle::GetMeshData(int code) const {
  KS_OBJECT_OR(nullptr);
  // The answer concerns the element last chosen with SelectGeometry. Some codes give a plain value
  // inside the pointer, so dereference it only for codes that give an address; a value of 0 looks
  // the same as a bad ID.
  return object->GetCurrentMeshData(code);
}
int KsObjectHandle::GetPrimitiveCounts(int* primitives, int* vertices) const {
  KS_OBJECT_OR(0);
  return object->GetPrimitiveCounts(primitives, vertices);
}
void KsObjectHandle::ConvertMeshesToNormalLayout() const {
  KS_OBJECT_OR();
  object->ForEachMeshMakeLit();
}
void KsObjectHandle::AddTexCoordSets(int components, int copy) const {
  KS_OBJECT_OR();
  // A texture coordinate set has 1 to 4 components. Other counts, such as 0 or 5, are dropped
  // silently and the meshes stay as they are.
  if (components >= 1 && components <= 4) object->ForEachMeshAddTexCoordSet(components, copy);
}
void KsObjectHandle::BuildMergedGeometry(int material, DWORD layout) const {
  KS_OBJECT_OR();
  object->WeldMeshes(material, layout);
}
// The order is minimum then maximum for each axis, not one corner after the other. All six are
// float pointers, so the compiler will not catch a mix-up.
void KsObjectHandle::GetGeometryBounds(float* minX, float* maxX, float* minY, float* maxY, float* minZ,
                                       float* maxZ) const {
  KS_OBJECT_OR();
  object->GetMeshBounds(minX, maxX, minY, maxY, minZ, maxZ);
}
void KsObjectHandle::GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ,
                                    float* maxZ) const {
  KS_OBJECT_OR();
  object->GetBoundingBox(minX, maxX, minY, maxY, minZ, maxZ);
}

int KsObjectHandle::HasVertexAnimation() const {
  KS_OBJECT_OR(0);
  return object->HasVertexAnimation();
}
int KsObjectHandle::PlayVertexAnimation(int step, int mode) const {
  KS_OBJECT_OR(0);
  return object->PlayVertexAnimation(step, mode);
}
void KsObjectHandle::CreateMotion(int slotCount, int frameCount, const float* basePosition) const {
  KS_OBJECT_OR();
  object->CreateMotion(slotCount, frameCount, basePosition);
}
int KsObjectHandle::AddMotionTrack(int slot, DWORD kind, int keyCount, const int* keyFrames,
                                   const float* values) const {
  KS_OBJECT_OR(-1);
  return object->AddMotionTrack(slot, kind, keyCount, keyFrames, values);
}
int KsObjectHandle::GetMotionCount() const {
  KS_OBJECT_OR(0);
  return object->GetMotionTrackCount();
}
float KsObjectHandle::GetMotionLength() const {
  KS_OBJECT_OR(0.0f);
  return object->GetMotionFrame();
}
int KsObjectHandle::PlayMotion(float frame) const {
  KS_OBJECT_OR(0);
  // The object's PlayMotion takes frames and weights by address together with a count. One motion
  // is passed as two arrays of length 1, which is why the weight needs a variable.
  const float weight = 1.0f;
  return object->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
}
int KsObjectHandle::GetMaterialCount() const {
  KS_OBJECT_OR(0);
  return object->GetMaterialCount();
}
// No capacity is passed, so out must already have room for the whole list; GetMaterialCount gives
// a size to allocate.
int KsObjectHandle::GetMaterials(int* out) const {
  KS_OBJECT_OR(0);
  return object->GetMaterials(out);
}
int KsObjectHandle::PlayTextureAnimation(int ticks, int mode) const {
  KS_OBJECT_OR(0);
  return object->PlayTextureAnimation(ticks, mode);
}
int KsObjectHandle::HasAnimatedTexture() const {
  KS_OBJECT_OR(0);
  return object->HasAnimatedTexture();
}
void KsObjectHandle::UpdateUVAnimation() const {
  KS_OBJECT_OR();
  object->UpdateUVAnimation();
}
int KsObjectHandle::HasUVAnimation() const {
  KS_OBJECT_OR(0);
  return object->HasUVAnimation();
}
int KsObjectHandle::HasShader() const {
  KS_OBJECT_OR(0);
  return object->HasShader();
}
int KsObjectHandle::FindAnnotation(const char* keyword, char* out, int maximum) const {
  KS_OBJECT_OR(0);
  // out needs maximum + 1 characters because the terminator is not counted: a maximum of 31 calls
  // for a 32-character buffer.
  return KSGetObjectAnnotation(object, keyword, out, maximum, 0);
}

// The callback is a plain function pointer, so a lambda with captures will not convert to it.
// Per-object state has to be reached through the ID it receives, for instance with GetUserData.
void KsObjectHandle::SetPreRenderCallback(void (*callback)(KsID object)) const {
  KS_OBJECT_OR();
  object->SetPreRenderCallback(callback);
}
void KsObjectHandle::SetPostRenderCallback(void (*callback)(KsID object)) const {
  KS_OBJECT_OR();
  object->SetPostRenderCallback(callback);
}

void KsObjectHandle::ResetSkinData() const {
  KS_OBJECT_OR();
  object->ResetSkinData();
}
int KsObjectHandle::GetSkinDataCount() const {
  KS_OBJECT_OR(0);
  return object->GetSkinDataCount();
}
int KsObjectHandle::GetSkinDataEntry(int entry, float* out0, float* out1, float* out2, float* out3) const {
  KS_OBJECT_OR(0);
  return object->GetSkinDataEntry(entry, out0, out1, out2, out3);
}
int KsObjectHandle::CopySkinDataEntry(int entry, float* out, int n) const {
  KS_OBJECT_OR(0);
  return object->CopySkinDataEntry(entry, out, n);
}
// vector is both input and output. Start each call from the undeformed vector, since passing the
// result back in would deform it twice.
int KsObjectHandle::DeformSkinData(float* vector, int entry, int mode) const {
  KS_OBJECT_OR(0);
  return object->DeformSkinData(vector, entry, mode);
}

// Takes a size rather than data: the object allocates the block and the caller fills it through
// the returned pointer. That pointer must not be used after FreeUserData.
void* KsObjectHandle::SetUserData(int n) const {
  KS_OBJECT_OR(nullptr);
  return object->AllocUserData(n);
}
void* KsObjectHandle::GetUserData() const {
  KS_OBJECT_OR(nullptr);
  return object->GetUserData();
}
void KsObjectHandle::FreeUserData() const {
  KS_OBJECT_OR();
  object->FreeUserData();
}
void KsObjectHandle::SetWord452(DWORD value) const {
  KS_OBJECT_OR();
  object->SetWord452(value);
}
void KsObjectHandle::SetWord456(DWORD value) const {
  KS_OBJECT_OR();
  object->SetWord456(value);
}
