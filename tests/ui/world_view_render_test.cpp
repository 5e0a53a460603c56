// The repaint of the world view: what is drawn, how thick, what is counted, the labels and the
// colour scheme.

#include "window_fixture.h"

#include "render/palette.h"
#include "support/scripted_random.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
constexpr int32_t kGreen = 0x00FF00;  ///< packed red + 256 green + 65536 blue
const QRgb kGreenRgb = qRgb(0, 255, 0);

// Every test starts from a window that is already loaded and laid out, places organisms straight
// into the simulation, paints, and then reads pixels, labels and counters back. Nothing is shared
// between tests, because the test framework builds a new fixture object for each one.
class WorldViewRender : public testing::Test {
protected:
  WorldViewRender() { f.loadAndLayOut(); }

  /// The pixel at which a world position is drawn.
  QPoint pixelOf(float x, float y) const {
    // Takes the offset from the view's top left corner times the current scale, so the result
    // holds only for the zoom in force at the call; ask again after a resize. In the default
    // rounding mode nearbyint sends halves to the even neighbour.
    return {int(std::nearbyint((x - f.sim.viewMinX) * f.window.viewPainter().drawingScale().pixelsPerCellX)),
            int(std::nearbyint((y - f.sim.viewMinY) * f.window.viewPainter().drawingScale().pixelsPerCellY))};
  }
  // Only exact colour matches count, so a blended edge pixel would not be included.
  int inkedInRow(int row, QRgb colour) const {
    const QImage& picture = f.window.picLife->picture();
    int n = 0;
    for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, row) == colour;
    return n;
  }
  int inked(QRgb colour) const {
    int n = 0;
    for (int y = 0; y < f.window.picLife->picture().height(); ++y) n += inkedInRow(y, colour);
    return n;
  }
  // Clearing first removes the strokes of earlier paints, so the pixel counts see this repaint
  // alone.
  void repaint() {
    f.window.picLife->clear();
    f.window.drawGrid();
  }

  // Must stay declared before the window fixture, which is constructed from it; members are
  // initialised in declaration order.
  ScriptedRandom random;
  WindowFixture f{random};
};

TEST_F(WorldViewRender, EmptyWorldShowsZeroOnBothLabels) {
  repaint();
  EXPECT_EQ(f.window.lblPlantCount->text(), QStringLiteral(" 0"));
  EXPECT_EQ(f.window.lblAntCount->text(), QStringLiteral(" 0"));
  EXPECT_EQ(inked(kGreenRgb), 0);
}

TEST_F(WorldViewRender, CountsWhatLiesInsideTheWindowEdgesIncluded) {
  // Listed while the whole world is shown, then zoomed to 1.5: the window runs from y 100 to 500.
  f.sim.zoomFactor = 1;
  computeActiveWindow(f.sim);
  // With edges at 100 and 500, the organisms at 99 and 501 fall outside and the other three count,
  // which gives the 3 plants expected below.
  for (float y : {99.0f, 100.0f, 300.0f, 500.0f, 501.0f}) placeDrawnOrganism(f.sim, 300, y, 1);
  // The fifth argument, 0.5, is what puts these two among the animals instead of the plants.
  placeDrawnOrganism(f.sim, 310, 300, 1, 0.5f);
  placeDrawnOrganism(f.sim, 320, 300, 1, 0.5f);
  f.sim.zoomFactor = 1.5f;
  // No repaint() follows, so the counts, labels and pixels checked below must all come from the
  // resize itself.
  f.window.formResize();
  EXPECT_EQ(f.sim.plantCount, 3);
  EXPECT_EQ(f.sim.animalCount, 2);
  EXPECT_EQ(f.sim.population, 5);
  EXPECT_EQ(f.window.lblPlantCount->text(), QStringLiteral(" 3"));
  EXPECT_EQ(f.window.lblAntCount->text(), QStringLiteral(" 2"));
  const QImage& picture = f.window.picLife->picture();
  EXPECT_EQ(picture.pixel(pixelOf(300, 300)), kGreenRgb);
  // World y 100 is the top edge of the view and maps to row 0, so an organism exactly on the edge
  // is drawn as well as counted.
  EXPECT_EQ(picture.pixel(pixelOf(300, 100).x(), 0), kGreenRgb);
}

TEST_F(WorldViewRender, StrokeWidthIsZoomTimesBodySizeToTheNearestEven) {
  // Zoom 2: body sizes giving 0.4, 2.5 and 3.5 pixels draw dots 1, 2 and 4 pixels across.
  f.sim.zoomFactor = 2;
  f.window.formResize();
  const struct {
    float bodySize;
    int across;
  } cases[] = {{0.2f, 1}, {1.25f, 2}, {1.75f, 4}, {3, 6}};
  for (const auto& c : cases) {
    placeDrawnOrganism(f.sim, 300, 300, c.bodySize);
    repaint();
    // The picture is already painted, so removing the organism now leaves the dot to be measured
    // and gives the next case an empty list.
    removeFromLiveList(f.sim, 300, 300);
    const QPoint at = pixelOf(300, 300);
    // A dot of even width has no centre pixel, so its widest row may be the computed one or the
    // one above; the larger count is taken.
    EXPECT_EQ(std::max(inkedInRow(at.y(), kGreenRgb), inkedInRow(at.y() - 1, kGreenRgb)), c.across) << c.bodySize;
  }
}

TEST_F(WorldViewRender, StrokeRunsFromTheTargetPointToThePosition) {
  placeDrawnOrganism(f.sim, 300, 300, 1, 0.5f, 0x0000FF, 320, 300);  // red
  repaint();
  const QImage& picture = f.window.picLife->picture();
  // Both ends share y 300, so the stroke is horizontal and can be checked along a single row.
  const QPoint from = pixelOf(320, 300), to = pixelOf(300, 300);
  for (int x = to.x(); x <= from.x(); ++x) EXPECT_EQ(picture.pixel(x, to.y()), qRgb(255, 0, 0)) << x;
  EXPECT_EQ(picture.pixel(from.x() + 4, to.y()), qRgb(0, 0, 0));
}

TEST_F(WorldViewRender, ARepaintMovesTheCursorOneEntryOn) {
  placeDrawnOrganism(f.sim, 200, 200, 1);
  placeDrawnOrganism(f.sim, 210, 200, 1);
  placeDrawnOrganism(f.sim, 220, 200, 1);
  float x = 0, y = 0;
  nextOrganism(f.sim, x, y);
  const int32_t before = f.sim.liveList.cursor;
  repaint();
  // Without the repaint in between, this second step would return 210.
  nextOrganism(f.sim, x, y);
  EXPECT_EQ(x, 220.0f);  // the walk passed over 210: the repaint took it as its stop mark
  EXPECT_NE(f.sim.liveList.cursor, before);
}

TEST_F(WorldViewRender, InvertItemsFollowThePaletteTableAndRedrawAtOnce) {
  const struct {
    bool red, green, blue;
    QRgb background, text;
  } table[] = {
      {false, false, false, qRgb(0, 0, 0), qRgb(255, 192, 192)},
      {true, false, false, qRgb(255, 0, 0), qRgb(0, 192, 192)},
      {false, true, false, qRgb(0, 255, 0), qRgb(255, 63, 192)},
      {false, false, true, qRgb(0, 0, 255), qRgb(255, 192, 63)},
      {true, true, false, qRgb(255, 255, 0), qRgb(0, 63, 192)},
      {true, false, true, qRgb(255, 0, 255), qRgb(0, 192, 63)},
      {false, true, true, qRgb(0, 255, 255), qRgb(255, 63, 63)},
      {true, true, true, qRgb(255, 255, 255), qRgb(0, 63, 63)},
  };
  // The packed value holds red in its low byte: 0x804020 is red 0x20, green 0x40, blue 0x80. No
  // channel is 0 or 255, so the organism can't be mistaken for any background in the table.
  placeDrawnOrganism(f.sim, 300, 300, 2, 0, 0x804020);
  const QRgb organism = qRgb(0x20, 0x40, 0x80);
  repaint();
  for (const auto& row : table) {
    // The function is checked by itself first. Each switch turns its channel into 255 minus the
    // value: with red inverted, background red goes from 0 to 255 and text red from 255 to 0.
    const PaletteColours colours = paletteColours(row.red, row.green, row.blue);
    EXPECT_EQ(colours.background, row.background);
    EXPECT_EQ(colours.text, row.text);
  }
  // Walk through the table by clicking the items: each click flips one switch.
  const Rule inverts[] = {Rule::InvertRed, Rule::InvertGreen, Rule::InvertBlue};
  for (const auto& row : table) {
    const bool wanted[] = {row.red, row.green, row.blue};
    // Only switches that differ from the wanted row are clicked. Going from red alone to green
    // alone takes two clicks, red off and then green on. No repaint is called, so the pixels below
    // depend on the clicks redrawing.
    for (int i = 0; i < 3; ++i)
      if (f.sim.rules[inverts[i]] != wanted[i]) f.window.ruleItem(inverts[i])->trigger();
    EXPECT_EQ(f.window.ruleItem(Rule::InvertRed)->isChecked(), row.red);
    const QImage& picture = f.window.picLife->picture();
    EXPECT_EQ(picture.pixel(0, 0), row.background);
    EXPECT_EQ(picture.pixel(pixelOf(300, 300)), organism);  // redrawn, colour unchanged
    EXPECT_EQ(f.window.centralWidget()->palette().color(QPalette::Window).rgb(), row.background);
    for (QLabel* label : {f.window.lblAntCountLbl, f.window.lblPlantCountLbl, f.window.lblAntCount,
                          f.window.lblPlantCount}) {
      EXPECT_EQ(label->palette().color(QPalette::Window).rgb(), row.background);
      EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(), row.text);
    }
  }
}

TEST_F(WorldViewRender, RuleItemsOnlyFlipTheirSwitch) {
  placeDrawnOrganism(f.sim, 300, 300, 1);
  repaint();
  // A deep copy, so later drawing into the live picture can't alter the reference.
  const QImage before = f.window.picLife->picture().copy();
  const std::string listBefore = f.sim.liveList.text();
  for (const RuleInfo& info : ruleTable()) {
    // The invert items are left out because they do redraw, which would defeat the comparison with
    // the earlier picture.
    if (info.rule == Rule::InvertRed || info.rule == Rule::InvertGreen || info.rule == Rule::InvertBlue) continue;
    f.window.ruleItem(info.rule)->trigger();
    EXPECT_EQ(f.sim.rules[info.rule], !info.checkedAtStart) << info.itemName;
    EXPECT_EQ(f.window.ruleItem(info.rule)->isChecked(), !info.checkedAtStart);
    // The second click restores the starting value, so each rule is tested with all the others at
    // their initial setting.
    f.window.ruleItem(info.rule)->trigger();
    EXPECT_EQ(f.sim.rules[info.rule], info.checkedAtStart);
  }
  EXPECT_EQ(f.window.picLife->picture(), before);
  EXPECT_EQ(f.sim.liveList.text(), listBefore);
  EXPECT_EQ(f.sim.plantCount, 1);
  // Clicking must not draw random numbers either, as that would shift the sequence the simulation
  // receives afterwards.
  EXPECT_EQ(random.taken(), 0u);
}

TEST_F(WorldViewRender, SchedulerRepaintShowsCountsAndRedraws) {
  placeDrawnOrganism(f.sim, 300, 300, 1);
  // A marker colour that is neither background nor organism: the corner turning black shows that
  // repaintView() wipes the old picture without a separate clear().
  f.window.picLife->picture().fill(qRgb(1, 2, 3));
  f.window.repaintView();
  EXPECT_EQ(f.window.picLife->picture().pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(f.window.picLife->picture().pixel(pixelOf(300, 300)), kGreenRgb);
  EXPECT_EQ(f.window.lblPlantCount->text(), QStringLiteral(" 1"));
}
}  // namespace
