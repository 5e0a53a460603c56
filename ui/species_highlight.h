#pragma once
// The members of one species marked in the world view: a thin ring around each member's stroke
// at the view's zoom, painted over the view's picture and never into it, and never over a
// member's stroke (ui/view_marks.h). Reading the members changes nothing of the world.

#include "core/sketch.h"
#include "render/stroke_raster.h"
#include "ui/organism_pick.h"
#include "ui/world_view.h"

#include <cstdint>
#include <vector>

class DrawingScale;
class QColor;
struct ViewMarks;
struct Simulation;

/// Pixels between a member's stroke and its ring.
inline constexpr double kRingGapPixels = 3;
/// A ring one pixel wide: rings of neighbouring members cross without merging into a blot.
inline constexpr int kRingPenPixels = 1;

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
  /// The members' strokes that the view shows, as it drew them.
  std::vector<Stroke> strokes() const;
  /// Adds a ring in `colour` around each member the view shows, its stroke left uncovered.
  void addMarks(ViewMarks& marks, const QColor& colour) const;

private:
  const Simulation& sim_;
  const DrawingScale& scale_;
  uint32_t species_ = 0;
  std::vector<CellPosition> cells_;
  std::vector<Sketch> sketches_;  ///< each member's as it was drawn
};
