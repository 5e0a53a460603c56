/*
 * Logs tones in order, advancing any clock by their length in seconds.
 */
#include "sound/tone_output.h"

#include "core/clock.h"

void RecordingToneOutput::beep(int32_t frequencyHz, int32_t durationMs) {
  tones.push_back({frequencyHz, durationMs});
  if (clock_) clock_->advance(durationMs / 1000.0);
}
