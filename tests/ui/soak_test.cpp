#include "tools/soak/soak_driver.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The short soak: the real window under a few hundred random user actions between ticks and
// inside their yields, with the whole state checked after each one. The number of actions bounds
// it, not the time, so that it covers the same ground on a busy machine. Every hundred actions the
// world is saved and opened again beside the running one.
TEST(Soak, RandomUseKeepsTheStateSound) {
  for (uint64_t seed : {1u, 2u}) {
    SoakOptions options;
    options.seed = seed;
    options.maxActions = 300;
    options.roundTripEvery = 100;
    options.seconds = std::numeric_limits<double>::infinity();
    const SoakReport report = runSoak(options);
    std::string recent;
    for (const std::string& action : report.recentActions) recent += "\n  " + action;
    EXPECT_FALSE(report.violation.has_value()) << *report.violation << recent;
    EXPECT_EQ(report.actions, options.maxActions);
    EXPECT_GT(report.ticks, 0);
    EXPECT_GT(report.commandsInsideYields, 10);
    EXPECT_EQ(report.roundTrips, 3);
  }
}

}  // namespace
