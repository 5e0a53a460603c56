#pragma once
// A long run of the real window under random use: ticks interleaved with every kind of user
// action, some of them arriving while a tick yields, the whole state checked after each one.
// Needs a QApplication (offscreen is fine).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

struct SoakOptions {
  uint64_t seed = 1;
  double seconds = 30;               ///< wall-clock budget
  long maxActions = -1;              ///< stop after this many actions; -1: only the budget
  double progressEverySeconds = 0;   ///< 0: no progress lines
  std::function<void(const std::string&)> print;  ///< where progress lines go
  /// Every so many actions the world is saved and opened again beside the running one; 0: never.
  long roundTripEvery = 150;
  /// Where a world file that did not open as it was saved is kept for the report.
  std::string keptFilesFolder = "/tmp";
};

struct SoakReport {
  long actions = 0;
  long ticks = 0;
  long commandsInsideYields = 0;  ///< commands that ran in the middle of a tick
  long roundTrips = 0;            ///< saves opened again and found equal to the running world
  long peakMemoryKb = 0;
  double seconds = 0;
  int32_t finalPopulation = 0;
  std::optional<std::string> violation;  ///< the first broken invariant and the action before it
  std::deque<std::string> recentActions; ///< the last few actions, oldest first
};

SoakReport runSoak(const SoakOptions& options);
