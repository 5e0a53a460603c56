#pragma once
// What the view draws for one listed organism: a stroke from its target point to its cell, as
// wide as its body at the zoom, in its display colour (or, with View > Colour by Species, in its
// species' colour). The repaint draws it and a click on the view finds the organism by it.

#include "core/sketch.h"
#include "render/stroke_raster.h"
#include "render/view_scale.h"

struct Simulation;

/// The stroke of a live organism listed at (x, y) with this sketch, in pixels of the view. In
/// species colour, an organism of a known species takes the species' colour; any other keeps its
/// display colour.
Stroke organismStroke(const Simulation& sim, const ViewScale& scale, float x, float y, const Sketch& sketch,
                      bool inSpeciesColour = false);
