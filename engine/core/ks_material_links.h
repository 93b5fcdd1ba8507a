// What materials ask of viewports and shaders: a viewport clears the render-target slots that
// name a material (ks_viewport.cpp); a shader counts its users (stand-ins until shaders land:
// no shader is attached yet, so they do nothing).
#pragma once

class KsMaterial;
class KsShader;
class KsViewport;

void KSClearViewportTargets(KsViewport* viewport, const KsMaterial* material);
void KSAddShaderReference(KsShader* shader);
void KSReleaseMaterialShader(KsShader* shader);
