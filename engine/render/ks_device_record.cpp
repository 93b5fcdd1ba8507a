// The device table and the process-wide back-end tables.
#include "engine/render/ks_device_record.h"

namespace {
// Holds one pointer per device index and the slot tables in which the back end's objects are
// numbered, with bounds-checked lookups over both. Nothing here creates or frees a record: a
// device pointer is entered at creation and emptied at release, while a table gets its slot array
// at the first registration.
KSDeviceRecord* g_DeviceTable[KS_MAX_DEVICES] = {};
}  // namespace

const D3DMATRIX g_KsIdentityMatrix = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

// First capacity and growth step. One slot is kept free, so with 24 and 16 the 24th viewport
// record already grows the table to 40.
KsBackEndTable<KSViewportRecord> g_ViewportRecordTable(24, 16);
KsBackEndTable<KSVertexBufferGroup> g_VertexBufferGroupTable(20480, 1024);
KsBackEndTable<KSMaterialRecord> g_MaterialRecordTable(9288, 1536);
// 4096 instead when the first record made is a sub-texture (the texture code passes it).
KsBackEndTable<KSTextureRecord> g_TextureRecordTable(2048, 1024);
KsBackEndTable<KSShaderRecord> g_ShaderRecordTable(16, 16);
KsBackEndTable<KSEffectRecord> g_EffectRecordTable(16, 16);
KsBackEndTable<KSFontRecord> g_FontRecordTable(4, 2);

KSDeviceRecord* KSGetDeviceRecord(int deviceIndex) {
  return deviceIndex >= 0 && deviceIndex < KS_MAX_DEVICES ? g_DeviceTable[deviceIndex] : nullptr;
}

// An index outside 0..7 is dropped silently, and a pointer already in the slot is overwritten
// without being released.
void KSSetDeviceRecord(int deviceIndex, KSDeviceRecord* record) {
  if (deviceIndex >= 0 && deviceIndex < KS_MAX_DEVICES) g_DeviceTable[deviceIndex] = record;
}

KSViewportRecord* KSGetViewportRecord(int n) { return g_ViewportRecordTable.Get(n); }
KSVertexBufferGroup* KSGetVertexBufferGroup(int n) { return g_VertexBufferGroupTable.Get(n); }
KSMaterialRecord* KSGetMaterialRecord(int n) { return g_MaterialRecordTable.Get(n); }
KSTextureRecord* KSGetTextureRecord(int n) { return g_TextureRecordTable.Get(n); }
KSShaderRecord* KSGetShaderRecord(int n) { return g_ShaderRecordTable.Get(n); }
KSEffectRecord* KSGetEffectRecord(int n) { return g_EffectRecordTable.Get(n); }
KSFontRecord* KSGetFontRecord(int n) { return g_FontRecordTable.Get(n); }

void KSResetBackEndTables() {
  g_ViewportRecordTable.Reset();
  g_VertexBufferGroupTable.Reset();
  g_MaterialRecordTable.Reset();
  g_TextureRecordTable.Reset();
  g_ShaderRecordTable.Reset();
  g_EffectRecordTable.Reset();
  g_FontRecordTable.Reset();
}
