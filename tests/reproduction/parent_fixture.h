#pragma once
// A world with one listed parent at (300, 300), heading east, old and fed enough to reproduce,
// whose genome expresses nothing (codes below 128 decode to no operation).

#include "core/live_list_operations.h"
#include "core/world.h"
#include "core/sound_events.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ParentFixture : public ::testing::Test {
protected:
  static constexpr float kX = 300, kY = 300;
  static constexpr int32_t kStartColour = 8557389;  ///< a newborn's colour with no genes expressed

  ScriptedRandom random;
  ManualClock clock{3600};
  Simulation& sim = freshSimulation(random, clock);

  LifeCell& organismAt(float x, float y, const std::u16string& genome) {
    LifeCell& cell = placeSampleOrganism(sim, x, y);
    cell.genome = genome;
    cell.age = 10;
    cell.displayColour = kStartColour;
    cell.food = 1.375;
    cell.nutrientRed = 0.0625;
    cell.nutrientGreen = 0.1;
    cell.nutrientBlue = 0.3;
    return cell;
  }
  LifeCell& parent() { return cellAt(sim, kX, kY); }
  LifeCell& cellAhead(int distance) { return cellAt(sim, kX + float(distance), kY); }

  /// The cells around the parent, the live list and the counters.
  struct Snapshot {
    std::vector<LifeCell> cells;
    std::string liveList;
    int32_t population, plants, animals;
  };
  Snapshot snapshot() {
    Snapshot s{{}, sim.liveList.text(), sim.population, sim.plantCount, sim.animalCount};
    for (int x = 280; x <= 320; ++x)
      for (int y = 280; y <= 320; ++y) s.cells.push_back(cellAtIndex(sim, x, y));
    return s;
  }
  void expectUnchangedSince(const Snapshot& before) {
    const Snapshot after = snapshot();
    EXPECT_EQ(after.liveList, before.liveList);
    EXPECT_EQ(after.population, before.population);
    EXPECT_EQ(after.plants, before.plants);
    EXPECT_EQ(after.animals, before.animals);
    for (std::size_t k = 0; k < before.cells.size(); ++k)
      EXPECT_TRUE(after.cells[k] == before.cells[k]) << "cell " << k;
  }
};

