// KsWorld: the engine's root object for one window. It owns the window's Direct3D device
// (through the render back end: its device index is its slot in g_WorldIDTable), the lists of
// what is made in it (viewports, scenes, texture frames, shaders, blend trees, fonts) and its
// nine search paths. The window layer creates one world per window with KSCreateWorld.
//
// Creation: construct, register (a ninth world is refused), create the device; a failed
// device shows "D3D Initial Failed!" and unwinds (no registry entry is left). On success the
// render-target format kind is stored and the base library's random generator is seeded.
// Deletion (KSDeleteWorld): the shutdown steps in their order (viewports, scenes, materials,
// texture frames, shaders, blend trees, fonts, then the device), unregistration, the character
// registry freed; with the last world the running flag and the engine text buffer go too.
// Operations on a world that is not running do nothing and return 0. Main thread only.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/ks_id.h"
#include "engine/core/ks_plain_list.h"
#include "platform/win32/win_types.h"

struct KsStageTexture;
struct KsTextureFrame;

constexpr int KS_WORLD_PATH_COUNT = 9;
constexpr int KS_WORLD_PATH_LENGTH = 128;

// The world's search paths by slot (4 and 6 are unused).
enum KsWorldPath {
  KS_PATH_SCENE = 0,
  KS_PATH_TEXTURE = 1,
  KS_PATH_AUX = 2,
  KS_PATH_MODEL = 3,
  KS_PATH_CHARACTER = 5,
  KS_PATH_SHADER = 7,
  KS_PATH_EXTRA = 8,  // the first search path of every engine file search
};

class KsWorld {
 public:
  KsWorld();
  ~KsWorld() = default;
  KsWorld(const KsWorld&) = delete;
  KsWorld& operator=(const KsWorld&) = delete;

  // Creates the device; refused when already running. 1 on success; on failure shows the
  // "D3D Initial Failed!" box and stays not running.
  int InitDevice(HWND window, int x, int y, int width, int height, int depth, int fullScreen);
  // Runs the shutdown steps (only when running).
  void Shutdown();

  // 1 objects of the world, 2 textures of the device, 7 those holding a surface, 3 available
  // texture memory, 4 and 5 maximum texture width and height, 6 the full-screen flag; else 0.
  int Query(int code);
  // Full screen is kept only when the device lists a mode of exactly that size; resizes the
  // window and resets the device, storing size and mode on success.
  int Resize(int width, int height, int depth, int fullScreen);
  // Resize to the stored size and mode with the depth unchanged (after a lost device).
  int RestoreDevice();
  // Ends an open font run, then presents.
  int Present();
  void SetRenderMode(int mode) { m_nRenderMode = mode; }

  // Scenes: a new scene (at least one render group), listed and registered; its ID or 0.
  // Deleting one unlists, unregisters and destroys it with its objects and groups; nothing
  // for an ID of no scene.
  // A viewport of the window's rectangle, listed and registered; 0 when not running or refused.
  KsID CreateViewport(int x, int y, int width, int height);
  void DeleteViewport(KsID viewport);
  KsID CreateScene(int renderGroupCount);
  void DeleteScene(KsID scene);

  // Materials: a new material (use count 0, its back-end record made) and its index, -1 when
  // not running; colours that are null keep the defaults. ReleaseMaterial takes one use and
  // deletes the material below 1 (so a fresh material goes with its first release).
  int CreateMaterial(const float* ambient, const float* diffuse, const float* specular, float power,
                     const float* emissive, float opacity, DWORD spare);
  void ReleaseMaterial(int index);
  // The material of characters' skeleton lines: white, made on first need and held by the
  // world until its materials go (a later world makes its own). -1 when not running.
  int GetSkeletonLineMaterial();

  // A new font, listed and registered; its ID even when the back end made no font.
  // Blend trees (animation): a new tree, listed and registered, and its ID (0 when refused);
  // deleting unlists, unregisters and destroys a tree of this world with its nodes.
  KsID CreateBlendTree();
  void DeleteBlendTree(KsID tree);

  KsID CreateFont(const char* face, int size, int bold, int italic);
  void DeleteFont(KsID font);

  void SetPath(int slot, const char* path);
  const char* GetPath(int slot) const;
  const char* GetScenePath() const { return m_szPaths[KS_PATH_SCENE]; }
  const char* GetTexturePath() const { return m_szPaths[KS_PATH_TEXTURE]; }
  const char* GetAuxPath() const { return m_szPaths[KS_PATH_AUX]; }
  const char* GetModelPath() const { return m_szPaths[KS_PATH_MODEL]; }
  const char* GetCharacterPath() const { return m_szPaths[KS_PATH_CHARACTER]; }
  const char* GetShaderPath() const { return m_szPaths[KS_PATH_SHADER]; }
  const char* GetExtraPath() const { return m_szPaths[KS_PATH_EXTRA]; }

  // The device's own depth-stencil surface of that size; UseDepthStencil 1 selects the
  // default surface, 2 the own one.
  int CreateDepthStencil(int width, int height);
  void UseDepthStencil(int mode);
  void SetTextureStageLimit(int n);
  void GetRenderCounters(int* primitives, int* vertices);
  // 1..4: debug text cells of 12, 16, 20 or 36 pixels; other values switch it off.
  void SetDebugFontSize(int sizeCode);
  void BeginScene();
  void EndScene();
  void DrawDebugText(int x, int y, const char* text, BYTE red, BYTE green, BYTE blue, BYTE alpha);
  void SelectRenderTargetFormat(int kind);
  void SelectRenderTargetFormat() { SelectRenderTargetFormat(m_nRenderTargetKind); }

  int IsRunning() const { return m_bRunning; }
  int GetGraphicsSystemID() const { return m_nSlot; }
  int* GetSlotField() { return &m_nSlot; }
  HWND GetWindow() const { return m_hWnd; }
  int IsFullScreen() const { return m_bFullScreen; }
  int GetRenderMode() const { return m_nRenderMode; }
  int GetRenderTargetKind() const { return m_nRenderTargetKind; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  KsFont* GetCurrentFont() const { return m_pCurrentFont; }
  void SetCurrentFont(KsFont* font) { m_pCurrentFont = font; }

  KsPlainList& GetViewportList() { return m_ViewportList; }
  KsPlainList& GetSceneList() { return m_SceneList; }
  KsPlainList& GetTextureFrameList() { return m_TextureFrameList; }
  // The records in the slots of the texture frame list by folded name, each name's slots in
  // list order (frame order, then stage), for KSFindTextureByName. Every change of what a
  // listed slot holds updates it (ks_material_texture.cpp).
  using TextureSlotKey = std::pair<unsigned long long, int>;
  using TextureNameIndex = std::unordered_map<std::string, std::map<TextureSlotKey, KsStageTexture*>>;
  TextureNameIndex& GetTextureNameIndex() { return m_TextureNameIndex; }
  // The place of each listed frame in the list: it rises with each frame listed (frames join
  // at the tail). Kept here, not in the frame record, so the engine heaps hold what they did.
  std::unordered_map<const KsTextureFrame*, unsigned long long>& GetTextureFrameOrder() { return m_TextureFrameOrder; }
  unsigned long long NextTextureFrameOrder() { return ++m_nTextureFrameOrder; }
  KsPlainList& GetShaderList() { return m_ShaderList; }
  KsPlainList& GetBlendTreeList() { return m_BlendTreeList; }
  KsPlainList& GetFontList() { return m_FontList; }

 private:
  // Unregisters and deletes a material.
  void DeleteMaterial(KsMaterial* material);
  // Shutdown steps (their order is the table in KsWorld::Shutdown).
  void DeleteAllViewports();
  void DeleteAllScenes();
  void DeleteAllMaterials();
  void DeleteAllTextureFrames();
  void DeleteAllShaders();
  void DeleteAllBlendTrees();
  void DeleteAllFonts();
  void DestroyDevice();

  int m_bRunning = 0;
  int m_nSlot = -1;
  HWND m_hWnd = nullptr;
  int m_bFullScreen = 0;
  int m_nRenderMode = 1;
  int m_nRenderTargetKind = 0;
  int m_nWidth = 640;
  int m_nHeight = 480;
  KsPlainList m_ViewportList;
  KsPlainList m_SceneList;
  KsPlainList m_TextureFrameList;
  TextureNameIndex m_TextureNameIndex;
  std::unordered_map<const KsTextureFrame*, unsigned long long> m_TextureFrameOrder;
  unsigned long long m_nTextureFrameOrder = 0;
  KsPlainList m_ShaderList;
  KsPlainList m_BlendTreeList;
  KsPlainList m_FontList;
  KsPlainList m_SpareLists[2];  // made and deleted with the world, never filled
  char m_szPaths[KS_WORLD_PATH_COUNT][KS_WORLD_PATH_LENGTH];
  KsFont* m_pCurrentFont = nullptr;
  int m_nSkeletonLineMaterial = -1;
};

// The world's ID (class 1), or 0 when refused, when its device could not be made or the
// registry is full. The window layer passes render mode 1.
KsID KSCreateWorld(HWND window, int x, int y, int width, int height, int depth, int fullScreen, int renderMode);
// Deletes the world and everything in it; nothing for an ID that resolves to no world.
void KSDeleteWorld(KsID world);
// 1 while a world with a device exists.
int KSIsEngineRunning();

// Global switches of the device layer.
void KSSetDefaultMipmapLevels(int levels);
int KSGetDefaultMipmapLevels();
void KSSetStencilDepth(int flag);
void KSSetTrueColorTextures(int flag);
// The non-2N texture switch and the sizes of large sprite images' pieces: a negative maximum
// becomes 512, a negative piece size 512, a piece size above the maximum half the maximum.
void KSSetAtlasOptions(int non2N, int maximum, int pieceSize);
int KSGetAtlasMaximum();
int KSGetAtlasPieceSize();
void KSSetTwoDigitFrames(int flag);
int KSGetTwoDigitFrames();

// The traversal stack of the scene walks: Reset puts a null bottom entry; Pop returns null when
// empty (popping the bottom entry ends a traversal).
void KSTraversalReset();
void KSTraversalPush(void* entry);
void* KSTraversalPop();
void KSTraversalFree();

// Puts the switches back to their start values (tests).
void KSResetWorldSwitches();
