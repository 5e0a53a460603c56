#pragma once
// Keyframes compressed, alone or against an earlier keyframe's payload: two states of one run a
// few seconds apart share nearly all their bytes, so that the second costs a few hundred
// kilobytes where alone it would cost megabytes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// `payload` compressed, against `reference` when it is not empty; empty when compression fails.
std::vector<uint8_t> compressKeyframe(std::span<const uint8_t> payload, std::span<const uint8_t> reference = {});
/// The payload back, given the same reference; nothing when the bytes are not such a keyframe.
std::optional<std::vector<uint8_t>> decompressKeyframe(std::span<const uint8_t> compressed,
                                                       std::span<const uint8_t> reference = {});
