// The sample video (1280 x 768, 3 seconds at 15 frames a second, a 440 Hz tone) and the five
// video containers the design tables name. Every entry of a container names the one video, so
// each id of the container's range finds it: a container serves an id only up to its entry
// count, and ids count from 1, not from the range start.

#include <string>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/sample_video.h"

namespace {

struct ContainerFile {
  const char* pszName;
  const char* pszId;
  int nEntries;  // the highest id the range reaches
};

const ContainerFile kContainers[] = {
    {"Video\\Stage1.vdc", "WQ7 Stage Video 1", 99},
    {"Video\\Stage2.vdc", "WQ7 Stage Video 2", 199},
    {"Video\\Stage3.vdc", "WQ7 Stage Video 3", 299},
    {"Video\\Combat.vdc", "WQ7 Combat Video", 20},
    {"ZV\\Video\\StageZV.vdc", "WQ7 Stage Video ZV", 320},
};

}  // namespace

void WriteVideoFiles(SampleDataSet& set) {
  sampledata::SampleVideoSpec spec;
  spec.nFrames = 45;
  const std::string video = sampledata::EncodeSampleVideo(spec);
  if (video.empty()) return set.Fail("the sample video cannot be encoded (no MPEG-4 encoder)");
  for (const ContainerFile& c : kContainers)
    set.WriteFile(c.pszName, sampledata::MakeVideoContainer(c.pszId, c.nEntries, video));
  set.MakeFolder("Catch");
}
