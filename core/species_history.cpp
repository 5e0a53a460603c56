/*
 * Collects the living species into samples and keeps an evenly spaced selection of them. sample()
 * builds one; add() counts it, stores it if its number fits the stride, and calls thin() while a
 * bound is exceeded. restore() checks everything before its first assignment, so a refusal changes
 * nothing.
 */
#include "core/species_history.h"

#include "core/world.h"

#include <bit>

namespace {
/// How many of `taken` samples a stride keeps: those numbered 0, stride, 2 stride, ...
uint64_t keptOf(uint64_t taken, uint64_t stride) { return taken / stride + (taken % stride != 0); }

// Starting from 0 makes id 0 fail as well as repeated ids.
bool soundShares(const SpeciesSample& sample) {
  uint32_t previous = 0;
  for (const SpeciesShare& share : sample.shares) {
    if (share.species <= previous || share.plants < 0 || share.animals < 0) return false;
    previous = share.species;
  }
  return true;
}
}  // namespace

void SpeciesHistory::sample(const Simulation& sim) {
  SpeciesSample sample{.tick = sim.observation.ticks, .shares = {}};
  for (const Species& s : sim.lineage.species.all)
    if (s.living() > 0) sample.shares.push_back({.species = s.id, .plants = s.plants, .animals = s.animals});
  add(std::move(sample));
}

void SpeciesHistory::add(SpeciesSample sample) {
  if (taken_++ % stride_ != 0) return;
  shares_ += sample.shares.size();
  samples_.push_back(std::move(sample));
  while (samples_.size() > 1 && (samples_.size() > capacity_ || shares_ > mostShares_)) thin();
}

// The kept samples are numbered 0, stride, 2 stride, ...: the even places stay.
void SpeciesHistory::thin() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    // Five samples at stride 1 leave places 0, 2 and 4, now at stride 2.
    if (i % 2 != 0) shares_ -= samples_[i].shares.size();
    else if (kept++ != i) samples_[kept - 1] = std::move(samples_[i]);
  }
  samples_.resize(kept);
  stride_ *= 2;
}

bool SpeciesHistory::restore(std::vector<SpeciesSample> samples, uint64_t taken, uint64_t stride) {
  // The power-of-two test comes first because it rejects stride 0, by which keptOf would divide.
  if (!std::has_single_bit(stride) || keptOf(taken, stride) != samples.size() || samples.size() > capacity_) return false;
  std::size_t shares = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!soundShares(samples[i])) return false;
    if (i > 0 && samples[i].tick < samples[i - 1].tick) return false;
    shares += samples[i].shares.size();
  }
  // A lone sample may exceed the bound, as add() never thins it away.
  if (shares > mostShares_ && samples.size() > 1) return false;
  samples_ = std::move(samples);
  shares_ = shares;
  taken_ = taken;
  stride_ = stride;
  return true;
}
