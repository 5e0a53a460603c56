// The Organism window's texts: the heading in degrees, the end of following, and the ancestry:
// parents, generation, species and the genes that differ from each parent; the line of descent
// with its steps opened, and the living descendants.

#include "ui/organism_inspector.h"

#include "window_fixture.h"

#include "ui/ancestry_panel.h"

#include "organisms/birth.h"
#include "organisms/death.h"
#include "support/genome_units.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {
// Checks the texts and colours of the inspector and its ancestry panel against small worlds
// written by hand. `Ancestry` puts organisms into cells and notes their parents, and
// `LineOfDescent` builds a fixed family on top of it. A test sets the tick by hand before a birth
// or death that should carry it, points the inspector at a cell or a record, and reads the fields
// back. Opening a living relative moves `sim.observation.followed`, while opening a dead one shows
// what the genealogy keeps of it.
TEST(HeadingText, ShowsRadiansAndDegreesWithinAFullTurn) {
  constexpr float pi = std::numbers::pi_v<float>;
  // Radians are shown as given, while degrees are brought into one turn: 7 rad is 401.07°, shown
  // as 41.1°, and -20 rad is -1145.9°, which four added turns make 294.1°. Just short of a full
  // turn the rounding would give 360.0°, so that has to read 0.0°. An infinite heading has no
  // degrees.
  const struct {
    float radians;
    const char* text;
  } cases[] = {
      {0, "0.000 rad, 0.0°"},
      {pi, "3.142 rad, 180.0°"},
      {-pi / 2, "-1.571 rad, 270.0°"},
      {7, "7.000 rad, 41.1°"},
      {-20, "-20.000 rad, 294.1°"},
      {2 * pi - 0.0001f, "6.283 rad, 0.0°"},  // just short of a turn
      {-0.0001f, "-0.000 rad, 0.0°"},
      {std::numeric_limits<float>::infinity(), "inf rad"},
  };
  for (const auto& c : cases) EXPECT_EQ(headingText(c.radians), QString::fromUtf8(c.text)) << c.radians;
}

TEST(OrganismInspector, SaysWhenANewbornTookTheCellOfTheOrganismShown) {
  SeededRandom random{8};
  WindowFixture f{random};
  placeDrawnOrganism(f.sim, 120, 130, 2);
  cellAt(f.sim, 120, 130).age = 9;
  OrganismInspector inspector(f.sim);
  inspector.inspect(120, 130);
  // The field holds age and lifespan together; the part before the first space is the age alone.
  // Nine serves as the mark of the first organism.
  EXPECT_EQ(inspector.field(QStringLiteral("Age / lifespan")).section(QLatin1Char(' '), 0, 0), QStringLiteral("9"));
  f.sim.observation.ticks = 31;
  // The newborn is written into the very cell being inspected, so its position cannot tell the two
  // apart. The tick is set first because the status names it.
  initNewborn(f.sim, 120, 130);
  inspector.refresh();
  EXPECT_EQ(inspector.status(), QStringLiteral("replaced by a newborn at tick 31"));
  // The record last seen stays on show, not the newborn's.
  EXPECT_EQ(inspector.field(QStringLiteral("Age / lifespan")).section(QLatin1Char(' '), 0, 0), QStringLiteral("9"));
}

/// A genome of these codon values, two to a gene.
std::u16string genomeOf(std::initializer_list<int> values) {
  std::u16string genome;
  for (int v : values) genome.push_back(unitOf(v));
  return genome;
}

/// A simulation whose organisms are written by hand and given ids as their births would.
struct Ancestry : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock{0};
  Simulation& sim = freshSimulation(random, clock);

  /// An organism of this genome at (x, y), noted as born of these parents; its id.
  uint64_t place(float x, float y, const std::u16string& genome, uint64_t first = 0, uint64_t second = 0) {
    placeOrganism(sim, x, y).genome = genome;
    // A parent id of zero means none: two zeros make a root, a first parent alone a clone, and
    // both a mating.
    noteParents(sim, x, y, first, second);
    return organismId(sim, x, y);
  }
  QString speciesOf(uint64_t id) const { return QString::fromStdString(speciesName(lineageOf(sim, id)->species)); }
};

TEST_F(Ancestry, ShowsParentsGenerationSpeciesAndTheGenesThatDifferFromEachParent) {
  const std::u16string founder = genomeOf({10, 3, 32, 1, 13, 5});
  const uint64_t parent = place(10, 10, founder);
  // Differs from the founder in the last value only, so a child's third gene shows which of the
  // two it came from.
  const uint64_t partner = place(12, 10, genomeOf({10, 3, 32, 1, 13, 9}));
  const struct {
    const char* what;
    std::u16string genome;
    std::array<uint64_t, 2> parents;
    const char* parentsText;
    int generation;
    std::vector<int> differingRows;  ///< bit 0: differs from the first parent, bit 1: from the second
  } cases[] = {
      {"root", genomeOf({10, 3, 32, 1, 13, 7}), {0, 0}, "no parent", 0, {0, 0, 0}},
      {"clone", genomeOf({10, 3, 32, 2, 13, 5}), {parent, 0}, "one:", 1, {0, 1, 0}},
      {"unchanged clone", founder, {parent, 0}, "one:", 1, {0, 0, 0}},
      // The first gene is new, the third is the partner's, and a fourth lies beyond both parents' ends.
      {"mating", genomeOf({10, 4, 32, 1, 13, 9, 32, 1}), {parent, partner}, "two (a mating):", 1, {3, 0, 1, 3}},
  };
  // Each case gets a cell of its own, two columns on from the last and ten rows below the parents,
  // so no organism overwrites another.
  int column = 20;
  for (const auto& c : cases) {
    const uint64_t id = place(float(column), 20, c.genome, c.parents[0], c.parents[1]);
    OrganismInspector inspector(sim);
    inspector.inspect(column, 20);
    column += 2;
    EXPECT_TRUE(inspector.field(QStringLiteral("Id")).startsWith(QStringLiteral("#%1,").arg(id))) << c.what;
    EXPECT_EQ(inspector.field(QStringLiteral("Parents")), QString::fromUtf8(c.parentsText)) << c.what;
    EXPECT_EQ(inspector.field(QStringLiteral("Generation")), QString::number(c.generation)) << c.what;
    EXPECT_TRUE(inspector.field(QStringLiteral("Species")).startsWith(speciesOf(id))) << c.what;
    for (int p = 0; p < 2; ++p) {
      QPushButton* button = inspector.parentButton(p);
      // The inspector itself is not shown in this test, so `isVisible` would be false for its
      // buttons in any case; `isVisibleTo` asks whether a button would show if the inspector did.
      EXPECT_EQ(button->isVisibleTo(&inspector), c.parents[std::size_t(p)] != 0) << c.what << " parent " << p;
      if (c.parents[std::size_t(p)] != 0) {
        EXPECT_EQ(button->text(), QStringLiteral("#%1 plant, %2").arg(c.parents[std::size_t(p)]).arg(speciesOf(c.parents[std::size_t(p)])))
            << c.what;
      }
    }
    // In the mating, gene 10 4 differs from both parents' 10 3, giving 1 + 2 = 3. Gene 32 1 is
    // shared by all, giving 0, and 13 9 differs from the first parent's 13 5 alone, giving 1. The
    // fourth gene has no counterpart in either parent, so it counts as different from both, again
    // 3.
    EXPECT_EQ(inspector.differingRows(), c.differingRows) << c.what;
    QTableWidget& table = *inspector.genomeTable();
    ASSERT_EQ(table.rowCount(), int(c.differingRows.size())) << c.what;
    for (int row = 0; row < table.rowCount(); ++row) {
      const int differs = c.differingRows[std::size_t(row)];
      const QColor shown = table.item(row, 1)->background().color();
      // The colour index is the row's bits less one: 0 for the first parent only, 1 for the second
      // only, 2 for both. Trying all three also shows that an unchanged gene, with bits 0, has
      // none of these colours.
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shown == OrganismInspector::differenceColour(k), differs == k + 1) << c.what << " row " << row;
    }
  }
}

TEST_F(Ancestry, AClickOnALivingParentInspectsItAndOnADeadOneShowsItsRecord) {
  const uint64_t parent = place(10, 10, genomeOf({10, 3}));
  sim.observation.ticks = 40;
  // The partner is itself a child of the first parent, so it is of generation 1. That is what the
  // inspector must show once the click has moved it there.
  const uint64_t partner = place(30, 12, genomeOf({32, 1}), parent);
  const uint64_t child = place(50, 14, genomeOf({10, 3, 32, 1}), parent, partner);
  OrganismInspector inspector(sim);
  inspector.inspect(50, 14);
  inspector.parentButton(1)->click();
  EXPECT_EQ(sim.observation.followed.organismId, partner);
  EXPECT_EQ(sim.observation.followed.column, 30);
  EXPECT_EQ(sim.observation.followed.row, 12);
  EXPECT_EQ(inspector.field(QStringLiteral("Generation")), QStringLiteral("1"));

  sim.observation.ticks = 75;
  killOrganism(sim, 10, 10);
  // The click above left the inspector on the partner, so it has to return to the child before the
  // dead parent's button can be read.
  inspector.inspect(50, 14);
  EXPECT_EQ(inspector.parentButton(0)->text(), QStringLiteral("#%1 plant, %2, died at tick 75").arg(parent).arg(speciesOf(parent)));
  // The record text is filled by the click on the button, not by inspecting the child, so the
  // parent's id must not be in it yet.
  EXPECT_FALSE(inspector.field(QStringLiteral("Parent record")).contains(QStringLiteral("#%1").arg(parent)));
  inspector.parentButton(0)->click();
  EXPECT_EQ(sim.observation.followed.organismId, child) << "a dead parent is not followed";
  EXPECT_EQ(inspector.field(QStringLiteral("Parent record")),
            QStringLiteral("Parent #%1: plant of species %2, generation 0, born at tick 0, died at tick 75.\n"
                           "Genome: raise motility +0.03")
                .arg(parent)
                .arg(speciesOf(parent)));
}

TEST_F(Ancestry, SaysSoWhenTheGenealogyIsNotRecorded) {
  // Switched off before the organism is placed, so that its birth leaves no record.
  sim.lineage.recording = false;
  place(10, 10, genomeOf({10, 3}));
  OrganismInspector inspector(sim);
  inspector.inspect(10, 10);
  EXPECT_EQ(inspector.field(QStringLiteral("Id")), QStringLiteral("none: the genealogy is not being recorded"));
  EXPECT_EQ(inspector.field(QStringLiteral("Parents")), QStringLiteral("unknown"));
  EXPECT_FALSE(inspector.parentButton(0)->isVisibleTo(&inspector));
  // There is still one entry for each gene, but without known parents there is nothing to differ
  // from.
  EXPECT_EQ(inspector.differingRows(), std::vector<int>{0});
}
/// A line of four generations: a root, its mutated clone, a mating of the clone with a second
/// root, and the mating child's unchanged clone; then a clone that lost a gene. The root and its
/// clone are dead.
struct LineOfDescent : Ancestry {
  uint64_t root = 0, clone = 0, partner = 0, mated = 0, newest = 0, shortened = 0;
  void SetUp() override {
    root = place(10, 10, genomeOf({10, 3, 32, 1, 13, 5}));
    // The tick is moved on before each birth that should have its own, as the record takes its
    // birth tick from here. The last two births share tick 12.
    sim.observation.ticks = 5;
    clone = place(12, 10, genomeOf({10, 4, 32, 1, 13, 5}), root);
    sim.observation.ticks = 6;
    partner = place(30, 30, genomeOf({10, 4, 32, 1, 13, 9}));
    sim.observation.ticks = 9;
    // This genome equals the partner's and differs from the clone's in the third gene, 13 9
    // against 13 5. The step from clone to child therefore shows a change that came from the other
    // parent.
    mated = place(14, 10, genomeOf({10, 4, 32, 1, 13, 9}), clone, partner);
    sim.observation.ticks = 12;
    newest = place(16, 10, genomeOf({10, 4, 32, 1, 13, 9}), mated);
    shortened = place(18, 10, genomeOf({10, 4, 32, 1}), newest);
    sim.observation.ticks = 20;
    killOrganism(sim, 10, 10);
    sim.observation.ticks = 21;
    killOrganism(sim, 12, 10);
  }
  static QString cell(const AncestryPanel& panel, int row, int column) {
    // `item` returns null for a cell that was given no item. Such a cell reads as empty text,
    // which is also what the rows without another parent expect.
    const QTableWidgetItem* item = panel.lineTable()->item(row, column);
    return item ? item->text() : QString();
  }
};

TEST_F(LineOfDescent, RunsBackThroughFirstParentsWithTicksGenerationsOtherParentsAndChangedGenes) {
  OrganismInspector inspector(sim);
  inspector.inspect(16, 10);
  const AncestryPanel& panel = *inspector.ancestryPanel();
  // Newest first, so a position in this list is also the step number that `openStep` takes while
  // the first page is shown. The partner is absent because the line follows first parents only.
  EXPECT_EQ(panel.line(), (std::vector<uint64_t>{newest, mated, clone, root}));
  EXPECT_EQ(panel.summary(),
            QStringLiteral("Line of descent of #%1: 4 organisms, back through first parents to the root #%2.").arg(newest).arg(root));
  const struct {
    const char* generation;
    uint64_t id;
    const char *born, *died;
    uint64_t otherParent;
    const char* changed;
  } rows[] = {
      {"3", newest, "12", "alive", 0, "none"},
      {"2", mated, "9", "alive", partner, "5 lengthen lifespan +27"},  // the partner's gene
      {"1", clone, "5", "21", 0, "1 raise motility +0.04"},
      {"0", root, "0", "20", 0, "root"},
  };
  ASSERT_EQ(panel.lineTable()->rowCount(), 4);
  for (int row = 0; row < 4; ++row) {
    const auto& r = rows[row];
    EXPECT_EQ(cell(panel, row, AncestryPanel::Generation), QString::fromUtf8(r.generation)) << row;
    EXPECT_EQ(cell(panel, row, AncestryPanel::Organism), QStringLiteral("#%1 plant").arg(r.id)) << row;
    EXPECT_EQ(cell(panel, row, AncestryPanel::Born), QString::fromUtf8(r.born)) << row;
    EXPECT_EQ(cell(panel, row, AncestryPanel::Died), QString::fromUtf8(r.died)) << row;
    EXPECT_EQ(cell(panel, row, AncestryPanel::Species), speciesOf(r.id)) << row;
    EXPECT_EQ(cell(panel, row, AncestryPanel::OtherParent), r.otherParent ? QStringLiteral("#%1").arg(r.otherParent) : QString())
        << row;
    // The number before a changed gene is the position of its first codon value counted from one,
    // not the gene's own number: the third gene starts at value 2 * 2 + 1 = 5.
    EXPECT_EQ(cell(panel, row, AncestryPanel::GenesChanged), QString::fromUtf8(r.changed)) << row;
  }
  inspector.inspect(18, 10);
  // The lost gene has no row of its own in the shorter genome, so it is given as a count and not
  // by name.
  EXPECT_EQ(cell(*inspector.ancestryPanel(), 0, AncestryPanel::GenesChanged), QStringLiteral("1 lost at the end"));
}

TEST_F(LineOfDescent, AnOpenedStepShowsItsRecordOrInspectsItWhenItLives) {
  OrganismInspector inspector(sim);
  inspector.inspect(16, 10);
  AncestryPanel& panel = *inspector.ancestryPanel();

  panel.openStep(2);  // the dead clone
  EXPECT_TRUE(inspector.showingRecord());
  EXPECT_FALSE(sim.observation.followed.following) << "a record is not followed";
  EXPECT_EQ(inspector.shownId(), clone);
  EXPECT_EQ(inspector.status(), QStringLiteral("Record of #%1 in the genealogy: died at tick 21").arg(clone));
  EXPECT_EQ(inspector.field(QStringLiteral("Id")), QStringLiteral("#%1, born at tick 5").arg(clone));
  EXPECT_EQ(inspector.field(QStringLiteral("Generation")), QStringLiteral("1"));
  EXPECT_EQ(inspector.field(QStringLiteral("Kind")), QStringLiteral("plant"));
  EXPECT_EQ(inspector.field(QStringLiteral("Age / lifespan")), QStringLiteral("—")) << "known only of a living organism";
  EXPECT_EQ(inspector.parentButton(0)->text(), QStringLiteral("#%1 plant, %2, died at tick 20").arg(root).arg(speciesOf(root)));
  // Its genome gene by gene, the gene changed from its parent highlighted, none marked next.
  QTableWidget& genes = *inspector.genomeTable();
  ASSERT_EQ(genes.rowCount(), 3);
  EXPECT_EQ(genes.item(0, 4)->text(), QStringLiteral("+0.04"));
  EXPECT_EQ(inspector.differingRows(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(genes.item(1, 0)->background().style(), Qt::NoBrush);
  // Opening a step starts the line anew from the organism opened, so step numbers shift: the root
  // was step 3 and is now step 1.
  EXPECT_EQ(panel.line(), (std::vector<uint64_t>{clone, root}));
  // The mating's child, its clone and the shortened clone. The partner lives too, but does not
  // descend from this clone.
  EXPECT_EQ(panel.descendantsSummary(), QStringLiteral("Living descendants: 3"));

  // The records stay whole while the world runs; the record's own ancestor is opened the same way.
  inspector.refresh();
  EXPECT_EQ(inspector.shownId(), clone);
  panel.openStep(1);
  EXPECT_EQ(inspector.shownId(), root);
  EXPECT_EQ(inspector.field(QStringLiteral("Parents")), QStringLiteral("no parent"));

  inspector.inspect(16, 10);
  // With the second argument true, the step opens its other parent. Step 1 is the mating's child,
  // so this leads to the partner, while the plain call further down opens the child itself.
  panel.openStep(1, true);  // the mating's partner, alive
  EXPECT_FALSE(inspector.showingRecord());
  EXPECT_EQ(sim.observation.followed.organismId, partner);
  EXPECT_EQ(sim.observation.followed.column, 30);
  inspector.inspect(16, 10);
  panel.openStep(1);
  EXPECT_EQ(sim.observation.followed.organismId, mated);
  EXPECT_EQ(inspector.status(), QStringLiteral("Alive at tick 21"));
}

TEST_F(LineOfDescent, ListsTheLivingDescendantsAndOpensThem) {
  OrganismInspector inspector(sim);
  ASSERT_TRUE(inspector.showRecordOf(root));
  AncestryPanel& panel = *inspector.ancestryPanel();
  EXPECT_EQ(panel.descendantsSummary(), QStringLiteral("Living descendants: 3"));
  QListWidget& list = *panel.descendantsList();
  ASSERT_EQ(list.count(), 3);
  const uint64_t listed[] = {mated, newest, shortened};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.item(i)->text(), QStringLiteral("#%1 plant").arg(listed[i]));
  // Stands in for the user activating the entry, so the test needs neither a visible list nor a
  // mouse position.
  Q_EMIT list.itemActivated(list.item(1));
  EXPECT_EQ(sim.observation.followed.organismId, newest);
  EXPECT_EQ(panel.shownId(), newest);
  EXPECT_EQ(panel.descendantsSummary(), QStringLiteral("Living descendants: 1"));

  // Past its last descendant's death a dead organism leaves the genealogy at the next pruning.
  for (const float x : {14.0f, 16.0f, 18.0f}) killOrganism(sim, x, 10);
  // Until this call the dead keep their records. The three killed above were all the living
  // descendants the root had; the partner is still alive but is not of its line.
  pruneGenealogy(sim);
  EXPECT_FALSE(inspector.showRecordOf(root));
  panel.refreshNow();
  // The refused request for the root left the panel on the organism opened before, so it is that
  // one's id the message names.
  EXPECT_EQ(panel.summary(), QStringLiteral("#%1 is no longer in the genealogy: it left no living descendant.").arg(newest));
  EXPECT_EQ(panel.lineTable()->rowCount(), 0);
}

TEST_F(Ancestry, ALongLineIsShownAPageAtATime) {
  constexpr int kGenerations = 250;
  uint64_t parent = 0;
  // Each organism is the clone of the one before, and the first has parent 0 and so is the root.
  // Columns wrap after 200, so number 199 lies at (209, 10) and number 200 at (10, 11), and no
  // cell is used twice.
  for (int i = 0; i < kGenerations; ++i) parent = place(float(10 + i % 200), float(10 + i / 200), genomeOf({10, 3}), parent);
  OrganismInspector inspector(sim);
  ASSERT_TRUE(inspector.showRecordOf(parent));
  AncestryPanel& panel = *inspector.ancestryPanel();
  ASSERT_EQ(panel.line().size(), std::size_t(kGenerations));
  // Reads the table anew at each call, since its first row changes with the page.
  const auto firstGeneration = [&] { return panel.lineTable()->item(0, AncestryPanel::Generation)->text().toInt(); };
  EXPECT_EQ(panel.lineTable()->rowCount(), int(AncestryPanel::kStepsPerPage));
  EXPECT_EQ(firstGeneration(), kGenerations - 1);
  EXPECT_FALSE(panel.newerButton()->isEnabled());
  panel.olderButton()->click();
  // The 250 steps fall into pages of 100, 100 and 50, newest first. The first page starts at
  // generation 249, the second at step 100 with generation 249 - 100 = 149, and the third holds
  // steps 200 to 249, ending with the root.
  EXPECT_EQ(panel.firstStepShown(), 100u);
  EXPECT_EQ(firstGeneration(), kGenerations - 101);
  panel.olderButton()->click();
  EXPECT_EQ(panel.lineTable()->rowCount(), 50);
  EXPECT_FALSE(panel.olderButton()->isEnabled());
  EXPECT_EQ(panel.lineTable()->item(49, AncestryPanel::GenesChanged)->text(), QStringLiteral("root"));
  // A step on a later page opens the organism it shows.
  panel.openStep(49);
  // The step number counts within the page: row 49 of the third page is step 200 + 49 = 249, the
  // root. Opening it restarts the line there, so the root is now at the front.
  EXPECT_EQ(inspector.shownId(), panel.line().front());
  EXPECT_EQ(inspector.field(QStringLiteral("Generation")), QStringLiteral("0"));
}
}  // namespace
