#pragma once
// The timer tick: 26 steps that move the current organism along its cycle, then spontaneous
// generation and the plague trigger.

struct Simulation;

/// What the tick needs of the window.
class SchedulerHost {
public:
  virtual ~SchedulerHost() = default;
  /// Let pending window events (commands, keys, clicks) run to completion.
  virtual void yieldToWindow() = 0;
  /// Show the counters, clear the view and redraw it through repaintWalk.
  virtual void repaintView() = 0;
};

inline constexpr int kStepsPerTick = 26;
/// The repaint check's interval: the float nearest to 0.1 s.
inline constexpr float kRepaintInterval = 0.1f;

/// One tick. A tick requested while one runs (from inside a yield) is dropped.
void runTick(Simulation& sim, SchedulerHost& host);
