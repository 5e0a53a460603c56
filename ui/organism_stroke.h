#pragma once
// What the view draws for one listed organism: a stroke from its target point to its cell, as
// wide as its body at the zoom, in its display colour. The repaint draws it and a click on the
// view finds the organism by it.

#include "core/sketch.h"
#include "ui/pointer_actions.h"
#include "ui/stroke_raster.h"

struct Simulation;

/// The stroke of a live organism listed at (x, y) with this sketch, in pixels of the view.
Stroke organismStroke(const Simulation& sim, const ViewScale& scale, float x, float y, const Sketch& sketch);
