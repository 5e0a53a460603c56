/*
 * Paints a fixed set of round-capped strokes on black through one scaling transform, so that a
 * single set of coordinates in a 32-unit square serves any size.
 */
#include "ui/window_icon.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace {
constexpr int kDesignSize = 32;
}  // namespace

QImage windowIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Pen widths scale along with the coordinates: at size 64 the factor is 2, and a stroke of width
  // 4 comes out 8 pixels wide.
  painter.scale(double(size) / kDesignSize, double(size) / kDesignSize);
  struct Stroke {
    QPointF from, to;
    QColor colour;
    qreal width;
  };
  const Stroke strokes[] = {
      {{7, 8}, {12, 13}, QColor(77, 200, 82), 4},  {{22, 6}, {25, 11}, QColor(120, 230, 90), 3},
      {{9, 24}, {15, 21}, QColor(60, 170, 70), 5}, {{23, 22}, {18, 26}, QColor(230, 110, 60), 4},
      {{16, 15}, {17, 15}, QColor(200, 200, 80), 3},
  };
  for (const Stroke& s : strokes) {
    painter.setPen(QPen(s.colour, s.width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(s.from, s.to);
  }
  painter.end();
  return image;
}

QIcon windowIcon32() { return QIcon(QPixmap::fromImage(windowIconImage(kDesignSize))); }
