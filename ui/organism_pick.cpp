#include "ui/organism_pick.h"

#include "core/world.h"
#include "render/organism_stroke.h"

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
  const LiveList& list = sim.liveList;
  const auto visit = [&](int column, int row) {
    const float x = float(column), y = float(row);
    if (!insideActiveWindow(sim, x, y)) return;
    const Sketch& sketch = *list.sketchAt(column, row);
    if (!sketch.alive()) return;
    const Stroke stroke = organismStroke(sim, scale, x, y, sketch);
    const double gap =
        distanceToSegment(pixelX, pixelY, stroke.fromX, stroke.fromY, stroke.toX, stroke.toY) - stroke.width / 2.0;
    if (gap <= bestGap) {
      bestGap = std::max(gap, 0.0);  // every stroke under the pointer ties; the last drawn wins
      best = CellPosition{column, row};
    }
  };
  // The view draws the list from the entry after the cursor on, so a later stroke lies on top.
  if (list.cursor >= 1 && list.cursor <= list.textLength()) list.forEachAfterCurrent(visit);
  else list.forEach(visit);
  return best;
}
