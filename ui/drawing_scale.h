#pragma once
// The world view's drawing scale, for the parts that turn pixels of the view into world positions.

#include "ui/pointer_actions.h"

class DrawingScale {
public:
  virtual ViewScale drawingScale() const = 0;

protected:
  ~DrawingScale() = default;
};
