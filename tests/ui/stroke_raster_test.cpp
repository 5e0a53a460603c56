// Strokes written straight into the image against QPainter's round-capped pen, and clipping.

#include "ui/image_target.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr QRgb kInk = qRgb(10, 200, 30);

QImage blank(int width = 64, int height = 64) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  return image;
}

QImage painted(QPointF from, QPointF to, int width) {
  QImage image = blank();
  QPainter painter(&image);
  QPen pen{QColor(kInk)};
  pen.setWidth(width);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.drawPoint(from);
  painter.drawLine(from, to);
  return image;
}

int inked(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kInk;
  return n;
}

// Inked pixels of `a` with no inked pixel of `b` among their eight neighbours or themselves.
int strayFrom(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 1; y + 1 < a.height(); ++y)
    for (int x = 1; x + 1 < a.width(); ++x) {
      if (a.pixel(x, y) != kInk) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || b.pixel(x + dx, y + dy) == kInk;
      n += !near;
    }
  return n;
}

int differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) == kInk) != (b.pixel(x, y) == kInk);
  return n;
}

TEST(StrokeRaster, CoversAboutWhatQPainterCovers) {
  const QPointF from(30, 30);
  const QPointF ends[] = {{30, 30}, {41, 30}, {30, 19}, {38, 35}, {26, 42}, {20, 24}, {31, 33}, {45, 45}};
  for (int width = 1; width <= 7; ++width) {
    for (const QPointF& to : ends) {
      QImage ours = blank();
      drawStroke(strokeTargetOf(ours), float(from.x()), float(from.y()), float(to.x()), float(to.y()), width, kInk);
      const QImage reference = painted(from, to, width);
      const std::string where = "width " + std::to_string(width) + " to " + std::to_string(int(to.x())) + "," +
                                std::to_string(int(to.y()));
      if (width % 2 == 0) {
        EXPECT_EQ(differing(ours, reference), 0) << where;
        continue;
      }
      // QPainter puts odd widths half a pixel off centre and breaks ties of thin lines its own
      // way (its odd dots come out a pixel small): about the same area, and no pixel more than
      // one pixel away.
      const int area = inked(reference);
      EXPECT_NEAR(inked(ours), area, 2 * width + area / 10) << where;
      EXPECT_EQ(strayFrom(ours, reference), 0) << where;
      EXPECT_EQ(strayFrom(reference, ours), 0) << where;
    }
  }
}

TEST(StrokeRaster, DotDiameterFollowsTheWidth) {
  for (int width : {1, 2, 4, 6, 9}) {
    QImage image = blank();
    drawStroke(strokeTargetOf(image), 30, 30, 30, 30, width, kInk);
    int across = 0;
    for (int x = 0; x < image.width(); ++x) across += image.pixel(x, 29) == kInk || image.pixel(x, 30) == kInk;
    EXPECT_NEAR(across, width, 1) << width;
  }
}

TEST(StrokeRaster, CoordinatesAreRoundedToWholePixels) {
  QImage rounded = blank(), exact = blank();
  drawStroke(strokeTargetOf(rounded), 10.4f, 20.5f, 30.6f, 21.5f, 3, kInk);
  drawStroke(strokeTargetOf(exact), 10, 20, 31, 22, 3, kInk);
  EXPECT_EQ(differing(rounded, exact), 0);
}

// A buffer with guard bytes around the image catches any write outside it.
TEST(StrokeRaster, ExtremeCoordinatesNeverWriteOutsideTheImage) {
  constexpr int kWidth = 40, kHeight = 30, kPad = 16, kStride = kWidth + 2 * kPad;
  constexpr uint32_t kGuard = 0xDEADBEEF;
  std::vector<uint32_t> buffer(std::size_t(kStride) * (kHeight + 2 * kPad), kGuard);
  uint32_t* origin = buffer.data() + kPad * kStride + kPad;
  QImage image(reinterpret_cast<uchar*>(origin), kWidth, kHeight, kStride * 4, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));

  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float big = 3e38f;
  const float strokes[][4] = {{-big, -big, big, big}, {20, 15, big, 15}, {-1e9f, 15, 1e9f, 16},
                              {20, 15, nan, 3},       {inf, 2, 3, 4},    {-50, -50, -40, -45},
                              {39, 29, 1e6f, 1e6f},   {-1, -1, -1, -1}};
  for (const auto& s : strokes)
    for (int width : {1, 2, 5, 300}) drawStroke(strokeTargetOf(image), s[0], s[1], s[2], s[3], width, kInk);

  for (int y = 0; y < kHeight + 2 * kPad; ++y)
    for (int x = 0; x < kStride; ++x) {
      const bool inside = y >= kPad && y < kPad + kHeight && x >= kPad && x < kPad + kWidth;
      if (!inside) {
        ASSERT_EQ(buffer[std::size_t(y) * kStride + x], kGuard) << x << "," << y;
      }
    }
  // The strokes through the image did colour it; the one with a NaN end did not draw.
  EXPECT_EQ(image.pixel(20, 15), kInk);
  QImage untouched = blank(kWidth, kHeight);
  drawStroke(strokeTargetOf(untouched), 20, 15, nan, 3, 2, kInk);
  EXPECT_EQ(inked(untouched), 0);
}
// The table of the fast raster is worked out by the same arithmetic as drawStroke: strokes of
// every width up to past the table's, ends up to past its offsets, whole and half pixels, inside
// the image and across its edges, come out alike pixel for pixel.
TEST(StrokeRaster, TheTableDrawsWhatEachStrokeDrawsAlone) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> place(-30, 130), offset(-60, 60);
  StrokeRaster raster;
  QImage one = blank(100, 80), table = blank(100, 80);
  for (int round = 0; round < 4000; ++round) {
    one.fill(0);
    table.fill(0);
    for (int k = 0; k < 5; ++k) {
      float x0 = place(rng), y0 = place(rng) * 0.8f;
      if (rng() % 3 == 0) x0 = std::floor(x0) + 0.5f;  // ties of the rounding
      const float x1 = x0 + offset(rng) * (rng() % 2 ? 1.0f : 0.2f), y1 = y0 + offset(rng) * (rng() % 2 ? 1.0f : 0.2f);
      const int width = 1 + int(rng() % 48);
      const QRgb colour = qRgb(int(rng() % 256), int(rng() % 256), 1 + k);
      drawStroke(strokeTargetOf(one), x0, y0, x1, y1, width, colour);
      raster.draw(strokeTargetOf(table), {x0, y0, x1, y1, width, colour});
    }
    ASSERT_EQ(std::memcmp(one.constBits(), table.constBits(), std::size_t(one.sizeInBytes())), 0) << "round " << round;
  }
}

}  // namespace
