/*
 * Draws a run's population curve, keyframe marks, time axis and branch tree, and turns mouse
 * actions on them into jumps of the world. Painting and hit testing share the same conversion
 * between ticks and pixels, so they agree on positions. A press or drag sets dragged_; the release
 * clears it and calls the surrounding window, which passes the jump to the TimeMachine and
 * refreshes. The chart reads the store and the simulation afresh at each paint, and a timer asks
 * for one twice a second while the window is visible.
 */
#include "ui/timeline_window.h"

#include "core/world.h"
#include "ui/run_control.h"
#include "ui/time_machine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
constexpr int kLeftMargin = 12, kRightMargin = 16, kTopMargin = 10;
constexpr int kCurveHeight = 150;
constexpr int kMarkHeight = 8;   ///< a keyframe's mark below the curve
constexpr int kMarkReach = 4;    ///< pixels either side of a mark that hover it
constexpr int kTreeGap = 18;     ///< between the curve's marks and the first branch
constexpr int kRowHeight = 20;
constexpr int kEndRadius = 4;
constexpr int kEndReach = 7;     ///< pixels around a branch's end that click it
constexpr int kRefreshMs = 500;
constexpr int kAxisHeight = 16;  ///< the time labels under the keyframe marks
/// The least room between two time labels.
constexpr int kLeastLabelGap = 90;
constexpr int kCaptionHeight = 18;  ///< under a hovered keyframe's picture
/// Steps between time labels, simulated seconds: the smallest that leaves room is taken.
constexpr double kTimeSteps[] = {0.1,  0.5,  1,    2,    5,     10,    15,    30,    60,    120,   300,
                                 600,  900,  1800, 3600, 7200,  10800, 21600, 43200, 86400, 172800, 604800};
constexpr double kTicksPerSecond = 100;
const QColor kCurveColour(60, 60, 60);
/// The future the world went back from: lighter, and dashed where the curve is smooth enough to show it.
const QColor kFutureColour(150, 150, 150);
const QColor kMarkColour(40, 110, 200);
const QColor kNowColour(200, 60, 40);
const QColor kBranchColour(150, 150, 150);
const QColor kCurrentColour(40, 110, 200);
const QColor kDragColour(200, 60, 160);

// Groups digits the English way whatever the system's locale: 1234567 becomes 1,234,567.
QString ticksText(uint64_t tick) { return QLocale(QLocale::English).toString(qulonglong(tick)); }
}  // namespace

TimelineChart::TimelineChart(TimeMachine& machine, const Simulation& sim, QWidget* parent)
    : QWidget(parent), machine_(machine), sim_(sim) {
  setObjectName(QStringLiteral("timelineChart"));
  // Without tracking, Qt sends move events only while a button is held, and hovering a mark would
  // show no thumbnail.
  setMouseTracking(true);
  setMinimumSize(480, kTopMargin + kCurveHeight + kMarkHeight + kAxisHeight + kTreeGap + 3 * kRowHeight);
  thumbnail_ = new QLabel(this, Qt::ToolTip);
  thumbnail_->setObjectName(QStringLiteral("timelineThumbnail"));
  thumbnail_->hide();
}

// The world's own tick counts too, as it may stand past the branches' latest ticks. The floor of 1
// keeps a run at tick 0 from making xOfTick divide by zero.
uint64_t TimelineChart::lastTick() const {
  uint64_t last = sim_.observation.ticks;
  for (const Branch& b : machine_.store().branches()) last = std::max(last, b.latestTick);
  return std::max<uint64_t>(last, 1);
}

// Ticks past lastTick() are drawn at the right edge. With a width of 480 the span is 480 - 12 - 16
// = 452, so tick 500 of 1000 lands at 12 + 226 = 238.
int TimelineChart::xOfTick(uint64_t tick) const {
  const int span = std::max(1, width() - kLeftMargin - kRightMargin);
  return kLeftMargin + int(double(std::min(tick, lastTick())) / double(lastTick()) * span + 0.5);
}

// The inverse of xOfTick up to rounding: at width 480 with 1000 ticks, x = 238 gives 226 / 452 =
// 0.5 and so tick 500. Pixels in the margins or outside the chart clamp to tick 0 or lastTick(),
// so a drag may leave the widget.
uint64_t TimelineChart::tickAtX(int x) const {
  const int span = std::max(1, width() - kLeftMargin - kRightMargin);
  const double share = std::clamp(double(x - kLeftMargin) / span, 0.0, 1.0);
  return uint64_t(share * double(lastTick()) + 0.5);
}

int TimelineChart::curveBottom() const { return kTopMargin + kCurveHeight; }
int TimelineChart::rowY(int row) const {
  return curveBottom() + kMarkHeight + kAxisHeight + kTreeGap + row * kRowHeight;
}

// Walks the tree depth first from parent 0, which stands for no parent. Branches 2 and 3 of parent
// 1, with 4 below 2, give 1, 2, 4, 3. A branch whose chain of parents does not lead to 0 gets no
// row.
std::vector<uint32_t> TimelineChart::branchRows() const {
  const std::vector<Branch>& branches = machine_.store().branches();
  std::vector<uint32_t> rows;
  const std::function<void(uint32_t)> place = [&](uint32_t parent) {
    // A branch that names itself as parent is passed over, or the recursion would not end.
    for (const Branch& b : branches)
      if (b.parent == parent && b.id != parent) {
        rows.push_back(b.id);
        place(b.id);
      }
  };
  place(0);
  return rows;
}

std::optional<QPoint> TimelineChart::branchEndPoint(uint32_t branch) const {
  const std::vector<uint32_t> rows = branchRows();
  const auto row = std::find(rows.begin(), rows.end(), branch);
  const Branch* b = machine_.store().branch(branch);
  if (row == rows.end() || !b) return std::nullopt;
  return QPoint(xOfTick(b->latestTick), rowY(int(row - rows.begin())));
}

std::optional<uint32_t> TimelineChart::branchEndAt(QPoint pixel) const {
  for (const uint32_t id : branchRows()) {
    const QPoint end = *branchEndPoint(id);
    // Manhattan distance: 4 across and 3 down hits, 5 and 3 misses. Rows are 20 pixels apart and
    // the reach is 7, so one pixel cannot hit ends in two rows.
    if ((end - pixel).manhattanLength() <= kEndReach) return id;
  }
  return std::nullopt;
}

std::optional<std::pair<uint32_t, uint64_t>> TimelineChart::markAt(QPoint pixel) const {
  // The whole height of the curve counts, y 10 to 168, so the mark itself need not be hit; within
  // it x alone picks the keyframe.
  if (pixel.y() < kTopMargin || pixel.y() > curveBottom() + kMarkHeight) return std::nullopt;
  std::optional<std::pair<uint32_t, uint64_t>> nearest;
  // Starting one past the reach lets the strict comparison below accept distances 0 to 4. Of two
  // equally near marks the earlier on the path wins.
  int nearestDistance = kMarkReach + 1;
  for (const Keyframe* k : machine_.store().path(machine_.store().currentBranch())) {
    const int distance = std::abs(xOfTick(k->tick) - pixel.x());
    if (distance < nearestDistance) nearestDistance = distance, nearest = std::pair(k->branch, k->tick);
  }
  return nearest;
}

void TimelineChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  paintCurve(painter);
  paintTree(painter);
}

// Empty unless the store says the world went back or is following. A sample at the present tick is
// included, so that the dashed curve can begin where the world stands.
std::vector<PopulationSample> TimelineChart::leftFuture() const {
  const KeyframeStore& store = machine_.store();
  const Branch* b = store.branch(store.currentBranch());
  std::vector<PopulationSample> future;
  if (!b || !(store.wentBack() || store.following())) return future;
  for (const PopulationSample& s : b->curve)
    if (s.tick >= sim_.observation.ticks) future.push_back(s);
  return future;
}

void TimelineChart::paintCurve(QPainter& painter) const {
  const std::vector<PopulationSample> samples = sim_.observation.history.samples();
  // The future the world went back from stays drawn, dashed, to aim at; the scale holds both.
  const std::vector<PopulationSample> future = leftFuture();
  // Starting at 1 keeps an empty or extinct run from dividing by zero.
  int32_t most = 1;
  for (const auto* curve : {&samples, &future})
    for (const PopulationSample& s : *curve) most = std::max(most, s.population);
  const auto pathOf = [&](const std::vector<PopulationSample>& curve) {
    QPainterPath path;
    for (const PopulationSample& s : curve) {
      // The highest population reaches y = 160 - 146 = 14, four pixels below the top margin, and
      // zero lies on the base line.
      const QPointF point(xOfTick(s.tick), curveBottom() - double(s.population) / most * (kCurveHeight - 4));
      if (path.elementCount() == 0) path.moveTo(point);
      else path.lineTo(point);
    }
    return path;
  };
  painter.setPen(QPen(QColor(220, 220, 220)));
  painter.drawLine(kLeftMargin, curveBottom(), width() - kRightMargin, curveBottom());
  painter.setPen(QPen(kFutureColour, 1.5, Qt::DashLine));
  painter.drawPath(pathOf(future));
  painter.setPen(QPen(kCurveColour, 1.5));
  painter.drawPath(pathOf(samples));
  painter.setPen(QPen(kMarkColour, 2));
  for (const Keyframe* k : machine_.store().path(machine_.store().currentBranch())) {
    const int x = xOfTick(k->tick);
    painter.drawLine(x, curveBottom() + 1, x, curveBottom() + kMarkHeight);
  }
  paintTimeAxis(painter);
  painter.setPen(QPen(kNowColour, 1));
  const int now = xOfTick(sim_.observation.ticks);
  painter.drawLine(now, kTopMargin, now, curveBottom() + kMarkHeight);
  if (dragged_) {
    const int x = xOfTick(*dragged_);
    painter.setPen(QPen(kDragColour, 1, Qt::DashLine));
    painter.drawLine(x, kTopMargin, x, curveBottom() + kMarkHeight);
    painter.drawText(QPoint(std::min(x + 4, width() - 160), kTopMargin + 12),
                     QStringLiteral("tick %1  %2").arg(ticksText(*dragged_), simulatedTimeText(*dragged_)));
  }
  painter.setPen(kCurveColour);
  painter.drawText(QPoint(kLeftMargin, kTopMargin + 12), QStringLiteral("Population (most %1)").arg(most));
}

// Tries the steps from small to large, so the array must stay in ascending order. With a span of
// 452 pixels and 600 seconds, 60 gives 45.2 pixels and 120 gives 90.4, the first to reach 90.
double TimelineChart::timeLabelStep() const {
  const int span = std::max(1, width() - kLeftMargin - kRightMargin);
  const double seconds = double(lastTick()) / kTicksPerSecond;
  for (const double step : kTimeSteps)
    if (step / seconds * span >= kLeastLabelGap) return step;
  // Example: 40 days on 452 pixels leave 79 pixels for a week, so the step is 40 / 4 = 10 days.
  // Rounding up keeps it above zero, without which the label loop would not end.
  return std::ceil(seconds / 4 / 86400) * 86400;  // beyond a week a label: whole days
}

// Labels in simulated time, as the status line gives it, at round steps of it.
void TimelineChart::paintTimeAxis(QPainter& painter) const {
  const double step = timeLabelStep();
  const int y = curveBottom() + kMarkHeight + kAxisHeight - 3;
  painter.setPen(kCurveColour);
  const QFontMetrics metrics(painter.font());
  for (double seconds = 0; seconds * kTicksPerSecond <= double(lastTick()); seconds += step) {
    // Adding 0.1 repeatedly drifts in binary, so the label's tick is rounded to a whole one.
    const uint64_t tick = uint64_t(std::llround(seconds * kTicksPerSecond));
    // From whole-second steps on, the fraction is cut at the point; smaller steps need it to tell
    // labels apart.
    const QString text = step < 1 ? simulatedTimeText(tick) : simulatedTimeText(tick).section(QLatin1Char('.'), 0, 0);
    const int x = xOfTick(tick);
    painter.drawLine(x, curveBottom() + kMarkHeight, x, curveBottom() + kMarkHeight + 3);
    const int left = std::clamp(x - metrics.horizontalAdvance(text) / 2, 0, width() - metrics.horizontalAdvance(text));
    painter.drawText(QPoint(left, y), text);
  }
}

void TimelineChart::paintTree(QPainter& painter) const {
  const KeyframeStore& store = machine_.store();
  const std::vector<uint32_t> rows = branchRows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const Branch& b = *store.branch(rows[row]);
    const bool current = b.id == store.currentBranch();
    const int y = rowY(int(row));
    painter.setPen(QPen(current ? kCurrentColour : kBranchColour, current ? 3 : 2));
    const int from = xOfTick(b.fromTick), to = xOfTick(b.latestTick);
    painter.drawLine(from, y, to, y);
    // Parent 0 means there is nothing to join. Otherwise a vertical line at fromTick runs from the
    // parent's row to this one.
    if (b.parent) {
      const auto parentRow = std::find(rows.begin(), rows.end(), b.parent);
      if (parentRow != rows.end()) painter.drawLine(from, rowY(int(parentRow - rows.begin())), from, y);
    }
    painter.setBrush(current ? kCurrentColour : Qt::white);
    painter.drawEllipse(QPoint(to, y), kEndRadius, kEndRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(current ? kCurrentColour : kCurveColour);
    painter.drawText(QPoint(from + 6, y - 4), machine_.branchLabel(b));
  }
}

void TimelineChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // dragged_ stays empty here, and that is how the release tells a click on a branch's end from a
  // jump in time.
  if (branchEndAt(event->position().toPoint())) return;  // taken on release
  dragged_ = tickAtX(event->position().toPoint().x());
  update();
}

void TimelineChart::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pixel = event->position().toPoint();
  if (dragged_ && (event->buttons() & Qt::LeftButton)) {
    dragged_ = tickAtX(pixel.x());
    update();
    return;
  }
  showThumbnail(pixel);
}

void TimelineChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The chart must be a direct child of a TimelineWindow; under another parent the release moves
  // nothing.
  auto* window = qobject_cast<TimelineWindow*>(parentWidget());
  // Taking the value clears dragged_ before goTo(), so the refresh that follows draws no drag
  // line.
  const std::optional<uint64_t> tick = std::exchange(dragged_, std::nullopt);
  update();
  if (!window) return;
  if (tick) window->goTo(tickAtX(event->position().toPoint().x()));
  else if (const auto branch = branchEndAt(event->position().toPoint())) window->goToBranchEnd(*branch);
}

void TimelineChart::leaveEvent(QEvent*) { thumbnail_->hide(); }

void TimelineChart::showThumbnail(QPoint pixel) {
  const auto mark = markAt(pixel);
  const QImage picture = mark ? machine_.thumbnail(mark->first, mark->second) : QImage();
  // No mark, or a keyframe without a picture, hides the label; past this point mark holds a value.
  if (picture.isNull()) {
    thumbnail_->hide();
    return;
  }
  // The picture with the moment it shows under it.
  QImage shown(picture.width(), picture.height() + kCaptionHeight, QImage::Format_RGB32);
  shown.fill(Qt::white);
  {
    // The scope ends the painter before the image is turned into a pixmap.
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    painter.setPen(kCurveColour);
    painter.drawText(QRect(0, picture.height(), picture.width(), kCaptionHeight), Qt::AlignCenter,
                     QStringLiteral("tick %1  %2").arg(ticksText(mark->second), simulatedTimeText(mark->second)));
  }
  thumbnail_->setPixmap(QPixmap::fromImage(shown));
  thumbnail_->adjustSize();
  // The label is a window of its own, hence the screen coordinates. Its lower edge sits level with
  // the curve's base line, which leaves the keyframe marks in sight.
  thumbnail_->move(mapToGlobal(QPoint(xOfTick(mark->second) + 8, curveBottom() - shown.height())));
  thumbnail_->show();
}

TimelineWindow::TimelineWindow(TimeMachine& machine, const Simulation& sim, QWidget* parent)
    : QWidget(parent, Qt::Window), machine_(machine) {
  setObjectName(QStringLiteral("timelineWindow"));
  setWindowTitle(QStringLiteral("Timeline"));
  chart_ = new TimelineChart(machine, sim, this);
  summary_ = new QLabel(this);
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  settings_ = new QPushButton(QStringLiteral("Settings…"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chart_, 1);
  layout->addWidget(message_);
  auto* line = new QHBoxLayout;
  line->addWidget(summary_, 1);
  line->addWidget(settings_);
  layout->addLayout(line);
  connect(settings_, &QPushButton::clicked, this, [this] { machine_.askSettings(); });
  refreshTimer_ = new QTimer(this);
  refreshTimer_->setInterval(kRefreshMs);
  // The timer runs on while the window is hidden, but then reads nothing.
  connect(refreshTimer_, &QTimer::timeout, this, [this] {
    if (isVisible()) refresh();
  });
  refreshTimer_->start();
  resize(760, 340);
}

// The order of the store's keyframes is not relied on: both ends of the tick range are searched
// for, and with no keyframes the range is left out.
QString TimelineWindow::summary() const {
  const KeyframeStore& store = machine_.store();
  const std::vector<Keyframe>& kept = store.keyframes();
  uint64_t oldest = 0, newest = 0;
  if (!kept.empty()) {
    oldest = std::min_element(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.tick < b.tick; })->tick;
    newest = std::max_element(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.tick < b.tick; })->tick;
  }
  const double megabytes = double(store.memoryInUse()) / (1024.0 * 1024.0);
  const double cap = double(store.settings().memoryCap) / (1024.0 * 1024.0);
  QString text = QStringLiteral("Keyframes kept: %1   Memory: %2 MB of %3 MB   Every %4 s")
                     .arg(kept.size())
                     .arg(megabytes, 0, 'f', 1)
                     .arg(cap, 0, 'f', 0)
                     .arg(double(store.settings().everyTicks) / 100.0);
  if (!kept.empty()) text += QStringLiteral("   Ticks %1 to %2").arg(ticksText(oldest), ticksText(newest));
  return text;
}

QString TimelineWindow::message() const { return message_->text(); }

// When keyframes are not enabled the summary gives the reason instead. An empty message hides its
// label, which leaves the room to the chart.
void TimelineWindow::refresh() {
  summary_->setText(machine_.enabled() ? summary()
                                       : QStringLiteral("No keyframes: the world's random source cannot be saved."));
  message_->setText(machine_.message());
  message_->setVisible(!machine_.message().isEmpty());
  chart_->update();
}

// Refreshes at once, as the timer could leave the old state on screen for up to half a second.
void TimelineWindow::goTo(uint64_t tick) {
  machine_.goTo(tick);
  refresh();
}

void TimelineWindow::goToBranchEnd(uint32_t branch) {
  machine_.goToBranchEnd(branch);
  refresh();
}
