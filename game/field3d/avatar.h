// The avatar system Avatar (g_pAvatar): dresses an engine character with weapon models hung on
// its hand bones and with one attached effect. The shell creates it at start-up; the battle's
// combat models, the field's persons and the menus' dolls create an avatar per character and
// pass its ID to every later call. Weapon files come from "Data\weapon\weapon\" by the
// character's weapon kind (found from its attachment names) and the item's weapon number.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ks_id.h"
#include "platform/win32/win_types.h"

class KsFXExt;

// Binds an effect to a character: the root takes the character's place and direction; sword
// trails (with bBindSwords) take the character parts their reference names give; a sphere
// emitter moves to the named part (or the base object) when that lies away from the origin;
// other objects hang from the named part, or, in render group 0 without one, from the base.
void AttachFxToCharacter(KsFXExt* pFx, KsID character, int bBindSwords);
// The first attachment, else skin, else bone of the character with that name (case ignored).
KsID FindCharacterPartByName(KsID character, const char* pszName);

// An effect played on an avatar: loaded by name into a scene (the battle heap only in battle
// modes), playing, shown and attached to its character at creation; it loops when updated.
class AvatarFx {
 public:
  AvatarFx(KsID scene, const char* pszName, KsID character);
  ~AvatarFx();
  AvatarFx(const AvatarFx&) = delete;
  AvatarFx& operator=(const AvatarFx&) = delete;

  void Play();
  void Stop();
  // Advances from the current frame while active; an effect that reports its end plays again.
  void Update(float fStep);
  KsFXExt* GetFx() const { return m_pFx; }
  int IsActive() const { return m_bActive; }
  int IsPlaying() const { return m_bPlaying; }
  void SetActive(int b) { m_bActive = b; }
  int GetLife() const { return m_nLife; }

 private:
  KsFXExt* m_pFx = nullptr;
  KsID m_Scene = 0;
  int m_nLife = 0;
  KsID m_Character = 0;
  int m_bActive = 1;
  int m_bPlaying = 0;
};

constexpr int kAvatarWeaponSlots = 64;
constexpr int kAvatarSlotModels = 8;
constexpr int kAvatarEffects = 128;
constexpr DWORD kAvatarIdTag = 16777216;  // top byte 1

// An attachment of the character's weapon kind and the hand it belongs to (0 right, 1 left).
struct AvatarHandPart {
  std::string name;
  std::string handBone;  // the bone or skin the attachment hangs from
  int nHand = 0;
};

struct AvatarWeaponSlot {
  int nWeapon = 0;
  KsID models[kAvatarSlotModels] = {};
  AvatarFx* effects[kAvatarSlotModels] = {};
};

struct AvatarRecord {
  KsID character = 0;
  KsID scene = 0;
  int bKindKnown = 0;
  std::vector<AvatarHandPart> handParts;
  int nWeaponKind = 0;
  int nSlotCount = 0;
  AvatarWeaponSlot slots[kAvatarWeaponSlots];
  int bReady = 0;
  int nEffectCount = 0;
  int nEffectEntry = 0;
  AvatarFx* pEffect = nullptr;
};

// Avatar IDs are slot + 16777216; IDs without that tag or beyond the count name no avatar, and
// every operation ignores them. Freed slots are reused, so an old ID may name a new avatar.
// The operations are virtual so that tests can watch the calls of the menus and the field.
class Avatar {
 public:
  Avatar() = default;
  virtual ~Avatar();
  Avatar(const Avatar&) = delete;
  Avatar& operator=(const Avatar&) = delete;

  // 0 when the record cannot be allocated.
  virtual DWORD CreateAvatar(DWORD character);
  virtual void DeleteAvatar(DWORD id);
  // value mod 100000: thousands the weapon number, the rest an FX list entry for its effect.
  virtual void SetWeapon(DWORD id, int nValue);
  // Replaces the one attached effect by FX list entry n; 1 when an effect is attached after.
  virtual int AttachFx(DWORD id, int n);
  virtual void ShowAvatar(DWORD id, int bShow);
  virtual void UpdateAvatar(DWORD id, float fStep);

  // The record an ID names, or null.
  AvatarRecord* GetRecord(DWORD id) const;
  int GetCount() const { return m_nCount; }

  // The weapon files of (kind, number) that exist: right hand 1..8, then (two-handed kinds)
  // left hand 1..8; full names "Data\weapon\weapon\XR07_1.BW3".
  static std::vector<std::string> ListWeaponFiles(int nKind, int nWeapon);
  // The kind of an attachment name by its prefix (kind order), -1 for none.
  static int KindOfAttachment(const char* pszName);
  // The hand of an attachment name by the markers R/L, _1/_2, 01/02 in turn; 0 when none.
  static int HandOfAttachment(const char* pszName);

 private:
  void BuildSlot(AvatarRecord* r, int nWeapon, int nEffectEntry);
  void HideAll(AvatarRecord* r);
  void FreeRecord(AvatarRecord* r, int bDeleteModels);

  int m_nCount = 0;
  int m_nCapacity = 0;
  AvatarRecord** m_pRecords = nullptr;
};

extern Avatar* g_pAvatar;
