// The dialog layouts of sample_layouts.h, written into the CFG folder of each edition.
#include <stdexcept>
#include <string>

#include "apps/sampledata/sample_data_set.h"
#include "apps/sampledata/sample_layouts.h"

void WriteLayoutFiles(SampleDataSet& set) {
  for (const sampledata::SampleLayout& sample : sampledata::SampleLayouts()) {
    std::string bytes;
    try {
      bytes = sample.layout.ToXml();
    } catch (const std::invalid_argument& e) {
      set.Fail(sample.fileName + ": " + e.what());
      continue;
    }
    for (std::string_view folder : {sampledata::kLayoutFolder, sampledata::kLayoutFolderZV})
      set.WriteFile(std::string(folder) + sample.fileName, bytes);
  }
}
