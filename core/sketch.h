#pragma once
// What the repaint needs of a listed organism, kept beside the live list's entries so that the
// walk and the strokes read a few bytes in list order instead of each organism's whole record,
// scattered over the world.

#include "core/cell.h"

#include <cstdint>

struct Sketch {
  float targetX = 0, targetY = 0;  ///< cells
  float bodySize = 0;              ///< cells
  uint32_t colourAndKind = 0;      ///< display colour in the low 24 bits, then the two flags below

  static constexpr uint32_t kColourBits = 0xFFFFFF;
  static constexpr uint32_t kAlive = 1u << 24;
  static constexpr uint32_t kAnimal = 1u << 25;

  bool alive() const { return colourAndKind & kAlive; }
  bool animal() const { return colourAndKind & kAnimal; }
  /// Packed red + 256 green + 65536 blue; the drawing uses only these bytes of the record's colour.
  int32_t displayColour() const { return int32_t(colourAndKind & kColourBits); }
};

static_assert(sizeof(Sketch) == 16, "four words, no padding: compared bit for bit");

/// The sketch of a record as it stands.
inline Sketch sketchOf(const LifeCell& cell) {
  uint32_t kind = 0;
  if (cell.isAlive()) kind |= Sketch::kAlive;
  if (cell.motility > 0) kind |= Sketch::kAnimal;
  return {cell.targetX, cell.targetY, cell.bodySize, (uint32_t(cell.displayColour) & Sketch::kColourBits) | kind};
}
