#pragma once
// A progress indication on stderr for long runs, shown only when stderr is a terminal.

#include <chrono>

class ProgressLine {
public:
  /// `wanted` false, or stderr not a terminal: nothing is ever shown.
  explicit ProgressLine(bool wanted);
  /// Rewrites the line at most a few times a second.
  void show(const char* what, double done, double total);
  /// Removes the line.
  void clear();

private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};
