// The 3D battle control: lists, formation tables and pools, input, the per-frame stepping.
#include "game/battle/stage/combat_control.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_object_handle.h"
#include "game/battle/combat_class.h"
#include "game/battle/stage/combat_fx.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/martial_art_table.h"
#include "game/core/input_state.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

// Runs the 3D side of one battle, from loading its data to stepping and drawing each frame.
// Construction loads the lists and builds the parts, publishes the control through the global
// pointer and then aims the enemy slots. StartCombat follows with fresh pools, the scene and the
// selection dummies, and EndCombat frees the parts before the scene. Between those, MsgProc
// records input that stays until FrameMove has stepped, drawn and then cleared it. The scene
// object, the floating numbers, the formation tables and the frame throttles live outside the
// control and carry over from one battle to the next.
CombatControlClass* g_pCombatControl = nullptr;

// clang-format off
float g_FormationPosition[kFormationSides][kFormationSlots][3] = {
    {{-203, -152, 0}, {-70, -152, 0}, {82, -152, 0}, {-280, -230, 0}, {-153, -230, 0}, {-18, -230, 0},
     {-246, -312, 0}, {-114, -312, 0}, {17, -312, 0}},
    {{270, 170, 0}, {145, 170, 0}, {0, 170, 0}, {-126, 170, 0}, {-251, 170, 0},
     {285, 328, 0}, {151, 328, 0}, {10, 328, 0}, {-126, 328, 0}, {-256, 328, 0},
     {307, 505, 0}, {177, 505, 0}, {32, 505, 0}, {-117, 505, 0}, {-251, 505, 0}},
    {{0, -840, 0}, {0, 600, 200}, {-100, -350, 0}, {0, 500, 0}},
};
// The enemy row starts as zeros; AimEnemyFormation fills its first 15 entries when a control is
// constructed.
float g_FormationDirection[kFormationSides][kFormationSlots][3] = {
    {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
    {},
    {{0, 1, 0}, {0, -1, 0}, {0, 1, 0}, {0, -1, 0}},
};
float g_FormationUpVector[kFormationSides][kFormationSlots][3] = {
    {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
    {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
    {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
};
// clang-format on

namespace {

constexpr const char* kCombatControlSource = "7RCombat3D";
constexpr int kCombatListZip = 3;
// Radius of the ring of stand positions around a slot: 80 units for the ahead pool, 170 for the
// body pool.
constexpr float kCombatControlAheadDistance = 80.0f;
constexpr float kCombatControlBodyDistance = 170.0f;
// Least time in milliseconds between two passes of UpdateObjects.
constexpr DWORD kCombatUpdateStep = 30;
// "初始化戰鬥人物編輯 錯誤。" (the combatant edit table is bad)
constexpr char kCombatControlFightManEditError[] =
    "\xAA\xEC\xA9\x6C\xA4\xC6\xBE\xD4\xB0\xAB\xA4\x48\xAA\xAB\xBD\x73\xBF\xE8\x20\xBF\xF9\xBB\x7E\xA1\x43";
// "敵身邊向量管理錯誤" (body pool released more often than taken)
constexpr char kCombatControlBodyPoolError[] = "\xBC\xC4\xA8\xAD\xC3\xE4\xA6\x56\xB6\x71\xBA\xDE\xB2\x7A\xBF\xF9\xBB\x7E";
// "敵前方向量管理錯誤" (ahead pool released more often than taken)
constexpr char kCombatControlAheadPoolError[] = "\xBC\xC4\xAB\x65\xA4\xE8\xA6\x56\xB6\x71\xBA\xDE\xB2\x7A\xBF\xF9\xBB\x7E";
// "容仙": the one combatant drawn without a shadow.
constexpr char kCombatControlNoShadowName[] = "\xAE\x65\xA5\x50";
constexpr char kCombatControlShadowModel[] = "Data\\shadow\\shadow\\shadow.BW3";
constexpr int kCombatControlShadowModelKind = 5;
constexpr char kCombatControlDummyModel[] = "Data\\Combat\\SelDumy\\SelDumy.bw3";

// Pool angles in degrees, by index.
constexpr float kCombatControlPoolAngles[kFormationPoolSize] = {0, -60, 60, -120, 120, 180};

// The throttles every battle shares.
DWORD g_dwCombatFrameLast = 0;
// A separate flag marks the first frame, because 0 is also a valid timeGetTime value.
int g_bCombatFrameStarted = 0;
DWORD g_dwCombatUpdateLast = 0;
int g_bCombatUpdateStarted = 0;
// Flips at the end of each frame that runs, so the status effects advance on every second one,
// starting with the first.
int g_bCombatStatusToggle = 1;

// Builds the value from single bytes, lowest first, so the data needs no alignment: 2C 01 00 00
// gives 0x2C + 0x100 = 300.
std::uint32_t CombatControlReadU32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The list file of an edition: base "Bin\Combat\", expansion "ZV\Bin\Combat\"; null for others.
const char* CombatListFile(const char* pszBase, const char* pszExpansion) {
  if (g_GameState.Edition == 0) return pszBase;
  if (g_GameState.Edition == 1) return pszExpansion;
  return nullptr;
}

// The old list is dropped before the path is tested, so an edition without a file does not keep
// the previous entries.
void CombatReadList(const char* pszFile, const char* pszId, BflList* pList) {
  pList->Release();
  if (pszFile) ReadBflList(pszFile, pszId, pList);
}

// Takes the pointer by reference and nulls it, so a second release does nothing. The tracker entry
// goes first, while the address still belongs to this object.
template <class T>
void CombatControlDelete(T*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

}  // namespace

int ParseFightManEditTable(const BYTE* data, std::size_t size) {
  // This size check also covers the 40-byte ID and the count at bytes 40 to 43, which are read
  // before any other test.
  if (!data || size < kFightManEditHeader) return -1;
  // One byte more than the field, so an ID that fills all 40 bytes still ends in a zero for
  // strcmp.
  char id[41] = {};
  std::memcpy(id, data, 40);
  if (std::strcmp(id, kFightManEditId) != 0) return -1;
  const std::uint32_t count = CombatControlReadU32(data + 40);
  // Dividing the room left avoids count * 16, which could wrap for a huge count. A file of 1044
  // bytes has room for (1044 - 44) / 16 = 62 records.
  if (count > (size - kFightManEditHeader) / kFightManEditRecordSize) return -1;
  for (std::uint32_t n = 1; n <= count; ++n) {
    const FightManEditRecord r = GetFightManEditRecord(data, static_cast<int>(n));
    // Offsets count from the start of the file. Subtracting avoids a wrap in offset + size: in a
    // file of 1000 bytes, offset 900 with size 101 fails because only 100 bytes remain, while an
    // empty block at offset 1000 passes.
    if (r.dwOffset > size || r.dwSize > size - r.dwOffset) return -1;
  }
  return static_cast<int>(count);
}

// Does no range check, so n must lie between 1 and the count that ParseFightManEditTable returned.
// Record 1 starts at byte 44, record 3 at 44 + 2 * 16 = 76.
FightManEditRecord GetFightManEditRecord(const BYTE* data, int n) {
  const BYTE* p = data + kFightManEditHeader + static_cast<std::size_t>(n - 1) * kFightManEditRecordSize;
  return {CombatControlReadU32(p), CombatControlReadU32(p + 4), CombatControlReadU32(p + 8),
          CombatControlReadU32(p + 12)};
}

// The team pointers stay null without a battle object. The global pointer is set after
// InitCombatControl, so code that runs while the parts are built does not yet find this control
// through it.
CombatControlClass::CombatControlClass(CombatClass* pCombat) {
  m_Owner.pCombat = pCombat;
  if (pCombat) {
    m_Owner.pPlayerTeam = pCombat->GetPlayerTeam();
    m_Owner.pEnemyTeam = pCombat->GetEnemyTeam();
    m_Owner.pExtraTeam = pCombat->GetExtraTeam();
  }
  InitCombatControl();
  g_pCombatControl = this;
  AimEnemyFormation();
}

// The global is cleared only if it still names this control; a newer one that has already taken it
// over stays reachable.
CombatControlClass::~CombatControlClass() {
  ReleaseCombatControl();
  if (g_pCombatControl == this) g_pCombatControl = nullptr;  // nothing may reach a deleted control
}

// Clearing the started flags makes the next FrameMove and UpdateObjects run at once instead of
// waiting out an interval. The interval and time step in m_Timing are not touched.
void CombatControlClass::ResetRunState() {
  g_dwCombatFrameLast = 0;
  g_bCombatFrameStarted = 0;
  g_dwCombatUpdateLast = 0;
  g_bCombatUpdateStarted = 0;
  g_bCombatStatusToggle = 1;
}

// Can be run again on a live control, because it releases the old parts and lists first. The grade
// and martial art objects are built last and receive this control, by then with its lists, scene
// object, characters and camera in place.
void CombatControlClass::InitCombatControl() {
  ReleaseCombatControl();
  ResetFormationPools();
  LoadManCombineList();
  LoadEffectCombineList();
  LoadSceneList();
  LoadFightManEditTable();
  m_szFailure[0] = 0;

  // Allocates one part; a failure ends the program with its message.
  auto make = [this](auto*& p, int nLine, const char* pszFailure, auto&&... args) {
    using T = std::remove_reference_t<decltype(*p)>;
    // The nothrow form gives null when memory runs out, which the check below turns into the fatal
    // report.
    p = new (std::nothrow) T(args...);
    if (!p) {
      // Copies at most 259 characters, so the last byte of the buffer keeps its initial zero and
      // the text stays terminated.
      std::strncpy(m_szFailure, pszFailure, sizeof m_szFailure - 1);
      ExitGameReport(kCombatControlSource, nLine, m_szFailure, 4);
    }
    TrackMemory(p, static_cast<int>(sizeof(T)), kCombatControlSource, nLine);
  };
  // Made by the first control and shared by later ones, so g_WorldID is used only at that first
  // creation.
  if (!g_pCombatKestrel3D) make(g_pCombatKestrel3D, __LINE__, "Allocate m_pKestrel3D Failed", g_WorldID);
  m_pKestrel3D = g_pCombatKestrel3D;
  make(m_pCharacterControl, __LINE__, "Allocate m_pCharacterControl Failed");
  make(m_pCameraControl, __LINE__, "Allocate m_pCameraControl Failed");
  if (!g_pFloatingNum) {
    make(g_pFloatingNum, __LINE__, "Allocate m_FloatingNum Failed");
    // Loaded once, into the resource manager's holding scene; without one (no engine) the
    // numbers have no billboards and every display is dropped.
    if (g_pKsRcManager && g_pKsRcManager->GetSceneID()) g_pFloatingNum->Load(g_pKsRcManager->GetSceneID());
  }
  m_FloatingNum = g_pFloatingNum;
  make(m_Grade, __LINE__, "Allocate m_Grade Failed", this);
  make(m_MartialArtControl, __LINE__, "Allocate m_MartialArtControl Failed", this);
  if (g_GameLinks.pfnCreateCombatDebug) {
    m_pDebugObj = g_GameLinks.pfnCreateCombatDebug(this);
    if (!m_pDebugObj) {
      std::strncpy(m_szFailure, "Allocate m_pDebugObj Failed", sizeof m_szFailure - 1);
      ExitGameReport(kCombatControlSource, __LINE__, m_szFailure, 4);
    }
    TrackMemory(m_pDebugObj, static_cast<int>(sizeof(CombatDebugLink)), kCombatControlSource, __LINE__);
  }
}

// Runs from InitCombatControl, EndCombat and the destructor, so each step must accept a part that
// is already gone. The scene object is only forgotten here, since the global pointer keeps it for
// the next battle.
void CombatControlClass::ReleaseCombatControl() {
  m_szFailure[0] = 0;
  ClearInput(1);
  CombatControlDelete(m_Grade);
  CombatControlDelete(m_pDebugObj);
  CombatControlDelete(m_MartialArtControl);
  CombatControlDelete(m_pCharacterControl);
  CombatControlDelete(m_pCameraControl);
  m_pKestrel3D = nullptr;
  m_SceneList.Release();
  m_ManList.Release();
  m_EffectList.Release();
  if (m_pFightManEdit) FreeMemory(m_pFightManEdit);
  m_pFightManEdit = nullptr;
  m_dwFightManEditSize = 0;
  m_nFightManEditCount = 0;
  // Moves the shared numbers back to the resource manager's scene, so they are out of the battle
  // scene before EndCombat releases it. The member test limits this to a control that has taken
  // them up.
  if (g_pFloatingNum && m_FloatingNum && g_pKsRcManager) g_pFloatingNum->ReturnToScene(g_pKsRcManager->GetSceneID());
  m_FloatingNum = nullptr;
}

void CombatControlClass::LoadManCombineList() {
  CombatReadList(CombatListFile("Bin\\Combat\\CombatManCombine.BFL", "ZV\\Bin\\Combat\\CombatManCombine.BFL"),
                 "WQ7CombatMan", &m_ManList);
}

void CombatControlClass::LoadEffectCombineList() {
  CombatReadList(CombatListFile("Bin\\Combat\\EffectCombine.BFL", "ZV\\Bin\\Combat\\EffectCombine.BFL"), "WQ7Effect",
                 &m_EffectList);
}

// Unlike the combatant and effect lists, this one uses the same file for every edition.
void CombatControlClass::LoadSceneList() { CombatReadList("Bin\\Combat\\CombatScene.BFL", "WQ7CombatScene", &m_SceneList); }

// Resets the table before loading, so an unknown edition or a missing file leaves a count of 0 and
// every record lookup is refused.
void CombatControlClass::LoadFightManEditTable() {
  if (m_pFightManEdit) FreeMemory(m_pFightManEdit);
  m_pFightManEdit = nullptr;
  m_dwFightManEditSize = 0;
  m_nFightManEditCount = 0;
  const char* pszFile = CombatListFile("Bin\\Combat\\FightManEdit.FAI", "ZV\\Bin\\Combat\\FightManEdit.FAI");
  if (!pszFile) return;
  DWORD dwSize = 0;
  BYTE* pData = LoadPackFile(pszFile, kCombatListZip, &dwSize);
  if (!pData) return;  // required data: a battle without it places no combatant
  const int nCount = ParseFightManEditTable(pData, dwSize);
  // A missing file is let through above, but a file that is present and malformed ends the
  // program.
  if (nCount < 0) {
    FreeMemory(pData);
    ExitGameReport(kCombatControlSource, __LINE__, kCombatControlFightManEditError, 0);
  }
  m_pFightManEdit = pData;
  m_dwFightManEditSize = dwSize;
  m_nFightManEditCount = nCount;
}

// A result of 0 can also mean a valid record whose data block is empty.
DWORD CombatControlClass::GetFightManEditDataSize(int n) const {
  if (!m_pFightManEdit || n < 1 || n > m_nFightManEditCount) return 0;
  return GetFightManEditRecord(m_pFightManEdit, n).dwSize;
}

// For an n outside the table nothing is written, so the caller must set its variables beforehand.
// Each output pointer may be null.
void CombatControlClass::GetFightManEditData(int n, BYTE** ppData, DWORD* pFirst, DWORD* pSecond) {
  if (!m_pFightManEdit || n < 1 || n > m_nFightManEditCount) return;
  const FightManEditRecord r = GetFightManEditRecord(m_pFightManEdit, n);
  // An empty record still gets one byte, so the caller receives a real block to free as for any
  // other record.
  BYTE* p = static_cast<BYTE*>(AllocateMemory(r.dwSize ? r.dwSize : 1, 1, kCombatControlSource, __LINE__));
  if (r.dwSize) std::memcpy(p, m_pFightManEdit + r.dwOffset, r.dwSize);
  if (ppData) *ppData = p;
  else FreeMemory(p);
  if (pFirst) *pFirst = r.dwFirst;
  if (pSecond) *pSecond = r.dwSecond;
}

// A non-zero ID, or 0 without bUseDefault, goes straight to the list, and the name found is
// returned without a test for emptiness.
const char* CombatControlClass::GetEffectName(int* pId, int bUseDefault) const {
  if (!pId) return nullptr;
  if (*pId == 0 && bUseDefault) {
    const char* pszName = m_EffectList.Lookup(kDefaultEffectEntry);
    // Tested before the ID is written back, so *pId stays 0 when there is no usable default.
    if (!pszName || !*pszName) return nullptr;
    *pId = kDefaultEffectEntry;
    return pszName;
  }
  return m_EffectList.Lookup(*pId);
}

// Compares exactly, including case, and returns the first match if a name occurs twice. Entries
// start at 1, which leaves 0 free to mean not found.
int CombatControlClass::FindEffectId(const char* pszName) const {
  if (!pszName || !*pszName) return 0;
  for (int n = 1; n <= m_EffectList.nCount; ++n) {
    const char* p = m_EffectList.Lookup(n);
    if (p && std::strcmp(p, pszName) == 0) return n;
  }
  return 0;
}

// ---- Formation ----

float* CombatControlClass::GetFormationPosition(int nSide, int nSlot) {
  if (nSide < 0 || nSide >= kFormationSides || nSlot < 1 || nSlot > kFormationSlots) return nullptr;
  // Points into the shared table itself, so a write through it moves the slot for every battle.
  return g_FormationPosition[nSide][nSlot - 1];
}

float* CombatControlClass::GetFormationDirection(int nSide, int nSlot) {
  if (nSide < 0 || nSide >= kFormationSides || nSlot < 1 || nSlot > kFormationSlots) return nullptr;
  return g_FormationDirection[nSide][nSlot - 1];
}

float* CombatControlClass::GetFormationUpVector(int nSide, int nSlot) {
  if (nSide < 0 || nSide >= kFormationSides || nSlot < 1 || nSlot > kFormationSlots) return nullptr;
  return g_FormationUpVector[nSide][nSlot - 1];
}

// Turns each enemy slot toward the centre of the nine player slots, about (-109.4, -231.3, 0).
// Slot 3 at (0, 170, 0) gets the difference (-109.4, -401.3, 0), which normalizes to about (-0.26,
// -0.96, 0). The centre comes from the table, whether or not the slots are occupied.
void CombatControlClass::AimEnemyFormation() {
  CVector3 c;
  for (int i = 0; i < 9; ++i) c += CVector3(g_FormationPosition[0][i]);
  c /= 9.0f;
  // Only 15 enemy slots have a position; the other ten keep a zero facing.
  for (int i = 0; i < 15; ++i) {
    CVector3 d = c - CVector3(g_FormationPosition[1][i]);
    d.Normalize();
    d.CopyTo(g_FormationDirection[1][i]);
  }
}

// Also puts the timing block back to its defaults, so an interval or time step set before
// StartCombat does not last.
void CombatControlClass::ResetFormationPools() {
  for (auto& body : m_Pools)
    for (auto& side : body)
      for (FormationPool& p : side) p = FormationPool{};
  m_Timing = CombatTimingBlock{};
  for (KsID& d : m_PlayerDummies) d = 0;
  for (KsID& d : m_EnemyDummies) d = 0;
}

// Any non-zero bBody picks the body pools. Only sides 0 and 1 have pools, so the special actors'
// side yields null.
FormationPool* CombatControlClass::Pool(int bBody, int nSideFlag, int nSlot) {
  if (nSideFlag != 0 && nSideFlag != 1) return nullptr;
  if (nSlot < 1 || nSlot > kFormationSlots) return nullptr;
  return &m_Pools[bBody ? 1 : 0][nSideFlag][nSlot - 1];
}

// The cast is harmless, since Pool only works out an address and the result is const again.
const FormationPool* CombatControlClass::GetPool(int bBody, int nSideFlag, int nSlot) const {
  return const_cast<CombatControlClass*>(this)->Pool(bBody, nSideFlag, nSlot);
}

// Takes the first free angle in table order, so index 0 goes first and the opposite point, 180
// degrees, last. The offset leaves out the slot's own position, and side 0 gets the mirrored sign.
// Side 0 at distance 80 gives (0, -80, 0) for index 0 and about (-69.3, -40, 0) for index 1. A
// null pOut still takes the position; on -1 nothing is written.
int CombatControlClass::TakePoolIndex(FormationPool* pPool, int nSideFlag, float fDistance, CVector3* pOut) {
  if (!pPool || pPool->nCount >= kFormationPoolSize) return -1;
  for (int i = 0; i < kFormationPoolSize; ++i) {
    if (pPool->bTaken[i]) continue;
    pPool->bTaken[i] = 1;
    ++pPool->nCount;
    const float a = kCombatControlPoolAngles[i] * 3.14159f / 180.0f;
    const float b = nSideFlag == 0 ? -fDistance : fDistance;
    if (pOut) *pOut = CVector3(-b * std::sin(a), b * std::cos(a), 0);
    return i;
  }
  return -1;
}

// Does not check nIndex itself; both public release methods do so before calling.
void CombatControlClass::ReturnPoolIndex(FormationPool* pPool, int nIndex, const char* pszOverRelease) {
  if (!pPool) return;
  pPool->bTaken[nIndex] = 0;
  if (--pPool->nCount < 0) {
    MessageBoxA(nullptr, pszOverRelease, "", MB_OK);
    pPool->nCount = 0;  // an over-release must not hide a later take's count
  }
}

// A bad slot ends the program, while a bad side flag finds no pool and returns -1, the same answer
// as when all six positions are taken.
int CombatControlClass::GetEnemyBody(CVector3* pOut, int nSideFlag, int nSlot) {
  if (nSlot < 1 || nSlot > kFormationSlots)
    ExitGameReport(kCombatControlSource, __LINE__, "CombatControlClass::GetEnemyBody", 0);
  return TakePoolIndex(Pool(1, nSideFlag, nSlot), nSideFlag, kCombatControlBodyDistance, pOut);
}

// Works as GetEnemyBody does, but on the nearer ring with its own count, so a position taken in
// one pool does not block the other.
int CombatControlClass::GetEnemyAhead(CVector3* pOut, int nSideFlag, int nSlot) {
  if (nSlot < 1 || nSlot > kFormationSlots)
    ExitGameReport(kCombatControlSource, __LINE__, "CombatControlClass::GetEnemyAhead", 0);
  return TakePoolIndex(Pool(0, nSideFlag, nSlot), nSideFlag, kCombatControlAheadDistance, pOut);
}

// Expects the index, side and slot of an earlier GetEnemyBody. The -1 of a failed take must not be
// passed on, because it ends the program.
void CombatControlClass::ReleaseEnemyBody(int nIndex, int nSideFlag, int nSlot) {
  if (nIndex < 0 || nIndex >= kFormationPoolSize || nSlot < 1 || nSlot > kFormationSlots)
    ExitGameReport(kCombatControlSource, __LINE__, "CombatControlClass::ReleaseEnemyBody", 0);
  ReturnPoolIndex(Pool(1, nSideFlag, nSlot), nIndex, kCombatControlBodyPoolError);
}

void CombatControlClass::ReleaseEnemyAhead(int nIndex, int nSideFlag, int nSlot) {
  if (nIndex < 0 || nIndex >= kFormationPoolSize || nSlot < 1 || nSlot > kFormationSlots)
    ExitGameReport(kCombatControlSource, __LINE__, "CombatControlClass::ReleaseEnemyAhead", 0);
  ReturnPoolIndex(Pool(0, nSideFlag, nSlot), nIndex, kCombatControlAheadPoolError);
}

// ---- Battle start, characters, end ----

int CombatControlClass::StartCombat(int nScene) {
  // Clears the pools first, so no position taken in an earlier battle stays blocked.
  ResetFormationPools();
  if (m_pKestrel3D) {
    // The scene must come before the next two steps: the numbers need its ID, and the dummies are
    // loaded into it.
    m_pKestrel3D->CreateCombatScene(nScene);
    if (m_FloatingNum) m_FloatingNum->SetScene(m_pKestrel3D->GetSceneID());
  }
  PlaceSelectDummies();
  return 1;
}

void CombatControlClass::PlaceSelectDummies() {
  if (!m_pKestrel3D) return;
  auto place = [this](int nSide, int i, float fDrop, float fScaleZ) -> KsID {
    const float* p = g_FormationPosition[nSide][i];
    // An all-zero position marks an unused slot, so a real slot must not be placed exactly at the
    // origin.
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) return 0;
    const KsID id = m_pKestrel3D->LoadModel(kCombatControlDummyModel, kCombatModelPlain);
    if (!id) return 0;
    KsObjectHandle dummy;
    dummy.SetID(id);
    dummy.Show(0);
    dummy.SetPosition(p[0], p[1], p[2] - fDrop);
    dummy.SetDirection(g_FormationDirection[nSide][i], g_FormationUpVector[nSide][i]);
    if (fScaleZ != 1.0f) dummy.Scale(1, 1, fScaleZ, 1);
    return id;
  };
  // IDs are stored without gaps, but the getters look them up by slot. The two agree as long as
  // the used slots stand together at the front of the table.
  int nPlace = 0;
  for (int i = 0; i < kFormationSlots; ++i) {
    // Without the camera switch the dummies sink by row of five: 60 units for slots 1 to 5, 40 for
    // 6 to 10 and 20 for 11 to 15. With it they stay at table height.
    const float fDrop = g_GameState.BattleCameraSwitch ? 0.0f : static_cast<float>((3 - i / 5) * 20);
    const KsID id = place(1, i, fDrop, 1.0f);
    if (!id) continue;
    m_EnemyDummies[nPlace] = id;
    KsObjectHandle dummy, copy;
    dummy.SetID(id);
    copy.SetID(dummy.Clone());
    float p[3] = {}, face[3] = {}, up[3] = {};
    dummy.GetPosition(&p[0], &p[1], &p[2]);
    dummy.GetDirection(face, up);
    copy.SetPosition(p[0], p[1], p[2]);
    copy.SetDirection(face, up);
    // The copy shares the dummy's place and facing but has a fifth of its height.
    copy.Scale(1, 1, 0.2f, 1);
    copy.Show(0);
    m_EnemyDummyCopies[nPlace] = copy.GetID();
    ++nPlace;
  }
  nPlace = 0;
  // Player dummies sink by row of three, by 0, 20 and 40 units, and are drawn at half height.
  for (int i = 0; i < kFormationSlots; ++i)
    if (const KsID id = place(0, i, static_cast<float>((i / 3) * 20), 0.5f)) m_PlayerDummies[nPlace++] = id;
}

// The 1 says only that the name was found and the load was asked for; the outcome of LoadScene is
// not passed on.
int CombatControlClass::LoadCombatScene(int nScene) {
  const char* pszName = GetSceneName(nScene);
  if (!pszName || !*pszName || !m_pKestrel3D) return 0;
  m_pKestrel3D->LoadScene(pszName);
  return 1;
}

int CombatControlClass::LoadCombatCharacter(int n, const char* pszName, int nSide, FightManStruct* pExtra, int nSlot) {
  if (!m_pKestrel3D || !m_pCharacterControl) return 0;
  if (n < 1 || n > m_nFightManEditCount) return -1;
  int nShadow = 0;
  // Matches the name anywhere within pszName; a null name gets a shadow.
  if (!pszName || !std::strstr(pszName, kCombatControlNoShadowName)) {
    nShadow = static_cast<int>(m_pKestrel3D->LoadModel(kCombatControlShadowModel, kCombatControlShadowModelKind));
    KsObjectHandle shadow;
    shadow.SetID(static_cast<KsID>(nShadow));
    // Starts the shadow far below the ground, out of view until it is placed.
    shadow.SetPosition(0.0f, 0.0f, -1000.0f);
    shadow.SetRenderOption(2, 0);  // no depth writes
    // The disc lies on the ground: in the opaque list it went before the ground, which covered
    // it. Half transparent, it is drawn in its group's blended list, after the ground; and it
    // gives no light of its own (the battle lights its models' materials white).
    static const float kNoLight[3] = {0.0f, 0.0f, 0.0f};
    KsObjectExHandle unlit;
    unlit.SetID(static_cast<KsID>(nShadow));
    unlit.SetEmissive(kNoLight);
    shadow.SetOpacity(0.6f);
  }
  const int nCharacter =
      m_pCharacterControl->CreateCharacter(n, nSide, static_cast<KsID>(GetSceneID()), pszName, pExtra);
  if (CombatCharacter* c = m_pCharacterControl->GetCharacter(nCharacter)) {
    c->SetShadow(static_cast<KsID>(nShadow));
    // With slot 0 the character keeps whatever slot its creation gave it.
    if (nSlot) c->SetFormationSlot(nSlot);
  }
  return nCharacter;
}

void CombatControlClass::EndCombat() {
  if (!m_pKestrel3D) return;
  // Kept in a local because ReleaseCombatControl nulls the member. The parts are released while
  // the scene still exists, and a second call returns at the top.
  CombatKestrel3D* pScene = m_pKestrel3D;
  ReleaseCombatControl();
  pScene->ReleaseCombatScene();
}

// Separate from the frame step: FrameMove calls UpdatePerformances, not this, so the caller has to
// run it as well.
int CombatControlClass::UpdateMartialArt() {
  if (m_MartialArtControl) m_MartialArtControl->Update();
  return 0;
}

// ---- Frame ----

void CombatControlClass::UpdateObjects(float fTimeStep) {
  const DWORD now = timeGetTime();
  if (!g_bCombatUpdateStarted) {
    g_bCombatUpdateStarted = 1;
    // Back-dating by 100 ms, more than the 30 ms step, lets the first call through.
    g_dwCombatUpdateLast = now - 100;
  }
  // The unsigned difference stays right when the timer wraps: from 0xFFFFFFF0 to 0x10 it is 32.
  // Time left over is not carried on, so with a frame every 16 ms an update falls on every second
  // frame, 32 ms apart.
  if (now - g_dwCombatUpdateLast < kCombatUpdateStep) return;
  g_dwCombatUpdateLast = now;
  if (m_pKestrel3D) m_pKestrel3D->Update(fTimeStep);
  if (m_pCharacterControl) m_pCharacterControl->UpdateAll(fTimeStep);
  if (m_pCameraControl) m_pCameraControl->Update(fTimeStep);
  if (m_FloatingNum) m_FloatingNum->Update(fTimeStep);
  if (m_Grade) m_Grade->GetComboCounter()->Update();
}

void CombatControlClass::FrameMove() {
  // An interval of -1 turns this throttle off. UpdateObjects still applies its own 30 ms limit,
  // while the rest of the frame runs on each call.
  if (m_Timing.nInterval != -1) {
    const DWORD now = timeGetTime();
    if (!g_bCombatFrameStarted) {
      g_bCombatFrameStarted = 1;
      g_dwCombatFrameLast = now - static_cast<DWORD>(m_Timing.nInterval);
    }
    // Leaves before ClearInput, so input recorded during a skipped frame waits for the next one
    // that runs.
    if (now - g_dwCombatFrameLast < static_cast<DWORD>(m_Timing.nInterval)) return;
    g_dwCombatFrameLast = now;
  }
  UpdateObjects(m_Timing.fTimeStep);
  if (m_MartialArtControl) m_MartialArtControl->UpdatePerformances();
  // Scene effects loop: an effect that has ended starts again at once.
  for (int i = 0; m_pKestrel3D && i < m_pKestrel3D->GetSceneFxCount(); ++i) {
    CombatFx* fx = m_pKestrel3D->GetSceneFx(i);
    if (!fx || fx->Advance(1.0f, -100.0f)) continue;
    fx->Play();
    // Advances the restarted effect right away, so Render below does not meet it before its first
    // step.
    fx->Advance(1.0f, -100.0f);
  }
  if (g_bCombatStatusToggle) UpdateStatusEffects();
  g_bCombatStatusToggle = !g_bCombatStatusToggle;
  if (m_pKestrel3D) m_pKestrel3D->Render();
  if (m_pDebugObj) m_pDebugObj->Process();
  // Comes last so that the debug object still sees this frame's input. Clicks and keys then
  // vanish, but held buttons stay.
  ClearInput(0);
}

// ---- Battle-wide status effects ----

void CombatControlClass::UpdateStatusEffects() {
  CombatClass* pCombat = m_Owner.pCombat;
  CombatStatusFxList* pList = pCombat ? pCombat->GetStatusFxList() : nullptr;
  if (!pList) return;
  StatusDataStruct* row46 = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(46) : nullptr;
  // Status 46 ends once its effect has climbed to the last of its five levels.
  auto checkEnd46 = [&](CombatFieldStatus* f) {
    // The effect number is nSaved plus a level. A value of 100 gives 99 / 20 = 4 and the status
    // goes on; 101 gives 100 / 20 = 5, which matches here and ends it.
    if (row46 && row46->nEffect == f->nSaved + 5) pCombat->EndFieldStatus46();
  };
  for (int s = 45; s <= 66; ++s) {
    CombatFieldStatus* f = pCombat->GetFieldStatus(s);
    CombatFx* e = pList->GetFx(s);
    if (!f || !f->bActive || !e) continue;
    if (f->pFlyEffect && f->pFlyEffect->IsFinished()) {
      f->bFlyShown = 1;
      // Status 46 keeps its finished fly effect a moment longer, because the block below needs it
      // to raise the level.
      if (s != 46) f->pFlyEffect = nullptr;
    }
    // Holds back the status effect until its fly effect has finished; once set, the flag lets
    // later passes straight through.
    if (!f->bFlyShown) continue;
    if (s == 46 && f->pFlyEffect && f->pFlyEffect->IsFinished()) {
      f->pFlyEffect = nullptr;
      if (f->fTimer > 0) {
        // Marks the level change as handled, so one hit is not counted twice.
        f->fTimer = -1.0f;
        e->Play();
        e->Stop();
        // Twenty points make a level: a value of 45 gives 44 / 20 = 2, added to nSaved. This
        // writes into the shared table row, before the effect is created again.
        if (row46) row46->nEffect = std::max(f->nValue - 1, 0) / 20 + f->nSaved;
        e = pList->RecreateFx(0, 46, 1);
        if (e) e->Play();
        // Without a new effect there is nothing left to advance, so the end is tested here and the
        // code below, which uses e, is skipped.
        if (!e) {
          checkEnd46(f);
          continue;
        }
      }
    }
    if (!e->IsPlaying()) e->Play();
    // An ended effect is started again, so it loops while its status is active. Status 46 is
    // tested for its end only at this point, after a full run of the effect.
    if (!e->Advance(1.0f, -100.0f)) {
      e->Play();
      if (s == 46) checkEnd46(f);
    }
  }
}

// ---- Input ----

void CombatControlClass::ClearInput(int bFull) {
  // The held flags outlive a frame so that a button released some frames later still counts as a
  // click. A full clear drops them, and a release without a new press is then ignored.
  const CombatInputBlock held = m_Input;
  m_Input = CombatInputBlock{};
  if (!bFull) m_Input.bLeftHeld = held.bLeftHeld, m_Input.bRightHeld = held.bRightHeld;
}

// Returns 1 only when the debug object has consumed the message. Input recorded here still returns
// 0.
int CombatControlClass::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pDebugObj) {
    m_pDebugObj->ProcessCameraMouse(message, wParam, lParam);
    if (m_pDebugObj->ProcessMessage(message, wParam, lParam) == 1) return 1;
  }
  if (IsConfirmMessage(message, wParam)) m_Input.bConfirm = 1;
  // GetKeyState is negative while the key is down. This is read anew for each message that gets
  // here, whatever its type.
  m_Input.bCtrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  int nKey = -1;
  switch (message) {
    case WM_LBUTTONDOWN: m_Input.bLeftHeld = 1; return 0;
    case WM_LBUTTONUP:
      // A release counts as a click only if the press was recorded here, so a button pressed
      // elsewhere and let go over the battle does nothing.
      if (!m_Input.bLeftHeld) break;
      m_Input.bLeftClick = 1, m_Input.bLeftHeld = 0;
      return 0;
    case WM_RBUTTONDOWN: m_Input.bRightHeld = 1; return 0;
    case WM_RBUTTONUP:
      if (!m_Input.bRightHeld) break;
      m_Input.bRightClick = 1, m_Input.bRightHeld = 0;
      return 0;
    // The wheel shares the key field, with values that no scan code uses: -100 for forward, -101
    // for backward.
    case WM_MOUSEWHEEL: m_Input.nKey = GET_WHEEL_DELTA_WPARAM(wParam) >= 0 ? -100 : -101; return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        // These are keyboard scan codes; the arrow and page keys are extended keys with 128 added,
        // so Up is 72 + 128 = 200.
        case VK_TAB: nKey = 15; break;
        case VK_RETURN: nKey = 28; break;
        case VK_ESCAPE: nKey = 1; break;
        case VK_SPACE: nKey = 57; break;
        case VK_PRIOR: nKey = 201; break;
        case VK_NEXT: nKey = 209; break;
        case VK_LEFT: nKey = 203; break;
        case VK_UP: nKey = 200; break;
        case VK_RIGHT: nKey = 205; break;
        case VK_DOWN: nKey = 208; break;
        case VK_F9: nKey = 67; break;
        case VK_F10: nKey = 68; break;
        case VK_F11: nKey = 87; break;
        default: break;
      }
      break;
    case WM_CHAR:
      // On the scan code row 1 to 9 come first and 0 follows: '1' gives 2, '7' gives 8 and '0'
      // gives 11.
      if (wParam == '0') nKey = 11;
      else if (wParam >= '1' && wParam <= '9') nKey = static_cast<int>(wParam - '1') + 2;
      else {
        // Setting bit 0x20 turns capitals into small letters, so 'A' (0x41) matches 'a' (0x61).
        switch (wParam | 0x20) {
          case 'a': nKey = 30; break;
          case 'd': nKey = 32; break;
          case 'f': nKey = 33; break;
          case 'i': nKey = 23; break;
          case 'r': nKey = 19; break;
          case 's': nKey = 31; break;
          case 'u': nKey = 22; break;
          default: break;
        }
      }
      break;
    default: break;
  }
  if (nKey == -1) return 0;
  // The field holds one key, so the last one before the frame wins. A message that maps to no key
  // returned above and leaves an earlier key in place.
  m_Input.nKey = nKey;
  return 0;
}
