#pragma once
// The organisms' traits over a world's run: the mean and spread of each trait, for plants and for
// animals apart, sampled with the population history (ten samples per simulated second) and kept
// in the same bounded tiers. Like the population history it belongs to the world: its world file
// keeps it, and a new world starts a new one.

#include "core/tiered_history.h"

#include <array>
#include <cstdint>
#include <string_view>

struct LifeCell;
struct Simulation;

/// What is measured of every organism. The diet is the preferred food colour, whose channels are
/// also the organism's uptake factors for the three nutrients, and the food store's capacity,
/// which decides how long it hunts.
enum class Trait : uint8_t { BodySize, TopSpeed, Lifespan, GenomeLength, FoodRed, FoodGreen, FoodBlue, FoodCapacity };
inline constexpr std::size_t kTraitCount = 8;

struct TraitInfo {
  Trait trait;
  std::string_view name;    ///< as the Population window names it
  std::string_view column;  ///< as the exported CSV's columns name it
};
inline constexpr std::array<TraitInfo, kTraitCount> kTraits{{
    {Trait::BodySize, "Body size (cells)", "body_size"},
    {Trait::TopSpeed, "Top speed (motility)", "top_speed"},
    {Trait::Lifespan, "Lifespan (turns)", "lifespan"},
    {Trait::GenomeLength, "Genome length (code units)", "genome_length"},
    {Trait::FoodRed, "Diet: preferred food red", "food_red"},
    {Trait::FoodGreen, "Diet: preferred food green", "food_green"},
    {Trait::FoodBlue, "Diet: preferred food blue", "food_blue"},
    {Trait::FoodCapacity, "Diet: food capacity", "food_capacity"},
}};

/// A trait's value for one organism.
double traitValue(const LifeCell& cell, Trait trait);

/// A trait over the organisms of one kind: its mean and its spread (the standard deviation over
/// all of them, not an estimate from a part).
struct TraitSpread {
  float mean = 0, spread = 0;
  bool operator==(const TraitSpread&) const = default;
};

/// The traits of one kind of organism at a sample.
struct KindTraits {
  int32_t count = 0;  ///< organisms measured (see kMostTraitsMeasured); with none, every mean and spread is 0
  std::array<TraitSpread, kTraitCount> traits{};
  const TraitSpread& operator[](Trait t) const { return traits[std::size_t(t)]; }
  bool operator==(const KindTraits&) const = default;
};

struct TraitSample {
  uint64_t sequence = 0;  ///< 0 for the first sample, then one more per sample
  uint64_t tick = 0;      ///< ticks run
  KindTraits plants, animals;
  bool operator==(const TraitSample&) const = default;
};

/// The most organisms a sample reads. Reading a record scattered over the world costs far more
/// than a tick's share of the list, so a larger world is measured over this many of its organisms,
/// evenly spaced along the live list (every n-th entry); the counts say how many were measured.
inline constexpr std::size_t kMostTraitsMeasured = 2'000;

/// The traits of the listed live organisms now, in or out of the active window, plants and
/// animals told apart by their motility now: one pass over the live list, every entry read up to
/// kMostTraitsMeasured of them, else every n-th.
TraitSample traitSampleOf(const Simulation& sim);

class TraitHistory : public TieredHistory<TraitSample> {
public:
  using TieredHistory::TieredHistory;
  /// Takes a sample of the organisms' traits now.
  void sample(const Simulation& sim);
};
