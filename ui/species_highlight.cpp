/*
 * Keeps copies of the cells and sketches of one species' living members and turns them into
 * strokes and rings on demand. The lists change only in readMembers, while strokes asks for the
 * drawing scale at each call, so a new zoom needs no new reading but a changed world does.
 */
#include "ui/species_highlight.h"

#include "core/lineage.h"
#include "core/world.h"
#include "render/organism_stroke.h"
#include "ui/drawing_scale.h"
#include "ui/view_marks.h"

void SpeciesHighlight::select(uint32_t species) {
  species_ = species;
  readMembers();
}

void SpeciesHighlight::readMembers() {
  cells_.clear();
  sketches_.clear();
  if (species_ == 0) return;
  const LiveList& list = sim_.liveList;
  list.forEach([&](int column, int row) {
    const Sketch& sketch = *list.sketchAt(column, row);
    if (!sketch.alive() || speciesAt(sim_, float(column), float(row)) != species_) return;
    // Both lists grow together: strokes() takes cells_[i] and sketches_[i] as one member.
    cells_.push_back({column, row});
    sketches_.push_back(sketch);
  });
}

std::vector<Stroke> SpeciesHighlight::strokes() const {
  std::vector<Stroke> strokes;
  const ViewScale scale = scale_.drawingScale();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const float x = float(cells_[i].column), y = float(cells_[i].row);
    if (insideActiveWindow(sim_, x, y)) strokes.push_back(organismStroke(sim_, scale, x, y, sketches_[i]));
  }
  return strokes;
}

namespace {
ViewRing ringAround(const Stroke& stroke) {
  // For a stroke 4 pixels wide this is 4 / 2 + 3 = 5.
  return {QPointF(stroke.toX, stroke.toY), stroke.width / 2.0 + kRingGapPixels};
}
}  // namespace

std::vector<ViewRing> SpeciesHighlight::rings() const {
  std::vector<ViewRing> rings;
  for (const Stroke& stroke : strokes()) rings.push_back(ringAround(stroke));
  return rings;
}

void SpeciesHighlight::addMarks(ViewMarks& marks, const QColor& colour) const {
  for (const Stroke& stroke : strokes()) {
    marks.rings.push_back({ringAround(stroke), colour, kRingPenPixels});
    marks.uncovered.push_back(stroke);
  }
}
