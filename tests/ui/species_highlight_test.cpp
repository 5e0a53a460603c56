// The chosen species' members marked over the world view: thin rings that never cover a member's
// stroke, in the colour that shows against the view's background, normal or inverted.

#include "ui/species_highlight.h"

#include "window_fixture.h"

#include "organisms/seeding.h"
#include "ui/species_window.h"
#include "ui/view_marks.h"
#include "ui/view_menu.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
struct SpeciesMarks : testing::Test {
  SeededRandom random{7};
  WindowFixture f{random};

  void SetUp() override {
    f.sim.rules.set(Rule::BreakRules, false);
    f.loadAndLayOut();
    f.window.tmrMultiTask->start(1 << 30);  // ticks run only while the timer is enabled; the test runs them
    clearWorld(f.sim);
    view().worldStarted();
    seedOrganisms(f.sim, 600);
    seedOrganisms(f.sim, -60);
    f.window.formResize();
    for (int i = 0; i < 300; ++i) {
      f.clock.advance(0.01);
      f.window.tmrMultiTaskTimer();
    }
  }
  ViewMenu& view() { return *f.window.viewMenu; }
  /// The living species with the most members.
  uint32_t mostPopulous() const {
    const std::vector<Species>& all = f.sim.lineage.species.all;
    return std::max_element(all.begin(), all.end(), [](const Species& a, const Species& b) { return a.living() < b.living(); })->id;
  }
  QImage shown() { return f.window.picLife->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  /// Which pixels of the view the strokes take, drawn as the view draws them.
  QImage pixelsOf(const std::vector<Stroke>& strokes) {
    QImage mask(f.window.picLife->size(), QImage::Format_ARGB32);  // cleared to 0, which no drawn pixel is
    mask.fill(0u);
    const StrokeTarget target{reinterpret_cast<uint32_t*>(mask.bits()), mask.bytesPerLine() / 4, mask.width(), mask.height()};
    for (const Stroke& stroke : strokes) drawStroke(target, stroke);
    return mask;
  }
};

TEST_F(SpeciesMarks, MembersStrokesShowThroughTheRingsOnEveryBackground) {
  view().showSpeciesWindow();
  view().speciesWindow()->selectSpecies(mostPopulous());
  const SpeciesHighlight& highlight = view().speciesHighlight();
  ASSERT_GT(highlight.members().size(), 20u);
  for (const bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "normal");
    if (inverted)
      for (Rule rule : {Rule::InvertRed, Rule::InvertGreen, Rule::InvertBlue}) f.window.ruleItemClick(rule);
    shown();  // the first grab lays the never shown window out, which redraws the view
    const QRgb background = f.window.picLife->backgroundColour();
    ASSERT_EQ(background, inverted ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage picture = f.window.picLife->picture().copy();
    const QImage members = pixelsOf(highlight.strokes());

    // Without leaving the strokes uncovered, the rings of this crowded species would cross them.
    ViewMarks ringsAlone;
    highlight.addMarks(ringsAlone, QColor(complementColour(background)));
    ringsAlone.uncovered.clear();
    QImage covered = picture.copy();
    {
      QPainter painter(&covered);
      paintViewMarks(painter, covered.size(), ringsAlone);
    }
    int crossed = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) crossed += members.pixel(x, y) != 0u && covered.pixel(x, y) != picture.pixel(x, y);
    EXPECT_GT(crossed, 0);

    const QImage onScreen = shown();
    EXPECT_EQ(f.window.picLife->picture(), picture) << "nothing goes into the picture";
    int ringed = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        if (members.pixel(x, y) != 0u) {
          ASSERT_EQ(onScreen.pixel(x, y), picture.pixel(x, y)) << "a member's stroke covered at " << x << ", " << y;
        } else if (onScreen.pixel(x, y) != picture.pixel(x, y)) {
          ++ringed;
          ASSERT_EQ(onScreen.pixel(x, y), complementColour(background)) << x << ", " << y;
        }
      }
    EXPECT_GT(ringed, 4 * int(highlight.members().size()));
  }
}
}  // namespace
