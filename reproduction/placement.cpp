#include "reproduction/placement.h"

#include "core/world.h"

#include <cmath>

bool placeOffspring(Simulation& sim, float& x, float& y) {
  const LifeCell& parent = cellAt(sim, x, y);
  const double heading = parent.heading;
  const int32_t parentColour = parent.displayColour;
  /// Within this distance (cells) a free cell of the parent's own colour, mostly its own trail or
  /// the remains of its likes, is passed over.
  const double nearLimit = double(parent.bodyLength) + parent.bodySize + 3;
  /// Up to this distance (cells) occupied cells are passed over.
  const double farLimit = 2.0 * parent.bodySize + parent.bodyLength + 4;

  int32_t d = 1;
  float cx, cy;
  bool candidateAlive;
  while (true) {
    cx = wrapX(sim, float(x + d * std::cos(heading)));
    cy = wrapY(sim, float(y + d * std::sin(heading)));
    ++d;
    const LifeCell& candidate = cellAt(sim, cx, cy);
    candidateAlive = candidate.isAlive();
    if (d <= nearLimit && (candidateAlive || candidate.displayColour == parentColour)) continue;
    if (d <= farLimit && candidateAlive) continue;
    break;
  }
  if (candidateAlive) return false;
  x = cx;
  y = cy;
  return true;
}
