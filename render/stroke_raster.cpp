#include "render/stroke_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

// A stroke of width w >= 2 fills the pixels whose centres lie closer than w / 2 to the segment
// between the two rounded points. For an even width the points sit on pixel corners (QPainter's
// aliased round-capped pen covers exactly these pixels); for an odd width on pixel centres, so
// that a straight stroke is exactly w pixels thick. Width 1 is a plain line, one pixel per step
// along its longer axis.
namespace {
struct Surface {
  uint32_t* bits;
  std::ptrdiff_t stride;  ///< pixels per scan line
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

// Calls row(y, first, last) for the pixel rows y of the capsule between rowFrom and rowTo, with
// the pixels first..last of the row filled (possibly none: first > last).
template <class Row> void capsuleRows(const Segment& s, double r, long rowFrom, long rowTo, Row&& row) {
  const long firstRow = std::max(rowFrom, floorToLong(std::min(s.ay, s.by) - r));
  const long lastRow = std::min(rowTo, -floorToLong(-(std::max(s.ay, s.by) + r)));
  const Capsule capsule(s, r);
  for (long y = firstRow; y <= lastRow; ++y) {
    double low, high;
    if (!capsule.span(double(y) + 0.5, low, high)) continue;
    // Pixel x is filled when low < x + 0.5 < high.
    row(y, floorToLong(low - 0.5) + 1, -floorToLong(0.5 - high) - 1);
  }
}

void fillRow(const Surface& surface, long y, long first, long last, uint32_t colour) {
  if (y < 0 || y >= surface.height) return;
  first = std::max(0L, first);
  last = std::min(long(surface.width) - 1, last);
  if (first > last) return;
  uint32_t* row = surface.row(int(y));
  std::fill(row + first, row + last + 1, colour);
}

// A segment near the image is worked out from its first end's pixel, so that its rows depend only
// on its width and the offset between its ends; the span table relies on that.
// Parts of a segment farther than r + 1 from the image cannot colour any of its pixels; a segment
// whose ends lie within that margin is drawn whole, any other is clipped to it first.
bool endsNearImage(const Surface& surface, const Segment& s, double r) {
  const double margin = r + 1;
  return std::min(s.ax, s.bx) >= -margin && std::max(s.ax, s.bx) <= surface.width + margin &&
         std::min(s.ay, s.by) >= -margin && std::max(s.ay, s.by) <= surface.height + margin;
}

void drawCapsule(const Surface& surface, Segment s, double r, double centre, uint32_t colour) {
  if (!endsNearImage(surface, s, r)) {
    const double margin = r + 1;
    if (!clipSegment(s, -margin, -margin, surface.width + margin, surface.height + margin)) return;
    capsuleRows(s, r, 0, surface.height - 1,
                [&](long y, long first, long last) { fillRow(surface, y, first, last, colour); });
    return;
  }
  const long originX = long(s.ax - centre), originY = long(s.ay - centre);
  const Segment relative{centre, centre, s.bx - originX, s.by - originY};
  capsuleRows(relative, r, -originY, surface.height - 1 - originY, [&](long y, long first, long last) {
    fillRow(surface, originY + y, originX + first, originX + last, colour);
  });
}

Segment roundedSegment(float x0, float y0, float x1, float y1) {
  return {std::nearbyint(double(x0)), std::nearbyint(double(y0)), std::nearbyint(double(x1)),
          std::nearbyint(double(y1))};
}

double centreOffset(int width) { return width % 2 == 0 ? 0 : 0.5; }

// The runs of a stroke are a few pixels long: up to 16 pixels take two or four overlapping
// stores of four pixels (or two of two) instead of a loop.
void fillShortRun(uint32_t* at, long n, uint32_t pixel) {
  if (n < 2 || n > 16) {
    for (long i = 0; i < n; ++i) at[i] = pixel;
    return;
  }
  const uint64_t two = uint64_t(pixel) << 32 | pixel;
  if (n < 4) {
    std::memcpy(at, &two, 8);
    std::memcpy(at + n - 2, &two, 8);
    return;
  }
  const uint64_t four[2] = {two, two};
  std::memcpy(at, four, 16);
  std::memcpy(at + n - 4, four, 16);
  if (n <= 8) return;
  std::memcpy(at + 4, four, 16);
  std::memcpy(at + n - 8, four, 16);
}
}  // namespace

void drawStroke(const StrokeTarget& target, float x0, float y0, float x1, float y1, int width, Rgb colour) {
  if (!target.bits) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const Surface surface{target.bits, target.stride, target.width, target.height};
  const Segment segment = roundedSegment(x0, y0, x1, y1);
  const uint32_t pixel = 0xFF000000u | colour;
  if (width <= 1) {
    drawThinLine(surface, segment, pixel);
    return;
  }
  const double centre = centreOffset(width);
  const Segment centred{segment.ax + centre, segment.ay + centre, segment.bx + centre, segment.by + centre};
  drawCapsule(surface, centred, width / 2.0, centre, pixel);
}

StrokeRaster::StrokeRaster() : shapeOf_(std::size_t(kMaxWidth + 1) * kOffsets * kOffsets, kNotWorkedOut) {}

// The rows drawCapsule finds for a segment from pixel (0, 0) to (dx, dy) near the image.
const StrokeRaster::Shape& StrokeRaster::workOut(int32_t& index, int width, long dx, long dy) {
  const double centre = centreOffset(width);
  Shape shape;
  shape.firstSpan = uint32_t(spans_.size());
  bool anyPixel = false;
  const Segment segment{centre, centre, dx + centre, dy + centre};
  capsuleRows(segment, width / 2.0, LONG_MIN, LONG_MAX, [&](long y, long low, long high) {
    if (shape.rows == 0) shape.firstRow = int(y);
    for (long gap = shape.firstRow + long(shape.rows); gap < y; ++gap) spans_.push_back({1, 0});
    shape.rows = uint32_t(y - shape.firstRow + 1);
    spans_.push_back({int16_t(low), int16_t(high)});
    if (low > high) return;
    shape.left = anyPixel ? std::min(shape.left, int(low)) : int(low);
    shape.right = anyPixel ? std::max(shape.right, int(high)) : int(high);
    anyPixel = true;
  });
  index = int32_t(shapes_.size());
  shapes_.push_back(shape);
  return shapes_.back();
}

void StrokeRaster::draw(const StrokeTarget& target, const Stroke& s) {
  if (!target.bits) return;
  if (!std::isfinite(s.fromX) || !std::isfinite(s.fromY) || !std::isfinite(s.toX) || !std::isfinite(s.toY)) return;
  const Segment segment = roundedSegment(s.fromX, s.fromY, s.toX, s.toY);
  const double dx = segment.bx - segment.ax, dy = segment.by - segment.ay;
  const double centre = centreOffset(s.width), r = s.width / 2.0;
  const Surface surface{target.bits, target.stride, target.width, target.height};
  const Segment centred{segment.ax + centre, segment.ay + centre, segment.bx + centre, segment.by + centre};
  if (s.width < 2 || s.width > kMaxWidth || std::fabs(dx) > kMaxOffset || std::fabs(dy) > kMaxOffset ||
      !endsNearImage(surface, centred, r)) {
    drawStroke(target, s);
    return;
  }
  const long ox = long(dx) + kMaxOffset, oy = long(dy) + kMaxOffset;
  int32_t& index = shapeOf_[(std::size_t(s.width) * kOffsets + std::size_t(ox)) * kOffsets + std::size_t(oy)];
  const Shape& shape = index == kNotWorkedOut ? workOut(index, s.width, long(dx), long(dy)) : shapes_[std::size_t(index)];
  const uint32_t pixel = 0xFF000000u | s.colour;
  const long x0 = long(segment.ax), top = long(segment.ay) + shape.firstRow;
  const Span* span = &spans_[shape.firstSpan];
  uint32_t* row = surface.bits + surface.stride * top + x0;
  if (x0 + shape.left >= 0 && x0 + shape.right < surface.width && top >= 0 && top + long(shape.rows) <= surface.height) {
    for (uint32_t i = 0; i < shape.rows; ++i, ++span, row += surface.stride)
      fillShortRun(row + span->first, span->last - span->first + 1, pixel);
    return;
  }
  // Across an edge of the image: the rows and pixels inside it, as drawCapsule clips them.
  for (uint32_t i = 0; i < shape.rows; ++i, ++span)
    fillRow(surface, top + long(i), x0 + span->first, x0 + span->last, pixel);
}

namespace {
// Asks for the image rows around the middle of the stroke; only a hint, it draws nothing.
void requestRows(const StrokeTarget& target, const Stroke& s) {
  const float middleX = (s.fromX + s.toX) / 2, top = std::min(s.fromY, s.toY), bottom = std::max(s.fromY, s.toY);
  if (!(middleX >= 0 && middleX < target.width && top > -s.width && bottom < target.height + s.width)) return;
  const long x = long(middleX);
  const long first = std::max(0L, long(top) - s.width / 2 - 1);
  const long last = std::min(long(target.height) - 1, long(bottom) + s.width / 2 + 1);
  for (long y = first; y <= last; ++y) __builtin_prefetch(target.bits + target.stride * y + x, 1);
}
}  // namespace

void StrokeRaster::drawAll(const StrokeTarget& target, const std::vector<Stroke>& strokes) {
  if (!target.bits) return;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    if (i + kLookahead < strokes.size()) requestRows(target, strokes[i + kLookahead]);
    draw(target, strokes[i]);
  }
}
