/*
 * Folds the simulation's state into one order-dependent 64-bit word. computeStateHash feeds a
 * StateHasher the cells, then the live list, then the scalars. stateHashText prints the result.
 */
#include "core/state_hash.h"

#include "core/world.h"

#include <bit>
#include <cstdio>

namespace {
/// FNV-style mixing of whole words: cheap enough to hash 420 000 cells after every run.
class StateHasher {
public:
  void add(uint64_t word) {
    hash_ = (hash_ ^ word) * 0x100000001B3ull;
    // The multiplication carries bits only upwards; the shift brings the high half back down.
    hash_ ^= hash_ >> 32;
  }
  void add(int64_t v) { add(uint64_t(v)); }
  // Going through uint32_t avoids sign extension: -1 adds 0xFFFFFFFF.
  void add(int32_t v) { add(uint64_t(uint32_t(v))); }
  void add(int16_t v) { add(uint64_t(uint16_t(v))); }
  void add(float v) { add(uint64_t(std::bit_cast<uint32_t>(v))); }
  void add(double v) { add(std::bit_cast<uint64_t>(v)); }
  void add(const std::u16string& text) {
    // The length keeps "ab", "c" apart from "a", "bc".
    add(uint64_t(text.size()));
    for (char16_t unit : text) add(uint64_t(unit));
  }
  uint64_t value() const { return hash_; }

private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

void addCell(StateHasher& h, const LifeCell& c) {
  visitCellFields(c, [&h](const auto& field) { h.add(field); });
}
}  // namespace

uint64_t computeStateHash(const Simulation& sim) {
  StateHasher h;
  for (const LifeCell& cell : sim.world) addCell(h, cell);
  h.add(int32_t(sim.liveList.size()));
  sim.liveList.forEach([&](int x, int y) { h.add(int32_t(y * kWorldWidth + x)); });
  h.add(sim.liveList.cursor);
  visitStateScalars([&h](auto value) { h.add(value); }, sim);
  return h.value();
}

std::string stateHashText(uint64_t hash) {
  // Sixteen digits and the terminating zero.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}
