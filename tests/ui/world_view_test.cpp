// The world view as a widget: its persistent picture, and the single-line frame that Restart
// shows around it.

#include "window_fixture.h"

#include "render/palette.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {
/// The largest difference of one colour channel between two colours.
int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

/// The least channel distance between the background and any pixel of the view's outermost ring.
int frameContrast(WorldView& view) {
  const QImage shown = view.grab().toImage();
  int least = 255;
  for (int x = 0; x < shown.width(); ++x)
    for (int y : {0, shown.height() - 1}) least = std::min(least, channelDistance(shown.pixel(x, y), view.backgroundColour()));
  for (int y = 0; y < shown.height(); ++y)
    for (int x : {0, shown.width() - 1}) least = std::min(least, channelDistance(shown.pixel(x, y), view.backgroundColour()));
  return least;
}

/// The view as shown, without its outermost ring of pixels, where the frame goes.
QImage shownInside(WorldView& view) {
  const QImage shown = view.grab().toImage();
  return shown.copy(shown.rect().adjusted(1, 1, -1, -1));
}

class WorldViewFrame : public testing::Test {
protected:
  WorldViewFrame() {
    f.loadAndLayOut();
    placeDrawnOrganism(f.sim, 300, 300, 4, 0, 0x00FF00);
    placeDrawnOrganism(f.sim, 120, 110, 3, 0, 0x0000FF);  // near the top-left corner of the view
    f.window.picLife->clear();
    f.window.drawGrid();
  }

  ScriptedRandom random;
  WindowFixture f{random};
};

TEST_F(WorldViewFrame, SettingAndRemovingTheFrameKeepsThePicture) {
  WorldView& view = *f.window.picLife;
  const QImage picture = view.picture().copy();
  const QImage shown = view.grab().toImage();
  const QSize inner(view.innerWidth(), view.innerHeight());

  view.setBorderSingle(true);
  EXPECT_TRUE(view.borderSingle());
  EXPECT_EQ(view.picture(), picture);
  EXPECT_EQ(shownInside(view), shown.copy(shown.rect().adjusted(1, 1, -1, -1)));
  EXPECT_EQ(QSize(view.innerWidth(), view.innerHeight()), inner);

  view.setBorderSingle(false);
  EXPECT_FALSE(view.borderSingle());
  EXPECT_EQ(view.picture(), picture);
  EXPECT_EQ(view.grab().toImage(), shown);
}

TEST_F(WorldViewFrame, RestartThatIsCancelledLeavesThePictureAsItWas) {
  const QImage picture = f.window.picLife->picture().copy();
  QImage pictureWhileAsked;
  f.dialogs.onAsk = [&] { pictureWhileAsked = f.window.picLife->picture().copy(); };
  f.window.cmdRestart->click();  // no canned answer: cancelled
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_TRUE(f.dialogs.asked[0].viewFramed);
  EXPECT_EQ(pictureWhileAsked, picture);
  EXPECT_EQ(f.window.picLife->picture(), picture);
  EXPECT_TRUE(f.calls.empty());
}

TEST_F(WorldViewFrame, TheFrameShowsAgainstEveryPalette) {
  WorldView& view = *f.window.picLife;
  for (int invert = 0; invert < 8; ++invert) {
    const PaletteColours colours = paletteColours(invert & 1, invert & 2, invert & 4);
    view.setBackgroundColour(colours.background);
    view.setBorderSingle(true);
    EXPECT_GE(frameContrast(view), 128) << "inverted channels " << invert;
    view.setBorderSingle(false);
    EXPECT_EQ(frameContrast(view), 0) << "no frame, inverted channels " << invert;
  }
}
}  // namespace
