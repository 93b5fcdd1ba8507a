// KsShader: one programmable way of drawing that materials share: a vertex and pixel shader
// pair (built in by kind, or read from a "qvs" shader description) or an effect with a selected
// technique (built in, or read from a "qvs" effect description). The material that makes a
// shader owns it; other materials of the world find it by name (KSFindShaderByName) and count
// themselves in its reference count. The back end's shader or effect record behind it is its
// device index (ks_shader_record.h); the material releases that record before deleting the
// shader (ks_material_shader.cpp). Registry: g_ShaderIDTable, ID class 13, 128 entries first,
// growing by 64. Main thread only.
#pragma once

#include "engine/core/ks_id.h"

class KsMaterial;
class KsWorld;

constexpr int KS_SHADER_NAME_LENGTH = 32;

class KsShader {
 public:
  // Called by the scene pass after a shader pair's constants are set.
  using RenderCallback = void (*)(KsShader* shader);

  KsShader() = default;
  // The device objects are released by the material before it deletes the shader.
  ~KsShader() = default;
  KsShader(const KsShader&) = delete;
  KsShader& operator=(const KsShader&) = delete;

  // The name cut to its first 32 characters; the technique name likewise, or the kept name
  // when none is given.
  void SetNames(const char* name, const char* technique);
  const char* GetName() const { return m_szName; }
  const char* GetTechniqueName() const { return m_szTechnique; }

  void SetSlot(int slot) { m_nSlot = slot; }
  int GetSlot() const { return m_nSlot; }
  void AddRef(int n) { m_nRefCount += n; }
  int GetRefCount() const { return m_nRefCount; }
  void SetOwner(KsMaterial* owner) { m_pOwner = owner; }
  KsMaterial* GetOwner() const { return m_pOwner; }
  void SetIsEffect(int flag) { m_bEffect = flag; }
  int GetEffect() const { return m_bEffect; }
  void SetDeviceIndex(int index) { m_nDeviceIndex = index; }
  int GetDeviceIndex() const { return m_nDeviceIndex; }
  void SetTechniqueIndex(int index) { m_nTechniqueIndex = index; }
  int GetTechniqueIndex() const { return m_nTechniqueIndex; }
  void SetRenderCallback(RenderCallback callback) { m_pRenderCallback = callback; }
  RenderCallback GetRenderCallback() const { return m_pRenderCallback; }

 private:
  int m_nSlot = -1;
  int m_nRefCount = 0;
  char m_szName[KS_SHADER_NAME_LENGTH + 1] = {};
  char m_szTechnique[KS_SHADER_NAME_LENGTH + 1] = {};
  KsMaterial* m_pOwner = nullptr;
  int m_bEffect = 0;
  int m_nDeviceIndex = -1;
  int m_nTechniqueIndex = 0;
  RenderCallback m_pRenderCallback = nullptr;
};

// Registers the shader (its slot stored in it); its ID, 0 when refused.
KsID KSRegisterShader(KsShader* shader);
// Clears the shader's entry (found by search; the stored slot is left as it was).
void KSUnregisterShader(KsShader* shader);
// The shader's ID by search, 0 when it is not registered.
KsID KSGetShaderID(const KsShader* shader);

// The first shader of the world's list with that name and, when a technique name is given,
// that technique name (both without case); null when none.
KsShader* KSFindShaderByName(KsWorld* world, const char* name, const char* technique);
