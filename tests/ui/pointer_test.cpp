#include "ui/pointer_actions.h"
#include "core/lineage.h"

#include "window_fixture.h"

#include "ui/organism_inspector.h"
#include "ui/view_menu.h"

#include "core/clock.h"
#include "core/live_list_operations.h"
#include "core/random_source.h"
#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <QLabel>
#include <QTest>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Two genes of op 32 (body size + 1) with operand 3, then one that birth does not reach: a newborn
// of this genome has body size 2.
const std::u16string kTwoGrowthGenes = u"\x2020\x0303\x2020\x0303" u"AB";

struct Pointer : testing::Test {
  ScriptedRandom random;
  ManualClock clock{5000};
  Simulation& sim = freshSimulation(random, clock);
  LifeCell clipboard;
  uint64_t clipboardId = 0;
  void SetUp() override {
    sim.rules.set(Rule::BreakRules, false);
    window(1);
  }
  void window(float zoom, float panX = 0, float panY = 0) {
    sim.zoomFactor = zoom;
    sim.panX = panX;
    sim.panY = panY;
    computeActiveWindow(sim);
  }
  LifeCell& organism(int x, int y, std::u16string genome = kTwoGrowthGenes, float motility = 0) {
    LifeCell& c = placeOrganism(sim, float(x), float(y), motility);
    c.genome = std::move(genome);
    c.bodySize = 1;
    c.age = 40;
    c.food = 3;
    return c;
  }
  bool listed(int x, int y) { return sim.liveList.contains(x, y); }
};

TEST_F(Pointer, APixelMapsToTheNearestCellOfTheActiveWindow) {
  window(2);
  for (double viewWidth : {300.0, 497.0, 1000.0}) {
    const ViewScale scale{viewWidth / 700 * 2, viewWidth / 600 * 2};
    float wx = -1, wy = -1;
    pointerWorldPosition(sim, scale, 0, 0, wx, wy);
    EXPECT_EQ(wx, 175);
    EXPECT_EQ(wy, 150);
  }
  // 2.5 cells in rounds to 2, 3.5 to 4 (ties to even).
  window(1);
  const ViewScale two{2, 2};
  float wx = 0, wy = 0;
  pointerWorldPosition(sim, two, 5, 7, wx, wy);
  EXPECT_EQ(wx, 2);
  EXPECT_EQ(wy, 4);
}

TEST_F(Pointer, RightButtonPicksUpTheOrganismUnderThePointer) {
  LifeCell& c = organism(300, 200);
  c.motility = 2;
  const int32_t before = sim.population;
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Right), 300, 200, clipboard, clipboardId);
  EXPECT_EQ(clipboard.genome, kTwoGrowthGenes);
  EXPECT_EQ(clipboard.age, 40);
  EXPECT_TRUE(clipboard.isAlive());
  EXPECT_FALSE(c.isAlive());
  EXPECT_TRUE(c.genome.empty());
  EXPECT_EQ(c.food, 3);  // left as remains
  EXPECT_FALSE(listed(300, 200));
  EXPECT_EQ(sim.population, before - 1);
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(Pointer, RightButtonOnEmptyGroundPicksUpANeighbourWithinReach) {
  organism(304, 203, u"AB");
  pickUpOrganism(sim, 300, 200, clipboard, clipboardId);
  EXPECT_EQ(clipboard.genome, u"AB");
  EXPECT_FALSE(cellAtIndex(sim, 304, 203).isAlive());
  EXPECT_FALSE(listed(304, 203));
}

TEST_F(Pointer, RightButtonWithNothingInReachKeepsTheClipboard) {
  clipboard.genome = u"kept";
  LifeCell& far = organism(320, 215);
  pickUpOrganism(sim, 300, 200, clipboard, clipboardId);
  EXPECT_EQ(clipboard.genome, u"kept");
  EXPECT_TRUE(far.isAlive());
  EXPECT_TRUE(listed(320, 215));
}

TEST_F(Pointer, LeftButtonPutsDownANewbornWithTheClipboardsGenomeAndDrawsInOrder) {
  organism(100, 100);
  pickUpOrganism(sim, 100, 100, clipboard, clipboardId);
  random.push(0.25f);                                    // heading
  for (float r : {0.5f, 0.25f, 0.75f, 0.125f}) random.push(r);  // food, red, green, blue
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Left), 400, 300, clipboard, clipboardId);
  EXPECT_EQ(random.remaining(), 0u);
  const LifeCell& c = cellAtIndex(sim, 400, 300);
  EXPECT_TRUE(c.isAlive());
  EXPECT_EQ(c.genome, kTwoGrowthGenes);
  EXPECT_EQ(c.age, 0);
  EXPECT_EQ(c.bodySize, 2);
  EXPECT_EQ(c.food, 0.5f * 0.3);
  EXPECT_EQ(c.nutrientRed, 0.25f * 0.2);
  EXPECT_EQ(c.nutrientGreen, 0.75f * 0.2);
  EXPECT_EQ(c.nutrientBlue, 0.125f * 0.2);
  EXPECT_TRUE(listed(400, 300));
  EXPECT_EQ(clipboard.genome, kTwoGrowthGenes);  // the clipboard can be put down again
}

TEST_F(Pointer, EveryPutDownIsAChildOfTheOrganismPickedUp) {
  organism(100, 100);
  noteParents(sim, 100, 100);
  const uint64_t pickedId = organismId(sim, 100, 100);
  sim.observation.ticks = 12;
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Right), 100, 100, clipboard, clipboardId);
  EXPECT_EQ(clipboardId, pickedId);
  EXPECT_EQ(lineageOf(sim, pickedId)->diedAtTick, 12u);  // picking up kills it
  EXPECT_EQ(organismId(sim, 100, 100), 0u);
  for (float x : {400.f, 410.f}) {
    for (int i = 0; i < 5; ++i) random.push(0.5f);  // heading, food, nutrients
    pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Left), x, 300, clipboard, clipboardId);
    const LifeRecord* child = lineageOf(sim, organismId(sim, x, 300));
    ASSERT_NE(child, nullptr) << x;
    EXPECT_EQ(child->parents, (std::array<uint64_t, 2>{pickedId, 0}));
    EXPECT_EQ(child->bornAtTick, 12u);
    EXPECT_FALSE(child->diedAtTick.has_value());
  }
  EXPECT_NE(organismId(sim, 400, 300), organismId(sim, 410, 300));
  // A right click that finds nothing keeps the clipboard and its parent.
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Right), 600, 500, clipboard, clipboardId);
  EXPECT_EQ(clipboardId, pickedId);
  // The clipboard holds its id against pruning; a new world lets go, and its put-downs are roots.
  EXPECT_EQ(sim.lineage.heldIds, std::vector<uint64_t>{pickedId});
  // (The new world's first organism gets the old id again: the second put-down must not be its child.)
  startGenealogy(sim);
  for (float x : {420.f, 430.f}) {
    for (int i = 0; i < 5; ++i) random.push(0.5f);
    pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Left), x, 300, clipboard, clipboardId);
    const LifeRecord* put = lineageOf(sim, organismId(sim, x, 300));
    ASSERT_NE(put, nullptr) << x;
    EXPECT_EQ(put->parents, (std::array<uint64_t, 2>{0, 0})) << x;
  }
}

TEST_F(Pointer, PutDownOnGroundAddsToItsFoodAndNutrients) {
  LifeCell& ground = cellAtIndex(sim, 50, 60);
  ground.food = -2;
  ground.nutrientRed = 1;
  for (float r : {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}) random.push(r);
  putDownOrganism(sim, 50, 60, clipboard, clipboardId);
  // Birth resets the record first, so the cell's old stores are gone.
  EXPECT_EQ(ground.food, 0.5f * 0.3);
  EXPECT_EQ(ground.nutrientRed, 0.5f * 0.2);
}

TEST_F(Pointer, LeftButtonOnALiveOrganismDoesNothing) {
  clipboard.genome = u"XY";
  LifeCell& c = organism(200, 150);
  putDownOrganism(sim, 200, 150, clipboard, clipboardId);
  EXPECT_EQ(c.genome, kTwoGrowthGenes);
  EXPECT_EQ(c.age, 40);
  EXPECT_EQ(random.remaining(), 0u);  // no draw taken (the scripted source would throw)
}

TEST_F(Pointer, LeftButtonBeforeAnyPickUpPutsDownANewbornWithAnEmptyGenome) {
  for (int i = 0; i < 5; ++i) random.push(0.5f);
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Left), 10, 20, clipboard, clipboardId);
  const LifeCell& c = cellAtIndex(sim, 10, 20);
  EXPECT_TRUE(c.isAlive());
  EXPECT_TRUE(c.genome.empty());
  EXPECT_EQ(c.bodySize, 1);
  EXPECT_EQ(c.lifespan, 23);
  EXPECT_EQ(sim.population, 1);
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(Pointer, MiddleAndOtherButtonsDoNothing) {
  clipboard.genome = u"kept";
  LifeCell& c = organism(30, 30);
  for (int button : {int(PointerButton::Middle), 0, 8, 16}) {
    pointerDown(sim, ViewScale{1, 1}, button, 30, 30, clipboard, clipboardId);  // on an organism
    pointerDown(sim, ViewScale{1, 1}, button, 90, 90, clipboard, clipboardId);  // on empty ground
  }
  EXPECT_TRUE(c.isAlive());
  EXPECT_EQ(clipboard.genome, u"kept");
  EXPECT_FALSE(cellAtIndex(sim, 90, 90).isAlive());
  EXPECT_EQ(sim.population, 1);
}

// A click whose world position lies beyond the 700 x 600 world does nothing with either button,
// however the window lies: no search from there, no cell the torus would put there.
TEST_F(Pointer, AClickBeyondTheWorldDoesNothing) {
  organism(699, 599);
  organism(0, 0);
  organism(600, 500);
  organism(30, 300);
  const struct {
    float zoom, panX, pixelsPerCell, pixelX, pixelY;
  } cases[] = {
      {1, 0, 2, 1399, 10},     // the last pixel column rounds to column 700
      {1, 0, 2, 10, 1199},     // the last pixel row to row 600
      {0.5f, 0, 1, 250, 200},  // x -350..1050: position (-100, -100)
      {1, 70, 1, 660, 300},    // x 70..770: position (730, 300)
      {1, -70, 1, 60, 1},      // x -70..630: position (-10, 1), beside (0, 0)
  };
  for (const auto& c : cases) {
    window(c.zoom, c.panX);
    const ViewScale scale{c.pixelsPerCell, c.pixelsPerCell};
    pointerDown(sim, scale, int(PointerButton::Left), c.pixelX, c.pixelY, clipboard, clipboardId);
    pointerDown(sim, scale, int(PointerButton::Right), c.pixelX, c.pixelY, clipboard, clipboardId);
  }
  EXPECT_TRUE(clipboard.genome.empty());
  EXPECT_EQ(sim.population, 4);
  EXPECT_EQ(sim.liveList.size(), 4);
  EXPECT_EQ(random.remaining(), 0u);
}

TEST_F(Pointer, AClickJustBeforeTheWindowsEdgeActsOnThatCellAlone) {
  // Listed while the whole world shows; then one step right at 1.5 puts the window at 163.33..630.
  LifeCell& beside = organism(163, 300);
  organism(630, 300);
  window(1.5f, 46.666668f);
  // Pixel column 0 lies over x 163.33, which rounds to column 163, just before the window.
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Right), 0, 200, clipboard, clipboardId);
  EXPECT_FALSE(beside.isAlive());
  EXPECT_FALSE(listed(163, 300));
  EXPECT_TRUE(listed(630, 300));
  EXPECT_EQ(clipboard.genome, kTwoGrowthGenes);
  for (int i = 0; i < 5; ++i) random.push(0.5f);
  pointerDown(sim, ViewScale{1, 1}, int(PointerButton::Left), 0, 210, clipboard, clipboardId);
  EXPECT_TRUE(cellAtIndex(sim, 163, 310).isAlive());
  EXPECT_TRUE(listed(163, 310));
  EXPECT_EQ(sim.population, 2);
}

TEST_F(Pointer, WhereTheWindowReachesPastTheWorldAClickOnTheWorldActsThere) {
  window(0.5f);  // x from -350 to 1050, y from -300 to 900; one pixel per cell at this scale
  const ViewScale scale{1, 1};
  // Pixel (950, 800) lies over world position (600, 500).
  for (int i = 0; i < 5; ++i) random.push(0.5f);
  pointerDown(sim, scale, int(PointerButton::Left), 950, 800, clipboard, clipboardId);
  const LifeCell& c = cellAtIndex(sim, 600, 500);
  ASSERT_TRUE(c.isAlive());
  EXPECT_TRUE(listed(600, 500));
  EXPECT_NEAR(c.targetX, 600 + std::cos(0.5 * 2 * 3.14159265358979), 1e-4);
  EXPECT_NEAR(c.targetY, 500 + std::sin(0.5 * 2 * 3.14159265358979), 1e-4);
  pointerDown(sim, scale, int(PointerButton::Right), 950, 800, clipboard, clipboardId);
  EXPECT_FALSE(c.isAlive());
  EXPECT_EQ(sim.population, 0);
  EXPECT_TRUE(clipboard.isAlive());
}

TEST_F(Pointer, AViewWithoutSizeIgnoresClicks) {
  for (int button : {1, 2}) {
    pointerDown(sim, ViewScale{0, 0}, button, 0, 0, clipboard, clipboardId);
    pointerDown(sim, ViewScale{0, 0}, button, 5, 5, clipboard, clipboardId);
  }
  EXPECT_EQ(sim.population, 0);
  EXPECT_EQ(random.remaining(), 0u);
}

// Clicks on the world view as the window receives them.
class PointerWindow : public testing::Test {
protected:
  PointerWindow() { f.loadAndLayOut(); }
  void click(Qt::MouseButton button, float cellX, float cellY) {
    const QPointF inView((cellX - f.sim.viewMinX) * f.window.viewPainter().drawingScale().pixelsPerCellX,
                         (cellY - f.sim.viewMinY) * f.window.viewPainter().drawingScale().pixelsPerCellY);
    const QPointF local = inView + f.window.picLife->contentsRect().topLeft();
    QMouseEvent event(QEvent::MouseButtonPress, local, f.window.picLife->mapToGlobal(local), button, button,
                      Qt::NoModifier);
    f.window.picLifeMouseDown(&event);
  }
  ScriptedRandom random;
  WindowFixture f{random};
};

TEST_F(PointerWindow, PickUpThenPutDownCopiesSurvivingARestart) {
  placeDrawnOrganism(f.sim, 300, 300, 2);
  cellAt(f.sim, 300, 300).genome = u"gene";
  click(Qt::RightButton, 300, 300);
  EXPECT_FALSE(cellAt(f.sim, 300, 300).isAlive());
  EXPECT_EQ(f.window.clipboardCell.genome, u"gene");
  EXPECT_EQ(f.sim.population, 0);

  pushDraws(random, kWorldCells);  // the restart's ground food
  f.window.postInitialize(0);
  pushDraws(random, 2 * 5);
  click(Qt::LeftButton, 200, 250);
  click(Qt::LeftButton, 400, 250);
  EXPECT_EQ(random.remaining(), 0u);
  for (float x : {200.0f, 400.0f}) {
    EXPECT_TRUE(cellAt(f.sim, x, 250).isAlive());
    EXPECT_EQ(cellAt(f.sim, x, 250).genome, u"gene");
  }
  EXPECT_EQ(f.sim.population, 2);
  f.window.drawGrid();
  EXPECT_EQ(f.window.lblPlantCount->text(), QStringLiteral(" 2"));
}

TEST_F(PointerWindow, MiddleButtonLeavesTheWorldAsItIs) {
  placeDrawnOrganism(f.sim, 300, 300, 2);
  click(Qt::MiddleButton, 300, 300);
  click(Qt::MiddleButton, 350, 350);
  EXPECT_TRUE(cellAt(f.sim, 300, 300).isAlive());
  EXPECT_FALSE(cellAt(f.sim, 350, 350).isAlive());
  EXPECT_TRUE(f.window.clipboardCell.genome.empty());
}

// Real clicks, zoomed to two pixels per cell so that a whole pixel lies over the cell meant.
class PointerClicks : public PointerWindow {
protected:
  PointerClicks() {
    f.sim.zoomFactor = 2;
    f.window.formResize();
  }
  void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float cellX, float cellY) {
    const ViewScale scale = f.window.viewPainter().drawingScale();
    const QPointF inView((cellX - f.sim.viewMinX) * scale.pixelsPerCellX, (cellY - f.sim.viewMinY) * scale.pixelsPerCellY);
    QTest::mouseClick(f.window.picLife, button, modifiers, (inView + f.window.picLife->contentsRect().topLeft()).toPoint());
  }
  OrganismInspector* inspector() { return f.window.viewMenu->inspector(); }
};

// The shift state is ignored: a left click on empty ground puts a newborn down with its draws
// (heading, food, red, green, blue), Shift or not, and opens nothing.
TEST_F(PointerClicks, ShiftLeftClickOnEmptyGroundPutsDownAsALeftClickDoes) {
  f.window.clipboardCell.genome = kTwoGrowthGenes;
  const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier | Qt::ControlModifier};
  float x = 250;
  for (Qt::KeyboardModifiers held : modifiers) {
    for (float r : {0.25f, 0.5f, 0.25f, 0.75f, 0.125f}) random.push(r);
    press(Qt::LeftButton, held, x, 260);
    EXPECT_EQ(random.remaining(), 0u) << held.toInt();
    const LifeCell& c = cellAt(f.sim, x, 260);
    ASSERT_TRUE(c.isAlive()) << held.toInt();
    EXPECT_EQ(c.genome, kTwoGrowthGenes);
    EXPECT_EQ(c.food, 0.5f * 0.3);
    EXPECT_EQ(c.nutrientRed, 0.25f * 0.2);
    EXPECT_EQ(c.nutrientGreen, 0.75f * 0.2);
    EXPECT_EQ(c.nutrientBlue, 0.125f * 0.2);
    EXPECT_EQ(inspector(), nullptr);
    x += 20;
  }
  EXPECT_EQ(f.sim.liveList.size(), 3);
}

// The inspector takes the gestures the view leaves free: a left click over a live organism and
// the middle button; neither draws nor changes the world.
TEST_F(PointerClicks, LeftClickOverAnOrganismOrTheMiddleButtonInspects) {
  placeDrawnOrganism(f.sim, 300, 300, 2);
  placeDrawnOrganism(f.sim, 200, 240, 2);
  const struct {
    Qt::MouseButton button;
    Qt::KeyboardModifiers held;
    float x, y;
  } gestures[] = {{Qt::LeftButton, Qt::NoModifier, 300, 300},
                  {Qt::MiddleButton, Qt::NoModifier, 200, 240},
                  {Qt::LeftButton, Qt::ShiftModifier, 200, 240},
                  {Qt::MiddleButton, Qt::ShiftModifier, 300, 300}};
  for (const auto& g : gestures) {
    press(g.button, g.held, g.x, g.y);
    ASSERT_NE(inspector(), nullptr);
    EXPECT_TRUE(inspector()->isVisible());
    EXPECT_EQ(inspector()->field(QStringLiteral("Position")), QStringLiteral("%1, %2").arg(g.x).arg(g.y));
  }
  press(Qt::MiddleButton, Qt::NoModifier, 400, 400);  // empty ground: nothing to inspect, nothing put down
  EXPECT_FALSE(cellAt(f.sim, 400, 400).isAlive());
  EXPECT_EQ(f.sim.liveList.size(), 2);
  EXPECT_EQ(random.remaining(), 0u);
  EXPECT_TRUE(f.window.clipboardCell.genome.empty());
}

// A real middle click on an organism's stroke, cells away from the cell it stands on, finds it; a
// left click there (empty ground) keeps the window's meaning and puts a newborn down.
TEST_F(PointerClicks, TheMiddleButtonOnAStrokeAwayFromItsCellInspectsThatOrganism) {
  placeDrawnOrganism(f.sim, 300, 300, 3, 0, 0x00FF00, 306, 300);
  press(Qt::MiddleButton, Qt::NoModifier, 304, 300);
  ASSERT_NE(inspector(), nullptr);
  EXPECT_EQ(inspector()->field(QStringLiteral("Position")), QStringLiteral("300, 300"));
  EXPECT_EQ(f.sim.liveList.size(), 1);
  for (int i = 0; i < 5; ++i) random.push(0.5f);
  press(Qt::LeftButton, Qt::NoModifier, 304, 300);
  EXPECT_TRUE(cellAt(f.sim, 304, 300).isAlive());
  EXPECT_TRUE(f.window.runControl->statusText().contains(QStringLiteral("Put down a newborn with an empty genome at 304, 300")));
}

}  // namespace
