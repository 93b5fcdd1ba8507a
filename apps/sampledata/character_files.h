// The sample character "figure": Character\figure.qvc with Character\figure.qvk and the skin
// Model\figure_body.qv3; the same figure as Character\figure4.qv4 and Character\figure_x.lzc.
#pragma once

class SampleDataSet;

void WriteCharacterFiles(SampleDataSet& set);
