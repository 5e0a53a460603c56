#pragma once
// The shape of what a world file stores, known while compiling: how many fields a cell record and
// the state's scalars have, their widths in order, and the largest payload a world can need.

#include "core/cell.h"
#include "core/invariants.h"
#include "core/world.h"
#include "simulation/trait_payload.h"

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
/// Takes the genome's place in a probe: a string cannot be built while compiling by every compiler.
struct alignas(std::u16string) GenomeProbe {
  unsigned char bytes[sizeof(std::u16string)];
};

/// The record's fields in its own order, with its types, for visiting while compiling. A field
/// added to LifeCell and not here changes the record's size, which is checked below.
struct CellProbe {
  decltype(LifeCell::alive) alive{};
  decltype(LifeCell::motility) motility{};
  GenomeProbe genome{};
  decltype(LifeCell::genePos) genePos{};
  decltype(LifeCell::geneWait) geneWait{};
  decltype(LifeCell::age) age{};
  decltype(LifeCell::mateSeekAge) mateSeekAge{};
  decltype(LifeCell::mateAge) mateAge{};
  decltype(LifeCell::cloneAge) cloneAge{};
  decltype(LifeCell::lifespan) lifespan{};
  decltype(LifeCell::vitality) vitality{};
  decltype(LifeCell::speed) speed{};
  decltype(LifeCell::colourRed) colourRed{};
  decltype(LifeCell::colourGreen) colourGreen{};
  decltype(LifeCell::colourBlue) colourBlue{};
  decltype(LifeCell::displayColour) displayColour{};
  decltype(LifeCell::bodySize) bodySize{};
  decltype(LifeCell::heading) heading{};
  decltype(LifeCell::cloneBlock) cloneBlock{};
  decltype(LifeCell::targetX) targetX{};
  decltype(LifeCell::targetY) targetY{};
  decltype(LifeCell::feelerAngle1) feelerAngle1{};
  decltype(LifeCell::feelerAngle2) feelerAngle2{};
  decltype(LifeCell::bodyLength) bodyLength{};
  decltype(LifeCell::food) food{};
  decltype(LifeCell::foodCapacity) foodCapacity{};
  decltype(LifeCell::mateFoodFloor) mateFoodFloor{};
  decltype(LifeCell::cloneFoodFloor) cloneFoodFloor{};
  decltype(LifeCell::nutrientRed) nutrientRed{};
  decltype(LifeCell::nutrientGreen) nutrientGreen{};
  decltype(LifeCell::nutrientBlue) nutrientBlue{};
  decltype(LifeCell::cloneDelay) cloneDelay{};
  decltype(LifeCell::mateColourRed) mateColourRed{};
  decltype(LifeCell::mateColourGreen) mateColourGreen{};
  decltype(LifeCell::mateColourBlue) mateColourBlue{};
  decltype(LifeCell::foodColourRed) foodColourRed{};
  decltype(LifeCell::foodColourGreen) foodColourGreen{};
  decltype(LifeCell::foodColourBlue) foodColourBlue{};
};
static_assert(sizeof(CellProbe) == sizeof(LifeCell), "LifeCell's fields changed: update CellProbe and the world file");

struct LayoutCounter {
  FieldLayout layout;
  template <class T> constexpr void operator()(const T&) {
    using Field = std::remove_cvref_t<T>;
    uint64_t code = 1;  // the genome
    if constexpr (!std::is_same_v<Field, GenomeProbe>) {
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
  world_layout_detail::CellProbe probe;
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

/// One sample of the population history in a file, and the history section at its fullest: the
/// event totals, the samples taken, the last tier's stride and the sample count, then the samples.
inline constexpr uint64_t kHistorySampleBytes = 60;
inline constexpr uint64_t kLargestHistoryBytes = 5 * sizeof(uint64_t) + sizeof(uint32_t) + kMostHistorySamples * kHistorySampleBytes;

/// The genealogy's allowance: its records, genomes, species and species history together
/// (about four million organisms' records with a genome of their own of twenty codes each).
inline constexpr uint64_t kLargestGenealogyBytes = uint64_t(1) << 28;

/// The largest payload a world can need: every cell a full record, every cell listed, all genomes
/// together at their allowance, the clipboard's organism at its longest genome, the fullest
/// history and trait history, the genealogy's allowance, and a megabyte for the small sections
/// (state, switches, generator, runner) and the sections' headers.
inline constexpr uint64_t kLargestWorldPayload =
    (uint64_t(1) << 20) + kLargestHistoryBytes + kLargestTraitHistoryBytes + kLargestGenealogyBytes + 4 + uint64_t(kWorldCells) * (1 + cellFieldLayout().bytes + sizeof(uint32_t)) +
    kGenomeUnitsInAWorld * sizeof(char16_t) + 4 + uint64_t(kWorldCells) * sizeof(uint32_t) + 4 + 1 +
    cellFieldLayout().bytes + sizeof(uint32_t) + kGenomeLengthLimit * sizeof(char16_t);
