#pragma once
// Organisms written straight into cells, and clocks that check how they are read.

#include "core/live_list_operations.h"
#include "core/world.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

/// Makes the cell at (x, y) a live organism and lists it, counted as an animal when `motility` > 0.
/// Its other fields stay as they are, for the test to set.
inline LifeCell& placeOrganism(Simulation& sim, float x, float y, float motility = 0) {
  LifeCell& cell = cellAt(sim, x, y);
  cell.alive = 1;
  cell.motility = motility;
  addToLiveList(sim, x, y);
  return cell;
}

/// A placed organism with birth's starting colours (77, 99, 82 for itself, its mates and its
/// food), vitality 1, lifespan 23 and body size 1.
inline LifeCell& placeSampleOrganism(Simulation& sim, float x, float y, float motility = 0) {
  LifeCell& cell = placeOrganism(sim, x, y, motility);
  cell.vitality = 1;
  cell.lifespan = 23;
  cell.bodySize = 1;
  cell.colourRed = cell.mateColourRed = cell.foodColourRed = 77;
  cell.colourGreen = cell.mateColourGreen = cell.foodColourGreen = 99;
  cell.colourBlue = cell.mateColourBlue = cell.foodColourBlue = 82;
  refreshSketch(sim, x, y);
  return cell;
}

inline void setOwnColour(LifeCell& cell, int16_t r, int16_t g, int16_t b) {
  cell.colourRed = r;
  cell.colourGreen = g;
  cell.colourBlue = b;
}

/// A clock that must not be read.
class UnreadableClock final : public Clock {
public:
  float secondsSinceMidnight() override {
    ADD_FAILURE() << "the clock was read";
    return 0;
  }
};

/// Hands out the listed readings in order, then repeats the last one.
class ScriptedClock final : public Clock {
public:
  ScriptedClock(std::initializer_list<float> readings) : readings_(readings) {}
  float secondsSinceMidnight() override {
    ++reads;
    const float t = readings_.front();
    if (readings_.size() > 1) readings_.pop_front();
    return t;
  }
  int reads = 0;

private:
  std::deque<float> readings_;
};
