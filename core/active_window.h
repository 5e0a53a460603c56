#pragma once
// The active window of a zoom factor and a pan: the part of the world the scheduler runs and the
// view shows.

/// An active window's bounds and size, cells.
struct ActiveWindow {
  float minX = 0, maxX = 0, width = 0, minY = 0, maxY = 0, height = 0;
};

/// The active window of a zoom factor and a pan, the pan taken as it stands (computeActiveWindow
/// limits it first).
ActiveWindow activeWindowFor(float zoomFactor, float panX, float panY);
