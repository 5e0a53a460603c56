#pragma once
// Ageing (phase 5) and digestion (phase 6).

struct Simulation;

void ageOrganism(Simulation& sim, float& x, float& y);
void digestFood(Simulation& sim, float& x, float& y);
