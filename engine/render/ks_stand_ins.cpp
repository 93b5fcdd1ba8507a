// Stand-ins until material binding exists (see the header).
#include "engine/render/ks_stand_ins.h"

#include "engine/render/ks_device_record.h"
#include "engine/render/ks_texture_formats.h"

// Answers two small requests straight from the device record: it caps the stage count at what the
// device's Caps allow, and hands out the primitive and vertex counters.
void KSSetTextureStageLimit(int deviceIndex, int n) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return;
  const auto stages = static_cast<int>(r->Caps.MaxTextureBlendStages);
  r->TextureBlendStages = n < stages ? n : stages;
}

void KSGetRenderCounters(int deviceIndex, int* primitives, int* vertices) {
  const KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  // Either output pointer may be null.
  if (primitives) *primitives = r ? r->PrimitiveCount : 0;
  if (vertices) *vertices = r ? r->VertexCount : 0;
}
