#pragma once
// Feeding (phase 4): scavenging, hunting, ambient feeding and the age penalty.

struct Simulation;

void feedOrganism(Simulation& sim, float& x, float& y);
/// Takes half of one stored value from a cell close by; only whether dx and dy are both 0 matters.
void scavengeNeighbour(Simulation& sim, float x, float y, float dx, float dy);
