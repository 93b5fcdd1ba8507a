// Summaries of a benchmark's timed samples (one time per frame or run, in any unit): the mean,
// and the sample at a percentile, the median among them. Each is 0 when there are no samples.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace bench_sample {

inline double Mean(const std::vector<double>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (double s : samples) sum += s;
  return sum / static_cast<double>(samples.size());
}

// The sample `percent` (0 to 100) of the way through the sorted samples: the one at index
// size * percent / 100, the largest when that index passes the end.
inline double Percentile(std::vector<double> samples, int percent) {
  if (samples.empty()) return 0;
  const std::size_t at = std::min(samples.size() - 1, samples.size() * static_cast<std::size_t>(percent) / 100);
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
  return samples[at];
}

// The middle sample; of an even count, the upper of the two middle ones.
inline double Median(std::vector<double> samples) { return Percentile(std::move(samples), 50); }

}  // namespace bench_sample
