#pragma once
// The View menu beside the window as designed: the population graph, the organism inspector and
// the export of the sampled statistics. Unused, it changes nothing of the window's behaviour;
// only the sampling runs always, reading the counters after each scheduled repaint into the
// world's own history (which its world file keeps).

#include <QObject>
#include <QPointF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DrawingScale;
class QAction;
class QMainWindow;
class QMenu;
class OrganismInspector;
class PopulationHistory;
class PopulationGraph;
class RunControl;
struct Simulation;

class ViewMenu : public QObject {
  Q_OBJECT
public:
  /// Adds the View menu to `window`; `run` paces the graph, `scale` turns clicks into cells.
  ViewMenu(QMainWindow& window, Simulation& sim, const RunControl& run, const DrawingScale& scale);
  ~ViewMenu() override;

  QMenu* menu;
  QAction* populationGraphItem;  ///< Ctrl+G
  QAction* inspectItem;
  QAction* exportItem;

  /// After each scheduled repaint: a sample, and, when the view was drawn, the open windows
  /// brought up to date.
  void afterScheduledRepaint(bool viewDrawn);
  /// A world was seeded afresh: its history and event totals start from nothing.
  void worldStarted();
  /// Another world is shown (seeded or opened): the graph shows its history at once.
  void worldReplaced();
  /// A mouse button over the world view at a pixel; true when the click was taken here (after
  /// Inspect or Place copy, the next left click), false for the window's own.
  bool takeClick(Qt::MouseButton button, QPointF pixel);

  void showPopulationGraph();
  /// Opens the inspector; the next left click in the view chooses the organism.
  void startInspecting();
  /// Inspects the organism drawn at a pixel of the view, if any.
  void inspectAt(QPointF pixel);
  /// Writes the sampled series to a file; false (with a reason in `error`) when it cannot.
  bool exportStatistics(const QString& path, QString* error = nullptr);
  /// Where the export goes; by default a save dialog. An empty answer cancels.
  std::function<QString()> askExportPath;

  const PopulationHistory& history() const;
  PopulationGraph* graph() const { return graph_; }
  OrganismInspector* inspector() const { return inspector_; }
  /// The genome the next left click places, if "Place copy" was pressed.
  const std::optional<std::u16string>& pendingCopy() const { return pendingCopy_; }

private:
  enum class NextLeftClick { Window, Inspect, PlaceCopy };
  void exportFromMenu();
  OrganismInspector& ensureInspector();
  bool graphUpdateDue() const;
  void placeCopyAt(QPointF pixel);

  QMainWindow& window_;
  Simulation& sim_;
  const RunControl& run_;
  const DrawingScale& scale_;
  PopulationGraph* graph_ = nullptr;
  uint64_t samplesSinceGraphUpdate_ = 0;
  std::chrono::steady_clock::time_point graphUpdated_{};
  OrganismInspector* inspector_ = nullptr;
  NextLeftClick nextLeftClick_ = NextLeftClick::Window;
  std::optional<std::u16string> pendingCopy_;
  uint64_t pendingCopyParent_ = 0;  ///< the lifetime id of the organism copied
};
