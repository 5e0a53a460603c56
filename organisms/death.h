#pragma once
// The one way an organism dies, and the one way its health is lowered.

struct Simulation;

/// Clears `alive` and the genome, unlists the organism and, with sound on, plays the death tone.
/// Every other value stays in the cell as remains.
void killOrganism(Simulation& sim, float x, float y);

/// vitality -= amount / toughness; true while the lowered health is above 0.
bool drainVitality(Simulation& sim, float x, float y, float amount);
