/*
 * Runs real birth in one cell of a private world, copies the finished record out, then unlists and
 * blanks the cell so that the next genome finds it empty.
 */
#include "organisms/newborn_preview.h"

#include "core/live_list_operations.h"
#include "core/world.h"
#include "organisms/birth.h"

namespace {
/// The scratch world's cell the newborn develops in.
constexpr float kScratchX = kWorldWidth / 2, kScratchY = kWorldHeight / 2;
}  // namespace

NewbornPreview::NewbornPreview() : scratch_(std::make_unique<Simulation>(random_, clock_)) {
  scratch_->lineage.recording = false;  // a scratch newborn is nobody's ancestor
}

// Defined here because deleting the scratch world needs the complete Simulation type, which the
// header only declares.
NewbornPreview::~NewbornPreview() = default;

LifeCell NewbornPreview::develop(const std::u16string& genome, const RuleSwitches& rules) {
  Simulation& sim = *scratch_;
  sim.rules = rules;
  LifeCell& cell = cellAt(sim, kScratchX, kScratchY);
  cell = LifeCell{};
  cell.genome = genome;
  initNewborn(sim, kScratchX, kScratchY);
  LifeCell newborn = cell;
  removeFromLiveList(sim, kScratchX, kScratchY);
  cell = LifeCell{};
  return newborn;
}
