#pragma once
// The headless run: world set-up, the tick loop, the counter lines and the final summary.

#include "tools/headless/options.h"

#include <atomic>
#include <ostream>

/// The program's exit statuses.
inline constexpr int kRunSound = 0;     ///< the run ended with a sound state
inline constexpr int kRunFailed = 1;    ///< a check found the state broken, or the save failed
inline constexpr int kRunBadInput = 2;  ///< a bad option or a world file that cannot be loaded

/// Runs the world as the options say (seeded, or loaded from a world file), writing the report to
/// `out` and errors to `errors`; a set `stop` ends the run early (seeding included) and still
/// writes the final line and the world file. Returns the exit status.
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& errors, const std::atomic<bool>& stop);
