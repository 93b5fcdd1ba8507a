// The combat character list the collection book reads for its enemy models: a BFL list image
// ("BFL@", a 40-byte ID text, a count, 8-byte entries whose first word is a name's offset).
// ParseCollectionManList checks it against its size; MenuCollection keeps the block.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

inline constexpr char kCollectionManListName[] = "Bin\\Combat\\CombatManCombine.BFL";
inline constexpr char kCollectionManListId[] = "WQ7CombatMan";

enum class CollectionManListRefusal {
  kNone,
  kMagic,  // not a BFL list: no list is held
  kId,     // another list's ID text: fatal for the book
  kSize,   // the count's entries do not fit the image
};

// A checked view of a list image (the image stays the caller's).
struct CollectionManListView {
  const BYTE* pImage = nullptr;
  DWORD dwSize = 0;
  const BYTE* pEntries = nullptr;
  DWORD dwCount = 0;
};

// Fills the view when the image is a whole list with the ID text (compared without regard to
// case); leaves it empty otherwise.
CollectionManListRefusal ParseCollectionManList(const BYTE* pImage, DWORD dwSize, CollectionManListView* pView);

// The model name of entry n (1..count); null outside, and for a name whose offset lies outside
// the image or that runs to its end without a NUL.
const char* CollectionManListName(const CollectionManListView& view, int n);
