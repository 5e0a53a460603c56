#include "sound/alsa_tone_output.h"

#include "sound/tone_synthesis.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {
constexpr unsigned kBufferMicroseconds = 100000;  ///< longer than any tone the melodies play
constexpr auto kGraceAfterTone = std::chrono::milliseconds(1000);  ///< a stuck device is left after this
constexpr int kPollMilliseconds = 5;

using SteadyClock = std::chrono::steady_clock;

/// ALSA reports a missing card on stderr; a machine without sound should run quietly.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

bool pastDeadline(SteadyClock::time_point deadline) { return SteadyClock::now() > deadline; }
}  // namespace

AlsaToneOutput::AlsaToneOutput(std::string deviceName) : deviceName_(std::move(deviceName)) {}

AlsaToneOutput::~AlsaToneOutput() {
  if (pcm_) snd_pcm_close(pcm_);
}

bool AlsaToneOutput::open() {
  if (pcm_) return true;
  if (failed_) return false;
  snd_lib_error_set_handler(ignoreAlsaMessage);
  // Non-blocking, so that a busy or absent device can never hold the program up.
  if (snd_pcm_open(&pcm_, deviceName_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm_ = nullptr;
    giveUp();
    return false;
  }
  if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kToneSampleRate,
                         1, kBufferMicroseconds) < 0) {
    giveUp();
    return false;
  }
  return true;
}

void AlsaToneOutput::giveUp() {
  if (pcm_) snd_pcm_close(pcm_);
  pcm_ = nullptr;
  failed_ = true;
}

void AlsaToneOutput::beep(int32_t frequencyHz, int32_t durationMs) {
  if (frequencyHz <= 0 || durationMs <= 0) return;
  try {
    // A device that stalls or vanishes would cost every later event its grace time: drop it.
    if (open() && !play(frequencyHz, durationMs)) giveUp();
  } catch (...) {
    // Not enough memory for the samples: the tone is skipped, as any tone that cannot be made.
  }
}

bool AlsaToneOutput::play(int32_t frequencyHz, int32_t durationMs) {
  const std::vector<int16_t> samples = synthesiseTone(frequencyHz, durationMs, kToneSampleRate);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(durationMs) + kGraceAfterTone;
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) snd_pcm_prepare(pcm_);

  std::size_t written = 0;
  while (written < samples.size() && !pastDeadline(deadline)) {
    const snd_pcm_sframes_t result =
        snd_pcm_writei(pcm_, samples.data() + written, samples.size() - written);
    if (result == -EAGAIN) {
      snd_pcm_wait(pcm_, kPollMilliseconds);
    } else if (result < 0) {
      if (snd_pcm_recover(pcm_, int(result), 1) < 0) return false;
    } else {
      written += std::size_t(result);
    }
  }
  // A tone shorter than the buffer does not start the stream by itself.
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);

  // Return when the device has played everything it was given.
  while (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING && !pastDeadline(deadline)) {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) break;
    const long remainingMs = long(delay) * 1000 / kToneSampleRate;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(remainingMs, 1L, long(kPollMilliseconds))));
  }
  if (pastDeadline(deadline)) return false;
  snd_pcm_drop(pcm_);
  return snd_pcm_prepare(pcm_) >= 0;
}

std::unique_ptr<ToneOutput> makeSystemToneOutput() { return std::make_unique<AlsaToneOutput>(); }
