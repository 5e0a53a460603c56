/*
 * Builds the View menu, opens its companion windows on first use, and keeps them, the species
 * highlight and the sight around a found organism in step with the world. After a scheduled
 * repaint it samples the histories; if the view was drawn, it also reads the marks again and
 * refreshes visible windows. paintMarks() later draws what was read. Clicks in the view pass
 * through takeClick(), where an earlier menu choice or copy request decides what the next left
 * click does.
 */
#include "ui/view_menu.h"

#include "core/population_csv.h"
#include "core/world.h"
#include "render/organism_stroke.h"
#include "ui/drawing_scale.h"
#include "ui/find_organism.h"
#include "ui/organism_inspector.h"
#include "ui/organism_pick.h"
#include "ui/phylogeny_window.h"
#include "ui/pointer_actions.h"
#include "ui/population_graph.h"
#include "ui/run_control.h"
#include "ui/species_highlight.h"
#include "ui/species_window.h"
#include "ui/text_input_dialogs.h"
#include "ui/view_marks.h"
#include "ui/view_painter.h"
#include "ui/world_view.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <sstream>
#include <utility>

namespace {
constexpr uint64_t kSamplesPerGraphUpdate = 5;
constexpr std::chrono::milliseconds kFastGraphUpdateInterval{500};
}  // namespace

// The window owns this object as its QObject parent. dialogs_ is set from ownDialogs_, which must
// therefore be declared before it in the class.
ViewMenu::ViewMenu(QMainWindow& window, Simulation& sim, const RunControl& run, ViewPainter& painter, WorldView& view)
    : QObject(&window), window_(window), sim_(sim), run_(run), painter_(painter), view_(view),
      highlight_(std::make_unique<SpeciesHighlight>(sim, painter)),
      ownDialogs_(std::make_unique<QtTextInputDialogs>(&window)), dialogs_(ownDialogs_.get()) {
  menu = window.menuBar()->addMenu(QStringLiteral("&View"));
  menu->setObjectName(QStringLiteral("mView"));
  populationGraphItem = menu->addAction(QStringLiteral("Population &Graph"));
  populationGraphItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  inspectItem = menu->addAction(QStringLiteral("&Inspect"));
  inspectItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  findOrganismItem = menu->addAction(QStringLiteral("Find &Organism…"));
  findOrganismItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  speciesItem = menu->addAction(QStringLiteral("&Species"));
  speciesItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  phylogenyItem = menu->addAction(QStringLiteral("&Phylogeny"));
  phylogenyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  timelineItem = menu->addAction(QStringLiteral("&Timeline"));
  timelineItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  colourBySpeciesItem = menu->addAction(QStringLiteral("&Colour by Species"));
  colourBySpeciesItem->setCheckable(true);
  menu->addSeparator();
  exportItem = menu->addAction(QStringLiteral("&Export Statistics…"));
  connect(populationGraphItem, &QAction::triggered, this, &ViewMenu::showPopulationGraph);
  connect(inspectItem, &QAction::triggered, this, &ViewMenu::startInspecting);
  connect(findOrganismItem, &QAction::triggered, this, &ViewMenu::findOrganism);
  connect(speciesItem, &QAction::triggered, this, &ViewMenu::showSpeciesWindow);
  connect(phylogenyItem, &QAction::triggered, this, &ViewMenu::showPhylogeny);
  // Bound to toggled rather than triggered, so that setting the item from code takes effect too.
  connect(colourBySpeciesItem, &QAction::toggled, this, [this](bool on) {
    painter_.setColourBySpecies(on);
    if (viewChanged) viewChanged();
  });
  view_.paintOverlay = [this](QPainter& painter) { paintMarks(painter); };
  connect(exportItem, &QAction::triggered, this, &ViewMenu::exportFromMenu);
  // A replaceable step: exportFromMenu() takes an empty path, as the dialog gives on cancel, to
  // mean that nothing is written.
  askExportPath = [this] {
    return QFileDialog::getSaveFileName(&window_, QStringLiteral("Export Statistics"), QStringLiteral("population.csv"),
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
  };
}

// Defined here, where the types held by unique_ptr are complete, as deleting them requires.
ViewMenu::~ViewMenu() = default;

const PopulationHistory& ViewMenu::history() const { return sim_.observation.history; }

// Samples on each call, drawn or not, so that a fast run leaves no gaps in the histories; the rest
// waits for a drawing.
void ViewMenu::afterScheduledRepaint(bool viewDrawn) {
  sampleWorldHistories(sim_);
  ++samplesSinceGraphUpdate_;
  // A fast run draws the view only now and then; the windows beside it follow its drawings.
  if (!viewDrawn) return;
  if (highlight_->species() != 0) highlight_->readMembers();  // as the view now shows them
  readFoundMark();
  const bool graphVisible = graph_ && graph_->isVisible();
  const bool speciesVisible = speciesWindow_ && speciesWindow_->isVisible();
  const bool phylogenyVisible = phylogeny_ && phylogeny_->isVisible();
  // One count and one clock serve the three windows. While all three are hidden the count grows
  // on, so a window opened later need not wait for five new samples.
  if ((graphVisible || speciesVisible || phylogenyVisible) && graphUpdateDue()) {
    if (graphVisible) updateGraph();
    if (speciesVisible) speciesWindow_->refresh();
    if (phylogenyVisible) phylogeny_->refresh();
    samplesSinceGraphUpdate_ = 0;
    graphUpdated_ = run_.wallTime();
  }
  // Not held back by graphUpdateDue(): a visible inspector follows each drawing.
  if (inspector_ && inspector_->isVisible()) inspector_->refresh();
}

// The history starts anew before showReplacedWorld(), which draws the graph from it.
// worldReplaced() leaves the history as it is and passes false to the inspector.
void ViewMenu::worldStarted() {
  startWorldHistory(sim_);
  if (inspector_) inspector_->worldReplaced(true);
  showReplacedWorld();
}

void ViewMenu::worldReplaced() {
  if (inspector_) inspector_->worldReplaced(false);
  showReplacedWorld();
}

void ViewMenu::showReplacedWorld() {
  if (graph_ && graph_->isVisible()) updateGraph();
  // Another world's species share the ids but nothing else: the choice goes.
  if (speciesWindow_) speciesWindow_->selectSpecies(0);
  // Called directly as well, because the Species window may not have been opened yet.
  highlightSpecies(0);
  foundId_ = 0;
  foundMark_.reset();
  if (speciesWindow_ && speciesWindow_->isVisible()) speciesWindow_->refresh();
  if (phylogeny_) phylogeny_->worldReplaced();
  samplesSinceGraphUpdate_ = 0;
}

// Twice a second of simulated time: smooth enough to watch, and a fifth of the cost of redrawing
// at every sample. A fast run, many simulated seconds to the second, redraws at most twice a
// second of wall time, so that the graph does not hold it back.
bool ViewMenu::graphUpdateDue() const {
  // Five samples are needed at any speed. When the speed is not Normal, 40 samples after 200 ms
  // still wait until 500 ms have passed since the last update.
  if (samplesSinceGraphUpdate_ < kSamplesPerGraphUpdate) return false;
  return run_.speed() == RunSpeed::Normal ||
         run_.wallTime() - graphUpdated_ >= kFastGraphUpdateInterval;
}

// Needs graph_ to exist: its callers check for it or create it first.
void ViewMenu::updateGraph() {
  graph_->showBranches(otherBranchCurves ? otherBranchCurves() : std::vector<std::vector<PopulationSample>>());
  graph_->update(history(), sim_.observation.traits);
}

bool ViewMenu::takeClick(Qt::MouseButton button, QPointF pixel) {
  if (button != Qt::LeftButton) return false;
  const NextLeftClick next = nextLeftClick_;
  // Reset before the action runs, so a menu choice lasts for one left click; other buttons leave
  // it waiting. A result of false tells the caller that the click was not used here.
  nextLeftClick_ = NextLeftClick::Window;
  switch (next) {
    case NextLeftClick::Inspect: inspectAt(pixel); return true;
    case NextLeftClick::PlaceCopy: placeCopyAt(pixel); return true;
    case NextLeftClick::Window: return false;
  }
  return false;
}

void ViewMenu::showPopulationGraph() {
  if (!graph_) graph_ = new PopulationGraph(&window_);
  updateGraph();
  graph_->show();
  graph_->raise();
}

void ViewMenu::showSpeciesWindow() {
  if (!speciesWindow_) {
    speciesWindow_ = new SpeciesWindow(sim_, &window_);
    speciesWindow_->selectionChanged = [this](uint32_t species) { chooseSpecies(species); };
  }
  // Refreshed before the selection is set, since a hidden window's table is out of date and may
  // lack the species.
  speciesWindow_->refresh();
  speciesWindow_->selectSpecies(highlight_->species());  // chosen meanwhile in the Phylogeny
  speciesWindow_->show();
  speciesWindow_->raise();
}

void ViewMenu::showPhylogeny() {
  if (!phylogeny_) {
    phylogeny_ = new PhylogenyWindow(sim_, &window_);
    phylogeny_->speciesClicked = [this](uint32_t species) { chooseSpecies(species); };
  }
  phylogeny_->refresh();
  phylogeny_->setSelectedSpecies(highlight_->species());
  phylogeny_->show();
  phylogeny_->raise();
}

// Choices from both windows meet here and go on to the highlight and the windows. A species
// already chosen costs no repaint: highlightSpecies() returns at once, and the comparison below
// skips the Species window.
void ViewMenu::chooseSpecies(uint32_t species) {
  highlightSpecies(species);
  // A hidden Species window's table is not kept up to date; it takes the choice when shown.
  if (speciesWindow_ && speciesWindow_->isVisible() && speciesWindow_->selectedSpecies() != species)
    speciesWindow_->selectSpecies(species);
  if (phylogeny_) phylogeny_->setSelectedSpecies(species);
}

void ViewMenu::highlightSpecies(uint32_t species) {
  if (species == highlight_->species()) return;
  highlight_->select(species);
  view_.update();
}

OrganismInspector& ViewMenu::ensureInspector() {
  if (!inspector_) {
    inspector_ = new OrganismInspector(sim_, &window_);
    inspector_->placeCopyRequested = [this](const std::u16string& genome) {
      pendingCopy_ = genome;
      // A second request replaces the first, so the former parent's hold is given up before the
      // new one is taken. placeCopyAt() releases the last.
      releaseId(sim_, pendingCopyParent_);
      pendingCopyParent_ = inspector_->shownId();
      holdId(sim_, pendingCopyParent_);  // its ancestry stays in the genealogy until placed
      nextLeftClick_ = NextLeftClick::PlaceCopy;
      inspector_->setNote(QStringLiteral("Left click an empty place in the view to put the copy down."));
    };
    inspector_->editGenomeRequested = [this](const std::u16string& genome) {
      if (editGenome) editGenome(genome);
    };
  }
  inspector_->show();
  inspector_->raise();
  return *inspector_;
}

void ViewMenu::startInspecting() {
  ensureInspector().setNote(QStringLiteral("Left click an organism in the view to inspect it."));
  // One job waits at a time: this replaces a PlaceCopy set before.
  nextLeftClick_ = NextLeftClick::Inspect;
}

void ViewMenu::inspectAt(QPointF pixel) {
  OrganismInspector& inspector = ensureInspector();
  const std::optional<CellPosition> found = organismAtPixel(sim_, painter_.drawingScale(), pixel.x(), pixel.y());
  if (!found) {
    // takeClick() has already used up the choice, so another try needs Inspect chosen again.
    inspector.setNote(QStringLiteral("No organism there."));
    return;
  }
  inspector.setNote({});
  inspector.inspect(found->column, found->row);
}

void ViewMenu::findOrganism() {
  const uint64_t last = sim_.lineage.lastId;
  const QString question = last == 0 ? QStringLiteral("The id of an organism, as the Organism window shows it:")
                                     : QStringLiteral("The id of an organism, as the Organism window shows it (1 to %1):").arg(last);
  QString prompt = question;
  // Asks until an id is accepted or the answer is blank. The error is put before the original
  // question, not the last prompt, so messages do not pile up.
  for (;;) {
    const QString typed = dialogs_->askText(QStringLiteral("Find Organism"), prompt, QString());
    if (typed.trimmed().isEmpty()) return;
    const OrganismIdAnswer answer = readOrganismId(sim_, typed);
    if (answer.error.isEmpty()) {
      OrganismInspector& inspector = ensureInspector();
      inspector.setNote({});
      inspector.showRecordOf(answer.id);
      // When the inspector shows a record, foundId_ becomes 0 and no sight is drawn.
      foundId_ = inspector.showingRecord() ? 0 : answer.id;
      readFoundMark();
      view_.update();
      return;
    }
    prompt = answer.error + QStringLiteral("\r\n\r\n") + question;
  }
}

// The sight lasts while the inspector is visible and the found organism is followed and has not
// died. With foundId_ 42 and organism 57 followed the result is 0; following 42 again brings the
// sight back.
uint64_t ViewMenu::markedOrganism() const {
  const FollowedOrganism& followed = sim_.observation.followed;
  const bool stillShown = inspector_ && inspector_->isVisible() && followed.following && !followed.died &&
                          followed.organismId == foundId_;
  return foundId_ != 0 && stillShown ? foundId_ : 0;
}

// Keeps a copy of the cell and sketch from the moment of the drawing. The view may be painted
// again after the world has moved on, and the mark must fit the picture still shown.
void ViewMenu::readFoundMark() {
  foundMark_.reset();
  if (markedOrganism() == 0) return;
  const FollowedOrganism& followed = sim_.observation.followed;
  if (const Sketch* sketch = sim_.liveList.sketchAt(followed.column, followed.row); sketch && sketch->alive())
    foundMark_ = FoundMark{{followed.column, followed.row}, *sketch};
}

void ViewMenu::paintMarks(QPainter& painter) {
  ViewMarks marks;
  const QColor colour(complementColour(view_.backgroundColour()));
  highlight_->addMarks(marks, colour);
  // Checked again at each paint, because the inspector may have been closed since the mark was
  // read.
  if (foundMark_ && markedOrganism() != 0) {
    const float x = float(foundMark_->cell.column), y = float(foundMark_->cell.row);
    if (insideActiveWindow(sim_, x, y)) addSight(marks, organismStroke(sim_, painter_.drawingScale(), x, y, foundMark_->sketch), colour);
  }
  paintViewMarks(painter, view_.size(), marks);
}

void ViewMenu::placeCopyAt(QPointF pixel) {
  if (!pendingCopy_) return;
  LifeCell seed;
  seed.genome = *pendingCopy_;
  const PointerOutcome outcome = pointerDown(sim_, painter_.drawingScale(), int(PointerButton::Left),
                                            float(pixel.x()), float(pixel.y()), seed, pendingCopyParent_);
  // The copy is spent whether placed or not, so a taken place calls for a new request. The parent
  // is released after pointerDown() has used its id, and the exchange with 0 keeps a later request
  // from releasing it again.
  pendingCopy_.reset();
  releaseId(sim_, std::exchange(pendingCopyParent_, 0));
  const bool placed = outcome.kind == PointerOutcome::Kind::PutDown;
  if (inspector_)
    inspector_->setNote(placed ? QStringLiteral("Copy placed.") : QStringLiteral("Nothing placed: that place is taken."));
  if (placed) worldEdited(QStringLiteral("Placed a copy at %1, %2").arg(outcome.x).arg(outcome.y));
}

// Builds the whole text in memory, then writes it. Opening truncates, so a failed write does not
// bring back the file's former contents.
bool ViewMenu::exportStatistics(const QString& path, QString* error) {
  std::ostringstream csv;
  writePopulationCsv(csv, history().samples(), sim_.observation.traits.samples());
  QFile file(path);
  const std::string text = csv.str();
  // QFile buffers, so a full disk may show only at flush(); a short write counts as failure too.
  // The tests stop at the first that fails, and error may be null when the caller needs no reason.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

void ViewMenu::exportFromMenu() {
  const QString path = askExportPath ? askExportPath() : QString();
  if (path.isEmpty()) return;
  QString error;
  if (!exportStatistics(path, &error))
    QMessageBox::warning(&window_, QStringLiteral("Export Statistics"),
                         QStringLiteral("The statistics could not be written to %1: %2").arg(path, error));
}
