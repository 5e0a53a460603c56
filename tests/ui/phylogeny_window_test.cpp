// View > Phylogeny after a real run: every species founded on a line of its own, a click chooses a
// species for the view's rings and the Species window alike, pointing names it, a double click
// hides its descendants, and the wheel zooms.

#include "ui/phylogeny_window.h"

#include "window_fixture.h"

#include "organisms/seeding.h"
#include "ui/help_menu.h"
#include "ui/species_highlight.h"
#include "ui/species_window.h"
#include "ui/view_menu.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Drives the Phylogeny window over a real simulation with a fixed seed. The fixture empties the
// loaded world, seeds it afresh and runs it until species branch; a test then opens the window and
// acts on it through menu, mouse, keys or direct calls. Pixels to click come from the window's own
// layout, so no test relies on fixed coordinates for a species. A choice is shared by the tree,
// the view's highlight and the Species window, with 0 standing for none.
struct PhylogenyView : testing::Test {
  // Declared before the fixture, which is built from it: members are constructed in order of
  // declaration.
  SeededRandom random{7};
  WindowFixture f{random};

  void SetUp() override {
    f.sim.rules.set(Rule::BreakRules, false);
    f.loadAndLayOut();
    // The interval is 2^30 ms, about 12 days, so the timer does not fire by itself during a test.
    f.window.tmrMultiTask->start(1 << 30);  // ticks run only while the timer is enabled; the test runs them
    // Species close together, so that a short run founds many and loses some.
    f.sim.lineage.species.distance = 4;
    f.sim.lineage.species.spread = 0;  // kept fixed
    clearWorld(f.sim);
    view().worldStarted();
    seedOrganisms(f.sim, 300);
    // The sign picks the kind: 300 asks for plants, -40 for 40 animals.
    seedOrganisms(f.sim, -40);
    f.window.formResize();
    runTicks(400);
  }
  void runTicks(int n) {
    for (int i = 0; i < n; ++i) {
      f.clock.advance(0.01);
      f.window.tmrMultiTaskTimer();
    }
  }
  ViewMenu& view() const { return *f.window.viewMenu; }
  // The window is null until it is opened, so a test must open it before calling this.
  PhylogenyWindow& tree() { return *view().phylogenyWindow(); }
  /// A point on a species' line, halfway along what the window shows of it.
  QPoint onLine(uint32_t species) {
    // rowOf gives -1 for a species hidden under a collapsed one, so pass only a species that has a
    // row.
    const int row = tree().layout().rowOf(species);
    const PhylogenyRow& line = tree().layout().rows[std::size_t(row)];
    // A line from tick 100 to tick 300 is hit at tick 200, away from both ends. Mouse events need
    // a whole pixel, hence the rounding.
    return tree().pointOf((line.from + line.to) / 2, row).toPoint();
  }
  /// A living species with a parent species, so that it has a branch and a line of its own.
  uint32_t livingBranch() const {
    // Takes the first match in list order; 0 means that there is none, and a parent of 0 marks a
    // species without one.
    for (const Species& s : f.sim.lineage.species.all)
      if (s.living() > 0 && s.parent != 0) return s.id;
    return 0;
  }
};

TEST_F(PhylogenyView, OpensFromTheViewMenuWithEverySpeciesOnALine) {
  runTicks(2000);  // long enough for species to die out
  EXPECT_EQ(view().phylogenyWindow(), nullptr) << "nothing is built before it is asked for";
  EXPECT_EQ(view().phylogenyItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  const std::vector<ShortcutRow> keys = shortcutRows(*f.window.menuBar());
  EXPECT_EQ(std::count(keys.begin(), keys.end(), ShortcutRow{QStringLiteral("Ctrl+P"), QStringLiteral("View → Phylogeny")}), 1)
      << "Help > Keyboard Shortcuts lists it, and no other item takes its key";
  // Counts by key alone: a second item with Ctrl+P would pass the count above, which compares the
  // whole row, but not this one.
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const ShortcutRow& row) { return row.keys == QStringLiteral("Ctrl+P"); }), 1);
  view().phylogenyItem->trigger();
  ASSERT_NE(view().phylogenyWindow(), nullptr);
  EXPECT_TRUE(tree().isVisible());
  EXPECT_EQ(tree().windowTitle(), QStringLiteral("Phylogeny"));
  const std::vector<Species>& all = f.sim.lineage.species.all;
  ASSERT_GT(all.size(), 2u);
  ASSERT_EQ(tree().layout().rows.size(), all.size());
  int extinct = 0;
  for (const Species& s : all) {
    SCOPED_TRACE(speciesName(s.id));
    const int row = tree().layout().rowOf(s.id);
    ASSERT_GE(row, 0);
    const PhylogenyRow& line = tree().layout().rows[std::size_t(row)];
    EXPECT_EQ(line.from, s.bornAtTick);
    // A living species has no extinction tick, so its line runs to the present: born at 500 and
    // alive at 2400, it spans 500 to 2400.
    EXPECT_EQ(line.to, s.extinctAtTick.value_or(f.sim.observation.ticks));
    EXPECT_EQ(line.extinct, s.extinctAtTick.has_value());
    extinct += line.extinct;
  }
  EXPECT_GT(extinct, 0) << "a run this long has lost species";
  EXPECT_TRUE(tree().summary().startsWith(QStringLiteral("%1 species: %2 living, %3 extinct.")
                                              .arg(all.size())
                                              .arg(int(all.size()) - extinct)
                                              .arg(extinct)))
      << tree().summary().toStdString();
  // The window follows the run.
  const uint64_t shownUntil = tree().layout().lastTick;
  EXPECT_EQ(shownUntil, f.sim.observation.ticks);
  runTicks(300);
  // Nothing asks the window to refresh; the ticks alone must extend its layout.
  EXPECT_GT(tree().layout().lastTick, shownUntil);
}

TEST_F(PhylogenyView, AClickChoosesTheSpeciesEverywhereAndEscapeLetsGo) {
  view().showSpeciesWindow();
  view().showPhylogeny();
  const uint32_t chosen = livingBranch();
  ASSERT_NE(chosen, 0u);
  const QPoint at = onLine(chosen);
  // Checked before the click, so that a wrong pixel is not mistaken for a failed choice.
  ASSERT_EQ(tree().speciesAt(at), chosen);
  EXPECT_TRUE(tree().tooltipAt(at).startsWith(QString::fromStdString(speciesName(chosen)) + QStringLiteral(", living")))
      << tree().tooltipAt(at).toStdString();
  QTest::mouseClick(&tree(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(tree().selectedSpecies(), chosen);
  EXPECT_EQ(view().speciesHighlight().species(), chosen);
  EXPECT_EQ(view().speciesWindow()->selectedSpecies(), chosen);

  // Chosen in the Species window: the tree marks it too.
  const uint32_t parent = speciesById(f.sim, chosen)->parent;
  // The parent is not 0, as livingBranch guarantees, so this choice cannot be confused with none.
  view().speciesWindow()->selectSpecies(parent);
  EXPECT_EQ(tree().selectedSpecies(), parent);
  EXPECT_EQ(view().speciesHighlight().species(), parent);

  QTest::keyClick(&tree(), Qt::Key_Escape);
  EXPECT_EQ(tree().selectedSpecies(), 0u);
  EXPECT_EQ(view().speciesHighlight().species(), 0u);
  EXPECT_EQ(view().speciesWindow()->selectedSpecies(), 0u);

  // Beside every line a click chooses nothing.
  QTest::mouseClick(&tree(), Qt::LeftButton, Qt::NoModifier, at);
  // The click before this one made a choice, so the 0 below shows that clicking beside the lines
  // clears it.
  QTest::mouseClick(&tree(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(view().speciesHighlight().species(), 0u);
  EXPECT_TRUE(tree().tooltipAt(QPoint(2, 2)).isEmpty());
}

TEST_F(PhylogenyView, ADoubleClickHidesAndShowsADescendantsAndChoosingOneShowsItAgain) {
  view().showPhylogeny();
  const uint32_t child = livingBranch();
  ASSERT_NE(child, 0u);
  const uint32_t parent = speciesById(f.sim, child)->parent;
  const std::size_t everyRow = tree().layout().rows.size();
  QTest::mouseDClick(&tree(), Qt::LeftButton, Qt::NoModifier, onLine(parent));
  // Refers into the layout's own rows, so it is read only before chooseSpecies changes them.
  const PhylogenyRow& collapsed = tree().layout().rows[std::size_t(tree().layout().rowOf(parent))];
  EXPECT_TRUE(collapsed.collapsed);
  // The hidden count covers every row that vanished, not the parent's own: of 12 rows with 3
  // hidden, 9 remain.
  EXPECT_EQ(tree().layout().rows.size() + collapsed.hidden, everyRow);
  EXPECT_EQ(tree().layout().rowOf(child), -1);
  EXPECT_TRUE(tree().tooltipAt(onLine(parent)).contains(QStringLiteral("descendant species hidden")));

  view().chooseSpecies(child);
  EXPECT_GE(tree().layout().rowOf(child), 0) << "a chosen species is never hidden";
  EXPECT_EQ(tree().layout().rows.size(), everyRow);
}

TEST_F(PhylogenyView, TheWheelZoomsAboutThePointerAndHomeShowsTheWholeTree) {
  view().showPhylogeny();
  const uint32_t species = livingBranch();
  const QPoint at = onLine(species);
  const QPointF start = tree().pointOf(tree().layout().firstTick, 0);
  // A point 50 pixels left of the pointer moves to 200 left of it, which pushes the tree's start
  // leftwards.
  tree().zoomAbout(at, 4);
  EXPECT_EQ(tree().speciesAt(at), species) << "the point under the pointer stays put";
  EXPECT_LT(tree().pointOf(tree().layout().firstTick, 0).x(), start.x() - 1) << "the tree's start left the view";
  QTest::keyClick(&tree(), Qt::Key_Home);
  // Compared exactly, so Home must restore the same mapping with no rounding left over from the
  // zoom.
  EXPECT_EQ(tree().pointOf(tree().layout().firstTick, 0).x(), start.x());
  EXPECT_EQ(tree().pointOf(tree().layout().firstTick, 0).y(), start.y());
}

TEST_F(PhylogenyView, AnotherWorldLetsGoOfTheChoiceAndTheCollapses) {
  view().showPhylogeny();
  const uint32_t child = livingBranch();
  const uint32_t parent = speciesById(f.sim, child)->parent;
  tree().toggleCollapsed(parent);
  view().chooseSpecies(parent);
  // The simulation itself is unchanged, so the parent still has a row to look up, and the notice
  // alone must clear the choice and the collapse.
  view().worldReplaced();
  EXPECT_EQ(tree().selectedSpecies(), 0u);
  EXPECT_FALSE(tree().layout().rows[std::size_t(tree().layout().rowOf(parent))].collapsed);
}
}  // namespace
