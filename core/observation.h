#pragma once
// What windows beside the world view watch: ticks run, life events counted, and one organism
// followed across its moves. Noting never changes the world, the list or the random draws.

#include "core/population_history.h"
#include "core/trait_history.h"

#include <cstdint>

/// Totals since the world was started, kept with it in its world file.
struct LifeEventCounts {
  uint64_t deaths = 0, matings = 0, clonings = 0;
};

/// The organism an inspector shows. An animal's record moves to another cell when it moves, so
/// its cell is followed through every move; it ends when the organism dies or another record
/// takes its cell (an animal moving in, a newborn, a cloning parent reborn as a newborn), so
/// that it never passes to another organism.
struct FollowedOrganism {
  bool following = false;
  int column = 0, row = 0;  ///< its cell while it lives
  uint64_t organismId = 0;  ///< its lifetime id (core/lineage.h), kept after it has gone
  bool died = false;        ///< gone: died, or its cell taken over
  bool replaced = false;    ///< gone because a newborn took its cell
  uint64_t diedAtTick = 0;
};

struct Observation {
  /// Ticks run since the world was started, or on from an opened world's count (a dropped
  /// nested tick does not count); the validation mode checks the state every so many.
  uint64_t ticks = 0;
  LifeEventCounts events;
  /// The world's counters over its run, kept with it in its world file.
  PopulationHistory history;
  /// The organisms' traits, sampled with the population history and kept as it is.
  TraitHistory traits;
  FollowedOrganism followed;
};

struct Simulation;

/// Starts following the organism in cell (column, row).
void followOrganism(Simulation& sim, int column, int row);
void noteTick(Simulation& sim);
/// Samples the world's histories (population, traits, species) at a scheduled repaint.
void sampleWorldHistories(Simulation& sim);
void noteDeath(Simulation& sim, float x, float y);
void noteMating(Simulation& sim);
void noteCloning(Simulation& sim);
/// Every organism is gone at once: a followed one has died.
void noteWorldCleared(Simulation& sim);
/// A newborn's record was written at (x, y): whatever lived there has ended. The birth site then
/// gives the newborn its id and parents (noteParents, core/lineage.h).
void noteBirth(Simulation& sim, float x, float y);
/// An animal's record copied from (x, y) to (toX, toY); whatever stood at the target is absorbed.
void noteMove(Simulation& sim, float x, float y, float toX, float toY);
