#pragma once
// What a genome develops into, found by birth's own development on a scratch world of its own,
// so that a design can be judged before it is put down; the running world is never touched.

#include "core/cell.h"
#include "core/clock.h"
#include "core/random_source.h"
#include "core/rules.h"

#include <memory>
#include <string>

struct Simulation;

class NewbornPreview {
public:
  /// Builds the scratch world (as large as a real one: birth reads and lists a cell of it).
  NewbornPreview();
  ~NewbornPreview();
  NewbornPreview(const NewbornPreview&) = delete;
  NewbornPreview& operator=(const NewbornPreview&) = delete;

  /// The record of a newborn with this genome, as birth develops it under these switches (the
  /// colour inversions change the colour it is drawn in). Its heading, and the target point that
  /// follows from it, are the scratch world's own: a newborn's heading is a random draw.
  LifeCell develop(const std::u16string& genome, const RuleSwitches& rules);

private:
  SeededRandom random_;
  ManualClock clock_;
  std::unique_ptr<Simulation> scratch_;
};
