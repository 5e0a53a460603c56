#pragma once
// Mating (phase 2): a child with a genome crossed from the organism and its partner.

struct Simulation;

void mateOrganism(Simulation& sim, float& x, float& y);
