// The pet table (PetClass, one object g_pPetClass; design key PetFileName): per pet kind the
// growth that each pet food (items 511..520) brings to a pet's two growth values; and the role
// information texts (RoleInfoClass, "bin\RoleInf2.bin"), a text table the game never creates.
// Lookups take 1-based ids and answer null outside the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/role_data.h"
#include "platform/win32/win_types.h"

// Ten groups, one per food item 511 + k: {first low, first high, second low, second high};
// low and high may be stored in either order.
struct PetGrowthStruct {
  std::int32_t nGroup[10][4];
};
static_assert(sizeof(PetGrowthStruct) == 160, "pet kind record is 160 bytes");

// Where FeedPet finds the growth values in the 39088-byte role data block of a pet.
constexpr std::size_t kRoleDataPetGrowthMax1 = offsetof(RoleDataStruct, nPetGrowthMax1);
constexpr std::size_t kRoleDataPetGrowthMax2 = offsetof(RoleDataStruct, nPetGrowthMax2);
constexpr std::size_t kRoleDataPetGrowth1 = offsetof(RoleDataStruct, nPetGrowth1);
constexpr std::size_t kRoleDataPetGrowth2 = offsetof(RoleDataStruct, nPetGrowth2);

constexpr int kFirstPetFood = 511;
constexpr int kLastPetFood = 520;

class PetClass {
 public:
  // Loads the pet table: missing, fatal "InitPetData"; a wrong ID text or counts beyond the
  // file, "%s file format error" with the file name.
  PetClass() { InitPetData(); }
  ~PetClass() { ReleasePetData(); }
  PetClass(const PetClass&) = delete;
  PetClass& operator=(const PetClass&) = delete;

  void InitPetData();
  void ReleasePetData();
  const PetGrowthStruct* GetPetData(int id) const;
  const BYTE* GetPetData2(int id) const;  // 24-byte records, not read by the game
  int GetPetCount() const { return m_nPetCount; }
  // Applies one food item to the pet's two growth values in its role data block, each raised
  // by low + 1 + a random 0..high-low-1 and clamped to 0..its maximum. 1, or 0 for an item
  // outside 511..520 or a pet kind without a record (kinds 13..20 have records).
  int FeedPet(int nPetKind, int nItemId, void* pRoleData) const;

 private:
  BYTE* m_pBlock = nullptr;
  const PetGrowthStruct* m_pPets = nullptr;
  const BYTE* m_pSecond = nullptr;
  int m_nPetCount = 0;
  int m_nSecondCount = 0;
};

class RoleInfoClass {
 public:
  // Loads "bin\RoleInf2.bin" (ID "RoleInfo2"): missing, "%s file open failed"; malformed,
  // "%s file format error".
  RoleInfoClass();
  virtual ~RoleInfoClass();
  RoleInfoClass(const RoleInfoClass&) = delete;
  RoleInfoClass& operator=(const RoleInfoClass&) = delete;

  const char* GetRoleInfo(int id) const;
  int GetRoleInfoCount() const { return m_nCount; }

 private:
  BYTE* m_pBlock = nullptr;
  const char** m_ppTexts = nullptr;  // separate array: the block's offsets stay as stored
  int m_nCount = 0;
};

extern PetClass* g_pPetClass;
