#pragma once
// Organism strokes written straight into a 32-bit image: a round dot at the start and a
// round-capped line to the end, a whole number of pixels wide, clipped to the image.

#include <QImage>

/// One organism's stroke in pixels: from its target point to its position.
struct Stroke {
  float fromX, fromY, toX, toY;
  int width;    ///< pixels, at least 1
  QRgb colour;
};

/// Draws a stroke `width` pixels wide (at least 1) from (x0, y0) to (x1, y1), in pixels; the
/// coordinates are rounded to whole pixels first. Nothing outside the image is touched, and a
/// coordinate that is not a finite number draws nothing.
void drawStroke(QImage& image, float x0, float y0, float x1, float y1, int width, QRgb colour);
inline void drawStroke(QImage& image, const Stroke& s) {
  drawStroke(image, s.fromX, s.fromY, s.toX, s.toY, s.width, s.colour);
}
