#include "core/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
// Over more than a whole second, so that readings on both sides of a change of second are
// compared: each lies between full conversions taken just before and just after it.
TEST(SystemClock, ReadingsAgreeWithAFullConversionAcrossSeconds) {
  SystemClock clock;
  FullConversionClock full;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  int compared = 0;
  while (std::chrono::steady_clock::now() < end) {
    const float before = full.secondsSinceMidnight();
    const float reading = clock.secondsSinceMidnight();
    const float after = full.secondsSinceMidnight();
    if (after < before) continue;  // midnight passed
    ASSERT_LE(before, reading);
    ASSERT_LE(reading, after);
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}
}  // namespace
