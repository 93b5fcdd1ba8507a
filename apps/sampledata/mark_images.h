// The marks shown over people by the field's mark commands: 2D images 5005..5030 (man edit 2D
// records 5..30), each with ten still actions (a mark's direction picks its action), drawn from
// the picture file "Object\Mark.img" (image file 3 of the 2D image table). man_tables.cpp
// appends them to the sample set's 2D tables.
#pragma once

#include <string>
#include <vector>

#include "apps/sampledata/man_tables.h"

namespace sampledata {

// The first image id with a mark record of its own (5001..5004 are the lantern and markers).
constexpr int kFirstSampleMarkImage = 5005;
// The 2D image-table index of the marks' picture file.
constexpr int kSampleMarkImageFile = 3;

// The man edit 2D records of images 5005..5030, in order.
std::vector<std::string> SampleMarkRecords();
// The marks' frames: frames 1..8 are arrows pointing up, then on clockwise in steps of 45
// degrees (frame 7 left, 8 up and left), frame 9 a white ring and 10 a white dot; action k shows
// frame k.
std::vector<Man2DFrameSpec> SampleMarkFrames();

}  // namespace sampledata
