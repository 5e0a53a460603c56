#pragma once
// The world view's drawing scale: how many pixels a cell takes at the view's size and zoom.

struct Simulation;

/// The drawing scale of the world view, pixels per cell, zoom included.
struct ViewScale {
  double pixelsPerCellX = 0, pixelsPerCellY = 0;
};

/// The scale of a view `width` x `height` pixels at the simulation's zoom factor.
ViewScale viewScaleFor(const Simulation& sim, int width, int height);
