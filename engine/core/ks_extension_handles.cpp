// The extension handles and their file side.
#include "engine/core/ks_extension_handles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_annotation_reader.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_extension_files.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_group.h"
#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_sprite.h"
#include "platform/win32/win_path.h"

namespace {

// The name split into folder, base name and extension (each as long as the name).
struct SplitName {
  // No part can be longer than the whole name, so buffers of its length plus the terminator hold
  // whatever the split writes.
  explicit SplitName(const char* name)
      : directory(std::strlen(name) + 1, '\0'), base(directory.size(), '\0'), extension(directory.size(), '\0') {
    type = KSGetFileType(name, directory.data(), base.data(), extension.data());
  }
  // The declaration order matters: base and extension take their size from directory, which must
  // be initialised first. The strings keep their full length with zeros behind the text, so read
  // them through c_str().
  std::string directory, base, extension;
  int type;
};

// Splits the name once and lets KSFindFile try the two paths with up to four extensions; unused
// extension places are null. A null name or buffer counts as not found.
int Find(const char* name, char* out, const char* path1, const char* path2, const char* c1, const char* c2,
         const char* c3, const char* c4) {
  if (!name || !out) return 0;
  const SplitName split(name);
  return KSFindFile(out, split.directory.c_str(), split.base.c_str(), split.extension.c_str(), path1, path2, c1, c2,
                    c3, c4);
}

// Without a world the path is an empty string instead of null, so the search still gets a valid
// string.
const char* WorldPath(const KsWorld* world, int slot) { return world ? world->GetPath(slot) : ""; }

// Opens the file for writing where the engine's writers put it (a name without folder goes into
// the given folder), lets write fill the stream, and reports whether it all reached the file: 0
// when it cannot be opened or a write or the close fails. The writers themselves report nothing.
template <class Write>
int WriteThroughStream(const char* file, const char* folder, Write write) {
  if (!file) return 0;
  char path[KS_PATH_LENGTH];
  // Only a name without a backslash is moved into the folder; without a folder it is used as it
  // stands.
  if (!std::strchr(file, '\\') && folder) std::snprintf(path, sizeof path, "%s\\%s", folder, file);
  else std::snprintf(path, sizeof path, "%s", file);
  FILE* stream = Win32Fopen(path, "wb");
  if (!stream) return 0;
  const bool written = write(stream);
  const bool failed = std::ferror(stream) != 0;
  // The close stands first in the chain, so the stream is closed even after a failed write. It
  // also flushes the last buffered bytes, so a full disk may show up only here; the error flag was
  // read before, while the stream still existed.
  return std::fclose(stream) == 0 && written && !failed ? 1 : 0;
}

// The annotation texts of the object's list, in table order (empty slots as null).
std::vector<const char*> AnnotationTexts(const KsObject* object) {
  // Only the pointers are collected, so use the result before the object's annotation list
  // changes. Empty slots can stay in because the lookups skip null texts.
  std::vector<const char*> texts;
  for (int i = 0; i < object->GetAnnotationCount(); ++i) texts.push_back(object->GetAnnotationText(i));
  return texts;
}

const KsWorld* WorldOf(const KsObject* object) {
  // Null for an object outside a scene; callers then work without a world folder.
  return object->GetScenePointer() ? object->GetScenePointer()->GetWorldPointer() : nullptr;
}

// Each mesh element of the object: fn(mesh handle).
template <class Fn>
void ForEachMesh(KsID object, Fn fn) {
  const KsObject* o = KsGetObject(object);
  // An ID that resolves to no object gives 0 elements, so callers may pass empty or stale IDs.
  const int n = o ? o->GetGeometryCount(-1) : 0;
  for (int e = 0; e < n; ++e) {
    KsMeshHandle mesh(object, e);
    // Elements of another kind are passed over here, so fn can use the mesh calls without testing
    // the kind.
    if (mesh.GetKind() == 1) fn(mesh);
  }
}

}  // namespace

int KSFindExtensionModel(const char* name, char* out) { return Find(name, out, ".", ".", "bw3", "qv3", nullptr, nullptr); }

int KSFindExtensionCharacter(const KsWorld* world, const char* name, char* out) {
  return Find(name, out, WorldPath(world, KS_PATH_EXTRA), WorldPath(world, KS_PATH_CHARACTER), "bwc", "qvc", "lzc",
              nullptr);
}

int KSFindAnnotationSource(const KsWorld* world, const char* name, char* out) {
  return Find(name, out, WorldPath(world, KS_PATH_EXTRA), WorldPath(world, KS_PATH_MODEL), "qv4", "qv3", "kkk", "lz3");
}

void KSReadObjectAnnotations(KsObject* object, const char* name) {
  const Ks3DScene* scene = object ? object->GetScenePointer() : nullptr;
  char path[KS_PATH_LENGTH];
  // An object outside a scene still gets a search, with empty world paths. The source is looked up
  // by the given name, not by the object's own.
  if (!object || !KSFindAnnotationSource(scene ? scene->GetWorldPointer() : nullptr, name, path)) return;
  FILE* file = KSBaseOpenPackFile(path);
  if (!file) return;
  const std::vector<std::string> texts = KSReadAnnotationTexts(file);
  std::fclose(file);
  if (texts.empty()) return;
  // The count is raised before the texts are added, and by the new ones only: 2 held and 3 read
  // make 5. Annotations from an earlier read are kept.
  object->SetAnnotationCount(object->GetAnnotationCount() + static_cast<int>(texts.size()));
  for (const std::string& text : texts) object->AddAnnotation(text.c_str());
}

int KSCountObjectAnnotations(const KsObject* object, const char* keyword) {
  return object ? KSCountAnnotations(AnnotationTexts(object), keyword) : 0;
}

int KSGetObjectAnnotation(const KsObject* object, const char* keyword, char* out, int maximum, int index) {
  return object ? KSGetAnnotation(AnnotationTexts(object), keyword, out, maximum, index) : 0;
}

// Resolves the handle's ID into a local named object, or leaves the method with the given value
// when that fails. Void methods pass no value. The macros for the other types below work the same
// way.
#define KS_OBJECT_OR(...) KS_RESOLVE(KsObject, object, KsGetObject, __VA_ARGS__)

int KsObjectExHandle::SaveBinary(const char* file) const {
  KS_OBJECT_OR(0);
  const KsWorld* world = WorldOf(object);
  // The name and the opened stream both go to the writer. It returns no result, so the lambda
  // reports true and a failed write is caught from the stream's error flag or its close.
  return WriteThroughStream(file, world ? world->GetModelPath() : nullptr, [&](FILE* stream) {
    object->WriteQV4(file, stream, 1);
    return true;
  });
}
int KsObjectExHandle::LoadBinary(const char* file) const {
  KS_OBJECT_OR(0);
  return object->ReadQV4(file, 0, 1, nullptr, 0);
}
int KsObjectExHandle::LoadModel(const char* file) const {
  KS_OBJECT_OR(0);
  char path[KS_PATH_LENGTH];
  if (!KSFindExtensionModel(file, path)) return 0;
  // The type comes from the path that was found, not from the caller's name: a plain "tree" may
  // have been found as tree.bw3 or tree.qv3, and each needs its own reader. Anything else is
  // refused.
  switch (SplitName(path).type) {
    case KS_FILE_BW3:
      return LoadBinary(path);
    case KS_FILE_QV3:
      return Load(path);
    default:
      return 0;
  }
}
int KsObjectExHandle::CountAnnotations(const char* keyword) const {
  KS_OBJECT_OR(0);
  return KSCountObjectAnnotations(object, keyword);
}
int KsObjectExHandle::GetAnnotation(const char* keyword, char* out, int maximum, int index) const {
  KS_OBJECT_OR(0);
  return KSGetObjectAnnotation(object, keyword, out, maximum, index);
}
void KsObjectExHandle::RemoveGeometry() const {
  KS_OBJECT_OR();
  object->RemoveAllGeometry();
}
KsID KsObjectExHandle::GetParent() const {
  KS_OBJECT_OR(0);
  return object->GetParentID();
}
void KsObjectExHandle::SetEmissive(const float* rgb) const {
  KS_OBJECT_OR();
  const int count = object->GetMaterialCount();
  if (count <= 0) return;
  // GetMaterials fills one index per material, so the buffer must have the full count; an object
  // without materials has already returned.
  std::vector<int> materials(static_cast<size_t>(count));
  object->GetMaterials(materials.data());
  // The colour is set on the materials themselves, so whatever else uses the same material index
  // changes too. Indices without a material are skipped.
  for (int index : materials)
    if (KsMaterial* material = KSGetMaterial(index)) material->SetEmissive(rgb);
}
int KsObjectExHandle::GetMotionFrameCount() const {
  KS_OBJECT_OR(0);
  // Only the frame count is asked for; the other two results are passed as null. Starting at 0
  // gives a defined answer if nothing is written.
  int frames = 0;
  object->GetMotionInfo(nullptr, &frames, nullptr);
  return frames;
}

// KindOf narrows the lookup to cameras, so another object's ID gives the fallback value. The
// parentheses are needed: without them the comma between the template arguments would split the
// macro argument in two.
#define KS_CAMERA_OR(...) KS_RESOLVE(KsCamera, camera, (KindOf<KsCamera, KS_OBJECT_CAMERA>), __VA_ARGS__)

int KsCameraExHandle::GetProjectionType() const {
  KS_CAMERA_OR(0);
  return camera->GetProjectionType();
}
float KsCameraExHandle::GetAspectRatio() const {
  KS_CAMERA_OR(0.0f);
  return camera->GetAspectRatio();
}
float KsCameraExHandle::GetLens() const {
  KS_CAMERA_OR(0.0f);
  return camera->GetLens();
}
float KsCameraExHandle::GetNearPlane() const {
  KS_CAMERA_OR(0.0f);
  return camera->GetNearPlane();
}
float KsCameraExHandle::GetFarPlane() const {
  KS_CAMERA_OR(0.0f);
  return camera->GetFarPlane();
}
float KsCameraExHandle::GetFOV() const {
  KS_CAMERA_OR(0.0f);
  return camera->GetFOV();
}
float KsCameraExHandle::GetOrthoScale() const {
  KS_CAMERA_OR(0.0f);
  return camera->GetOrthoScale();
}
int KsCameraExHandle::SaveBinary(const char* file) const {
  // Cameras are objects, so the same ID works in an object handle, which does the path choice and
  // the write check.
  KsObjectExHandle object;
  object.SetID(m_ID);
  return object.SaveBinary(file);
}
int KsCameraExHandle::LoadBinary(const char* file) const {
  KsObjectExHandle object;
  object.SetID(m_ID);
  return object.LoadBinary(file);
}

#define KS_LIGHT_OR(...) KS_RESOLVE(KsLight, light, (KindOf<KsLight, KS_OBJECT_LIGHT>), __VA_ARGS__)

float KsLightExHandle::GetIntensity() const {
  // The fallback is -1, so a bad ID can be told from a light with intensity 0.
  KS_LIGHT_OR(-1.0f);
  return light->GetIntensity();
}
void KsLightExHandle::GetColor(float* r, float* g, float* b) const {
  KS_LIGHT_OR();
  light->GetColor(r, g, b);
}

#define KS_SPRITE_OR(...) KS_RESOLVE(KsSprite, sprite, (KindOf<KsSprite, KS_OBJECT_SPRITE>), __VA_ARGS__)

void KsSpriteExHandle::GetPosition(int* x, int* y, int* depth) const {
  KS_SPRITE_OR();
  sprite->GetPosition(x, y, depth);
}
void KsSpriteExHandle::GetSize(int* width, int* height) const {
  KS_SPRITE_OR();
  sprite->GetSize(width, height);
}
void KsSpriteExHandle::BuildDeviceBuffers() const {
  KS_SPRITE_OR();
  sprite->BuildDeviceBuffers(sprite->GetGeometryCount(-1));
}
void KsSpriteExHandle::SetTextureRect(float left, float top, float right, float bottom) const {
  KS_SPRITE_OR();
  KsMeshHandle mesh(m_ID, 0);
  // The rectangle goes onto the first element only, which must be a mesh with at least the four
  // corner vertices written below.
  if (mesh.GetKind() != 1 || mesh.GetVertexCount() < 4) return;
  // Vertices run bottom left, bottom right, top right, top left, and each pair goes into vertex
  // floats 6 and 7. A rectangle of left 0, top 0, right 0.5, bottom 1 gives (0, 1), (0.5, 1),
  // (0.5, 0), (0, 0).
  const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  // Written once per triangle of the element, the same four values each time.
  for (int t = 0; t < mesh.GetTriangleCount(); ++t)
    for (int v = 0; v < 4; ++v) mesh.SetVertexFloats(v, corners[v], 6, 7, -1);
  // Marked after the loop, once all four corners hold their new values.
  sprite->MarkGeometryDirty(0x800, 0, 0);
}

#define KS_SCENE_OR(...) KS_RESOLVE(Ks3DScene, scene, KSGetScene, __VA_ARGS__)

int KsSceneExHandle::SaveBinary(const char* file) const {
  KS_SCENE_OR(0);
  // A scene's plain file name goes to the world's scene folder, unlike objects and characters,
  // which go to the model folder.
  return WriteThroughStream(file, scene->GetWorldPointer() ? scene->GetWorldPointer()->GetScenePath() : nullptr,
                            [&](FILE* stream) {
                              scene->SaveBinary(file, stream, 1);
                              return true;
                            });
}
int KsSceneExHandle::LoadBinary(const char* file, KsID* objects, KsID* characters, FILE* stream) const {
  KS_SCENE_OR(0);
  return scene->LoadBinary(file, objects, characters, stream);
}
KsID KsSceneExHandle::LoadCharacter(const char* file, KsID existing) const {
  KS_SCENE_OR(0);
  char path[KS_PATH_LENGTH];
  if (!file || !KSFindExtensionCharacter(scene->GetWorldPointer(), file, path)) return 0;
  // An existing ID that resolves is read into again; 0 or a stale ID leads to a new character
  // instead of a failure.
  KsCharacter* character = KsGetCharacter(existing);
  const int reuse = character ? 1 : 0;
  if (!character) {
    if (!(character = KsNewCharacter(scene))) return 0;
    std::vector<char> base(std::strlen(file) + 1), extension(base.size());
    KSGetFileType(file, nullptr, base.data(), extension.data());
    // A new character is named after the file before the read: "npc\guard.bwc" gives "guard". A
    // reused one is not renamed here.
    character->SetName(base.data());
  }
  // Every extension reads as a binary character, whatever its name says.
  const int read = character->ReadQV4(path, nullptr, reuse);
  // Runs after a failed read as well, and before the new character gets an ID or a place in the
  // scene.
  character->FinishLoad();
  // A reused character already has its ID and its owner, so a failed read only returns 0 and does
  // not destroy it.
  if (reuse) return read ? KsGetCharacterID(character) : 0;
  // Registered only after a good read. A failed read and a failed registration both leave 0, and
  // the new character is then destroyed, as nothing else holds it yet.
  const KsID id = read ? KsRegisterCharacter(character) : 0;
  if (!id) {
    KsDestroyCharacter(character);
    return 0;
  }
  // Comes last, so the scene's list does not receive a character that could not be read or
  // registered.
  scene->AppendCharacter(character);
  return id;
}
int KsSceneExHandle::GetSavedObjectCount(const char* file) const {
  KS_SCENE_OR(0);
  // The count comes from the file alone; the scene is resolved only so that a bad handle gives 0.
  return Ks3DScene::ReadObjectCount(file);
}
int KsSceneExHandle::CountEntities(int code) const {
  KS_SCENE_OR(0);
  int n = 0;
  switch (code) {
    case 0:
    case 1:
    case 2:
      // Each render group has its own three lists, so the chosen one is summed over all groups:
      // opaque lists of 3 and 4 entries give 7 for code 0.
      for (const KsRenderGroup* group = scene->GetRenderGroupList(); group; group = group->next)
        n += (code == 0 ? group->opaque : code == 1 ? group->alpha : group->hidden).GetCount();
      return n;
    case 3:
      // Characters are chained through the scene without a counter used here, so the cost grows
      // with their number.
      for (const KsCharacter* c = scene->GetFirstCharacter(); c; c = c->GetNextInScene()) ++n;
      return n;
    case 4:
      return scene->GetCameraList().GetCount();
    case 5:
      return scene->GetLightList().GetCount();
    case 6:
      return scene->GetSpriteList().GetCount();
    case 7:
      return scene->GetGroupList().GetCount();
    case 8:
      return scene->GetParticleSystemList().GetCount();
    default:
      return 0;
  }
}

#define KS_CHARACTER_OR(...) KS_RESOLVE(KsCharacter, character, KsGetCharacter, __VA_ARGS__)

int KsCharacterExHandle::SaveBinary(const char* file) const {
  KS_CHARACTER_OR(0);
  const Ks3DScene* scene = character->GetScene();
  const KsWorld* world = scene ? scene->GetWorldPointer() : nullptr;
  return WriteThroughStream(file, world ? world->GetModelPath() : nullptr, [&](FILE* stream) {
    character->WriteQV4(file, stream);
    return true;
  });
}
int KsCharacterExHandle::HasPose(int pose) const {
  KS_CHARACTER_OR(0);
  // A character may have no blend tree; it then has no poses, which is an answer of 0 and not an
  // error.
  return character->GetBlendTree() && character->GetBlendTree()->GetPose(pose) ? 1 : 0;
}
int KsCharacterExHandle::GetPoseLength(int pose) const {
  KS_CHARACTER_OR(0);
  const KsPose* p = character->GetBlendTree() ? character->GetBlendTree()->GetPose(pose) : nullptr;
  // A missing pose also gives 0, so use HasPose to tell it from a pose of length 0.
  return p ? p->nLength : 0;
}
KsID KsCharacterExHandle::GetSceneID() const {
  KS_CHARACTER_OR(0);
  return KSGetSceneID(character->GetScene());
}
void KsCharacterExHandle::SetEmissive(const float* rgb) const {
  KS_CHARACTER_OR();
  KsObjectExHandle skin;
  for (int i = 0; i < character->GetSkinCount(); ++i) {
    // One handle is pointed at each skin in turn; a skin ID that no longer resolves is skipped by
    // the call itself.
    skin.SetID(character->GetSkinID(i));
    skin.SetEmissive(rgb);
  }
}
void KsCharacterExHandle::SetExtraPass(int value) const {
  KS_CHARACTER_OR();
  KsObjectHandle skin;
  for (int i = 0; i < character->GetSkinCount(); ++i) {
    skin.SetID(character->GetSkinID(i));
    skin.SetExtraPass(value);
  }
}
void KsCharacterExHandle::GetBoundingCorners(float* out) const {
  // The bounds start inside out, so the first vertex replaces both ends. With a bad ID or no mesh
  // vertices they stay that way, and the corners come out at plus and minus 1.0e10 with the
  // minimum above the maximum.
  float lo[3] = {1.0e10f, 1.0e10f, 1.0e10f};
  float hi[3] = {-1.0e10f, -1.0e10f, -1.0e10f};
  if (const KsCharacter* character = KsGetCharacter(m_ID)) {
    std::vector<KsID> objects;
    for (int i = 0; i < character->GetSkinCount(); ++i) objects.push_back(character->GetSkinID(i));
    // Attachments widen the box like skins do; an ID without an object adds nothing, because
    // ForEachMesh finds no elements for it.
    for (int i = 0; i < character->GetAttachmentCount(); ++i) objects.push_back(character->GetAttachmentID(i));
    std::vector<float> vertex;
    for (KsID object : objects)
      ForEachMesh(object, [&](const KsMeshHandle& mesh) {
        // Sized for a whole vertex of this mesh, as the stride can differ between meshes, and for
        // at least the three position floats read below.
        vertex.assign(static_cast<size_t>(std::max(mesh.GetStride(), 3)), 0.0f);
        for (int v = 0; v < mesh.GetVertexCount(); ++v) {
          mesh.GetVertex(v, vertex.data(), 1);
          for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], vertex[c]), hi[c] = std::max(hi[c], vertex[c]);
        }
      });
  }
  // The first four corners lie at the highest y and the last four at the lowest, in the same
  // order, so corner i + 4 is straight below corner i.
  const float corners[8][3] = {{hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]}, {lo[0], hi[1], hi[2]},
                               {hi[0], hi[1], hi[2]}, {hi[0], lo[1], lo[2]}, {lo[0], lo[1], lo[2]},
                               {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}};
  // Writes 24 floats in every case, so out must have room for 8 corners of 3.
  std::memcpy(out, corners, sizeof corners);
}

namespace {

// The first distinct material of the object when one of its materials has a shader.
KsMaterial* ShaderMaterialOf(KsID id) {
  const KsObject* object = KsGetObject(id);
  // The material count is tested along with the shader, so the first entry read below exists.
  if (!object || !object->HasShader() || object->GetMaterialCount() <= 0) return nullptr;
  std::vector<int> materials(static_cast<size_t>(object->GetMaterialCount()));
  object->GetMaterials(materials.data());
  return KSGetMaterial(materials[0]);
}

}  // namespace

void KsCharacterExHandle::SetShown(int flag) {
  KS_CHARACTER_OR();
  // Only skins count towards the remembered state. Attachments receive the flag too, but a
  // character whose shader materials are all on attachments is remembered as not shown.
  bool found = false;
  for (int i = 0; i < character->GetSkinCount(); ++i)
    if (KsMaterial* material = ShaderMaterialOf(character->GetSkinID(i))) {
      material->SetDrawFlag(flag);
      found = true;
    }
  for (int i = 0; i < character->GetAttachmentCount(); ++i)
    if (KsMaterial* material = ShaderMaterialOf(character->GetAttachmentID(i))) material->SetDrawFlag(flag);
  // Groups as (found && flag) ? 1 : 0, so any nonzero flag is remembered as 1.
  m_bShown = found && flag ? 1 : 0;
}
int KsCharacterExHandle::IsShown() {
  // A remembered 0 is answered without a look at the materials, so a draw flag raised directly on
  // a material goes unnoticed until SetShown is called again.
  if (!m_bShown) return 0;
  const KsCharacter* character = KsGetCharacter(m_ID);
  int value = 0;
  // The first skin with a shader material decides for the whole character. The character is tested
  // in the loop condition, so a stale ID runs no turn and leaves 0.
  for (int i = 0; character && i < character->GetSkinCount(); ++i)
    if (const KsMaterial* material = ShaderMaterialOf(character->GetSkinID(i))) {
      value = material->GetDrawFlag();
      break;
    }
  // The result is stored, so once the flag is found cleared, later calls take the early return
  // above.
  m_bShown = value ? 1 : 0;
  return m_bShown;
}
int KsCharacterExHandle::RemoveSkin(KsID object) const {
  KS_CHARACTER_OR(-1);
  return character->RemoveSkin(KsGetObject(object));
}
int KsCharacterExHandle::FindBone(const char* name) const {
  KS_CHARACTER_OR(-1);
  return character->FindBoneIndex(name);
}

void KsMaterialExHandle::SetColors(const float* ambient, const float* diffuse, const float* specular,
                                   const float* emissive, float opacity) const {
  KsMaterial* material = Material();
  if (!material) return;
  // A null colour keeps the material's present one, so a caller can change a single colour.
  // Opacity has no such way out and is set on every call.
  if (ambient) material->SetAmbient(ambient);
  if (diffuse) material->SetDiffuse(diffuse);
  if (specular) material->SetSpecular(specular);
  if (emissive) material->SetEmissive(emissive);
  material->SetOpacity(opacity);
}
void KsMaterialExHandle::GetShaderTechniqueName(char* out) const {
  const KsMaterial* material = Material();
  // Without a material or shader out is left as it was, so a caller that tests the text must clear
  // it first.
  if (!material || !material->GetShader() || !out) return;
  std::strcpy(out, material->GetShader()->GetTechniqueName());  // bounded by the shader's name field
}
int KsMaterialExHandle::GetDrawFlag() const {
  const KsMaterial* material = Material();
  // A bad handle gives 0, the same as a cleared flag.
  return material ? material->GetDrawFlag() : 0;
}
void KsMaterialExHandle::LoadTextureWithAlphaMap(const char* file, const char* alphaMap) const {
  // Only the two file names vary; the other settings are fixed. The load's outcome is not passed
  // back.
  if (KsMaterial* material = Material()) material->LoadTexture(0, 0, file, 0, 0, 0, 0, 0, 1, 0, alphaMap);
}
