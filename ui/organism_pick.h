#pragma once
// Finding an organism by what the view shows: its stroke from the target point to its cell, as
// wide as it is drawn. Unlike the right button's ring search, a click anywhere on a stroke, or a
// few pixels beside it, finds the organism.

#include "ui/pointer_actions.h"

#include <optional>

struct Simulation;

struct CellPosition {
  int column = 0, row = 0;
  bool operator==(const CellPosition&) const = default;
};

/// Pixels beside a stroke that still count as on it.
inline constexpr double kPickReachPixels = 4;

/// The live organism whose drawn stroke lies under the pixel or nearest to it within `reach`
/// pixels of its edge; where strokes overlap, the one drawn last (on top).
std::optional<CellPosition> organismAtPixel(const Simulation& sim, const ViewScale& scale, double pixelX,
                                            double pixelY, double reach = kPickReachPixels);
