/*
 * Checks zooming and panning from the plain functions up to the running window. The functions that
 * judge a typed factor and build the menu caption come first, then virtual keys applied straight
 * to a simulation, then the same keys sent as Qt events through a window. A key changes panX, panY
 * or zoomFactor, and computeActiveWindow turns these into the view bounds, so a test without a
 * window has to call it before reading viewMinX and the like. The window's own key handler does
 * that re-layout and the repaint. The expected numbers rest on a world of 700 by 600 cells with
 * the view centred at pan 0.
 */
#include "ui/zoom.h"

#include "window_fixture.h"

#include "core/clock.h"
#include "core/random_source.h"
#include "core/repaint.h"
#include "simulation/scheduler.h"
#include "core/world.h"
#include "organisms/birth.h"
#include "ui/virtual_keys.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ZoomCommand, AsksOnlyAtExactlyOne) {
  // The comparison has no tolerance: 0.9999999f is a float of its own just below 1, so it already
  // counts as zoomed and does not ask.
  EXPECT_TRUE(zoomCommandAsks(1));
  EXPECT_FALSE(zoomCommandAsks(1.5f));
  EXPECT_FALSE(zoomCommandAsks(0.9999999f));
  EXPECT_FALSE(zoomCommandAsks(20));
}

TEST(ZoomCommand, TypedFactorIsTakenOnlyFromOneToTwenty) {
  struct Case {
    const char* typed;
    float factor;
  };
  // Text is read leniently, then judged as a float: "1.25x" gives its leading number, the blanks
  // in " 1 2" are skipped to make 12, and "&H10" is hexadecimal 16. "20.0000001" rounds to the
  // float 20 and passes, while 20.5 is out of range. Refused, empty and overflowing texts all
  // yield 1, the unzoomed factor.
  const Case cases[] = {{"2", 2},       {"20", 20},   {"20.5", 1},         {"25", 1},   {"0.5", 1},
                        {"letters", 1}, {"", 1},      {"1", 1},            {"1.25x", 1.25f},
                        {"-3", 1},      {"1E999", 1}, {"1E300", 1},        {" 1 2", 12}, {"&H10", 16},
                        {"20.0000001", 20}};
  for (const Case& c : cases) EXPECT_EQ(typedZoomFactor(c.typed), c.factor) << '"' << c.typed << '"';
}

TEST(ZoomCommand, DialogTexts) {
  EXPECT_EQ(kZoomDialogTitle, "Set Zoom Factor");
  EXPECT_EQ(kZoomDialogDefault, "2");
  // The line breaks in the prompt are carriage return plus line feed, and the search is byte for
  // byte, so a bare line feed would fail here.
  EXPECT_NE(kZoomDialogPrompt.find("until you zoom back out.\r\n\r\nPlease enter the desired zoom factor, in the "
                                   "range of 1 to 20"),
            std::string_view::npos);
  EXPECT_TRUE(kZoomDialogPrompt.starts_with("You may choose to zoom in on the center, but note that life-forms "
                                            "outside of the area displayed will be suspended in time"));
}

TEST(ZoomItem, CaptionAndCheckedStateFollowTheFactor) {
  EXPECT_EQ(zoomItemCaption(1), "Zoom In (normal = 1)");
  EXPECT_FALSE(zoomItemChecked(1));
  EXPECT_EQ(zoomItemCaption(1.5f), "Zoom Factor = 1.5");
  EXPECT_EQ(zoomItemCaption(2), "Zoom Factor = 2");
  // The caption shows the float with about seven significant digits: 1.5 * 1.01 + 0.1 gives 1.615,
  // and 0.9 / 1.01 gives 0.8910891. Printing the same float at double precision would add stray
  // digits.
  EXPECT_EQ(zoomItemCaption(float(1.5 * 1.01 + 0.1)), "Zoom Factor = 1.615");
  EXPECT_EQ(zoomItemCaption(float((1 - 0.1) / 1.01)), "Zoom Factor = 0.8910891");
  EXPECT_EQ(zoomItemCaption(50), "Zoom Factor = 50");
  // The check mark also shows below 1: it says that the factor is not the normal one, not that the
  // view is enlarged.
  EXPECT_TRUE(zoomItemChecked(0.1f));
}

struct ZoomKeys : testing::Test {
  // The order of these members matters: freshSimulation is handed the random source and the clock,
  // so both must be constructed before sim is initialised.
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  void zoomTo(float factor) {
    sim.zoomFactor = factor;
    computeActiveWindow(sim);
  }
  // A key as the world view handles it: the key itself, then the re-layout's active window.
  void press(int key) {
    applyZoomKey(sim, key);
    computeActiveWindow(sim);
  }
};

TEST_F(ZoomKeys, EachPanKeyStepsATenthOfTheWindow) {
  using namespace VirtualKey;
  struct Case {
    int key;
    int stepsX, stepsY;
  };
  // Steps are counted in tenths of the window, with positive y pointing down. The keypad digits
  // lie as on the keyboard, so 1 is left and down, and 9 is right and up.
  const Case cases[] = {{Left, -1, 0},        {Numpad0 + 4, -1, 0}, {Right, 1, 0},        {Numpad0 + 6, 1, 0},
                        {Up, 0, -1},          {Numpad0 + 8, 0, -1}, {Down, 0, 1},         {Numpad0 + 2, 0, 1},
                        {Numpad0 + 1, -1, 1}, {Numpad0 + 3, 1, 1},  {Numpad0 + 7, -1, -1}, {Numpad0 + 9, 1, -1}};
  for (const Case& c : cases) {
    // The pan adds up from key to key, so it starts from 0 for each case. At 1.5 the window is
    // 466.67 by 400 cells, which makes a step 46.67 across and 40 down.
    sim.panX = sim.panY = 0;
    zoomTo(1.5f);
    applyZoomKey(sim, c.key);
    EXPECT_FLOAT_EQ(sim.panX, c.stepsX * 46.666668f) << c.key;
    EXPECT_FLOAT_EQ(sim.panY, c.stepsY * 40.0f) << c.key;
    EXPECT_EQ(sim.zoomFactor, 1.5f);
  }
}

TEST_F(ZoomKeys, TwoStepsRightAtTheStartZoomMoveTheWindow) {
  zoomTo(1.5f);
  press(VirtualKey::Right);
  // At 1.5 the centred window starts at (700 - 466.67) / 2 = 116.67; one step of 46.67 moves that
  // to 163.33, and the right edge to 630.
  EXPECT_NEAR(sim.viewMinX, 163.33, 0.01);
  EXPECT_NEAR(sim.viewMaxX, 630, 0.01);
  press(VirtualKey::Right);
  EXPECT_NEAR(sim.panX, 93.33, 0.01);
}

TEST_F(ZoomKeys, KeypadFiveRecentresWithoutZooming) {
  zoomTo(2);
  press(VirtualKey::Left);
  press(VirtualKey::Numpad0 + 3);
  // At zoom 2 a step is 35 by 30 cells, so Left followed by keypad 3 leaves the pan at 0 across
  // and 30 down before this key clears it.
  press(VirtualKey::Numpad0 + 5);
  EXPECT_EQ(sim.panX, 0);
  EXPECT_EQ(sim.panY, 0);
  EXPECT_EQ(sim.zoomFactor, 2);
  EXPECT_EQ(sim.viewMinX, 175);
  EXPECT_EQ(sim.viewMinY, 150);
}

TEST_F(ZoomKeys, ZoomStepsAreStoredAsFloatsAndClamped) {
  using namespace VirtualKey;
  struct Case {
    float from;
    int key;
    float to;
  };
  // Zooming in computes z * 1.01 + 0.1 and zooming out is its inverse, (z - 0.1) / 1.01, each
  // worked in double and stored as a float. 49.9 would become 50.499 and stops at 50; 0.15 would
  // become about 0.05 and stops at 0.1. The last two rows show that a key without a zoom meaning
  // still pulls a factor outside 0.1 to 50 back to the nearer limit.
  const Case cases[] = {{1.5f, Add, float(1.5f * 1.01 + 0.1)},     {1.5f, OemPlus, 1.615f},
                        {1, Subtract, float((1 - 0.1) / 1.01)},    {1, OemMinus, 0.89108911f},
                        {49.9f, Add, 50},                          {0.15f, Subtract, 0.1f},
                        {0.1f, OemMinus, 0.1f},                    {50, OemPlus, 50},
                        {0.05f, 'A', 0.1f},                        {70, 0, 50}};
  for (const Case& c : cases) {
    sim.zoomFactor = c.from;
    applyZoomKey(sim, c.key);
    EXPECT_EQ(sim.zoomFactor, c.to) << c.from << " key " << c.key;
  }
}

TEST_F(ZoomKeys, AnOtherKeyChangesNothingWithinTheRange) {
  zoomTo(1.5f);
  sim.panX = 12;
  // 48 + 4 is the digit 4 of the main row, which unlike keypad 4 does not pan.
  for (int key : {int('A'), 0, 13, 48 + 4, 65535}) {
    applyZoomKey(sim, key);
    EXPECT_EQ(sim.zoomFactor, 1.5f);
    EXPECT_EQ(sim.panX, 12);
    EXPECT_EQ(sim.panY, 0);
  }
}

// Ticks of a populated world while the keys drive the active window to its extremes. Every
// position the repaint hands to the drawing lies in the window and in the world.
struct TickingHost : SchedulerHost {
  Simulation& sim;
  ManualClock& clock;
  int64_t drawn = 0, drawnOutsideWindow = 0, drawnOutsideWorld = 0;
  TickingHost(Simulation& s, ManualClock& c) : sim(s), clock(c) {}
  // A ManualClock stands still until it is advanced, so time passes for this host when the
  // scheduler yields.
  void yieldToWindow() override { clock.advance(0.02); }
  void repaintView() override {
    repaintWalk(sim, [this](float x, float y, const Sketch&) {
      ++drawn;
      if (!insideWorld(x, y)) ++drawnOutsideWorld;
      // Both edges count as inside: a position exactly on viewMaxX or viewMaxY is allowed.
      if (x < sim.viewMinX || x > sim.viewMaxX || y < sim.viewMinY || y > sim.viewMaxY) ++drawnOutsideWindow;
    });
  }
};

// Newborns of random genomes at random cells, every other one led by a motility gene (an animal).
void populate(Simulation& sim, int count) {
  for (int i = 0; i < count; ++i) {
    // Draws from 0 up to but not including 1 give columns 0 to 699 and rows 0 to 599. A cell that
    // is already taken is skipped without another try, so fewer than count newborns may result.
    const float x = std::floor(draw(sim) * 700), y = std::floor(draw(sim) * 600);
    LifeCell& c = cellAt(sim, x, y);
    if (c.isAlive()) continue;
    c.genome = i % 2 ? u"\x0A0A\x2828" : u"";
    for (int unit = 0; unit < 30; ++unit) c.genome.push_back(char16_t(draw(sim) * 65536));
    // initNewborn is given just the position, so the genome must already be in the cell; food is
    // set afterwards so that the value 1 is the one that stays.
    initNewborn(sim, x, y);
    c.food = 1;
  }
}

TEST(ExtremeWindow, TicksRunSafelyAtEveryZoomAndFarPan) {
  SeededRandom random(7);
  ManualClock clock(3600);
  Simulation& sim = freshSimulation(random, clock);
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  clearWorld(sim);
  populate(sim, 800);
  // 800 tries alternate between the two kinds, about 400 each with hardly a collision among 420000
  // cells. These checks make sure that the ticks below work on a well-mixed world.
  ASSERT_GT(sim.animalCount, 300);
  ASSERT_GT(sim.plantCount, 300);
  TickingHost host(sim, clock);

  using namespace VirtualKey;
  const std::vector<std::vector<int>> journeys = {
      {Subtract},                         // down to the floor 0.1
      {Left}, {Up}, {Numpad0 + 3},        // far pans at 0.1
      {Numpad0 + 5, Add},                 // up to the ceiling 50
      {Right}, {Down}, {Numpad0 + 7},     // far pans at 50
      {OemMinus, Numpad0 + 5, OemMinus},  // and back down, recentred
      {Numpad0 + 9}, {Numpad0 + 1},
      {Numpad0 + 5, Add, Add, Add},       // wandering about windows of every size across the edges
      {Subtract, Left, Subtract, Up, Add, Right, Right}};
  for (const std::vector<int>& keys : journeys) {
    for (int repeat = 0; repeat < 1000; ++repeat) {
      for (int key : keys) {
        applyZoomKey(sim, key);
        computeActiveWindow(sim);
      }
      // Ticks run after presses 100, 200 and so on up to 1000, ten at a time, so each journey has
      // 100 ticks spread from its start to its extreme.
      if (repeat % 100 == 99)
        for (int tick = 0; tick < 10; ++tick) runTick(sim, host);
    }
    EXPECT_GE(sim.zoomFactor, 0.1f);
    EXPECT_LE(sim.zoomFactor, 50);
    // One re-layout shrinks an offset beyond four windows once, so it never runs away.
    EXPECT_LE(std::fabs(sim.panX), 4 * sim.viewWidth + sim.viewWidth / 10);
    // The bound is four windows plus the one step that a key can add before the next re-layout. At
    // zoom 50 the window is 12 cells high, which allows 48 + 1.2 = 49.2 cells.
    EXPECT_LE(std::fabs(sim.panY), 4 * sim.viewHeight + sim.viewHeight / 10);
  }
  // Without a single drawn position the two zero counts below would hold trivially.
  EXPECT_GT(host.drawn, 0);
  EXPECT_EQ(host.drawnOutsideWindow, 0);
  EXPECT_EQ(host.drawnOutsideWorld, 0);
  int32_t listed = 0;
  sim.liveList.forEach([&](int x, int y) {
    ++listed;
    EXPECT_TRUE(cellAtIndex(sim, x, y).isAlive()) << x << "," << y;
  });
  // Walking the list must meet as many entries as its size claims, each a living cell, so a dead
  // entry left behind or a wrong count shows up here.
  EXPECT_EQ(listed, sim.liveList.size());
  EXPECT_GT(listed, 0);
}

// The zoom command, the keys and the view as the window runs them.
class ZoomWindow : public testing::Test {
protected:
  ZoomWindow() { f.loadAndLayOut(); }
  void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes straight to the handler, without focus or an event loop, so its effects are
    // complete when key returns.
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
    f.window.picLifeKeyDown(&event);
  }
  QPoint pixelOf(float x, float y) const {
    // Uses the current view bounds and scale, so a point worked out before a key is stale after
    // it. nearbyint rounds halves to the even pixel in the default rounding mode.
    return {int(std::nearbyint((x - f.sim.viewMinX) * f.window.viewPainter().drawingScale().pixelsPerCellX)),
            int(std::nearbyint((y - f.sim.viewMinY) * f.window.viewPainter().drawingScale().pixelsPerCellY))};
  }
  // Reads the persistent picture rather than the screen. QImage::pixel is undefined outside the
  // image, so callers pass points that lie in the view.
  QRgb pixelAt(QPoint p) { return f.window.picLife->picture().pixel(p); }
  void expectItem(bool checked, const char* text) {
    EXPECT_EQ(f.window.mChkZoomFactor->isChecked(), checked);
    EXPECT_EQ(f.window.mChkZoomFactor->text(), QString::fromUtf8(text));
  }
  // Declared before f, which is constructed from it.
  ScriptedRandom random;
  WindowFixture f{random};
};

TEST_F(ZoomWindow, FromTheStartZoomTheCommandReturnsToOneWithoutADialog) {
  f.window.mChkZoomFactorClick();
  EXPECT_TRUE(f.dialogs.asked.empty());
  EXPECT_EQ(f.sim.zoomFactor, 1);
  expectItem(false, "Zoom In (normal = 1)");
  EXPECT_EQ(f.sim.viewMinX, 0);
  EXPECT_EQ(f.sim.viewMaxY, 600);
}

TEST_F(ZoomWindow, AtOneTheCommandAsksAndTakesOnlyOneToTwenty) {
  struct Case {
    std::optional<QString> typed;  ///< nullopt: Cancel
    float factor;
    const char* item;
  };
  const Case cases[] = {{QStringLiteral("2"), 2, "Zoom Factor = 2"},  {QStringLiteral("20"), 20, "Zoom Factor = 20"},
                        {QStringLiteral("20.5"), 1, "Zoom In (normal = 1)"},
                        {QStringLiteral("25"), 1, "Zoom In (normal = 1)"},
                        {QStringLiteral("0.5"), 1, "Zoom In (normal = 1)"},
                        {QStringLiteral("letters"), 1, "Zoom In (normal = 1)"},
                        {std::nullopt, 1, "Zoom In (normal = 1)"}};
  for (const Case& c : cases) {
    // An accepted factor from the previous case would make the command return to 1 instead of
    // asking, so every case starts at 1.
    f.sim.zoomFactor = 1;
    f.dialogs.asked.clear();
    // With no answer queued the dialog counts as cancelled, which is the nullopt case.
    if (c.typed) f.dialogs.answers.push_back(*c.typed);
    f.window.mChkZoomFactorClick();
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].title, QStringLiteral("Set Zoom Factor"));
    EXPECT_EQ(f.dialogs.asked[0].prompt.toStdString(), kZoomDialogPrompt);
    EXPECT_EQ(f.dialogs.asked[0].defaultText, QStringLiteral("2"));
    EXPECT_EQ(f.sim.zoomFactor, c.factor);
    expectItem(c.factor != 1, c.item);
  }
  // The last factor 2 came with a window from 175 to 525 by 150 to 450.
  f.sim.zoomFactor = 1;
  f.dialogs.answers.push_back(QStringLiteral("2"));
  f.window.mChkZoomFactorClick();
  EXPECT_EQ(f.sim.viewMinX, 175);
  EXPECT_EQ(f.sim.viewMaxX, 525);
  EXPECT_EQ(f.sim.viewMinY, 150);
  EXPECT_EQ(f.sim.viewMaxY, 450);
}

TEST_F(ZoomWindow, TheCommandLeavesThePanAlone) {
  key(Qt::Key_Right);
  const float panX = f.sim.panX;
  f.window.mChkZoomFactorClick();
  EXPECT_EQ(f.sim.panX, panX);
  // At factor 1 the window is as wide as the world and starts at 0 plus the pan, so the 46.67
  // cells panned at 1.5 become its left edge unchanged.
  EXPECT_EQ(f.sim.viewMinX, panX);
}

TEST_F(ZoomWindow, KeysPanAndZoomWithNumLockOnOrOff) {
  key(Qt::Key_Left, Qt::KeypadModifier);  // keypad 4 with Num Lock off
  EXPECT_NEAR(f.sim.panX, -46.67, 0.01);
  EXPECT_NEAR(f.sim.viewMinX, 70, 0.01);
  // Adds one step right and one down to the earlier step left: -46.67 + 46.67 is 0 across, and 40
  // down.
  key(Qt::Key_3, Qt::KeypadModifier);
  EXPECT_NEAR(f.sim.panX, 0, 0.001);
  EXPECT_NEAR(f.sim.panY, 40, 0.001);
  key(Qt::Key_Clear, Qt::KeypadModifier);  // keypad 5 with Num Lock off
  EXPECT_EQ(f.sim.panX, 0);
  EXPECT_EQ(f.sim.panY, 0);
  key(Qt::Key_Equal);
  EXPECT_EQ(f.sim.zoomFactor, 1.615f);
  expectItem(true, "Zoom Factor = 1.615");
  EXPECT_NEAR(f.window.viewPainter().drawingScale().pixelsPerCellX, f.window.picLife->innerWidth() / 700.0 * 1.615, 1e-6);
  key(Qt::Key_Minus, Qt::KeypadModifier);
  key(Qt::Key_Minus);
  // The result is rounded to float after each press, so the expected value rounds twice as well:
  // 1.615 goes to 1.5 and then to about 1.386. Rounding once at the end could differ in the last
  // bit.
  EXPECT_EQ(f.sim.zoomFactor, float((double(float((1.615f - 0.1) / 1.01)) - 0.1) / 1.01));
}

TEST_F(ZoomWindow, AnyKeyReLaysOutAndRepaints) {
  f.sim.panX = 100;  // changed behind the window's back: only a re-layout shows it
  placeDrawnOrganism(f.sim, 400, 300, 1);
  const QPoint before = pixelOf(400, 300);
  EXPECT_NE(pixelAt(before), qRgb(0, 255, 0));
  key(Qt::Key_A);
  // The centred left edge 116.67 plus the pan of 100. The organism's pixel is worked out again
  // below because the window has moved since before was taken.
  EXPECT_NEAR(f.sim.viewMinX, 216.67, 0.01);
  EXPECT_EQ(pixelAt(pixelOf(400, 300)), qRgb(0, 255, 0));
  expectItem(true, "Zoom Factor = 1.5");
}

TEST_F(ZoomWindow, AtHalfZoomTheAreaBeyondTheWorldStaysEmpty) {
  f.sim.zoomFactor = 1;
  computeActiveWindow(f.sim);
  placeDrawnOrganism(f.sim, 100, 100, 1);
  // The colour 0x0000FF is read back as pure red below: its low byte is the red channel, the
  // reverse of QRgb.
  placeDrawnOrganism(f.sim, 600, 500, 1, 0.5f, 0x0000FF);
  // From 1 the presses give 0.891, 0.783, 0.676, 0.571, 0.466, 0.363, 0.260, 0.158 and then the
  // floor 0.1, where the window is about 7000 cells wide and the whole world lies inside it.
  for (int i = 0; i < 9; ++i) key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_LT(f.sim.zoomFactor, 0.6f);
  ASSERT_LT(f.sim.viewMinX, -100);
  EXPECT_EQ(pixelAt(pixelOf(100, 100)), qRgb(0, 255, 0));
  EXPECT_EQ(pixelAt(pixelOf(600, 500)), qRgb(255, 0, 0));
  // Where the torus would show the same organisms again, nothing is drawn.
  for (auto [x, y] : {std::pair{800.0f, 100.0f}, std::pair{100.0f, 700.0f}, std::pair{800.0f, 700.0f},
                      std::pair{-100.0f, -100.0f}})
    EXPECT_EQ(pixelAt(pixelOf(x, y)), qRgb(0, 0, 0)) << x << "," << y;
  EXPECT_EQ(f.sim.plantCount, 1);
  EXPECT_EQ(f.sim.animalCount, 1);
  EXPECT_EQ(f.window.lblPlantCount->text(), QStringLiteral(" 1"));
}

TEST_F(ZoomWindow, OnePanStepAtOneLeavesTheWestEdgeUnseenAndUncounted) {
  // At zoom 1 one right-arrow press puts the window at 70..770: an organism at column 10 lies
  // outside it and is not shown again at 710.
  f.sim.zoomFactor = 1;
  computeActiveWindow(f.sim);
  placeDrawnOrganism(f.sim, 10, 300, 3);
  placeDrawnOrganism(f.sim, 400, 300, 3);
  key(Qt::Key_Right);
  EXPECT_NEAR(f.sim.viewMinX, 70, 1e-4);
  EXPECT_EQ(pixelAt(pixelOf(400, 300)), qRgb(0, 255, 0));
  EXPECT_EQ(pixelAt(pixelOf(710, 300)), qRgb(0, 0, 0));
  // Two organisms live, but the repaint's recount takes in just the one inside the window.
  EXPECT_EQ(f.sim.plantCount, 1);
  EXPECT_EQ(f.window.lblPlantCount->text(), QStringLiteral(" 1"));
}

TEST_F(ZoomWindow, KeysAtTheExtremesWhileTheWorldTicks) {
  SeededRandom seeded(3);
  // populate and the ticks now draw from a seeded source, so the run varies its values yet repeats
  // exactly.
  f.sim.random = &seeded;
  f.sim.zoomFactor = 1;
  computeActiveWindow(f.sim);
  clearWorld(f.sim);
  populate(f.sim, 300);
  // Down to the floor, far up and left, up to the ceiling, far down: each re-lays out and repaints.
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
  } journeys[] = {{Qt::Key_Minus, Qt::KeypadModifier},
                  {Qt::Key_Home, Qt::KeypadModifier},
                  {Qt::Key_Plus, Qt::KeypadModifier},
                  {Qt::Key_Down, {}}};
  for (const auto& j : journeys) {
    for (int i = 0; i < 250; ++i) {
      key(j.key, j.modifiers);
      // True at presses 0 and 125, so ten ticks run near the start of each journey and ten halfway
      // through.
      if (i % 125 == 0)
        for (int tick = 0; tick < 10; ++tick) {
          f.clock.advance(0.05);
          f.window.tmrMultiTaskTimer();
        }
    }
  }
  // Climbing from 0.1 to 50 takes about 180 presses, so 250 reach the ceiling, and the Down
  // journey after it leaves the factor alone.
  EXPECT_EQ(f.sim.zoomFactor, 50);
  EXPECT_LE(f.sim.panY, 4 * f.sim.viewHeight + f.sim.viewHeight / 10);
  EXPECT_EQ(f.window.mChkZoomFactor->text(), QStringLiteral("Zoom Factor = 50"));
  f.sim.liveList.forEach([&](int x, int y) { EXPECT_TRUE(cellAtIndex(f.sim, x, y).isAlive()); });
}

}  // namespace
