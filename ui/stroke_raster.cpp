#include "ui/stroke_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A stroke of width w >= 2 fills the pixels whose centres lie closer than w / 2 to the segment
// between the two rounded points. For an even width the points sit on pixel corners (QPainter's
// aliased round-capped pen covers exactly these pixels); for an odd width on pixel centres, so
// that a straight stroke is exactly w pixels thick. Width 1 is a plain line, one pixel per step
// along its longer axis.
namespace {
struct Surface {
  uint32_t* bits;
  qsizetype stride;  ///< pixels per scan line
  int width, height;
  uint32_t* row(int y) const { return bits + stride * y; }
};

struct Segment {
  double ax, ay, bx, by;
};

// Liang-Barsky: keeps the part of the segment inside [minX, maxX] x [minY, maxY]; false when none.
bool clipSegment(Segment& s, double minX, double minY, double maxX, double maxY) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.ax - minX, maxX - s.ax, s.ay - minY, maxY - s.ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const Segment c{s.ax + t0 * dx, s.ay + t0 * dy, s.ax + t1 * dx, s.ay + t1 * dy};
  s = c;
  return true;
}

void plot(const Surface& surface, long x, long y, uint32_t colour) {
  if (x >= 0 && y >= 0 && x < surface.width && y < surface.height) surface.row(int(y))[x] = colour;
}

void drawThinLine(const Surface& surface, Segment s, uint32_t colour) {
  if (!clipSegment(s, -1, -1, surface.width, surface.height)) return;
  long x = std::lrint(s.ax), y = std::lrint(s.ay);
  const long x1 = std::lrint(s.bx), y1 = std::lrint(s.by);
  const long dx = std::labs(x1 - x), dy = -std::labs(y1 - y);
  const long sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  long error = dx + dy;
  for (;;) {
    plot(surface, x, y, colour);
    if (x == x1 && y == y1) return;
    const long e2 = 2 * error;
    if (e2 >= dy) { error += dy; x += sx; }
    if (e2 <= dx) { error += dx; y += sy; }
  }
}

// The capsule of points closer than r to a segment, prepared for scanning row by row. On each
// horizontal line it covers one range of x: the capsule is convex, so the hull of the ranges of
// its parts (two end discs and the band between them) is that range.
struct Capsule {
  Segment s;
  double r;
  bool hasBand = false;
  bool horizontal = false, vertical = false;
  double acrossSlope = 0, acrossHalf = 0;       ///< band across the segment: offset = slope * ry -+ half
  double alongSlope = 0, alongLength = 0;       ///< band along it: offsets -slope * ry .. length - ...
  double ux = 0, uy = 0, length = 0;

  Capsule(const Segment& segment, double radius) : s(segment), r(radius) {
    const double dx = s.bx - s.ax, dy = s.by - s.ay;
    length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    hasBand = true;
    ux = dx / length;
    uy = dy / length;
    horizontal = uy == 0;
    vertical = ux == 0;
    if (!horizontal) {
      acrossSlope = ux / uy;
      acrossHalf = std::fabs(r / uy);
    }
    if (!vertical) {
      alongSlope = uy / ux;
      alongLength = length / ux;
    }
  }

  bool span(double py, double& low, double& high) const {
    low = INFINITY;
    high = -INFINITY;
    disc(s.ax, s.ay, py, low, high);
    disc(s.bx, s.by, py, low, high);
    if (hasBand) band(py, low, high);
    return low < high;
  }

  void disc(double cx, double cy, double py, double& low, double& high) const {
    const double h = r * r - (py - cy) * (py - cy);
    if (h <= 0) return;
    const double half = std::sqrt(h);
    low = std::min(low, cx - half);
    high = std::max(high, cx + half);
  }

  // Offsets t from s.ax with |uy * t - ux * ry| < r (across) and 0 <= ux * t + uy * ry <= length (along).
  void band(double py, double& low, double& high) const {
    const double ry = py - s.ay;
    double lo = -INFINITY, hi = INFINITY;
    if (!horizontal) {
      lo = acrossSlope * ry - acrossHalf;
      hi = acrossSlope * ry + acrossHalf;
    } else if (std::fabs(ry) >= r) {
      return;
    }
    if (!vertical) {
      const double a = -alongSlope * ry, b = alongLength - alongSlope * ry;
      lo = std::max(lo, std::min(a, b));
      hi = std::min(hi, std::max(a, b));
    } else if (uy * ry < 0 || uy * ry > length) {
      return;
    }
    if (lo < hi) {
      low = std::min(low, s.ax + lo);
      high = std::max(high, s.ax + hi);
    }
  }
};

// floor for values well inside the range of long, without a library call.
long floorToLong(double v) {
  const long t = long(v);
  return t - (v < double(t));
}

void drawCapsule(const Surface& surface, Segment s, double r, uint32_t colour) {
  // Parts of the segment farther than r from the image cannot colour any of its pixels.
  const double margin = r + 1;
  const bool inside = std::min(s.ax, s.bx) >= -margin && std::max(s.ax, s.bx) <= surface.width + margin &&
                      std::min(s.ay, s.by) >= -margin && std::max(s.ay, s.by) <= surface.height + margin;
  if (!inside && !clipSegment(s, -margin, -margin, surface.width + margin, surface.height + margin)) return;
  const long firstRow = std::max(0L, floorToLong(std::min(s.ay, s.by) - r));
  const long lastRow = std::min(long(surface.height) - 1, -floorToLong(-(std::max(s.ay, s.by) + r)));
  const Capsule capsule(s, r);
  for (long y = firstRow; y <= lastRow; ++y) {
    double low, high;
    if (!capsule.span(double(y) + 0.5, low, high)) continue;
    // Pixel x is filled when low < x + 0.5 < high.
    const long first = std::max(0L, floorToLong(low - 0.5) + 1);
    const long last = std::min(long(surface.width) - 1, -floorToLong(0.5 - high) - 1);
    if (first > last) continue;
    uint32_t* row = surface.row(int(y));
    std::fill(row + first, row + last + 1, colour);
  }
}
}  // namespace

void drawStroke(QImage& image, float x0, float y0, float x1, float y1, int width, QRgb colour) {
  if (image.isNull() || image.depth() != 32) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const Surface surface{reinterpret_cast<uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.width(),
                        image.height()};
  const Segment segment{std::nearbyint(double(x0)), std::nearbyint(double(y0)), std::nearbyint(double(x1)),
                        std::nearbyint(double(y1))};
  const uint32_t pixel = 0xFF000000u | colour;
  if (width <= 1) {
    drawThinLine(surface, segment, pixel);
    return;
  }
  const double centre = width % 2 == 0 ? 0 : 0.5;
  const Segment centred{segment.ax + centre, segment.ay + centre, segment.bx + centre, segment.by + centre};
  drawCapsule(surface, centred, width / 2.0, pixel);
}
