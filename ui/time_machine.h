#pragma once
// The run's past in the window: keyframes of the world after the ticks the window runs and after
// every change made to it, going back to any moment (replaying on to it where the run after a
// keyframe can be replayed exactly), branches where the world went back and ran on differently,
// and saving a branch's latest state as a world file. Unused, it only takes the keyframes, each
// in a forked child that holds the world for the fork alone.

#include "core/population_history.h"
#include "simulation/keyframe_store.h"
#include "ui/long_step.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class BusyGate;
class QAction;
class QMainWindow;
class QSettings;
class RunClock;
class RunControl;
class SchedulerHost;
class SeededRandom;
class TextInputDialogs;
class TimelineWindow;
class WorldFiles;
class WorldView;
struct LifeCell;
struct Simulation;

class TimeMachine : public QObject {
  Q_OBJECT
public:
  /// What it needs of the window. `generator`: the simulation's seeded generator, which a
  /// keyframe saves and restores; null turns the time machine off. `host`: the scheduler's host a
  /// replay ticks through, as a fast run does. `files`: "Save Branch…" goes in its File menu.
  struct Parts {
    QMainWindow& window;
    Simulation& sim;
    SeededRandom* generator;
    RunControl& run;
    BusyGate& busy;
    SchedulerHost& host;
    LifeCell& clipboard;
    WorldView& view;
    TextInputDialogs& dialogs;
    WorldFiles& files;
  };
  explicit TimeMachine(const Parts& parts);
  ~TimeMachine() override;

  QAction* saveBranchItem;
  /// How long going back runs before a progress dialog shows it.
  int progressDelayMs = LongStep::kDefaultDelayMs;

  /// The world was just taken back to a keyframe, before any replay on from it: the run that
  /// followed is left.
  std::function<void()> wentBack = [] {};
  /// The window shows the world as it now stands (a keyframe restored, or replayed to).
  std::function<void()> worldRestored = [] {};

  const KeyframeStore& store() const { return store_; }
  bool enabled() const { return generator_ != nullptr; }

  /// After every tick the window runs: at normal speed the wall clock drove it, so the run after
  /// the last keyframe can no longer be replayed exactly. A fast run takes at most one keyframe a
  /// wall second.
  void afterTick();
  /// After any change from outside the run (a command, a switch, a click, a key, a relayout).
  void afterChange();
  /// What a command or click did, in a few words ("Added 100 animals"), before or after its
  /// afterChange(): a branch it began is labelled by it.
  void noteEdit(const QString& what);
  /// A new world was started or another one opened: its past is not this one's.
  void clear();

  /// Takes the world to `tick` of the current branch: back to the latest keyframe at or before
  /// it, then on to `tick` on the simulated clock where the run after that keyframe can be
  /// replayed exactly (never beyond where the branch reached). The world is paused there;
  /// message() says where it is when that is not `tick`. Waits for a running tick to end.
  void goTo(uint64_t tick);
  /// Takes the world to the latest keyframe of `branch`.
  void goToBranchEnd(uint32_t branch);
  /// What the last going back said (empty when the world stands where it was asked to).
  const QString& message() const { return message_; }

  /// "Save Branch…": chooses a branch, then a file, and saves the branch's latest keyframe.
  void saveBranchClick();
  /// Saves the latest keyframe of `branch` to `path`; the error, if it was not written.
  std::optional<QString> saveBranch(uint32_t branch, const QString& path) const;
  /// "Branch 2 (Added 100 animals at 0:09:25.0): from tick 3,000 to tick 9,500".
  QString branchName(const Branch& branch) const;
  /// What began a branch, as the Timeline labels it ("Added 100 animals at 0:09:25.0"), or
  /// "Branch 1" for the run's first.
  QString branchLabel(const Branch& branch) const;

  /// The keyframe interval (simulated seconds) and memory (MB) asked for in the Timeline.
  void askSettings();
  /// Sets and keeps the interval and the memory.
  void applySettings(double seconds, double megabytes);
  /// Where the settings are kept (tests give a file of their own); null: the program's.
  void useSettings(std::unique_ptr<QSettings> settings);

  /// The population curves of the futures the world left: every branch's but the current one's,
  /// and the current one's own when the world went back along it.
  std::vector<std::vector<PopulationSample>> otherBranchCurves() const;
  /// The view as it stood at a keyframe of `branch` at `tick`; a null image when none was taken.
  QImage thumbnail(uint32_t branch, uint64_t tick) const;

  void showTimeline();
  TimelineWindow* timeline() const { return timeline_; }

private:
  WorldFileExtras extras() const;
  RunClock& clock() const;
  void loadSettings();
  void goToNow(uint64_t tick);
  void goToBranchEndNow(uint32_t branch);
  void setMessage(const QString& text);
  /// Waits for a keyframe being made, showing the wait, and takes it in.
  void finishKeyframe(LongStep& step);
  /// Back to keyframe `id`, and on by replay to `tick` when the run after it allows; `step` shows
  /// how far it has come and may stop it.
  void restore(uint32_t id, uint64_t tick, LongStep& step);
  void replayTo(uint64_t tick, double clockSeconds, LongStep& step);
  void keepThumbnail(uint32_t branch, uint64_t tick);
  void dropLostThumbnails();
  void refreshTimeline();

  QMainWindow& window_;
  Simulation& sim_;
  SeededRandom* generator_;
  RunControl& run_;
  BusyGate& busy_;
  SchedulerHost& host_;
  LifeCell& clipboard_;
  WorldView& view_;
  TextInputDialogs& dialogs_;
  WorldFiles& files_;
  std::unique_ptr<QSettings> settings_;
  KeyframeStore store_;
  /// Small pictures of the view at the keyframes, kept as JPEG: a few kilobytes each however many.
  std::map<std::pair<uint32_t, uint64_t>, QByteArray> thumbnails_;
  std::chrono::steady_clock::time_point lastKeyframeStarted_{};
  std::optional<uint64_t> thumbnailPending_;
  TimelineWindow* timeline_ = nullptr;
  QString message_;
  bool restoring_ = false;  ///< the world is being restored or replayed: no change of the user's
  /// The last edit's words, until the next tick: a change noted after them began a branch by them.
  QString pendingEdit_;
  /// A branch a change began before its words came (labelled by its time meanwhile), or 0.
  uint32_t awaitingWords_ = 0;
};
