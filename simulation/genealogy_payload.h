#pragma once
// The world file's genealogy section: the organisms' ids, their records, the species and the
// species history, written with a world and read back only when every part of it is possible.

#include "simulation/byte_stream.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct Simulation;

/// True when the world has a genealogy to keep: an id given, a species founded or a sample taken.
bool hasGenealogy(const Simulation& sim);

/// Writes the section's body.
void writeGenealogy(ByteWriter& out, const Simulation& sim);

/// Reads a body written by writeGenealogy into `into.lineage`, checked against the world already
/// decoded into `into` (its cells) and its tick count. On impossible contents returns the problem
/// as a phrase; `into` is then half-written and must be thrown away.
std::optional<std::string> readGenealogy(std::span<const uint8_t> body, Simulation& into, uint64_t tick);
/// The species rule a genealogy was kept under (its own section, written with the genealogy).
void writeSpeciesRule(ByteWriter& out, const Simulation& sim);
/// Reads the rule's section, or takes a genealogy without one as kept under the rule on raw genes
/// (births go on with `runningSpread`), then counts the living organisms' traits into the species.
std::optional<std::string> readSpeciesRule(std::optional<std::span<const uint8_t>> body, Simulation& into,
                                           int32_t runningSpread);

/// For a world from a file without a genealogy: every listed organism becomes a root born at
/// `tick`, in list order.
void rootListedOrganisms(Simulation& into, uint64_t tick);
