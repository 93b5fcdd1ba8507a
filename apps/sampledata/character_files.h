// The sample character "figure": Character\figure.qvc with Character\figure.qvk and the skin
// Model\figure_body.qv3; the same figure as Character\figure4.qv4 and Character\figure_x.lzc.
#pragma once

#include <string>
#include <vector>

class SampleDataSet;

// A pose of the figure as a frame range of its motion; a start of -1 leaves the pose undefined.
struct SampleFigurePose {
  int start, end;
};
// The figure's own poses: 0 idle (frames 0..29), 1 walk (30..59), 2 attack (60..79), 3 hit
// (80..89), 4 fall (90..109).
std::vector<SampleFigurePose> SampleFigurePoses();
// The figure as a binary character whose pose n is poses[n].
std::string SampleFigureBinary(const std::vector<SampleFigurePose>& poses);

void WriteCharacterFiles(SampleDataSet& set);
