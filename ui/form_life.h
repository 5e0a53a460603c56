#pragma once
// The program's one window: the world view, the two counters and their captions, the five
// command buttons, the scheduler's timer and the options menu, with their handlers. It puts the
// window's parts together (run control, world files, view painter, View menu) and routes the
// events to them; it is the scheduler's host: the tick yields to it and asks it to repaint.

#include "core/cell.h"
#include "core/rules.h"
#include "simulation/scheduler.h"
#include "organisms/seeding.h"
#include "ui/busy_gate.h"
#include "ui/text_input_dialogs.h"
#include "ui/window_layout.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Brush;
class HelpMenu;
class MovieRecording;
class OrganismDesigns;
class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTimer;
struct PointerOutcome;
class RunControl;
class SeededRandom;
class TimeMachine;
class ViewMenu;
class ViewPainter;
class WorldFiles;
class WorldView;
struct Simulation;

/// How the window adds and removes organisms: the simulation's seeding and culling.
struct PopulationCommands {
  std::function<double(Simulation&, double, const SeedingProgress&)> seed = seedOrganisms;
  std::function<void(Simulation&, double)> cull = cullOrganisms;
};

class formLife : public QMainWindow, public SchedulerHost {
  Q_OBJECT
public:
  /// `dialogs`: null shows real Qt dialogs. `generator`: the seeded generator behind the
  /// simulation's random source, which world files save and restore (null: files are refused);
  /// `seedFromClock`: load seeds it from the time of day.
  explicit formLife(Simulation& sim, TextInputDialogs* dialogs = nullptr, SeededRandom* generator = nullptr,
                    bool seedFromClock = false, QWidget* parent = nullptr);
  ~formLife() override;

  WorldView* picLife;
  QLabel* lblPlantCountLbl;
  QLabel* lblPlantCount;
  QLabel* lblAntCountLbl;
  QLabel* lblAntCount;
  QPushButton* cmdDelPlants;
  QPushButton* cmdAddPlants;
  QPushButton* cmdRestart;
  QPushButton* cmdAddAnts;
  QPushButton* Command1;
  QTimer* tmrMultiTask;
  QMenu* mOptions;
  QAction* mChkZoomFactor;
  QAction* ruleItem(Rule rule) const { return ruleItems_[int(rule)]; }

  // The parts beside the window as designed.
  RunControl* runControl;  ///< the Run menu and the status line
  WorldFiles* worldFiles;  ///< the File menu and the automatic save
  ViewMenu* viewMenu;      ///< the population graph, the inspector and the export
  HelpMenu* helpMenu;      ///< the keys and gestures, About
  TimeMachine* timeMachine;  ///< keyframes of the run, the Timeline, branches
  MovieRecording* movieRecording;  ///< File → Record Movie…
  OrganismDesigns* organismDesigns;  ///< the genome editor, organism files and the library
  Brush* brush;  ///< the Tools menu: Brush and Eraser strokes with the left button
  const ViewPainter& viewPainter() const { return *painter_; }

  // The window's events, in start-up order; Qt raises them, tests may call them directly.
  void formInitialize();
  void formLoad();
  void formResize();
  void formActivate();

  /// What a seeding did: organisms placed (negative for animals), and whether the status line
  /// already says that the view was full.
  struct Seeded {
    double placed = 0;
    bool toldShortfall = false;
  };
  Seeded postInitialize(double n);
  void drawGrid();
  void applyPalette();
  double heightRatio() const;
  double widthRatio() const;

  void cmdAddAntsClick();
  void cmdAddPlantsClick();
  void cmdDelPlantsClick();
  void Command1Click();
  void cmdRestartClick();
  void ruleItemClick(Rule rule);
  void mChkZoomFactorClick();
  void tmrMultiTaskTimer();
  void picLifeKeyDown(QKeyEvent* event);
  void picLifeMouseDown(QMouseEvent* event);

  void yieldToWindow() override;
  void repaintView() override;

  bool worldStarted() const { return worldStarted_; }
  float initialScaleHeight = 0, initialScaleWidth = 0;  ///< inner size at load, twips
  /// The inner area below the menu bar, in twips; none while minimised.
  double innerHeightTwips() const;
  double innerWidthTwips() const;

  const std::vector<WindowControl>& controls() const { return controls_; }
  /// The control of that name, or null.
  const WindowControl* control(const QString& name) const;

  /// The organism the right button last picked up; the left button puts copies of it down.
  LifeCell clipboardCell;
  /// The lifetime id of the organism picked up into the clipboard cell: its put-downs' parent.
  uint64_t clipboardOrganismId = 0;

  /// Seeding and culling as the commands call them (tests may watch or replace them).
  PopulationCommands population;
  /// How long seeding runs before its progress dialog appears.
  void setProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }

protected:
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildControls();
  void buildOptionsMenu();
  void connectButton(QPushButton* button, void (formLife::*command)());
  void fitInnerAreaToDesign();
  void countDialog(const QString& title, const QString& question, int sign, bool seeding);
  /// Seeds n organisms (plants, or animals for a negative n) with a progress dialog.
  Seeded seedWithProgress(double n);
  /// A command or click changed the world: the status line says what in a few words (unless
  /// `what` is empty), and the file is marked as not holding it.
  void noteEdit(const QString& what);
  /// What a click on the view did, told as noteEdit tells it.
  void noteClick(const PointerOutcome& outcome);
  void showCounts(int32_t plants, int32_t animals);
  /// Shows a world just opened from a file.
  void showOpenedWorld();
  /// Draws the world as it stands, without the repaint's walk, which would move the list's
  /// cursor and recount the simulation's counters: the state stays exactly as it was.
  void drawWorldAsItStands();
  /// After a command: while no tick will draw soon (paused, or not started), the view, the
  /// counters and the status line show what the command did.
  void showStillWorld();
  /// A change from outside the run was made to a started world: the time machine notes it.
  void noteChange();
  /// The zoom item's checked state and caption, from the zoom factor.
  void showZoomItem();
  double randomRestartCount();

  Simulation& sim_;
  std::unique_ptr<TextInputDialogs> ownDialogs_;
  TextInputDialogs* dialogs_;
  SeededRandom* clockSeeded_;
  /// Busy while a tick or a long command runs; the commands that must wait for them queue here.
  BusyGate busy_;
  std::unique_ptr<ViewPainter> painter_;
  std::vector<WindowControl> controls_;
  std::array<QAction*, kRuleCount> ruleItems_{};
  bool loaded_ = false;
  bool worldStarted_ = false;
  int progressDelayMs_ = 500;
};
