// The Organism window's texts: the heading in degrees, the end of following, and the ancestry:
// parents, generation, species and the genes that differ from each parent.

#include "ui/organism_inspector.h"

#include "window_fixture.h"

#include "organisms/birth.h"
#include "organisms/death.h"
#include "support/genome_units.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {
TEST(HeadingText, ShowsRadiansAndDegreesWithinAFullTurn) {
  constexpr float pi = std::numbers::pi_v<float>;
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
  EXPECT_EQ(inspector.field(QStringLiteral("Age / lifespan")).section(QLatin1Char(' '), 0, 0), QStringLiteral("9"));
  f.sim.observation.ticks = 31;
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
    noteParents(sim, x, y, first, second);
    return organismId(sim, x, y);
  }
  QString speciesOf(uint64_t id) const { return QString::fromStdString(speciesName(lineageOf(sim, id)->species)); }
};

TEST_F(Ancestry, ShowsParentsGenerationSpeciesAndTheGenesThatDifferFromEachParent) {
  const std::u16string founder = genomeOf({10, 3, 32, 1, 13, 5});
  const uint64_t parent = place(10, 10, founder);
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
      EXPECT_EQ(button->isVisibleTo(&inspector), c.parents[std::size_t(p)] != 0) << c.what << " parent " << p;
      if (c.parents[std::size_t(p)] != 0) {
        EXPECT_EQ(button->text(), QStringLiteral("#%1 plant, %2").arg(c.parents[std::size_t(p)]).arg(speciesOf(c.parents[std::size_t(p)])))
            << c.what;
      }
    }
    EXPECT_EQ(inspector.differingRows(), c.differingRows) << c.what;
    QTableWidget& table = *inspector.genomeTable();
    ASSERT_EQ(table.rowCount(), int(c.differingRows.size())) << c.what;
    for (int row = 0; row < table.rowCount(); ++row) {
      const int differs = c.differingRows[std::size_t(row)];
      const QColor shown = table.item(row, 1)->background().color();
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shown == OrganismInspector::differenceColour(k), differs == k + 1) << c.what << " row " << row;
    }
  }
}

TEST_F(Ancestry, AClickOnALivingParentInspectsItAndOnADeadOneShowsItsRecord) {
  const uint64_t parent = place(10, 10, genomeOf({10, 3}));
  sim.observation.ticks = 40;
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
  inspector.inspect(50, 14);
  EXPECT_EQ(inspector.parentButton(0)->text(), QStringLiteral("#%1 plant, %2, died at tick 75").arg(parent).arg(speciesOf(parent)));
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
  sim.lineage.recording = false;
  place(10, 10, genomeOf({10, 3}));
  OrganismInspector inspector(sim);
  inspector.inspect(10, 10);
  EXPECT_EQ(inspector.field(QStringLiteral("Id")), QStringLiteral("none: the genealogy is not being recorded"));
  EXPECT_EQ(inspector.field(QStringLiteral("Parents")), QStringLiteral("unknown"));
  EXPECT_FALSE(inspector.parentButton(0)->isVisibleTo(&inspector));
  EXPECT_EQ(inspector.differingRows(), std::vector<int>{0});
}
}  // namespace
