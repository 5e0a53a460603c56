/*
 * Stores the trait history as three leading numbers followed by fixed-size samples, and reads it
 * back. visitTraitSampleFields alone sets the order of a sample's fields, and the size check, the
 * writer and the reader all go through it, so they cannot drift apart. The reader gathers samples
 * in a vector of its own and hands them over after the last check.
 */
#include "simulation/trait_payload.h"

#include "core/world.h"
#include "simulation/byte_stream.h"
#include "simulation/world_payload.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <vector>

namespace {
/// A sample's fields in the order a world file stores them.
template <class Sample, class Visit> constexpr void visitTraitSampleFields(Sample& s, Visit&& visit) {
  visit(s.sequence), visit(s.tick);
  for (auto* kind : {&s.plants, &s.animals}) {
    visit(kind->count);
    for (auto& trait : kind->traits) visit(trait.mean), visit(trait.spread);
  }
}

constexpr std::size_t traitSampleBytes() {
  std::size_t bytes = 0;
  TraitSample probe;
  // Adds up the fields alone, so padding inside the struct does not count.
  visitTraitSampleFields(probe, [&bytes](const auto& field) { bytes += sizeof field; });
  return bytes;
}
static_assert(traitSampleBytes() == kTraitSampleBytes, "a trait sample's fields changed: describe the new ones");

bool soundKind(const KindTraits& kind) {
  // No more organisms can be counted than the world has cells; zero is allowed.
  if (kind.count < 0 || kind.count > kWorldCells) return false;
  for (const TraitSpread& t : kind.traits)
    if (!std::isfinite(t.mean) || !std::isfinite(t.spread) || t.spread < 0) return false;
  return true;
}
}  // namespace

void writeTraitHistory(ByteWriter& out, const TraitHistory& traits) {
  const std::vector<TraitSample> samples = traits.samples();
  // The spare 64 bytes cover the 20 of the leading fields.
  out.reserve(out.size() + samples.size() * kTraitSampleBytes + 64);
  out.put(traits.samplesTaken());
  out.put(traits.lastTierStride());
  out.put(uint32_t(samples.size()));
  for (const TraitSample& s : samples) visitTraitSampleFields(s, [&out](auto field) { out.put(field); });
}

std::optional<std::string> readTraitHistory(std::span<const uint8_t> body, TraitHistory& into, uint64_t tick) {
  ByteReader in(body);
  uint64_t taken = 0, lastStride = 0;
  uint32_t count = 0;
  if (!in.get(taken) || !in.get(lastStride) || !in.get(count)) return "its trait history section is cut short";
  if (count > kMostHistorySamples)
    return "its trait history holds " + std::to_string(count) + " samples, more than a history keeps";
  // With the length exact, the reads of the samples below cannot run short, so their results go
  // unchecked.
  if (in.remaining() != uint64_t(count) * kTraitSampleBytes) return "its trait history section has the wrong length";
  if (taken > kLargestLoadedTick)
    return "its trait history's samples taken are beyond any run (at most " + std::to_string(kLargestLoadedTick) + ")";
  // The stride must be the last tier's own times a power of two: if that were 8, then 8, 16 and 32
  // would pass, while 24 and 0 would not.
  const uint64_t firstStride = std::rbegin(kHistoryTiers)->stride;
  if (lastStride % firstStride != 0 || !std::has_single_bit(lastStride / firstStride))
    return "its trait history is thinned in steps the history never takes";

  std::vector<TraitSample> samples(count);
  for (uint32_t k = 0; k < count; ++k) {
    TraitSample& s = samples[k];
    visitTraitSampleFields(s, [&in](auto& field) { in.get(field); });
    if (!soundKind(s.plants) || !soundKind(s.animals))
      return "a sample of its trait history holds a count or a number no organisms give";
    // Sequence numbers must rise strictly, but neighbouring samples may share a tick.
    if (k > 0 && (s.sequence <= samples[k - 1].sequence || s.tick < samples[k - 1].tick))
      return "its trait history goes back in time";
  }
  // Sequences count from 0, so after 10 samples taken the last can be at most 9.
  if (count > 0 && (samples.back().sequence >= taken || samples.back().tick > tick))
    return "its trait history runs ahead of the world";
  into.restore(samples, taken, lastStride);
  return std::nullopt;
}
