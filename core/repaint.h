#pragma once
// The repaint's walk of the live list: it moves the cursor one entry on, recounts the counters
// for the active window and hands each displayed position to the drawing.

#include <functional>

struct Simulation;
struct Sketch;

/// Draws the organism listed at (x, y), whose record the sketch sums up.
using DrawItem = std::function<void(float x, float y, const Sketch& sketch)>;

/// Walks every entry once, starting after the next one; drawItem may be empty (headless).
void repaintWalk(Simulation& sim, const DrawItem& drawItem);
