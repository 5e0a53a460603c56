#include "behaviour/plague.h"

#include "queries/colour_preferences.h"
#include "organisms/death.h"
#include "core/world.h"
#include "queries/ring_search.h"

#include <cmath>
#include <vector>

namespace {
/// 2 pi as the nearest 32-bit float: the ring's last angle, radians.
constexpr float kFullTurn = 6.2831855f;
/// The ring's radius per unit of body size.
constexpr double kRingRadiusFactor = 1.4142135623731;
/// Spread goes on at a level while the shared counter is at most this.
constexpr int16_t kSpreadPassesPerLevel = 2;

/// A spread level that has killed its victim and runs its loop of neighbour spreads.
struct SpreadLevel {
  float victimX, victimY;
};

/// The start of a spread at (x, y), up to its kill: on a kill, the level whose loop is to run.
bool startSpreadLevel(Simulation& sim, float x, float y, SpreadLevel& level) {
  if (!cellAt(sim, x, y).isAlive()) return false;
  float vx = x, vy = y;
  SearchRequest anyone;
  anyone.mayTakeAnimals = true;
  anyone.mayTakePlants = true;
  if (!findOrganismNear(sim, vx, vy, anyone)) return false;
  if (!isKin(sim, vx, vy, x, y)) return false;
  if (countRingNeighbours(sim, vx, vy) < 2) return false;
  killOrganism(sim, vx, vy);
  sim.plagueSpreadCount = 0;
  level = {vx, vy};
  return true;
}

/// A neighbour coordinate: the victim's own, or one cell either side.
float neighbourCoordinate(Simulation& sim, float v) {
  return float(double(v) - std::floor(double(draw(sim)) * 3 - 1));
}

void raiseSpreadCount(Simulation& sim) { sim.plagueSpreadCount = int16_t(sim.plagueSpreadCount + 1); }
}  // namespace

int16_t countRingNeighbours(Simulation& sim, float x, float y) {
  const LifeCell& cell = cellAt(sim, x, y);
  if (!cell.isAlive()) return 0;
  const double r = cell.bodySize;
  const double length = cell.bodyLength;
  const double heading = cell.heading;
  if (!(length + r > 0)) return 0;
  const float step = float(0.75 / (length + r));
  int32_t count = 0;
  for (float a = step; a <= kFullTurn;) {
    // A sample that the window's own wrap leaves beyond the world counts nothing.
    const float px = wrapIntoWindowX(sim, float(x + r * kRingRadiusFactor * std::cos(a + heading) + length));
    const float py = wrapIntoWindowY(sim, float(y + r * kRingRadiusFactor * std::sin(a + heading) + length));
    if (insideWorld(px, py) && cellAt(sim, px, py).isAlive()) ++count;
    const float next = float(double(a) + step);
    if (next <= a) break;  // a step too small to move the angle would never end the ring
    a = next;
  }
  return int16_t(count);
}

// Written with an explicit stack of levels in place of recursion, so that a long chain of kin
// cannot exhaust the call stack. Kills and draws come in the same order as the recursive form:
// each level, after its kill, draws a neighbour and spreads there (a nested level), then raises
// the shared counter; a nested level that kills resets the counter, and its caller goes on from
// whatever value it left.
void spreadPlague(Simulation& sim, float x, float y) {
  std::vector<SpreadLevel> levels;
  SpreadLevel level;
  if (!startSpreadLevel(sim, x, y, level)) return;
  levels.push_back(level);
  while (!levels.empty()) {
    const SpreadLevel current = levels.back();
    if (sim.plagueSpreadCount <= kSpreadPassesPerLevel) {
      const float nx = neighbourCoordinate(sim, current.victimX);
      const float ny = neighbourCoordinate(sim, current.victimY);
      if (nx != current.victimX || ny != current.victimY) {
        if (startSpreadLevel(sim, wrapX(sim, nx), wrapY(sim, ny), level))
          levels.push_back(level);
        else
          raiseSpreadCount(sim);
        continue;
      }
    }
    // This level's call ends: its loop ran out, or it drew the victim's own cell.
    levels.pop_back();
    if (!levels.empty()) raiseSpreadCount(sim);  // the caller's pass after its nested spread
  }
}
