#include "ui/view_menu.h"

#include "window_fixture.h"

#include "ui/brush.h"

#include "organisms/death.h"
#include "behaviour/movement.h"
#include "core/invariants.h"
#include "core/lineage.h"
#include "core/population_csv.h"
#include "organisms/seeding.h"
#include "ui/organism_inspector.h"
#include "ui/pointer_actions.h"
#include "ui/population_graph.h"
#include "tests/support/genome_units.h"
#include "ui/run_control.h"
#include "ui/help_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QMouseEvent>
#include "ui/custom_plot.h"

#include <random>

#include <gtest/gtest.h>

namespace {

struct Insight : testing::Test {
  SeededRandom random{5};
  WindowFixture f{random};
  ViewMenu& view() { return *f.window.viewMenu; }

  void SetUp() override {
    f.sim.rules.set(Rule::BreakRules, false);
    f.loadAndLayOut();
    // Zoomed to more than a pixel per cell, every cell has a pixel that the pointer maps to it.
    f.sim.zoomFactor = 2;
    f.window.formResize();
    // The test runs the ticks; the timer stays enabled, as ticks run only while it is.
    f.window.tmrMultiTask->start(1 << 30);
  }
  /// Ticks as the timer runs them, 10 ms of the clock apart; returns the scheduled repaints.
  int runTicks(int n) {
    int repaints = 0;
    for (int i = 0; i < n; ++i) {
      f.clock.advance(0.01);
      const float before = f.sim.scheduler.lastRepaintTime;
      f.window.tmrMultiTaskTimer();
      repaints += f.sim.scheduler.lastRepaintTime != before;
    }
    return repaints;
  }
  void populate(double plants, double animals) {
    clearWorld(f.sim);
    seedOrganisms(f.sim, plants);
    seedOrganisms(f.sim, -animals);
    f.window.formResize();
  }
  /// The widget position of a pixel that the pointer maps to cell (x, y): with less than a pixel
  /// per cell, the nearest pixel can belong to the next cell.
  QPoint pointOf(double x, double y) {
    const ViewScale scale{f.window.viewPainter().drawingScale().pixelsPerCellX, f.window.viewPainter().drawingScale().pixelsPerCellY};
    const QPoint near = QPointF((x - f.sim.viewMinX) * scale.pixelsPerCellX, (y - f.sim.viewMinY) * scale.pixelsPerCellY).toPoint();
    QPoint pixel = near;
    for (int dx = -2; dx <= 2; ++dx) {
      for (int dy = -2; dy <= 2; ++dy) {
        float wx = 0, wy = 0;
        pointerWorldPosition(f.sim, scale, float(near.x() + dx), float(near.y() + dy), wx, wy);
        if (wx == float(x) && wy == float(y)) pixel = near + QPoint(dx, dy);
      }
    }
    return pixel + f.window.picLife->contentsRect().topLeft();
  }
  void click(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(pointOf(x, y));
    QMouseEvent event(QEvent::MouseButtonPress, at, f.window.picLife->mapToGlobal(at), button, button, modifiers);
    f.window.picLifeMouseDown(&event);
  }
  /// A scripted animal with known traits and a genome of three genes.
  LifeCell& scriptedAnimal(float x, float y) {
    placeDrawnOrganism(f.sim, x, y, 3, 0.5f, 0x30A0F0, x + 4, y);
    LifeCell& c = cellAt(f.sim, x, y);
    c.age = 12;
    c.lifespan = 40;
    c.food = 2.5;
    c.foodCapacity = 30;
    c.bodyLength = 6;
    c.vitality = 1;
    c.colourRed = 77, c.colourGreen = 99, c.colourBlue = 82;
    c.foodColourRed = 300, c.foodColourGreen = 0, c.foodColourBlue = 10;
    c.genome = {unitOf(10), unitOf(3), unitOf(32), unitOf(1), unitOf(19), unitOf(7)};
    c.genePos = 3;
    return c;
  }
  OrganismInspector& inspector() { return *view().inspector(); }
};

TEST_F(Insight, TheViewMenuFollowsTheDesignedMenusAndTakesNoKeyTheyUse) {
  const QList<QAction*> menus = f.window.menuBar()->actions();
  const QList<QAction*> expected = {f.window.worldFiles->mFile->menuAction(), f.window.mOptions->menuAction(),
                                    f.window.runControl->mRun->menuAction(), view().menu->menuAction(),
                                    f.window.brush->menu->menuAction(), f.window.helpMenu->menu->menuAction()};
  EXPECT_EQ(menus, expected);
  EXPECT_EQ(view().menu->title(), "&View");
  EXPECT_EQ(view().populationGraphItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  for (QAction* item : f.window.mOptions->actions()) EXPECT_NE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  EXPECT_EQ(view().exportItem->text(), QStringLiteral("&Export Statistics…"));
  // The windows take Ctrl keys, which the designed menus give no meaning; colour by species takes
  // none and starts off.
  EXPECT_EQ(view().speciesItem->text(), QStringLiteral("&Species"));
  EXPECT_EQ(view().speciesItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(view().inspectItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  EXPECT_EQ(view().timelineItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  for (QAction* item : f.window.mOptions->actions())
    for (QAction* viewItem : view().menu->actions())
      if (!viewItem->shortcut().isEmpty()) {
        EXPECT_NE(item->shortcut(), viewItem->shortcut());
      }
  EXPECT_EQ(view().colourBySpeciesItem->text(), QStringLiteral("&Colour by Species"));
  EXPECT_TRUE(view().colourBySpeciesItem->isCheckable());
  EXPECT_FALSE(view().colourBySpeciesItem->isChecked());
  EXPECT_TRUE(view().colourBySpeciesItem->shortcut().isEmpty());
}

TEST_F(Insight, EveryScheduledRepaintTakesOneSampleOfTheCounters) {
  populate(60, 10);
  const int repaints = runTicks(120);
  ASSERT_GT(repaints, 5);
  const std::vector<PopulationSample> samples = view().history().samples();
  ASSERT_EQ(samples.size(), std::size_t(repaints));
  EXPECT_EQ(samples.back().plants, f.sim.plantCount);
  EXPECT_EQ(samples.back().animals, f.sim.animalCount);
  EXPECT_EQ(samples.back().deaths, f.sim.observation.events.deaths);
  EXPECT_LE(samples.back().tick, 120u);
}

TEST_F(Insight, MiddleClickInspectsWhilePlainClicksKeepTheirMeaning) {
  scriptedAnimal(300, 300);
  // The middle of the stroke, two cells from the organism's own cell.
  click(302, 300, Qt::NoModifier, Qt::MiddleButton);
  ASSERT_NE(view().inspector(), nullptr);
  EXPECT_TRUE(inspector().isVisible());
  EXPECT_EQ(inspector().windowTitle(), "Organism");
  EXPECT_EQ(inspector().field("Position"), "300, 300");
  EXPECT_EQ(f.sim.liveList.size(), 1);  // nothing was put down

  // A plain left click on empty ground still puts the clipboard's organism down.
  click(250, 250);
  EXPECT_TRUE(cellAt(f.sim, 250, 250).isAlive());
  // A plain right click still picks the organism up.
  click(300, 300, Qt::NoModifier, Qt::RightButton);
  EXPECT_FALSE(cellAt(f.sim, 300, 300).isAlive());
  EXPECT_EQ(f.window.clipboardCell.age, 12);
}

TEST_F(Insight, TheInspectorShowsTheRecordColoursAndGenes) {
  scriptedAnimal(300, 300);
  click(300, 300, Qt::NoModifier, Qt::MiddleButton);
  OrganismInspector& in = inspector();
  EXPECT_EQ(in.field("Kind"), "animal");
  EXPECT_EQ(in.field("Age / lifespan"), "12 / 40");
  EXPECT_EQ(in.field("Food / capacity"), "2.500 / 30");
  EXPECT_EQ(in.field("Body size"), "3.000 cells");
  EXPECT_EQ(in.field("Body length"), "6");
  EXPECT_EQ(in.field("Motility"), "0.5000");
  EXPECT_EQ(in.field("Body"), "77, 99, 82");
  EXPECT_EQ(in.field("Display"), "240, 160, 48");
  EXPECT_EQ(in.field("Food preference"), "300, 0, 10");
  EXPECT_EQ(in.field("Read position"), "3");
  EXPECT_TRUE(in.status().startsWith("Alive"));

  QTableWidget* genes = in.genomeTable();
  ASSERT_EQ(genes->rowCount(), 3);
  EXPECT_EQ(genes->item(0, 0)->text(), "1");
  EXPECT_EQ(genes->item(0, 1)->text(), "8A00 8300");
  EXPECT_EQ(genes->item(0, 2)->text(), "10 raise motility");
  EXPECT_EQ(genes->item(0, 3)->text(), "3");
  EXPECT_EQ(genes->item(0, 4)->text(), "+0.03");
  EXPECT_EQ(genes->item(2, 2)->text(), "19 skip codons");
  // The gene at the read position, 3, is the one expressed next.
  EXPECT_NE(genes->item(1, 0)->background(), genes->item(0, 0)->background());
  EXPECT_EQ(genes->item(0, 0)->background(), genes->item(2, 0)->background());
}

TEST_F(Insight, TheInspectorFollowsTheOrganismAcrossAMoveAndReportsItsDeath) {
  LifeCell& animal = scriptedAnimal(200, 300);
  animal.motility = 1;
  animal.targetX = 301;  // far ahead on a free cell: it jumps there at once
  animal.food = 0.5;
  animal.targetY = 300;
  click(200, 300, Qt::NoModifier, Qt::MiddleButton);
  ASSERT_EQ(inspector().field("Position"), "200, 300");

  float x = 200, y = 300;
  moveAnimal(f.sim, x, y);
  ASSERT_EQ(x, 301);
  inspector().refresh();
  EXPECT_EQ(inspector().field("Position"), "301, 300");
  EXPECT_EQ(inspector().field("Age / lifespan"), "12 / 40");

  f.sim.observation.ticks = 77;
  killOrganism(f.sim, 301, 300);
  inspector().refresh();
  EXPECT_EQ(inspector().status(), "died at tick 77");
  // The last record seen stays on show.
  EXPECT_EQ(inspector().field("Position"), "301, 300");
  EXPECT_EQ(inspector().genomeTable()->rowCount(), 3);
}

TEST_F(Insight, CopyGenomeAndPlaceCopyUseTheInspectedGenome) {
  const LifeCell& original = scriptedAnimal(300, 300);
  const std::u16string genome = original.genome;
  noteParents(f.sim, 300, 300);
  const uint64_t originalId = organismId(f.sim, 300, 300);
  ASSERT_NE(originalId, 0u);
  click(300, 300, Qt::NoModifier, Qt::MiddleButton);
  inspector().copyGenomeButton()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "8A00 8300 A000 8100 9300 8700");

  inspector().placeCopyButton()->click();
  ASSERT_TRUE(view().pendingCopy().has_value());
  click(320, 320);
  const LifeCell& placed = cellAt(f.sim, 320, 320);
  ASSERT_TRUE(placed.isAlive());
  EXPECT_EQ(placed.genome, genome);
  EXPECT_EQ(placed.age, 0);  // a newborn, developed from its genome
  EXPECT_LT(placed.food, 0.3);
  EXPECT_FALSE(view().pendingCopy().has_value());
  // The copy is a child of the organism copied, which lives on.
  const LifeRecord* copy = lineageOf(f.sim, organismId(f.sim, 320, 320));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parents, (std::array<uint64_t, 2>{originalId, 0}));
  EXPECT_EQ(organismId(f.sim, 300, 300), originalId);
  // The next plain left click puts the clipboard's (empty) organism down again, of no parent.
  click(340, 340);
  EXPECT_TRUE(cellAt(f.sim, 340, 340).isAlive());
  EXPECT_TRUE(cellAt(f.sim, 340, 340).genome.empty());
  const LifeRecord* fromClipboard = lineageOf(f.sim, organismId(f.sim, 340, 340));
  ASSERT_NE(fromClipboard, nullptr);
  EXPECT_EQ(fromClipboard->parents, (std::array<uint64_t, 2>{0, 0}));
}

TEST_F(Insight, ExportWritesTheSampledSeriesAsCsv) {
  populate(40, 8);
  const int repaints = runTicks(60);
  ASSERT_GT(repaints, 0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("population.csv"));
  view().askExportPath = [&] { return path; };
  view().exportItem->trigger();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), repaints + 1);
  EXPECT_EQ(lines[0], QString::fromStdString(populationCsvHeader()));
  const QStringList last = lines.back().split(',');
  ASSERT_EQ(last.size(), 10 + 2 * (1 + 2 * int(kTraitCount)));
  EXPECT_EQ(last[3].toInt(), view().history().samples().back().plants);
  // Then each kind's traits at the same sample: how many were measured, then means and spreads.
  const TraitSample traits = f.sim.observation.traits.samples().back();
  EXPECT_EQ(last[10].toInt(), traits.plants.count);
  EXPECT_EQ(last[11].toFloat(), traits.plants[Trait::BodySize].mean);
  EXPECT_EQ(last[11 + 2 * int(kTraitCount)].toInt(), traits.animals.count);

  QString error;
  EXPECT_FALSE(view().exportStatistics(dir.filePath(QStringLiteral("missing/folder/x.csv")), &error));
  EXPECT_FALSE(error.isEmpty());
  view().askExportPath = [] { return QString(); };  // cancelled: nothing happens
  view().exportItem->trigger();
}

TEST_F(Insight, TheGraphShowsEverythingOrTheLastMinutes) {
  view().showPopulationGraph();
  PopulationGraph& graph = *view().graph();
  EXPECT_EQ(graph.windowTitle(), "Population");
  PopulationHistory history;
  for (int i = 0; i < 12'000; ++i) {  // twenty minutes
    PopulationSample s;
    s.tick = uint64_t(i) * 10;
    s.plants = 100 + i % 50;
    s.animals = 20;
    s.population = s.plants + 20;
    s.deaths = uint64_t(i);
    history.add(s);
  }
  graph.update(history);
  QCustomPlot& plot = *graph.plot();
  ASSERT_EQ(plot.graphCount(), 12);  // counts, rates, and the traits' two means and four band edges
  EXPECT_EQ(plot.graph(0)->name(), "Plants");
  EXPECT_EQ(plot.graph(3)->name(), "Deaths");
  EXPECT_EQ(plot.graph(0)->data()->size(), int(history.size()));
  const QCPRange all = plot.graph(0)->keyAxis()->range();
  EXPECT_EQ(all.lower, 0);
  EXPECT_NEAR(all.upper, 20, 0.01);
  EXPECT_EQ(plot.graph(6)->keyAxis()->label(), "Simulated time (minutes)");  // once, under the last panel
  // One death per sample is 600 a minute.
  EXPECT_NEAR((plot.graph(3)->data()->end() - 1)->value, 600, 1e-9);

  graph.showLastMinutes(5);
  const QCPRange last = plot.graph(0)->keyAxis()->range();
  EXPECT_NEAR(last.lower, 15, 0.01);
  EXPECT_NEAR(last.upper, 20, 0.01);
  EXPECT_EQ(plot.graph(3)->keyAxis()->range().lower, last.lower);  // both panels alike
  graph.showLastMinutes(0);
  EXPECT_EQ(plot.graph(0)->keyAxis()->range().lower, 0);
}

// The legends stand above their panels: no curve is hidden behind one.
TEST_F(Insight, TheGraphsLegendsLieOutsideThePlots) {
  view().showPopulationGraph();
  QCustomPlot& plot = *view().graph()->plot();
  for (const QSize size : {QSize(720, 560), QSize(360, 300), QSize(1400, 1000)}) {
    view().graph()->resize(size);
    plot.replot(QCustomPlot::rpImmediateRefresh);
    std::vector<QCPLegend*> legends;
    for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
      if (auto* legend = qobject_cast<QCPLegend*>(element)) legends.push_back(legend);
    ASSERT_EQ(legends.size(), 3u);
    ASSERT_EQ(plot.axisRects().size(), 3);
    for (QCPLegend* legend : legends) {
      EXPECT_EQ(legend->itemCount(), legend == legends.back() ? 2 : 3);  // the traits: plants and animals
      EXPECT_FALSE(legend->outerRect().isEmpty());
      for (QCPAxisRect* panel : plot.axisRects())
        EXPECT_FALSE(legend->outerRect().intersects(panel->rect()))
            << "at " << size.width() << " x " << size.height();
    }
  }
}

// The history belongs to the world: Open shows the opened world's own past on the status line's
// time, its CSV never goes back in tick, and Restart starts a new history.
TEST_F(Insight, OpenShowsTheOpenedWorldsOwnPastAndRestartStartsANewOne) {
  populate(80, 12);
  runTicks(400);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("past.kestrelle"));
  ASSERT_TRUE(f.window.worldFiles->saveWorld(path));
  const std::vector<PopulationSample> saved = view().history().samples();
  const uint64_t savedDeaths = f.sim.observation.events.deaths;
  ASSERT_GT(saved.size(), 20u);
  runTicks(300);
  view().showPopulationGraph();
  QCustomPlot& plot = *view().graph()->plot();

  ASSERT_TRUE(f.window.worldFiles->openWorld(path));
  EXPECT_EQ(view().history().samples(), saved);
  EXPECT_EQ(f.sim.observation.events.deaths, savedDeaths);
  EXPECT_EQ(plot.graph(0)->data()->size(), int(saved.size())) << "the graph shows the opened world at once";
  runTicks(300);
  view().graph()->update(view().history());
  // Minutes of the world's own time, as the status line counts its ticks.
  EXPECT_DOUBLE_EQ((plot.graph(0)->data()->end() - 1)->key, double(view().history().samples().back().tick) / 6000);
  EXPECT_LE(view().history().samples().back().tick, f.window.runControl->ticks());
  EXPECT_GE(view().history().samples().back().tick + 11, f.window.runControl->ticks());

  const QString csvPath = dir.filePath(QStringLiteral("population.csv"));
  view().askExportPath = [&] { return csvPath; };
  view().exportItem->trigger();
  QFile csv(csvPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  lines.removeFirst();
  ASSERT_EQ(lines.size(), int(view().history().size()));
  EXPECT_EQ(lines.first().section(',', 0, 0).toULongLong(), saved.front().tick);
  for (int k = 1; k < lines.size(); ++k)
    ASSERT_LE(lines[k - 1].section(',', 0, 0).toULongLong(), lines[k].section(',', 0, 0).toULongLong()) << k;

  f.dialogs.answers = {QStringLiteral("5")};
  f.window.cmdRestartClick();
  EXPECT_EQ(view().history().size(), 0u);
  EXPECT_EQ(view().history().samplesTaken(), 0u);
  EXPECT_EQ(f.sim.observation.events.deaths + f.sim.observation.events.matings + f.sim.observation.events.clonings, 0u);
  EXPECT_EQ(plot.graph(0)->data()->size(), 0);
  runTicks(30);
  ASSERT_FALSE(view().history().samples().empty());
  EXPECT_LE(view().history().samples().back().tick, 30u);
}

TEST_F(Insight, BothWindowsOpenAndCloseWhileTheWorldRuns) {
  populate(200, 30);
  std::mt19937 choose(3);
  for (int round = 0; round < 24; ++round) {
    runTicks(12);
    switch (round % 6) {
      case 0: view().populationGraphItem->trigger(); break;
      case 1: click(std::uniform_int_distribution<int>(0, 699)(choose), 300, Qt::NoModifier, Qt::MiddleButton); break;
      case 2: view().graph()->close(); break;
      case 3: if (view().inspector()) view().inspector()->placeCopyButton()->click(); click(350, 350); break;
      case 4: view().inspectItem->trigger(); click(350, 300); break;
      case 5: if (view().inspector()) view().inspector()->close(); view().graph()->showLastMinutes(round % 4); break;
    }
    const auto violation = findInvariantViolation(f.sim, false);
    ASSERT_FALSE(violation) << *violation << " after round " << round;
  }
  view().showPopulationGraph();
  runTicks(120);
  // Redrawn at every fifth sample: at most four samples behind.
  const int plotted = view().graph()->plot()->graph(0)->data()->size();
  EXPECT_LE(plotted, int(view().history().size()));
  EXPECT_GT(plotted, int(view().history().size()) - 5);
}
TEST_F(Insight, AFastRunSamplesEveryRepaintButRedrawsItsWindowsOnlyWhenItDraws) {
  populate(60, 10);
  view().showPopulationGraph();
  RunControl& run = *f.window.runControl;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  run.wallTime = [&now] { return now; };  // no wall time passes during the slice
  run.setSpeed(RunSpeed::Fast);
  const uint64_t samplesBefore = view().history().samplesTaken();
  run.runFastSlice(3000);
  ASSERT_EQ(run.ticks(), 3000u);
  // A repaint every 0.1 s of the simulated clock: every 10th or 11th tick.
  const uint64_t samples = view().history().samplesTaken() - samplesBefore;
  EXPECT_GE(samples, 3000u / 11);
  EXPECT_LE(samples, 3000u / 10 + 1);
  // The view drew once, so the graph was not redrawn as the samples came.
  const auto plotted = [&] { return int(view().graph()->plot()->graph(0)->data()->size()); };
  EXPECT_LT(plotted(), int(view().history().size()) - 200);

  now += std::chrono::seconds(1);
  run.runFastSlice(30);
  EXPECT_GT(plotted(), int(view().history().size()) - 5);
}
}  // namespace
