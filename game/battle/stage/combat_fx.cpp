// The battle's effects: loading, playing and advancing an engine effect; a fly effect's
// placement, glide and turn steps.
#include "game/battle/stage/combat_fx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_object_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_object.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_sword.h"
#include "engine/core/ks_animation_handles.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/game_state.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_time.h"

namespace {

// Wraps an engine effect in CombatFx, which loads, plays, stops and attaches it, and drives one
// such wrapper from CombatEffect, which adds timed movement. Init clears all motion state and
// loads the effect by ID; SetMove and SetTurn then only record targets and modes. Update applies
// them to the effect's root object before it advances the frame, and no oftener than the step
// below allows. When the effect has run out and no move or turn is pending, Update can release it,
// and the other methods then treat the object as empty.
constexpr const char* kCombatFxSource = "7RCombatFx";
constexpr int kCombatFxHeap = 1;  // the Combat Heap
constexpr int kCombatFxEndless = -2;
// Milliseconds, as compared with timeGetTime in Update.
constexpr DWORD kCombatEffectStep = 25;

KsObjectHandle CombatFxObject(KsID id) {
  KsObjectHandle h;
  h.SetID(id);
  return h;
}

}  // namespace

CombatFx::CombatFx(KsID scene, int bKeepHeap, const char* pszName) : m_Scene(scene), m_bKeepHeap(bKeepHeap) {
  if (pszName) std::snprintf(m_szName, sizeof m_szName, "%s", pszName);
  const int mode = g_GameState.GameMode;
  const bool bBattle = mode == 30 || mode == 31 || mode == 32;
  // The heap stays as it is only when bKeepHeap is 1 outside modes 30 to 32. With bKeepHeap 1 in
  // mode 31, or with 0 in whatever mode, the switch is made.
  const bool bSwitch = !(bKeepHeap == 1 && !bBattle);
  // Returning before the heap is selected keeps each select paired with its restore.
  if (!g_pKsRcManager || !m_szName[0]) return;
  if (bSwitch) KSMemSelectHeap(kCombatFxHeap);
  m_pFx = g_pKsRcManager->GetFx(m_szName);
  if (bSwitch) KSMemRestoreHeap();
  if (m_pFx) m_pFx->ChangeScene(m_Scene);
}

CombatFx::~CombatFx() {
  if (!m_pFx) return;
  UntrackMemory(m_pFx);  // the resource manager hands effects out tracked
  delete m_pFx;
  m_pFx = nullptr;
}

void CombatFx::Play() {
  if (!m_pFx) return;
  if (m_pFx->GetLife() == kCombatFxEndless) {
    // An endless effect is not reset: its objects are rewound one by one instead, and the effect's
    // own frame follows below for both cases.
    for (int i = 0; i < m_pFx->GetObjectCount(); ++i)
      if (KsFXObject* o = m_pFx->GetObject(i)) o->SetFrame(0.0f);
  } else {
    m_pFx->Reset();
  }
  m_pFx->SetFrame(0.0f);
  m_bPlaying = 1;
  m_pFx->Show(1);
}

void CombatFx::Stop() {
  // Cleared before the null check, so a wrapper whose effect failed to load also reads as stopped.
  m_bPlaying = 0;
  if (!m_pFx) return;
  m_pFx->Reset();
  m_pFx->Show(0);
}

void CombatFx::Reset() {
  if (m_pFx) m_pFx->Reset();
}

int CombatFx::Advance(float fFrames, float fStartFrame) {
  if (!m_pFx) return 0;
  // The start frame -100 is the callers' way to say "go on from the current frame".
  // CombatEffect::Update passes it each time and takes a result of 0 to mean the effect has run
  // out.
  return m_pFx->PlayFrom(fFrames, fStartFrame == -100.0f ? KS_FX_KEEP_FRAME : fStartFrame);
}

void CombatFx::SetZMode(int nMode) {
  // The mode is kept whatever its value, but only 1 and 2 change the effect's depth setting.
  m_nZMode = nMode;
  if (!m_pFx) return;
  if (nMode == 1) m_pFx->SetZBuffer(1);
  else if (nMode == 2) m_pFx->SetZBuffer(0);
}

namespace {

// A parent name binds only when it is set and not "NULL".
bool CombatFxNamesParent(const char* pszName) { return pszName && *pszName && std::strcmp(pszName, "NULL") != 0; }

void CombatFxWorldPosition(KsID id, float* p) { CombatFxObject(id).GetWorldPosition(&p[0], &p[1], &p[2]); }

}  // namespace

// The root takes the character's position and direction once, here. After that swords bind to
// named parts, sphere emitters are put at a world position, and the other objects get a host to
// hang from.
void CombatFx::AttachToCharacter(KsID character, int bBindSwords) {
  if (!m_pFx) return;
  KsCharacterHandle c;
  c.SetID(character);
  const KsObjectHandle root = CombatFxObject(m_pFx->GetRootObjectID());
  float position[3] = {}, face[3] = {}, up[3] = {};
  c.GetPosition(&position[0], &position[1], &position[2]);
  c.GetDirection(face, up);
  root.SetPosition(position[0], position[1], position[2]);
  root.SetDirection(face, up);
  const KsID base = c.GetBaseObject();
  for (int i = 0; i < m_pFx->GetObjectCount(); ++i) {
    KsFXObject* o = m_pFx->GetObject(i);
    if (!o) continue;
    if (o->GetKind() == KS_FX_SWORD) {
      if (!bBindSwords) continue;
      auto* sword = static_cast<KsFXSword*>(o);
      // A part that is not found leaves the existing reference alone. Both references are settled
      // before the trail is built from them.
      if (const KsID a = FindCharacterPart(character, sword->GetReference1Name())) sword->SetReference1(a);
      if (const KsID b = FindCharacterPart(character, sword->GetReference2Name())) sword->SetReference2(b);
      sword->BuildTrailGeometry();
      sword->SetHostObject(0);
      sword->SetParent(nullptr);
    } else if (o->GetKind() == KS_FX_SPHERE) {
      auto* sphere = static_cast<KsFXSphereExt*>(o);
      float p[3] = {};
      // The base object's position is the starting choice; a named part replaces it only when the
      // part is found and passes the test below.
      CombatFxWorldPosition(base, p);
      if (CombatFxNamesParent(o->GetParentName())) {
        float q[3] = {};
        if (const KsID part = FindCharacterPart(character, o->GetParentName())) {
          CombatFxWorldPosition(part, q);
          if (q[0] + q[1] + q[2] > 50.0f) std::copy(q, q + 3, p);
        }
      }
      // The coordinates are summed, and a sum within 50 of zero leaves the emitter unplaced and
      // unmarked: (10, 20, 15) gives 45 and is skipped, (30, 40, 10) gives 80 and is used.
      if (std::fabs(p[0] + p[1] + p[2]) > 50.0f) {
        sphere->SetEmitterPosition(p[0], p[1], p[2]);
        sphere->SetPosition(p[0], p[1], p[2]);
        sphere->SetPlacementMark(1);
      }
    } else {
      if (const KsID host = o->GetHostObject()) o->SetHostObject(host);
      // Later steps override earlier ones: a named part replaces the object's own host, and if the
      // part is not found the host becomes 0. An object of render group 0 then falls back to the
      // character's base object.
      if (CombatFxNamesParent(o->GetParentName())) o->SetHostObject(FindCharacterPart(character, o->GetParentName()));
      if (o->GetRenderGroup() == 0 && !o->GetHostObject()) o->SetHostObject(base);
    }
  }
}

// Unlike the character version, there are no parts to look up, so an object with a parent name is
// hosted by the target itself.
void CombatFx::AttachToObject(KsID object) {
  if (!m_pFx) return;
  const KsObjectHandle target = CombatFxObject(object);
  const KsObjectHandle root = CombatFxObject(m_pFx->GetRootObjectID());
  float position[3] = {}, face[3] = {}, up[3] = {};
  target.GetPosition(&position[0], &position[1], &position[2]);
  target.GetDirection(face, up);
  root.SetPosition(position[0], position[1], position[2]);
  root.SetDirection(face, up);
  for (int i = 0; i < m_pFx->GetObjectCount(); ++i) {
    KsFXObject* o = m_pFx->GetObject(i);
    if (!o) continue;
    if (o->GetKind() == KS_FX_SPHERE) {
      auto* sphere = static_cast<KsFXSphereExt*>(o);
      float p[3] = {};
      // The emitter goes back to its initial position, not to a world position, because it is then
      // hung from a host or a parent.
      o->GetInitPosition(p);
      sphere->SetEmitterPosition(p[0], p[1], p[2]);
      sphere->SetPosition(p[0], p[1], p[2]);
      if (const KsID host = o->GetHostObject()) {
        sphere->SetHostObject(host);
      } else {
        // Without a host the emitter hangs from the object whose ID is its render group number
        // (group 0: from nothing), as the effect files expect.
        sphere->SetParent(nullptr);
        CombatFxObject(o->GetObjectID()).SetParent(static_cast<KsID>(o->GetRenderGroup()));
      }
    }
    if (const KsID host = o->GetHostObject()) o->SetHostObject(host);
    if (CombatFxNamesParent(o->GetParentName())) o->SetHostObject(object);
    // Spheres reach this step too, so one of group 0 without a host ends up hosted by the target.
    // Swords are left out of this fallback.
    if (o->GetRenderGroup() == 0 && !o->GetHostObject() && o->GetKind() != KS_FX_SWORD) o->SetHostObject(object);
  }
}

// ---- CombatEffect ----

void CombatEffect::Init(KsID scene, int nEffectId) {
  // State is cleared before LoadEffect, which fills in the root, the life and the state again;
  // clearing afterwards would lose them.
  ReleaseEffect();
  m_nMoveMode = m_nGlideState = m_nGlideLeft = m_nTurnMode = m_nTurnState = 0;
  m_Position = m_Target = m_GlideStep = m_GlideStart = CVector3();
  m_Face = m_Up = m_TargetFace = m_TargetUp = CVector3();
  m_Root = 0;
  m_dwState = 0;
  m_nLife = 0;
  m_Scene = scene;
  m_nEffectId = nEffectId;
  LoadEffect();
  // Set 100 ms back so that the first Update passes the 25 ms gate at once.
  m_dwLastUpdate = timeGetTime() - 100;
  m_bReleaseWhenIdle = 1;
}

void CombatEffect::LoadEffect() {
  ReleaseEffect();
  // IDs below 1 mean no effect: m_pFx stays null and Update returns 0.
  if (m_nEffectId < 1) return;
  int id = m_nEffectId;
  // The lookup gets a local copy by pointer, so m_nEffectId itself cannot be changed by it.
  const char* pszName = g_pCombatControl ? g_pCombatControl->GetEffectName(&id, 0) : nullptr;
  if (!pszName || !*pszName) {
    char text[64];
    std::snprintf(text, sizeof text, "Load Fx Failed ID: %d", m_nEffectId);
    ExitGameReport(kCombatFxSource, __LINE__, text, 0);
  }
  m_pFx = new (std::nothrow) CombatFx(m_Scene, 0, pszName);
  if (!m_pFx) return;
  TrackMemory(m_pFx, static_cast<int>(sizeof(CombatFx)), kCombatFxSource, __LINE__);
  if (KsFXExt* fx = m_pFx->GetFx()) {
    fx->Reset();
    m_Root = fx->GetRootObjectID();
    m_dwState = 0;
    m_nLife = fx->GetLife();
    BindObjects();
  }
}

// Swords are detached first and the links between objects made afterwards, so a sword that names a
// parent link still gets that parent. In the other order the first loop would undo it.
void CombatEffect::BindObjects() {
  KsFXExt* fx = m_pFx ? m_pFx->GetFx() : nullptr;
  if (!fx) return;
  const int n = fx->GetObjectCount();
  for (int i = 0; i < n; ++i) {
    KsFXObject* o = fx->GetObject(i);
    if (!o || o->GetKind() != KS_FX_SWORD) continue;
    auto* sword = static_cast<KsFXSword*>(o);
    sword->SetReference1(0);
    sword->SetReference2(0);
    sword->BuildTrailGeometry();
    sword->SetHostObject(0);
    sword->SetParent(nullptr);
  }
  for (int a = 0; a < n; ++a) {
    KsFXObject* oa = fx->GetObject(a);
    if (!oa || !*oa->GetParentLink() || strcasecmp(oa->GetParentLink(), "NULL") == 0) continue;
    for (int b = 0; b < n; ++b) {
      KsFXObject* ob = fx->GetObject(b);
      // Names match without regard to case, and an object is never its own parent. The search does
      // not stop at a hit, so among objects of the same name the last one wins.
      if (b != a && ob && strcasecmp(ob->GetName(), oa->GetParentLink()) == 0) oa->SetParent(ob);
    }
  }
}

void CombatEffect::ReleaseEffect() {
  if (!m_pFx) return;
  UntrackMemory(m_pFx);
  delete m_pFx;
  m_pFx = nullptr;
}

void CombatEffect::SetMove(const CVector3& target, int nMode) {
  m_Target = target;
  m_nMoveMode = nMode;
  // Only mode 2 clears the glide state here. A new glide after a finished one needs it, or Init,
  // first: with the state still 2, mode 3 goes straight to the target on the next step.
  if (nMode == 2) m_nGlideState = m_nGlideLeft = 0, m_GlideStep = m_GlideStart = CVector3();
}

void CombatEffect::SetTurn(const CVector3& face, const CVector3& up, int nMode) {
  m_TargetFace = face;
  m_TargetUp = up;
  m_nTurnMode = nMode;
  if (nMode == 2) m_nTurnState = 0;
}

int CombatEffect::Update(float fFrames) {
  if (!m_pFx) return 0;
  const DWORD now = timeGetTime();
  // Calls that come too early return the last state and do not advance; their fFrames are not
  // saved up. The unsigned difference stays right when the timer wraps.
  if (now - m_dwLastUpdate < kCombatEffectStep) return static_cast<int>(m_dwState);
  m_dwLastUpdate = now;
  // Motion comes before the advance, so the new frame plays at the new place.
  UpdateMotion();
  if (m_pFx->Advance(fFrames, -100.0f)) {
    // Bits are added and not cleared until the next load, so an effect that ran and then ended
    // returns 5.
    m_dwState |= 1;
  } else if (m_nMoveMode == 0 && m_nTurnMode == 0) {
    m_dwState |= 4;
    if (m_bReleaseWhenIdle) ReleaseEffect();
  }
  return static_cast<int>(m_dwState);
}

void CombatEffect::UpdateMotion() {
  if (!m_pFx || !m_Root) return;
  switch (m_nMoveMode) {
    case 1:
      PlaceAt(m_Target);
      m_Position = m_Target;
      m_nMoveMode = 0;
      break;
    case 2: break;
    case 3:
      if (m_nGlideState == 0) {
        m_GlideStart = m_Position;
        // The glide is counted in updates, as many as the effect's life. With life 4, from 0 to 8,
        // the step is 2: this call only prepares, the next four place the effect at 0, 2, 4 and 6,
        // and the sixth puts it at 8.
        m_nGlideLeft = m_nLife;
        // A life of 0 or less would divide by nothing: such a glide lands at once.
        m_GlideStep = m_nLife > 0 ? (m_Target - m_GlideStart) / static_cast<float>(m_nLife) : CVector3();
        // An endless effect, with life -2, also takes the short way and reaches its target on the
        // next update.
        m_nGlideState = m_nLife > 0 ? 1 : 2;
      } else if (m_nGlideState == 1) {
        PlaceAt(m_GlideStart + m_GlideStep * static_cast<float>(m_nLife - m_nGlideLeft));
        if (--m_nGlideLeft <= 0) m_nGlideState = 2;
      } else {
        PlaceAt(m_Target);
        // m_Position changes only on arrival, so the next glide starts from the last place
        // reached.
        m_Position = m_Target;
        m_nMoveMode = 0;
      }
      break;
    default: m_nMoveMode = 0; break;
  }
  switch (m_nTurnMode) {
    case 1:
      SetRootDirection(m_TargetFace, m_TargetUp);
      m_Face = m_TargetFace, m_Up = m_TargetUp;
      m_nTurnMode = 0;
      break;
    case 2: break;
    case 3:
      if (m_nTurnState < 2) ++m_nTurnState;
      else m_nTurnMode = 0;
      break;
    default: m_nTurnMode = 0; break;
  }
}

// The root moves on each call, but the sphere emitters are placed only on the first one for a
// loaded effect. The flag sits on the CombatFx, so it goes when the effect is released.
void CombatEffect::PlaceAt(const CVector3& p) {
  if (!m_pFx) return;
  if (m_Root) CombatFxObject(m_Root).SetPosition(p.x, p.y, p.z);
  KsFXExt* fx = m_pFx->GetFx();
  if (!fx || m_pFx->m_bEmittersPlaced) return;
  for (int i = 0; i < fx->GetObjectCount(); ++i) {
    KsFXObject* o = fx->GetObject(i);
    if (!o || o->GetKind() != KS_FX_SPHERE) continue;
    // Detached first (force and particle system alike), so both land at the point itself.
    auto* sphere = static_cast<KsFXSphereExt*>(o);
    sphere->SetHostObject(0);
    sphere->SetEmitterPosition(p.x, p.y, p.z);
    sphere->SetPosition(p.x, p.y, p.z);
    sphere->SetPlacementMark(1);
  }
  m_pFx->m_bEmittersPlaced = 1;
}

void CombatEffect::SetRootDirection(const CVector3& face, const CVector3& up) {
  if (!m_pFx || !m_Root) return;
  CVector3 f = face, u = up;
  CombatFxObject(m_Root).SetDirection(f, u);
}

void CombatEffect::GetPosition(CVector3* pOut) const {
  // Without an effect or a root the output is left untouched, so the caller should set it
  // beforehand.
  if (!m_pFx || !m_Root || !pOut) return;
  CombatFxObject(m_Root).GetPosition(&pOut->x, &pOut->y, &pOut->z);
}

// With life 40 and frame 10, n = 5 gives 1 (reached), n = 20 gives 0 (still to come) and n = 40
// gives 2 (beyond the life). An endless effect has life -2, so a positive n not yet reached gives
// 2. Without an effect the answer is -1.
int CombatEffect::GetPhase(int n) const {
  const KsFXExt* fx = m_pFx ? m_pFx->GetFx() : nullptr;
  if (!fx) return -1;
  if (static_cast<int>(fx->GetFrame()) >= n) return 1;
  if (n < fx->GetLife()) return 0;
  return 2;
}

int CombatEffect::IsFinished() const {
  // No effect counts as finished, which covers one that Update has already released.
  if (!m_pFx) return 1;
  return m_nMoveMode == 3 && m_nGlideState == 2 && m_nTurnMode == 3 && m_nTurnState == 2;
}
