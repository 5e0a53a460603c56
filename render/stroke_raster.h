#pragma once
// Organism strokes written straight into a 32-bit picture: a round dot at the start and a
// round-capped line to the end, a whole number of pixels wide, clipped to the picture.

#include "render/rgb.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// One organism's stroke in pixels: from its target point to its position.
struct Stroke {
  float fromX, fromY, toX, toY;
  int width;    ///< pixels, at least 1
  Rgb colour;
};

/// The pixels of a 32-bit picture that strokes go into, found once for many strokes; take it
/// afresh after the picture changes. A target without pixels takes no strokes.
struct StrokeTarget {
  uint32_t* bits = nullptr;
  std::ptrdiff_t stride = 0;  ///< pixels per scan line
  int width = 0, height = 0;
};

/// Draws a stroke `width` pixels wide (at least 1) from (x0, y0) to (x1, y1), in pixels; the
/// coordinates are rounded to whole pixels first. Nothing outside the picture is touched, and a
/// coordinate that is not a finite number draws nothing.
void drawStroke(const StrokeTarget& target, float x0, float y0, float x1, float y1, int width, Rgb colour);
inline void drawStroke(const StrokeTarget& target, const Stroke& s) {
  drawStroke(target, s.fromX, s.fromY, s.toX, s.toY, s.width, s.colour);
}

/// Draws strokes exactly as drawStroke does, faster for the many short strokes of a repaint: the
/// rows of a stroke near the image come from a table, worked out once per width and offset
/// between the two ends by the same arithmetic.
class StrokeRaster {
public:
  StrokeRaster();
  void draw(const StrokeTarget& target, const Stroke& stroke);
  /// Draws the strokes in order; the image rows of the strokes a few places on are asked for
  /// early, so that the waits on memory of scattered strokes overlap.
  void drawAll(const StrokeTarget& target, const std::vector<Stroke>& strokes);

private:
  static constexpr int kMaxWidth = 40;   ///< pixels; wider strokes are drawn one by one
  static constexpr int kMaxOffset = 48;  ///< pixels between the ends, each way
  static constexpr int kOffsets = 2 * kMaxOffset + 1;
  static constexpr int32_t kNotWorkedOut = -1;
  static constexpr std::size_t kLookahead = 8;  ///< strokes between asking for rows and drawing them

  /// Filled pixels first..last of one row, relative to the first end's pixel; none when first > last.
  struct Span {
    int16_t first, last;
  };
  struct Shape {
    int firstRow = 0;  ///< relative to the first end's pixel
    uint32_t rows = 0;
    int left = 0, right = 0;  ///< leftmost and rightmost filled pixel
    uint32_t firstSpan = 0;   ///< index into spans_
  };

  /// Works out the shape of a width and offset, and notes its index.
  const Shape& workOut(int32_t& index, int width, long dx, long dy);

  std::vector<int32_t> shapeOf_;  ///< per width and offset: index into shapes_, or kNotWorkedOut
  std::vector<Shape> shapes_;
  std::vector<Span> spans_;
};
