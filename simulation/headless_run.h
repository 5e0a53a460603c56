#pragma once
// Running the world without a window, with exactly the window's dynamics: the headless runner
// and the determinism test share it.

#include "simulation/scheduler.h"
#include "core/rules.h"
#include "organisms/seeding.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ManualClock;
struct Simulation;

/// The tick's host without a window: yielding does nothing, a repaint walks the list and samples
/// the population history.
class HeadlessHost final : public SchedulerHost {
public:
  explicit HeadlessHost(Simulation& sim) : sim_(sim) {}
  void yieldToWindow() override {}
  void repaintView() override;

  /// Walks the list at a repaint in place of the plain walk, to draw the view as well (a movie's
  /// frames). It must walk the list exactly once, as repaintWalk does, so the run stays the same.
  std::function<void(Simulation&)> walkView;

private:
  Simulation& sim_;
};

/// The timer's interval between two ticks, seconds.
inline constexpr double kTickInterval = 0.01;

/// The most ticks one run may be asked for (and the largest interval between two reports).
inline constexpr uint64_t kLargestTickCount = 1000000000000000000ull;

/// The ranges a seeded world's start settings are read within, by the runner's options and the
/// Python module alike: the zoom factor, the pan either way (cells) and the clock (below a day).
inline constexpr double kLeastStartZoom = 0.1, kMostStartZoom = 50;
inline constexpr double kMostStartPan = 1e5;
inline constexpr double kSecondsPerDay = 86400;

/// A seeded world's settings before its start: sound effects on (silent without a tone output),
/// then the switches in the order given, the zoom and the pan, and the active window they make.
void applyStartSettings(Simulation& sim, const std::vector<std::pair<Rule, bool>>& switches, float zoom, float panX,
                        float panY);

/// What a start placed: the organisms the world gained of each kind, and why it placed fewer
/// than asked, if it did.
struct SeededWorld {
  double plants = 0;
  double animals = 0;
  bool stopped = false;  ///< the progress callback stopped it
  bool full = false;     ///< the active window had no free cell left
};

/// How many organisms a start placed of those asked for: "40 of 40 plants and 3 of 8 animals placed".
std::string seedingText(const SeededWorld& seeded, uint64_t plants, uint64_t animals);

/// Clears the world and its history, then seeds `plants` plants and `animals` animals, in that order; a
/// progress callback that returns false stops the seeding.
SeededWorld startHeadlessWorld(Simulation& sim, double plants, double animals, const SeedingProgress& progress = {});
/// One tick, after which the clock moves on by the timer's interval.
void runHeadlessTick(Simulation& sim, HeadlessHost& host, ManualClock& clock);
