#pragma once
// The shape of what a world file stores, known while compiling: how many fields a cell record and
// the state's scalars have, their widths in order, and the largest payload a world can need.

#include "core/cell.h"
#include "core/invariants.h"
#include "core/world.h"

#include <cstdint>
#include <string>
#include <type_traits>

/// The fields one visitor walks: their number, the bytes they take in a file (the genome's
/// length and code units aside) and a fingerprint of their widths and kinds in visiting order.
struct FieldLayout {
  std::size_t count = 0;
  std::size_t bytes = 0;
  uint64_t order = 0;
  constexpr bool operator==(const FieldLayout&) const = default;
};

namespace world_layout_detail {
struct LayoutCounter {
  FieldLayout layout;
  template <class T> constexpr void operator()(const T&) {
    using Field = std::remove_cvref_t<T>;
    uint64_t code = 1;  // the genome
    if constexpr (!std::is_same_v<Field, std::u16string>) {
      layout.bytes += sizeof(Field);
      code = 2 * sizeof(Field) + (std::is_floating_point_v<Field> ? 1 : 0);
    }
    ++layout.count;
    layout.order = layout.order * 1099511628211u + code;
  }
};

/// The state's scalars with the types the simulation gives them, for visiting while compiling.
struct StateProbe {
  decltype(Simulation::population) population{}, plantCount{}, animalCount{};
  decltype(Simulation::viewMinX) viewMinX{}, viewMaxX{}, viewWidth{}, viewMinY{}, viewMaxY{}, viewHeight{};
  decltype(Simulation::zoomFactor) zoomFactor{}, panX{}, panY{};
  decltype(Simulation::plagueSpreadCount) plagueSpreadCount{};
  SchedulerState scheduler{};
};
}  // namespace world_layout_detail

constexpr FieldLayout cellFieldLayout() {
  world_layout_detail::LayoutCounter counter;
  LifeCell probe;
  visitCellFields(probe, counter);
  return counter.layout;
}

constexpr FieldLayout stateScalarLayout() {
  world_layout_detail::LayoutCounter counter;
  world_layout_detail::StateProbe probe;
  visitStateScalars(counter, probe);
  return counter.layout;
}

/// All genomes of one world together, in code units. Each gene costs its organism food, so long
/// genomes starve; this allows an average of 160 units for a world whose every cell holds a record,
/// many times the length organisms reach.
inline constexpr uint64_t kGenomeUnitsInAWorld = uint64_t(1) << 26;

/// The largest payload a world can need: every cell a full record, every cell listed, all genomes
/// together at their allowance, the clipboard's organism at its longest genome, and a megabyte for
/// the small sections (state, switches, generator, runner) and the sections' headers.
inline constexpr uint64_t kLargestWorldPayload =
    (uint64_t(1) << 20) + 4 + uint64_t(kWorldCells) * (1 + cellFieldLayout().bytes + sizeof(uint32_t)) +
    kGenomeUnitsInAWorld * sizeof(char16_t) + 4 + uint64_t(kWorldCells) * sizeof(uint32_t) + 4 + 1 +
    cellFieldLayout().bytes + sizeof(uint32_t) + kGenomeLengthLimit * sizeof(char16_t);
