#pragma once
// The record of one world cell: an organism when `alive`, otherwise ground and remains.

#include <cstdint>
#include <string>

// `motility` sits beside `alive` so that the repaint's recount, which reads both for every
// listed organism, touches one cache line of the record rather than two.
struct LifeCell {
  int16_t alive = 0;             ///< 16-bit boolean: an organism occupies the cell
  float motility = 0;            ///< > 0: animal, and its top speed
  std::u16string genome;         ///< codons; may contain code 0, never zero-terminated
  int32_t genePos = 0;           ///< 1-based index of the next codon to read
  int32_t geneWait = 0;          ///< expression pauses while age < geneWait
  int32_t age = 0;               ///< turns lived
  int32_t mateSeekAge = 0;
  int32_t mateAge = 0;
  int32_t cloneAge = 0;
  int32_t lifespan = 0;
  float vitality = 0;            ///< health; below 0 the organism dies
  float speed = 0;
  int16_t colourRed = 0, colourGreen = 0, colourBlue = 0;
  int32_t displayColour = 0;     ///< packed red + 256 green + 65536 blue
  float bodySize = 0;            ///< cells
  float heading = 0;             ///< radians
  int16_t cloneBlock = 0;
  float targetX = 0, targetY = 0;
  float feelerAngle1 = 0, feelerAngle2 = 0;  ///< radians, relative to heading
  int16_t bodyLength = 0;
  double food = 0;
  double foodCapacity = 0;
  double mateFoodFloor = 0;
  double cloneFoodFloor = 0;
  double nutrientRed = 0, nutrientGreen = 0, nutrientBlue = 0;
  int16_t cloneDelay = 0;
  int16_t mateColourRed = 0, mateColourGreen = 0, mateColourBlue = 0;
  int16_t foodColourRed = 0, foodColourGreen = 0, foodColourBlue = 0;

  /// Equal in every field, genome included.
  bool operator==(const LifeCell&) const = default;
  bool isAlive() const { return alive != 0; }
  bool isAnimal() const { return motility > 0; }
};

/// Calls `visit` on every field of the record, the genome included, always in this order (the
/// state hash and world files rely on it; the world file checks their shape while compiling).
template <class Cell, class Visit> constexpr void visitCellFields(Cell& c, Visit&& visit) {
  visit(c.alive); visit(c.genome); visit(c.genePos); visit(c.geneWait); visit(c.age);
  visit(c.mateSeekAge); visit(c.mateAge); visit(c.cloneAge); visit(c.lifespan);
  visit(c.vitality); visit(c.motility); visit(c.speed);
  visit(c.colourRed); visit(c.colourGreen); visit(c.colourBlue); visit(c.displayColour);
  visit(c.bodySize); visit(c.heading); visit(c.cloneBlock); visit(c.targetX); visit(c.targetY);
  visit(c.feelerAngle1); visit(c.feelerAngle2); visit(c.bodyLength);
  visit(c.food); visit(c.foodCapacity); visit(c.mateFoodFloor); visit(c.cloneFoodFloor);
  visit(c.nutrientRed); visit(c.nutrientGreen); visit(c.nutrientBlue); visit(c.cloneDelay);
  visit(c.mateColourRed); visit(c.mateColourGreen); visit(c.mateColourBlue);
  visit(c.foodColourRed); visit(c.foodColourGreen); visit(c.foodColourBlue);
}

inline constexpr int kWorldWidth = 700;
inline constexpr int kWorldHeight = 600;
inline constexpr int kWorldCells = kWorldWidth * kWorldHeight;
