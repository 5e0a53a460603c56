// Starting the window: initialise, load, first layout, first activation, and the restart dialog.

#include "window_fixture.h"
#include "support/scripted_random.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
constexpr std::size_t kGroundDraws = std::size_t(kWorldWidth) * kWorldHeight;  ///< clearWorld: one per cell

TEST(StartUp, CreationSetsZoomCaptionAndLeavesTheWorldStopped) {
  ScriptedRandom random;
  WindowFixture f(random);
  EXPECT_EQ(f.sim.zoomFactor, 1.5f);
  EXPECT_EQ(f.sim.panX, 0.0f);
  EXPECT_EQ(f.sim.panY, 0.0f);
  EXPECT_EQ(f.window.mChkZoomFactor->text(), QStringLiteral("Zoom Factor = 1.5"));
  EXPECT_TRUE(f.window.mChkZoomFactor->isChecked());
  EXPECT_FALSE(f.window.tmrMultiTask->isActive());
  EXPECT_EQ(f.window.tmrMultiTask->interval(), 10);
  EXPECT_TRUE(f.window.windowTitle().isEmpty());
  // Building the window must use up no randomness: the other tests script their draws on the basis
  // that r1 and r2 of the plant count come first.
  EXPECT_EQ(random.taken(), 0u);
}

TEST(StartUp, OptionsMenuHoldsEveryItemInOrderWithItsStartState) {
  ScriptedRandom random;
  WindowFixture f(random);
  EXPECT_EQ(f.window.mOptions->title(), QStringLiteral("&Options"));
  const QList<QAction*> items = f.window.mOptions->actions();
  // This has to be an ASSERT, because the checks below index the list up to item 25, the last of
  // the 26.
  ASSERT_EQ(items.size(), 26);
  for (int i = 0; i < kRuleCount; ++i) {
    const RuleInfo& info = ruleTable()[i];
    EXPECT_EQ(items[i]->objectName().toStdString(), info.itemName);
    EXPECT_EQ(items[i]->text().toStdString(), info.caption);
    EXPECT_TRUE(items[i]->isCheckable());
    EXPECT_EQ(items[i]->isChecked(), info.checkedAtStart) << info.itemName;
  }
  EXPECT_EQ(items[25], f.window.mChkZoomFactor);
  EXPECT_EQ(items[25]->objectName(), QStringLiteral("mChkZoomFactor"));
}

TEST(StartUp, ShowingLoadsThenLaysOutThenActivationStartsTheWorldOnce) {
  // Draws are handed out in order: r1 and r2 for the plant count come first, then one draw for
  // each cell of the ground.
  ScriptedRandom random{0.5f, 0.5f};
  pushDraws(random, kGroundDraws);
  WindowFixture f(random);
  f.window.show();
  // The caption was still empty after creation, so finding it here shows that loading ran as part
  // of show().
  EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Kestrelle - v.1.0.0.3 - Dravenholt"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));

  EXPECT_TRUE(f.window.worldStarted());
  EXPECT_TRUE(f.window.tmrMultiTask->isActive());
  // r1 = r2 = 0.5: floor(0.5 * 0.5 * 500 + 1) = 126 plants.
  EXPECT_EQ(f.calls, (std::vector<PopulationCall>{{"seed", 126}}));
  // Nothing may be left over. Seeding is only recorded in calls and takes no draws, so the script
  // covers exactly the count and the ground.
  EXPECT_EQ(random.remaining(), 0u);
  // The first layout ran before: the view is at its shrunk design size and the world is windowed.
  EXPECT_DOUBLE_EQ(*readProperty(*f.window.control("picLife"), LayoutField::Height), 4812 * double(0.97f));
  EXPECT_FLOAT_EQ(f.sim.viewMinY, 100.0f);
  EXPECT_TRUE(f.window.picLife->hasFocus());

  f.window.tmrMultiTask->stop();  // the scripted source has no draws for ticks
  // A second activation must do nothing. Starting the world again would record another seed call
  // and take more draws than the 2 + kGroundDraws checked below.
  f.window.formActivate();
  EXPECT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(random.taken(), 2 + kGroundDraws);
}

// The count is floor(r1 * r2 * 500 + 1). With 0.999 and 0.001 that is floor(1.4995) = 1. With
// 0.99999994, the largest float below 1, it is floor(500.9999) = 500, so 501 is never reached.
TEST(StartUp, FirstActivationCountSpansOneToFiveHundred) {
  const struct {
    float r1, r2;
    double plants;
  } cases[] = {{0, 0.99f, 1}, {0.999f, 0.001f, 1}, {0.5f, 0.5f, 126}, {0.99999994f, 0.99999994f, 500}};
  for (const auto& c : cases) {
    ScriptedRandom random{c.r1, c.r2};
    pushDraws(random, kGroundDraws);
    // Each case needs a window of its own, because only a window's first activation seeds the
    // world.
    WindowFixture f(random);
    f.loadAndLayOut();
    f.window.formActivate();
    EXPECT_EQ(f.calls, (std::vector<PopulationCall>{{"seed", c.plants}})) << c.r1 << " " << c.r2;
    EXPECT_EQ(random.remaining(), 0u);
  }
}

TEST(StartUp, PostInitializeClearsTheWorldAndTheViewAndStartsTheTimer) {
  ScriptedRandom random;
  // The count is passed to postInitialize directly, so no r1 and r2 are scripted. Ground draws of
  // 0 give a known food value, 1/400, which is checked below.
  pushDraws(random, kGroundDraws, 0.0f);
  WindowFixture f(random);
  f.loadAndLayOut();
  // An organism, a drawn picture and a frame are put in place first, so that the checks below can
  // tell a real clearing from a world that was empty anyway.
  placeDrawnOrganism(f.sim, 300, 300, 2);
  f.window.drawGrid();
  f.window.picLife->setBorderSingle(true);
  f.window.postInitialize(7);
  EXPECT_TRUE(f.sim.liveList.empty());
  EXPECT_FALSE(cellAt(f.sim, 300, 300).isAlive());
  EXPECT_DOUBLE_EQ(cellAt(f.sim, 3, 4).food, 1.0 / 400);
  EXPECT_FALSE(f.window.picLife->borderSingle());
  const QImage& picture = f.window.picLife->picture();
  EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(0, 0, 0));
  EXPECT_EQ(f.calls, (std::vector<PopulationCall>{{"seed", 7}}));
  EXPECT_TRUE(f.window.tmrMultiTask->isActive());
  f.window.tmrMultiTask->stop();
}

// A typed number other than zero is used as it stands, even a negative one. Zero, "-0", text and
// numbers too large to read give a random count, floor((r1 + 1) * r2 * 500 + 1). Unlike the first
// activation this reaches 1000: for "1e999", r1 = 0 and r2 = 0.5 give floor(1 * 0.5 * 500 + 1) =
// 251.
TEST(Restart, DialogTextsAndTheCountItStartsWith) {
  const struct {
    QString typed;
    std::vector<float> draws;  ///< r1, r2 for a random count
    double seeded;
  } cases[] = {
      {QStringLiteral("25"), {}, 25},
      {QStringLiteral("-3"), {}, -3},
      {QStringLiteral("0"), {0.5f, 0.5f}, 376},         // floor(1.5 * 0.5 * 500 + 1)
      {QStringLiteral("many"), {0.0f, 0.0f}, 1},
      {QStringLiteral("-0"), {0.99999994f, 0.99999994f}, 1000},
      {QStringLiteral("1e999"), {0.0f, 0.5f}, 251},   // too large to read: random
  };
  ScriptedRandom random;
  WindowFixture f(random);
  f.loadAndLayOut();
  for (const auto& c : cases) {
    // The count's draws go in before those of the ground, in the order the restart takes them.
    // Cases with a typed count push none, so drawing for them would upset the script.
    for (float r : c.draws) random.push(r);
    pushDraws(random, kGroundDraws);
    // All cases share one window, so the records of the previous restart are emptied to keep the
    // checks for exactly one question and one seed call valid.
    f.calls.clear();
    f.dialogs.asked.clear();
    f.dialogs.answers = {c.typed};
    f.window.cmdRestart->click();
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].title, QStringLiteral("Restart"));
    EXPECT_EQ(f.dialogs.asked[0].prompt, QStringLiteral("Restart with how many primative plants?\r\n\r\n0 = random"));
    EXPECT_EQ(f.dialogs.asked[0].defaultText, QStringLiteral("1"));
    // The frame is there only while the question is open: the dialog double notes it when asked,
    // and the check further down finds it gone.
    EXPECT_TRUE(f.dialogs.asked[0].viewFramed);
    EXPECT_EQ(f.calls, (std::vector<PopulationCall>{{"seed", c.seeded}})) << c.typed.toStdString();
    EXPECT_FALSE(f.window.picLife->borderSingle());
    EXPECT_EQ(random.remaining(), 0u);
  }
  f.window.tmrMultiTask->stop();
}

TEST(Restart, CancelKeepsTheWorldAndRemovesTheFrame) {
  ScriptedRandom random;
  WindowFixture f(random);
  f.loadAndLayOut();
  placeDrawnOrganism(f.sim, 200, 200, 1);
  f.window.cmdRestart->click();  // no canned answer: cancelled
  EXPECT_TRUE(f.dialogs.asked.at(0).viewFramed);
  EXPECT_FALSE(f.window.picLife->borderSingle());
  EXPECT_TRUE(f.calls.empty());
  EXPECT_TRUE(cellAt(f.sim, 200, 200).isAlive());
  EXPECT_FALSE(f.window.tmrMultiTask->isActive());
  // No draws were scripted and none were taken, so cancelling is settled before a count is drawn
  // or the ground is cleared.
  EXPECT_EQ(random.taken(), 0u);
}
}  // namespace
