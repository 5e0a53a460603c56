#pragma once
// Designs of organisms in the window: the genome editor (File → New Organism…, the inspector's
// "Edit Genome…"), organism files (File → Export Organism…, Import Organism…) and the Organism
// Library. A design that is used becomes the window's clipboard organism, which the left click
// puts down.

#include "core/cell.h"
#include "simulation/organism_file.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GenomeEditor;
class NewbornPreview;
class OrganismLibrary;
class QAction;
class QMainWindow;
class RunControl;
class ViewMenu;
class WorldFiles;
struct Simulation;

/// The questions organism files ask, behind one small interface so that tests can answer them.
class OrganismFileDialogs {
public:
  virtual ~OrganismFileDialogs() = default;
  /// A file to export to, or an empty text when the user cancels.
  virtual QString askExportPath(const QString& suggested) = 0;
  /// A file to import, or an empty text when the user cancels.
  virtual QString askImportPath(const QString& folder) = 0;
  /// Notes to keep with the design (may be empty); nothing when the user cancels.
  virtual std::optional<QString> askNotes(const QString& name) = 0;
  virtual void showError(const QString& message) = 0;
};

class OrganismDesigns : public QObject {
  Q_OBJECT
public:
  struct Parts {
    QMainWindow& window;
    Simulation& sim;
    LifeCell& clipboard;
    uint64_t& clipboardId;
    const RunControl& run;
    WorldFiles& files;
    ViewMenu& view;
  };
  explicit OrganismDesigns(const Parts& parts);
  ~OrganismDesigns() override;

  QAction* newOrganismItem;
  QAction* exportItem;
  QAction* importItem;
  QAction* libraryItem;

  /// What was done, in a few words for the status line.
  std::function<void(const QString&)> notice = [](const QString&) {};
  /// Where the questions go; null: real dialogs.
  void setDialogs(OrganismFileDialogs* dialogs);
  /// The user's folder of organism files (made when first written to); tests give their own.
  QString libraryFolder() const { return libraryFolder_; }
  void setLibraryFolder(const QString& folder) { libraryFolder_ = folder; }

  /// Opens the editor on a genome.
  void openEditor(const std::u16string& genome);
  /// Makes a genome the window's clipboard organism, a root: its put-downs have no parent.
  void useGenome(const std::u16string& genome, const QString& name);
  /// The design Export Organism writes: the organism the inspector shows, else the clipboard's.
  OrganismDesign designToExport() const;
  /// Export Organism… and Import Organism…, asking for files and notes.
  void exportClick();
  void importClick();
  /// Reads an organism file and uses it; keeps a copy in the library folder when none of its name
  /// is there. False (the problem shown) when the file is refused.
  bool importFile(const QString& path);
  void showLibrary();

  GenomeEditor* editor() const { return editor_; }
  OrganismLibrary* library() const { return library_; }

private:
  NewbornPreview& developer();

  QMainWindow& window_;
  Simulation& sim_;
  LifeCell& clipboard_;
  uint64_t& clipboardId_;
  const RunControl& run_;
  WorldFiles& files_;
  ViewMenu& view_;
  std::unique_ptr<OrganismFileDialogs> ownDialogs_;
  OrganismFileDialogs* dialogs_;
  QString libraryFolder_;
  std::unique_ptr<NewbornPreview> developer_;
  GenomeEditor* editor_ = nullptr;
  OrganismLibrary* library_ = nullptr;
};
