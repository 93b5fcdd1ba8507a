// What materials ask of viewports: a viewport clears the render-target slots that name a
// material (ks_viewport.cpp).
#pragma once

class KsMaterial;
class KsViewport;

void KSClearViewportTargets(KsViewport* viewport, const KsMaterial* material);
