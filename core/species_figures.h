#pragma once
// How well the species rule groups a world, in the figures docs/lineage-and-species.md tables for
// each world and distance: how many species hold the organisms, whether plants and animals stay
// apart, how alike members are, and how the species lie on the genealogy. For the measuring
// tools and tests; nothing in a running world calls it.

#include <cstdint>
#include <vector>

struct Simulation;

/// How well the species rule groups a world, as docs/lineage-and-species.md tables it.
struct SpeciesFigures {
  int population = 0, unassigned = 0;  ///< organisms; unassigned: in a species not listed
  int listed = 0;                      ///< living listed species
  int holdingNinetyPercent = 0;        ///< the fewest listed species holding 90 % of the organisms, 0 if none do
  int aboveOnePercent = 0;             ///< listed species holding at least 1 % of the organisms
  int mixedKinds = 0;                  ///< living species with both plants and animals
  double cladeShare = 0;               ///< of the listed species, those whose members are a clade
  double oneOriginShare = 0;           ///< of the listed species, those whose members all descend from its founder
  double withinVariance = 0;           ///< the share of the traits' variance left within species
  double silhouette = 0;               ///< mean silhouette of organisms of listed species, on the trait distance
  double leastColourDifference = 0;    ///< ΔE of the nearest two of the 12 largest listed species
  double largestShare = 0;             ///< of the organisms, in the largest species
};

/// Which species are clades of the genealogy's first-parent tree, and which descend from one
/// founder: a species is a clade when its living members are all the living descendants of their
/// latest common ancestor (those below different roots have only the whole world as theirs); it
/// has one origin when each living member descends from its founder (or is it), while daughter
/// species may have branched off it.
struct SpeciesAncestry {
  std::vector<bool> clade, oneOrigin;
};

SpeciesAncestry speciesAncestry(const Simulation& sim);
/// The share of the living organisms' expressed-trait variance (squared distances to the mean)
/// left within their listed species; organisms of unlisted species left out.
double varianceWithinSpecies(const Simulation& sim);
/// The mean silhouette of the organisms of listed species on the rule's trait distance, over an
/// even sample of at most 2,000 of them: for each, b - a over the larger of the two, where a is its
/// mean distance to the others of its species and b the least mean distance to another species'
/// (0 alone in its species). Near 1: species tight and far apart; near 0: no better than the next.
double speciesSilhouette(const Simulation& sim);
/// Every figure, for the world as it is (its genealogy pruned or not).
SpeciesFigures speciesFigures(const Simulation& sim);
