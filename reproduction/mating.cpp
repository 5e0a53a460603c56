/*
 * Makes a child from an organism and a partner found near it. Age, food and switches are tested
 * first, then a cell for the child and a partner are sought; the stores and headings of the
 * parents change only after both are found. The child is then filled, reborn, perhaps mutated and
 * noted under both parents.
 */
#include "reproduction/mating.h"

#include "core/lineage.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "reproduction/crossover.h"
#include "reproduction/offspring.h"
#include "reproduction/placement.h"
#include "queries/ring_search.h"

namespace {
/// Which partners the organism's kind may take; each switch is read with its own filter draw.
SearchRequest partnerRequest(Simulation& sim, bool animal) {
  SearchRequest request;
  request.mateTest = true;
  request.mayTakeAnimals = !readRule(sim, animal ? Rule::NoMateAntAnt : Rule::NoMatePlantAnt);
  request.mayTakePlants = !readRule(sim, animal ? Rule::NoMateAntPlant : Rule::NoMatePlantPlant);
  return request;
}
}  // namespace

void mateOrganism(Simulation& sim, float& x, float& y) {
  const float spread = float(4.0 * draw(sim) - 2);  // radians, in [-2, 2)
  LifeCell& organism = cellAt(sim, x, y);
  // With mateAge 10 and a draw of 0.5 the organism must have reached age 12.
  if (double(organism.age) < 4.0 * draw(sim) + double(organism.mateAge)) return;
  if (organism.mateFoodFloor > organism.food) return;
  // Built before the next food test, so its switches are read even when that test ends the call.
  const SearchRequest request = partnerRequest(sim, organism.isAnimal());
  if (organism.food < kReproductionFoodMinimum) return;

  float cx = x, cy = y;
  if (!placeOffspring(sim, cx, cy)) return;
  float mx = x, my = y;
  if (!findOrganismNear(sim, mx, my, request)) return;
  LifeCell& partner = cellAt(sim, mx, my);
  LifeCell& child = cellAt(sim, cx, cy);

  // The partner's copy supplies the fields not set below. It is made before the halving, so the
  // stores must be set again.
  child = partner;
  halveStores(organism);
  halveStores(partner);
  // Adds the halves given up: food 1.0 and 0.6 leave the parents 0.5 and 0.3 and give the child
  // 0.8, so the total stays 1.6.
  child.food = partner.food + organism.food;
  child.nutrientRed = partner.nutrientRed + organism.nutrientRed;
  child.nutrientGreen = partner.nutrientGreen + organism.nutrientGreen;
  child.nutrientBlue = partner.nutrientBlue + organism.nutrientBlue;
  child.genome = crossGenomes(*sim.random, organism.genome, partner.genome);
  noteMating(sim);
  if (ruleChecked(sim, Rule::EnableSounds) && sim.sounds) sim.sounds->playMatingTone();
  const uint64_t organismParent = organismId(sim, x, y), partnerParent = organismId(sim, mx, my);
  rebirthOrganism(sim, cx, cy);
  // Turns the two parents apart, both from the organism's old heading; the child's heading is not
  // touched here.
  spreadHeadings(partner, organism, spread);

  mutateOffspringByChance(sim, cx, cy);
  noteParents(sim, cx, cy, organismParent, partnerParent);
}
