/*
 * Reads a typed zoom factor, applies zoom and pan keys to the simulation, and words the zoom
 * item's caption. Only the key handling changes the simulation; the other two functions return a
 * value for the caller to use.
 */
#include "ui/zoom.h"

#include "core/numbers.h"
#include "core/world.h"
#include "ui/virtual_keys.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr float kTypedMinimum = 1, kTypedMaximum = 20;

// Pan steps in tenths of the active window, as the last re-layout left it.
void pan(Simulation& sim, int stepsX, int stepsY) {
  // For a view 500 wide, one step left takes 50 off panX.
  sim.panX = float(sim.panX + stepsX * (double(sim.viewWidth) / 10));
  sim.panY = float(sim.panY + stepsY * (double(sim.viewHeight) / 10));
}
}  // namespace

// Text without a leading number or out of range gives 1 rather than the nearest limit: "25" gives
// 1, not 20.
float typedZoomFactor(std::string_view text) {
  const std::optional<double> typed = parseLeadingNumber(text);
  if (!typed) return 1;
  // Beyond the float range the factor is out of range anyway; the conversion would not be defined.
  if (!(std::fabs(*typed) <= FLT_MAX)) return 1;
  const float factor = float(*typed);
  if (factor < kTypedMinimum || factor > kTypedMaximum) return 1;
  return factor;
}

void applyZoomKey(Simulation& sim, int virtualKey) {
  using namespace VirtualKey;
  switch (virtualKey) {
    // Keypad digits pan by their place on the pad, with the corners moving along both axes.
    case Left: case Numpad0 + 4: pan(sim, -1, 0); break;
    case Right: case Numpad0 + 6: pan(sim, 1, 0); break;
    case Up: case Numpad0 + 8: pan(sim, 0, -1); break;
    case Down: case Numpad0 + 2: pan(sim, 0, 1); break;
    case Numpad0 + 1: pan(sim, -1, 1); break;
    case Numpad0 + 3: pan(sim, 1, 1); break;
    case Numpad0 + 7: pan(sim, -1, -1); break;
    case Numpad0 + 9: pan(sim, 1, -1); break;
    case Numpad0 + 5: sim.panX = 0; sim.panY = 0; break;
    // Subtract inverts this step: 1 becomes 1.11, and (1.11 - 0.1) / 1.01 is 1 again, up to
    // rounding.
    case Add: case OemPlus: sim.zoomFactor = float(double(sim.zoomFactor) * 1.01 + 0.1); break;
    case Subtract: case OemMinus: sim.zoomFactor = float((double(sim.zoomFactor) - 0.1) / 1.01); break;
    default: break;
  }
  // The limits apply after any key, so even a pan key brings an outlying factor back into range.
  if (sim.zoomFactor < kSmallestZoom) sim.zoomFactor = kSmallestZoom;
  if (sim.zoomFactor > kLargestZoom) sim.zoomFactor = kLargestZoom;
}

std::string zoomItemCaption(float zoomFactor) {
  if (!zoomItemChecked(zoomFactor)) return "Zoom In (normal = 1)";
  return "Zoom Factor = " + numberText(zoomFactor);
}
