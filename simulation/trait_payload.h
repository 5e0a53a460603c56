#pragma once
// The trait history in a world file: an optional section of its own beside the population
// history, so that an opened world shows its traits' past. A file without it opens with an empty
// trait history.

#include "core/trait_history.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class ByteWriter;

/// One trait sample in a file: its sequence and tick, then for plants and for animals the count
/// measured and each trait's mean and spread.
inline constexpr uint64_t kTraitSampleBytes = 2 * sizeof(uint64_t) + 2 * (sizeof(int32_t) + kTraitCount * 2 * sizeof(float));
/// The section at its fullest: the samples taken, the last tier's stride, the sample count and
/// the samples.
inline constexpr uint64_t kLargestTraitHistoryBytes =
    2 * sizeof(uint64_t) + sizeof(uint32_t) + kMostHistorySamples * kTraitSampleBytes;

/// The section's body.
void writeTraitHistory(ByteWriter& out, const TraitHistory& traits);
/// Reads a body written by writeTraitHistory into `into`, checking that it is whole and sound
/// and runs no further than the world's `tick`; on bad contents it returns the problem as a
/// phrase ("its trait history goes back in time") and leaves `into` as it was.
std::optional<std::string> readTraitHistory(std::span<const uint8_t> body, TraitHistory& into, uint64_t tick);
