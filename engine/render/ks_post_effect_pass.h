// The post-effect pass: one screen-covering object (a quad whose material carries a post-effect
// technique or a shader pair) drawn into the viewport's targets with depth test, depth writes
// and blending off and nothing cleared. The viewport's bloom, HDR and exposure chains call it
// for every pass (KsViewport::RenderEffects).
#pragma once

class KsViewport;
class KsObject;
struct KsStageTexture;

// targets null: the back buffer; cube-texture targets are not bound.
void KSRenderViewportEffects(int deviceIndex, KsViewport* viewport, KsObject* screenObject,
                             KsStageTexture* const* targets, int targetCount);
