#pragma once
// The live-list procedures the rest of the program uses: they keep the counters in step.

#include <string>

struct Simulation;

/// The entry text of a position, e.g. "[A,FF]" for (10, 255).
std::string liveListEntry(const Simulation& sim, float x, float y);
/// Lists and counts the organism at (x, y); nothing when it is listed already, but for its
/// sketch, which is taken afresh from the record either way.
void addToLiveList(Simulation& sim, float x, float y);
/// Takes the sketch of a listed organism afresh from its record; call it wherever a record's
/// alive, motility, display colour, body size or target point changes outside the list's own
/// procedures. Nothing for an unlisted cell.
void refreshSketch(Simulation& sim, float x, float y);
/// Unlists and uncounts the organism at (x, y).
void removeFromLiveList(Simulation& sim, float x, float y);
/// Advances the cursor and writes the position of the entry it lands on; an empty list leaves
/// x and y as they are.
void nextOrganism(Simulation& sim, float& x, float& y);
