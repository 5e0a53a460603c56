#include "ui/run_control.h"

#include "simulation/headless_run.h"
#include "simulation/scheduler.h"
#include "core/world.h"
#include "render/caption.h"
#include "ui/busy_gate.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace {
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

/// Work between two visits of the event loop in a fast run: well inside the 20 ms that keep the
/// window responsive.
constexpr auto kFastSlice = 15ms;
/// A fast run draws the view at most this often; the repaint walks still follow the run's clock.
constexpr auto kFastDrawingInterval = 100ms;
/// A fast run leaves at least this many times a drawing's duration between two drawings, so that
/// drawing a crowded world takes a twentieth of the run at most (at 100,000 organisms some six
/// drawings a second).
constexpr int kDrawingShare = 20;
/// The status line is refreshed at most five times a second.
constexpr int kStatusIntervalMs = 200;
/// How long a fast run that cannot tick (world not started, window busy) waits to try again.
constexpr int kFastRetryMs = 10;
/// Ticks per second are measured over about this long.
constexpr auto kRateSpan = 1s;
/// How long a notice ("Saved NAME") stays in the status line.
constexpr auto kNoticeTime = 4s;
const QString kFieldGap = QStringLiteral("   ");
const QString kAlertColour = QStringLiteral("#e00000");

/// Space clicks the push button that has the focus, as it always did; elsewhere it pauses.
class SpaceForFocusedButtons final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
        event->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QString simulatedTimeText(uint64_t ticks) { return QString::fromStdString(formatSimulatedTime(ticks)); }

RunControl::RunControl(Simulation& sim, SchedulerHost& host, const QTimer& schedulerTimer, BusyGate& busy,
                       QMainWindow& window)
    : QObject(&window), sim_(sim), host_(host), schedulerTimer_(schedulerTimer), busy_(busy), simulationClock_(sim.clock),
      clock_(*sim.clock) {
  sim_.clock = &clock_;

  mRun = window.menuBar()->addMenu(QStringLiteral("&Run"));
  mRun->setObjectName(QStringLiteral("mRun"));
  mChkPause = mRun->addAction(QStringLiteral("&Pause"));
  mChkPause->setObjectName(QStringLiteral("mChkPause"));
  mChkPause->setCheckable(true);
  mChkPause->setShortcut(QKeySequence(Qt::Key_Space));
  connect(mChkPause, &QAction::triggered, this, &RunControl::setPaused);
  mSingleTick = mRun->addAction(QStringLiteral("Single &Tick"));
  mSingleTick->setObjectName(QStringLiteral("mSingleTick"));
  mSingleTick->setShortcut(QKeySequence(Qt::Key_Period));
  connect(mSingleTick, &QAction::triggered, this, &RunControl::singleTick);
  mRun->addSeparator();
  auto* speeds = new QActionGroup(this);
  mSpeedNormal = mRun->addAction(QStringLiteral("Speed: &Normal"));
  mSpeedNormal->setObjectName(QStringLiteral("mSpeedNormal"));
  mSpeedFast = mRun->addAction(QStringLiteral("Speed: &Fast"));
  mSpeedFast->setObjectName(QStringLiteral("mSpeedFast"));
  mSpeedNormal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  mSpeedFast->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
  for (QAction* item : {mSpeedNormal, mSpeedFast}) {
    item->setCheckable(true);
    speeds->addAction(item);
  }
  mSpeedNormal->setChecked(true);
  connect(mSpeedNormal, &QAction::triggered, this, [this] { setSpeed(RunSpeed::Normal); });
  connect(mSpeedFast, &QAction::triggered, this, [this] { setSpeed(RunSpeed::Fast); });

  auto* buttonKeys = new SpaceForFocusedButtons(this);
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) button->installEventFilter(buttonKeys);

  statusLine = new QLabel(&window);
  statusLine->setObjectName(QStringLiteral("statusLine"));
  // The line must not set a minimum width: the window shrinks as far as it always could.
  statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  window.statusBar()->addWidget(statusLine, 1);
  statusLine->installEventFilter(this);
  showStatus();

  fastTimer_.setInterval(0);
  connect(&fastTimer_, &QTimer::timeout, this, [this] { runFastSlice(); });
  statusTimer_.setInterval(kStatusIntervalMs);
  connect(&statusTimer_, &QTimer::timeout, this, &RunControl::refreshStatus);
  statusTimer_.start();
}

RunControl::~RunControl() { sim_.clock = simulationClock_; }

void RunControl::setPaused(bool paused) {
  paused_ = paused;
  mChkPause->setChecked(paused);
  updateFastTimer();
}

void RunControl::setSpeed(RunSpeed speed) {
  if (speed == speed_) return;
  speed_ = speed;
  (speed == RunSpeed::Fast ? mSpeedFast : mSpeedNormal)->setChecked(true);
  if (speed == RunSpeed::Fast) clock_.runSimulated();
  else clock_.runOnWall();
  eventsHandled_ = lastDrawing_ = wallTime();
  updateFastTimer();
  Q_EMIT speedChanged(speed == RunSpeed::Fast);
}

void RunControl::singleTick() {
  setPaused(true);
  runOneTick();
}

void RunControl::timerTick() {
  if (paused_ || speed_ == RunSpeed::Fast) return;
  runOneTick();
}

void RunControl::updateFastTimer() {
  if (speed_ == RunSpeed::Fast && !paused_) fastTimer_.start(0);
  else fastTimer_.stop();
}

bool RunControl::canTick() const { return schedulerTimer_.isActive() && !busy_.busy(); }

bool RunControl::runOneTick() {
  if (!canTick()) return false;
  const BusyGate::Guard tick = busy_.enter(BusyGate::Work::Tick);
  runTick(sim_, host_);
  clock_.advance(kTickInterval);
  afterTick();
  return true;
}

void RunControl::runFastSlice(uint64_t limit) {
  // A slice asked for from inside another one's yield waits for that one's end, which starts the
  // timer again: slowing the timer here left the window idle after nearly every slice, and
  // leaving it running would spin in an event loop that a command's dialog opens in the slice.
  if (inSlice_) {
    fastTimer_.stop();
    return;
  }
  // Before the world runs, or while a command keeps the window busy, the run tries again later.
  if (!canTick()) {
    if (fastTimer_.isActive()) fastTimer_.setInterval(kFastRetryMs);
    return;
  }
  inSlice_ = true;
  const auto start = wallTime();
  eventsHandled_ = start;
  for (uint64_t n = 0; n < limit && speed_ == RunSpeed::Fast && !paused_; ++n) {
    if (!runOneTick() || wallTime() - start >= kFastSlice) break;
  }
  inSlice_ = false;
  updateFastTimer();
}

bool RunControl::eventsDue() { return speed_ == RunSpeed::Normal || intervalPassed(eventsHandled_, kFastSlice); }

bool RunControl::drawingDue() {
  if (speed_ == RunSpeed::Normal) return true;
  return intervalPassed(lastDrawing_, std::max<std::chrono::steady_clock::duration>(
                                          kFastDrawingInterval, kDrawingShare * lastDrawingTook_));
}

bool RunControl::intervalPassed(std::chrono::steady_clock::time_point& since, std::chrono::steady_clock::duration interval) {
  const auto now = wallTime();
  if (now - since < interval) return false;
  since = now;
  return true;
}

uint64_t RunControl::ticks() const { return sim_.observation.ticks; }
void RunControl::worldStarted(uint64_t ticksBefore) { sim_.observation.ticks = ticksBefore; }

double RunControl::ticksPerSecond() {
  const uint64_t ticksNow = ticks();
  const auto now = wallTime();
  rateSamples_.emplace_back(now, ticksNow);
  while (rateSamples_.size() > 2 && now - rateSamples_[1].first >= kRateSpan) rateSamples_.pop_front();
  const auto& [since, ticksThen] = rateSamples_.front();
  const double seconds = std::chrono::duration<double>(now - since).count();
  // A restart sets the count back; the rate starts again from there.
  if (ticksThen > ticksNow) rateSamples_.assign(1, {now, ticksNow});
  else if (seconds > 0) rate_ = double(ticksNow - ticksThen) / seconds;
  return rate_;
}

QList<RunControl::StatusField> RunControl::statusFields() const {
  const bool fast = speed_ == RunSpeed::Fast;
  const QString state = paused_ ? (fast ? QStringLiteral("Paused (Fast)") : QStringLiteral("Paused"))
                                : (fast ? QStringLiteral("Fast") : QStringLiteral("Normal"));
  QList<StatusField> fields;
  // A recording is named first and kept right after the tick: it must never go unnoticed.
  if (recordedFrames_) fields.push_back({QStringLiteral("REC %1").arg(*recordedFrames_), 1, true});
  fields += {{QStringLiteral("Tick %1").arg(ticks()), 0},
             {QStringLiteral("Time %1").arg(simulatedTimeText(ticks())), 6},
             {QStringLiteral("%1 ticks/s").arg(std::lround(rate_)), 7},
             {QStringLiteral("Population %1").arg(sim_.population), 4},
             {state, 2}};
  if (!notice_.isEmpty() && noticeBesideFile_) fields.push_back({notice_, 5});
  fields.push_back({notice_.isEmpty() || noticeBesideFile_ ? worldFile_ : notice_, 5});
  if (!warning_.isEmpty()) fields.push_back({warning_, 3});
  return fields;
}

namespace {
QString joined(const QList<RunControl::StatusField>& fields) {
  QStringList texts;
  for (const auto& field : fields) texts.push_back(field.text);
  return texts.join(kFieldGap);
}

/// The fields as rich text, the alerts in red; the gaps keep their width.
QString joinedRich(const QList<RunControl::StatusField>& fields) {
  QStringList texts;
  for (const auto& field : fields) {
    const QString text = field.text.toHtmlEscaped();
    texts.push_back(field.alert ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(kAlertColour, text) : text);
  }
  return texts.join(QString(kFieldGap).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
}
}  // namespace

QString RunControl::statusText() const { return joined(statusFields()); }

void RunControl::showStatus() {
  QList<StatusField> fields = statusFields();
  statusLine->setToolTip(joined(fields));
  // Fields drop whole, the least important first, until the rest fits; a line not laid out yet
  // has no width to fit.
  if (statusLine->isVisible()) {
    const QFontMetrics metrics = statusLine->fontMetrics();
    const int room = statusLine->contentsRect().width();
    while (fields.size() > 1 && metrics.horizontalAdvance(joined(fields)) > room)
      fields.erase(std::max_element(fields.begin(), fields.end(),
                                    [](const StatusField& a, const StatusField& b) { return a.rank < b.rank; }));
  }
  // Plain text as before unless a field is in red; the widths measured are the same either way.
  const bool alert = std::any_of(fields.begin(), fields.end(), [](const StatusField& f) { return f.alert; });
  statusLine->setTextFormat(alert ? Qt::RichText : Qt::AutoText);
  statusLine->setText(alert ? joinedRich(fields) : joined(fields));
}

void RunControl::refreshStatus() {
  ticksPerSecond();
  if (!notice_.isEmpty() && wallTime() - noticeShown_ >= kNoticeTime) notice_.clear();
  showStatus();
}

void RunControl::setWorldFile(const QString& name, bool unsaved) {
  // A notice about one file says nothing of another.
  if (!worldFile_.startsWith(name)) notice_.clear();
  worldFile_ = unsaved ? name + QStringLiteral(" *") : name;
  showStatus();
}

void RunControl::showEdit(const QString& text) {
  showNotice(text);
  noticeBesideFile_ = true;
  showStatus();
}

void RunControl::showNotice(const QString& text) {
  notice_ = text;
  noticeBesideFile_ = false;
  noticeShown_ = wallTime();
  showStatus();
}

void RunControl::clearNotice() {
  notice_.clear();
  showStatus();
}

void RunControl::setWarning(const QString& text) {
  warning_ = text;
  showStatus();
}

void RunControl::setRecordedFrames(std::optional<int64_t> frames) {
  const bool changed = frames.has_value() != recordedFrames_.has_value();
  recordedFrames_ = frames;
  if (changed) showStatus();
}

bool RunControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == statusLine && event->type() == QEvent::Resize) showStatus();
  return QObject::eventFilter(watched, event);
}
