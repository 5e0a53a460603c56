#pragma once
// Movement (phase 1): feelers steer an animal, its target point runs ahead, and it jumps there.

struct Simulation;

void moveAnimal(Simulation& sim, float& x, float& y);
void steerByFeelers(Simulation& sim, float x, float y, bool wantsMate, bool hungry);
bool probeFeeler(Simulation& sim, float x, float y, float angle, int k, bool wantsMate, bool hungry);
void wrapPointInPlace(const Simulation& sim, float& px, float& py);
float targetDistanceSquared(Simulation& sim, float x, float y);
void absorbOrganism(Simulation& sim, float x, float y, float tx, float ty);
