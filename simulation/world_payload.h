#pragma once
// The contents of a world file before compression: the whole simulation state in sections.

#include "core/cell.h"
#include "core/random_source.h"
#include "simulation/headless_run.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Simulation;

/// What a world file holds beside the simulation state itself.
struct WorldFileExtras {
  std::optional<LifeCell> clipboard;  ///< the window's picked-up organism, when it has one
  uint64_t tick = 0;                  ///< ticks run so far
  double clockSeconds = 0;            ///< the runner's clock, seconds since midnight
};

/// The largest tick count, samples taken, stride, id given or event total a world file holds: a
/// save of a world that has counted further is refused.
inline constexpr uint64_t kLargestWorldCount = (uint64_t(1) << 63) - 1;

/// The most a loaded world may have counted of each: a file holding more is refused, since the
/// headless runner's largest run (--ticks 10^18) could take the world past what a save holds.
/// Ticks and samples grow by at most one a tick; ids and event totals faster (see
/// docs/world-file-format.md).
inline constexpr uint64_t kLargestLoadedTick = kLargestWorldCount - kLargestTickCount;

/// Why a world cannot be saved: a count beyond kLargestWorldCount, as a phrase ("its tick count
/// ... is beyond what a world file holds"); nothing when it can.
std::optional<std::string> worldCountRefusal(const Simulation& sim, const WorldFileExtras& extras);

/// The payload of a world: its sections, uncompressed.
std::vector<uint8_t> encodeWorldPayload(const Simulation& sim, const SeededRandom::State& random,
                                        const WorldFileExtras& extras);

/// Reads a payload into `into`, whose whole state it replaces (cells, list and cursor, counters,
/// active window, switches, scheduler, plague count, population history and event totals), and
/// into the generator state and extras, then checks the whole: the active window is the one its
/// zoom and pan give, the counters fit the list, the tick count leaves room to run, the history
/// does not run ahead of the world, and the invariant check passes. The genealogy comes last,
/// checked against the world; a payload without one makes every listed organism a root born at
/// the file's tick (with the recording switch and species distance `into` has). On bad contents
/// it returns the problem as a phrase ("its live list names a dead cell (3, 4)"); `into` is then left half-written and must
/// be thrown away.
std::optional<std::string> decodeWorldPayload(std::span<const uint8_t> payload, Simulation& into,
                                              SeededRandom::State& random, WorldFileExtras& extras);
