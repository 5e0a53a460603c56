#pragma once
// The death, mating and cloning melodies: each event plays its melody's next note, which walks
// by a step chosen by how long ago the same kind of event was last heard.

#include "core/sound_events.h"

class Clock;
class ToneOutput;

/// Where one melody stands; both 0 at start, kept for the whole run (a restart keeps them).
struct MelodyState {
  double note = 0;     ///< semitones above the C of the melody's octave
  float lastTime = 0;  ///< clock reading (s since midnight) after the melody last played
};

/// The steps and range of one melody.
struct MelodyShape {
  double startNote;
  double longGapStep;    ///< gap over 1 s up to 2 s
  double middleGapStep;  ///< gap over 0.5 s up to 1 s
  double shortGapStep;   ///< gap up to 0.5 s
  double lowestNote, highestNote;
};

/// Moves the melody to its next note for an event at clock reading `now` (s since midnight):
/// after more than 2 s of silence it starts again, else it steps by the gap's band and is
/// clamped to its range.
void stepMelody(MelodyState& state, const MelodyShape& shape, float now);

/// The sound events of the simulation, played as melodies on a tone output.
class MelodyPlayer final : public SoundEvents {
public:
  MelodyPlayer(ToneOutput& output, Clock& clock) : output_(output), clock_(clock) {}
  void playDeathTone() override;
  void playMatingTone() override;
  void playCloningTone() override;

  MelodyState death, mating, cloning;
  /// Muted, the melodies walk on as events come but no tone sounds and nothing waits for one.
  bool muted = false;

private:
  ToneOutput& output_;
  Clock& clock_;
};
