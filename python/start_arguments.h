#pragma once
// A seeded world's start as Python gives it, read through the headless runner's own value
// readers, so that a bad value raises ValueError with the sentence the runner prints.

#include "python/python_world.h"

#include <pybind11/pybind11.h>

/// Reads the World() keywords; throws ValueError naming the option and the value.
WorldStart readWorldStart(const pybind11::object& seed, const pybind11::object& plants, const pybind11::object& animals,
                          const pybind11::object& zoom, const pybind11::object& pan, const pybind11::object& startTime,
                          const pybind11::object& switches);

/// A whole number up to `largest` given for `option` (e.g. ticks), or ValueError.
uint64_t readWholeNumberArgument(const pybind11::handle& value, const char* option, uint64_t largest);

/// One switch set to `state` (True/False, or the runner's "on"/"off"), or ValueError.
std::pair<Rule, bool> readSwitchArgument(const pybind11::handle& name, const pybind11::handle& state);

/// Raises OSError with `message`.
[[noreturn]] void throwOSError(const std::string& message);
