// Shader objects, their registry and the name search of the world's shader list.
#include "engine/core/ks_shader.h"

#include <cstdio>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_world.h"

void KsShader::SetNames(const char* name, const char* technique) {
  std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
  std::snprintf(m_szTechnique, sizeof m_szTechnique, "%s", technique ? technique : m_szName);
}

KsID KSRegisterShader(KsShader* shader) {
  const KsID id = g_ShaderIDTable.Register(shader);
  if (id) shader->SetSlot(static_cast<int>(KSGetIDSlot(id)));
  return id;
}

void KSUnregisterShader(KsShader* shader) { g_ShaderIDTable.Unregister(shader); }

KsID KSGetShaderID(const KsShader* shader) { return shader ? g_ShaderIDTable.GetID(shader) : 0; }

KsShader* KSFindShaderByName(KsWorld* world, const char* name, const char* technique) {
  if (!world || !name) return nullptr;
  for (KsListNode* n = world->GetShaderList().GetHead(); n; n = n->pNext) {
    auto* shader = static_cast<KsShader*>(n->pData);
    if (KSStringCompare(shader->GetName(), name, 1) &&
        (!technique || KSStringCompare(shader->GetTechniqueName(), technique, 1)))
      return shader;
  }
  return nullptr;
}
