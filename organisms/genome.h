#pragma once
// Genomes are read two codons at a time as genes; each gene changes one trait.

#include <cstdint>

struct Simulation;

/// Value 0..127 of one code unit split into its low and high byte.
int decodeCodon(uint8_t lo, uint8_t hi);
/// Value 0..127 of one code unit of a genome.
int codonUnitValue(char16_t unit);
/// Reads the next codon of the organism at (x, y) and advances its genePos; 0 past the end.
int16_t readCodon(Simulation& sim, float x, float y);
/// Executes at most one gene of the organism at (x, y) (phase 7).
void expressGene(Simulation& sim, float& x, float& y);
