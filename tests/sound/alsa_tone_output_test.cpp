#include "sound/alsa_tone_output.h"

#include "sound/tone_measure.h"
#include "sound/tone_synthesis.h"

#include <alsa/asoundlib.h>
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

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

/// Whether ALSA itself can open the device for playback, asked apart from the tone output.
bool deviceOpensForPlayback(const char* name) {
  snd_lib_error_set_handler(ignoreAlsaMessage);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  snd_pcm_close(pcm);
  return true;
}

TEST(AlsaToneOutput, TheDefaultDeviceIsKeptWhenItOpensAndSkippedWhenItDoesNot) {
  // Machines without a sound card (CI) take the skipping path; with one, the tones are heard.
  const bool opens = deviceOpensForPlayback("default");
  AlsaToneOutput output;
  output.beep(165, 20);
  output.beep(659, 30);
  EXPECT_EQ(output.deviceOpen(), opens);
  EXPECT_EQ(output.deviceFailed(), !opens);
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
