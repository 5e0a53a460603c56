/*
 * Checks synthesised tones by their samples: their number, the frequency measured from zero
 * crossings, the gentle ends and the peak loudness. Durations are rounded to whole samples of
 * 1/44100 s, so a tone can come out empty.
 */
#include "sound/tone_synthesis.h"

#include "sound/tone_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {
struct ToneCase { double frequencyHz; double durationMs; std::size_t sampleCount; };

TEST(SynthesiseTone, MeasuresItsFrequencyAndLastsItsDuration) {
  // The melodies' tones (start notes, extremes), and a long low one with room for crossings.
  const ToneCase cases[] = {
      {165, 20, 882}, {659, 30, 1323}, {370, 15, 662}, {208, 30, 1323}, {831, 30, 1323},
      {41, 200, 8820}, {165, 1000, 44100},
  };
  for (const ToneCase& c : cases) {
    const std::vector<int16_t> samples = synthesiseTone(c.frequencyHz, c.durationMs, kToneSampleRate);
    EXPECT_EQ(samples.size(), c.sampleCount) << c.frequencyHz;
    // Rounding shifts the length by at most half a sample, about 0.011 ms: 15 ms is 661.5 samples,
    // played as 662, which last 15.011 ms.
    EXPECT_NEAR(double(samples.size()) * 1000 / kToneSampleRate, c.durationMs, 0.02) << c.frequencyHz;
    EXPECT_NEAR(measuredFrequency(samples, kToneSampleRate), c.frequencyHz, 0.5) << c.frequencyHz;
  }
}

TEST(SynthesiseTone, FadesInAndOutWithoutAClick) {
  const std::vector<int16_t> samples = synthesiseTone(370, 15, kToneSampleRate);
  ASSERT_FALSE(samples.empty());
  // The ends sit at silence and step up gently; the middle reaches the tone's full loudness.
  EXPECT_LE(std::abs(samples.front()), 1);
  EXPECT_LE(std::abs(samples.back()), 1);
  // Compares the 19 steps nearest each end; the second check counts back from the last sample.
  for (std::size_t i = 1; i < 20; ++i) {
    EXPECT_LT(std::abs(samples[i] - samples[i - 1]), 300) << i;
    EXPECT_LT(std::abs(samples[samples.size() - i] - samples[samples.size() - i - 1]), 300) << i;
  }
  const auto loudest = std::max_element(samples.begin(), samples.end());
  EXPECT_GT(*loudest, 16000);
  EXPECT_LE(*loudest, 16384);
}

TEST(SynthesiseTone, NothingToPlayGivesNoSamples) {
  EXPECT_TRUE(synthesiseTone(165, 0, kToneSampleRate).empty());
  EXPECT_TRUE(synthesiseTone(165, -5, kToneSampleRate).empty());
  EXPECT_TRUE(synthesiseTone(0, 20, kToneSampleRate).empty());
  // 0.01 ms is 0.44 of a sample and rounds to none, while 0.03 ms is 1.32 and rounds to one.
  EXPECT_EQ(synthesiseTone(165, 0.01, kToneSampleRate).size(), 0u);
  EXPECT_EQ(synthesiseTone(165, 0.03, kToneSampleRate).size(), 1u);
}
}  // namespace
