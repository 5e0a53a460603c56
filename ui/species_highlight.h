#pragma once
// The members of one species marked in the world view: a ring around each member's stroke at the
// view's zoom, painted over the view's picture and never into it. Reading the members changes
// nothing of the world.

#include "core/sketch.h"
#include "ui/organism_pick.h"
#include "ui/world_view.h"

#include <cstdint>
#include <vector>

class DrawingScale;
struct Simulation;

/// Pixels between a member's stroke and its ring.
inline constexpr double kRingGapPixels = 3;

class SpeciesHighlight {
public:
  SpeciesHighlight(const Simulation& sim, const DrawingScale& scale) : sim_(sim), scale_(scale) {}

  /// Marks this species' members (0: none).
  void select(uint32_t species);
  uint32_t species() const { return species_; }
  /// Reads the members again, as the view has just drawn them.
  void readMembers();
  /// Where each member was when last read, listed or not inside the active window.
  const std::vector<CellPosition>& members() const { return cells_; }
  /// A ring around each member's stroke that the view shows, at the view's scale now.
  std::vector<ViewRing> rings() const;

private:
  const Simulation& sim_;
  const DrawingScale& scale_;
  uint32_t species_ = 0;
  std::vector<CellPosition> cells_;
  std::vector<Sketch> sketches_;  ///< each member's as it was drawn
};
