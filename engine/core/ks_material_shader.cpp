// Material shaders: making, finding, sharing, attaching and releasing the shader objects of a
// material (built-in pairs and effects, description files, shaders of other materials).
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_builtin_shaders.h"
#include "engine/render/ks_shader_record.h"

namespace {

// A new shader of the material with one reference, or null.
KsShader* MakeShader(KsMaterial* owner, const char* name, const char* technique, int effect) {
  void* p = KSMemAllocStatic(static_cast<int>(sizeof(KsShader)), "KsMaterial", __LINE__);
  // On success the caller owns the shader until it is published, and must use DeleteShader if a
  // later step fails.
  if (!p) return nullptr;
  auto* shader = new (p) KsShader;
  shader->SetOwner(owner);
  shader->AddRef(1);
  shader->SetNames(name, technique);
  shader->SetIsEffect(effect);
  return shader;
}

void DeleteShader(KsShader* shader) {
  // The object was built with placement new in KSMemAllocStatic memory, so it is destroyed by hand
  // and then freed with KSMemFree, not delete.
  shader->~KsShader();
  KSMemFree(shader);
}

// Lists and registers a made shader; its ID (0 when the registry refused it: it stays listed,
// so the world's shutdown still frees it).
KsID Publish(KsWorld* world, KsShader* shader) {
  // Listing comes before registration, so even a refused shader has an owner that can free it.
  world->GetShaderList().Append(shader);
  return KSRegisterShader(shader);
}

// The name part of a path (the buffers hold the path's length + 1 bytes).
struct SplitPath {
  // Members are initialised in declaration order, and Name and Extension take their size from
  // Directory, so Directory must stay first. "fx/glow.qvs" has 11 characters and gives three
  // buffers of 12 bytes.
  std::vector<char> Directory, Name, Extension;
  explicit SplitPath(const char* path)
      : Directory(std::strlen(path) + 1), Name(Directory.size()), Extension(Directory.size()) {
    KSGetFileType(path, Directory.data(), Name.data(), Extension.data());
  }
};

// A shader description along the world's extra path, then its shader path.
bool FindDescription(KsWorld* world, const SplitPath& split, char* out) {
  return KSFindFile(out, split.Directory.data(), split.Name.data(), split.Extension.data(), world->GetExtraPath(),
                    world->GetShaderPath(), "qvs", "qvs", "qvs", nullptr) != 0;
}

}  // namespace

void KsMaterial::DropShader() {
  // Only lowers the count: a shader that reaches 0 stays in the world's list. ReleaseShader is the
  // path that deletes.
  if (m_pShader) m_pShader->AddRef(-1);
  m_pShader = nullptr;
}

void KsMaterial::AttachShader(KsShader* shader) {
  // Attaching the shader that is already attached is harmless: its count goes from 1 to 0 and back
  // to 1, and DropShader deletes nothing in between.
  DropShader();
  m_pShader = shader;
  if (shader) shader->AddRef(1);
}

void KsMaterial::SetBuiltinShader(int kind) {
  char name[KS_BUILTIN_NAME_LENGTH];
  // An unknown kind returns before anything is dropped, so the current shader stays.
  if (!m_pWorld || !KSGetBuiltinShaderName(kind, name)) return;
  if (KsShader* shared = KSFindShaderByName(m_pWorld, name, nullptr)) {
    AttachShader(shared);
    return;
  }
  DropShader();
  KsShader* shader = MakeShader(this, name, nullptr, 0);
  if (!shader) return;
  const int index = KSCreateBuiltinShader(m_pWorld->GetGraphicsSystemID(), kind);
  if (index < 0) {  // no device objects: deleted before registration, drawn fixed function
    DeleteShader(shader);
    return;
  }
  shader->SetDeviceIndex(index);
  // Takes over the one reference from MakeShader; AttachShader would add a second that nobody
  // releases.
  m_pShader = shader;
  Publish(m_pWorld, shader);
}

void KsMaterial::LoadShader(const char* path) {
  if (!m_pWorld || !path || !*path) return;
  const SplitPath split(path);
  // Only the bare name is compared, so directory and extension play no part in finding a shader to
  // share.
  if (KsShader* shared = KSFindShaderByName(m_pWorld, split.Name.data(), nullptr)) {
    AttachShader(shared);
    return;
  }
  char found[KS_PATH_LENGTH];
  // The old shader is dropped after this test, so a file that cannot be found leaves the material
  // as it was. A failure further down leaves it with none.
  if (!FindDescription(m_pWorld, split, found)) return;
  DropShader();
  KsShader* shader = MakeShader(this, split.Name.data(), nullptr, 0);
  if (!shader) return;
  const int index = KSCreateShaderFromFile(m_pWorld->GetGraphicsSystemID(), found);
  if (index < 0) {
    DeleteShader(shader);
    return;
  }
  shader->SetDeviceIndex(index);
  m_pShader = shader;
  Publish(m_pWorld, shader);
}

KsID KsMaterial::SetBuiltinEffect(int kind, const char* technique) {
  char name[KS_BUILTIN_NAME_LENGTH];
  if (!m_pWorld || !KSGetBuiltinShaderName(kind, name)) return 0;
  DropShader();
  KsShader* shader = MakeShader(this, name, technique, 1);
  if (!shader) return 0;
  int techniqueIndex = 0;
  const int index = KSCreateBuiltinEffect(m_pWorld->GetGraphicsSystemID(), kind, shader, &techniqueIndex);
  if (index < 0) {
    DeleteShader(shader);
    return 0;
  }
  shader->SetDeviceIndex(index);
  // Kept because KSDeleteWorldShader needs the technique index as well as the device index to
  // release an effect.
  shader->SetTechniqueIndex(techniqueIndex);
  m_pShader = shader;  // built-in effects are never shared: each call makes its own
  return Publish(m_pWorld, shader);
}

KsID KsMaterial::SetShaderByName(const char* file, const char* technique) {
  // Dropped before the arguments are checked, unlike in LoadShader, so a bad name or a missing
  // file also detaches the old shader.
  DropShader();
  if (!m_pWorld || !file || !*file || !technique || !*technique) return 0;
  const SplitPath split(file);
  // Sharing needs the technique to match too, so one effect file used with two techniques gives
  // two shader objects.
  if (KsShader* shared = KSFindShaderByName(m_pWorld, split.Name.data(), technique)) {
    AttachShader(shared);
    return KSGetShaderID(shared);
  }
  char found[KS_PATH_LENGTH];
  if (!FindDescription(m_pWorld, split, found)) return 0;
  KsShader* shader = MakeShader(this, split.Name.data(), technique, 1);
  if (!shader) return 0;
  int techniqueIndex = 0;
  const int index = KSCreateEffectFromFile(m_pWorld->GetGraphicsSystemID(), found, shader, &techniqueIndex);
  if (index < 0) {
    DeleteShader(shader);
    return 0;
  }
  shader->SetDeviceIndex(index);
  shader->SetTechniqueIndex(techniqueIndex);
  m_pShader = shader;
  // If the registry refuses the shader the result is 0, yet it stays attached to the material.
  return Publish(m_pWorld, shader);
}

KsID KsMaterial::SetShader(KsID id) {
  // Read first, because AttachShader overwrites m_pShader.
  const KsID previous = GetShaderID();
  AttachShader(KSGetShader(id));
  return previous;
}

KsID KsMaterial::GetShaderID() const { return m_pShader ? KSGetShaderID(m_pShader) : 0; }

void KsMaterial::ReleaseShader() {
  KsShader* shader = m_pShader;
  // Cleared before any deletion, so the material never holds a pointer to a freed shader.
  m_pShader = nullptr;
  if (!shader) return;
  // The test keeps the count from going below 0. With two materials sharing a shader, the first
  // release takes it from 2 to 1 and the second from 1 to 0, which deletes it.
  if (shader->GetRefCount() > 0) shader->AddRef(-1);
  if (shader->GetRefCount() < 1 && m_pWorld) KSDeleteWorldShader(m_pWorld, shader);
}

void KsMaterial::SetEffectParameterWord(int parameter, int value) {
  // Shaders that are not effects have no such parameters, so the call does nothing for them.
  if (m_pShader && m_pShader->GetEffect()) KSSetEffectParameterWord(m_pShader->GetDeviceIndex(), parameter, value);
}

void KSDeleteWorldShader(KsWorld* world, KsShader* shader) {
  // The shader leaves the list and the registry first, so neither refers to it while it is torn
  // down. The device release still reads its indices, so the object itself must go last.
  world->GetShaderList().Remove(shader);
  KSUnregisterShader(shader);
  const int device = world->GetGraphicsSystemID();
  if (shader->GetEffect()) KSReleaseEffectTechnique(device, shader->GetDeviceIndex(), shader->GetTechniqueIndex());
  else KSReleaseShader(device, shader->GetDeviceIndex());
  DeleteShader(shader);
}
