// The buttons and the start-up with the simulation's own seeding and culling.

#include "window_fixture.h"

#include <QElapsedTimer>
#include <QProgressDialog>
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

TEST_F(PopulationCommandsTest, CancellingAHugeSeedingKeepsWhatWasPlaced) {
  f.window.setProgressDelay(20);
  bool dialogSeen = false;
  QTimer::singleShot(300, [&] {
    if (auto* dialog = f.window.findChild<QProgressDialog*>()) {
      dialogSeen = dialog->isVisible();
      dialog->cancel();
    }
  });
  f.dialogs.answers = {QStringLiteral("1e300")};
  QElapsedTimer took;
  took.start();
  f.window.cmdAddPlants->click();
  EXPECT_LT(took.elapsed(), 20000);
  EXPECT_TRUE(dialogSeen);
  EXPECT_GT(f.sim.liveList.size(), 0);
  EXPECT_EQ(countLive(false), f.sim.liveList.size());
  EXPECT_FALSE(f.window.tmrMultiTask->isActive());  // a command does not start the world
}
}  // namespace
