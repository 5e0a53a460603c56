#pragma once
// Drawing the world view: the drawing scale, the strokes of the organisms the walk hands over,
// drawn into the view's picture in one go, and the view's colour scheme.

#include "core/repaint.h"
#include "render/palette.h"
#include "render/view_strokes.h"
#include "ui/drawing_scale.h"

#include <vector>

class WorldView;
struct Sketch;
struct Simulation;

class ViewPainter final : public DrawingScale {
public:
  ViewPainter(Simulation& sim, WorldView& view);

  /// Pixels per cell from the view's size and the zoom factor (at every re-layout).
  void updateDrawingScale();
  ViewScale drawingScale() const override { return scale_; }

  /// Queues the strokes of the organisms `walk` hands to its drawing callback, then draws them
  /// all, in the same order, so that the drawing can look at the image rows of the strokes ahead.
  void drawStrokesOf(const std::function<void(const DrawItem&)>& walk);
  /// View > Colour by Species: strokes in their species' colour instead of their display colour.
  void setColourBySpecies(bool on) { colourBySpecies_ = on; }
  bool colourBySpecies() const { return colourBySpecies_; }

  /// The colours of the invert switches: the view's background is set here and the colours
  /// returned for the rest of the window.
  PaletteColours applyPalette();

private:
  Simulation& sim_;
  WorldView& view_;
  ViewScale scale_;
  ViewStrokes strokes_;
  bool colourBySpecies_ = false;
};
