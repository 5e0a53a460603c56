#include "sound/tone_synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kAmplitude = 0.5 * 32767;  ///< half of full scale: audible, far from clipping
constexpr double kFadeMs = 3;               ///< length of each fade
}  // namespace

std::vector<int16_t> synthesiseTone(double frequencyHz, double durationMs, int sampleRate) {
  if (!(frequencyHz > 0) || !(durationMs > 0) || sampleRate <= 0) return {};
  const auto count = std::size_t(std::nearbyint(durationMs * sampleRate / 1000.0));
  // A tone shorter than two fades fades over half its length each way.
  const double fadeSamples = std::min(kFadeMs * sampleRate / 1000.0, count / 2.0);
  const double radiansPerSample = 2 * std::numbers::pi * frequencyHz / sampleRate;
  std::vector<int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double fromEdge = double(std::min(i, count - 1 - i));
    const double envelope = fadeSamples > 0 ? std::min(1.0, fromEdge / fadeSamples) : 1.0;
    samples[i] = int16_t(std::lrint(kAmplitude * envelope * std::sin(radiansPerSample * double(i))));
  }
  return samples;
}
