/*
 * Turns a musical note into a rounded frequency and duration.
 */
#include "sound/note_player.h"

#include "core/numbers.h"
#include "sound/tone_output.h"

#include <cmath>

namespace {
constexpr double kLowestC = 16.35;  ///< Hz, the C of octave 0
}

void playNote(ToneOutput& output, double note, double octave, double beats, double tempo) {
  // Twelve semitones double the frequency: note 9, octave 4 gives about 440 Hz.
  const double frequency = kLowestC * std::pow(2.0, note / 12 + octave);
  const double durationMs = beats * 60000 / tempo;
  output.beep(nearestInt32(frequency), nearestInt32(durationMs));
}
