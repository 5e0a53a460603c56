#include "organisms/mutation.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFoodCostPerCodon = 0.0001;
constexpr int kRefillLength = 4;

/// floor(u x L) + 1 for a fresh draw u: a position in 1..L.
std::size_t uniformPosition(Simulation& sim, std::size_t length) {
  return std::size_t(std::floor(double(draw(sim)) * double(length))) + 1;
}

void appendCharacter(Simulation& sim, std::u16string& genome) {
  if (!(double(draw(sim)) > 0.995)) return;
  genome.push_back(characterForCode(int(std::floor(double(draw(sim)) * 256))));
}

/// Duplicates a short run in place, so that it stands twice in a row.
void duplicateRun(Simulation& sim, std::u16string& genome) {
  const bool shortGenome = genome.size() < 20;
  const double threshold = shortGenome ? 0.9 : 0.99;
  const std::size_t runLength = shortGenome ? 4 : 2;
  if (!(double(draw(sim)) > threshold)) return;
  const std::size_t p = uniformPosition(sim, genome.size());
  if (p > genome.size()) return;  // an empty genome has no run to copy
  genome.insert(p - 1, genome.substr(p - 1, runLength));
}

/// An empty genome becomes four codons: random ones (never code 10) under quick-start, else code 0.
void refillEmpty(Simulation& sim, std::u16string& genome) {
  if (!genome.empty()) return;
  if (readRule(sim, Rule::QuickStart)) {
    for (int i = 0; i < kRefillLength; ++i)
      genome.push_back(characterForCode(int(std::floor(double(draw(sim)) * 255))));
    std::replace(genome.begin(), genome.end(), char16_t(10), char16_t(0));
  } else {
    genome.assign(kRefillLength, char16_t(0));
  }
}

/// 2 when the codons at p and p + 1 are both code 0, else 1.
int mutationWeight(Simulation& sim, const std::u16string& genome) {
  const std::size_t p = uniformPosition(sim, genome.size());
  return p < genome.size() && genome[p - 1] == 0 && genome[p] == 0 ? 2 : 1;
}

/// Nudges the low byte by -2..+2; one time in ten the bytes also move up one place.
void mutateBytes(Simulation& sim, std::u16string& genome, std::size_t p) {
  const int lo = genome[p - 1] & 0xFF, hi = genome[p - 1] >> 8;
  const int offset = int(std::floor(double(draw(sim)) * 5)) - 2;
  const int v = std::clamp(lo + offset, 0, 255);
  if (double(draw(sim)) > 0.1) genome[p - 1] = char16_t(hi * 256 + v);
  else genome[p - 1] = char16_t(v * 256 + hi);
}

void pointMutationAnywhere(Simulation& sim, std::u16string& genome, int weight) {
  if (!(double(draw(sim)) * weight > 0.11)) return;
  mutateBytes(sim, genome, uniformPosition(sim, genome.size()));
}

/// A point mutation that favours the start of the genome.
void pointMutationNearStart(Simulation& sim, std::u16string& genome, int weight) {
  if (!(double(draw(sim)) * weight > 0.11)) return;
  const std::size_t p1 = uniformPosition(sim, genome.size());
  mutateBytes(sim, genome, uniformPosition(sim, p1));
}

void deleteRun(Simulation& sim, std::u16string& genome) {
  if (!(double(draw(sim)) > 0.99)) return;
  const std::size_t p = uniformPosition(sim, genome.size());
  genome.erase(p - 1, 3);
}
}  // namespace

void mutateGenome(Simulation& sim, float x, float y) {
  LifeCell& c = cellAt(sim, x, y);
  if (!c.isAlive()) return;
  std::u16string& genome = c.genome;
  appendCharacter(sim, genome);
  duplicateRun(sim, genome);
  refillEmpty(sim, genome);
  const int weight = mutationWeight(sim, genome);
  pointMutationAnywhere(sim, genome, weight);
  pointMutationNearStart(sim, genome, weight);
  deleteRun(sim, genome);
  c.food -= double(genome.size()) * kFoodCostPerCodon;
}
