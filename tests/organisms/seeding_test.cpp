#include "organisms/seeding.h"

#include "core/invariants.h"
#include "core/live_list_operations.h"
#include "core/world.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace {
/// Scripted draws first, then one value for ever: a source on which mutation changes nothing.
class ScriptedThenConstant final : public RandomSource {
public:
  ScriptedThenConstant(std::initializer_list<float> first, float rest) : first_(first), rest_(rest) {}
  float next() override {
    if (first_.empty()) return rest_;
    const float r = first_.front();
    first_.pop_front();
    return r;
  }

private:
  std::deque<float> first_;
  float rest_;
};

/// Quick-start and rule breaking off: no mutation unless a 0.9 test passes, no filter draws.
struct SeedingFixture : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  int columns = 0, rows = 0;  ///< choices of the placement draws

  SeedingFixture() {
    sim.rules.set(Rule::QuickStart, false);
    sim.rules.set(Rule::BreakRules, false);
    columns = nearestInt16(sim.viewWidth - 1) + 1;
    rows = nearestInt16(sim.viewHeight - 1) + 1;
  }

  /// The draws of one organism placed on a free cell without mutation: position, the 0.9 test,
  /// the heading, then the food and the three nutrients.
  void scriptPlainOrganism(float stores = 0.5f) {
    random.push({0.5f, 0.5f, 0.5f, 0.25f, stores, stores, stores, stores});
  }

  /// Every live cell is listed, every listed cell is alive, and the list is as long as it counts.
  void expectConsistentWorld() {
    EXPECT_EQ(findInvariantViolation(sim, false).value_or(""), "");
    EXPECT_EQ(sim.population, sim.liveList.size());
  }
};

TEST_F(SeedingFixture, PlainPlantsTakeTheirDrawsInOrderAndGetSmallStores) {
  random.push({0.1f, 0.2f, 0.5f, 0.0f, 0.99f, 0.99f, 0.99f, 0.99f});
  random.push({0.3f, 0.4f, 0.5f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f});
  random.push({0.6f, 0.7f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(seedOrganisms(sim, 3), 3);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(sim.plantCount, 3);
  EXPECT_EQ(sim.animalCount, 0);

  const float x = wrapX(sim, float(std::floor(0.3 * columns) + double(sim.viewMinX)));
  const float y = wrapY(sim, float(std::floor(0.4 * rows) + double(sim.viewMinY)));
  const LifeCell& second = cellAt(sim, x, y);
  EXPECT_TRUE(second.isAlive());
  EXPECT_TRUE(second.genome.empty());
  EXPECT_EQ(second.motility, 0);
  EXPECT_DOUBLE_EQ(second.food, double(0.1f) * 0.3);
  EXPECT_DOUBLE_EQ(second.nutrientRed, double(0.2f) * 0.2);
  EXPECT_DOUBLE_EQ(second.nutrientBlue, double(0.4f) * 0.2);
  sim.liveList.forEach([&](int cx, int cy) {
    const LifeCell& c = cellAtIndex(sim, cx, cy);
    EXPECT_LT(c.food, 0.3);
    EXPECT_LT(c.nutrientGreen, 0.2);
  });
}

TEST_F(SeedingFixture, AnAnimalStartsWithTheSeedGenome) {
  scriptPlainOrganism();
  EXPECT_EQ(seedOrganisms(sim, -1), 1);
  EXPECT_EQ(random.remaining(), 0u);
  bool found = false;
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& c = cellAtIndex(sim, x, y);
    EXPECT_EQ(c.genome, (std::u16string{0x0A0A, 0x0303}));
    EXPECT_EQ(c.motility, 0.03f);
    found = true;
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(sim.animalCount, 1);
}

TEST_F(SeedingFixture, FractionalCountsAreCutAtTheWholeOrganism) {
  scriptPlainOrganism();
  random.push({0.7f, 0.7f, 0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(seedOrganisms(sim, 2.5), 2);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_EQ(seedOrganisms(sim, 0.4), 0);
  EXPECT_EQ(seedOrganisms(sim, 0), 0);
  EXPECT_EQ(sim.population, 2);
}

TEST_F(SeedingFixture, AMutatedOrganismHandsItsGenomeOnToTheNext) {
  random.push({0.5f, 0.5f, 0.95f});  // the 0.9 test passes: mutation
  random.push({0.999f, 65.5f / 256, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});  // append 'A' only
  random.push({0.25f, 0.5f, 0.5f, 0.5f, 0.5f});
  random.push({0.2f, 0.2f, 0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f});  // no mutation of its own
  EXPECT_EQ(seedOrganisms(sim, 2), 2);
  EXPECT_EQ(random.remaining(), 0u);
  sim.liveList.forEach([&](int x, int y) { EXPECT_EQ(cellAtIndex(sim, x, y).genome, u"A"); });
}

TEST_F(SeedingFixture, QuickStartAnimalsAreReadFromTheirSeedMarker) {
  sim.rules.set(Rule::QuickStart, true);
  random.push({0.0f, 1 / 64.0f, 2 / 64.0f, 63.5f / 64});  // quick-start text 0, 1, 2, 63
  random.push({0.5f, 0.5f, 0.5f});                         // position, the 0.9 test: quick-start mutates
  random.push({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});       // mutation: no operator fires
  random.push({0.25f, 0.5f, 0.5f, 0.5f, 0.5f});            // heading, stores
  EXPECT_EQ(seedOrganisms(sim, -1), 1);
  EXPECT_EQ(random.remaining(), 0u);
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& c = cellAtIndex(sim, x, y);
    EXPECT_EQ(c.genome, (std::u16string{0x0A0A, 0x0303, 0, 1, 2, 63}));
    EXPECT_EQ(c.motility, 0.03f);
    EXPECT_DOUBLE_EQ(c.food, 0.5 * 0.3);  // birth reset the mutation's cost
  });
}

TEST_F(SeedingFixture, AnAnimalWhoseMarkerIsGoneGetsTheSeedGenomeInFront) {
  random.push({0.5f, 0.5f, 0.95f});
  // Mutation: point mutation A turns the marker 0x0A0A into 0x0A08 (offset -2, low byte).
  random.push({0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f});
  random.push({0.25f, 0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(seedOrganisms(sim, -1), 1);
  EXPECT_EQ(random.remaining(), 0u);
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& c = cellAtIndex(sim, x, y);
    EXPECT_EQ(c.genome, (std::u16string{0x0A0A, 0x0303, 0x0A08, 0x0303}));
    EXPECT_EQ(c.motility, 0.03f);
  });
}

// With rule breaking on, each organism reads "Quick-start evolution", draws r and consults the
// filter, and only then decides: the filter's draw is taken even when r alone passes.
struct FilteredMutationCase {
  float r, filterDraw;
  bool mutated;
};

class SeedingWithRuleBreaking : public SeedingFixture,
                                public ::testing::WithParamInterface<FilteredMutationCase> {};

TEST_P(SeedingWithRuleBreaking, TheFilterDrawIsTakenWhateverRGives) {
  const FilteredMutationCase c = GetParam();
  sim.rules.set(Rule::BreakRules, true);
  random.push(0.5f);                                // quick-start read once for the batch: off
  random.push({0.5f, 0.5f, c.r, c.filterDraw});     // position, r, the filter's draw
  // Mutation of an empty genome: no append or duplication, the refill reads quick-start (off:
  // four code-0 codons), then weight, two point mutations and a deletion that do not fire.
  if (c.mutated) random.push({0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f});
  random.push({0.25f, 0.5f, 0.5f, 0.5f, 0.5f});      // heading, stores
  EXPECT_EQ(seedOrganisms(sim, 1), 1);
  EXPECT_EQ(random.remaining(), 0u);
  ASSERT_EQ(sim.liveList.size(), 1);
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& cell = cellAtIndex(sim, x, y);
    EXPECT_EQ(cell.genome, c.mutated ? std::u16string(4, char16_t(0)) : std::u16string());
    EXPECT_DOUBLE_EQ(cell.food, 0.5 * 0.3);
  });
}

INSTANTIATE_TEST_SUITE_P(Seeding, SeedingWithRuleBreaking,
                         ::testing::Values(FilteredMutationCase{0.95f, 0.5f, true},     // r passes
                                           FilteredMutationCase{0.95f, 0.005f, true},   // both pass
                                           FilteredMutationCase{0.5f, 0.005f, true},    // the filter breaks
                                           FilteredMutationCase{0.5f, 0.5f, false}));   // neither

TEST_F(SeedingFixture, APlantThatWouldMoveIsMutatedAndRebornUntilItStands) {
  random.push({0.5f, 0.5f, 0.95f});
  // Mutation: append code 138 (op 10), duplicate it: op 10 with operand 10.
  random.push({0.999f, 138.5f / 256, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  random.push(0.25f);  // birth: an animal, motility 0.1
  // Mutation deletes both codons, rebirth draws a heading: motility 0 now.
  random.push({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.995f, 0.0f, 0.75f});
  random.push({0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(seedOrganisms(sim, 1), 1);
  EXPECT_EQ(random.remaining(), 0u);
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& c = cellAtIndex(sim, x, y);
    EXPECT_EQ(c.motility, 0);
    EXPECT_TRUE(c.genome.empty());
    EXPECT_EQ(c.heading, float(0.25 * 2 * 3.14159265358979));  // rebirth keeps the heading
  });
  // Birth counted it as an animal; the rebirth did not count it again.
  EXPECT_EQ(sim.animalCount, 1);
  EXPECT_EQ(sim.plantCount, 0);
}

TEST_F(SeedingFixture, APlantThatNeverStopsMovingIsGivenUpAfterABound) {
  // After the scripted start every draw is 0.5, under which mutation changes nothing at all.
  ScriptedThenConstant source({0.5f, 0.5f, 0.95f, 0.999f, 138.5f / 256, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.5f);
  sim.random = &source;
  EXPECT_EQ(seedOrganisms(sim, 1), 1);
  EXPECT_EQ(sim.liveList.size(), 1);
  sim.liveList.forEach([&](int x, int y) { EXPECT_EQ(cellAtIndex(sim, x, y).motility, 0.1f); });
  expectConsistentWorld();
}

struct SmallWindowFixture : SeedingFixture {
  SmallWindowFixture() {
    sim.zoomFactor = 350;  // a window of 2 x 2 cells
    computeActiveWindow(sim);
  }
  void occupy(int x, int y) {
    cellAtIndex(sim, x, y).alive = 1;
    cellAtIndex(sim, x, y).age = 7;
    addToLiveList(sim, float(x), float(y));
  }
};

TEST_F(SmallWindowFixture, ANearlyFullWindowCostsEveryTryAndOverwritesTheLastPosition) {
  ASSERT_EQ(nearestInt16(sim.viewWidth - 1) + 1, 2);
  ASSERT_EQ(nearestInt16(sim.viewHeight - 1) + 1, 2);
  // One cell is free, but the draws never reach it.
  occupy(349, 299);
  occupy(350, 299);
  occupy(349, 300);
  for (int i = 0; i < 2 * 1301; ++i) random.push(0.0f);
  random.push({0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(seedOrganisms(sim, 1), 1);
  EXPECT_EQ(random.remaining(), 0u);
  const LifeCell& c = cellAt(sim, wrapX(sim, sim.viewMinX), wrapY(sim, sim.viewMinY));
  EXPECT_EQ(c.age, 0);
  EXPECT_EQ(sim.liveList.size(), 3);
  expectConsistentWorld();
}

TEST_F(SmallWindowFixture, AFullWindowTakesNoDrawAndPlacesNothing) {
  for (int x = 349; x <= 350; ++x)
    for (int y = 299; y <= 300; ++y) occupy(x, y);
  EXPECT_EQ(seedOrganisms(sim, 5), 0);  // the scripted source has nothing to give
  EXPECT_EQ(seedOrganisms(sim, -5), 0);
  EXPECT_EQ(sim.liveList.size(), 4);
  for (int x = 349; x <= 350; ++x)
    for (int y = 299; y <= 300; ++y) EXPECT_EQ(cellAtIndex(sim, x, y).age, 7);
}

TEST(SeedingUntilFull, SeedingStopsWhenEveryPlaceOfTheWindowHoldsAnOrganism) {
  // Small windows; in the panned one the half-cell positions share cells, so fewer are reached.
  const struct { float zoom, panX, panY; } windows[] = {{50, 0, 0}, {20, 340, 290}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.zoom);
    SeededRandom random(11);
    ManualClock clock;
    Simulation& sim = freshSimulation(random, clock);
    sim.zoomFactor = w.zoom;
    sim.panX = w.panX;
    sim.panY = w.panY;
    computeActiveWindow(sim);
    EXPECT_EQ(seedOrganisms(sim, 100), 100);  // room enough: all of them
    // Far more than there is room for: it stops once no place a placement can draw is free.
    EXPECT_LT(seedOrganisms(sim, 1e5), 1e5);
    const int columns = nearestInt16(sim.viewWidth - 1), rows = nearestInt16(sim.viewHeight - 1);
    for (int i = 0; i <= columns; ++i)
      for (int j = 0; j <= rows; ++j)
        ASSERT_TRUE(cellAt(sim, wrapX(sim, float(i + double(sim.viewMinX))), wrapY(sim, float(j + double(sim.viewMinY))))
                        .isAlive())
            << i << ", " << j;
    const int listed = sim.liveList.size();
    EXPECT_EQ(seedOrganisms(sim, -3), 0);
    EXPECT_EQ(sim.liveList.size(), listed);
    EXPECT_EQ(findInvariantViolation(sim, false).value_or(""), "");
  }
}

TEST_F(SeedingFixture, ProgressIsReportedAndAStopKeepsAConsistentWorld) {
  SeededRandom seeded(3);
  sim.random = &seeded;
  sim.rules.set(Rule::QuickStart, true);
  std::vector<double> reports;
  const double placed = seedOrganisms(sim, 1e300, [&](double done, double requested) {
    reports.push_back(done);
    EXPECT_EQ(requested, 1e300);
    return reports.size() < 2;
  });
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_GT(reports[0], 0);
  EXPECT_EQ(placed, reports[1]);
  EXPECT_EQ(sim.liveList.size(), int(placed));
  expectConsistentWorld();
}

TEST_F(SeedingFixture, ProgressThatGoesOnSeedsEverything) {
  SeededRandom seeded(4);
  sim.random = &seeded;
  int reports = 0;
  EXPECT_EQ(seedOrganisms(sim, -1000, [&](double, double) { return ++reports > 0; }), 1000);
  EXPECT_GT(reports, 0);
  EXPECT_EQ(sim.liveList.size(), 1000);
  expectConsistentWorld();
}

struct CullingFixture : SeedingFixture {
  /// A listed organism at (x, y); `animal` gives it motility.
  void place(int x, int y, bool animal) {
    placeOrganism(sim, float(x), float(y), animal ? 0.5f : 0);
  }
  bool alive(int x, int y) { return cellAtIndex(sim, x, y).isAlive(); }
};

TEST_F(CullingFixture, AnimalsAreRemovedUpToWhatTheCountersOffer) {
  place(300, 200, true);
  place(301, 200, false);
  place(302, 200, true);
  place(303, 200, false);
  place(304, 200, true);
  cullOrganisms(sim, -5);
  EXPECT_FALSE(alive(300, 200) || alive(302, 200) || alive(304, 200));
  EXPECT_TRUE(alive(301, 200) && alive(303, 200));
  EXPECT_EQ(sim.animalCount, 0);
  EXPECT_EQ(sim.plantCount, 2);
}

TEST_F(CullingFixture, OnlyTheActiveWindowIsCulled) {
  sim.zoomFactor = 1;  // listed while the whole world was shown, then zoomed in
  computeActiveWindow(sim);
  place(10, 200, false);
  place(300, 200, false);
  place(690, 590, false);
  place(301, 200, false);
  sim.zoomFactor = 1.5f;
  computeActiveWindow(sim);
  cullOrganisms(sim, 4);
  EXPECT_TRUE(alive(10, 200) && alive(690, 590));
  EXPECT_FALSE(alive(300, 200) || alive(301, 200));
  EXPECT_EQ(sim.liveList.text(), "[A,C8][2B2,24E]");
}

TEST_F(CullingFixture, TheWalkStartsAtTheSecondEntryAndEndsWithTheFirst) {
  place(300, 200, false);
  place(301, 200, false);
  place(302, 200, false);
  cullOrganisms(sim, 1);
  EXPECT_TRUE(alive(300, 200) && alive(302, 200));
  EXPECT_FALSE(alive(301, 200));
  cullOrganisms(sim, 2);
  EXPECT_EQ(sim.liveList.size(), 0);
  cullOrganisms(sim, 3);
  cullOrganisms(sim, -3);
  EXPECT_EQ(sim.population, 0);
}
}  // namespace
