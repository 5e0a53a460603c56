#pragma once
// Real tones through an ALSA playback device ("default" reaches PulseAudio or PipeWire).

#include "sound/tone_output.h"

#include <memory>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

/// Opens the device once, on the first tone, and keeps it open. A device that cannot be opened
/// (or that stalls or fails later) is given up for the run, and every later tone returns at once.
/// Never throws; never waits more than a second beyond the tone itself.
class AlsaToneOutput final : public ToneOutput {
public:
  explicit AlsaToneOutput(std::string deviceName = "default");
  ~AlsaToneOutput() override;
  AlsaToneOutput(const AlsaToneOutput&) = delete;
  AlsaToneOutput& operator=(const AlsaToneOutput&) = delete;

  void beep(int32_t frequencyHz, int32_t durationMs) override;
  /// False until a tone has opened the device, and for good once opening has failed.
  bool deviceOpen() const { return pcm_ != nullptr; }
  bool deviceFailed() const { return failed_; }

private:
  bool open();
  /// False when the device stalled or failed, so that it is given up.
  bool play(int32_t frequencyHz, int32_t durationMs);
  void giveUp();

  std::string deviceName_;
  snd_pcm_t* pcm_ = nullptr;
  bool failed_ = false;
};

/// The tone output the window program uses: the system's default sound device.
std::unique_ptr<ToneOutput> makeSystemToneOutput();
