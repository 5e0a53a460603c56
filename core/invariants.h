#pragma once
// A check of the whole simulation state, for tests, the headless runner and the soak test.

#include <optional>
#include <string>

struct Simulation;

/// Longest genome the rules can plausibly build; anything longer means corruption.
inline constexpr std::size_t kGenomeLengthLimit = 1u << 20;

/// The first violated invariant, or nothing. With `countersFresh` (right after a repaint walk)
/// the three counters must also equal a recount of the active window.
std::optional<std::string> findInvariantViolation(const Simulation& sim, bool countersFresh);
