/*
 * Divides the view's pixels by the world's cells on each axis, times the zoom.
 */
#include "render/view_scale.h"

#include "core/world.h"

ViewScale viewScaleFor(const Simulation& sim, int width, int height) {
  return {double(width) / kWorldWidth * sim.zoomFactor, double(height) / kWorldHeight * sim.zoomFactor};
}
