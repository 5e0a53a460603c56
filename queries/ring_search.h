#pragma once
// The ring search for a live organism near a position: partners, prey, plague victims, clicks.

struct Simulation;

/// What the caller accepts.
struct SearchRequest {
  bool preyTest = false;        ///< candidate must pass isSuitableFood
  bool mateTest = false;        ///< candidate must pass isSuitableMate; enables the far rings
  bool mayTakeAnimals = false;
  bool mayTakePlants = false;
  bool startFromEmpty = false;  ///< the start cell may be empty; near rings reach 7 further
};

/// On success writes the found organism's position into (x, y) and returns true.
bool findOrganismNear(Simulation& sim, float& x, float& y, const SearchRequest& request);
/// One ring of radius r around (cx, cy); on success (cx, cy) becomes the candidate.
bool sweepRing(Simulation& sim, float& cx, float& cy, float r, const SearchRequest& request);
