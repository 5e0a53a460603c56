/*
 * Records a running world as keyframes on branches and takes the world back along them. Ticks and
 * outside changes offer the present state to the store, and a small picture of the view is taken
 * when a tick starts a keyframe. Going back waits until the busy gate is free, takes in the
 * keyframe being made, keeps the present state as another, loads the chosen one and, where the
 * store allows it, replays ticks up to the moment asked for. Recording is switched off during the
 * restore and replay, which would otherwise be taken for new history. What could not be done is
 * told in message_.
 */
#include "ui/time_machine.h"

#include "core/random_source.h"
#include "core/run_clock.h"
#include "core/world.h"
#include "simulation/headless_run.h"
#include "simulation/scheduler.h"
#include "simulation/world_file.h"
#include "ui/busy_gate.h"
#include "ui/long_step.h"
#include "ui/run_control.h"
#include "ui/text_input_dialogs.h"
#include "ui/timeline_window.h"
#include "ui/world_file_dialogs.h"
#include "ui/world_files.h"
#include "ui/world_view.h"

#include <QAction>
#include <QBuffer>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kThumbnailWidth = 160;
/// The least wall time between two keyframes of a fast run.
constexpr std::chrono::seconds kFastKeyframeSpacing{1};
constexpr int kThumbnailQuality = 85;  ///< JPEG: a few kilobytes, quickly made
constexpr double kSecondsPerTick = 0.01;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;
/// The settings' bounds: a keyframe at least every tick and at most every simulated day; between
/// 16 MB and 64 GB of memory.
constexpr double kFewestSeconds = 0.01, kMostSeconds = 86400;
constexpr double kLeastMegabytes = 16, kMostMegabytes = 65536;
const QString kIntervalKey = QStringLiteral("timeline/keyframeSeconds");
const QString kMemoryKey = QStringLiteral("timeline/keyframeMemoryMB");

QString ticksText(uint64_t tick) { return QLocale(QLocale::English).toString(qulonglong(tick)); }
}  // namespace

TimeMachine::TimeMachine(const Parts& parts)
    : QObject(&parts.window), window_(parts.window), sim_(parts.sim), generator_(parts.generator), run_(parts.run),
      busy_(parts.busy), host_(parts.host), clipboard_(parts.clipboard), view_(parts.view), dialogs_(parts.dialogs),
      files_(parts.files) {
  saveBranchItem = new QAction(QStringLiteral("Save &Branch…"), &parts.window);
  saveBranchItem->setObjectName(QStringLiteral("mFileSaveBranch"));
  // The item goes just before Open, so the File menu must already exist when this constructor
  // runs.
  files_.mFile->insertAction(files_.mFileOpen, saveBranchItem);
  connect(saveBranchItem, &QAction::triggered, this, &TimeMachine::saveBranchClick);
  loadSettings();
}

// Defined here because the header only declares QSettings, and the unique_ptr needs the whole type
// to delete it.
TimeMachine::~TimeMachine() = default;

RunClock& TimeMachine::clock() const { return run_.runClock(); }

// The clock as the run keeps it, not rounded to a float: a replay goes on from exactly it.
WorldFileExtras TimeMachine::extras() const {
  WorldFileExtras e = windowExtras(sim_, clipboard_, run_.ticks());
  e.clockSeconds = clock().reading();
  return e;
}

void TimeMachine::afterTick() {
  if (!enabled() || restoring_) return;
  const bool fast = run_.speed() == RunSpeed::Fast;
  // A fast run passes 10 simulated seconds many times a wall second; a keyframe a second keeps
  // what they cost (the fork, the pages it shares) small, and any tick after one replays exactly.
  const auto now = run_.wallTime();
  // At normal speed the store may start a keyframe at any tick. In a fast run, with the last one
  // started at 5.0 s of wall time, a tick at 5.4 s may not start one and a tick at 6.0 s may.
  const bool mayStart = !fast || now - lastKeyframeStarted_ >= kFastKeyframeSpacing;
  // Words and changes are matched within one tick: words nobody claimed must not name a later
  // branch, and later words must not rename an earlier one.
  pendingEdit_.clear();
  awaitingWords_ = 0;
  const std::size_t branches = store_.branches().size();
  store_.afterTick(sim_, *generator_, [this] { return extras(); }, fast, mayStart);
  // Running on along a recorded future at normal speed, where the wall clock steers the searches,
  // went otherwise (the run's first branch begins with its first tick).
  if (store_.branches().size() != branches && branches > 0)
    store_.setCause(store_.currentBranch(),
                    QStringLiteral("Ran otherwise at normal speed by %1").arg(simulatedTimeText(run_.ticks())).toStdString());
  const std::optional<uint64_t> pending = store_.pendingTick();
  // A keyframe can stay pending over many ticks. Comparing with the tick remembered from last time
  // gives it one picture, taken at the start, and sets the spacing's clock once.
  if (pending && pending != thumbnailPending_) {
    keepThumbnail(store_.currentBranch(), *pending);
    lastKeyframeStarted_ = now;
  }
  // Becomes empty again when nothing is pending, so that a later keyframe at the same tick, after
  // going back, counts as new.
  thumbnailPending_ = pending;
}

void TimeMachine::afterChange() {
  if (!enabled() || restoring_) return;
  // The store does not say whether the change began a branch; a grown count of branches tells it.
  const std::size_t branches = store_.branches().size();
  store_.afterChange(sim_, *generator_, [this] { return extras(); });
  if (store_.branches().size() == branches || branches == 0) return;  // the run's first begins unnamed
  const QString at = QStringLiteral(" at %1").arg(simulatedTimeText(run_.ticks()));
  store_.setCause(store_.currentBranch(), ((pendingEdit_.isEmpty() ? QStringLiteral("A change") : pendingEdit_) + at).toStdString());
  // Without words yet, the branch is called "A change at ..." and its id is remembered, so that
  // noteEdit can name it when the words come.
  awaitingWords_ = pendingEdit_.isEmpty() ? store_.currentBranch() : 0;
  pendingEdit_.clear();
  refreshTimeline();
}

void TimeMachine::noteEdit(const QString& what) {
  if (what.isEmpty() || restoring_) return;
  // Words that follow their change go straight to the branch waiting for them; words that come
  // first are held for afterChange.
  if (awaitingWords_ != 0) {
    store_.setCause(awaitingWords_, (what + QStringLiteral(" at %1").arg(simulatedTimeText(run_.ticks()))).toStdString());
    awaitingWords_ = 0;
    refreshTimeline();
    return;
  }
  pendingEdit_ = what;
}

void TimeMachine::clear() {
  store_.clear();
  // The pictures are found by branch and tick, which mean nothing in another world, so they go
  // together with the store.
  thumbnails_.clear();
  thumbnailPending_.reset();
  message_.clear();
  refreshTimeline();
}

void TimeMachine::keepThumbnail(uint32_t branch, uint64_t tick) {
  const QImage& picture = view_.picture();
  // Before the view has drawn anything there is no picture to keep, and thumbnail() then gives a
  // null image.
  if (picture.isNull()) return;
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // Kept small and made quickly: one is made for every keyframe, in a fast run several a second.
  picture.scaledToWidth(kThumbnailWidth, Qt::FastTransformation).save(&buffer, "JPG", kThumbnailQuality);
  thumbnails_[{branch, tick}] = jpeg;
  dropLostThumbnails();
}

void TimeMachine::dropLostThumbnails() {
  const std::optional<uint64_t> pending = store_.pendingTick();
  // Keeps the pictures in step with the store, which holds a limited amount of memory: a picture
  // whose keyframe is gone goes too. The keyframe still being made is tested by itself, as its
  // picture is taken while it is pending.
  std::erase_if(thumbnails_, [&](const auto& entry) {
    const auto& [branch, tick] = entry.first;
    if (pending == tick && branch == store_.currentBranch()) return false;
    return std::none_of(store_.keyframes().begin(), store_.keyframes().end(),
                        [&](const Keyframe& k) { return k.branch == branch && k.tick == tick; });
  });
}

QImage TimeMachine::thumbnail(uint32_t branch, uint64_t tick) const {
  const auto found = thumbnails_.find({branch, tick});
  return found == thumbnails_.end() ? QImage() : QImage::fromData(found->second, "JPG");
}

// A click in the Timeline during a fast run comes in a tick's yield: it is carried out when the tick ends.
void TimeMachine::goTo(uint64_t tick) {
  busy_.runWhenFree("timeline", [this, tick] { goToNow(tick); });
}

void TimeMachine::goToBranchEnd(uint32_t branch) {
  busy_.runWhenFree("timeline", [this, branch] { goToBranchEndNow(branch); });
}

void TimeMachine::goToNow(uint64_t tick) {
  if (!enabled()) return setMessage(QStringLiteral("Going back needs the world's own random source."));
  LongStep step(&window_, busy_, QStringLiteral("Going to tick %1…").arg(ticksText(tick)), progressDelayMs);
  // The keyframe being made may be the nearest one to `tick`, so it has to be in the store before
  // the search.
  finishKeyframe(step);
  // Beyond where the branch reached there is nothing to return to.
  if (const Branch* b = store_.branch(store_.currentBranch())) tick = std::min(tick, b->latestTick);
  // With keyframes at 1,000 and 2,000, tick 2,500 starts from 2,000 and has 500 ticks to replay,
  // while tick 1,999 starts from 1,000.
  const Keyframe* k = store_.keyframeAtOrBefore(store_.currentBranch(), tick);
  if (!k) return setMessage(QStringLiteral("No keyframe is kept at or before tick %1.").arg(ticksText(tick)));
  restore(k->id, tick, step);
}

void TimeMachine::goToBranchEndNow(uint32_t branch) {
  if (!enabled()) return setMessage(QStringLiteral("Going back needs the world's own random source."));
  LongStep step(&window_, busy_, QStringLiteral("Going to the end of branch %1…").arg(branch), progressDelayMs);
  finishKeyframe(step);
  const Branch* b = store_.branch(branch);
  const Keyframe* k = b ? store_.keyframeAtOrBefore(branch, b->latestTick) : nullptr;
  if (!k) return setMessage(QStringLiteral("No keyframe of that branch is kept."));
  // The keyframe's own tick is the target, so restore() has nothing to replay.
  restore(k->id, k->tick, step);
}

void TimeMachine::finishKeyframe(LongStep& step) {
  // Waiting through the step lets it show progress; finishPending() then takes in a keyframe that
  // is ready.
  step.waitUntil([this] { return store_.pendingReady(); });
  store_.finishPending();
}

void TimeMachine::setMessage(const QString& text) {
  message_ = text;
  refreshTimeline();
}

// The world stays paused where it went, for the user to look at it or change it.
void TimeMachine::restore(uint32_t id, uint64_t tick, LongStep& step) {
  // The run stays paused on every way out of here, a cancelled or failed one included.
  run_.setPaused(true);
  // Where the world stands now stays reachable, with its picture.
  keepThumbnail(store_.currentBranch(), run_.ticks());
  // Must come before goBack(), which replaces the world: afterwards the present state could no
  // longer be captured.
  store_.startKeyframeNow(sim_, *generator_, extras());
  finishKeyframe(step);
  // Until the keyframe's world replaces this one, stopping leaves everything as it was.
  step.setCancellable(true);
  WorldFileExtras restored;
  // The callback's result passes the user's stop on to the loading. Loading fills the first 0.3 of
  // the progress and a replay the other 0.7.
  const auto problem = store_.goBack(id, sim_, *generator_, extras(), restored, [&step](LoadStage stage) {
    return step.report(stage == LoadStage::CheckingHash ? 0.3 : 0.1);
  });
  // Asked before `problem`, so that a stop by the user is reported as one and not as a failed
  // load.
  if (step.cancelled()) return setMessage(QStringLiteral("Going back was cancelled: the world is where it was."));
  if (problem) return setMessage(QString::fromStdString(*problem));
  wentBack();
  // Looked up afresh by its id, because the store has taken in another keyframe since the caller
  // found this one.
  const Keyframe& k = *store_.keyframe(id);
  // Until this is cleared, afterTick, afterChange and noteEdit return at once. It stays set
  // through worldRestored(), so that the window's own updates do not count as the user's changes.
  restoring_ = true;
  // A keyframe that holds no clipboard empties the present one.
  clipboard_ = restored.clipboard.value_or(LifeCell{});
  run_.worldStarted(restored.tick);
  // Comes after worldStarted(), so that the keyframe's exact reading is the one that stands.
  clock().setReading(restored.clockSeconds);
  message_.clear();
  // For a keyframe at 2,000, asking for 2,000 ends here and asking for 2,500 needs a replay. If
  // the store refuses that, the world stays at 2,000 and the message says why.
  if (tick > k.tick) {
    if (store_.replaysOnFrom(store_.currentBranch(), k)) {
      replayTo(tick, restored.clockSeconds, step);
    } else {
      message_ = QStringLiteral(
                     "The run after this keyframe went at normal speed, where the wall clock drives the searches' "
                     "time limits, so replaying it could differ from what was seen. The world is at the keyframe at "
                     "tick %1.")
                     .arg(ticksText(k.tick));
    }
  }
  worldRestored();
  restoring_ = false;
  dropLostThumbnails();
  refreshTimeline();
}

// The ticks run as a fast run runs them: the same host, its repaints and yields, on the simulated
// clock and without tones; the busy gate holds the commands that come meanwhile until the end.
// Stopped by the user, it leaves the world at the tick it reached, with a message saying so.
void TimeMachine::replayTo(uint64_t tick, double clockSeconds, LongStep& step) {
  // The replay borrows the fast speed; the user's own is put back after the loop, also when the
  // replay was cancelled.
  const RunSpeed speed = run_.speed();
  run_.setSpeed(RunSpeed::Fast);
  // Set once more after the change of speed, so that the first replayed tick starts from exactly
  // the keyframe's reading.
  clock().setReading(clockSeconds);
  const uint64_t from = run_.ticks();
  step.say(QStringLiteral("Replaying to tick %1…").arg(ticksText(tick)));
  {
    const BusyGate::Guard replaying = busy_.enter(BusyGate::Work::Tick);
    while (run_.ticks() < tick) {
      // The loop runs while the present tick is below `tick`, so `all` is at least 1 and the
      // division below holds. From 2,000 to 2,500, at tick 2,250, the progress is 0.3 + 0.7 * 250
      // / 500 = 0.65.
      const uint64_t done = run_.ticks() - from, all = tick - from;
      const auto label = [&] {
        return QStringLiteral("Replaying to tick %1: %2 of %3 ticks…").arg(ticksText(tick), ticksText(done), ticksText(all));
      };
      // A stop is noticed between ticks, so the world is left after a whole tick and not in the
      // middle of one.
      if (!step.report(0.3 + 0.7 * double(done) / double(all), label)) break;
      runTick(sim_, host_);
      // Each tick moves the clock by the same fixed interval, however long it took; time read from
      // the wall would make the replay differ from the recorded run.
      clock().advance(kTickInterval);
    }
  }
  run_.setSpeed(speed);
  if (step.cancelled())
    message_ = QStringLiteral("Replaying was cancelled at tick %1, on the way to tick %2.")
                   .arg(ticksText(run_.ticks()), ticksText(tick));
}

QString TimeMachine::branchName(const Branch& branch) const {
  const QString cause = branch.cause.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(branch.cause));
  // The number is filled in first and the three texts in one call, so that a percent sign with a
  // digit inside the cause is not taken for a place to fill.
  return QStringLiteral("Branch %1%2: from tick %3 to tick %4")
      .arg(branch.id)
      .arg(cause, ticksText(branch.fromTick), ticksText(branch.latestTick));
}

QString TimeMachine::branchLabel(const Branch& branch) const {
  return branch.cause.empty() ? QStringLiteral("Branch %1").arg(branch.id) : QString::fromStdString(branch.cause);
}

void TimeMachine::saveBranchClick() {
  busy_.runWhenFree("save branch", [this] {
    // Tested when the command runs and not at the click, as it may have waited for a tick to end.
    if (!enabled() || store_.branches().empty()) {
      files_.dialogs().showError(QStringLiteral("There is no branch to save yet."));
      return;
    }
    // A keyframe just started may be the latest of its branch, so it is taken in before the
    // choice.
    store_.finishPending();
    QStringList names;
    int current = 0;
    // The names keep the order of store_.branches(), because the index chosen is used on that list
    // below.
    for (const Branch& b : store_.branches()) {
      if (b.id == store_.currentBranch()) current = int(names.size());
      names << branchName(b);
    }
    QString path;
    int chosen = -1;
    {
      // Held while both dialogs are open, so that commands waiting for the gate cannot change the
      // branches behind the chosen index. It is released before the file is written.
      const BusyGate::Guard dialog = busy_.enter(BusyGate::Work::LongCommand);
      chosen = dialogs_.askItem(QStringLiteral("Save Branch"),
                                QStringLiteral("Save the latest keyframe of which branch?"), names, current);
      if (chosen < 0) return;
      path = files_.dialogs().askSavePath({});
    }
    if (path.isEmpty()) return;
    if (const auto error = saveBranch(store_.branches()[std::size_t(chosen)].id, path)) files_.dialogs().showError(*error);
    else run_.showNotice(QStringLiteral("Saved branch %1").arg(store_.branches()[std::size_t(chosen)].id));
  });
}

std::optional<QString> TimeMachine::saveBranch(uint32_t branch, const QString& path) const {
  const Branch* b = store_.branch(branch);
  const Keyframe* k = b ? store_.keyframeAtOrBefore(branch, b->latestTick) : nullptr;
  // The search can give a keyframe of an earlier branch, which shows a state from before this
  // branch began; that one is not saved under this branch's name.
  if (!k || k->branch != branch) return QStringLiteral("Branch %1 has no keyframe of its own to save.").arg(branch);
  const auto payload = store_.payloadOf(k->id);
  if (!payload) return QStringLiteral("The keyframe at tick %1 could not be read back.").arg(ticksText(k->tick));
  if (const auto error = saveWorldPayload(path.toStdString(), *payload)) return QString::fromStdString(*error);
  return std::nullopt;
}

void TimeMachine::useSettings(std::unique_ptr<QSettings> settings) {
  settings_ = std::move(settings);
  loadSettings();
}

void TimeMachine::loadSettings() {
  // Also the way back to the program's own settings after useSettings(nullptr).
  if (!settings_) settings_ = std::make_unique<QSettings>();
  const double seconds = settings_->value(kIntervalKey, double(kDefaultKeyframeTicks) * kSecondsPerTick).toDouble();
  const double megabytes =
      settings_->value(kMemoryKey, double(kDefaultKeyframeMemory) / kBytesPerMegabyte).toDouble();
  KeyframeSettings s;
  // A value that is not finite leaves the default in `s`. Others are clamped here as well as in
  // applySettings(), since the stored file can hold anything: 10 seconds become 1,000 ticks, and
  // the least, 0.01, becomes 1, so the interval is never 0 ticks.
  if (std::isfinite(seconds))
    s.everyTicks = uint64_t(std::llround(std::clamp(seconds, kFewestSeconds, kMostSeconds) / kSecondsPerTick));
  if (std::isfinite(megabytes))
    s.memoryCap = std::size_t(std::clamp(megabytes, kLeastMegabytes, kMostMegabytes) * kBytesPerMegabyte);
  store_.setSettings(s);
}

void TimeMachine::applySettings(double seconds, double megabytes) {
  // Refuses zero, negative numbers and NaN, and with them the 0 that typedNumber gives for
  // unreadable text. One bad value leaves both settings as they were.
  if (!(seconds > 0) || !(megabytes > 0)) return;
  settings_->setValue(kIntervalKey, std::clamp(seconds, kFewestSeconds, kMostSeconds));
  settings_->setValue(kMemoryKey, std::clamp(megabytes, kLeastMegabytes, kMostMegabytes));
  // Reads back what was just stored, so that the store gets its settings through the same
  // conversion as at the start.
  loadSettings();
  refreshTimeline();
}

void TimeMachine::askSettings() {
  const KeyframeSettings& s = store_.settings();
  const QString seconds = dialogs_.askText(QStringLiteral("Timeline Settings"),
                                           QStringLiteral("Take a keyframe every how many simulated seconds?"),
                                           QString::number(double(s.everyTicks) * kSecondsPerTick));
  if (seconds.isEmpty()) return;
  const QString megabytes =
      dialogs_.askText(QStringLiteral("Timeline Settings"), QStringLiteral("Memory for keyframes (MB)?"),
                       QString::number(std::llround(double(s.memoryCap) / kBytesPerMegabyte)));
  // Nothing is set until both answers are in, so cancelling the second question drops the first
  // answer too.
  if (megabytes.isEmpty()) return;
  applySettings(typedNumber(seconds), typedNumber(megabytes));
}

std::vector<std::vector<PopulationSample>> TimeMachine::otherBranchCurves() const {
  std::vector<std::vector<PopulationSample>> curves;
  // The current branch's curve is left out while it just runs on. Once the world went back, or
  // follows a recorded future, that curve reaches past the present and is added.
  for (const Branch& b : store_.branches())
    if ((b.id != store_.currentBranch() || store_.wentBack() || store_.following()) && !b.curve.empty())
      curves.push_back(b.curve);
  return curves;
}

void TimeMachine::showTimeline() {
  // Made at the first call and shown again by later ones.
  if (!timeline_) timeline_ = new TimelineWindow(*this, sim_, &window_);
  timeline_->refresh();
  timeline_->show();
  timeline_->raise();
}

void TimeMachine::refreshTimeline() {
  // A hidden Timeline is not kept up to date, which is why showTimeline() refreshes it before
  // showing it.
  if (timeline_ && timeline_->isVisible()) timeline_->refresh();
}
