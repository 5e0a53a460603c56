#pragma once
// The living organisms and one organism's genome as NumPy arrays and Python values.

#include <pybind11/numpy.h>

struct Simulation;

/// One row per listed organism in list order: its cell, kind, age, lifespan, body size, speeds,
/// colours, food and its organism and species ids.
pybind11::array organismTable(const Simulation& sim);

/// The genome of the organism in cell (x, y) as {"units": uint16 array, "genes": [dict, ...]},
/// the genes read as expression reads them. The cell must hold an organism.
pybind11::dict genomeOf(const Simulation& sim, int x, int y);
