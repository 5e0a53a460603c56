#pragma once
// The Tools menu's brushes, off at the start: with Brush on, a left drag over the world view puts
// copies of the clipboard organism on empty cells within a radius of the pointer, at a density,
// each as the left click puts one down; with Eraser on, a left drag removes the organisms within
// the radius as culling does. A stroke, from press to release, is one change of the world.

#include "core/cell.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

class QAction;
class QMainWindow;
class QMenu;
class TextInputDialogs;
class ViewPainter;
struct Simulation;

class Brush : public QObject {
  Q_OBJECT
public:
  struct Parts {
    QMainWindow& window;
    Simulation& sim;
    const ViewPainter& painter;
    const LifeCell& clipboard;
    const uint64_t& clipboardId;
    TextInputDialogs& dialogs;
  };
  explicit Brush(const Parts& parts);

  QMenu* menu;
  QAction* brushItem;     ///< checkable, off at the start
  QAction* eraserItem;    ///< checkable, off at the start
  QAction* settingsItem;  ///< asks for the radius and the density

  double radius = 4;      ///< cells
  double density = 0.25;  ///< the share of the empty cells within the radius that get a copy

  /// Whether a left press over the view begins a stroke rather than the window's own click.
  bool active() const;
  /// The stroke: a left press, the pointer's moves while it is held, its release (pixels of the view).
  void press(QPointF pixel);
  void drag(QPointF pixel);
  void release();
  bool stroking() const { return stroke_.has_value(); }

  /// The world changed during a stroke (drawn and noted as a change at once).
  std::function<void()> changed = [] {};
  /// A stroke that changed the world ended, in a few words for the status line and the Timeline.
  std::function<void(const QString&)> strokeEnded = [](const QString&) {};

  /// Asks for the radius and the density; a refused answer keeps the setting.
  void askSettings();

private:
  void paint(QPointF pixel);

  Simulation& sim_;
  const ViewPainter& painter_;
  const LifeCell& clipboard_;
  const uint64_t& clipboardId_;
  TextInputDialogs& dialogs_;
  struct Stroke {
    float x = 0, y = 0;  ///< where it began, cells
    bool erasing = false;
    int count = 0;       ///< copies put down, or organisms removed
    std::unordered_set<int> cellsDone;  ///< each cell is brushed once a stroke
  };
  std::optional<Stroke> stroke_;
};
