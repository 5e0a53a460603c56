#pragma once
// --verify: runs a recorded run again from its first keyframe and checks every later keyframe.

#include "tools/headless/run.h"

/// Reads the keyframe folder `options.verifyPath`, loads its first keyframe and runs on, checking
/// at each later keyframe's tick the running state against the index and against the keyframe's
/// own file, so that a replaced file is caught even when the index was left alone; a keyframe's
/// file is read before the run goes toward it, so that one holding another tick than its line
/// says is caught at once. Prints a line saying what was verified; returns kRunSound when all
/// match, kRunFailed naming the first that does not, kRunBadInput for a folder without a sound
/// index or a keyframe that is no sound world file (as --replay does), interruptedStatus when
/// stopped.
int verifyKeyframes(const RunOptions& options, std::ostream& out, std::ostream& errors, RunInterruption& interruption);
