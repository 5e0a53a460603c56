#include "sound/alsa_tone_output.h"

#include "sound/tone_measure.h"
#include "sound/tone_synthesis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
TEST(AlsaToneOutput, ADeviceThatCannotOpenIsTriedOnceAndThenSkipped) {
  AlsaToneOutput output("kestrelle_no_such_device");
  EXPECT_FALSE(output.deviceOpen());
  EXPECT_FALSE(output.deviceFailed());  // nothing is opened before the first tone
  output.beep(165, 20);
  EXPECT_TRUE(output.deviceFailed());
  EXPECT_FALSE(output.deviceOpen());
  output.beep(165, 20);
  EXPECT_TRUE(output.deviceFailed());
}

TEST(AlsaToneOutput, TheDefaultDeviceEitherPlaysOrIsSkipped) {
  // Machines without a sound card (CI) take the skipping path; with one, the tones are heard.
  AlsaToneOutput output;
  output.beep(165, 20);
  output.beep(659, 30);
  EXPECT_NE(output.deviceOpen(), output.deviceFailed());
  auto system = makeSystemToneOutput();
  ASSERT_NE(system, nullptr);
  system->beep(208, 30);
}

TEST(AlsaToneOutput, WritesTheTonesSamplesToTheDevice) {
  // ALSA's file plugin keeps what is played in a raw file of native 16-bit samples.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kestrelle_tone_" + std::to_string(getpid()) + ".raw");
  {
    AlsaToneOutput output("file:'" + file.string() + "',raw");
    output.beep(165, 200);
    ASSERT_TRUE(output.deviceOpen());
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(file);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  EXPECT_EQ(samples, synthesiseTone(165, 200, kToneSampleRate));
  EXPECT_NEAR(measuredFrequency(samples, kToneSampleRate), 165, 0.5);
}
}  // namespace
