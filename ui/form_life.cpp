#include "ui/form_life.h"

#include "core/random_source.h"
#include "core/world.h"
#include "ui/brush.h"
#include "ui/caption_button.h"
#include "ui/help_menu.h"
#include "ui/movie_recording.h"
#include "ui/organism_designs.h"
#include "ui/pointer_actions.h"
#include "ui/program_version.h"
#include "ui/run_control.h"
#include "ui/time_machine.h"
#include "ui/view_menu.h"
#include "ui/view_painter.h"
#include "ui/virtual_keys.h"
#include "ui/window_icon.h"
#include "ui/world_files.h"
#include "ui/world_view.h"
#include "ui/zoom.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <chrono>

namespace {
constexpr double kInnerWidthTwips = 7692;
constexpr double kInnerHeightTwips = 6156;
constexpr int kTickIntervalMs = 10;
constexpr double kDefaultTextPoints = 8;  ///< the controls' text size before the first re-layout
const QRgb kDesignBackground = qRgb(0, 0, 0);
const QRgb kDesignLabelText = qRgb(255, 192, 192);

QLabel* makeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(kDesignBackground));
  palette.setColor(QPalette::WindowText, QColor(kDesignLabelText));
  label->setPalette(palette);
  return label;
}

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

int pointerButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return int(PointerButton::Left);
    case Qt::RightButton: return int(PointerButton::Right);
    case Qt::MiddleButton: return int(PointerButton::Middle);
    default: return 0;
  }
}
}  // namespace

formLife::formLife(Simulation& sim, TextInputDialogs* dialogs, SeededRandom* generator, bool seedFromClock,
                   QWidget* parent)
    : QMainWindow(parent), sim_(sim), dialogs_(dialogs), clockSeeded_(seedFromClock ? generator : nullptr) {
  if (!dialogs_) {
    ownDialogs_ = std::make_unique<QtTextInputDialogs>(this);
    dialogs_ = ownDialogs_.get();
  }
  buildControls();
  buildOptionsMenu();
  painter_ = std::make_unique<ViewPainter>(sim_, *picLife);
  runControl = new RunControl(sim_, *this, *tmrMultiTask, busy_, *this);
  worldFiles = new WorldFiles(*this, sim_, generator, busy_, *runControl, clipboardCell);
  viewMenu = new ViewMenu(*this, sim_, *runControl, *painter_, *picLife);
  viewMenu->viewChanged = [this] { showStillWorld(); };
  viewMenu->worldEdited = [this](const QString& what) { noteEdit(what); };
  viewMenu->setDialogs(*dialogs_);
  timeMachine = new TimeMachine({*this, sim_, generator, *runControl, busy_, *this, clipboardCell, *picLife, *dialogs_, *worldFiles});
  organismDesigns = new OrganismDesigns({*this, sim_, clipboardCell, clipboardOrganismId, *runControl, *worldFiles, *viewMenu});
  organismDesigns->notice = [this](const QString& text) { runControl->showNotice(text); };
  movieRecording = new MovieRecording({*this, sim_, *runControl, busy_, *picLife, *worldFiles});
  // A movie shows one world's run: opening another or going back ends it.
  worldFiles->opened = [this] {
    movieRecording->stop();
    timeMachine->clear();
    showOpenedWorld();
  };
  runControl->afterTick = [this] {
    worldFiles->worldChanged();
    timeMachine->afterTick();
  };
  timeMachine->wentBack = [this] { movieRecording->stop(); };
  timeMachine->worldRestored = [this] {
    showOpenedWorld();
    runControl->refreshStatus();
  };
  viewMenu->otherBranchCurves = [this] { return timeMachine->otherBranchCurves(); };
  connect(viewMenu->timelineItem, &QAction::triggered, timeMachine, &TimeMachine::showTimeline);
  brush = new Brush({*this, sim_, *painter_, clipboardCell, clipboardOrganismId, *dialogs_});
  brush->changed = [this] {
    worldFiles->worldChanged();
    showStillWorld();
  };
  brush->strokeEnded = [this](const QString& what) { noteEdit(what); };
  picLife->mouseDrag = [this](QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton) brush->drag(e->position());
  };
  picLife->mouseUp = [this](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) brush->release();
  };
  helpMenu = new HelpMenu(*this);
  formInitialize();
}

formLife::~formLife() = default;

void formLife::buildControls() {
  setObjectName(QStringLiteral("formLife"));
  setWindowIcon(windowIcon32());
  auto* inner = new QWidget(this);
  inner->setAutoFillBackground(true);
  setCentralWidget(inner);
  inner->installEventFilter(this);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(kDesignBackground));
  inner->setPalette(palette);
  QFont font = inner->font();
  font.setPointSizeF(kDefaultTextPoints);
  inner->setFont(font);

  picLife = new WorldView(inner);
  picLife->keyDown = [this](QKeyEvent* e) { picLifeKeyDown(e); };
  picLife->mouseDown = [this](QMouseEvent* e) { picLifeMouseDown(e); };
  lblPlantCountLbl = makeLabel(inner, QStringLiteral("Number of plants:"), Qt::AlignRight);
  lblPlantCount = makeLabel(inner, QStringLiteral("0"), Qt::AlignLeft);
  lblAntCountLbl = makeLabel(inner, QStringLiteral("Number of animals:"), Qt::AlignRight);
  lblAntCount = makeLabel(inner, QStringLiteral("0"), Qt::AlignLeft);
  // The design's buttons are narrow: their captions wrap onto a second line where they need it.
  cmdDelPlants = new CaptionButton(QStringLiteral("Remove Plants"), inner);
  cmdAddPlants = new CaptionButton(QStringLiteral("Add Plants"), inner);
  cmdRestart = new CaptionButton(QStringLiteral("Restart"), inner);
  cmdAddAnts = new CaptionButton(QStringLiteral("Add Animals"), inner);
  Command1 = new CaptionButton(QStringLiteral("Remove Animals"), inner);
  tmrMultiTask = new QTimer(this);
  tmrMultiTask->setInterval(kTickIntervalMs);

  controls_.push_back(widgetControl(QStringLiteral("picLife"), picLife, 120, 120, 7452, 4812));
  controls_.push_back(widgetControl(QStringLiteral("lblPlantCountLbl"), lblPlantCountLbl, 360, 5160, 2052, 252));
  controls_.push_back(widgetControl(QStringLiteral("lblPlantCount"), lblPlantCount, 2520, 5160, 1212, 252));
  controls_.push_back(widgetControl(QStringLiteral("lblAntCountLbl"), lblAntCountLbl, 4200, 5160, 2052, 252));
  controls_.push_back(widgetControl(QStringLiteral("lblAntCount"), lblAntCount, 6360, 5160, 1212, 252));
  controls_.push_back(widgetControl(QStringLiteral("cmdDelPlants"), cmdDelPlants, 360, 5520, 1092, 492));
  controls_.push_back(widgetControl(QStringLiteral("cmdAddPlants"), cmdAddPlants, 1680, 5520, 1332, 372));
  controls_.push_back(widgetControl(QStringLiteral("cmdRestart"), cmdRestart, 3360, 5520, 972, 492));
  controls_.push_back(widgetControl(QStringLiteral("cmdAddAnts"), cmdAddAnts, 4680, 5520, 1332, 372));
  controls_.push_back(widgetControl(QStringLiteral("Command1"), Command1, 6240, 5520, 1092, 492));
  controls_.push_back(plainControl(QStringLiteral("tmrMultiTask")));

  connectButton(cmdDelPlants, &formLife::cmdDelPlantsClick);
  connectButton(cmdAddPlants, &formLife::cmdAddPlantsClick);
  connectButton(cmdRestart, &formLife::cmdRestartClick);
  connectButton(cmdAddAnts, &formLife::cmdAddAntsClick);
  connectButton(Command1, &formLife::Command1Click);
  connect(tmrMultiTask, &QTimer::timeout, this, &formLife::tmrMultiTaskTimer);

  // The world view holds the focus first, so that its keys work at once.
  setTabOrder(picLife, cmdDelPlants);
  setTabOrder(cmdDelPlants, cmdAddPlants);
  setTabOrder(cmdAddPlants, cmdRestart);
  setTabOrder(cmdRestart, cmdAddAnts);
  setTabOrder(cmdAddAnts, Command1);
  picLife->setFocus();

  resize(twipsToPixels(kInnerWidthTwips), twipsToPixels(kInnerHeightTwips) + menuBar()->sizeHint().height());
}

// A button takes the keyboard focus only from Tab, and its command hands the focus back to the
// world view when it ends: after any click, Space pauses and the arrows pan, and a Space meant
// for the view never presses a button (Restart would wipe the world). Tab still reaches each
// button, which Space or Enter then presses.
void formLife::connectButton(QPushButton* button, void (formLife::*command)()) {
  button->setFocusPolicy(Qt::TabFocus);
  button->setAutoDefault(true);  // Enter presses the focused button, as Space does
  connect(button, &QPushButton::clicked, this, [this, command] {
    (this->*command)();
    picLife->setFocus();
  });
}

// The menu bar's height is known only once the window's layout has run: the window is then
// resized so that its inner area has the design size.
void formLife::fitInnerAreaToDesign() {
  if (!layout()) return;
  layout()->activate();
  const QSize design(twipsToPixels(kInnerWidthTwips), twipsToPixels(kInnerHeightTwips));
  resize(size() + design - centralWidget()->size());
  layout()->activate();
}

void formLife::buildOptionsMenu() {
  mOptions = menuBar()->addMenu(QStringLiteral("&Options"));
  controls_.push_back(plainControl(QStringLiteral("mOptions")));
  for (const RuleInfo& info : ruleTable()) {
    QAction* item = mOptions->addAction(QString::fromUtf8(info.caption.data(), qsizetype(info.caption.size())));
    item->setObjectName(QString::fromUtf8(info.itemName.data(), qsizetype(info.itemName.size())));
    item->setCheckable(true);
    item->setChecked(sim_.rules[info.rule]);
    const Rule rule = info.rule;
    connect(item, &QAction::triggered, this, [this, rule] { ruleItemClick(rule); });
    ruleItems_[int(rule)] = item;
    controls_.push_back(plainControl(item->objectName()));
  }
  mChkZoomFactor = mOptions->addAction(QStringLiteral("&Zoom Factor"));
  mChkZoomFactor->setObjectName(QStringLiteral("mChkZoomFactor"));
  mChkZoomFactor->setCheckable(true);
  connect(mChkZoomFactor, &QAction::triggered, this, &formLife::mChkZoomFactorClick);
  controls_.push_back(plainControl(mChkZoomFactor->objectName()));
}

const WindowControl* formLife::control(const QString& name) const {
  for (const WindowControl& c : controls_)
    if (c.name == name) return &c;
  return nullptr;
}

void formLife::formInitialize() {
  sim_.zoomFactor = 1.5f;
  sim_.panX = 0;
  sim_.panY = 0;
  showZoomItem();
}

void formLife::formLoad() {
  setWindowTitle(programTitle());
  fitInnerAreaToDesign();
  initialScaleHeight = float(innerHeightTwips());
  initialScaleWidth = float(innerWidthTwips());
  for (WindowControl& c : controls_) c.tag = layoutTag(c);
  if (clockSeeded_) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    clockSeeded_->reseed(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  }
  loaded_ = true;
}

void formLife::formResize() {
  if (!loaded_) return;  // the records it lays out from are written at load
  if (busy_.inLongCommand()) {  // a command's seeding runs to its end first
    // Ahead of a waiting save: the active window must agree with the zoom and pan it writes.
    busy_.runFirstWhenFree("relayout", [this] { formResize(); });
    return;
  }
  const LayoutFactors factors = layoutFactors(heightRatio(), widthRatio());
  for (WindowControl& c : controls_) relayoutControl(c, factors);
  painter_->updateDrawingScale();
  computeActiveWindow(sim_);
  picLife->clear();
  drawGrid();
  noteChange();
}

// A minimised window has no inner area: the layout then stops at its floors.
double formLife::innerHeightTwips() const {
  return isMinimized() ? 0 : centralWidget()->height() * kTwipsPerPixel;
}
double formLife::innerWidthTwips() const { return isMinimized() ? 0 : centralWidget()->width() * kTwipsPerPixel; }

double formLife::heightRatio() const { return float(innerHeightTwips()) / initialScaleHeight; }
double formLife::widthRatio() const { return float(innerWidthTwips()) / initialScaleWidth; }

void formLife::setVisible(bool visible) {
  if (visible && !loaded_) {
    formLoad();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  QMainWindow::setVisible(visible);
}

bool formLife::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) formActivate();
  // Minimising and restoring change the inner size as the layout sees it, as a resize does.
  if (event->type() == QEvent::WindowStateChange &&
      ((static_cast<QWindowStateChangeEvent*>(event)->oldState() ^ windowState()) & Qt::WindowMinimized))
    formResize();
  return QMainWindow::event(event);
}

void formLife::closeEvent(QCloseEvent* event) {
  if (!worldFiles->mayClose()) {
    event->ignore();
    return;
  }
  movieRecording->stop();
  QMainWindow::closeEvent(event);
}

bool formLife::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) formResize();
  return QMainWindow::eventFilter(watched, event);
}

void formLife::tmrMultiTaskTimer() { runControl->timerTick(); }

void formLife::yieldToWindow() {
  if (runControl->eventsDue()) QCoreApplication::processEvents();
}

void formLife::picLifeKeyDown(QKeyEvent* event) {
  applyZoomKey(sim_, virtualKeyCode(*event));
  showZoomItem();
  formResize();
}

// The shift state is ignored, as the view's buttons always ignored it. The inspector takes what
// the view leaves free: the middle button, and a left click over a live organism, where putting
// down does nothing.
void formLife::picLifeMouseDown(QMouseEvent* event) {
  const QPointF pixel = event->position();
  const float x = float(pixel.x()), y = float(pixel.y());
  const int button = pointerButton(event->button());
  if (!viewMenu->takeClick(event->button(), pixel)) {
    // A brush takes the left button whole, over organisms too; off, the click is the design's.
    if (button == int(PointerButton::Left) && brush->active()) return brush->press(pixel);
    const bool inspects = button == int(PointerButton::Middle) ||
                          (button == int(PointerButton::Left) && pointerOverLiveOrganism(sim_, painter_->drawingScale(), x, y));
    if (inspects) {
      viewMenu->inspectAt(pixel);
    } else {
      const PointerOutcome outcome =
          pointerDown(sim_, painter_->drawingScale(), button, x, y, clipboardCell, clipboardOrganismId);
      noteClick(outcome);
    }
  }
  showStillWorld();
}

void formLife::noteClick(const PointerOutcome& outcome) {
  const QString where = QStringLiteral("%1, %2").arg(outcome.x).arg(outcome.y);
  switch (outcome.kind) {
    case PointerOutcome::Kind::Nothing: return;
    case PointerOutcome::Kind::PickedUp:
      return noteEdit(QStringLiteral("Picked up the %1 at %2")
                          .arg(clipboardCell.isAnimal() ? QStringLiteral("animal") : QStringLiteral("plant"), where));
    case PointerOutcome::Kind::PutDown:
      // An empty clipboard puts down a newborn all the same; the user should know what it was.
      return noteEdit(clipboardCell.genome.empty() && clipboardOrganismId == 0
                          ? QStringLiteral("Put down a newborn with an empty genome at %1 (right click an organism "
                                           "to pick it up first)")
                                .arg(where)
                          : QStringLiteral("Put down a copy of the picked-up organism at %1").arg(where));
  }
}

void formLife::mChkZoomFactorClick() {
  const float zoomBefore = sim_.zoomFactor;
  if (zoomCommandAsks(sim_.zoomFactor)) {
    const QString typed =
        dialogs_->askText(qText(kZoomDialogTitle), qText(kZoomDialogPrompt), qText(kZoomDialogDefault));
    sim_.zoomFactor = typedZoomFactor(typed.toStdString());
  } else {
    sim_.zoomFactor = 1;
  }
  showZoomItem();
  formResize();
  if (sim_.zoomFactor != zoomBefore) noteEdit(QStringLiteral("Zoom %1").arg(double(sim_.zoomFactor)));
}

// A change made while a tick runs (a relayout in its yield) is noted once the tick has ended, so
// that a keyframe never holds half a tick.
void formLife::noteChange() {
  if (!worldStarted_) return;
  if (busy_.busy()) busy_.runWhenFree("note change", [this] { timeMachine->afterChange(); });
  else timeMachine->afterChange();
}

void formLife::showZoomItem() {
  mChkZoomFactor->setChecked(zoomItemChecked(sim_.zoomFactor));
  mChkZoomFactor->setText(QString::fromStdString(zoomItemCaption(sim_.zoomFactor)));
}
