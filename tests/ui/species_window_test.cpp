// View > Species: the window's table and Muller plot after a real run, the chosen species' members
// ringed over the view's picture, and View > Colour by Species.

#include "ui/species_window.h"

#include "window_fixture.h"

#include "core/invariants.h"
#include "core/lineage.h"
#include "core/state_hash.h"
#include "organisms/seeding.h"
#include "ui/muller_plot.h"
#include "ui/run_control.h"
#include "ui/species_highlight.h"
#include "ui/view_menu.h"
#include "tests/support/genome_units.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <random>

#include <gtest/gtest.h>

namespace {
// Packed colours hold red in the lowest byte, the reverse of QRgb: 0x0000FF becomes qRgb(255, 0,
// 0), and 0xFF0000 becomes qRgb(0, 0, 255).
QRgb rgbOf(int32_t packed) { return qRgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

// The window under test around a simulation with a fixed seed and a hand-driven clock. A test
// seeds a world with runWorld(), opens the species window, and compares what it shows with what
// the helpers below read from the simulation itself.
struct SpeciesView : testing::Test {
  SeededRandom random{7};
  WindowFixture f{random};
  // Dereferences a pointer that is null until the window is first asked for, so a test has to
  // trigger speciesItem or call showSpeciesWindow() before using this or the table helpers.
  SpeciesWindow& window() { return *view().speciesWindow(); }

  void SetUp() override {
    f.sim.rules.set(Rule::BreakRules, false);
    f.loadAndLayOut();
    // The interval of 2^30 ms is about twelve days, so the timer is enabled but does not fire by
    // itself during a test.
    f.window.tmrMultiTask->start(1 << 30);  // ticks run only while the timer is enabled; the test runs them
  }
  // Moves the clock on by 0.01 s before each tick, so runTicks(300) covers three seconds on the
  // fixture's clock.
  void runTicks(int n) {
    for (int i = 0; i < n; ++i) {
      f.clock.advance(0.01);
      f.window.tmrMultiTaskTimer();
    }
  }
  /// A world seeded afresh and run a while, so that species have been born and some have died.
  void runWorld(double plants, double animals, int ticks) {
    // The old world is cleared and the view told of the new start before any organism is seeded;
    // the resize then fits the view before the first tick.
    clearWorld(f.sim);
    view().worldStarted();
    // The sign of the count chooses the kind: runWorld(300, 40, ...) seeds 300 for the plants and
    // -40 for the animals.
    seedOrganisms(f.sim, plants);
    seedOrganisms(f.sim, -animals);
    f.window.formResize();
    runTicks(ticks);
  }
  // The pointers lead into the simulation's species vector, in its order. A tick that founds a
  // species can move that vector's elements, so keep an id, not a pointer, across runTicks().
  std::vector<const Species*> livingSpecies() const {
    std::vector<const Species*> living;
    for (const Species& s : f.sim.lineage.species.all)
      if (s.living() > 0) living.push_back(&s);
    return living;
  }
  // Needs at least one living species, since the end iterator of an empty list must not be
  // dereferenced. Among equals the first in the list is taken. The reference has the same short
  // life as the pointers of livingSpecies().
  const Species& mostPopulous() const {
    const std::vector<const Species*> living = livingSpecies();
    return **std::max_element(living.begin(), living.end(),
                              [](const Species* a, const Species* b) { return a->living() < b->living(); });
  }
  QString cellText(int row, int column) { return window().table()->item(row, column)->text(); }
  // Goes from the name shown back to the id, so a test need not know how the rows are sorted.
  // Extinct species are not searched: their rows give 0, as does a name that matches nothing.
  uint32_t speciesInRow(int row) {
    for (const Species* s : livingSpecies())
      if (QString::fromStdString(speciesName(s->id)) == cellText(row, SpeciesWindow::Name)) return s->id;
    return 0;
  }
  /// The cells of every living organism of a species, read from the genealogy.
  std::vector<CellPosition> membersInTheWorld(uint32_t species) const {
    // Scans row by row and, within a row, column by column, which is the order highlighted() sorts
    // into, so the two lists can be compared directly.
    std::vector<CellPosition> cells;
    for (int row = 0; row < kWorldHeight; ++row)
      for (int column = 0; column < kWorldWidth; ++column) {
        // The record may be null, for an organism the genealogy does not know; such a cell belongs
        // to no species and is left out.
        const LifeRecord* record = lineageOf(f.sim, organismId(f.sim, float(column), float(row)));
        if (cellAtIndex(f.sim, column, row).isAlive() && record && record->species == species)
          cells.push_back({column, row});
      }
    return cells;
  }
  // Sorts a copy by row, then column. The highlight's own order stays as it is, and that is the
  // order its rings() follow, so do not pair rings with this list.
  std::vector<CellPosition> highlighted() const {
    std::vector<CellPosition> cells = view().speciesHighlight().members();
    std::sort(cells.begin(), cells.end(), [](CellPosition a, CellPosition b) {
      return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    return cells;
  }
  ViewMenu& view() const { return *f.window.viewMenu; }
  // Gives the view's pixel for a world position: the distance from the view's corner times the
  // scale, rounded to the nearest whole. At 1.5 pixels per cell and a corner of 0, column 100
  // lands on pixel 150.
  QPoint pixelOf(float x, float y) const {
    const ViewScale scale = f.window.viewPainter().drawingScale();
    return {int(std::nearbyint((x - f.sim.viewMinX) * scale.pixelsPerCellX)),
            int(std::nearbyint((y - f.sim.viewMinY) * scale.pixelsPerCellY))};
  }
  // Clears first, so that nothing drawn earlier remains in the result, and returns a deep copy,
  // which later drawing into the widget's picture cannot change. Two calls can therefore be
  // compared pixel by pixel.
  QImage redrawn() {
    f.window.picLife->clear();
    f.window.drawGrid();
    return f.window.picLife->picture().copy();
  }
};

// The table is checked row by row against the simulation: each row is traced to its species by
// name, and every other cell is then compared with that species' own fields. With as many rows as
// living species, a missing one would show in the count.
TEST_F(SpeciesView, OpensFromTheViewMenuWithTheLivingSpeciesInItsTable) {
  runWorld(300, 40, 400);
  EXPECT_EQ(view().speciesWindow(), nullptr) << "nothing is built before it is asked for";
  view().speciesItem->trigger();
  ASSERT_NE(view().speciesWindow(), nullptr);
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(window().windowTitle(), QStringLiteral("Species"));

  const std::vector<const Species*> living = livingSpecies();
  ASSERT_GT(living.size(), 1u);
  ASSERT_EQ(window().table()->rowCount(), int(living.size()));
  EXPECT_EQ(window().summary(), QStringLiteral("%1 living species, %2 founded since the world began.")
                                    .arg(living.size())
                                    .arg(f.sim.lineage.species.all.size()));
  for (int row = 0; row < window().table()->rowCount(); ++row) {
    const uint32_t id = speciesInRow(row);
    ASSERT_NE(id, 0u) << "row " << row << " names no living species";
    const Species& s = *speciesById(f.sim, id);
    SCOPED_TRACE(speciesName(id));
    EXPECT_EQ(window().table()->item(row, SpeciesWindow::Colour)->background().color().rgb(), rgbOf(s.colour));
    EXPECT_EQ(cellText(row, SpeciesWindow::Plants), QString::number(s.plants));
    EXPECT_EQ(cellText(row, SpeciesWindow::Animals), QString::number(s.animals));
    EXPECT_EQ(cellText(row, SpeciesWindow::BornAt),
              QStringLiteral("%1 (%2)").arg(s.bornAtTick).arg(simulatedTimeText(s.bornAtTick)));
    EXPECT_EQ(cellText(row, SpeciesWindow::Peak), QString::number(s.peak));
    EXPECT_EQ(cellText(row, SpeciesWindow::FounderGenes), genomeInWords(s.founderGenome));
  }
  // The plot shows the history up to its newest sample, every species in it among its bands.
  const MullerLayout& layout = window().plot()->layout();
  const std::vector<SpeciesSample>& samples = f.sim.lineage.speciesHistory.samples();
  // A reference into the sample vector, used up before the next runTicks(), which may add samples
  // and move the old ones.
  const SpeciesSample& newest = samples.back();
  ASSERT_FALSE(layout.ticks.empty());
  EXPECT_EQ(layout.ticks.back(), newest.tick);
  // Every species living now is drawn: in a band of its own (the largest twelve have one), in its
  // nearest banded ancestor's, or in the others' band.
  std::set<uint32_t> banded;
  for (const MullerBand& band : layout.bands) banded.insert(band.species);
  // Thirteen is the twelve bands of their own plus the shared one, whose species is kOtherSpecies.
  EXPECT_LE(banded.size(), 13u);
  for (const SpeciesShare& share : newest.shares) {
    // Climbs from parent to parent until a species with a band is met. If 9 has no band but its
    // parent 4 has, 9 is drawn in 4's. Reaching 0 means no ancestor has one, and then the others'
    // band must exist.
    uint32_t drawnIn = share.species;
    while (drawnIn != 0 && !banded.count(drawnIn)) drawnIn = speciesById(f.sim, drawnIn)->parent;
    EXPECT_TRUE(drawnIn != 0 || banded.count(kOtherSpecies)) << speciesName(share.species) << " is in no band";
  }

  // It follows the run at the population graph's pace: at most four samples behind.
  runTicks(300);
  const std::vector<SpeciesSample>& later = f.sim.lineage.speciesHistory.samples();
  // The fifth sample from the end has four newer ones: of 20 samples it is index 15, with 16 to 19
  // after it. The index needs at least five samples, or the unsigned subtraction would wrap round.
  EXPECT_GE(window().plot()->layout().ticks.back(), later[later.size() - 5].tick);
}

// Counts are read for the largest: a first click on one's header puts the largest first, a second
// turns the order over.
TEST_F(SpeciesView, AFirstClickOnACountsHeaderPutsTheLargestFirst) {
  runWorld(300, 40, 400);
  view().speciesItem->trigger();
  QTableWidget& table = *window().table();
  QHeaderView& header = *table.horizontalHeader();
  ASSERT_GT(table.rowCount(), 1);
  for (const int column : {SpeciesWindow::Plants, SpeciesWindow::Animals, SpeciesWindow::Peak}) {
    // Clicks the middle of the column's section. The position is in the viewport's coordinates,
    // which take scrolling into account, so the click goes to the viewport and not to the header
    // itself.
    const auto clickHeader = [&] {
      QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                        QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2));
    };
    // Reads the cells as numbers, because as text "9" would come after "10" and a wrong order
    // could pass for a right one.
    const auto counts = [&] {
      std::vector<int> read;
      for (int row = 0; row < table.rowCount(); ++row) read.push_back(table.item(row, column)->text().toInt());
      return read;
    };
    clickHeader();
    EXPECT_EQ(header.sortIndicatorSection(), column);
    std::vector<int> shown = counts();
    // Read backwards, a column with the largest first must rise: 9, 4, 4, 1 becomes 1, 4, 4, 9.
    // Equal counts may stand in either order.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "column " << column;
    clickHeader();
    shown = counts();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "column " << column;
  }
}

// Two kinds of emptiness have different summaries: a world in which no species was ever founded,
// and one whose species have all gone.
TEST_F(SpeciesView, SaysWhyItShowsNoSpecies) {
  clearWorld(f.sim);
  view().worldStarted();
  view().showSpeciesWindow();
  EXPECT_EQ(window().table()->rowCount(), 0);
  EXPECT_TRUE(window().plot()->layout().bands.empty());
  EXPECT_EQ(window().summary(), QStringLiteral("No species yet: they are known from the first organisms born in this world."));

  // Every organism gone: the species stay as a summary, the table empties and the choice goes.
  runWorld(200, 20, 100);
  view().showSpeciesWindow();
  window().selectSpecies(mostPopulous().id);
  ASSERT_NE(view().speciesHighlight().species(), 0u);
  // Unlike in runWorld(), worldStarted() does not follow, so the species founded so far are still
  // counted while none of them lives.
  clearWorld(f.sim);
  // No tick runs after the clearing, so the window is told to read the world again.
  window().refresh();
  EXPECT_EQ(window().table()->rowCount(), 0);
  EXPECT_EQ(window().summary(),
            QStringLiteral("0 living species, %1 founded since the world began.").arg(f.sim.lineage.species.all.size()));
  EXPECT_EQ(window().selectedSpecies(), 0u);
  EXPECT_EQ(view().speciesHighlight().species(), 0u);
  EXPECT_FALSE(window().plot()->layout().bands.empty()) << "the plot still shows what lived";
}

TEST_F(SpeciesView, TheChosenSpeciesStaysChosenAcrossUpdatesSortingAndKeys) {
  runWorld(300, 40, 300);
  view().showSpeciesWindow();
  QTableWidget& table = *window().table();
  const uint32_t chosen = mostPopulous().id;
  table.selectRow(window().rowOf(chosen));  // as a click on its row
  EXPECT_EQ(window().selectedSpecies(), chosen);
  EXPECT_EQ(view().speciesHighlight().species(), chosen);

  table.sortByColumn(SpeciesWindow::Plants, Qt::DescendingOrder);
  runTicks(100);
  // If the species had died out, the list of living species would leave it out and the choice
  // would rightly go, so the checks below need it alive.
  ASSERT_GT(speciesById(f.sim, chosen)->living(), 0) << "the test wants it alive";
  EXPECT_EQ(window().selectedSpecies(), chosen);
  const QList<QTableWidgetItem*> selected = table.selectedItems();
  ASSERT_FALSE(selected.empty());
  // The selection has to follow the species, not the row number: sorting and updates may have
  // moved it to another row.
  EXPECT_EQ(speciesInRow(selected.front()->row()), chosen);
  for (int row = 1; row < table.rowCount(); ++row)
    EXPECT_GE(cellText(row - 1, SpeciesWindow::Plants).toInt(), cellText(row, SpeciesWindow::Plants).toInt())
        << "sorted as the user chose, numbers as numbers";

  // Arrows move the choice, Escape lets go of it.
  table.setCurrentCell(table.rowCount() - 1, 0);
  // Starts from the last row, so Up lands one above it: with five rows, from index 4 to index 3.
  QTest::keyClick(&table, Qt::Key_Up);
  EXPECT_EQ(window().selectedSpecies(), speciesInRow(table.rowCount() - 2));
  EXPECT_EQ(view().speciesHighlight().species(), window().selectedSpecies());
  QTest::keyClick(&table, Qt::Key_Escape);
  EXPECT_EQ(window().selectedSpecies(), 0u);
  EXPECT_EQ(view().speciesHighlight().species(), 0u);
}

TEST_F(SpeciesView, TheChosenSpeciesMembersAreRingedOverThePictureAndNothingElseChanges) {
  runWorld(300, 40, 300);
  view().showSpeciesWindow();
  const uint32_t chosen = mostPopulous().id;
  // The first grab lays the never shown window out, which redraws the view; nothing is ringed yet.
  const auto shownView = [&] { return f.window.picLife->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  // With nothing chosen, the widget shows its picture unchanged, so any pixel that differs later
  // comes from the rings.
  EXPECT_EQ(shownView(), f.window.picLife->picture());
  const QImage picture = f.window.picLife->picture().copy();
  // The state and the number of genealogy records are noted before the choice and compared after
  // the rings were painted, to show that looking up members changes neither.
  const uint64_t state = computeStateHash(f.sim);
  const std::size_t records = f.sim.lineage.records.size();

  window().selectSpecies(chosen);
  const std::vector<CellPosition> members = membersInTheWorld(chosen);
  ASSERT_GT(members.size(), 1u);
  EXPECT_EQ(highlighted(), members);
  const std::vector<ViewRing> rings = view().speciesHighlight().rings();
  ASSERT_EQ(rings.size(), members.size()) << "the whole world is in view";
  for (std::size_t i = 0; i < rings.size(); ++i) {
    // Ring i belongs to member i in the highlight's own order, so the unsorted list is used here
    // and not highlighted().
    const CellPosition cell = view().speciesHighlight().members()[i];
    EXPECT_EQ(rings[i].centre.toPoint(), pixelOf(float(cell.column), float(cell.row)));
  }
  // The rings are painted over the picture, in the frame's colour, and never into it.
  const QImage shown = shownView();
  EXPECT_EQ(f.window.picLife->picture(), picture);
  const QRgb ringColour = qRgb(255, 255, 255);  // the black background's complement
  int ringed = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) == picture.pixel(x, y)) continue;
      ++ringed;
      // Each differing pixel must have exactly the ring colour, so a blended edge would fail here.
      ASSERT_EQ(shown.pixel(x, y), ringColour) << "at " << x << ", " << y;
    }
  // More changed pixels than rings: single dots in place of rings would not be enough.
  EXPECT_GT(ringed, int(rings.size()));
  EXPECT_EQ(computeStateHash(f.sim), state);
  EXPECT_EQ(f.sim.lineage.records.size(), records);

  // After the next repaints the rings follow the members as they are now, as of the last repaint:
  // the rest of its tick (26 steps, about three organisms) may have changed a few cells since.
  runTicks(40);
  // The species may die out during these 40 ticks, and then there is nothing left to compare.
  if (speciesById(f.sim, chosen)->living() > 0) {
    const std::vector<CellPosition> drawn = highlighted(), now = membersInTheWorld(chosen);
    std::vector<CellPosition> changed;
    const auto byRow = [](CellPosition a, CellPosition b) { return std::pair(a.row, a.column) < std::pair(b.row, b.column); };
    // Takes the cells found in one list but not in the other; both must be sorted by the same
    // order as byRow. An organism that moved counts twice, for the cell it left and the one it
    // entered, so three of them make the six allowed below.
    std::set_symmetric_difference(drawn.begin(), drawn.end(), now.begin(), now.end(), std::back_inserter(changed), byRow);
    EXPECT_LE(changed.size(), 6u);
    // If the two lists had no cell in common, the changed cells would be at least as many as the
    // drawn ones, so this proves that some rings are still on members.
    EXPECT_GT(drawn.size(), changed.size());
  }
  window().selectSpecies(0);
  EXPECT_TRUE(view().speciesHighlight().rings().empty());
  // Chosen again so that closing the window has a choice to let go of.
  window().selectSpecies(chosen);
  EXPECT_FALSE(view().speciesHighlight().rings().empty());
  window().close();
  EXPECT_TRUE(view().speciesHighlight().rings().empty()) << "closing the window lets go of the species";
}

TEST_F(SpeciesView, ABandIsChosenByAClickAndNamedByItsTooltip) {
  runWorld(300, 40, 300);
  view().showSpeciesWindow();
  MullerPlot& plot = *window().plot();
  const MullerLayout& layout = plot.layout();
  // At least three samples make the first, middle and last columns below differ: three give
  // columns 0, 1 and 2, while two would give 0, 1 and 1.
  ASSERT_GT(layout.ticks.size(), 2u);
  // The plot maps its points to the layout's shares and back.
  for (std::size_t column : {std::size_t(0), layout.ticks.size() / 2, layout.ticks.size() - 1})
    for (double share : {0.0517, 0.3137, 0.5021, 0.8123, 0.9431})  // beside any whole fraction
      EXPECT_EQ(plot.speciesAt(plot.pointOf(layout.ticks[column], share)), speciesAtShare(layout, column, share))
          << "column " << column << ", share " << share;

  // One pixel left of the newest sample's point, so that the click falls inside the bands and not
  // on their right edge.
  const QPoint at = plot.pointOf(layout.ticks.back(), 0.5).toPoint() - QPoint(1, 0);
  const uint32_t under = plot.speciesAt(at);
  ASSERT_NE(under, 0u);
  // The band reflects the last sample, and a species in it could have died out since; the test
  // wants one that the table lists.
  ASSERT_GT(speciesById(f.sim, under)->living(), 0);
  QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(window().selectedSpecies(), under);
  EXPECT_EQ(view().speciesHighlight().species(), under);
  // Named alone, or with the smaller species drawn in its band.
  const QString name = QString::fromStdString(speciesName(under));
  // The colon closes the name, so a longer name that merely begins with this one does not match.
  EXPECT_TRUE(plot.tooltipAt(at).startsWith(name + QLatin1Char(':')) ||
              plot.tooltipAt(at).contains(QRegularExpression(QStringLiteral("^%1 and \\d+ smaller descendant species: ").arg(name))))
      << plot.tooltipAt(at).toStdString();
  QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));  // beside the bands
  EXPECT_EQ(window().selectedSpecies(), 0u);
  EXPECT_TRUE(plot.tooltipAt(QPoint(1, 1)).isEmpty());
}

TEST_F(SpeciesView, ColourBySpeciesDrawsMembersInTheirSpeciesColour) {
  constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
  clearWorld(f.sim);
  view().worldStarted();
  // The zoom is set before the resize, which brings the view into line with it; pixelOf() then
  // reads the new scale.
  f.sim.zoomFactor = 1;
  f.window.formResize();
  // All three organisms get the same genome, so the first two fall into one species and the third
  // differs from them only in having no id.
  const std::u16string genome = {unitOf(10), unitOf(3), unitOf(32), unitOf(1)};
  struct Placed {
    float x;
    int32_t colour;
    bool hasId;
  };
  // The founder, a member of its species in another display colour, and an organism without an id.
  const Placed placed[] = {{100, kRed, true}, {200, kBlue, true}, {300, kGreen, false}};
  for (const Placed& p : placed) {
    // The order matters twice: the genome is in place before noteParents() enters the organism in
    // the genealogy, and the red organism comes first, so it founds the species and gives it its
    // colour.
    placeDrawnOrganism(f.sim, p.x, 100, 3, 0, p.colour);
    cellAt(f.sim, p.x, 100).genome = genome;
    if (p.hasId) noteParents(f.sim, p.x, 100);
  }
  ASSERT_EQ(speciesAt(f.sim, 100, 100), speciesAt(f.sim, 200, 100));
  ASSERT_EQ(speciesById(f.sim, speciesAt(f.sim, 200, 100))->colour, kRed);
  EXPECT_FALSE(view().colourBySpeciesItem->isChecked()) << "off at the start";

  const QImage untouched = redrawn();
  const auto colourAt = [&](const QImage& image, float x) { return image.pixel(pixelOf(x, 100)); };
  EXPECT_EQ(colourAt(untouched, 200), rgbOf(kBlue));
  view().colourBySpeciesItem->trigger();
  const QImage bySpecies = redrawn();
  // The blue member takes its founder's red, while the organism without an id has no species and
  // keeps its own green.
  const int32_t expected[] = {kRed, kRed, kGreen};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(colourAt(bySpecies, placed[i].x), rgbOf(expected[i])) << placed[i].x;
  view().colourBySpeciesItem->trigger();
  EXPECT_EQ(redrawn(), untouched);

  // Paused, the view shows the change at once.
  f.window.runControl->mChkPause->trigger();
  view().colourBySpeciesItem->trigger();
  // Reads the picture without redrawn(): while paused no tick repaints the view, so the menu item
  // itself must have done it.
  EXPECT_EQ(colourAt(f.window.picLife->picture(), 200), rgbOf(kRed));
}

TEST_F(SpeciesView, ColourBySpeciesOffDrawsTheWorldExactlyAsNeverTouched) {
  runWorld(400, 60, 200);
  // No tick runs between the three redraws, so a difference between them can only come from the
  // menu item.
  const QImage untouched = redrawn();
  view().colourBySpeciesItem->trigger();
  EXPECT_NE(redrawn(), untouched) << "some member differs in colour from its founder";
  view().colourBySpeciesItem->trigger();
  EXPECT_EQ(redrawn(), untouched);
}

// Mixes opening, choosing, colouring, zooming and closing with running ticks. Thirty rounds over
// five cases give each case six turns, and the invariants are checked after every round.
TEST_F(SpeciesView, TheWindowAndItsChoiceComeAndGoWhileTheWorldRuns) {
  runWorld(200, 30, 50);
  // A fixed seed makes the same choices on each run with the same standard library.
  std::mt19937 choose(5);
  for (int round = 0; round < 30; ++round) {
    runTicks(15);
    switch (round % 5) {
      // Round 0 opens the window, which round 1 needs, since window() has nothing to dereference
      // before that.
      case 0: view().speciesItem->trigger(); break;
      case 1: {
        const std::vector<const Species*> living = livingSpecies();
        if (!living.empty()) window().selectSpecies(living[std::uniform_int_distribution<std::size_t>(0, living.size() - 1)(choose)]->id);
        break;
      }
      case 2: view().colourBySpeciesItem->trigger(); break;
      // Rounds 3, 13 and 23 zoom to 3, and rounds 8, 18 and 28 go back to 1, so rings are also
      // checked while only part of the world may be in view.
      case 3: f.sim.zoomFactor = round % 2 ? 3.0f : 1.0f; f.window.formResize(); break;
      // Of the rounds 4, 9, 14, 19, 24 and 29 only 9 and 24 divide by three, so the window closes
      // twice and is opened again in the round after.
      case 4: if (round % 3 == 0) window().close(); break;
    }
    if (const uint32_t species = view().speciesHighlight().species(); species != 0) {
      // One pixel of slack on each side allows for a centre at the very edge being rounded
      // outwards.
      for (const ViewRing& ring : view().speciesHighlight().rings())
        EXPECT_TRUE(f.window.picLife->rect().adjusted(-1, -1, 1, 1).contains(ring.centre.toPoint()));
    }
    const auto violation = findInvariantViolation(f.sim, false);
    ASSERT_FALSE(violation) << *violation << " after round " << round;
  }
}
}  // namespace

namespace {
TEST_F(SpeciesView, TheParentColumnNamesTheParentSpeciesAndAClickOnItGoesThere) {
  // Set before runWorld(), because species are founded while it runs.
  f.sim.lineage.species.distance = 4;  // species close together: many founded, some lost
  f.sim.lineage.species.spread = 0;  // kept fixed
  runWorld(300, 40, 400);
  view().showSpeciesWindow();
  QTableWidget& table = *window().table();
  int childRow = -1;
  for (int row = 0; row < table.rowCount() && childRow < 0; ++row)
    if (speciesById(f.sim, speciesInRow(row))->parent != 0) childRow = row;
  ASSERT_GE(childRow, 0) << "no living species branched from another";
  // The reference stays good to the end of the test because no tick runs after it is taken.
  const Species& child = *speciesById(f.sim, speciesInRow(childRow));
  EXPECT_EQ(cellText(childRow, SpeciesWindow::Parent), QString::fromStdString(speciesName(child.parent)));
  for (int row = 0; row < table.rowCount(); ++row) {
    const uint32_t parent = speciesById(f.sim, speciesInRow(row))->parent;
    // A species with no parent has parent 0, and its cell must be empty rather than name a species
    // 0.
    EXPECT_EQ(cellText(row, SpeciesWindow::Parent), parent ? QString::fromStdString(speciesName(parent)) : QString());
  }

  // The item's rectangle is in viewport coordinates, so the click is sent to the viewport.
  const QRect cell = table.visualItemRect(table.item(childRow, SpeciesWindow::Parent));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(window().selectedSpecies(), child.parent);
  EXPECT_EQ(view().speciesHighlight().species(), child.parent);
  // An extinct parent is listed to be gone to.
  EXPECT_EQ(window().showsExtinct(), speciesById(f.sim, child.parent)->extinctAtTick.has_value());
  // The row is looked up after the click, since listing the extinct species may add rows and shift
  // the others; a negative row would mean that the parent is not listed.
  const int parentRow = window().rowOf(child.parent);
  ASSERT_GE(parentRow, 0);
  EXPECT_TRUE(table.item(parentRow, SpeciesWindow::Name)->isSelected());
}

TEST_F(SpeciesView, ShowExtinctListsTheExtinctSpeciesGreyedWithWhenTheyDiedOut) {
  f.sim.lineage.species.distance = 4;  // species close together: many founded, some lost
  f.sim.lineage.species.spread = 0;  // kept fixed
  runWorld(300, 40, 2400);
  view().showSpeciesWindow();
  QTableWidget& table = *window().table();
  const int living = int(livingSpecies().size());
  const int founded = int(f.sim.lineage.species.all.size());
  ASSERT_LT(living, founded) << "a run this long has lost species";
  EXPECT_EQ(table.rowCount(), living);
  EXPECT_TRUE(table.isColumnHidden(SpeciesWindow::ExtinctAt));

  // Clicks the box itself, so that its connection to the list is tested too; setShowExtinct() is
  // used further down.
  window().showExtinctBox()->click();
  ASSERT_TRUE(window().showsExtinct());
  EXPECT_EQ(table.rowCount(), founded);
  EXPECT_FALSE(table.isColumnHidden(SpeciesWindow::ExtinctAt));
  // The grey comes from the window's own palette for disabled text, so the check holds under any
  // style or colour scheme.
  const QColor grey = window().palette().color(QPalette::Disabled, QPalette::Text);
  for (const Species& s : f.sim.lineage.species.all) {
    SCOPED_TRACE(speciesName(s.id));
    const int row = window().rowOf(s.id);
    ASSERT_GE(row, 0);
    if (!s.extinctAtTick) {
      EXPECT_EQ(cellText(row, SpeciesWindow::ExtinctAt), QString());
      EXPECT_NE(table.item(row, SpeciesWindow::Name)->foreground().color(), grey);
      continue;
    }
    EXPECT_EQ(cellText(row, SpeciesWindow::ExtinctAt),
              QStringLiteral("%1 (%2)").arg(*s.extinctAtTick).arg(simulatedTimeText(*s.extinctAtTick)));
    EXPECT_EQ(table.item(row, SpeciesWindow::Name)->foreground().color(), grey);
    EXPECT_EQ(cellText(row, SpeciesWindow::Plants), QStringLiteral("0"));
  }

  // An extinct species chosen stays chosen while listed, and goes when the list leaves it out.
  const Species* extinct = nullptr;
  // Ends with the last extinct species in the list. The assertion that fewer live than were
  // founded is what makes sure there is one to find.
  for (const Species& s : f.sim.lineage.species.all)
    if (s.extinctAtTick) extinct = &s;
  window().selectSpecies(extinct->id);
  EXPECT_EQ(view().speciesHighlight().species(), extinct->id);
  window().refresh();
  EXPECT_EQ(window().selectedSpecies(), extinct->id);
  window().setShowExtinct(false);
  EXPECT_EQ(table.rowCount(), living);
  EXPECT_EQ(window().selectedSpecies(), 0u);
  EXPECT_EQ(view().speciesHighlight().species(), 0u);
}
}  // namespace
