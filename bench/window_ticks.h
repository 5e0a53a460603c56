#pragma once
// Ticks of the real window for the window's benchmarks: back to back, as the scheduler timer's
// handler runs them, and paced by the window's own 10 ms timer, as the program runs at normal speed.

#include "core/world.h"
#include "ui/form_life.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

/// Stops a benchmark whose ticks did not all run: it would time the window doing nothing.
inline void checkTicksRan(benchmark::State& state, const Simulation& sim, uint64_t before, uint64_t expected) {
  if (sim.observation.ticks - before < expected) state.SkipWithError("the ticks did not run");
}

/// One tick an iteration, `clock` (the simulation's) moved on 10 ms before each; reports ticks per
/// second as items per second.
inline void runTicksBackToBack(benchmark::State& state, formLife& window, const Simulation& sim, ManualClock& clock) {
  window.tmrMultiTask->start(1 << 30);  // enabled, as ticks run only while it is; never fires
  const uint64_t before = sim.observation.ticks;
  for (auto _ : state) {
    clock.advance(0.01);
    window.tmrMultiTaskTimer();
  }
  checkTicksRan(state, sim, before, uint64_t(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

/// The window's timer runs the ticks for `milliseconds` of the system clock an iteration (the
/// simulation on the system clock, as in the program); reports the counter ticks_per_second.
inline void runTicksPaced(benchmark::State& state, formLife& window, const Simulation& sim, int milliseconds) {
  const uint64_t before = sim.observation.ticks;
  QElapsedTimer elapsed;
  for (auto _ : state) {
    elapsed.start();
    window.tmrMultiTask->start();
    while (elapsed.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    window.tmrMultiTask->stop();
  }
  checkTicksRan(state, sim, before, 1);
  state.counters["ticks_per_second"] = double(sim.observation.ticks - before) / (double(elapsed.elapsed()) / 1000);
}
