#include "behaviour/plague.h"

#include "core/live_list_operations.h"
#include "simulation/scheduler.h"
#include "core/world.h"
#include "recursive_plague_spread.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <map>

namespace {
struct Colour { int16_t red, green, blue; };
constexpr Colour kKin = {120, 60, 30};
constexpr Colour kStranger = {129, 60, 30};  // distance 9: not kin

LifeCell& placeOrganism(Simulation& sim, float x, float y, Colour colour = kKin, float heading = 0) {
  LifeCell& cell = cellAt(sim, x, y);
  cell.alive = 1;
  cell.colourRed = colour.red;
  cell.colourGreen = colour.green;
  cell.colourBlue = colour.blue;
  cell.bodySize = 1;
  cell.bodyLength = 0;
  cell.heading = heading;
  return cell;
}

void fillBlock(Simulation& sim, int x0, int y0, int size) {
  for (int x = x0; x < x0 + size; ++x)
    for (int y = y0; y < y0 + size; ++y) placeOrganism(sim, float(x), float(y));
}

/// The eight neighbours of (300, 300), the first one diagonal so that a search can find it.
constexpr float kNeighbourX[] = {301, 301, 300, 299, 299, 300, 301, 299};
constexpr float kNeighbourY[] = {301, 300, 301, 301, 300, 299, 299, 299};

class Plague : public ::testing::Test {
protected:
  ScriptedRandom random;
  ManualClock clock{3600};
  Simulation& sim = freshSimulation(random, clock);
};

TEST_F(Plague, TheRingIsSampledAroundTheBodyAndOffsetByItsLength) {
  const struct { int16_t bodyLength; float bodySize; bool fullBlock; int16_t expected; } cases[] = {
      {0, 1, true, 8},     // 8 samples (step 0.75), one in each neighbour
      {1, 1, true, 16},    // 16 samples (step 0.375) around (301, 301)
      {0, 1, false, 0},    // alone: a ring of radius 1.414 around itself misses its own cell
      {1, 1, false, 2},    // alone: the shifted ring passes over its own cell twice
      {-1, 1, true, 0},    // length + size 0: no sample
      {-5, 1, true, 0},    // negative: no sample (and no endless ring)
  };
  for (const auto& c : cases) {
    for (int x = 296; x <= 304; ++x)
      for (int y = 296; y <= 304; ++y) cellAt(sim, float(x), float(y)) = LifeCell{};
    if (c.fullBlock) fillBlock(sim, 298, 298, 5);
    LifeCell& organism = placeOrganism(sim, 300, 300);
    organism.bodyLength = c.bodyLength;
    organism.bodySize = c.bodySize;
    EXPECT_EQ(countRingNeighbours(sim, 300, 300), c.expected) << c.bodyLength << " " << c.fullBlock;
  }
  EXPECT_EQ(countRingNeighbours(sim, 310, 310), 0);  // an empty cell
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(Plague, TheRingStartsOneStepPastTheHeading) {
  // With heading 0 the 8 samples fall one in each neighbour; a neighbour straight ahead (east)
  // is met by the last sample (angle 6.0), one to the north-east by the first (0.75).
  placeOrganism(sim, 300, 300);
  placeOrganism(sim, 301, 301);
  EXPECT_EQ(countRingNeighbours(sim, 300, 300), 1);
  cellAt(sim, 300, 300).heading = float(3.14159265358979);  // now the ring starts in the south-west
  EXPECT_EQ(countRingNeighbours(sim, 300, 300), 1);
  cellAt(sim, 301, 301) = LifeCell{};
  placeOrganism(sim, 299, 299);
  EXPECT_EQ(countRingNeighbours(sim, 300, 300), 1);
}

TEST_F(Plague, SamplesThatTheWindowLeavesBeyondTheWorldCountNothing) {
  // The ring of an organism at column 0 samples three cells in column -1 and five in columns 0
  // and 1. A window within the world wraps column -1 onto 699. One that reaches west past the
  // world keeps -1 beyond the world, where it counts nothing; one that starts at 70 steps columns
  // 0 and 1 in by its width, to 700 and 701, beyond the world as well.
  for (int x : {699, 0, 1})
    for (int y : {299, 300, 301}) placeOrganism(sim, float(x), float(y));
  const struct {
    float zoom, panX;
    int16_t expected;
  } cases[] = {{1, 0, 8}, {1, 70, 3}, {1, -70, 5}, {0.5f, 0, 5}};
  for (const auto& c : cases) {
    sim.zoomFactor = c.zoom;
    sim.panX = c.panX;
    computeActiveWindow(sim);
    EXPECT_EQ(countRingNeighbours(sim, 0, 300), c.expected) << c.zoom << " " << c.panX;
  }
}

TEST_F(Plague, TheCountWrapsInSixteenBits) {
  // Length 4000 takes about 33,500 samples, every one of them in a live cell.
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  fillBlock(sim, 98, 98, 5);  // the ring's centre (300 + 4000, 300 + 4000) lies on cell (100, 100)
  placeOrganism(sim, 300, 300).bodyLength = 4000;
  EXPECT_LT(countRingNeighbours(sim, 300, 300), 0);
}

TEST_F(Plague, AnOutbreakNeedsAKinVictimInACrowd) {
  const struct { const char* name; bool startAlive; Colour neighbours; int neighbourCount; int killed; } cases[] = {
      {"empty start", false, kKin, 8, 0},
      {"strangers all around", true, kStranger, 8, 0},
      {"a lone neighbour counts only the start on its ring", true, kKin, 1, 0},
      {"kin all around", true, kKin, 8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int x = 298; x <= 302; ++x)
      for (int y = 298; y <= 302; ++y) cellAt(sim, float(x), float(y)) = LifeCell{};
    if (c.startAlive) placeOrganism(sim, 300, 300);
    for (int k = 0; k < c.neighbourCount; ++k) placeOrganism(sim, kNeighbourX[k], kNeighbourY[k], c.neighbours);
    if (c.killed) random.push({0.5f, 0.5f});  // the first spread draws the victim's own cell
    spreadPlague(sim, 300, 300);
    EXPECT_EQ(random.remaining(), 0u);
    int alive = 0;
    for (int x = 299; x <= 301; ++x)
      for (int y = 299; y <= 301; ++y) alive += cellAt(sim, float(x), float(y)).isAlive();
    EXPECT_EQ(alive, c.neighbourCount + c.startAlive - c.killed);
    EXPECT_EQ(cellAt(sim, 300, 300).isAlive(), c.startAlive);
  }
}

class RecordingHost : public SchedulerHost {
public:
  void yieldToWindow() override {}
  void repaintView() override {}
};

TEST_F(Plague, TheTickStartsAnOutbreakOnlyInACrowdOfAPopulationAbove200) {
  // Twelve listed positions outside the active window take the tick's 26 steps two at a time, so
  // that its last step picks the crowded organism without any phase acting on it.
  const struct { float motility; int neighbours; int32_t population; bool outbreak; } cases[] = {
      {1, 3, 201, false}, {1, 4, 201, true}, {1, 8, 200, false}, {0, 4, 201, false},
      {0, 5, 201, true},
  };
  for (const auto& c : cases) {
    ScriptedRandom draws{0.5f, 0.5f};  // an outbreak's first spread ends at once
    Simulation& world = freshSimulation(draws, clock);  // the fixture's, reset for each case
    world.rules.set(Rule::BreakRules, false);
    world.zoomFactor = 1;  // listed while the window is the whole world, then zoomed past them
    computeActiveWindow(world);
    for (int k = 0; k < 12; ++k) addToLiveList(world, 10, float(200 + k));
    world.zoomFactor = 1.5f;
    computeActiveWindow(world);
    placeOrganism(world, 300, 300).motility = c.motility;
    addToLiveList(world, 300, 300);
    for (int k = 0; k < c.neighbours; ++k) placeOrganism(world, kNeighbourX[k], kNeighbourY[k]);
    world.population = c.population;
    world.scheduler.currentX = 10;
    world.scheduler.currentY = 10;
    RecordingHost host;
    runTick(world, host);

    int alive = 0;
    for (int x = 299; x <= 301; ++x)
      for (int y = 299; y <= 301; ++y) alive += cellAt(world, float(x), float(y)).isAlive();
    EXPECT_EQ(alive, c.neighbours + (c.outbreak ? 0 : 1)) << c.motility << " " << c.neighbours << " " << c.population;
    EXPECT_EQ(draws.remaining(), c.outbreak ? 0u : 2u);
    EXPECT_TRUE(cellAt(world, 300, 300).isAlive());  // never the first victim of its own outbreak
    EXPECT_EQ(world.scheduler.currentX, 300.f);
    EXPECT_EQ(world.scheduler.currentY, 300.f);
  }
}
}  // namespace

namespace {
// A seeded source that, at every draw, stamps the cells of a region that died since the last
// draw with the draw's number: two runs with equal stamps killed the same cells in the same order
// between the same draws (every kill is followed by a draw).
class KillStampingRandom : public RandomSource {
public:
  KillStampingRandom(uint64_t seed, int x0, int y0, int size) : inner_(seed), x0_(x0), y0_(y0), size_(size) {}
  void watch(Simulation& sim) {
    sim_ = &sim;
    for (int x = x0_; x < x0_ + size_; ++x)
      for (int y = y0_; y < y0_ + size_; ++y)
        if (cellAtIndex(sim, x, y).isAlive()) aliveBefore_[{x, y}] = true;
  }
  float next() override {
    stampDeaths();
    ++draws_;
    return inner_.next();
  }
  void stampDeaths() {
    for (auto& [cell, alive] : aliveBefore_) {
      if (alive && !cellAtIndex(*sim_, cell.first, cell.second).isAlive()) {
        alive = false;
        stamps[cell] = draws_;
      }
    }
  }
  std::map<std::pair<int, int>, std::size_t> stamps;  ///< cell -> draws taken before its death was seen

private:
  SeededRandom inner_;
  int x0_, y0_, size_;
  Simulation* sim_ = nullptr;
  std::map<std::pair<int, int>, bool> aliveBefore_;
  std::size_t draws_ = 0;
};

// A patchy colony of two colour families with random headings, sizes and lengths.
void growColony(Simulation& sim, uint64_t seed, int x0, int y0, int size) {
  SeededRandom layout(seed);
  const Colour families[] = {kKin, {60, 200, 90}};
  for (int x = x0; x < x0 + size; ++x) {
    for (int y = y0; y < y0 + size; ++y) {
      if (layout.next() < 0.05f) continue;
      const Colour colour = families[layout.next() < 0.92f ? 0 : 1];
      LifeCell& cell = placeOrganism(sim, float(x), float(y), colour, float(layout.next() * 6.2831853));
      cell.bodySize = layout.next() < 0.7f ? 1.f : 2.f;
      cell.bodyLength = int16_t(layout.next() < 0.8f ? 0 : 1);
    }
  }
}

TEST(PlagueSpread, KillsAndDrawsMatchThoseOfTheRecursiveForm) {
  constexpr int x0 = 280, y0 = 280, size = 30;
  std::size_t deepestOutbreak = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    ManualClock clock(3600);  // a still clock: the search's time limits never cut in
    std::size_t kills[2];
    std::map<std::pair<int, int>, std::size_t> stamps[2];
    int16_t counterAfter[2];
    for (int run = 0; run < 2; ++run) {
      KillStampingRandom random(seed, x0, y0, size);
      Simulation& sim = freshSimulation(random, clock);
      growColony(sim, seed, x0, y0, size);
      random.watch(sim);
      if (run == 0) spreadPlague(sim, 295, 295);
      else recursiveSpread(sim, 295, 295);
      random.stampDeaths();
      kills[run] = random.stamps.size();
      stamps[run] = random.stamps;
      counterAfter[run] = sim.plagueSpreadCount;
    }
    EXPECT_EQ(stamps[0], stamps[1]) << "seed " << seed;
    EXPECT_EQ(counterAfter[0], counterAfter[1]) << "seed " << seed;
    deepestOutbreak = std::max(deepestOutbreak, kills[0]);
  }
  EXPECT_GT(deepestOutbreak, 20u);  // the worlds are crowded enough to test nested spreads
}

TEST(PlagueSpread, ALongChainOfKinDoesNotExhaustTheStack) {
  // A world full of kin: every eastward spread finds a fresh victim, so each one is a level
  // nested in the one before, thousands deep.
  constexpr std::size_t steps = 6000;
  EastwardDraws random(steps);
  ManualClock clock(3600);
  Simulation& sim = freshSimulation(random, clock);
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  for (int x = 0; x < kWorldWidth; ++x)
    for (int y = 0; y < kWorldHeight; ++y) placeOrganism(sim, float(x), float(y));
  spreadPlague(sim, 10, 10);

  int killed = 0;
  for (const LifeCell& cell : sim.world) killed += !cell.isAlive();
  EXPECT_EQ(killed, int(steps) + 1);
  // Each eastward pair nested a level. Unwinding, the deepest three levels each draw their own
  // cell; from then on the shared counter is past 2 and the levels above end without a draw.
  EXPECT_EQ(random.taken, 2 * steps + 6);
}
}  // namespace
