// The floating combat numbers' sample files under "CFG\FloatingNum\": the five billboard
// definitions FT_BB0.xml .. FT_BB4.xml (lost HP, gained HP, miss, MP, bounce) and their images:
// ten digit images each ("%s%02d") for lost HP (red), gained HP (green) and MP (blue), the miss
// mark and the bounce mark (32-bit TGA with alpha). Numbers rise, fade in, then fade out and
// shrink; marks rise and fade. The sample writer, the battle tests and the benchmark use them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sampledata {

// The definition document of a kind 0..4.
std::string FloatingNumDefinition(int nKind);
// Every file of the set: (Windows path, bytes).
std::vector<std::pair<std::string, std::string>> FloatingNumFiles();

}  // namespace sampledata
