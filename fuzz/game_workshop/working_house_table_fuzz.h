// For the workshop table fuzz targets (compound table, recycle table): the check of an image
// of sections of the given record sizes, and the walk of an accepted image's records.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies the input (so that a read past its end is outside the allocation), checks it as a
// table of nSections sections with the given record sizes, and walks every word of an accepted
// table, running the recycle draw over each row of recycle-record size. Traps when the
// sections do not hold count x record words.
void FuzzWorkingHouseTable(const std::uint8_t* data, std::size_t size, const int* pRecordSizes, int nSections);
