#include "ui/view_marks.h"

#include <QImage>
#include <QPainter>

namespace {
constexpr double kSightGapPixels = 6;     ///< between the stroke's edge and the sight's ring
constexpr double kTickLengthPixels = 8;
constexpr int kSightPenPixels = 2;
}  // namespace

void addSight(ViewMarks& marks, const Stroke& stroke, const QColor& colour) {
  const QPointF centre(stroke.toX, stroke.toY);
  const double radius = stroke.width / 2.0 + kSightGapPixels;
  marks.rings.push_back({{centre, radius}, colour, kSightPenPixels});
  const double from = radius + 3, to = from + kTickLengthPixels;
  for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
    marks.ticks.push_back({QLineF(centre + direction * from, centre + direction * to), {{}, colour, kSightPenPixels}});
  marks.uncovered.push_back(stroke);
}

// The marks go into an image of their own, from which the marked strokes' pixels are cut out
// again (drawn by the same rasteriser as the picture's strokes, so exactly those pixels) before
// it is laid over the picture.
void paintViewMarks(QPainter& painter, QSize size, const ViewMarks& marks) {
  if (marks.empty() || size.isEmpty()) return;
  QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
  overlay.fill(Qt::transparent);
  {
    QPainter onOverlay(&overlay);
    for (const MarkRing& mark : marks.rings) {
      onOverlay.setPen(QPen(mark.colour, mark.penPixels));
      onOverlay.drawEllipse(mark.ring.centre, mark.ring.radius, mark.ring.radius);
    }
    for (const auto& [line, mark] : marks.ticks) {
      onOverlay.setPen(QPen(mark.colour, mark.penPixels));
      onOverlay.drawLine(line);
    }
  }
  QImage cut(size, QImage::Format_ARGB32);  // cleared to 0, which no drawn pixel is
  cut.fill(0u);
  const StrokeTarget target{reinterpret_cast<uint32_t*>(cut.bits()), cut.bytesPerLine() / 4, cut.width(), cut.height()};
  for (const Stroke& stroke : marks.uncovered) drawStroke(target, stroke);
  for (int y = 0; y < size.height(); ++y) {
    const auto* cutRow = reinterpret_cast<const uint32_t*>(cut.constScanLine(y));
    auto* row = reinterpret_cast<uint32_t*>(overlay.scanLine(y));
    for (int x = 0; x < size.width(); ++x)
      if (cutRow[x] != 0) row[x] = 0;
  }
  painter.drawImage(0, 0, overlay);
}
