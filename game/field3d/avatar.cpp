// The avatar system: weapon kinds from attachment names, weapon slots built once per weapon
// number, the attached effect, show, update and release; effect binding to characters.
#include "game/field3d/avatar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_object.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "game/core/game_state.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_rc_manager.h"

Avatar* g_pAvatar = nullptr;

namespace {

constexpr const char* kAvatarSource = "7RAvatar";
constexpr int kAvatarCombatHeap = 1;
// The GetLife answer that makes Play rewind the effect object by object instead of calling Reset.
constexpr int kAvatarEndless = -2;
constexpr int kAvatarFirstSlots = 8;
constexpr int kAvatarGrowSlots = 4;

// The prefix is compared with attachment names, the letter goes into weapon file names, and
// bTwoHanded decides whether left-hand files are looked for.
struct AvatarKind {
  const char* prefix;
  const char* letter;
  int bTwoHanded;
};
// The index in this table is the weapon kind kept in AvatarRecord::nWeaponKind. Prefix and letter
// may differ: an attachment starting with "r0003_wep" is kind 0 and loads files that start with A.
constexpr AvatarKind kAvatarKinds[] = {{"r0003_wep", "A", 1}, {"B", "B", 0}, {"C", "C", 1}, {"D01", "D", 1},
                                       {"E", "E", 0},         {"F", "F", 0}, {"H", "H", 1}};
constexpr int kAvatarKindCount = static_cast<int>(sizeof kAvatarKinds / sizeof kAvatarKinds[0]);

// Right and left hand markers, tried pairwise in this order.
constexpr const char* kAvatarRightMarkers[] = {"R", "_1", "01"};
constexpr const char* kAvatarLeftMarkers[] = {"L", "_2", "02"};

// A null on either side counts as no match, so names from engine objects can be passed unchecked.
bool AvatarNameIs(const char* a, const char* b) { return a && b && KSStringCompare(a, b, 1) == 1; }

// A bone, else a skin, else an attachment of that name (case ignored).
KsID AvatarFindHandObject(KsID character, const char* pszName) {
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(character);
  // Bones are asked first here but last in FindCharacterPartByName, so a name shared by a bone and
  // a skin or attachment can give different objects in the two searches.
  if (const KsID bone = c.GetBoneByName(pszName)) return bone;
  for (int i = 0; i < c.GetSkinCount(); ++i)
    if (AvatarNameIs(Field3DHandle<KsObjectHandle>(c.GetSkin(i)).GetName(), pszName)) return c.GetSkin(i);
  for (int i = 0; i < c.GetAttachmentCount(); ++i)
    if (AvatarNameIs(Field3DHandle<KsObjectHandle>(c.GetAttachment(i)).GetName(), pszName)) return c.GetAttachment(i);
  return 0;
}

float AvatarCoordinateSum(const float* p) { return p[0] + p[1] + p[2]; }

}  // namespace

KsID FindCharacterPartByName(KsID character, const char* pszName) {
  if (!character || !pszName || !*pszName) return 0;
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(character);
  for (int i = 0; i < c.GetAttachmentCount(); ++i)
    if (AvatarNameIs(Field3DHandle<KsObjectHandle>(c.GetAttachment(i)).GetName(), pszName)) return c.GetAttachment(i);
  for (int i = 0; i < c.GetSkinCount(); ++i)
    if (AvatarNameIs(Field3DHandle<KsObjectHandle>(c.GetSkin(i)).GetName(), pszName)) return c.GetSkin(i);
  return c.GetBoneByName(pszName);
}

void AttachFxToCharacter(KsFXExt* pFx, KsID character, int bBindSwords) {
  if (!pFx || !character) return;
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(character);
  const KsID base = c.GetBaseObject();
  float p[3] = {}, face[3] = {0, 1, 0}, up[3] = {0, 0, 1};
  c.GetPosition(&p[0], &p[1], &p[2]);
  c.GetDirection(face, up);
  const KsObjectHandle root = Field3DHandle<KsObjectHandle>(pFx->GetRootObjectID());
  root.SetPosition(p[0], p[1], p[2]);
  root.SetDirection(face, up);
  for (int i = 0; i < pFx->GetObjectCount(); ++i) {
    KsFXObject* o = pFx->GetObject(i);
    if (!o) continue;
    // The text "NULL", in any case, counts as no parent name, just like an empty one.
    const bool bNamed = *o->GetParentName() && !AvatarNameIs(o->GetParentName(), "NULL");
    if (o->GetKind() == KS_FX_SWORD) {
      if (!bBindSwords) continue;
      auto* sword = static_cast<KsFXSword*>(o);
      // Both references are set before the trail geometry is built. A name that finds no part
      // leaves that reference as it was.
      if (const KsID a = FindCharacterPartByName(character, sword->GetReference1Name())) sword->SetReference1(a);
      if (const KsID b = FindCharacterPartByName(character, sword->GetReference2Name())) sword->SetReference2(b);
      sword->BuildTrailGeometry();
      // The trail runs between its two references, so host and parent are cleared. The continue
      // then matters: the host rules at the end of the loop would hang a sword of render group 0
      // from the base object again.
      sword->SetHostObject(0);
      sword->SetParent(nullptr);
      continue;
    }
    if (o->GetKind() == KS_FX_SPHERE) {
      // The base object's world position is the starting value; a named part replaces it only when
      // it is found and passes the test below.
      float at[3] = {};
      Field3DHandle<KsObjectHandle>(base).GetWorldPosition(&at[0], &at[1], &at[2]);
      if (bNamed) {
        float part[3] = {};
        if (const KsID id = FindCharacterPartByName(character, o->GetParentName())) {
          Field3DHandle<KsObjectHandle>(id).GetWorldPosition(&part[0], &part[1], &part[2]);
          if (AvatarCoordinateSum(part) > 50.0f) std::memcpy(at, part, sizeof at);
        }
      }
      if (std::fabs(AvatarCoordinateSum(at)) > 50.0f) {
        // The particle system moves apart from the force: both are placed, and the emitter marked.
        auto* sphere = static_cast<KsFXSphereExt*>(o);
        sphere->SetEmitterPosition(at[0], at[1], at[2]);
        sphere->SetPosition(at[0], at[1], at[2]);
        sphere->SetPlacementMark(1);
      }
      continue;
    }
    if (o->GetHostObject()) Field3DHandle<KsObjectHandle>(o->GetObjectID()).SetParent(o->GetHostObject());
    // A named part that is not found sets the host to 0. The next line then gives an object of
    // render group 0 the base object, while one of another group stays without a host.
    if (bNamed) o->SetHostObject(FindCharacterPartByName(character, o->GetParentName()));
    if (o->GetRenderGroup() == 0 && !o->GetHostObject()) o->SetHostObject(base);
  }
}

// ---- AvatarFx ----

AvatarFx::AvatarFx(KsID scene, const char* pszName, KsID character) : m_Scene(scene), m_Character(character) {
  const int mode = g_GameState.GameMode;
  // Outside the battle the effect is not put into the battle heap, which is reset after each fight.
  const bool bBattle = mode == 30 || mode == 31 || mode == 32;
  if (g_pKsRcManager && pszName && *pszName) {
    // The heap is switched for the load alone and restored straight after, under the same
    // condition, so that later allocations do not land in the battle heap.
    if (bBattle) KSMemSelectHeap(kAvatarCombatHeap);
    m_pFx = g_pKsRcManager->GetFx(pszName);
    if (bBattle) KSMemRestoreHeap();
    if (m_pFx) m_pFx->ChangeScene(m_Scene);
  }
  // Runs even when no effect was loaded, so IsPlaying answers 1 in that case too. With an effect,
  // it is rewound before it is bound to the character.
  Play();
  if (m_pFx) {
    m_pFx->Show(1);
    m_nLife = m_pFx->GetLife();
    AttachFxToCharacter(m_pFx, m_Character, 1);
  }
}

AvatarFx::~AvatarFx() {
  if (!m_pFx) return;
  UntrackMemory(m_pFx);  // the resource manager hands effects out tracked
  delete m_pFx;
  m_pFx = nullptr;
}

void AvatarFx::Play() {
  m_bPlaying = 1;
  if (!m_pFx) return;
  // An endless effect is not reset; its objects are put back to frame 0 one by one, and the
  // effect's own frame follows below for both cases.
  if (m_pFx->GetLife() == kAvatarEndless) {
    for (int i = 0; i < m_pFx->GetObjectCount(); ++i)
      if (KsFXObject* o = m_pFx->GetObject(i)) o->SetFrame(0.0f);
  } else {
    m_pFx->Reset();
  }
  m_pFx->SetFrame(0.0f);
  m_pFx->Show(1);
}

// Leaves m_bActive alone, and Update looks only at that flag. A caller that wants the effect to
// stand still must also call SetActive(0), as HideAll does.
void AvatarFx::Stop() {
  m_bPlaying = 0;
  if (!m_pFx) return;
  m_pFx->Reset();
  m_pFx->Show(0);
}

void AvatarFx::Update(float fStep) {
  if (!m_pFx || !m_bActive) return;
  // A zero from PlayFrom is taken as the end of the effect, and Play starts it over; this is what
  // makes effects loop.
  if (!m_pFx->PlayFrom(fStep, KS_FX_KEEP_FRAME)) Play();
}

// ---- Avatar ----

Avatar::~Avatar() {
  // At the end of the game: the weapon models stay to the engine's own shut-down.
  for (int i = 0; i < m_nCount; ++i)
    if (m_pRecords[i]) FreeRecord(m_pRecords[i], 0);
  delete[] m_pRecords;
  m_pRecords = nullptr;
  m_nCount = m_nCapacity = 0;
}

// The top byte must be 1 and the low 24 bits are the slot: 16777219 names slot 3. An ID of 0,
// CreateAvatar's failure answer, never passes the tag test, and a freed slot gives null.
AvatarRecord* Avatar::GetRecord(DWORD id) const {
  if ((id & 0xFF000000u) != kAvatarIdTag) return nullptr;
  const DWORD slot = id & 0x00FFFFFFu;
  if (slot >= static_cast<DWORD>(m_nCount)) return nullptr;
  return m_pRecords[slot];
}

// The comparison is case-sensitive and covers the prefix only: "D01_2" is kind 3, while "D02"
// matches nothing. No prefix begins another, so the table order cannot change which kind is found.
int Avatar::KindOfAttachment(const char* pszName) {
  if (!pszName) return -1;
  for (int k = 0; k < kAvatarKindCount; ++k)
    if (std::strncmp(pszName, kAvatarKinds[k].prefix, std::strlen(kAvatarKinds[k].prefix)) == 0) return k;
  return -1;
}

// The order of the pairs matters. "D01_2" holds no R or L, and the second pair finds "_2" and
// answers left before the third pair could see the "01" of the prefix and answer right.
int Avatar::HandOfAttachment(const char* pszName) {
  if (!pszName) return 0;
  for (int j = 0; j < 3; ++j) {
    if (std::strstr(pszName, kAvatarRightMarkers[j])) return 0;
    if (std::strstr(pszName, kAvatarLeftMarkers[j])) return 1;
  }
  return 0;
}

std::vector<std::string> Avatar::ListWeaponFiles(int nKind, int nWeapon) {
  std::vector<std::string> files;
  if (nKind < 0 || nKind >= kAvatarKindCount) return files;
  for (const char* hand : {"R", "L"}) {
    // One-handed kinds end after the right hand, so they yield at most 8 names and two-handed
    // kinds at most 16.
    if (*hand == 'L' && !kAvatarKinds[nKind].bTwoHanded) break;
    for (int i = 1; i <= 8; ++i) {
      char name[96];
      std::snprintf(name, sizeof name, "Data\\weapon\\weapon\\%s%s%02d_%d.BW3", kAvatarKinds[nKind].letter, hand,
                    nWeapon, i);
      // Missing numbers are skipped and not treated as the end. If only files 1 and 3 exist, they
      // take places 0 and 1 of the list, so a place is not a file number.
      if (KSFileExists(name)) files.push_back(name);
    }
  }
  return files;
}

DWORD Avatar::CreateAvatar(DWORD character) {
  auto* r = new (std::nothrow) AvatarRecord();
  if (!r) return 0;
  TrackMemory(r, static_cast<int>(sizeof(AvatarRecord)), kAvatarSource, __LINE__);
  r->character = character;
  const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(character);
  if (c.GetSkinCount() > 0) r->scene = Field3DHandle<KsObjectHandle>(c.GetSkin(0)).GetScene();
  // The first attachment with a known prefix settles the kind. A second pass then collects the
  // attachments of that kind, so those of other kinds never become hand parts.
  int nKind = -1;
  for (int i = 0; i < c.GetAttachmentCount() && nKind < 0; ++i)
    nKind = KindOfAttachment(Field3DHandle<KsObjectHandle>(c.GetAttachment(i)).GetName());
  if (nKind >= 0) {
    r->bKindKnown = 1;
    r->nWeaponKind = nKind;
    const char* prefix = kAvatarKinds[nKind].prefix;
    for (int i = 0; i < c.GetAttachmentCount(); ++i) {
      const KsObjectHandle a = Field3DHandle<KsObjectHandle>(c.GetAttachment(i));
      const char* pszName = a.GetName();
      if (!pszName || std::strncmp(pszName, prefix, std::strlen(prefix)) != 0) continue;
      // The parent is kept by name, not by ID, and BuildSlot looks it up again when a weapon is
      // hung. An attachment without a parent gets an empty name.
      const KsID parent = a.GetParent();
      const char* pszParent = parent ? Field3DHandle<KsObjectHandle>(parent).GetName() : nullptr;
      r->handParts.push_back({pszName, pszParent ? pszParent : "", HandOfAttachment(pszName)});
    }
  }
  // A record without a known weapon kind is still ready: SetWeapon ignores it, but AttachFx works
  // on it.
  r->bReady = 1;

  int slot = -1;
  for (int i = 0; i < m_nCount && slot < 0; ++i)
    if (!m_pRecords[i]) slot = i;
  if (slot < 0) {
    // Grows while one place is still free: the first 8 pointers serve seven avatars, and the
    // eighth moves the list to 12.
    if (!m_pRecords || m_nCount + 1 >= m_nCapacity) {
      const int capacity = m_pRecords ? m_nCapacity + kAvatarGrowSlots : kAvatarFirstSlots;
      auto** grown = new (std::nothrow) AvatarRecord*[capacity]();
      if (!grown) {
        FreeRecord(r, 1);
        return 0;
      }
      // Records keep their slots when the array moves, so IDs already handed out stay valid. The
      // new array is zeroed, so places beyond the copied ones read as empty.
      for (int i = 0; i < m_nCount; ++i) grown[i] = m_pRecords[i];
      delete[] m_pRecords;
      m_pRecords = grown;
      m_nCapacity = capacity;
    }
    slot = m_nCount++;
  }
  m_pRecords[slot] = r;
  return static_cast<DWORD>(slot) + kAvatarIdTag;
}

// Frees the record and the effects it owns, and deletes the models from the scene only on request.
// The pointer in m_pRecords is not touched; the caller must clear it or drop the array.
void Avatar::FreeRecord(AvatarRecord* r, int bDeleteModels) {
  for (int s = 0; s < r->nSlotCount; ++s) {
    AvatarWeaponSlot& slot = r->slots[s];
    for (KsID& model : slot.models) {
      if (bDeleteModels && model && r->scene) Field3DHandle<KsSceneHandle>(r->scene).DeleteObject(model);
      model = 0;
    }
    for (AvatarFx*& fx : slot.effects) {
      if (!fx) continue;
      UntrackMemory(fx);
      delete fx;
      fx = nullptr;
    }
  }
  if (r->pEffect) {
    UntrackMemory(r->pEffect);
    delete r->pEffect;
  }
  UntrackMemory(r);
  delete r;
}

void Avatar::DeleteAvatar(DWORD id) {
  AvatarRecord* r = GetRecord(id);
  if (!r) return;
  FreeRecord(r, 1);
  m_pRecords[id & 0x00FFFFFFu] = nullptr;
  // Once the last record is gone the array is released as well, and the next avatar starts again
  // at slot 0 with ID 16777216.
  for (int i = 0; i < m_nCount; ++i)
    if (m_pRecords[i]) return;
  delete[] m_pRecords;
  m_pRecords = nullptr;
  m_nCount = m_nCapacity = 0;
}

// Covers the weapon slots only; the effect from AttachFx keeps running when weapons change.
// Clearing the active flag keeps UpdateAvatar from starting a stopped effect again.
void Avatar::HideAll(AvatarRecord* r) {
  for (int s = 0; s < r->nSlotCount; ++s) {
    for (KsID model : r->slots[s].models)
      if (model) Field3DHandle<KsObjectHandle>(model).Show(0);
    for (AvatarFx* fx : r->slots[s].effects)
      if (fx) fx->Stop(), fx->SetActive(0);
  }
}

void Avatar::SetWeapon(DWORD id, int nValue) {
  AvatarRecord* r = GetRecord(id);
  if (!r || !r->bKindKnown || r->nSlotCount >= kAvatarWeaponSlots) return;
  // Digits above the fifth are dropped: 207015 becomes 7015, which is weapon 7 with effect entry
  // 15.
  const int v = nValue % 100000;
  const int nWeapon = v / 1000;
  const int nEntry = v % 1000;
  // A remainder of 0, as from 0 or 100000, takes the weapon away but keeps its slot for later use.
  if (v == 0) {
    HideAll(r);
    return;
  }
  // A remainder of 1 to 999 has no weapon number, and a negative value gives none above 0. Both
  // leave the weapon now shown as it is, because this test comes before HideAll.
  if (nWeapon <= 0) return;
  HideAll(r);
  bool bFound = false;
  // A weapon used before is shown again from its slot without loading. Its effect is the one
  // chosen when the slot was built, since nEntry is read only by BuildSlot.
  for (int s = 0; s < r->nSlotCount; ++s) {
    AvatarWeaponSlot& slot = r->slots[s];
    if (slot.nWeapon != nWeapon) continue;
    bFound = true;
    for (KsID model : slot.models)
      if (model) Field3DHandle<KsObjectHandle>(model).Show(1);
    for (AvatarFx* fx : slot.effects) {
      if (!fx) continue;
      fx->Play();
      if (fx->GetFx()) fx->GetFx()->Show(1);
      // Undoes the SetActive(0) of HideAll; without it the effect would be shown but not advance.
      fx->SetActive(1);
    }
  }
  if (!bFound) BuildSlot(r, nWeapon, nEntry);
}

// The caller must have checked that nSlotCount is below kAvatarWeaponSlots, since the next free
// slot is taken here without a test.
void Avatar::BuildSlot(AvatarRecord* r, int nWeapon, int nEntry) {
  AvatarWeaponSlot& slot = r->slots[r->nSlotCount];
  const std::vector<std::string> files = ListWeaponFiles(r->nWeaponKind, nWeapon);
  // A slot keeps eight models: files past the eighth are not loaded, so that a later weapon
  // change hides everything the slot shows.
  for (size_t i = 0; i < files.size() && i < static_cast<size_t>(kAvatarSlotModels); ++i) {
    const std::string& file = files[i];
    const size_t cut = file.find_last_of('\\');
    // Only the file name is searched for the hand letter. The kind letters and the ending contain
    // neither R nor L, so "CL07_1.BW3" can only be left.
    const std::string base = file.substr(cut == std::string::npos ? 0 : cut + 1);
    int nHand = -1;
    if (base.find('R') != std::string::npos) nHand = 0;
    else if (base.find('L') != std::string::npos) nHand = 1;
    if (nHand < 0) continue;
    const AvatarHandPart* part = nullptr;
    for (const AvatarHandPart& p : r->handParts)
      if (p.nHand == nHand) {
        part = &p;
        break;
      }
    // The first hand part recorded for this hand decides the bone, so all models of one hand hang
    // from the same object.
    const KsID bone = part ? AvatarFindHandObject(r->character, part->handBone.c_str()) : 0;
    if (!bone || !g_pKsRcManager) continue;
    const KsID model = g_pKsRcManager->GetModel(file.c_str());
    if (!model) continue;
    const KsObjectHandle m = Field3DHandle<KsObjectHandle>(model);
    // The model is moved into the character's scene before it is hung from a bone there.
    m.ChangeScene(r->scene);
    m.SetRenderGroup(4);
    m.Show(1);
    m.SetParent(bone);
    // Files skipped above leave a 0 at their place, which is why the loops over models test each
    // one.
    slot.models[i] = model;
  }
  const char* pszFx = nEntry > 0 && g_pKsObjectList ? g_pKsObjectList->GetFxEntry(nEntry) : nullptr;
  if (pszFx && *pszFx) {
    if (slot.effects[0]) {
      UntrackMemory(slot.effects[0]);
      delete slot.effects[0];
    }
    slot.effects[0] = new (std::nothrow) AvatarFx(r->scene, pszFx, r->character);
    if (!slot.effects[0]) ExitGameReport(kAvatarSource, __LINE__, "", 0);
    TrackMemory(slot.effects[0], static_cast<int>(sizeof(AvatarFx)), kAvatarSource, __LINE__);
  }
  slot.nWeapon = nWeapon;
  // The slot counts even when no model was loaded, so a weapon without files is found by SetWeapon
  // next time and not searched for on disk again.
  ++r->nSlotCount;
}

int Avatar::AttachFx(DWORD id, int n) {
  AvatarRecord* r = GetRecord(id);
  if (!r || !r->bReady || r->nEffectCount >= kAvatarEffects) return 0;
  // The list's answer has three meanings: null removes the attached effect, an empty name keeps
  // the present one, and a real name replaces it.
  const char* pszFx = g_pKsObjectList ? g_pKsObjectList->GetFxEntry(n) : nullptr;
  if (pszFx && !*pszFx) return r->pEffect ? 1 : 0;  // a present but empty name changes nothing
  if (r->pEffect) {
    UntrackMemory(r->pEffect);
    delete r->pEffect;
    r->pEffect = nullptr;
  }
  if (!pszFx) {
    r->nEffectEntry = 0;
    r->nEffectCount = 0;
    return 0;
  }
  r->pEffect = new (std::nothrow) AvatarFx(r->scene, pszFx, r->character);
  if (!r->pEffect) ExitGameReport(kAvatarSource, __LINE__, "", 0);
  TrackMemory(r->pEffect, static_cast<int>(sizeof(AvatarFx)), kAvatarSource, __LINE__);
  r->nEffectEntry = n;
  r->nEffectCount = 1;
  return 1;
}

void Avatar::ShowAvatar(DWORD id, int bShow) {
  AvatarRecord* r = GetRecord(id);
  if (!r) return;
  for (int s = 0; s < r->nSlotCount; ++s) {
    for (KsID model : r->slots[s].models)
      if (model) Field3DHandle<KsObjectHandle>(model).Show(bShow ? 1 : 0);
    for (AvatarFx* fx : r->slots[s].effects)
      if (fx) bShow ? fx->Play() : fx->Stop();
  }
  if (r->pEffect) bShow ? r->pEffect->Play() : r->pEffect->Stop();
}

void Avatar::UpdateAvatar(DWORD id, float fStep) {
  AvatarRecord* r = GetRecord(id);
  if (!r) return;
  for (int s = 0; s < r->nSlotCount; ++s) {
    for (KsID model : r->slots[s].models) {
      const KsObjectHandle m = Field3DHandle<KsObjectHandle>(model);
      // The vertex animation takes a whole number: with fStep 1.8 it is handed 1, while the
      // effects below receive the full 1.8.
      if (model && m.HasVertexAnimation()) m.PlayVertexAnimation(static_cast<int>(fStep), 2);
    }
    // Every slot is visited, not just the weapon in hand; effects that HideAll made inactive
    // return from Update at once.
    for (AvatarFx* fx : r->slots[s].effects)
      if (fx) fx->Update(fStep);
  }
  if (r->pEffect) r->pEffect->Update(fStep);
}
