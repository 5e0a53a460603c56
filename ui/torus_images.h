#pragma once
// Where the active window reaches past the world, the view shows the torus tiled: a world
// position appears at each of its images (the position moved by whole world widths and heights)
// that lies in the window.

#include <functional>

struct Simulation;

/// Calls visit(ix, iy) for every image of the world position (x, y) inside the active window,
/// bounds inclusive; (x, y) itself among them when it lies there.
void forEachWindowImage(const Simulation& sim, float x, float y, const std::function<void(float, float)>& visit);

/// A displacement along a torus of that size taken the short way round: within ±size / 2 cells.
double shortDisplacement(double d, int size);
