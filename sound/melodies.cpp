#include "sound/melodies.h"

#include "core/clock.h"
#include "sound/note_player.h"

#include <cmath>

namespace {
// Deaths fall as they crowd together and leap up after a pause; births do the opposite.
constexpr MelodyShape kDeathMelody{16, +8, +4, -1, -8, 20};
constexpr MelodyShape kMatingMelody{16, -8, -4, +1, -8, 20};
constexpr MelodyShape kCloningMelody{8, -8, -4, +1, -16, 12};
}  // namespace

void stepMelody(MelodyState& state, const MelodyShape& shape, float now) {
  const double gap = std::fabs(double(state.lastTime) - double(now));
  if (gap > 2) state.note = shape.startNote;
  else if (gap > 1) state.note += shape.longGapStep;
  else if (gap > 0.5) state.note += shape.middleGapStep;
  else state.note += shape.shortGapStep;
  if (state.note > shape.highestNote) state.note = shape.highestNote;
  if (state.note < shape.lowestNote) state.note = shape.lowestNote;
}

void MelodyPlayer::playDeathTone() {
  stepMelody(death, kDeathMelody, clock_.secondsSinceMidnight());
  if (!muted) playNote(output_, death.note, 2, 1, 3000);
  death.lastTime = clock_.secondsSinceMidnight();
}

void MelodyPlayer::playMatingTone() {
  stepMelody(mating, kMatingMelody, clock_.secondsSinceMidnight());
  if (!muted) {
    playNote(output_, mating.note, 4, 1, 2000);
    // Two semitones higher and an octave lower; the range is not applied again.
    playNote(output_, mating.note + 2, 3, 1, 4000);
  }
  mating.lastTime = clock_.secondsSinceMidnight();
}

void MelodyPlayer::playCloningTone() {
  stepMelody(cloning, kCloningMelody, clock_.secondsSinceMidnight());
  if (!muted) playNote(output_, cloning.note, 3, 1, 2000);
  cloning.lastTime = clock_.secondsSinceMidnight();
}
