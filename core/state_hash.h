#pragma once
// A fingerprint of the whole simulation state, so that a change of dynamics is noticed.

#include <cstdint>
#include <string>

struct Simulation;

/// 64-bit hash of every cell's record (genome included), the live list and its cursor, the
/// counters, the active window, the scheduler's place and the plague count.
uint64_t computeStateHash(const Simulation& sim);
/// The hash as 16 lowercase hexadecimal digits.
std::string stateHashText(uint64_t hash);
