// The buttons and the start-up with the simulation's own seeding and culling.

#include "window_fixture.h"

#include "core/state_hash.h"
#include "ui/run_control.h"
#include "ui/seeding_progress.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class PopulationCommandsTest : public testing::Test {
protected:
  PopulationCommandsTest() {
    f.window.population = PopulationCommands{};  // the real seeding and culling
    f.loadAndLayOut();
  }
  ~PopulationCommandsTest() override { f.window.tmrMultiTask->stop(); }

  int countLive(bool animals) {
    int n = 0;
    f.sim.liveList.forEach([&](int x, int y) {
      const LifeCell& cell = cellAtIndex(f.sim, x, y);
      n += cell.isAlive() && cell.isAnimal() == animals;
    });
    return n;
  }

  SeededRandom random{2024};
  WindowFixture f{random};
};

TEST_F(PopulationCommandsTest, FirstActivationSeedsOneToFiveHundredPlantsOnce) {
  f.window.formActivate();
  const int32_t listed = f.sim.liveList.size();
  EXPECT_GE(listed, 1);
  EXPECT_LE(listed, 500);
  EXPECT_EQ(countLive(false), listed);
  EXPECT_TRUE(f.window.tmrMultiTask->isActive());
  const std::string list = f.sim.liveList.text();
  f.window.formActivate();
  EXPECT_EQ(f.sim.liveList.text(), list);
}

TEST_F(PopulationCommandsTest, RestartWithTwentyFivePlantsOrThreeAnimals) {
  f.dialogs.answers = {QStringLiteral("25")};
  f.window.cmdRestart->click();
  EXPECT_EQ(f.sim.liveList.size(), 25);
  EXPECT_EQ(countLive(false), 25);
  f.dialogs.answers = {QStringLiteral("-3")};
  f.window.cmdRestart->click();
  EXPECT_EQ(f.sim.liveList.size(), 3);
  for (const QString& typed : {QStringLiteral("0"), QStringLiteral("letters")}) {
    f.dialogs.answers = {typed};
    f.window.cmdRestart->click();
    EXPECT_GE(f.sim.liveList.size(), 1);
    EXPECT_LE(f.sim.liveList.size(), 1000);
    EXPECT_EQ(countLive(false), f.sim.liveList.size());
  }
}

TEST_F(PopulationCommandsTest, ButtonsAddAndRemoveOrganisms) {
  f.dialogs.answers = {QStringLiteral("10")};
  f.window.cmdAddPlants->click();
  EXPECT_EQ(countLive(false), 10);
  f.dialogs.answers = {QStringLiteral("-4 (a minus sign adds plants)")};
  f.window.cmdAddAnts->click();
  EXPECT_EQ(countLive(false), 14);
  f.window.repaintView();
  f.dialogs.answers = {QStringLiteral("6")};
  f.window.cmdDelPlants->click();
  EXPECT_EQ(countLive(false), 8);
  f.dialogs.answers = {QStringLiteral("2")};
  f.window.cmdAddAnts->click();
  EXPECT_EQ(f.sim.liveList.size(), 10);
}

// With few cells in the view, seeding stops once every one holds an organism and says how many
// of those asked for were placed.
TEST_F(PopulationCommandsTest, AddingMoreThanFitsStopsAndSaysHowManyWerePlaced) {
  f.sim.zoomFactor = 50;  // 14 x 12 cells
  f.window.formResize();
  f.dialogs.answers = {QStringLiteral("1000000")};
  f.window.cmdAddPlants->click();
  const int32_t full = f.sim.liveList.size();
  EXPECT_GT(full, 100);
  EXPECT_LT(full, 14 * 12 * 2);
  const QString status = f.window.runControl->statusText();
  EXPECT_TRUE(status.contains(QStringLiteral("No empty place is left in the view: %1 of 1000000 placed.").arg(full)))
      << status.toStdString();

  f.dialogs.answers = {QStringLiteral("5")};
  f.window.cmdAddAnts->click();
  EXPECT_EQ(f.sim.liveList.size(), full);
  EXPECT_TRUE(f.window.runControl->statusText().contains(QStringLiteral("No empty place is left in the view: 0 of 5 placed.")));

  // All of a smaller number placed: no notice.
  f.dialogs.answers = {QStringLiteral("2")};
  f.window.cmdDelPlants->click();
  f.dialogs.answers = {QStringLiteral("2")};
  f.window.cmdAddPlants->click();
  EXPECT_EQ(f.sim.liveList.size(), full);
  EXPECT_FALSE(f.window.runControl->statusText().contains(QStringLiteral(" of 2 placed")));
}

TEST(SeedingShortfall, SaysHowManyOfTheNumberAskedForWerePlaced) {
  const struct {
    double placed, requested;
    bool cancelled;
    const char* text;
  } cases[] = {
      {5, 5, false, ""},
      {3, 5, false, "No empty place is left in the view: 3 of 5 placed."},
      {3, -5, false, "No empty place is left in the view: 3 of 5 placed."},  // animals
      {3, 5, true, ""},                                                       // the user stopped it
      {2, 2.5, false, ""},                                                    // a fraction asks for none
      {168, 1e6, false, "No empty place is left in the view: 168 of 1000000 placed."},
      {0, 1e300, false, "No empty place is left in the view: 0 of 1e+300 placed."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(seedingShortfallText(c.placed, c.requested, c.cancelled), QString::fromUtf8(c.text))
        << c.placed << " of " << c.requested;
}

/// A window over its own simulation with the real seeding, laid out and started with 30 plants.
struct StartedWindow {
  explicit StartedWindow(bool paused) {
    dialogs.window = &window;
    window.formLoad();
    window.formResize();
    window.runControl->setPaused(paused);
    window.postInitialize(30);
    window.tmrMultiTask->start(1 << 30);  // the test runs the ticks; the timer only lets them run
  }
  ~StartedWindow() { window.tmrMultiTask->stop(); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance(0.01);
      window.tmrMultiTaskTimer();
    }
  }
  SeededRandom random{2024};
  ManualClock clock{1000};
  Simulation sim{random, clock};
  CannedDialogs dialogs;
  formLife window{sim, &dialogs};
};

// While paused, a command's result shows at once: the view and the counters, from a paused
// start on. The drawing takes nothing from the simulation: the run goes on exactly as it would
// have without it.
TEST(PausedWorld, ShowsWhatWasDoneToItAndRunsOnUnchanged) {
  StartedWindow paused(true), running(false);
  EXPECT_EQ(paused.window.lblPlantCount->text(), QStringLiteral(" 30"));
  for (StartedWindow* w : {&paused, &running}) {
    w->dialogs.answers = {QStringLiteral("20")};
    w->window.cmdAddPlants->click();
  }
  EXPECT_EQ(paused.window.lblPlantCount->text(), QStringLiteral(" 50"));
  EXPECT_EQ(running.window.lblPlantCount->text(), QStringLiteral(" 0"));  // its next tick draws
  QImage& picture = paused.window.picLife->picture();
  int lit = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) lit += picture.pixel(x, y) != paused.window.picLife->backgroundColour();
  EXPECT_GT(lit, 50);

  EXPECT_EQ(computeStateHash(paused.sim), computeStateHash(running.sim));
  paused.window.runControl->setPaused(false);
  paused.ticks(200);
  running.ticks(200);
  EXPECT_EQ(computeStateHash(paused.sim), computeStateHash(running.sim));
  EXPECT_EQ(paused.window.lblPlantCount->text(), running.window.lblPlantCount->text());
}

TEST_F(PopulationCommandsTest, CancellingAHugeSeedingKeepsWhatWasPlaced) {
  f.window.setProgressDelay(20);
  bool dialogSeen = false;
  QString dialogText;
  QTimer::singleShot(300, [&] {
    if (auto* dialog = f.window.findChild<QProgressDialog*>()) {
      dialogSeen = dialog->isVisible();
      dialogText = dialog->labelText();
      dialog->cancel();
    }
  });
  f.dialogs.answers = {QStringLiteral("1e300")};
  QElapsedTimer took;
  took.start();
  f.window.cmdAddPlants->click();
  EXPECT_LT(took.elapsed(), 20000);
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(dialogText.endsWith(QStringLiteral(" of 1e+300 placed"))) << dialogText.toStdString();
  EXPECT_GT(f.sim.liveList.size(), 0);
  EXPECT_EQ(countLive(false), f.sim.liveList.size());
  EXPECT_FALSE(f.window.tmrMultiTask->isActive());  // a command does not start the world
}
}  // namespace
