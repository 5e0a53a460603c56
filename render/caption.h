#pragma once
// The caption of a movie frame: tick, simulated time and population in a corner of the picture,
// in a small built-in font with a dark outline, so that it reads on any background. The headless
// runner and the window draw the same caption.

#include "render/stroke_raster.h"

#include <cstdint>
#include <string>

struct Simulation;

/// Simulated time of `ticks` ticks (10 ms each) as h:mm:ss.d.
std::string formatSimulatedTime(uint64_t ticks);

/// "tick 12000  0:02:00.0  plants 512  animals 40": the run's place and its counts as the last
/// repaint left them.
std::string movieCaption(const Simulation& sim, uint64_t ticks);

/// Draws `text` (printable ASCII; anything else shows as '?') white on a black outline into the
/// picture's top-left corner, its letters larger in larger pictures; what does not fit is cut off.
void drawCaption(const StrokeTarget& target, const std::string& text);
