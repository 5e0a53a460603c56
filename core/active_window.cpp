/*
 * Centres the window in an area of 700 by 600, then shifts it by the pan.
 */
#include "core/active_window.h"

ActiveWindow activeWindowFor(float zoomFactor, float panX, float panY) {
  const double z = zoomFactor;
  ActiveWindow w;
  // At zoom 2, minX is 175, maxX 525 and width 350.
  w.minX = float((700.0 / z) * (z - 1) / 2);
  w.maxX = float(700.0 - w.minX);
  w.width = float(double(w.maxX) - w.minX);
  w.minY = float((600.0 / z) * (z - 1) / 2);
  w.maxY = float(600.0 - w.minY);
  w.height = float(double(w.maxY) - w.minY);
  w.minX = float(double(w.minX) + panX);
  w.minY = float(double(w.minY) + panY);
  w.maxX = float(double(w.maxX) + panX);
  w.maxY = float(double(w.maxY) + panY);
  return w;
}
