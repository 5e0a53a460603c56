#pragma once
// The samples of one tone, as the sound device is given them.

#include <cstdint>
#include <vector>

inline constexpr int kToneSampleRate = 44100;  ///< samples per second, mono

/// A sine of the given frequency (Hz) lasting durationMs (sample count = nearest to
/// durationMs * sampleRate / 1000), 16-bit signed, with a short fade at each end so that the
/// tone starts and stops without a click. Empty for a duration or frequency of 0 or less.
std::vector<int16_t> synthesiseTone(double frequencyHz, double durationMs, int sampleRate);
