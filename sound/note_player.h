#pragma once
// One musical note as a tone.

class ToneOutput;

/// Sounds `note` semitones above the C of `octave` (16.35 Hz is the C of octave 0) for `beats`
/// at `tempo` beats per minute; frequency (Hz) and duration (ms) are taken to the nearest integer,
/// ties to even. Returns when the tone has ended.
void playNote(ToneOutput& output, double note, double octave, double beats, double tempo);
