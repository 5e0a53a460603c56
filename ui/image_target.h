#pragma once
// A Qt image as a target of the view's strokes.

#include "render/stroke_raster.h"

#include <QImage>

/// The pixels of a 32-bit image; an image of another depth, or none, takes no strokes.
inline StrokeTarget strokeTargetOf(QImage& image) {
  if (image.isNull() || image.depth() != 32) return {};
  return {reinterpret_cast<uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.width(), image.height()};
}
