#pragma once
// Cloning (phase 3): an organism divides into two newborns.

struct Simulation;

void cloneOrganism(Simulation& sim, float& x, float& y);
