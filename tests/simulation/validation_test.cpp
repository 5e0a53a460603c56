/*
 * Checks the validation build from both sides: broken uses of the simulation must kill the process
 * with a matching message, and values at the edge of what is allowed must pass. Each case gets its
 * simulation from freshSimulation with scripted draws and a manual clock.
 */
#include "core/validation.h"

#include "core/world.h"
#include "simulation/headless_run.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Each case breaks one thing the release build trusts; the validation mode stops the program.
TEST(ValidationDeathTest, EachBrokenAssumptionStopsTheProgramWithItsName) {
  if (!kValidating) GTEST_SKIP() << "built without KESTRELLE_VALIDATE";
  const struct { const char* name; std::function<void(Simulation&, ScriptedRandom&)> breakIt; const char* message; } cases[] = {
      {"a draw of 1", [](Simulation& sim, ScriptedRandom& r) { r.push(1.0f); draw(sim); }, "a random draw outside"},
      {"a negative draw", [](Simulation& sim, ScriptedRandom& r) { r.push(-0.25f); draw(sim); }, "a random draw outside"},
      {"a column past the edge", [](Simulation& sim, ScriptedRandom&) { cellAtIndex(sim, kWorldWidth, 0).age = 1; },
       "a cell outside the world"},
      {"a row above the world", [](Simulation& sim, ScriptedRandom&) { cellAtIndex(sim, 0, -1).age = 1; },
       "a cell outside the world"},
      {"a list entry outside", [](Simulation& sim, ScriptedRandom&) { sim.liveList.append(-1, 3); },
       "a live list entry outside the world"},
      {"an unlisted organism", [](Simulation& sim, ScriptedRandom&) {
         // Set directly, without an entry in the live list, so the mismatch shows up only once
         // ticks run. A whole interval of ticks is run to reach the periodic check, with a seeded
         // generator because the script holds no draws for them.
         cellAtIndex(sim, 5, 5).alive = 1;
         SeededRandom seeded(1);
         sim.random = &seeded;
         HeadlessHost host(sim);
         ManualClock clock(3600);
         for (int tick = 0; tick < kValidationTickInterval; ++tick) runHeadlessTick(sim, host, clock);
       },
       "live cell not listed"},
  };
  for (const auto& c : cases) {
    ScriptedRandom random;
    ManualClock clock;
    Simulation& sim = freshSimulation(random, clock);
    // The breakage happens in a child process, so its damage never reaches the next case.
    EXPECT_DEATH(c.breakIt(sim, random), c.message) << c.name;
  }
}

TEST(Validation, SoundUseRunsThrough) {
  // The second value is 1 - 2^-24, the largest float below 1.
  ScriptedRandom random{0.0f, 0.99999994f};
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  EXPECT_EQ(draw(sim), 0.0f);
  EXPECT_EQ(draw(sim), 0.99999994f);
  cellAtIndex(sim, kWorldWidth - 1, kWorldHeight - 1).age = 1;
  EXPECT_TRUE(sim.liveList.append(kWorldWidth - 1, kWorldHeight - 1));
}
}  // namespace
