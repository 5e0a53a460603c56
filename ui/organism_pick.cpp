#include "ui/organism_pick.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>

namespace {
/// Distance from point p to the segment from a to b, all in pixels.
double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}
}  // namespace

std::optional<CellPosition> organismAtPixel(const Simulation& sim, const ViewScale& scale, double pixelX,
                                            double pixelY, double reach) {
  std::optional<CellPosition> best;
  double bestGap = reach;
  const auto visit = [&](int column, int row) {
    const float x = float(column), y = float(row);
    if (!insideActiveWindow(sim, x, y)) return;
    const LifeCell& cell = sim.world[std::size_t(row) * kWorldWidth + std::size_t(column)];
    if (!cell.isAlive()) return;
    const double halfWidth = std::nearbyint(std::max(1.0, double(sim.zoomFactor) * cell.bodySize)) / 2;
    const double gap = distanceToSegment(pixelX, pixelY, (double(cell.targetX) - sim.viewMinX) * scale.pixelsPerCellX,
                                         (double(cell.targetY) - sim.viewMinY) * scale.pixelsPerCellY,
                                         (x - sim.viewMinX) * scale.pixelsPerCellX,
                                         (y - sim.viewMinY) * scale.pixelsPerCellY) -
                       halfWidth;
    if (gap <= bestGap) {
      bestGap = std::max(gap, 0.0);  // every stroke under the pointer ties; the last drawn wins
      best = CellPosition{column, row};
    }
  };
  // The view draws the list from the entry after the cursor on, so a later stroke lies on top.
  const LiveList& list = sim.liveList;
  if (list.cursor >= 1 && list.cursor <= list.textLength()) list.forEachAfterCurrent(visit);
  else list.forEach(visit);
  return best;
}
