// The busy gate: ticks and long commands hold it, and the commands that wait for them run once it
// is free, also when an exception ended the work that held it.

#include "window_fixture.h"

#include "simulation/headless_run.h"
#include "ui/busy_gate.h"
#include "ui/run_control.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
using Work = BusyGate::Work;

TEST(BusyGate, WaitingCommandsRunOnceEachInTheirOrderWhenTheLastGuardEnds) {
  BusyGate gate;
  std::vector<std::string> ran;
  const auto note = [&ran](const char* what) { return [&ran, what] { ran.emplace_back(what); }; };
  {
    const BusyGate::Guard tick = gate.enter(Work::Tick);
    {
      const BusyGate::Guard seeding = gate.enter(Work::LongCommand);
      EXPECT_TRUE(gate.inLongCommand());
      gate.runWhenFree("save", note("save"));
      gate.runWhenFree("open", note("open"));
      gate.runWhenFree("save", note("second save"));
    }
    EXPECT_FALSE(gate.inLongCommand());
    EXPECT_TRUE(gate.busy());
    EXPECT_TRUE(ran.empty());
  }
  EXPECT_FALSE(gate.busy());
  EXPECT_EQ(ran, (std::vector<std::string>{"save", "open"}));
  gate.runWhenFree("save", note("save when free"));
  EXPECT_EQ(ran.back(), "save when free");
}

TEST(BusyGate, ACommandThatHoldsTheGateItselfLetsTheOnesAfterItWait) {
  BusyGate gate;
  std::vector<std::string> ran;
  {
    const BusyGate::Guard tick = gate.enter(Work::Tick);
    gate.runWhenFree("save", [&] {
      const BusyGate::Guard dialog = gate.enter(Work::LongCommand);
      gate.runWhenFree("close", [&] { ran.emplace_back("close"); });  // asked while the dialog is open
      ran.emplace_back("save");
    });
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"save", "close"}));
}

TEST(BusyGate, AnExceptionFreesTheGateAndTheWaitingCommandsRunAtTheNextEnd) {
  BusyGate gate;
  std::vector<std::string> ran;
  EXPECT_THROW(
      {
        const BusyGate::Guard seeding = gate.enter(Work::LongCommand);
        gate.runWhenFree("save", [&] { ran.emplace_back("save"); });
        throw std::runtime_error("seeding failed");
      },
      std::runtime_error);
  EXPECT_FALSE(gate.busy());
  EXPECT_TRUE(ran.empty());  // nothing runs in the middle of the unwinding

  // A waiting command that throws comes out of the guard's end; the one after it still waits.
  EXPECT_THROW(
      {
        const BusyGate::Guard tick = gate.enter(Work::Tick);
        gate.runWhenFree("open", [] { throw std::runtime_error("no such file"); });
        gate.runWhenFree("close", [&] { ran.emplace_back("close"); });
      },
      std::runtime_error);
  EXPECT_FALSE(gate.busy());
  EXPECT_EQ(ran, (std::vector<std::string>{"save"}));
  { const BusyGate::Guard tick = gate.enter(Work::Tick); }
  EXPECT_EQ(ran, (std::vector<std::string>{"save", "close"}));
}

TEST(BusyWindow, ASeedingThatThrowsDoesNotStopTheTicks) {
  SeededRandom random(5);
  WindowFixture f(random);
  f.loadAndLayOut();
  startHeadlessWorld(f.sim, 30, 6);
  f.window.tmrMultiTask->start(1 << 30);  // enabled, as ticks run only while it is; never fires
  f.window.population.seed = [](Simulation&, double, const SeedingProgress&) -> double {
    throw std::runtime_error("seeding failed");
  };
  f.dialogs.answers = {QStringLiteral("5")};
  EXPECT_THROW(f.window.cmdAddPlantsClick(), std::runtime_error);
  const uint64_t before = f.window.runControl->ticks();
  f.window.tmrMultiTaskTimer();
  EXPECT_EQ(f.window.runControl->ticks(), before + 1);
  f.window.tmrMultiTask->stop();
}
}  // namespace
