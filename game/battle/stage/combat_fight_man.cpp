// Combat character models: load, poses and their ends, park and place, the prop rule, the
// portrait camera presets; the model list.
#include "game/battle/stage/combat_fight_man.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "game/battle/stage/combat_character.h"
#include "game/core/game_state.h"
#include "game/field3d/avatar.h"
#include "game/field3d/facial_data.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"

namespace {

// Runs the engine characters that stand for a combat character on the battle stage, and keeps them
// in an array that grows by index. Load creates the character, its avatar, its facial slot and one
// action per pose, and plays them through a single transition node. PlayPose feeds that node and
// starts it; Update then advances the current action, and the frame it gets back decides whether
// the pose runs on, loops, holds or hands over to the owner. Placing, parking and hiding keep the
// avatar's visibility in step with the model's. Release undoes Load but keeps the name for a later
// Load.
constexpr int kFightManTransitionFrames = 5;
constexpr float kFightManPi = 3.14159f;

// A portrait camera preset: position in the base object's frame, then angles in degrees.
struct FightManCameraPreset {
  float x, y, z, rx, ry, rz;
};
constexpr FightManCameraPreset kFightManBasePresets[] = {
    {-2, -120, 77.5f, -6.5f, 13, 0}, {0, -115, 50.5f, -7.5f, 60, 0}, {0, -110, 83, -6, 0, 0},
    {-3, -120, 83, -7, 15, 0},       {0, -115, 80, -10, 20, 0},      {-3, -110, 70, -10, 20, 0},
    {0, -110, 70, -10, 20, 0},       {0, -115, 67, -5, 20, 0}};
constexpr FightManCameraPreset kFightManExpansionPresets[] = {
    {-2, -120, 50.5f, -6.5f, 13, 0}, {0, -115, 50, -10, 20, 0}, {-2, -115, 60, -10, -3, 0}, {-3, -120, 50, -7, 15, 0}};
constexpr FightManCameraPreset kFightManCloseUpPresets[] = {{-40, -210, 25, -6.5f, 40, 0},
                                                            {0, -170, 25, -8.5f, 20, 0},
                                                            {-20, -160, 55, -4.5f, 35, 0},
                                                            {-2, -125, 90, -5, 25, 0},
                                                            {-2, -150, 98, -5, 25, 0}};

// The size N comes from the array itself, so a number past the end of a shorter table gives null
// instead of a read beyond it.
template <size_t N>
const FightManCameraPreset* FightManPresetAt(const FightManCameraPreset (&table)[N], int n) {
  return n >= 0 && n < static_cast<int>(N) ? &table[n] : nullptr;
}

bool FightManIsEnd(float fFrame) { return std::fabs(fFrame - kFightManEnded) < 0.000001f; }

}  // namespace

CFightMan::CFightMan(KsID scene, CombatCharacter* pOwner) : m_Scene(scene), m_pOwner(pOwner) {}

CFightMan::~CFightMan() {
  // Release leaves the name and the pose table alone because a reload needs the name; only here
  // are both freed.
  Release();
  delete[] m_pszName;
  m_pszName = nullptr;
  delete[] m_pPoseTable;
  m_pPoseTable = nullptr;
}

void CFightMan::Load(const char* pszName) {
  if (!g_pKsRcManager || !m_Scene) return;
  if (!m_pszName) {
    if (!pszName || !*pszName) return;
    m_pszName = new char[std::strlen(pszName) + 1];
    std::strcpy(m_pszName, pszName);
  }
  m_Character = g_pCombatKestrel3D ? g_pCombatKestrel3D->LoadCharacter(m_pszName) : 0;
  // A first load that fails leaves m_bLoaded at 0, which is what makes Update return at once.
  if (!m_Character) return;
  const KsCharacterExHandle character = Field3DHandle<KsCharacterExHandle>(m_Character);

  m_nFacialSlot = -1;
  auto block = std::make_unique<FacialDataBlock>();
  if (LoadFacialData(m_pszName, block.get(), sizeof(FacialDataBlock), 1)) {
    m_nFacialSlot = RegisterFacialData(m_Character);
    SetFacialData(m_nFacialSlot, block.get(), sizeof(FacialDataBlock), 1);
  }

  if (g_pAvatar) {
    m_dwAvatar = g_pAvatar->CreateAvatar(m_Character);
    if (m_pOwner && m_pOwner->GetSide() == 0) {
      if (m_pOwner->GetWeaponValue()) g_pAvatar->SetWeapon(m_dwAvatar, m_pOwner->GetWeaponValue());
      if (m_pOwner->GetEffectItemValue()) g_pAvatar->AttachFx(m_dwAvatar, m_pOwner->GetEffectItemValue());
    }
  }

  const KsBlendTreeHandle tree = Field3DHandle<KsBlendTreeHandle>(character.GetBlendTree());
  const int nPoses = tree.GetPoseCount();
  delete[] m_pPoseTable;
  m_nPoseCapacity = nPoses > 0 ? nPoses : 0;
  // The spare byte keeps the block non-empty for a tree without poses, and the trailing
  // parentheses zero it, so a pose skipped below reads as missing.
  m_pPoseTable = new BYTE[static_cast<size_t>(m_nPoseCapacity) + 1]();
  m_nPoseCount = 0;
  m_PoseActions.clear();
  for (int i = 0; i < nPoses; ++i) {
    if (!character.HasPose(i)) continue;
    m_pPoseTable[i] = 1;
    // The count is the highest pose present plus one, not the number of poses: with poses 0, 3 and
    // 7 it ends at 8, and HasPose(5) still answers 0 from the table.
    m_nPoseCount = i + 1;
    m_PoseActions[i] = tree.CreatePoseAction(i);
  }
  m_PoseActions[-1] = 0;
  // The node has no inputs yet; PlayPose fills them through SetPoseInputs before it starts a pose.
  m_ActionNode = tree.CreateTransitionAction(0, 0, kFightManTransitionFrames);
  m_fFrame = character.PlayAction(m_ActionNode, 0.0f, 0, 1, 0, 0, 0, 0);
  m_CentreObject = character.GetBoneByName("BIP01");
  // A skeleton without that bone still gets a centre, so later users of the centre object have
  // something to follow.
  if (!m_CentreObject) m_CentreObject = character.GetBaseObject();
  for (int i = 0; i < character.GetSkinCount(); ++i) Field3DHandle<KsObjectHandle>(character.GetSkin(i)).SetRenderOption(4, 0);
  m_bLoaded = 1;
}

// The facial data and the avatar go while the character ID is still valid, since both were made
// from it. The fields are then zeroed, so a second call, such as the destructor's after an
// explicit Release, finds nothing to delete.
void CFightMan::Release() {
  if (m_Character) {
    if (m_nFacialSlot != -1) ReleaseFacialData(m_Character);
    if (g_pAvatar && m_dwAvatar) g_pAvatar->DeleteAvatar(m_dwAvatar);
    const KsID scene = Field3DHandle<KsCharacterHandle>(m_Character).GetScene();
    // The character's own scene is preferred; the scene given to the constructor serves only when
    // the engine reports none.
    Field3DHandle<KsSceneHandle>(scene ? scene : m_Scene).DeleteCharacter(m_Character);
  }
  m_dwAvatar = 0;
  m_nFacialSlot = -1;
  m_Character = 0;
  m_ActionNode = 0;
  m_CentreObject = 0;
  m_PoseActions.clear();
  m_bLoaded = 0;
}

int CFightMan::HasPose(int nPose) const {
  return m_pPoseTable && nPose >= 0 && nPose < m_nPoseCount ? m_pPoseTable[nPose] : 0;
}

int CFightMan::GetPoseFrameCount(int nPose) const {
  return m_Character ? Field3DHandle<KsCharacterExHandle>(m_Character).GetPoseLength(nPose) : 0;
}

int CFightMan::IsEnded() const { return FightManIsEnd(m_fFrame) ? 1 : 0; }

// Input A is the action of the current pose and input B that of pose 0. m_nPose must therefore be
// set before the call; a pose without an action gives input 0.
void CFightMan::SetPoseInputs(KsID node) {
  const KsActionHandle action = Field3DHandle<KsActionHandle>(node);
  const auto a = m_PoseActions.find(m_nPose);
  const auto b = m_PoseActions.find(0);
  action.SetInputA(a != m_PoseActions.end() ? a->second : 0);
  action.SetInputB(b != m_PoseActions.end() ? b->second : 0);
}

// The returned frame is dropped on purpose: m_fFrame keeps the end value, so IsEnded stays true
// until the next Update.
void CFightMan::StartNode() {
  Field3DHandle<KsCharacterHandle>(m_Character).PlayAction(m_ActionNode, 0.0f, 0, 1, 0, 0, 0, 0);
}

int CFightMan::PlayPose(int nPose, int nEndMode, int bRestart) {
  // A held pose has neither flag, so asking for it again plays it from the start even without
  // bRestart. A looping pose keeps its playing flag and is refused.
  if (!bRestart && m_nPose == nPose && (m_nFlags & (kFightManPlaying | kFightManJustStarted))) return 0;
  // Checked before any field changes, so a refused pose leaves the running one and its end mode as
  // they were.
  if (!HasPose(nPose)) return 0;
  m_nPose = nPose;
  m_nEndMode = nEndMode;
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_Character);
  const KsID playing = character.GetCurrentAction();
  SetPoseInputs(playing ? playing : m_ActionNode);
  m_fFrame = character.PlayAction(m_ActionNode, 0.0f, 0, 1, 0, 0, 0, 0);
  // A plain assignment, so the held and reached-end flags of the previous pose are dropped too.
  m_nFlags = kFightManJustStarted;
  return 1;
}

void CFightMan::Update(float fStep) {
  if (!m_bLoaded) return;
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_Character);
  m_fFrame = character.PlayAction(character.GetCurrentAction(), fStep, 1, 1, 0, 0, 0, 0);
  if (FightManIsEnd(m_fFrame)) {
    m_nFlags |= kFightManReachedEnd;
    switch (m_nEndMode) {
      case 0:  // loops: starts again now; the frame reads -2 until the next update
        SetPoseInputs(character.GetCurrentAction());
        StartNode();
        break;
      case 1:
        m_nFlags |= kFightManHeld;
        // Clearing the playing flag is what lets PlayPose accept the same pose again.
        m_nFlags &= ~kFightManPlaying;
        break;
      case 2:
        if (m_pOwner) m_pOwner->PlayIdleAction();
        StartNode();
        break;
      default: break;
    }
  } else {
    m_nFlags |= kFightManPlaying;
    // The reached-end flag lasts only until an update returns an ordinary frame, so a looping pose
    // shows it briefly at each turn. The held flag is left for PlayPose to clear.
    m_nFlags &= ~(kFightManJustStarted | kFightManReachedEnd);
  }
  UpdateFacial(m_nFacialSlot, m_nPose, static_cast<int>(m_fFrame), fStep);
  if (g_pAvatar) g_pAvatar->UpdateAvatar(m_dwAvatar, fStep);
}

// m_bHidden is not touched, so a later Place can tell a parked model, which it shows again, from
// one hidden by SetHidden.
void CFightMan::Park() {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_Character);
  character.Show(0, 0, 0, 0);
  character.SetPosition(0.0f, kFightManParkY, kFightManParkZ);
  if (g_pAvatar) g_pAvatar->ShowAvatar(m_dwAvatar, 0);
}

void CFightMan::ShowByPropRule() {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_Character);
  if (!m_pOwner || !m_pOwner->GetWeaponValue()) {
    character.Show(0, 1, 1, 0);
    return;
  }
  // The weapon comes from the avatar: the model's own props stay hidden.
  character.Show(0, 1, 0, 0);
  for (int i = 0; i < character.GetAttachmentCount(); ++i) {
    const KsObjectHandle attachment = Field3DHandle<KsObjectHandle>(character.GetAttachment(i));
    const KsID parent = attachment.GetID() ? attachment.GetParent() : 0;
    if (!parent) continue;
    const char* pszParent = Field3DHandle<KsObjectHandle>(parent).GetName();
    // Only these two spellings count, anywhere in the parent's name: an attachment under "Prop1"
    // stays hidden, while one under "PROP1" is shown.
    if (pszParent && (std::strstr(pszParent, "prop") || std::strstr(pszParent, "Prop"))) continue;
    attachment.Show(1);
  }
}

void CFightMan::Place(const CVector3* pPosition, const CVector3* pFace, const CVector3* pUp) {
  const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(m_Character);
  if (pPosition) character.SetPosition(pPosition->x, pPosition->y, pPosition->z);
  if (pFace && pUp) {
    float face[3] = {pFace->x, pFace->y, pFace->z}, up[3] = {pUp->x, pUp->y, pUp->z};
    character.SetDirection(face, up);
  }
  // A hidden model is still moved and turned above, so it stands in the right place when
  // SetHidden(0) shows it.
  if (m_bHidden) return;
  ShowByPropRule();
  if (g_pAvatar) g_pAvatar->ShowAvatar(m_dwAvatar, 1);
}

void CFightMan::SetHidden(int bHidden) {
  m_bHidden = bHidden;
  if (bHidden) Field3DHandle<KsCharacterHandle>(m_Character).Show(0, 0, 0, 0);
  else ShowByPropRule();
  if (g_pAvatar) g_pAvatar->ShowAvatar(m_dwAvatar, bHidden ? 0 : 1);
}

void CFightMan::SetAvatarWeapon(int nValue) {
  if (g_pAvatar) g_pAvatar->SetWeapon(m_dwAvatar, nValue);
}

void CFightMan::AttachAvatarFx(int nEntry) {
  if (g_pAvatar) g_pAvatar->AttachFx(m_dwAvatar, nEntry);
}

void CFightMan::SetCameraView(int nPreset) {
  const FightManCameraPreset* p = nullptr;
  // Two numbers share each close-up: 21 and 22 give entry 0, 23 and 24 entry 1, 29 and 30 entry 4.
  // From 31 on the index is past the table and the result is null.
  if (nPreset >= 21 && nPreset <= 50) p = FightManPresetAt(kFightManCloseUpPresets, (nPreset - 21) / 2);
  else if (nPreset >= 1 && nPreset <= 8)
    p = g_GameState.Edition == 1 ? FightManPresetAt(kFightManExpansionPresets, nPreset - 1)
                                 : FightManPresetAt(kFightManBasePresets, nPreset - 1);
  // With Edition 1 the table has four entries, so presets 5 to 8 end here and the camera stays as
  // it was.
  if (!p || !g_pCombatKestrel3D) return;
  const KsObjectHandle camera = Field3DHandle<KsObjectHandle>(g_pCombatKestrel3D->GetPortraitCamera());
  if (!camera.GetID()) return;
  camera.SetParent(Field3DHandle<KsCharacterHandle>(m_Character).GetBaseObject());
  // The direction is reset first because the turns below start from it; without this they would
  // add to those of the preceding preset.
  float face[3] = {0, 1, 0}, up[3] = {0, 0, 1};
  camera.SetDirection(face, up);
  float x = p->x, y = p->y, z = p->z;
  if (p->rx != 0) {
    // Tilting moves the camera up or down to match. For base preset 1, tan(-6.5) is about -0.114,
    // times 120 is -13.7, so z goes from 77.5 to about 91.2.
    z -= std::tan(p->rx * kFightManPi / 180) * std::fabs(y);
    camera.Rotate(0, p->rx, 1);
  }
  if (p->ry != 0) {
    const float d = std::fabs(y);
    // The camera swings on a circle of radius |y|, which keeps its distance. For base preset 1, 13
    // degrees at 120 moves x from -2 to about 25 and y from -120 to about -116.9.
    x += std::sin(p->ry * kFightManPi / 180) * d;
    y += (1 - std::cos(p->ry * kFightManPi / 180)) * d;
    camera.Rotate(1, p->ry, 1);
  }
  if (p->rz != 0) camera.Rotate(2, p->rz, 1);
  camera.SetPosition(x, y, z);
}

// ---- CFightManList ----

CFightManList::~CFightManList() {
  // The list owns its models. Unused slots are null and skipped, and each model is untracked
  // before its memory goes.
  for (int i = 0; i < m_nCapacity; ++i) {
    if (!m_pMen[i]) continue;
    UntrackMemory(m_pMen[i]);
    delete m_pMen[i];
  }
  delete[] m_pMen;
}

void CFightManList::Set(int nIndex, CFightMan* pMan) {
  if (nIndex < 0) return;
  if (nIndex >= m_nCapacity) {
    const int capacity = nIndex + 32;
    // The new array is zeroed, so slots never set read as null. A first Set at index 0 makes 32
    // slots; a Set at index 32 then grows them to 64.
    auto** grown = new CFightMan*[capacity]();
    for (int i = 0; i < m_nCapacity; ++i) grown[i] = m_pMen[i];
    delete[] m_pMen;
    m_pMen = grown;
    m_nCapacity = capacity;
  }
  // An entry already at this index is overwritten, not deleted.
  m_pMen[nIndex] = pMan;
  // The count is the highest index set plus one, gaps included, and storing null does not lower
  // it; callers that walk it must expect null entries.
  if (nIndex + 1 > m_nCount) m_nCount = nIndex + 1;
}

CFightMan* CFightManList::Get(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCapacity ? m_pMen[nIndex] : nullptr;
}
