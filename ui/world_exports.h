#pragma once
// File > Export: the running world's phylogeny, species and species tree, written exactly as the
// headless runner's --phylogeny, --species and --species-tree write them. An export waits until
// the window is not busy, so that it holds the world between two ticks, as a save does.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <string>

class BusyGate;
class QAction;
class QMenu;
class WorldFileDialogs;
struct Simulation;

class WorldExports : public QObject {
  Q_OBJECT
public:
  enum Kind { Phylogeny, Species, SpeciesTree, KindCount };

  /// Adds the Export submenu to `fileMenu`; `dialogs` gives the File menu's questions, through
  /// which refusals and failures are told.
  WorldExports(QMenu& fileMenu, Simulation& sim, BusyGate& busy, std::function<WorldFileDialogs&()> dialogs);

  QMenu* menu;
  std::array<QAction*, KindCount> items{};

  /// Writes one export to `path` once the window is free; a one-sentence refusal or failure goes
  /// to the dialogs' showError.
  void exportTo(Kind kind, const QString& path);
  /// Where an export goes, asked with its title, a suggested name and a file filter; by default a
  /// save dialog. An empty answer cancels.
  std::function<QString(const QString& title, const QString& suggested, const QString& filter)> askPath;

private:
  void exportFromMenu(Kind kind);

  Simulation& sim_;
  BusyGate& busy_;
  std::function<WorldFileDialogs&()> dialogs_;
};
