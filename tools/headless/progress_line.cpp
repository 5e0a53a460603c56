/*
 * Rewrites one status line on stderr in place, and prints nothing unless the line is wanted and
 * stderr is a terminal.
 */
#include "tools/headless/progress_line.h"

#include <cstdio>
#include <unistd.h>

namespace {
constexpr auto kRefresh = std::chrono::milliseconds(200);
}

ProgressLine::ProgressLine(bool wanted) : enabled_(wanted && isatty(STDERR_FILENO)) {}

void ProgressLine::show(const char* what, double done, double total) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call, and the first after clear(), prints at once; others are dropped until kRefresh
  // has passed.
  if (shown_ && now - last_ < kRefresh) return;
  last_ = now;
  shown_ = true;
  const double percent = total > 0 ? 100 * done / total : 100;
  std::fprintf(stderr, "\r%s %.0f of %.0f (%.0f%%)\033[K", what, done, total, percent);
  std::fflush(stderr);
}

void ProgressLine::clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}
