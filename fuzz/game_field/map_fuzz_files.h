// For the map fuzz targets: a working folder with the design table pointed at the map tables,
// valid one-map tables to fall back on; every file is held in memory (fuzz_file.h), none is
// written to disk per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Moves into a fresh folder, names the four tables ("link.bin", "world.bin", "event.bin",
// "jump.bin", all with ID "ID") and holds both merged image files without images (a map
// object reads their headers); fatal reports throw. Call once.
void SetUpMapFuzzFolder();
// Valid tables: one map with one link, whose data file is "Map\Map001.bin" (events of map 1:
// one), two world points, two jumps.
std::string ValidMapLinkTable();
std::string ValidMapEventTable();
std::string ValidWorldLinkTable();
std::string ValidMapJumpTable();
// Holds every valid table.
void HoldValidMapTables();
// Holds "Map\Map001.img" for nBlocks blocks of bw x bh pixels (one JPEG block repeated).
void HoldMapFuzzPicture(int nBlocks, int bw, int bh);
// Holds the input as a table file: the whole file, or behind a matching ID field.
void HoldMapTableInput(const char* pszName, const std::uint8_t* data, std::size_t size, bool bWithId);
