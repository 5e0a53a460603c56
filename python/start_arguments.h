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

/// A file's path given as Python's own file functions take one (str, bytes or os.PathLike), as
/// the bytes the system is given: TypeError for another type, ValueError for a NUL character,
/// which would end the name there and write another file.
std::string readPathArgument(const pybind11::handle& path, const char* name);

/// What readInteger found: a whole number within the range, none at all, or one outside it.
enum class IntegerRead { Within, NotAnInteger, Outside };
/// Reads any Python integer (operator.index: int and NumPy's integer scalars; never True or
/// False, which are no cell or code unit) into `read` when it lies from `low` to `high`; `text`
/// is its decimal form when it is an integer at all.
IntegerRead readInteger(const pybind11::handle& value, long long low, long long high, long long& read, std::string& text);

/// Raises OSError with `message`.
[[noreturn]] void throwOSError(const std::string& message);
