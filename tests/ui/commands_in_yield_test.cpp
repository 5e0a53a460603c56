// Commands that arrive while a tick yields: each runs to its end in the middle of the tick, which
// then goes on from where it was. The world must be sound after the command and after the tick.

#include "window_fixture.h"

#include "core/invariants.h"
#include "organisms/seeding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Holds one window and one world for the whole test. Commands are called through the window's own
// handlers, and dialogs get their answers in advance.
class CommandsInYield : public testing::Test {
public:
  CommandsInYield() {
    f.window.population = PopulationCommands{};  // the real seeding and culling
    f.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // The test runs the ticks; the timer stays enabled, as ticks run only while it is, but never
    // fires by itself.
    f.window.tmrMultiTask->start(1 << 30);
    // The zoom is set before the resize handler runs, and both come before the first ticks in
    // restock().
    f.sim.zoomFactor = 1;
    f.window.formResize();
    restock();
  }
  // Runs before the members are destroyed, so the window still exists when its timer is stopped.
  ~CommandsInYield() override { f.window.tmrMultiTask->stop(); }

  // A positive count seeds plants and a negative one animals, the same sign rule as the restart
  // answers "30" and "-20". The ticks afterwards give the commands a world already in motion.
  void restock() {
    seedOrganisms(f.sim, 150, {});
    seedOrganisms(f.sim, -150, {});
    for (int i = 0; i < 30; ++i) tick();
  }
  // Calls the timer's handler directly and moves the fixture's clock first, so time passes between
  // ticks by a fixed step and not by the speed of the machine.
  void tick() {
    f.clock.advance(0.01);
    f.window.tmrMultiTaskTimer();
  }
  void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
    f.window.picLifeKeyDown(&event);
  }
  /// A click on the view where the tick's current organism is drawn.
  void clickOnCurrent(Qt::MouseButton button) {
    // World position to view pixel: with currentX 120, viewMinX 100 and 4 pixels per cell, x is
    // 80. The position is read when the command runs, so it is that of the organism whose turn the
    // tick was in.
    const QPointF at((f.sim.scheduler.currentX - f.sim.viewMinX) * f.window.viewPainter().drawingScale().pixelsPerCellX,
                     (f.sim.scheduler.currentY - f.sim.viewMinY) * f.window.viewPainter().drawingScale().pixelsPerCellY);
    QMouseEvent event(QEvent::MouseButtonPress, at, f.window.picLife->mapToGlobal(at), button, button, Qt::NoModifier);
    f.window.picLifeMouseDown(&event);
  }
  // Replaces the whole list, so an answer that an earlier command left unused can't reach a later
  // dialog.
  void answer(const char* typed) { f.dialogs.answers = {QString::fromLatin1(typed)}; }

  // Declared before the fixture that is built from it, and so destroyed after it.
  SeededRandom random{11};
  WindowFixture f{random};
};

TEST_F(CommandsInYield, EachCommandLeavesTheWorldSoundAndTheTickGoesOn) {
  using Self = CommandsInYield;
  // The order matters, as each command meets the world the earlier ones left: both removals come
  // before the adding to an empty world, picking up comes before putting down, and minimising
  // before restoring.
  const struct {
    const char* name;
    std::function<void(Self&)> run;
  } commands[] = {
      {"restart with 30", [](Self& t) { t.answer("30"); t.f.window.cmdRestartClick(); }},
      {"restart with 20 animals", [](Self& t) { t.answer("-20"); t.f.window.cmdRestartClick(); }},
      {"restart cancelled", [](Self& t) { t.answer(""); t.f.window.cmdRestartClick(); }},
      {"add plants", [](Self& t) { t.answer("40"); t.f.window.cmdAddPlantsClick(); }},
      {"add animals", [](Self& t) { t.answer("40"); t.f.window.cmdAddAntsClick(); }},
      {"remove plants", [](Self& t) { t.answer("10"); t.f.window.cmdDelPlantsClick(); }},
      {"remove animals", [](Self& t) { t.answer("10"); t.f.window.Command1Click(); }},
      {"remove every plant", [](Self& t) { t.answer("1e9"); t.f.window.cmdDelPlantsClick(); }},
      {"remove every animal", [](Self& t) { t.answer("1e9"); t.f.window.Command1Click(); }},
      {"add to an empty world", [](Self& t) { t.answer("25"); t.f.window.cmdAddAntsClick(); }},
      {"pick up the current organism", [](Self& t) { t.clickOnCurrent(Qt::RightButton); }},
      {"put one down where it was", [](Self& t) { t.clickOnCurrent(Qt::LeftButton); }},
      {"zoom command in", [](Self& t) { t.answer("3"); t.f.window.mChkZoomFactorClick(); }},
      {"pan right", [](Self& t) { t.key(Qt::Key_Right); }},
      {"zoom command out", [](Self& t) { t.f.window.mChkZoomFactorClick(); }},
      {"zoom out past the world", [](Self& t) { for (int i = 0; i < 12; ++i) t.key(Qt::Key_Minus, Qt::KeypadModifier); }},
      {"pan far", [](Self& t) { for (int i = 0; i < 30; ++i) t.key(Qt::Key_Down); }},
      {"recentre and zoom in", [](Self& t) { t.key(Qt::Key_5, Qt::KeypadModifier); for (int i = 0; i < 25; ++i) t.key(Qt::Key_Plus, Qt::KeypadModifier); }},
      {"switch off death by old age", [](Self& t) { t.f.window.ruleItemClick(Rule::NoFatalAge); }},
      {"invert red", [](Self& t) { t.f.window.ruleItemClick(Rule::InvertRed); }},
      {"resize smaller", [](Self& t) { t.f.window.resize(300, 200); QCoreApplication::processEvents(); }},
      {"minimise", [](Self& t) { t.f.window.setWindowState(Qt::WindowMinimized); }},
      {"restore", [](Self& t) { t.f.window.setWindowState(Qt::WindowNoState); }},
      {"resize larger", [](Self& t) { t.f.window.resize(900, 800); QCoreApplication::processEvents(); }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    // Refills a world that has run low, so that commands have organisms to act on. The one case
    // that needs the emptied world is left out.
    if (f.sim.liveList.size() < 20 && std::string(command.name) != "add to an empty world") restock();
    bool ran = false, insideTick = false;
    std::optional<std::string> afterCommand;
    // Queued, so the command doesn't run here but when events are next handled, which is during
    // the tick below.
    QMetaObject::invokeMethod(
        &f.window,
        [&] {
          // Noted at the moment the command runs; this is what shows that it came in the middle of
          // the tick and not after it.
          insideTick = f.sim.scheduler.inTick;
          command.run(*this);
          ran = true;
          // Checked before the tick resumes, so damage done by the command is told apart from
          // damage done by the rest of the tick.
          afterCommand = findInvariantViolation(f.sim, false);
        },
        Qt::QueuedConnection);
    tick();
    // Without this, a command that never ran would leave afterCommand empty and pass for a sound
    // world.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(insideTick);
    // The message is built only when the check fails, and then the optional holds a text to
    // dereference.
    EXPECT_FALSE(afterCommand) << *afterCommand;
    const std::optional<std::string> afterTick = findInvariantViolation(f.sim, false);
    EXPECT_FALSE(afterTick) << *afterTick;
    // More ticks bring out damage that shows only once later turns use the changed world. The
    // check after the repaint is the only one that passes true.
    for (int i = 0; i < 5; ++i) tick();
    f.window.repaintView();
    const std::optional<std::string> afterRepaint = findInvariantViolation(f.sim, true);
    EXPECT_FALSE(afterRepaint) << *afterRepaint;
  }
}
}  // namespace
