// Worlds, their creation and deletion, the device-layer switches and the traversal stack.
#include "engine/core/ks_world.h"

#include <cstdio>
#include <new>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_base_link.h"
#include "engine/core/ks_font.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/render/ks_adapters.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_present.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_shader_record.h"
#include "engine/render/ks_texture_formats.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"
#include "platform/win32/win_dialog.h"

namespace {

// Creates worlds, manages the viewports, scenes and fonts in them, and takes them down again.
// KSCreateWorld registers a world for its slot and then opens the device; KSDeleteWorld runs
// Shutdown while that slot is still valid and unregisters afterwards. InitDevice sets m_bRunning
// and DestroyDevice clears it, and calls that need the device test it first. The engine switches
// and the traversal stack are globals of this file, shared by all worlds.
int g_bEngineRunning = 0;

int g_nDefaultMipmapLevels = 1;
int g_nAtlasMaximum = 512;
int g_nAtlasPieceSize = 32;
int g_nTwoDigitFrames = 0;

// The stack holds borrowed pointers; freeing it leaves the entries alone.
void** g_ppTraversal = nullptr;
int g_nTraversalCount = 0;
int g_nTraversalCapacity = 0;

// Builds an object in the static heap. A failed allocation gives null and the constructor does not
// run. Such objects must go through DeleteStatic, never delete, as the memory does not come from
// new.
template <class T, class... A>
T* NewStatic(int line, A&&... args) {
  void* p = KSMemAllocStatic(static_cast<int>(sizeof(T)), "KsWorld", line);
  return p ? new (p) T(static_cast<A&&>(args)...) : nullptr;
}

template <class T>
void DeleteStatic(T* p) {
  if (!p) return;
  p->~T();
  KSMemFree(p);
}

// The table's count can include empty entries, so each one is looked at.
bool AnyWorldLeft() {
  for (int i = 0; i < g_WorldIDTable.GetCount(); ++i)
    if (g_WorldIDTable.GetAt(i)) return true;
  return false;
}

}  // namespace

KsWorld::KsWorld() {
  // Each path starts as the current directory, so GetPath has a usable answer before any SetPath.
  for (char* path : m_szPaths) std::snprintf(path, KS_WORLD_PATH_LENGTH, ".");
}

// The world must be registered first, as the device calls find their record by its slot. On a
// running world it changes nothing and returns 0.
int KsWorld::InitDevice(HWND window, int x, int y, int width, int height, int depth, int fullScreen) {
  if (m_bRunning) return 0;
  m_hWnd = window;
  m_bFullScreen = fullScreen;
  m_nWidth = width;
  m_nHeight = height;
  // The full-screen flag goes in by address, so the device layer can change the mode asked for.
  if (!KSCreateDeviceRecord(this, x, y, width, height, depth, &m_bFullScreen)) {
    MessageBoxA(nullptr, "D3D Initial Failed!", "Report", MB_OK);
    return 0;
  }
  m_bRunning = 1;
  m_nRenderTargetKind = KSGetDefaultTextureKind(m_nSlot);
  return 1;
}

KsID KsWorld::CreateViewport(int x, int y, int width, int height) {
  if (!m_bRunning) return 0;
  KsViewport* viewport = NewStatic<KsViewport>(__LINE__, this, x, y, width, height);
  if (!viewport) return 0;
  // The list comes first: when Append fails, nothing is registered and id is 0. When registering
  // fails, the viewport is already listed and its destructor takes it out.
  const KsID id = m_ViewportList.Append(viewport) ? KSRegisterViewport(viewport) : 0;
  if (!id) DeleteStatic(viewport);  // leaves the list
  return id;
}

void KsWorld::DeleteViewport(KsID id) {
  KsViewport* viewport = KSGetViewport(id);
  // A viewport of another world is left alone.
  if (!viewport || viewport->GetWorld() != this) return;
  // The ID goes before the object, so that no lookup can reach freed memory.
  KSUnregisterViewport(viewport);
  DeleteStatic(viewport);  // leaves the viewport list
}

void KsWorld::DeleteAllViewports() {
  // The tail is only read here; the loop ends because each viewport's destructor removes it from
  // the list.
  while (m_ViewportList.GetTail()) {
    auto* viewport = static_cast<KsViewport*>(m_ViewportList.GetTail()->pData);
    KSUnregisterViewport(viewport);
    DeleteStatic(viewport);
  }
}

KsID KsWorld::CreateScene(int renderGroupCount) {
  Ks3DScene* scene = NewStatic<Ks3DScene>(__LINE__, this, renderGroupCount);
  if (!scene) return 0;
  const KsID id = KSRegisterScene(scene);
  // Either failure undoes both steps, so no ID is left pointing at a deleted scene.
  if (!id || !m_SceneList.Append(scene)) {
    KSUnregisterScene(scene);
    DeleteStatic(scene);
    return 0;
  }
  return id;
}

void KsWorld::DeleteScene(KsID id) {
  Ks3DScene* scene = KSGetScene(id);
  if (!scene) return;
  KSUnregisterScene(scene);
  DeleteStatic(scene);  // leaves the scene list
}

void KsWorld::DeleteAllScenes() {
  // PopTail takes the scene off the list before it is deleted, so here the loop does not depend on
  // the destructor.
  while (auto* scene = static_cast<Ks3DScene*>(m_SceneList.PopTail())) {
    KSUnregisterScene(scene);
    DeleteStatic(scene);
  }
}

void KsWorld::DeleteAllShaders() {
  while (m_ShaderList.GetTail()) KSDeleteWorldShader(this, static_cast<KsShader*>(m_ShaderList.GetTail()->pData));
  // The device's effects go only after the last shader of the world is deleted.
  KSReleaseDeviceEffects(m_nSlot);
}

void KsWorld::DeleteAllFonts() {
  while (auto* font = static_cast<KsFont*>(m_FontList.PopTail())) {
    KSUnregisterFont(font, font->GetSlotField());
    DeleteStatic(font);
  }
  // The fonts are gone, and Present would otherwise call End on a deleted one.
  m_pCurrentFont = nullptr;
}

void KsWorld::DestroyDevice() {
  // Needs m_nSlot, so the world must still be registered at this point.
  KSReleaseDeviceRecord(m_nSlot);
  KSTraversalFree();
  // The object code's work buffer is freed here once objects exist.
  m_bRunning = 0;
}

void KsWorld::Shutdown() {
  // Makes a second call harmless, since the last step clears the flag.
  if (!m_bRunning) return;
  // The order of a world's shutdown. Viewports, scenes, materials, texture frames, shaders and
  // blend trees come before the fonts, in this order, each step added with the code of its kind.
  using WorldStep = void (KsWorld::*)();
  // DestroyDevice has to stay last: earlier steps still reach the device through the slot, as
  // DeleteAllShaders does.
  static constexpr WorldStep kShutdownSteps[] = {
      &KsWorld::DeleteAllViewports,     &KsWorld::DeleteAllScenes,  &KsWorld::DeleteAllMaterials,
      &KsWorld::DeleteAllTextureFrames, &KsWorld::DeleteAllShaders, &KsWorld::DeleteAllBlendTrees,
      &KsWorld::DeleteAllFonts,         &KsWorld::DestroyDevice};
  for (WorldStep step : kShutdownSteps) (this->*step)();
}

// Answers one number by code. An unknown code or a stopped world gives 0, which looks the same as
// a count of 0.
int KsWorld::Query(int code) {
  if (!m_bRunning) return 0;
  switch (code) {
    case 1: return KSCountWorldObjects(this);
    case 2: return KSCountDeviceTextures(m_nSlot, 0);
    case 7: return KSCountDeviceTextures(m_nSlot, 1);
    case 3: return static_cast<int>(KSGetDeviceTextureMemory(m_nSlot));
    case 4: return static_cast<int>(KSGetMaxTextureWidth(m_nSlot));
    case 5: return static_cast<int>(KSGetMaxTextureHeight(m_nSlot));
    case 6: return m_bFullScreen;
    default: return 0;
  }
}

int KsWorld::Resize(int width, int height, int depth, int fullScreen) {
  if (!m_bRunning) return 0;
  // A full-screen size the display does not offer becomes a window of that size instead of a
  // failure.
  if (fullScreen && !KSHasDisplayMode(m_nSlot, width, height)) fullScreen = 0;
  const int result = KSResizeWindow(m_nSlot, width, height, depth, fullScreen);
  // The stored size and mode change only on success, so RestoreDevice repeats the last ones that
  // worked.
  if (result) {
    m_nWidth = width;
    m_nHeight = height;
    m_bFullScreen = fullScreen;
  }
  return result;
}

int KsWorld::RestoreDevice() { return Resize(m_nWidth, m_nHeight, -1, m_bFullScreen); }

int KsWorld::Present() {
  if (!m_bRunning) return 0;
  // Closes the font's open run first, so that its text still belongs to the frame being shown.
  if (m_pCurrentFont) m_pCurrentFont->End();
  KSPresent(m_nSlot);
  return 1;
}

KsID KsWorld::CreateFont(const char* face, int size, int bold, int italic) {
  if (!m_bRunning || m_nSlot < 0) return 0;
  KsFont* font = NewStatic<KsFont>(__LINE__, this);
  if (!font) return 0;
  font->Create(face, size, bold, italic);
  const KsID id = KSRegisterFont(font, font->GetSlotField());
  if (!id || !m_FontList.Append(font)) {
    KSUnregisterFont(font, font->GetSlotField());
    DeleteStatic(font);
    return 0;
  }
  return id;
}

void KsWorld::DeleteFont(KsID id) {
  KsFont* font = KSGetFont(id);
  // Remove doubles as the ownership test: a font of another world is not in this list and stays as
  // it is.
  if (!font || !m_FontList.Remove(font)) return;
  KSUnregisterFont(font, font->GetSlotField());
  DeleteStatic(font);  // ends its open run, so the world keeps no pointer to it
}

void KsWorld::SetPath(int slot, const char* path) {
  if (slot < 0 || slot >= KS_WORLD_PATH_COUNT || !path) return;
  // A path that is too long is cut to fit with its terminator. The "%s" keeps percent signs in the
  // path from being read as formats.
  std::snprintf(m_szPaths[slot], KS_WORLD_PATH_LENGTH, "%s", path);
}

// The pointer leads into the world's own buffer: a later SetPath changes the text, and deleting
// the world ends it. A bad slot gives null.
const char* KsWorld::GetPath(int slot) const {
  return slot >= 0 && slot < KS_WORLD_PATH_COUNT ? m_szPaths[slot] : nullptr;
}

int KsWorld::CreateDepthStencil(int width, int height) {
  return m_bRunning ? KSCreateExtraDepthStencil(m_nSlot, width, height) : 0;
}

void KsWorld::UseDepthStencil(int mode) {
  if (!m_bRunning) return;
  if (mode == 1) KSUseDefaultDepthStencil(m_nSlot);
  if (mode == 2) KSUseExtraDepthStencil(m_nSlot);
}

void KsWorld::SetTextureStageLimit(int n) {
  if (m_bRunning) KSSetTextureStageLimit(m_nSlot, n);
}

void KsWorld::GetRenderCounters(int* primitives, int* vertices) { KSGetRenderStatistics(m_nSlot, primitives, vertices); }

void KsWorld::SetDebugFontSize(int sizeCode) {
  if (m_bRunning) KSSelectDebugFont(m_nSlot, sizeCode);
}
void KsWorld::BeginScene() {
  if (m_bRunning) KSBeginDebugText(m_nSlot);
}
void KsWorld::EndScene() {
  if (m_bRunning) KSEndDebugText(m_nSlot);
}
void KsWorld::DrawDebugText(int x, int y, const char* text, BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  if (m_bRunning) KSDrawDebugText(m_nSlot, x, y, text, red, green, blue, alpha);
}
void KsWorld::SelectRenderTargetFormat(int kind) {
  if (m_bRunning) KSSelectRenderTargetFormat(m_nSlot, kind);
}

KsID KSCreateWorld(HWND window, int x, int y, int width, int height, int depth, int fullScreen, int renderMode) {
  KsWorld* world = NewStatic<KsWorld>(__LINE__);
  if (!world) return 0;
  world->SetRenderMode(renderMode);
  const KsID id = KSRegisterWorld(world, world->GetSlotField());
  // Registering comes first because InitDevice works through the slot. If either step fails, the
  // code below takes back both.
  if (id && world->InitDevice(window, x, y, width, height, depth, fullScreen)) {
    KSBaseSeedRandom();
    g_bEngineRunning = 1;
    return id;
  }
  KSUnregisterWorld(world, world->GetSlotField());
  DeleteStatic(world);
  // Another world may still be running, so a failed creation clears the flag only when none is
  // left.
  if (!AnyWorldLeft()) g_bEngineRunning = 0;
  return 0;
}

void KSDeleteWorld(KsID id) {
  KsWorld* world = KSGetWorld(id);
  if (!world) return;
  // Must come before the world is unregistered, as its steps use the slot.
  world->Shutdown();
  KSUnregisterWorld(world, world->GetSlotField());
  g_CharacterIDTable.Reset();
  DeleteStatic(world);
  // The text buffer serves all worlds and therefore goes with the last one.
  if (!AnyWorldLeft()) {
    g_bEngineRunning = 0;
    KSFreeTextBuffer();
  }
}

int KSIsEngineRunning() { return g_bEngineRunning; }

void KSSetDefaultMipmapLevels(int levels) { g_nDefaultMipmapLevels = levels; }
int KSGetDefaultMipmapLevels() { return g_nDefaultMipmapLevels; }

// The device layer holds these two switches; the world only passes them on.
void KSSetStencilDepth(int flag) { KSSetDeviceStencilDepth(flag); }

void KSSetTrueColorTextures(int flag) { KSSetDeviceTrueColorTextures(flag); }

void KSSetAtlasOptions(int non2N, int maximum, int pieceSize) {
  KSSetNon2NTextures(non2N);
  g_nAtlasMaximum = maximum < 0 ? 512 : maximum;
  g_nAtlasPieceSize = pieceSize < 0 ? 512 : pieceSize;
  // A piece may not exceed the atlas: a maximum of 256 with a piece size of 300 gives pieces of
  // 128.
  if (g_nAtlasPieceSize > g_nAtlasMaximum) g_nAtlasPieceSize = g_nAtlasMaximum / 2;
}
int KSGetAtlasMaximum() { return g_nAtlasMaximum; }
int KSGetAtlasPieceSize() { return g_nAtlasPieceSize; }

void KSSetTwoDigitFrames(int flag) { g_nTwoDigitFrames = flag; }
int KSGetTwoDigitFrames() { return g_nTwoDigitFrames; }

void KSTraversalReset() {
  if (!g_ppTraversal) {
    g_ppTraversal = static_cast<void**>(KSMemAllocStatic(24 * static_cast<int>(sizeof(void*)), "KsWorld", __LINE__));
    if (!g_ppTraversal) return;
    g_nTraversalCapacity = 24;
  }
  // The null at the bottom marks the end for a loop of pops: after pushing A and B, the pops give
  // B, A and then null. A reset keeps the memory already held.
  g_ppTraversal[0] = nullptr;
  g_nTraversalCount = 1;
}

// The first push sets up the stack by itself, so no reset is needed before it.
void KSTraversalPush(void* entry) {
  if (!g_ppTraversal) KSTraversalReset();
  if (!g_ppTraversal) return;
  if (g_nTraversalCount >= g_nTraversalCapacity) {
    // Grows in steps of 12, from 24 to 36. The bottom null takes one place, so the 24th push after
    // a reset is the first to grow it.
    const int capacity = g_nTraversalCapacity + 12;
    auto** grown = static_cast<void**>(
        KSMemReallocStatic(g_ppTraversal, capacity * static_cast<int>(sizeof(void*)), "KsWorld", __LINE__));
    // The old block is kept until the new one is certain; without memory the entry is dropped and
    // the stack stays as it was.
    if (!grown) return;
    g_ppTraversal = grown;
    g_nTraversalCapacity = capacity;
  }
  g_ppTraversal[g_nTraversalCount++] = entry;
}

void* KSTraversalPop() {
  // An empty or freed stack also answers null, so popping past the end does no harm.
  if (g_nTraversalCount <= 0 || !g_ppTraversal) return nullptr;
  return g_ppTraversal[--g_nTraversalCount];
}

void KSTraversalFree() {
  if (g_ppTraversal) KSMemFree(g_ppTraversal);
  g_ppTraversal = nullptr;
  // The count and capacity must fall with the pointer, or a later push would trust room that is
  // gone.
  g_nTraversalCount = g_nTraversalCapacity = 0;
}

// Puts the switches back to their starting values. The numbers repeat the initial values at the
// top of the file, so change both together.
void KSResetWorldSwitches() {
  g_nDefaultMipmapLevels = 1;
  g_nAtlasMaximum = 512;
  g_nAtlasPieceSize = 32;
  g_nTwoDigitFrames = 0;
  g_bEngineRunning = 0;
  KSSetSmallTextures(0);
  KSSetParticleEffectsSwitch(nullptr);
  KSTraversalFree();
}
