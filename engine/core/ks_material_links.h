// Stand-ins for what materials ask of viewports and shaders until their code lands: a viewport
// clears the render-target slots that name a material, a shader counts its users. No viewport
// keeps target slots and no shader is attached yet, so each does nothing.
#pragma once

class KsMaterial;
class KsShader;
class KsViewport;

void KSClearViewportTargets(KsViewport* viewport, const KsMaterial* material);
void KSAddShaderReference(KsShader* shader);
void KSReleaseMaterialShader(KsShader* shader);
