#pragma once
// A world with one listed parent at (300, 300), heading east, old and fed enough to reproduce,
// whose genome expresses nothing (codes below 128 decode to no operation).

#include "core/live_list_operations.h"
#include "core/sound_events.h"
#include "core/world.h"
#include "support/scripted_random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Equal in every field, genome included.
inline bool sameCell(const LifeCell& a, const LifeCell& b) {
  return a.alive == b.alive && a.genome == b.genome && a.genePos == b.genePos && a.geneWait == b.geneWait &&
         a.age == b.age && a.mateSeekAge == b.mateSeekAge && a.mateAge == b.mateAge && a.cloneAge == b.cloneAge &&
         a.lifespan == b.lifespan && a.vitality == b.vitality && a.motility == b.motility && a.speed == b.speed &&
         a.colourRed == b.colourRed && a.colourGreen == b.colourGreen && a.colourBlue == b.colourBlue &&
         a.displayColour == b.displayColour && a.bodySize == b.bodySize && a.heading == b.heading &&
         a.cloneBlock == b.cloneBlock && a.targetX == b.targetX && a.targetY == b.targetY &&
         a.feelerAngle1 == b.feelerAngle1 && a.feelerAngle2 == b.feelerAngle2 && a.bodyLength == b.bodyLength &&
         a.food == b.food && a.foodCapacity == b.foodCapacity && a.mateFoodFloor == b.mateFoodFloor &&
         a.cloneFoodFloor == b.cloneFoodFloor && a.nutrientRed == b.nutrientRed &&
         a.nutrientGreen == b.nutrientGreen && a.nutrientBlue == b.nutrientBlue && a.cloneDelay == b.cloneDelay &&
         a.mateColourRed == b.mateColourRed && a.mateColourGreen == b.mateColourGreen &&
         a.mateColourBlue == b.mateColourBlue && a.foodColourRed == b.foodColourRed &&
         a.foodColourGreen == b.foodColourGreen && a.foodColourBlue == b.foodColourBlue;
}

class CountingSounds : public SoundEvents {
public:
  void playDeathTone() override { ++deaths; }
  void playMatingTone() override { ++matings; }
  void playCloningTone() override { ++clonings; }
  int deaths = 0, matings = 0, clonings = 0;
};

class ParentFixture : public ::testing::Test {
protected:
  static constexpr float kX = 300, kY = 300;
  static constexpr int32_t kStartColour = 8557389;  ///< a newborn's colour with no genes expressed

  ScriptedRandom random;
  ManualClock clock{3600};
  Simulation sim{random, clock};

  LifeCell& organismAt(float x, float y, const std::u16string& genome) {
    LifeCell& cell = cellAt(sim, x, y);
    cell.alive = 1;
    cell.genome = genome;
    cell.age = 10;
    cell.lifespan = 23;
    cell.vitality = 1;
    cell.bodySize = 1;
    cell.colourRed = cell.mateColourRed = cell.foodColourRed = 77;
    cell.colourGreen = cell.mateColourGreen = cell.foodColourGreen = 99;
    cell.colourBlue = cell.mateColourBlue = cell.foodColourBlue = 82;
    cell.displayColour = kStartColour;
    cell.food = 1.375;
    cell.nutrientRed = 0.0625;
    cell.nutrientGreen = 0.1;
    cell.nutrientBlue = 0.3;
    addToLiveList(sim, x, y);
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
      EXPECT_TRUE(sameCell(after.cells[k], before.cells[k])) << "cell " << k;
  }
};

