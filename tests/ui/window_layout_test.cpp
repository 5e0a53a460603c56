// Layout records and the re-layout: factors, floors, Arial text and the drawing scale.

#include "window_fixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
TEST(WindowLayout, LessNotZeroNeverLetsZeroWin) {
  const struct {
    double a, b, result;
  } cases[] = {{0, 0, 0}, {0, 5, 5}, {5, 0, 5}, {3, 5, 3}, {5, 3, 3}, {-1, 2, -1}, {2, -1, -1}, {0, -4, -4}};
  for (const auto& c : cases) EXPECT_EQ(lessNotZero(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST(WindowLayout, FactorsShrinkAndStopAtAQuarter) {
  const struct {
    double heightRatio, widthRatio;
    float vertical, horizontal, text;
  } cases[] = {
      {1, 1, 0.97f, 0.99f, 0.97f},
      {2, 1, float(2 * 0.97), 0.99f, 0.99f},
      {1, 0.5, 0.97f, float(0.5 * 0.99), float(0.5 * 0.99)},
      {0.2, 0.2, 0.25f, 0.25f, 0.25f},
      {0, 0, 0.25f, 0.25f, 0.25f},
  };
  for (const auto& c : cases) {
    const LayoutFactors f = layoutFactors(c.heightRatio, c.widthRatio);
    EXPECT_EQ(f.vertical, c.vertical) << c.heightRatio;
    EXPECT_EQ(f.horizontal, c.horizontal) << c.widthRatio;
    EXPECT_EQ(f.text, c.text);
  }
}

// The ratios multiply the doubles 0.97 and 0.99. A window 400 pixels (6000 twips) high and wide
// against the design size is one where multiplying by the nearest floats instead gives other factors.
TEST(WindowLayout, FactorsMultiplyByTheDoubleConstants) {
  const double heightRatio = float(6000) / float(6156), widthRatio = float(6000) / float(7692);
  const float vertical = float(heightRatio * 0.97), horizontal = float(widthRatio * 0.99);
  ASSERT_NE(vertical, float(heightRatio * double(0.97f)));
  ASSERT_NE(horizontal, float(widthRatio * double(0.99f)));
  const LayoutFactors f = layoutFactors(heightRatio, widthRatio);
  EXPECT_EQ(f.vertical, vertical);
  EXPECT_EQ(f.horizontal, horizontal);
  EXPECT_EQ(f.text, horizontal);
}

TEST(WindowLayout, LoadRecordsEveryControlsDesignValues) {
  ScriptedRandom random;
  WindowFixture f(random);
  f.window.formLoad();
  EXPECT_EQ(f.window.control("picLife")->tag, QStringLiteral("120\r\n120\r\n4812\r\n7452\r\n8"));
  EXPECT_EQ(f.window.control("lblAntCount")->tag, QStringLiteral("5160\r\n6360\r\n252\r\n1212\r\n8"));
  EXPECT_EQ(f.window.control("cmdAddPlants")->tag, QStringLiteral("5520\r\n1680\r\n372\r\n1332\r\n8"));
  EXPECT_EQ(f.window.control("Command1")->tag, QStringLiteral("5520\r\n6240\r\n492\r\n1092\r\n8"));
  for (const char* name : {"tmrMultiTask", "mOptions", "mChkNoFatalAge", "mChkZoomFactor"})
    EXPECT_EQ(f.window.control(name)->tag, QStringLiteral("\r\n\r\n\r\n\r\n")) << name;
  EXPECT_EQ(f.window.controls().size(), 11u + 1 + 26);
  // The inner area at load is the design's, to the nearest pixel.
  EXPECT_NEAR(f.window.initialScaleWidth, 7692, 8);
  EXPECT_NEAR(f.window.initialScaleHeight, 6156, 8);
}

// Resizes the shown window so that its inner area has the given pixel size.
void resizeInner(formLife& window, int width, int height) {
  const QSize frame = window.size() - window.centralWidget()->size();
  window.resize(QSize(width, height) + frame);
  QTRY_COMPARE_WITH_TIMEOUT(window.centralWidget()->size(), QSize(width, height), 2000);
}

TEST(WindowLayout, ResizingScalesEveryControlFromItsRecord) {
  SeededRandom random(7);
  WindowFixture f(random);
  f.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
  const QSize design = f.window.centralWidget()->size();
  const struct {
    double height, width;  ///< of the inner area at load
    float vertical, horizontal;
  } cases[] = {
      {1, 1, 0.97f, 0.99f},          // the first showing
      {2, 1, 1.94f, 0.99f},          // twice as high
      {1, 0.5, 0.97f, 0.495f},       // half as wide
      {0.2, 0.2, 0.25f, 0.25f},      // a fifth: the floor
      {1, 1, 0.97f, 0.99f},          // and back
  };
  for (const auto& c : cases) {
    resizeInner(f.window, int(std::lrint(design.width() * c.width)), int(std::lrint(design.height() * c.height)));
    const LayoutFactors factors = layoutFactors(f.window.heightRatio(), f.window.widthRatio());
    EXPECT_NEAR(factors.vertical, c.vertical, 0.003) << c.height;
    EXPECT_NEAR(factors.horizontal, c.horizontal, 0.003) << c.width;
    const WindowControl& view = *f.window.control("picLife");
    EXPECT_EQ(*readProperty(view, LayoutField::Top), factors.vertical * 120.0);
    EXPECT_EQ(*readProperty(view, LayoutField::Left), factors.horizontal * 120.0);
    EXPECT_EQ(*readProperty(view, LayoutField::Height), factors.vertical * 4812.0);
    EXPECT_EQ(*readProperty(view, LayoutField::Width), factors.horizontal * 7452.0);
    EXPECT_EQ(f.window.picLife->geometry(), QRect(twipsToPixels(factors.horizontal * 120.0), twipsToPixels(factors.vertical * 120.0),
                                                  twipsToPixels(factors.horizontal * 7452.0),
                                                  twipsToPixels(factors.vertical * 4812.0)));
    for (QWidget* control : std::initializer_list<QWidget*>{f.window.picLife, f.window.lblPlantCount, f.window.cmdRestart}) {
      EXPECT_EQ(control->font().family(), QStringLiteral("Arial"));
      EXPECT_DOUBLE_EQ(control->font().pointSizeF(), factors.text * 8.0);
    }
    EXPECT_DOUBLE_EQ(f.window.viewPainter().drawingScale().pixelsPerCellX, f.window.picLife->innerWidth() / 700.0 * 1.5);
    EXPECT_DOUBLE_EQ(f.window.viewPainter().drawingScale().pixelsPerCellY, f.window.picLife->innerHeight() / 600.0 * 1.5);
  }
  f.window.tmrMultiTask->stop();
}

// Minimising and restoring raise the resize event too: the controls go to their quarter floors
// while minimised and back from their records on restore, each time with a cleared, redrawn view.
TEST(WindowLayout, MinimisingLaysOutAtTheQuarterAndRestoringLaysOutAgain) {
  SeededRandom random(7);
  WindowFixture f(random);
  f.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
  f.window.postInitialize(0);  // an empty world, and no ticks to change it
  f.window.tmrMultiTask->stop();
  placeDrawnOrganism(f.sim, 350, 300, 2);
  const struct {
    Qt::WindowState state;
    float vertical, horizontal, text;
  } cases[] = {
      {Qt::WindowMinimized, 0.25f, 0.25f, 0.25f},
      {Qt::WindowNoState, 0.97f, 0.99f, 0.97f},
      {Qt::WindowMinimized, 0.25f, 0.25f, 0.25f},
      {Qt::WindowNoState, 0.97f, 0.99f, 0.97f},
  };
  for (const auto& c : cases) {
    f.window.picLife->picture().fill(qRgb(1, 2, 3));  // whatever was shown before
    f.window.setWindowState(c.state);
    QCoreApplication::processEvents();
    const WindowControl& view = *f.window.control("picLife");
    EXPECT_EQ(*readProperty(view, LayoutField::Height), c.vertical * 4812.0) << c.state;
    EXPECT_EQ(*readProperty(view, LayoutField::Width), c.horizontal * 7452.0) << c.state;
    EXPECT_EQ(*readProperty(*f.window.control("cmdRestart"), LayoutField::Top), c.vertical * 5520.0);
    EXPECT_DOUBLE_EQ(f.window.cmdRestart->font().pointSizeF(), c.text * 8.0);
    EXPECT_DOUBLE_EQ(f.window.viewPainter().drawingScale().pixelsPerCellX, f.window.picLife->innerWidth() / 700.0 * 1.5);
    const QImage& picture = f.window.picLife->picture();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0)) << "cleared, state " << c.state;
    const QPoint organism(int(std::lrint((350 - f.sim.viewMinX) * f.window.viewPainter().drawingScale().pixelsPerCellX)),
                          int(std::lrint((300 - f.sim.viewMinY) * f.window.viewPainter().drawingScale().pixelsPerCellY)));
    EXPECT_EQ(picture.pixel(organism), qRgb(0, 255, 0)) << "redrawn, state " << c.state;
  }
}
}  // namespace
