#pragma once
// Moving organisms by hand on the world view: the right button picks one up into the window's
// clipboard cell, the left puts a copy down as a newborn.

#include "core/cell.h"
#include "organisms/put_down.h"
#include "render/view_scale.h"

#include <cstdint>

struct Simulation;

/// Mouse buttons as the world view reports them.
enum class PointerButton { Left = 1, Right = 2, Middle = 4 };

/// The world position under a pixel of the view: cell units, rounded to whole cells (ties to even).
void pointerWorldPosition(const Simulation& sim, const ViewScale& scale, float pixelX, float pixelY, float& wx,
                          float& wy);

/// Copies the organism at (wx, wy), or failing that the nearest one within reach, into the
/// clipboard and kills it where it stood; its lifetime id goes beside the record, as the parent of
/// the copies put down. Nothing when no organism is in reach; true when one was picked up.
bool pickUpOrganism(Simulation& sim, float wx, float wy, LifeCell& clipboardCell, uint64_t& clipboardId);

/// Whether the pixel lies over a cell of the world that holds a live organism (where the left
/// button puts nothing down).
bool pointerOverLiveOrganism(Simulation& sim, const ViewScale& scale, float pixelX, float pixelY);

/// What a click did to the world, and where.
struct PointerOutcome {
  enum class Kind { Nothing, PickedUp, PutDown } kind = Kind::Nothing;
  float x = 0, y = 0;  ///< the world position clicked
};

/// A mouse button pressed over the view at a pixel. A click whose world position lies beyond the
/// 700 x 600 world does nothing, with either button.
PointerOutcome pointerDown(Simulation& sim, const ViewScale& scale, int button, float pixelX, float pixelY,
                 LifeCell& clipboardCell, uint64_t& clipboardId);
