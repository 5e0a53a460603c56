#pragma once
// The headless run: world set-up, the tick loop, the counter lines and the final summary.

#include "tools/headless/options.h"

#include <atomic>
#include <ostream>

/// Runs the world as the options say, writing the report to `out`; a set `stop` ends the run
/// early (seeding included) and still writes the final line. False when a check found the
/// state broken.
bool runHeadless(const RunOptions& options, std::ostream& out, const std::atomic<bool>& stop);
