#include "tools/soak/soak_driver.h"

#include <gtest/gtest.h>

namespace {

// The short soak: the real window under a few hundred random user actions between ticks and
// inside their yields, with the whole state checked after each one.
TEST(Soak, RandomUseKeepsTheStateSound) {
  for (uint64_t seed : {1u, 2u}) {
    SoakOptions options;
    options.seed = seed;
    options.maxActions = 400;
    options.seconds = 25;
    const SoakReport report = runSoak(options);
    std::string recent;
    for (const std::string& action : report.recentActions) recent += "\n  " + action;
    EXPECT_FALSE(report.violation.has_value()) << *report.violation << recent;
    EXPECT_GT(report.actions, 50);
    EXPECT_GT(report.ticks, 0);
    EXPECT_GT(report.commandsInsideYields, 10);
  }
}

}  // namespace
