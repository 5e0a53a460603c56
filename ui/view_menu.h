#pragma once
// The View menu beside the window as designed: the population graph, the organism inspector,
// finding an organism by id, the species window with its marks in the view, colour by species and
// the export of the sampled statistics. Unused, it changes nothing of the window's behaviour; only the sampling runs
// always, reading the counters after each scheduled repaint into the world's own history (which
// its world file keeps).

#include "core/sketch.h"
#include "ui/organism_pick.h"

#include <QObject>
#include <QPointF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QPainter;
class OrganismInspector;
class PhylogenyWindow;
class PopulationHistory;
struct PopulationSample;
class PopulationGraph;
class RunControl;
class SpeciesHighlight;
class SpeciesWindow;
class TextInputDialogs;
class ViewPainter;
class WorldView;
struct Simulation;

class ViewMenu : public QObject {
  Q_OBJECT
public:
  /// Adds the View menu to `window`; `run` paces the graph, `painter` turns clicks into cells and
  /// draws the strokes, `view` shows the chosen species' members.
  ViewMenu(QMainWindow& window, Simulation& sim, const RunControl& run, ViewPainter& painter, WorldView& view);
  ~ViewMenu() override;

  QMenu* menu;
  QAction* populationGraphItem;  ///< Ctrl+G
  QAction* inspectItem;
  QAction* findOrganismItem;  ///< Ctrl+F
  QAction* speciesItem;
  QAction* phylogenyItem;  ///< Ctrl+P
  QAction* timelineItem;  ///< opens the Timeline, which the window's time machine shows
  QAction* colourBySpeciesItem;  ///< checkable, off at the start
  QAction* exportItem;

  /// The world view must be drawn again as it stands (the strokes' colours changed).
  std::function<void()> viewChanged;
  /// A click here changed the world (a copy placed), in a few words for the status line.
  std::function<void(const QString&)> worldEdited = [](const QString&) {};
  /// The inspector's "Edit Genome…" was pressed with this genome; nothing by default.
  std::function<void(const std::u16string&)> editGenome;
  /// The population curves of the futures the world left, drawn dashed beside its own; none by default.
  std::function<std::vector<std::vector<PopulationSample>>()> otherBranchCurves;

  /// After each scheduled repaint: a sample, and, when the view was drawn, the open windows
  /// brought up to date.
  void afterScheduledRepaint(bool viewDrawn);
  /// A world was seeded afresh: its history and event totals start from nothing.
  void worldStarted();
  /// Another world is shown (opened, reopened or gone back to): the graph shows its history at
  /// once, and the inspector follows its organism into it where it lives there.
  void worldReplaced();
  /// A mouse button over the world view at a pixel; true when the click was taken here (after
  /// Inspect or Place copy, the next left click), false for the window's own.
  bool takeClick(Qt::MouseButton button, QPointF pixel);

  void showPopulationGraph();
  void showSpeciesWindow();
  void showPhylogeny();
  /// Chooses a species (0: none) everywhere it is shown: the view's rings, the Species window
  /// and the Phylogeny.
  void chooseSpecies(uint32_t species);
  /// Opens the inspector; the next left click in the view chooses the organism.
  void startInspecting();
  /// Inspects the organism drawn at a pixel of the view, if any.
  void inspectAt(QPointF pixel);
  /// Asks for an id and shows that organism: inspected and marked in the view when it lives
  /// there, otherwise its record. A text that names no kept record is asked again, after a
  /// sentence that says why; an empty answer cancels.
  void findOrganism();
  /// Where Find Organism asks; by default real dialogs.
  void setDialogs(TextInputDialogs& dialogs) { dialogs_ = &dialogs; }
  /// The organism found by id that the view marks now, 0 for none.
  uint64_t markedOrganism() const;
  /// Paints the marks over the view: the chosen species' members and the organism found.
  void paintMarks(QPainter& painter);
  /// Writes the sampled series to a file; false (with a reason in `error`) when it cannot.
  bool exportStatistics(const QString& path, QString* error = nullptr);
  /// Where the export goes; by default a save dialog. An empty answer cancels.
  std::function<QString()> askExportPath;

  const PopulationHistory& history() const;
  PopulationGraph* graph() const { return graph_; }
  OrganismInspector* inspector() const { return inspector_; }
  SpeciesWindow* speciesWindow() const { return speciesWindow_; }
  PhylogenyWindow* phylogenyWindow() const { return phylogeny_; }
  const SpeciesHighlight& speciesHighlight() const { return *highlight_; }
  /// The genome the next left click places, if "Place copy" was pressed.
  const std::optional<std::u16string>& pendingCopy() const { return pendingCopy_; }

private:
  /// What a seeded or replaced world shows at once in the windows beside the view.
  void showReplacedWorld();
  enum class NextLeftClick { Window, Inspect, PlaceCopy };
  void exportFromMenu();
  OrganismInspector& ensureInspector();
  bool graphUpdateDue() const;
  /// The graph shows the world's histories and the other branches' curves.
  void updateGraph();
  void highlightSpecies(uint32_t species);
  void placeCopyAt(QPointF pixel);
  /// Notes where the organism found lies as the view has just drawn it.
  void readFoundMark();

  QMainWindow& window_;
  Simulation& sim_;
  const RunControl& run_;
  ViewPainter& painter_;
  WorldView& view_;
  PopulationGraph* graph_ = nullptr;
  SpeciesWindow* speciesWindow_ = nullptr;
  PhylogenyWindow* phylogeny_ = nullptr;
  std::unique_ptr<SpeciesHighlight> highlight_;
  uint64_t samplesSinceGraphUpdate_ = 0;
  std::chrono::steady_clock::time_point graphUpdated_{};
  OrganismInspector* inspector_ = nullptr;
  NextLeftClick nextLeftClick_ = NextLeftClick::Window;
  std::optional<std::u16string> pendingCopy_;
  uint64_t pendingCopyParent_ = 0;  ///< the lifetime id of the organism copied
  std::unique_ptr<TextInputDialogs> ownDialogs_;
  TextInputDialogs* dialogs_;
  uint64_t foundId_ = 0;  ///< the organism Find Organism found in the world, while inspected
  struct FoundMark {
    CellPosition cell;
    Sketch sketch;  ///< as the view drew it
  };
  std::optional<FoundMark> foundMark_;
};
