/*
 * Turns system time into seconds since local midnight, taking the fraction from the epoch's
 * microseconds, and steps a manual clock on request.
 */
#include "core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

float SystemClock::secondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  // Inequality, not "later than", so a system clock set back is converted again too.
  if (t != convertedSecond_) {
    std::tm local{};
    localtime_r(&t, &local);
    convertedSecond_ = t;
    secondsOfDay_ = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  }
  const double fraction = double(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
  return float(secondsOfDay_ + fraction);
}

float FullConversionClock::secondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction = double(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
  return float(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

void ManualClock::advance(double seconds) {
  // A clock at 86399.5 advanced by 1 reads 0.5.
  seconds_ = std::fmod(seconds_ + seconds, 86400.0);
}
