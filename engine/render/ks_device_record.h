// The render back end's device record and its process-wide tables. Every engine world owns one
// device record, found by its device index (the world's registry slot, 0..7); every back-end
// object (viewport record, vertex-buffer group, material record, texture, shader, effect, font)
// is named by its slot in one table shared by all devices. Creation and release of records are
// in ks_device.cpp; this file holds the data and the lookups.
#pragma once

#include <type_traits>

#include "engine/core/ks_mem_sys.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"

class KsWorld;
struct KSDeviceInfo;
struct KSDeviceRecord;

constexpr int KS_MAX_DEVICES = 8;
constexpr int KS_MAX_STAGES = 8;
constexpr int KS_STAGE_STATE_COUNT = 32;
constexpr int KS_DEBUG_FONT_COUNT = 4;

// One entry of the texture format table (ks_texture_formats.h).
struct KSTextureFormat {
  int Bits;  // 16, 32 or 64
  D3DFORMAT Format;
};

// A viewport of one device: its rectangle, the Direct3D viewport block and its clear colour.
struct KSViewportRecord {
  KSDeviceRecord* pDevice;
  int Left, Top, Right, Bottom;
  D3DVIEWPORT9 Viewport;
  D3DCOLOR ClearColor;
  int Changed;  // 1 after the rectangle changed; the render pass sends it and clears this
  int HasClearBox;     // 1: clears reach only ClearBox (within the viewport), not the whole rectangle
  D3DRECT ClearBox;    // render-target pixels
};

// One device. Allocated zero-filled in the Static heap; the "cache" fields hold the value last
// sent to the device, so that a state is sent only when it changes.
struct KSDeviceRecord {
  KsWorld* pWorld;
  int Width, Height;  // requested back-buffer size
  HWND hWnd;
  int FullScreen;
  int ColorDepth;  // 16, 24 or 32
  IDirect3D9* pD3D;
  IDirect3DDevice9* pDevice;
  D3DCAPS9 Caps;
  D3DSURFACE_DESC BackBufferDesc;
  IDirect3DSurface9* pBackBuffer;
  IDirect3DSurface9* pDefaultDepthStencil;  // the automatic one
  IDirect3DSurface9* pExtraDepthStencil;    // null until made
  D3DPRESENT_PARAMETERS PresentParams;
  KSDeviceInfo* pDeviceInfo;  // set only for a device created full screen
  KSViewportRecord DefaultViewport;  // the whole back buffer; not in the viewport table
  DWORD AmbientPacked;
  float Ambient[3];
  ID3DXFont* pDebugFont;                        // current debug font, or null
  ID3DXFont* pDebugFonts[KS_DEBUG_FONT_COUNT];  // heights 36, 20, 16, 12
  int PixelShader;
  DWORD AlphaTest;
  int DefaultMaterialRecord;
  const KSTextureFormat* pCurrentAlpha;
  const KSTextureFormat* pCurrentOpaque;
  const KSTextureFormat* pDefaultAlpha;
  const KSTextureFormat* pDefaultOpaque;
  int LightsInUse;
  const D3DVIEWPORT9* pCurrentViewport;  // the block last given to SetViewport
  const void* pCurrentCamera;            // the camera whose projection was last set
  // Render-state caches.
  DWORD ZEnable;  // also the automatic depth-stencil switch at creation
  DWORD ZWrite;
  DWORD MultiSample;
  DWORD FilterCode[KS_MAX_STAGES];
  DWORD SpecularEnable;
  DWORD AlphaBlendEnable;
  DWORD Clipping;
  DWORD Lighting;
  DWORD SrcBlend;
  DWORD DestBlend;
  DWORD AddressCode[KS_MAX_STAGES];
  DWORD AlphaRef;
  DWORD DepthBias;
  DWORD NormalizeNormals;
  IDirect3DBaseTexture9* pStageTexture[KS_MAX_STAGES + 1];
  DWORD FVF;
  IDirect3DSurface9* pCurrentDepthStencil;
  int ExtraDepthWidth, ExtraDepthHeight;
  int TextureBlendStages;
  const void* pCurrentShader;
  DWORD StageStates[KS_MAX_STAGES][KS_STAGE_STATE_COUNT];
  // Fog.
  DWORD FogEnable;
  int FogRequested;
  int FogKind;  // 0 none, 1 vertex fog, 2 table fog
  int RangeFog;
  int FogMode;
  float FogColor[3];
  float FogStart, FogEnd, FogDensity;
  // Draw statistics of the scene pass.
  int PrimitiveCount, VertexCount;
};
static_assert(std::is_trivially_copyable_v<KSDeviceRecord>);

// The identity matrix (view transform, texture transforms, work matrix).
extern const D3DMATRIX g_KsIdentityMatrix;

// Releases a COM-style field and sets it to null (nothing for null).
template <class T>
void KSReleaseField(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// The record of device index 0..7, or null for another index or an empty slot.
KSDeviceRecord* KSGetDeviceRecord(int deviceIndex);
// Enters a record in its slot (null empties it). Used by creation and release only.
void KSSetDeviceRecord(int deviceIndex, KSDeviceRecord* record);

// One process-wide table of back-end records: {capacity, count, slots}. count is the
// high-water mark of used slots; registration takes the first empty slot below it, else
// appends, growing the capacity by the step while one slot is still free. Unregistration frees
// the record (Static heap) and, once every slot is empty, the slot array. Records are plain
// data allocated with KSNewRecord. Single thread.
template <class T>
class KsBackEndTable {
 public:
  constexpr KsBackEndTable(int firstCapacity, int step) : m_nFirstCapacity(firstCapacity), m_nStep(step) {}
  KsBackEndTable(const KsBackEndTable&) = delete;
  KsBackEndTable& operator=(const KsBackEndTable&) = delete;

  // The record's slot, or -1 when no memory is left. firstCapacity overrides the table's
  // first capacity when the table is empty.
  int Register(T* record, int firstCapacity = 0) {
    if (m_nCapacity == 0) {
      int capacity = firstCapacity > 0 ? firstCapacity : m_nFirstCapacity;
      if (!Grow(capacity)) return -1;
      m_nCount = 0;
    }
    int slot = -1;
    for (int i = 0; i < m_nCount && slot < 0; ++i)
      if (!m_ppSlots[i]) slot = i;
    if (slot < 0) {
      if (m_nCount + 1 >= m_nCapacity && !Grow(m_nCapacity + m_nStep)) return -1;
      slot = m_nCount++;
    }
    m_ppSlots[slot] = record;
    return slot;
  }
  // Frees the record of a slot and empties it; nothing for an empty or invalid slot.
  void Unregister(int slot) {
    T* record = Get(slot);
    if (!record) return;
    KSMemFree(record);
    m_ppSlots[slot] = nullptr;
    for (int i = 0; i < m_nCount; ++i)
      if (m_ppSlots[i]) return;
    Reset();
  }
  // The record of slot n, or null for n outside 0..capacity-1 or an empty slot.
  T* Get(int n) const { return n >= 0 && n < m_nCapacity ? m_ppSlots[n] : nullptr; }
  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  // Frees the slot array without touching the records (tests; an empty table).
  void Reset() {
    if (m_ppSlots) KSMemFree(m_ppSlots);
    m_ppSlots = nullptr;
    m_nCount = m_nCapacity = 0;
  }

 private:
  bool Grow(int capacity) {
    auto** slots = static_cast<T**>(
        KSMemReallocStatic(m_ppSlots, capacity * static_cast<int>(sizeof(T*)), "KsWin32DX9", __LINE__));
    if (!slots) return false;
    for (int i = m_nCapacity; i < capacity; ++i) slots[i] = nullptr;
    m_ppSlots = slots;
    m_nCapacity = capacity;
    return true;
  }

  int m_nFirstCapacity;
  int m_nStep;
  int m_nCapacity = 0;
  int m_nCount = 0;
  T** m_ppSlots = nullptr;
};

// A zero-filled record in the Static heap, or null.
template <class T>
T* KSNewRecord(int line) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  void* p = KSMemAllocStatic(static_cast<int>(sizeof(T)), "KsWin32DX9", line);
  if (p) KSMemSet(p, 0, static_cast<int>(sizeof(T)));
  return static_cast<T*>(p);
}

struct KSVertexBufferGroup;
struct KSMaterialRecord;
struct KSTextureRecord;
struct KSShaderRecord;
struct KSEffectRecord;
struct KSFontRecord;

extern KsBackEndTable<KSViewportRecord> g_ViewportRecordTable;
extern KsBackEndTable<KSVertexBufferGroup> g_VertexBufferGroupTable;
extern KsBackEndTable<KSMaterialRecord> g_MaterialRecordTable;
extern KsBackEndTable<KSTextureRecord> g_TextureRecordTable;
extern KsBackEndTable<KSShaderRecord> g_ShaderRecordTable;
extern KsBackEndTable<KSEffectRecord> g_EffectRecordTable;
extern KsBackEndTable<KSFontRecord> g_FontRecordTable;

KSViewportRecord* KSGetViewportRecord(int n);
KSVertexBufferGroup* KSGetVertexBufferGroup(int n);
KSMaterialRecord* KSGetMaterialRecord(int n);
KSTextureRecord* KSGetTextureRecord(int n);
KSShaderRecord* KSGetShaderRecord(int n);
KSEffectRecord* KSGetEffectRecord(int n);
KSFontRecord* KSGetFontRecord(int n);

// Empties every back-end table without touching records (tests: a new process).
void KSResetBackEndTables();
