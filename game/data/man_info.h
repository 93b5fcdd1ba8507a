// The identity block of a field character (ManInfoStruct): man id, the words copied from its
// object default record, image ids, state kind and name. The base character keeps one, saves
// it whole and hands it out; the role set-up of the character tables fills it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kManNameSize = 20;

struct ManInfoStruct {
  std::int32_t ManID;           // role 1..100, pet 21..100, else an object default id
  std::int32_t InfoValueA;      // object default word 20
  std::int32_t DefaultImageID;  // the man's own image
  std::int32_t InfoValueB;      // object default word 24
  std::int32_t InfoValueC;      // object default word 28
  std::int32_t NowImageID;      // 0: DefaultImageID
  std::int32_t State;           // 1 party role, 2 scheduled, 3 wandering, 4 pet or follower, 5 map object
  char Name[kManNameSize];      // Big5, NUL-terminated
  std::int32_t SavedImageID;
  std::int32_t Reserved[4];
};
static_assert(sizeof(ManInfoStruct) == 68, "identity block is 68 bytes");
static_assert(offsetof(ManInfoStruct, Name) == 28);
