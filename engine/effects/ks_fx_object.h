// KsFXObject: the base of every effect object kind. It holds what all kinds share (kind code,
// owning effect, life and its countdown, the engine object it drives, names, initial placement,
// visibility and enable switches, the eight common key channels, parent effect object or outside
// host, render group and depth mode) and the step every kind runs first (Update) and last in
// its reset (Reset). The effect (ks_fx.h) makes objects through its factory, resets and plays
// them through the virtual kind operations, and deletes them.
//
// Ownership: the effect that holds an object in its list owns it; an object made with the
// factory's add-to-list switch off belongs to the caller. Destroying an object of a kind that
// drives one engine object (every base kind; a sphere emitter's is its force)
// deletes that engine object from whichever scene holds it. Texts are copied bounded: a name,
// parent name or parent link longer than 63 characters is refused and leaves the old one.
#pragma once

#include <vector>

#include "engine/core/ks_handle.h"
#include "engine/effects/ks_fx_key_channel.h"

class KsFX;

// Kind codes.
enum KsFXKind {
  KS_FX_NONE = 0,
  KS_FX_BILLBOARD = 1,
  KS_FX_PARTICLES = 2,
  KS_FX_FORCE = 3,
  KS_FX_MODEL = 4,
  KS_FX_LIGHT = 5,
  KS_FX_SWORD = 6,
  KS_FX_SPHERE = 7,
  KS_FX_FIREFLY = 8,
  KS_FX_SOUND = 16,
};

constexpr int KS_FX_LONG_LIFE = -2;  // never expires
constexpr int KS_FX_DEAD_LIFE = -1;
constexpr int KS_FX_NAME_LENGTH = 64;

// Copies text into out (size bytes with the terminator): 1, or 0 without change when the text
// is null or does not fit.
int KSFXCopyText(char* out, int size, const char* text);

// Deletes an engine object (model, particle system, force or light) from the scene that holds
// it; 0 and unknown IDs do nothing.
void KSFXDeleteEngineObject(KsID object);

// Every distinct material of an engine object's geometry, in element order.
std::vector<int> KSFXObjectMaterials(KsID object);

// Blend modes of the effect kinds.
enum KsFXBlendMode { KS_FX_BLEND_ALPHA = 0, KS_FX_BLEND_ADD = 1, KS_FX_BLEND_SUBTRACT = 2 };

// Sets the blend options of the drawing object for the mode (any mode but 0 and 1 draws as
// Subtract), and with the switch also turns depth writing off; returns the mode as stored
// (0, 1 or 2).
int KSFXApplyBlendMode(KsID drawingObject, int mode, int depthWriteOff);

class KsFXObject {
 public:
  KsFXObject();
  virtual ~KsFXObject();
  KsFXObject(const KsFXObject&) = delete;
  KsFXObject& operator=(const KsFXObject&) = delete;

  // The base's two virtual operations.
  // Moves the engine object into that render group of its scene and stores it.
  virtual void SetRenderGroup(int group);
  // Depth options of the engine object from the Z mode: 0 depth test (and writing) off, 1 test
  // on and writing off, 2 both on, any other nothing.
  virtual void ApplyZMode();

  // The kind's operations, which the effect runs on every object (the base forms belong to no
  // kind: a reset with the initial transform, a play step with nothing of its own, no copy).
  // Back to the state of frame 0.
  virtual void Reset();
  // One play step: 1 while the object lives, 0 when it has ended or is disabled. The effect
  // frame is the effect's frame before the step.
  virtual int Play(float step, float effectFrame);
  // A copy in the owning effect (added to its list with the switch), or null.
  virtual KsFXObject* Clone(int addToList);

  int GetKind() const { return m_nKind; }
  void SetOwner(KsFX* owner) { m_pOwner = owner; }
  KsFX* GetOwner() const { return m_pOwner; }
  KsID GetObjectID() const { return m_ObjectID; }
  // Stores the ID only.
  void SetObjectID(KsID id) { m_ObjectID = id; }
  const char* GetName() const { return m_szName; }
  // Copies the name and gives it to the engine object.
  void SetName(const char* name);

  // Placement: stored as the initial values and applied to the engine object at once (a kind
  // whose engine object follows its own animation keeps its placement, KeepsPlacement).
  void SetPosition(float x, float y, float z);
  void SetFaceDirection(float x, float y, float z);
  void SetUpDirection(float x, float y, float z);
  void GetInitPosition(float* out) const;
  void GetInitFaceDirection(float* out) const;
  void GetInitUpDirection(float* out) const;

  // With an object, its engine object becomes the parent of this one's; null only clears.
  virtual void SetParent(KsFXObject* parent);
  KsFXObject* GetParent() const { return m_pParent; }
  // Clears the parent, stores the host and hangs the engine object from it (0 detaches).
  virtual void SetHostObject(KsID host);
  KsID GetHostObject() const { return m_HostObject; }
  void SetParentName(const char* name) { KSFXCopyText(m_szParentName, KS_FX_NAME_LENGTH, name); }
  const char* GetParentName() const { return m_szParentName; }
  void SetParentLink(const char* name) { KSFXCopyText(m_szParentLink, KS_FX_NAME_LENGTH, name); }
  const char* GetParentLink() const { return m_szParentLink; }

  // Stores the switch and shows or hides the engine object at once.
  void SetVisible(int visible);
  int GetVisible() const { return m_bVisible; }
  void SetInitVisible(int visible) { m_bInitVisible = visible; }
  int GetInitVisible() const { return m_bInitVisible; }
  void SetEnable(int enable) { m_bEnable = enable; }
  int GetEnable() const { return m_bEnable; }
  void SetInitEnable(int enable) { m_bInitEnable = enable; }
  int GetInitEnable() const { return m_bInitEnable; }
  // Sets the life and the remaining life.
  void SetLife(int life);
  int GetLife() const { return m_nLife; }
  void SetRemainingLife(int life) { m_nRemainingLife = life; }
  int GetRemainingLife() const { return m_nRemainingLife; }
  void SetFrame(float frame) { m_fFrame = frame; }
  float GetFrame() const { return m_fFrame; }
  int GetRenderGroup() const { return m_nRenderGroup; }
  void SetZMode(int mode) { m_nZMode = mode; }
  int GetZMode() const { return m_nZMode; }
  void SetNextTextureDelay(float frames) { m_fNextTextureDelay = frames; }
  float GetNextTextureDelay() const { return m_fNextTextureDelay; }

  // Key operations on the eight common channels (codes 1 to 6, 9 and 10, listed in that
  // order); other codes are ignored. Rotation keys get their axis normalised, in the caller's
  // array too.
  int GetKeyCount(int code) const { return m_Common.GetKeyCount(code); }
  int GetKey(int code, int position, float* values, int* frame) const {
    return m_Common.GetKey(code, position, values, frame);
  }
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
    m_Common.GetKeyByIndex(n, code, frame, values, valueCount);
  }
  int GetTotalKeyCount() const { return m_Common.GetTotalKeyCount(); }
  void AddKey(int code, int frame, float* values, int n);
  void RemoveKey(int code, int frame) { m_Common.RemoveKey(code, frame); }

  // The common step: advances the frame, follows the Enable keys, applies the transform keys
  // in effect (with the switch) and the visibility; 1 when the object is enabled after it.
  int Update(float step, int applyTransforms);
  // Remaining life from the life, frame 0, the initial placement (with the switch), the
  // initial visibility and enable flag.
  void Reset(int applyInitialTransform);

 protected:
  explicit KsFXObject(int kind);
  // The end of every kind's play step: counts the remaining life down by the step truncated
  // toward zero; 0 when it has just run out (the remaining life is then -1), else 1.
  int CountLifeDown(float step);
  // 1 for a kind whose engine object keeps its placement (a model played by its animation).
  virtual int KeepsPlacement() const { return 0; }
  // Copies the common keys into another object.
  void CopyCommonKeysTo(KsFXObject* target) const;
  // Places the engine object at the initial position and directions.
  void ApplyInitialPlacement() const;

  int m_nKind = KS_FX_NONE;
  KsFX* m_pOwner = nullptr;
  int m_nLife = KS_FX_LONG_LIFE;
  int m_nRemainingLife = KS_FX_LONG_LIFE;
  float m_fFrame = 0.0f;
  KsID m_ObjectID = 0;
  char m_szName[KS_FX_NAME_LENGTH] = {};
  KsID m_HostObject = 0;
  char m_szParentName[KS_FX_NAME_LENGTH] = "NULL";
  char m_szParentLink[KS_FX_NAME_LENGTH] = "NULL";
  float m_fInitPosition[3] = {0, 0, 0};
  float m_fInitFaceDirection[3] = {0, -1, 0};
  float m_fInitUpDirection[3] = {0, 0, 1};
  int m_bVisible = 1;
  int m_bInitEnable = 1;
  int m_bEnable = 1;
  int m_bInitVisible = 1;
  KsFXChannelSet m_Common;
  KsFXObject* m_pParent = nullptr;
  int m_nRenderGroup = 6;
  int m_nZMode = 1;
  float m_fNextTextureDelay = 1.0f;
};
