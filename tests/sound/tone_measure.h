#pragma once
// Measuring a tone from its samples, as an ear (or an oscilloscope) would.

#include <cstdint>
#include <vector>

/// Frequency (Hz) from the zero crossings between the first and the last one, each placed between
/// its two samples by linear interpolation; 0 when there are fewer than two crossings. Samples of
/// 0 (the faded ends round to it) carry no sign and are passed over.
inline double measuredFrequency(const std::vector<int16_t>& samples, int sampleRate) {
  double first = -1, last = -1;
  int crossings = 0;
  std::size_t previous = samples.size();  // last non-zero sample
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    const std::size_t before = previous;
    previous = i;
    if (before == samples.size() || (samples[before] < 0) == (samples[i] < 0)) continue;
    const double a = samples[before], b = samples[i];
    const double at = double(before) + double(i - before) * a / (a - b);
    if (crossings == 0) first = at;
    last = at;
    ++crossings;
  }
  if (crossings < 2) return 0;
  const double halfPeriods = crossings - 1;
  return halfPeriods / 2 / ((last - first) / sampleRate);
}
