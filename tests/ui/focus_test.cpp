// The keyboard focus between the world view and the five buttons, with real keys and clicks.

#include "window_fixture.h"

#include "ui/run_control.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class Focus : public testing::Test {
protected:
  Focus() { f.window.show(); }
  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.window.tmrMultiTask->stop();  // no ticks: the tests watch keys and dialogs alone
  }

  /// A key as the user types it: to whatever holds the keyboard focus.
  void type(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  std::vector<QPushButton*> buttonsInOrder() const {
    return {f.window.cmdDelPlants, f.window.cmdAddPlants, f.window.cmdRestart, f.window.cmdAddAnts,
            f.window.Command1};
  }

  SeededRandom random{3};
  WindowFixture f{random};
};

TEST_F(Focus, AfterAClickOnAnyButtonSpacePausesAndTheArrowsPan) {
  for (QPushButton* button : buttonsInOrder()) {
    const std::size_t asked = f.dialogs.asked.size();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(f.dialogs.asked.size(), asked + 1) << button->objectName().toStdString();  // its dialog, cancelled
    EXPECT_EQ(QApplication::focusWidget(), f.window.picLife) << button->text().toStdString();

    const bool paused = f.window.runControl->paused();
    type(Qt::Key_Space);
    EXPECT_NE(f.window.runControl->paused(), paused) << button->text().toStdString();
    const float panX = f.sim.panX;
    type(Qt::Key_Right);
    EXPECT_NE(f.sim.panX, panX);
    EXPECT_EQ(f.dialogs.asked.size(), asked + 1);  // no dialog opened again
  }
  // The same at fast speed.
  f.window.runControl->setSpeed(RunSpeed::Fast);
  QTest::mouseClick(f.window.cmdAddAnts, Qt::LeftButton);
  const std::size_t asked = f.dialogs.asked.size();
  const bool paused = f.window.runControl->paused();
  type(Qt::Key_Space);
  EXPECT_NE(f.window.runControl->paused(), paused);
  EXPECT_EQ(f.dialogs.asked.size(), asked);
}

TEST_F(Focus, TabReachesTheButtonsInTheDesignedOrderAndSpaceOrEnterPressesThem) {
  ASSERT_EQ(QApplication::focusWidget(), f.window.picLife);
  const struct {
    Qt::Key press;
    const char* title;
  } presses[] = {{Qt::Key_Space, "Delete Plants"}, {Qt::Key_Return, "Add Plants"}, {Qt::Key_Space, "Restart"},
                 {Qt::Key_Enter, "Add Animals"},   {Qt::Key_Space, "Delete Animals"}};
  const std::vector<QPushButton*> order = buttonsInOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // From the view, as many Tabs as the button's place in the order.
    for (std::size_t tab = 0; tab <= i; ++tab) type(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), order[i]) << i;
    const bool paused = f.window.runControl->paused();
    type(presses[i].press);
    ASSERT_FALSE(f.dialogs.asked.empty());
    EXPECT_EQ(f.dialogs.asked.back().title, QString::fromUtf8(presses[i].title));
    EXPECT_EQ(f.window.runControl->paused(), paused);
    // The command has ended: the keys are the view's again.
    EXPECT_EQ(QApplication::focusWidget(), f.window.picLife);
  }
  EXPECT_EQ(f.dialogs.asked.size(), order.size());
}

TEST_F(Focus, AButtonReachedWithTabIsVisiblyMarked) {
  for (QPushButton* button : buttonsInOrder()) {
    f.window.picLife->setFocus();
    const QImage plain = button->grab().toImage();
    for (int tab = 0; tab < 6 && QApplication::focusWidget() != button; ++tab) type(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    EXPECT_NE(button->grab().toImage(), plain) << button->objectName().toStdString();
    type(Qt::Key_Tab);
    EXPECT_EQ(button->grab().toImage(), plain) << button->objectName().toStdString();
  }
}
}  // namespace
