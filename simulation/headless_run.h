#pragma once
// Running the world without a window, with exactly the window's dynamics: the headless runner
// and the determinism test share it.

#include "simulation/scheduler.h"
#include "organisms/seeding.h"

#include <functional>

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

/// What a start placed: the organisms the world gained of each kind, and why it placed fewer
/// than asked, if it did.
struct SeededWorld {
  double plants = 0;
  double animals = 0;
  bool stopped = false;  ///< the progress callback stopped it
  bool full = false;     ///< the active window had no free cell left
};

/// Clears the world and its history, then seeds `plants` plants and `animals` animals, in that order; a
/// progress callback that returns false stops the seeding.
SeededWorld startHeadlessWorld(Simulation& sim, double plants, double animals, const SeedingProgress& progress = {});
/// One tick, after which the clock moves on by the timer's interval.
void runHeadlessTick(Simulation& sim, HeadlessHost& host, ManualClock& clock);
