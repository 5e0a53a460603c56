/*
 * Divides an organism once the block, delay, switch, age and food tests pass and a cell is found
 * for the child. The child starts as a copy of the parent, then both are reborn, turned apart and
 * noted under the identity the parent had before.
 */
#include "reproduction/cloning.h"

#include "core/lineage.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "reproduction/offspring.h"
#include "reproduction/placement.h"

void cloneOrganism(Simulation& sim, float& x, float& y) {
  // Drawn ahead of the tests, so a call that returns early has still taken this draw.
  const float spread = float(4.0 * draw(sim) - 2);  // radians, in [-2, 2)
  LifeCell& parent = cellAt(sim, x, y);
  if (parent.cloneBlock > 0) return;
  // A delay of 3 ends three calls; the fourth goes on.
  if (parent.cloneDelay > 0) {
    parent.cloneDelay = int16_t(parent.cloneDelay - 1);
    return;
  }
  if (readRule(sim, parent.isAnimal() ? Rule::NoCloneAnt : Rule::NoClonePlant)) return;
  if (double(parent.age) < double(parent.cloneAge) + 4.0 * draw(sim)) return;
  if (parent.cloneFoodFloor > parent.food) return;
  if (parent.food < kReproductionFoodMinimum) return;

  float cx = x, cy = y;
  if (!placeOffspring(sim, cx, cy)) return;
  noteCloning(sim);
  if (ruleChecked(sim, Rule::EnableSounds) && sim.sounds) sim.sounds->playCloningTone();
  // Halved before the copy: food 1.0 becomes 0.5 in the parent and 0.5 in the child.
  halveStores(parent);
  LifeCell& child = cellAt(sim, cx, cy);
  child = parent;
  // Taken before the rebirths, so that both notes below name the organism that divided.
  const uint64_t parentId = organismId(sim, x, y);
  rebirthOrganism(sim, cx, cy);
  rebirthOrganism(sim, x, y);
  spreadHeadings(child, parent, spread);

  mutateOffspringByChance(sim, cx, cy);
  // Both are daughters of the organism that divided (see core/lineage.h), the child with its
  // genome as mutated.
  noteParents(sim, cx, cy, parentId);
  noteParents(sim, x, y, parentId);
}
