// The Tools menu's brushes, driven by real mouse events on the world view: a stroke puts copies
// only on empty cells under the brush and is one change of the world; with the brushes off the
// left click is the window's own.

#include "timeline_world.h"

#include "organisms/put_down.h"
#include "support/genome_units.h"
#include "ui/brush.h"
#include "ui/pointer_actions.h"
#include "ui/view_menu.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

struct BrushStroke : ::testing::Test, TimelineWorld {
  WorldView& view = *window.picLife;
  // Grows the body once; two units after it that birth does not reach.
  const std::u16string design{unitOf(32), unitOf(1), unitOf(0), unitOf(0)};

  /// The pixel of the view over the centre of a cell.
  QPoint pixelOf(int column, int row) {
    const ViewScale scale = window.viewPainter().drawingScale();
    return QPoint(int(std::lround((column - sim.viewMinX) * scale.pixelsPerCellX)),
                  int(std::lround((row - sim.viewMinY) * scale.pixelsPerCellY)));
  }
  /// The cell a pixel lies over, as a click finds it.
  std::pair<int, int> cellAtPixel(QPoint pixel) {
    float wx = 0, wy = 0;
    pointerWorldPosition(sim, window.viewPainter().drawingScale(), float(pixel.x()), float(pixel.y()), wx, wy);
    return {int(wx), int(wy)};
  }
  void drag(QPoint to) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
  }
  std::vector<LifeCell> worldCopy() const { return sim.world; }
};

TEST_F(BrushStroke, CopiesGoOnEmptyCellsUnderTheStrokeAsOneChangeOfTheWorld) {
  runTicks(RunSpeed::Fast, 200);
  const Keyframe* k = keyframeBefore(100);
  ASSERT_NE(k, nullptr);
  timeline().goTo(k->tick);  // a change now begins a branch
  const QString path = folder.filePath("w.kestrelle");
  files.paths.push_back(path);
  ASSERT_TRUE(window.worldFiles->saveWorld(path));
  ASSERT_FALSE(run.statusText().endsWith(QStringLiteral(" *")));

  window.clipboardCell.genome = design;
  Brush& brush = *window.brush;
  brush.brushItem->trigger();
  brush.radius = 3;
  brush.density = 1;  // every empty cell under the brush
  const QPoint from = pixelOf(350, 300), to = pixelOf(356, 300);
  std::set<int> under;
  for (QPoint p : {from, to})
    for (int cell : cellsWithin(cellAtPixel(p).first, cellAtPixel(p).second, brush.radius)) under.insert(cell);
  const std::vector<LifeCell> before = worldCopy();
  const std::size_t branches = machine.store().branches().size();

  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
  drag(to);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);

  int copies = 0;
  for (int i = 0; i < kWorldCells; ++i) {
    const LifeCell& now = sim.world[std::size_t(i)];
    const LifeCell& was = before[std::size_t(i)];
    if (was.isAlive() || !under.count(i)) {
      ASSERT_EQ(now, was) << "cell " << i % kWorldWidth << ", " << i / kWorldWidth;  // untouched
      continue;
    }
    ASSERT_TRUE(now.isAlive()) << "cell " << i % kWorldWidth << ", " << i / kWorldWidth;
    EXPECT_EQ(now.genome, design);
    EXPECT_EQ(now.bodySize, 1);
    ++copies;
  }
  EXPECT_GT(copies, 30);
  EXPECT_TRUE(run.statusText().endsWith(QStringLiteral(" *")));
  runTicks(RunSpeed::Fast, 20);
  const KeyframeStore& store = machine.store();
  ASSERT_EQ(store.branches().size(), branches + 1);
  const auto [startX, startY] = cellAtPixel(from);
  const QString label = machine.branchLabel(*store.branch(store.currentBranch()));
  EXPECT_TRUE(label.startsWith(QStringLiteral("Brushed %1 copies around %2, %3 at ").arg(copies).arg(startX).arg(startY)))
      << label.toStdString();
}

TEST_F(BrushStroke, TheEraserRemovesEveryOrganismUnderItAndTheBrushesOffLeaveTheClickAsItWas) {
  EXPECT_FALSE(window.brush->active());  // off at the start
  window.clipboardCell.genome = design;
  // An empty cell near the middle of the view, for the window's own put-down.
  QPoint empty;
  for (int column = 340; column < 400 && empty.isNull(); ++column)
    if (!cellAtIndex(sim, column, 300).isAlive() && !pointerOverLiveOrganism(sim, window.viewPainter().drawingScale(),
                                                                               float(pixelOf(column, 300).x()),
                                                                               float(pixelOf(column, 300).y())))
      empty = pixelOf(column, 300);
  ASSERT_FALSE(empty.isNull());
  const auto [cx, cy] = cellAtPixel(empty);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, empty);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, empty);
  EXPECT_TRUE(cellAtIndex(sim, cx, cy).isAlive());  // one copy, put down by the design's click
  EXPECT_EQ(cellAtIndex(sim, cx, cy).genome, design);

  window.brush->eraserItem->trigger();
  window.brush->radius = 5;
  const std::vector<int> under = cellsWithin(cx, cy, 5);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, empty);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, empty);
  for (int cell : under) EXPECT_FALSE(sim.world[std::size_t(cell)].isAlive()) << cell;
  EXPECT_TRUE(run.statusText().contains(QStringLiteral("Erased "))) << run.statusText().toStdString();
}

}  // namespace
