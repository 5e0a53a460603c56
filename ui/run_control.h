#pragma once
// Run control beside the window's own controls: the Run menu (pause, single tick, normal or fast
// speed) and the status line under the window. At normal speed the scheduler's timer ticks as
// the window always did; a fast run ticks as often as the machine allows on a simulated clock of
// 10 ms per tick, so the world evolves as it would in real time on an ideal machine.

#include "core/run_clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class BusyGate;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class SchedulerHost;
struct Simulation;

enum class RunSpeed { Normal, Fast };

/// A world's simulated time after `ticks` ticks as the status line shows it, "H:MM:SS.t".
QString simulatedTimeText(uint64_t ticks);

class RunControl : public QObject {
  Q_OBJECT
public:
  /// Installs its clock over the simulation's and adds the Run menu and the status line to
  /// `window`. `schedulerTimer`: ticks run only while it is enabled (the world has started).
  /// `busy`: ticks run only while it is free, and keep it busy while they run.
  RunControl(Simulation& sim, SchedulerHost& host, const QTimer& schedulerTimer, BusyGate& busy, QMainWindow& window);
  ~RunControl() override;

  QMenu* mRun;
  QAction* mChkPause;
  QAction* mSingleTick;
  QAction* mSpeedNormal;
  QAction* mSpeedFast;
  QLabel* statusLine;

  /// Runs after every tick, before the commands that waited for its end.
  std::function<void()> afterTick = [] {};
  /// Wall time for pacing a fast run and measuring the rate (tests set it by hand).
  std::function<std::chrono::steady_clock::time_point()> wallTime = [] { return std::chrono::steady_clock::now(); };

  /// The run's clock, which the simulation reads; the melodies must read it too.
  RunClock& runClock() { return clock_; }
  bool paused() const { return paused_; }
  RunSpeed speed() const { return speed_; }
  void setPaused(bool paused);
  void setSpeed(RunSpeed speed);
  /// Pauses, then runs one tick when one can run now.
  void singleTick();

  /// The scheduler timer's event: one tick at normal speed, none while paused or fast.
  void timerTick();
  /// Ticks of a fast run until a slice of work is done or `limit` ticks have run.
  void runFastSlice(uint64_t limit = UINT64_MAX);
  /// Whether the tick's yield should let the window handle its events now (at normal speed
  /// always; in a fast run when a slice of work has passed since it last did).
  bool eventsDue();
  /// Whether a repaint should draw (at normal speed always; in a fast run at most every 0.1 s
  /// of wall time, and rarer when drawing is slow, so that it takes at most a twentieth of the
  /// time; the repaint's walk runs in any case).
  bool drawingDue();
  /// How long the last drawing took, for pacing the next ones.
  void drawingTook(std::chrono::steady_clock::duration duration) { lastDrawingTook_ = duration; }

  /// Ticks run since the world was last started (or since the start of an opened world's run).
  uint64_t ticks() const;
  void worldStarted(uint64_t ticksBefore = 0);
  /// The world's file name for the status line ("Untitled" for a world of no file of the
  /// user's), marked when it has changes the file does not hold.
  void setWorldFile(const QString& name, bool unsaved);
  /// Shows `text` in place of the file name for a few seconds of wall time ("Saved NAME").
  void showNotice(const QString& text);
  /// What a command or click just did to the world ("Added 3 plants"), for a few seconds before
  /// the file's name, whose mark then says that the file no longer holds the world.
  void showEdit(const QString& text);
  /// Takes the notice away now: it spoke of a world no longer shown.
  void clearNotice();
  /// A problem the status line shows until it is cleared with an empty text.
  void setWarning(const QString& text);
  /// While a movie is recorded, the frames it holds so far ("REC 123", in red, first in the line);
  /// none: not recording. A new count shows at the next refresh, the start and end at once.
  void setRecordedFrames(std::optional<int64_t> frames);
  struct StatusField {
    QString text;
    int rank;  ///< 0 for the field kept longest when the line is short of room
    bool alert = false;  ///< drawn in red
  };
  /// Recording, tick, simulated time, ticks per second, population, the run's state, the file and
  /// a warning, in full; the line shows as many of them as fit, the most important first.
  QString statusText() const;
  void refreshStatus();

Q_SIGNALS:
  /// Emitted when the speed changes; the program mutes its tones while fast.
  void speedChanged(bool fast);

private:
  bool canTick() const;
  bool runOneTick();
  void updateFastTimer();
  double ticksPerSecond();
  /// True, with `since` moved to now, when `interval` of wall time has passed since it.
  bool intervalPassed(std::chrono::steady_clock::time_point& since, std::chrono::steady_clock::duration interval);
  QList<StatusField> statusFields() const;
  /// Puts as many fields as fit into the line.
  void showStatus();
  bool eventFilter(QObject* watched, QEvent* event) override;

  Simulation& sim_;
  SchedulerHost& host_;
  const QTimer& schedulerTimer_;
  BusyGate& busy_;
  Clock* simulationClock_;  ///< the clock the simulation had before, put back at the end
  RunClock clock_;
  QTimer fastTimer_;
  QTimer statusTimer_;
  bool paused_ = false;
  RunSpeed speed_ = RunSpeed::Normal;
  bool inSlice_ = false;
  std::chrono::steady_clock::time_point eventsHandled_{};
  std::chrono::steady_clock::time_point lastDrawing_{};
  std::chrono::steady_clock::duration lastDrawingTook_{};
  /// Tick counts at the status line's last refreshes, for the rate over about a second.
  std::deque<std::pair<std::chrono::steady_clock::time_point, uint64_t>> rateSamples_;
  double rate_ = 0;
  QString worldFile_ = QStringLiteral("Untitled");
  QString notice_;
  bool noticeBesideFile_ = false;  ///< an edit's notice, shown before the file's name
  std::chrono::steady_clock::time_point noticeShown_{};
  QString warning_;
  std::optional<int64_t> recordedFrames_;
};
