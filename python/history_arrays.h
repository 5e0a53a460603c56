#pragma once
// A world's population and trait histories as NumPy structured arrays, oldest sample first.

#include <pybind11/numpy.h>

struct Simulation;

/// One row per kept sample: sequence, tick, seconds (simulated), clock, the counters and the
/// event totals.
pybind11::array populationTable(const Simulation& sim);

/// One row per kept sample: sequence, tick, seconds, then for plants and for animals the count
/// measured and each trait's mean and spread ("animals_body_size_mean", ...).
pybind11::array traitTable(const Simulation& sim);
