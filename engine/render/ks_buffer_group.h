// Vertex-buffer groups of the render back end: the device-side copy of each object's geometry
// elements, one buffer entry (vertex buffer, 16-bit index buffer, format and counts) per
// element in list order. KsObject::BuildDeviceBuffers creates the group and has it updated;
// the render passes draw the entries; removing an object's geometry, releasing its device
// buffers and the device reset release the group. Buffers are static and in the default pool:
// changed parts are rewritten in place, and a rebuild of one element rebuilds every later one.
#pragma once

#include "platform/d3d9/d3d9.h"

class KsObject;
struct KsGeometry;

constexpr int KS_BUFFER_GROUP_FIRST_CAPACITY = 20480;
constexpr int KS_BUFFER_GROUP_STEP = 1024;
// 16-bit indices address at most this many vertices; larger elements get no entry.
constexpr int KS_MAX_ENTRY_VERTICES = 65536;

struct KSBufferEntry {
  const KsGeometry* pElement;  // the key by which an element's entries are found
  int Show;
  int Lighting;
  DWORD FVF;
  int PrimitiveType;
  int VertexCount;
  int PrimitiveCount;
  int Stride;  // bytes
  IDirect3DVertexBuffer9* pVertexBuffer;
  IDirect3DIndexBuffer9* pIndexBuffer;
};

struct KSVertexBufferGroup {
  int EntryCount;
  KSBufferEntry** ppEntries;  // an empty entry means the element has no buffers
};

// A group of that many empty entries (negative: one per element of kinds 1 to 5); its index,
// -1 when no memory is left.
int KSCreateVertexBufferGroup(const KsObject* object, int entryCount);
// Builds and refreshes the entries of the object's group; nothing without device or group.
void KSUpdateObjectBuffers(int deviceIndex, KsObject* object);
void KSReleaseVertexBufferGroup(int deviceIndex, int group);
// Device reset: the group of every object of the record's world goes, and each object is
// marked to build again on its next draw.
void KSLoseObjectBuffers(struct KSDeviceRecord* record);
void KSReleaseBufferEntry(KSVertexBufferGroup* group, int entry);
// One entry for the element by kind and render mode (2 draws edges); null when nothing was
// built, and then nothing the attempt made is left behind.
KSBufferEntry* KSCreateBufferEntry(IDirect3DDevice9* device, const KsGeometry* element, float opacity, int renderMode,
                                   int blend);
void KSSetBufferEntryValue(int group, const KsGeometry* element, int value);
// Replaces the alpha byte of every diffuse colour (of all entries, or of one element's).
void KSSetGroupVertexAlpha(int group, int alpha);
void KSSetElementVertexAlpha(int group, const KsGeometry* element, int alpha);
// The build frame every entry builder shares, for ready bytes: the memory guard, then a
// default-pool vertex buffer and 16-bit index buffer (indexBufferBytes long, the indices at
// its start, the rest zero), each locked whole and filled. 1, or 0 at the first failing step
// (the caller releases what was made).
int KSMakeEntryBuffers(IDirect3DDevice9* device, KSBufferEntry* entry, const void* vertices, UINT vertexBytes,
                       const WORD* indices, UINT indexCount, UINT indexBufferBytes);
// The base format with its texture-coordinate sets, tangent sets and blend set.
DWORD KSMakeTexCoordFVF(DWORD base, int sets, const int* sizes, int tangentSets, int blend);

int KSRefreshBufferPositions(const KsGeometry* element, KSBufferEntry* entry);
int KSRefreshBufferNormals(const KsGeometry* element, KSBufferEntry* entry);
// Positions and normals of a normal-layout mesh in one lock; 0 (nothing written) for other layouts.
int KSRefreshBufferPositionsAndNormals(const KsGeometry* element, KSBufferEntry* entry);
int KSRefreshBufferTexCoords(const KsGeometry* element, KSBufferEntry* entry);
int KSRefreshBufferColors(const KsGeometry* element, KSBufferEntry* entry, float opacity);
int KSRefreshBillboardCorners(const KsGeometry* element, KSBufferEntry* entry, float width, float height);
