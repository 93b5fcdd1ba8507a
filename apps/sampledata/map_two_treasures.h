// The treasures of sample map 2 beside its first chest: a hidden chest, a regrowing herb (shown
// once story flag 4013 is set) and an ore chest, in the room's top-left corner (away from the
// guard, the first chest, the enemy cells and the link). schedule_files.cpp appends them to map 2's schedule.
#pragma once

#include <vector>

#include "apps/sampledata/schedule_file_writer.h"

std::vector<sampledata::ScheduleEntrySpec> SampleMapTwoTreasureEntries();
