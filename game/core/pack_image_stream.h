// The length of a stream that OpenPackImageFile returned, for the game's image and head readers
// (item icons, talk heads, merged map pictures), which check their offsets against it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/file/pack_file.h"

// The bytes from the placement's start to the stream's end: a pack member's own size when the
// placement gives one, else the file's length past its start offset (0 when the file cannot
// seek or is shorter). The stream's position is kept.
std::int64_t PackImageStreamLength(FILE* file, const PackImagePlacement& placement);
