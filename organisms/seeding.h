#pragma once
// Adding primitive organisms at random places in the active window, and culling them.

#include <functional>

struct Simulation;

/// Called now and then while seeding with the organisms placed so far and the number asked for;
/// returning false stops seeding, keeping every organism placed so far.
using SeedingProgress = std::function<bool(double placed, double requested)>;

/// n > 0 adds about n plants, n < 0 about |n| animals. Stops early, before the next organism,
/// when no cell the placement can reach in the active window is free. Returns the number placed.
double seedOrganisms(Simulation& sim, double n, const SeedingProgress& progress = {});
/// n > 0 removes up to n plants, n < 0 up to |n| animals, from the active window.
void cullOrganisms(Simulation& sim, double n);
