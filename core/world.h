#pragma once
// The simulation state: the world grid, live list, counters, active window and switches, held in
// one struct that the program creates once and each test afresh. Procedures are free functions
// taking it first.

#include "core/cell.h"
#include "core/clock.h"
#include "core/live_list.h"
#include "core/lineage.h"
#include "core/live_list_operations.h"
#include "core/numbers.h"
#include "core/observation.h"
#include "core/random_source.h"
#include "core/rules.h"
#include "core/sound_events.h"
#include "core/validation.h"

#include <cstdint>
#include <vector>

/// The scheduler's place in the organism cycle, kept between ticks.
struct SchedulerState {
  int16_t stepPhase = 0;       ///< 0..8, or -1 for an organism outside the active window
  float currentX = 0, currentY = 0;
  float lastRepaintTime = 0;   ///< clock reading of the last repaint
  bool inTick = false;         ///< ticks never nest
};

inline constexpr float kSmallestZoom = 0.1f;  ///< the zoom keys' floor
inline constexpr float kLargestZoom = 50;     ///< the zoom keys' ceiling

struct Simulation {
  Simulation(RandomSource& random, Clock& clock);
  /// A new state that takes over a world's memory: every cell is reset, none is allocated.
  Simulation(RandomSource& random, Clock& clock, std::vector<LifeCell>&& worldMemory);
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  std::vector<LifeCell> world;  ///< kWorldWidth x kWorldHeight, x fastest
  LiveList liveList;
  int32_t population = 0, plantCount = 0, animalCount = 0;

  float viewMinX = 0, viewMaxX = 0, viewWidth = 0;   ///< active window, cells
  float viewMinY = 0, viewMaxY = 0, viewHeight = 0;
  float zoomFactor = 1.5f;
  float panX = 0, panY = 0;   ///< offset of the window's centre from the world's, cells

  RuleSwitches rules;
  int16_t plagueSpreadCount = 0;
  SchedulerState scheduler;

  RandomSource* random;
  Clock* clock;
  SoundEvents* sounds = nullptr;  ///< nullptr: silent
  Observation observation;        ///< read by the windows beside the view; no effect on the world
  Lineage lineage;                ///< lifetime ids and the birth log; no effect on the world, not hashed
};

/// Visits every scalar of the state besides the world, the live list and the switches, in one
/// fixed order, of one simulation or alike of several (the hash, the world file, the swap of a
/// loaded state all take their fields from here, so that none can miss one).
template <class Visit, class... Sims> constexpr void visitStateScalars(Visit&& visit, Sims&... sims) {
  visit(sims.population...); visit(sims.plantCount...); visit(sims.animalCount...);
  visit(sims.viewMinX...); visit(sims.viewMaxX...); visit(sims.viewWidth...);
  visit(sims.viewMinY...); visit(sims.viewMaxY...); visit(sims.viewHeight...);
  visit(sims.zoomFactor...); visit(sims.panX...); visit(sims.panY...);
  visit(sims.plagueSpreadCount...);
  visit(sims.scheduler.stepPhase...); visit(sims.scheduler.currentX...); visit(sims.scheduler.currentY...);
  visit(sims.scheduler.lastRepaintTime...);
}

/// The next draw of the shared random source.
inline float draw(Simulation& sim) {
  const float r = sim.random->next();
  validate(r >= 0 && r < 1, "a random draw outside [0, 1)");
  return r;
}
inline float readClock(Simulation& sim) { return sim.clock->secondsSinceMidnight(); }

/// World column of a coordinate: nearest integer (ties to even). The wraps keep positions on the
/// world; should one lie beyond it all the same, the torus decides, so that no index outside the
/// grid is ever formed.
int worldColumn(float x);
int worldRow(float y);
inline int cellIndex(float x, float y) { return worldRow(y) * kWorldWidth + worldColumn(x); }
inline LifeCell& cellAt(Simulation& sim, float x, float y) {
  const int index = cellIndex(x, y);
  validate(index >= 0 && index < kWorldCells, "a cell index outside the world");
  return sim.world[index];
}
inline LifeCell& cellAtIndex(Simulation& sim, int column, int row) {
  validate(column >= 0 && column < kWorldWidth && row >= 0 && row < kWorldHeight, "a cell outside the world");
  return sim.world[row * kWorldWidth + column];
}
/// True when the nearest integers of (x, y) lie inside the 700 x 600 grid.
bool insideWorld(float x, float y);

/// The coordinate moved onto the torus and into the active window: left as it is when its cell
/// lies in the window, else stepped by whole world widths onto the world and then by the window's
/// width into the window. Where the window reaches past the world that can end beyond the world.
float wrapIntoWindowX(const Simulation& sim, float v);
float wrapIntoWindowY(const Simulation& sim, float v);

/// wrapIntoWindowX, with a result beyond the world brought back onto it by whole world widths.
float wrapX(const Simulation& sim, float v);
float wrapY(const Simulation& sim, float v);

/// Recomputes the active window from zoomFactor, panX and panY (limiting the pan once).
void computeActiveWindow(Simulation& sim);

/// True when (x, y) lies in the active window, bounds inclusive (the scheduler's, repaint's and
/// culling's test).
bool insideActiveWindow(const Simulation& sim, float x, float y);

/// Makes `sim` the same as a newly built Simulation with these sources, reusing its world's memory
/// (building one means touching 80 MB afresh). Nothing may run inside `sim` meanwhile.
void resetSimulation(Simulation& sim, RandomSource& random, Clock& clock);

/// Resets every cell (ground food drawn per cell), empties the live list, zeroes the counters.
void clearWorld(Simulation& sim);
