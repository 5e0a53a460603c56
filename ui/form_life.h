#pragma once
// The program's one window: the world view, the two counters and their captions, the five
// command buttons, the scheduler's timer and the options menu, with their handlers. It is the
// scheduler's host: the tick yields to it and asks it to repaint.

#include "core/cell.h"
#include "core/repaint.h"
#include "core/rules.h"
#include "core/sketch.h"
#include "simulation/scheduler.h"
#include "organisms/seeding.h"
#include "ui/stroke_raster.h"
#include "ui/text_input_dialogs.h"
#include "ui/window_layout.h"
#include "ui/world_file_dialogs.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTimer;
class RunControl;
class SeededRandom;
class ViewMenu;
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
  /// `dialogs`: null shows real Qt dialogs. `clockSeeded`: the generator that load seeds from
  /// the time of day; null leaves the simulation's random source as it is.
  explicit formLife(Simulation& sim, TextInputDialogs* dialogs = nullptr, SeededRandom* clockSeeded = nullptr,
                    QWidget* parent = nullptr);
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
  QMenu* mFile;
  QAction* mFileSave;
  QAction* mFileOpen;
  QMenu* mOptions;
  QAction* mChkZoomFactor;
  /// The Run menu and the status line, beside the controls above.
  RunControl* runControl;
  /// Beside the window as designed: the population graph, the inspector and the export.
  ViewMenu* viewMenu;
  QAction* ruleItem(Rule rule) const { return ruleItems_[int(rule)]; }

  // The window's events, in start-up order; Qt raises them, tests may call them directly.
  void formInitialize();
  void formLoad();
  void formResize();
  void formActivate();

  void postInitialize(double n);
  void drawGrid();
  /// Clears the queued strokes, queues those `walk` hands its drawing callback, draws them and
  /// shows the counters.
  void drawStrokesOf(const std::function<void(const DrawItem&)>& walk);
  void DrawItemXY(float x, float y);
  void applyPalette();
  double heightRatio() const;
  double widthRatio() const;
  double lessNotZero(double a, double b) const;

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
  double pixelsPerCellX = 0, pixelsPerCellY = 0;        ///< drawing scale, zoom included
  /// The inner area below the menu bar, in twips; none while minimised.
  double innerHeightTwips() const;
  double innerWidthTwips() const;

  const std::vector<WindowControl>& controls() const { return controls_; }
  /// The control of that name, or null.
  const WindowControl* control(const QString& name) const;

  /// The organism the right button last picked up; the left button puts copies of it down.
  LifeCell clipboardCell;

  /// Seeding and culling as the commands call them (tests may watch or replace them).
  PopulationCommands population;
  /// How long seeding runs before its progress dialog appears.
  void setProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }

  // World files. Saving and loading wait for the end of a tick, so that a file always holds a
  // state between two ticks and a load never replaces the world under a running tick.
  /// `dialogs`: null shows real Qt dialogs.
  void setWorldFileDialogs(WorldFileDialogs* dialogs);
  /// The world to start with instead of seeding (the program's command line).
  void openAtStart(const QString& path) { startPath_ = path; }
  /// Saves the running world every few minutes into `folder`, and offers at the first activation
  /// to restore that save when the last run did not close cleanly.
  void enableAutosave(const QString& folder);
  void mFileSaveClick();
  void mFileOpenClick();
  /// True when the world was saved; false (with a message shown) when it was not.
  bool saveWorld(const QString& path);
  /// True when the world was replaced by the file's; false (with a message) leaves it as it was.
  bool openWorld(const QString& path);
  QString autosavePath() const;
  /// Saves the running world to autosavePath() now, when it ran since the last time (the
  /// autosave timer calls it between ticks).
  void autosave();
  /// Ticks run since the world was started, opened or last saved.

protected:
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildControls();
  void buildOptionsMenu();
  void buildFileMenu();
  void updateDrawingScale();
  /// Draws the world as it stands, without the repaint's walk, which would move the list's
  /// cursor and recount the counters of a world just loaded.
  void drawLoadedWorld();
  bool fileCommandsMustWait() const;
  /// Runs the file commands that arrived during the tick that just ended.
  void runDeferredFileCommands();
  bool startFromFile();
  SeededRandom* savedGenerator() const;
  void fitInnerAreaToDesign();
  void countDialog(const QString& title, const QString& question, int sign, bool seeding);
  void seedWithProgress(double n);
  void showCounts();
  /// Works out the stroke of the organism at (x, y), a position inside the world, from its sketch.
  void queueStroke(float x, float y, const Sketch& sketch);
  /// The zoom item's checked state and caption, from the zoom factor.
  void updateZoomItem();
  /// Shows the zoom item's checked state and caption as the state has them.
  void showZoomItem();
  double randomRestartCount();

  Simulation& sim_;
  std::unique_ptr<TextInputDialogs> ownDialogs_;
  TextInputDialogs* dialogs_;
  SeededRandom* clockSeeded_;
  std::vector<WindowControl> controls_;
  std::array<QAction*, kRuleCount> ruleItems_{};
  bool loaded_ = false;
  bool worldStarted_ = false;
  int longWork_ = 0;  ///< seeding in progress: ticks wait
  bool relayoutPending_ = false;  ///< the window changed size during a seeding
  int progressDelayMs_ = 500;
  StrokeRaster strokeRaster_;
  std::vector<Stroke> strokes_;  ///< the strokes of one repaint, in list order

  enum DeferredFileCommand { kDeferSave = 1, kDeferOpen = 2, kDeferAutosave = 4, kDeferClose = 8 };
  int deferredFileCommands_ = 0;
  std::unique_ptr<WorldFileDialogs> ownFileDialogs_;
  WorldFileDialogs* fileDialogs_ = nullptr;
  QString startPath_;
  QString worldPath_;        ///< the file last saved or opened
  QString autosaveFolder_;   ///< empty: no automatic saves
  bool restoreOffered_ = false;
  long long ticksSinceSave_ = 0;
  long long ticksSinceAutosave_ = 0;
  QTimer* autosaveTimer_ = nullptr;
};
