#pragma once
// Marks painted over the world view's picture, never into it (movies record the picture): rings
// around the members of a chosen species and a sight around the organism found by id. A mark
// never covers an organism it marks: the pixels of every marked stroke show as the picture
// holds them, whatever ring passes over them.

#include "render/stroke_raster.h"
#include "ui/world_view.h"

#include <QColor>

#include <vector>

class QPainter;

/// A ring over the view, `penPixels` wide.
struct MarkRing {
  ViewRing ring;
  QColor colour;
  int penPixels = 1;
};

struct ViewMarks {
  std::vector<MarkRing> rings;
  /// Short lines over the view (the sight's ticks), in the rings' manner.
  std::vector<std::pair<QLineF, MarkRing>> ticks;
  /// The marked organisms' strokes as the picture holds them: no mark covers their pixels.
  std::vector<Stroke> uncovered;

  bool empty() const { return rings.empty() && ticks.empty(); }
};

/// The sight around the organism found by id: a ring a little wider than a species ring, and four
/// ticks pointing at it from outside, so that it is seen among many ringed organisms.
void addSight(ViewMarks& marks, const Stroke& stroke, const QColor& colour);

/// Paints the marks over a picture `size` pixels large, leaving the uncovered strokes' pixels as
/// they are.
void paintViewMarks(QPainter& painter, QSize size, const ViewMarks& marks);
