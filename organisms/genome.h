#pragma once
// Genomes are read two codons at a time as genes; each gene changes one trait.

#include "core/codon.h"

#include <cstdint>

struct Simulation;

/// Reads the next codon of the organism at (x, y) and advances its genePos; 0 past the end.
int16_t readCodon(Simulation& sim, float x, float y);
/// Executes at most one gene of the organism at (x, y) (phase 7).
void expressGene(Simulation& sim, float& x, float& y);
