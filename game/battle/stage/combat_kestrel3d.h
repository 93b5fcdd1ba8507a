// CombatKestrel3D: the battle's stage on the 3D engine, one object for every battle
// (g_pCombatKestrel3D, made by the first battle control, deleted by the battle object). It
// keeps a record per battle scene number (the engine scene and a table of every object placed
// in it), the main and portrait viewports, the effects found in a loaded scene, fog tint
// requests and debug overlays; the control steps it every 30 ms and renders it every frame.
//
// Ownership: engine objects belong to the world; a scene record owns its engine scene (deleted
// with everything still in it when the record is released) and its entry table. Objects of a
// loaded scene file go back to the resource manager's holding scene at release. Scene effects
// belong to this object and go with the record they were found in. Main thread only.
#pragma once

#include <vector>

#include "engine/core/ks_handle.h"

class CombatFx;
struct IDirect3DDevice9;

// One object placed in a scene record; object 0 marks a free entry.
struct CombatModelEntry {
  KsID dwParent;  // the character owning a part, else 0
  KsID dwObject;
  int nMotion;  // models: 1 with motions; attachments: their motion count; skins: 0
  int bVertexAnimation;
  int bTextureAnimation;
  int bUVAnimation;
  int nKind;  // CombatModelKind
  char szName[264];
};

enum CombatModelKind {
  kCombatModelFree = -1,
  kCombatModelPlain = 0,  // selection dummies
  kCombatModelSceneObject = 1,
  kCombatModelCharacterPart = 2,
  kCombatModelCharacter = 3,
  kCombatModelCamera = 4,
  kCombatModelShadow = 5,
  kCombatModelMarker = 6,
};

struct CombatSceneRecord {
  int nUsed = 0;      // high-water mark of the entries in use
  int nCapacity = 0;  // 128 at first, then +512 at a time
  CombatModelEntry* pEntries = nullptr;
  KsID dwAxis = 0;    // hidden x/y/z lines
  KsID dwScene = 0;   // 10 render groups, ambient (0, 0, 0)
  KsID dwCamera = 0;  // what the main viewport renders
  int bLoaded = 0;    // a scene file went in (at most once)
  std::vector<int> whitened;  // materials this record's models turned emissive white
};

// A material the battle turned emissive white, with the colour it had before. Models come as
// clones that share their materials with the resource cache's copy, so the colour goes back
// when the last record that whitened it is freed.
struct CombatWhitenedMaterial {
  int nMaterial = -1;
  float fEmissive[3] = {};
  int nHolders = 0;
};

constexpr int kCombatSceneFxPlaces = 10;
constexpr int kCombatFogTints = 32;
constexpr int kCombatOverlayCharacters = 50;

// The ambient switch a debug key toggles: 0 lets the scene's "Ambient" light set the ambient.
extern int g_bCombatAmbientSwitch;

class CombatKestrel3D {
 public:
  explicit CombatKestrel3D(KsID world);
  ~CombatKestrel3D();
  CombatKestrel3D(const CombatKestrel3D&) = delete;
  CombatKestrel3D& operator=(const CombatKestrel3D&) = delete;

  // Scene n becomes current (its record made on first use; fatal "CreateCombatScene" below 1);
  // the viewports are made once; the record's engine scene, axes and portrait camera too.
  int CreateCombatScene(int n);
  // Objects of the scene file back to the holding scene, the record and its engine scene gone.
  // 1 when the current record existed.
  int ReleaseCombatScene();
  // Loads the scene file into the current record once; "fx_" markers become scene effects.
  void LoadScene(const char* pszName);
  // A clone of the model in the current scene (emissive white, fog on), or 0.
  KsID LoadModel(const char* pszName, int nKind);
  // The character loaded in the Combat Heap into the current scene, hidden, or 0.
  KsID LoadCharacter(const char* pszName);
  // A camera from the model of that name; its window follows the screen unless 1280 x 768.
  KsID LoadCamera(const char* pszName);
  void SetCamera(KsID camera);

  KsID GetSceneID() const;
  KsID GetCameraID() const;
  KsID GetViewportID() const { return m_dwViewport; }
  KsID GetWorldID() const { return m_dwWorld; }
  IDirect3DDevice9* GetDevice() const;

  // The 30 ms step: motions (looping), vertex, texture and UV animations of every entry.
  void Update(float fTimeStep);
  // The main viewport through the current camera (bloom in render mode 1), overlays, and the
  // ambient rule of the "Ambient" light.
  void Render();
  // The portrait viewport (113 x 114 at x 6, screen height - 260) through the portrait camera.
  void RenderPortrait();
  void RecreateBloom();

  // Handles 1..32; 0 for strength 0 or when all are taken. Kept, never applied.
  int AddFogTint(float r, float g, float b, float fStrength);
  void RemoveFogTint(int nHandle);
  // Frees the entry holding the object with no parent; the object stays.
  void ClearModelEntry(KsID object);
  void SetDebugOverlays(int bBones, int bAttachments);
  void SetDebugCharacters(const KsID* pIDs, int n);

  // The solo display of the developer tools: up to 50 character IDs and three switches
  // ((1, 1, 1) on, (0, 0, 0) off). While the first switch is on, Render draws the parts of the
  // listed characters only (the others are hidden for the drawing and shown again after it).
  void SetSoloCharacters(const KsID* pIDs, int n) {
    m_nSolo = 0;
    for (int i = 0; pIDs && i < n && i < kCombatOverlayCharacters; ++i) m_Solo[m_nSolo++] = pIDs[i];
  }
  void SetSoloMode(int a, int b, int c) { m_nSoloMode[0] = a, m_nSoloMode[1] = b, m_nSoloMode[2] = c; }
  int GetSoloMode(int n) const { return n >= 0 && n < 3 ? m_nSoloMode[n] : 0; }
  int GetSoloCount() const { return m_nSolo; }
  KsID GetSoloCharacter(int n) const { return n >= 0 && n < m_nSolo ? m_Solo[n] : 0; }

  int GetSceneFxCount() const { return m_nSceneFx; }
  CombatFx* GetSceneFx(int n) const { return n >= 0 && n < m_nSceneFx ? m_pSceneFx[n] : nullptr; }
  int GetCurrentScene() const { return m_nCurrent; }
  // Record n, or null.
  const CombatSceneRecord* GetRecord(int n) const;
  KsID GetPortraitViewport() const { return m_dwPortraitViewport; }
  KsID GetPortraitCamera() const { return m_dwPortraitCamera; }
  int GetOverlayCharacterCount() const { return m_nOverlay; }

 private:
  CombatSceneRecord* EnsureRecord(int n);
  CombatSceneRecord* Current() const;
  void FreeRecord(int n);
  // Emissive white on the object's materials, each material's earlier colour kept.
  void WhitenMaterials(KsID object);
  void RestoreMaterials(CombatSceneRecord* r);
  // The entry for the object in the current record (reusing a free one), or null.
  CombatModelEntry* AddEntry(KsID object, KsID parent, int nKind);
  void AddSceneFx(KsID marker, const char* pszObjectName);
  void DropSceneFxOf(int nRecord);
  void DrawOverlays(KsID camera) const;
  // The visible parts of characters outside the solo list, and the models hung on them, hidden
  // now; none while solo is off.
  std::vector<KsID> HideOutsideSolo() const;
  void ApplyAmbientRule(KsID scene) const;

  int m_bTrueColor = 0;
  int m_nMipmaps = 0;
  float m_fBackground[4] = {};
  int m_bBoneOverlay = 0;
  int m_bAttachmentOverlay = 0;
  KsID m_Overlay[kCombatOverlayCharacters] = {};
  int m_nOverlay = 0;
  KsID m_dwWorld = 0;
  KsID m_dwViewport = 0;
  int m_nCurrent = 0;
  int m_nRecordCount = 0;
  int m_nRecordCapacity = 0;
  CombatSceneRecord** m_ppRecords = nullptr;
  std::vector<CombatWhitenedMaterial> m_Whitened;
  struct FogTint {
    int bUsed;
    float r, g, b, fStrength;
  } m_FogTints[kCombatFogTints] = {};
  CombatFx* m_pSceneFx[kCombatSceneFxPlaces] = {};
  int m_nSceneFxRecord[kCombatSceneFxPlaces] = {};  // the record each effect was found in
  int m_nSceneFx = 0;
  KsID m_dwPortraitViewport = 0;
  KsID m_dwPortraitCamera = 0;
  KsID m_Solo[kCombatOverlayCharacters] = {};
  int m_nSolo = 0;
  int m_nSoloMode[3] = {};
};

extern CombatKestrel3D* g_pCombatKestrel3D;
// The battle scene's statistics switch: '+' in battle and the battle console flip it.
inline int g_bShowSceneStatistics = 0;
// Looks a character's part up by name without regard to case: attachments first, then skins,
// then bones; 0 when none.
KsID FindCharacterPart(KsID character, const char* pszName);
