#pragma once
// The world view's picture off the screen: the same size, scale, colours and strokes as the
// window's view, in pixels of its own, for movies and the headless runner. A repaint here walks
// the list exactly as the window's does, so drawing it changes nothing of the run.

#include "render/rgb.h"
#include "render/view_strokes.h"

#include <vector>

struct Simulation;

/// The window's world view as the window opens (laid out once), pixels: the size of an off-screen
/// picture that shows what the window shows (a test of the window keeps the two together).
inline constexpr int kDefaultViewWidth = 492, kDefaultViewHeight = 311;

class ViewPicture {
public:
  /// A picture `width` x `height` pixels (each at least 1), filled with black.
  ViewPicture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  /// The pixels, row by row, 0xAARRGGBB (alpha always 255).
  const std::vector<Rgb>& pixels() const { return pixels_; }
  /// The picture to draw over after a repaint (a movie's caption); the next drawn repaint clears it.
  StrokeTarget target() { return {pixels_.data(), width_, width_, height_}; }

  /// The window's repaint: walks the list once (cursor and counters as the window's walk moves
  /// them); with `draw`, the picture is first cleared to the switches' background and the strokes
  /// of the walk go into it, else the picture is left as it was.
  void repaint(Simulation& sim, bool draw, bool inSpeciesColour = false);

private:
  int width_, height_;
  std::vector<Rgb> pixels_;
  ViewStrokes strokes_;
};
