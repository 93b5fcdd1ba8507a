// Persons and effect persons: one 3D character (KsPerson) or one effect file (KsFxPerson) of
// the field, each in a scene of its own with its own lights, orthographic camera and full-screen
// viewport, so that it draws at any screen point and size over the pre-drawn map (the camera
// moves, never the character). The people manager (ks_people_manager.h) owns them and reaches
// them by person ID; the resource manager (g_pKsRcManager) loads their characters and effects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ks_handle.h"

class KsFXExt;
struct IDirect3DBaseTexture9;

constexpr int kPersonTargetCount = 11;
constexpr int kPoseFxSlots = 16;
constexpr int kPoseFxNameSize = 256;
constexpr int kPoseFxValueSize = 512;   // longest "PoseFx" value read
constexpr int kShowPartValueSize = 256;  // longest "ShowPart" value read
constexpr int kPersonNameSize = 256;
constexpr float kPersonOrthoFactor = 0.5298f;  // world units per screen pixel at size 1
constexpr char kPersonShadowModel[] = "Data\\shadow\\shadow\\shadow.BW3";

// The manager's render targets, copied into every person.
struct KsPersonTargets {
  KsID dwViewports[kPersonTargetCount] = {};
  IDirect3DBaseTexture9* pTextures[kPersonTargetCount] = {};
  int nMaterials[kPersonTargetCount] = {};
};

// One recorded object of a person (also the manager's axes records). Kind 3 a bone, skin or
// attachment of the character, 6 the shadow, -1 unset; object 0 marks a free record.
struct KsPersonPart {
  KsID dwOwner;
  KsID dwObject;
  KsID dwCopy;
  int nMotion;  // motion tracks (non-zero: has motion)
  int bVertexAnimation;
  int bTextureAnimation;
  int bUVAnimation;
  int nKind;
  void* pBuffer;  // freed with the table
};

// An effect bound to a person's scene and character.
struct KsFxHolder {
  KsID dwSceneID = 0;
  KsFXExt* pEffect = nullptr;  // owned
  KsID dwCharacterID = 0;

  // ".bfx" in the name goes to the binary loader, ".cfx" to the text loader, others not at all.
  void Load(const char* name);
  // The root to the origin; objects whose parent name names a bone, skin or attachment of the
  // character hang from it; trails, particle and sphere emitters take their character objects;
  // then the effect is reset.
  void BindToCharacter();
  // An endless effect has its objects' frames set to 0, another its reset; frame 0.
  void Reset();
  void Destroy();
};

struct KsPoseFxSlot {
  int nAction = 0;
  char szFile[kPoseFxNameSize] = {};
  KsFxHolder* pHolder = nullptr;
};

struct KsShowPartGroup {
  std::string Name;
  std::vector<int> Actions;
};

// Splits a "PoseFx" value (tabs and quotes read as blanks) into pairs of an action number and
// an effect name, filling slots from *count up to kPoseFxSlots (the rest is dropped); names get
// ".cfx" and are cut to fit. Returns the pairs taken.
int ParsePoseFxValue(const char* value, KsPoseFxSlot* slots, int* count);
// A "ShowPart" value: the object name, then the action numbers. False for an empty value.
bool ParseShowPartValue(const char* value, KsShowPartGroup* group);

// The facing vector of a direction preset 0..7; false (and zero) for other values.
bool GetDirectionPreset(int preset, float* face);
// The person camera's constants: orthographic, the screen's aspect, base scale, near 100, far
// 10000, moved to (0, -300, 500) and turned 90 then -23 degrees about x.
void SetupPersonCamera(KsID camera);
float PersonBaseOrthoScale();
// Moves the camera so that the scene origin projects to the screen point (within a pixel, at
// most 129 steps per axis), the orthographic scale being the base scale / size.
void PlacePersonCamera(KsID camera, KsID viewport, int x, int y, float size);

class KsPerson {
 public:
  // Scene, lights, viewport, camera, character, actions, parts, shadow. IsLoaded tells whether
  // the character came; the manager releases a person without one.
  KsPerson(KsID world, const char* name, const KsPersonTargets& targets);
  ~KsPerson();
  KsPerson(const KsPerson&) = delete;
  KsPerson& operator=(const KsPerson&) = delete;

  bool IsLoaded() const { return m_dwCharacterID != 0; }
  // Nothing when k is the current or the pending action, or the character has no pose k.
  void SetAction(int action, int chain, int crossFade);
  void Play(float step, int endFlag);
  // Draws over the screen with the camera placed for (x, y) and size; the depth clear before it
  // reaches only the person's screen box (ScreenBox), not the whole screen.
  void Draw(int x, int y, float size);
  // The screen box (left, top, right, bottom; may reach past the screen) that holds every pixel
  // the person can draw with the camera as last placed: the projected boxes of its parts with
  // geometry and the positions of its bones, widened by a margin for skin around the bones. False
  // when no box can be had (an effect or avatar on the person): the whole screen is cleared then.
  bool ScreenBox(int* box) const;
  void SetDirection(int preset);
  // Integers 0..255; negative keeps a value; intensity, green and blue all negative: defaults.
  void SetLight(int intensity, int red, int green, int blue);
  void ShowShadow(int flag);
  void SetOpacity(float opacity);
  // The avatar made on first use; attaches effect-list entry n. The result of the attach.
  int AttachAvatarFx(int entry);

  int GetCurrentAction() const { return m_nCurrentAction; }
  int GetNextAction() const { return m_nNextAction; }
  int GetChain() const { return m_bChain; }
  float GetFrame() const { return m_fCurrentFrame; }
  int GetDirection() const { return m_nDirection; }
  KsID GetCharacterID() const { return m_dwCharacterID; }
  KsID GetSceneID() const { return m_dwSceneID; }
  KsID GetCameraID() const { return m_dwCamera; }
  KsID GetViewportID() const { return m_dwViewport; }
  KsID GetRootBone() const { return m_dwRootBone; }
  KsID GetShadow() const { return m_dwShadow; }
  KsID GetTransitionAction() const { return m_dwTransitionAction; }
  KsID GetMainLight() const { return m_dwMainLight; }
  int GetFacialSlot() const { return m_nFacialSlot; }
  int GetPoseFxCount() const { return m_nPoseFxCount; }
  const KsPoseFxSlot& GetPoseFx(int i) const { return m_PoseFx[i]; }
  const KsFxHolder* GetCurrentPoseFx() const { return m_pCurrentPoseFx; }
  const std::vector<KsShowPartGroup>& GetShowParts() const { return m_ShowParts; }
  const std::vector<KsPersonPart>& GetParts() const { return m_Parts; }
  KsID GetAction(int action) const;
  DWORD m_dwValue = 0;

  // Exposed for the tests: the object a show-part group names (bone in any case, else skin,
  // else attachment of exactly that name), 0 when none.
  KsID FindPartObject(const char* name) const;

 private:
  void CreateScene();
  void LoadCharacter();
  void LoadPoseFx();
  void LoadShowParts();
  void BuildActions();
  void CollectParts();
  void LoadShadow();
  void AddPart(const KsPersonPart& part);
  void SelectPoseFx(int action);
  void ApplyShowParts(int action);
  void PlayTransition(float start);

  std::map<int, KsID> m_Actions;
  char m_szName[kPersonNameSize] = {};
  int m_nCurrentAction = -1;
  int m_nNextAction = -1;
  KsID m_dwTransitionAction = 0;
  int m_bChain = 0;
  float m_fCurrentFrame = 0.0f;
  KsID m_dwRootBone = 0;
  KsID m_dwShadow = 0;
  std::vector<KsPersonPart> m_Parts;
  KsPersonTargets m_Targets;
  KsID m_dwViewport = 0;
  KsID m_dwCamera = 0;
  int m_nFacialSlot = -1;
  int m_nPoseFxCount = 0;
  KsPoseFxSlot m_PoseFx[kPoseFxSlots];
  KsFxHolder* m_pCurrentPoseFx = nullptr;
  DWORD m_dwAvatarID = 0;
  std::vector<KsShowPartGroup> m_ShowParts;
  KsID m_dwWorldID = 0;
  KsID m_dwSceneID = 0;
  KsID m_dwCharacterID = 0;
  int m_nDirection = 0;
  KsID m_dwMainLight = 0;
  KsID m_dwAmbientLight = 0;
};

class KsFxPerson {
 public:
  // The scene, viewport and camera; the effect through the resource manager's uncached loader
  // (none when the file does not load: the person then draws nothing).
  KsFxPerson(KsID world, const char* name);
  ~KsFxPerson();
  KsFxPerson(const KsFxPerson&) = delete;
  KsFxPerson& operator=(const KsFxPerson&) = delete;

  // Plays the step (keeping the frame); restarts at the end with the flag (not endless
  // effects). The frame, or -1 once a finite life lies behind it.
  int Play(float step, int restart);
  void Draw(int x, int y, float size);
  void SetDirection(int preset);
  void Reset();

  KsFXExt* GetEffect() const { return m_pEffect; }
  KsID GetSceneID() const { return m_dwSceneID; }

 private:
  KsID m_dwWorldID = 0;
  KsID m_dwSceneID = 0;
  KsID m_dwCamera = 0;
  KsID m_dwViewport = 0;
  KsFXExt* m_pEffect = nullptr;
  char m_szName[260] = {};
  int m_nDirection = 0;
};
