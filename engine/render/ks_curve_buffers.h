// Buffers of the B-spline elements: a curve tessellated into a line strip, a surface into a
// grid of lit, textured triangles or (edge drawing) one line strip over the grid. Called by
// KSCreateBufferEntry with the entry being built; each returns 1, or 0 when the description
// is unusable or a buffer step failed (the caller releases what was made).
#pragma once

#include "platform/d3d9/d3d9.h"

struct KsGeometry;
struct KSBufferEntry;

int KSBuildCurveBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry);
int KSBuildSurfaceBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry);
int KSBuildSurfaceWireBuffers(IDirect3DDevice9* device, const KsGeometry* element, KSBufferEntry* entry);
