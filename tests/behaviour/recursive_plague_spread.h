#pragma once
// The plague's spread written as plain recursion, the form whose kills and draws the program's
// explicit stack of levels must match, and draws that nest a spread deeper and deeper.

#include "queries/colour_preferences.h"
#include "organisms/death.h"
#include "behaviour/plague.h"
#include "core/world.h"
#include "queries/ring_search.h"

#include <cmath>

inline void recursiveSpread(Simulation& sim, float x, float y) {
  if (!cellAt(sim, x, y).isAlive()) return;
  float vx = x, vy = y;
  SearchRequest anyone;
  anyone.mayTakeAnimals = anyone.mayTakePlants = true;
  if (!findOrganismNear(sim, vx, vy, anyone)) return;
  if (!isKin(sim, vx, vy, x, y)) return;
  if (countRingNeighbours(sim, vx, vy) < 2) return;
  killOrganism(sim, vx, vy);
  sim.plagueSpreadCount = 0;
  while (sim.plagueSpreadCount <= 2) {
    const float nx = float(vx - std::floor(double(draw(sim)) * 3 - 1));
    const float ny = float(vy - std::floor(double(draw(sim)) * 3 - 1));
    if (nx == vx && ny == vy) return;
    recursiveSpread(sim, wrapX(sim, nx), wrapY(sim, ny));
    sim.plagueSpreadCount = int16_t(sim.plagueSpreadCount + 1);
  }
}

/// Draws that send every spread one cell east (x offset +1, y offset 0) a given number of times,
/// then draw the victim's own cell.
class EastwardDraws : public RandomSource {
public:
  explicit EastwardDraws(std::size_t eastwardSteps) : eastwardDraws_(2 * eastwardSteps) {}
  float next() override {
    const std::size_t k = taken++;
    if (k < eastwardDraws_) return k % 2 == 0 ? 0.f : 0.5f;
    return 0.5f;
  }
  std::size_t taken = 0;

private:
  std::size_t eastwardDraws_;
};
