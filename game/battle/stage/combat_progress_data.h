// The combat action record CombatProgressData: who acts on whom with what, how far the
// performance has come and what the grading found for every hit; and CVector3, the float
// vector of the battle's 3D side. The battle menu, the enemy AI and the battle's automatic
// actions build records; the martial-art control copies them into its slots, the performance
// and the grading work on them; the roster parks whole records in its delayed-action slots.
#pragma once

#include <cstddef>
#include <cstdint>

class CombatCharacter;
class CombatEffect;
struct MartialArtLevelStruct;
struct MartialArtEditRecord;
struct MetierRecordStruct;

// The three-float vector. Division by a scalar multiplies by its reciprocal, as the battle's
// own arithmetic does, so results match it to the bit.
class CVector3 {
 public:
  CVector3() : x(0), y(0), z(0) {}
  CVector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
  // A null array leaves the vector zero.
  explicit CVector3(const float* p) : CVector3() { Set(p); }

  operator float*() { return &x; }
  operator const float*() const { return &x; }
  // A null array leaves the vector unchanged.
  void Set(const float* p) {
    if (p) x = p[0], y = p[1], z = p[2];
  }
  void CopyTo(float* p) const { p[0] = x, p[1] = y, p[2] = z; }

  CVector3& operator+=(const CVector3& v) { return x += v.x, y += v.y, z += v.z, *this; }
  CVector3& operator-=(const CVector3& v) { return x -= v.x, y -= v.y, z -= v.z, *this; }
  CVector3& operator*=(float s) { return x *= s, y *= s, z *= s, *this; }
  CVector3& operator/=(float s) { return *this *= 1.0f / s; }
  CVector3 operator-() const { return {-x, -y, -z}; }
  CVector3 operator+(const CVector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  CVector3 operator-(const CVector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  friend CVector3 operator*(float s, const CVector3& v) { return v * s; }
  CVector3 operator/(float s) const { return *this * (1.0f / s); }
  bool operator==(const CVector3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const CVector3& v) const { return !(*this == v); }
  // Through the engine's normalisation; a zero vector stays zero.
  CVector3& Normalize();
  float LengthSq() const { return x * x + y * y + z * z; }

  float x, y, z;
};

// One prepared hit (the grading's GradeHit). The three grading words are the grading's own.
struct CombatHitRecord {
  std::int32_t bValid;        // 1 prepared, 0 once shown
  std::int32_t nGrade1;
  std::int32_t nAffects;      // 0 HP only, 1 MP only, 2 both
  std::int32_t nHpAmount;     // negative for damage
  std::int32_t nMpAmount;
  std::int32_t nGrade2;
  std::int32_t nGrade3;
  std::int32_t bGuardScaled;
  std::int32_t bBattleScaled;
};
static_assert(sizeof(CombatHitRecord) == 36, "a hit record is nine words");
using GradeHit = CombatHitRecord;

constexpr int kCombatHitsPerResult = 128;
constexpr int kCombatMaxMembers = 25;

// The grading's result for one character (the grading's GradeResult).
struct CombatResultBlock {
  union {
    CombatHitRecord Hits[kCombatHitsPerResult];
    CombatHitRecord Hit[kCombatHitsPerResult];
  };
  std::int32_t HitCount;
  union {
    std::int32_t nSlot;       // formation slot of the combatant
    std::int32_t Position;
  };
  union {
    std::int32_t nEntry;      // 1-based entry number
    std::int32_t Index;
  };
  std::int32_t Side;
};
static_assert(sizeof(CombatResultBlock) == 4624, "a result block is 128 hits and four words");
using GradeResult = CombatResultBlock;

constexpr int kCombatKindAttack = 0;
constexpr int kCombatKindMartialArt = 1;
constexpr int kCombatKindDefend = 2;
constexpr int kCombatKindEscape = 3;
constexpr int kCombatKindItem = 4;
constexpr int kCombatKindSpecial = 5;
constexpr int kCombatStageFlags = 18;
constexpr int kCombatFlyEffects = 256;
constexpr int kCombatTargetEffects = 256;
constexpr int kCombatSpareEffects = 128;
constexpr int kCombatMemberTotals = 27;

// One combat action: a flat block whose pointers are borrowed, except the effect lists,
// which the performance creates and releases itself. A builder clears the whole block
// (ClearCombatProgressData), fills the decision fields from ItemId on and leaves the rest
// zero; only the martial-art control writes Busy, Started, Phase and the performance fields.
// The record is some 236 KB: keep it on the heap (a slot array, the roster), never on the
// stack. Where the grading's names differ (AttackSide, AttackMan, ...) they share the storage.
struct CombatProgressData {
  CombatProgressData() = default;

  // ---- Head and decision ----
  union { std::int32_t Busy; std::int32_t InUse; };
  union { std::int32_t Started; std::int32_t Running; };
  std::int32_t Kind;                          // kCombatKind...
  union { std::int32_t PhaseTime; std::int32_t PushTime; };  // milliseconds
  std::int32_t WatchPhase;
  union { std::int32_t ItemId; std::int32_t ItemID; };
  union { std::int32_t TargetFallen; std::int32_t TargetDownAllowed; };
  union { std::int32_t ActorSide; std::int32_t AttackSide; };
  std::int32_t TargetSide;
  union { std::int32_t ActorCount; std::int32_t AttackCount; };
  union { std::int32_t ActorSlot[kCombatMaxMembers]; std::int32_t AttackMan[kCombatMaxMembers]; };
  union { std::int32_t ActorEntry[kCombatMaxMembers]; std::int32_t AttackIndex[kCombatMaxMembers]; };
  std::int32_t TargetCount;
  union { std::int32_t TargetSlot[kCombatMaxMembers]; std::int32_t TargetMan[kCombatMaxMembers]; };
  union { std::int32_t TargetEntry[kCombatMaxMembers]; std::int32_t TargetIndex[kCombatMaxMembers]; };
  union { std::int32_t UseId; std::int32_t ActionID; };
  union { const MetierRecordStruct* BasicAttack; const MetierRecordStruct* pAttackData; };
  union { MartialArtLevelStruct* MartialArt; MartialArtLevelStruct* pMartialArt; };

  // ---- Performance ----
  union { const MartialArtEditRecord* Edit; const MartialArtEditRecord* pPerformance; };
  std::int32_t EffectConnect[32][3];
  union { std::int32_t Phase; std::int32_t State; };   // 0..12; 11 ends at once, 12 finished
  union { std::int32_t ActorCharCount; std::int32_t AttackCharCount; };
  union { CombatCharacter* ActorChars[kCombatMaxMembers]; CombatCharacter* AttackChar[kCombatMaxMembers]; };
  std::int32_t TargetCharCount;
  union { CombatCharacter* TargetChars[kCombatMaxMembers]; CombatCharacter* TargetChar[kCombatMaxMembers]; };
  std::int32_t TargetStand[kCombatMaxMembers];
  std::int32_t FlyEffectCount;
  CombatEffect* FlyEffects[kCombatFlyEffects];          // owned by the performance
  std::int32_t TargetEffectCount;
  CombatEffect* TargetEffects[kCombatTargetEffects];    // owned by the performance
  // Action stage done, return started, return done, action colour mix started, action quake
  // started, target effects created, opening step B done, target stage done, closing step B
  // done, results applied, target colour mix started, target quake started, opening step A
  // done, closing step A done, fly effects created, fly stage done, fly colour mix started,
  // fly quake started.
  std::int32_t StageFlags[kCombatStageFlags];
  std::int32_t FormationStep;
  std::int32_t FormationRow;
  std::int32_t FormationArg;
  std::int32_t FormationMap[100];
  union { std::int32_t EditNumber; std::int32_t PerformanceID; };
  std::int32_t ShowName;
  union { char NameText[20]; char Name[20]; };
  std::int32_t NameCaption;                              // -1 none shown
  std::int32_t SpareEffectCount;
  CombatEffect* SpareEffects[kCombatSpareEffects];      // released with the record
  std::int32_t MixOverlay[3];
  std::int32_t QuakeIds[3];

  // ---- Grading ----
  union { CombatResultBlock TargetResults[kCombatMaxMembers]; CombatResultBlock TargetResult[kCombatMaxMembers]; };
  std::int32_t TargetResultCount;
  union { CombatResultBlock ActorResults[kCombatMaxMembers]; CombatResultBlock AttackResult[kCombatMaxMembers]; };
  union { std::int32_t ActorResultCount; std::int32_t AttackResultCount; };
  union { std::int32_t EnemyHpChange[kCombatMemberTotals]; std::int32_t EnemyHpTotal[kCombatMemberTotals]; };
  union { std::int32_t EnemyMpChange[kCombatMemberTotals]; std::int32_t EnemyMpTotal[kCombatMemberTotals]; };
  union { std::int32_t PlayerHpChange[kCombatMemberTotals]; std::int32_t PlayerHpTotal[kCombatMemberTotals]; };
  union { std::int32_t PlayerMpChange[kCombatMemberTotals]; std::int32_t PlayerMpTotal[kCombatMemberTotals]; };
  // The grading's `Position`.
  CVector3 CentrePoint;
  std::int32_t Sequence;
};

// Zeroes the whole record, then constructs its reference point: every builder starts here. The
// record's whole pages are handed back rather than written (ZeroPages): it must not lie in a
// file's mapping, and only what a builder then writes takes memory.
void ClearCombatProgressData(CombatProgressData* pData);
