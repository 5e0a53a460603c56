#pragma once
// The headless run: world set-up, the tick loop, the counter lines and the final summary.

#include "simulation/keyframe_folder.h"
#include "tools/headless/options.h"

#include <atomic>
#include <cstddef>
#include <ostream>

/// The program's exit statuses.
inline constexpr int kRunSound = 0;     ///< the run ended with a sound state
inline constexpr int kRunFailed = 1;    ///< a check found the state broken, or the save failed
inline constexpr int kRunBadInput = 2;  ///< a bad option or a world file that cannot be loaded

/// What a signal handler shares with the run. The run polls `signal` between ticks and while
/// seeding; while the world file is being written (`saving`) the handler ends the program itself,
/// since a save is not cut short halfway.
struct RunInterruption {
  std::atomic<int> signal{0};  ///< the signal that asked the run to stop; 0: none
  std::atomic<bool> saving{false};
  /// The line the handler writes on standard error when it ends the program during a save, saying
  /// where the run stopped; set before `saving` is raised, in a fixed buffer (no allocation there).
  char savingLine[256] = {};
  std::atomic<std::size_t> savingLineLength{0};
};

/// The status of a keyframe that could not be loaded, for --replay and --verify alike: a file that
/// is no sound world file is bad input, as with --load; one holding another state, tick or clock
/// than its index line records does not match its record.
inline int keyframeLoadStatus(KeyframeLoad load) { return load == KeyframeLoad::Unreadable ? kRunBadInput : kRunFailed; }

/// The exit status of a run stopped by `signal`, as a shell reports a program killed by it.
inline int interruptedStatus(int signal) { return 128 + signal; }

/// Runs the world as the options say (seeded, or loaded from a world file), writing the report to
/// `out` and errors to `errors`. A signal noted in `interruption` ends the run early (seeding
/// included): it says where it stopped, writes no world file and returns interruptedStatus.
/// Returns the exit status.
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& errors, RunInterruption& interruption);
